// The equalizer as the LV2 and VST3 plug-ins run it, where parameters move while audio runs:
// one filter bank plays while a second one takes over a changed design, crossfaded from the
// first one's memory, and the output gain glides. Where nothing moves it gives what the bank
// gives (the DLL's output, bit for bit). Non-finite input is taken as 0. One thread sets and
// processes; the DLL never uses this.
#pragma once
#include <cstdint>

#include "common/rates.h"

#include "equalizer/params.h"
#include "equalizer/rated.h"

class liveeq {
public:
    // The frames a crossfade and a gain glide take: 10 ms, long enough to stay below the
    // signal's own curvature for the largest step the lists allow.
    static int32_t fadeframes(int32_t rate);

    liveeq(int32_t rate, const eqparams& p, double midfreq);
    liveeq(const liveeq&) = delete;
    liveeq& operator=(const liveeq&) = delete;

    // The settings from the next frame on: p's numbers (its midfreq not read), the mid
    // frequency in Hz, fractional or whole. A new output gain glides to it; any other change
    // crossfades to the new design (one after another: a change made during a crossfade
    // waits for it to end, and only the latest such change is kept).
    void set(const eqparams& p, double midfreq);
    // The current settings at once, every filter memory from the start (the DLL's
    // plugininit), no crossfade or glide.
    void restart();

    // The delay the latest settings give the output in frames: the reference's, order - 1 at
    // 44100 (none for type off, which passes the input through).
    uint32_t latency() const { return latencyof(target.filter.order, target.off ? 0 : target.filter.type, rate); }
    static uint32_t latencyof(int32_t order, int32_t type, int32_t rate = rates::standard);
    bool moving() const { return fading || gliding; }

    // n frames of separate buffers; in place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

private:
    static constexpr uint32_t chunk = 1024;
    static constexpr uint32_t stretch = 64; // frames checked for NaN and infinities at a time
    struct design {
        eqfilter filter;
        bool off;
    };
    static design designof(const eqparams& p, double midfreq);
    static bool same(const design& a, const design& b);
    void startfade();
    void chunkof(const float* left, const float* right, float* outleft, float* outright, uint32_t n);
    void finiteinput(const float*& left, const float*& right, uint32_t n);

    const int32_t rate;
    const int32_t fadelength;
    eqbank banks[2];
    design running[2]; // what each bank runs
    int cur = 0; // the bank heard (the one faded from during a crossfade)
    design target; // the latest settings' design
    bool fading = false;
    int32_t fadeat = 0; // frames of the crossfade done
    float gain; // the output gain heard where no glide runs
    float gainfrom = 1.0f, gainto = 1.0f;
    bool gliding = false;
    int32_t glideat = 0;
    float bankgain[2] = {1.0f, 1.0f}; // the output gain each bank applies itself
    float history[2][4] = {}; // each channel's last inputs, the most recent first
    float in[2][chunk]; // a chunk with 0 for its NaNs and infinities
    float a[2][chunk], b[2][chunk]; // the two banks' outputs while one fades to the other
};
