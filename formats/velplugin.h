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

protected:
    // Where in a block of the given frames the host's playback starts, or frames when it does
    // not. A start is the host's transport going from stopped to rolling; while it rolls
    // through a pre-roll before the session's start (negative positions) the start waits for
    // position 0, which may fall inside a block. From there the effect runs afresh, as the DLL
    // from plugininit on: the silence a host runs its plug-ins through while stopped leaves the
    // effects' small constants in their memory (the echo's lines, the equalizer's delay cells).
    uint32_t playbackstart(uint32_t frames)
    {
        const DISTRHO::TimePosition& t = getTimePosition();
        if (!t.playing) {
            rolling = false;
            return frames;
        }
        if (!rolling) {
            rolling = true;
            starting = true;
        }
        if (!starting)
            return frames;
        const int64_t position = static_cast<int64_t>(t.frame);
        if (position >= 0) {
            starting = false;
            return 0;
        }
        if (position + static_cast<int64_t>(frames) > 0) {
            starting = false;
            return static_cast<uint32_t>(-position);
        }
        return frames;
    }

private:
    const uint32_t parametercount;
    bool rolling = false;
    bool starting = false;
};
