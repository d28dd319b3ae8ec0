// velmora's editor: its window and controls, every kind of choice heard at the next sample,
// the preset slots and files through the real dialogs, where it opens, and the five ways it
// ends, each remembering its place and writing the settings file.
#include <cmath>

#include "common/values.h"
#include "echo/settings.h"
#include "tests/editors/controls.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"
#include "tests/editors/reference.h"

using namespace host;

namespace {

// The controls' registry slots, which are their child identifiers, in the editor's order.
int volslot(int n) { return 4 * n; }
int delayslot(int n) { return 4 * n + 1; }
int feedbackslot(int n) { return 4 * n + 2; }
int echoslot(int n) { return 4 * n + 3; }
enum { quitslot = 20, presetslot, saveslot, loadslot, typeslot };

// Every value as the settings file's defaults give it (all taps on, 1.0, 100 ms, 0.5, combine).
echosettings defaults() { return readechosettings(""); }

std::string bytes(const echosettings& s) { return echosettingstext(s); }

echosettings readsettings(const effect& e) { return readechosettings(readbytes(e.ini)); }

// The editor of a fresh library whose folder holds these settings, after plugininit.
struct session : editorsession {
    session(const std::string& name, const echosettings& s, bool init = true)
        : editorsession(true, name, bytes(s), init)
    {
    }
};

} // namespace

