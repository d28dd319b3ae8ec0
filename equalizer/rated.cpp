#include "equalizer/rated.h"

#include <algorithm>
#include <cmath>

namespace {

// How many frames of this rate one frame of 44100 lasts.
double ratio(int32_t rate) { return static_cast<double>(rate) / rates::standard; }

bool whole(double frames) { return std::fabs(frames - std::round(frames)) < 1e-9; }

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

// The halfband stages, each a Kaiser-windowed sinc of m taps a side: the fewest taps that keep
// the passband's ripple within 0.01 dB and the stopband (which mirrors the passband about a
// quarter of the double rate) 60 dB down. Between an up and a down stage the bank only filters,
// at the double rate throughout, so nothing aliases: an image of the input comes back only
// through both stopbands, 120 dB down, which no band's gain (at most 40 dB from another's) can
// raise to a thousandth of a dB. The passband has to reach only as far as the curve is held,
// 0.45 of the rate and never above 20 kHz:
// - widehalf: between a rate below 48000 and its double, to 0.45 of the rate;
// - narrowhalf: between 48000 (or above) and its double, to 20 kHz, the wider transition from
//   there to the mirror needing fewer taps;
// - innerhalf: between the double and its double, which passes only what widehalf lets
//   through (to 0.55 of the outer rate), to 0.45 of the outer rate.
struct halfband {
    int32_t m;
    double beta;
};
constexpr halfband widehalf = {19, 5.6}, narrowhalf = {13, 6.4}, innerhalf = {5, 4.6};

// The delay of a halfband filter of m taps a side, at its double rate: its centre, 2m - 1.
constexpr int32_t centre(int32_t m) { return 2 * m - 1; }

double besseli0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 40; k++) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// The taps at the centre's odd distances 1, 3, .., 2m - 1: a windowed sinc at a quarter of
// the double rate, scaled so that each phase passes 0 Hz exactly.
void halfbandtaps(int32_t m, double beta, double* taps)
{
    const double half = 2.0 * m - 1.0; // the window's half length in taps
    double sum = 0.0;
    for (int32_t i = 0; i < m; i++) {
        const double d = 2.0 * i + 1.0, t = d / half;
        const double pi = 3.14159265358979323846, sinc = std::sin(pi * d / 2.0) / (pi * d / 2.0);
        taps[i] = 0.5 * sinc * besseli0(beta * std::sqrt(std::max(0.0, 1.0 - t * t))) / besseli0(beta);
        sum += taps[i];
    }
    for (int32_t i = 0; i < m; i++)
        taps[i] *= 0.25 / sum;
}

// sum of taps[i] pair(i) over i < m, in four sums side by side: one chain of additions would
// wait on each.
template <int32_t m, class pairs> inline lanes folded(const double* taps, pairs pair)
{
    constexpr int32_t fours = m - m % 4;
    lanes s0 = both(0.0), s1 = both(0.0), s2 = both(0.0), s3 = both(0.0);
    for (int32_t i = 0; i < fours; i += 4) {
        s0 = s0 + both(taps[i]) * pair(i);
        s1 = s1 + both(taps[i + 1]) * pair(i + 1);
        s2 = s2 + both(taps[i + 2]) * pair(i + 2);
        s3 = s3 + both(taps[i + 3]) * pair(i + 3);
    }
    for (int32_t i = fours; i < m; i++)
        s0 = s0 + both(taps[i]) * pair(i);
    return (s0 + s1) + (s2 + s3);
}

} // namespace

int32_t ratedbank::outerside(int32_t rate)
{
    return factorof(rate) == 1 ? 0 : rate >= 48000 ? narrowhalf.m : widehalf.m;
}

int32_t ratedbank::factorof(int32_t rate)
{
    if (rate == rates::standard || rate >= 2 * rates::standard)
        return 1;
    return 2 * rate >= 2 * rates::standard || (2 * rate) % rates::standard == 0 ? 2 : 4;
}

