// What module start-up found, for the rest of the shell.
#pragma once
#include <windows.h>

#include <string>

// This library's own module (never the host program's, unless Windows gave no other).
HMODULE pluginmodule();

// Finds the library's folder, sets plugindir and inipath, and returns inipath.
std::string findinipath();
