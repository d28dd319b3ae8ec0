// Event dispatch: commands, user procedures, traps, mouse, close, resize, keys, the Enter rule
// and the quit message, on real windows; the gallery driven with real pointer and key input.
#include <windows.h>

#include <string>
#include <vector>

#include "gui/gallery/gallery.h"
#include "gui/gui.h"
#include "tests/gui/fixture.h"

using fixture::box;
using fixture::notices;

namespace {

// Passed to buildgallery by every test that shows the gallery. main sets it before the tests
// start; without a command line argument it stays empty.
std::string galleryfolder;

// What a procedure saw when it was called.
struct call {
    // Label given to record: "a", "b" or "user". The other fields are copies of the toolkit's
    // globals, taken during the call because later messages can overwrite those globals.
    std::string proc;
    int control;
    HWND hwnd;
    int notify;
    HWND window;
    WPARAM wparam;
    LPARAM lparam;
    // Relative to the control's top left corner, not to the window: a press at 40,15 on a control
    // placed at 10,10 gives 30,5.
    int mousex, mousey;
};
// Shared by the three procedures below. A test clears it just before the step it checks, so its
// size is the number of calls that step made.
std::vector<call> calls;

// The procedures take no arguments, so what they know about their call comes from guicur, guiinput
// and guievent. This must run inside the procedure, while those still describe the event.
void record(const char* proc)
{
    calls.push_back({proc, guicur.control, guicur.hwnd, guiinput.notify, guievent.window, guievent.wparam,
                     guievent.lparam, guiinput.mousex, guiinput.mousey});
}

void aproc() { record("a"); }
void bproc() { record("b"); }
void userproc() { record("user"); }

// Tests that need control handles declare the controls first, open the window here, and only then
// ask guihandle for them.
HWND openwin()
{
    openwindow("win", "dispatch", 20, 20, 320, 240, WS_OVERLAPPEDWINDOW, 0);
    return guihandle("win");
}

// Sent, not posted: the window belongs to the calling thread, so the procedure has already run
// when this returns and calls can be checked without a guiscan. The id goes in the low word of
// wparam, the code in the high word.
LRESULT command(HWND window, int id, int code, HWND from)
{
    return SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(from));
}

// Runs guiscan until done() holds, at most timeout ms.
bool scanuntil(const std::function<bool()>& done, int timeout = 5000)
{
    // done is asked after each guiscan, so it sees the effect of the messages just dispatched. It
    // must run on the thread that owns the windows. A condition that stays false turns it into a
    // pump of fixed length, which the held key test uses.
    return screen::waitfor(
        [&] {
            guiscan();
            return done();
        },
        timeout);
}

// Comes first in each test that uses the real pointer or keyboard, before any window is built.
void needinput()
{
    if (!screen::haveinput())
        check::skip("needs an X screen and xdotool (run it through tests/support/screen/run.sh)");
}

// Guards against an empty log, where back() would be undefined. Failure messages call this even
// where the log is expected to be empty.
std::string lastline() { return gallerylog.empty() ? std::string() : gallerylog.back(); }

} // namespace

TEST_CASE(a_real_click_on_the_gallery_button_calls_its_procedure_once)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    gallerylog.clear();
    HWND hello = guihandle("win.hello");
    EXPECT_TRUE(screen::clickmiddle(hello));
    EXPECT_TRUE(scanuntil([] { return !gallerylog.empty(); }));
    // Keeps pumping after the first call, so that a second call for the same click has time to
    // arrive and spoil the count below.
    fixture::pump(5);
    EXPECT_EQ(gallerylog.size(), 1u);
    EXPECT_EQ(lastline(), std::string("helloproc win.hello guinotify=0"));
    guiclose("nomsg");
}

