// Menus on real windows: the bar and drop-downs they build, item states and captions, every
// notice of their failures, menus built again in their slots on a reopened window, and items
// chosen through the real menu with the pointer and the keyboard (xdotool, through the X server).
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/menus.h"
#include "tests/gui/drawing_screen.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

const std::vector<box> none;

// What each item procedure saw when it ran.
struct call {
    std::string proc;
    int control;
    int notify;
    std::string name;
    bool operator==(const call& o) const
    {
        return proc == o.proc && control == o.control && notify == o.notify && name == o.name;
    }
};
std::ostream& operator<<(std::ostream& out, const call& c)
{
    return out << c.proc << "(" << c.name << " slot " << c.control << " notify " << c.notify << ")";
}
std::ostream& operator<<(std::ostream& out, const std::vector<call>& calls)
{
    for (const call& c : calls)
        out << c << " ";
    return out;
}

std::vector<call> calls;
std::atomic<int> ran{0}; // procedures run, read by the thread that plays the user
void record(const char* proc)
{
    calls.push_back({proc, guicur.control, guiinput.notify, guicontrolname()});
    ran++;
}

// When no procedure ran within a few seconds of the user's input, the menu may still be open,
// holding the GUI thread in its loop: Escape closes it.
void escapeunlessran(int before)
{
    if (!screen::waitfor([&] { return ran > before; }, 4000)) {
        screen::key("Escape");
        screen::key("Escape");
    }
}
void openproc() { record("openproc"); }
void saveproc() { record("saveproc"); }
void copyproc() { record("copyproc"); }

HMENU menuhandle(const std::string& name)
{
    int slot = guiindex(name);
    return slot ? reinterpret_cast<HMENU>(guireg.controls[slot].handle) : nullptr;
}

HMENU barof(const std::string& window) { return guireg.windows[guiindex(window)].menubar; }

std::string menustring(HMENU menu, int index)
{
    char text[1024] = {};
    GetMenuStringA(menu, static_cast<UINT>(index), text, sizeof text, MF_BYPOSITION);
    return text;
}

UINT state(HMENU menu, int index) { return GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION); }

// "win" with the menus File (Open, Save) and Edit (Copy).
HWND openmenus(int x = 40, int y = 40)
{
    openwindow("win", "menus", x, y, 320, 200, WS_OVERLAPPEDWINDOW, 0);
    addmenu("win.file", "&File", MF_POPUP);
    addmenuitem("win.file.open", "&Open", openproc, MF_STRING);
    addmenuitem("win.file.save", "&Save", saveproc, MF_STRING);
    addmenu("win.edit", "&Edit", MF_POPUP);
    addmenuitem("win.edit.copy", "&Copy", copyproc, MF_STRING);
    fixture::pump();
    return guihandle("win");
}

// Live menus of this process: Wine takes a handle whose high 16 bits are 0 as the object in
// that slot of its user handle table, whose handles are even from 0x20.
int livemenus()
{
    int live = 0;
    for (UINT_PTR handle = 0x20; handle < 0x10000; handle += 2)
        live += IsMenu(reinterpret_cast<HMENU>(handle)) != 0;
    return live;
}

// Runs the editor loop's guiscan until count procedures have run or timeout ms have passed.
bool scanuntil(std::size_t count, int timeout = 10000)
{
    DWORD start = GetTickCount();
    while (calls.size() < count && static_cast<int>(GetTickCount() - start) < timeout) {
        guiscan();
        Sleep(10);
    }
    return calls.size() >= count;
}

