// The numbers of plughost plot against the native core: the DLL, measured with the plot's own
// code, against what the core computed natively for the same settings (plot_expect_echo,
// plot_expect_eq). The equalizer's gain at 50 Hz, the mid frequency and 15 kHz within 0.1 dB
// of the core's steady-state gain for a sine; the echo's spikes where the taps' delays put
// them, at the core's levels.
//
//   plot_test <velmora.dll or velbrin.dll> <native expectations> <work folder>
#include <windows.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/values.h"
#include "host/plot.h"
#include "host/plugin.h"
#include "tests/host/plot/plotcases.h"
#include "tests/support/check.h"
#include "tests/support/plugincopy.h"

namespace {

std::string dllpath, nativepath, workdir;

struct loadedeffect {
    plugin p;
    std::string ini;
    bool ok = false;
};

// A copy of the DLL in a folder of its own, loaded once; its settings file is rewritten for
// every case, and plugininit rereads it at each run.
loadedeffect& effect()
{
    static loadedeffect e;
    static bool tried = false;
    if (tried)
        return e;
    tried = true;
    std::string name = dllpath.substr(dllpath.find_last_of("\\/") + 1);
    std::string folder = workdir;
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string copy = folder + "\\" + name;
    if (!CopyFileA(dllpath.c_str(), copy.c_str(), FALSE) || !loadplugin(copy, e.p) || !e.p.init)
        return e;
    e.ini = plugincopy::freshfolder(folder, e.p.c ? "velmora.ini" : "velbrin.ini") + "\\"
        + (e.p.c ? "velmora.ini" : "velbrin.ini");
    e.ok = true;
    return e;
}

impulseresponses measurewith(loadedeffect& e, const std::string& ini, bool echo)
{
    EXPECT_TRUE(writefile(e.ini, ini)) << e.ini;
    sampleproc proc = [&e](float x) { return e.p(x); };
    restartproc restart = [&e] { EXPECT_EQ(e.p.init(), 0) << "plugininit did not read " << e.ini; };
    return echo ? measureresponses(proc, restart, echocalls, echoquietcalls)
                : measureresponses(proc, restart, eqcalls, 0);
}

// The native file's lines, each split into its numbers.
std::vector<std::vector<double>> expectations()
{
    std::vector<std::vector<double>> rows;
    std::ifstream in(nativepath);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        double v;
        while (fields >> v)
            row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

TEST_CASE(echo_spikes_at_the_tap_delays_with_the_cores_levels)
{
    loadedeffect& e = effect();
    if (!e.ok)
        check::skip("not the echo's DLL, or it did not load");
    if (!e.p.c)
        check::skip("the equalizer's DLL: the echo's cases do not apply");
    std::vector<std::vector<double>> rows = expectations();
    EXPECT_TRUE(!rows.empty()) << "no native expectations in " << nativepath;
    for (size_t i = 0; i < plotcases::echocases.size(); i++) {
        const plotcases::echocase& c = plotcases::echocases[i];
        impulseresponses r = measurewith(e, plotcases::echoini(c), true);
        EXPECT_TRUE(r.finite) << c.name;
        echolevels bins = echobins(r, 10.0, 720);
        for (const std::vector<double>& row : rows) {
            if (row.size() != 3 || row[0] != i)
                continue;
            size_t call = static_cast<size_t>(row[1]);
            double expected = row[2];
            double level = levelafter(r, call);
            EXPECT_TRUE(std::fabs(level - expected) < 0.01)
                << c.name << ": at call " << call << " the plot has " << level << " dB, the core " << expected << " dB";
            // A spike: the frames on either side of it, on its channel, are far below it.
            EXPECT_TRUE(levelafter(r, call - 2) < expected - 20 && levelafter(r, call + 2) < expected - 20)
                << c.name << ": no spike at call " << call << ": " << levelafter(r, call - 2) << ", " << level << ", "
                << levelafter(r, call + 2) << " dB";
            // The same level with the impulse on the right channel, and in the drawn bins.
            double mirrored = 20 * std::log10(std::fabs(r.stream[1][call]));
            EXPECT_TRUE(std::fabs(mirrored - level) < 0.01)
                << c.name << ": the right channel's impulse gives " << mirrored << " dB at call " << call;
            size_t bin = echobin(call / 2, 10.0, 720);
            EXPECT_TRUE(bin < 720 && bins.db[call % 2][bin] >= expected - 0.01)
                << c.name << ": the picture's bin " << bin << " shows " << bins.db[call % 2][bin] << " dB";
        }
        // Between the impulse and the first echo nothing is heard: the constant the taps add
        // to every output (-140 dB each) is gone with the response to silence.
        size_t first = plotcases::firstecho(c.delay[1]);
        if (first > 4)
            EXPECT_TRUE(levelafter(r, first - 2) < -200)
                << c.name << ": " << levelafter(r, first - 2) << " dB before the first echo";
    }
}

TEST_CASE(echo_measuring_ends_when_the_trains_fall_below_90_db_or_after_10_s)
{
    loadedeffect& e = effect();
    if (!e.ok || !e.p.c)
        check::skip("not the echo's DLL");
    const plotcases::echocase& starter = plotcases::echocases[0];
    impulseresponses r = measurewith(e, plotcases::echoini(starter), true);
    double measured = r.stream[0].size() / 2 / framerate, last = lastsounding(r);
    EXPECT_TRUE(last > 3 && last < 6) << "the starter's trains last until " << last << " s";
    // Quiet for longer than the longest delay a tap can read, then no further.
    EXPECT_TRUE(measured > last + 2.17 && measured < last + 2.2)
        << "measured " << measured << " s for trains that end at " << last << " s";

    const plotcases::echocase& longtrain = plotcases::echocases[3];
    r = measurewith(e, plotcases::echoini(longtrain), true);
    EXPECT_EQ(r.stream[0].size(), echocalls) << "feedback 0.95 at 180 ms still sounds after 10 s";
    EXPECT_EQ(r.stream[1].size(), echocalls);
}

TEST_CASE(equalizer_gain_at_50_hz_mid_and_15_khz_within_a_tenth_of_a_db)
{
    loadedeffect& e = effect();
    if (!e.ok)
        check::skip("the DLL did not load");
    if (e.p.c)
        check::skip("the echo's DLL: the equalizer's cases do not apply");
    std::vector<std::vector<double>> rows = expectations();
    EXPECT_TRUE(!rows.empty()) << "no native expectations in " << nativepath;
    for (size_t i = 0; i < plotcases::eqcases.size(); i++) {
        const plotcases::eqcase& c = plotcases::eqcases[i];
        impulseresponses r = measurewith(e, plotcases::eqini(c), false);
        EXPECT_TRUE(r.finite) << c.name;
        std::vector<double> own[2] = {ownchannel(r, 0), ownchannel(r, 1)};
        for (const std::vector<double>& row : rows) {
            if (row.size() != 4 || row[0] != i)
                continue;
            double f = row[1], expected = row[3];
            int ch = static_cast<int>(row[2]);
            double gain = gainat(own[ch], f);
            EXPECT_TRUE(std::fabs(gain - expected) < 0.1)
                << c.name << ", channel " << ch << ", " << f << " Hz: the plot has " << gain << " dB, the core's sine "
                << expected << " dB";
        }
        // The curve the picture draws is made of the same numbers.
        eqcurves curves = eqresponse(r, {50});
        EXPECT_TRUE(std::fabs(curves.db[0][0] - gainat(own[0], 50)) < 1e-9) << c.name;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: plot_test <effect.dll> <native expectations> <work folder>\n");
        return 2;
    }
    dllpath = check::winpath(argv[1]);
    nativepath = check::winpath(argv[2]);
    workdir = check::winpath(argv[3]);
    return check::runall(argc, argv);
}
