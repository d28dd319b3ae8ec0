/*
 * Describes the echo's parameters in one table and converts between the values that table speaks
 * of and the fields of echoparams. The tables are built once, on first use, and handed out by
 * reference. A parameter's index ties everything together: the same index picks the table entry,
 * the value read or set, and the field address. The plug-in table puts its tempo and mix entries
 * behind the shared ones, so the shared indexes stay the same in both.
 */
#include "echo/description.h"

#include <cmath>
#include <string>

#include "common/values.h"

namespace {

// Symbols and names live as long as the table: kept in static strings made once.
struct tapwords {
    std::string onsymbol, volsymbol, delaysymbol, feedbacksymbol;
    std::string onname, volname, delayname, feedbackname;
};

// Takes a tap number from 1 to 4; entry 0 stays empty so that the number serves as the index. The
// vector is never changed once built, so pointers from c_str() into its strings stay good.
const tapwords& words(int t)
{
    static const std::vector<tapwords> all = [] {
        std::vector<tapwords> w(5);
        for (int n = 1; n <= 4; n++) {
            std::string tap = "tap" + std::to_string(n), echo = "echo" + std::to_string(n);
            w[n] = {tap + "on", tap + "vol",      tap + "delay",   tap + "feedback",
                    echo,       echo + " volume", echo + " delay", echo + " feedback"};
        }
        return w;
    }();
    return all[t];
}

// The editor's three lists per tap: volume "200" .. "0" filling all 201 entries, delay
// "2000" .. "25" in an array of 101, feedback "99" .. "0" from entry 1 of 101. A tap's lines
// in "velmora.ini" follow the window's place (lines 1 and 2); a preset starts with them.
std::vector<parameter> maketable()
{
    std::vector<parameter> t;
    t.push_back(choice("type", "type", {"off", "combine", "serial"})
                    .defaults(1, 0)
                    .start(-1, false)
                    .lines(84, 17)
                    .maps(enginemap::typefromone));
    for (int n = 1; n <= echotaps; n++) {
        const tapwords& w = words(n);
        const int ini = 3 + (n - 1) * 4, preset = 1 + (n - 1) * 4;
        t.push_back(toggle(w.onsymbol.c_str(), w.onname.c_str()).defaults(1, 1).start(0).lines(ini + 3, preset + 3));
        t.push_back(stepped(w.volsymbol.c_str(), w.volname.c_str(), paramunit::percent, 0, echovolmax, 1)
                        .descends()
                        .defaults(100)
                        .lines(ini, preset)
                        .layout(0, 201)
                        .maps(enginemap::percentsingle));
        t.push_back(stepped(w.delaysymbol.c_str(), w.delayname.c_str(), paramunit::ms, echodelaymin, echodelaymax,
                            echodelaystep)
                        .descends()
                        .defaults(100)
                        .lines(ini + 1, preset + 1)
                        .layout(0, 101));
        t.push_back(stepped(w.feedbacksymbol.c_str(), w.feedbackname.c_str(), paramunit::percent, 0, echofeedbackmax, 1)
                        .descends()
                        .defaults(50)
                        .lines(ini + 2, preset + 2)
                        .layout(1, 101)
                        .maps(enginemap::percentsingle));
    }
    return t;
}

// Percent of a stored factor: the editor's whole number when the factor is the one the editor
// makes of it, else the factor's exact hundredfold (exact in a double, and divided by 100.0
// it gives the factor back).
double percentof(float f)
{
    const double exact = static_cast<double>(f) * 100;
    if (!std::isfinite(exact))
        return exact;
    // 0.29f times 100 is slightly below 29; it rounds to 29, and 29 / 100.0 as a float is the same
    // factor, so 29 is returned. For 0.125f the rounded 13 gives another factor, so the exact 12.5
    // is kept.
    const double whole = std::floor(exact + 0.5);
    return static_cast<float>(whole / 100.0) == f ? whole : exact;
}

} // namespace

const std::vector<parameter>& echoparameters()
{
    static const std::vector<parameter> table = maketable();
    return table;
}

const std::vector<parameter>& echopluginparameters()
{
    static const std::vector<parameter> table = [] {
        std::vector<parameter> t = echoparameters();
        // Item 0 is "off"; the six note lengths in three kinds follow as items 1 to 18. syncedms
        // decodes items by this order, so the two must change together.
        std::vector<std::string> notes = {"off"};
        for (int d = 1; d <= 32; d *= 2)
            for (const char* kind : {"", " dotted", " triplet"})
                notes.push_back("1/" + std::to_string(d) + kind);
        // Static for the same reason as the tap words: the table keeps using their characters
        // after this function returns.
        static const std::string syncsymbols[4] = {"tap1sync", "tap2sync", "tap3sync", "tap4sync"};
        static const std::string syncnames[4] = {"echo1 sync", "echo2 sync", "echo3 sync", "echo4 sync"};
        for (int n = 0; n < echotaps; n++)
            t.push_back(choice(syncsymbols[n].c_str(), syncnames[n].c_str(), notes).defaults(0));
        t.push_back(stepped("mix", "mix", paramunit::percent, 0, 100, 1).defaults(100).maps(enginemap::percentsingle));
        return t;
    }();
    return table;
}

