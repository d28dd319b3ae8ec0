// Graphic boxes and the drawing aids on real windows: the frame header, boxes and their images,
// what the X screen shows after repaints (covered and uncovered, resized, redrawn), bitmap
// files loaded as DIB sections (and refused when truncated or hostile), empty DIB sections,
// the drawable size of a device context, and 100 windows leaving nothing behind.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gui/drawing.h"
#include "gui/framebuffer.h"
#include "gui/gui.h"
#include "gui/hooks.h"
#include "gui/menus.h"
#include "tests/gui/drawing_bitmap.h"
#include "tests/gui/drawing_screen.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

// The expected value for a call that must not show a notice.
const std::vector<box> none;
std::string folder; // where the test writes its bitmap files, with a trailing "\"

// Replaces a file of that name left from an earlier run; empty bytes give an empty file. The path
// is returned even if the file could not be opened, so a failure shows up in the test that loads
// it.
std::string writefile(const std::string& name, const bmp::bytes& bytes)
{
    std::string path = folder + name;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    return path;
}

struct section {
    bool ok = false;
    DIBSECTION info = {};
};

// GetObjectA fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
// returns the smaller size of a BITMAP, so ok stays false, as it does for null.
section describe(HBITMAP bitmap)
{
    section s;
    s.ok = bitmap && GetObjectA(bitmap, sizeof s.info, &s.info) == sizeof s.info;
    return s;
}

std::size_t sectionbytes(const DIBSECTION& info)
{
    // bmWidthBytes is the row with its padding, so this is the full length of the pixel memory.
    return static_cast<std::size_t>(info.dsBm.bmWidthBytes) * info.dsBm.bmHeight;
}

// A COLORREF from the layer's 0xAARRGGBB.
COLORREF colorref(pixelcolor c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

constexpr pixelcolor red = 0xFFD02020, blue = 0xFF2040E0, green = 0xFF20B040, yellow = 0xFFF0E010;

} // namespace

TEST_CASE(the_frame_header_describes_the_desktop_top_down)
{
    // The expected values are asked from Windows directly, not from the toolkit, so the header and
    // screeninformation are checked against an independent source.
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    int depth = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    const BITMAPV4HEADER& f = guiframeheader;
    EXPECT_EQ(sizeof f, static_cast<std::size_t>(108));
    EXPECT_EQ(f.bV4Size, static_cast<DWORD>(108));
    EXPECT_EQ(f.bV4Width, w);
    // A negative height is how a DIB header says that the first row in memory is the top one.
    EXPECT_EQ(f.bV4Height, -h);
    EXPECT_EQ(f.bV4Planes, 1);
    EXPECT_EQ(f.bV4BitCount, depth);
    EXPECT_EQ(f.bV4V4Compression, static_cast<DWORD>(BI_RGB));
    // Bytes without row padding: 1024 by 768 at 32 bits gives 3145728.
    EXPECT_EQ(f.bV4SizeImage, static_cast<DWORD>(std::nearbyint(double(w) * h * depth / 8.0)));
    EXPECT_TRUE(f.bV4XPelsPerMeter == 0 && f.bV4YPelsPerMeter == 0 && f.bV4ClrUsed == 0 && f.bV4ClrImportant == 0);
    EXPECT_EQ(f.bV4RedMask, static_cast<DWORD>(0x0F00));
    EXPECT_EQ(f.bV4GreenMask, static_cast<DWORD>(0x00F0));
    EXPECT_EQ(f.bV4BlueMask, static_cast<DWORD>(0x000F));
    EXPECT_EQ(f.bV4AlphaMask, static_cast<DWORD>(0xF000));
    BITMAPV4HEADER zero = {};
    // The colour space field starts at byte 56, after 40 bytes of basic header and four masks of
    // 4. The 52 bytes from there to the end must be zero.
    EXPECT_TRUE(std::memcmp(&f.bV4CSType, &zero.bV4CSType, 108 - 56) == 0) << "colour space, end points, gammas";
    screeninfo s = screeninformation();
    EXPECT_EQ(s.w, w);
    EXPECT_EQ(s.h, h);
    EXPECT_EQ(s.depth, depth);
}

