// Helpers for Windows-side test programs that meet windows and dialogs as a user does, run
// under Wine on the X screen that tests/support/screen/run.sh starts.
//
//   screen::background watcher([&] {                  // runs beside a modal dialog
//       HWND box = screen::finddialog("notice");      // a "#32770" window with that caption
//       seen = screen::dialogtext(box);               // the message of a message box
//       screen::pressbutton(box, "OK");
//   });
//   guinotice("text", "notice");                      // returns once the watcher pressed OK
//   watcher.join();
//
// Real input goes through the X server with xdotool (screen::click, screen::key, screen::type):
// Xvfb has no window manager, so a window takes the keyboard focus from a click on it, not
// from activation requests. Wine starts Unix programs from CreateProcess; each xdotool run
// is waited for through a marker file it writes when done.
#pragma once

#include <windows.h>

#include <atomic>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace screen {

// Waits until done() holds, at most timeout ms; with pump, handles this thread's messages
// meanwhile (so that windows of this thread keep answering).
inline bool waitfor(const std::function<bool()>& done, int timeout = 5000, bool pump = false)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (pump) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        if (done())
            return true;
        if (static_cast<int>(GetTickCount() - start) > timeout)
            return false;
        Sleep(20);
    }
}

inline std::string text(HWND window)
{
    int n = GetWindowTextLengthA(window);
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    n = GetWindowTextA(window, &s[0], n + 1);
    s.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return s;
}

