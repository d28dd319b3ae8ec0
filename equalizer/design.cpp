#include "equalizer/design.h"

#include "equalizer/filterbank.h"
#include "common/values.h"

#include <cmath>

namespace {

// The filter as last published, for an output gain change to publish again with its own
// gain. Before the first design there is no filter to run: order 0 makes every filtered
// sample 0.0 whatever comes in (zero coefficients alone would turn an infinite input into a
// NaN that stays in the states).
eqfilter published = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0, 2, 0};

// A negative mid frequency would give negative coefficients, under which the sections grow
// without bound; such a crossover is taken as 0 Hz, where the sections hold still.
int32_t crossover(double f)
{
    int32_t hz = tointeger(f);
    return hz < 0 ? 0 : hz;
}

} // namespace

float crosscoef(int32_t f)
{
    return static_cast<float>(std::sin(f / samplerate * 3.1416) * 2.0);
}

eqdesign designcoefficients(const eqparams& p)
{
    eqdesign d;
    // The crossovers move away from the mid frequency as the linear (not dB) gains differ.
    double dl = std::fabs(static_cast<double>(p.lowg) - p.midg);
    d.lowf = crossover(p.midfreq * (dl * 0.05 + 1.0) / (dl + 1.5));
    double dh = std::fabs(static_cast<double>(p.highg) - p.midg);
    d.highf = crossover(p.midfreq * (dh + 1.5) / (dh * 0.05 + 1.0));

    d.lowcoef = crosscoef(d.lowf);
    d.highcoef = crosscoef(d.highf);
    d.gainlow = p.lowg;
    d.gainmid = p.midg;
    d.gainhigh = p.highg;
    if (p.type == 2) {
        d.gainmid = static_cast<float>(0.82 * p.midg);
        d.gainlow = static_cast<float>(-static_cast<double>(p.lowg) * 0.82);
        d.gainhigh = static_cast<float>(-static_cast<double>(p.highg) * 0.82);
    }
    // After the cross scaling: a band at the limit is mixed with the plain mid gain.
    if (d.lowf >= crosslimit) {
        d.lowcoef = crosscoef(crosslimit);
        d.gainlow = p.midg;
    }
    if (d.highf >= crosslimit) {
        d.highcoef = crosscoef(crosslimit);
        d.gainhigh = p.midg;
    }
    return d;
}

void designfilters()
{
    eqdesign d = designcoefficients(eq);
    published = {d.lowcoef, d.highcoef, d.gainlow, d.gainmid, d.gainhigh,
                 eq.outgain, eq.order, eq.type, published.design + 1};
    publishfilter(published);
}

void applyoutgain()
{
    published.outgain = eq.outgain;
    publishfilter(published);
}
