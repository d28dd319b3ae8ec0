#include "echo/engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the engine relies on IEEE single and double arithmetic");

namespace {

int32_t boundedrate(int32_t rate) { return std::max(lowestrate, std::min(highestrate, rate)); }

// At least the default line, and room for the longest delay the editor offers (2 samples per
// frame) plus the read's one sample and the margin of the default line.
int32_t linesfor(int32_t rate)
{
    return std::max(linelength, longestdelayms * rate / 1000 * 2 + (linelength - longestdelay));
}

} // namespace

echoengine::echoengine(int32_t rate)
    : samplerate(boundedrate(rate)), lines(linesfor(samplerate)), longest(lines - 4),
      storage(static_cast<size_t>(lines) * 4, 0.0f)
{
    for (int t = 1; t <= 4; t++)
        line[t] = storage.data() + static_cast<size_t>(t - 1) * lines;
}

// Kept out of line: inlined, its copy of a whole update made every call of process realign
// the stack and save registers for it.
__attribute__((noinline)) void echoengine::takeupdate()
{
    now = updates.take();
    for (int t = 1; t <= 4; t++)
        written[t] = 0;
}

// The combine type's mix while line 1 still holds fewer samples than the farthest tap reaches:
// only the first calls after an update, so it may cost a call, and it keeps the registers it
// needs out of every other call.
__attribute__((noinline)) float echoengine::earlymix()
{
    const state& u = now;
    float a = 0.0f;
    for (int k = 0; k < u.combinetaps; k++)
        a = static_cast<float>(u.combineweight[k] * readback(1, u.combinedistance[k]) + a +
                               tapconstant);
    return a;
}

// floor(ms x rate / 1000) x 2, bounded while still a double so that no delay, however
// large or whatever NaN, reaches an undefined conversion. NaN counts as no delay.
int32_t echoengine::delaysamples(float ms) const
{
    double d = std::floor(static_cast<double>(ms) * samplerate / 1000) * 2;
    if (!(d >= shortestdelay))
        return shortestdelay;
    return static_cast<int32_t>(std::min<double>(d, longest));
}

void echoengine::update(const echoparams& p)
{
    echoderived& d = last;
    d.maxvol = 0.001f;
    d.sumvol = 0.001f;
    d.activetaps = 0;
    for (int t = 1; t <= 4; t++) {
        d.tapsamples[t] = delaysamples(p.tapdelay[t]);
        if (p.tapon[t] == 1) {
            if (p.tapvol[t] > d.maxvol)
                d.maxvol = p.tapvol[t];
            d.sumvol = static_cast<float>(static_cast<double>(d.sumvol) + p.tapvol[t]);
            d.activetaps++;
        }
    }
    state& u = updates.back();
    u = state{}; // an empty list of taps
    u.params = p;
    u.derived = d;
    for (int t = 1; t <= 4; t++) {
        if (p.tapon[t] != 1)
            continue;
        int k = u.combinetaps++;
        u.combinedistance[k] = d.tapsamples[t] + 1;
        u.combineweight[k] = static_cast<double>(p.tapfeedback[t]) * p.tapvol[t];
        u.combinereach = std::max(u.combinereach, u.combinedistance[k]);
    }
    updates.publish();
}

void echoengine::process(const float* left, const float* right, float* outleft, float* outright,
                         uint32_t frames)
{
    if (updates.pending())
        takeupdate();
    for (uint32_t i = 0; i < frames; i++) {
        // Both inputs are read before either output is written: the buffers may be the same.
        const float l = left[i], r = right[i];
        const float yl = sample(l);
        const float yr = sample(r);
        outleft[i] = yl;
        outright[i] = yr;
    }
}