TEST_CASE(graphic_boxes_get_an_image_only_with_gfx)
{
    guiinit();
    // An earlier test may have left the frame buffer open, and the first box needs it closed.
    closeframebuffer();
    graphicbox("win.closed", 0, 0, 10, 10, "gfx", 0);
    EXPECT_TRUE(graphicboximage("win.closed") == nullptr) << "no frame buffer, no image";
    if (!openframebuffer())
        check::skip("the graphics layer cannot hold this desktop's depth");

    graphicbox("win.box", 10, 20, 64, 48, "gfx", 0);
    const guicontrolrecord& record = guireg.controls[guiindex("win.box")];
    EXPECT_EQ(record.classname, std::string("static"));
    EXPECT_EQ(record.text, std::string("graphicbox"));
    EXPECT_EQ(record.style, static_cast<DWORD>(SS_BLACKFRAME));
    EXPECT_TRUE(record.proc == nullptr);
    pixelimage* image = graphicboximage("win.box");
    EXPECT_TRUE(image != nullptr && image == record.image);
    EXPECT_EQ(image->w, 64);
    EXPECT_EQ(image->h, 48);
    EXPECT_EQ(image->depth, screeninformation().depth);
    EXPECT_EQ(getpixel(*image, 0, 0), 0xFF000000u) << "opaque black";
    EXPECT_EQ(getpixel(*image, 63, 47), 0xFF000000u);

    // The option is compared exactly: other case or a space beside it means no image. The empty
    // option gets the name win.empty, since a name needs something after its dot.
    for (const char* option : {"GFX", "", "gfx ", " gfx", "Gfx"}) {
        graphicbox(std::string("win.") + (*option ? option : "empty"), 0, 0, 8, 8, option, 0);
        EXPECT_TRUE(graphicboximage(std::string("win.") + (*option ? option : "empty")) == nullptr)
            << "option \"" << option << "\"";
    }
    // Another option keeps the image; "gfx" again gives a new black one of the new size.
    fillrect(*image, 0, 0, 64, 48, red);
    // The box is made anew at 30 by 20, but its image stays the same object and keeps its size of
    // 64 by 48.
    graphicbox("win.box", 10, 20, 30, 20, "none", SS_GRAYFRAME);
    EXPECT_TRUE(graphicboximage("win.box") == image);
    EXPECT_EQ(guireg.controls[guiindex("win.box")].style, static_cast<DWORD>(SS_GRAYFRAME));
    // From here on the old pointer is not used any more; the image has to be fetched again by the
    // box's name.
    graphicbox("win.box", 10, 20, 30, 20, "gfx", 0);
    pixelimage* again = graphicboximage("win.box");
    EXPECT_TRUE(again != nullptr);
    EXPECT_EQ(again->w, 30);
    EXPECT_EQ(again->h, 20);
    EXPECT_EQ(getpixel(*again, 5, 5), 0xFF000000u);
    EXPECT_TRUE(graphicboximage("win.nothing") == nullptr);
    EXPECT_EQ(notices([] { graphicbox("nodot", 0, 0, 4, 4, "gfx", 0); }),
              (std::vector<box>{{"guiaddcontrol", "invalid window control name : nodot !"}}));
    EXPECT_TRUE(graphicboximage("nodot") == nullptr) << "a refused box gets no image";

    // guiclose frees the images and clears the slots.
    guiclose("nomsg");
    EXPECT_TRUE(graphicboximage("win.box") == nullptr);
    EXPECT_TRUE(guireg.controls[guiindex("win.box")].image == nullptr);
    closeframebuffer();
}

