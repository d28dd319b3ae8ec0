// Graphic boxes, the frame header, bitmap files as DIB sections, empty DIB sections and the
// drawable size of a device context.
#include "gui/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "gui/bitmapfile.h"
#include "gui/hooks.h"

// Backs graphic boxes with pixel images and turns bitmap files into DIB sections. At start-up the
// desktop's size and depth go both to the 2D layer and into this header. A box's image hangs in
// its control record; painting copies it to the frame buffer's top-left corner and sends it to the
// window from there, so header and frame must agree. Bitmap loading is a separate path: the whole
// file is read and checked into a view, then GDI converts its rows into a new section.
BITMAPV4HEADER guiframeheader;

namespace {

// The whole file, or false when it cannot be read or is larger than any bitmap we show.
bool readwholefile(const std::string& file, std::vector<std::uint8_t>& bytes)
{
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size is checked before the resize, so an oversized file is refused without allocating
    // anything for it.
    bool ok = GetFileSizeEx(handle, &size) && size.QuadPart <= LONGLONG(bitmapmaxbytes + 65536);
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(size.QuadPart));
        } catch (const std::bad_alloc&) {
            // This return skips the CloseHandle at the end, so the handle is closed here.
            CloseHandle(handle);
            return false;
        }
        std::size_t done = 0;
        // Reads at most 1 MiB per call: 2.5 MiB takes two full reads and one of half a MiB. A read
        // of 0 bytes before the end counts as failure, which keeps a file that shrank meanwhile
        // from looping forever. An empty file skips the loop and succeeds with no bytes.
        while (ok && done < bytes.size()) {
            DWORD got = 0;
            DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
            ok = ReadFile(handle, bytes.data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(handle);
    return ok;
}

// BITMAPINFO declares a single colour; this has the same layout with room for 256, so its address
// can be cast and passed to GDI.
struct bitmapinfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256]; // or the three bit field masks
};

bitmapinfo describe(const bitmapfileview& view, DWORD compression)
{
    bitmapinfo info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = view.width;
    info.header.biHeight = view.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(view.bitcount);
    info.header.biCompression = compression;
    info.header.biClrUsed = static_cast<DWORD>(view.colors.size());
    for (std::size_t i = 0; i < view.colors.size(); i++)
        std::memcpy(&info.colors[i], &view.colors[i], 4);
    // The masks belong where the colour table starts, so they are copied last and overwrite its
    // first entries.
    if (compression == BI_BITFIELDS)
        std::memcpy(info.colors, view.masks, sizeof view.masks);
    return info;
}

// The DIB section LoadImageA would make of the file, built from the checked bytes alone.
HBITMAP makesection(const bitmapfileview& view, const std::vector<std::uint8_t>& bytes)
{
    // CreateDIBSection makes no RLE sections. An RLE file therefore gets an uncompressed section
    // of the same bit count, and SetDIBits below decodes the stream into it.
    bool rle = view.compression == BI_RLE8 || view.compression == BI_RLE4;
    bitmapinfo info = describe(view, rle ? BI_RGB : view.compression);
    void* bits = nullptr;
    HBITMAP section
        = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section || !bits) {
        if (section)
            DeleteObject(section);
        return nullptr;
    }
    const std::uint8_t* source = bytes.data() + view.bitsoffset;
    // GDI reads the rows the header describes, all inside the checked bytes, and an RLE
    // stream's decoder no more than biSizeImage bytes.
    bitmapinfo streaminfo = describe(view, view.compression);
    streaminfo.header.biSizeImage = static_cast<DWORD>(view.bitsbytes);
    // SetDIBits needs a device context, but the section must not be selected into it during the
    // call.
    HDC memory = CreateCompatibleDC(nullptr);
    int rows = memory ? SetDIBits(memory, section, 0, static_cast<UINT>(std::abs(view.height)), source,
                                  reinterpret_cast<BITMAPINFO*>(&streaminfo), DIB_RGB_COLORS)
                      : 0;
    if (memory)
        DeleteDC(memory);
    // SetDIBits returns the number of rows set, 0 on failure. The caller gets no handle then, so
    // the section is deleted here.
    if (rows == 0) {
        DeleteObject(section);
        return nullptr;
    }
    return section;
}

// The first coordinate in 0..limit at which GetPixel fails, found by bisection.
int firstoutside(HDC dc, int limit, bool across)
{
    // Coordinate lo counts as inside (0 is assumed, not probed) and hi as outside or the limit.
    // With limit 8000 and a width of 1024, probes at 4000 and 2000 fail, 1000 succeeds, and the
    // loop ends with lo 1023 and hi 1024. A context where every probe fails gives 1.
    int lo = 0, hi = limit;
    while (hi - lo >= 2) {
        int mid = (lo + hi) / 2;
        COLORREF pixel = across ? GetPixel(dc, mid, 0) : GetPixel(dc, 0, mid);
        if (pixel == CLR_INVALID)
            hi = mid;
        else
            lo = mid;
    }
    return std::max(hi, 1);
}

} // namespace

