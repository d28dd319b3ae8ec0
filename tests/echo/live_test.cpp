// The engine's live mode, as the plug-ins run it: steady settings give the dll engine's bits,
// no change clicks or erases the echoes, non-finite input counts as 0, every rate keeps the
// delays' milliseconds.
#include "echo/description.h"
#include "echo/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// The plug-ins' values (the table's units) of the Windows package's starter setting: serial,
// taps 1 and 2 on.
const std::vector<double> starter = {2, 1, 70, 250, 60, 1, 50, 375, 50, 0, 100, 100, 50, 0, 100, 100, 50};

echoparams paramsof(const std::vector<double>& values)
{
    echoparams p{};
    setechovalues(p, values);
    return p;
}

struct stereo {
    std::vector<float> left, right;
    explicit stereo(size_t frames = 0)
        : left(frames)
        , right(frames)
    {
    }
    size_t frames() const { return left.size(); }
};

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// A 440 Hz sine at -10 dBFS on both channels.
stereo sine(size_t frames, int32_t rate = 44100)
{
    stereo s(frames);
    const double a = std::pow(10.0, -10.0 / 20);
    for (size_t i = 0; i < frames; i++)
        s.left[i] = s.right[i] = static_cast<float>(a * std::sin(2 * M_PI * 440 * i / rate));
    return s;
}

// A change: from frame on, these values and mix (percent).
struct change {
    size_t frame;
    std::vector<double> values;
    double mix = 100;
};

// Runs input through a live engine in blocks of 512 frames, each block split where a change
// falls inside it, as a host splits a block at an automation point.
stereo run(const stereo& in, const std::vector<change>& changes, int32_t rate = 44100)
{
    auto e = std::make_unique<echoengine>(rate, echomode::live);
    stereo out(in.frames());
    size_t next = 0;
    for (size_t i = 0; i < in.frames();) {
        while (next < changes.size() && changes[next].frame <= i) {
            e->update(paramsof(changes[next].values), static_cast<float>(changes[next].mix / 100));
            next++;
        }
        size_t end = std::min(in.frames(), (i / 512 + 1) * 512);
        if (next < changes.size() && changes[next].frame < end)
            end = changes[next].frame;
        e->process(in.left.data() + i, in.right.data() + i, out.left.data() + i, out.right.data() + i,
                   static_cast<uint32_t>(end - i));
        i = end;
    }
    return out;
}

// The greatest second difference of either channel over frames from..to.
double peakbend(const stereo& s, size_t from, size_t to)
{
    double peak = 0;
    for (const std::vector<float>* c : {&s.left, &s.right})
        for (size_t i = std::max<size_t>(from, 2); i < to && i < s.frames(); i++)
            peak = std::max(peak, std::fabs(double((*c)[i]) - 2.0 * (*c)[i - 1] + (*c)[i - 2]));
    return peak;
}

double energy(const stereo& s, size_t from, size_t to)
{
    double e = 0;
    for (size_t i = from; i < to; i++)
        e += double(s.left[i]) * s.left[i] + double(s.right[i]) * s.right[i];
    return e;
}

// One parameter moving from one value to another, over the starter setting or a variant.
struct move {
    const char* what;
    int index; // in the plug-ins' table; echomixparameter for the mix
    double from, to;
    std::vector<double> base = starter;
};

void PrintTo(const move& m, std::ostream* os) { *os << m.what; }

std::vector<double> combine(std::vector<double> v)
{
    v[echotypeparameter] = 1;
    return v;
}

