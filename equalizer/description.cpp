#include "equalizer/description.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "common/values.h"

namespace {

// The gain lists hold "20" .. "-20" from entry 1 of 101, the frequency list "2000" .. "500"
// from entry 0 of 101; the editor adds the orders "1" .. "5" and the types one by one.
std::vector<parameter> maketable()
{
    auto gain = [](const char* word, int ini, int preset) {
        return parameter{word, word, paramkind::stepped, paramunit::db, -20, 20, 1, true,
                         0, 0, 0, false, {}, ini, preset, {1, 101}, enginemap::text};
    };
    return {
        gain("low", 4, 1),
        gain("mid", 5, 2),
        gain("high", 6, 3),
        {"midfreq", "midfreq", paramkind::stepped, paramunit::hz, 500, 2000, 25, true, 800, 800,
         0, false, {}, 7, 4, {0, 101}, enginemap::text, true},
        {"order", "order", paramkind::stepped, paramunit::none, 1, 5, 1, false, 1, 1, 1, true,
         {}, 9, 6, {}, enginemap::integer},
        {"type", "type", paramkind::choice, paramunit::none, 0, 2, 1, false, 2, 2, 2, true,
         {"off", "equal", "cross"}, 10, 7, {}, enginemap::typefromzero},
        gain("gain", 8, 5),
    };
}

// The text that holds a gain or the mid frequency.
template <class params>
auto& textof(params& p, int index)
{
    switch (index) {
    case eqlow:
        return p.lowtext;
    case eqmid:
        return p.midtext;
    case eqhigh:
        return p.hightext;
    case eqmidfreq:
        return p.midfreqtext;
    default:
        return p.gaintext;
    }
}

} // namespace

const std::vector<parameter>& eqparameters()
{
    static const std::vector<parameter> table = maketable();
    return table;
}

const effectdescription& eqdescription()
{
    static const effectdescription d = {"velbrin", "velbrin.dll", "velbrin.ini", ".brin",
                                        "pluginproc@4", true, eqparameters()};
    return d;
}

double eqvalue(const eqparams& p, int index)
{
    switch (index) {
    case eqorder:
        return p.order;
    case eqtype:
        return p.type == 0 || p.type == 2 ? p.type : 1;
    default:
        return textvalue(textof(p, index));
    }
}

void seteqvalue(eqparams& p, int index, double value)
{
    if (index != eqorder && index != eqtype)
        textof(p, index) = valuetext(value);
    seteqnumber(p, index, value);
}

void seteqnumber(eqparams& p, int index, double value)
{
    switch (index) {
    case eqorder:
        p.order = tointeger(value);
        return;
    case eqtype:
        p.type = tointeger(value);
        return;
    }
    // What the text of value reads as: a whole number itself, else its sixteen digits (the
    // text valuetext gives), read back.
    double v = value;
    if (!(value == std::floor(value) && std::fabs(value) < 1e15)) {
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16);
        v = textvalue(std::string_view(text, static_cast<size_t>(end.ptr - text)));
    }
    switch (index) {
    case eqlow:
        p.lowg = dbgain(v);
        break;
    case eqmid:
        p.midg = dbgain(v);
        break;
    case eqhigh:
        p.highg = dbgain(v);
        break;
    case eqmidfreq:
        p.midfreq = tointeger(v);
        break;
    case eqgain:
        p.outgain = dbgain(v);
        break;
    }
}

double eqplugindefault(int index)
{
    return index == eqtype ? 1.0 : eqparameters()[static_cast<size_t>(index)].filedefault;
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

eqparams eqstartparams()
{
    return eqparams{{}, {}, {}, {}, {}, 0.0f, 0.0f, 0.0f, 1.0f, 0, 1, 2};
}
