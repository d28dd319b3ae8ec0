// The settings both halves of the plot test use: the native core computes what each should
// give, the Windows side measures the DLL with plughost plot's own code and compares. Each
// case's settings file is made by the effects' own writers.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "common/windowplace.h"
#include "echo/settings.h"
#include "equalizer/settings.h"

namespace plotcases {

struct echocase {
    const char* name;
    int type;
    float vol[5], delay[5], feedback[5];
    int on[5];
};

// Delays apart from each other, so that each tap's first echo and its train stand alone.
inline const std::vector<echocase> echocases = {
    {"the starter file: serial, taps 1 and 2",
     3,
     {0, 0.7f, 0.5f, 1, 1},
     {0, 250, 375, 100, 100},
     {0, 0.6f, 0.5f, 0.5f, 0.5f},
     {0, 1, 1, 0, 0}},
    {"combine, three taps, one of them off",
     2,
     {0, 1.0f, 0.6f, 0.8f, 0.3f},
     {0, 120, 333.3f, 90, 510},
     {0, 0.5f, 0.7f, 0.4f, 0.9f},
     {0, 1, 1, 0, 1}},
    {"serial, the shortest and the longest delay",
     3,
     {0, 1.5f, 0.9f, 1, 1},
     {0, 0, 5000, 100, 100},
     {0, 0.3f, 0.8f, 0.5f, 0.5f},
     {0, 1, 1, 0, 0}},
    {"serial, one tap with a long train",
     3,
     {0, 1.0f, 1, 1, 1},
     {0, 180, 100, 100, 100},
     {0, 0.95f, 0.5f, 0.5f, 0.5f},
     {0, 1, 0, 0, 0}},
};

inline std::string echoini(const echocase& c)
{
    echosettings s = readechosettings({});
    for (int t = 1; t <= 4; t++) {
        s.params.tapvol[t] = c.vol[t];
        s.params.tapdelay[t] = c.delay[t];
        s.params.tapfeedback[t] = c.feedback[t];
        s.params.tapon[t] = c.on[t];
    }
    s.params.echotype = c.type;
    return echosettingstext(s);
}

// Calls from an impulse to its tap's first echo: the delay in samples as the engine derives
// it (whole frames, doubled, between 2 and 191996) and one more, the line's read distance.
inline size_t firstecho(float delayms)
{
    double samples = std::floor(static_cast<double>(delayms) * 44100 / 1000) * 2;
    return static_cast<size_t>(std::fmax(2, std::fmin(191996, samples))) + 1;
}

// The calls at which the test looks: each tap's first echo and the next one of its train.
inline std::vector<size_t> echocalls(const echocase& c)
{
    std::vector<size_t> calls;
    for (int t = 1; t <= 4; t++) {
        if (c.on[t] != 1)
            continue;
        calls.push_back(firstecho(c.delay[t]));
        if (2 * firstecho(c.delay[t]) < 2 * 441000)
            calls.push_back(2 * firstecho(c.delay[t]));
    }
    return calls;
}

struct eqcase {
    const char* name;
    const char *low, *mid, *high, *midfreq, *gain;
    int order, type;
};

inline const std::vector<eqcase> eqcases = {
    {"the starter file: equal, order 3", "4", "0", "1", "800", "-1", 3, 1},
    {"cross, flat gains, order 2", "0", "0", "0", "800", "0", 2, 2},
    {"equal, high band beyond the crossover limit, order 5", "-20", "0", "20", "2000", "0", 5, 1},
    {"cross, mid cut, order 4, output gain", "6", "-12", "3", "1250", "-3", 4, 2},
    {"equal, bass lift, order 1", "9", "0", "0", "500", "2", 1, 1},
};

inline std::string eqini(const eqcase& c)
{
    return eqsettingstext(eqbands{c.low, c.mid, c.high, c.midfreq, c.gain, c.order, c.type});
}

// The frequencies at which the test looks: 50 Hz, the mid frequency, 15 kHz.
inline std::vector<double> eqfrequencies(const eqcase& c) { return {50, std::stod(c.midfreq), 15000}; }

} // namespace plotcases
