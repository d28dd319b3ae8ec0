// The engine's live mode (echo/engine.h): what the plug-ins need when parameters move while
// audio runs. While anything moves, frames run through the per-frame path here, with every
// value as its ramp stands; once nothing moves, through the dll engine's own block path, so
// steady settings give its bits.
//
// A delay that changes crossfades between the old and the new read position rather than
// gliding: a gliding read resamples what the line holds, so every pending echo (and, with
// feedback, every later one) would change its pitch for as long as the glide lasts. A change
// that arrives while a crossfade runs waits for it to end and then crossfades to the newest
// delay, so a delay or tempo moving continuously follows with a lag of one crossfade at most.
#include "echo/engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void echoengine::ramp::set(double to, int32_t frames)
{
    target = to;
    if (frames <= 0 || value == to) {
        value = to;
        left = 0;
        return;
    }
    step = (to - value) / frames;
    left = frames;
}

// The targets of the update just taken.
void echoengine::retarget()
{
    const state& u = now;
    for (int t = 1; t <= 4; t++) {
        livetap& p = tap[t];
        p.vol.set(u.params.tapvol[t], rampframes);
        p.feedback.set(u.params.tapfeedback[t], rampframes);
        p.gate.set(u.params.tapon[t] == 1 ? 1 : 0, rampframes);
        p.want = u.derived.tapsamples[t] + 1;
    }
    mix.set(u.mix, rampframes);
    if (u.params.echotype != shown)
        typegain.set(0, rampframes);
    else if (typegain.target != 1)
        typegain.set(1, rampframes);
}

void echoengine::snapall()
{
    retarget();
    for (int t = 1; t <= 4; t++) {
        livetap& p = tap[t];
        p.vol.snap();
        p.feedback.snap();
        p.gate.snap();
        p.fade = ramp{};
        p.from = p.to = p.want;
    }
    shown = now.params.echotype;
    typegain = ramp{};
    typegain.value = typegain.target = 1;
    mix.snap();
    stored = 0;
    for (int64_t& b : born)
        b = 0;
    running = linesinuse();
    fadingin = 0;
    filled = 0;
}

bool echoengine::steady() const
{
    if (shown != now.params.echotype || typegain.moving() || typegain.value != 1 || fadingin)
        return false;
    for (int t = 1; t <= 4; t++) {
        const livetap& p = tap[t];
        if (p.vol.moving() || p.feedback.moving() || p.gate.moving() || p.fade.moving() || p.from != p.want)
            return false;
    }
    // The dll path knows one age for all lines: lines of different ages must first all hold
    // as far back as the taps reach.
    for (int t = 1; t <= 4; t++)
        for (int o = 1; o <= 4; o++)
            if ((running & (1u << t)) && (running & (1u << o)) && born[t] != born[o] && stored - born[t] < now.reach)
                return false;
    return true;
}

namespace {

// A tap is heard, or fading, while its gate is above 0 or heads there.
bool inuse(double gate, double target) { return gate > 0 || target > 0; }

// A fade's share (a ramp between 0 and 1) as a raised cosine: it leaves and reaches its ends
// without a bend, where a straight line would bend the waveform at both ends.
double shaped(double f)
{
    if (f <= 0 || f >= 1)
        return f <= 0 ? 0 : 1;
    return 0.5 - 0.5 * std::cos(3.14159265358979323846 * f);
}

} // namespace

uint32_t echoengine::linesinuse() const
{
    uint32_t mask = 0;
    for (int t = 1; t <= 4; t++) {
        if (!inuse(tap[t].gate.value, tap[t].gate.target))
            continue;
        if (shown == echotypes::combine)
            mask |= 1u << 1;
        else if (shown == echotypes::serial)
            mask |= 1u << t;
    }
    return mask;
}

void echoengine::uselines(uint32_t mask)
{
    for (int t = 1; t <= 4; t++)
        if ((mask & ~running) & (1u << t)) {
            born[t] = stored;
            fadingin |= 1u << t;
        }
    running = mask;
    fadingin &= mask;
}

// One frame's step of every ramp, and what their ends bring: a crossfade done reads the new
// position alone and the next one starts; a type faded out gives way to the new type.
void echoengine::nextframe()
{
    const bool heard = shown == echotypes::combine || shown == echotypes::serial;
    for (int t = 1; t <= 4; t++) {
        livetap& p = tap[t];
        p.vol.next();
        p.feedback.next();
        p.gate.next();
        p.fade.next();
        if (!heard || !inuse(p.gate.value, p.gate.target)) {
            p.fade = ramp{};
            p.from = p.to = p.want; // nothing reads it: no crossfade to hear
            continue;
        }
        if (!p.fade.moving() && p.fade.value == 1) {
            p.from = p.to;
            p.fade = ramp{};
        }
        if (!p.fade.moving() && p.from != p.want) {
            p.to = p.want;
            p.fade.set(1, rampframes);
        }
    }
    typegain.next();
    if (!typegain.moving() && typegain.value == 0 && shown != now.params.echotype) {
        shown = now.params.echotype;
        typegain.set(1, rampframes);
    }
    uselines(linesinuse());
    framevalues();
}