// At the bank's rate the reference's whole frames; at the outer rate the latency: the
// halfbands' round trips with the bank's frames between them, which the bank rounds up to
// make a whole number of outer frames.
void ratedbank::latencies(int32_t order, int32_t rate, uint32_t& bank, uint32_t& outer)
{
    bank = outer = 0;
    if (order < 1 || order > eqsections)
        return;
    const int32_t factor = factorof(rate);
    const double r = ratio(rate * factor), frames = (order - 1) * r;
    bank = static_cast<uint32_t>(std::lround(whole(frames) ? frames : frames + inputorder));
    const int32_t side = outerside(rate);
    const uint32_t around = factor == 1 ? 0
        : factor == 2                   ? 2 * centre(side)
                                        : 4 * centre(side) + 2 * centre(innerhalf.m);
    while ((around + bank) % factor != 0)
        bank++;
    outer = (around + bank) / factor;
}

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

ratedbank::ratedbank(int32_t rate)
    : rate(rate)
    , factor(factorof(rate))
    , inner(rate * factor)
{
    const double r = ratio(inner);
    loop = delayof(r, allpassorder(r));
    static_assert(widehalf.m <= maxside && narrowhalf.m <= maxside && innerhalf.m <= maxside,
                  "the stages' taps fit their arrays");
    const halfband outer = outerside(rate) == narrowhalf.m ? narrowhalf : widehalf;
    halfbandtaps(outer.m, outer.beta, outerband);
    halfbandtaps(innerhalf.m, innerhalf.beta, innerband);
    restart();
}

uint32_t ratedbank::latencyof(int32_t order, int32_t rate)
{
    uint32_t bank, outer;
    latencies(order, rate, bank, outer);
    return outer;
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
    uint32_t outer;
    latencies(f.order, rate, latency, outer);
    const double frames = (f.order - 1) * ratio(inner);
    input = f.order >= 1 && f.order <= 5 ? delayof(latency - frames, inputorder) : fraction{};
    remix();
}

void ratedbank::restart()
{
    const lanes start = both(eqoffset);
    for (int s = 1; s <= 5; s++)
        for (section* k : {&mem.low[s], &mem.high[s]}) {
            for (lanes& y : k->y)
                y = start;
            for (lanes& w : k->w)
                w = start;
        }
    for (lanes& x : mem.x)
        x = both(0.0);
    for (lanes& v : mem.v)
        v = start;
    // In place: a fresh record would be a large temporary on the audio thread's stack.
    const lanes zero = both(0.0);
    for (upside* u : {&resample.outerup, &resample.innerup}) {
        for (lanes& x : u->in)
            x = zero;
        u->at = 0;
    }
    for (downside* d : {&resample.outerdown, &resample.innerdown[0], &resample.innerdown[1], &resample.innerdown[2]}) {
        for (lanes& x : d->in)
            x = zero;
        d->at = 0;
    }
    for (bands& b : resample.kept)
        b = {zero, zero, zero};
}

void ratedbank::takememory(const ratedbank& from)
{
    const int32_t order = from.now.order < 1 ? 1 : from.now.order > 5 ? 5 : from.now.order;
    at = from.at;
    resample = from.resample;
    mem = from.mem;
    for (int s = order + 1; s <= 5; s++) {
        mem.low[s] = from.mem.low[order];
        mem.high[s] = from.mem.high[order];
    }
}

