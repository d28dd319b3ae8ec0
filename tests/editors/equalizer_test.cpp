// velbrin's editor: its window and fifteen controls, every kind of choice heard at the next
// sample (the output gain without a new design), the keys "S" and "L" for presets only while
// the editor is in front, where it opens, and the settings it shows and writes.
#include "common/values.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "tests/editors/controls.h"
#include "tests/editors/eqfile.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"
#include "tests/editors/reference.h"

using namespace host;

namespace {

enum {
    quitslot = 1,
    tlowslot,
    tmidslot,
    thighslot,
    lowslot,
    midslot,
    highslot,
    tmidfreqslot,
    midfreqslot,
    ttypeslot,
    typeslot,
    torderslot,
    tgainslot,
    orderslot,
    gainslot
};

struct session : editorsession {
    session(const std::string& name, const eqsettings& s, bool init = true)
        : editorsession(false, name, eqbytes(s), init)
    {
    }
};

// The control that has the keyboard focus on the editor's thread, or the combo box whose edit
// field has it.
HWND focused(HWND win)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(win, nullptr), &info);
    HWND f = info.hwndFocus;
    if (f && lstrcmpiA(screen::classof(f).c_str(), "Edit") == 0)
        f = GetParent(f);
    return f;
}

} // namespace

TEST_CASE(equalizer_window_and_controls)
{
    eqsettings s = eqdefaults();
    s.p.lowtext = "6";
    s.p.midtext = "x"; // in no list, and heard as 0 dB: the box shows "0"
    s.p.hightext = "-20";
    s.p.midfreqtext = "500";
    s.p.gaintext = "-3";
    s.p.order = 4;
    s.p.type = 1;
    s.w = {10, 20};
    effect e;
    {
        recorded ed(false, "eq-controls", eqbytes(s));
        if (!ed.ok())
            return;
        e = ed.e;
        expectwindow(*ed.made, ed.win, {"eq-controls/brin.dll", 10, 20, 300, 150, RGB(50, 250, 50)});
        expectcontrols(*ed.made, ed.win,
                       {
                           {quitslot, "button", "quit", 20, 70, 50, 30, pushstyle},
                           {tlowslot, "static", "low", 20, 4, 50, 16, labelstyle},
                           {tmidslot, "static", "mid", 80, 4, 50, 16, labelstyle},
                           {thighslot, "static", "high", 140, 4, 50, 16, labelstyle},
                           {lowslot, "combobox", "combo", 20, 23, 50, 300, combostyle},
                           {midslot, "combobox", "combo", 80, 23, 50, 300, combostyle},
                           {highslot, "combobox", "combo", 140, 23, 50, 300, combostyle},
                           {tmidfreqslot, "static", "midfreq", 216, 4, 50, 16, labelstyle},
                           {midfreqslot, "combobox", "combo", 216, 23, 60, 300, combostyle},
                           {ttypeslot, "static", "type", 216, 53, 50, 16, labelstyle},
                           {typeslot, "combobox", "combo", 216, 72, 60, 300, combostyle},
                           {torderslot, "static", "order", 80, 53, 50, 16, labelstyle},
                           {tgainslot, "static", "gain", 140, 53, 50, 16, labelstyle},
                           {orderslot, "combobox", "combo", 80, 72, 50, 300, combostyle},
                           {gainslot, "combobox", "combo", 140, 72, 50, 300, combostyle},
                       });
        expectlists(ed.win,
                    {{lowslot, 41, "20", "-20"},
                     {midslot, 41, "20", "-20"},
                     {highslot, 41, "20", "-20"},
                     {gainslot, 41, "20", "-20"},
                     {midfreqslot, 61, "2000", "500"},
                     {orderslot, 5, "1", "5"},
                     {typeslot, 3, "off", "cross"}});
        EXPECT_EQ(itemtext(ed.at(gainslot), 20), std::string("0"));
        EXPECT_EQ(itemtext(ed.at(typeslot), 1), std::string("equal"));

        EXPECT_EQ(chosen(ed.at(lowslot)), std::string("6"));
        EXPECT_EQ(chosen(ed.at(midslot)), std::string("0")) << "what is heard of the text x";
        EXPECT_EQ(chosen(ed.at(highslot)), std::string("-20"));
        EXPECT_EQ(chosen(ed.at(midfreqslot)), std::string("500"));
        EXPECT_EQ(chosen(ed.at(gainslot)), std::string("-3"));
        EXPECT_EQ(chosen(ed.at(orderslot)), std::string("4"));
        EXPECT_EQ(chosen(ed.at(typeslot)), std::string("equal"));
        EXPECT_TRUE(focused(ed.win) == ed.at(gainslot)) << "the keyboard focus is on win.gain";
    }

    // Off the screen: back onto it.
    s.w = {5000, -40};
    writebytes(e.ini, eqbytes(s));
    e.plugininit();
    e.startpluginmain();
    HWND win = ready(e);
    RECT r;
    GetWindowRect(win, &r);
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) - 300);
    EXPECT_EQ(r.top, 0);
    e.closepluginmain();
    eqsettings after = readeq(e);
    EXPECT_EQ(after.w.winx, GetSystemMetrics(SM_CXSCREEN) - 300);
    EXPECT_EQ(after.p.midtext, std::string("x")) << "a text in no list is kept";
}

