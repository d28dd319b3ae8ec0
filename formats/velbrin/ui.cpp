// velbrin's editor: the DLL editor's controls in its order (the three gains, the mid
// frequency, the order, the type, the output gain), the factory presets, and the magnitude
// response of what is set, measured through the engine's own filters at the instance's rate.
#include <DistrhoUI.hpp>

#include <cmath>
#include <cstdio>

#include "equalizer/description.h"
#include "formats/ui/editor.h"
#include "formats/ui/measure.h"
#include "formats/velbrin/presets.h"
#include "formats/velbrin/table.h"

START_NAMESPACE_DISTRHO

namespace {

constexpr double dbrange = 24; // the graph shows -24 .. +24 dB

} // namespace

// remeasure stores the curve and the latency, and drawgraph only paints what is stored, so drawing
// runs no engine. The controls' values and the sample rate are read afresh in both.
class velbrinui : public effecteditor {
public:
    // The 361 points make 360 steps over three decades, 120 to each.
    velbrinui()
        : effecteditor(velbrintable(), {{eqlow, eqmid, eqhigh, eqmidfreq}, {eqorder, eqtype, eqgain}},
                       editorpresets(eqparameters(), velbrinpresets, velbrinpresetcount), 260)
        , frequencies(logfrequencies(361))
    {
    }

protected:
    void remeasure() override
    {
        const int rate = static_cast<int>(std::lround(getSampleRate()));
        // The curve may be shorter than frequencies, because points from half the rate up are
        // dropped.
        curve = eqresponse(current(), rate, frequencies);
        latency = eqlatency(current(), rate);
    }

    void drawgraph(float x, float y, float w, float h) override
    {
        const float gh = graphpanel(x, y, w, h);
        // Logarithmic axis: 20 Hz falls on the left edge, 200 Hz a third of the way across and 20
        // kHz on the right edge.
        auto fx = [&](double f) { return x + static_cast<float>(std::log(f / 20.0) / std::log(1000.0)) * w; };
        auto fy = [&](double db) {
            // Clamping keeps the curve inside the panel. +24 dB maps to the top, +12 dB to a
            // quarter of the way down and -24 dB to the bottom.
            const double c = std::min(std::max(db, -dbrange), dbrange);
            return y + static_cast<float>((dbrange - c) / (2 * dbrange)) * gh;
        };
        fontSize(10);
        textAlign(ALIGN_LEFT | ALIGN_TOP);
        // Steps of 6 are exact in a double, so the comparisons with 0 below hit the middle line.
        for (double db = -dbrange; db <= dbrange; db += 6) {
            beginPath();
            moveTo(x, fy(db));
            lineTo(x + w, fy(db));
            strokeColor(db == 0 ? Color(110, 116, 128) : Color(52, 56, 64));
            strokeWidth(1);
            stroke();
            char label[16];
            std::snprintf(label, sizeof label, "%+.0f dB", db);
            fillColor(Color(130, 136, 146));
            text(x + 3, fy(db) + 1, db == 0 ? "0 dB" : label, nullptr);
        }
        // The labels keep the fill colour and the lines the width set in the loop above. 5000 is
        // written as 5k.
        for (double f : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0}) {
            beginPath();
            moveTo(fx(f), y);
            lineTo(fx(f), y + gh);
            strokeColor(Color(52, 56, 64));
            stroke();
            char label[16];
            std::snprintf(label, sizeof label, f >= 1000 ? "%.0fk" : "%.0f", f >= 1000 ? f / 1000 : f);
            text(fx(f) + 2, y + gh - 12, label, nullptr);
        }
        // The mid frequency, where the mid band sits.
        const double mid = current()[eqmidfreq];
        beginPath();
        moveTo(fx(mid), y);
        lineTo(fx(mid), y + gh);
        strokeColor(Color(96, 170, 230, 0.35f));
        stroke();
        // Before the first measurement there is no curve to stroke.
        if (!curve.empty()) {
            beginPath();
            for (size_t k = 0; k < curve.size(); ++k) {
                if (k == 0)
                    moveTo(fx(frequencies[k]), fy(curve[k]));
                else
                    lineTo(fx(frequencies[k]), fy(curve[k]));
            }
            strokeColor(Color(240, 200, 90));
            strokeWidth(2);
            stroke();
        }
        const int rate = static_cast<int>(std::lround(getSampleRate()));
        char caption[160];
        // The latency in samples becomes milliseconds through the rate: 4 samples at 48000 Hz read
        // 0.08 ms. The type's text need only live until this call returns, and a caption too long
        // for the buffer is cut.
        std::snprintf(caption, sizeof caption, "type %s, order %.0f, latency %d samples (%.2f ms) at %d Hz",
                      valuestring(eqtype, current()[eqtype]).c_str(), current()[eqorder], latency,
                      1000.0 * latency / rate, rate);
        fontSize(12);
        fillColor(Color(200, 204, 210));
        text(x, y + gh + 3, caption, nullptr);
    }

private:
    std::vector<double> frequencies;
    std::vector<double> curve;
    // In samples, 0 until remeasure has run.
    int latency = 0;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velbrinui)
};

UI* createUI() { return new velbrinui(); }

END_NAMESPACE_DISTRHO