// The middle of an entry of the window's menu bar, on the screen.
POINT barentry(HWND window, int index)
{
    RECT r = {};
    GetMenuItemRect(window, GetMenu(window), static_cast<UINT>(index), &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The drop-down shown on the screen (a window of class "#32768"), waiting for it; 0 if none.
HWND showndropdown()
{
    HWND shown = nullptr;
    screen::waitfor(
        [&] {
            std::vector<HWND> popups = screen::topwindows("#32768");
            shown = popups.empty() ? nullptr : popups.front();
            return shown != nullptr;
        },
        5000);
    return shown;
}

// The middle of the item at index of the shown drop-down of menu: its text items share the
// window's height. (Wine's GetMenuItemRect places drop-down items too far left.)
POINT dropdownitem(HWND dropdown, HMENU menu, int index)
{
    RECT r;
    GetWindowRect(dropdown, &r);
    int items = GetMenuItemCount(menu);
    return {(r.left + r.right) / 2, r.top + static_cast<int>((r.bottom - r.top) * (index + 0.5) / items)};
}

} // namespace

TEST_CASE(menus_and_items_build_the_bar_and_its_drop_downs)
{
    guiinit();
    HWND window = openmenus();
    HMENU bar = barof("win");
    EXPECT_TRUE(bar != nullptr);
    EXPECT_TRUE(GetMenu(window) == bar) << "the bar is the window's menu";
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_EQ(menustring(bar, 0), std::string("&File"));
    EXPECT_EQ(menustring(bar, 1), std::string("&Edit"));
    HMENU file = menuhandle("win.file");
    EXPECT_TRUE(GetSubMenu(bar, 0) == file) << "the drop-down is the control's handle";
    EXPECT_TRUE(GetSubMenu(bar, 1) == menuhandle("win.edit"));
    EXPECT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(menustring(file, 1), std::string("&Save"));

    int menu = guiindex("win.file");
    const guicontrolrecord& m = guireg.controls[menu];
    EXPECT_EQ(m.classname, std::string("menu"));
    EXPECT_EQ(m.text, std::string("&File"));
    EXPECT_EQ(m.style, static_cast<DWORD>(MF_POPUP));
    EXPECT_TRUE(m.proc == nullptr);
    EXPECT_EQ(m.x + m.y + m.w + m.h, 0);
    for (const char* name : {"win.file.open", "win.file.save", "win.edit.copy"}) {
        int slot = guiindex(name);
        const guicontrolrecord& item = guireg.controls[slot];
        EXPECT_EQ(item.classname, std::string("menuitem")) << name;
        EXPECT_TRUE(item.handle == reinterpret_cast<HWND>(1)) << name << " is appended";
        EXPECT_TRUE(item.proc != nullptr) << name;
        EXPECT_EQ(item.windowname, std::string("win")) << name;
    }
    // An item's command identifier is its slot.
    EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 0)), guiindex("win.file.open"));
    EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 1)), guiindex("win.file.save"));
    EXPECT_EQ(static_cast<int>(GetMenuItemID(menuhandle("win.edit"), 0)), guiindex("win.edit.copy"));

    // The command an item sends runs its procedure with its slot and notification 0.
    calls.clear();
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(guiindex("win.file.save"), 0), 0);
    EXPECT_EQ(calls, (std::vector<call>{{"saveproc", guiindex("win.file.save"), 0, "win.file.save"}}));
    guiclose("nomsg");
}