TEST_CASE(echo_window_and_controls)
{
    echosettings s = defaults();
    s.params.tapvol[1] = 0.29f; // shown as 29, not 28: the 100.001 factor
    s.params.tapfeedback[1] = 0.29f;
    s.params.tapdelay[1] = 99.9999f;
    s.params.tapdelay[3] = 10.0f; // in no list: nothing chosen
    s.params.tapvol[4] = 2.5f;
    for (int n = 1; n <= 4; n++)
        s.params.tapon[n] = n % 2;
    s.params.echotype = 3;
    s.presets.presetnum = 2;
    s.presets.winx = 40;
    s.presets.winy = 30;
    recorded ed(true, "echo-controls", bytes(s));
    if (!ed.ok())
        return;
    expectwindow(*ed.made, ed.win, {"echo-controls/velmora.dll", 40, 30, 320, 210, RGB(250, 200, 0)});
    EXPECT_EQ(screen::text(ed.win), std::string("echo-controls/velmora.dll"));
    DWORD style = static_cast<DWORD>(GetWindowLongA(ed.win, GWL_STYLE));
    EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME | WS_CAPTION),
              static_cast<DWORD>(WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION))
        << std::hex << style;

    std::vector<expectedcontrol> table = {
        {1, "static", "volume", 20, 4, 60, 16, labelstyle},
        {2, "static", "delay ms", 90, 4, 60, 16, labelstyle},
        {3, "static", "feedback", 160, 4, 60, 16, labelstyle},
    };
    const int rowy[5] = {0, 23, 53, 83, 113};
    for (int n = 1; n <= 4; n++) {
        table.push_back({volslot(n), "combobox", "combo", 20, rowy[n], 60, 300, combostyle});
        table.push_back({delayslot(n), "combobox", "combo", 90, rowy[n], 60, 300, combostyle});
        table.push_back({feedbackslot(n), "combobox", "combo", 160, rowy[n], 60, 300, combostyle});
        static const char* names[5] = {"", "echo1", "echo2", "echo3", "echo4"};
        table.push_back({echoslot(n), "button", names[n], 230, rowy[n], 60, 20, checkstyle});
    }
    table.push_back({quitslot, "button", "quit", 20, 148, 50, 25, pushstyle});
    table.push_back({presetslot, "button", "preset", 89, 148, 60, 25, pushstyle});
    table.push_back({saveslot, "button", "save", 160, 155, 38, 18, pushstyle});
    table.push_back({loadslot, "button", "load", 202, 155, 38, 18, pushstyle});
    table.push_back({typeslot, "combobox", "combo", 246, 148, 63, 300, combostyle});
    expectcontrols(*ed.made, ed.win, table);
    EXPECT_EQ(screen::text(ed.at(presetslot)), std::string("preset2")) << "the slot in use";

    // The lists, from the largest value down.
    for (int n = 1; n <= 4; n++)
        expectlists(
            ed.win,
            {{volslot(n), 201, "200", "0"}, {delayslot(n), 80, "2000", "25"}, {feedbackslot(n), 100, "99", "0"}});
    EXPECT_EQ(SendMessageA(ed.at(typeslot), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(itemtext(ed.at(typeslot), 0) + itemtext(ed.at(typeslot), 1) + itemtext(ed.at(typeslot), 2),
              std::string("offcombineserial"));

    // What the lists show of the settings.
    EXPECT_EQ(chosen(ed.at(volslot(1))), std::string("29"));
    EXPECT_EQ(chosen(ed.at(delayslot(1))), std::string("100"));
    EXPECT_EQ(chosen(ed.at(feedbackslot(1))), std::string("29"));
    EXPECT_EQ(chosen(ed.at(delayslot(3))), std::string("")) << "10 ms is in no list";
    EXPECT_EQ(chosen(ed.at(volslot(4))), std::string("")) << "250 % is in no list";
    EXPECT_EQ(chosen(ed.at(volslot(2))), std::string("100"));
    EXPECT_EQ(chosen(ed.at(feedbackslot(2))), std::string("50"));
    for (int n = 1; n <= 4; n++)
        EXPECT_EQ(SendMessageA(ed.at(echoslot(n)), BM_GETCHECK, 0, 0), n % 2 ? BST_CHECKED : BST_UNCHECKED)
            << "echo" << n;
    EXPECT_EQ(chosen(ed.at(typeslot)), std::string("serial"));
}

// Each kind of choice, made with the pointer, is heard from the next sample on exactly as the
// engine itself plays those parameters.
TEST_CASE(echo_choices_heard)
{
    echosettings s = defaults();
    echoparams p = s.params;
    heardsession heard("echo-heard", bytes(s), p);
    if (!heard.ok())
        return;
    auto& [e, a, win] = heard;
    a.play(20000);

    struct choice {
        const char* what;
        int slot;
        const char* item; // nullptr: a click on a check box
        void (*apply)(echoparams&);
    };
    const choice choices[] = {
        {"volume 0 (the list's end)", volslot(1), "0", [](echoparams& q) { q.tapvol[1] = 0.0f; }},
        {"volume 200", volslot(2), "200", [](echoparams& q) { q.tapvol[2] = 2.0f; }},
        {"delay 25", delayslot(3), "25", [](echoparams& q) { q.tapdelay[3] = 25.0f; }},
        {"feedback 90", feedbackslot(4), "90",
         [](echoparams& q) { q.tapfeedback[4] = static_cast<float>(90 / 100.0); }},
        {"echo2 off", echoslot(2), nullptr, [](echoparams& q) { q.tapon[2] = 0; }},
        {"echo2 on again", echoslot(2), nullptr, [](echoparams& q) { q.tapon[2] = 1; }},
        {"serial", typeslot, "serial", [](echoparams& q) { q.echotype = 3; }},
        {"delay 1750", delayslot(1), "1750", [](echoparams& q) { q.tapdelay[1] = 1750.0f; }},
        {"off", typeslot, "off", [](echoparams& q) { q.echotype = 1; }},
        {"combine", typeslot, "combine", [](echoparams& q) { q.echotype = 2; }},
    };
    for (const choice& c : choices) {
        a.pause();
        bool done = c.item ? pick(control(win, c.slot), c.item) : press(control(win, c.slot));
        EXPECT_TRUE(done) << c.what;
        c.apply(p);
        echoreference(p);
        if (!heardalike(a, c.what))
            break;
    }
    EXPECT_EQ(SendMessageA(control(win, echoslot(2)), BM_GETCHECK, 0, 0), BST_CHECKED);
    e.closepluginmain();
    echosettings after = readsettings(e);
    EXPECT_EQ(after.params.tapvol[1], 0.0f);
    EXPECT_EQ(after.params.tapvol[2], 2.0f);
    EXPECT_EQ(after.params.tapdelay[3], 25.0f);
    EXPECT_EQ(after.params.echotype, 2);
}

// Five presses of "preset" from slot 1 end in slot 2: what was heard is kept in slot 1, and
// slot 2's values are heard.
TEST_CASE(echo_preset_slots)
{
    echosettings s = defaults();
    for (int t = 1; t <= 4; t++) {
        s.presets.presetvol[t][2] = 0.5f;
        s.presets.presetdelay[t][2] = 25.0f * t;
        s.presets.presetfeedback[t][2] = 0.25f;
        s.presets.preseton[t][2] = t == 3 ? 0.0f : 1.0f;
    }
    s.presets.presettype[2] = 3;
    s.presets.presettype[3] = 7; // heard as 3: the type is kept within 1..3
    s.presets.presettype[4] = -3; // heard, shown and kept as 1
    heardsession heard("echo-slots", bytes(s), s.params);
    if (!heard.ok())
        return;
    auto& [e, a, win] = heard;
    a.pause();
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(press(control(win, presetslot)));
        if (i == 2) {
            EXPECT_EQ(screen::text(control(win, presetslot)), std::string("preset4"));
            EXPECT_EQ(chosen(control(win, typeslot)), std::string("off")) << "slot 4's type -3 shows as 1";
        }
    }
    EXPECT_EQ(screen::text(control(win, presetslot)), std::string("preset2"));
    echoparams p = s.params;
    for (int t = 1; t <= 4; t++) {
        p.tapvol[t] = 0.5f;
        p.tapdelay[t] = 25.0f * t;
        p.tapfeedback[t] = 0.25f;
        p.tapon[t] = t == 3 ? 0 : 1;
    }
    p.echotype = 3;
    echoreference(p);
    a.resume();
    a.play(30000);
    a.expectsame("slot 2");
    EXPECT_EQ(chosen(control(win, delayslot(4))), std::string("100"));
    EXPECT_EQ(chosen(control(win, typeslot)), std::string("serial"));
    e.closepluginmain();
    echosettings after = readsettings(e);
    EXPECT_EQ(after.presets.presetnum, 2);
    EXPECT_EQ(after.presets.presettype[1], 2) << "slot 1 keeps what was heard";
    EXPECT_EQ(after.presets.presetvol[1][1], 1.0f);
    EXPECT_EQ(after.presets.preseton[1][1], 1.0f);
    EXPECT_EQ(after.presets.presettype[3], 3) << "slot 3 keeps what was heard of it: its type 7 as 3";
    EXPECT_EQ(after.presets.presettype[4], 1) << "slot 4 keeps its type -3 as 1";
}