TEST_CASE(picking_a_combo_item_with_the_pointer_calls_its_procedure_with_notify_1)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    gallerylog.clear();
    HWND combo = guihandle("win.combo");
    COMBOBOXINFO info = {};
    // GetComboBoxInfo fails unless the structure's size is filled in beforehand.
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetComboBoxInfo(combo, &info) != 0);
    // rcButton is in the combo box's client coordinates. Its middle is worked out there and then
    // turned into the screen position that the real pointer needs.
    POINT arrow = {(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
    ClientToScreen(combo, &arrow);
    EXPECT_TRUE(screen::click(arrow.x, arrow.y));
    EXPECT_TRUE(scanuntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; })) << "the list opened";
    fixture::pump(3);
    EXPECT_EQ(gallerylog.size(), 0u) << "opening the list calls nothing: " << lastline();

    // "blue" is the third item: the empty element 0 of the list is not shown.
    RECT item;
    // The list box counts its rows from 0, so index 2 is the row that the procedure reports as
    // position 3. The rectangle is in the list's own client coordinates, hence the conversion with
    // hwndList and not with combo.
    SendMessageA(info.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    POINT at = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(info.hwndList, &at);
    EXPECT_TRUE(screen::click(at.x, at.y));
    EXPECT_TRUE(scanuntil([] { return !gallerylog.empty(); }));
    fixture::pump(5);
    EXPECT_EQ(gallerylog.size(), 1u);
    EXPECT_EQ(lastline(), std::string("comboproc win.combo guinotify=1 position=3 text=blue"));
    guiclose("nomsg");
}

// Each press is held while messages are pumped, then released, so the log must grow by exactly one
// line per round: 1 after the first press, 2 after the second.
TEST_CASE(enter_calls_the_focused_control_once_per_press)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    gallerylog.clear();
    HWND edit = guihandle("win.edit");
    EXPECT_TRUE(screen::clickmiddle(edit)); // the keyboard focus comes from a click
    EXPECT_TRUE(scanuntil([&] { return GetFocus() == edit; })) << "the edit box has the focus";
    for (int press = 1; press <= 2; press++) {
        EXPECT_TRUE(screen::keydown("Return"));
        EXPECT_TRUE(scanuntil([&] { return static_cast<int>(gallerylog.size()) >= press; }));
        fixture::pump(10); // held: the latch keeps it to one call
        EXPECT_EQ(static_cast<int>(gallerylog.size()), press) << "press " << press;
        EXPECT_TRUE(screen::keyup("Return"));
        // Waits until this thread has seen the key go up. Without that, the next press could look
        // like the same hold and be held back by the latch.
        scanuntil([] { return guikeystate(VK_RETURN) == 0; });
    }
    // Compares the first 22 characters only, which end inside "guinotify"; the value that follows
    // is left open.
    EXPECT_EQ(lastline().substr(0, 22), std::string("editproc win.edit guin"));

    // A combo box's edit field has the focus when the combo box is clicked: Enter calls the
    // combo box's procedure.
    gallerylog.clear();
    HWND combo = guihandle("win.combo");
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    // hwndItem is the edit field, a child window of the combo box. It takes the focus itself, so
    // the wait below compares with it and not with combo.
    EXPECT_TRUE(screen::clickmiddle(info.hwndItem));
    EXPECT_TRUE(scanuntil([&] { return GetFocus() == info.hwndItem; }));
    // Held across a guiscan: the rule reads the key state after the pending messages.
    EXPECT_TRUE(screen::keydown("Return"));
    EXPECT_TRUE(scanuntil([] { return !gallerylog.empty(); }));
    EXPECT_TRUE(screen::keyup("Return"));
    EXPECT_EQ(lastline().substr(0, 19), std::string("comboproc win.combo"));
    guiclose("nomsg");
}

// In an editable combo box, Enter takes a typed text that is one of the items as the choice;
// any other text gives way to the chosen item, and the procedure is not called.
TEST_CASE(enter_in_a_combo_box_takes_only_a_typed_item)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    HWND combo = guihandle("win.combo");
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    EXPECT_TRUE(screen::clickmiddle(info.hwndItem));
    EXPECT_TRUE(scanuntil([&] { return GetFocus() == info.hwndItem; }));
    gallerylog.clear();
    // End and then shift+Home selects the whole text, so what is typed next replaces it instead of
    // being added to it.
    screen::key("End shift+Home");
    screen::type("blue");
    screen::key("Return");
    EXPECT_TRUE(scanuntil([] { return !gallerylog.empty(); }));
    EXPECT_EQ(gallerylog.size(), 1u);
    EXPECT_EQ(lastline().substr(0, 19), std::string("comboproc win.combo"));
    // The last 20 characters hold the position and the text. Position 3 shows that the typed word
    // was matched to its item, not merely left in the edit field.
    EXPECT_EQ(lastline().substr(lastline().size() - 20), std::string("position=3 text=blue"))
        << "the typed item chosen";

    gallerylog.clear();
    screen::key("End shift+Home");
    screen::type("purple");
    screen::key("Return");
    EXPECT_TRUE(scanuntil([&] { return gettext("win.combo") == "blue"; })) << "back to the chosen item";
    fixture::pump(5);
    EXPECT_EQ(gallerylog.size(), 0u) << "no call for a text that is no item: " << lastline();

    // With no item chosen, the text that settext gave the box comes back.
    comboselect("win.combo", 0);
    settext("win.combo", "shown");
    screen::key("End shift+Home");
    screen::type("purple");
    screen::key("Return");
    EXPECT_TRUE(scanuntil([&] { return gettext("win.combo") == "shown"; }));
    fixture::pump(5);
    EXPECT_EQ(gallerylog.size(), 0u);
    guiclose("nomsg");
}

