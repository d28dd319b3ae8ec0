// velbrin as an LV2 and VST3 plug-in: one filter bank per instance, fed the host's two channels
// interleaved (L, R, L, R) as the DLL's host feeds it, so that the bank's two channel records
// serve left and right as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

#include "equalizer/description.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/params.h"
#include "formats/describe.h"
#include "formats/velplugin.h"
#include "formats/velbrin/presets.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr uint32_t paramcount = eqparametercount;

const parameter& describedas(uint32_t index)
{
    return eqparameters()[index];
}

} // namespace

class velbrinplugin : public velplugin {
public:
    velbrinplugin()
        : velplugin(paramcount, velbrinpresetcount)
    {
        for (uint32_t i = 0; i < paramcount; ++i)
            values[i].store(static_cast<float>(describedas(i).filedefault));
        makebank(getSampleRate());
    }

protected:
    const char* getLabel() const override { return "velbrin"; }
    const char* getDescription() const override
    {
        return "A three-band equalizer: low, mid and high gains around a mid frequency, one to "
               "five sections per crossover, and the types equal and cross.";
    }
    const char* getMaker() const override { return "velplugins"; }
    const char* getLicense() const override { return "Proprietary"; }
    uint32_t getVersion() const override { return d_version(VELPLUGINS_MAJOR, VELPLUGINS_MINOR, VELPLUGINS_PATCH); }
    int64_t getUniqueId() const override { return d_cconst('v', 'B', 'r', 'n'); }

    void initParameter(uint32_t index, Parameter& parameter) override
    {
        describe(describedas(index), parameter);
    }

    void initProgramName(uint32_t index, String& name) override
    {
        name = velbrinpresets[index].name;
    }

    float getParameterValue(uint32_t index) const override
    {
        return values[index].load();
    }

    // Hosts call this from their audio thread (LV2, and VST3 inside process) or while no
    // audio runs (VST3 state and programs). It only records the value: what a host saves is
    // always the last value it set, and the bank takes the change at the next block's start.
    // Only a real change of a design parameter designs again (and so restarts the filter
    // memory); the output gain alone keeps it.
    void setParameterValue(uint32_t index, float value) override
    {
        value = wholevalue(value);
        if (values[index].load() == value)
            return;
        values[index].store(value);
        (index == eqgain ? gainchanged : designchanged).store(true, std::memory_order_release);
    }

    void loadProgram(uint32_t index) override
    {
        const velbrinpreset& preset = velbrinpresets[index];
        for (uint32_t v = 0; v < preset.count; ++v)
            for (uint32_t i = 0; i < paramcount; ++i)
                if (std::strcmp(describedas(i).symbol, preset.values[v].symbol) == 0)
                    setParameterValue(i, preset.values[v].value);
    }

    void sampleRateChanged(double rate) override
    {
        makebank(rate);
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        const uint32_t start = playbackstart(frames);
        const bool design = designchanged.exchange(false, std::memory_order_acquire) || start == 0;
        const bool outgain = gainchanged.exchange(false, std::memory_order_acquire);
        if (design || outgain) {
            toparams();
            if (design)
                designer->design(params, *bank);
            else
                designer->applyoutgain(params, *bank);
        }
        if (start == 0 || start == frames) {
            bank->process(inputs[0], inputs[1], outputs[0], outputs[1], frames);
            return;
        }
        // A design takes effect at the start of the next block: the second part here.
        bank->process(inputs[0], inputs[1], outputs[0], outputs[1], start);
        designer->design(params, *bank);
        bank->process(inputs[0] + start, inputs[1] + start, outputs[0] + start, outputs[1] + start,
                      frames - start);
    }

private:
    void makebank(double rate)
    {
        const long r = std::lround(rate);
        const int32_t hz = static_cast<int32_t>(r < 8000 ? 8000 : r > 192000 ? 192000 : r);
        bank.reset(new filterbank());
        designer.reset(new eqdesigner(hz));
        toparams();
        designer->design(params, *bank);
        designchanged.store(false);
        gainchanged.store(false);
    }

    // The editor's texts and the numbers that follow from them, as the DLL holds them. The
    // values are whole numbers, whose texts ("-20", "2000") fit in a string without allocating.
    void toparams()
    {
        for (uint32_t i = 0; i < paramcount; ++i)
            seteqvalue(params, static_cast<int>(i), values[i].load());
    }

    std::atomic<float> values[paramcount];
    std::atomic<bool> designchanged{false};
    std::atomic<bool> gainchanged{false};
    eqparams params{};
    std::unique_ptr<filterbank> bank;
    std::unique_ptr<eqdesigner> designer;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velbrinplugin)
};

Plugin* createPlugin()
{
    return new velbrinplugin();
}

END_NAMESPACE_DISTRHO
