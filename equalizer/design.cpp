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

float crosscoef(double f, int32_t rate)
{
    return static_cast<float>(std::sin(f / static_cast<double>(rate) * 3.1416) * 2.0);
}

int32_t crosslimit(int32_t rate) { return static_cast<int32_t>(std::lround(rate / 3.4)); }

namespace {

// The coefficients and mixing gains for crossovers at lowf and highf Hz.
void mixing(const eqparams& p, double lowf, double highf, int32_t rate, eqdesign& d)
{
    const int32_t limit = crosslimit(rate);
    d.lowcoef = crosscoef(lowf, rate);
    d.highcoef = crosscoef(highf, rate);
    d.gainlow = p.lowg;
    d.gainmid = p.midg;
    d.gainhigh = p.highg;
    if (p.type == eqtypes::cross) {
        d.gainmid = static_cast<float>(0.82 * p.midg);
        d.gainlow = static_cast<float>(-static_cast<double>(p.lowg) * 0.82);
        d.gainhigh = static_cast<float>(-static_cast<double>(p.highg) * 0.82);
    }
    // After the cross scaling: a band at the limit is mixed with the plain mid gain.
    if (lowf >= limit) {
        d.lowcoef = crosscoef(limit, rate);
        d.gainlow = p.midg;
    }
    if (highf >= limit) {
        d.highcoef = crosscoef(limit, rate);
        d.gainhigh = p.midg;
    }
}

// The crossovers of a whole mid frequency: they move away from it as the linear (not dB)
// gains differ.
void crossovers(const eqparams& p, double midfreq, int32_t& lowf, int32_t& highf)
{
    double dl = std::fabs(static_cast<double>(p.lowg) - p.midg);
    lowf = crossover(midfreq * (dl * 0.05 + 1.0) / (dl + 1.5));
    double dh = std::fabs(static_cast<double>(p.highg) - p.midg);
    highf = crossover(midfreq * (dh + 1.5) / (dh * 0.05 + 1.0));
}

} // namespace

eqdesign designcoefficients(const eqparams& p, int32_t rate)
{
    eqdesign d;
    crossovers(p, p.midfreq, d.lowf, d.highf);
    mixing(p, d.lowf, d.highf, rate, d);
    return d;
}

eqfilter livefilter(const eqparams& p, double midfreq, int32_t rate)
{
    const double below = std::floor(midfreq), t = midfreq - below;
    int32_t lowf, highf, nextlowf, nexthighf;
    crossovers(p, below, lowf, highf);
    crossovers(p, below + 1.0, nextlowf, nexthighf);
    eqdesign d;
    mixing(p, t == 0.0 ? lowf : lowf + t * (nextlowf - lowf), t == 0.0 ? highf : highf + t * (nexthighf - highf), rate,
           d);
    return {d.lowcoef, d.highcoef, d.gainlow, d.gainmid, d.gainhigh, p.outgain, p.order, p.type, 0};
}

eqdesigner::eqdesigner(int32_t rate)
    : samplerate(rates::bounded(rate))
{
}

void eqdesigner::design(const eqparams& p, filterbank& bank)
{
    eqdesign d = designcoefficients(p, samplerate);
    published
        = {d.lowcoef, d.highcoef, d.gainlow, d.gainmid, d.gainhigh, p.outgain, p.order, p.type, published.design + 1};
    bank.publish(published);
}

void eqdesigner::applyoutgain(const eqparams& p, filterbank& bank)
{
    published.outgain = p.outgain;
    bank.publish(published);
}
