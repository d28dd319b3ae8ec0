// The window icon of a toolkit window opened by a DLL: "gui_tarvo.ico" in the current
// directory when the DLL was loaded, otherwise the host program's first icon, otherwise none.
//   iconhost_test <probe dll> <icon file> tarvo|host|none
// The host is built twice, with an icon (blue) and without; the icon file is red.
#include <windows.h>

#include <string>

#include "tests/support/check.h"

namespace {

std::string dll, iconfile, expected;

template <class F> F exported(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// "red", "blue" or "" by the middle pixel of an icon.
std::string colourof(HICON icon)
{
    ICONINFO info;
    if (!icon || !GetIconInfo(icon, &info))
        return "";
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, 0, nullptr, &format, DIB_RGB_COLORS);
    int w = format.bmiHeader.biWidth,
        h = format.bmiHeader.biHeight < 0 ? -format.bmiHeader.biHeight : format.bmiHeader.biHeight;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::string pixels(static_cast<std::size_t>(w) * h * 4, '\0');
    GetDIBits(dc, info.hbmColor, 0, h, &pixels[0], &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    std::size_t middle = (static_cast<std::size_t>(h / 2) * w + w / 2) * 4;
    unsigned blue = static_cast<unsigned char>(pixels[middle]);
    unsigned red = static_cast<unsigned char>(pixels[middle + 2]);
    return red > blue + 100 ? "red" : blue > red + 100 ? "blue" : "other";
}

} // namespace

TEST_CASE(the_window_shows_the_icon_the_toolkit_found)
{
    // The DLL records the current directory when it is loaded.
    std::string folder = "iconhost-" + expected;
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string local = folder + "\\gui_tarvo.ico";
    if (expected == "tarvo")
        EXPECT_TRUE(CopyFileA(iconfile.c_str(), local.c_str(), FALSE) != 0) << iconfile;
    else
        DeleteFileA(local.c_str());
    char here[MAX_PATH];
    GetCurrentDirectoryA(sizeof here, here);
    SetCurrentDirectoryA(folder.c_str());
    HMODULE probe = LoadLibraryA(dll.c_str());
    SetCurrentDirectoryA(here);
    EXPECT_TRUE(probe != nullptr) << dll;
    if (!probe)
        return;
    auto open = exported<HWND (*)()>(probe, "probeopen");
    auto close = exported<void (*)()>(probe, "probeclose");
    HWND window = open();
    EXPECT_TRUE(window != nullptr);

    // Everything under the DLL's own module, never the host's.
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExA(probe, "GUITARVO", &info) != 0);
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GUITARVO", &info) == 0);
    EXPECT_TRUE(reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == probe);

    HICON small = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, ICON_SMALL, 0));
    std::string colour = colourof(small);
    std::string wanted = expected == "tarvo" ? "red" : expected == "host" ? "blue" : "";
    EXPECT_EQ(colour, wanted) << "the small icon of the window";
    close();
    EXPECT_TRUE(!IsWindow(window));
    ICONINFO gone;
    EXPECT_TRUE(!small || !GetIconInfo(small, &gone)) << "guiclose destroyed the icon";
    DeleteFileA(local.c_str());
    RemoveDirectoryA(folder.c_str());
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: iconhost_test <probe dll> <icon file> tarvo|host|none\n");
        return 2;
    }
    dll = check::winpath(argv[1]);
    iconfile = check::winpath(argv[2]);
    expected = argv[3];
    return check::runall(argc, argv);
}