TEST_CASE(the_screen_shows_the_images_after_each_repaint)
{
    if (!drawing::havegrab())
        check::skip("ImageMagick's import is not installed");
    guiinit();
    if (!openframebuffer())
        check::skip("the graphics layer cannot hold this desktop's depth");
    setwindowcolor(200, 200, 200);
    graphicbox("win.a", 20, 20, 64, 48, "gfx", 0);
    graphicbox("win.b", 110, 20, 80, 60, "gfx", 0);
    graphicbox("win.plain", 210, 20, 40, 40, "", 0);
    pixelimage& a = *graphicboximage("win.a");
    pixelimage& b = *graphicboximage("win.b");
    fillrect(a, 0, 0, 64, 48, red);
    // The square covers image rows 4 to 13, client y 24 to 33. Upside down in a 48-row image it
    // would be in rows 34 to 43, client y 54 to 63.
    fillrect(a, 8, 4, 16, 10, blue); // near the top: a picture upside down would show it low
    fillrect(b, 0, 0, 80, 60, green);
    openwindow("win", "graphic boxes", 40, 40, 300, 160, WS_OVERLAPPEDWINDOW, 0);
    HWND window = guihandle("win");
    fixture::pump();

    // Screen points of client points.
    auto at = [&](int x, int y) {
        // Converted anew at each call, so the probes stay right wherever the window is when the
        // picture is taken.
        POINT p = {x, y};
        ClientToScreen(window, &p);
        return p;
    };
    struct probe {
        const char* what;
        int x, y; // client coordinates
        COLORREF expected;
    };
    // Waits until one screenshot matches all the probes. If none does in time, the last one is
    // compared again point by point, so the failure names each point that is wrong. The result
    // also goes back to the caller's own check.
    auto shows = [&](const std::vector<probe>& probes, const char* when) {
        drawing::screenshot shot;
        // A single picture would not do, as the window's pixels reach the X screen some time after
        // the painting.
        bool all = drawing::screenshows(
            [&](const drawing::screenshot& s) {
                for (const probe& p : probes) {
                    POINT q = at(p.x, p.y);
                    if (s.at(q.x, q.y) != p.expected)
                        return false;
                }
                return true;
            },
            shot);
        if (!all)
            for (const probe& p : probes) {
                POINT q = at(p.x, p.y);
                EXPECT_EQ(shot.at(q.x, q.y), p.expected) << when << ": " << p.what;
            }
        return all;
    };
    const COLORREF background = RGB(200, 200, 200);
    // The order matters: the later steps change expectations by index, 0 to 3 for box a and 6 and
    // 7 for box b. New probes belong at the end.
    std::vector<probe> first = {
        {"a, top left inside", 24, 24, colorref(red)},
        {"a, its square near the top", 20 + 12, 20 + 8, colorref(blue)},
        {"a, where an upside-down square would be", 20 + 12, 20 + 40, colorref(red)},
        {"a, bottom right inside", 20 + 60, 20 + 44, colorref(red)},
        {"right of a", 20 + 64 + 6, 40, background},
        {"below a", 40, 20 + 48 + 6, background},
        {"b", 150, 50, colorref(green)},
        {"b, bottom right inside", 110 + 76, 20 + 56, colorref(green)},
        {"the box without an image shows its frame only", 230, 40, background},
    };
    EXPECT_TRUE(shows(first, "opened"));

    // Covered by another window, then uncovered.
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "static", "", WS_POPUP | WS_VISIBLE | SS_WHITERECT, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    fixture::pump();
    // Waiting for white makes sure that the cover has really reached the screen; otherwise the
    // uncovered check could pass on the old picture.
    EXPECT_TRUE(shows({{"covered", 24, 24, RGB(255, 255, 255)}}, "covered"));
    DestroyWindow(cover);
    fixture::pump();
    // Nothing is redrawn by hand here: the boxes have to come back through the ordinary repaint
    // after the cover is gone.
    EXPECT_TRUE(shows(first, "uncovered"));

    // New pixels show at the next repaint: a redraw, then a resize.
    fillrect(a, 0, 0, 64, 48, yellow);
    // Filling an image changes only its memory, so the window must be repainted before the new
    // colour can be seen.
    redraw("win");
    std::vector<probe> yellowed = first;
    // The fill covered the blue square too, so the probe on it expects yellow like the other
    // three.
    yellowed[0].expected = yellowed[1].expected = yellowed[2].expected = yellowed[3].expected = colorref(yellow);
    EXPECT_TRUE(shows(yellowed, "redrawn"));
    fillrect(b, 0, 0, 80, 60, blue);
    // No redraw call this time: the size change alone has to bring b's new pixels to the screen.
    MoveWindow(window, 40, 40, 420, 260, TRUE);
    fixture::pump();
    // Built on the yellow list, so this also checks that box a kept its last pixels.
    std::vector<probe> resized = yellowed;
    resized[6].expected = resized[7].expected = colorref(blue);
    EXPECT_TRUE(shows(resized, "resized"));

    // A box larger than its image shows no more than its image's pixels.
    guimovecontrol("win.b", 110, 20, 120, 90);
    redrawwindow("win");
    fixture::pump();
    EXPECT_TRUE(
        shows({{"b, inside its image", 150, 50, colorref(blue)}, {"b, past its image", 110 + 100, 20 + 80, background}},
              "box grown"));
    guiclose("nomsg");
    closeframebuffer();
    // Leaves black instead of this test's grey for the cases that run after it.
    setwindowcolor(0, 0, 0);
}

