// velbrin's editor: lists for the three band gains, the mid frequency, the order, the type and
// the output gain, and the keys "L" and "S" for preset files while the window is in front.
// Every choice changes the parameters as one update, heard at the next sample.
#include <windows.h>

#include <array>
#include <cstdio>
#include <string>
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

std::array<std::string, 101> gainlist; // entry 0 empty, then "20" .. "-20", dB
std::array<std::string, 101> freqlist; // "2000" .. "500" in 61 entries, Hz

// Every change is one update under the writer lock: a new design, or for the output gain
// alone the gain without one, so that the filters keep their memory.
template <class change>
void changeeq(change apply, bool redesign = true)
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
    showtext("win.low", gainlist, p.lowtext, textvalue(p.lowtext));
    showtext("win.mid", gainlist, p.midtext, textvalue(p.midtext));
    showtext("win.high", gainlist, p.hightext, textvalue(p.hightext));
    showtext("win.midfreq", freqlist, p.midfreqtext, tointeger(textvalue(p.midfreqtext)));
    showtext("win.gain", gainlist, p.gaintext, textvalue(p.gaintext));
    {
        writeguard guard;
        numericfromtexts(eq);
    }
    comboselect("win.order", p.order);
    comboselect("win.type", p.type + 1);
}

void refreshcontrols()
{
    selectall();
    guisetfocus("win.gain");
}

void quitproc() { userclose(); }

void lowproc()
{
    std::string text = combogettext("win.low", gainlist);
    if (text.empty())
        return;
    changeeq([&](eqparams& p) {
        p.lowtext = text;
        p.lowg = dbgain(textvalue(text));
    });
}

void midproc()
{
    std::string text = combogettext("win.mid", gainlist);
    if (text.empty())
        return;
    changeeq([&](eqparams& p) {
        p.midtext = text;
        p.midg = dbgain(textvalue(text));
    });
}

void highproc()
{
    std::string text = combogettext("win.high", gainlist);
    if (text.empty())
        return;
    changeeq([&](eqparams& p) {
        p.hightext = text;
        p.highg = dbgain(textvalue(text));
    });
}

void midfreqproc()
{
    std::string text = combogettext("win.midfreq", freqlist);
    if (text.empty())
        return;
    changeeq([&](eqparams& p) {
        p.midfreqtext = text;
        p.midfreq = tointeger(textvalue(text));
    });
}

void orderproc()
{
    int order = 0;
    combogetindex("win.order", order);
    if (order == 0)
        return;
    changeeq([&](eqparams& p) { p.order = order; });
}

void typeproc()
{
    int item = 0;
    combogetindex("win.type", item);
    if (item == 0)
        return;
    changeeq([&](eqparams& p) { p.type = item - 1; });
}

void gainproc()
{
    std::string text = combogettext("win.gain", gainlist);
    if (text.empty())
        return;
    changeeq(
        [&](eqparams& p) {
            p.gaintext = text;
            p.outgain = dbgain(textvalue(text));
        },
        false);
}

void loadpreset() { loadpresetfile(brinkind, toolkitdialogs(), presetfolder()); }
void savepreset() { savepresetfile(brinkind, toolkitdialogs(), presetfolder()); }

// A press of the key that reached the editor while it was in front. The keys are the editor's
// own (guitakekey), so they never reach a box as typed text.
bool pressed(int key) { return guikeypressed(key) != 0 && GetForegroundWindow() == guihandle("win"); }

// A list as the parameters' table lays it out; the four gains share one.
void filllist(std::array<std::string, 101>& list, int parameter)
{
    std::vector<std::string> texts = listtexts(eqparameters()[parameter]);
    for (size_t i = 0; i < list.size(); i++)
        list[i] = i < texts.size() ? texts[i] : std::string();
}

} // namespace

const int editorwidth = 300;
const int editorheight = 150;

void editorlists()
{
    filllist(gainlist, eqlow);
    filllist(freqlist, eqmidfreq);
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
    combobox("win.low", lowproc, 20, 23, 50, 300);
    combobox("win.mid", midproc, 80, 23, 50, 300);
    combobox("win.high", highproc, 140, 23, 50, 300);
    statictext("win.tmidfreq", "midfreq", 216, 4, 50, 16, 0);
    combobox("win.midfreq", midfreqproc, 216, 23, 60, 300);
    statictext("win.ttype", "type", 216, 53, 50, 16, 0);
    combobox("win.type", typeproc, 216, 72, 60, 300);
    statictext("win.torder", "order", 80, 53, 50, 16, 0);
    statictext("win.tgain", "gain", 140, 53, 50, 16, 0);
    combobox("win.order", orderproc, 80, 72, 50, 300);
    combobox("win.gain", gainproc, 140, 72, 50, 300);

    openwindow("win", caption, place.winx, place.winy, editorwidth, editorheight, 0xA0000, 0);
    trapclose("win", quitproc);
    guitakekey('L', 1);
    guitakekey('S', 1);

    combofill("win.low", gainlist);
    combofill("win.mid", gainlist);
    combofill("win.high", gainlist);
    combofill("win.midfreq", freqlist);
    combofill("win.gain", gainlist);
    for (const std::string& order : listtexts(eqparameters()[eqorder]))
        comboadd("win.order", order);
    for (const std::string& type : listtexts(eqparameters()[eqtype]))
        comboadd("win.type", type);
    selectall();
    {
        writeguard guard;
        designfilters();
    }
    // Whatever font Wine gives, the labels and list items fit their places.
    fitfonts("win", 8);
    guisetfocus("win.gain");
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
