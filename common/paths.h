// Where an effect library keeps its settings file. Both texts are shared by the host's
// control thread (plugininit sets them) and the editor thread (it writes the file), so they
// are read and written only under the writer lock.
//
// Paths are held as UTF-8 everywhere. On Windows they reach the file functions as UTF-16
// (widetext), so that a folder named in letters outside the ANSI code page still works.
#pragma once
#include <string>

extern std::string plugindir; // the library's folder, without a trailing "\"
extern std::string inipath; // plugindir + "/velmora.ini" (or "/velbrin.ini")

// plugindir is the path up to, not including, its last "\"; inipath follows from it.
void setpaths(const std::string& modulepath, const char* settingsname);

#ifdef _WIN32
// UTF-8 to UTF-16. A text that is not UTF-8 (a path from an ANSI function) is taken in the
// ANSI code page.
std::wstring widetext(const std::string& text);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8text(const std::wstring& text);
#endif