// guikeypressed counts each press that reached the toolkit's windows once, however short; a
// key that answered a notice or closed a dropped-down list does not count; a taken key is
// noted but types nothing.
TEST_CASE(key_presses_count_once_where_they_were_pressed)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    HWND edit = guihandle("win.edit");
    EXPECT_TRUE(screen::clickmiddle(edit));
    EXPECT_TRUE(scanuntil([&] { return GetFocus() == edit; }));
    fixture::pump(3);
    // Reading a key's press also clears it, so this drops presses noted earlier. The int casts
    // give the list a single element type, as VK_ESCAPE is an int and 'X' a char.
    for (int key : {int('X'), int('Q'), VK_ESCAPE})
        guikeypressed(key);

    screen::key("x"); // a tap of a few milliseconds
    // The order of the two conditions matters. GetKeyState is negative while the key is down, and
    // guikeypressed uses up the press, so it is asked only once the key is up again.
    EXPECT_TRUE(scanuntil([] { return GetKeyState('X') >= 0 && guikeypressed('X') != 0; }));
    fixture::pump(3);
    EXPECT_EQ(guikeypressed('X'), 0) << "read once";
    screen::keydown("x");
    Sleep(900); // long enough for the key to repeat
    screen::keyup("x");
    int presses = 0;
    // The condition is false on purpose: the scan runs for the full 500 ms and gathers whatever
    // presses are reported in that time.
    scanuntil(
        [&] {
            // A press is reported as -1, so subtracting counts upwards: one press gives 0 - (-1) =
            // 1, and reads without a press add 0. Repeats counted as presses would push the sum
            // above 1.
            presses -= guikeypressed('X');
            return false;
        },
        500);
    EXPECT_EQ(presses, 1) << "a held key counts once";

    // 1 takes the key away from the controls and 0, further down, gives it back. The edit box's
    // text is compared before and after to show which of the two holds.
    guitakekey('Q', 1);
    std::string before = gettext("win.edit");
    screen::key("q");
    EXPECT_TRUE(scanuntil([] { return guikeypressed('Q') != 0; }));
    fixture::pump(3);
    EXPECT_EQ(gettext("win.edit"), before) << "a taken key types nothing";
    guitakekey('Q', 0);
    screen::key("q");
    EXPECT_TRUE(scanuntil([&] { return gettext("win.edit") != before; })) << "given back, it types again";

    // An Escape that closes a dropped-down list.
    HWND combo = guihandle("win.combo");
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    POINT arrow = {(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
    ClientToScreen(combo, &arrow);
    screen::click(arrow.x, arrow.y);
    EXPECT_TRUE(scanuntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    screen::key("Escape");
    EXPECT_TRUE(scanuntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    fixture::pump(5);
    EXPECT_EQ(guikeypressed(VK_ESCAPE), 0) << "the list took it";

    // An Escape that answers a question.
    std::string answer;
    // guiconfirm blocks this thread until the question is answered, so the clicks and keys must
    // come from a second thread that is started before it.
    screen::background user([&] {
        HWND dialog = screen::finddialog("escape?");
        if (!dialog)
            return;
        // Clicking inside the dialog first makes the Escape that follows go to the dialog and not
        // to the gallery window.
        screen::clickmiddle(GetDlgItem(dialog, 0xFFFF));
        screen::key("Escape");
        // If Escape has not closed the dialog within 5 seconds, OK is pressed instead, so that
        // guiconfirm can return and the test does not hang.
        if (!screen::waitfor([&] { return !IsWindow(dialog); }, 5000))
            screen::pressbutton(dialog, "OK");
    });
    guiconfirm("press Escape", "escape?", answer);
    user.join();
    fixture::pump(5);
    EXPECT_EQ(answer, std::string("no"));
    EXPECT_EQ(guikeypressed(VK_ESCAPE), 0) << "the question took it";

    // In the window itself it counts.
    EXPECT_TRUE(screen::clickmiddle(edit));
    scanuntil([&] { return GetFocus() == edit; });
    screen::key("Escape");
    EXPECT_TRUE(scanuntil([] { return guikeypressed(VK_ESCAPE) != 0; }));
    guiclose("nomsg");
}

// As in the editors: the toolkit runs on a thread of its own, once and again after it ended.
TEST_CASE(the_toolkit_runs_on_a_thread_of_its_own_again_and_again)
{
    needinput();
    // The second round starts the toolkit on a fresh thread after the first one has ended, so
    // state still tied to the first thread would show up here.
    for (int run = 1; run <= 2; run++) {
        DWORD windowthread = 0, procthread = 0, toolkitthread = 0;
        bool clicked = false;
        // Starts at -1, so a thread that did not get as far as counting its windows cannot pass
        // for one that left 0 behind.
        int left = -1;
        // Windows and their message queue belong to the thread that creates them. Building,
        // scanning and closing therefore all happen inside this one function.
        screen::background editor([&] {
            toolkitthread = GetCurrentThreadId();
            buildgallery(galleryfolder, 40, 40);
            gallerylog.clear();
            windowthread = GetWindowThreadProcessId(guihandle("win"), nullptr);
            screen::clickmiddle(guihandle("win.hello"));
            clicked = scanuntil([&] { return !gallerylog.empty(); });
            procthread = GetCurrentThreadId(); // the procedure ran inside this thread's guiscan
            guiclose("nomsg");
            left = screen::threadwindows();
        });
        // The results are written by the other thread through references; they may be read only
        // after this join.
        editor.join();
        EXPECT_EQ(windowthread, toolkitthread) << "run " << run;
        EXPECT_TRUE(clicked) << "run " << run;
        EXPECT_EQ(procthread, toolkitthread) << "run " << run;
        EXPECT_EQ(lastline(), std::string("helloproc win.hello guinotify=0")) << "run " << run;
        EXPECT_EQ(left, 0) << "run " << run;
    }
}

// The key state changes as this thread takes key messages from its queue, so both changes are
// awaited through guiscan and not read right after the key is sent. Down reads as -1 and up as 0.
TEST_CASE(guikeystate_reads_this_threads_key_state)
{
    needinput();
    buildgallery(galleryfolder, 40, 40);
    EXPECT_TRUE(screen::clickmiddle(guihandle("win.edit")));
    EXPECT_EQ(guikeystate(VK_SHIFT), 0);
    EXPECT_TRUE(screen::keydown("shift"));
    EXPECT_TRUE(scanuntil([] { return guikeystate(VK_SHIFT) == -1; }));
    EXPECT_TRUE(screen::keyup("shift"));
    EXPECT_TRUE(scanuntil([] { return guikeystate(VK_SHIFT) == 0; }));
    guiclose("nomsg");
}

TEST_CASE(a_command_belongs_to_a_control_by_its_handle_or_as_a_menu_item)
{
    guiinit();
    // Slots are handed out in the order of declaration: win.a is 1, win.b is 2 and the menu item
    // is 3. The ids in the table below depend on it, so a control added in between would shift
    // them.
    button("win.a", "a", aproc, 10, 10, 50, 20, 0);
    button("win.b", "b", bproc, 70, 10, 50, 20, 0);
    guireg.nextclass = "menuitem";
    guireg.nextstyle = 0;
    guiaddcontrol("win.menu.item", "item", bproc, 0, 0, 0, 0, 0);
    HWND window = openwin();
    HWND a = guihandle("win.a");
    HWND b = guihandle("win.b");

    struct row {
        const char* what;
        // id is the control's slot number and code is the notification code.
        int id, code;
        HWND from;
        const char* called; // "" = nothing
        int notify;
    };
    const row rows[] = {
        {"click", 1, BN_CLICKED, a, "a", 0},
        {"selection change code 1", 1, 1, a, "a", 1},
        {"code 7 (list opened)", 1, 7, a, "", 0},
        {"code 0x300 (edit change)", 1, 0x300, a, "", 0},
        {"another control's handle", 1, 0, b, "", 0},
        {"no handle for a button", 1, 0, nullptr, "", 0},
        {"menu item, lparam 0", 3, 0, nullptr, "b", 0},
        {"beyond ngui", 4, 0, nullptr, "", 0},
        {"free user entry", 1000, 0, nullptr, "", 0},
    };
    for (const row& r : rows) {
        calls.clear();
        // Set to a value that no row expects, so that a notify left over from an earlier row
        // cannot pass for a fresh 0 or 1.
        guiinput.notify = -1;
        command(window, r.id, r.code, r.from);
        EXPECT_EQ(calls.size(), std::string(r.called).empty() ? 0u : 1u) << r.what;
        // Rows that expect no call end here. So does a row with a wrong count, already reported
        // above, which keeps calls[0] from being read when it does not exist.
        if (calls.size() != 1)
            continue;
        const call& c = calls[0];
        EXPECT_EQ(c.proc, std::string(r.called)) << r.what;
        EXPECT_EQ(c.control, r.id) << r.what;
        EXPECT_EQ(c.notify, r.notify) << r.what;
        EXPECT_EQ(c.hwnd, guireg.controls[r.id].handle) << r.what;
        EXPECT_EQ(c.window, window) << r.what;
        // The record keeps the raw message value: id 1 with code 1 gives 1 + 1 * 65536 = 65537.
        EXPECT_EQ(c.wparam, static_cast<WPARAM>(MAKEWPARAM(r.id, r.code))) << r.what;
        EXPECT_EQ(c.lparam, reinterpret_cast<LPARAM>(r.from)) << r.what;
    }
    calls.clear();
    command(window, 1, 0, a);
    EXPECT_EQ(guicontrolname(), std::string("win.a"));

    // User procedures: no event record is written for them.
    addusersub(1000, userproc);
    // 1000 and 10000 are the two ends of the range that addusersub accepts.
    addusersub(10000, userproc);
    // Cleared so that the check after the commands would notice a record written for a user
    // procedure.
    guievent.window = nullptr;
    calls.clear();
    command(window, 1000, 0, nullptr);
    command(window, 10000, 1, nullptr);
    // Three commands but two calls: codes 0 and 1 go through, code 2 does not.
    command(window, 10000, 2, nullptr);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_TRUE(guievent.window == nullptr);
    changeusersub(5, userproc); // bound, but no command reaches entries below 1000
    calls.clear();
    command(window, 5, 0, nullptr);
    EXPECT_EQ(calls.size(), 0u);
    guiclose("nomsg");
}

TEST_CASE(user_procedure_entries_and_their_notices)
{
    guiinit();
    struct row {
        bool add;
        unsigned index;
        std::vector<box> seen;
    };
    // The rows run in order and build on each other: the first add of 1000 binds it, the second
    // finds it in use, and changeusersub then replaces it without a notice. The index is unsigned,
    // so -1 arrives as 4294967295 and is caught by the upper limit.
    const std::vector<row> rows = {
        {true, 999, {{"addusersub", "usersub index must be >= 1000\rindex asked : 999"}}},
        {true, 0, {{"addusersub", "usersub index must be >= 1000\rindex asked : 0"}}},
        {true, 10001, {{"addusersub", "usersub index max = 10000 , asked= 10001"}}},
        {true, static_cast<unsigned>(-1), {{"addusersub", "usersub index max = 10000 , asked= 4294967295"}}},
        {true, 1000, {}},
        {true, 1000, {{"addusersub", "usersub index : 1000  yet used !"}}},
        {false, 1000, {}},
        {false, 0, {}},
        {false, 10000, {}},
        {false, 10001, {{"changeusersub", "usersub index max = 10000 , asked= 10001"}}},
    };
    for (const row& r : rows) {
        std::vector<box> seen = notices([&] {
            if (r.add)
                addusersub(r.index, userproc);
            else
                changeusersub(r.index, userproc);
        });
        EXPECT_EQ(seen, r.seen) << (r.add ? "addusersub " : "changeusersub ") << r.index;
    }
    changeusersub(1000, nullptr); // unbinds: the entry is free again
    EXPECT_EQ(notices([] { addusersub(1000, userproc); }), std::vector<box>{});
}

TEST_CASE(traps_on_unknown_names_warn)
{
    guiinit();
    openwin();
    button("win.a", "a", nullptr, 0, 0, 10, 10, 0);
    using trap = void (*)(const std::string&, guiproc);
    // Each label is the start of the notice, up to and including the colon. The whole text must
    // match to the letter, as in "trapclose :nothing not fount !".
    const std::vector<std::pair<trap, const char*>> traps = {{trapclose, "trapclose :"},
                                                             {trapresize, "trapresize :"},
                                                             {trapkeyboard, "trapkeyboard :"},
                                                             {trapleftmouse, "trapleftmouse :"},
                                                             {traprightmouse, "traprightmouse :"},
                                                             {trapleftmouseup, "trapleftmouseup :"},
                                                             {traprightmouseup, "traprightmouseup :"},
                                                             {trapmovemouse, "trapmovemouse :"}};
    for (auto [bind, label] : traps) {
        EXPECT_EQ(notices([&] { bind("nothing", aproc); }),
                  (std::vector<box>{{"warning", std::string(label) + "nothing not fount !"}}));
    }
    // A window trap finds windows only, a mouse trap controls only.
    EXPECT_EQ(notices([] { trapclose("win.a", aproc); }),
              (std::vector<box>{{"warning", "trapclose :win.a not fount !"}}));
    // A failed lookup leaves the current window at 0, even though "win" is open.
    EXPECT_EQ(guicur.window, 0);
    EXPECT_EQ(notices([] { trapleftmouse("win", aproc); }),
              (std::vector<box>{{"warning", "trapleftmouse :win not fount !"}}));
    EXPECT_EQ(guicur.control, 0);
    // The same two names, each given to the right kind of trap, bind without a notice.
    EXPECT_EQ(notices([] {
                  trapclose("win", aproc);
                  trapleftmouse("win.a", aproc);
              }),
              std::vector<box>{});
    guiclose("nomsg");
}

TEST_CASE(the_first_control_with_a_mouse_procedure_holding_the_point_wins)
{
    guiinit();
    // win.a covers x 10 to 60 and win.b x 30 to 80, both y 10 to 30, so they overlap from x 30 to
    // 60.
    statictext("win.a", "a", 10, 10, 50, 20, 0);
    statictext("win.b", "b", 30, 10, 50, 20, 0);
    // Belongs to a window that is not opened here. Its area covers every point in the table, so it
    // would show up as a wrong "a" call if controls of other windows were searched.
    statictext("other.c", "c", 0, 0, 300, 300, 0);
    HWND window = openwin();
    trapleftmouse("win.a", aproc);
    trapleftmouse("win.b", bproc);
    traprightmouseup("win.b", bproc);
    trapleftmouse("other.c", aproc);
    struct row {
        UINT message;
        int x, y;
        const char* called;
        int mousex, mousey;
    };
    // mousex and mousey are the point minus the corner of the control that won: 61,30 lies just
    // past win.a, so win.b gets 61 - 30 = 31 and 30 - 10 = 20. At x 81 the point has left win.b
    // too, and nothing is called.
    const row rows[] = {
        {WM_LBUTTONDOWN, 10, 10, "a", 0, 0},   {WM_LBUTTONDOWN, 40, 15, "a", 30, 5}, // inside both: the lower slot
        {WM_LBUTTONDOWN, 60, 30, "a", 50, 20}, // the right and bottom edges count
        {WM_LBUTTONDOWN, 61, 30, "b", 31, 20}, {WM_LBUTTONDOWN, 80, 30, "b", 50, 20},
        {WM_LBUTTONDOWN, 81, 30, "", 0, 0},    {WM_LBUTTONDOWN, 9, 15, "", 0, 0},
        {WM_LBUTTONDOWN, 40, 31, "", 0, 0},    {WM_RBUTTONUP, 40, 15, "b", 10, 5}, // only b has a right-up procedure
        {WM_RBUTTONDOWN, 40, 15, "", 0, 0},    {WM_MOUSEMOVE, 40, 15, "", 0, 0},
        {WM_LBUTTONUP, 40, 15, "", 0, 0},
    };
    for (const row& r : rows) {
        calls.clear();
        // The message goes straight to the window with client coordinates in lparam, so this test
        // needs no real pointer.
        SendMessageA(window, r.message, 0, MAKELPARAM(r.x, r.y));
        std::string what = std::to_string(r.message) + " at " + std::to_string(r.x) + "," + std::to_string(r.y);
        EXPECT_EQ(calls.size(), std::string(r.called).empty() ? 0u : 1u) << what;
        if (calls.size() != 1)
            continue;
        EXPECT_EQ(calls[0].proc, std::string(r.called)) << what;
        EXPECT_EQ(calls[0].mousex, r.mousex) << what;
        EXPECT_EQ(calls[0].mousey, r.mousey) << what;
    }
    guiclose("nomsg");
}

TEST_CASE(close_resize_and_key_messages_reach_the_window_procedures)
{
    guiinit();
    HWND window = openwin();
    // Windows' default handling of WM_CLOSE destroys the window, so the window is still there only
    // if the message is kept from it.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window)) << "without a close procedure the close box does nothing";
    EXPECT_EQ(windowopened("win"), 1);

    trapclose("win", aproc);
    trapresize("win", bproc);
    trapkeyboard("win", userproc);
    calls.clear();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(IsWindow(window)) << "the close procedure decides";
    EXPECT_EQ(calls.empty() ? nullptr : calls[0].window, window);

    calls.clear();
    // The size differs from the one openwin asked for, because an unchanged size would bring no
    // WM_SIZE. MoveWindow sends that message before it returns, so the call is already in the log.
    MoveWindow(window, 20, 20, 400, 300, TRUE);
    EXPECT_EQ(calls.size(), 1u);
    RECT client;
    GetClientRect(window, &client);
    if (!calls.empty()) {
        EXPECT_EQ(calls[0].proc, std::string("b"));
        // lparam carries the client area, which is smaller than 400 x 300 by the frame and title
        // bar; hence the comparison with GetClientRect.
        EXPECT_EQ(calls[0].lparam, MAKELPARAM(client.right, client.bottom));
        EXPECT_EQ(calls[0].wparam, static_cast<WPARAM>(SIZE_RESTORED));
    }

    calls.clear();
    SendMessageA(window, WM_KEYDOWN, 'A', 0x1E0001);
    EXPECT_EQ(guievent.key, 'A');
    EXPECT_EQ(guievent.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(guievent.lparam, 0x1E0001);
    SendMessageA(window, WM_KEYUP, VK_F2, 0);
    EXPECT_EQ(guievent.key, VK_F2);
    EXPECT_EQ(guievent.message, static_cast<UINT>(WM_KEYUP));
    // The one keyboard procedure is called for both the key down and the key up; guievent.message
    // tells them apart.
    EXPECT_EQ(calls.size(), 2u);

    trapclose("win", nullptr); // unbinds
    calls.clear();
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(calls.size(), 0u);
    guiclose("nomsg");
}

// Last: once guiscan has seen the quit message, it dispatches nothing for the rest of the run.
TEST_CASE(after_the_quit_message_guiscan_dispatches_nothing)
{
    guiinit();
    button("win.a", "a", aproc, 10, 10, 50, 20, 0);
    HWND window = openwin();
    HWND a = guihandle("win.a");
    // Posted, not sent, so that the command waits in the queue and it is guiscan that has to
    // dispatch it.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(a));
    calls.clear();
    guiscan();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(guiinput.quit, 0);
    PostQuitMessage(0);
    guiscan();
    EXPECT_EQ(guiinput.quit, 1);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(1, 0), reinterpret_cast<LPARAM>(a));
    calls.clear();
    guiscan();
    guiscan();
    EXPECT_EQ(calls.size(), 0u);
    EXPECT_EQ(guiinput.quit, 1);
    // The call that follows shows that the two scans left the command in the queue and did not
    // throw it away.
    guiwaitevent(); // takes the waiting command itself
    EXPECT_EQ(calls.size(), 1u);
    guiclose("nomsg");
}

int main(int argc, char** argv)
{
    // Runs once, ahead of all the tests, which use the toolkit without starting it up themselves.
    guistartup(GetModuleHandleA(nullptr));
    galleryfolder = argc > 1 ? check::winpath(argv[1]) : std::string();
    return check::runall(argc, argv);
}