// Length in milliseconds of a sync item at a tempo, or -1 for "off", an item outside the list or
// an unusable tempo. Writing the test as !(bpm > 0) also turns away NaN.
double syncedms(int item, double bpm)
{
    if (item < 1 || item > 18 || !(bpm > 0))
        return -1;
    const double kinds[3] = {1.0, 1.5, 2.0 / 3.0}; // straight, dotted, triplet
    // Item 8 at 120 bpm: (8 - 1) / 3 is 2, a quarter of a whole note, and 7 % 3 is 1, dotted. A
    // whole note lasts 2000 ms, so the result is 2000 * 0.25 * 1.5 = 750 ms.
    const double wholes = 1.0 / (1 << ((item - 1) / 3));
    return 60000.0 / bpm * 4 * wholes * kinds[(item - 1) % 3];
}

const effectdescription& echodescription()
{
    static const effectdescription d
        = {"velmora", "velmora.dll", "velmora.ini", ".mora", "pluginproc", false, echoparameters()};
    return d;
}

double echovalue(const echoparams& p, int index)
{
    // The field counts types from 1, the table's items from 0. A field outside 1 to 3 reads as -1,
    // which setechovalue turns into 0, so "no item" survives a round trip.
    if (index == echotypeparameter)
        return p.echotype >= 1 && p.echotype <= 3 ? p.echotype - 1 : -1;
    const int t = echotapof(index);
    switch (echofieldof(index)) {
    case tapfield::on: return p.tapon[t] == 1 ? 1 : 0;
    case tapfield::vol: return percentof(p.tapvol[t]);
    case tapfield::delay: return p.tapdelay[t];
    case tapfield::feedback: return percentof(p.tapfeedback[t]);
    }
    return 0;
}

void setechovalue(echoparams& p, int index, double value)
{
    if (index == echotypeparameter) {
        // Rounded before the range test, so 1.2 selects item 1 (stored as 2), while NaN becomes
        // item 0 and is stored as 1.
        const int32_t item = tointeger(value);
        p.echotype = item >= 0 && item <= 2 ? item + 1 : 0;
        return;
    }
    const int t = echotapof(index);
    switch (echofieldof(index)) {
    case tapfield::on: p.tapon[t] = value >= 0.5 ? 1 : 0; break;
    // Divided as a double and then narrowed, exactly as percentof does in its check; a different
    // formula here could stop whole percents from reading back whole.
    case tapfield::vol: p.tapvol[t] = static_cast<float>(value / 100.0); break;
    case tapfield::delay: p.tapdelay[t] = static_cast<float>(value); break;
    case tapfield::feedback: p.tapfeedback[t] = static_cast<float>(value / 100.0); break;
    }
}

// Gives each parameter's address inside p, set in the integer or the single member according to
// the field's type. The pointers are good only as long as p itself stays where it is.
std::vector<fieldref> echofields(echoparams& p)
{
    std::vector<fieldref> f(echoparametercount);
    f[echotypeparameter].integer = &p.echotype;
    for (int t = 1; t <= echotaps; t++) {
        f[echotapparameter(t, tapfield::on)].integer = &p.tapon[t];
        f[echotapparameter(t, tapfield::vol)].single = &p.tapvol[t];
        f[echotapparameter(t, tapfield::delay)].single = &p.tapdelay[t];
        f[echotapparameter(t, tapfield::feedback)].single = &p.tapfeedback[t];
    }
    return f;
}

std::vector<double> echovalues(const echoparams& p)
{
    std::vector<double> v(echoparametercount);
    for (int i = 0; i < echoparametercount; i++)
        v[i] = echovalue(p, i);
    return v;
}

void setechovalues(echoparams& p, const std::vector<double>& values)
{
    // A shorter list leaves the remaining fields as they were, and values beyond the last
    // parameter are ignored.
    for (int i = 0; i < echoparametercount && i < static_cast<int>(values.size()); i++)
        setechovalue(p, i, values[i]);
}

// The member pointer chooses which of a table entry's numbers is used, so one loop serves every
// set of defaults. Fields that no parameter covers stay zero from p{}.
echoparams echodefaults(double parameter::*which)
{
    echoparams p{};
    const std::vector<parameter>& table = echoparameters();
    for (int i = 0; i < echoparametercount; i++)
        setechovalue(p, i, table[i].*which);
    return p;
}

echoparams echostartparams()
{
    echoparams p = echodefaults(&parameter::startvalue);
    // Entry 0 of the tap arrays belongs to no parameter in echofields, so it is filled here, after
    // the table's start values are in, with a copy of tap 1.
    p.tapvol[0] = p.tapvol[1];
    p.tapdelay[0] = p.tapdelay[1];
    p.tapfeedback[0] = p.tapfeedback[1];
    p.tapon[0] = p.tapon[1];
    return p;
}
