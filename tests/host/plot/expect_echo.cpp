// The native half of the echo plot test: the core's own output, less its output for silence,
// at each tap's first echo and the next one of its train, after an impulse on the left.
//
//   plot_expect_echo <output file> <work folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/values.h"
#include "echo/instance.h"
#include "echo/settings.h"
#include "tests/host/plot/plotcases.h"

namespace {

// The stream from a fresh start (the settings file read again) for input[0..], zeros after.
std::vector<float> run(const std::string& ini, size_t calls, bool impulse)
{
    if (!loadechosettings(ini))
        return {};
    std::vector<float> out(calls);
    for (size_t k = 0; k < calls; k++)
        out[k] = echoinstance.process(impulse && k == 0 ? 1.0f : 0.0f);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: plot_expect_echo <output file> <work folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "velmora.ini").string();
    std::ofstream out(argv[1], std::ios::binary);
    out.precision(12);
    for (size_t i = 0; i < plotcases::echocases.size(); i++) {
        const plotcases::echocase& c = plotcases::echocases[i];
        if (!writefile(ini, plotcases::echoini(c)))
            return 1;
        std::vector<size_t> calls = plotcases::echocalls(c);
        size_t length = 0;
        for (size_t k : calls)
            length = std::max(length, k + 3);
        std::vector<float> silence = run(ini, length, false), impulse = run(ini, length, true);
        if (silence.empty() || impulse.empty())
            return 1;
        for (size_t k : calls) {
            double level = std::fabs(static_cast<double>(impulse[k]) - silence[k]);
            out << i << ' ' << k << ' ' << 20 * std::log10(level) << '\n';
            std::printf("%s: call %zu, %.4f dB\n", c.name, k, 20 * std::log10(level));
        }
    }
    return out.good() ? 0 : 1;
}
