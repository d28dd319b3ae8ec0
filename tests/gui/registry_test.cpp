// Part of the toolkit that names windows and controls: registration, lookups, opening and
// closing windows, guiclose and guiinit, checked on the native windows they make.
#include <windows.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

// The expected result where no notice may appear.
const std::vector<box> none;

// Handler for controls that are never clicked here; the cases look at how they are registered and
// created.
void nothing() { }

// Returns the handle registered under the name, not one from openwindow itself: when the opening
// is refused because the window is already open, that is still the first window's handle.
HWND openwin(const std::string& name = "win", DWORD style = WS_OVERLAPPEDWINDOW)
{
    openwindow(name, name + " title", 20, 20, 300, 200, style, 0);
    return guihandle(name);
}

} // namespace

TEST_CASE(the_window_class_is_registered_once_with_its_extra_bytes_and_brush)
{
    guiinit();
    setwindowcolor(10, 20, 30);
    HWND first = openwin("one");
    setwindowcolor(200, 100, 50); // too late for the class, registered with the first window
    HWND second = openwin("two");
    EXPECT_EQ(fixture::classof(first), std::string("GUITARVO"));
    // Equal atoms mean one class shared by both windows, not two of the same name.
    EXPECT_EQ(GetClassWord(first, GCW_ATOM), GetClassWord(second, GCW_ATOM));
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GUITARVO", &info) != 0);
    EXPECT_EQ(info.cbWndExtra, 30);
    EXPECT_EQ(info.cbClsExtra, 0);
    EXPECT_EQ(info.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_TRUE(info.lpfnWndProc == guiwindowproc);
    // Asked of the second window, opened after the colour changed: the brush belongs to the class,
    // so it still has the first colour.
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(second, GCLP_HBRBACKGROUND));
    EXPECT_EQ(fixture::brushcolour(brush), RGB(10, 20, 30));
    EXPECT_EQ(screen::text(first), std::string("one title"));
    openwindow("tool", "tool", 5, 6, 150, 90, WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW);
    HWND tool = guihandle("tool");
    // Masked, as the system adds style bits of its own to a window.
    EXPECT_EQ(fixture::style(tool) & (WS_POPUP | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_CAPTION));
    EXPECT_TRUE(GetWindowLongA(tool, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT r;
    GetWindowRect(tool, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 90);

    // The next registration, after guiclose, takes the colour then current.
    guiclose("nomsg");
    EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "GUITARVO", &info) == 0) << "unregistered";
    HWND third = openwin("three");
    brush = reinterpret_cast<HBRUSH>(GetClassLongPtrA(third, GCLP_HBRBACKGROUND));
    EXPECT_EQ(fixture::brushcolour(brush), RGB(200, 100, 50));

    // No colour: the button face system colour.
    guiinit();
    // Black counts as no colour. The class then holds a system colour's index plus one in place of
    // a brush handle, which is why the value is compared directly and not through brushcolour.
    setwindowcolor(0, 0, 0);
    HWND plain = openwin("plain");
    EXPECT_EQ(GetClassLongPtrA(plain, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    guiclose("nomsg");
}

TEST_CASE(controls_are_created_with_the_window_their_slot_as_identifier)
{
    guiinit();
    // Slots are given in order of registration whatever the window: win.ok gets 1, other.label 2
    // and win.edit 3. The identifiers checked below are these slots, so they may have gaps within
    // one window.
    button("win.ok", "OK", nothing, 10, 10, 60, 24, 0);
    statictext("other.label", "elsewhere", 10, 40, 80, 16, 0);
    editbox("win.edit", "some text", nothing, 10, 70, 120, 40, ES_LEFT | ES_AUTOHSCROLL);
    HWND window = openwin();
    EXPECT_EQ(fixture::children(window), 2) << "the control of window \"other\" is not its child";

    HWND ok = fixture::child(window, "OK");
    EXPECT_EQ(GetDlgCtrlID(ok), 1);
    EXPECT_EQ(fixture::classof(ok), std::string("Button"));
    // A style of 0 asks for the button's default, which has a border; a given style replaces it,
    // as the BS_DEFPUSHBUTTON case further down shows.
    EXPECT_EQ(fixture::style(ok), static_cast<DWORD>(0x54000000 | WS_BORDER));
    RECT r;
    GetWindowRect(ok, &r);
    // GetWindowRect answers in screen coordinates; the two corners are mapped as two points into
    // the client area, where the control was placed.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 60);
    EXPECT_EQ(r.bottom - r.top, 24);

    HWND edit = fixture::child(window, "some text");
    EXPECT_EQ(GetDlgCtrlID(edit), 3) << "slot 2 is other.label";
    // The mask leaves bits 8 to 15 out of the comparison. ES_AUTOHSCROLL is 0x80, in the low byte,
    // so it is still checked.
    EXPECT_EQ(fixture::style(edit) & 0xFFFF00FF, static_cast<DWORD>(0x54000000 | ES_LEFT | ES_AUTOHSCROLL))
        << "the given style replaces the default multiline one";
    EXPECT_EQ(guihandle("win.edit"), edit);
    EXPECT_EQ(guiname(edit), std::string("win.edit"));
    EXPECT_EQ(guiname(window), std::string("win"));

    // Registered while the window is open: created only when it is opened again.
    checkbox("win.late", "late", nothing, 10, 120, 80, 20);
    EXPECT_TRUE(fixture::child(window, "late") == nullptr);
    closewindow("win");
    EXPECT_TRUE(!IsWindow(window)) << "destroyed";
    EXPECT_TRUE(!IsWindow(ok));
    EXPECT_TRUE(guihandle("win.ok") == nullptr) << "handles cleared";
    // Closing keeps the registrations and clears only the handles, so reopening makes the two
    // earlier controls again and adds win.late, in slot 4.
    window = openwin();
    EXPECT_EQ(fixture::children(window), 3);
    EXPECT_EQ(GetDlgCtrlID(fixture::child(window, "late")), 4);
    guiclose("nomsg");
}

TEST_CASE(a_registered_name_is_reused_and_overwritten)
{
    guiinit();
    button("win.vol", "first", nothing, 1, 2, 30, 20, 0);
    // The same name again takes over slot 1 with new text, place and style, so win.after gets slot
    // 2 and the window has two children, not three.
    button("win.vol", "second", nothing, 40, 50, 70, 25, BS_DEFPUSHBUTTON);
    statictext("win.after", "after", 0, 100, 50, 16, 0);
    HWND window = openwin();
    EXPECT_EQ(fixture::children(window), 2);
    HWND vol = fixture::child(window, "second");
    EXPECT_EQ(GetDlgCtrlID(vol), 1);
    EXPECT_EQ(fixture::style(vol), static_cast<DWORD>(0x54000000 | BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetDlgCtrlID(fixture::child(window, "after")), 2) << "one slot for both registrations";
    guiclose("nomsg");
}

TEST_CASE(a_control_name_needs_a_window_part)
{
    guiinit();
    for (const char* name : {"vol", ".vol"}) {
        std::vector<box> seen = notices([&] { button(name, name, nothing, 0, 0, 10, 10, 0); });
        EXPECT_EQ(seen,
                  (std::vector<box>{{"guiaddcontrol", std::string("invalid window control name : ") + name + " !"}}));
        // Index 0 means no current control; real slots start at 1.
        EXPECT_EQ(guicur.control, 0);
    }
    button("win.ok", "OK", nothing, 0, 0, 40, 20, 0);
    // Two refusals used slots 1 and 2, so the first valid name lands in 3, which also becomes its
    // identifier.
    EXPECT_EQ(guicur.control, 3) << "the refused names still took their slots";
    HWND window = openwin();
    EXPECT_EQ(fixture::children(window), 1) << "a name without window part belongs to no window";
    EXPECT_EQ(GetDlgCtrlID(fixture::child(window, "OK")), 3);
    guiclose("nomsg");
}

TEST_CASE(nine_hundred_controls_and_windows_at_most)
{
    guiinit();
    std::vector<box> seen = notices([] {
        // Window "w" is never opened, so this fills the table without making a single native
        // control.
        for (int i = 1; i <= guimaxslots; i++)
            statictext("w.c" + std::to_string(i), "", 0, 0, 1, 1, 0);
    });
    EXPECT_EQ(seen, none);
    seen = notices([] { statictext("w.more", "", 0, 0, 1, 1, 0); });
    EXPECT_EQ(seen, (std::vector<box>{{"guinotice", "900 max ngui reached !"}}));
    EXPECT_EQ(guicur.control, 0);
    // The name is looked up before a free slot is sought, so w.c900 finds its own slot 900 even
    // though the table is full.
    seen = notices([] { statictext("w.c900", "still there", 0, 0, 1, 1, 0); });
    EXPECT_EQ(seen, none) << "a registered name is reused in a full table";
    EXPECT_EQ(guicur.control, 900);

    // Empties both tables before the windows are tried; they have a limit of their own, with the
    // same figure but another notice.
    guiinit();
    seen = notices([] {
        for (int i = 1; i <= guimaxslots; i++)
            openwindow("w" + std::to_string(i), "", 0, 0, 50, 30, WS_POPUP, 0);
    });
    EXPECT_EQ(seen, none);
    EXPECT_EQ(screen::threadwindows() >= guimaxslots, true);
    seen = notices([] { openwindow("onemore", "", 0, 0, 50, 30, WS_POPUP, 0); });
    EXPECT_EQ(seen, (std::vector<box>{{"guinotice", "900 max number of window reached !"}}));
    EXPECT_TRUE(guihandle("onemore") == nullptr);
    guiclose("nomsg");
    EXPECT_EQ(screen::threadwindows(), 0) << "guiclose destroyed all 900";
}

TEST_CASE(opening_an_open_window_or_closing_a_closed_one_gives_its_notice)
{
    guiinit();
    button("win.ok", "OK", nothing, 0, 0, 40, 20, 0);
    HWND window = openwin();
    std::vector<box> seen = notices([] { openwin(); });
    EXPECT_EQ(seen, (std::vector<box>{{"guinotice", "win window yet opened !"}}));
    EXPECT_EQ(guihandle("win"), window) << "the open window stays as it was";
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(windowopened("win"), 1);

    seen = notices([] { closewindow("win"); });
    EXPECT_EQ(seen, none);
    EXPECT_EQ(windowopened("win"), 0);
    EXPECT_EQ(guiopened("win"), 0);
    seen = notices([] { closewindow("win"); });
    EXPECT_EQ(seen, (std::vector<box>{{"guinotice", "win window yet closed !"}}));
    // Only a registered window can be "yet closed"; an unknown name is passed over without a
    // notice.
    seen = notices([] { closewindow("nosuchwindow"); });
    EXPECT_EQ(seen, none);

    window = openwin();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(fixture::children(window), 1) << "reopened with its controls";
    // Both answers are 0: the call doesn't tell a control or an unknown name from a closed window.
    EXPECT_EQ(windowopened("win.ok"), 0) << "a control is no window";
    EXPECT_EQ(windowopened("nothing"), 0);
    guiclose("nomsg");
}

TEST_CASE(guiclose_tells_of_each_open_window_in_slot_order_unless_nomsg)
{
    guiinit();
    openwin("first");
    openwin("second");
    openwin("third");
    // Leaves a gap between slots 1 and 3, so the notices must skip a window that is registered but
    // closed.
    closewindow("second");
    std::vector<box> seen = notices([] { guiclose("bye"); });
    EXPECT_EQ(seen,
              (std::vector<box>{{"guinotice", "first : window closed by guiclose !"},
                                {"guinotice", "third : window closed by guiclose !"}}));
    EXPECT_EQ(screen::threadwindows(), 0);

    // Opened without a guiinit in between: guiclose leaves the toolkit ready for new windows.
    openwin("first");
    seen = notices([] { guiclose("nomsg"); });
    EXPECT_EQ(seen, none);
    EXPECT_EQ(screen::threadwindows(), 0);
}

TEST_CASE(lookups_resolve_windows_before_controls)
{
    guiinit();
    button("win.ok", "OK", nothing, 0, 0, 40, 20, 0);
    HWND window = openwin();
    HWND ok = fixture::child(window, "OK");
    EXPECT_EQ(guiindex("win"), 1);
    EXPECT_EQ(guicur.kind, std::string("window"));
    EXPECT_EQ(guicur.hwnd, window);
    // Windows and controls are numbered separately, so both lookups give 1; guicur.kind tells
    // which table the index belongs to. Each lookup overwrites guicur, so it is read before the
    // next one.
    EXPECT_EQ(guiindex("win.ok"), 1);
    EXPECT_EQ(guicur.kind, std::string("control"));
    EXPECT_EQ(guicur.hwnd, ok);
    EXPECT_EQ(guiindex("win.none"), 0);
    // A failed lookup clears guicur too, so the button found just before can't be taken for the
    // result.
    EXPECT_EQ(guicur.kind, std::string(""));
    EXPECT_TRUE(guicur.hwnd == nullptr);
    EXPECT_TRUE(guihandle("WIN") == nullptr) << "names are case-sensitive";
    EXPECT_EQ(guiname(nullptr), std::string("")) << "a closed window's 0 handle is no name";
    EXPECT_EQ(guiname(GetDesktopWindow()), std::string(""));
    guiclose("nomsg");
}

TEST_CASE(guiinit_forgets_every_registration)
{
    guiinit();
    button("win.ok", "OK", nothing, 0, 0, 40, 20, 0);
    openwin();
    guiinit(); // closes the open window silently first
    EXPECT_EQ(screen::threadwindows(), 0);
    HWND window = openwin();
    // The window has the same name as before, but its button's registration is gone, so it opens
    // empty.
    EXPECT_EQ(fixture::children(window), 0);
    EXPECT_EQ(guiindex("win"), 1) << "window slots start again from 1";
    guiclose("nomsg");
}

// Menu bars and drop-downs as the menus part leaves them: the bar on the window, drop-downs
// appended to it, and one drop-down that never made it into the bar.
TEST_CASE(closing_releases_each_menu_handle_once)
{
    // Run twice: once with closewindow destroying the window itself, once with the window already
    // gone when closewindow is called.
    for (bool destroyedelsewhere : {false, true}) {
        guiinit();
        HWND window = openwin();
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        HMENU edit = CreatePopupMenu();
        // Never appended to the bar, so destroying the window doesn't release it; closewindow has
        // to do that through its registration.
        HMENU loose = CreatePopupMenu();
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "file");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "edit");
        SetMenu(window, bar);
        // Fills the registry by hand, so the case needs only the native menus and the tables
        // closewindow reads.
        guireg.windows[guiindex("win")].menubar = bar;
        guireg.nextclass = "menu";
        for (auto [name, menu] :
             {std::pair{"win.file", file}, std::pair{"win.edit", edit}, std::pair{"win.loose", loose}}) {
            guiaddcontrol(name, name, nullptr, 0, 0, 0, 0, 0);
            // guiaddcontrol leaves the slot it used in guicur.control. A menu handle goes into the
            // same field as a control's window handle, hence the cast.
            guireg.controls[guicur.control].handle = reinterpret_cast<HWND>(menu);
        }
        if (destroyedelsewhere)
            DestroyWindow(window); // releases the bar and its drop-downs with it
        // Made after the window's menus may already be gone, when the system is free to hand out
        // one of their handle values again. Destroying by a stale handle could then hit this menu.
        HMENU bystander = CreatePopupMenu();
        closewindow("win");
        for (HMENU menu : {bar, file, edit, loose})
            EXPECT_TRUE(!IsMenu(menu)) << "released, window destroyed elsewhere: " << destroyedelsewhere;
        EXPECT_TRUE(IsMenu(bystander)) << "a menu made meanwhile is not touched";
        // Not registered anywhere, so the case has to release it itself.
        DestroyMenu(bystander);
        EXPECT_TRUE(guihandle("win.file") == nullptr);
        guiclose("nomsg");
    }
}

int main(int argc, char** argv)
{
    // Runs before any case. The module passed is the test program's own, the same one under which
    // the first case looks the window class up.
    guistartup(GetModuleHandleA(nullptr));
    return check::runall(argc, argv);
}
