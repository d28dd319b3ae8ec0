#include "equalizer/design.h"

#include "common/values.h"

#include <algorithm>
#include <cmath>

namespace {

// A negative mid frequency would give negative coefficients, under which the sections grow
// without bound; such a crossover is taken as 0 Hz, where the sections hold still.
int32_t crossover(double f)
{
    int32_t hz = tointeger(f);
    return hz < 0 ? 0 : hz;
}

} // namespace

float crosscoef(int32_t f, int32_t rate)
{
    return static_cast<float>(std::sin(f / static_cast<double>(rate) * 3.1416) * 2.0);
}

int32_t crosslimit(int32_t rate)
{
    return static_cast<int32_t>(std::lround(rate / 3.4));
}

eqdesign designcoefficients(const eqparams& p, int32_t rate)
{
    const int32_t limit = crosslimit(rate);
    eqdesign d;
    // The crossovers move away from the mid frequency as the linear (not dB) gains differ.
    double dl = std::fabs(static_cast<double>(p.lowg) - p.midg);
    d.lowf = crossover(p.midfreq * (dl * 0.05 + 1.0) / (dl + 1.5));
    double dh = std::fabs(static_cast<double>(p.highg) - p.midg);
    d.highf = crossover(p.midfreq * (dh + 1.5) / (dh * 0.05 + 1.0));

    d.lowcoef = crosscoef(d.lowf, rate);
    d.highcoef = crosscoef(d.highf, rate);
    d.gainlow = p.lowg;
    d.gainmid = p.midg;
    d.gainhigh = p.highg;
    if (p.type == 2) {
        d.gainmid = static_cast<float>(0.82 * p.midg);
        d.gainlow = static_cast<float>(-static_cast<double>(p.lowg) * 0.82);
        d.gainhigh = static_cast<float>(-static_cast<double>(p.highg) * 0.82);
    }
    // After the cross scaling: a band at the limit is mixed with the plain mid gain.
    if (d.lowf >= limit) {
        d.lowcoef = crosscoef(limit, rate);
        d.gainlow = p.midg;
    }
    if (d.highf >= limit) {
        d.highcoef = crosscoef(limit, rate);
        d.gainhigh = p.midg;
    }
    return d;
}

eqdesigner::eqdesigner(int32_t rate) : samplerate(std::max(8000, std::min(192000, rate))) {}

void eqdesigner::design(const eqparams& p, filterbank& bank)
{
    eqdesign d = designcoefficients(p, samplerate);
    published = {d.lowcoef, d.highcoef, d.gainlow, d.gainmid, d.gainhigh,
                 p.outgain, p.order, p.type, published.design + 1};
    bank.publish(published);
}

void eqdesigner::applyoutgain(const eqparams& p, filterbank& bank)
{
    published.outgain = p.outgain;
    bank.publish(published);
}
