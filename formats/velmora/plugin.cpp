// velmora as an LV2 and VST3 plug-in: one echo engine per instance, fed the host's two channels
// interleaved (L, R, L, R) as the DLL's host feeds it, so each channel's echo lands on the other
// exactly as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <memory>

#include "echo/description.h"
#include "echo/engine.h"
#include "formats/velplugin.h"
#include "formats/velmora/presets.h"

START_NAMESPACE_DISTRHO

class velmoraplugin : public effectplugin<echoparametercount, velmorapreset> {
public:
    velmoraplugin()
        : effectplugin(echoparameters(), velmorapresets, velmorapresetcount)
        , engine(new echoengine(enginerate(getSampleRate())))
    {
        engine->update(toparams());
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
    void valuechanged(uint32_t) override
    {
        changed.store(true, std::memory_order_release);
    }

    void sampleRateChanged(double rate) override
    {
        engine.reset(new echoengine(enginerate(rate)));
        changed.store(true, std::memory_order_release);
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        const uint32_t start = playbackstart(frames);
        if (changed.exchange(false, std::memory_order_acquire) || start == 0)
            engine->update(toparams());
        if (start == 0 || start == frames) {
            engine->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
            return;
        }
        // An update takes effect at the start of the next block: the second part here.
        engine->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
        engine->update(toparams());
        engine->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                        frames - start);
    }

private:
    // What the DLL's engine holds once its editor (or a settings file) has set these values:
    // percentages divided by 100 and stored as single precision, the type's list position from 1.
    echoparams toparams() const
    {
        echoparams p{};
        for (uint32_t i = 0; i < echoparametercount; ++i)
            setechovalue(p, static_cast<int>(i), value(i));
        return p;
    }

    std::atomic<bool> changed{true};
    std::unique_ptr<echoengine> engine;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velmoraplugin)
};

Plugin* createPlugin()
{
    return new withbypass<velmoraplugin>();
}

END_NAMESPACE_DISTRHO
