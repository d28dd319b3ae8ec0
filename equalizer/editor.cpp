// velbrin's editor: lists for the three band gains, the mid frequency, the order, the type and
// the output gain, and the keys "L" and "S" for preset files while the window is in front.
// Every choice changes the parameters as one update, heard at the next sample.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common/values.h"
#include "common/writerlock.h"
#include "equalizer/description.h"
#include "equalizer/design.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "equalizer/presets.h"
#include "gui/gui.h"
#include "shell/editing.h"
#include "shell/effect.h"
#include "shell/exports.h"

namespace {

// The parameters the window has places of its own for. One added to the table after them gets
// a row of its own below (extrarow).
constexpr int placed = eqgain + 1;

// Each parameter's list as the table lays it out: entry 0 empty, then "20" .. "-20" dB for a
// gain; "2000" .. "500" Hz; the orders "1" .. "5"; the types. Made by editorlists, before the
// editor's thread needs them.
std::vector<std::vector<std::string>> lists;

// The control of each parameter: "win." and its symbol.
std::string control(int index) { return std::string("win.") + eqparameters()[index].symbol; }

// Every change is one update under the writer lock: a new design, or for the output gain
// alone the gain without one, so that the filters keep their memory.
template <class change> void changeeq(change apply, bool redesign = true)
{
    writeguard guard;
    apply(eq);
    if (redesign)
        designfilters();
    else
        applyoutgain();
}

eqparams current()
{
    writeguard guard;
    return eq;
}

// Chooses the item that is the parameter's text. A text that is no item (a preset's "7.5", or
// none at all) shows what is heard instead: the item of that number when there is one, else
// the number as the box's own text with nothing chosen.
void showtext(const std::string& box, const stringarray& list, const std::string& text, double heard)
{
    comboselecttext(box, text, list);
    if (!text.empty() && combogettext(box, list) == text)
        return;
    char number[32];
    std::snprintf(number, sizeof number, "%.6g", heard);
    comboselecttext(box, number, list);
    if (combogettext(box, list) == number)
        return;
    comboselect(box, 0);
    settext(box, number);
}

// Shows the texts, the order and the type; the numbers follow from the texts again, with
// nothing redesigned (whoever changed the texts has designed already).
void selectall()
{
    eqparams p = current();
    for (int index : {eqlow, eqmid, eqhigh, eqmidfreq, eqgain}) {
        const std::string& text = eqtextof(p, index);
        const double heard = index == eqmidfreq ? tointeger(textvalue(text)) : textvalue(text);
        showtext(control(index), lists[index], text, heard);
    }
    {
        writeguard guard;
        numericfromtexts(eq);
    }
    comboselect(control(eqorder), p.order);
    comboselect(control(eqtype), p.type + 1);
    for (int index = placed; index < eqparametercount; index++) {
        const parameter& param = eqparameters()[index];
        const double value = eqvalue(p, index);
        if (param.kind == paramkind::toggle) {
            if (value == 1)
                guicheck(control(index));
            else
                guiuncheck(control(index));
        } else if (param.map == enginemap::text) {
            showtext(control(index), lists[index], eqtextof(p, index), value);
        } else {
            const std::vector<double> values = listvalues(param);
            const auto at = std::find(values.begin(), values.end(), value);
            comboselect(control(index), at == values.end() ? 0 : static_cast<int>(at - values.begin()) + 1);
        }
    }
}

void refreshcontrols()
{
    selectall();
    guisetfocus(control(eqgain));
}

void quitproc() { userclose(); }

// What a choice in the control of a parameter changes: a gain's or the mid frequency's text
// and the number that follows from it, or the order or the type by the item's place. Nothing
// changes when no item is chosen. Every change but the output gain's redesigns.
void chosenproc(int index)
{
    const std::string box = control(index);
    if (eqparameters()[index].kind == paramkind::toggle) {
        changeeq([&](eqparams& p) { seteqvalue(p, index, eqvalue(p, index) == 1 ? 0 : 1); });
        selectall();
        return;
    }
    if (eqparameters()[index].map == enginemap::text) {
        std::string text = combogettext(box, lists[index]);
        if (text.empty())
            return;
        changeeq(
            [&](eqparams& p) {
                eqtextof(p, index) = text;
                seteqnumber(p, index, textvalue(text));
            },
            index != eqgain);
        return;
    }
    int item = 0;
    combogetindex(box, item);
    if (item == 0)
        return;
    const double value = listvalues(eqparameters()[index])[item - 1];
    changeeq([&](eqparams& p) { seteqvalue(p, index, value); });
}

// Each parameter's control has a procedure of its own that names its parameter.
const std::array<guiproc, eqparametercount> procs
    = indexprocs<chosenproc>(std::make_integer_sequence<int, eqparametercount>{});

void loadpreset() { loadpresetfile(brinkind, toolkitdialogs(), presetfolder()); }
void savepreset() { savepresetfile(brinkind, toolkitdialogs(), presetfolder()); }

// A press of the key that reached the editor while it was in front. The keys are the editor's
// own (guitakekey), so they never reach a box as typed text.
bool pressed(int key) { return guikeypressed(key) != 0 && GetForegroundWindow() == guihandle("win"); }

} // namespace

