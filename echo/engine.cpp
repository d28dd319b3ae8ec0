#include "echo/engine.h"

#include "common/lanes.h"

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

echoengine::echoengine(int32_t rate, echomode mode)
    : samplerate(boundedrate(rate)), lines(linesfor(samplerate)), longest(lines - 4),
      storage(static_cast<size_t>(lines) * 4, 0.0f), mode(mode),
      rampframes(static_cast<int32_t>(std::lround(samplerate * liveramps / 1000)))
{
    for (int t = 1; t <= 4; t++)
        line[t] = storage.data() + static_cast<size_t>(t - 1) * lines;
    if (mode == echomode::live)
        dry.assign(2 * chunk, 0.0f);
}

// Kept out of line: inlined, its copy of a whole update made every call of process realign
// the stack and save registers for it.
__attribute__((noinline)) void echoengine::takeupdate()
{
    now = updates.take();
    if (mode == echomode::dll)
        filled = 0;
    else
        retarget();
}

// The serial type while the lines still hold fewer samples than the farthest tap reaches, and
// the combine type's mix likewise: only the first calls after an update, so they may cost a
// call, and they keep the registers they need out of every other call.
__attribute__((noinline)) float echoengine::earlyserial(float x)
{
    const state& u = now;
    for (int k = 0; k < u.taps; k++) {
        const int t = u.tapline[k];
        float y = static_cast<float>(static_cast<double>(readback(t, u.distance[k])) * u.feedback[k] +
                                     tapconstant);
        store(t, static_cast<float>(static_cast<double>(x) + y));
        x = static_cast<float>(static_cast<double>(x) + static_cast<double>(y) * u.volume[k]);
    }
    filled++;
    return x;
}

__attribute__((noinline)) float echoengine::earlymix()
{
    const state& u = now;
    float a = 0.0f;
    for (int k = 0; k < u.taps; k++)
        a = static_cast<float>(u.weight[k] * readback(1, u.distance[k]) + a + tapconstant);
    filled++;
    return a;
}

namespace {

// Bounded while still a double, so that no delay, however large or whatever NaN, reaches an
// undefined conversion. NaN counts as no delay.
int32_t delayof(float ms, int32_t rate, int32_t longest)
{
    double d = std::floor(static_cast<double>(ms) * rate / 1000) * 2;
    if (!(d >= shortestdelay))
        return shortestdelay;
    return static_cast<int32_t>(std::min<double>(d, longest));
}

} // namespace

int32_t echodelaysamples(float ms, int32_t rate)
{
    rate = boundedrate(rate);
    return delayof(ms, rate, linesfor(rate) - 4);
}

int32_t echoengine::delaysamples(float ms) const { return delayof(ms, samplerate, longest); }

void echoengine::update(const echoparams& p) { update(p, 1.0f); }

void echoengine::update(const echoparams& p, float mix)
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
    u.mix = mix;
    for (int t = 1; t <= 4; t++) {
        if (p.tapon[t] != 1)
            continue;
        int k = u.taps++;
        u.tapline[k] = t;
        u.distance[k] = d.tapsamples[t] + 1;
        u.weight[k] = static_cast<double>(p.tapfeedback[t]) * p.tapvol[t];
        u.feedback[k] = p.tapfeedback[t];
        u.volume[k] = p.tapvol[t];
        u.reach = std::max(u.reach, u.distance[k]);
    }
    updates.publish();
}

// The block path. Both channels of a frame run side by side in two lanes: the lines hold the
// interleaved stream, so a frame's two samples are neighbours in every line, and so are the
// two it reads (tapsamples + 1 back from the left sample is the right sample of an earlier
// frame, and the right sample reads the left one after it). No read of a frame reaches the
// samples the same frame stores, since every distance is at least 3. A frame whose reads may
// still find a cleared line, or whose pairs would straddle a line's end, runs through the
// per-sample path instead.

namespace {

// Frames whose pair starting at position p lies inside a line of length n.
inline uint32_t pairsbefore(int32_t p, int32_t n) { return static_cast<uint32_t>(n - p) / 2; }

inline int32_t wrapped(int32_t r, int32_t n) { return r < 0 ? r + n : r; }

inline lanes finiteframe(float left, float right) { return frame(mended(left), mended(right)); }

} // namespace