void drawingstartup()
{
    int w = guisetup.deskw, h = guisetup.deskh, depth = guisetup.deskdepth;
    setdesktop(w, h, depth);
    guiframeheader = BITMAPV4HEADER{};
    guiframeheader.bV4Size = sizeof guiframeheader;
    guiframeheader.bV4Width = w;
    // A negative height tells GDI that the rows run top to bottom, as the frame buffer stores
    // them.
    guiframeheader.bV4Height = -h;
    guiframeheader.bV4Planes = 1;
    guiframeheader.bV4BitCount = static_cast<WORD>(depth);
    guiframeheader.bV4V4Compression = BI_RGB;
    // Computed in double because w * h * depth can exceed int; 1920 x 1080 at 32 bits gives
    // 8294400.
    guiframeheader.bV4SizeImage = static_cast<DWORD>(std::nearbyint(double(w) * h * depth / 8.0));
    // GDI uses the masks only with BI_BITFIELDS; under BI_RGB the bit count alone fixes the pixel
    // layout.
    guiframeheader.bV4RedMask = 0x0F00;
    guiframeheader.bV4GreenMask = 0x00F0;
    guiframeheader.bV4BlueMask = 0x000F;
    guiframeheader.bV4AlphaMask = 0xF000;
}

void paintcontrolimage(int slot, HDC paintdc)
{
    const guicontrolrecord& control = guireg.controls[slot];
    const pixelimage* image = control.image;
    const pixelimage* frame = framebuffer();
    if (!image || !frame)
        return;
    // StretchDIBits reads the frame buffer as the header describes it; any other frame would
    // be read past its end.
    if (frame->w != guiframeheader.bV4Width || frame->h != -guiframeheader.bV4Height
        || frame->depth != guiframeheader.bV4BitCount)
        return;
    // Every box goes through the same corner of the frame, so this copy must stay directly ahead
    // of the StretchDIBits that shows it.
    copytoframe(*image, 0, 0);
    // Only the image's own pixels: beyond them the frame holds what other boxes left there.
    int w = std::min({control.w, image->w, frame->w});
    int h = std::min({control.h, image->h, frame->h});
    if (w <= 0 || h <= 0)
        return;
    StretchDIBits(paintdc, control.x, control.y, w, h, 0, 0, w, h, frame->pixels.data(),
                  reinterpret_cast<const BITMAPINFO*>(&guiframeheader), DIB_RGB_COLORS, SRCCOPY);
}

void freecontrolimage(int slot)
{
    freeimage(guireg.controls[slot].image);
    // Cleared so that a later paint returns early and a second call frees nothing.
    guireg.controls[slot].image = nullptr;
}

void graphicbox(const std::string& name, int x, int y, int w, int h, const std::string& option, DWORD style)
{
    guireg.nextclass = "static";
    guireg.nextstyle = SS_BLACKFRAME;
    guiaddcontrol(name, "graphicbox", nullptr, x, y, w, h, style);
    // The new box's slot is read back from guicur.control; 0 is treated as no box.
    int slot = guicur.control;
    if (option != "gfx" || slot == 0)
        return;
    guicontrolrecord& control = guireg.controls[slot];
    // A slot that already has an image loses it first, so registering a box again does not leak.
    // createimage may return nullptr, and painting then skips the box.
    freeimage(control.image);
    control.image = createimage(w, h, 0xFF000000);
}

pixelimage* graphicboximage(const std::string& name)
{
    // Slots count from 1 to ngui inclusive. A box without an image is passed over like an unknown
    // name. The pointer stays valid only until the box's image is freed or replaced.
    for (int slot = 1; slot <= guireg.ngui; slot++)
        if (guireg.controls[slot].image && guireg.controls[slot].name == name)
            return guireg.controls[slot].image;
    return nullptr;
}

HBITMAP guiloadbmpdib(const std::string& file)
{
    // A missing file returns nullptr silently; one that exists but cannot be loaded also raises
    // the notice below. The caller owns the returned bitmap.
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    std::vector<std::uint8_t> bytes;
    bitmapfileview view;
    HBITMAP bitmap = nullptr;
    if (readwholefile(file, bytes) && readbitmapfile(bytes.data(), bytes.size(), view))
        bitmap = makesection(view, bytes);
    if (!bitmap)
        guinotice("erreur loadbmp :" + file, "guiloadbmpdib");
    return bitmap;
}

void* guibitmapbits(HBITMAP bitmap)
{
    BITMAP description;
    if (!bitmap || GetObjectA(bitmap, sizeof description, &description) != sizeof description)
        return nullptr;
    return description.bmBits;
}

HBITMAP guicreatedib(int w, int h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The address of the bits is not requested here; guibitmapbits fetches it from the handle.
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
}

void guidcsize(HDC dc, int& w, int& h)
{
    // Width is probed along row 0 and height down column 0, with at most 13 and 11 GetPixel calls.
    w = firstoutside(dc, 8000, true);
    h = firstoutside(dc, 2000, false);
}
