// One OpenGL surface at a time on a named toolkit window or control, with an outline font for
// text. Every call runs on the GUI thread, which the surface's context is current on.
#pragma once

#include <windows.h>

#include <string>

struct guiglstate {
    HWND hwnd = nullptr; // guiglhwnd: the window drawn on
    HDC hdc = nullptr; // guiglhdc: its device context
    HGLRC context = nullptr; // guiglcontext
    unsigned fontbase = 99000; // guiglfontbase: display list of character code 0
};
extern guiglstate guigl;

constexpr unsigned guiglfontlists = 256; // one display list for each character code

// Sets the window or control up for OpenGL (double buffered RGBA, 24 colour and 16 depth
// bits), makes its context current and builds the outline font. A surface that is still
// running is stopped first.
void guistartopenGL(const std::string& name);
// Display lists guiglfontbase.. for the 256 character codes: outline glyphs of Arial, 20 pixels.
void guiglfont();
// Draws the text's first 255 characters at the current position, each advancing it.
void guigltext(const std::string& text);
void guiswapbuffers();
// Ends the surface: no context current, the context deleted, the device context released.
void guistopopenGL();
// Deletes one texture of the current context; texture 0 is none.
void guideletetexture(unsigned texture);