TEST_CASE(states_and_captions_of_items_by_position)
{
    guiinit();
    openmenus();
    addmenuitem("win.file.quit", "&Quit", nullptr, MF_STRING);
    HMENU file = menuhandle("win.file");
    // "c" checked, "g" greyed, "-" neither, for the first three items.
    auto marks = [&] {
        std::string all;
        for (int i = 0; i < 3; i++) {
            UINT s = state(file, i);
            all += std::string(s & MF_CHECKED ? "c" : "") + (s & MF_GRAYED ? "g" : "")
                + (s & (MF_CHECKED | MF_GRAYED) ? "" : "-");
            all += i < 2 ? " " : "";
        }
        return all;
    };
    std::vector<box> seen = notices([&] {
        checkmenuitem("win.file", 2);
        EXPECT_EQ(marks(), std::string("- c -"));
        uncheckmenuitem("win.file", 2);
        EXPECT_EQ(marks(), std::string("- - -"));
        greymenuitem("win.file", 3);
        EXPECT_EQ(marks(), std::string("- - g"));
        enablemenuitem("win.file", 3);
        EXPECT_EQ(marks(), std::string("- - -"));
        setmenuitemstate("win.file", 1, MFS_CHECKED | MFS_GRAYED);
        EXPECT_EQ(marks(), std::string("cg - -"));
        // State 0 both unchecks and enables.
        uncheckmenuitem("win.file", 1);
        EXPECT_EQ(marks(), std::string("- - -"));
        checkmenuitem("win.file", 0);
        greymenuitem("win.file", 0);
        EXPECT_EQ(marks(), std::string("- - -")) << "position 0 does nothing";
        checkmenuitem("win.file", 9); // no such item: nothing, and no notice

        setmenutext("win.file", 1, "&Reopen");
        EXPECT_EQ(menustring(file, 0), std::string("&Reopen"));
        EXPECT_EQ(static_cast<int>(GetMenuItemID(file, 0)), guiindex("win.file.open")) << "same command";
        std::string longer(300, 'x');
        for (std::size_t i = 0; i < longer.size(); i++)
            longer[i] = static_cast<char>('a' + i % 26);
        setmenutext("win.file", 2, longer);
        EXPECT_EQ(menustring(file, 1), longer.substr(0, 254));
        setmenutext("win.file", 0, "never");
        EXPECT_EQ(menustring(file, 0), std::string("&Reopen"));
    });
    EXPECT_EQ(seen, none);
    guiclose("nomsg");
}

