// The coefficient design: crossovers from linear gain differences, coefficients, mixing
// gains, the limit, and what a design does to the filter memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/equalizer/eqtest.h"

namespace {

struct designcase {
    int32_t midfreq;
    double lowdb, middb, highdb;
    int32_t type;
    int32_t lowf, highf;
    double lowcoef, highcoef, gainlow, gainmid, gainhigh; // to five significant digits
};

// Within half a unit of the fifth significant digit of the expected value.
::testing::AssertionResult fivedigits(const char* what, double actual, double expected)
{
    double unit = expected == 0 ? 1e-9 : std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 4);
    if (std::fabs(actual - expected) <= unit / 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " is " << actual << ", expected " << expected;
}

TEST(equalizer_design, worked_values)
{
    const designcase cases[] = {
        // The worked values.
        {800, 0, 0, 0, 1, 533, 1200, 0.075922, 0.17076, 1.0, 1.0, 1.0},
        {800, 0, 0, 0, 2, 533, 1200, 0.075922, 0.17076, -0.82, 0.82, -0.82},
        {800, 20, 0, 0, 1, 110, 1200, 0.015672, 0.17076, 10.0, 1.0, 1.0},
        {800, 6, 0, -6, 1, 337, 1560, 0.048010, 0.22181, 1.9953, 1.0, 0.50119},
        {2000, 0, 0, 20, 1, 1333, 14483, 0.18964, 1.5961, 1.0, 1.0, 1.0},
        // Equal gains put the crossovers at midfreq / 1.5 and midfreq x 1.5, whatever the gain.
        {800, 6, 6, 6, 1, 533, 1200, 0.075922, 0.17076, 1.9953, 1.9953, 1.9953},
        // The difference of the linear gains counts, not of the dB values.
        {800, 0, 6, 0, 1, 337, 1902, 0.048010, 0.27016, 1.0, 1.9953, 1.0},
        {800, 12, 6, 6, 1, 252, 1200, 0.035902, 0.17076, 3.9811, 1.9953, 1.9953},
        // 40 dB between high and mid: just below the limit at 1700 Hz, past it at 1725 Hz,
        // where the high band takes the mid gain, in type 2 as well (unscaled).
        {1700, -20, -20, 20, 1, 1133, 12963, 0.16125, 1.5954, 0.1, 0.1, 10.0},
        {1725, -20, -20, 20, 1, 1150, 13154, 0.16366, 1.5961, 0.1, 0.1, 0.1},
        {1725, -20, -20, 20, 2, 1150, 13154, 0.16366, 1.5961, -0.082, 0.082, 0.1},
        // Only type 2 inverts and scales.
        {800, 0, 0, 0, 3, 533, 1200, 0.075922, 0.17076, 1.0, 1.0, 1.0},
        {800, 0, 0, 0, 0, 533, 1200, 0.075922, 0.17076, 1.0, 1.0, 1.0},
        // 0 Hz: the sections hold still. A negative mid frequency designs as 0 Hz.
        {0, 6, 0, -6, 1, 0, 0, 0.0, 0.0, 1.9953, 1.0, 0.50119},
        {-800, 6, 0, -6, 1, 0, 0, 0.0, 0.0, 1.9953, 1.0, 0.50119},
    };
    for (const designcase& c : cases) {
        eqparams p = eq;
        p.midfreq = c.midfreq;
        p.lowg = dbgain(c.lowdb);
        p.midg = dbgain(c.middb);
        p.highg = dbgain(c.highdb);
        p.type = c.type;
        eqdesign d = designcoefficients(p);
        SCOPED_TRACE(::testing::Message() << c.midfreq << " Hz, " << c.lowdb << " / " << c.middb << " / " << c.highdb
                                          << " dB, type " << c.type);
        EXPECT_EQ(d.lowf, c.lowf);
        EXPECT_EQ(d.highf, c.highf);
        EXPECT_TRUE(fivedigits("lowcoef", d.lowcoef, c.lowcoef));
        EXPECT_TRUE(fivedigits("highcoef", d.highcoef, c.highcoef));
        EXPECT_TRUE(fivedigits("gainlow", d.gainlow, c.gainlow));
        EXPECT_TRUE(fivedigits("gainmid", d.gainmid, c.gainmid));
        EXPECT_TRUE(fivedigits("gainhigh", d.gainhigh, c.gainhigh));
    }
}

TEST(equalizer_design, stored_values_are_rounded_from_double)
{
    // pi is 3.1416, not full precision, and the limit is a crossover of 12971 Hz.
    EXPECT_EQ(crosscoef(533), static_cast<float>(std::sin(533 / 44100.0 * 3.1416) * 2.0));
    EXPECT_NE(crosscoef(533), static_cast<float>(std::sin(533 / 44100.0 * M_PI) * 2.0));
    EXPECT_EQ(crosslimit(), static_cast<int32_t>(std::nearbyint(44100 / 3.4)));
    EXPECT_EQ(dbgain(6), static_cast<float>(std::pow(10.0, 0.3)));
    eqparams p = eq;
    p.midfreq = 800;
    p.lowg = p.midg = p.highg = dbgain(-3);
    p.type = 2;
    eqdesign d = designcoefficients(p);
    EXPECT_EQ(d.gainmid, static_cast<float>(0.82 * dbgain(-3)));
    EXPECT_EQ(d.gainlow, static_cast<float>(-static_cast<double>(dbgain(-3)) * 0.82));
}

TEST(equalizer_design, no_value_reaches_an_undefined_conversion)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct hostile {
        int32_t midfreq;
        float lowg, midg, highg;
        int32_t lowf, highf;
    } cases[] = {
        {800, nan, 1.0f, 1.0f, 0, 1200}, // no crossover from NaN
        {800, 1.0f, nan, 1.0f, 0, 0},
        {800, inf, 1.0f, 1.0f, 0, 1200}, // inf / inf
        {800, 1.0f, 1.0f, inf, 533, 0},
        {INT32_MAX, 1.0f, 1.0f, 1.0f, 1431655765, INT32_MAX}, // saturates, then the limit
        {INT32_MIN, 1.0f, 1.0f, 1.0f, 0, 0},
        {800, 3e38f, -3e38f, 1.0f, 40, 16000},
    };
    for (const hostile& c : cases) {
        eqparams p = eq;
        p.midfreq = c.midfreq;
        p.lowg = c.lowg;
        p.midg = c.midg;
        p.highg = c.highg;
        p.type = 1;
        eqdesign d = designcoefficients(p);
        EXPECT_EQ(d.lowf, c.lowf) << c.midfreq << " Hz, gains " << c.lowg << " " << c.midg << " " << c.highg;
        EXPECT_EQ(d.highf, c.highf) << c.midfreq << " Hz, gains " << c.lowg << " " << c.midg << " " << c.highg;
        // The coefficients always keep the sections stable: 0 <= a < 2.
        EXPECT_TRUE(d.lowcoef >= 0 && d.lowcoef < 2) << d.lowcoef;
        EXPECT_TRUE(d.highcoef >= 0 && d.highcoef < 2) << d.highcoef;
    }
}