inline std::string classof(HWND window)
{
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Visible top-level windows of the desktop of the given class ("" = any).
inline std::vector<HWND> topwindows(const std::string& classname = "")
{
    if (!classname.empty()) {
        // Asked of the window server by class: cheap even beside hundreds of other windows.
        std::vector<HWND> found;
        for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, classname.c_str(), nullptr)) != nullptr;)
            if (IsWindowVisible(w))
                found.push_back(w);
        return found;
    }
    struct search {
        std::string classname;
        std::vector<HWND> found;
        static BOOL CALLBACK each(HWND window, LPARAM param)
        {
            auto* s = reinterpret_cast<search*>(param);
            if (IsWindowVisible(window) && (s->classname.empty() || classof(window) == s->classname))
                s->found.push_back(window);
            return TRUE;
        }
    } s{classname, {}};
    EnumWindows(search::each, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Top-level windows of one thread, visible or not.
inline int threadwindows(DWORD thread = GetCurrentThreadId())
{
    struct counter {
        static BOOL CALLBACK each(HWND, LPARAM param)
        {
            ++*reinterpret_cast<int*>(param);
            return TRUE;
        }
    };
    int count = 0;
    EnumThreadWindows(thread, counter::each, reinterpret_cast<LPARAM>(&count));
    return count;
}

// A visible dialog window (class "#32770") with this caption, waiting up to timeout ms; 0 if none.
inline HWND finddialog(const std::string& caption, int timeout = 5000)
{
    HWND found = nullptr;
    waitfor(
        [&] {
            for (HWND window : topwindows("#32770"))
                if (text(window) == caption)
                    found = window;
            return found != nullptr;
        },
        timeout);
    return found;
}

// Children of a window, all levels.
inline std::vector<HWND> children(HWND parent)
{
    struct collector {
        static BOOL CALLBACK each(HWND window, LPARAM param)
        {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        }
    };
    std::vector<HWND> found;
    EnumChildWindows(parent, collector::each, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A caption without its "&" mnemonic markers.
inline std::string plain(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != '&')
            out += c;
    return out;
}

// The first child of that class (case-insensitive) whose text, without "&", is text ("" = any).
inline HWND findchild(HWND parent, const std::string& classname, const std::string& caption = "")
{
    for (HWND child : children(parent))
        if (lstrcmpiA(classof(child).c_str(), classname.c_str()) == 0
            && (caption.empty() || plain(text(child)) == caption))
            return child;
    return nullptr;
}

// The message of a message box: its text control (identifier 0xFFFF), else the longest
// static text of the dialog.
inline std::string dialogtext(HWND dialog)
{
    if (HWND message = GetDlgItem(dialog, 0xFFFF))
        return text(message);
    std::string longest;
    for (HWND child : children(dialog))
        if (lstrcmpiA(classof(child).c_str(), "Static") == 0 && text(child).size() > longest.size())
            longest = text(child);
    return longest;
}

// Presses a button of a dialog by its caption, as a click would; false if there is none.
inline bool pressbutton(HWND dialog, const std::string& caption)
{
    HWND button = findchild(dialog, "Button", caption);
    if (!button)
        return false;
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return true;
}

// Runs a function on a thread of its own, for watching a dialog that blocks this thread.
// (MinGW's win32 thread model has no std::thread.)
class background {
public:
    explicit background(std::function<void()> body)
        : body(std::move(body))
    {
        thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    ~background() { join(); }
    background(const background&) = delete;
    background& operator=(const background&) = delete;
    void join()
    {
        if (!thread)
            return;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }

private:
    static DWORD WINAPI run(void* self)
    {
        static_cast<background*>(self)->body();
        return 0;
    }
    std::function<void()> body;
    HANDLE thread = nullptr;
};

inline bool fileexists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file name of its own for each call, in the folder that run.sh made for this run alone
// ($SCREEN_TMP): Windows process ids are a Wine server's own, so two runs side by side have
// the same ones. Gives the Unix path and the same file as Wine sees it.
inline void ownfile(const char* kind, std::string& unixpath, std::string& winpath)
{
    static std::atomic<int> runs{0};
    char folder[1024] = {};
    DWORD n = GetEnvironmentVariableA("SCREEN_TMP", folder, sizeof folder);
    std::string base = n > 0 && n < sizeof folder ? folder : "/tmp";
    unixpath = base + "/screen-" + kind + "-" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(GetTickCount()) + "-" + std::to_string(++runs);
    winpath = "Z:" + unixpath;
    for (char& c : winpath)
        if (c == '/')
            c = '\\';
}

// Runs xdotool with these arguments (no double quotes in them) and waits until it is done,
// at most timeout ms. False when it could not be started or did not finish. Any thread may
// call it: each run has a marker file of its own.
inline bool xdotool(const std::string& arguments, int timeout = 30000)
{
    std::string marker, winmarker;
    ownfile("xdotool", marker, winmarker);
    DeleteFileA(winmarker.c_str());
    std::string command = "/bin/sh -c \"xdotool " + arguments + "; : > " + marker + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Wine starts a Unix program without a Windows process: it gives hProcess 0 and leaves
    // hThread unwritten, so only handles that were really given are closed.
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess) {
        if (process.hThread)
            CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    bool done = waitfor([&] { return fileexists(winmarker); }, timeout);
    DeleteFileA(winmarker.c_str());
    return done;
}

// Runs a Unix shell command (no double quotes in it) and gives what it printed, "" when it
// could not be run or did not finish within timeout ms.
inline std::string shell(const std::string& command, int timeout = 30000)
{
    std::string out, winout, done, windone;
    ownfile("shell", out, winout);
    ownfile("done", done, windone);
    std::string line = "/bin/sh -c \"" + command + " > " + out + " 2>/dev/null; : > " + done + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return std::string();
    if (process.hProcess) {
        if (process.hThread)
            CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::string text;
    if (waitfor([&] { return fileexists(windone); }, timeout)) {
        if (FILE* f = std::fopen(winout.c_str(), "rb")) {
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                text.append(buffer, n);
            std::fclose(f);
        }
    }
    DeleteFileA(winout.c_str());
    DeleteFileA(windone.c_str());
    return text;
}

// Whether the screen has a window manager (run.sh -m): Wine's windows are then managed and
// their frames, close box included, are the window manager's.
inline bool managed()
{
    char value[8] = {};
    return GetEnvironmentVariableA("SCREEN_MANAGED", value, sizeof value) > 0 && value[0] == '1';
}

// The X window that Wine shows a top-level window in, 0 when it has none.
inline unsigned long xwindow(HWND window)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(GetPropA(window, "__wine_x11_whole_window")));
}

// Under a window manager, the point of a window's frame where its close box is: the right end
// of the title bar, from the frame's extents that the window manager publishes. False when
// they cannot be read.
inline bool managedclosebox(HWND window, POINT& at)
{
    unsigned long id = xwindow(window);
    if (!id)
        return false;
    std::string extents = shell("xprop -id " + std::to_string(id) + " _NET_FRAME_EXTENTS");
    std::string geometry = shell("xwininfo -id " + std::to_string(id));
    int left = 0, right = 0, top = 0, bottom = 0;
    std::string::size_type eq = extents.find('=');
    if (eq == std::string::npos
        || std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &left, &right, &top, &bottom) != 4 || top <= 0)
        return false;
    int x = 0, y = 0, w = 0;
    std::string::size_type ax = geometry.find("Absolute upper-left X:");
    std::string::size_type ay = geometry.find("Absolute upper-left Y:");
    std::string::size_type aw = geometry.find("Width:");
    if (ax == std::string::npos || ay == std::string::npos || aw == std::string::npos)
        return false;
    std::sscanf(geometry.c_str() + ax + 22, "%d", &x);
    std::sscanf(geometry.c_str() + ay + 22, "%d", &y);
    std::sscanf(geometry.c_str() + aw + 6, "%d", &w);
    // The close box is about as wide as the title bar is high, at its right end.
    at.x = x + w + right - top / 2 - 1;
    at.y = y - top / 2;
    return true;
}

// Moves the pointer to a point of the screen. A point left of or above the screen (a window
// that has gone gives an empty rectangle) is no place the pointer can reach: false, and no
// move. The "--" keeps any number from being read as one of xdotool's options.
inline bool pointto(int x, int y)
{
    if (x < 0 || y < 0) {
        std::fprintf(stderr, "screen: no pointer move to (%d, %d), off the screen\n", x, y);
        return false;
    }
    return xdotool("mousemove -- " + std::to_string(x) + " " + std::to_string(y));
}

// Screen coordinates are the X screen's: without a window manager Wine puts each window
// where Windows says it is.
inline bool click(int x, int y, int button = 1) { return pointto(x, y) && xdotool("click " + std::to_string(button)); }

// Clicks a point of a window's client area, (x, y) from its top-left corner.
inline bool clickclient(HWND window, int x, int y, int button = 1)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    return click(p.x, p.y, button);
}

// Clicks the middle of a window (a control, say).
inline bool clickmiddle(HWND window, int button = 1)
{
    RECT r;
    GetWindowRect(window, &r);
    return click((r.left + r.right) / 2, (r.top + r.bottom) / 2, button);
}

// Key names as xdotool knows them: "Return", "Escape", "ctrl+a", "shift".
inline bool key(const std::string& keys) { return xdotool("key " + keys); }
inline bool keydown(const std::string& keys) { return xdotool("keydown " + keys); }
inline bool keyup(const std::string& keys) { return xdotool("keyup " + keys); }
// Types a text; it must hold no double quote and no single quote.
inline bool type(const std::string& s) { return xdotool("type --delay 20 -- '" + s + "'"); }

// Whether this program runs on an X screen with xdotool at hand (else the case is skipped).
inline bool haveinput()
{
    return GetEnvironmentVariableA("DISPLAY", nullptr, 0) > 0 && fileexists("Z:\\usr\\bin\\xdotool");
}

} // namespace screen
