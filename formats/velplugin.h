// The base of both plug-in classes: DPF's Plugin with what both ask of the host (velplugin);
// and what both effects do alike with their parameters and factory presets
// (effectplugin), so that each effect's class keeps only its engine, what a change means to
// it, and its run; and the bypass both offer around that run (withbypass).
#pragma once
#include <DistrhoPlugin.hpp>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/bypass.h"
#include "common/description.h"
#include "common/rates.h"
#include "formats/describe.h"
#include "formats/factorypreset.h"

class velplugin : public DISTRHO::Plugin {
public:
    velplugin(uint32_t parameters, uint32_t programs)
        : Plugin(parameters, programs, 0)
    {
    }

protected:
    const char* getMaker() const override { return "velplugins"; }
    const char* getLicense() const override { return "Proprietary"; }
    uint32_t getVersion() const override { return d_version(VELPLUGINS_MAJOR, VELPLUGINS_MINOR, VELPLUGINS_PATCH); }

    // Both plug-ins' inputs and outputs are one stereo pair, left and right.
    void initAudioPort(bool input, uint32_t index, DISTRHO::AudioPort& port) override
    {
        port.groupId = DISTRHO::kPortGroupStereo;
        Plugin::initAudioPort(input, index, port);
        port.name = input ? (index == 0 ? "Left In" : "Right In") : (index == 0 ? "Left Out" : "Right Out");
    }

#if DISTRHO_PLUGIN_WANT_LATENCY
    // DPF's own, seen by the effect's class in its place: the bypass delays the input by the
    // latency reported last.
    void setLatency(uint32_t frames) noexcept
    {
        latency.store(frames, std::memory_order_relaxed);
        Plugin::setLatency(frames);
    }
#endif

    uint32_t reportedlatency() const { return latency.load(std::memory_order_relaxed); }

    // The rate the engines are made for: the host's rate rounded. DPF refuses a rate the
    // plug-ins do not serve (common/rates.h), so the bounds only keep a rounding inside them.
    static int32_t enginerate(double rate)
    {
        const long r = std::lround(rate);
        const long lowest = static_cast<long>(rates::lowest), highest = static_cast<long>(rates::highest);
        return static_cast<int32_t>(r < lowest ? lowest : r > highest ? highest : r);
    }

    // Where in a block of the given frames the host's playback starts, or frames when it does
    // not. A start is the host's transport going from stopped to rolling; while it rolls
    // through a pre-roll before the session's start (negative positions) the start waits for
    // position 0, which may fall inside a block. From there the effect runs afresh, as the DLL
    // from plugininit on: the silence a host runs its plug-ins through while stopped leaves the
    // effects' small constants in their memory (the echo's lines, the equalizer's delay cells).
    // A host that compensates a reported latency feeds the input that many frames ahead of its
    // position: the input's start then comes at position -latency. A host may show those
    // frames as stopped (Ardour's LV2 side does) and roll from position 0: late is then told
    // how many frames before the start the effect should have started (at most latency).
    uint32_t playbackstart(uint32_t frames, uint32_t latency = 0, uint32_t* late = nullptr)
    {
        if (late != nullptr)
            *late = 0;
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
        const int64_t position = static_cast<int64_t>(t.frame) + latency;
        if (position >= 0) {
            starting = false;
            if (late != nullptr)
                *late = static_cast<uint32_t>(position < latency ? position : latency);
            return 0;
        }
        if (position + static_cast<int64_t>(frames) > 0) {
            starting = false;
            return static_cast<uint32_t>(-position);
        }
        return frames;
    }

private:
    std::atomic<uint32_t> latency{0};
    bool rolling = false;
    bool starting = false;
};