const int editorwidth = 300;
const int editorheight = 150 + (eqparametercount - placed) * extrarowheight;

void editorlists()
{
    lists.clear();
    for (const parameter& p : eqparameters())
        lists.push_back(p.kind == paramkind::toggle ? std::vector<std::string>() : listtexts(p));
}

void buildeditor(windowplace place)
{
    std::string caption = editorcaption("brin.dll");
    guiinit();
    setwindowcolor(50, 250, 50);

    button("win.quit", "quit", quitproc, 20, 70, 50, 30, 0);
    statictext("win.tlow", "low", 20, 4, 50, 16, 0);
    statictext("win.tmid", "mid", 80, 4, 50, 16, 0);
    statictext("win.thigh", "high", 140, 4, 50, 16, 0);
    combobox(control(eqlow), procs[eqlow], 20, 23, 50, 300);
    combobox(control(eqmid), procs[eqmid], 80, 23, 50, 300);
    combobox(control(eqhigh), procs[eqhigh], 140, 23, 50, 300);
    statictext("win.tmidfreq", "midfreq", 216, 4, 50, 16, 0);
    combobox(control(eqmidfreq), procs[eqmidfreq], 216, 23, 60, 300);
    statictext("win.ttype", "type", 216, 53, 50, 16, 0);
    combobox(control(eqtype), procs[eqtype], 216, 72, 60, 300);
    statictext("win.torder", "order", 80, 53, 50, 16, 0);
    statictext("win.tgain", "gain", 140, 53, 50, 16, 0);
    combobox(control(eqorder), procs[eqorder], 80, 72, 50, 300);
    combobox(control(eqgain), procs[eqgain], 140, 72, 50, 300);
    for (int index = placed; index < eqparametercount; index++)
        extrarow(eqparameters()[index], control(index), procs[index], 120 + (index - placed) * extrarowheight);

    openwindow("win", caption, place.winx, place.winy, editorwidth, editorheight, 0xA0000, 0);
    trapclose("win", quitproc);
    guitakekey('L', 1);
    guitakekey('S', 1);

    for (int index : {eqlow, eqmid, eqhigh, eqmidfreq, eqgain})
        combofill(control(index), lists[index]);
    for (int index : {eqorder, eqtype})
        for (const std::string& item : lists[index])
            comboadd(control(index), item);
    for (int index = placed; index < eqparametercount; index++)
        if (eqparameters()[index].kind != paramkind::toggle)
            combofill(control(index), lists[index]);
    selectall();
    {
        writeguard guard;
        designfilters();
    }
    // Whatever font Wine gives, the labels and list items fit their places.
    fitfonts("win", 8);
    guisetfocus(control(eqgain));
}

// "L" first, then "S", both in the same pass when both were pressed.
void editorturn()
{
    if (pressed('L')) {
        loadpreset();
        refreshcontrols();
    }
    if (pressed('S')) {
        savepreset();
        refreshcontrols();
    }
}
