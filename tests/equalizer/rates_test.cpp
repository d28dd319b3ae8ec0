// The plug-ins' equalizer (equalizer/live.h) at rates other than 44100: the curve a setting
// gives, measured from what the engine outputs, is the one it gives at 44100. The response is
// an impulse's output less the output for silence (the sections' offset), transformed
// directly at frequencies spaced logarithmically from 20 Hz up.
#include "equalizer/live.h"
#include "equalizer/params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Band gains in dB and a mid frequency in Hz, as a user would choose them; paramsof turns them
// into the engine's linear gains. midfreq stays a double because liveeq takes it as a separate
// argument beside the integer in eqparams.
struct setting {
    double low, mid, high; // dB
    double midfreq;
    int32_t order;
    int32_t type;
};

// The value-initialised eqparams leaves its texts empty, since only the numeric fields are set
// here. The output gain is held at 1.0, so what is measured is the bands' curve alone. The cast to
// int32_t would drop a fraction, but the mid frequencies used in these tests are whole numbers.
eqparams paramsof(const setting& s)
{
    eqparams p = {};
    p.lowg = dbgain(s.low);
    p.midg = dbgain(s.mid);
    p.highg = dbgain(s.high);
    p.outgain = 1.0f;
    p.midfreq = static_cast<int32_t>(s.midfreq);
    p.order = s.order;
    p.type = s.type;
    return p;
}

// The factory presets, and every order and type with the gains at the lists' ends; the mid
// frequencies span the list, 2000 Hz putting the high crossover at its limit when the gains
// differ most.
std::vector<setting> settings()
{
    // Three presets plus 5 orders x 2 types x 8 gain combinations x 3 mid frequencies make 243
    // settings, and each rate case runs through all of them.
    std::vector<setting> all = {{6, 0, 0, 600, 2, 1}, {-20, 3, -20, 1000, 2, 1}, {5, 0, 3, 1000, 1, 1}};
    for (int32_t order = 1; order <= 5; order++)
        for (int32_t type : {1, 2})
            for (double low : {-20.0, 20.0})
                for (double mid : {-20.0, 20.0})
                    for (double high : {-20.0, 20.0})
                        for (double midfreq : {500.0, 1000.0, 2000.0})
                            all.push_back({low, mid, high, midfreq, order, type});
    return all;
}

// The left channel's response to an impulse, a tenth of a second long (every section has
// died away by then).
std::vector<double> impulseresponse(const setting& s, int32_t rate)
{
    const eqparams p = paramsof(s);
    const uint32_t frames = static_cast<uint32_t>(rate / 10);
    std::vector<float> in(frames, 0.0f), zero(frames, 0.0f), out(frames), quiet(frames), right(frames);
    in[0] = 1.0f;
    // Two engines with equal settings are needed because each carries its own filter state. One
    // hears the impulse and the other only zeros, so subtracting their outputs sample by sample
    // cancels the offset, which would otherwise add to the sum at low frequencies.
    liveeq heard(rate, p, s.midfreq), silent(rate, p, s.midfreq);
    heard.process(in.data(), zero.data(), out.data(), right.data(), frames);
    silent.process(zero.data(), zero.data(), quiet.data(), right.data(), frames);
    std::vector<double> h(frames);
    for (uint32_t i = 0; i < frames; i++)
        h[i] = static_cast<double>(out[i]) - quiet[i];
    return h;
}

// Evaluates the Fourier sum of h at the single frequency f and gives its magnitude in dB. z is the
// rotating phase factor, advanced by one multiplication a sample: at f = rate / 4 it runs 1, -i,
// -1, i.
double levelat(const std::vector<double>& h, double f, int32_t rate)
{
    const std::complex<double> turn = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> z = 1.0, sum = 0.0;
    for (double v : h) {
        sum += v * z;
        z *= turn;
    }
    return 20.0 * std::log10(std::abs(sum));
}

