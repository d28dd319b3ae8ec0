// velbrin as an LV2 and VST3 plug-in: one live equalizer per instance (equalizer/live.h), whose
// filter banks take the host's two channels as the DLL's host feeds them (L, R, L, R), so that
// a bank's two channel records serve left and right as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <memory>

#include "equalizer/description.h"
#include "equalizer/live.h"
#include "equalizer/params.h"
#include "formats/velplugin.h"
#include "formats/velbrin/presets.h"

START_NAMESPACE_DISTRHO

class velbrinplugin : public effectplugin<eqparametercount, velbrinpreset> {
public:
    velbrinplugin()
        : effectplugin(eqparameters(), velbrinpresets, velbrinpresetcount)
    {
        for (uint32_t i = 0; i < eqparametercount; ++i)
            setParameterValue(i, static_cast<float>(eqplugindefault(static_cast<int>(i))));
        makeeq(getSampleRate());
    }

protected:
    const char* getLabel() const override { return "velbrin"; }
    const char* getDescription() const override
    {
        return "A three-band equalizer: low, mid and high gains around a mid frequency, one to "
               "five sections per crossover, and the types equal and cross.";
    }
    int64_t getUniqueId() const override { return d_cconst('v', 'B', 'r', 'n'); }

    // Every change is taken at the next block's start (a host splits a block where a value
    // changes): the output gain glides there, any other change crossfades to the new design.
    // The latency is told at once, for a host that asks for it after restoring a session and
    // before any audio runs (a VST3 host learns of a change inside process() only through DPF's
    // latency parameter).
    void valuechanged(uint32_t index) override
    {
        if (index == eqorder || index == eqtype)
            setLatency(liveeq::latencyof(static_cast<int32_t>(value(eqorder)), static_cast<int32_t>(value(eqtype))));
        changed.store(true, std::memory_order_release);
    }

    void initParameter(uint32_t index, Parameter& parameter) override
    {
        effectplugin::initParameter(index, parameter);
        parameter.ranges.def = static_cast<float>(eqplugindefault(static_cast<int>(index)));
    }

    void sampleRateChanged(double rate) override
    {
        makeeq(rate);
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        const uint32_t start = playbackstart(frames);
        if (changed.exchange(false, std::memory_order_acquire)) {
            toparams();
            eq->set(params, value(eqmidfreq));
        }
        if (start < frames) {
            eq->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
            eq->restart();
            eq->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                        frames - start);
        } else {
            eq->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
        }
    }

private:
    void makeeq(double rate)
    {
        toparams();
        eq.reset(new liveeq(enginerate(rate), params, value(eqmidfreq)));
        changed.store(false);
        setLatency(eq->latency());
    }

    // The numbers the DLL holds once its editor has chosen these values (the texts stay empty:
    // the design reads only the numbers, and setting them allocates nothing).
    void toparams()
    {
        for (uint32_t i = 0; i < eqparametercount; ++i)
            seteqnumber(params, static_cast<int>(i), value(i));
    }

    std::atomic<bool> changed{false};
    eqparams params{};
    std::unique_ptr<liveeq> eq;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velbrinplugin)
};

Plugin* createPlugin()
{
    return new velbrinplugin();
}

END_NAMESPACE_DISTRHO
