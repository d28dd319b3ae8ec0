// Both editors as a user of a real desktop meets them: Escape and Enter only where they were
// pressed, text typed into the boxes, dialogs that belong to the editor, values that no list
// holds, the whole window on the screen, the keys "S" and "L" that type nothing, a settings
// file that cannot be written, and labels that fit their controls.
#include <cmath>

#include "common/values.h"
#include "echo/settings.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "tests/editors/eqfile.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"
#include "tests/editors/reference.h"

using namespace host;

namespace {

// velmora's controls by registry slot.
int volslot(int n) { return 4 * n; }
int delayslot(int n) { return 4 * n + 1; }
enum { quitslot = 20, presetslot, saveslot, loadslot, typeslot };
// velbrin's.
enum { eqquit = 1, eqlow = 5, eqmid = 6, eqmidfreq = 9, eqtype = 11, eqorder = 14, eqgain = 15 };

echosettings echodefaults() { return readechosettings(""); }

using session = editorsession;

// The editor takes the keys: a click on a bare part of its window.
void focus(HWND win)
{
    RECT c;
    GetClientRect(win, &c);
    input::clickclient(win, c.right - 6, c.bottom - 6);
    ready_after_input(win);
}

// Still open a while after a key: the loop has had several turns to end, had it taken it.
bool staysopen(const effect& e, HWND win)
{
    screen::waitfor([] { return false; }, 600);
    return IsWindow(win) && editor(e) == win;
}

// Escape pressed in the dialog that is in front, held as long as a slow finger holds it.
void slowescape()
{
    input::keydown("Escape");
    Sleep(300);
    input::keyup("Escape");
}

HWND activewindow(HWND win)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(win, nullptr), &info);
    return info.hwndActive;
}

// The text a control is drawn in, measured with the font it is drawn with.
int textwidth(HWND control, const std::string& text)
{
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

} // namespace

