// What the native core and velmora.dll under Wine must agree on bit for bit: fixed settings
// over fixed inputs, every type, ordinary and hostile taps. Both dumpers produce the same
// lines from the same cases.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "echo/settings.h"
#include "tests/support/dump.h"

namespace echodump {

struct tap {
    float vol, delay, feedback;
    int32_t on;
};

// The given taps, the rest off at their defaults; every other value at its default.
inline std::string settings(int32_t type, const std::vector<tap>& taps)
{
    echosettings s = readechosettings({});
    for (int t = 1; t <= 4; t++) {
        if (t <= static_cast<int>(taps.size())) {
            const tap& k = taps[t - 1];
            s.params.tapvol[t] = k.vol;
            s.params.tapdelay[t] = k.delay;
            s.params.tapfeedback[t] = k.feedback;
            s.params.tapon[t] = k.on;
        } else {
            s.params.tapon[t] = 0;
        }
    }
    s.params.echotype = type;
    return echosettingstext(s);
}

inline std::vector<std::string> cases()
{
    const float inf = INFINITY;
    const std::vector<tap> four
        = {{1.0f, 100, 0.5f, 1}, {0.8f, 150, 0.5f, 1}, {0.6f, 200, 0.5f, 1}, {0.4f, 250, 0.5f, 1}};
    const std::vector<tap> odd
        = {{2.0f, 25, 0.99f, 1}, {0.37f, 2000, 0.73f, 1}, {1.3f, 10, 0.21f, 1}, {0.9f, 333.3f, 0.5f, 2}};
    const std::vector<tap> wild
        = {{3.0f, -5, 1.2f, 1}, {inf, 1e30f, 0.5f, 1}, {0.5f, -inf, 0.6f, 1}, {1.0f, 0.05f, 0.999f, 1}};
    const std::vector<tap> silent = {{0.0f, 100, 0.5f, 1}, {0.0f, 120, 0.5f, 1}};
    return {
        settings(1, four), settings(2, four), settings(3, four),   settings(2, odd),  settings(3, odd),
        settings(2, wild), settings(3, wild), settings(2, silent), settings(0, four),
    };
}

// Music-like values, then every kind of float but NaN (denormals, infinities, huge). Built
// from integers, so both builds start from the same bits.
inline std::vector<float> input()
{
    std::vector<float> v;
    uint32_t noise = 7;
    for (int i = 0; i < 200000; i++) {
        noise = noise * 1664525 + 1013904223;
        const int frame = i / 2; // both samples of a frame at one time
        double t = frame / 44100.0;
        v.push_back(static_cast<float>(0.4 * std::sin(2 * 3.14159265358979 * 440 * t)
                                       + 0.1 * ((noise >> 8) / 16777216.0 - 0.5)));
    }
    for (int i = 0; i < 50000; i++) {
        noise = noise * 1664525 + 1013904223;
        uint32_t b = noise ^ (noise >> 13) * 2654435761u;
        float f;
        std::memcpy(&f, &b, 4);
        v.push_back(std::isnan(f) ? 0.0f : f);
    }
    return v;
}

// apply(bytes) puts the settings file in place and runs plugininit, giving its result;
// proc runs one sample; emit takes each line.
template <class applier, class processor, class emitter> void lines(applier apply, processor proc, emitter emit)
{
    const std::vector<float> samples = input();
    int n = 0;
    for (const std::string& c : cases()) {
        emit("case " + std::to_string(++n) + ": plugininit " + std::to_string(apply(c)));
        for (float x : samples)
            emit(dump::bitsline(proc(x)));
    }
}

} // namespace echodump