const std::vector<move> moves = {
    {"type_serial_to_combine", echotypeparameter, 2, 1},
    {"type_serial_to_off", echotypeparameter, 2, 0},
    {"type_combine_to_serial", echotypeparameter, 1, 2},
    {"tap1on_off", echotapparameter(1, tapfield::on), 1, 0},
    {"tap1vol", echotapparameter(1, tapfield::vol), 70, 100},
    {"tap1delay", echotapparameter(1, tapfield::delay), 250, 300},
    {"tap1feedback", echotapparameter(1, tapfield::feedback), 60, 30},
    {"tap2on_off", echotapparameter(2, tapfield::on), 1, 0},
    {"tap2vol", echotapparameter(2, tapfield::vol), 50, 0},
    {"tap2delay", echotapparameter(2, tapfield::delay), 375, 125},
    {"tap2feedback", echotapparameter(2, tapfield::feedback), 50, 90},
    {"tap3on_on", echotapparameter(3, tapfield::on), 0, 1},
    {"tap3vol_off_tap", echotapparameter(3, tapfield::vol), 100, 50},
    {"tap3delay_off_tap", echotapparameter(3, tapfield::delay), 100, 700},
    {"tap3feedback_off_tap", echotapparameter(3, tapfield::feedback), 50, 20},
    {"tap4on_on", echotapparameter(4, tapfield::on), 0, 1},
    {"tap4vol_off_tap", echotapparameter(4, tapfield::vol), 100, 200},
    {"tap4delay_off_tap", echotapparameter(4, tapfield::delay), 100, 25},
    {"tap4feedback_off_tap", echotapparameter(4, tapfield::feedback), 50, 99},
    {"mix", echomixparameter, 100, 40},
    // A quarter note synced at 120 and then at 90 BPM: what a tempo change asks of a delay.
    {"tap1delay_tempo_120_to_90", echotapparameter(1, tapfield::delay), 500, 2000.0 / 3},
    {"tap1delay_fractional", echotapparameter(1, tapfield::delay), 250, 250.6},
    {"combine_tap1vol", echotapparameter(1, tapfield::vol), 70, 150, combine(starter)},
    {"combine_tap2delay", echotapparameter(2, tapfield::delay), 375, 500, combine(starter)},
    {"combine_tap1on_off", echotapparameter(1, tapfield::on), 1, 0, combine(starter)},
    {"combine_tap3on_on", echotapparameter(3, tapfield::on), 0, 1, combine(starter)},
    {"combine_tap2feedback", echotapparameter(2, tapfield::feedback), 50, 95, combine(starter)},
};

// The values and mix with the moving parameter at v (whole for a toggle or a type).
change at(const move& m, size_t frame, double v)
{
    change c{frame, m.base, 100};
    const bool discrete = m.index == echotypeparameter
        || (m.index < echoparametercount && echoparameters()[m.index].kind != paramkind::stepped);
    if (discrete)
        v = std::floor(v + 0.5);
    if (m.index == echomixparameter)
        c.mix = v;
    else
        c.values[m.index] = v;
    return c;
}

class live_change : public testing::TestWithParam<move> { };

constexpr size_t changeframe = 44100 + 100; // inside a block of 512
constexpr size_t window = 4096;

