#include "equalizer/live.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "equalizer/design.h"

namespace {

// 0 to 1 with no step in the slope at either end, so that neither end of a crossfade or a
// glide bends the output's curve.
inline double smooth(int32_t at, int32_t length)
{
    const double t = static_cast<double>(at) / length;
    return t * t * (3.0 - 2.0 * t);
}

// A compare the compiler turns into one vector step for many samples.
inline float finite(float x) { return std::fabs(x) <= std::numeric_limits<float>::max() ? x : 0.0f; }

// Whether n samples hold no NaN or infinity (all exponent bits set). A count with no early
// exit, so that the compiler tests many samples in one vector step.
inline bool allfinite(const float* x, uint32_t n)
{
    uint32_t bad = 0;
    for (uint32_t i = 0; i < n; i++) {
        uint32_t u;
        std::memcpy(&u, x + i, 4);
        bad += (u & 0x7f800000u) == 0x7f800000u;
    }
    return bad == 0;
}

} // namespace

int32_t liveeq::fadeframes(int32_t rate)
{
    const long n = std::lround(rate * 0.01);
    return static_cast<int32_t>(n < 1 ? 1 : n);
}

liveeq::liveeq(int32_t rate, const eqparams& p, double midfreq)
    : rate(rate)
    , fadelength(fadeframes(rate))
    , gain(p.outgain)
    , gainfrom(p.outgain)
    , gainto(p.outgain)
{
    target = designof(p, midfreq);
    running[0] = running[1] = target;
    for (eqbank& bank : banks) {
        bank.userate(rate);
        bank.retune(target.filter);
    }
    restart();
}

liveeq::design liveeq::designof(const eqparams& p, double midfreq)
{
    // Designed at 44100 at every rate: the banks play that design's curve at theirs.
    design d{livefilter(p, midfreq, rates::standard), p.type == eqtypes::off};
    d.filter.outgain = 1.0f;
    // Type off passes the input through, but its bank keeps filtering it (as type equal), so
    // that a later change to a filtering type fades in from filters that have run all along.
    if (d.off)
        d.filter.type = 1;
    return d;
}

bool liveeq::same(const design& a, const design& b)
{
    const eqfilter &f = a.filter, &g = b.filter;
    return a.off == b.off && f.lowcoef == g.lowcoef && f.highcoef == g.highcoef && f.gainlow == g.gainlow
        && f.gainmid == g.gainmid && f.gainhigh == g.gainhigh && f.order == g.order && f.type == g.type;
}

void liveeq::set(const eqparams& p, double midfreq)
{
    const design d = designof(p, midfreq);
    if (!same(d, target)) {
        target = d;
        if (!fading && !same(target, running[cur]))
            startfade();
    }
    if (p.outgain != gainto) {
        const float now
            = gliding ? static_cast<float>(gainfrom + (gainto - gainfrom) * smooth(glideat, fadelength)) : gain;
        gainfrom = now;
        gainto = p.outgain;
        glideat = 0;
        gliding = true;
    }
}

void liveeq::restart()
{
    running[cur] = target;
    gain = gainfrom = gainto;
    bankgain[cur] = gain;
    eqfilter f = target.filter;
    f.outgain = gain;
    banks[cur].retune(f);
    banks[cur].restart();
    fading = gliding = false;
    const float start = static_cast<float>(eqoffset);
    for (auto& channel : history)
        for (float& x : channel)
            x = start;
}

uint32_t liveeq::latencyof(int32_t order, int32_t type, int32_t rate)
{
    return type == eqtypes::off ? 0 : ratedbank::latencyof(order, rate);
}

// The next bank takes the heard one's memory and the latest design.
void liveeq::startfade()
{
    const int next = 1 - cur;
    banks[next].takememory(banks[cur], history[0], history[1]);
    running[next] = target;
    banks[next].retune(target.filter);
    bankgain[next] = 1.0f;
    fadeat = 0;
    fading = true;
}

void liveeq::process(const float* left, const float* right, float* outleft, float* outright, uint32_t frames)
{
    for (uint32_t done = 0; done < frames; done += chunk) {
        const uint32_t n = frames - done < chunk ? frames - done : chunk;
        chunkof(left + done, right + done, outleft + done, outright + done, n);
    }
}

