// Menus: a menu bar on a toolkit window with drop-down menus and their items, all kept in the
// control registry. A menu is named like a control of its window ("win.file"), an item by its
// menu's name, a dot and a name of its own ("win.file.open"). An item's command identifier is
// its control slot, so choosing it runs its procedure through the window's command rule.
//
// Menus are built at once in an open window. Closing the window takes its menus away; after
// reopening it, addmenu and addmenuitem build them again in the slots they had.
#pragma once

#include <windows.h>

#include <string>

#include "gui/gui.h"

// Appends a drop-down menu to the window's menu bar, making the bar on the first call; flags
// go to AppendMenuA unchanged and should hold MF_POPUP.
void addmenu(const std::string& name, const std::string& caption, UINT flags);
// Appends an item to its menu; flags go to AppendMenuA unchanged (MF_STRING for plain text).
void addmenuitem(const std::string& name, const std::string& caption, guiproc proc, UINT flags);

// The state (MFS_CHECKED, MFS_GRAYED, 0...) of the item at position (1 = first) of a menu;
// position 0 does nothing.
void setmenuitemstate(const std::string& menu, int position, UINT state);
void checkmenuitem(const std::string& menu, int position);
void uncheckmenuitem(const std::string& menu, int position); // also enables
void enablemenuitem(const std::string& menu, int position); // also unchecks
void greymenuitem(const std::string& menu, int position);
// A new caption for the item at position, cut to its first 254 characters.
void setmenutext(const std::string& menu, int position, const std::string& caption);
