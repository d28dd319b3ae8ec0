// The native half of the equalizer plot test: the core's steady-state gain for a sine at
// 50 Hz, at the mid frequency and at 15 kHz, the same sine on both channels.
//
//   plot_expect_eq <output file> <work folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/values.h"
#include "equalizer/filterbank.h"
#include "equalizer/instance.h"
#include "equalizer/settings.h"
#include "tests/host/plot/plotcases.h"

namespace {

// Least squares of y = a + b sin + c cos over the samples given: the amplitude of the sine
// part, whatever the constant the filters add.
double amplitude(const std::vector<double>& y, double w, size_t first)
{
    double m[3][4] = {};
    for (size_t n = first; n < y.size(); n++) {
        double base[3] = {1, std::sin(w * n), std::cos(w * n)};
        for (int r = 0; r < 3; r++) {
            for (int k = 0; k < 3; k++)
                m[r][k] += base[r] * base[k];
            m[r][3] += base[r] * y[n];
        }
    }
    for (int p = 0; p < 3; p++)
        for (int r = 0; r < 3; r++) {
            if (r == p)
                continue;
            double f = m[r][p] / m[p][p];
            for (int k = 0; k < 4; k++)
                m[r][k] -= f * m[p][k];
        }
    double b = m[1][3] / m[1][1], c = m[2][3] / m[2][2];
    return std::hypot(b, c);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plot_expect_eq <output file> <work folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "velbrin.ini").string();
    std::ofstream out(argv[1], std::ios::binary);
    out.precision(12);
    const size_t frames = 66150, settled = 44100; // 1.5 s, the last half second measured
    const double input = 0.5;
    for (size_t i = 0; i < plotcases::eqcases.size(); i++) {
        const plotcases::eqcase& c = plotcases::eqcases[i];
        if (!writefile(ini, plotcases::eqini(c)))
            return 1;
        for (double f : plotcases::eqfrequencies(c)) {
            if (!loadeqsettings(ini))
                return 1;
            const double w = 2 * 3.14159265358979323846 * f / 44100;
            std::vector<double> y[2] = {std::vector<double>(frames), std::vector<double>(frames)};
            for (size_t n = 0; n < frames; n++) {
                float x = static_cast<float>(input * std::sin(w * n));
                for (int ch = 0; ch < 2; ch++)
                    y[ch][n] = eqbank.process(x);
            }
            for (int ch = 0; ch < 2; ch++) {
                double db = 20 * std::log10(amplitude(y[ch], w, settled) / input);
                out << i << ' ' << f << ' ' << ch << ' ' << db << '\n';
                std::printf("%s: %g Hz, channel %d, %.4f dB\n", c.name, f, ch, db);
            }
        }
    }
    return out.good() ? 0 : 1;
}
