// Graphic boxes and the toolkit's drawing aids: a framed box that owns a pixel image of the 2D
// graphics layer (gui/framebuffer.h) and shows it whenever its window is painted, bitmaps
// loaded from files as DIB sections, empty 32-bit DIB sections, and a probe of a device
// context's drawable size. OpenGL surfaces are in gui/opengl.h.
//
// An application opens the frame buffer (openframebuffer) before it makes its graphic boxes:
// every box is shown through it, so without it a box gets no image and shows its frame only.
#pragma once

#include <windows.h>

#include <string>

#include "gui/framebuffer.h"
#include "gui/gui.h"

// Describes the frame buffer to StretchDIBits: the desktop's size and depth, rows top to
// bottom. Filled at module start-up.
extern BITMAPV4HEADER guiframeheader;

// Registers a box of class "static" (default style 7, a black frame). With option exactly
// "gfx" the box gets a new w x h image of opaque black, in place of any it had.
void graphicbox(const std::string& name, int x, int y, int w, int h, const std::string& option, DWORD style);
// The image of the box of that name, nullptr if none.
pixelimage* graphicboximage(const std::string& name);

// The pixel bits of a bitmap, nullptr when it has none (a device-dependent bitmap, or none).
void* guibitmapbits(HBITMAP bitmap);
// A new w x h DIB section of 32 bits per pixel, rows bottom to top; 0 on failure.
HBITMAP guicreatedib(int w, int h);
// The drawable width (up to 8000) and height (up to 2000) of a device context.
void guidcsize(HDC dc, int& w, int& h);
