// plughost plot's measuring: three runs of the interleaved stream through the DLL (zeros, an
// impulse on the left channel, an impulse on the right one), the first taken from the other
// two, which removes the constants the effects add to every output; and what the pictures
// read from the responses: the equalizer's direct transform at a few hundred frequencies, the
// echo's loudest level of each output channel in each pixel's span of time.
#include "host/plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

impulseresponses measureresponses(const sampleproc& proc, const restartproc& restart, size_t maxcalls,
                                  size_t quietcalls)
{
    // Every run makes an even number of calls, so that each channel meets the same one of the
    // equalizer's two alternating channel records in every run.
    auto evenup = [&](size_t calls) {
        if (calls % 2)
            proc(0.0f);
    };
    const size_t silencecalls = maxcalls + 2;
    std::vector<float> silence(silencecalls);
    restart();
    for (float& s : silence)
        s = proc(0.0f);

    impulseresponses r;
    size_t length = maxcalls;
    for (int c = 0; c < 2; c++) {
        restart();
        std::vector<double>& h = r.stream[c];
        h.reserve(length);
        size_t calls = 0, lastloud = 0;
        for (size_t k = 0; k < static_cast<size_t>(c); k++, calls++)
            proc(0.0f);
        for (size_t k = 0; k < length; k++, calls++) {
            float out = proc(k == 0 ? 1.0f : 0.0f);
            double d = static_cast<double>(out) - silence[c + k];
            if (!std::isfinite(d))
                r.finite = false;
            h.push_back(d);
            if (!(std::fabs(d) < quietlevel))
                lastloud = k;
            if (c == 0 && quietcalls && k - lastloud > quietcalls) {
                length = k + 1;
                calls++;
                break;
            }
        }
        evenup(calls);
    }
    return r;
}

std::vector<double> ownchannel(const impulseresponses& r, int channel)
{
    const std::vector<double>& s = r.stream[channel];
    std::vector<double> h;
    h.reserve(s.size() / 2 + 1);
    for (size_t k = 0; k < s.size(); k += 2)
        h.push_back(s[k]);
    return h;
}

double todb(double magnitude) { return magnitude > 0 ? 20 * std::log10(magnitude) : -INFINITY; }

namespace {

constexpr double pi = 3.14159265358979323846;

// Where the response has died away for good: the values after it add nothing a picture shows.
size_t effectivelength(const std::vector<double>& h)
{
    double peak = 0;
    for (double v : h)
        peak = std::max(peak, std::fabs(v));
    size_t n = h.size();
    while (n > 0 && std::fabs(h[n - 1]) <= peak * 1e-12)
        n--;
    return n;
}

double gainat(const std::vector<double>& h, size_t n, double f)
{
    // Goertzel's recurrence: the transform at one frequency in one multiplication per sample.
    const double w = 2 * pi * f / framerate;
    const double coef = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; i++) {
        double s0 = h[i] + coef * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double re = s1 - s2 * std::cos(w), im = s2 * std::sin(w);
    return todb(std::hypot(re, im));
}

} // namespace

double gainat(const std::vector<double>& h, double f) { return gainat(h, effectivelength(h), f); }

std::vector<double> loggrid(double low, double high, int points)
{
    std::vector<double> f(points);
    for (int i = 0; i < points; i++)
        f[i] = low * std::pow(high / low, points > 1 ? static_cast<double>(i) / (points - 1) : 0.0);
    return f;
}

eqcurves eqresponse(const impulseresponses& r, const std::vector<double>& freqs)
{
    eqcurves c;
    c.freqs = freqs;
    for (int ch = 0; ch < 2; ch++) {
        std::vector<double> h = ownchannel(r, ch);
        size_t n = effectivelength(h);
        for (double f : freqs)
            c.db[ch].push_back(gainat(h, n, f));
    }
    return c;
}

size_t echobin(size_t frame, double seconds, int bins)
{
    return static_cast<size_t>(frame / (seconds * framerate / bins));
}

echolevels echobins(const impulseresponses& r, double seconds, int bins)
{
    echolevels e;
    e.seconds = seconds;
    std::vector<double> peak[2] = {std::vector<double>(bins, 0.0), std::vector<double>(bins, 0.0)};
    const std::vector<double>& s = r.stream[0];
    for (size_t k = 0; k < s.size(); k++) {
        size_t bin = echobin(k / 2, seconds, bins);
        if (bin >= static_cast<size_t>(bins))
            break;
        double v = std::isfinite(s[k]) ? std::fabs(s[k]) : INFINITY;
        peak[k % 2][bin] = std::max(peak[k % 2][bin], v);
    }
    for (int ch = 0; ch < 2; ch++)
        for (double v : peak[ch])
            e.db[ch].push_back(todb(v));
    return e;
}

double lastsounding(const impulseresponses& r)
{
    const std::vector<double>& s = r.stream[0];
    for (size_t k = s.size(); k > 0; k--)
        if (!(std::fabs(s[k - 1]) < quietlevel))
            return ((k - 1) / 2) / framerate;
    return -1;
}

double levelafter(const impulseresponses& r, size_t call)
{
    const std::vector<double>& s = r.stream[0];
    return call < s.size() ? todb(std::fabs(s[call])) : -INFINITY;
}
