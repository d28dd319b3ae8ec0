// plughost plot: measures an effect through its DLL and draws what it measured.
//
// The DLL is loaded by its path, so it reads the user's settings file beside it; plugininit
// before each run clears its state. Three runs of the interleaved stream: zeros, an impulse
// on the left channel, an impulse on the right one; the first is taken from the other two,
// which removes the constants the effects add to every output. The equalizer's picture is the
// direct transform of each channel's response at a few hundred frequencies; the echo's the
// loudest level of each output channel in each pixel's span of time. The settings file is
// read here as well, but only for the caption and the marks: every curve comes from the DLL.
#include "host/plot.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/values.h"
#include "common/windowplace.h"
#include "echo/description.h"
#include "echo/settings.h"
#include "equalizer/description.h"
#include "equalizer/design.h"
#include "equalizer/settings.h"
#include "host/outfile.h"
#include "host/plugin.h"
#include "host/svg.h"
#include "host/widepath.h"

impulseresponses measureresponses(const sampleproc& proc, const restartproc& restart,
                                  size_t maxcalls, size_t quietcalls)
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

namespace {

constexpr double pi = 3.14159265358979323846;

double todb(double magnitude) { return magnitude > 0 ? 20 * std::log10(magnitude) : -INFINITY; }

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

namespace {

// The picture's frame: 800 units wide, the plot area below a header of title, legend and
// marks, and the axis labels and the caption below it.
constexpr int width = 800;
constexpr double left = 60, right = 780, top = 66, bottom = 300;
constexpr double captiontop = 358, captionstep = 18;

const char* style =
    ".background{fill:#ffffff}"
    "text{font-family:'DejaVu Sans',Arial,Helvetica,sans-serif;font-size:12px;fill:#222222}"
    ".title{font-size:16px;font-weight:bold}"
    ".note{font-size:15px;fill:#a01010}"
    ".frame{fill:none;stroke:#444444;stroke-width:1.2}"
    ".grid{stroke:#dddddd;stroke-width:1}"
    ".minor{stroke:#f0f0f0;stroke-width:1}"
    ".left{fill:none;stroke:#1f5fbf;stroke-width:2.4;stroke-linejoin:round}"
    ".right{fill:none;stroke:#e07b00;stroke-width:1.6;stroke-linejoin:round;stroke-dasharray:7 4}"
    ".leftstem{fill:none;stroke:#1f5fbf;stroke-width:1.5}"
    ".rightstem{fill:none;stroke:#e07b00;stroke-width:1.5}"
    ".cross{stroke:#777777;stroke-width:1.2;stroke-dasharray:4 3}"
    ".mid{stroke:#2a9d4a;stroke-width:1.4;stroke-dasharray:4 3}"
    ".midlabel{fill:#1f7a38}"
    ".crosslabel{fill:#555555}"
    ".taplabel{font-size:11px;fill:#444444;paint-order:stroke;stroke:#ffffff;stroke-width:3px}";

std::string format(const char* pattern, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, v);
    return buf;
}

std::string plain(double v) { return format("%g", v); }

std::string decibels(double v)
{
    if (v == 0)
        return "0 dB";
    return format("%+g", v) + " dB";
}

struct axis {
    double low, high, step;
};

// A step of 1, 2, 2.5 or 5 times a power of ten (or 3, 6 and 12 for decibels) that cuts span
// into at most most pieces.
double nicestep(double span, int most, const std::vector<double>& steps)
{
    for (double s : steps)
        if (span / s <= most)
            return s;
    return steps.back();
}

// The decibel axis of the equalizer: the curves with a little room, at least 12 dB, at most 60.
axis eqaxis(const eqcurves& c)
{
    double lo = INFINITY, hi = -INFINITY;
    for (int ch = 0; ch < 2; ch++)
        for (double v : c.db[ch])
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    if (!std::isfinite(lo))
        return {-24, 12, 6};
    lo -= 1;
    hi += 1;
    if (hi - lo < 12) {
        double centre = (hi + lo) / 2;
        lo = centre - 6;
        hi = centre + 6;
    }
    lo = std::max(lo, hi - 60);
    double step = nicestep(hi - lo, 8, {1, 2, 3, 5, 6, 10, 12, 20});
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

double ypos(const axis& a, double db)
{
    double v = std::isfinite(db) ? db : (db > 0 ? a.high : a.low);
    v = std::clamp(v, a.low, a.high);
    return bottom - (v - a.low) / (a.high - a.low) * (bottom - top);
}

void yaxis(svgdoc& svg, const axis& a)
{
    for (double v = a.low; v <= a.high + a.step / 1000; v += a.step) {
        double y = ypos(a, v);
        svg.line(left, y, right, y, "grid");
        svg.text(left - 6, y + 4, std::abs(v) < 1e-9 ? "0" : plain(v), "tick", anchor::end);
    }
    svg.text(left - 6, top - 10, "dB", "tick", anchor::end);
}

// The two channels' samples, drawn as their curves or stems are, in the header.
void legend(svgdoc& svg, const char* leftclass, const char* lefttext, const char* rightclass,
            const char* righttext)
{
    svg.line(left + 2, 42, left + 30, 42, leftclass);
    svg.text(left + 36, 46, lefttext, "legend");
    svg.line(left + 2, 58, left + 30, 58, rightclass);
    svg.text(left + 36, 62, righttext, "legend");
}

// Lines of at most maxchars, broken at blanks: about what fits the picture's width at the
// caption's size in the usual sans-serif faces.
std::vector<std::string> wrap(const std::vector<std::string>& lines, size_t maxchars = 118)
{
    std::vector<std::string> out;
    for (std::string rest : lines) {
        while (rest.size() > maxchars) {
            size_t cut = rest.rfind(' ', maxchars);
            if (cut == std::string::npos || cut == 0)
                cut = maxchars;
            out.push_back(rest.substr(0, cut));
            rest.erase(0, rest[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(rest);
    }
    return out;
}

int pictureheight(size_t captionlines)
{
    return static_cast<int>(captiontop + captionstep * (std::max<size_t>(captionlines, 3) - 1) + 10);
}

void caption(svgdoc& svg, const std::vector<std::string>& lines)
{
    svg.begingroup("caption");
    for (size_t i = 0; i < lines.size(); i++)
        svg.text(left - 40, captiontop + captionstep * i, lines[i], "caption");
    svg.endgroup();
}

// The equalizer's picture.

double xfreq(double f)
{
    return left + std::log10(f / 20.0) / std::log10(1000.0) * (right - left);
}

struct eqmark {
    double f;
    std::string label;
    bool mid;
};

std::string eqpicture(const std::string& title, const eqcurves& c, const std::vector<eqmark>& marks,
                      const std::vector<std::string>& lines, const std::string& note)
{
    svgdoc svg(width, pictureheight(lines.size()), style);
    svg.text(width / 2.0, 22, title, "title", anchor::middle);
    axis a = eqaxis(c);
    svg.begingroup("axes");
    // Unlabelled lines at 30, 40, 60 ... 9000 Hz; 20, 50, 100, 200, 500 ... carry labels.
    for (double decade = 10; decade <= 10000; decade *= 10)
        for (int m : {3, 4, 6, 7, 8, 9})
            if (decade * m > 20 && decade * m < 20000)
                svg.line(xfreq(decade * m), top, xfreq(decade * m), bottom, "minor");
    const double labelled[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    const char* names[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (int i = 0; i < 10; i++) {
        double x = xfreq(labelled[i]);
        svg.line(x, top, x, bottom, "grid");
        svg.text(x, bottom + 16, names[i], "tick", anchor::middle);
    }
    yaxis(svg, a);
    svg.text((left + right) / 2, bottom + 34, "frequency in Hz", "axistitle", anchor::middle);
    svg.endgroup();

    svg.begingroup("marks");
    for (const eqmark& m : marks) {
        if (m.f < 20 || m.f > 20000)
            continue;
        double x = xfreq(m.f);
        svg.line(x, top, x, bottom, m.mid ? "mid" : "cross");
        svg.text(x, m.mid ? 44 : 60, m.label, m.mid ? "midlabel" : "crosslabel", anchor::middle);
    }
    svg.endgroup();

    if (note.empty()) {
        const char* names2[] = {"left", "right"};
        for (int ch = 0; ch < 2; ch++) {
            std::vector<std::pair<double, double>> points;
            for (size_t i = 0; i < c.freqs.size(); i++)
                points.push_back({xfreq(c.freqs[i]), ypos(a, c.db[ch][i])});
            svg.begingroup(std::string(names2[ch]) + "curve",
                           std::string(names2[ch]) + " channel, magnitude in dB");
            svg.polyline(points, names2[ch]);
            svg.endgroup();
        }
    } else {
        svg.text((left + right) / 2, (top + bottom) / 2, note, "note", anchor::middle);
    }
    svg.rect(left, top, right - left, bottom - top, "frame");
    legend(svg, "left", "left channel", "right", "right channel");
    caption(svg, lines);
    return svg.finish();
}

std::string eqtypename(int32_t type)
{
    const std::vector<std::string>& names = eqparameters()[eqtype].items;
    if (type >= 0 && type < static_cast<int32_t>(names.size()))
        return "type " + std::to_string(type) + " (" + names[type] + ")";
    return "type " + std::to_string(type) + " (filters as equal)";
}

std::string hertz(int32_t f) { return std::to_string(f) + " Hz"; }

// The equalizer's plot from the measured responses and the settings they were made with.
std::string eqplot(const std::string& title, const impulseresponses& r, bool settings,
                   const std::string& bytes)
{
    eqparams p{};
    windowplace w{};
    readeqsettings(bytes, p, w);
    numericfromtexts(p);
    eqdesign d = designcoefficients(p);
    eqcurves c = eqresponse(r, loggrid(20, 20000, 361));

    std::vector<std::string> lines;
    std::vector<eqmark> marks;
    std::string note;
    if (!settings) {
        lines.push_back("The DLL read no velbrin.ini beside it: it outputs 0.0 until its editor or "
                        "a settings file sets it.");
    } else {
        std::string gains = "low " + decibels(textvalue(p.lowtext)) + ", mid " +
                            decibels(textvalue(p.midtext)) + ", high " +
                            decibels(textvalue(p.hightext));
        lines.push_back(gains + "; mid frequency " + hertz(p.midfreq) + "; output gain " +
                        decibels(textvalue(p.gaintext)) + "; order " + std::to_string(p.order) +
                        "; " + eqtypename(p.type));
        if (p.type == eqtypes::off) {
            lines.push_back("Bypassed: only the output gain applies.");
        } else {
            // A crossover at or above the limit is tuned to the limit (and mixed at mid gain).
            int32_t lowf = std::min(d.lowf, crosslimit()), highf = std::min(d.highf, crosslimit());
            auto crossover = [](int32_t f, int32_t designed) {
                return hertz(f) + (designed >= crosslimit() ? " (the limit)" : "");
            };
            lines.push_back("Crossovers at " + crossover(lowf, d.lowf) + " and " +
                            crossover(highf, d.highf) + " (grey), the mid frequency in green.");
            marks.push_back({static_cast<double>(lowf), hertz(lowf), false});
            marks.push_back({static_cast<double>(highf), hertz(highf), false});
            marks.push_back({static_cast<double>(p.midfreq), "mid " + hertz(p.midfreq), true});
        }
    }
    lines.push_back("Measured through pluginproc: 1 s from an impulse on each channel, less the "
                    "response to silence (the filters' offset).");
    bool silent = true;
    for (int ch = 0; ch < 2; ch++)
        for (double v : c.db[ch])
            if (std::isfinite(v) && v > -200)
                silent = false;
    if (!r.finite)
        note = "The output is not finite: the filters are unstable with these settings.";
    else if (silent)
        note = "No output: every filtered sample is 0.0.";
    return eqpicture(title, c, marks, wrap(lines), note);
}

// The echo's picture.

struct timeaxis {
    double seconds, step;
};

timeaxis echotime(double last)
{
    double want = std::max(0.5, last * 1.04 + 0.02);
    double step = nicestep(want, 10, {0.05, 0.1, 0.2, 0.25, 0.5, 1, 2});
    double seconds = std::min(10.0, std::ceil(want / step - 1e-9) * step);
    return {seconds, step};
}

// Where a tap's first echo of the impulse is heard, to label it.
struct tapmark {
    size_t frame;
    std::string label;
};

std::string echopicture(const std::string& title, const echolevels& e, const timeaxis& t,
                        const std::vector<tapmark>& taps, const std::vector<std::string>& lines,
                        const std::string& note)
{
    svgdoc svg(width, pictureheight(lines.size()), style);
    svg.text(width / 2.0, 22, title, "title", anchor::middle);
    double peak = -INFINITY;
    for (int ch = 0; ch < 2; ch++)
        for (double v : e.db[ch])
            peak = std::max(peak, v);
    // 0 dB at the top unless the echo is louder than the impulse; an unbounded one is cut at 60.
    double high = peak > 0 ? std::min(60.0, std::ceil(peak / 10) * 10) : 0;
    // Down to -90 dB, where an echo counts as gone; ticks every 10 dB, or 20 from -100 when
    // the echo grows far beyond the impulse.
    axis a = high > 10 ? axis{-100, 20 * std::ceil(high / 20), 20} : axis{-90, high, 10};

    svg.begingroup("axes");
    // Time 0 a little inside the frame, so that the impulse itself is not hidden by it.
    auto xtime = [&](double s) { return left + 6 + s / t.seconds * (right - left - 6); };
    for (double s = 0; s <= t.seconds + t.step / 1000; s += t.step) {
        double x = xtime(s);
        svg.line(x, top, x, bottom, "grid");
        svg.text(x, bottom + 16, plain(std::round(s * 1000) / 1000), "tick", anchor::middle);
    }
    yaxis(svg, a);
    svg.text((left + right) / 2, bottom + 34, "time in seconds", "axistitle", anchor::middle);
    svg.endgroup();

    if (note.empty()) {
        const size_t bins = e.db[0].size();
        // A label over each tap's first echo, on the other channel than the impulse; one that
        // would run into the previous label goes below it. The stems are drawn over the labels,
        // so that no label hides a level.
        svg.begingroup("taplabels");
        double lastx = -1e9, lasty = 0;
        for (const tapmark& m : taps) {
            size_t b = echobin(m.frame, t.seconds, static_cast<int>(bins));
            if (b >= bins || !(e.db[1][b] >= a.low))
                continue;
            double x = xtime((b + 0.5) / bins * t.seconds);
            double y = std::max(top + 12, ypos(a, e.db[1][b]) - 5);
            if (x - lastx < 36)
                y = std::max(y, lasty + 13);
            svg.text(x, y, m.label, "taplabel", anchor::middle);
            lastx = x;
            lasty = y;
        }
        svg.endgroup();
        const char* cls[] = {"leftstem", "rightstem"};
        const char* names[] = {"left output", "right output"};
        for (int ch = 0; ch < 2; ch++) {
            std::string d;
            for (size_t b = 0; b < bins; b++) {
                double v = e.db[ch][b];
                if (!(v >= a.low))
                    continue;
                // The two channels side by side where both sound in one pixel's span.
                double x = xtime((b + 0.5) / bins * t.seconds) + (ch ? 0.75 : -0.75);
                d += "M" + coordinate(x) + " " + coordinate(bottom) + "V" + coordinate(ypos(a, v));
            }
            svg.begingroup(cls[ch] + std::string("s"),
                           std::string(names[ch]) + ", loudest level in dB per pixel");
            svg.path(d, cls[ch]);
            svg.endgroup();
        }
    } else {
        svg.text((left + right) / 2, (top + bottom) / 2, note, "note", anchor::middle);
    }
    svg.rect(left, top, right - left, bottom - top, "frame");
    legend(svg, "leftstem", "left output", "rightstem", "right output");
    caption(svg, lines);
    return svg.finish();
}

std::string echotypename(int32_t type)
{
    const std::vector<std::string>& names = echoparameters()[echotypeparameter].items;
    if (type >= 1 && type <= static_cast<int32_t>(names.size()))
        return "type " + std::to_string(type) + " (" + names[type - 1] + ")";
    return "type " + std::to_string(type) + " (silent)";
}

std::string taptext(const echoparams& p, int t)
{
    return "tap " + std::to_string(t) + (p.tapon[t] == 1 ? ": on" : ": off") + ", volume " +
           plain(p.tapvol[t]) + ", " + plain(p.tapdelay[t]) + " ms, feedback " +
           plain(p.tapfeedback[t]);
}

// Whether the right channel's impulse gives the left one's response mirrored, as an effect
// that treats both channels alike does: the largest difference in dB between the two where
// either is heard.
double mirrordifference(const impulseresponses& r)
{
    const std::vector<double>& a = r.stream[0];
    const std::vector<double>& b = r.stream[1];
    double worst = 0;
    for (size_t k = 0; k < std::min(a.size(), b.size()); k++) {
        if (std::fabs(a[k]) < quietlevel && std::fabs(b[k]) < quietlevel)
            continue;
        double da = todb(std::fabs(a[k])), db = todb(std::fabs(b[k]));
        if (!std::isfinite(da) || !std::isfinite(db))
            return INFINITY;
        worst = std::max(worst, std::fabs(da - db));
    }
    return worst;
}

std::string echoplot(const std::string& title, const impulseresponses& r, bool settings,
                     const std::string& bytes)
{
    echosettings s = readechosettings(bytes);
    const echoparams& p = s.params;
    double last = lastsounding(r);
    timeaxis t = echotime(last);
    echolevels e = echobins(r, t.seconds, static_cast<int>(right - left));

    std::vector<std::string> lines;
    if (!settings) {
        lines.push_back("The DLL read no velmora.ini beside it: the echo is silent until its editor "
                        "or a settings file sets it.");
    } else {
        lines.push_back(echotypename(p.echotype) + "; " + taptext(p, 1) + "; " + taptext(p, 2));
        lines.push_back(taptext(p, 3) + "; " + taptext(p, 4));
    }
    double measured = r.stream[0].size() / 2 / framerate;
    lines.push_back("Measured through pluginproc: " + format("%.1f", measured) +
                    " s from an impulse on the left channel, less the response to silence (1e-7 "
                    "per tap).");
    std::string extra;
    bool growing = false;
    for (int t = 1; t <= 4; t++)
        growing = growing || (p.tapon[t] == 1 && p.tapfeedback[t] >= 1);
    if (growing && (p.echotype == echotypes::combine || p.echotype == echotypes::serial))
        extra = "A feedback of 1 or more: the echo grows without bound. ";
    if (r.stream[0].size() >= echocalls && last >= 0 &&
        last > (r.stream[0].size() - echoquietcalls) / 2 / framerate)
        extra += "Still sounding after 10 s. ";
    double mirror = mirrordifference(r);
    if (mirror > 0.01)
        extra += "The right channel's impulse does not give the same response mirrored (up to " +
                 format("%.2f", mirror) + " dB apart).";
    else
        extra += "An impulse on the right channel gives the same response, mirrored.";
    lines.push_back(extra);

    std::string note;
    if (!r.finite)
        note = "The echo grows without bound: a feedback of 1 or more.";
    else if (last < 0)
        note = "No output: the echo is silent.";
    std::vector<tapmark> taps;
    if (p.echotype == echotypes::combine || p.echotype == echotypes::serial) {
        for (int t = 1; t <= 4; t++) {
            if (p.tapon[t] != 1)
                continue;
            const size_t frames = static_cast<size_t>(delayinsamples(p.tapdelay[t], rates::standard) / tapstride);
            taps.push_back({frames, "tap " + std::to_string(t)});
        }
        std::sort(taps.begin(), taps.end(),
                  [](const tapmark& a, const tapmark& b) { return a.frame < b.frame; });
    }
    return echopicture(title, e, t, taps, wrap(lines), note);
}

// The picture at path, whole or not at all, as plughost writes every output: an existing file
// is replaced only by a complete one.
bool writepicture(const std::string& path, const std::string& svg)
{
    outfile out;
    if (!createout(out, path) || !writeout(out, svg.data(), svg.size()) || !commitout(out)) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), path.c_str());
        return false;
    }
    return true;
}

// User and kernel time of this process so far.
double processseconds()
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace

int plotmode(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: plughost plot <plugin.dll> <out.svg> [title]\n");
        return 2;
    }
    const std::string dllpath = utf8fullpath(argv[0]);
    const std::string outpath = argv[1];
    plugin p;
    if (!loadplugin(dllpath, p))
        return 1;
    if (!p.init) {
        std::fprintf(stderr, "plughost: %s has no plugininit\n", dllpath.c_str());
        return 1;
    }
    const bool echo = p.echo();
    const std::string settingsfile = settingspath(dllpath, p);
    std::string conflict = outputconflict(outpath, {{dllpath, "the plug-in"},
                                                    {settingsfile, "the plug-in's settings file"},
                                                    {selfpath(), "plughost itself"}});
    if (!conflict.empty()) {
        std::fprintf(stderr, "plughost: the output %s %s; nothing was written, name another output\n",
                     outpath.c_str(), conflict.c_str());
        return 1;
    }
    std::string bytes;
    readfile(settingsfile, bytes);
    const bool settings = p.init() == 0;
    if (!settings && GetFileAttributesW(widetext(settingsfile).c_str()) != INVALID_FILE_ATTRIBUTES)
        std::fprintf(stderr, "plughost: the settings file %s is there but cannot be read; the plug-in "
                             "runs on its start values: the echo is silent and the equalizer "
                             "outputs 0.0\n", settingsfile.c_str());
    else if (!settings)
        std::fprintf(stderr, "plughost: no settings file beside the plug-in; until it has one, "
                             "the echo is silent and the equalizer outputs 0.0\n");

    std::string dllname = dllpath.substr(dllpath.find_last_of("\\/") + 1);
    std::string what = echo ? "impulse response" : "magnitude response of each channel";
    std::string given = argc == 3 ? argv[2] : "";
    if (given.size() > 40) // what fits the picture's width beside the rest of the title
        given = given.substr(0, 37) + "...";
    std::string title = argc == 3 ? given + " (" + dllname + "): " + what : dllname + ": " + what;
    sampleproc proc = [&p](float x) { return p(x); };
    restartproc restart = [&p] { p.init(); };
    impulseresponses r = echo ? measureresponses(proc, restart, echocalls, echoquietcalls)
                              : measureresponses(proc, restart, eqcalls, 0);
    std::string svg = echo ? echoplot(title, r, settings, bytes) : eqplot(title, r, settings, bytes);
    if (!writepicture(outpath, svg))
        return 1;
    std::fprintf(stderr, "plughost: wrote %s, %s of %s measured over %.1f s, %.2f s of process time\n",
                 outpath.c_str(), what.c_str(), dllname.c_str(), r.stream[0].size() / 2 / framerate,
                 processseconds());
    return 0;
}
