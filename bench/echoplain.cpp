#include "bench/echoplain.h"

#include <cstring>

namespace {

echoparams p;
int32_t tapsamples[5];
float maxvol, sumvol;
int32_t activetaps;
float lines[5][linelength]; // line 0 is never used
int32_t writepos[5];

// Corrects by one line length only: write position 2 and delay 5 give 2 - 5 - 1 = -4, which
// becomes linelength - 4.
int32_t wrap(int32_t r) { return r < 0 ? r + linelength : r; }

void echotap(lane& x, int t)
{
    int32_t r = wrap(writepos[t] - tapsamples[t] - 1);
    lines[t][writepos[t]]
        = static_cast<float>(serialtap(x, lane{lines[t][r]}, lane{p.tapfeedback[t]}, lane{p.tapvol[t]}).v);
    if (++writepos[t] == linelength)
        writepos[t] = 0;
}

float echocombine(float x)
{
    int32_t w = writepos[1];
    lane a{0.0f};
    for (int t = 1; t <= 4; t++) {
        if (p.tapon[t] != 1)
            continue;
        int32_t r = wrap(w - tapsamples[t] - 1);
        a = combinetap(a, lane{lines[1][r]}, lane{static_cast<double>(p.tapfeedback[t]) * p.tapvol[t]});
    }
    a = normalised(a, lane{sumvol});
    lines[1][w] = static_cast<float>((lane{x} + a).v);
    if (++writepos[1] == linelength)
        writepos[1] = 0;
    return static_cast<float>(a.v);
}

} // namespace

void plainupdate(const echoparams& params)
{
    p = params;
    // The write positions stay where they were: in lines that are all zero the starting place
    // changes nothing.
    std::memset(lines, 0, sizeof lines);
    maxvol = 0.001f;
    sumvol = 0.001f;
    activetaps = 0;
    for (int t = 1; t <= 4; t++) {
        tapsamples[t] = delayinsamples(p.tapdelay[t], rates::standard);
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
    case echotypes::off: return sample;
    case echotypes::combine:
        if (activetaps == 0)
            return sample;
        return static_cast<float>(combineout(lane{sample}, lane{echocombine(sample)}, lane{maxvol}).v);
    case echotypes::serial: {
        lane x{sample};
        for (int t = 1; t <= 4; t++)
            if (p.tapon[t] == 1)
                echotap(x, t);
        return static_cast<float>(x.v);
    }
    default: return 0.0f;
    }
}
