/*
 * Turns parameter values into curves and figures by running impulses through real engines instead
 * of evaluating formulas. For the equalizer, the values fill a parameter struct, one engine run
 * hears an impulse and another hears silence, and the left channel's difference is either
 * transformed to dB or searched for its peak. The echo takes the same two runs but keeps the
 * louder channel. No state outlives a call, so calls may come in any order, and each pays for its
 * engine runs in full.
 */
#include "formats/ui/measure.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "echo/description.h"
#include "echo/engine.h"
#include "equalizer/description.h"
#include "equalizer/live.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// The plug-in's equalizer's left and right outputs for an impulse (or nothing) on the left, as
// the plug-in sets its parameters (numbers only, as its run does), at the instance's rate.
void runbank(const std::vector<double>& values, int rate, bool impulse, std::vector<float>& left,
             std::vector<float>& right)
{
    eqparams p{};
    for (int i = 0; i < eqparametercount && i < static_cast<int>(values.size()); ++i)
        seteqnumber(p, i, values[i]);
    // The mid frequency is also handed over by itself, straight from the list; a list too short to
    // hold it falls back to what p holds.
    const double midfreq = eqmidfreq < static_cast<int>(values.size()) ? values[eqmidfreq] : p.midfreq;
    liveeq eq(rate, p, midfreq);
    // One second of frames. The rate must be at least 1, since in[0] is written below.
    const size_t frames = static_cast<size_t>(rate);
    std::vector<float> in(frames, 0.0f), silent(frames, 0.0f);
    if (impulse)
        in[0] = 1.0f;
    left.assign(frames, 0.0f);
    right.assign(frames, 0.0f);
    eq.process(in.data(), silent.data(), left.data(), right.data(), static_cast<uint32_t>(frames));
}

std::vector<double> eqimpulse(const std::vector<double>& values, int rate)
{
    std::vector<float> l, r, zl, zr;
    runbank(values, rate, true, l, r);
    runbank(values, rate, false, zl, zr);
    std::vector<double> h(l.size());
    for (size_t n = 0; n < l.size(); ++n)
        h[n] = static_cast<double>(l[n]) - zl[n];
    return h;
}

} // namespace

std::vector<double> logfrequencies(int count)
{
    std::vector<double> f(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        f[static_cast<size_t>(k)] = 20.0 * std::pow(1000.0, count > 1 ? k / double(count - 1) : 0.0);
    return f;
}

std::vector<double> eqresponse(const std::vector<double>& values, int rate, const std::vector<double>& frequencies)
{
    const int used = rate;
    const std::vector<double> h = eqimpulse(values, rate);
    // The response has died away long before a second: the transform stops where it is gone.
    size_t length = h.size();
    // At least one sample stays, even when the whole response is silent.
    while (length > 1 && std::fabs(h[length - 1]) < 1e-12)
        --length;
    std::vector<double> db;
    for (double f : frequencies) {
        // Stopping here relies on ascending frequencies: the result is then a prefix, and its
        // entry k belongs to frequencies[k]. At 32000 Hz it ends below 16000.
        if (f >= used / 2.0)
            break;
        const std::complex<double> step = std::polar(1.0, -2.0 * pi * f / used);
        std::complex<double> turn = 1.0, sum = 0.0;
        for (size_t n = 0; n < length; ++n) {
            sum += h[n] * turn;
            turn *= step;
            if ((n & 1023) == 1023) // keeps the phasor on the unit circle over long sums
                turn /= std::abs(turn);
        }
        // The floor keeps log10 away from zero: total silence reads -200 dB.
        db.push_back(20.0 * std::log10(std::max(std::abs(sum), 1e-10)));
    }
    return db;
}

int eqlatency(const std::vector<double>& values, int rate)
{
    const std::vector<double> h = eqimpulse(values, rate);
    size_t peak = 0;
    // Only the first 64 samples are searched, and a tie keeps the earlier one.
    for (size_t n = 1; n < h.size() && n < 64; ++n)
        if (std::fabs(h[n]) > std::fabs(h[peak]))
            peak = n;
    return static_cast<int>(peak);
}

std::vector<float> echotrain(const std::vector<double>& values, int rate, int frames)
{
    echoparams p{};
    for (int i = 0; i < echoparametercount && i < static_cast<int>(values.size()); ++i)
        setechovalue(p, i, values[i]);
    const size_t n = static_cast<size_t>(std::max(frames, 1));
    std::vector<float> in(n, 0.0f), silent(n, 0.0f), l(n), r(n), zl(n), zr(n);
    in[0] = 1.0f;
    {
        // Each run gets a new engine, so no echo of the impulse is left in the silent run's lines.
        echoengine e(rate);
        e.update(p);
        e.process(in.data(), silent.data(), l.data(), r.data(), static_cast<uint32_t>(n));
    }
    {
        echoengine e(rate);
        e.update(p);
        e.process(silent.data(), silent.data(), zl.data(), zr.data(), static_cast<uint32_t>(n));
    }
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = std::max(std::fabs(l[i] - zl[i]), std::fabs(r[i] - zr[i]));
    return out;
}
