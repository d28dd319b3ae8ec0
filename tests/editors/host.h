// A test host for the editors: loads copies of the real DLLs the way a host does, runs an
// audio thread that feeds each DLL and a reference engine in the same process the same samples
// and compares what comes out, and finds and drives the editor windows with real input.
#pragma once
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/exported.h"
#include "tests/support/check.h"
#include "tests/support/noise.h"
#include "tests/support/screen/screen.h"

namespace host {

// Real input through the X server.
namespace input {

using screen::xdotool;

using screen::click;
using screen::pointto;

inline bool clickclient(HWND window, int x, int y)
{
    POINT p = {x, y};
    ClientToScreen(window, &p);
    return click(p.x, p.y);
}

inline bool clickmiddle(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline bool key(const std::string& keys) { return xdotool("key " + keys); }
inline bool keydown(const std::string& keys) { return xdotool("keydown " + keys); }
inline bool keyup(const std::string& keys) { return xdotool("keyup " + keys); }
// A text without quotes of either kind.
inline bool type(const std::string& s) { return xdotool("type --delay 20 -- '" + s + "'"); }

} // namespace input

// The test's arguments: the DLLs, plughost and a work folder of its own.
struct paths {
    std::string velmora, velbrin, plughost, work;
};
paths& args();

using exportproc = int(__cdecl*)();
using cproc = float(__cdecl*)(float);
using stdproc = float(__stdcall*)(float);

// One effect DLL, copied into a folder of its own beside the settings file it reads.
struct effect {
    HMODULE dll = nullptr;
    std::string folder; // full Windows path
    std::string ini;
    std::string suffix; // of the editor's caption: "/velmora.dll" or "/brin.dll"
    exportproc plugininit = nullptr, pluginmain = nullptr, pluginclose = nullptr, startpluginmain = nullptr,
               closepluginmain = nullptr;
    cproc c = nullptr;
    stdproc std = nullptr;
    float process(float x) const { return c ? c(x) : std(x); }
};

inline std::string fullpath(const std::string& path)
{
    char buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

inline bool writebytes(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline std::string readbytes(const std::string& path)
{
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// A fresh folder under the work folder (each a library of its own: a library stays loaded
// until the process ends), with the settings file given (none when settings is null) and a
// preset folder "save".
inline effect load(bool echo, const std::string& name, const std::string* settings)
{
    effect e;
    const std::string& source = echo ? args().velmora : args().velbrin;
    e.folder = fullpath(args().work + "\\" + name);
    CreateDirectoryA(e.folder.c_str(), nullptr);
    CreateDirectoryA((e.folder + "\\save").c_str(), nullptr);
    e.ini = e.folder + (echo ? "\\velmora.ini" : "\\velbrin.ini");
    e.suffix = echo ? "/velmora.dll" : "/brin.dll";
    DeleteFileA(e.ini.c_str());
    if (settings)
        writebytes(e.ini, *settings);
    std::string copy = e.folder + (echo ? "\\velmora.dll" : "\\velbrin.dll");
    if (!CopyFileA(source.c_str(), copy.c_str(), FALSE))
        return e;
    e.dll = LoadLibraryA(copy.c_str());
    if (!e.dll)
        return e;
    e.plugininit = exported<exportproc>(e.dll, "plugininit");
    e.pluginmain = exported<exportproc>(e.dll, echo ? "pluginmain" : "pluginmain@0");
    e.pluginclose = exported<exportproc>(e.dll, echo ? "pluginclose" : "pluginclose@0");
    e.startpluginmain = exported<exportproc>(e.dll, "startpluginmain");
    e.closepluginmain = exported<exportproc>(e.dll, "closepluginmain");
    if (echo)
        e.c = exported<cproc>(e.dll, "pluginproc");
    else
        e.std = exported<stdproc>(e.dll, "pluginproc@4");
    return e;
}

inline bool loaded(const effect& e)
{
    return e.dll && e.plugininit && e.pluginmain && e.pluginclose && e.startpluginmain && e.closepluginmain
        && (e.c || e.std);
}

// ---- The sound ----

// The audio thread: noise through each DLL and its reference, sample by sample, counting the
// samples whose bits differ. A test pauses it, changes the DLL through its editor and the
// reference by hand, and resumes: both take their update at the same sample.
class audio {
public:
    struct pair {
        const effect* dll;
        float (*reference)(float);
        long long mismatches = 0;
        long long firstmismatch = -1;
        float got = 0, wanted = 0; // at the first mismatch
    };

    explicit audio(std::vector<pair> pairs)
        : pairs(std::move(pairs))
    {
        thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    ~audio()
    {
        stopping.store(true);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    audio(const audio&) = delete;
    audio& operator=(const audio&) = delete;

    // Returns once the thread waits between two samples.
    void pause()
    {
        wanted.store(1);
        while (state.load() != 1)
            Sleep(1);
    }
    void resume()
    {
        wanted.store(0);
        while (state.load() != 0)
            Sleep(1);
    }
    // Lets at least this many more samples through.
    void play(long long samples)
    {
        long long until = done.load() + samples;
        while (done.load() < until)
            Sleep(5);
    }
    long long samples() const { return done.load(); }
    const pair& at(size_t i) const { return pairs[i]; }

    // Every sample alike since the start; says where the first difference was.
    void expectsame(const char* what) const
    {
        for (const pair& p : pairs)
            EXPECT_EQ(p.mismatches, 0) << what << ": " << p.dll->suffix << " differs from its reference from sample "
                                       << p.firstmismatch << " on (" << p.got << " against " << p.wanted << ")";
    }

private:
    static DWORD WINAPI run(void* self)
    {
        static_cast<audio*>(self)->loop();
        return 0;
    }
    void loop()
    {
        const std::vector<float> noise = testnoise::noise(1 << 16, 777);
        size_t k = 0;
        while (!stopping.load()) {
            if (wanted.load() == 1) {
                state.store(1);
                while (wanted.load() == 1 && !stopping.load())
                    Sleep(1);
                state.store(0);
                continue;
            }
            // 10 ms of stereo at a time, at about real time, with a gap for the other threads.
            for (int i = 0; i < 882; i++) {
                float x = 0.5f * noise[k++ & 0xFFFF];
                for (pair& p : pairs) {
                    float got = p.dll->process(x), ref = p.reference(x);
                    if (std::memcmp(&got, &ref, sizeof got) != 0) {
                        if (p.mismatches++ == 0) {
                            p.firstmismatch = done.load();
                            p.got = got;
                            p.wanted = ref;
                        }
                    }
                }
                done.fetch_add(1);
            }
            Sleep(5);
        }
    }

    std::vector<pair> pairs;
    HANDLE thread = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<int> wanted{0}, state{0};
    std::atomic<long long> done{0};
};

// ---- The editor windows ----

inline bool endswith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The editor window of this effect in this process, 0 if none.
inline HWND editor(const effect& e)
{
    for (HWND w : screen::topwindows("GUITARVO")) {
        DWORD process = 0;
        GetWindowThreadProcessId(w, &process);
        if (process == GetCurrentProcessId() && endswith(screen::text(w), e.suffix))
            return w;
    }
    return nullptr;
}

// The editor's window once its loop answers: built, and polling its messages.
inline HWND ready(const effect& e, int timeout = 10000)
{
    HWND w = nullptr;
    screen::waitfor([&] { return (w = editor(e)) != nullptr; }, timeout);
    DWORD_PTR answer;
    if (w && !SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, timeout, &answer))
        return nullptr;
    return w;
}

inline bool closed(HWND window, int timeout = 10000)
{
    return screen::waitfor([&] { return !IsWindow(window); }, timeout);
}

inline bool gone(const effect& e, int timeout = 10000)
{
    return screen::waitfor([&] { return editor(e) == nullptr; }, timeout);
}

// A control by its registry slot, the order in which the editor registered it.
inline HWND control(HWND window, int slot) { return GetDlgItem(window, slot); }

inline RECT clientrect(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::string itemtext(HWND combo, int index)
{
    LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (n == CB_ERR)
        return "<none>";
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&s[0]));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The chosen item's text, "" when nothing is chosen.
inline std::string chosen(HWND combo)
{
    LRESULT i = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return i == CB_ERR ? std::string() : itemtext(combo, static_cast<int>(i));
}

// One message: the editor's thread answers another thread's messages only in its loop, every
// 100 ms.
inline int findtext(HWND combo, const std::string& text)
{
    LRESULT i
        = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return i == CB_ERR ? -1 : static_cast<int>(i);
}

// Once a window's thread answers a message sent after some input, that input has been handled.
inline bool ready_after_input(HWND window)
{
    DWORD_PTR answer;
    Sleep(150);
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 15000, &answer) != 0;
}

// One try of a pick: a click on the arrow opens the list, the wheel brings the item into view,
// a click on it chooses it.
inline bool pickonce(HWND combo, int index)
{
    RECT box;
    GetClientRect(combo, &box);
    input::clickclient(combo, box.right - 8, box.bottom / 2);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!screen::waitfor([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; })
        || !GetComboBoxInfo(combo, &info) || !info.hwndList) {
        std::printf("  pick: the list of item %d did not open\n", index);
        return false;
    }
    HWND list = info.hwndList;
    // The list's top item once the wheel's notches have all been handled: the same in two looks
    // a moment apart.
    auto settledtop = [&] {
        LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        for (int looks = 0; looks < 20; looks++) {
            Sleep(150);
            LRESULT now = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
            if (now == top)
                break;
            top = now;
        }
        return top;
    };
    RECT item = {}, inside = {};
    bool inview = false;
    for (int tries = 0; tries < 20 && !inview; tries++) {
        LRESULT top = settledtop();
        GetClientRect(list, &inside);
        SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
        inview = item.top >= inside.top && item.bottom <= inside.bottom;
        if (inview) {
            // The pointer rests on the item, and the list has seen it there, before the click;
            // had the list moved meanwhile, look again.
            POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
            ClientToScreen(list, &at);
            input::pointto(at.x, at.y);
            screen::waitfor([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == index; }, 1000);
            inview = settledtop() == top;
            continue;
        }
        // The wheel, three lines a notch, as many notches as the item is away.
        int rowheight = std::max(1, static_cast<int>(item.bottom - item.top));
        int rows = item.top < inside.top ? (inside.top - item.top) / rowheight
                                         : (item.bottom - inside.bottom) / rowheight + 1;
        RECT r;
        GetWindowRect(list, &r);
        input::pointto((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        input::xdotool("click --repeat " + std::to_string(rows / 3 + 1) + " --delay 5 "
                       + (item.top < inside.top ? "4" : "5"));
    }
    if (!inview) {
        std::printf("  pick: item %d did not come into view\n", index);
        return false;
    }
    input::xdotool("click 1");
    bool taken = screen::waitfor([&] {
        return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0 && SendMessageA(combo, CB_GETCURSEL, 0, 0) == index;
    });
    if (!taken)
        std::printf("  pick: the click on item %d did not take (dropped %d, chosen %d)\n", index,
                    static_cast<int>(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)),
                    static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
    return taken && ready_after_input(combo);
}

// Chooses an item of a combo box as a user does. Returns once the box's procedure has run (its
// thread has handled the click and closed the list); a pick that did not take is tried again
// from the start, once the list is closed.
inline bool pick(HWND combo, const std::string& text)
{
    int index = findtext(combo, text);
    if (index < 0)
        return false;
    for (int tries = 0; tries < 3; tries++) {
        if (pickonce(combo, index))
            return true;
        if (SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0) {
            input::key("Escape");
            screen::waitfor([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; });
        }
        ready_after_input(combo);
    }
    return false;
}

// Types a text into a combo box's edit field over what it holds (End, then shift+Home selects
// it), then presses Enter, with real input; returns once the editor has handled it.
inline bool typeinto(HWND combo, const std::string& text)
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info) || !info.hwndItem)
        return false;
    input::clickmiddle(info.hwndItem);
    ready_after_input(combo);
    return input::key("End shift+Home") && input::type(text) && input::key("Return") && ready_after_input(combo);
}

// The text a combo box shows in its edit field.
inline std::string shown(HWND combo) { return screen::text(combo); }

// A click on a button or check box, then the wait until the editor has handled it.
inline bool press(HWND button) { return input::clickmiddle(button) && ready_after_input(button); }

// A point of the window's caption that is its close box, as the window itself says; under a
// window manager, the close box of the window manager's frame.
inline bool clickclosebox(HWND window)
{
    if (screen::managed()) {
        POINT at;
        return screen::managedclosebox(window, at) && input::click(at.x, at.y);
    }
    RECT r;
    GetWindowRect(window, &r);
    for (int y = r.top; y < r.top + 40; y += 2)
        for (int x = r.right - 1; x > r.right - 60; x -= 2) {
            LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
            if (hit == HTCLOSE)
                return input::click(x, y);
        }
    return false;
}

// A message box of the editor (a "#32770" window with a message text) with this caption.
inline HWND messagebox(const std::string& caption, int timeout = 8000)
{
    HWND found = nullptr;
    screen::waitfor(
        [&] {
            for (HWND w : screen::topwindows("#32770"))
                if (screen::text(w) == caption && GetDlgItem(w, 0xFFFF))
                    found = w;
            return found != nullptr;
        },
        timeout);
    return found;
}

// A file dialog (a "#32770" window without a message text) with this caption.
inline HWND filedialog(const std::string& caption, int timeout = 8000)
{
    HWND found = nullptr;
    screen::waitfor(
        [&] {
            for (HWND w : screen::topwindows("#32770"))
                if (screen::text(w) == caption && !GetDlgItem(w, 0xFFFF))
                    found = w;
            return found != nullptr;
        },
        timeout);
    return found;
}

// Types a name into a file dialog's name field and presses Enter, with real input.
inline bool typefilename(HWND dialog, const std::string& name)
{
    HWND field = nullptr;
    for (HWND child : screen::children(dialog))
        if (lstrcmpiA(screen::classof(child).c_str(), "Edit") == 0 && IsWindowVisible(child)) {
            field = child;
            break;
        }
    if (!field)
        return false;
    // The keys go where the focus is: wait for the click to give it to the field, and for the
    // typing to reach it, before Enter (a window manager under load takes its time).
    auto focus = [&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
        return info.hwndFocus;
    };
    for (int tries = 0; tries < 3; tries++) {
        input::clickmiddle(field);
        if (!screen::waitfor([&] { return focus() == field; }, 3000))
            continue;
        input::key("End shift+Home");
        input::type(name);
        if (screen::waitfor([&] { return screen::text(field) == name; }, 3000))
            return input::key("Return");
    }
    return false;
}

// Clicks a dialog's button with real input and waits until the dialog is gone.
inline bool clickbutton(HWND dialog, const std::string& caption)
{
    HWND button = screen::findchild(dialog, "Button", caption);
    return button && input::clickmiddle(button)
        && screen::waitfor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

// ---- What the editor asks Windows to create ----

// A window as its creation was asked for.
struct created {
    std::string classname, text;
    int x, y, w, h;
    DWORD style, exstyle;
    int id; // a child's identifier
};

// Runs pluginmain on a thread of its own, as a host may, and records every window that thread
// creates, with the class, text, rectangle and styles that the editor gave.
class recorder {
public:
    explicit recorder(const effect& e)
        : e(e)
    {
        InitializeCriticalSection(&lock);
        self() = this;
        thread = CreateThread(nullptr, 0, run, this, 0, nullptr);
    }
    ~recorder()
    {
        e.pluginclose();
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        DeleteCriticalSection(&lock);
    }
    recorder(const recorder&) = delete;
    recorder& operator=(const recorder&) = delete;

    std::vector<created> windows()
    {
        EnterCriticalSection(&lock);
        std::vector<created> copy = made;
        LeaveCriticalSection(&lock);
        return copy;
    }
    // The first recorded window of that class and child identifier (0 for a top-level one).
    bool find(const std::string& classname, int id, created& out)
    {
        for (const created& c : windows())
            if (lstrcmpiA(c.classname.c_str(), classname.c_str()) == 0 && c.id == id) {
                out = c;
                return true;
            }
        return false;
    }

private:
    static recorder*& self()
    {
        static recorder* current = nullptr;
        return current;
    }
    static DWORD WINAPI run(void* param)
    {
        auto* r = static_cast<recorder*>(param);
        HHOOK hook = SetWindowsHookExA(WH_CBT, oncreate, nullptr, GetCurrentThreadId());
        r->e.pluginmain();
        UnhookWindowsHookEx(hook);
        return 0;
    }
    static LRESULT CALLBACK oncreate(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTA& cs = *reinterpret_cast<CBT_CREATEWNDA*>(lparam)->lpcs;
            created c;
            c.classname = HIWORD(reinterpret_cast<uintptr_t>(cs.lpszClass)) ? cs.lpszClass : "#atom";
            c.text = cs.lpszName ? cs.lpszName : "";
            c.x = cs.x;
            c.y = cs.y;
            c.w = cs.cx;
            c.h = cs.cy;
            c.style = static_cast<DWORD>(cs.style);
            c.exstyle = cs.dwExStyle;
            c.id = (cs.style & WS_CHILD) ? static_cast<int>(reinterpret_cast<uintptr_t>(cs.hMenu)) : 0;
            recorder* r = self();
            EnterCriticalSection(&r->lock);
            r->made.push_back(c);
            LeaveCriticalSection(&r->lock);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    const effect& e;
    HANDLE thread = nullptr;
    CRITICAL_SECTION lock;
    std::vector<created> made;
};

// ---- Counting what a process holds ----

inline int threads()
{
    int count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            count++;
    CloseHandle(snapshot);
    return count;
}

inline BOOL CALLBACK countmine(HWND window, LPARAM param)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        ++*reinterpret_cast<int*>(param);
    return TRUE;
}

inline int windows()
{
    int count = 0;
    EnumWindows(countmine, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Wine reuses freed slots: a fresh object's handle stays the same while nothing leaks and
// moves on with every object left behind.
inline unsigned gdiprobe()
{
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    unsigned v = static_cast<unsigned>(reinterpret_cast<uintptr_t>(b)) & 0xFFFF;
    DeleteObject(b);
    return v;
}

inline unsigned handleprobe()
{
    HANDLE h = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    unsigned v = static_cast<unsigned>(reinterpret_cast<uintptr_t>(h));
    CloseHandle(h);
    return v;
}

inline DWORD WINAPI runexport(void* call) { return reinterpret_cast<exportproc>(call)(); }

// Runs a call on a thread of its own and waits for it at most timeout ms: false if it hangs
// (the thread is then left to its call).
inline bool returnswithin(exportproc call, int timeout, double* seconds = nullptr)
{
    DWORD start = GetTickCount();
    HANDLE t = CreateThread(nullptr, 0, runexport, reinterpret_cast<void*>(call), 0, nullptr);
    bool done = WaitForSingleObject(t, timeout) == WAIT_OBJECT_0;
    if (seconds)
        *seconds = (GetTickCount() - start) / 1000.0;
    CloseHandle(t);
    return done;
}

inline std::string lines(const std::vector<std::string>& values)
{
    std::string s;
    for (const std::string& v : values)
        s += v + "\r\n";
    return s;
}

} // namespace host
