// How DPF is told of a parameter of an effect's one description: its symbol, the editor's
// words, unit, range, default and list texts.
#pragma once
#include <DistrhoPlugin.hpp>
#include <cmath>
#include <cstdint>

#include "common/description.h"

// A parameter of whole values only: a switch, a list, the order, the percentages.
inline bool wholeonly(const parameter& d)
{
    return d.kind != paramkind::stepped || d.unit == paramunit::none || d.unit == paramunit::percent;
}

// A fresh instance starts where the DLL stands after reading an empty settings file.
inline void describe(const parameter& d, DISTRHO::Parameter& p)
{
    p.hints = DISTRHO::kParameterIsAutomatable;
    p.name = d.name;
    p.shortName = d.name;
    p.symbol = d.symbol;
    p.unit = unittext(d.unit);
    p.ranges.min = static_cast<float>(d.min);
    p.ranges.max = static_cast<float>(d.max);
    p.ranges.def = static_cast<float>(d.filedefault);
    // Gains, delays and the mid frequency take any value of their range (the editors' whole
    // numbers among them, used as the DLL uses them); the rest have only whole values.
    if (wholeonly(d))
        p.hints |= DISTRHO::kParameterIsInteger;
    if (d.logarithmic)
        p.hints |= DISTRHO::kParameterIsLogarithmic;
    if (d.kind == paramkind::toggle)
        p.hints |= DISTRHO::kParameterIsBoolean;
    if (d.kind == paramkind::choice) {
        const uint32_t count = static_cast<uint32_t>(d.items.size());
        // The parameter owns the array: DPF's ParameterEnumerationValues deletes it with the
        // parameter (delete[] in its destructor), so it is made with new[] and handed over.
        DISTRHO::ParameterEnumerationValue* values = new DISTRHO::ParameterEnumerationValue[count];
        for (uint32_t i = 0; i < count; ++i)
            values[i] = DISTRHO::ParameterEnumerationValue(static_cast<float>(i), d.items[i].c_str());
        p.enumValues.count = count;
        p.enumValues.restrictedMode = true;
        p.enumValues.values = values;
    }
}

// A value from a host, a state, a queue or a controller as the plug-in keeps it: within the
// parameter's range, and where the parameter has only whole values, the nearest (halves away
// from zero). A fractional one within a millionth of its range of a whole number is that
// number: a host that carries values normalised to 0..1 in single precision (VST3 hosts do)
// gives 6.0000005 for the 6 dB its user chose, which would not sound as the DLL's 6. A value
// that is no number, or an infinity, answers false: the old value stays.
inline bool keptvalue(const parameter& d, float& v)
{
    if (!std::isfinite(v))
        return false;
    double x = v < d.min ? d.min : v > d.max ? d.max : static_cast<double>(v);
    const double whole = std::round(x);
    if (wholeonly(d) || std::fabs(x - whole) <= (d.max - d.min) * 1e-6)
        x = whole;
    v = static_cast<float>(x);
    return true;
}
