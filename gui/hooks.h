// What the registry, the window procedure and the controls need from the drawing part of the
// toolkit (gui/drawing.cpp), which owns the pixel images and the frame buffer they are shown
// through. Menus need no hook: closewindow and guiclose release menu bars and drop-downs
// themselves (a bar is detached from its window first, the drop-downs appended to it go with
// it, any other drop-down is destroyed once).
#pragma once

#include <windows.h>

#include <string>

// Module start-up, under the loader lock, after guisetup's desktop size and depth are
// recorded: fill the frame header. Must not load libraries or wait.
void drawingstartup();

// WM_PAINT of a toolkit window: show control slot's image in its rectangle on the paint
// device context. Called only for slots whose image is set, in slot order.
void paintcontrolimage(int slot, HDC paintdc);

// guiclose: release control slot's image and set it to 0. Called only when it is set.
void freecontrolimage(int slot);

// A bitmap file loaded as a DIB section, 0 on failure (with its notice) or when the file is
// missing (without one). Used by bmpbutton and staticbmp.
HBITMAP guiloadbmpdib(const std::string& file);
