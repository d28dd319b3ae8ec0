// velmora's editor: a row of volume, delay and feedback lists and an on/off box for each of the
// four taps, the echo type, the preset slots, and "save" and "load" for preset files. Every
// choice changes the parameters as one update, heard at the next sample.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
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

// The parameters the window has places of its own for: the type and the taps'. One added to
// the table after them gets a row of its own below (extrarow).
constexpr int placed = 1 + echotaps * 4;

// Each parameter's list as the table lays it out (empty for a toggle): a tap's volume "200" ..
// "0" in percent, delay "2000" .. "25" in ms, feedback "99" .. "0" in percent after an empty
// entry. Made by editorlists, before the editor's thread needs them.
std::vector<std::vector<std::string>> lists;

const int rowy[5] = {0, 23, 53, 83, 113};

// The control of each parameter: "win.type", then "win.echo<n>", "win.vol<n>", "win.delay<n>",
// "win.feedback<n>" for tap n's on, volume, delay and feedback; "win.<symbol>" after them.
std::string control(int index)
{
    if (index == echotypeparameter)
        return "win.type";
    if (index >= placed)
        return std::string("win.") + echoparameters()[index].symbol;
    static const char* const kinds[] = {"echo", "vol", "delay", "feedback"};
    return std::string("win.") + kinds[static_cast<int>(echofieldof(index))] + std::to_string(echotapof(index));
}

std::string tapcontrol(tapfield f, int n) { return control(echotapparameter(n, f)); }

const std::vector<std::string>& listof(tapfield f, int n) { return lists[echotapparameter(n, f)]; }

// Every change of the parameters is one update under the writer lock.
template <class change> void changeecho(change apply)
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

void showtap(tapfield f, int n, double item, double shown, int fill)
{
    const std::string box = tapcontrol(f, n);
    if (fill == 1)
        combofill(box, listof(f, n));
    showvalue(box, listof(f, n), doubletext(std::floor(item)), shown);
}

void showon(const std::string& box, bool on)
{
    if (on)
        guicheck(box);
    else
        guiuncheck(box);
}

void refreshcontrols(int fill)
{
    echoparams p = current();
    for (int n = 1; n <= echotaps; n++) {
        // The small addends make stored values such as 0.29 (0.28999...) show as "29".
        showtap(tapfield::vol, n, 100.001 * p.tapvol[n], 100.0 * p.tapvol[n], fill);
        showtap(tapfield::delay, n, 0.001 + p.tapdelay[n], p.tapdelay[n], fill);
        showtap(tapfield::feedback, n, 100.001 * p.tapfeedback[n], 100.0 * p.tapfeedback[n], fill);
        showon(tapcontrol(tapfield::on, n), p.tapon[n] == 1);
    }
    comboselect(control(echotypeparameter), p.echotype);
    for (int index = placed; index < echoparametercount; index++) {
        const parameter& param = echoparameters()[index];
        const double value = echovalue(p, index);
        if (fill == 1 && param.kind != paramkind::toggle)
            combofill(control(index), lists[index]);
        if (param.kind == paramkind::toggle)
            showon(control(index), value == 1);
        else if (param.kind == paramkind::choice)
            comboselect(control(index), listed(param, value) ? static_cast<int>(value) + 1 : 0);
        else
            showvalue(control(index), lists[index], valuetext(value), value);
    }
}

// What a choice in the control of a parameter changes: a toggle's flag flipped (the box shows
// the flipped flag; the box's own mark is never read), a choice's item, or the number of a
// list's chosen text. Nothing changes when no item is chosen.
void chosenproc(int index)
{
    const parameter& param = echoparameters()[index];
    const std::string box = control(index);
    if (param.kind == paramkind::toggle) {
        double on = 0;
        changeecho([&](echoparams& p) {
            setechovalue(p, index, echovalue(p, index) == 1 ? 0 : 1);
            on = echovalue(p, index);
        });
        showon(box, on == 1);
        return;
    }
    double value;
    if (param.kind == paramkind::choice) {
        int item = 0;
        combogetindex(box, item);
        if (item == 0)
            return;
        value = item - 1;
    } else if (!chosen(box, lists[index], value)) {
        return;
    }
    changeecho([&](echoparams& p) { setechovalue(p, index, value); });
}

// Each parameter's control has a procedure of its own that names its parameter.
const std::array<guiproc, echoparametercount> procs
    = indexprocs<chosenproc>(std::make_integer_sequence<int, echoparametercount>{});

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

} // namespace

const int editorwidth = 320;
const int editorheight = 210 + (echoparametercount - placed) * extrarowheight;

void editorlists()
{
    lists.clear();
    for (const parameter& p : echoparameters())
        lists.push_back(p.kind == paramkind::toggle ? std::vector<std::string>() : listtexts(p));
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
    for (int n = 1; n <= echotaps; n++) {
        auto proc = [n](tapfield f) { return procs[echotapparameter(n, f)]; };
        combobox(tapcontrol(tapfield::vol, n), proc(tapfield::vol), 20, rowy[n], 60, 300);
        combobox(tapcontrol(tapfield::delay, n), proc(tapfield::delay), 90, rowy[n], 60, 300);
        combobox(tapcontrol(tapfield::feedback, n), proc(tapfield::feedback), 160, rowy[n], 60, 300);
        checkbox(tapcontrol(tapfield::on, n), "echo" + std::to_string(n), proc(tapfield::on), 230, rowy[n], 60, 20);
    }
    button("win.quit", "quit", quitproc, 20, 148, 50, 25, 0);
    button("win.preset", "preset", presetproc, 89, 148, 60, 25, 0);
    button("win.save", "save", savepreset, 160, 155, 38, 18, 0);
    button("win.load", "load", loadpreset, 202, 155, 38, 18, 0);
    combobox(control(echotypeparameter), procs[echotypeparameter], 246, 148, 63, 300);
    for (int index = placed; index < echoparametercount; index++)
        extrarow(echoparameters()[index], control(index), procs[index], 180 + (index - placed) * extrarowheight);

    openwindow("win", caption, place.winx, place.winy, editorwidth, editorheight, 0xA0000, 0);
    trapclose("win", quitproc);

    refreshcontrols(1);
    for (const std::string& type : listtexts(echoparameters()[echotypeparameter]))
        comboadd(control(echotypeparameter), type);
    echoparams p = current();
    comboselect(control(echotypeparameter), p.echotype);
    int slot;
    {
        writeguard guard;
        slot = presets.presetnum;
    }
    settext("win.preset", presetcaption(slot));
    // Whatever font Wine gives, the labels and list items fit their places.
    fitfonts("win", 8);
}

void editorturn() { }
