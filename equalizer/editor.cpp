// velbrin's editor: lists for the three band gains, the mid frequency, the order, the type and
// the output gain, and the keys "L" and "S" for preset files while the window is in front.
// Every choice changes the parameters as one update, heard at the next sample.
#include <windows.h>

#include <array>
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

// Shows the texts, the order and the type; the numbers follow from the texts again, with
// nothing redesigned (whoever changed the texts has designed already).
void selectall()
{
    eqparams p = current();
    comboselecttext("win.low", p.lowtext, gainlist);
    comboselecttext("win.mid", p.midtext, gainlist);
    comboselecttext("win.high", p.hightext, gainlist);
    comboselecttext("win.midfreq", p.midfreqtext, freqlist);
    comboselecttext("win.gain", p.gaintext, gainlist);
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

void quitproc() { pluginclose(); }

void lowproc()
{
    std::string text = combogettext("win.low", gainlist);
    changeeq([&](eqparams& p) {
        p.lowtext = text;
        p.lowg = dbgain(textvalue(text));
    });
}

void midproc()
{
    std::string text = combogettext("win.mid", gainlist);
    changeeq([&](eqparams& p) {
        p.midtext = text;
        p.midg = dbgain(textvalue(text));
    });
}

void highproc()
{
    std::string text = combogettext("win.high", gainlist);
    changeeq([&](eqparams& p) {
        p.hightext = text;
        p.highg = dbgain(textvalue(text));
    });
}

void midfreqproc()
{
    std::string text = combogettext("win.midfreq", freqlist);
    changeeq([&](eqparams& p) {
        p.midfreqtext = text;
        p.midfreq = tointeger(textvalue(text));
    });
}

void orderproc()
{
    int order = 0;
    combogetindex("win.order", order);
    changeeq([&](eqparams& p) { p.order = order; });
}

void typeproc()
{
    int item = 0;
    combogetindex("win.type", item);
    changeeq([&](eqparams& p) { p.type = item - 1; });
}

void gainproc()
{
    std::string text = combogettext("win.gain", gainlist);
    changeeq(
        [&](eqparams& p) {
            p.gaintext = text;
            p.outgain = dbgain(textvalue(text));
        },
        false);
}

void loadpreset() { loadpresetfile(brinkind, toolkitdialogs(), presetfolder()); }
void savepreset() { savepresetfile(brinkind, toolkitdialogs(), presetfolder()); }

// The key state is the editor thread's own, as its messages have shown it so far.
bool helddown(int key) { return guikeystate(key) != 0 && GetForegroundWindow() == guihandle("win"); }

} // namespace

namespace {

// A list as the parameters' table lays it out; the four gains share one.
void filllist(std::array<std::string, 101>& list, int parameter)
{
    std::vector<std::string> texts = listtexts(eqparameters()[parameter]);
    for (size_t i = 0; i < list.size(); i++)
        list[i] = i < texts.size() ? texts[i] : std::string();
}

} // namespace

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

    openwindow("win", caption, place.winx, place.winy, 300, 150, 0xA0000, 0);
    trapclose("win", quitproc);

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
    guisetfocus("win.gain");
}

// "L" first, then "S", both in the same pass when both are held.
void editorturn()
{
    if (helddown('L')) {
        loadpreset();
        refreshcontrols();
    }
    if (helddown('S')) {
        savepreset();
        refreshcontrols();
    }
}
