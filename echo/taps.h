// The echo's arithmetic at one tap, written once over lanes (the block path: both channels of a
// frame) and lane (the per-sample paths, the live engine's too). Every rounding to single
// precision is part of the formula: the DLL's bits depend on each one. Inlined always, as the
// operations of lane are (common/lanes.h).
#pragma once
#include "common/lanes.h"

constexpr double tapconstant = 0.0000001; // added to every tap output

// The serial type at one tap: what the tap echoes of the sample its line holds (held), the
// value its line is to store (rounded where it is stored), and x becomes the tap's output,
// the input of the next tap.
template <class L> inline __attribute__((always_inline)) L serialtap(L& x, L held, L feedback, L volume)
{
    const L y = single(held * feedback + every<L>(tapconstant));
    const L stored = x + y;
    x = single(x + y * volume);
    return stored;
}

// The combine type at one tap: the taps' running sum with this tap's share of what line 1
// holds, weight the tap's feedback x volume.
template <class L> inline __attribute__((always_inline)) L combinetap(L sum, L held, L weight)
{
    return single(weight * held + sum + every<L>(tapconstant));
}

// The combine type's sum of every tap, normalised by the volumes of the taps on: what line 1
// stores the input plus, and the output adds scaled by the loudest volume.
template <class L> inline __attribute__((always_inline)) L normalised(L sum, L sumvol) { return single(sum / sumvol); }

// The combine type's output (rounded where it is written).
template <class L> inline __attribute__((always_inline)) L combineout(L x, L normalised, L maxvol)
{
    return x + normalised * maxvol;
}