// The flags an item is added with reach the menu as they were given.
TEST_CASE(items_keep_the_flags_they_were_added_with)
{
    guiinit();
    openmenus();
    std::vector<box> seen = notices([&] {
        addmenuitem("win.file.grey", "&Grey", nullptr, MF_STRING | MF_GRAYED);
        addmenuitem("win.file.line", "", nullptr, MF_SEPARATOR);
        addmenuitem("win.file.mark", "&Mark", nullptr, MF_STRING | MF_CHECKED);
        addmenuitem("win.file.both", "&Both", nullptr, MF_STRING | MF_CHECKED | MF_GRAYED);
    });
    EXPECT_EQ(seen, none);
    HMENU file = menuhandle("win.file");
    EXPECT_EQ(GetMenuItemCount(file), 6);
    const UINT marks = MF_GRAYED | MF_CHECKED | MF_SEPARATOR;
    EXPECT_EQ(state(file, 0) & marks, 0u) << "the plain items stay plain";
    EXPECT_EQ(state(file, 2) & marks, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(state(file, 3) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(state(file, 4) & marks, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(state(file, 5) & marks, static_cast<UINT>(MF_CHECKED | MF_GRAYED));
    guiclose("nomsg");
}

TEST_CASE(every_failure_shows_its_notice)
{
    guiinit();
    button("win.ok", "OK", nullptr, 200, 10, 60, 24, 0);
    openmenus();
    openwindow("closed", "closed", 60, 60, 200, 100, WS_OVERLAPPEDWINDOW, 0);
    closewindow("closed");
    openwindow("bare", "bare", 80, 80, 200, 100, WS_OVERLAPPEDWINDOW, 0);
    statictext("bare.label", "registered while open", 0, 0, 10, 10, 0);

    struct failure {
        const char* what;
        std::function<void()> action;
        std::vector<box> expected;
    };
    const failure failures[] = {
        {"menu of a closed window",
         [] { addmenu("closed.file", "File", MF_POPUP); },
         {{"addmenu", "window not opened : closed"}}},
        {"menu of no window",
         [] { addmenu("nowin.file", "File", MF_POPUP); },
         {{"addmenu", "window not found : nowin"}}},
        {"menu twice", [] { addmenu("win.file", "File again", MF_POPUP); }, {{"addmenu", "win.file : yet exists !"}}},
        {"item twice",
         [] { addmenuitem("win.file.open", "Open", nullptr, MF_STRING); },
         {{"addmenuitem", "win.file.open : yet exists !"}}},
        {"item of no window",
         [] { addmenuitem("nowin.file.x", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "window not found : nowin"}}},
        {"item of a closed window",
         [] { addmenuitem("closed.file.x", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "window not opened : closed"}}},
        {"item of a window without a bar",
         [] { addmenuitem("bare.file.x", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "window has no menu opened : bare"}}},
        {"item with one dot",
         [] { addmenuitem("win.open", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "menu not found : "}}},
        {"item of an unknown menu",
         [] { addmenuitem("win.view.zoom", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "menu not found : win.view"}}},
        {"item of a control that is no menu",
         [] { addmenuitem("win.ok.x", "x", nullptr, MF_STRING); },
         {{"addmenuitem", "menu not found : win.ok"}}},
        {"state of an unknown menu",
         [] { setmenuitemstate("win.view", 1, MFS_CHECKED); },
         {{"setmenuitemstate", "menu not found : win.view"}}},
        {"state, menu of no window",
         [] { checkmenuitem("nowin.file", 1); },
         {{"setmenuitemstate", "window not found : nowin"}}},
        {"state, menu of a closed window",
         [] { greymenuitem("closed.file", 1); },
         {{"setmenuitemstate", "window not opened : closed"}}},
        {"state, window without a bar",
         [] { enablemenuitem("bare.label", 1); },
         {{"setmenuitemstate", "window has no menu opened : bare"}}},
        {"state of a control that is no menu",
         [] { uncheckmenuitem("win.ok", 1); },
         {{"setmenuitemstate", "menu not found : win.ok"}}},
        {"state at position 0", [] { setmenuitemstate("win.view", 0, MFS_CHECKED); }, {}},
        {"text of an unknown menu",
         [] { setmenutext("win.view", 1, "x"); },
         {{"setmenutext", "menu not found : win.view"}}},
        {"text, menu of no window",
         [] { setmenutext("nowin.file", 1, "x"); },
         {{"setmenutext", "window not found : nowin"}}},
        {"text, menu of a closed window",
         [] { setmenutext("closed.file", 1, "x"); },
         {{"setmenutext", "window not opened : closed"}}},
        {"text, window without a bar",
         [] { setmenutext("bare.label", 1, "x"); },
         {{"setmenutext", "window has no menu opened : bare"}}},
        {"text of a control that is no menu",
         [] { setmenutext("win.ok", 1, "x"); },
         {{"setmenutext", "menu not found : win.ok"}}},
        {"text at position 0", [] { setmenutext("win.view", 0, "x"); }, {}},
    };
    for (const failure& f : failures)
        EXPECT_EQ(notices(f.action), f.expected) << f.what;

    // What the failures registered stays, unbuilt.
    for (const char* name : {"closed.file", "nowin.file", "nowin.file.x", "win.open", "win.view.zoom"}) {
        int slot = guiindex(name);
        EXPECT_TRUE(slot != 0) << name;
        EXPECT_TRUE(guireg.controls[slot].handle == nullptr) << name;
    }
    EXPECT_EQ(GetMenuItemCount(barof("win")), 2) << "the bar kept one entry per menu";
    EXPECT_EQ(GetMenuItemCount(menuhandle("win.file")), 2);
    EXPECT_TRUE(barof("bare") == nullptr && barof("closed") == nullptr);
    guiclose("nomsg");
}

TEST_CASE(a_reopened_window_builds_its_menus_again_in_their_slots)
{
    guiinit();
    openmenus();
    HMENU bar = barof("win");
    HMENU file = menuhandle("win.file");
    int slots = guireg.ngui;
    int open = guiindex("win.file.open");
    closewindow("win");
    EXPECT_TRUE(IsMenu(bar) == FALSE && IsMenu(file) == FALSE) << "the bar and its drop-downs are gone";
    for (const char* name : {"win.file", "win.file.open", "win.edit", "win.edit.copy"})
        EXPECT_TRUE(guireg.controls[guiindex(name)].handle == nullptr) << name;
    EXPECT_TRUE(barof("win") == nullptr);

    // Reopened, the window has no bar until its menus are added again.
    openwindow("win", "menus", 40, 40, 320, 200, WS_OVERLAPPEDWINDOW, 0);
    EXPECT_TRUE(GetMenu(guihandle("win")) == nullptr);
    guiclose("nomsg");
    openmenus();
    EXPECT_EQ(guireg.ngui, slots) << "the same slots";
    EXPECT_EQ(guiindex("win.file.open"), open);
    EXPECT_EQ(static_cast<int>(GetMenuItemID(menuhandle("win.file"), 0)), open);
    EXPECT_EQ(GetMenuItemCount(barof("win")), 2);
    guiclose("nomsg");
}

TEST_CASE(items_chosen_through_the_real_menu_call_their_procedures)
{
    if (!screen::haveinput())
        check::skip("no X screen or no xdotool");
    guiinit();
    // Built, closed and built again: the items keep their slots as command identifiers.
    openmenus(60, 60);
    closewindow("win");
    HWND window = openmenus(60, 60);
    int copy = guiindex("win.edit.copy"), save = guiindex("win.file.save");

    // The pointer: Edit in the bar, then Copy in its drop-down.
    calls.clear();
    int before = ran;
    {
        screen::background user([&] {
            POINT edit = barentry(window, 1);
            screen::click(edit.x, edit.y);
            if (HWND dropdown = showndropdown()) {
                POINT item = dropdownitem(dropdown, menuhandle("win.edit"), 0);
                screen::click(item.x, item.y);
            }
            escapeunlessran(before);
        });
        EXPECT_TRUE(scanuntil(1)) << "no procedure ran for a click on Edit, Copy";
    }
    EXPECT_EQ(calls, (std::vector<call>{{"copyproc", copy, 0, "win.edit.copy"}}));

    // The keyboard: the window takes the focus from a click, then Alt+F opens File and S
    // chooses Save.
    calls.clear();
    before = ran;
    screen::clickclient(window, 150, 80);
    fixture::pump();
    {
        screen::background user([&] {
            screen::key("alt+f");
            if (showndropdown())
                screen::key("s");
            escapeunlessran(before);
        });
        EXPECT_TRUE(scanuntil(1)) << "no procedure ran for Alt+F, S";
    }
    EXPECT_EQ(calls, (std::vector<call>{{"saveproc", save, 0, "win.file.save"}}));

    // A greyed item cannot be chosen.
    greymenuitem("win.file", 1);
    calls.clear();
    {
        screen::background user([&] {
            POINT filemenu = barentry(window, 0);
            screen::click(filemenu.x, filemenu.y);
            if (HWND dropdown = showndropdown()) {
                POINT item = dropdownitem(dropdown, menuhandle("win.file"), 0);
                screen::click(item.x, item.y);
            }
            // Whatever happened, the menu is closed again, so that guiscan returns.
            screen::key("Escape");
            screen::key("Escape");
        });
        scanuntil(1, 3000);
    }
    EXPECT_EQ(calls, std::vector<call>{});
    guiclose("nomsg");
}

TEST_CASE(a_hundred_menu_bars_leave_no_menu_behind)
{
    guiinit();
    openmenus();
    guiclose("nomsg");
    int menus = livemenus();
    int objects = drawing::livegdiobjects();
    int windows = screen::threadwindows();
    for (int i = 0; i < 100; i++) {
        guiinit();
        openmenus();
        checkmenuitem("win.file", 1);
        setmenutext("win.edit", 1, "Copy " + std::to_string(i));
        // Half are closed window by window, half by guiclose alone.
        if (i % 2)
            closewindow("win");
        guiclose("nomsg");
    }
    EXPECT_EQ(livemenus(), menus) << "menus left behind";
    EXPECT_EQ(drawing::livegdiobjects(), objects) << "GDI objects left behind";
    EXPECT_EQ(screen::threadwindows(), windows);
}

int main(int argc, char** argv)
{
    guistartup(GetModuleHandleA(nullptr));
    return check::runall(argc, argv);
}