// Save and load through the real dialogs, which open in the folder "save" beside the library
// while the host's current folder stays its own; the refusals and failures say so.
TEST_CASE(echo_preset_files)
{
    echosettings s = defaults();
    s.params.tapvol[1] = 0.75f;
    s.params.echotype = 3;
    session ed("echo-files", s);
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    // The library has played nothing yet: both engines start from the same update.
    echoreference(s.params);
    audio a({{&ed.e, echosample}});
    const std::string save = ed.e.folder + "\\save\\";
    char before[MAX_PATH];
    GetCurrentDirectoryA(sizeof before, before);

    // Save "mine": the extension is appended and the file holds the taps and the type.
    std::string during;
    {
        screen::background user([&] {
            HWND dialog = filedialog("save mora");
            char now[MAX_PATH];
            GetCurrentDirectoryA(sizeof now, now);
            during = now;
            if (!dialog || !typefilename(dialog, "mine"))
                return;
            HWND confirm = messagebox("save mora");
            EXPECT_EQ(confirm ? screen::dialogtext(confirm) : "", "save in " + save + "mine.mora ?");
            if (confirm)
                clickbutton(confirm, "OK");
            HWND notice = messagebox("notice");
            EXPECT_EQ(notice ? screen::dialogtext(notice) : "", "mora saved as " + save + "mine.mora");
            if (notice)
                clickbutton(notice, "OK");
        });
        press(ed.at(saveslot));
    }
    ready_after_input(ed.win);
    char after[MAX_PATH];
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_EQ(std::string(after), std::string(before)) << "the host's current folder after the dialog";
    // The common dialog itself makes the folder it shows current while it is open.
    std::printf("  current folder while the dialog was open: %s\n", during.c_str());
    echoparams saved = s.params;
    EXPECT_EQ(readbytes(save + "mine.mora"), moratext(saved));

    // Change a tap, then load "mine.mora" again: the lists show it and it is heard.
    a.pause();
    EXPECT_TRUE(pick(ed.at(volslot(1)), "10"));
    echoparams p = s.params;
    p.tapvol[1] = static_cast<float>(10 / 100.0);
    echoreference(p);
    a.resume();
    a.play(20000);
    a.pause();
    {
        screen::background user([&] {
            HWND dialog = filedialog("load mora");
            if (!dialog || !typefilename(dialog, "mine.mora"))
                return;
            HWND confirm = messagebox("load mora");
            EXPECT_EQ(confirm ? screen::dialogtext(confirm) : "", "load " + save + "mine.mora ?");
            if (confirm)
                clickbutton(confirm, "OK");
        });
        press(ed.at(loadslot));
    }
    ready_after_input(ed.win); // the load has taken effect
    echoreference(saved);
    a.resume();
    a.play(20000);
    a.expectsame("loaded");
    EXPECT_EQ(chosen(ed.at(volslot(1))), std::string("75"));

    // A name with another extension is refused; a file that is there but cannot be opened is
    // not found; a file that cannot be written is not reported as saved.
    struct refusal {
        int slot;
        const char* dialogtitle;
        const char* typed;
        bool confirmed; // a confirmation comes first
        std::string notice;
    };
    writebytes(save + "locked.mora", moratext(saved));
    HANDLE lock = CreateFileA((save + "locked.mora").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_TRUE(lock != INVALID_HANDLE_VALUE) << "the lock, error " << GetLastError();
    writebytes(save + "readonly.mora", "old\r\n");
    SetFileAttributesA((save + "readonly.mora").c_str(), FILE_ATTRIBUTE_READONLY);
    const refusal refusals[] = {
        {saveslot, "save mora", "bad.txt", false, "bad name " + save + "bad.txt"},
        {loadslot, "load mora", "locked.mora", false, "not found :" + save + "locked.mora"},
        {saveslot, "save mora", "readonly.mora", true, "mora not saved: " + save + "readonly.mora cannot be written"},
    };
    a.pause();
    EXPECT_TRUE(pick(ed.at(volslot(1)), "10"));
    echoreference(p);
    a.resume();
    for (const refusal& r : refusals) {
        std::string seen;
        {
            screen::background user([&] {
                HWND dialog = filedialog(r.dialogtitle);
                if (!dialog || !typefilename(dialog, r.typed))
                    return;
                if (r.confirmed) {
                    HWND confirm = messagebox(r.dialogtitle);
                    if (confirm)
                        clickbutton(confirm, "OK");
                }
                HWND notice = messagebox("notice");
                seen = notice ? screen::dialogtext(notice) : "<no notice>";
                if (notice)
                    clickbutton(notice, "OK");
            });
            press(ed.at(r.slot));
        }
        ready_after_input(ed.win);
        EXPECT_EQ(seen, r.notice);
    }
    CloseHandle(lock);
    EXPECT_EQ(readbytes(save + "readonly.mora"), std::string("old\r\n")) << "left as it was";
    EXPECT_TRUE(!screen::fileexists(save + "bad.txt"));
    EXPECT_EQ(chosen(ed.at(volslot(1))), std::string("10")) << "nothing loaded";

    // Cancelling the dialog or the question changes nothing.
    {
        screen::background user([&] {
            HWND dialog = filedialog("load mora");
            if (!dialog || !typefilename(dialog, "mine.mora"))
                return;
            HWND confirm = messagebox("load mora");
            if (confirm)
                clickbutton(confirm, "Cancel");
        });
        press(ed.at(loadslot));
    }
    ready_after_input(ed.win);
    EXPECT_EQ(chosen(ed.at(volslot(1))), std::string("10")) << "the question was cancelled";
    a.play(20000);
    a.expectsame("nothing loaded");
    SetFileAttributesA((save + "readonly.mora").c_str(), FILE_ATTRIBUTE_NORMAL);
    ed.e.closepluginmain();
}

// A place off the screen is brought back onto it; where the window is when it closes is where
// it opens again, with what was set.
TEST_CASE(echo_place_and_five_endings)
{
    echosettings s = defaults();
    s.presets.winx = -32000; // where Windows reports a minimised window
    s.presets.winy = -32000;
    session ed("echo-endings", s);
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    effect& e = ed.e;
    RECT r;
    GetWindowRect(ed.win, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    e.closepluginmain();

    s.presets.winx = 5000;
    s.presets.winy = 5000;
    writebytes(e.ini, bytes(s));
    e.plugininit();
    e.startpluginmain();
    HWND win = ready(e);
    GetWindowRect(win, &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) - 320) << "the whole window on the screen";
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) - 210);

    struct ending {
        const char* what;
        void (*end)(const effect& e, HWND win);
    };
    const ending endings[] = {
        {"the quit button", [](const effect&, HWND win) { press(control(win, quitslot)); }},
        {"the close box", [](const effect&, HWND win) { EXPECT_TRUE(clickclosebox(win)); }},
        {"Escape",
         [](const effect&, HWND win) {
             RECT c;
             GetClientRect(win, &c);
             input::clickclient(win, c.right - 10, 8); // the window itself takes the keys
             input::keydown("Escape");
             closed(win);
             input::keyup("Escape");
         }},
        {"pluginclose",
         [](const effect& e, HWND win) {
             e.pluginclose();
             EXPECT_TRUE(IsWindow(win)) << "pluginclose returns at once, before the editor has ended";
         }},
        {"closepluginmain",
         [](const effect& e, HWND) {
             e.closepluginmain();
             EXPECT_TRUE(editor(e) == nullptr) << "closepluginmain returns once the editor has ended";
         }},
    };
    const char* types[] = {"off", "combine", "serial", "off", "combine"};
    int k = 0;
    for (const ending& end : endings) {
        int x = 100 + 37 * k, y = 50 + 23 * k;
        SetWindowPos(win, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_TRUE(pick(control(win, typeslot), types[k])) << end.what;
        end.end(e, win);
        EXPECT_TRUE(gone(e)) << end.what;
        e.closepluginmain();
        echosettings after = readsettings(e);
        EXPECT_EQ(after.presets.winx, x) << end.what;
        EXPECT_EQ(after.presets.winy, y) << end.what;
        EXPECT_EQ(after.params.echotype, k % 3 + 1) << end.what;
        // Opened again: where it was, with what was set.
        win = openeditor(e, std::string("reopened after ") + end.what);
        if (!win)
            return;
        GetWindowRect(win, &r);
        EXPECT_EQ(r.left, x) << "reopened after " << end.what;
        EXPECT_EQ(r.top, y) << "reopened after " << end.what;
        EXPECT_EQ(chosen(control(win, typeslot)), std::string(types[k])) << "reopened after " << end.what;
        k++;
    }

    // A settings file that cannot be replaced stays as it was.
    std::string old = readbytes(e.ini);
    SetFileAttributesA(e.ini.c_str(), FILE_ATTRIBUTE_READONLY);
    pick(control(win, typeslot), "serial");
    e.closepluginmain();
    SetFileAttributesA(e.ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readbytes(e.ini), old);
    EXPECT_TRUE(!screen::fileexists(e.ini + ".new")) << "no temporary file left";
}

// Opened before plugininit, the editor reads the settings beside the library first, shows
// them, and writes them back there, never into the host's current folder.
TEST_CASE(echo_before_plugininit)
{
    echosettings s = defaults();
    s.params.echotype = 3;
    s.params.tapvol[2] = 0.5f;
    s.presets.presetvol[4][4] = 0.125f;
    session ed("echo-early", s, false);
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    EXPECT_EQ(screen::text(ed.win), std::string("echo-early/velmora.dll"));
    EXPECT_EQ(chosen(ed.at(typeslot)), std::string("serial"));
    EXPECT_EQ(chosen(ed.at(volslot(2))), std::string("50"));
    ed.e.closepluginmain();
    echosettings after = readsettings(ed.e);
    EXPECT_EQ(after.params.echotype, 3);
    EXPECT_EQ(after.params.tapvol[2], 0.5f);
    EXPECT_EQ(after.presets.presetvol[4][4], 0.125f);
    EXPECT_TRUE(!screen::fileexists("velmora.ini")) << "nothing in the host's current folder";
}
