// The curve velbrin's editor draws agrees with the response measured through the plug-in
// itself: for each factory preset, the editor's data (formats/ui/measure.h, what the editor
// computes and draws) against the real LV2 plug-in run on an impulse, transformed at the same
// frequencies, within 0.5 dB wherever the response is above -60 dB.
//   curve SHAREDOBJECT URI (velbrin's LV2 plug-in)
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include "equalizer/description.h"
#include "formats/ui/measure.h"
#include "formats/velbrin/presets.h"
#include "tests/formats/lv2load.h"

namespace {

constexpr uint32_t block = 1024;
constexpr int rate = 44100; // lv2load's instances run at 44100 Hz

// The plug-in's left output for the input on the left (nothing on the right), one second.
std::vector<double> runplugin(const LV2_Descriptor* d, const std::vector<double>& settings, bool impulse)
{
    std::vector<float> values(settings.begin(), settings.end());
    float in[2][block] = {}, out[2][block];
    alignas(8) uint8_t events[128];
    lv2load::noevents(events, sizeof events);
    LV2_Handle h = lv2load::instantiate(d, block);
    if (h == nullptr)
        return {};
    float* const inputs[2] = {in[0], in[1]};
    float* const outputs[2] = {out[0], out[1]};
    lv2load::connect(d, h, inputs, outputs, events, values.data(), static_cast<uint32_t>(values.size()));
    if (d->activate != nullptr)
        d->activate(h);
    std::vector<double> left;
    for (int done = 0; done < rate; done += static_cast<int>(block)) {
        in[0][0] = impulse && done == 0 ? 1.0f : 0.0f;
        d->run(h, block);
        left.insert(left.end(), out[0], out[0] + block);
    }
    left.resize(rate);
    if (d->deactivate != nullptr)
        d->deactivate(h);
    d->cleanup(h);
    return left;
}

double magnitudedb(const std::vector<double>& h, double f)
{
    std::complex<double> sum = 0;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -2.0 * 3.14159265358979323846 * f * static_cast<double>(n) / rate);
    return 20.0 * std::log10(std::max(std::abs(sum), 1e-10));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: curve SHAREDOBJECT URI\n");
        return 2;
    }
    const LV2_Descriptor* d = lv2load::descriptor(argv[1], argv[2]);
    if (d == nullptr)
        return 1;
    const std::vector<parameter>& table = eqparameters();
    // Every 8th of the editor's frequencies: the direct transform here is slow, the curve smooth.
    const std::vector<double> all = logfrequencies(361);
    int failures = 0;
    for (uint32_t p = 0; p < velbrinpresetcount; ++p) {
        std::vector<double> settings(table.size());
        for (size_t i = 0; i < table.size(); ++i)
            settings[i] = table[i].filedefault;
        eachpresetvalue(velbrinpresets[p], table, [&settings](size_t i, float value) { settings[i] = value; });
        const std::vector<double> drawn = eqresponse(settings, rate, all);
        const std::vector<double> with = runplugin(d, settings, true), without = runplugin(d, settings, false);
        if (with.empty() || drawn.size() != all.size()) {
            std::fprintf(stderr, "%s: no measurement\n", velbrinpresets[p].name);
            return 1;
        }
        std::vector<double> h(with.size());
        for (size_t n = 0; n < h.size(); ++n)
            h[n] = with[n] - without[n];
        double worst = 0;
        for (size_t k = 0; k < all.size(); k += 8) {
            const double measured = magnitudedb(h, all[k]);
            if (measured < -60 && drawn[k] < -60)
                continue;
            worst = std::max(worst, std::fabs(measured - drawn[k]));
        }
        const bool ok = worst <= 0.5;
        failures += !ok;
        std::printf("%s %s: drawn against measured, largest difference %.4f dB\n", ok ? "ok  " : "FAIL",
                    velbrinpresets[p].name, worst);
    }
    return failures == 0 ? 0 : 1;
}
