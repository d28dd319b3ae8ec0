// "plughost bench <plugin.dll>": ns per sample through a DLL's real per-sample export, with the
// benchmarks' signal and settings, beside the call floor (the same call to a function that
// returns its argument).
#pragma once

int benchmode(int argc, char** argv);
