// The editor exports and the editor loop both effects share.
//
// Threads: the host's control thread calls startpluginmain and closepluginmain (they take
// turns through a lock of their own), any thread may call pluginclose, and the editor runs
// on a thread of its own. What they share is atomic: the quit request, and the editor's
// window handle, which the editor thread publishes while its window is open. The editor
// thread's handle belongs to the control side alone: a thread that ended by itself is
// released by the next startpluginmain.
#include <windows.h>

#include <atomic>

#include "common/paths.h"
#include "common/writerlock.h"
#include "gui/gui.h"
#include "shell/editing.h"
#include "shell/effect.h"
#include "shell/exports.h"
#include "shell/module.h"

namespace {

// Why the loop is to end: none, the host's request, or the user's own (userclose).
enum : int { running = 0, hostquit = 1, userquit = 2 };
std::atomic<int> pluginquit{running};
std::atomic<HWND> editorwindow{nullptr}; // the open editor's window "win", else none
std::atomic<bool> editing{false}; // an editor runs; there is one at a time

// The control side's own state, under control.
SRWLOCK control = SRWLOCK_INIT;
HANDLE editorthread = nullptr;
double lastraise = 0.0; // clock time of the last editor start or raise

// Seconds since system start, monotonic.
double clock()
{
    LARGE_INTEGER frequency, now;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && QueryPerformanceCounter(&now))
        return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
    return static_cast<double>(GetTickCount64()) / 1000.0;
}

// The whole window on the screen; on a screen smaller than the window its left and top edges
// stay on it (a window manager would move it there anyway, leaving Wine's idea of its place
// stale).
windowplace onscreen(windowplace place)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (place.winx > width - editorwidth)
        place.winx = width - editorwidth;
    if (place.winx < 0)
        place.winx = 0;
    if (place.winy > height - editorheight)
        place.winy = height - editorheight;
    if (place.winy < 0)
        place.winy = 0;
    return place;
}

// An editor opened before the host's plugininit would show start values and write them into
// the host's current folder over nothing the library ever reads: it runs plugininit first, so
// it shows and writes the user's settings beside the library. So does one whose settings file
// could not be read when plugininit ran: it may be readable by now.
void initialise()
{
    bool bare;
    {
        writeguard guard;
        bare = inipath == settingsname;
    }
    if (bare || settingsunread())
        plugininit();
}

// The frame: build, poll every 100 ms until Escape is pressed in the editor or the end is
// asked for, keep the window's place, write the settings, close. Escape counts however short
// its press, and only when it reached the editor: one that answered a dialog or closed a
// dropped-down list never does. When the user ended the editor and the settings file cannot
// be written, a notice names the file. A request that came while the editor was being
// built ends it at the loop's first test: the request is cleared before the build (fresh), or
// by startpluginmain before the thread starts, never after. While one editor runs, another
// start returns at once, since the toolkit's windows belong to one thread.
void runeditor(bool fresh)
{
    if (editing.exchange(true))
        return;
    if (fresh)
        pluginquit.store(running);
    initialise();
    buildeditor(onscreen(editorplace()));
    editorwindow.store(guihandle("win"));
    for (;;) {
        if (guikeypressed(VK_ESCAPE))
            userclose();
        if (pluginquit.load() != running)
            break;
        guiscan();
        Sleep(100);
        editorturn();
    }
    editorwindow.store(nullptr);
    windowplace place = editorplace();
    int width = 0, height = 0;
    guigetpos("win", place.winx, place.winy, width, height);
    keepeditorplace(place);
    // A file that is there but could not be read is never replaced by values not read from it.
    if (!settingsunread() && !savesettings() && pluginquit.load() == userquit) {
        std::string path;
        {
            writeguard guard;
            path = inipath;
        }
        toolkitdialogs().notice("settings not saved: " + path + " cannot be written", "notice");
    }
    guiclose("nomsg");
    editing.store(false);
}

// No C++ exception may leave an export or the editor's thread: the host cannot catch it, and
// one leaving the thread would end the host's process. An editor that fails while it is built
// or runs (memory exhausted, say) closes what it opened and lets the next one start.
void runeditorguarded(bool fresh)
{
    try {
        runeditor(fresh);
    } catch (...) {
        editorwindow.store(nullptr);
        try {
            guiclose("nomsg");
        } catch (...) {
        }
        editing.store(false);
    }
}

DWORD WINAPI editorbody(void*)
{
    runeditorguarded(false);
    return 0;
}

} // namespace

void userclose()
{
    int none = running;
    pluginquit.compare_exchange_strong(none, userquit);
}

extern "C" {

int pluginmain()
{
    runeditorguarded(true);
    return 0;
}

int pluginclose()
{
    pluginquit.store(hostquit);
    return 0;
}

int startpluginmain()
{
    AcquireSRWLockExclusive(&control);
    if (editorthread && WaitForSingleObject(editorthread, 0) == WAIT_OBJECT_0) {
        CloseHandle(editorthread);
        editorthread = nullptr;
    }
    if (!editorthread) {
        // Cleared here rather than in the thread, so that a close request that follows at
        // once is not lost.
        pluginquit.store(running);
        editorthread = CreateThread(nullptr, 0, editorbody, nullptr, 0, nullptr);
        lastraise = clock();
    } else {
        double now = clock();
        if (lastraise > now + 99)
            lastraise = now;
        if (now > lastraise + 7) {
            if (HWND window = editorwindow.load())
                SetForegroundWindow(window);
            Sleep(1500);
            lastraise = clock();
        }
    }
    ReleaseSRWLockExclusive(&control);
    return 0;
}

int closepluginmain()
{
    pluginquit.store(hostquit);
    AcquireSRWLockExclusive(&control);
    if (editorthread) {
        WaitForSingleObject(editorthread, INFINITE);
        CloseHandle(editorthread);
        editorthread = nullptr;
    }
    ReleaseSRWLockExclusive(&control);
    return 0;
}

} // extern "C"
