// What the toolkit's tests share: start-up as a program does it, answering the message boxes
// an action shows (as a user would, from the screen), and reading native state.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "tests/support/check.h"
#include "tests/support/screen/screen.h"

namespace fixture {

struct box {
    std::string caption;
    std::string text;
    bool operator==(const box& other) const { return caption == other.caption && text == other.text; }
};

inline std::ostream& operator<<(std::ostream& out, const box& b)
{
    return out << "[" << b.caption << ": " << b.text << "]";
}

inline std::ostream& operator<<(std::ostream& out, const std::vector<box>& boxes)
{
    out << "{";
    for (const box& b : boxes)
        out << b;
    return out << "}";
}

// Visible message boxes and dialogs of this process.
inline std::vector<HWND> ourdialogs()
{
    std::vector<HWND> ours;
    for (HWND window : screen::topwindows("#32770")) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId())
            ours.push_back(window);
    }
    return ours;
}

// Runs action on this thread and, from another, answers every message box it shows by
// pressing button, in the order they appear; gives what each box said.
inline std::vector<box> answering(const std::function<void()>& action, const std::string& button = "OK")
{
    std::vector<box> seen;
    std::atomic<bool> finished{false};
    screen::background watcher([&] {
        for (;;) {
            std::vector<HWND> open = ourdialogs();
            if (open.empty()) {
                if (finished)
                    return;
                Sleep(20);
                continue;
            }
            HWND dialog = open.front();
            seen.push_back({screen::text(dialog), screen::dialogtext(dialog)});
            screen::pressbutton(dialog, button);
            screen::waitfor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 5000);
        }
    });
    action();
    finished = true;
    watcher.join();
    return seen;
}

inline std::vector<box> notices(const std::function<void()>& action) { return answering(action, "OK"); }

inline std::string classof(HWND window) { return screen::classof(window); }

// The child whose text (as WM_GETTEXT gives it: an edit box keeps its own) is text.
inline HWND child(HWND parent, const std::string& text)
{
    for (HWND c : screen::children(parent))
        if (screen::text(c) == text)
            return c;
    return nullptr;
}

inline int children(HWND parent) { return static_cast<int>(screen::children(parent).size()); }

inline DWORD style(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }

// The colour of a solid brush, or 0xFFFFFFFF when it is none.
inline COLORREF brushcolour(HBRUSH brush)
{
    LOGBRUSH description;
    if (GetObjectA(brush, sizeof description, &description) != sizeof description)
        return 0xFFFFFFFF;
    return description.lbColor;
}

// Handles the messages waiting for this thread, as the editor loop's guiscan does.
inline void pump(int times = 3)
{
    for (int i = 0; i < times; i++) {
        guiscan();
        Sleep(10);
    }
}

} // namespace fixture
