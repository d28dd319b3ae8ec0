#include "equalizer/rated.h"

#include <cmath>

namespace {

// How many frames of this rate one frame of 44100 lasts.
double ratio(int32_t rate)
{
    return static_cast<double>(rate) / defaulteqrate;
}

bool whole(double frames)
{
    return std::fabs(frames - std::round(frames)) < 1e-9;
}

// The order of the loop's allpass: up to 4, and below the delay it makes (a Thiran allpass of
// order n is stable for a delay above n - 1, and the loop's delay cannot exceed r).
int32_t allpassorder(double r)
{
    const double below = std::floor(r) + 1.0;
    return static_cast<int32_t>(below < 4.0 ? below : 4.0);
}

// The input's allpass makes about its own order in frames, free of that bound: order 4 keeps
// its delay's error at 20 kHz within what 0.1 dB allows at 96000 (order 3: 0.18 dB).
constexpr int32_t inputorder = 4;

} // namespace

ratedbank::fraction ratedbank::delayof(double frames, int32_t order)
{
    fraction f;
    if (whole(frames)) {
        f.k = static_cast<int32_t>(std::lround(frames));
        return f;
    }
    // A whole part k in front, so that the allpass's own delay d stays near its order, where
    // its delay is flattest.
    const long k = std::lround(frames) - order;
    f.k = k > 0 ? static_cast<int32_t>(k) : 0;
    f.n = order;
    const double d = frames - f.k;
    // a_i = (-1)^i C(n, i) prod over j = 0..n of (d - n + j) / (d - n + i + j)
    double choose = 1.0;
    for (int32_t i = 1; i <= order; i++) {
        choose = choose * (order - i + 1) / i;
        double a = (i % 2 ? -1.0 : 1.0) * choose;
        for (int32_t j = 0; j <= order; j++)
            a *= (d - order + j) / (d - order + i + j);
        f.a[i] = a;
    }
    return f;
}

ratedbank::ratedbank(int32_t rate) : rate(rate)
{
    const double r = ratio(rate);
    loop = delayof(r, allpassorder(r));
    restart();
}

uint32_t ratedbank::latencyof(int32_t order, int32_t rate)
{
    if (order < 1 || order > 5)
        return 0;
    const double r = ratio(rate), frames = (order - 1) * r;
    if (whole(frames))
        return static_cast<uint32_t>(std::lround(frames));
    // The input allpass then takes latency - frames, about its order.
    return static_cast<uint32_t>(std::lround(frames + inputorder));
}

ratedbank::cascade ratedbank::cascadeof(double c, const fraction& loop)
{
    // y = c u + p w, w = rest + now y: y = (c u + p rest) / (1 - p now).
    const double p = 1.0 - c;
    cascade k;
    k.now = loop.k == 0 ? loop.a[loop.n] : 0.0;
    const double d = 1.0 - p * k.now;
    k.gain = c / d;
    k.feed = p / d;
    return k;
}

void ratedbank::retune(const eqfilter& f)
{
    now = f;
    lowloop = cascadeof(f.lowcoef, loop);
    highloop = cascadeof(f.highcoef, loop);
    latency = latencyof(f.order, rate);
    const double r = ratio(rate), frames = (f.order - 1) * r;
    input = f.order >= 1 && f.order <= 5 && !whole(frames) ? delayof(latency - frames, inputorder) : fraction{};
}

void ratedbank::restart()
{
    const double start = eqoffset;
    for (channel& ch : chan) {
        for (int s = 1; s <= 5; s++)
            for (section* k : {&ch.low[s], &ch.high[s]}) {
                for (double& y : k->y)
                    y = start;
                for (double& w : k->w)
                    w = start;
            }
        for (double& x : ch.x)
            x = 0.0;
        for (double& v : ch.v)
            v = start;
    }
}

