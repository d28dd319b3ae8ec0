// The filter bank's arithmetic for one sample of a channel, written once over lanes (the block
// path: both channels of a frame) and lane (the per-sample path). Every rounding to single
// precision is part of the formula: the DLL's bits depend on each one.
#pragma once
#include <cstdint>

#include "common/lanes.h"

constexpr int32_t eqsections = 5;    // the most sections of a cascade: the highest order
constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What the block path's step reads besides the states: the two cascades' coefficients and the
// bands' gains. The per-sample path reads them from the channel record (equalizer/filterbank.h),
// which has the same fields.
struct bandweights {
    lanes lowcoef, highcoef, gainlow, gainmid, gainhigh;
};

// A value as each path keeps it, and as the step reads and writes it: the per-sample path in the
// record's floats (read where the formula needs them, so that the registers hold only what is
// computed), the block path in registers, lanes already rounded to single.
inline __attribute__((always_inline)) lane load(float s) { return {s}; }
inline __attribute__((always_inline)) lanes load(lanes s) { return s; }
inline __attribute__((always_inline)) float kept(lane a) { return static_cast<float>(a.v); }
inline __attribute__((always_inline)) lanes kept(lanes a) { return a; }

// One sample through both cascades of n one-pole low-pass sections, lowstate[1..n] and
// highstate[1..n], each state rounded to single precision as it is stored, before the next
// section reads it; then the three bands weighted and added: low the low cascade's output,
// high the reference (the input delayed to line up with the n sections) less the high
// cascade's, mid what lies between them. The output gain is applied by the caller.
template <int n, class S, class W>
inline __attribute__((always_inline)) auto bankstep(S x, S ref, S* lowstate, S* highstate, const W& w)
{
    using L = decltype(load(x));
    const L lowcoef = load(w.lowcoef), highcoef = load(w.highcoef), offset = every<L>(eqoffset);
    L low = single(load(lowstate[1]) + ((load(x) - load(lowstate[1])) + offset) * lowcoef);
    L hs = single(load(highstate[1]) + ((load(x) - load(highstate[1])) + offset) * highcoef);
    lowstate[1] = kept(low);
    highstate[1] = kept(hs);
    for (int k = 2; k <= n; k++) {
        low = single(load(lowstate[k]) + (low - load(lowstate[k])) * lowcoef);
        hs = single(load(highstate[k]) + (hs - load(highstate[k])) * highcoef);
        lowstate[k] = kept(low);
        highstate[k] = kept(hs);
    }
    const L high = single(load(ref) - hs);
    const L mid = single((load(ref) - high) - low);
    return single((load(w.gainlow) * low + load(w.gainmid) * mid) + load(w.gainhigh) * high);
}
