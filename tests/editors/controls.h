// What the window-and-controls cases check of either editor: its window and every control as
// they were created (recorded through the creation hook, recorder), where they stand, and the
// lists' lengths and ends.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/editors/host.h"

namespace host {

// A fresh library with these settings bytes, plugininit run, and pluginmain on a host's thread
// with every window's creation recorded; ok() says whether the editor's window came.
struct recorded {
    effect e;
    std::unique_ptr<recorder> made;
    HWND win = nullptr;

    recorded(bool echo, const std::string& name, const std::string& settings)
    {
        e = load(echo, name, &settings);
        EXPECT_TRUE(loaded(e));
        if (!loaded(e))
            return;
        e.plugininit();
        made = std::make_unique<recorder>(e);
        win = ready(e);
        EXPECT_TRUE(win != nullptr) << "no editor window";
    }
    bool ok() const { return win != nullptr; }
    HWND at(int slot) const { return control(win, slot); }
};

struct expectedwindow {
    const char* caption;
    int x, y, w, h; // outer: caption and border included
    COLORREF background;
};

inline void expectwindow(recorder& made, HWND win, const expectedwindow& want)
{
    created w;
    EXPECT_TRUE(made.find("GUITARVO", 0, w));
    EXPECT_EQ(w.text, std::string(want.caption));
    EXPECT_EQ(w.style, 0xA0000u);
    EXPECT_EQ(w.exstyle, 0u);
    RECT r;
    GetWindowRect(win, &r);
    EXPECT_EQ(r.left, want.x);
    EXPECT_EQ(r.top, want.y);
    EXPECT_EQ(r.right - r.left, want.w) << "outer size, caption and border included";
    EXPECT_EQ(r.bottom - r.top, want.h);
    LOGBRUSH brush = {};
    GetObjectA(reinterpret_cast<HBRUSH>(GetClassLongPtrA(win, GCLP_HBRBACKGROUND)), sizeof brush, &brush);
    EXPECT_EQ(brush.lbColor, want.background) << "background " << std::hex << brush.lbColor;
}

// The style bits of each kind of control, besides those every child has.
constexpr DWORD labelstyle = 0, combostyle = WS_VSCROLL | CBS_DROPDOWN, pushstyle = WS_BORDER, checkstyle = BS_CHECKBOX;

struct expectedcontrol {
    int slot;
    const char* classname;
    const char* text;
    int x, y, w, h;
    DWORD style; // the kind's own bits
};

inline void expectcontrols(recorder& made, HWND win, const std::vector<expectedcontrol>& table)
{
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    for (const expectedcontrol& c : table) {
        created m;
        EXPECT_TRUE(made.find(c.classname, c.slot, m)) << "no " << c.classname << " with identifier " << c.slot;
        EXPECT_EQ(m.text, std::string(c.text)) << "slot " << c.slot;
        EXPECT_EQ(m.x, c.x) << "slot " << c.slot;
        EXPECT_EQ(m.y, c.y) << "slot " << c.slot;
        EXPECT_EQ(m.w, c.w) << "slot " << c.slot;
        EXPECT_EQ(m.h, c.h) << "slot " << c.slot;
        EXPECT_EQ(m.style, c.style | child) << "slot " << c.slot << std::hex << " style " << m.style;
        EXPECT_TRUE(control(win, c.slot) != nullptr) << "slot " << c.slot;
    }
}

struct expectedlist {
    int slot, count;
    const char *first, *last;
};

inline void expectlists(HWND win, const std::vector<expectedlist>& lists)
{
    for (const expectedlist& l : lists) {
        HWND h = control(win, l.slot);
        EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), l.count) << "slot " << l.slot;
        EXPECT_EQ(itemtext(h, 0), std::string(l.first)) << "slot " << l.slot;
        EXPECT_EQ(itemtext(h, l.count - 1), std::string(l.last)) << "slot " << l.slot;
    }
}

} // namespace host