// An effect of count parameters, described as its one description describes them, whose
// programs are the factory presets of its table (formats/presets.cmake writes them); after
// them a bypass parameter as DPF designates one (in LV2 the host's "enabled" port), which
// withbypass makes heard.
template <uint32_t count> class effectplugin : public velplugin {
public:
    effectplugin(const std::vector<parameter>& description, const factorypreset* presets, uint32_t presetcount)
        : velplugin(count + 1, presetcount)
        , description(description)
        , presets(presets)
    {
        for (uint32_t i = 0; i < count; ++i)
            values[i].store(static_cast<float>(description[i].filedefault));
    }

protected:
    // What a real change of the parameter at index means to the effect, told from
    // setParameterValue on whatever thread the host calls it: only a flag its run reads.
    virtual void valuechanged(uint32_t index) = 0;

    // The value the host last set (or the default), for the effect's run.
    float value(uint32_t index) const { return values[index].load(); }

    static constexpr uint32_t bypassindex = count;
    bool bypassed() const { return bypassing.load(std::memory_order_relaxed); }

    void initParameter(uint32_t index, DISTRHO::Parameter& parameter) override
    {
        if (index == bypassindex)
            parameter.initDesignation(DISTRHO::kParameterDesignationBypass);
        else
            describe(description[index], parameter);
    }

    void initProgramName(uint32_t index, DISTRHO::String& name) override { name = presets[index].name; }

    float getParameterValue(uint32_t index) const override
    {
        if (index == bypassindex)
            return bypassed() ? 1.0f : 0.0f;
        return values[index].load();
    }

    // Hosts call this from their audio thread (LV2, and VST3 inside process) or while no
    // audio runs (VST3 state, programs and the edit controller). It only records the value,
    // as keptvalue makes it: what a host saves is always the last value it set, and the effect
    // takes the change at the next block's start.
    void setParameterValue(uint32_t index, float value) override
    {
        if (index == bypassindex) {
            if (std::isfinite(value))
                bypassing.store(value > 0.5f, std::memory_order_relaxed);
            return;
        }
        if (index >= count || !keptvalue(description[index], value))
            return;
        if (values[index].load() == value)
            return;
        values[index].store(value);
        valuechanged(index);
    }

    void loadProgram(uint32_t index) override
    {
        eachpresetvalue(presets[index], description, [this](size_t i, float value) {
            if (i < count)
                setParameterValue(static_cast<uint32_t>(i), value);
        });
    }

private:
    const std::vector<parameter>& description;
    const factorypreset* const presets;
    std::atomic<float> values[count];
    std::atomic<bool> bypassing{false};
};

// An effect's class with the bypass around its run: the effect runs on while bypassed (so its
// echoes and filters are where they would be when it comes back), and bypassfade fades between
// its output and the input delayed by the reported latency. The input is kept before the effect
// runs, since a host may hand it the same buffers for input and output.
template <typename effect> class withbypass final : public effect {
public:
    // The largest latency the bypass follows: velbrin's order - 1 frames, at any rate served,
    // lies far below it.
    static constexpr uint32_t maxlatency = 8192;

    withbypass()
        : fade(this->getSampleRate(), blockroom(this->getBufferSize()), maxlatency)
    {
    }

protected:
    void activate() override
    {
        effect::activate();
        fresh = true;
    }

    void run(const float** inputs, float** outputs, uint32_t frames) override
    {
        // An instance that starts bypassed (a session reopened so) starts at the input.
        if (fresh)
            fade.settle(this->bypassed());
        fresh = false;
        // A block larger than the host promised runs in parts, each as large as there is room;
        // an empty one reaches the effect as it is (it may carry the transport's start).
        uint32_t done = 0;
        do {
            const uint32_t n = frames - done < fade.room() ? frames - done : fade.room();
            const float* in[2] = {inputs[0] + done, inputs[1] + done};
            float* out[2] = {outputs[0] + done, outputs[1] + done};
            const bool bypassed = this->bypassed();
            const uint32_t delay = this->reportedlatency();
            fade.keep(in[0], in[1], n, bypassed, delay);
            effect::run(in, out, n);
            fade.mix(out[0], out[1], n, bypassed, delay);
            done += n;
        } while (done < frames);
    }

    void sampleRateChanged(double rate) override
    {
        effect::sampleRateChanged(rate);
        fade = bypassfade(rate, fade.room(), maxlatency);
    }

    void bufferSizeChanged(uint32_t frames) override
    {
        effect::bufferSizeChanged(frames);
        if (blockroom(frames) > fade.room())
            fade.resize(blockroom(frames));
    }

private:
    static uint32_t blockroom(uint32_t frames) { return frames < 4096 ? 4096 : frames; }

    bypassfade fade;
    bool fresh = true;
};
