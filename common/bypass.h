// The bypass both plug-ins share: a crossfade between the effect's output and its input, the
// input delayed by what the effect reports as its latency, so that a bypassed effect still
// lines up with the other tracks. Once faded out the output is the delayed input itself, bit
// for bit. Everything is sized when it is made; keep and mix allocate nothing.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

class bypassfade {
public:
    // The fade's length: long enough not to click, short enough to follow a hand on the switch.
    static constexpr double fadeseconds = 0.02;

    // rate: the stream's; room: the most frames one keep takes; maxdelay: the longest delay.
    bypassfade(double rate, uint32_t room, uint32_t maxdelay)
        : maxdelay(maxdelay)
    {
        const long frames = std::lround(rate * fadeseconds);
        fade = static_cast<uint32_t>(frames < 1 ? 1 : frames);
        // A raised cosine: its slope is zero at both ends, so neither end of the fade bends the
        // output sharply.
        curve.resize(fade + 1);
        const double pi = std::acos(-1.0);
        for (uint32_t k = 0; k <= fade; ++k)
            curve[k] = static_cast<float>(0.5 - 0.5 * std::cos(pi * k / fade));
        at = fade;
        resize(room);
    }

    // Room for blocks of up to room frames (not in the audio thread); the kept input restarts
    // as silence.
    void resize(uint32_t frames)
    {
        blockroom = frames < 1 ? 1 : frames;
        size = blockroom + maxdelay;
        left.assign(size, 0.0f);
        right.assign(size, 0.0f);
        written = 0;
    }

    uint32_t room() const { return blockroom; }

    // Stands where bypassed asks at once, with no fade: for a start, where nothing was heard.
    void settle(bool bypassed) { at = bypassed ? 0 : fade; }

    // Keeps of a block of input (up to room frames) what mix needs, before the effect may write
    // over it in place: the whole block when the block is to fade or be bypassed, otherwise only
    // its last delay frames (up to maxdelay), the input a fade starting with the next block
    // looks back to. So the effect heard alone costs next to nothing more.
    void keep(const float* l, const float* r, uint32_t frames, bool bypassed, uint32_t delay)
    {
        if (at == fade && !bypassed) {
            const uint32_t tail = frames < delay ? frames : delay < maxdelay ? delay : maxdelay;
            put(l + frames - tail, r + frames - tail, tail);
        } else {
            put(l, r, frames);
        }
    }

    // Turns the effect's output for the block kept last (with the same bypassed and delay) into
    // the output heard: the effect's, the input delayed by delay frames (up to maxdelay), or a
    // fade between them towards what bypassed asks for.
    void mix(float* l, float* r, uint32_t frames, bool bypassed, uint32_t delay)
    {
        const uint32_t target = bypassed ? 0 : fade;
        if (at == target && target == fade)
            return;
        if (delay > maxdelay)
            delay = maxdelay;
        uint32_t from = (written + size - frames % size + size - delay) % size;
        for (uint32_t i = 0; i < frames; ++i) {
            if (at < target)
                ++at;
            else if (at > target)
                --at;
            if (at == 0) {
                l[i] = left[from];
                r[i] = right[from];
            } else if (at != fade) {
                const float g = curve[at];
                l[i] = g * l[i] + (1.0f - g) * left[from];
                r[i] = g * r[i] + (1.0f - g) * right[from];
            }
            from = from + 1 == size ? 0 : from + 1;
        }
    }

private:
    void put(const float* l, const float* r, uint32_t frames)
    {
        const uint32_t first = size - written < frames ? size - written : frames;
        std::memcpy(left.data() + written, l, first * sizeof(float));
        std::memcpy(right.data() + written, r, first * sizeof(float));
        std::memcpy(left.data(), l + first, (frames - first) * sizeof(float));
        std::memcpy(right.data(), r + first, (frames - first) * sizeof(float));
        written = (written + frames) % size;
    }

    uint32_t maxdelay;
    uint32_t fade = 1;
    std::vector<float> curve; // the effect's share at each step of the fade, 0 to 1
    uint32_t at = 0; // where in the fade the output stands: 0 bypassed, fade the effect
    uint32_t blockroom = 1, size = 1, written = 0;
    std::vector<float> left, right; // the kept input, a ring of size frames
};
