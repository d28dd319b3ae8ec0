#include "equalizer/filterbank.h"

#include <limits>

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the filter bank relies on IEEE single and double arithmetic");

namespace {

// One section of a cascade after the first: y = y + (input - y) x a, stored as single.
inline float follow(float y, float input, double a)
{
    return static_cast<float>(y + (static_cast<double>(input) - y) * a);
}

// The routine for order n, one per order so that each is straight-line code. Every state is
// stored as single precision before the next section reads it.
template <int n>
inline __attribute__((always_inline)) float section(eqchannel& r, float x)
{
    const double lowcoef = r.lowcoef;
    const double highcoef = r.highcoef;
    // Each section reads the one before from a register, not back from the record.
    float low = static_cast<float>(r.lowstate[1] + ((static_cast<double>(x) - r.lowstate[1]) + eqoffset) * lowcoef);
    float hs = static_cast<float>(r.highstate[1] + ((static_cast<double>(x) - r.highstate[1]) + eqoffset) * highcoef);
    r.lowstate[1] = low;
    r.highstate[1] = hs;
    for (int k = 2; k <= n; k++) {
        low = follow(r.lowstate[k], low, lowcoef);
        hs = follow(r.highstate[k], hs, highcoef);
        r.lowstate[k] = low;
        r.highstate[k] = hs;
    }

    // The reference is the input delayed to line up with the cascades' n sections.
    const float ref = n == 1 ? x : r.delay[n - 1];
    const float high = static_cast<float>(static_cast<double>(ref) - hs);
    const float mid = static_cast<float>((static_cast<double>(ref) - high) - low);
    for (int k = n - 1; k >= 2; k--)
        r.delay[k] = r.delay[k - 1];
    if (n >= 2)
        r.delay[1] = x;

    return static_cast<float>((static_cast<double>(r.gainlow) * low + static_cast<double>(r.gainmid) * mid) +
                              static_cast<double>(r.gainhigh) * high);
}

} // namespace

// Taking over a new design restarts both records from the offset, as if the design had
// written them itself; an output gain change alone leaves the memory running.
__attribute__((noinline)) void filterbank::takefilter()
{
    const eqfilter& f = updates.take();
    bool restart = f.design != now.design;
    now = f;
    const float start = static_cast<float>(eqoffset);
    for (eqchannel& r : chan) {
        r.lowcoef = f.lowcoef;
        r.highcoef = f.highcoef;
        r.gainlow = f.gainlow;
        r.gainmid = f.gainmid;
        r.gainhigh = f.gainhigh;
        if (!restart)
            continue;
        for (int k = 1; k <= 5; k++) {
            r.lowstate[k] = start;
            r.highstate[k] = start;
        }
        for (int k = 1; k <= 4; k++)
            r.delay[k] = start;
    }
}

inline __attribute__((always_inline)) float filterbank::filtered(float x, int channel)
{
    eqchannel& r = chan[channel];
    switch (now.order) {
    case 1: return section<1>(r, x);
    case 2: return section<2>(r, x);
    case 3: return section<3>(r, x);
    case 4: return section<4>(r, x);
    case 5: return section<5>(r, x);
    default: return 0.0f;
    }
}

void filterbank::publish(const eqfilter& f)
{
    updates.back() = f;
    updates.publish();
}

inline __attribute__((always_inline)) float filterbank::sample(float x)
{
    if (now.type == 0)
        return static_cast<float>(static_cast<double>(x) * now.outgain);
    chantoggle = chantoggle + 1;
    if (chantoggle > 1)
        chantoggle = 0;
    float y = filtered(x, chantoggle);
    return static_cast<float>(static_cast<double>(y) * now.outgain);
}

float filterbank::process(float x)
{
    if (updates.pending())
        takefilter();
    return sample(x);
}

void filterbank::process(const float* left, const float* right, float* outleft, float* outright,
                         uint32_t frames)
{
    if (updates.pending())
        takefilter();
    for (uint32_t i = 0; i < frames; i++) {
        // Both inputs are read before either output is written: the buffers may be the same.
        const float l = left[i], r = right[i];
        const float yl = sample(l);
        const float yr = sample(r);
        outleft[i] = yl;
        outright[i] = yr;
    }
}
