// The contract between the shell and an effect. Each effect library (echo/, equalizer/)
// defines these once, with the same shapes; the shell's module start-up and exports call them.
#pragma once
#include <string>

#include "common/windowplace.h"

// What plugininit returns to the host.
enum settingsresult : int {
    settingsread = 0, // the settings file was read and has taken effect
    nosettings = 1,   // no settings file could be opened for reading
};

extern const char settingsname[]; // "velmora.ini" or "velbrin.ini"

// The engine's start values, at module start-up under the loader lock; the writer lock is held.
void effectstartup();

// Reads the settings file at path and puts it into effect as one update.
settingsresult loadsettings(const std::string& path);

// Writes the settings file at inipath from the current values.
void savesettings();

// Where the editor window opens, and where it was when it closed. Both take the writer lock.
windowplace editorplace();
void keepeditorplace(windowplace place);

// The effect's editor: builds its window and runs it on the calling thread until it closes.
// The shell's pluginmain calls it; it returns 0.
int editormain();
