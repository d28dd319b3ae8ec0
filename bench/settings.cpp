/*
 * Builds fixed echo and equalizer settings for benchmarks, as parameter structs and as settings
 * text. Both effects go the same way: file defaults first, then the words of a constant string
 * applied through eachvalue, then the arguments such as type. The two ini functions start from
 * those structs, so text and struct describe the same settings.
 */
#include "bench/settings.h"

#include <sstream>
#include <stdexcept>

#include "echo/description.h"
#include "echo/settings.h"
#include "equalizer/description.h"
#include "equalizer/settings.h"

// The space at the end of each piece matters, as the compiler joins the pieces. Without it
// "tap2delay=150tap2feedback=50" would be one word, read as a delay of 150 with the feedback lost.
const char* const benchtaps = "tap1on=1 tap1vol=100 tap1delay=100 tap1feedback=50 tap2on=1 tap2vol=80 tap2delay=150 "
                              "tap2feedback=50 tap3on=1 tap3vol=60 tap3delay=200 tap3feedback=50 tap4on=1 tap4vol=40 "
                              "tap4delay=250 tap4feedback=50";
const char* const benchbands = "low=6 mid=0 high=-6 midfreq=800 gain=0";

namespace {

// Each "symbol=value" of the words, as the index of its parameter in the effect's table.
template <class set> void eachvalue(const effectdescription& e, const char* words, set&& apply)
{
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        const size_t eq = word.find('=');
        const parameter* p = findparameter(e, word.substr(0, eq));
        // The words are constants in this program, so an unknown symbol is a programming error and
        // throws.
        if (eq == std::string::npos || !p)
            throw std::logic_error("benchmark setting " + word + " is no parameter of " + e.name);
        // findparameter points into the effect's table, so the distance from its start is the
        // index the setters take.
        apply(static_cast<int>(p - e.parameters.data()), std::stod(word.substr(eq + 1)));
    }
}

} // namespace

echoparams benchecho(int type)
{
    echoparams p = echodefaults(&parameter::filedefault);
    eachvalue(echodescription(), benchtaps, [&](int index, double v) { setechovalue(p, index, v); });
    setechovalue(p, echotypeparameter, type);
    return p;
}

eqparams bencheq(int order, int type)
{
    eqparams p = eqdefaults(&parameter::filedefault);
    eachvalue(eqdescription(), benchbands, [&](int index, double v) { seteqvalue(p, index, v); });
    seteqvalue(p, eqorder, order);
    seteqvalue(p, eqtype, type);
    return p;
}

std::string benchechoini(int type)
{
    echosettings s = readechosettings({}); // every value at its default
    s.params = benchecho(type);
    return echosettingstext(s);
}

std::string bencheqini(int order, int type)
{
    const eqparams p = bencheq(order, type);
    // The fields are filled by position, so their order must match eqbands.
    return eqsettingstext(eqbands{p.lowtext, p.midtext, p.hightext, p.midfreqtext, p.gaintext, p.order, p.type});
}
