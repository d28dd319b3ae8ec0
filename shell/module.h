// What module start-up found, for the rest of the shell.
#pragma once
#include <windows.h>

#include <string>

// This library's own module (never the host program's, unless Windows gave no other).
HMODULE pluginmodule();

// Finds the library's folder, sets plugindir and inipath, and returns inipath.
std::string findinipath();

// Whether the settings file was there but could not be read when plugininit last ran. The
// editor then runs plugininit again as it opens, and while the file stays unread it never
// replaces it: what it would write was not read from it.
bool settingsunread();