TEST_CASE(bitmap_files_load_as_the_dib_sections_loadimage_makes)
{
    // Where this Wine's LoadImageA itself goes wrong, the file says what the section holds.
    enum quirk { none_, zeropixels, coretable };
    // The value picks what our section is compared with: none_ means LoadImageA's result
    // throughout, zeropixels takes the pixels from the file, and coretable takes the colours from
    // the rule by which the file was made.
    struct kind {
        const char* name;
        bmp::layout layout;
        quirk loadimage;
    };
    bmp::layout rle = bmp::shape(40, 4, 2, 8, 1, 16);
    rle.rle = bmp::rle8stream();
    const kind kinds[] = {
        {"rgb24.bmp", bmp::layout{}, none_},
        {"rgb32topdown.bmp", bmp::shape(40, 5, -3, 32), zeropixels},
        {"pal8.bmp", bmp::shape(40, 7, 3, 8), none_},
        {"pal8of16.bmp", bmp::shape(40, 7, 3, 8, 0, 16), none_},
        {"pal4.bmp", bmp::shape(40, 9, 2, 4), none_},
        {"mono.bmp", bmp::shape(40, 33, 2, 1), none_},
        {"fields16.bmp", bmp::shape(40, 3, 3, 16, 3), none_},
        {"v5.bmp", bmp::shape(124, 3, 2, 24), none_},
        {"core8.bmp", bmp::shape(12, 3, 2, 8), coretable},
        {"rle8.bmp", rle, none_},
    };
    // Each file is loaded twice, by guiloadbmpdib and by LoadImageA, and the two sections are
    // compared field by field, then by pixels, then by colour table.
    for (const kind& k : kinds) {
        bmp::bytes file = bmp::make(k.layout);
        std::string path = writefile(k.name, file);
        HBITMAP ours = nullptr;
        EXPECT_EQ(notices([&] { ours = guiloadbmpdib(path); }), none) << k.name;
        // LR_CREATEDIBSECTION is needed: without it the result would be a device-dependent bitmap,
        // with no pixel memory or header to compare.
        HBITMAP theirs = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
        section o = describe(ours), t = describe(theirs);
        EXPECT_TRUE(o.ok) << k.name << " is a DIB section";
        EXPECT_TRUE(t.ok) << k.name << " LoadImageA";
        // The rest reads both sections, so one failure ends this kind. Both handles are deleted
        // because the other one may be alive.
        if (!o.ok || !t.ok) {
            DeleteObject(ours);
            DeleteObject(theirs);
            continue;
        }
        EXPECT_EQ(o.info.dsBm.bmWidth, t.info.dsBm.bmWidth) << k.name;
        EXPECT_EQ(o.info.dsBm.bmHeight, t.info.dsBm.bmHeight) << k.name;
        EXPECT_EQ(o.info.dsBm.bmBitsPixel, t.info.dsBm.bmBitsPixel) << k.name;
        EXPECT_EQ(o.info.dsBmih.biHeight, t.info.dsBmih.biHeight) << k.name << " row order";
        EXPECT_EQ(o.info.dsBmih.biCompression, t.info.dsBmih.biCompression) << k.name;
        // The pointer must be the section's own memory, not a copy of it.
        EXPECT_TRUE(guibitmapbits(ours) == o.info.dsBm.bmBits) << k.name;
        std::size_t n = sectionbytes(o.info);
        // The pixels end the file, so its last n bytes are the expected ones: 5 by 3 at 32 bits is
        // 60 bytes.
        const void* expected = k.loadimage == zeropixels ? &file[file.size() - n] : t.info.dsBm.bmBits;
        // The sizes are compared first, so that memcmp does not run past the end of a shorter
        // section.
        EXPECT_TRUE(n == sectionbytes(t.info) && std::memcmp(o.info.dsBm.bmBits, expected, n) == 0)
            << k.name << " pixels";
        if (k.layout.bitcount <= 8) {
            // Both arrays start as zeros, so entries that GetDIBColorTable does not fill, such as
            // those after the first two of a 1-bit bitmap, compare equal.
            RGBQUAD ourcolours[256] = {}, theircolours[256] = {};
            HDC dc = CreateCompatibleDC(nullptr);
            // The colour table can be read only through a device context that has the section
            // selected. The old object goes back in before the context is deleted, since a bitmap
            // still selected cannot be deleted.
            HGDIOBJ before = SelectObject(dc, ours);
            GetDIBColorTable(dc, 0, 256, ourcolours);
            SelectObject(dc, theirs);
            GetDIBColorTable(dc, 0, 256, theircolours);
            SelectObject(dc, before);
            DeleteDC(dc);
            if (k.loadimage == coretable) {
                bool grey = true; // entry i of the file is grey level i
                for (UINT i = 0; i < (1u << k.layout.bitcount); i++)
                    grey = grey && ourcolours[i].rgbRed == i && ourcolours[i].rgbGreen == i
                        && ourcolours[i].rgbBlue == i;
                EXPECT_TRUE(grey) << k.name << " colour table";
            } else {
                EXPECT_TRUE(std::memcmp(ourcolours, theircolours, sizeof ourcolours) == 0) << k.name << " colour table";
            }
        }
        DeleteObject(ours);
        DeleteObject(theirs);
    }
}

