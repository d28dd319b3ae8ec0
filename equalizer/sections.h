// The filter bank's arithmetic for one sample of a channel, written once over lanes (the block
// path: both channels of a frame) and lane (the per-sample path). Every rounding to single
// precision is part of the formula: the DLL's bits depend on each one.
#pragma once
#include <cstdint>

#include "common/lanes.h"

constexpr int32_t eqsections = 5; // the most sections of a cascade: the highest order
constexpr double eqoffset = 0.00001; // added in the first section of each cascade

// What the block path's step reads besides the states: the two cascades' coefficients and the
// bands' gains, and the states it holds in registers for a whole block. The per-sample path
// reads and writes both in the channel record (equalizer/filterbank.h), which has the same
// fields.
struct bandweights {
    lanes lowcoef, highcoef, gainlow, gainmid, gainhigh;
};
template <int n> struct heldstates {
    lanes lowstate[n + 1], highstate[n + 1];
};

// A value as each path keeps it, and as the step reads and writes it: the per-sample path in the
// record's floats (read where the formula needs them, so that the registers hold only what is
// computed), the block path in registers, lanes already rounded to single.
inline __attribute__((always_inline)) lane load(float s) { return {s}; }
inline __attribute__((always_inline)) lanes load(lanes s) { return s; }
inline __attribute__((always_inline)) float kept(lane a) { return static_cast<float>(a.v); }
inline __attribute__((always_inline)) lanes kept(lanes a) { return a; }

// One sample through both cascades of n one-pole low-pass sections, s.lowstate[1..n] and
// s.highstate[1..n], each state rounded to single precision as it is stored, before the next
// section reads it; then the three bands weighted and added: low the low cascade's output,
// high the reference (the input delayed to line up with the n sections) less the high
// cascade's, mid what lies between them. The output gain is applied by the caller.
template <int n, class V, class S, class W>
inline __attribute__((always_inline)) auto bankstep(V x, V ref, S& s, const W& w)
{
    using L = decltype(load(x));
    const L lowcoef = load(w.lowcoef), highcoef = load(w.highcoef), offset = every<L>(eqoffset);
    L low = single(load(s.lowstate[1]) + ((load(x) - load(s.lowstate[1])) + offset) * lowcoef);
    L hs = single(load(s.highstate[1]) + ((load(x) - load(s.highstate[1])) + offset) * highcoef);
    s.lowstate[1] = kept(low);
    s.highstate[1] = kept(hs);
    for (int k = 2; k <= n; k++) {
        low = single(load(s.lowstate[k]) + (low - load(s.lowstate[k])) * lowcoef);
        hs = single(load(s.highstate[k]) + (hs - load(s.highstate[k])) * highcoef);
        s.lowstate[k] = kept(low);
        s.highstate[k] = kept(hs);
    }
    const L high = single(load(ref) - hs);
    const L mid = single((load(ref) - high) - low);
    return single((load(w.gainlow) * low + load(w.gainmid) * mid) + load(w.gainhigh) * high);
}
