// The echo's picture: the level in dB of each output channel, the loudest in each pixel's span
// of time, from the impulse until every train has stayed quiet for longer than a tap can
// delay (or 10 s); each tap's first echo labelled.
#include "host/plotpictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "echo/description.h"
#include "echo/engine.h"
#include "echo/settings.h"
#include "host/plotframe.h"
#include "host/svg.h"

using namespace plotframe;

namespace {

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
            svg.begingroup(cls[ch] + std::string("s"), std::string(names[ch]) + ", loudest level in dB per pixel");
            svg.path(d, cls[ch]);
            svg.endgroup();
        }
    } else {
        plotframe::note(svg, note);
    }
    return finish(svg, "leftstem", "left output", "rightstem", "right output", lines);
}

// A tap's four parameters: "echo1 on, echo1 volume 70 %, echo1 delay 250 ms, echo1 feedback
// 60 %".
std::string taptext(const echoparams& p, int tap)
{
    std::string text;
    for (tapfield f : {tapfield::on, tapfield::vol, tapfield::delay, tapfield::feedback}) {
        const int i = echotapparameter(tap, f);
        text += (text.empty() ? "" : ", ") + parametertext(echoparameters()[i], echovalue(p, i));
    }
    return text;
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

} // namespace

std::string echoplot(const std::string& title, const impulseresponses& r, bool settings, const std::string& bytes)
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
        // A line for each tap, the type before the first.
        const parameter& type = echoparameters()[echotypeparameter];
        lines.push_back(parametertext(type, echovalue(p, echotypeparameter)) + "; " + taptext(p, 1));
        for (int t = 2; t <= 4; t++)
            lines.push_back(taptext(p, t));
    }
    double measured = r.stream[0].size() / 2 / framerate;
    lines.push_back("Measured through pluginproc: " + format("%.1f", measured)
                    + " s from an impulse on the left channel, less the response to silence (1e-7 "
                      "per tap).");
    std::string extra;
    bool growing = false;
    for (int t = 1; t <= 4; t++)
        growing = growing || (p.tapon[t] == 1 && p.tapfeedback[t] >= 1);
    if (growing && (p.echotype == echotypes::combine || p.echotype == echotypes::serial))
        extra = "A feedback of 1 or more: the echo grows without bound. ";
    if (r.stream[0].size() >= echocalls && last >= 0 && last > (r.stream[0].size() - echoquietcalls) / 2 / framerate)
        extra += "Still sounding after 10 s. ";
    double mirror = mirrordifference(r);
    if (mirror > 0.01)
        extra += "The right channel's impulse does not give the same response mirrored (up to " + format("%.2f", mirror)
            + " dB apart).";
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
            // The engine's delay, in frames of the interleaved stream.
            const size_t frames = static_cast<size_t>(delayinsamples(p.tapdelay[t], rates::standard) / tapstride);
            taps.push_back({frames, "tap " + std::to_string(t)});
        }
        std::sort(taps.begin(), taps.end(), [](const tapmark& a, const tapmark& b) { return a.frame < b.frame; });
    }
    return echopicture(title, e, t, taps, wrap(lines), note);
}