// A step at a frame inside a block, and a ramp over a second with a new value every 256
// frames: against the steady runs at the start and at the end value (the larger of the two
// figures in the same window), a step bends the output by 3 dB more at most, a ramp by no
// more than twice.
TEST_P(live_change, steps_and_ramps_do_not_click)
{
    const move& m = GetParam();
    const size_t frames = changeframe + 44100 + 2 * window;
    const stereo in = sine(frames);
    const stereo before = run(in, {at(m, 0, m.from)});
    const stereo after = run(in, {at(m, 0, m.to)});
    auto steadyfigure = [&](size_t from) {
        return std::max(peakbend(before, from, from + window), peakbend(after, from, from + window));
    };

    const stereo stepped = run(in, {at(m, 0, m.from), at(m, changeframe, m.to)});
    const double step = peakbend(stepped, changeframe, changeframe + window);
    EXPECT_LE(20 * std::log10(step / steadyfigure(changeframe)), 3.0) << m.what << ": the step";

    std::vector<change> ramp = {at(m, 0, m.from)};
    const int steps = 44100 / 256;
    for (int k = 1; k <= steps; k++)
        ramp.push_back(at(m, changeframe + 256 * (k - 1), m.from + (m.to - m.from) * k / steps));
    const stereo ramped = run(in, ramp);
    for (size_t c = 1; c < ramp.size(); c++) {
        const size_t f = ramp[c].frame;
        EXPECT_LE(peakbend(ramped, f, f + window), 2 * steadyfigure(f)) << m.what << ": the ramp, change at " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(velmora, live_change, testing::ValuesIn(moves),
                         [](const testing::TestParamInfo<move>& i) { return std::string(i.param.what); });

// Steady settings give the dll engine's bits, however the blocks fall and however often the
// same values are published again, and so does a live engine restarted after changes.
TEST(echo_live, steady_settings_give_the_dll_bits)
{
    std::mt19937 random(21);
    std::vector<std::vector<double>> settings = {starter, combine(starter)};
    std::vector<double> four = starter;
    for (int t = 1; t <= 4; t++)
        four[echotapparameter(t, tapfield::on)] = 1;
    settings.push_back(four);
    settings.push_back(combine(four));
    std::vector<double> off = starter;
    off[echotypeparameter] = 0;
    settings.push_back(off);

    const stereo in = sine(3 * 44100);
    for (const std::vector<double>& values : settings) {
        const echoparams p = paramsof(values);
        echoengine dll(44100);
        dll.update(p);
        stereo expect(in.frames());
        dll.process(in.left.data(), in.right.data(), expect.left.data(), expect.right.data(),
                    static_cast<uint32_t>(in.frames()));

        echoengine live(44100, echomode::live);
        echoparams other = paramsof(starter);
        other.tapdelay[1] = 40;
        other.tapvol[2] = 1.5f;
        live.update(other, 0.5f);
        stereo scratch = sine(9000);
        live.process(scratch.left.data(), scratch.right.data(), scratch.left.data(), scratch.right.data(), 9000);
        live.update(p, 1.0f);
        live.restart();
        stereo got = in;
        for (size_t i = 0; i < in.frames();) {
            const size_t n = std::min<size_t>(in.frames() - i, 1 + random() % 3000);
            if (random() % 2)
                live.update(p, 1.0f);
            live.process(got.left.data() + i, got.right.data() + i, got.left.data() + i, got.right.data() + i,
                         static_cast<uint32_t>(n));
            i += n;
        }
        for (size_t i = 0; i < in.frames(); i++) {
            ASSERT_EQ(bits(got.left[i]), bits(expect.left[i])) << "type " << values[0] << ", frame " << i;
            ASSERT_EQ(bits(got.right[i]), bits(expect.right[i])) << "type " << values[0] << ", frame " << i;
        }
    }
}

// A second of a sine, then silence: the echo tail after a change at 1.5 s against the tail of
// the unchanged run.
double taildb(const std::vector<double>& base, const std::vector<double>& changed)
{
    stereo in = sine(5 * 44100);
    std::fill(in.left.begin() + 44100, in.left.end(), 0.0f);
    std::fill(in.right.begin() + 44100, in.right.end(), 0.0f);
    const size_t c = 44100 * 3 / 2;
    const stereo kept = run(in, {{0, base}});
    const stereo moved = run(in, {{0, base}, {c, changed}});
    return 10 * std::log10(energy(moved, c, in.frames()) / energy(kept, c, in.frames()));
}

TEST(echo_live, the_tail_survives_a_change)
{
    std::vector<double> one = starter; // tap 1 alone at 100 %
    one[echotapparameter(1, tapfield::vol)] = 100;
    one[echotapparameter(2, tapfield::on)] = 0;
    std::vector<double> offvol = one;
    offvol[echotapparameter(3, tapfield::vol)] = 30;
    EXPECT_NEAR(taildb(one, offvol), 0.0, 0.1) << "an off tap's volume";
    std::vector<double> ninety = one;
    ninety[echotapparameter(1, tapfield::vol)] = 90;
    EXPECT_NEAR(taildb(one, ninety), 20 * std::log10(0.9), 0.2) << "tap 1 from 100 to 90 %";
    std::vector<double> longer = one;
    longer[echotapparameter(1, tapfield::delay)] = 251;
    EXPECT_NEAR(taildb(one, longer), 0.0, 0.2) << "a delay moved by 1 ms";
}

// Non-finite input counts as 0, bit for bit, in both types, through ramps and the mix.
TEST(echo_live, non_finite_input_counts_as_zero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct bad {
        const char* what;
        size_t from, count;
        float value;
        bool left, right;
    };
    const bad cases[] = {
        {"a block of NaN", 30000, 512, nan, true, true},
        {"a block of +inf", 30000, 700, inf, true, true},
        {"a block of -inf", 30001, 300, -inf, true, true},
        {"one NaN", 30123, 1, nan, true, true},
        {"one +inf in the left channel", 30123, 1, inf, true, false},
        {"-inf in the right channel only", 40000, 2000, -inf, false, true},
        {"NaN during a ramp", 44100 + 10, 256, nan, true, false},
    };
    for (const std::vector<double>& base : {starter, combine(starter)}) {
        std::vector<double> moved = base;
        moved[echotapparameter(1, tapfield::vol)] = 150;
        moved[echotapparameter(2, tapfield::delay)] = 200;
        const std::vector<change> changes = {{0, base, 80}, {44100, moved, 60}};
        for (const bad& b : cases) {
            const stereo clean = sine(2 * 44100);
            stereo dirty = clean, zeroed = clean;
            for (size_t i = b.from; i < b.from + b.count; i++) {
                if (b.left)
                    dirty.left[i] = b.value, zeroed.left[i] = 0.0f;
                if (b.right)
                    dirty.right[i] = b.value, zeroed.right[i] = 0.0f;
            }
            const stereo got = run(dirty, changes), expect = run(zeroed, changes);
            for (size_t i = 0; i < got.frames(); i++) {
                ASSERT_EQ(bits(got.left[i]), bits(expect.left[i])) << b.what << ", frame " << i;
                ASSERT_EQ(bits(got.right[i]), bits(expect.right[i])) << b.what << ", frame " << i;
            }
        }
    }
}

// An impulse on the left: a serial tap's first echo arrives on the right at the delay in ms,
// at every rate the plug-ins serve, with the lines long enough for the longest delay.
TEST(echo_live, first_arrival_at_the_delay_at_every_rate)
{
    for (int32_t rate : {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000}) {
        for (double ms : {100.0, 37.51, 2000.0}) {
            std::vector<double> v = starter;
            v[echotapparameter(1, tapfield::delay)] = ms;
            v[echotapparameter(1, tapfield::vol)] = 100;
            v[echotapparameter(2, tapfield::on)] = 0;
            const size_t expect = static_cast<size_t>(ms * rate / 1000);
            stereo in(expect + 100);
            in.left[0] = 1.0f;
            const stereo out = run(in, {{0, v}}, rate);
            size_t first = 0;
            for (size_t i = 1; i < out.frames() && first == 0; i++)
                if (std::fabs(out.right[i]) > 0.1f)
                    first = i;
            EXPECT_EQ(first, expect) << rate << " Hz, " << ms << " ms";
        }
    }
}

// The sync values' delays: a note value at a tempo in quarter notes per minute.
TEST(echo_live, synced_delays)
{
    const std::vector<std::string>& notes = echopluginparameters()[echosyncparameter(1)].items;
    struct row {
        const char* note;
        double bpm, ms;
    };
    const row rows[] = {{"1/4", 120, 500},        {"1/4", 90, 666.6667},          {"1/1", 120, 2000},
                        {"1/8 dotted", 120, 375}, {"1/4 triplet", 120, 333.3333}, {"1/32", 120, 62.5}};
    for (const row& r : rows) {
        const auto it = std::find(notes.begin(), notes.end(), r.note);
        ASSERT_NE(it, notes.end()) << r.note;
        EXPECT_NEAR(syncedms(static_cast<int>(it - notes.begin()), r.bpm), r.ms, 1e-3) << r.note << " at " << r.bpm;
    }
    EXPECT_LT(syncedms(0, 120), 0) << "off";
    EXPECT_EQ(notes.size(), 19u);
    EXPECT_EQ(notes.back(), "1/32 triplet");
}

} // namespace