std::vector<double> frequencies(int32_t rate)
{
    // Keeps every frequency below half of both rates compared: at 22050 the top is 9922.5 Hz, at
    // 32000 it is 14400 Hz, and from 48000 up it is 20000 Hz, still under 44100's 22050.
    const double top = std::min(20000.0, 0.45 * rate);
    const int count = 40;
    std::vector<double> f(count);
    // The exponent runs from 0 to 1 inclusive, so the first point is 20 Hz and the last is top.
    for (int i = 0; i < count; i++)
        f[i] = 20.0 * std::pow(top / 20.0, static_cast<double>(i) / (count - 1));
    return f;
}

struct ratecase {
    int32_t rate;
    double tolerance; // dB
};

// A case's name in the test list: its rate.
void PrintTo(const ratecase& c, std::ostream* out) { *out << c.rate; }

class equalizer_rates : public testing::TestWithParam<ratecase> { };

TEST_P(equalizer_rates, the_curve_is_the_one_at_44100)
{
    const ratecase rc = GetParam();
    const std::vector<double> f = frequencies(rc.rate);
    double worst = 0.0;
    setting where{};
    double wheref = 0.0;
    for (const setting& s : settings()) {
        // The two responses differ in length and may differ in latency, but only magnitudes are
        // compared and a pure delay changes only the phase, so they need no alignment.
        const std::vector<double> want = impulseresponse(s, 44100), got = impulseresponse(s, rc.rate);
        for (double hz : f) {
            const double off = std::fabs(levelat(got, hz, rc.rate) - levelat(want, hz, 44100));
            if (!(off <= worst)) {
                worst = off;
                where = s;
                wheref = hz;
            }
        }
    }
    std::printf("%d Hz: at most %.4f dB from 44100's (low %g mid %g high %g midfreq %g order %d type %d, at %.0f Hz)\n",
                rc.rate, worst, where.low, where.mid, where.high, where.midfreq, where.order, where.type, wheref);
    EXPECT_LE(worst, rc.tolerance) << "low " << where.low << " mid " << where.mid << " high " << where.high
                                   << " midfreq " << where.midfreq << " order " << where.order << " type " << where.type
                                   << " at " << wheref << " Hz";
}

// The last argument names each case by its rate, so one rate can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(each, equalizer_rates,
                         testing::Values(ratecase{22050, 0.1}, ratecase{32000, 0.1}, ratecase{48000, 0.1},
                                         ratecase{88200, 0.1}, ratecase{96000, 0.1}, ratecase{176400, 0.1},
                                         ratecase{192000, 0.1}, ratecase{384000, 0.1}),
                         [](const testing::TestParamInfo<ratecase>& i) { return std::to_string(i.param.rate); });

// The peak second difference of y over frames [from, from + 4096).
double curvature(const std::vector<float>& y, uint32_t from)
{
    double worst = 0.0;
    // from must be at least 2, and y must hold from + 4096 frames. A step of height d shows up as
    // about d, while a 440 Hz sine of amplitude 0.316 at 48000 gives only about 0.001, so a click
    // stands out.
    for (uint32_t i = from; i < from + 4096; i++)
        worst = std::max(worst, std::fabs(static_cast<double>(y[i]) - 2.0 * y[i - 1] + y[i - 2]));
    return worst;
}

// Runs one engine over the whole input, split at frame at, and returns the left channel. With b
// the setting changes between the two calls while the engine's state carries on; without b the
// split stays the same. at must not exceed the input's length, as frames - at is unsigned.
std::vector<float> run(int32_t rate, const setting& a, const setting* b, uint32_t at, const std::vector<float>& in)
{
    const uint32_t frames = static_cast<uint32_t>(in.size());
    std::vector<float> out(frames), right(frames);
    liveeq eq(rate, paramsof(a), a.midfreq);
    eq.process(in.data(), in.data(), out.data(), right.data(), at);
    if (b)
        eq.set(paramsof(*b), b->midfreq);
    eq.process(in.data() + at, in.data() + at, out.data() + at, right.data() + at, frames - at);
    return out;
}

