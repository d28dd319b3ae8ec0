// velmora's editor: the DLL editor's controls in its order (for each tap on or off, volume,
// delay and feedback; the type), the factory presets, and a time line of the taps over the
// first second of the echo train, as an engine of the editor's own makes it.
#include <DistrhoUI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "echo/description.h"
#include "formats/ui/editor.h"
#include "formats/ui/measure.h"
#include "formats/velmora/presets.h"
#include "formats/velmora/table.h"

START_NAMESPACE_DISTRHO

namespace {

std::vector<std::vector<int>> rows()
{
    std::vector<std::vector<int>> r;
    for (int t = 1; t <= 4; ++t)
        r.push_back({echotapparameter(t, tapfield::on), echotapparameter(t, tapfield::vol),
                     echotapparameter(t, tapfield::delay), echotapparameter(t, tapfield::feedback)});
    r.push_back({echotypeparameter});
    return r;
}

constexpr double floordb = -60; // the train's level is drawn from here up

} // namespace

class velmoraui : public effecteditor {
public:
    velmoraui()
        : effecteditor(velmoratable(), rows(), editorpresets(echoparameters(), velmorapresets, velmorapresetcount), 220)
    {
    }

protected:
    void remeasure() override
    {
        const int rate = static_cast<int>(std::lround(getSampleRate()));
        const std::vector<float> train = echotrain(current(), rate, rate);
        // The loudest of each of 600 spans of the first second, in dB.
        levels.assign(600, floordb);
        for (size_t i = 0; i < train.size(); ++i) {
            double& l = levels[i * levels.size() / train.size()];
            if (train[i] > 0)
                l = std::max(l, 20.0 * std::log10(train[i]));
        }
    }

    void drawgraph(float x, float y, float w, float h) override
    {
        const float gh = graphpanel(x, y, w, h);
        // The time line runs to the longest delay of a tap that is on, and at least a second.
        double longest = 1000;
        for (int t = 1; t <= 4; ++t)
            if (current()[echotapparameter(t, tapfield::on)] >= 0.5)
                longest = std::max(longest, current()[echotapparameter(t, tapfield::delay)]);
        auto tx = [&](double ms) { return x + static_cast<float>(ms / longest) * w; };
        auto ly = [&](double db) {
            return y + gh - static_cast<float>((std::max(db, floordb) - floordb) / (6 - floordb)) * gh;
        };
        fontSize(10);
        textAlign(ALIGN_LEFT | ALIGN_TOP);
        for (double db = 0; db >= floordb; db -= 12) {
            beginPath();
            moveTo(x, ly(db));
            lineTo(x + w, ly(db));
            strokeColor(Color(52, 56, 64));
            strokeWidth(1);
            stroke();
            char label[16];
            std::snprintf(label, sizeof label, "%.0f dB", db);
            fillColor(Color(130, 136, 146));
            text(x + 3, ly(db) + 1, label, nullptr);
        }
        for (double ms = 250; ms < longest; ms += 250) {
            char label[16];
            std::snprintf(label, sizeof label, "%.0f ms", ms);
            text(tx(ms) + 2, y + gh - 12, label, nullptr);
        }
        // The echo train of the first second.
        beginPath();
        for (size_t i = 0; i < levels.size(); ++i) {
            const float px = tx(1000.0 * i / levels.size());
            moveTo(px, ly(floordb));
            lineTo(px, ly(levels[i]));
        }
        strokeColor(Color(96, 170, 230, 0.7f));
        stroke();
        // Each tap that is on: its delay and its volume.
        fontSize(11);
        for (int t = 1; t <= 4; ++t) {
            if (current()[echotapparameter(t, tapfield::on)] < 0.5)
                continue;
            const double ms = current()[echotapparameter(t, tapfield::delay)];
            const double vol = current()[echotapparameter(t, tapfield::vol)] / 100.0;
            const double db = vol > 0 ? 20 * std::log10(vol) : floordb;
            beginPath();
            moveTo(tx(ms), ly(floordb));
            lineTo(tx(ms), ly(db));
            strokeColor(Color(240, 200, 90));
            strokeWidth(2);
            stroke();
            beginPath();
            circle(tx(ms), ly(db), 4);
            fillColor(Color(240, 200, 90));
            fill();
            char label[48];
            std::snprintf(label, sizeof label, "echo%d %.0f ms %.0f %%", t, ms, vol * 100);
            fillColor(Color(225, 228, 232));
            text(tx(ms) + 5, ly(db) - 14 + 12 * ((t - 1) % 2), label, nullptr);
        }
        char caption[96];
        std::snprintf(caption, sizeof caption, "type %s; taps to %.0f ms, the first second of the echo train",
                      valuestring(echotypeparameter, current()[echotypeparameter]).c_str(), longest);
        fontSize(12);
        fillColor(Color(200, 204, 210));
        textAlign(ALIGN_LEFT | ALIGN_TOP);
        text(x, y + gh + 3, caption, nullptr);
    }

private:
    std::vector<double> levels;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(velmoraui)
};

UI* createUI() { return new velmoraui(); }

END_NAMESPACE_DISTRHO
