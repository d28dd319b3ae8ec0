// The input our own hosts feed both formats: two channels of fixed sawtooth-like steps in
// [-0.5, 0.5), unlike each other, the same in every run.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

inline void hostsignal(float* left, float* right, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        left[i] = static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5);
        right[i] = static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5);
    }
}

// NaN or infinities in the input, as a host passes them on from a faulty source: count frames
// from frame from, in the channels marked. The plug-ins take them as 0.
struct badinput {
    const char* name;
    float value;
    uint32_t from, count;
    bool left, right;
};
inline const badinput badinputs[] = {
    {"a block of NaN", std::numeric_limits<float>::quiet_NaN(), 4096, 1024, true, true},
    {"a block of +inf", std::numeric_limits<float>::infinity(), 4096, 1024, true, true},
    {"a block of -inf", -std::numeric_limits<float>::infinity(), 4096, 1024, true, true},
    {"a single NaN", std::numeric_limits<float>::quiet_NaN(), 5000, 1, true, true},
    {"a single +inf, left only", std::numeric_limits<float>::infinity(), 5001, 1, true, false},
    {"a single -inf, right only", -std::numeric_limits<float>::infinity(), 700, 1, false, true},
    {"NaN in the left channel only", std::numeric_limits<float>::quiet_NaN(), 3000, 2000, true, false},
    {"inf in the right channel only", std::numeric_limits<float>::infinity(), 3000, 300, false, true},
};

// b's samples into bad, and 0 at the same places into clean (the input the plug-in must hear).
inline void spoil(const badinput& b, float* badleft, float* badright, float* cleanleft, float* cleanright)
{
    for (uint32_t i = b.from; i < b.from + b.count; ++i) {
        if (b.left) {
            badleft[i] = b.value;
            cleanleft[i] = 0.0f;
        }
        if (b.right) {
            badright[i] = b.value;
            cleanright[i] = 0.0f;
        }
    }
}

// What is wrong with got, a plug-in's output for spoilt input, against want, its output for
// the same input with 0 in place of the bad samples; nullptr when nothing is.
inline const char* nonfinitefault(const std::vector<float>& got, const std::vector<float>& want)
{
    for (float s : got)
        if (!std::isfinite(s))
            return "the output was not finite";
    if (got.size() != want.size() || std::memcmp(got.data(), want.data(), got.size() * sizeof(float)) != 0)
        return "the output is not that of the input with 0 in their place";
    return nullptr;
}
