// What each effect library gives the shared shell, and what the shell gives it.
#pragma once
#include <string>

// Supplied by the effect.
extern const char settingsname[]; // "velmora.ini" or "velbrin.ini"
void pluginstartup();              // the engine's start values; the writer lock is held

// Supplied by the shell: finds the library's folder, sets plugindir and inipath, and returns
// inipath.
std::string findinipath();
