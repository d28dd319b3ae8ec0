// How DPF is told of a parameter of an effect's one description: its symbol, the editor's
// words, unit, range, default and list texts.
#pragma once
#include <DistrhoPlugin.hpp>
#include <cmath>
#include <cstdint>

#include "common/description.h"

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
    // Every value the editors offer is a whole number. DPF has no step but 1, so a delay
    // (25 ms in the editor) or a mid frequency (25 Hz) steps by 1: what lies between is used
    // as the DLL uses such a value read from a file.
    p.hints |= DISTRHO::kParameterIsInteger;
    if (d.logarithmic)
        p.hints |= DISTRHO::kParameterIsLogarithmic;
    if (d.kind == paramkind::toggle)
        p.hints |= DISTRHO::kParameterIsBoolean;
    if (d.kind == paramkind::choice) {
        const uint32_t count = static_cast<uint32_t>(d.items.size());
        DISTRHO::ParameterEnumerationValue* values = new DISTRHO::ParameterEnumerationValue[count];
        for (uint32_t i = 0; i < count; ++i)
            values[i] = DISTRHO::ParameterEnumerationValue(static_cast<float>(i), d.items[i].c_str());
        p.enumValues.count = count;
        p.enumValues.restrictedMode = true;
        p.enumValues.values = values;
    }
}

// The value a host sets, as the plug-in keeps it: whole, as the parameter is described to the
// host (DPF's VST3 side rounds so too, an LV2 host may not).
inline float wholevalue(float v)
{
    return std::isfinite(v) ? std::nearbyint(v) : 0.0f;
}
