// velbrin as a DAW meets it, in a small LV2 host of our own that splits a block where a value
// changes (as Ardour does at automation points):
//  - changes: each parameter stepped at a frame inside a block and ramped over one second
//    (a new value every 256 frames), a 440 Hz sine at -10 dBFS in. The peak second difference
//    of the output within 4096 frames of each change, against the same window of steady runs
//    at the start and the end value (the larger): a step stays within +3 dB of it, a ramp has
//    no frame above twice it;
//  - non-finite input: blocks of NaN, +inf and -inf, single bad samples, bad samples in one
//    channel, while nothing moves and during a ramp: the output is finite and equals, bit for
//    bit, the output for the input with each bad sample replaced by 0;
//  - latency: at every rate and order a flat setting gives the input delayed by exactly the
//    reported latency (order - 1 at 44100, the DLL's); a change of order changes it.
//   lv2live SHAREDOBJECT URI (velbrin's LV2 plug-in)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/formats/hostsignal.h"
#include "tests/formats/lv2load.h"

namespace {

constexpr uint32_t maxblock = 1024;
enum { low, mid, high, midfreq, order, type, gain, controls };
const char* const names[controls] = {"low", "mid", "high", "midfreq", "order", "type", "gain"};

using settings = std::vector<float>; // one value per control, in the table's order

struct change {
    uint32_t frame;
    int control;
    float value;
};

struct stereo {
    std::vector<float> left, right;
};

// One instance at the rate runs the input in blocks of maxblock frames, split at each change;
// latencies gets the reported latency after each block.
stereo render(const LV2_Descriptor* d, double rate, const settings& start, const stereo& input,
              const std::vector<change>& changes = {}, std::vector<float>* latencies = nullptr)
{
    float values[controls];
    std::copy(start.begin(), start.end(), values);
    float latency = -1.0f;
    alignas(8) uint8_t events[128];
    lv2load::noevents(events, sizeof events);
    LV2_Handle h = lv2load::instantiate(d, maxblock, rate);
    const uint32_t frames = static_cast<uint32_t>(input.left.size());
    stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    if (h == nullptr)
        return {};
    float* const inputs[2] = {const_cast<float*>(input.left.data()), const_cast<float*>(input.right.data())};
    float* const outputs[2] = {out.left.data(), out.right.data()}; // each split's own frames, as it runs
    lv2load::connect(d, h, inputs, outputs, events, values, controls);
    d->connect_port(h, lv2load::latencyport, &latency);
    if (d->activate != nullptr)
        d->activate(h);
    size_t next = 0;
    for (uint32_t at = 0; at < frames;) {
        while (next < changes.size() && changes[next].frame <= at) {
            values[changes[next].control] = changes[next].value;
            ++next;
        }
        uint32_t n = std::min(maxblock - at % maxblock, frames - at);
        if (next < changes.size())
            n = std::min(n, changes[next].frame - at);
        d->connect_port(h, 0, const_cast<float*>(input.left.data() + at));
        d->connect_port(h, 1, const_cast<float*>(input.right.data() + at));
        d->connect_port(h, 2, out.left.data() + at);
        d->connect_port(h, 3, out.right.data() + at);
        d->run(h, n);
        if (latencies != nullptr)
            latencies->push_back(latency);
        at += n;
    }
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    return out;
}

stereo sine(double rate, uint32_t frames)
{
    stereo s{std::vector<float>(frames), std::vector<float>(frames)};
    const double amplitude = std::pow(10.0, -10.0 / 20.0);
    for (uint32_t i = 0; i < frames; ++i) {
        s.left[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate));
        s.right[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * 440.0 * i / rate + 1.0));
    }
    return s;
}

// The largest |second difference| of either channel at each frame of [from, to).
std::vector<double> curvature(const stereo& s, uint32_t from, uint32_t to)
{
    std::vector<double> c;
    for (uint32_t i = std::max(from, 1u); i < to && i + 1 < s.left.size(); ++i) {
        auto d2 = [i](const std::vector<float>& x) {
            return std::fabs(static_cast<double>(x[i + 1]) - 2.0 * x[i] + x[i - 1]);
        };
        c.push_back(std::max(d2(s.left), d2(s.right)));
    }
    return c;
}