TEST(equalizer_rates, a_flat_setting_delays_by_the_latency_at_every_rate)
{
    for (int32_t rate : {8000, 11025, 22050, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000, 384000})
        for (int32_t order = 1; order <= 5; order++) {
            const setting flat = {0, 0, 0, 1000, order, 1};
            const std::vector<double> h = impulseresponse(flat, rate);
            const uint32_t latency = liveeq::latencyof(order, 1, rate);
            // The impulse enters at frame 0, so the index of the largest magnitude is the delay
            // itself. The signed value is checked further down, so an inverted pulse fails.
            const auto peak
                = std::max_element(h.begin(), h.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
            EXPECT_EQ(static_cast<uint32_t>(peak - h.begin()), latency) << rate << " Hz, order " << order;
            // Where the bank runs at a multiple of the rate, the halfbands pass up to 0.45 x the
            // rate, and from 48000 up to 20 kHz: a little less of the pulse's height.
            const double room = rate >= 48000 && rate < 88200 ? 0.04 : 0.03;
            EXPECT_NEAR(*peak, 1.0, room) << rate << " Hz, order " << order;
            EXPECT_LE(latency, ratedbank::maxlatency) << rate << " Hz, order " << order;
            if (rate == 44100)
                EXPECT_EQ(latency, static_cast<uint32_t>(order - 1));
        }
}

TEST(equalizer_rates, a_change_at_48000_crossfades_without_a_click)
{
    const int32_t rate = 48000;
    const uint32_t frames = 24000, at = 12345;
    std::vector<float> sine(frames);
    for (uint32_t i = 0; i < frames; i++)
        sine[i] = static_cast<float>(0.316 * std::sin(2.0 * M_PI * 440.0 * i / rate));
    // The first four targets each change one thing from this setting: mid gain, mid frequency,
    // order or type. The last moves all three gains and the frequency together.
    const setting from = {3, -6, 2, 800, 2, 1};
    const setting to[] = {{3, 6, 2, 800, 2, 1},
                          {3, -6, 2, 1200, 2, 1},
                          {3, -6, 2, 800, 5, 1},
                          {3, -6, 2, 800, 2, 2},
                          {-20, 20, -20, 2000, 2, 1}};
    for (const setting& b : to) {
        // The yardstick is the rougher of the two settings when neither changes, over the same
        // frames as the changed run. The window starts at the change itself, so a jump on its
        // first frame counts. The 3 dB allowed is a factor of about 1.41.
        const double steady = std::max(curvature(run(rate, from, nullptr, at, sine), at),
                                       curvature(run(rate, b, nullptr, at, sine), at));
        const double moved = curvature(run(rate, from, &b, at, sine), at);
        EXPECT_LE(20.0 * std::log10(moved / steady), 3.0)
            << "to mid " << b.mid << " midfreq " << b.midfreq << " order " << b.order << " type " << b.type;
    }
}

TEST(equalizer_rates, non_finite_input_at_48000_is_taken_as_0)
{
    const int32_t rate = 48000;
    const uint32_t frames = 6000;
    std::vector<float> clean(frames), bad;
    for (uint32_t i = 0; i < frames; i++)
        clean[i] = static_cast<float>(0.316 * std::sin(2.0 * M_PI * 440.0 * i / rate));
    // These zeros go in before the copy, so the two inputs differ only where bad gets its NaNs and
    // infinities: a block of 256 frames and the single frame 4000.
    for (uint32_t i = 2000; i < 2256; i++)
        clean[i] = 0.0f;
    clean[4000] = 0.0f;
    bad = clean;
    for (uint32_t i = 2000; i < 2256; i++)
        bad[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : i % 3 == 1 ? INFINITY : -INFINITY;
    bad[4000] = std::numeric_limits<float>::quiet_NaN();
    const setting s = {-20, 20, -20, 2000, 5, 2};
    const std::vector<float> want = run(rate, s, nullptr, 0, clean), got = run(rate, s, nullptr, 0, bad);
    for (uint32_t i = 0; i < frames; i++) {
        // Checked before equality because two equal infinities would pass ASSERT_EQ. The
        // comparison is exact, so any trace of a bad sample left in the filter state fails at the
        // first frame it reaches.
        ASSERT_TRUE(std::isfinite(got[i])) << "frame " << i;
        ASSERT_EQ(got[i], want[i]) << "frame " << i;
    }
}

} // namespace
