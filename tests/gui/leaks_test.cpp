// guiinit and guiclose release what they and openwindow made: the gallery (every control
// kind, its icon and bitmap controls, fonts, colours and brushes) built, opened, reopened and
// closed 100 times leaves no window, GDI object or icon behind. Wine answers 0 to
// GetGuiResources, but it hands out freed GDI handle slots again before fresh ones, so the
// handles of many fresh brushes tell how many slots are taken (gdiinuse). An icon holds GDI
// bitmaps, so a leaked icon shows there too; the icons the windows showed are also checked
// to be gone themselves.
#include <windows.h>

#include <string>
#include <vector>

#include "gui/gallery/gallery.h"
#include "gui/gui.h"
#include "tests/gui/fixture.h"

namespace {

std::string galleryfolder;

// How many GDI objects are alive, give or take a constant. Freed slots are handed out again
// before fresh ones, in an order that depends on what was freed last; so take more brushes
// than there can be free slots: the highest slot then is the first fresh one plus the rest,
// which is the objects alive plus a constant.
int gdiinuse()
{
    constexpr int many = 3000;
    std::vector<HBRUSH> brushes;
    unsigned highest = 0;
    for (int i = 0; i < many; i++) {
        brushes.push_back(CreateSolidBrush(RGB(1, 2, 3)));
        unsigned slot = LOWORD(reinterpret_cast<UINT_PTR>(brushes.back()));
        highest = slot > highest ? slot : highest;
    }
    for (HBRUSH brush : brushes)
        DeleteObject(brush);
    return static_cast<int>(highest) - many;
}

// The icons the gallery's windows show: the window's own and those of its image controls.
std::vector<HICON> showneicons()
{
    std::vector<HICON> icons;
    HWND window = guihandle("win");
    icons.push_back(reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0)));
    icons.push_back(reinterpret_cast<HICON>(SendMessageA(guihandle("win.iconbutton"), BM_GETIMAGE, IMAGE_ICON, 0)));
    icons.push_back(reinterpret_cast<HICON>(SendMessageA(guihandle("win.staticicon"), STM_GETIMAGE, IMAGE_ICON, 0)));
    return icons;
}

bool isicon(HICON icon)
{
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

std::vector<HICON> icons;

void cycle()
{
    buildgallery(galleryfolder, 40, 40); // guiinit first: the window icon, the brushes
    seteditfont(ANSI_VAR_FONT, 15, 1);
    setstaticfont(ANSI_VAR_FONT, 14, 0);
    setlistboxfont(SYSTEM_FONT, 16, 0);
    seteditbkcolor(200, 255, 200);
    setlistboxbkcolor(255, 200, 200);
    fixture::pump(1);
    closewindow("win");
    openwindow("win", "again", 40, 40, 480, galleryheight, WS_OVERLAPPEDWINDOW, 0);
    fixture::pump(1);
    icons = showneicons();
    guiclose("nomsg");
}

} // namespace

TEST_CASE(a_hundred_gallery_runs_leave_nothing_behind)
{
    // The first runs differ: the system fills caches of its own, the first guiinit finds no
    // class to close. From then on every run makes and frees the same objects in the same order.
    cycle();
    cycle();
    int gdi = gdiinuse();
    for (int i = 1; i <= 100; i++) {
        cycle();
        EXPECT_EQ(screen::threadwindows(), 0) << "after run " << i;
        EXPECT_EQ(gdiinuse(), gdi) << "GDI objects alive after run " << i;
        for (HICON icon : icons) {
            EXPECT_TRUE(icon != nullptr) << "shown in run " << i;
            EXPECT_TRUE(!isicon(icon)) << "destroyed after run " << i;
        }
        if (check::failures())
            break;
    }

    // The count does see a leak, of a brush or of an icon.
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_EQ(gdiinuse(), gdi + 1);
    DeleteObject(brush);
    HICON icon = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
    EXPECT_TRUE(gdiinuse() > gdi);
    DestroyIcon(icon);
}

int main(int argc, char** argv)
{
    galleryfolder = argc > 1 ? check::winpath(argv[1]) : std::string();
    // The window icon too: it is taken from this file in the current directory.
    CopyFileA((galleryfolder + "gallery.ico").c_str(), "gui_tarvo.ico", FALSE);
    guistartup(GetModuleHandleA(nullptr));
    int result = check::runall(argc, argv);
    DeleteFileA("gui_tarvo.ico");
    return result;
}
