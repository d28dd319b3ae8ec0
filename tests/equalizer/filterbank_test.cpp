// The filter bank: bypass, the alternating records, the orders, and the band split that the
// mixing relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/equalizer/eqtest.h"

namespace {

const float start = static_cast<float>(0.00001);

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(equalizer_filter_bank, type_zero_is_input_times_outgain_and_touches_nothing)
{
    const float inputs[] = {0.25f, -0.0f, 1e-40f, -3.4e38f, std::numeric_limits<float>::infinity(), 1.0f, -7.5f};
    for (float outgain : {1.0f, dbgain(-6)}) {
        eqtest::design(800, 2.0f, 1.0f, 0.5f, 0, 3, outgain);
        eqbank.process(0.0f); // takes the design
        eqchannel before[2];
        std::memcpy(before, eqchan(), sizeof before);
        int32_t toggle = chantoggle();
        for (float x : inputs) {
            float y = eqbank.process(x);
            EXPECT_EQ(bits(y), bits(static_cast<float>(static_cast<double>(x) * outgain))) << x << " at " << outgain;
            if (outgain == 1.0f) {
                EXPECT_EQ(bits(y), bits(x)) << x;
            }
        }
        EXPECT_EQ(std::memcmp(before, eqchan(), sizeof before), 0) << "a bypassed sample changed the records";
        EXPECT_EQ(chantoggle(), toggle);
    }
}

TEST(equalizer_filter_bank, records_alternate_and_bypass_keeps_the_toggle)
{
    eqtest::design(800, 1.0f, 1.0f, 1.0f, 1, 2);
    for (int call = 0; call < 4; call++) {
        int32_t next = chantoggle() == 0 ? 1 : 0;
        float x = 0.125f * (call + 1);
        eqbank.process(x);
        EXPECT_EQ(chantoggle(), next);
        EXPECT_EQ(eqchan()[next].delay[1], x) << "call " << call;
    }
    // Bypassed samples between two filtered ones leave the toggle where it was.
    int32_t toggle = chantoggle();
    eqtest::design(800, 1.0f, 1.0f, 1.0f, 0, 2);
    for (int i = 0; i < 5; i++)
        eqbank.process(0.5f);
    EXPECT_EQ(chantoggle(), toggle);
    eqtest::design(800, 1.0f, 1.0f, 1.0f, 1, 2);
    eqbank.process(0.75f);
    int32_t used = toggle == 0 ? 1 : 0;
    EXPECT_EQ(chantoggle(), used);
    EXPECT_EQ(eqchan()[used].delay[1], 0.75f);
    EXPECT_EQ(eqchan()[toggle].delay[1], start) << "the other record moved";
}

TEST(equalizer_filter_bank, order_outside_one_to_five_is_silence)
{
    for (int32_t order : {0, 6, -1, INT32_MAX, INT32_MIN}) {
        eqtest::design(800, 1.0f, 1.0f, 1.0f, 1, order);
        eqbank.process(0.5f);
        eqchannel before[2];
        std::memcpy(before, eqchan(), sizeof before);
        for (float x : eqtest::noise(100)) {
            int32_t next = chantoggle() == 0 ? 1 : 0;
            EXPECT_EQ(bits(eqbank.process(x)), bits(0.0f)) << "order " << order;
            EXPECT_EQ(chantoggle(), next) << "order " << order;
        }
        EXPECT_EQ(std::memcmp(before, eqchan(), sizeof before), 0) << "order " << order;
    }
}

// low + mid + high is the reference, so equal mixing gains give the channel's input back,
// order - 1 of its own samples late (2 (order - 1) calls of the interleaved stream).
TEST(equalizer_filter_bank, equal_gains_give_the_delayed_input)
{
    const std::vector<float> input = eqtest::noise(4000);
    for (int32_t order = 1; order <= 5; order++) {
        for (float g : {dbgain(-6), 1.0f, dbgain(20)}) {
            eqtest::design(1200, g, g, g, 1, order, dbgain(-3));
            std::vector<float> out = eqtest::run(input);
            const size_t lag = 2 * (order - 1);
            double worst = 0;
            size_t at = 0;
            for (size_t i = 0; i < input.size(); i++) {
                double ref = i >= lag ? input[i - lag] : start;
                double err = std::fabs(out[i] - ref * g * dbgain(-3));
                if (err > worst) {
                    worst = err;
                    at = i;
                }
            }
            EXPECT_LE(worst, 1e-6 * g) << "order " << order << ", gain " << g << ", worst at sample " << at;
        }
    }
}

// With a constant input u every section of both cascades settles at u + 0.00001: low is
// u + 0.00001, high -0.00001 and mid 0. (Up to where single precision stops a section short:
// a step smaller than half a unit in the last place no longer moves it.)
TEST(equalizer_filter_bank, constant_input_settles_at_input_plus_offset)
{
    const double u = 0.0625;
    const float lowg = 2.0f, midg = 0.5f, highg = 4.0f;
    for (int32_t order = 1; order <= 5; order++) {
        eqtest::design(800, lowg, midg, highg, 1, order);
        float y = 0;
        for (int i = 0; i < 40000; i++)
            y = eqbank.process(static_cast<float>(u));
        for (const eqchannel& r : eqchan()) {
            for (int k = 1; k <= 5; k++) {
                if (k <= order) {
                    EXPECT_NEAR(r.lowstate[k], u + 0.00001, 1e-6) << "order " << order << ", low section " << k;
                    EXPECT_NEAR(r.highstate[k], u + 0.00001, 1e-6) << "order " << order << ", high section " << k;
                } else {
                    EXPECT_EQ(r.lowstate[k], start) << "order " << order << " ran section " << k;
                    EXPECT_EQ(r.highstate[k], start) << "order " << order << " ran section " << k;
                }
            }
        }
        EXPECT_NEAR(y, lowg * (u + 0.00001) + midg * 0 + highg * -0.00001, 3e-6) << "order " << order;
    }
}

// Type 1, unit gains, order 3: an impulse comes out on the third sample of its channel; until
// then the reference is the delay cells' reset value.
TEST(equalizer_filter_bank, order_three_impulse)
{
    eqtest::design(800, 1.0f, 1.0f, 1.0f, 1, 3);
    std::vector<float> input(200, 0.0f);
    input[0] = 1.0f;
    std::vector<float> out = eqtest::run(input);
    for (size_t i = 0; i < out.size(); i++) {
        double expected = i < 4 ? 0.00001 : i == 4 ? 1.0 : 0.0;
        EXPECT_NEAR(out[i], expected, 1e-7) << "call " << i + 1;
    }
}

// Unequal band gains are heard where they belong: a bass lift with a treble cut lifts 50 Hz,
// leaves the mid frequency about where it was and cuts 15 kHz. (Equal gains give the delayed
// input back whatever the cascades do, so only unequal ones show which cascade is which.)
TEST(equalizer_filter_bank, band_gains_act_on_their_own_bands)
{
    struct point {
        double hz;
        double low, high; // the level in dB that must come out, within these bounds
    };
    const point points[] = {{50, 9.0, 12.5}, {800, -5.0, 5.0}, {15000, -12.5, -6.0}};
    for (int order : {1, 3, 5}) {
        for (const point& p : points) {
            eqtest::design(800, dbgain(12), dbgain(0), dbgain(-12), 1, order);
            // A stereo sine, the same on both channels; the level is measured over its last
            // half second, after the filters have settled.
            const int frames = 44100;
            double in = 0, out = 0;
            for (int i = 0; i < frames; i++) {
                float x = static_cast<float>(0.5 * std::sin(2 * M_PI * p.hz * i / 44100.0));
                for (int channel = 0; channel < 2; channel++) {
                    float y = eqbank.process(x);
                    if (i >= frames / 2) {
                        in += double(x) * x;
                        out += double(y) * y;
                    }
                }
            }
            double db = 10 * std::log10(out / in);
            EXPECT_GT(db, p.low) << p.hz << " Hz at order " << order;
            EXPECT_LT(db, p.high) << p.hz << " Hz at order " << order;
        }
    }
}

} // namespace
