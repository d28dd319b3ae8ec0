// The 2D graphics layer. Rectangles are cut to an image in 64-bit arithmetic, so that no
// position or size near the limits of int can wrap round into the image.
#include "gui/framebuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

struct layerstate {
    screeninfo desktop;
    bool open = false;
    pixelimage frame;
};
layerstate layer;

int bytesperpixel(int depth) { return depth / 8; }

// Rows of a device-independent bitmap end on a 4-byte boundary.
std::size_t rowbytes(int w, int depth) { return (std::size_t(w) * depth + 31) / 32 * 4; }

bool sizeallowed(int w, int h, int depth)
{
    return pixeldepthsupported(depth) && w > 0 && h > 0 && w <= pixelmaxside && h <= pixelmaxside
        && rowbytes(w, depth) * std::size_t(h) <= pixelmaxbytes;
}

// The image made in place; false when its memory cannot be had.
bool makepixels(pixelimage& image, int w, int h, int depth)
{
    try {
        image.pixels.assign(rowbytes(w, depth) * std::size_t(h), 0);
    } catch (const std::bad_alloc&) {
        image = pixelimage{};
        return false;
    }
    image.w = w;
    image.h = h;
    image.depth = depth;
    image.pitch = static_cast<int>(rowbytes(w, depth));
    return true;
}

// A colour as the bytes of one pixel of depth, lowest address first.
void encode(pixelcolor color, int depth, std::uint8_t* out)
{
    std::uint8_t a = color >> 24, r = color >> 16, g = color >> 8, b = color;
    switch (depth) {
    case 32: out[3] = a; [[fallthrough]];
    case 24:
        out[0] = b;
        out[1] = g;
        out[2] = r;
        break;
    case 16: {
        unsigned v = (unsigned(r >> 3) << 10) | (unsigned(g >> 3) << 5) | unsigned(b >> 3);
        out[0] = v & 0xFF;
        out[1] = v >> 8;
        break;
    }
    }
}

pixelcolor decode(const std::uint8_t* in, int depth)
{
    auto widen5 = [](unsigned v) { return (v << 3) | (v >> 2); };
    switch (depth) {
    case 32: return pixelcolor(in[3]) << 24 | pixelcolor(in[2]) << 16 | pixelcolor(in[1]) << 8 | in[0];
    case 24: return 0xFF000000u | pixelcolor(in[2]) << 16 | pixelcolor(in[1]) << 8 | in[0];
    case 16: {
        unsigned v = in[0] | unsigned(in[1]) << 8;
        return 0xFF000000u | widen5((v >> 10) & 31) << 16 | widen5((v >> 5) & 31) << 8 | widen5(v & 31);
    }
    }
    return 0;
}

// The part of the rectangle x, y, w, h inside a w x h area, as first and end columns and rows;
// false when nothing is left.
struct span {
    int x0, y0, x1, y1;
};
bool cut(long long x, long long y, long long w, long long h, int areaw, int areah, span& s)
{
    long long x0 = std::max(x, 0LL), y0 = std::max(y, 0LL);
    long long x1 = std::min(x + w, static_cast<long long>(areaw));
    long long y1 = std::min(y + h, static_cast<long long>(areah));
    if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1)
        return false;
    s = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    return true;
}

std::uint8_t* at(pixelimage& image, int x, int y)
{
    return image.pixels.data() + std::size_t(y) * image.pitch + std::size_t(x) * bytesperpixel(image.depth);
}

const std::uint8_t* at(const pixelimage& image, int x, int y)
{
    return image.pixels.data() + std::size_t(y) * image.pitch + std::size_t(x) * bytesperpixel(image.depth);
}

// An image whose fields disagree with its pixels (changed by hand) is never drawn into.
bool wellformed(const pixelimage& image)
{
    return sizeallowed(image.w, image.h, image.depth) && image.pitch == int(rowbytes(image.w, image.depth))
        && image.pixels.size() == std::size_t(image.pitch) * image.h;
}

} // namespace

bool pixeldepthsupported(int depth) { return depth == 16 || depth == 24 || depth == 32; }

void setdesktop(int w, int h, int depth) { layer.desktop = {w, h, depth}; }

bool openframebuffer()
{
    if (layer.open)
        return true;
    const screeninfo& d = layer.desktop;
    if (!sizeallowed(d.w, d.h, d.depth) || !makepixels(layer.frame, d.w, d.h, d.depth))
        return false;
    layer.open = true;
    return true;
}

void closeframebuffer()
{
    layer.open = false;
    layer.frame = pixelimage{};
}

pixelimage* framebuffer() { return layer.open ? &layer.frame : nullptr; }

screeninfo screeninformation()
{
    if (layer.open)
        return {layer.frame.w, layer.frame.h, layer.frame.depth};
    return layer.desktop;
}

pixelimage* createimage(int w, int h, pixelcolor color)
{
    if (!layer.open || !sizeallowed(w, h, layer.frame.depth))
        return nullptr;
    pixelimage* image = new (std::nothrow) pixelimage;
    if (!image)
        return nullptr;
    if (!makepixels(*image, w, h, layer.frame.depth)) {
        delete image;
        return nullptr;
    }
    fillrect(*image, 0, 0, w, h, color);
    return image;
}

void freeimage(pixelimage* image) { delete image; }

void copytoframe(const pixelimage& image, int x, int y)
{
    if (!layer.open || image.depth != layer.frame.depth || !wellformed(image))
        return;
    span s;
    if (!cut(x, y, image.w, image.h, layer.frame.w, layer.frame.h, s))
        return;
    std::size_t bytes = std::size_t(s.x1 - s.x0) * bytesperpixel(image.depth);
    // Inside the image by the cut, even when x or y is far outside the frame.
    int fromx = static_cast<int>(s.x0 - static_cast<long long>(x));
    for (int row = s.y0; row < s.y1; row++) {
        int fromy = static_cast<int>(row - static_cast<long long>(y));
        std::memcpy(at(layer.frame, s.x0, row), at(image, fromx, fromy), bytes);
    }
}

void fillrect(pixelimage& image, int x, int y, int w, int h, pixelcolor color)
{
    span s;
    if (!wellformed(image) || !cut(x, y, w, h, image.w, image.h, s))
        return;
    std::uint8_t pixel[4] = {};
    int n = bytesperpixel(image.depth);
    encode(color, image.depth, pixel);
    for (int row = s.y0; row < s.y1; row++) {
        std::uint8_t* p = at(image, s.x0, row);
        for (int column = s.x0; column < s.x1; column++, p += n)
            std::memcpy(p, pixel, n);
    }
}

void setpixel(pixelimage& image, int x, int y, pixelcolor color) { fillrect(image, x, y, 1, 1, color); }

pixelcolor getpixel(const pixelimage& image, int x, int y)
{
    if (!wellformed(image) || x < 0 || y < 0 || x >= image.w || y >= image.h)
        return 0;
    return decode(at(image, x, y), image.depth);
}
