// The filter bank: each sample split into low, mid and high bands by two cascades of one to
// five one-pole low-pass sections, weighted, added and scaled by the output gain. Two
// channel records serve the two channels of an interleaved stereo stream in turn. Any number
// of banks may run in one process, each with its own records and hand-over.
// No Win32 here: the shell wraps one, and the tests drive many.
#pragma once
#include <cstdint>

#include "common/handover.h"

constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What the audio side reads, as one design (or an output gain change) left it.
struct eqfilter {
    float lowcoef;
    float highcoef;
    float gainlow;
    float gainmid;
    float gainhigh;
    float outgain;
    int32_t order;
    int32_t type;
    uint32_t design; // counts the designs; a new count restarts the filter memory
};

// One channel's filter memory and what the design gave it. Arrays run from 1; element 0 is
// never read. Only the bank and the tests that look at it (equalizer/channels.h) see a bank's
// records.
struct eqchannel {
    float lowcoef;
    float lowstate[6];
    float highcoef;
    float highstate[6];
    float delay[5]; // this channel's last inputs, delay[1] the most recent
    float gainlow;
    float gainmid;
    float gainhigh;
};

class filterbank {
public:
    filterbank() = default; // nothing designed: every filtered sample is 0.0
    filterbank(const filterbank&) = delete;
    filterbank& operator=(const filterbank&) = delete;

    // Writer side (one writer at a time; the caller serialises): hands a whole filter to the
    // audio side, which takes it at its next sample; a new f.design restarts the memory.
    void publish(const eqfilter& f);

    // Audio side. One sample of the interleaved stream (the channel records alternate).
    float process(float sample);
    // n frames of separate buffers: what 2n calls of process give, left first. A filter
    // published meanwhile is taken at the start of the next block. In place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright,
                 uint32_t frames);

    // The plug-ins' side (equalizer/live.h), where one thread designs and runs the bank and
    // nothing is published: f taken at once, keeping the memory.
    void retune(const eqfilter& f);
    // Every state and delay cell from the offset, as a new design starts them.
    void restart();
    // This bank's memory becomes from's, so that another design runs on from where from
    // stands: sections beyond from's order take its last section's states, the delay cells
    // the channels' last inputs (left[0], right[0] the most recent).
    void takememory(const filterbank& from, const float left[4], const float right[4]);

private:
    friend struct filterbankview;
    void takefilter();
    static float follow(float y, float input, double a);
    template <int n> static float section(eqchannel& r, float x);
    float filtered(float x, int channel);
    float sample(float x);

    handover<eqfilter> updates;
    // The filter in use, as the audio side last took it. Order 0 makes every filtered sample
    // 0.0 until the first design.
    eqfilter now = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 2, 0};
    eqchannel chan[2] = {};
    int32_t chantoggle = 0; // the record of the last filtered sample; never reset
};

// The per-sample path, inline so that a host's forwarding export (velbrin's pluginproc) adds
// no call of its own and reads one bank at fixed addresses. The rest is in filterbank.cpp.

// One section of a cascade after the first: y = y + (input - y) x a, stored as single.
inline float filterbank::follow(float y, float input, double a)
{
    return static_cast<float>(y + (static_cast<double>(input) - y) * a);
}

// The routine for order n, one per order so that each is straight-line code. Every state is
// stored as single precision before the next section reads it.
template <int n>
inline __attribute__((always_inline)) float filterbank::section(eqchannel& r, float x)
{
    const double lowcoef = r.lowcoef;
    const double highcoef = r.highcoef;
    // Each section reads the one before from a register, not back from the record.
    float low = static_cast<float>(r.lowstate[1] + ((static_cast<double>(x) - r.lowstate[1]) + eqoffset) * lowcoef);
    float hs = static_cast<float>(r.highstate[1] + ((static_cast<double>(x) - r.highstate[1]) + eqoffset) * highcoef);
    r.lowstate[1] = low;
    r.highstate[1] = hs;
    for (int k = 2; k <= n; k++) {
        low = follow(r.lowstate[k], low, lowcoef);
        hs = follow(r.highstate[k], hs, highcoef);
        r.lowstate[k] = low;
        r.highstate[k] = hs;
    }

    // The reference is the input delayed to line up with the cascades' n sections.
    const float ref = n == 1 ? x : r.delay[n - 1];
    const float high = static_cast<float>(static_cast<double>(ref) - hs);
    const float mid = static_cast<float>((static_cast<double>(ref) - high) - low);
    for (int k = n - 1; k >= 2; k--)
        r.delay[k] = r.delay[k - 1];
    if (n >= 2)
        r.delay[1] = x;

    return static_cast<float>((static_cast<double>(r.gainlow) * low + static_cast<double>(r.gainmid) * mid) +
                              static_cast<double>(r.gainhigh) * high);
}

inline __attribute__((always_inline)) float filterbank::filtered(float x, int channel)
{
    eqchannel& r = chan[channel];
    switch (now.order) {
    case 1: return section<1>(r, x);
    case 2: return section<2>(r, x);
    case 3: return section<3>(r, x);
    case 4: return section<4>(r, x);
    case 5: return section<5>(r, x);
    default: return 0.0f;
    }
}

inline __attribute__((always_inline)) float filterbank::sample(float x)
{
    if (now.type == 0)
        return static_cast<float>(static_cast<double>(x) * now.outgain);
    chantoggle = chantoggle + 1;
    if (chantoggle > 1)
        chantoggle = 0;
    float y = filtered(x, chantoggle);
    return static_cast<float>(static_cast<double>(y) * now.outgain);
}

inline float filterbank::process(float x)
{
    if (updates.pending())
        takefilter();
    return sample(x);
}

