#include "bench/echoplain.h"

#include <cmath>
#include <cstring>

namespace {

echoparams p;
int32_t tapsamples[5];
float maxvol, sumvol;
int32_t activetaps;
float lines[5][linelength]; // line 0 is never used
int32_t writepos[5];

int32_t wrap(int32_t r) { return r < 0 ? r + linelength : r; }

float echotap(float x, int t)
{
    int32_t r = wrap(writepos[t] - tapsamples[t] - 1);
    float y =
        static_cast<float>(static_cast<double>(lines[t][r]) * p.tapfeedback[t] + tapconstant);
    lines[t][writepos[t]] = static_cast<float>(static_cast<double>(x) + y);
    if (++writepos[t] == linelength)
        writepos[t] = 0;
    return y;
}

float echocombine(float x)
{
    int32_t w = writepos[1];
    float a = 0.0f;
    for (int t = 1; t <= 4; t++) {
        if (p.tapon[t] != 1)
            continue;
        int32_t r = wrap(w - tapsamples[t] - 1);
        a = static_cast<float>(static_cast<double>(p.tapfeedback[t]) * p.tapvol[t] * lines[1][r] +
                               a + tapconstant);
    }
    a = static_cast<float>(static_cast<double>(a) / sumvol);
    lines[1][w] = static_cast<float>(static_cast<double>(x) + a);
    if (++writepos[1] == linelength)
        writepos[1] = 0;
    return a;
}

} // namespace

void plainupdate(const echoparams& params)
{
    p = params;
    std::memset(lines, 0, sizeof lines);
    maxvol = 0.001f;
    sumvol = 0.001f;
    activetaps = 0;
    for (int t = 1; t <= 4; t++) {
        double d = std::floor(static_cast<double>(p.tapdelay[t]) * 44100 / 1000) * 2;
        if (!(d >= shortestdelay)) // NaN too
            tapsamples[t] = shortestdelay;
        else
            tapsamples[t] = d >= longestdelay ? longestdelay : static_cast<int32_t>(d);
        if (p.tapon[t] == 1) {
            if (p.tapvol[t] > maxvol)
                maxvol = p.tapvol[t];
            sumvol = static_cast<float>(static_cast<double>(sumvol) + p.tapvol[t]);
            activetaps++;
        }
    }
}

float plainproc(float sample)
{
    switch (p.echotype) {
    case 1:
        return sample;
    case 2:
        if (activetaps == 0)
            return sample;
        return static_cast<float>(static_cast<double>(sample) +
                                  static_cast<double>(echocombine(sample)) * maxvol);
    case 3: {
        float x = sample;
        for (int t = 1; t <= 4; t++)
            if (p.tapon[t] == 1)
                x = static_cast<float>(static_cast<double>(x) +
                                       static_cast<double>(echotap(x, t)) * p.tapvol[t]);
        return x;
    }
    default:
        return 0.0f;
    }
}
