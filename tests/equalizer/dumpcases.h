// What the native core and velbrin.dll under Wine must agree on bit for bit: the design's
// stored values over every crossover frequency and every whole dB the editor offers, and the
// output of a run of settings over every type and order. Both dumpers produce the same lines
// from the same cases; a NaN is written as "nan", whatever its bits.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "equalizer/design.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "common/values.h"
#include "tests/support/dump.h"

namespace eqdump {

using dump::bitsline;

struct dumpcase {
    std::string label;
    bool hasfile;
    std::string ini;
};

inline std::vector<dumpcase> cases()
{
    struct bands {
        const char* label;
        const char *low, *mid, *high, *midfreq, *gain;
    } sets[] = {
        {"800 Hz 6/0/-6", "6", "0", "-6", "800", "0"},
        {"2000 Hz -20/20/-20, -3 dB out", "-20", "20", "-20", "2000", "-3"},
        {"1725 Hz -20/-20/20, past the limit", "-20", "-20", "20", "1725", "2.5"},
        {"odd texts", " -3.7 ", "12.25", "&H3", "555.5", "-0.5"},
        {"negative mid frequency", "3", "0", "3", "-800", "0"},
        {"huge values", "1e300", "0", "-1e300", "1e30", "0"},
    };
    std::vector<dumpcase> all = {{"no settings file", false, ""}};
    for (const bands& b : sets) {
        for (int type = 0; type <= 3; type++) {
            for (int order = 0; order <= 6; order++) {
                all.push_back(
                    {std::string(b.label) + ", type " + std::to_string(type) + ", order " + std::to_string(order), true,
                     eqsettingstext(eqbands{b.low, b.mid, b.high, b.midfreq, b.gain, order, type})});
            }
        }
    }
    return all;
}

// Built from integers only, so both builds start from the same bits: noise with a rising
// and falling level, a constant that settles, silence, and any float but NaN.
inline std::vector<float> input()
{
    std::vector<float> s;
    uint32_t seed = 2463534242u;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    for (int i = 0; i < 512; i++) {
        float level = static_cast<float>(i < 256 ? i : 511 - i) / 256.0f;
        s.push_back((static_cast<float>(next() >> 8) / 8388608.0f - 1.0f) * level);
    }
    for (int i = 0; i < 128; i++)
        s.push_back(0.75f);
    for (int i = 0; i < 128; i++)
        s.push_back(0.0f);
    const float special[] = {-0.0f, 1e-40f, -1e-45f,  3.4028235e38f, -3.4028235e38f, 1e-30f,
                             1.0f,  -1.0f,  INFINITY, 0.5f,          -INFINITY,      0.25f};
    s.insert(s.end(), std::begin(special), std::end(special));
    while (s.size() < 1024) {
        uint32_t u = next();
        if ((u & 0x7f800000u) == 0x7f800000u && (u & 0x007fffffu) != 0)
            continue; // NaN
        float f;
        std::memcpy(&f, &u, sizeof f);
        s.push_back(f);
    }
    return s;
}

template <class emitter> void grid(emitter emit)
{
    for (int32_t f = 0; f <= crosslimit(); f++)
        emit("coef " + std::to_string(f) + " " + bitsline(crosscoef(f)));
    for (int db = -40; db <= 40; db++)
        emit("gain " + std::to_string(db) + " " + bitsline(dbgain(db)));
}

// writeini(case) puts the settings file in place, or removes it when the case has none;
// init() is plugininit; proc runs one sample; emit takes each line.
template <class writer, class initializer, class processor, class emitter>
void lines(writer writeini, initializer init, processor proc, emitter emit)
{
    grid(emit);
    const std::vector<float> samples = input();
    for (const dumpcase& c : cases()) {
        writeini(c);
        emit("case " + c.label + ": plugininit " + std::to_string(init()));
        for (float x : samples)
            emit(bitsline(proc(x)));
    }
}

} // namespace eqdump
