/*
 * Describes the equalizer's parameters in one table and carries values between callers and
 * eqparams. The gains and the mid frequency are kept twice: as text, which eqvalue reads, and as a
 * number derived from the value. The order and the type are integers only. seteqvalue writes both
 * forms and seteqnumber the number alone; eqdefaults and seteqvalues go through seteqvalue, so
 * text and number agree afterwards.
 */
#include "equalizer/description.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "common/values.h"

namespace {

// The gain lists hold "20" .. "-20" from entry 1 of 101, the frequency list "2000" .. "500"
// from entry 0 of 101; the editor adds the orders "1" .. "5" and the types one by one. The
// texts start empty, which reads as none of the editor's values.
std::vector<parameter> maketable()
{
    auto gain = [](const char* word, int ini, int preset) {
        return stepped(word, word, paramunit::db, -eqgainlimit, eqgainlimit, 1)
            .descends()
            .defaults(0)
            .start(0, false)
            .lines(ini, preset)
            .layout(1, 101)
            .maps(enginemap::text);
    };
    // The rows must stand in the order of the index constants, because eqdefaults and
    // eqplugindefault look them up by index. File lines are separate: gain is the last row, yet
    // its lines are 8 and 5.
    return {
        gain("low", 4, 1),
        gain("mid", 5, 2),
        gain("high", 6, 3),
        stepped("midfreq", "midfreq", paramunit::hz, eqmidfreqmin, eqmidfreqmax, eqmidfreqstep)
            .descends()
            .defaults(800, 800)
            .start(0, false)
            .lines(7, 4)
            .layout(0, 101)
            .maps(enginemap::text)
            .logscale(),
        stepped("order", "order", paramunit::none, 1, eqmaxorder, 1).defaults(1).lines(9, 6).maps(enginemap::integer),
        choice("type", "type", {"off", "equal", "cross"}).defaults(2).lines(10, 7).maps(enginemap::typefromzero),
        gain("gain", 8, 5),
    };
}

// The text that holds a gain or the mid frequency.
template <class params> auto& textof(params& p, int index)
{
    // An index of eqorder or eqtype would fall through to the gain's text, so eqvalue and
    // seteqvalue deal with those two first.
    switch (index) {
    case eqlow: return p.lowtext;
    case eqmid: return p.midtext;
    case eqhigh: return p.hightext;
    case eqmidfreq: return p.midfreqtext;
    default: return p.gaintext;
    }
}

} // namespace

std::string& eqtextof(eqparams& p, int index) { return textof(p, index); }
const std::string& eqtextof(const eqparams& p, int index) { return textof(p, index); }

const std::vector<parameter>& eqparameters()
{
    // Built on the first call, so eqdescription can use it while making its own static.
    static const std::vector<parameter> table = maketable();
    return table;
}

const effectdescription& eqdescription()
{
    static const effectdescription d
        = {"velbrin", "velbrin.dll", "velbrin.ini", ".brin", "pluginproc@4", true, eqparameters()};
    return d;
}

double eqvalue(const eqparams& p, int index)
{
    switch (index) {
    case eqorder: return p.order;
    // A stored type of 3 reads as 1, while p.type itself stays 3.
    case eqtype: return p.type == 0 || p.type == 2 ? p.type : 1;
    default: return textvalue(textof(p, index));
    }
}

void seteqvalue(eqparams& p, int index, double value)
{
    if (index != eqorder && index != eqtype)
        textof(p, index) = valuetext(value);
    seteqnumber(p, index, value);
}

// Leaves the text alone: after this call by itself, eqvalue still gives the old gain or mid
// frequency.
void seteqnumber(eqparams& p, int index, double value)
{
    switch (index) {
    case eqorder: p.order = tointeger(value); return;
    case eqtype: p.type = tointeger(value); return;
    }
    // What the text of value reads as: a whole number itself, else its sixteen digits (the
    // text valuetext gives), read back.
    double v = value;
    // 0.1 + 0.2 is 0.30000000000000004 as a double; sixteen digits make it 0.3, the value used
    // from here on.
    if (!(value == std::floor(value) && std::fabs(value) < 1e15)) {
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
        v = textvalue(std::string_view(text, static_cast<size_t>(end.ptr - text)));
    }
    switch (index) {
    case eqlow: p.lowg = dbgain(v); break;
    case eqmid: p.midg = dbgain(v); break;
    case eqhigh: p.highg = dbgain(v); break;
    case eqmidfreq: p.midfreq = tointeger(v); break;
    case eqgain: p.outgain = dbgain(v); break;
    }
}

double eqplugindefault(int index)
{
    return index == eqtype ? 1.0 : eqparameters()[static_cast<size_t>(index)].filedefault;
}

// The entries point into p, so they last only as long as it does, and a text written through one
// does not change the number derived from it.
std::vector<fieldref> eqfields(eqparams& p)
{
    std::vector<fieldref> f(eqparametercount);
    for (int index : {eqlow, eqmid, eqhigh, eqmidfreq, eqgain})
        f[index].text = &textof(p, index);
    f[eqorder].integer = &p.order;
    f[eqtype].integer = &p.type;
    return f;
}

std::vector<double> eqvalues(const eqparams& p)
{
    std::vector<double> v(eqparametercount);
    for (int i = 0; i < eqparametercount; i++)
        v[i] = eqvalue(p, i);
    return v;
}

void seteqvalues(eqparams& p, const std::vector<double>& values)
{
    // A short list leaves the remaining parameters as they were; surplus values are ignored.
    for (int i = 0; i < eqparametercount && i < static_cast<int>(values.size()); i++)
        seteqvalue(p, i, values[i]);
}

eqparams eqdefaults(double parameter::*which)
{
    eqparams p = eqstartparams();
    const std::vector<parameter>& table = eqparameters();
    for (int i = 0; i < eqparametercount; i++)
        seteqvalue(p, i, table[i].*which);
    return p;
}

eqparams eqstartparams() { return eqstartvalues(); }
