// velmora as an LV2 and VST3 plug-in: one echo engine per instance, fed the host's two channels
// interleaved (L, R, L, R) as the DLL's host feeds it, so each channel's echo lands on the other
// exactly as in the DLL. The engine runs in its live mode: changes ramp and crossfade, and
// steady settings give the DLL's bits.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <memory>

#include "echo/description.h"
#include "echo/engine.h"
#include "formats/velplugin.h"
#include "formats/velmora/presets.h"
#include "formats/velmora/table.h"

START_NAMESPACE_DISTRHO

class velmoraplugin : public effectplugin<echopluginparametercount> {
public:
    velmoraplugin()
        : effectplugin(velmoratable(), velmorapresets, velmorapresetcount)
        , engine(new echoengine(enginerate(getSampleRate()), echomode::live))
    {
        engine->update(toparams(), mix());
    }

protected:
    const char* getLabel() const override { return "velmora"; }
    const char* getDescription() const override
    {
        return "A four-tap echo: off, combine (the taps share one line and are mixed) or serial "
               "(each tap on its own line, one after the other).";
    }
    int64_t getUniqueId() const override { return d_cconst('v', 'M', 'o', 'r'); }

    // The engine takes the whole change at the next block's start.
    void valuechanged(uint32_t) override { changed.store(true, std::memory_order_release); }

    // A factory preset sounds as in the DLL: what the DLL does not have goes back to its default.
    void loadProgram(uint32_t i) override
    {
        const std::vector<parameter>& table = velmoratable();
        for (uint32_t p = echoparametercount; p < echopluginparametercount; ++p)
            setParameterValue(p, static_cast<float>(table[p].filedefault));
        effectplugin::loadProgram(i);
    }

    void sampleRateChanged(double rate) override
    {
        engine.reset(new echoengine(enginerate(rate), echomode::live));
        changed.store(true, std::memory_order_release);
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        const uint32_t start = playbackstart(frames);
        const DISTRHO::TimePosition& t = getTimePosition();
        // DPF passes on a host's tempo even when the host tells no bar and beat.
        const double bpm = t.bbt.beatsPerMinute > 0 ? t.bbt.beatsPerMinute : 120.0;
        const bool tempochanged = bpm != tempo;
        tempo = bpm;
        if (changed.exchange(false, std::memory_order_acquire) || tempochanged || start == 0)
            engine->update(toparams(), mix());
        if (start == 0)
            engine->restart();
        if (start == 0 || start == frames) {
            engine->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
            return;
        }
        // The engine starts afresh at the start of the next block: the second part here.
        engine->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
        engine->restart();
        engine->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start, frames - start);
    }

private:
    float mix() const { return static_cast<float>(value(echomixparameter) / 100.0); }

    // What the DLL's engine holds once its editor (or a settings file) has set these values:
    // percentages divided by 100 and stored as single precision, the type's list position from 1.
    echoparams toparams() const
    {
        echoparams p{};
        for (uint32_t i = 0; i < echoparametercount; ++i)
            setechovalue(p, static_cast<int>(i), value(i));
        // A synced tap's delay follows the host's tempo.
        for (int tap = 1; tap <= 4; ++tap) {
            const double ms = syncedms(static_cast<int>(value(echosyncparameter(tap))), tempo);
            if (ms >= 0)
                p.tapdelay[tap] = static_cast<float>(ms);
        }
        return p;
    }

    std::atomic<bool> changed{true};
    double tempo = 120.0;
    std::unique_ptr<echoengine> engine;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velmoraplugin)
};

Plugin* createPlugin() { return new withbypass<velmoraplugin>(); }

END_NAMESPACE_DISTRHO
