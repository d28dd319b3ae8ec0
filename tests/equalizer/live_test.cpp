// The plug-ins' equalizer (equalizer/live.h) against the DLL's bank: where nothing moves it
// gives the bank's output bit for bit, in any block lengths; its design at a whole mid
// frequency is the DLL's, and a fractional one lies between its neighbours'.
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/live.h"
#include "tests/support/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

eqparams bands(float lowg, float midg, float highg, int32_t midfreq, int32_t order, int32_t type, float outgain)
{
    eqparams p = {};
    p.lowg = lowg;
    p.midg = midg;
    p.highg = highg;
    p.midfreq = midfreq;
    p.order = order;
    p.type = type;
    p.outgain = outgain;
    return p;
}

const eqparams cases[] = {
    bands(2.0f, 1.0f, 0.5f, 800, 1, 1, 1.0f),   bands(0.1f, 10.0f, 10.0f, 2000, 5, 2, 0.1f),
    bands(10.0f, 0.1f, 0.1f, 500, 3, 1, 10.0f), bands(3.98f, 0.5f, 1.41f, 1200, 2, 0, 0.5f),
    bands(0.35f, 1.6f, 2.2f, 650, 4, 2, 1.26f),
};

TEST(equalizer_live, steady_output_is_the_banks_bit_for_bit)
{
    const uint32_t frames = 5000;
    const std::vector<float> left = testnoise::noise(frames, 1), right = testnoise::noise(frames, 2);
    for (const eqparams& p : cases) {
        filterbank bank;
        eqdesigner designer;
        designer.design(p, bank);
        std::vector<float> wantl(frames), wantr(frames), gotl(frames), gotr(frames);
        bank.process(left.data(), right.data(), wantl.data(), wantr.data(), frames);
        liveeq live(44100, p, p.midfreq);
        // Blocks of odd lengths, across the engine's own chunks.
        for (uint32_t at = 0, n = 1; at < frames; at += n, n = n * 3 % 1500 + 1) {
            n = std::min(n, frames - at);
            live.process(left.data() + at, right.data() + at, gotl.data() + at, gotr.data() + at, n);
        }
        EXPECT_EQ(std::memcmp(gotl.data(), wantl.data(), frames * sizeof(float)), 0)
            << "order " << p.order << " type " << p.type;
        EXPECT_EQ(std::memcmp(gotr.data(), wantr.data(), frames * sizeof(float)), 0)
            << "order " << p.order << " type " << p.type;
    }
}

TEST(equalizer_live, in_place_gives_what_separate_buffers_give)
{
    // Hosts may hand the same buffers as input and output. The change makes a bank take over
    // the last inputs, which an output written in place must not have replaced; in the second
    // input, chunks with a NaN or an infinity take another path than the finite ones around.
    const uint32_t frames = 6000;
    const std::vector<float> finite[2] = {testnoise::noise(frames, 5), testnoise::noise(frames, 6)};
    std::vector<float> bad[2] = {finite[0], finite[1]};
    bad[0][2100] = std::numeric_limits<float>::quiet_NaN();
    bad[1][4500] = -std::numeric_limits<float>::infinity();
    bad[0][2900] = bad[1][2900] = std::numeric_limits<float>::infinity();
    const size_t count = sizeof cases / sizeof cases[0];
    for (const std::vector<float>* input : {finite, static_cast<const std::vector<float>*>(bad)}) {
        for (size_t k = 0; k < count; k++) {
            const eqparams &p = cases[k], &q = cases[(k + 1) % count];
            liveeq apart(44100, p, p.midfreq), inplace(44100, p, p.midfreq);
            std::vector<float> al(frames), ar(frames), l = input[0], r = input[1];
            for (uint32_t at = 0, n = 1; at < frames; at += n, n = n * 3 % 1500 + 1) {
                n = std::min(n, frames - at);
                if (at <= 3000 && 3000 < at + n) {
                    apart.set(q, q.midfreq);
                    inplace.set(q, q.midfreq);
                }
                apart.process(input[0].data() + at, input[1].data() + at, al.data() + at, ar.data() + at, n);
                inplace.process(l.data() + at, r.data() + at, l.data() + at, r.data() + at, n);
            }
            const char* which = input == finite ? "finite input" : "input with NaN and infinities";
            EXPECT_EQ(std::memcmp(l.data(), al.data(), frames * sizeof(float)), 0) << which << ", case " << k;
            EXPECT_EQ(std::memcmp(r.data(), ar.data(), frames * sizeof(float)), 0) << which << ", case " << k;
        }
    }
}

TEST(equalizer_live, a_change_settles_on_the_new_designs_output)
{
    // After the crossfade the bank that took over runs the new design from the old memory;
    // the difference from a run with the new design all along dies away.
    const uint32_t frames = 44100;
    const std::vector<float> left = testnoise::noise(frames, 3), right = testnoise::noise(frames, 4);
    eqparams a = cases[0], b = cases[0];
    b.order = 5;
    b.midg = 3.0f;
    liveeq moved(44100, a, a.midfreq), steady(44100, b, b.midfreq);
    std::vector<float> ml(frames), mr(frames), sl(frames), sr(frames);
    moved.process(left.data(), right.data(), ml.data(), mr.data(), 1000);
    moved.set(b, b.midfreq);
    EXPECT_EQ(moved.latency(), 4u);
    moved.process(left.data() + 1000, right.data() + 1000, ml.data() + 1000, mr.data() + 1000, frames - 1000);
    steady.process(left.data(), right.data(), sl.data(), sr.data(), frames);
    EXPECT_FALSE(moved.moving());
    double worst = 0.0;
    for (uint32_t i = frames - 1000; i < frames; i++)
        worst = std::max(worst, static_cast<double>(std::fabs(ml[i] - sl[i])));
    EXPECT_LT(worst, 1e-5);
}

TEST(equalizer_live, whole_mid_frequencies_design_as_the_dll_fractional_ones_between)
{
    for (const eqparams& p : cases) {
        for (int32_t rate : {44100, 48000, 96000}) {
            const eqdesign d = designcoefficients(p, rate);
            const eqfilter f = livefilter(p, p.midfreq, rate);
            EXPECT_EQ(f.lowcoef, d.lowcoef);
            EXPECT_EQ(f.highcoef, d.highcoef);
            EXPECT_EQ(f.gainlow, d.gainlow);
            EXPECT_EQ(f.gainmid, d.gainmid);
            EXPECT_EQ(f.gainhigh, d.gainhigh);
            const eqfilter next = livefilter(p, p.midfreq + 1, rate), half = livefilter(p, p.midfreq + 0.5, rate);
            EXPECT_GE(half.lowcoef, std::min(f.lowcoef, next.lowcoef));
            EXPECT_LE(half.lowcoef, std::max(f.lowcoef, next.lowcoef));
            EXPECT_GE(half.highcoef, std::min(f.highcoef, next.highcoef));
            EXPECT_LE(half.highcoef, std::max(f.highcoef, next.highcoef));
        }
    }
}

} // namespace
