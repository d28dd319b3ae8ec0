// The gallery: every standard control kind of the toolkit on one window "win", procedures that
// print what they were called with, and buttons that open each dialog. The gallery program
// runs it; the toolkit's tests drive the same window.
#pragma once

#include <string>
#include <vector>

// Registers the gallery's controls and opens "win" at (x, y). Needs guistartup first; runs
// guiinit. The icon and bitmap files are looked up in folder (with a trailing "\").
void buildgallery(const std::string& folder, int x = 40, int y = 40);

// Every line a procedure printed, oldest first; each also went to stdout.
extern std::vector<std::string> gallerylog;

// Set by the quit button and the close box.
extern bool galleryquit;

// The window's outer height; the client area from row galleryfreetop down is left for the
// graphic views (graphic box, OpenGL).
constexpr int galleryheight = 344;
constexpr int galleryfreetop = 306;

// Adds the menu bar to "win" and opens the graphic box and OpenGL view windows beside it (graphics.cpp).
void gallerygraphics();
