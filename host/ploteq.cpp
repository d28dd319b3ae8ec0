// The equalizer's picture: each channel's magnitude response on a logarithmic axis from
// 20 Hz to 20 kHz, the two crossover frequencies and the mid frequency marked.
#include "host/plotpictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/values.h"
#include "common/windowplace.h"
#include "equalizer/description.h"
#include "equalizer/design.h"
#include "equalizer/settings.h"
#include "host/plotframe.h"
#include "host/svg.h"

using namespace plotframe;

namespace {

// The decibel axis of the equalizer: the curves with a little room, at least 12 dB, at most 60.
axis eqaxis(const eqcurves& c)
{
    // Both channels share one axis, so the range is gathered over the two of them. Infinite gains
    // are left out, since a single one would make the span infinite.
    double lo = INFINITY, hi = -INFINITY;
    for (int ch = 0; ch < 2; ch++)
        for (double v : c.db[ch])
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
    // No finite gain at all, as with a silent response: a fixed range keeps the arithmetic below
    // away from infinities.
    if (!std::isfinite(lo))
        return {-24, 12, 6};
    lo -= 1;
    hi += 1;
    if (hi - lo < 12) {
        double centre = (hi + lo) / 2;
        lo = centre - 6;
        hi = centre + 6;
    }
    // The top is kept and the bottom given up, so a deep notch cannot squeeze the rest of the
    // curve flat.
    lo = std::max(lo, hi - 60);
    double step = nicestep(hi - lo, 8, {1, 2, 3, 5, 6, 10, 12, 20});
    // Rounding outward to whole steps puts a line at 0 dB whenever it is in range, and can stretch
    // the axis past 60: -53 to 7 with step 10 becomes -60 to 10.
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step, step};
}

// Three decades over 720 units, 240 to a decade: 20 Hz falls at 60, 200 Hz at 300, 20 kHz at 780.
// Nothing is clamped, and f must be above zero.
double xfreq(double f) { return left + std::log10(f / 20.0) / std::log10(1000.0) * (right - left); }

// A vertical line at f hertz; mid picks its style and the row its label stands in.
struct eqmark {
    double f;
    std::string label;
    bool mid;
};

std::string eqpicture(const std::string& title, const eqcurves& c, const std::vector<eqmark>& marks,
                      const std::vector<std::string>& lines, const std::string& note)
{
    // The height follows from the number of lines, so they must arrive already wrapped.
    svgdoc svg(width, pictureheight(lines.size()), style);
    svg.text(width / 2.0, 22, title, "title", anchor::middle);
    axis a = eqaxis(c);
    svg.begingroup("axes");
    // Unlabelled lines at 30, 40, 60 ... 9000 Hz; 20, 50, 100, 200, 500 ... carry labels.
    for (double decade = 10; decade <= 10000; decade *= 10)
        for (int m : {3, 4, 6, 7, 8, 9})
            if (decade * m > 20 && decade * m < 20000)
                svg.line(xfreq(decade * m), top, xfreq(decade * m), bottom, "minor");
    // The two arrays run in parallel, and the loop's bound is their common length.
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
        // xfreq would place such a mark outside the frame.
        if (m.f < 20 || m.f > 20000)
            continue;
        double x = xfreq(m.f);
        svg.line(x, top, x, bottom, m.mid ? "mid" : "cross");
        // Separate rows keep the mid label clear of a crossover's label at a nearby frequency.
        svg.text(x, m.mid ? 44 : 60, m.label, m.mid ? "midlabel" : "crosslabel", anchor::middle);
    }
    svg.endgroup();

    // A note takes the place of the curves; the axes and marks stay.
    if (note.empty()) {
        const char* names2[] = {"left", "right"};
        for (int ch = 0; ch < 2; ch++) {
            std::vector<std::pair<double, double>> points;
            for (size_t i = 0; i < c.freqs.size(); i++)
                points.push_back({xfreq(c.freqs[i]), ypos(a, c.db[ch][i])});
            // An infinite gain was put at the axis's end by ypos, so the polyline gets finite
            // heights.
            svg.begingroup(std::string(names2[ch]) + "curve", std::string(names2[ch]) + " channel, magnitude in dB");
            svg.polyline(points, names2[ch]);
            svg.endgroup();
        }
    } else {
        plotframe::note(svg, note);
    }
    return finish(svg, "left", "left channel", "right", "right channel", lines);
}

std::string hertz(int32_t f) { return std::to_string(f) + " Hz"; }

} // namespace

std::string eqplot(const std::string& title, const impulseresponses& r, bool settings, const std::string& bytes)
{
    eqparams p{};
    windowplace w{};
    readeqsettings(bytes, p, w);
    numericfromtexts(p);
    // Needed for the crossover marks and their caption; the curves come from the measured response
    // r.
    eqdesign d = designcoefficients(p);
    // 361 points make 360 intervals over 720 units, one point every 2 units of the plot's width.
    eqcurves c = eqresponse(r, loggrid(20, 20000, 361));

    std::vector<std::string> lines;
    std::vector<eqmark> marks;
    std::string note;
    if (!settings) {
        lines.push_back("The DLL read no velbrin.ini beside it: it outputs 0.0 until its editor or "
                        "a settings file sets it.");
    } else {
        std::string values;
        for (int i = 0; i < eqparametercount; i++)
            values += (i ? ", " : "") + parametertext(eqparameters()[i], eqvalue(p, i));
        lines.push_back(values);
        if (p.type == eqtypes::off) {
            lines.push_back("Bypassed: only the output gain applies.");
        } else {
            // A crossover at or above the limit is tuned to the limit (and mixed at mid gain).
            int32_t lowf = std::min(d.lowf, crosslimit()), highf = std::min(d.highf, crosslimit());
            // Takes the frequency after the cut to the limit and the one before it; the latter
            // decides whether the limit is mentioned.
            auto crossover = [](int32_t f, int32_t designed) {
                return hertz(f) + (designed >= crosslimit() ? " (the limit)" : "");
            };
            lines.push_back("Crossovers at " + crossover(lowf, d.lowf) + " and " + crossover(highf, d.highf)
                            + " (grey), the mid frequency in green.");
            marks.push_back({static_cast<double>(lowf), hertz(lowf), false});
            marks.push_back({static_cast<double>(highf), hertz(highf), false});
            // The mid frequency is not cut to the crossover limit; outside 20 Hz to 20 kHz
            // eqpicture drops its mark.
            marks.push_back({static_cast<double>(p.midfreq), "mid " + hertz(p.midfreq), true});
        }
    }
    lines.push_back("Measured through pluginproc: 1 s from an impulse on each channel, less the "
                    "response to silence (the filters' offset).");
    // Silent until one gain exceeds -200 dB, a magnitude of 1e-10; minus infinity, the level of an
    // exact zero, does not count.
    bool silent = true;
    for (int ch = 0; ch < 2; ch++)
        for (double v : c.db[ch])
            if (std::isfinite(v) && v > -200)
                silent = false;
    // Asked before silence: NaN or infinite samples in a channel's response end up as gains of
    // minus infinity, which would pass for a silent output.
    if (!r.finite)
        note = "The output is not finite: the filters are unstable with these settings.";
    else if (silent)
        note = "No output: every filtered sample is 0.0.";
    return eqpicture(title, c, marks, wrap(lines), note);
}
