#include "echo/instance.h"
#include "common/writerlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct tap {
    float vol = 1.0f, delay = 100.0f, feedback = 0.5f;
    int32_t on = 0;
};

// Sets the type and the four taps as one update, as every writer does.
void setecho(int32_t type, const std::vector<tap>& taps)
{
    writeguard guard;
    for (int t = 1; t <= 4; t++) {
        tap p = t <= int(taps.size()) ? taps[t - 1] : tap{};
        echo.tapvol[t] = p.vol;
        echo.tapdelay[t] = p.delay;
        echo.tapfeedback[t] = p.feedback;
        echo.tapon[t] = p.on;
    }
    echo.echotype = type;
    updateecho();
}

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

std::vector<float> run(const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back(echoinstance.process(x));
    return out;
}

std::vector<float> impulse(size_t length)
{
    std::vector<float> v(length, 0.0f);
    v[0] = 1.0f;
    return v;
}

const tap on100 = {1.0f, 100.0f, 0.5f, 1};

TEST(echo_engine, types_that_pass_or_silence)
{
    const std::vector<float> input = {0.25f, -1.0f, 3e38f, 1e-42f, -0.0f, 0.7f};
    struct row {
        int32_t type;
        std::vector<tap> taps;
        bool passes; // else silent
    };
    const tap two = {0.5f, 100.0f, 0.5f, 2}; // a switch of 2 counts as off
    const row rows[] = {
        {1, {on100, on100}, true}, {2, {}, true},       {3, {}, true},       {2, {two}, true},
        {3, {two, two}, true},     {0, {on100}, false}, {4, {on100}, false}, {-1, {}, false},
    };
    for (const row& r : rows) {
        setecho(r.type, r.taps);
        std::vector<float> out = run(input);
        for (size_t i = 0; i < input.size(); i++)
            EXPECT_EQ(bits(out[i]), bits(r.passes ? input[i] : 0.0f)) << "type " << r.type << ", sample " << i;
    }
}

TEST(echo_engine, delays_in_samples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct row {
        float ms;
        int32_t samples;
    };
    const row rows[] = {
        {100, 8820}, {25, 2204},        {2000, 176400},    {0, 2},          {5000, 191996}, {10, 882},
        {0.01f, 2},  {0.05f, 4},        {-5, 2},           {1e30f, 191996}, {inf, 191996},  {-inf, 2},
        {nan, 2},    {2176.9f, 191996}, {2176.8f, 191992},
    };
    for (const row& r : rows) {
        setecho(3, {{1.0f, r.ms, 0.5f, 1}});
        EXPECT_EQ(derived.tapsamples[1], r.samples) << r.ms << " ms";
    }
}

TEST(echo_engine, combine_normalisation)
{
    setecho(2, {{1.0f, 100, 0.5f, 1}, {0.5f, 100, 0.5f, 1}});
    EXPECT_EQ(derived.sumvol, 1.501f);
    EXPECT_EQ(derived.maxvol, 1.0f);
    EXPECT_EQ(derived.activetaps, 2);

    setecho(2, {{0.0f, 100, 0.5f, 1}, {0.0f, 100, 0.5f, 1}});
    EXPECT_EQ(derived.maxvol, 0.001f);
    EXPECT_EQ(derived.sumvol, 0.001f);

    setecho(2, {{3.0f, 100, 0.5f, 1}, {0.7f, 100, 0.5f, 0}, {0.2f, 100, 0.5f, 1}});
    EXPECT_EQ(derived.maxvol, 3.0f) << "volumes above 2.0 are used unchanged";
    EXPECT_EQ(derived.activetaps, 2);
}

// One tap, serial: the echo comes back tapsamples + 1 calls later, on the other channel,
// each repeat half the one before. Until the first echo the output is the constant 1e-7;
// later the constant circulates with the feedback too, but stays tiny.
TEST(echo_engine, serial_impulse)
{
    setecho(3, {on100});
    std::vector<float> out = run(impulse(4 * 8821 + 10));
    const float constant = static_cast<float>(tapconstant);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    float expected = 1.0f;
    for (size_t i = 1; i < out.size(); i++) {
        if (i % 8821 == 0) {
            expected *= 0.5f;
            EXPECT_NEAR(out[i], expected, 1e-6) << "echo at call " << i;
        } else if (i < 8821) {
            ASSERT_EQ(out[i], constant) << "before the first echo, call " << i;
        } else {
            ASSERT_GT(out[i], 0.0f) << "call " << i;
            ASSERT_LT(out[i], 1e-6f) << "between echoes, call " << i;
        }
    }
}

