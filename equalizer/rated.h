// The plug-ins' filter bank at a rate other than 44100, so that the curve a design gives is the
// one it gives at 44100. A section of the 44100 bank is s <- s + (x - s) c, in the frequency
// domain S(f) = c / (1 - (1 - c) e^{-j 2 pi f / 44100}): its feedback waits one 44100 frame.
// At a rate R the same loop waits r = R / 44100 frames, y[n] = c x[n] + (1 - c) y[n - r],
// which is S(f) itself at every f; a whole r is a plain delay, any other a Thiran allpass
// (all-pass, so the loop gain stays |1 - c| < 1 and the loop stable, with a flat group delay
// from 0 Hz up). The reference waits (order - 1) r frames in the 44100 bank: here a whole
// number of frames, the latency, with the cascades' input delayed by an allpass for the rest,
// so that at 0 dB every band cancels but the reference and the output is the input delayed
// exactly by the latency. Below 88200 the loop's r frames leave too little room for an
// allpass that holds 20 kHz (none below 44100), so there the bank runs at 2 or 4 times the
// rate (44100 itself for 22050, 96000 for 48000, 128000 for 32000) between halfband filters,
// linear-phase so that the whole stays a delay of whole frames at the outer rate.
#pragma once
#include <cstdint>

#include "common/rates.h"

#include "common/lanes.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"

class ratedbank {
public:
    explicit ratedbank(int32_t rate = rates::standard);

    // The output's delay in frames at this rate for a design of the given order: order - 1
    // at 44100, whole frames at every rate.
    static uint32_t latencyof(int32_t order, int32_t rate);
    // Above every rate's and order's.
    static constexpr uint32_t maxlatency = 64;

    // f as designed at 44100 (livefilter), taken at once, keeping the memory.
    void retune(const eqfilter& f);
    // Every state from the offset, as the 44100 bank's restart.
    void restart();
    // This bank's memory becomes from's (same rate); sections beyond from's order take its
    // last section's.
    void takememory(const ratedbank& from);

    // n frames of separate buffers; in place allowed. No allocation, lock or call out.
    void process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

private:
    // z^-k times a Thiran allpass of order n: a[0] = 1, its denominator; its numerator is a
    // reversed.
    struct fraction {
        int32_t k = 0;
        int32_t n = 0;
        double a[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    };
    static fraction delayof(double frames, int32_t order);

    // Both channels side by side in two lanes, as the 44100 bank's block path holds them.
    //
    // One halfband filter between a rate and its double, m taps a side (4m - 1 in all) given
    // nearest the centre first: a linear-phase lowpass at a quarter of the double rate. Each
    // keeps its inputs twice over, so that the last ones are always side by side.
    struct upside {
        lanes in[128] = {}; // in[(at & 63) + 64 - i] the input of i frames ago
        uint32_t at = 0;
        template <int32_t m> void up(const double* taps, lanes x, lanes& even, lanes& odd);
    };
    struct downside {
        lanes in[256] = {}; // at the double rate, in[(at & 127) + 128 - i]
        uint32_t at = 0;
        template <int32_t m> lanes down(const double* taps, lanes even, lanes odd);
    };
    struct bands {
        lanes low, hs, ref; // the low cascade's, the high-side cascade's, the reference
    };
    // The last down side mixes the bands; it keeps them too, so that a new design's gains
    // (and output gain) remix what it holds and apply at once to everything heard after it, as
    // at 44100, where a crossfade then fades between whole outputs.
    struct stages {
        upside outerup, innerup; // the rate and its double; the double and its double
        downside outerdown, innerdown[3];
        bands kept[128] = {}; // kept[i] the bands outerdown.in[i] mixes
    };
    lanes mixof(const bands& b) const;
    void remix();
    static int32_t factorof(int32_t rate);
    static int32_t outerside(int32_t rate); // the outer stage's taps a side
    static void latencies(int32_t order, int32_t rate, uint32_t& bank, uint32_t& outer);

    static constexpr int loopring = 16; // above the longest loop, k + n at 384000
    static constexpr int inputring = 64; // above the longest reference, 35 + 4 at 384000
    struct section {
        lanes y[loopring]; // the section's outputs, y[(at - j) & 15] that of j frames ago
        lanes w[4]; // the loop delay's last outputs, w[0] the most recent
    };
    struct memory {
        section low[6], high[6]; // from 1, as in the 44100 bank
        lanes x[inputring]; // the inputs
        lanes v[4]; // the input allpass's last outputs
    };
    // The loop coefficients of one cascade: y = gain u + feed rest, rest the loop's sum
    // without the part of y[n] a loop with no whole delay takes at once (now).
    struct cascade {
        double gain = 0.0, feed = 0.0, now = 0.0;
    };
    static cascade cascadeof(double c, const fraction& loop);
    template <int32_t n> lanes step(section& s, const cascade& k, lanes u) const;
    template <int32_t n> bands sample(lanes x);
    template <int32_t n>
    void runstages(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);
    template <int32_t n, int32_t outerm, int32_t innerm>
    void run(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

    int32_t rate; // the outer rate
    int32_t factor; // 1, 2 or 4: the bank's rate over the outer
    int32_t inner; // the bank's rate
    stages resample;
    static constexpr int32_t maxside = 24; // above every stage's taps a side
    double outerband[maxside], innerband[maxside]; // the stages' taps
    fraction loop; // r frames
    fraction input; // the cascades' input: latency - (order - 1) r frames
    uint32_t latency = 0; // the reference's at the bank's rate
    eqfilter now = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 2, 0};
    cascade lowloop, highloop;
    memory mem = {};
    uint32_t at = 0; // the frame count, ring positions taken from it (wrapping)
};

// What the live equalizer plays: the DLL's own bank at 44100 (bit for bit), the rated one at
// any other rate. The two share the calls liveeq makes.
class eqbank {
public:
    void userate(int32_t rate);
    void retune(const eqfilter& f);
    void restart();
    void takememory(const eqbank& from, const float left[4], const float right[4]);
    void process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames);

private:
    bool rated = false;
    filterbank plain;
    ratedbank other;
};
