// The toolkit's 2D graphics layer, portable and free of Win32: one frame buffer with the
// desktop's size and depth, pixel images in the frame buffer's pixel format, a plain copy of
// an image into the frame buffer, and the screen information.
//
// Pixels are stored as a device-independent bitmap stores them with no compression, rows top
// to bottom, each row padded to a multiple of 4 bytes: 32 bits as blue, green, red, alpha;
// 24 bits as blue, green, red; 16 bits as 5-5-5. A colour is given as 0xAARRGGBB.
//
// Every operation is bounded by the sizes of what it writes and reads: a rectangle or a
// position that lies partly or wholly outside an image (negative ones included) is cut to it,
// and nothing outside the frame buffer or an image is ever touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using pixelcolor = std::uint32_t;

struct pixelimage {
    int w = 0, h = 0;
    int depth = 0; // bits per pixel: 16, 24 or 32
    int pitch = 0; // bytes per row
    std::vector<std::uint8_t> pixels;
};

struct screeninfo {
    int w = 0, h = 0, depth = 0;
};

// Images and the frame buffer are refused beyond these, so that sizes never overflow.
constexpr int pixelmaxside = 16384;
constexpr std::size_t pixelmaxbytes = std::size_t(1) << 28;

// Whether the layer can hold pixels of this depth.
bool pixeldepthsupported(int depth);

// Records the desktop the frame buffer is made for (at module start-up).
void setdesktop(int w, int h, int depth);

// Opens the frame buffer with the desktop's size and depth, all bytes 0 (black); true when
// it is open afterwards (also when it already was). False for a desktop the layer cannot hold.
bool openframebuffer();
void closeframebuffer();
// The open frame buffer, nullptr when none is open.
pixelimage* framebuffer();

// The open frame buffer's width, height and depth, or the desktop's when none is open.
screeninfo screeninformation();

// A w x h image in the frame buffer's pixel format, every pixel color; nullptr when no frame
// buffer is open or the size is not positive or too large.
pixelimage* createimage(int w, int h, pixelcolor color);
void freeimage(pixelimage* image); // nullptr is ignored

// A plain copy of image into the frame buffer with its top-left corner at x, y: no blending,
// only the part that lies inside the frame buffer. Nothing when the depths differ.
void copytoframe(const pixelimage& image, int x, int y);

// Drawing into an image, each cut to the image.
void fillrect(pixelimage& image, int x, int y, int w, int h, pixelcolor color);
void setpixel(pixelimage& image, int x, int y, pixelcolor color);
// The colour at x, y as 0xAARRGGBB (alpha 0xFF for depths without one), 0 outside the image.
pixelcolor getpixel(const pixelimage& image, int x, int y);