// Each routine for the loop's allpass order n, so that its sums are straight-line code.
template <int32_t n> inline lanes ratedbank::step(section& s, const cascade& k, lanes u) const
{
    // w[n] = sum over j of a[n - j] y[n - k - j], less sum over i of a[i] w[n - i]
    // Without a whole delay, y[n]'s own term is the loop's now; a[0] is 1, its term needs no
    // product. The sums over a fixed range, so that they unroll.
    lanes rest = both(0.0);
    if (n > 0 && loop.k != 0)
        rest = rest + both(loop.a[n]) * s.y[(at - loop.k) & (loopring - 1)];
    for (int32_t j = 1; j < n; j++)
        rest = rest + both(loop.a[n - j]) * s.y[(at - loop.k - j) & (loopring - 1)];
    rest = rest + s.y[(at - loop.k - n) & (loopring - 1)];
    for (int32_t i = 1; i <= n; i++)
        rest = rest - both(loop.a[i]) * s.w[i - 1];
    const lanes y = both(k.gain) * u + both(k.feed) * rest;
    for (int32_t i = n - 1; i >= 1; i--)
        s.w[i] = s.w[i - 1];
    s.w[0] = rest + both(k.now) * y;
    s.y[at & (loopring - 1)] = y;
    return y;
}

template <int32_t n> inline ratedbank::bands ratedbank::sample(lanes x)
{
    mem.x[at & (inputring - 1)] = x;
    if (now.order < 1 || now.order > 5)
        return {both(0.0), both(0.0), both(0.0)};

    // The cascades' input, delayed by what the latency holds beyond (order - 1) r, carrying
    // the 44100 bank's offset (which also keeps every state clear of subnormal numbers).
    const lanes offset = both(eqoffset);
    lanes u;
    if (input.n == 0) {
        u = mem.x[(at - input.k) & (inputring - 1)] + offset;
    } else {
        constexpr int32_t m = inputorder; // the input's allpass, when it has one
        u = both(0.0);
        for (int32_t j = 0; j < m; j++)
            u = u + both(input.a[m - j]) * (mem.x[(at - input.k - j) & (inputring - 1)] + offset);
        u = u + (mem.x[(at - input.k - m) & (inputring - 1)] + offset);
        for (int32_t i = 1; i <= m; i++)
            u = u - both(input.a[i]) * mem.v[i - 1];
        for (int32_t i = m - 1; i >= 1; i--)
            mem.v[i] = mem.v[i - 1];
        mem.v[0] = u;
    }

    lanes low = u, hs = u;
    for (int32_t s = 1; s <= now.order; s++) {
        low = step<n>(mem.low[s], lowloop, low);
        hs = step<n>(mem.high[s], highloop, hs);
    }
    return {low, hs, mem.x[(at - latency) & (inputring - 1)]};
}

lanes ratedbank::mixof(const bands& b) const
{
    if (now.order < 1 || now.order > 5)
        return both(0.0 * now.outgain);
    const lanes high = b.ref - b.hs;
    const lanes mid = (b.ref - high) - b.low;
    const lanes y = (both(now.gainlow) * b.low + both(now.gainmid) * mid) + both(now.gainhigh) * high;
    return y * both(now.outgain);
}

void ratedbank::remix()
{
    if (factor == 1)
        return;
    for (int i = 0; i < 128; i++)
        resample.outerdown.in[i] = resample.outerdown.in[i + 128] = mixof(resample.kept[i]);
}

// Up: the pair of outputs at the double rate for input x, (2n) and (2n + 1) for input n:
// y(2n) = 2 sum h(2n - j) x(j / 2) over the even j, y(2n + 1) = x(n - m + 1).
template <int32_t m> inline void ratedbank::upside::up(const double* taps, lanes x, lanes& even, lanes& odd)
{
    static_assert(2 * m <= 64, "the inputs a side holds");
    at++;
    in[at & 63] = in[(at & 63) + 64] = x;
    const lanes* last = in + (at & 63) + 64; // last[-i]: the input of i frames ago
    even = both(2.0) * folded<m>(taps, [last](int32_t i) { return last[-(m - 1 - i)] + last[-(m + i)]; });
    odd = last[-(m - 1)];
}

