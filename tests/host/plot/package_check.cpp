// The unpacked package's factory presets, each read with the effects' own preset reader (the
// code the DLL carries), put beside a copy of the package's DLL as its settings file, and
// measured through the DLL: every preset loads, is heard, and does what its name says.
//
//   package_check <unpacked package folder> <work folder>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/values.h"
#include "common/windowplace.h"
#include "echo/settings.h"
#include "equalizer/settings.h"
#include "host/plot.h"
#include "host/plugin.h"
#include "tests/support/check.h"

namespace {

std::string package, workdir;

std::vector<std::string> presetfiles(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((package + "\\save\\" + pattern).c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

std::string stemof(const std::string& name) { return name.substr(0, name.find('.')); }

// A copy of the package's DLL in a folder of its own, with the given settings file beside it,
// loaded and read: false, with the reason reported, when any of that fails.
bool loadwith(const std::string& stem, const char* dllname, const char* ininame, const std::string& settings, plugin& p)
{
    std::string folder = workdir + "\\" + stem;
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string copy = folder + "\\" + dllname;
    bool ok = CopyFileA((package + "\\" + dllname).c_str(), copy.c_str(), FALSE)
        && writefile(folder + "\\" + ininame, settings) && loadplugin(copy, p) && p.init;
    EXPECT_TRUE(ok) << stem << ": the package's " << dllname << " did not load in " << folder;
    if (ok)
        EXPECT_EQ(p.init(), 0) << stem << ": plugininit did not read the preset's settings";
    return ok;
}

impulseresponses measurethrough(plugin& p, bool echo)
{
    sampleproc proc = [&p](float x) { return p(x); };
    restartproc restart = [&p] { p.init(); };
    return echo ? measureresponses(proc, restart, echocalls, echoquietcalls)
                : measureresponses(proc, restart, eqcalls, 0);
}

// Calls from the impulse to a tap's first echo, as the engine derives the delay.
size_t firstecho(float ms)
{
    double samples = std::floor(static_cast<double>(ms) * 44100 / 1000) * 2;
    return static_cast<size_t>(std::fmax(2, std::fmin(191996, samples))) + 1;
}

TEST_CASE(every_echo_preset_loads_is_heard_and_does_what_its_name_says)
{
    std::vector<std::string> names = presetfiles("*.mora");
    EXPECT_EQ(names.size(), 3u) << "echo presets in " << package << "\\save";
    for (const std::string& name : names) {
        std::string bytes;
        EXPECT_TRUE(readfile(package + "\\save\\" + name, bytes)) << name;
        echoparams p{};
        readmora(bytes, p);
        EXPECT_EQ(moratext(p), bytes) << name << " is not in the writer's own form";
        EXPECT_TRUE(p.echotype == 2 || p.echotype == 3) << name << ": type " << p.echotype;

        echosettings s = readechosettings({});
        s.params = p;
        plugin dll;
        if (!loadwith(stemof(name), "velmora.dll", "velmora.ini", echosettingstext(s), dll))
            continue;
        impulseresponses r = measurethrough(dll, true);
        int on = 0;
        size_t first = 0;
        for (int t = 1; t <= 4; t++) {
            if (p.tapon[t] != 1)
                continue;
            on++;
            size_t call = firstecho(p.tapdelay[t]);
            first = first ? std::min(first, call) : call;
            EXPECT_TRUE(levelafter(r, call) > -40)
                << name << ": tap " << t << " is not heard at its delay: " << levelafter(r, call) << " dB";
        }
        EXPECT_TRUE(on > 0) << name << " has no tap on";
        double last = lastsounding(r);
        std::string stem = stemof(name);
        if (stem == "slapback") {
            // One short slap, and what follows it dies away within a second.
            EXPECT_EQ(on, 1) << name;
            EXPECT_TRUE(first < 2 * 0.15 * 44100) << name << ": the first echo is at call " << first;
            EXPECT_TRUE(last < 1.5) << name << " sounds until " << last << " s";
        } else if (stem == "ping-pong") {
            // The echo goes to the other side, then comes back, each well heard.
            EXPECT_TRUE(first % 2 == 1 && levelafter(r, 2 * first) > -20)
                << name << ": the echo back on the left is " << levelafter(r, 2 * first) << " dB";
        } else if (stem == "long-feedback-train") {
            EXPECT_TRUE(last > 5) << name << ": the train ends at " << last << " s";
        } else {
            EXPECT_TRUE(false) << name << ": a preset the package is not meant to hold";
        }
    }
}

TEST_CASE(every_equalizer_preset_loads_is_heard_and_does_what_its_name_says)
{
    std::vector<std::string> names = presetfiles("*.brin");
    EXPECT_EQ(names.size(), 3u) << "equalizer presets in " << package << "\\save";
    for (const std::string& name : names) {
        std::string bytes;
        EXPECT_TRUE(readfile(package + "\\save\\" + name, bytes)) << name;
        eqparams p{};
        readbrin(bytes, p);
        EXPECT_EQ(brintext(p), bytes) << name << " is not in the writer's own form";

        eqparams s{};
        windowplace w{};
        readeqsettings({}, s, w);
        readbrin(bytes, s);
        plugin dll;
        if (!loadwith(stemof(name), "velbrin.dll", "velbrin.ini", eqsettingstext(s, w), dll))
            continue;
        impulseresponses r = measurethrough(dll, false);
        EXPECT_TRUE(r.finite) << name;
        std::vector<double> h = ownchannel(r, 0);
        double low = gainat(h, 50), mid = gainat(h, 1000), high = gainat(h, 15000);
        EXPECT_TRUE(mid > -20) << name << " is hardly heard: " << mid << " dB at 1 kHz";
        std::string stem = stemof(name);
        if (stem == "bass-lift") {
            EXPECT_TRUE(low > mid + 3 && std::fabs(high - mid) < 3)
                << name << ": " << low << ", " << mid << ", " << high << " dB";
        } else if (stem == "telephone-band") {
            EXPECT_TRUE(mid > low + 10 && mid > high + 10)
                << name << ": " << low << ", " << mid << ", " << high << " dB";
        } else if (stem == "gentle-loudness") {
            EXPECT_TRUE(low > mid + 1 && high > mid && low - mid < 8)
                << name << ": " << low << ", " << mid << ", " << high << " dB";
        } else {
            EXPECT_TRUE(false) << name << ": a preset the package is not meant to hold";
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: package_check <unpacked package folder> <work folder>\n");
        return 2;
    }
    package = check::winpath(argv[1]);
    workdir = check::winpath(argv[2]);
    CreateDirectoryA(workdir.c_str(), nullptr);
    return check::runall(argc, argv);
}
