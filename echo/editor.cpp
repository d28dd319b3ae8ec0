// velmora's editor: a row of volume, delay and feedback lists and an on/off box for each of the
// four taps, the echo type, the preset slots, and "save" and "load" for preset files. Every
// choice changes the parameters as one update, heard at the next sample.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/values.h"
#include "common/writerlock.h"
#include "echo/description.h"
#include "echo/instance.h"
#include "echo/presets.h"
#include "echo/settings.h"
#include "gui/gui.h"
#include "shell/editing.h"
#include "shell/effect.h"
#include "shell/exports.h"

namespace {

std::array<std::string, 201> vollist;      // "200" .. "0", percent
std::array<std::string, 101> delaylist;    // "2000" .. "25" in 80 entries, milliseconds
std::array<std::string, 101> feedbacklist; // entry 0 empty, then "99" .. "0", percent

const int rowy[5] = {0, 23, 53, 83, 113};

std::string tapcontrol(const char* kind, int n) { return std::string("win.") + kind + std::to_string(n); }

// Every change of the parameters is one update under the writer lock.
template <class change>
void changeecho(change apply)
{
    writeguard guard;
    apply(echo);
    updateecho();
}

echoparams current()
{
    writeguard guard;
    return echo;
}

// The number a list's chosen text stands for; false, with nothing to change, when no item is
// chosen (a typed text that is no item, say).
bool chosen(const std::string& control, const stringarray& list, double& value)
{
    std::string text = combogettext(control, list);
    if (text.empty())
        return false;
    value = textvalue(text);
    return true;
}

// Chooses the item that shows a value; a value that is no item of the list (a preset's 110 ms)
// is shown as the box's own text with nothing chosen, so that what is shown is what is heard.
void showvalue(const std::string& box, const stringarray& list, const std::string& item, double value)
{
    comboselecttext(box, item, list);
    if (combogettext(box, list) == item)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    comboselect(box, 0);
    settext(box, text);
}

// The slot the button names: the one in use, whatever the file said.
std::string presetcaption(int slot) { return "preset" + std::to_string(std::max(1, std::min(4, slot))); }

void refreshcontrols(int fill)
{
    echoparams p = current();
    for (int n = 1; n <= 4; n++) {
        // The small addends make stored values such as 0.29 (0.28999...) show as "29".
        if (fill == 1)
            combofill(tapcontrol("vol", n), vollist);
        showvalue(tapcontrol("vol", n), vollist, doubletext(std::floor(100.001 * p.tapvol[n])),
                  100.0 * p.tapvol[n]);
        if (fill == 1)
            combofill(tapcontrol("delay", n), delaylist);
        showvalue(tapcontrol("delay", n), delaylist, doubletext(std::floor(0.001 + p.tapdelay[n])),
                  p.tapdelay[n]);
        if (fill == 1)
            combofill(tapcontrol("feedback", n), feedbacklist);
        showvalue(tapcontrol("feedback", n), feedbacklist,
                  doubletext(std::floor(100.001 * p.tapfeedback[n])), 100.0 * p.tapfeedback[n]);
        if (p.tapon[n] == 1)
            guicheck(tapcontrol("echo", n));
        else
            guiuncheck(tapcontrol("echo", n));
    }
    comboselect("win.type", p.echotype);
}

void volproc(int n)
{
    double percent;
    if (!chosen(tapcontrol("vol", n), vollist, percent))
        return;
    float v = static_cast<float>(percent / 100.0);
    changeecho([&](echoparams& p) { p.tapvol[n] = v; });
}

void delayproc(int n)
{
    double ms;
    if (!chosen(tapcontrol("delay", n), delaylist, ms))
        return;
    float v = static_cast<float>(ms);
    changeecho([&](echoparams& p) { p.tapdelay[n] = v; });
}

void feedbackproc(int n)
{
    double percent;
    if (!chosen(tapcontrol("feedback", n), feedbacklist, percent))
        return;
    float v = static_cast<float>(percent / 100.0);
    changeecho([&](echoparams& p) { p.tapfeedback[n] = v; });
}

// The box shows the flipped flag; the box's own mark is never read.
void echoproc(int n)
{
    int on = 0;
    changeecho([&](echoparams& p) {
        p.tapon[n] = p.tapon[n] == 1 ? 0 : 1;
        on = p.tapon[n];
    });
    if (on == 1)
        guicheck(tapcontrol("echo", n));
    else
        guiuncheck(tapcontrol("echo", n));
}

// Each per-tap control has a procedure of its own that names its tap.
template <int n> void volfor() { volproc(n); }
template <int n> void delayfor() { delayproc(n); }
template <int n> void feedbackfor() { feedbackproc(n); }
template <int n> void echofor() { echoproc(n); }
const guiproc volprocs[5] = {nullptr, volfor<1>, volfor<2>, volfor<3>, volfor<4>};
const guiproc delayprocs[5] = {nullptr, delayfor<1>, delayfor<2>, delayfor<3>, delayfor<4>};
const guiproc feedbackprocs[5] = {nullptr, feedbackfor<1>, feedbackfor<2>, feedbackfor<3>,
                                  feedbackfor<4>};
const guiproc echoprocs[5] = {nullptr, echofor<1>, echofor<2>, echofor<3>, echofor<4>};

void typeproc()
{
    int type = 0;
    combogetindex("win.type", type);
    if (type == 0)
        return;
    changeecho([&](echoparams& p) { p.echotype = type; });
}

// The window stays until the loop has ended and the toolkit closes it.
void quitproc() { userclose(); }

// Keeps what is heard in the current slot and moves on to the next, 1 -> 2 -> 3 -> 4 -> 1.
void presetproc()
{
    int slot;
    {
        writeguard guard;
        echopresets& s = presets;
        s.presetnum = std::max(1, std::min(4, static_cast<int>(s.presetnum)));
        slot = s.presetnum;
        for (int t = 1; t <= 4; t++) {
            s.presetvol[t][slot] = echo.tapvol[t];
            s.presetdelay[t][slot] = echo.tapdelay[t];
            s.presetfeedback[t][slot] = echo.tapfeedback[t];
            s.preseton[t][slot] = static_cast<float>(echo.tapon[t]);
        }
        s.presettype[slot] = echo.echotype;
        slot = slot == 4 ? 1 : slot + 1;
        s.presetnum = slot;
        for (int t = 1; t <= 4; t++) {
            echo.tapvol[t] = s.presetvol[t][slot];
            echo.tapdelay[t] = s.presetdelay[t][slot];
            echo.tapfeedback[t] = s.presetfeedback[t][slot];
            echo.tapon[t] = tointeger(s.preseton[t][slot]);
        }
        echo.echotype = std::max(1, std::min(3, static_cast<int>(s.presettype[slot])));
        updateecho();
    }
    settext("win.preset", presetcaption(slot));
    refreshcontrols(0);
}

void savepreset() { savepresetfile(morakind, toolkitdialogs(), presetfolder()); }

void loadpreset()
{
    if (loadpresetfile(morakind, toolkitdialogs(), presetfolder()))
        refreshcontrols(0);
}

// A list as the parameters' table lays it out; every tap's is the same.
template <size_t n>
void filllist(std::array<std::string, n>& list, tapfield f)
{
    std::vector<std::string> texts = listtexts(echoparameters()[echotapparameter(1, f)]);
    for (size_t i = 0; i < n; i++)
        list[i] = i < texts.size() ? texts[i] : std::string();
}

} // namespace