// A short tap of Escape in the editor ends it; an Escape that cancels a dialog or a question,
// or closes a dropped-down list, ends nothing more.
TEST_CASE(escape_counts_only_in_the_editor)
{
    echosettings s = echodefaults();
    session ed(true, "escape-echo", echosettingstext(s));
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    for (int round = 1; round <= 3; round++) {
        focus(ed.win);
        input::key("Escape"); // xdotool's tap: the key is down for a few milliseconds
        EXPECT_TRUE(gone(ed.e, 3000)) << "a short tap, round " << round;
        ed.e.closepluginmain();
        ed.open();
        if (!ed.ok())
            return;
    }

    // The load dialog cancelled with Escape.
    EXPECT_TRUE(press(ed.at(loadslot)));
    HWND dialog = filedialog("load mora");
    EXPECT_TRUE(dialog != nullptr);
    slowescape();
    EXPECT_TRUE(closed(dialog)) << "Escape cancels the dialog";
    EXPECT_TRUE(staysopen(ed.e, ed.win)) << "and leaves the editor open";

    // The question cancelled with Escape.
    EXPECT_TRUE(press(ed.at(saveslot)));
    dialog = filedialog("save mora");
    if (dialog)
        typefilename(dialog, "kept");
    HWND question = messagebox("save mora");
    EXPECT_TRUE(question != nullptr);
    EXPECT_TRUE(!IsWindowEnabled(ed.win)) << "the question disables the editor";
    slowescape();
    EXPECT_TRUE(closed(question));
    EXPECT_TRUE(staysopen(ed.e, ed.win)) << "after the question";
    EXPECT_TRUE(!screen::fileexists(ed.e.folder + "\\save\\kept.mora"));

    // A dropped-down list closed with Escape.
    HWND type = ed.at(typeslot);
    RECT box;
    GetClientRect(type, &box);
    input::clickclient(type, box.right - 8, box.bottom / 2);
    EXPECT_TRUE(screen::waitfor([&] { return SendMessageA(type, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    slowescape();
    EXPECT_TRUE(screen::waitfor([&] { return SendMessageA(type, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    EXPECT_TRUE(staysopen(ed.e, ed.win)) << "after the list";

    // Held, it ends the editor once.
    focus(ed.win);
    input::keydown("Escape");
    EXPECT_TRUE(gone(ed.e, 3000)) << "held";
    input::keyup("Escape");
    ed.e.closepluginmain();

    // velbrin: "L", then Escape in its dialog.
    eqsettings q = eqdefaults();
    session eq(false, "escape-eq", eqsettingstext(q.p, q.w));
    EXPECT_TRUE(eq.ok());
    if (!eq.ok())
        return;
    focus(eq.win);
    input::key("l");
    dialog = filedialog("load brin");
    EXPECT_TRUE(dialog != nullptr) << "a tap of L opens the load dialog";
    slowescape();
    EXPECT_TRUE(closed(dialog));
    EXPECT_TRUE(staysopen(eq.e, eq.win)) << "velbrin after its dialog";
    eq.e.closepluginmain();
}

// A typed text that is one of the list's items takes effect on Enter; any other text gives way
// to the chosen item and changes nothing; a box with no item chosen changes nothing either.
TEST_CASE(typed_values_take_effect_on_enter)
{
    eqsettings s = eqdefaults();
    s.p.gaintext = "-2";
    eqparams p = s.p;
    heardsession heard("typed-eq", eqsettingstext(s.p, s.w), p);
    if (!heard.ok())
        return;
    auto& [e, a, win] = heard;
    a.play(10000);

    HWND gain = control(win, eqgain);
    a.pause();
    EXPECT_TRUE(typeinto(gain, "-5"));
    EXPECT_EQ(chosen(gain), std::string("-5")) << "the typed item is chosen";
    p.gaintext = "-5";
    eqreferencegain(p);
    a.resume();
    a.play(20000);
    a.expectsame("-5 typed");

    EXPECT_TRUE(typeinto(gain, "abc"));
    EXPECT_EQ(shown(gain), std::string("-5")) << "a text that is no item gives way";
    EXPECT_EQ(chosen(gain), std::string("-5"));
    a.play(20000);
    a.expectsame("abc typed");

    // The next step down is from -5.
    a.pause();
    input::key("Down");
    ready_after_input(gain);
    EXPECT_EQ(chosen(gain), std::string("-6"));
    p.gaintext = "-6";
    eqreferencegain(p);
    a.resume();
    a.play(20000);
    a.expectsame("Down");

    // The order box (the keys "S" and "L" are the editor's own, so no text with them is typed).
    a.pause();
    EXPECT_TRUE(typeinto(control(win, eqorder), "3"));
    EXPECT_EQ(chosen(control(win, eqorder)), std::string("3"));
    p.order = 3;
    eqreference(p);
    a.resume();
    a.play(20000);
    a.expectsame("order typed");
    e.closepluginmain();
    eqsettings after = readeq(e);
    EXPECT_EQ(after.p.gaintext, std::string("-6")) << "never an empty gain line";
    EXPECT_EQ(after.p.order, 3);

    // velmora: a type box whose typed text is no item keeps its type, and so does one whose
    // list has no item chosen (nothing is silence, type 0).
    echosettings es = echodefaults();
    es.params.echotype = 3;
    session ed(true, "typed-echo", echosettingstext(es));
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    EXPECT_TRUE(typeinto(ed.at(typeslot), "loud"));
    EXPECT_EQ(shown(ed.at(typeslot)), std::string("serial"));
    EXPECT_TRUE(typeinto(ed.at(volslot(1)), "55"));
    EXPECT_EQ(chosen(ed.at(volslot(1))), std::string("55"));
    ed.e.closepluginmain();
    echosettings after2 = readechosettings(readbytes(ed.e.ini));
    EXPECT_EQ(after2.params.echotype, 3);
    EXPECT_EQ(after2.params.tapvol[1], 0.55f);
}

// The Enter that answers the question of "L" stays in the question: the loaded gain, which is
// in no list, is what is heard and shown, and no "l" was typed anywhere.
TEST_CASE(an_enter_that_answers_a_box_stays_there)
{
    eqsettings s = eqdefaults();
    s.p.gaintext = "-2";
    std::string b = eqsettingstext(s.p, s.w);
    effect e = load(false, "enter-eq", &b);
    EXPECT_TRUE(loaded(e));
    if (!loaded(e))
        return;
    eqparams preset = s.p;
    preset.gaintext = "2.5";
    preset.lowtext = "3";
    writebytes(e.folder + "\\save\\odd.brin", brintext(preset));
    audio a({{&e, eqsample}});
    HWND win = openeq(a, e, s.p);
    if (!win)
        return;
    focus(win);
    a.pause();
    input::key("l");
    HWND dialog = filedialog("load brin");
    EXPECT_TRUE(dialog != nullptr);
    if (dialog)
        typefilename(dialog, "odd.brin");
    HWND question = messagebox("load brin");
    EXPECT_TRUE(question != nullptr);
    input::key("Return");
    EXPECT_TRUE(closed(question));
    EXPECT_TRUE(ready_after_input(win));
    eqreference(preset);
    a.resume();
    a.play(20000);
    a.expectsame("loaded, the question answered with Enter");
    EXPECT_EQ(shown(control(win, eqgain)), std::string("2.5")) << "the gain in effect, no typed l";
    EXPECT_EQ(chosen(control(win, eqlow)), std::string("3"));
    e.closepluginmain();
    EXPECT_EQ(readeq(e).p.gaintext, std::string("2.5"));
}

// The dialogs open over the editor, owned by it, which is disabled meanwhile and has the
// focus again after; a close request during a dialog ends the editor once it is answered.
TEST_CASE(dialogs_belong_to_the_editor)
{
    echosettings s = echodefaults();
    s.presets.winx = 380;
    s.presets.winy = 300;
    session ed(true, "owned", echosettingstext(s));
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    RECT er;
    GetWindowRect(ed.win, &er);
    POINT middle = {(er.left + er.right) / 2, (er.top + er.bottom) / 2};

    EXPECT_TRUE(press(ed.at(saveslot)));
    HWND dialog = filedialog("save mora");
    EXPECT_TRUE(dialog != nullptr);
    if (!dialog)
        return;
    EXPECT_TRUE(GetWindow(dialog, GW_OWNER) == ed.win) << "the editor owns the file dialog";
    EXPECT_TRUE(!IsWindowEnabled(ed.win)) << "and is disabled while it is shown";
    EXPECT_TRUE(!(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW)) << "no task bar entry";
    if (screen::managed()) {
        // What the window manager is told: a window of the editor's, kept off the task bar.
        std::string x = std::to_string(screen::xwindow(dialog));
        std::string state = screen::shell("xprop -id " + x + " _NET_WM_STATE WM_TRANSIENT_FOR");
        std::printf("  the dialog's X properties: %s", state.c_str());
        EXPECT_TRUE(state.find("_NET_WM_STATE_SKIP_TASKBAR") != std::string::npos) << state;
        char owner[32];
        std::snprintf(owner, sizeof owner, "0x%lx", screen::xwindow(ed.win));
        EXPECT_TRUE(state.find(std::string("WM_TRANSIENT_FOR(WINDOW): window id # ") + owner) != std::string::npos)
            << state << " (the editor is " << owner << ")";
    }
    RECT dr;
    GetWindowRect(dialog, &dr);
    EXPECT_TRUE(PtInRect(&dr, middle)) << "over the editor: dialog at " << dr.left << "," << dr.top;
    // A click where "load" is, if the dialog leaves it in view, opens nothing more.
    RECT lr;
    GetWindowRect(ed.at(loadslot), &lr);
    POINT load = {(lr.left + lr.right) / 2, (lr.top + lr.bottom) / 2};
    if (WindowFromPoint(load) == ed.at(loadslot)) {
        input::click(load.x, load.y);
        EXPECT_TRUE(filedialog("load mora", 1000) == nullptr) << "a second dialog from under the first";
    }
    typefilename(dialog, "bad.txt");
    HWND notice = messagebox("notice");
    EXPECT_TRUE(notice != nullptr);
    if (notice) {
        EXPECT_TRUE(GetWindow(notice, GW_OWNER) == ed.win) << "the editor owns the notice";
        EXPECT_TRUE(!IsWindowEnabled(ed.win));
        GetWindowRect(notice, &dr);
        EXPECT_TRUE(PtInRect(&dr, middle)) << "the notice over the editor: at " << dr.left << "," << dr.top;
        clickbutton(notice, "OK");
    }
    EXPECT_TRUE(ready_after_input(ed.win));
    EXPECT_TRUE(screen::waitfor([&] { return IsWindowEnabled(ed.win) && activewindow(ed.win) == ed.win; }))
        << "the editor has the focus again";
    EXPECT_TRUE(GetForegroundWindow() == ed.win);

    // The host asks the editor to close while the load dialog is open: it ends once the
    // dialog is answered.
    EXPECT_TRUE(press(ed.at(loadslot)));
    dialog = filedialog("load mora");
    EXPECT_TRUE(dialog != nullptr);
    ed.e.pluginclose();
    EXPECT_TRUE(staysopen(ed.e, ed.win)) << "the dialog's sequence first";
    EXPECT_TRUE(IsWindow(dialog));
    if (dialog)
        clickbutton(dialog, "Cancel");
    EXPECT_TRUE(gone(ed.e, 3000)) << "then the editor ends";
    ed.e.closepluginmain();
}

// Values that no list holds show as the box's text; the preset button names the slot in use;
// the load dialog finds a name typed without ".mora".
TEST_CASE(values_in_no_list_are_shown)
{
    echosettings s = echodefaults();
    s.params.tapdelay[1] = 110.0f;
    s.params.tapvol[2] = 1e30f;
    s.params.tapvol[3] = 0.7f;
    s.presets.presetnum = 2147483647;
    std::string b = echosettingstext(s);
    effect e = load(true, "nolist", &b);
    EXPECT_TRUE(loaded(e));
    if (!loaded(e))
        return;
    echoparams preset = s.params;
    preset.tapdelay[1] = 330.0f;
    preset.tapvol[2] = 0.7f;
    preset.tapvol[3] = 1.25f;
    preset.tapdelay[4] = 670.0f;
    writebytes(e.folder + "\\save\\p330.mora", moratext(preset));
    audio a({{&e, echosample}});
    HWND win = openecho(a, e, s.params);
    if (!win)
        return;
    EXPECT_EQ(shown(control(win, delayslot(1))), std::string("110"));
    EXPECT_EQ(chosen(control(win, delayslot(1))), std::string(""));
    EXPECT_EQ(shown(control(win, volslot(2))), std::string("1e+32"));
    EXPECT_EQ(chosen(control(win, volslot(3))), std::string("70"));
    EXPECT_EQ(screen::text(control(win, presetslot)), std::string("preset4"));

    a.pause();
    EXPECT_TRUE(press(control(win, loadslot)));
    HWND dialog = filedialog("load mora");
    EXPECT_TRUE(dialog != nullptr);
    if (dialog)
        typefilename(dialog, "p330");
    HWND question = messagebox("load mora", 4000);
    EXPECT_TRUE(question != nullptr) << "p330 is found as p330.mora";
    if (question) {
        EXPECT_EQ(screen::dialogtext(question), "load " + e.folder + "\\save\\p330.mora ?");
        clickbutton(question, "OK");
    } else {
        // Wine's own "does not exist" box, then the dialog: give up.
        for (HWND w : screen::topwindows("#32770"))
            if (GetWindow(w, GW_OWNER) == dialog)
                screen::pressbutton(w, "OK");
        screen::waitfor([] { return false; }, 300);
        if (IsWindow(dialog))
            screen::pressbutton(dialog, "Cancel");
    }
    EXPECT_TRUE(ready_after_input(win));
    echoreference(preset);
    a.resume();
    a.play(20000);
    a.expectsame("the preset");
    EXPECT_EQ(shown(control(win, delayslot(1))), std::string("330")) << "what is heard is shown";
    EXPECT_EQ(chosen(control(win, volslot(2))), std::string("70"));
    EXPECT_EQ(shown(control(win, volslot(3))), std::string("125"));
    EXPECT_EQ(shown(control(win, delayslot(4))), std::string("670"));
    e.closepluginmain();

    s.presets.presetnum = -5;
    writebytes(e.ini, echosettingstext(s));
    e.plugininit();
    win = openeditor(e);
    if (!win)
        return;
    EXPECT_EQ(screen::text(control(win, presetslot)), std::string("preset1"));
    e.closepluginmain();

    // velbrin: a preset's gain of 7.5 and an empty mid frequency show what is heard.
    eqsettings q = eqdefaults();
    q.p.lowtext = "7.5";
    q.p.midfreqtext = "";
    session eq(false, "nolist-eq", eqsettingstext(q.p, q.w));
    EXPECT_TRUE(eq.ok());
    if (!eq.ok())
        return;
    EXPECT_EQ(shown(eq.at(eqlow)), std::string("7.5"));
    EXPECT_EQ(shown(eq.at(eqmidfreq)), std::string("0"));
    eq.e.closepluginmain();
}

// Far off the screen, the whole window comes back onto it, its buttons where a click finds them.
TEST_CASE(whole_window_on_the_screen)
{
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    echosettings s = echodefaults();
    s.presets.winx = 5000;
    s.presets.winy = 5000;
    session ed(true, "onscreen", echosettingstext(s));
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    RECT r;
    GetWindowRect(ed.win, &r);
    std::printf("  screen %dx%d, velmora at %ld,%ld-%ld,%ld\n", width, height, r.left, r.top, r.right, r.bottom);
    if (width >= 320 && height >= 210) {
        EXPECT_EQ(r.left, width - 320);
        EXPECT_EQ(r.top, height - 210);
    } else {
        EXPECT_EQ(r.left, 0) << "the left edge wins on a small screen";
        EXPECT_EQ(r.top, 0) << "the top edge wins on a small screen";
    }
    // The quit button is clicked where it is.
    RECT q;
    GetWindowRect(ed.at(quitslot), &q);
    if (q.bottom <= height) {
        input::clickmiddle(ed.at(quitslot));
        EXPECT_TRUE(gone(ed.e, 3000)) << "quit, clicked where it is";
    }
    ed.e.closepluginmain();
    echosettings after = readechosettings(readbytes(ed.e.ini));
    EXPECT_EQ(after.presets.winx, r.left);
    EXPECT_EQ(after.presets.winy, r.top);

    eqsettings es = eqdefaults();
    es.w = {5000, 5000};
    session eq(false, "onscreen-eq", eqsettingstext(es.p, es.w));
    EXPECT_TRUE(eq.ok());
    if (!eq.ok())
        return;
    GetWindowRect(eq.win, &r);
    EXPECT_EQ(r.left, width >= 300 ? width - 300 : 0);
    EXPECT_EQ(r.top, height >= 150 ? height - 150 : 0);
    eq.e.closepluginmain();
}

// velbrin's "S" and "L" open their dialogs and reach no box as typed text; pressed together,
// "L" loads and then "S" saves.
TEST_CASE(keys_s_and_l_type_nothing)
{
    eqsettings s = eqdefaults();
    s.p.gaintext = "-2";
    session eq(false, "keys", eqsettingstext(s.p, s.w));
    EXPECT_TRUE(eq.ok());
    if (!eq.ok())
        return;
    HWND gain = eq.at(eqgain);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(gain, &info);
    for (const char* k : {"s", "l"}) {
        input::clickmiddle(info.hwndItem); // the gain box's field has the keys
        ready_after_input(eq.win);
        input::key(k);
        HWND dialog = filedialog(std::string(k) == "s" ? "save brin" : "load brin");
        EXPECT_TRUE(dialog != nullptr) << k;
        EXPECT_EQ(shown(gain), std::string("-2")) << k << " typed into the gain box";
        if (dialog)
            clickbutton(dialog, "Cancel");
        EXPECT_TRUE(ready_after_input(eq.win));
        EXPECT_EQ(shown(gain), std::string("-2")) << k << " after the dialog";
    }

    // Both together: the load dialog, then the save dialog.
    focus(eq.win);
    input::xdotool("keydown l keydown s");
    HWND first = filedialog("load brin");
    input::xdotool("keyup l keyup s");
    EXPECT_TRUE(first != nullptr) << "L first";
    if (first)
        clickbutton(first, "Cancel");
    HWND second = filedialog("save brin");
    EXPECT_TRUE(second != nullptr) << "then S";
    if (second)
        clickbutton(second, "Cancel");
    EXPECT_TRUE(ready_after_input(eq.win));
    EXPECT_TRUE(filedialog("load brin", 800) == nullptr) << "each press once";
    EXPECT_EQ(shown(gain), std::string("-2"));
    eq.e.closepluginmain();
}

// The user closes the editor and its settings file cannot be written: a notice names the file.
// A close that the host asks for shows nothing.
TEST_CASE(unwritable_settings_are_told)
{
    echosettings s = echodefaults();
    session ed(true, "unwritable", echosettingstext(s));
    EXPECT_TRUE(ed.ok());
    if (!ed.ok())
        return;
    std::string old = readbytes(ed.e.ini);
    SetFileAttributesA(ed.e.ini.c_str(), FILE_ATTRIBUTE_READONLY);
    struct ending {
        const char* what;
        void (*end)(HWND win);
    };
    const ending endings[] = {
        {"quit", [](HWND win) { press(control(win, quitslot)); }},
        {"Escape",
         [](HWND win) {
             focus(win);
             input::key("Escape");
         }},
        {"the close box", [](HWND win) { EXPECT_TRUE(clickclosebox(win)); }},
    };
    for (const ending& end : endings) {
        EXPECT_TRUE(pick(ed.at(typeslot), "serial")) << end.what;
        end.end(ed.win);
        HWND notice = messagebox("notice");
        EXPECT_EQ(notice ? screen::dialogtext(notice) : "<none>",
                  "settings not saved: " + ed.e.folder + "/velmora.ini cannot be written")
            << end.what;
        if (notice) {
            EXPECT_TRUE(GetWindow(notice, GW_OWNER) == ed.win) << end.what;
            clickbutton(notice, "OK");
        }
        EXPECT_TRUE(gone(ed.e)) << end.what;
        ed.e.closepluginmain();
        ed.open();
        if (!ed.ok())
            return;
    }
    EXPECT_TRUE(pick(ed.at(typeslot), "off"));
    EXPECT_TRUE(returnswithin(ed.e.closepluginmain, 5000)) << "the host's close shows nothing";
    EXPECT_TRUE(messagebox("notice", 500) == nullptr);
    SetFileAttributesA(ed.e.ini.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readbytes(ed.e.ini), old);
}

// Every label, button caption and list item fits its control in the font it is drawn with.
TEST_CASE(labels_fit)
{
    for (bool echo : {true, false}) {
        std::string b = echo ? echosettingstext(echodefaults()) : [] {
            eqsettings q = eqdefaults();
            return eqsettingstext(q.p, q.w);
        }();
        session ed(echo, echo ? "labels-echo" : "labels-eq", b);
        EXPECT_TRUE(ed.ok());
        if (!ed.ok())
            return;
        for (HWND c : screen::children(ed.win)) {
            std::string kind = screen::classof(c);
            RECT r;
            GetClientRect(c, &r);
            if (lstrcmpiA(kind.c_str(), "Static") == 0 || lstrcmpiA(kind.c_str(), "Button") == 0) {
                std::string text = screen::text(c);
                // A button's caption keeps clear of its edge; a check box's of its box.
                int room = lstrcmpiA(kind.c_str(), "Static") == 0  ? r.right
                    : (GetWindowLongA(c, GWL_STYLE) & BS_CHECKBOX) ? r.right - 16
                                                                   : r.right - 4;
                int need = textwidth(c, text);
                std::printf("  %s \"%s\": %d of %d pixels\n", kind.c_str(), text.c_str(), need, room);
                EXPECT_TRUE(need <= room) << "\"" << text << "\" needs " << need << " pixels, has " << room;
            } else if (lstrcmpiA(kind.c_str(), "ComboBox") == 0) {
                COMBOBOXINFO info = {};
                info.cbSize = sizeof info;
                GetComboBoxInfo(c, &info);
                int room = info.rcItem.right - info.rcItem.left;
                // The lists run from the longest value down, or are words: their first, second
                // and last items are the widest (each item costs the editor's loop a turn).
                int widest = 0;
                std::string longest;
                int n = static_cast<int>(SendMessageA(c, CB_GETCOUNT, 0, 0));
                for (int i : {0, 1, 2, n - 1}) {
                    if (i < 0 || i >= n)
                        continue;
                    std::string item = itemtext(c, i);
                    int w = textwidth(info.hwndItem, item);
                    if (w > widest) {
                        widest = w;
                        longest = item;
                    }
                }
                std::printf("  combo box \"%s\": %d of %d pixels\n", longest.c_str(), widest, room);
                EXPECT_TRUE(widest <= room) << "\"" << longest << "\" needs " << widest << " pixels, has " << room;
            }
        }
        ed.e.closepluginmain();
    }
}