// The input as the banks are to read it: the host's buffers where all n frames are finite,
// else a copy in `in` with 0 for each NaN and infinity.
void liveeq::finiteinput(const float*& left, const float*& right, uint32_t n)
{
    if (allfinite(left, n) && allfinite(right, n))
        return;
    for (uint32_t i = 0; i < n; i++) {
        in[0][i] = finite(left[i]);
        in[1][i] = finite(right[i]);
    }
    left = in[0];
    right = in[1];
}

// Every reader below takes a frame's input before the output's frame is written (the bank
// does too), so the host's buffers may be the outputs.
void liveeq::chunkof(const float* left, const float* right, float* outleft, float* outright, uint32_t n)
{
    // The last inputs, for a bank that takes over the memory: kept before the output may
    // overwrite them.
    for (int c = 0; c < 2; c++) {
        const float* x = c == 0 ? left : right;
        float* h = history[c];
        if (n >= 4) {
            for (int k = 0; k < 4; k++)
                h[k] = finite(x[n - 1 - k]);
        } else {
            for (int k = 3; k >= static_cast<int>(n); k--)
                h[k] = h[k - n];
            for (uint32_t k = 0; k < n; k++)
                h[k] = finite(x[n - 1 - k]);
        }
    }
    float* const out[2] = {outleft, outright};

    if (!fading && !gliding) {
        if (bankgain[cur] != gain && !running[cur].off) {
            eqfilter f = running[cur].filter;
            f.outgain = bankgain[cur] = gain;
            banks[cur].retune(f);
        }
        // A stretch at a time, each checked just before the bank reads it: a check of the
        // whole chunk first would wait for all of a cold input at once, where the bank alone
        // reads it while it computes.
        for (uint32_t at = 0; at < n; at += stretch) {
            const uint32_t m = n - at < stretch ? n - at : stretch;
            const float *l = left + at, *r = right + at;
            finiteinput(l, r, m);
            if (!running[cur].off) {
                banks[cur].process(l, r, outleft + at, outright + at, m);
            } else {
                banks[cur].process(l, r, a[0], a[1], m);
                for (uint32_t i = 0; i < m; i++) {
                    outleft[at + i] = static_cast<float>(static_cast<double>(l[i]) * gain);
                    outright[at + i] = static_cast<float>(static_cast<double>(r[i]) * gain);
                }
            }
        }
    } else {
        // Both banks without their own gain: the glide's gain is applied to their mix.
        const float* src[2] = {left, right};
        finiteinput(src[0], src[1], n);
        const int from = cur, to = 1 - cur;
        const int heard[2] = {from, to};
        float(*outs[2])[chunk] = {a, b};
        for (int k = 0; k < (fading ? 2 : 1); k++) {
            const int bank = heard[k];
            if (bankgain[bank] != 1.0f) {
                eqfilter f = running[bank].filter;
                f.outgain = bankgain[bank] = 1.0f;
                banks[bank].retune(f);
            }
            banks[bank].process(src[0], src[1], outs[k][0], outs[k][1], n);
        }
        for (int c = 0; c < 2; c++) {
            if (running[from].off)
                std::memcpy(a[c], src[c], n * sizeof(float));
            if (fading && running[to].off)
                std::memcpy(b[c], src[c], n * sizeof(float));
        }
        int32_t fade = fadeat, glide = glideat;
        bool infade = fading;
        for (uint32_t i = 0; i < n; i++) {
            double w = 0.0;
            if (infade) {
                ++fade;
                w = smooth(fade, fadelength);
                if (fade == fadelength) {
                    infade = false;
                    w = 1.0;
                }
            } else if (fading) {
                w = 1.0; // the crossfade ended inside this chunk
            }
            double g = gain;
            if (gliding && glide < fadelength) {
                ++glide;
                g = glide == fadelength
                    ? gainto
                    : static_cast<float>(gainfrom + (gainto - gainfrom) * smooth(glide, fadelength));
            } else if (gliding) {
                g = gainto;
            }
            for (int c = 0; c < 2; c++) {
                const double ya = a[c][i];
                const float y = w == 0.0 ? a[c][i] : w == 1.0 ? b[c][i] : static_cast<float>(ya + w * (b[c][i] - ya));
                out[c][i] = static_cast<float>(static_cast<double>(y) * g);
            }
        }
        if (fading) {
            fadeat = fade;
            if (!infade) {
                cur = to;
                fading = false;
            }
        }
        if (gliding) {
            glideat = glide;
            if (glide >= fadelength) {
                gliding = false;
                gain = gainto;
            }
        }
    }

    if (!fading && !same(target, running[cur]))
        startfade();
}