template <int taps, bool mend>
uint32_t echoengine::serialframes(const float* left, const float* right, float* outleft,
                                  float* outright, uint32_t frames)
{
    const state& u = now;
    if (filled < u.reach)
        return 0;
    float* wp[taps];
    const float* rp[taps];
    lanes feedback[taps], volume[taps];
    uint32_t m = frames;
    for (int k = 0; k < taps; k++) {
        const int t = u.tapline[k];
        const int32_t w = writepos[t], r = wrapped(w - u.distance[k], lines);
        m = std::min({m, pairsbefore(w, lines), pairsbefore(r, lines)});
        wp[k] = line[t] + w;
        rp[k] = line[t] + r;
        feedback[k] = both(u.feedback[k]);
        volume[k] = both(u.volume[k]);
    }
    const lanes c = both(tapconstant);
    for (uint32_t j = 0; j < m; j++) {
        lanes x = mend ? finiteframe(left[j], right[j]) : frame(left[j], right[j]);
        for (int k = 0; k < taps; k++) {
            lanes y = single(loadpair(rp[k] + 2 * j) * feedback[k] + c);
            storepair(wp[k] + 2 * j, x + y);
            x = single(x + y * volume[k]);
        }
        unframe(x, outleft[j], outright[j]);
    }
    for (int k = 0; k < taps; k++) {
        int32_t& w = writepos[u.tapline[k]];
        w += static_cast<int32_t>(2 * m);
        if (w == lines)
            w = 0;
    }
    return m;
}

template <int taps, bool mend>
uint32_t echoengine::combineframes(const float* left, const float* right, float* outleft,
                                   float* outright, uint32_t frames)
{
    const state& u = now;
    if (filled < u.reach)
        return 0;
    const int32_t p = writepos[1];
    float* wp = line[1] + p;
    const float* rp[taps];
    lanes weight[taps];
    uint32_t m = std::min(frames, pairsbefore(p, lines));
    for (int k = 0; k < taps; k++) {
        const int32_t r = wrapped(p - u.distance[k], lines);
        m = std::min(m, pairsbefore(r, lines));
        rp[k] = line[1] + r;
        weight[k] = both(u.weight[k]);
    }
    const lanes c = both(tapconstant), sumvol = both(u.derived.sumvol),
                maxvol = both(u.derived.maxvol);
    for (uint32_t j = 0; j < m; j++) {
        const lanes x = mend ? finiteframe(left[j], right[j]) : frame(left[j], right[j]);
        lanes a = both(0.0);
        for (int k = 0; k < taps; k++)
            a = single(weight[k] * loadpair(rp[k] + 2 * j) + a + c);
        a = single(a / sumvol);
        storepair(wp + 2 * j, x + a);
        unframe(x + a * maxvol, outleft[j], outright[j]);
    }
    int32_t& w = writepos[1];
    w += static_cast<int32_t>(2 * m);
    if (w == lines)
        w = 0;
    return m;
}

void echoengine::process(const float* left, const float* right, float* outleft, float* outright,
                         uint32_t frames)
{
    if (mode == echomode::live) {
        processlive(left, right, outleft, outright, frames);
        return;
    }
    if (updates.pending())
        takeupdate();
    block<false>(left, right, outleft, outright, frames);
}

template <bool mend>
void echoengine::block(const float* left, const float* right, float* outleft, float* outright,
                       uint32_t frames)
{
    const state& u = now;
    using runner = uint32_t (echoengine::*)(const float*, const float*, float*, float*, uint32_t);
    static constexpr runner serial[5] = {
        nullptr, &echoengine::serialframes<1, mend>, &echoengine::serialframes<2, mend>,
        &echoengine::serialframes<3, mend>, &echoengine::serialframes<4, mend>};
    static constexpr runner combine[5] = {
        nullptr, &echoengine::combineframes<1, mend>, &echoengine::combineframes<2, mend>,
        &echoengine::combineframes<3, mend>, &echoengine::combineframes<4, mend>};
    runner run = nullptr;
    if (u.taps > 0 && u.params.echotype == 3)
        run = serial[u.taps];
    else if (u.taps > 0 && u.params.echotype == 2)
        run = combine[u.taps];

    if (!run && (u.params.echotype == 1 || u.params.echotype == 2)) {
        for (uint32_t i = 0; i < frames; i++) {
            const float l = mend ? mended(left[i]) : left[i], r = mend ? mended(right[i]) : right[i];
            outleft[i] = l;
            outright[i] = r;
        }
        return;
    }
    if (!run && u.params.echotype != 3) {
        for (uint32_t i = 0; i < frames; i++)
            outleft[i] = outright[i] = 0.0f;
        return;
    }
    uint32_t i = 0;
    while (i < frames) {
        if (run) {
            i += (this->*run)(left + i, right + i, outleft + i, outright + i, frames - i);
            if (i == frames)
                break;
        }
        // One frame through the per-sample path. Both inputs are read before either output
        // is written: the buffers may be the same.
        const float l = mend ? mended(left[i]) : left[i], r = mend ? mended(right[i]) : right[i];
        const float yl = sample(l);
        const float yr = sample(r);
        outleft[i] = yl;
        outright[i] = yr;
        i++;
    }
}

template void echoengine::block<true>(const float*, const float*, float*, float*, uint32_t);