TEST_CASE(a_bitmap_that_cannot_be_loaded_gives_its_notice_and_no_read_past_its_end)
{
    EXPECT_EQ(notices([] { EXPECT_TRUE(guiloadbmpdib(folder + "missing.bmp") == nullptr); }), none)
        << "a missing file: 0 without a notice";

    bmp::bytes good = bmp::make({});
    std::vector<std::pair<std::string, bmp::bytes>> bad;
    bad.push_back({"text.bmp", {'n', 'o', ' ', 'b', 'i', 't', 'm', 'a', 'p', '\r', '\n'}});
    bad.push_back({"empty.bmp", {}});
    // 2 and 13 end inside the 14-byte file header, 20 and 53 inside the info header, 54 right
    // before the pixels, 60 among them, and 89 is one short of the full 90.
    for (std::size_t length : {2, 13, 20, 53, 54, 60, 89}) // header cut, pixels cut, one byte short
        bad.push_back({"cut" + std::to_string(length) + ".bmp", bmp::bytes(good.begin(), good.begin() + length)});
    // Starts from a fresh copy of the good file each time, so each bad file has a single wrong
    // field and the refusal can be traced to it.
    auto patched = [&](const char* name, std::size_t at, std::uint32_t value) {
        bmp::bytes b = good;
        bmp::put32(b, at, value);
        bad.push_back({name, b});
    };
    patched("farpixels.bmp", bmp::offbits, 0xFFFFFFF0);
    patched("tall.bmp", bmp::heightat, 0x7FFFFFFF);
    // At 24 bits a row would take 3221225472 bytes, and its number of bits does not fit in 32
    // bits.
    patched("wide.bmp", bmp::widthat, 0x40000000);
    patched("negativewidth.bmp", bmp::widthat, 0xFFFFFFFF);
    patched("header.bmp", bmp::headersize, 0x7FFFFFFF);
    patched("jpeg.bmp", bmp::compressionat, 4);
    // The colour count matters only up to 8 bits, so this one cannot be patched into the 24-bit
    // file.
    bmp::bytes colours = bmp::make(bmp::shape(40, 3, 3, 8));
    bmp::put32(colours, bmp::clrusedat, 0xFFFFFFFF);
    bmp::put32(colours, bmp::offbits, 0);
    bad.push_back({"colours.bmp", colours});

    for (const auto& b : bad) {
        std::string path = writefile(b.first, b.second);
        // A value that is not null, so the null checked below must come from the call.
        HBITMAP loaded = reinterpret_cast<HBITMAP>(1);
        std::vector<box> seen = notices([&] { loaded = guiloadbmpdib(path); });
        EXPECT_TRUE(loaded == nullptr) << b.first;
        // The whole list is compared: exactly one notice, with the full path in its text.
        EXPECT_EQ(seen, (std::vector<box>{{"guiloadbmpdib", "erreur loadbmp :" + path}})) << b.first;
    }
    // A folder exists too, and is no bitmap.
    std::string dir = folder + "folder.bmp";
    CreateDirectoryA(dir.c_str(), nullptr);
    EXPECT_EQ(notices([&] { guiloadbmpdib(dir); }), (std::vector<box>{{"guiloadbmpdib", "erreur loadbmp :" + dir}}));

    // The controls that show bitmaps meet the same notice, and keep no bitmap.
    guiinit();
    // Written by the loop above; it holds plain text and no bitmap header.
    std::string text = folder + "text.bmp";
    EXPECT_EQ(notices([&] { staticbmp("win.picture", text, 0, 0, 20, 20); }),
              (std::vector<box>{{"guiloadbmpdib", "erreur loadbmp :" + text}}));
    EXPECT_TRUE(guireg.controls[guiindex("win.picture")].bitmap == nullptr);
    guiclose("nomsg");
}

