// Where an effect library keeps its settings file. Both texts are shared by the host's
// control thread (plugininit sets them) and the editor thread (it writes the file), so they
// are read and written only under the writer lock.
#pragma once
#include <string>

extern std::string plugindir; // the library's folder, without a trailing "\"
extern std::string inipath;   // plugindir + "/velmora.ini" (or "/velbrin.ini")

// plugindir is the path up to, not including, its last "\"; inipath follows from it.
void setpaths(const std::string& modulepath, const char* settingsname);
