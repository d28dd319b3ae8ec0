// The base of both plug-in classes: DPF's Plugin, and the one door the VST3 entry needs.
#pragma once
#include <DistrhoPlugin.hpp>
#include <cstdint>

class velplugin : public DISTRHO::Plugin {
public:
    velplugin(uint32_t parameters, uint32_t programs)
        : Plugin(parameters, programs, 0)
        , parametercount(parameters)
    {
    }

    // A value the host set through the VST3 edit controller, taken as DPF takes one in
    // process() (formats/vst3entry.cpp says why).
    void sethostvalue(uint32_t index, float value)
    {
        if (index < parametercount)
            setParameterValue(index, value);
    }

private:
    const uint32_t parametercount;
};