TEST_CASE(empty_dib_sections_and_their_bits)
{
    HBITMAP dib = guicreatedib(640, 480);
    section s = describe(dib);
    EXPECT_TRUE(s.ok) << "a DIB section";
    EXPECT_EQ(s.info.dsBm.bmWidth, 640);
    EXPECT_EQ(s.info.dsBm.bmHeight, 480);
    EXPECT_EQ(s.info.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(s.info.dsBmih.biHeight, 480) << "rows bottom to top";
    EXPECT_EQ(s.info.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
    // The pointer leads into the section itself, so a write through it changes the bitmap.
    auto* bits = static_cast<std::uint32_t*>(guibitmapbits(dib));
    EXPECT_TRUE(bits != nullptr && bits == s.info.dsBm.bmBits);
    // The first row in memory is the bottom one.
    bits[0] = 0x00FF0000;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = SelectObject(dc, dib);
    // Completes any GDI work still queued before the memory written directly is read back through
    // GDI.
    GdiFlush();
    // Row 0 in memory is y = 480 - 1 = 479 on a bottom-up bitmap, and 0x00FF0000 is red there
    // because blue is the lowest byte.
    EXPECT_EQ(GetPixel(dc, 0, 479), RGB(255, 0, 0));
    int w = 0, h = 0;
    guidcsize(dc, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // The bitmap has to leave the context before either is deleted.
    SelectObject(dc, before);
    DeleteDC(dc);
    DeleteObject(dib);

    EXPECT_TRUE(guicreatedib(0, 10) == nullptr);
    EXPECT_TRUE(guicreatedib(-5, 10) == nullptr);
    HBITMAP device = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_TRUE(guibitmapbits(device) == nullptr) << "a device-dependent bitmap has no bits here";
    EXPECT_TRUE(guibitmapbits(nullptr) == nullptr);
    DeleteObject(device);
}

TEST_CASE(the_drawable_size_of_a_device_context)
{
    struct sizecase {
        int w, h, expectedw, expectedh;
    };
    // The results are capped at 8000 by 2000, each side for itself: 9000 by 2500 becomes 8000 by
    // 2000, but 100 by 3000 keeps its width. 7999 by 1999 is just under both caps.
    const sizecase cases[] = {
        {640, 480, 640, 480},     {1, 1, 1, 1},           {2, 3, 2, 3}, {7999, 1999, 7999, 1999},
        {9000, 2500, 8000, 2000}, {100, 3000, 100, 2000},
    };
    for (const sizecase& c : cases) {
        // One bit per pixel keeps the large ones small.
        HBITMAP bitmap = CreateBitmap(c.w, c.h, 1, 1, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        // A memory context takes its drawable size from the bitmap selected into it.
        HGDIOBJ before = SelectObject(dc, bitmap);
        // Starting at -1 shows a call that leaves its results unwritten.
        int w = -1, h = -1;
        guidcsize(dc, w, h);
        EXPECT_EQ(w, c.expectedw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.expectedh) << c.w << "x" << c.h;
        SelectObject(dc, before);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    int w = -1, h = -1;
    guidcsize(nullptr, w, h);
    EXPECT_EQ(w, 1) << "no device: nothing drawable, at least 1";
    EXPECT_EQ(h, 1);
}

TEST_CASE(a_hundred_windows_with_boxes_bitmaps_and_menus_leave_nothing_behind)
{
    if (!openframebuffer())
        check::skip("the graphics layer cannot hold this desktop's depth");
    std::string picture = writefile("picture.bmp", bmp::make(bmp::shape(40, 16, 16, 24)));
    // One whole life of a window, from guiinit to guiclose, with boxes, bitmaps, a menu and a
    // repaint. What is made through control names is left for guiclose to release; the two bitmaps
    // returned as handles belong to the caller and are deleted here.
    auto once = [&](int i) {
        guiinit();
        graphicbox("win.a", 10, 10, 64, 48, "gfx", 0);
        graphicbox("win.b", 90, 10, 64, 48, "gfx", 0);
        graphicbox("win.b", 90, 10, 60, 40, "gfx", 0); // replaces the first image of b
        staticbmp("win.picture", picture, 170, 10, 20, 20);
        bmpbutton("win.button", picture, nullptr, 200, 10, 24, 24);
        openwindow("win", "leaks", 40, 40, 260, 140, WS_OVERLAPPEDWINDOW, 0);
        addmenu("win.file", "&File", MF_POPUP);
        addmenuitem("win.file.open", "&Open", nullptr, MF_STRING);
        // Each round paints another colour, so the repaint has changed pixels to show.
        fillrect(*graphicboximage("win.a"), 0, 0, 64, 48, 0xFF000000u | pixelcolor(i));
        redraw("win");
        fixture::pump(1);
        HBITMAP dib = guicreatedib(32, 32);
        HBITMAP loaded = guiloadbmpdib(picture);
        DeleteObject(dib);
        DeleteObject(loaded);
        guiclose("nomsg");
    };
    // One round before counting, so that objects made once on first use and kept are already in
    // the base numbers and are not taken for leaks.
    once(0);
    int objects = drawing::livegdiobjects();
    // The object count alone could miss a change in the handle table, so the slot that the next
    // new object gets must also be the same after the rounds.
    unsigned slot = drawing::nextgdislot();
    int windows = screen::threadwindows();
    // A single object left behind per round would raise the count by 100.
    for (int i = 1; i <= 100; i++)
        once(i);
    EXPECT_EQ(drawing::livegdiobjects(), objects) << "GDI objects left behind";
    EXPECT_EQ(drawing::nextgdislot(), slot);
    EXPECT_EQ(screen::threadwindows(), windows);
    EXPECT_TRUE(graphicboximage("win.a") == nullptr && graphicboximage("win.b") == nullptr);
    closeframebuffer();
}

int main(int argc, char** argv)
{
    // Comes before any test, since they all use the toolkit that this sets up.
    guistartup(GetModuleHandleA(nullptr));
    // A folder of its own for the bitmap files: the program's folder, then "drawing-files".
    char path[MAX_PATH] = {};
    // The array is zeroed and the last byte is not offered, so the path stays terminated even when
    // it is cut.
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    folder = path;
    // Keeps everything up to and including the last backslash: C:\t\a.exe becomes C:\t\.
    folder.resize(folder.rfind('\\') + 1);
    folder += "drawing-files\\";
    // The result is not checked because the folder may exist from an earlier run. It has to be
    // there before runall, as writefile does not create folders.
    CreateDirectoryA(folder.c_str(), nullptr);
    return check::runall(argc, argv);
}
