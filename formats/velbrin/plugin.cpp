// velbrin as an LV2 and VST3 plug-in: one live equalizer per instance (equalizer/live.h), whose
// filter banks take the host's two channels as the DLL's host feeds them (L, R, L, R), so that
// a bank's two channel records serve left and right as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <cstring>
#include <memory>

#include "equalizer/description.h"
#include "equalizer/live.h"
#include "equalizer/params.h"
#include "formats/velplugin.h"
#include "formats/velbrin/presets.h"
#include "formats/velbrin/table.h"

START_NAMESPACE_DISTRHO

class velbrinplugin : public effectplugin<eqparametercount> {
public:
    velbrinplugin()
        : effectplugin(velbrintable(), velbrinpresets, velbrinpresetcount)
    {
        // Set as a host sets them, so that the latency of the fresh values is told.
        for (uint32_t i = 0; i < eqparametercount; ++i)
            setParameterValue(i, static_cast<float>(velbrintable()[i].filedefault));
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
            telllatency(liveeq::latencyof(static_cast<int32_t>(value(eqorder)), static_cast<int32_t>(value(eqtype)),
                                          enginerate(getSampleRate())));
        changed.store(true, std::memory_order_release);
    }

    void sampleRateChanged(double rate) override { makeeq(rate); }

    void activate() override { fresh = true; }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        uint32_t late = 0;
        const uint32_t start = playbackstart(frames, reportedlatency(), &late);
        // The frames a start came late by were heard already; the filters take them in afresh
        // after it, as the DLL did from its start. They are kept before anything is written:
        // a host may hand the same buffers in and out.
        float again[2][maxlatency], ignored[2][maxlatency];
        for (uint32_t k = 0; k < late; ++k)
            for (int c = 0; c < 2; ++c)
                again[c][k] = lastinputs[c][maxlatency - late + k];
        keeplast(inputs, frames);
        if (changed.exchange(false, std::memory_order_acquire)) {
            toparams();
            eq->set(params, value(eqmidfreq));
            // The values a host sets before the first block are the instance's own from the
            // start, with nothing to fade from.
            if (fresh)
                eq->restart();
        }
        // An empty block (a host's call for its events alone) hears nothing to fade from yet.
        if (frames > 0)
            fresh = false;
        if (start < frames) {
            eq->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
            eq->restart();
            eq->process(again[0], again[1], ignored[0], ignored[1], late);
            eq->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start, frames - start);
        } else {
            eq->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
        }
    }

private:
    static constexpr uint32_t maxlatency = ratedbank::maxlatency;

    // The last inputs of the blocks so far, the most recent last, for a start that came late.
    void keeplast(const float** inputs, uint32_t frames)
    {
        for (int c = 0; c < 2; ++c) {
            float* last = lastinputs[c];
            if (frames >= maxlatency) {
                std::memcpy(last, inputs[c] + frames - maxlatency, sizeof lastinputs[c]);
            } else {
                std::memmove(last, last + frames, (maxlatency - frames) * sizeof(float));
                std::memcpy(last + maxlatency - frames, inputs[c], frames * sizeof(float));
            }
        }
    }

    // The base keeps the figure the host was last told of (reportedlatency).
    void telllatency(uint32_t frames) { setLatency(frames); }

    void makeeq(double rate)
    {
        toparams();
        eq.reset(new liveeq(enginerate(rate), params, value(eqmidfreq)));
        changed.store(false);
        telllatency(eq->latency());
    }

    // The numbers the DLL holds once its editor has chosen these values (the texts stay empty:
    // the design reads only the numbers, and setting them allocates nothing).
    void toparams()
    {
        for (uint32_t i = 0; i < eqparametercount; ++i)
            seteqnumber(params, static_cast<int>(i), value(i));
    }

    std::atomic<bool> changed{false};
    bool fresh = true; // no block has run since the instance was made or activated
    float lastinputs[2][maxlatency] = {};
    eqparams params{};
    std::unique_ptr<liveeq> eq;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velbrinplugin)
};

Plugin* createPlugin() { return new withbypass<velbrinplugin>(); }

END_NAMESPACE_DISTRHO
