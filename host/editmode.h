// "plughost edit <plugin.dll> [in.wav out.wav]": the plug-in's editor opened as a host opens it,
// with the sound running through the plug-in meanwhile.
#pragma once

int editmode(int argc, char** argv);
