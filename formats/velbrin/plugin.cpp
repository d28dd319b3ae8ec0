// velbrin as an LV2 and VST3 plug-in: one filter bank per instance, fed the host's two channels
// interleaved (L, R, L, R) as the DLL's host feeds it, so that the bank's two channel records
// serve left and right as in the DLL.
#include <DistrhoPlugin.hpp>

#include <atomic>
#include <memory>

#include "equalizer/description.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/params.h"
#include "formats/velplugin.h"
#include "formats/velbrin/presets.h"

START_NAMESPACE_DISTRHO

class velbrinplugin : public effectplugin<eqparametercount, velbrinpreset> {
public:
    velbrinplugin()
        : effectplugin(eqparameters(), velbrinpresets, velbrinpresetcount)
    {
        makebank(getSampleRate());
    }

protected:
    const char* getLabel() const override { return "velbrin"; }
    const char* getDescription() const override
    {
        return "A three-band equalizer: low, mid and high gains around a mid frequency, one to "
               "five sections per crossover, and the types equal and cross.";
    }
    int64_t getUniqueId() const override { return d_cconst('v', 'B', 'r', 'n'); }

    // The bank takes the change at the next block's start. Only a real change of a design
    // parameter designs again (and so restarts the filter memory); the output gain alone
    // keeps it.
    void valuechanged(uint32_t index) override
    {
        (index == eqgain ? gainchanged : designchanged).store(true, std::memory_order_release);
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
        bank.reset(new filterbank());
        designer.reset(new eqdesigner(enginerate(rate)));
        toparams();
        designer->design(params, *bank);
        designchanged.store(false);
        gainchanged.store(false);
    }

    // The numbers the DLL holds once its editor has chosen these values (the texts stay empty:
    // the design reads only the numbers, and setting them allocates nothing).
    void toparams()
    {
        for (uint32_t i = 0; i < eqparametercount; ++i)
            seteqnumber(params, static_cast<int>(i), value(i));
    }

    std::atomic<bool> designchanged{false};
    std::atomic<bool> gainchanged{false};
    eqparams params{};
    std::unique_ptr<filterbank> bank;
    std::unique_ptr<eqdesigner> designer;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velbrinplugin)
};

Plugin* createPlugin()
{
    return new withbypass<velbrinplugin>();
}

END_NAMESPACE_DISTRHO
