// The filter bank: each sample split into low, mid and high bands by two cascades of one to
// eqsections one-pole low-pass sections (equalizer/sections.h), weighted, added and scaled by
// the output gain. Two channel records serve the two channels of an interleaved stereo stream
// in turn. Any number of banks may run in one process, each with its own records and hand-over.
// No Win32 here: the shell wraps one, and the tests drive many.
#pragma once
#include <cstdint>

#include "common/handover.h"
#include "equalizer/sections.h"

// The equalizer's types, as eqparams::type and eqfilter::type hold them; a value that is
// neither off nor cross is equal.
namespace eqtypes {
enum : int32_t { off = 0, equal = 1, cross = 2 };
}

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
    float lowstate[eqsections + 1];
    float highcoef;
    float highstate[eqsections + 1];
    float delay[eqsections]; // this channel's last inputs, delay[1] the most recent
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
    float process(float x);
    // n frames of separate buffers: what 2n calls of process give, left first. A filter
    // published meanwhile is taken at the start of the next block. In place allowed.
    void process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

    // The plug-ins' side (equalizer/live.h), where one thread designs and runs the bank and
    // nothing is published: f taken at once, keeping the memory.
    void retune(const eqfilter& f);
    // Every state and delay cell from the offset, as a new design starts them.
    void restart();
    // This bank's memory becomes from's, so that another design runs on from where from
    // stands: sections beyond from's order take its last section's states, the delay cells
    // the channels' last inputs (left[0], right[0] the most recent).
    void takememory(const filterbank& from, const float left[eqsections - 1], const float right[eqsections - 1]);

private:
    friend struct filterbankview;
    void takefilter();
    template <int n> static float section(eqchannel& r, float x);
    float filtered(float x, int channel);
    float sample(float x);

    handover<eqfilter> updates;
    // The filter in use, as the audio side last took it. Order 0 makes every filtered sample
    // 0.0 until the first design.
    eqfilter now = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, eqtypes::cross, 0};
    eqchannel chan[2] = {};
    int32_t chantoggle = 0; // the record of the last filtered sample; never reset
};

// The per-sample path, inline so that a host's forwarding export (velbrin's pluginproc) adds
// no call of its own and reads one bank at fixed addresses. The rest is in filterbank.cpp.

// The routine for order n, one per order so that each is straight-line code.
template <int n> inline __attribute__((always_inline)) float filterbank::section(eqchannel& r, float x)
{
    // The reference is the input delayed to line up with the cascades' n sections.
    const float y = kept(bankstep<n>(x, n == 1 ? x : r.delay[n - 1], r, r));
    for (int k = n - 1; k >= 2; k--)
        r.delay[k] = r.delay[k - 1];
    if (n >= 2)
        r.delay[1] = x;
    return y;
}

inline __attribute__((always_inline)) float filterbank::filtered(float x, int channel)
{
    eqchannel& r = chan[channel];
    static_assert(eqsections == 5, "one case for each order");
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
    if (now.type == eqtypes::off)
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