// Each choice is heard from the next sample on as the engine plays it; the output gain keeps
// the filters' memory (no new design), and text typed into a box changes nothing.
TEST_CASE(equalizer_choices_heard)
{
    eqsettings s = eqdefaults();
    // plugininit designed, and the editor's start designs again.
    eqparams p = s.p;
    heardsession heard("eq-heard", eqbytes(s), p);
    if (!heard.ok())
        return;
    auto& [e, a, win] = heard;
    a.play(20000);
    a.expectsame("opened");

    struct choice {
        const char* what;
        int slot;
        const char* item;
        void (*apply)(eqparams&);
        bool design;
    };
    const choice choices[] = {
        {"low 6", lowslot, "6", [](eqparams& q) { q.lowtext = "6"; }, true},
        {"gain -6", gainslot, "-6", [](eqparams& q) { q.gaintext = "-6"; }, false},
        {"mid -20 (the list's end)", midslot, "-20", [](eqparams& q) { q.midtext = "-20"; }, true},
        {"high 20", highslot, "20", [](eqparams& q) { q.hightext = "20"; }, true},
        {"midfreq 1000", midfreqslot, "1000", [](eqparams& q) { q.midfreqtext = "1000"; }, true},
        {"order 3", orderslot, "3", [](eqparams& q) { q.order = 3; }, true},
        {"equal", typeslot, "equal", [](eqparams& q) { q.type = 1; }, true},
        {"gain 12", gainslot, "12", [](eqparams& q) { q.gaintext = "12"; }, false},
        {"off", typeslot, "off", [](eqparams& q) { q.type = 0; }, true},
        {"cross", typeslot, "cross", [](eqparams& q) { q.type = 2; }, true},
    };
    for (const choice& c : choices) {
        a.pause();
        EXPECT_TRUE(pick(control(win, c.slot), c.item)) << c.what;
        c.apply(p);
        if (c.design)
            eqreference(p);
        else
            eqreferencegain(p);
        if (!heardalike(a, c.what))
            break;
    }

    // Typing into a box's edit field calls nothing.
    HWND gain = control(win, gainslot);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(gain, &info);
    input::clickmiddle(info.hwndItem);
    input::type("5");
    ready_after_input(gain);
    a.play(30000);
    a.expectsame("typed text");

    e.closepluginmain();
    eqsettings after = readeq(e);
    EXPECT_EQ(after.p.lowtext, std::string("6"));
    EXPECT_EQ(after.p.gaintext, std::string("12"));
    EXPECT_EQ(after.p.midfreqtext, std::string("1000"));
    EXPECT_EQ(after.p.order, 3);
    EXPECT_EQ(after.p.type, 2);
}