TEST(equalizer_design, negative_mid_frequency_stays_bounded)
{
    // Negative coefficients would make every section grow without bound.
    eqtest::design(-800, 1.0f, 1.0f, 1.0f, 1, 5);
    float peak = 0;
    for (float y : eqtest::run(eqtest::noise(200000)))
        peak = std::max(peak, std::fabs(y));
    EXPECT_LE(peak, 1.0f + 1e-4f);
}

TEST(equalizer_design, restarts_every_cell_of_both_records)
{
    eqtest::design(800, 2.0f, 1.0f, 0.5f, 1, 5);
    eqtest::run(eqtest::noise(1000));
    // Type 0 never runs the sections, so the cells show what the design left.
    eqtest::design(1000, 1.0f, 2.0f, 3.0f, 0, 5);
    eqbank.process(0.5f);
    const float start = static_cast<float>(0.00001);
    for (const eqchannel& r : eqchan()) {
        for (int k = 1; k <= 5; k++) {
            EXPECT_EQ(r.lowstate[k], start) << "lowstate " << k;
            EXPECT_EQ(r.highstate[k], start) << "highstate " << k;
        }
        for (int k = 1; k <= 4; k++)
            EXPECT_EQ(r.delay[k], start) << "delay " << k;
    }
    EXPECT_EQ(std::memcmp(&eqchan()[0], &eqchan()[1], sizeof(eqchannel)), 0) << "the records differ";
    eqdesign d = designcoefficients(eq);
    EXPECT_EQ(eqchan()[0].lowcoef, d.lowcoef);
    EXPECT_EQ(eqchan()[0].highcoef, d.highcoef);
    EXPECT_EQ(eqchan()[0].gainhigh, d.gainhigh);
}

TEST(equalizer_design, output_gain_alone_keeps_the_filter_memory)
{
    const std::vector<float> before = eqtest::noise(777, 1), after = eqtest::noise(3000, 2);
    eqtest::design(800, 2.0f, 1.0f, 0.5f, 2, 3);
    eqtest::run(before);
    std::vector<float> reference = eqtest::run(after);

    eqtest::design(800, 2.0f, 1.0f, 0.5f, 2, 3);
    eqtest::run(before);
    {
        writeguard guard;
        eq.outgain = 2.0f;
        applyoutgain();
    }
    std::vector<float> doubled = eqtest::run(after);
    for (size_t i = 0; i < after.size(); i++)
        ASSERT_EQ(doubled[i], 2.0f * reference[i]) << "sample " << i;
}

} // namespace