// Down: the output at the even input's time, z(n) = sum h(j) v(2n - j), delayed by the
// centre at the double rate as the up side is, so that a round trip is 2m - 1 whole frames.
template <int32_t m> inline lanes ratedbank::downside::down(const double* taps, lanes even, lanes odd)
{
    static_assert(4 * m <= 128, "the inputs a side holds");
    at++;
    in[at & 127] = in[(at & 127) + 128] = even;
    const lanes* last = in + (at & 127) + 128;
    const lanes sum = both(0.5) * last[-centre(m)]
        + folded<m>(taps, [last](int32_t i) { return last[-(2 * m - 2 - 2 * i)] + last[-(2 * m + 2 * i)]; });
    at++;
    in[at & 127] = in[(at & 127) + 128] = odd;
    return sum;
}

void ratedbank::process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    switch (loop.n) {
    case 0: return runstages<0>(left, right, outleft, outright, frames);
    case 1: return runstages<1>(left, right, outleft, outright, frames);
    case 2: return runstages<2>(left, right, outleft, outright, frames);
    case 3: return runstages<3>(left, right, outleft, outright, frames);
    default: return runstages<4>(left, right, outleft, outright, frames);
    }
}

template <int32_t n>
void ratedbank::runstages(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    if (factor == 1)
        return run<n, 0, 0>(left, right, outleft, outright, frames);
    if (factor == 4)
        return run<n, widehalf.m, innerhalf.m>(left, right, outleft, outright, frames);
    if (outerside(rate) == narrowhalf.m)
        return run<n, narrowhalf.m, 0>(left, right, outleft, outright, frames);
    return run<n, widehalf.m, 0>(left, right, outleft, outright, frames);
}

// outerm and innerm: the stages' taps a side (0 where the bank has none), so that the stages
// are straight-line code too.
template <int32_t n, int32_t outerm, int32_t innerm>
void ratedbank::run(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    if (now.type == 0) {
        for (uint32_t j = 0; j < frames; j++)
            unframe(frame(left[j], right[j]) * both(now.outgain), outleft[j], outright[j]);
        return;
    }
    for (uint32_t j = 0; j < frames; j++) {
        const lanes x = frame(left[j], right[j]);
        if (outerm == 0) {
            unframe(mixof(sample<n>(x)), outleft[j], outright[j]);
            at++;
            continue;
        }
        // The frame as factor samples at the bank's rate.
        lanes u[4];
        bands v[4] = {};
        resample.outerup.up<outerm>(outerband, x, u[0], u[1]);
        if (innerm > 0) {
            const lanes a = u[0], b = u[1];
            resample.innerup.up<innerm>(innerband, a, u[0], u[1]);
            resample.innerup.up<innerm>(innerband, b, u[2], u[3]);
        }
        for (int32_t q = 0; q < (innerm > 0 ? 4 : 2); q++) {
            // Rounded to single precision, as the 44100 bank's input is.
            v[q] = sample<n>(single(u[q]));
            at++;
        }
        bands pair[2] = {v[0], v[1]};
        if (innerm > 0) {
            downside* d = resample.innerdown;
            for (int h = 0; h < 2; h++) {
                const bands &a = v[2 * h], &b = v[2 * h + 1];
                pair[h] = {d[0].down<innerm>(innerband, a.low, b.low), d[1].down<innerm>(innerband, a.hs, b.hs),
                           d[2].down<innerm>(innerband, a.ref, b.ref)};
            }
        }
        resample.kept[(resample.outerdown.at + 1) & 127] = pair[0];
        resample.kept[(resample.outerdown.at + 2) & 127] = pair[1];
        unframe(resample.outerdown.down<outerm>(outerband, mixof(pair[0]), mixof(pair[1])), outleft[j], outright[j]);
    }
}

void eqbank::userate(int32_t rate)
{
    rated = rate != rates::standard;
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

void eqbank::process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    if (rated)
        other.process(left, right, outleft, outright, frames);
    else
        plain.process(left, right, outleft, outright, frames);
}
