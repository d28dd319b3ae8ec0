// velmora as an LV2 and VST3 plug-in: one echo engine per instance, fed the host's two channels
// interleaved (L, R, L, R) as the DLL's host feeds it, so each channel's echo lands on the other
// exactly as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "echo/description.h"
#include "echo/engine.h"
#include "formats/describe.h"
#include "formats/velplugin.h"
#include "formats/velmora/presets.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr uint32_t paramcount = echoparametercount;

// What the DLL's engine holds once its editor (or a settings file) has set these values:
// percentages divided by 100 and stored as single precision, the type's list position from 1.
echoparams toparams(const std::atomic<float>* values)
{
    echoparams p{};
    for (uint32_t i = 0; i < paramcount; ++i)
        setechovalue(p, static_cast<int>(i), values[i].load());
    return p;
}

const parameter& describedas(uint32_t index)
{
    return echoparameters()[index];
}

} // namespace

class velmoraplugin : public velplugin {
public:
    velmoraplugin()
        : velplugin(paramcount, velmorapresetcount)
        , engine(new echoengine(enginerate(getSampleRate())))
    {
        for (uint32_t i = 0; i < paramcount; ++i)
            values[i].store(static_cast<float>(describedas(i).filedefault));
        engine->update(toparams(values));
    }

protected:
    const char* getLabel() const override { return "velmora"; }
    const char* getDescription() const override
    {
        return "A four-tap echo: off, combine (the taps share one line and are mixed) or serial "
               "(each tap on its own line, one after the other).";
    }
    const char* getMaker() const override { return "velplugins"; }
    const char* getLicense() const override { return "Proprietary"; }
    uint32_t getVersion() const override { return d_version(VELPLUGINS_MAJOR, VELPLUGINS_MINOR, VELPLUGINS_PATCH); }
    int64_t getUniqueId() const override { return d_cconst('v', 'M', 'o', 'r'); }

    void initParameter(uint32_t index, Parameter& parameter) override
    {
        describe(describedas(index), parameter);
    }

    void initProgramName(uint32_t index, String& name) override
    {
        name = velmorapresets[index].name;
    }

    float getParameterValue(uint32_t index) const override
    {
        return values[index].load();
    }

    // Hosts call this from their audio thread (LV2, and VST3 inside process) or while no
    // audio runs (VST3 state and programs). It only records the value: what a host saves is
    // always the last value it set, and the engine takes the whole change at the next block's
    // start.
    void setParameterValue(uint32_t index, float value) override
    {
        value = wholevalue(value);
        if (values[index].load() == value)
            return;
        values[index].store(value);
        changed.store(true, std::memory_order_release);
    }

    void loadProgram(uint32_t index) override
    {
        const velmorapreset& preset = velmorapresets[index];
        for (uint32_t v = 0; v < preset.count; ++v)
            for (uint32_t i = 0; i < paramcount; ++i)
                if (std::strcmp(describedas(i).symbol, preset.values[v].symbol) == 0)
                    setParameterValue(i, preset.values[v].value);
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
            engine->update(toparams(values));
        if (start == 0 || start == frames) {
            engine->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
            return;
        }
        // An update takes effect at the start of the next block: the second part here.
        engine->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
        engine->update(toparams(values));
        engine->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                        frames - start);
    }

private:
    static int32_t enginerate(double rate)
    {
        const long r = std::lround(rate);
        return static_cast<int32_t>(r < 8000 ? 8000 : r > 192000 ? 192000 : r);
    }

    std::atomic<float> values[paramcount];
    std::atomic<bool> changed{true};
    std::unique_ptr<echoengine> engine;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velmoraplugin)
};

Plugin* createPlugin()
{
    return new velmoraplugin();
}

END_NAMESPACE_DISTRHO
