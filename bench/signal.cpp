/*
 * Builds the benchmark signal in memory from a random generator with a fixed seed, so that a given
 * length and rate repeat sample for sample, and can weave the two channels into one alternating
 * sequence.
 */
#include "bench/signal.h"

#include <cmath>
#include <cstdint>

stereosignal benchsignal(size_t frames, double rate)
{
    uint64_t state = 0x9e3779b97f4a7c15u;
    auto white = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The top 53 bits over 2^53 lie from 0 up to, but not including, 1; this stretches them to
        // -1 up to 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0 * 2 - 1;
    };
    stereosignal s{std::vector<float>(frames), std::vector<float>(frames)};
    std::vector<float>* channels[2] = {&s.left, &s.right};
    // Must not come out 0, as the note position is taken modulo it. At 44100 Hz it is 13230
    // frames, and the right channel runs 4410 ahead.
    const size_t notelength = static_cast<size_t>(rate * 0.3);
    for (int c = 0; c < 2; c++) {
        double b0 = 0, b1 = 0, b2 = 0; // a three-pole pink filter
        std::vector<float>& out = *channels[c];
        for (size_t i = 0; i < frames; i++) {
            double w = white();
            b0 = 0.99765 * b0 + w * 0.0990460;
            b1 = 0.96300 * b1 + w * 0.2965164;
            b2 = 0.57000 * b2 + w * 1.0526913;
            double pink = (b0 + b1 + b2 + w * 0.1848) * 0.11;
            double t = static_cast<double>((i + c * notelength / 3) % notelength) / rate;
            double envelope = 0.15 + 0.85 * std::exp(-t / 0.08);
            out[i] = static_cast<float>(pink * envelope);
        }
    }
    return s;
}

std::vector<float> interleaved(const stereosignal& s)
{
    std::vector<float> both;
    both.reserve(2 * s.left.size());
    for (size_t i = 0; i < s.left.size(); i++) {
        both.push_back(s.left[i]);
        both.push_back(s.right[i]);
    }
    return both;
}
