#include "echo/engine.h"

#include "common/handover.h"

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the engine relies on IEEE single and double arithmetic");

echoparams echo;
echoderived derived;

namespace {

// Everything the per-sample path reads, as one updateecho left it. The combine type's taps
// that are on are listed once here, so that its loop neither tests tapon nor forms a tap's
// weight per sample: feedback x volume of two floats is exact in a double, so the weight taken
// from the list is the very double the formula makes.
struct echoupdate {
    echoparams params;
    echoderived derived;
    int32_t combinetaps;         // taps on, listed in tap order below
    int32_t combinedistance[4];  // tapsamples + 1, how far back the tap reads line 1
    double combineweight[4];     // tapfeedback x tapvol
    int32_t combinereach;        // the greatest of those distances
};

handover<echoupdate> updates;

// The audio thread's own state. A clear is logical: written[t] counts the samples stored in
// line t since the last update took effect, and a read further back than that yields 0.0.
// So an update silences the lines at its first sample without touching 3 MB there, and no
// write of the audio thread can outlive the clear.
struct echolines {
    echoupdate now;
    int32_t writepos[5];
    int32_t written[5];
    float line[4][linelength]; // line t is line[t - 1]
};
echolines audio;

// Kept out of line: inlined, its copy of a whole update made every call of pluginproc realign
// the stack and save registers for it.
__attribute__((noinline)) void takeupdate()
{
    audio.now = updates.take();
    for (int t = 1; t <= 4; t++)
        audio.written[t] = 0;
}

inline float readback(int t, int32_t distance)
{
    int32_t r = audio.writepos[t] - distance;
    if (r < 0)
        r += linelength;
    return audio.written[t] >= distance ? audio.line[t - 1][r] : 0.0f;
}

inline void store(int t, float value)
{
    int32_t& w = audio.writepos[t];
    audio.line[t - 1][w] = value;
    if (++w == linelength)
        w = 0;
    if (audio.written[t] < linelength)
        audio.written[t]++;
}

// One tap of the serial type, on its own line t. The read lies tapsamples + 1 calls back,
// an odd distance, so with interleaved stereo the echo lands on the other channel.
inline float echotap(float x, int t)
{
    const echoupdate& u = audio.now;
    float y = static_cast<float>(static_cast<double>(readback(t, u.derived.tapsamples[t] + 1)) *
                                     u.params.tapfeedback[t] + tapconstant);
    store(t, static_cast<float>(static_cast<double>(x) + y));
    return y;
}

// The combine type's mix while line 1 still holds fewer samples than the farthest tap reaches:
// only the first calls after an update, so it may cost a call, and it keeps the registers it
// needs out of every other call.
__attribute__((noinline)) float earlymix()
{
    const echoupdate& u = audio.now;
    float a = 0.0f;
    for (int k = 0; k < u.combinetaps; k++)
        a = static_cast<float>(u.combineweight[k] * readback(1, u.combinedistance[k]) + a +
                               tapconstant);
    return a;
}

// The combine type: every tap reads line 1, the mix is normalised by sumvol, and the input
// plus the normalised mix goes back into the line. Once the line holds as many samples as the
// farthest tap reaches, no read needs the test of readback.
inline float echocombine(float x)
{
    const echoupdate& u = audio.now;
    float a = 0.0f;
    if (audio.written[1] >= u.combinereach) {
        const int32_t p = audio.writepos[1];
        for (int k = 0; k < u.combinetaps; k++) {
            int32_t r = p - u.combinedistance[k];
            if (r < 0)
                r += linelength;
            a = static_cast<float>(u.combineweight[k] * audio.line[0][r] + a + tapconstant);
        }
    } else {
        a = earlymix();
    }
    a = static_cast<float>(static_cast<double>(a) / u.derived.sumvol);
    store(1, static_cast<float>(static_cast<double>(x) + a));
    return a;
}

// floor(ms x 44100 / 1000) x 2, bounded while still a double so that no delay, however
// large or whatever NaN, reaches an undefined conversion. NaN counts as no delay.
int32_t delaysamples(float ms)
{
    double d = std::floor(static_cast<double>(ms) * 44100 / 1000) * 2;
    if (!(d >= shortestdelay))
        return shortestdelay;
    return static_cast<int32_t>(std::min<double>(d, longestdelay));
}

} // namespace

void updateecho()
{
    derived.maxvol = 0.001f;
    derived.sumvol = 0.001f;
    derived.activetaps = 0;
    for (int t = 1; t <= 4; t++) {
        derived.tapsamples[t] = delaysamples(echo.tapdelay[t]);
        if (echo.tapon[t] == 1) {
            if (echo.tapvol[t] > derived.maxvol)
                derived.maxvol = echo.tapvol[t];
            derived.sumvol = static_cast<float>(static_cast<double>(derived.sumvol) + echo.tapvol[t]);
            derived.activetaps++;
        }
    }
    echoupdate& u = updates.back();
    u = echoupdate{}; // an empty list of taps
    u.params = echo;
    u.derived = derived;
    for (int t = 1; t <= 4; t++) {
        if (echo.tapon[t] != 1)
            continue;
        int k = u.combinetaps++;
        u.combinedistance[k] = derived.tapsamples[t] + 1;
        u.combineweight[k] = static_cast<double>(echo.tapfeedback[t]) * echo.tapvol[t];
        u.combinereach = std::max(u.combinereach, u.combinedistance[k]);
    }
    updates.publish();
}

void echostartup()
{
    // Already inside the editor's ranges (volume 0..2, delay 10..2000 ms, feedback 0..0.99).
    for (int t = 0; t <= 4; t++) {
        echo.tapvol[t] = 1.0f;
        echo.tapdelay[t] = 100.0f;
        echo.tapfeedback[t] = 0.5f;
        echo.tapon[t] = 0;
    }
    updateecho();
}

extern "C" float pluginproc(float sample)
{
    if (updates.pending())
        takeupdate();
    const echoupdate& u = audio.now;
    switch (u.params.echotype) {
    case 1:
        return sample;
    case 2:
        if (u.derived.activetaps == 0)
            return sample;
        return static_cast<float>(static_cast<double>(sample) +
                                  static_cast<double>(echocombine(sample)) * u.derived.maxvol);
    case 3: {
        float x = sample;
        for (int t = 1; t <= 4; t++) {
            if (u.params.tapon[t] == 1)
                x = static_cast<float>(static_cast<double>(x) +
                                       static_cast<double>(echotap(x, t)) * u.params.tapvol[t]);
        }
        return x;
    }
    default:
        return 0.0f;
    }
}