void echoengine::framevalues()
{
    thisframe.taps = 0;
    thisframe.sumvol = 0.001;
    thisframe.maxvol = 0.001;
    for (int t = 1; t <= 4; t++) {
        const livetap& p = tap[t];
        if (!inuse(p.gate.value, p.gate.target))
            continue;
        const int k = thisframe.taps++;
        thisframe.tap[k] = t;
        thisframe.feedback[k] = p.feedback.value;
        thisframe.volume[k] = p.vol.value * shaped(p.gate.value);
        thisframe.sumvol += thisframe.volume[k];
        thisframe.maxvol = std::max(thisframe.maxvol, thisframe.volume[k]);
    }
    thisframe.typeshare = typegain.moving() || typegain.value != 1 ? shaped(typegain.value) : 1;
}

// A line that comes into use holds nothing further back than its birth; what it stores fades in
// over a ramp, so that its echo, when the reads reach its birth, starts without a step.
float echoengine::birthweight(int t)
{
    if (!(fadingin & (1u << t)))
        return 1.0f;
    const double age = static_cast<double>(stored - born[t]) / (static_cast<double>(tapstride) * rampframes);
    if (age >= 1) {
        fadingin &= ~(1u << t);
        return 1.0f;
    }
    return static_cast<float>(shaped(age));
}

float echoengine::liveread(int t, int32_t distance) const
{
    if (stored - born[t] < distance)
        return 0.0f;
    int32_t r = writepos[t] - distance;
    if (r < 0)
        r += lines;
    return line[t][r];
}

// What tap t reads from line l, between its two positions while it crossfades.
float echoengine::livetapread(int t, int l) const
{
    const livetap& p = tap[t];
    const float a = liveread(l, p.from);
    if (!p.fade.moving())
        return a;
    const double b = liveread(l, p.to);
    return static_cast<float>(a + (b - a) * shaped(p.fade.value));
}

// One sample as the dll engine's types make it, with every value as its ramp stands.
float echoengine::livesample(float x)
{
    const float in = x;
    float out = 0.0f;
    if (shown == echotypes::off) {
        out = x;
    } else if (shown == echotypes::combine) {
        lane a{0};
        for (int k = 0; k < thisframe.taps; k++)
            a = combinetap(a, lane{livetapread(thisframe.tap[k], 1)},
                           lane{thisframe.feedback[k] * thisframe.volume[k]});
        out = x;
        if (thisframe.taps > 0) {
            const lane mixed = normalised(a, lane{static_cast<float>(thisframe.sumvol)});
            store(1, static_cast<float>(((lane{x} + mixed) * lane{birthweight(1)}).v));
            out = static_cast<float>(combineout(lane{x}, mixed, lane{thisframe.maxvol}).v);
        }
    } else if (shown == echotypes::serial) {
        lane v{x};
        for (int k = 0; k < thisframe.taps; k++) {
            const int t = thisframe.tap[k];
            const lane kept
                = serialtap(v, lane{livetapread(t, t)}, lane{thisframe.feedback[k]}, lane{thisframe.volume[k]});
            store(t, static_cast<float>((kept * lane{birthweight(t)}).v));
        }
        out = static_cast<float>(v.v);
    }
    stored++;
    if (thisframe.typeshare != 1)
        out = static_cast<float>(in + (static_cast<double>(out) - in) * thisframe.typeshare);
    return out;
}

void echoengine::liveframes(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    for (uint32_t j = 0; j < frames; j++) {
        if (steady()) {
            // The dll engine's block path, told how far back the lines in use hold samples.
            int64_t age = lines;
            for (int t = 1; t <= 4; t++)
                if (running & (1u << t))
                    age = std::min(age, stored - born[t]);
            filled = static_cast<int32_t>(age);
            const uint32_t rest = frames - j;
            block<true>(left + j, right + j, outleft + j, outright + j, rest);
            stored += tapstride * static_cast<int64_t>(rest);
            return;
        }
        nextframe();
        const float l = mended(left[j]), r = mended(right[j]);
        const float yl = livesample(l);
        const float yr = livesample(r);
        outleft[j] = yl;
        outright[j] = yr;
    }
}

// Non-finite input is mended where the echo reads it (mended), in the dll engine's block path
// too, so that steady settings cost no pass of their own over the input.
void echoengine::processlive(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    if (updates.pending())
        takeupdate();
    if (restarting) {
        restarting = false;
        snapall();
    }
    if (!mix.moving() && mix.value == 1) {
        liveframes(left, right, outleft, outright, frames);
        return;
    }
    // The mix needs the input as the echo read it: kept, chunk by chunk, before the output
    // (perhaps the same buffer) is written.
    for (uint32_t i = 0; i < frames;) {
        const uint32_t n = std::min(frames - i, chunk);
        float* l = dry.data();
        float* r = l + chunk;
        for (uint32_t j = 0; j < n; j++) {
            l[j] = mended(left[i + j]);
            r[j] = mended(right[i + j]);
        }
        float* ol = outleft + i;
        float* orr = outright + i;
        liveframes(l, r, ol, orr, n);
        for (uint32_t j = 0; j < n; j++) {
            mix.next();
            ol[j] = static_cast<float>(l[j] + (static_cast<double>(ol[j]) - l[j]) * mix.value);
            orr[j] = static_cast<float>(r[j] + (static_cast<double>(orr[j]) - r[j]) * mix.value);
        }
        i += n;
    }
}
