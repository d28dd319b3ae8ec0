// Uniform noise in [-1, 1), the same on every run and in every build: made from integers only,
// so the native core and a DLL under Wine start from the same bits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testnoise {

inline std::vector<float> noise(size_t count, uint32_t seed = 12345)
{
    std::vector<float> s(count);
    for (float& x : s) {
        seed = seed * 1664525 + 1013904223;
        x = static_cast<float>((seed >> 8) / 8388608.0 - 1.0);
    }
    return s;
}

} // namespace testnoise
