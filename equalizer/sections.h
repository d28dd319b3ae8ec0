// The filter bank's arithmetic for one sample of a channel, written once over lanes (the block
// path: both channels of a frame) and lane (the per-sample path). Every rounding to single
// precision is part of the formula: the DLL's bits depend on each one.
#pragma once
#include <cstdint>

#include "common/lanes.h"

constexpr int32_t eqsections = 5;    // the most sections of a cascade: the highest order
constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What a step reads besides the states: the two cascades' coefficients and the bands' gains.
template <class L>
struct bandweights {
    L lowcoef, highcoef, gainlow, gainmid, gainhigh;
};

// One sample through both cascades of n one-pole low-pass sections, lowstate[1..n] and
// highstate[1..n], each state rounded to single precision as it is stored, before the next
// section reads it; then the three bands weighted and added: low the low cascade's output,
// high the reference (the input delayed to line up with the n sections) less the high
// cascade's, mid what lies between them. The output gain is applied by the caller.
template <int n, class L>
inline __attribute__((always_inline)) L bankstep(L x, L ref, L* lowstate, L* highstate, const bandweights<L>& w)
{
    const L offset = every<L>(eqoffset);
    L low = single(lowstate[1] + ((x - lowstate[1]) + offset) * w.lowcoef);
    L hs = single(highstate[1] + ((x - highstate[1]) + offset) * w.highcoef);
    lowstate[1] = low;
    highstate[1] = hs;
    for (int k = 2; k <= n; k++) {
        low = single(lowstate[k] + (low - lowstate[k]) * w.lowcoef);
        hs = single(highstate[k] + (hs - highstate[k]) * w.highcoef);
        lowstate[k] = low;
        highstate[k] = hs;
    }
    const L high = single(ref - hs);
    const L mid = single((ref - high) - low);
    return single((w.gainlow * low + w.gainmid * mid) + w.gainhigh * high);
}
