// The contract between the shell and an effect. Each effect library (echo/, equalizer/)
// defines these once, with the same shapes; the shell's module start-up, exports and editor
// loop call them.
#pragma once
#include <string>

#include "common/windowplace.h"

// What plugininit returns to the host.
enum settingsresult : int {
    settingsread = 0, // the settings file was read and has taken effect
    nosettings = 1, // no settings file could be opened for reading
};

extern const char settingsname[]; // "velmora.ini" or "velbrin.ini"

// The engine's start values, at module start-up under the loader lock; the writer lock is held.
void effectstartup();

// Reads the settings file at path and puts it into effect as one update.
settingsresult loadsettings(const std::string& path);

// Writes the settings file at inipath from the current values. A file that cannot be
// written whole leaves the old one as it was, and the result is false.
bool savesettings();

// Where the editor window opens, and where it was when it closed. Both take the writer lock.
windowplace editorplace();
void keepeditorplace(windowplace place);

// The editor, in the frame that the shell runs on the editor thread (shell/editor.cpp):
// the frame builds the editor, polls it every 100 ms until it is asked to end, then keeps the
// window's place, writes the settings file and closes the toolkit's windows.

// The choice lists, at module start-up (under the loader lock).
void editorlists();

// Builds the window "win" at place (already on the screen) and its controls, showing the
// current values.
void buildeditor(windowplace place);

// The effect's own work after each pause of the loop; may do nothing.
void editorturn();

// The editor window's outer size in pixels: the shell keeps all of it on the screen.
extern const int editorwidth;
extern const int editorheight;

// The user's own end of the editor (its quit button, its close box), as Escape is; unlike an
// end the host asks for, it is told when the settings file cannot be written (shell/editor.cpp).
void userclose();