void ratedbank::takememory(const ratedbank& from)
{
    const int32_t order = from.now.order < 1 ? 1 : from.now.order > 5 ? 5 : from.now.order;
    at = from.at;
    for (int c = 0; c < 2; c++) {
        chan[c] = from.chan[c];
        for (int s = order + 1; s <= 5; s++) {
            chan[c].low[s] = from.chan[c].low[order];
            chan[c].high[s] = from.chan[c].high[order];
        }
    }
}

inline double ratedbank::step(section& s, const cascade& k, double u) const
{
    // w[n] = sum over j of a[n - j] y[n - k - j], less sum over i of a[i] w[n - i]
    const int32_t n = loop.n;
    double rest = 0.0;
    for (int32_t j = loop.k == 0 ? 1 : 0; j <= n; j++)
        rest += loop.a[n - j] * s.y[(at - loop.k - j) & (loopring - 1)];
    for (int32_t i = 1; i <= n; i++)
        rest -= loop.a[i] * s.w[i - 1];
    const double y = k.gain * u + k.feed * rest;
    for (int32_t i = n - 1; i >= 1; i--)
        s.w[i] = s.w[i - 1];
    s.w[0] = rest + k.now * y;
    s.y[at & (loopring - 1)] = y;
    return y;
}

float ratedbank::sample(channel& ch, float sample)
{
    const double x = sample;
    ch.x[at & (inputring - 1)] = x;
    if (now.type == 0)
        return static_cast<float>(x * now.outgain);
    if (now.order < 1 || now.order > 5)
        return static_cast<float>(0.0 * now.outgain);

    // The cascades' input, delayed by what the latency holds beyond (order - 1) r, carrying
    // the 44100 bank's offset (which also keeps every state clear of subnormal numbers).
    double u;
    if (input.n == 0) {
        u = ch.x[(at - input.k) & (inputring - 1)] + eqoffset;
    } else {
        const int32_t n = input.n;
        u = 0.0;
        for (int32_t j = 0; j <= n; j++)
            u += input.a[n - j] * (ch.x[(at - input.k - j) & (inputring - 1)] + eqoffset);
        for (int32_t i = 1; i <= n; i++)
            u -= input.a[i] * ch.v[i - 1];
        for (int32_t i = n - 1; i >= 1; i--)
            ch.v[i] = ch.v[i - 1];
        ch.v[0] = u;
    }

    double low = u, hs = u;
    for (int32_t s = 1; s <= now.order; s++) {
        low = step(ch.low[s], lowloop, low);
        hs = step(ch.high[s], highloop, hs);
    }
    const double ref = ch.x[(at - latency) & (inputring - 1)];
    const double high = ref - hs;
    const double mid = (ref - high) - low;
    const double y = (now.gainlow * low + now.gainmid * mid) + now.gainhigh * high;
    return static_cast<float>(y * now.outgain);
}

void ratedbank::process(const float* left, const float* right, float* outleft, float* outright,
                        uint32_t frames)
{
    for (uint32_t j = 0; j < frames; j++) {
        const float l = left[j], r = right[j];
        outleft[j] = sample(chan[0], l);
        outright[j] = sample(chan[1], r);
        at++;
    }
}

void eqbank::userate(int32_t rate)
{
    rated = rate != defaulteqrate;
    if (rated)
        other = ratedbank(rate);
}

void eqbank::retune(const eqfilter& f)
{
    if (rated)
        other.retune(f);
    else
        plain.retune(f);
}

void eqbank::restart()
{
    if (rated)
        other.restart();
    else
        plain.restart();
}

void eqbank::takememory(const eqbank& from, const float left[4], const float right[4])
{
    if (rated)
        other.takememory(from.other);
    else
        plain.takememory(from.plain, left, right);
}

void eqbank::process(const float* left, const float* right, float* outleft, float* outright,
                     uint32_t frames)
{
    if (rated)
        other.process(left, right, outleft, outright, frames);
    else
        plain.process(left, right, outleft, outright, frames);
}