TEST(echo_engine, serial_taps_in_order)
{
    // Tap 2 hears tap 1's output: an echo of the echo arrives at 8821 + 13231 calls.
    setecho(3, {{1.0f, 100, 0.5f, 1}, {1.0f, 150, 0.5f, 1}});
    std::vector<float> out = run(impulse(8821 + 13231 + 1));
    EXPECT_NEAR(out[8821], 0.5f, 1e-6);
    EXPECT_NEAR(out[13231], 0.5f, 1e-6);
    EXPECT_NEAR(out[8821 + 13231], 0.25f, 1e-6);
    EXPECT_NEAR(out[2 * 8821], 0.25f, 1e-6);
}

TEST(echo_engine, combine_impulse)
{
    // The heard echo is the mix divided by sumvol and scaled by maxvol; what goes back into
    // the line is the input plus the normalised mix.
    setecho(2, {{1.0f, 100, 0.5f, 1}});
    std::vector<float> out = run(impulse(2 * 8821 + 1));
    const double sumvol = 1.001f;
    EXPECT_FLOAT_EQ(out[0], 1.0f + static_cast<float>(1e-7 / sumvol));
    EXPECT_NEAR(out[8821], 0.5 / sumvol, 1e-6);
    EXPECT_NEAR(out[2 * 8821], 0.5 * 0.5 / sumvol / sumvol, 1e-6);
}

// Silence through the combine type is heard as the taps' constants alone, to the bit: each
// tap on adds 1e-7 to the mix before it is normalised by sumvol and scaled by maxvol.
TEST(echo_engine, combine_silence_is_exactly_the_constants)
{
    setecho(2, {{1.0f, 100, 0.5f, 1}, {0.8f, 150, 0.5f, 1}, {0.6f, 200, 0.5f, 0}, {0.4f, 250, 0.5f, 1}});
    float a = 0.0f;
    for (int taps = 0; taps < 3; taps++)
        a = static_cast<float>(0.0 + a + tapconstant);
    const float sumvol
        = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(0.001f) + 1.0f)) + 0.8f);
    const float sumall = static_cast<float>(static_cast<double>(sumvol) + 0.4f);
    a = static_cast<float>(static_cast<double>(a) / sumall);
    const float heard = static_cast<float>(0.0 + static_cast<double>(a) * 1.0f);
    ASSERT_NE(heard, 0.0f);
    std::vector<float> out = run(std::vector<float>(1000, 0.0f));
    for (size_t i = 0; i < out.size(); i++)
        ASSERT_EQ(bits(out[i]), bits(heard)) << "call " << i;
}

TEST(echo_engine, zero_feedback_is_heard_only_as_the_constant)
{
    setecho(3, {{2.0f, 100, 0.0f, 1}});
    std::vector<float> out = run(impulse(9000));
    for (size_t i = 1; i < out.size(); i++)
        ASSERT_EQ(out[i], static_cast<float>(2 * static_cast<double>(static_cast<float>(tapconstant)))) << i;
}

// An update silences every line from its first sample on, though the audio thread's writes
// before it filled the lines; the tap's next echo comes only from what follows the update.
TEST(echo_engine, update_silences_at_once)
{
    for (int32_t type : {2, 3}) {
        std::vector<tap> taps = {{1.0f, 25, 0.9f, 1}, {1.0f, 50, 0.9f, 1}, {1.0f, 75, 0.9f, 1}, {1.0f, 100, 0.9f, 1}};
        setecho(type, taps);
        std::vector<float> loud(30000);
        for (size_t i = 0; i < loud.size(); i++)
            loud[i] = (i % 7) * 0.1f;
        run(loud);
        setecho(type, taps);
        std::vector<float> out = run(std::vector<float>(30000, 0.0f));
        for (size_t i = 0; i < out.size(); i++)
            ASSERT_LT(std::fabs(out[i]), 1e-4f) << "type " << type << ", call " << i << " after the update";
        out = run(impulse(2206));
        EXPECT_NEAR(out[2205], 0.9 / (type == 2 ? 4.001 : 1.0), 1e-4) << "type " << type;
    }
}

TEST(echo_engine, unbounded_file_values_stay_defined)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t type : {2, 3}) {
        setecho(type, {{nan, nan, nan, 1}, {1e30f, 1e30f, 1e30f, 1}, {-1e30f, -1e30f, 1.5f, 1}});
        std::vector<float> out = run(std::vector<float>(200000, 0.5f));
        EXPECT_TRUE(std::isnan(out.back()) || std::isinf(out.back())) << "type " << type;
    }
    // A feedback of 1 or more makes the echo grow without limit, as the file asks.
    setecho(3, {{1.0f, 10, 1.5f, 1}});
    std::vector<float> out = run(impulse(100 * 883));
    EXPECT_GT(std::fabs(out[99 * 883]), 1e10f);
}

} // namespace
