// The package's factory presets, each loaded into the real editor through its load dialog:
// every box then shows the preset's value as the chosen item of its list, and so does the
// editor opened again on the settings it wrote.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/values.h"
#include "echo/settings.h"
#include "equalizer/settings.h"
#include "tests/editors/host.h"
#include "tests/editors/opening.h"

using namespace host;

namespace {

// The package's folder "save", as the build made it.
std::string factoryfolder()
{
    const char* folder = std::getenv("FACTORYPRESETS");
    return folder ? check::winpath(folder) : std::string();
}

std::vector<std::string> factory(const char* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((factoryfolder() + "\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

bool checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A list's text for a value that should be one of its items: the whole number it stands for.
// A value between two items is given as it is, which no item equals.
std::string itemfor(double value)
{
    double whole = std::round(value);
    return std::fabs(value - whole) < 1e-3 ? doubletext(whole) : doubletext(value);
}

// The load dialog: the name typed, the question confirmed.
void answerload(HWND dialog, const std::string& title, const std::string& name)
{
    EXPECT_TRUE(dialog != nullptr) << title;
    if (!dialog || !typefilename(dialog, name))
        return;
    HWND confirm = messagebox(title);
    EXPECT_TRUE(confirm != nullptr) << "the question of " << title;
    if (confirm)
        clickbutton(confirm, "OK");
}

// velmora's controls by registry slot.
int volslot(int n) { return 4 * n; }
int delayslot(int n) { return 4 * n + 1; }
int feedbackslot(int n) { return 4 * n + 2; }
int echoslot(int n) { return 4 * n + 3; }
enum { loadslot = 23, typeslot };

void expectechoboxes(HWND win, const echoparams& p, const std::string& when)
{
    const char* const types[] = {"", "off", "combine", "serial"};
    for (int t = 1; t <= 4; t++) {
        EXPECT_EQ(chosen(control(win, volslot(t))), itemfor(100.0 * p.tapvol[t])) << when << ", tap " << t << " volume";
        EXPECT_EQ(chosen(control(win, delayslot(t))), itemfor(p.tapdelay[t])) << when << ", tap " << t << " delay";
        EXPECT_EQ(chosen(control(win, feedbackslot(t))), itemfor(100.0 * p.tapfeedback[t]))
            << when << ", tap " << t << " feedback";
        EXPECT_EQ(checked(control(win, echoslot(t))), p.tapon[t] == 1) << when << ", tap " << t << " on";
    }
    EXPECT_EQ(chosen(control(win, typeslot)), std::string(p.echotype >= 1 && p.echotype <= 3 ? types[p.echotype] : "?"))
        << when << ", the type";
}

// velbrin's controls by registry slot.
enum { lowslot = 5, midslot, highslot, midfreqslot = 9, eqtypeslot = 11, orderslot = 14, gainslot };

void expecteqboxes(HWND win, const eqparams& p, const std::string& when)
{
    const char* const types[] = {"off", "equal", "cross"};
    EXPECT_EQ(chosen(control(win, lowslot)), p.lowtext) << when << ", low";
    EXPECT_EQ(chosen(control(win, midslot)), p.midtext) << when << ", mid";
    EXPECT_EQ(chosen(control(win, highslot)), p.hightext) << when << ", high";
    EXPECT_EQ(chosen(control(win, midfreqslot)), p.midfreqtext) << when << ", mid frequency";
    EXPECT_EQ(chosen(control(win, gainslot)), p.gaintext) << when << ", gain";
    EXPECT_EQ(chosen(control(win, orderslot)), integertext(p.order)) << when << ", order";
    EXPECT_EQ(chosen(control(win, eqtypeslot)), std::string(p.type >= 0 && p.type <= 2 ? types[p.type] : "?"))
        << when << ", type";
}

} // namespace

TEST_CASE(factory_presets_shown)
{
    EXPECT_TRUE(!factoryfolder().empty()) << "FACTORYPRESETS names the package's folder save";
    const std::vector<std::string> moras = factory("*.mora"), brins = factory("*.brin");
    EXPECT_EQ(moras.size(), 3u) << "echo presets in " << factoryfolder();
    EXPECT_EQ(brins.size(), 3u) << "equalizer presets in " << factoryfolder();

    // Each from settings unlike every preset, so that a box left as it was shows.
    echosettings start = readechosettings("");
    for (int t = 1; t <= 4; t++) {
        start.params.tapvol[t] = 0.07f;
        start.params.tapdelay[t] = 1975.0f;
        start.params.tapfeedback[t] = 0.03f;
    }
    for (const std::string& name : moras) {
        const std::string preset = readbytes(factoryfolder() + "\\" + name);
        echoparams p = start.params;
        readmora(preset, p);
        const std::string settings = echosettingstext(start);
        effect e = load(true, "factory-" + name, &settings);
        if (!loaded(e))
            continue;
        writebytes(e.folder + "\\save\\" + name, preset);
        e.plugininit();
        HWND win = openeditor(e, name);
        if (!win)
            continue;
        {
            screen::background user([&] { answerload(filedialog("load mora"), "load mora", name); });
            press(control(win, loadslot));
        }
        ready_after_input(win);
        expectechoboxes(win, p, name + " loaded");
        e.closepluginmain();
        win = openeditor(e, name + ", opened again");
        if (win)
            expectechoboxes(win, p, name + ", opened again");
        e.closepluginmain();
    }

    eqparams eqstart{};
    windowplace place{0, 0};
    readeqsettings("", eqstart, place);
    eqstart.lowtext = eqstart.midtext = eqstart.hightext = eqstart.gaintext = "-19";
    eqstart.midfreqtext = "1975";
    eqstart.order = 5;
    eqstart.type = 0;
    for (const std::string& name : brins) {
        const std::string preset = readbytes(factoryfolder() + "\\" + name);
        eqparams p = eqstart;
        readbrin(preset, p);
        const std::string settings = eqsettingstext(eqstart, place);
        effect e = load(false, "factory-" + name, &settings);
        if (!loaded(e))
            continue;
        writebytes(e.folder + "\\save\\" + name, preset);
        e.plugininit();
        HWND win = openeditor(e, name);
        if (!win)
            continue;
        // "L" while the editor is in front.
        RECT c;
        GetClientRect(win, &c);
        input::clickclient(win, c.right - 10, c.bottom - 10);
        screen::waitfor([&] { return GetForegroundWindow() == win; }, 3000);
        input::keydown("l");
        HWND dialog = filedialog("load brin");
        input::keyup("l");
        answerload(dialog, "load brin", name);
        ready_after_input(win);
        expecteqboxes(win, p, name + " loaded");
        e.closepluginmain();
        win = openeditor(e, name + ", opened again");
        if (win)
            expecteqboxes(win, p, name + ", opened again");
        e.closepluginmain();
    }
}