namespace {

// A window of the host's own, on this thread, to put in front of the editor.
struct otherwindow {
    HWND w;
    otherwindow()
    {
        w = CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 600, 450, 300, 200,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~otherwindow() { DestroyWindow(w); }
};

} // namespace

// "S" saves and "L" loads through the real dialogs, only while the editor window is in
// front; the dialogs open in the folder "save" beside the library.
TEST_CASE(equalizer_keys_s_and_l)
{
    eqsettings s = eqdefaults();
    s.p.lowtext = "6";
    s.p.order = 2;
    eqparams p = s.p;
    heardsession heard("eq-keys", eqbytes(s), p);
    if (!heard.ok())
        return;
    auto& [e, a, win] = heard;
    const std::string save = e.folder + "\\save\\";

    // The editor in front: a click on it, then "S" held until the dialog comes.
    RECT c;
    GetClientRect(win, &c);
    input::clickclient(win, c.right - 10, c.bottom - 10);
    EXPECT_TRUE(GetForegroundWindow() == win);
    input::keydown("s");
    HWND dialog = filedialog("save brin");
    input::keyup("s");
    EXPECT_TRUE(dialog != nullptr) << "S opens the save dialog";
    if (dialog) {
        typefilename(dialog, "eqset");
        HWND confirm = messagebox("save brin");
        EXPECT_EQ(confirm ? screen::dialogtext(confirm) : "", "save in " + save + "eqset.brin ?");
        if (confirm)
            clickbutton(confirm, "OK");
        HWND notice = messagebox("notice");
        EXPECT_EQ(notice ? screen::dialogtext(notice) : "", "brin saved as " + save + "eqset.brin");
        if (notice)
            clickbutton(notice, "OK");
    }
    EXPECT_TRUE(ready_after_input(win));
    EXPECT_EQ(readbytes(save + "eqset.brin"), brintext(p));
    EXPECT_TRUE(focused(win) == control(win, gainslot)) << "after a save the focus is on win.gain again";

    a.pause();
    EXPECT_TRUE(pick(control(win, lowslot), "-6"));
    p.lowtext = "-6";
    eqreference(p);
    a.resume();

    // Another window in front: "L" reaches that window, and the editor does nothing.
    {
        otherwindow other;
        input::clickmiddle(other.w);
        screen::waitfor([&] { return GetForegroundWindow() == other.w; }, 3000, true);
        input::keydown("l");
        HWND early = filedialog("load brin", 1500);
        input::keyup("l");
        EXPECT_TRUE(early == nullptr) << "L with another window in front";
        if (early)
            clickbutton(early, "Cancel");
        screen::waitfor([] { return false; }, 300, true);
    }

    // The editor in front again: "L" loads the saved preset, the boxes show it, it is heard.
    input::clickclient(win, c.right - 10, c.bottom - 10);
    a.pause();
    input::keydown("l");
    dialog = filedialog("load brin");
    input::keyup("l");
    EXPECT_TRUE(dialog != nullptr) << "L opens the load dialog";
    if (dialog) {
        typefilename(dialog, "eqset.brin");
        HWND confirm = messagebox("load brin");
        EXPECT_EQ(confirm ? screen::dialogtext(confirm) : "", "load " + save + "eqset.brin ?");
        if (confirm)
            clickbutton(confirm, "OK");
    }
    EXPECT_TRUE(ready_after_input(win));
    p.lowtext = "6";
    eqreference(p);
    a.resume();
    a.play(30000);
    a.expectsame("loaded by L");
    EXPECT_EQ(chosen(control(win, lowslot)), std::string("6"));
    EXPECT_EQ(chosen(control(win, orderslot)), std::string("2"));
    e.closepluginmain();
}

// Opened before plugininit, the editor shows and keeps the settings beside the library.
TEST_CASE(equalizer_before_plugininit)
{
    eqsettings s = eqdefaults();
    s.p.hightext = "-5";
    s.p.type = 0;
    session ed("eq-early", s, false);
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    EXPECT_EQ(screen::text(ed.win), std::string("eq-early/brin.dll"));
    EXPECT_EQ(chosen(ed.at(highslot)), std::string("-5"));
    EXPECT_EQ(chosen(ed.at(typeslot)), std::string("off"));
    ed.e.closepluginmain();
    eqsettings after = readeq(ed.e);
    EXPECT_EQ(after.p.hightext, std::string("-5"));
    EXPECT_EQ(after.p.type, 0);
    EXPECT_TRUE(!screen::fileexists("velbrin.ini")) << "nothing in the host's current folder";
}
