// What the drawing tests read from outside the toolkit: the X screen's pixels (ImageMagick's
// import, run as a Unix program from Wine), and the GDI handle slot a fresh object gets.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/screen/screen.h"

namespace drawing {

// Runs a shell command line (no double quotes in it) and waits until it is done, at most
// timeout ms.
inline bool shell(const std::string& line, int timeout = 15000)
{
    std::string marker, winmarker;
    screen::ownfile("drawing-shell", marker, winmarker);
    DeleteFileA(winmarker.c_str());
    std::string command = "/bin/sh -c \"" + line + "; : > " + marker + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    bool done = screen::waitfor([&] { return screen::fileexists(winmarker); }, timeout);
    DeleteFileA(winmarker.c_str());
    return done;
}

// The whole X screen as the X server shows it.
struct screenshot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // The colour at screen x, y as a COLORREF (0x00BBGGRR); 0xFFFFFFFF outside.
    COLORREF at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0xFFFFFFFF;
        const std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

inline bool grab(screenshot& shot)
{
    std::string file, winfile;
    screen::ownfile("drawing-shot", file, winfile);
    file += ".rgb";
    winfile += ".rgb";
    DeleteFileA(winfile.c_str());
    if (!shell("import -window root -depth 8 rgb:" + file))
        return false;
    shot.w = GetSystemMetrics(SM_CXSCREEN);
    shot.h = GetSystemMetrics(SM_CYSCREEN);
    shot.rgb.assign(std::size_t(shot.w) * shot.h * 3, 0);
    FILE* in = std::fopen(winfile.c_str(), "rb");
    bool whole = in && std::fread(shot.rgb.data(), 1, shot.rgb.size(), in) == shot.rgb.size();
    if (in)
        std::fclose(in);
    DeleteFileA(winfile.c_str());
    return whole;
}

// Whether ImageMagick's import is there to read the screen.
inline bool havegrab() { return screen::fileexists("Z:\\usr\\bin\\import"); }

// Grabs the screen until check(shot) holds, handling this thread's messages meanwhile (Wine
// puts a window's pixels on the X screen a little after it painted them); false on timeout.
template <class F> bool screenshows(F check, screenshot& shot, int timeout = 5000)
{
    DWORD start = GetTickCount();
    for (;;) {
        screen::waitfor([] { return false; }, 50, true);
        if (grab(shot) && check(shot))
            return true;
        if (static_cast<int>(GetTickCount() - start) > timeout)
            return false;
    }
}

// The GDI objects of this process that are alive. Wine's GetObjectType takes a handle whose
// high 16 bits are 0 as the object in that slot, whatever its generation, so every slot can be
// asked in turn. (Wine answers 0 to GetGuiResources.)
inline int livegdiobjects()
{
    int live = 0;
    for (UINT_PTR slot = 1; slot < 0x10000; slot++)
        live += GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0;
    return live;
}

// The low 16 bits of the handle a new GDI object gets. Wine hands out freed slots again, so
// this grows when GDI objects are left behind (once no freed slot is left to hand out).
inline unsigned nextgdislot()
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    unsigned slot = static_cast<unsigned>(reinterpret_cast<UINT_PTR>(brush) & 0xFFFF);
    DeleteObject(brush);
    return slot;
}

} // namespace drawing