const int editorwidth = 320;
const int editorheight = 210;

void editorlists()
{
    filllist(vollist, tapfield::vol);
    filllist(delaylist, tapfield::delay);
    filllist(feedbacklist, tapfield::feedback);
}

void buildeditor(windowplace place)
{
    std::string caption = editorcaption("velmora.dll");
    guiinit();
    setwindowcolor(250, 200, 0);
    // The boxes' own font would leave "combine" too wide for the type box's 63 pixels.
    seteditfont(DEFAULT_GUI_FONT, 10, 0);

    statictext("win.tvol", "volume", 20, 4, 60, 16, 0);
    statictext("win.tdelay", "delay ms", 90, 4, 60, 16, 0);
    statictext("win.tfeedback", "feedback", 160, 4, 60, 16, 0);
    for (int n = 1; n <= 4; n++) {
        combobox(tapcontrol("vol", n), volprocs[n], 20, rowy[n], 60, 300);
        combobox(tapcontrol("delay", n), delayprocs[n], 90, rowy[n], 60, 300);
        combobox(tapcontrol("feedback", n), feedbackprocs[n], 160, rowy[n], 60, 300);
        checkbox(tapcontrol("echo", n), "echo" + std::to_string(n), echoprocs[n], 230, rowy[n], 60, 20);
    }
    button("win.quit", "quit", quitproc, 20, 148, 50, 25, 0);
    button("win.preset", "preset", presetproc, 89, 148, 60, 25, 0);
    button("win.save", "save", savepreset, 160, 155, 38, 18, 0);
    button("win.load", "load", loadpreset, 202, 155, 38, 18, 0);
    combobox("win.type", typeproc, 246, 148, 63, 300);

    openwindow("win", caption, place.winx, place.winy, editorwidth, editorheight, 0xA0000, 0);
    trapclose("win", quitproc);

    refreshcontrols(1);
    for (const std::string& type : echoparameters()[echotypeparameter].items)
        comboadd("win.type", type);
    echoparams p = current();
    comboselect("win.type", p.echotype);
    int slot;
    {
        writeguard guard;
        slot = presets.presetnum;
    }
    settext("win.preset", presetcaption(slot));
    // Whatever font Wine gives, the labels and list items fit their places.
    fitfonts("win", 8);
}

void editorturn() {}
