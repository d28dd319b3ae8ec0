// Filter banks as objects: several in one process each as if alone, the rate of the design,
// and the block path against the per-sample path, bit for bit.
#include "equalizer/channels.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "tests/support/blocks.h"
#include "tests/support/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using blocks::bits;

eqparams bands(float lowg, float midg, float highg, int32_t midfreq, int32_t order, int32_t type, float outgain = 1.0f)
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

std::vector<float> persample(filterbank& b, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back(b.process(x));
    return out;
}

TEST(eq_objects, two_banks_each_as_if_alone)
{
    const eqparams a = bands(2.0f, 1.0f, 0.5f, 800, 3, 1), b = bands(0.5f, 1.5f, 2.0f, 1500, 5, 2);
    const std::vector<float> ina = testnoise::noise(20000, 3), inb = testnoise::noise(20000, 4);
    filterbank alonea, aloneb;
    eqdesigner designera, designerb;
    designera.design(a, alonea);
    designerb.design(b, aloneb);
    const std::vector<float> expecta = persample(alonea, ina), expectb = persample(aloneb, inb);

    filterbank one, two;
    eqdesigner writerone, writertwo;
    writerone.design(a, one);
    writertwo.design(b, two);
    for (size_t i = 0; i < ina.size(); i++) {
        ASSERT_EQ(bits(one.process(ina[i])), bits(expecta[i])) << "first bank, sample " << i;
        ASSERT_EQ(bits(two.process(inb[i])), bits(expectb[i])) << "second bank, sample " << i;
    }
    EXPECT_EQ(filterbankview::chantoggle(one), 0);
}

// The left channel's impulse response of a bank designed from p at rate, less its response to
// silence (the constant the offset leaves), and its magnitude at f Hz.
struct response {
    std::vector<double> h;
    int32_t rate;

    response(const eqparams& p, int32_t designrate, int32_t rate)
        : rate(rate)
    {
        const uint32_t frames = 16384;
        std::vector<float> impulse(frames, 0.0f), zeros(frames, 0.0f), out(frames), quiet(frames), right(frames);
        impulse[0] = 1.0f;
        eqdesigner designer(designrate);
        filterbank heard, silent;
        designer.design(p, heard);
        designer.design(p, silent);
        heard.process(impulse.data(), zeros.data(), out.data(), right.data(), frames);
        silent.process(zeros.data(), zeros.data(), quiet.data(), right.data(), frames);
        for (uint32_t i = 0; i < frames; i++)
            h.push_back(static_cast<double>(out[i]) - quiet[i]);
    }

    double at(double f) const
    {
        std::complex<double> sum = 0;
        for (size_t k = 0; k < h.size(); k++)
            sum += h[k] * std::polar(1.0, -2 * M_PI * f * k / rate);
        return std::abs(sum);
    }

    // Where the magnitude crosses level between lo and hi Hz (it crosses once there).
    double crossing(double level, double lo, double hi) const
    {
        const bool rising = at(lo) < level;
        for (int i = 0; i < 40; i++) {
            double m = std::sqrt(lo * hi);
            ((at(m) < level) == rising ? lo : hi) = m;
        }
        return std::sqrt(lo * hi);
    }

    // Where the magnitude peaks between lo and hi Hz (one peak there).
    double peak(double lo, double hi) const
    {
        for (int i = 0; i < 60; i++) {
            double a = lo * std::pow(hi / lo, 1.0 / 3), b = lo * std::pow(hi / lo, 2.0 / 3);
            (at(a) < at(b) ? lo : hi) = at(a) < at(b) ? a : b;
        }
        return std::sqrt(lo * hi);
    }
};

// At 48000 and 96000 the low cascade (the low band alone) and the high cascade (low and mid
// bands together) fall to -3 dB, and the mid band peaks, at the frequencies in Hz they have at
// 44100, within the small warping of the one-pole sections themselves (about a / 2 of the
// coefficient a, so the frequencies are kept low here). The arithmetic of 44100 run at another
// rate would move them all by the ratio of the rates.
TEST(eq_objects, crossovers_and_mid_in_hertz_at_every_rate)
{
    const double half = std::sqrt(0.5);
    for (int32_t order : {1, 3}) {
        const eqparams low = bands(1, 0, 0, 100, order, 1), mid = bands(0, 1, 0, 100, order, 1),
                       highcascade = bands(1, 1, 0, 100, order, 1);
        const double lowf = response(low, 44100, 44100).crossing(half, 5, 1000);
        const double highf = response(highcascade, 44100, 44100).crossing(half, 20, 3000);
        const double midf = response(mid, 44100, 44100).peak(20, 1000);
        EXPECT_LT(lowf, midf);
        EXPECT_LT(midf, highf);
        for (int32_t rate : {48000, 96000}) {
            SCOPED_TRACE("order " + std::to_string(order) + ", " + std::to_string(rate) + " Hz");
            EXPECT_NEAR(response(low, rate, rate).crossing(half, 5, 1000) / lowf, 1.0, 0.015);
            EXPECT_NEAR(response(highcascade, rate, rate).crossing(half, 20, 3000) / highf, 1.0, 0.015);
            EXPECT_NEAR(response(mid, rate, rate).peak(20, 1000) / midf, 1.0, 0.015);
            const double moved = response(mid, 44100, rate).peak(20, 1000) / midf;
            EXPECT_NEAR(moved, rate / 44100.0, 0.015 * rate / 44100.0) << "the measurement sees the rate";
        }
    }
}

