#include "common/bypass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double rate = 44100.0;

// A stereo stream and what an "effect" makes of it, run through the bypass block by block as
// a plug-in does: the input is kept, then the effect writes over the same buffers in place.
struct stream {
    std::vector<float> left, right;

    explicit stream(size_t frames)
        : left(frames)
        , right(frames)
    {
        for (size_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(0.316 * std::sin(2 * 3.14159265358979 * 440 * i / rate));
            right[i] = static_cast<float>(0.2 * std::cos(2 * 3.14159265358979 * 660 * i / rate));
        }
    }
};

float effectof(float x) { return -0.5f * x + 0.01f; }

// Runs the stream in blocks, bypassed from frame on (and back from frame off), and returns
// the output.
stream run(const stream& in, bypassfade& fade, uint32_t block, uint32_t delay, size_t on, size_t off)
{
    stream out = in;
    for (size_t start = 0; start < in.left.size(); start += block) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, in.left.size() - start));
        float* l = &out.left[start];
        float* r = &out.right[start];
        const bool bypassed = start >= on && start < off;
        fade.keep(l, r, n, bypassed, delay);
        for (uint32_t i = 0; i < n; ++i) {
            l[i] = effectof(l[i]);
            r[i] = effectof(r[i]);
        }
        fade.mix(l, r, n, bypassed, delay);
    }
    return out;
}

TEST(bypass, fades_to_the_input_delayed_then_is_it_bit_for_bit_and_back_is_the_effect)
{
    struct row {
        uint32_t block, delay;
    };
    // Blocks that do and do not divide the ring, delays from none to the largest.
    const row rows[] = {{1, 0}, {64, 4}, {1000, 1}, {4096, 4}, {333, 255}, {4096, 256}};
    for (const row& r : rows) {
        bypassfade fade(rate, 4096, 256);
        const stream in(60000);
        const size_t on = 8192, off = 40960;
        const stream out = run(in, fade, r.block, r.delay, on, off);
        const size_t fadeframes = static_cast<size_t>(bypassfade::fadeseconds * rate);
        const size_t onat = (on + r.block - 1) / r.block * r.block; // the first bypassed block
        const size_t offat = (off + r.block - 1) / r.block * r.block; // the first one back
        size_t wrong = 0;
        for (size_t i = 0; i < in.left.size(); ++i) {
            const bool dry = i >= onat + fadeframes && i < offat;
            const bool wet = i < onat || i >= offat + fadeframes;
            if (!dry && !wet) {
                // Within a fade: between the two, so the input it fades to is the right one.
                const bool inside = [&](float got, float a, float b) {
                    return got >= std::min(a, b) - 1e-6f && got <= std::max(a, b) + 1e-6f;
                }(out.left[i], effectof(in.left[i]), in.left[i - r.delay]);
                wrong += !inside;
                continue;
            }
            const float wantl = dry ? in.left[i - r.delay] : effectof(in.left[i]);
            const float wantr = dry ? in.right[i - r.delay] : effectof(in.right[i]);
            wrong += out.left[i] != wantl || out.right[i] != wantr;
        }
        EXPECT_EQ(wrong, 0u) << "blocks of " << r.block << ", delay " << r.delay;
    }
}

// The peak second difference within 4096 frames of a switch, against the same window of the
// steady effect and of the steady input: the fade adds no click.
TEST(bypass, a_switch_either_way_does_not_click)
{
    const stream in(44100);
    const auto peak = [](const stream& s, size_t from) {
        double most = 0;
        for (size_t i = from + 1; i + 1 < from + 4096; ++i)
            for (const std::vector<float>* c : {&s.left, &s.right})
                most = std::max(most, std::fabs((*c)[i + 1] - 2.0 * (*c)[i] + (*c)[i - 1]));
        return most;
    };
    for (bool on : {true, false}) {
        const size_t change = 10240;
        bypassfade fade(rate, 4096, 256), steadywet(rate, 4096, 256), steadydry(rate, 4096, 256);
        // The effect's output inverted against the input: the hardest fade, through zero.
        const stream switched = on ? run(in, fade, 256, 3, change, in.left.size()) : run(in, fade, 256, 3, 0, change);
        const stream wet = run(in, steadywet, 256, 3, in.left.size(), in.left.size());
        const stream dry = run(in, steadydry, 256, 3, 0, in.left.size());
        const size_t from = change - 2048;
        const double steady = std::max(peak(wet, from + 8192), peak(dry, from + 8192));
        EXPECT_LE(20 * std::log10(peak(switched, from) / steady), 3.0) << (on ? "on" : "off");
    }
}

} // namespace
