// The input our own hosts feed both formats: two channels of fixed sawtooth-like steps in
// [-0.5, 0.5), unlike each other, the same in every run.
#pragma once
#include <cstdint>

inline void hostsignal(float* left, float* right, uint32_t frames)
{
    for (uint32_t i = 0; i < frames; ++i) {
        left[i] = static_cast<float>((i * 7919 % 1000) / 1000.0 - 0.5);
        right[i] = static_cast<float>((i * 104729 % 1000) / 1000.0 - 0.5);
    }
}