double peak(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

const settings base = {6, -3, 4, 1000, 3, 1, 0};

settings with(settings s, int control, float value)
{
    s[static_cast<size_t>(control)] = value;
    return s;
}

struct changecase {
    int control;
    float from, to;
    settings start;
};

int changes(const LV2_Descriptor* d)
{
    const double rate = 44100;
    const uint32_t at = 44100 + 300, frames = 3 * 44100, window = 4096, ramp = 44100;
    const stereo in = sine(rate, frames);
    const changecase cases[] = {
        {low, -12, 12, base},
        {mid, -6, 6, base},
        {mid, -20, 20, base},
        {high, 12, -12, base},
        {midfreq, 800, 1200, with(base, mid, 6)},
        {midfreq, 500, 2000, with(with(base, low, -12), high, 12)},
        {order, 1, 5, with(base, type, 2)},
        {type, 1, 2, base},
        {type, 0, 2, base},
        {gain, -12, 12, base},
        {gain, -20, 20, base},
    };
    int failures = 0;
    for (const changecase& c : cases) {
        const settings a = with(c.start, c.control, c.from), b = with(c.start, c.control, c.to);
        const stereo steadya = render(d, rate, a, in), steadyb = render(d, rate, b, in);
        // Step: the same window after the change in each run.
        const stereo stepped = render(d, rate, a, in, {{at, c.control, c.to}});
        const double steady
            = std::max(peak(curvature(steadya, at, at + window)), peak(curvature(steadyb, at, at + window)));
        const double step = peak(curvature(stepped, at, at + window));
        const double stepdb = 20.0 * std::log10(step / steady);
        // Ramp: a new value every 256 frames, as whole values where the parameter is whole
        // (the host rounds so too).
        std::vector<change> points;
        for (uint32_t t = 0; t <= ramp; t += 256) {
            const double v = c.from + (c.to - c.from) * static_cast<double>(t) / ramp;
            points.push_back({at + t, c.control, static_cast<float>(v)});
        }
        const stereo ramped = render(d, rate, a, in, points);
        const double rampsteady = std::max(peak(curvature(steadya, at, at + ramp + window)),
                                           peak(curvature(steadyb, at, at + ramp + window)));
        const double rampworst = peak(curvature(ramped, at, at + ramp + window));
        const bool stepok = stepdb <= 3.0, rampok = rampworst <= 2.0 * rampsteady;
        std::printf("lv2live: %-8s %6g -> %-6g step %+6.2f dB against steady, ramp peak %.2f x steady%s\n",
                    names[c.control], c.from, c.to, stepdb, rampworst / rampsteady, stepok && rampok ? "" : "   FAILS");
        failures += !stepok + !rampok;
    }
    return failures;
}

// Non-finite samples taken as 0.
int nonfinite(const LV2_Descriptor* d)
{
    const double rate = 44100;
    const uint32_t frames = 20000;
    // Both while nothing moves and while the mid frequency ramps (the crossfades' two banks).
    std::vector<change> ramp;
    for (uint32_t t = 2000; t < 12000; t += 256)
        ramp.push_back({t, midfreq, 800.0f + (t - 2000) / 25.0f});
    int failures = 0;
    for (const badinput& c : badinputs) {
        for (int moving = 0; moving < 2; ++moving) {
            stereo clean = sine(rate, frames), bad = clean;
            spoil(c, bad.left.data(), bad.right.data(), clean.left.data(), clean.right.data());
            const std::vector<change> moves = moving ? ramp : std::vector<change>{};
            const settings s = with(base, order, 5);
            const stereo got = render(d, rate, s, bad, moves), want = render(d, rate, s, clean, moves);
            bool finite = true;
            for (uint32_t i = 0; i < frames; ++i)
                finite = finite && std::isfinite(got.left[i]) && std::isfinite(got.right[i]);
            const bool same = std::memcmp(got.left.data(), want.left.data(), frames * sizeof(float)) == 0
                && std::memcmp(got.right.data(), want.right.data(), frames * sizeof(float)) == 0;
            if (!finite || !same) {
                std::fprintf(stderr, "lv2live: %s%s: %s\n", c.name, moving ? " during a ramp" : "",
                             !finite ? "the output is not finite"
                                     : "the output is not that of the input with 0 for it");
                ++failures;
            }
        }
    }
    if (failures == 0)
        std::printf("lv2live: non-finite input is taken as 0 in all %zu cases, still and moving\n",
                    sizeof badinputs / sizeof badinputs[0]);
    return failures;
}

int latency(const LV2_Descriptor* d)
{
    int failures = 0;
    const double rates[] = {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000};
    for (double rate : rates) {
        for (int n = 1; n <= 5; ++n) {
            stereo impulse{std::vector<float>(4096), std::vector<float>(4096)};
            impulse.left[1000] = impulse.right[1000] = 0.5f;
            std::vector<float> reported;
            const stereo out = render(d, rate, {0, 0, 0, 1000, static_cast<float>(n), 1, 0}, impulse, {}, &reported);
            // Flat: the input delayed, apart from the bank's small constant.
            uint32_t at = 0;
            for (uint32_t i = 0; i < out.left.size(); ++i)
                if (std::fabs(out.left[i]) > std::fabs(out.left[at]))
                    at = i;
            // The reported delay is the true one; at 44100 the DLL's reference, order - 1.
            const float told = reported.empty() ? -1.0f : reported.back();
            if (told < 0.0f || at != 1000 + static_cast<uint32_t>(told)
                || (rate == 44100 && told != static_cast<float>(n - 1))) {
                std::fprintf(stderr, "lv2live: %g Hz, order %d: latency %g reported, the impulse came %d frames late\n",
                             rate, n, reported.empty() ? -1.0 : reported.back(), static_cast<int>(at) - 1000);
                ++failures;
            }
        }
    }
    // A change of order tells the new latency after the block it is taken in.
    std::vector<float> reported;
    render(d, 44100, base, sine(44100, 8192), {{3000, order, 5}}, &reported);
    if (reported.front() != 2.0f || reported.back() != 4.0f) {
        std::fprintf(stderr, "lv2live: order 3 to 5: latency %g then %g, not 2 then 4\n", reported.front(),
                     reported.back());
        ++failures;
    }
    if (failures == 0)
        std::printf("lv2live: the latency is the output's delay at every rate and order (order - 1 at 44100), and "
                    "follows a change\n");
    return failures;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: lv2live SHAREDOBJECT URI\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    if (d == nullptr)
        return 1;
    const int failures = changes(d) + nonfinite(d) + latency(d);
    return failures == 0 ? 0 : 1;
}