TEST(eq_objects, coefficients_and_limit_of_the_rate)
{
    EXPECT_EQ(crosslimit(), 12971);
    EXPECT_EQ(crosslimit(48000), 14118);
    EXPECT_EQ(crosslimit(96000), 28235);
    EXPECT_EQ(crosscoef(533, 48000), static_cast<float>(std::sin(533 / 48000.0 * 3.1416) * 2.0));
    EXPECT_EQ(crosscoef(533), crosscoef(533, 44100));
    // A band beyond the limit of 44100 but not of 96000 keeps its own coefficient there.
    const eqparams p = bands(4.0f, 1.0f, 4.0f, 4000, 2, 1);
    EXPECT_EQ(designcoefficients(p).highcoef, crosscoef(12971));
    eqdesign d = designcoefficients(p, 96000);
    EXPECT_EQ(d.highcoef, crosscoef(d.highf, 96000));
    EXPECT_LT(d.highf, crosslimit(96000));
}

// Random blocks of 1 to 4096 frames, with a new design or a new output gain between some of
// them and now and then a single per-sample call, so that blocks also start with either
// record. The block bank, run in place or from separate buffers, gives the per-sample bank's
// bits and leaves the same records.
TEST(eq_objects, blocks_give_the_per_sample_bits)
{
    std::mt19937 random(17);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int n) { return static_cast<int>(random() % n); };
    for (bool inplace : {false, true}) {
        filterbank sample, block;
        eqdesigner samplewriter, blockwriter;
        auto change = [&](int b) {
            if (b % 4 != 0)
                return;
            const int32_t orders[] = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 0, 6};
            const int32_t types[] = {1, 2, 1, 2, 0, 3};
            eqparams p = bands(uniform(0.0f, 4.0f), uniform(0.0f, 4.0f), uniform(0.0f, 4.0f),
                               static_cast<int32_t>(uniform(20, 20000)), orders[pick(12)], types[pick(6)],
                               uniform(0.0f, 2.0f));
            if (pick(4) == 0) {
                samplewriter.applyoutgain(p, sample);
                blockwriter.applyoutgain(p, block);
            } else {
                samplewriter.design(p, sample);
                blockwriter.design(p, block);
            }
        };
        auto records = [&](int b) {
            ASSERT_EQ(std::memcmp(filterbankview::records(block), filterbankview::records(sample), sizeof(eqrecords)),
                      0)
                << "block " << b;
            ASSERT_EQ(filterbankview::chantoggle(block), filterbankview::chantoggle(sample));
        };
        ASSERT_NO_FATAL_FAILURE(blocks::randomrun(random, sample, block, 400000, inplace, 5, change, records));
    }
}

// Every type and order, inputs beyond the usual range included, each from a fresh design.
TEST(eq_objects, blocks_over_every_type_and_order)
{
    std::vector<float> l = testnoise::noise(2000, 5), r = testnoise::noise(2000, 6);
    l[7] = 3e38f;
    r[9] = -1e-40f;
    l[11] = std::numeric_limits<float>::infinity();
    for (int32_t type = 0; type <= 2; type++) {
        for (int32_t order = 0; order <= 6; order++) {
            for (float outgain : {1.0f, 0.0f, std::numeric_limits<float>::infinity()}) {
                filterbank sample, block;
                eqdesigner samplewriter, blockwriter;
                const eqparams p = bands(2.0f, 0.7f, 1.3f, 900, order, type, outgain);
                samplewriter.design(p, sample);
                blockwriter.design(p, block);
                EXPECT_TRUE(blocks::same(sample, block, l, r))
                    << "type " << type << ", order " << order << ", output gain " << outgain;
            }
        }
    }
}

} // namespace
