// Echo engines as objects: several in one process each as if alone, the rate of the engine,
// and the block path against the per-sample path, bit for bit.
#include "echo/engine.h"
#include "tests/support/blocks.h"
#include "tests/support/noise.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

using blocks::bits;

echoparams taps4(int32_t type, float ms, float feedback, int32_t on = 1)
{
    echoparams p = {};
    for (int t = 1; t <= 4; t++) {
        p.tapvol[t] = 0.25f * t;
        p.tapdelay[t] = ms * t;
        p.tapfeedback[t] = feedback;
        p.tapon[t] = on;
    }
    p.echotype = type;
    return p;
}

std::vector<float> persample(echoengine& e, const std::vector<float>& input)
{
    std::vector<float> out;
    out.reserve(input.size());
    for (float x : input)
        out.push_back(e.process(x));
    return out;
}

// Two engines whose samples and updates alternate give what each gives alone.
TEST(echo_objects, two_engines_each_as_if_alone)
{
    const echoparams a = taps4(3, 10, 0.7f), b = taps4(2, 13, 0.4f);
    const std::vector<float> ina = testnoise::noise(40000, 1), inb = testnoise::noise(40000, 2);

    echoengine alonea, aloneb;
    alonea.update(a);
    aloneb.update(b);
    const std::vector<float> expecta = persample(alonea, ina), expectb = persample(aloneb, inb);

    echoengine one, two;
    one.update(a);
    two.update(b);
    for (size_t i = 0; i < ina.size(); i++) {
        ASSERT_EQ(bits(one.process(ina[i])), bits(expecta[i])) << "first engine, sample " << i;
        ASSERT_EQ(bits(two.process(inb[i])), bits(expectb[i])) << "second engine, sample " << i;
    }
    EXPECT_NE(expecta, expectb);
}

// The first echo of a serial tap arrives floor(ms x rate / 1000) x 2 + 1 calls after the
// impulse, on the other channel: the delay in milliseconds at every rate.
TEST(echo_objects, first_echo_at_the_delay_of_the_rate)
{
    struct row {
        int32_t rate;
        float ms;
        int32_t calls;
    };
    const row rows[] = {{44100, 100, 8821},    {48000, 100, 9601},    {96000, 100, 19201},    {48000, 37, 3553},
                        {96000, 2000, 384001}, {44100, 2000, 176401}, {192000, 2000, 768001}, {8000, 250, 4001}};
    for (const row& r : rows) {
        auto e = std::make_unique<echoengine>(r.rate);
        EXPECT_EQ(e->rate(), r.rate);
        EXPECT_GE(e->length(), linelength);
        echoparams p = taps4(3, r.ms, 0.5f, 0);
        p.tapon[1] = 1;
        e->update(p);
        EXPECT_EQ(e->derived().tapsamples[1], r.calls - 1) << r.rate << " Hz, " << r.ms << " ms";
        float first = e->process(1.0f);
        EXPECT_EQ(first, 1.0f);
        int32_t at = 0;
        for (int32_t call = 1; call <= r.calls + 2 && at == 0; call++)
            if (e->process(0.0f) > 0.1f)
                at = call;
        EXPECT_EQ(at, r.calls) << r.rate << " Hz, " << r.ms << " ms";
    }
}

// What a picture or a host computes of a tap's delay is the engine's own figure, at its limits
// too: a delay beyond the line, no number, an infinity, a rate outside the served ones.
TEST(echo_objects, exported_delay_is_the_engines)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float delays[] = {nan, -inf, -5, 0, 0.01f, 0.03f, 100, 100.5f, 2000, 2000.1f, 5000, 1e30f, inf};
    for (int32_t rate : {1, 8000, 44100, 48000, 192000, 384000, 1000000}) {
        auto e = std::make_unique<echoengine>(rate);
        for (float ms : delays) {
            echoparams p = taps4(3, ms, 0.5f);
            e->update(p);
            EXPECT_EQ(delayinsamples(ms, rate), e->derived().tapsamples[1]) << rate << " Hz, " << ms << " ms";
        }
    }
    EXPECT_EQ(delayinsamples(inf, rates::standard), 2 * 95998) << "the longest delay of the DLL's line";
    EXPECT_EQ(delayinsamples(nan, rates::standard), shortestdelay);
}

TEST(echo_objects, lines_long_enough_for_the_longest_delay_of_the_rate)
{
    EXPECT_EQ(echoengine().length(), linelength) << "the default rate keeps its line";
    EXPECT_EQ(echoengine(8000).length(), linelength);
    EXPECT_EQ(echoengine(1).rate(), rates::lowest);
    auto high = std::make_unique<echoengine>(192000);
    EXPECT_EQ(high->length(), 4 * 192000 + 4);
    echoparams p = taps4(3, 5000, 0.5f);
    high->update(p);
    EXPECT_EQ(high->derived().tapsamples[1], high->length() - 4) << "longer delays are bounded";
    EXPECT_EQ(high->derived().tapsamples[2], high->length() - 4);
}

// Random blocks of 1 to 4096 frames, with new parameters between some of them and now and
// then a single per-sample call, so that blocks also start on a right-channel sample. The
// block engine, run in place or from separate buffers, gives the per-sample engine's bits.
// The run crosses the lines' end several times, with delays from the shortest on.
TEST(echo_objects, blocks_give_the_per_sample_bits)
{
    std::mt19937 random(2024);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    const float delays[] = {0.0f, 0.05f, 0.1f, 10.0f, 100.0f, 250.0f, 1999.0f, 2000.0f};

    for (int32_t rate : {44100, 48000}) {
        for (bool inplace : {false, true}) {
            echoengine sample(rate), block(rate);
            auto change = [&](int b) {
                if (b % 20 != 0)
                    return;
                echoparams p = {};
                for (int t = 1; t <= 4; t++) {
                    p.tapvol[t] = uniform(0.0f, 2.0f);
                    p.tapdelay[t] = pick(3) ? uniform(0.0f, 300.0f) : delays[pick(8)];
                    p.tapfeedback[t] = uniform(0.0f, 0.99f);
                    p.tapon[t] = pick(3) ? 1 : pick(2) * 2;
                }
                const int32_t types[] = {3, 3, 2, 2, 1, 0};
                p.echotype = types[pick(6)];
                sample.update(p);
                block.update(p);
            };
            ASSERT_NO_FATAL_FAILURE(blocks::randomrun(random, sample, block, 600000, inplace, 7, change, [](int) {}))
                << rate << " Hz";
        }
    }
}

// Every type and number of taps, each long enough to reach the steady state, and the
// per-sample and block calls interleaved on one engine against a per-sample engine.
TEST(echo_objects, blocks_over_every_type_and_number_of_taps)
{
    for (int32_t type = 0; type <= 3; type++) {
        for (int taps = 0; taps <= 4; taps++) {
            echoengine sample, block;
            echoparams p = taps4(type, 3.0f, 0.9f, 0);
            for (int t = 1; t <= taps; t++)
                p.tapon[t] = 1;
            sample.update(p);
            block.update(p);
            EXPECT_TRUE(blocks::same(sample, block, testnoise::noise(3000, 7), testnoise::noise(3000, 8)))
                << "type " << type << ", " << taps << " taps";
        }
    }
}

} // namespace
