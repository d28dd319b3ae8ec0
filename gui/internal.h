// What the toolkit's own files share, and what its tests reach below the public header: the
// name scans, the start-up work left for the first guiinit, and the file dialog's set-up.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>

// First window slot 1..nguiwindow named name, 0 if none.
int findwindow(const std::string& name);
// First control slot 1..ngui named name, 0 if none.
int findcontrol(const std::string& name);
// The text before the first "." of a control's name; "" when there is none or it is empty.
std::string windowpart(const std::string& name);

// The font set for a control kind (seteditfont and the others; an editable combo box's is the
// edit font), 0 for the control's own. Controls are made with it and take a new one at once,
// so that they measure their texts in the font they are drawn with.
HFONT controlfont(const std::string& classname);

// Extracts the window icon and makes the edit and list box brushes, once, outside the loader
// lock: run by the first guiinit, or by openwindow when no guiinit came first.
void finishstartup();

// The host program's full path, however long.
std::string hostprogrampath();
// The current directory, however long.
std::string currentdirectory();

// Releases the menu bar of window slot and the drop-downs of its menus, each handle once,
// and sets their handles to 0.
void releasewindowmenus(int window);

// Everything guifiledialog hands to the common dialog. The record points into itself: fill
// it in place and do not copy it.
struct filedialogsetup {
    bool save = false; // the save dialog rather than the open dialog
    char filter[256] = {}; // pairs of zero-ended texts, ended by one more zero byte
    char title[32] = {};
    char extension[32] = {}; // the default extension, from the filter's first pattern
    char directory[256] = {};
    char file[261] = {}; // the chosen path
    OPENFILENAMEA dialog = {};
};
// Fills setup for guifiledialog(title, pattern); false when the filter does not fit.
bool preparefiledialog(const std::string& title, const std::string& pattern, filedialogsetup& setup);
