#include "echo/engine.h"

#include "common/lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the engine relies on IEEE single and double arithmetic");

namespace {

// At least the default line, and room for the longest delay the editor offers (tapstride
// samples per frame) plus the read's one sample and the margin of the default line.
int32_t linesfor(int32_t rate)
{
    return std::max(linelength, longestdelayms * rate / 1000 * tapstride + (linelength - longestdelay));
}

} // namespace

echoengine::echoengine(int32_t rate, echomode mode)
    : samplerate(rates::bounded(rate))
    , lines(linesfor(samplerate))
    , longest(lines - 4)
    , storage(static_cast<size_t>(lines) * 4, 0.0f)
    , mode(mode)
    , rampframes(static_cast<int32_t>(std::lround(samplerate * liveramps / 1000)))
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
    lane v{x};
    for (int k = 0; k < u.taps; k++) {
        const int t = u.tapline[k];
        store(t,
              static_cast<float>(
                  serialtap(v, lane{readback(t, u.distance[k])}, lane{u.feedback[k]}, lane{u.volume[k]}).v));
    }
    filled++;
    return static_cast<float>(v.v);
}

__attribute__((noinline)) float echoengine::earlymix()
{
    const state& u = now;
    lane a{0.0f};
    for (int k = 0; k < u.taps; k++)
        a = combinetap(a, lane{readback(1, u.distance[k])}, lane{u.weight[k]});
    filled++;
    return static_cast<float>(a.v);
}

namespace {

// Bounded while still a double, so that no delay, however large or whatever NaN, reaches an
// undefined conversion.
int32_t delayfor(float ms, int32_t rate, int32_t longest)
{
    double d = std::floor(static_cast<double>(ms) * rate / 1000) * tapstride;
    if (!(d >= shortestdelay))
        return shortestdelay;
    return static_cast<int32_t>(std::min<double>(d, longest));
}

} // namespace

int32_t delayinsamples(float ms, int32_t rate)
{
    const int32_t bounded = rates::bounded(rate);
    return delayfor(ms, bounded, linesfor(bounded) - 4);
}

void echoengine::update(const echoparams& p) { update(p, 1.0f); }

void echoengine::update(const echoparams& p, float mix)
{
    echoderived& d = last;
    d.maxvol = 0.001f;
    d.sumvol = 0.001f;
    d.activetaps = 0;
    for (int t = 1; t <= 4; t++) {
        d.tapsamples[t] = delayfor(p.tapdelay[t], samplerate, longest);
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
inline uint32_t pairsbefore(int32_t p, int32_t n) { return static_cast<uint32_t>(n - p) / tapstride; }

inline int32_t wrapped(int32_t r, int32_t n) { return r < 0 ? r + n : r; }

inline lanes finiteframe(float left, float right) { return frame(mended(left), mended(right)); }

} // namespace

template <int taps, bool mend>
uint32_t echoengine::serialframes(const float* left, const float* right, float* outleft, float* outright,
                                  uint32_t frames)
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
    for (uint32_t j = 0; j < m; j++) {
        lanes x = mend ? finiteframe(left[j], right[j]) : frame(left[j], right[j]);
        for (int k = 0; k < taps; k++)
            storepair(wp[k] + tapstride * j, serialtap(x, loadpair(rp[k] + tapstride * j), feedback[k], volume[k]));
        unframe(x, outleft[j], outright[j]);
    }
    for (int k = 0; k < taps; k++) {
        int32_t& w = writepos[u.tapline[k]];
        w += static_cast<int32_t>(tapstride * m);
        if (w == lines)
            w = 0;
    }
    return m;
}

template <int taps, bool mend>
uint32_t echoengine::combineframes(const float* left, const float* right, float* outleft, float* outright,
                                   uint32_t frames)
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
    const lanes sumvol = both(u.derived.sumvol), maxvol = both(u.derived.maxvol);
    for (uint32_t j = 0; j < m; j++) {
        const lanes x = mend ? finiteframe(left[j], right[j]) : frame(left[j], right[j]);
        lanes a = both(0.0);
        for (int k = 0; k < taps; k++)
            a = combinetap(a, loadpair(rp[k] + tapstride * j), weight[k]);
        a = normalised(a, sumvol);
        storepair(wp + tapstride * j, x + a);
        unframe(combineout(x, a, maxvol), outleft[j], outright[j]);
    }
    int32_t& w = writepos[1];
    w += static_cast<int32_t>(tapstride * m);
    if (w == lines)
        w = 0;
    return m;
}

void echoengine::process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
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
void echoengine::block(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    const state& u = now;
    using runner = uint32_t (echoengine::*)(const float*, const float*, float*, float*, uint32_t);
    static constexpr runner serial[5]
        = {nullptr, &echoengine::serialframes<1, mend>, &echoengine::serialframes<2, mend>,
           &echoengine::serialframes<3, mend>, &echoengine::serialframes<4, mend>};
    static constexpr runner combine[5]
        = {nullptr, &echoengine::combineframes<1, mend>, &echoengine::combineframes<2, mend>,
           &echoengine::combineframes<3, mend>, &echoengine::combineframes<4, mend>};
    runner run = nullptr;
    if (u.taps > 0 && u.params.echotype == echotypes::serial)
        run = serial[u.taps];
    else if (u.taps > 0 && u.params.echotype == echotypes::combine)
        run = combine[u.taps];

    if (!run && (u.params.echotype == echotypes::off || u.params.echotype == echotypes::combine)) {
        for (uint32_t i = 0; i < frames; i++) {
            const float l = mend ? mended(left[i]) : left[i], r = mend ? mended(right[i]) : right[i];
            outleft[i] = l;
            outright[i] = r;
        }
        return;
    }
    if (!run && u.params.echotype != echotypes::serial) {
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
