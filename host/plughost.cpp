// plughost: the project's own host. It loads an effect plug-in by its path, so that the
// plug-in finds its settings file in its own folder, and runs a WAV file through it:
//
//   plughost <plugin.dll> <in.wav> <out.wav>   process a file (written as 32-bit float)
//   plughost bench <plugin.dll>                ns per sample through the real export
//   plughost device <plugin.dll> ...           a device plug-in's negotiated format
//   plughost plot <plugin.dll> <out.svg>       a picture of what the effect does (host/plot.h)
//   plughost edit <plugin.dll> [in.wav out.wav]  the editor open, the sound running meanwhile
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/editmode.h"
#include "host/exported.h"
#include "host/plughost.h"
#include "host/plot.h"
#include "common/values.h"
#include "host/wav.h"

namespace {

using cproc = float(__cdecl*)(float);
using stdproc = float(__stdcall*)(float);
using initproc = int(__cdecl*)();

// velmora exports a C-convention "pluginproc", velbrin a standard-call "pluginproc@4" that
// removes its own argument; which one is found decides how every sample is passed.
struct plugin {
    HMODULE dll = nullptr;
    initproc init = nullptr;
    cproc c = nullptr;
    stdproc std = nullptr;
};

std::string fullpath(const char* path)
{
    char buf[MAX_PATH * 4];
    DWORD n = GetFullPathNameA(path, sizeof buf, buf, nullptr);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string(path);
}

bool loadplugin(const std::string& path, plugin& p)
{
    p.dll = LoadLibraryA(path.c_str());
    if (!p.dll) {
        std::fprintf(stderr, "plughost: cannot load %s (Windows error %lu)\n", path.c_str(),
                     GetLastError());
        return false;
    }
    p.init = exported<initproc>(p.dll, "plugininit");
    p.c = exported<cproc>(p.dll, "pluginproc");
    if (!p.c)
        p.std = exported<stdproc>(p.dll, "pluginproc@4");
    if (!p.c && !p.std) {
        std::fprintf(stderr, "plughost: %s exports neither pluginproc nor pluginproc@4\n",
                     path.c_str());
        return false;
    }
    return true;
}

double now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency.QuadPart;
}

double dbfs(float peak) { return peak > 0 ? 20 * std::log10(peak) : -INFINITY; }

template <class proc>
float runblock(proc call, float* samples, size_t count, float& peakin)
{
    float peakout = 0;
    for (size_t i = 0; i < count; i++) {
        float in = samples[i];
        peakin = std::max(peakin, std::fabs(in));
        float out = call(in);
        peakout = std::max(peakout, std::fabs(out));
        samples[i] = out;
    }
    return peakout;
}

int processfile(const char* pluginpath, const char* inpath, const char* outpath)
{
    FILE* in = std::fopen(inpath, "rb");
    if (!in) {
        std::fprintf(stderr, "plughost: cannot open %s\n", inpath);
        return 1;
    }
    wavinfo info;
    std::string error;
    if (!readwavheader(in, info, error)) {
        std::fprintf(stderr, "plughost: %s: %s\n", inpath, error.c_str());
        std::fclose(in);
        return 1;
    }

    plugin p;
    if (!loadplugin(fullpath(pluginpath), p)) {
        std::fclose(in);
        return 1;
    }
    if (p.init && p.init() != 0)
        std::fprintf(stderr, "plughost: no settings file beside the plug-in; until it has one, "
                             "the echo is silent and the equalizer outputs 0.0\n");

    FILE* out = std::fopen(outpath, "wb");
    if (!out) {
        std::fprintf(stderr, "plughost: cannot write %s\n", outpath);
        std::fclose(in);
        return 1;
    }
    const uint64_t frames = info.frames();
    writefloatheader(out, frames);

    const size_t blockframes = 1 << 16;
    const size_t framebytes = static_cast<size_t>(info.bits / 8) * 2;
    std::vector<unsigned char> raw(blockframes * framebytes);
    std::vector<float> samples(blockframes * 2);
    float peakin = 0, peakout = 0;
    uint64_t done = 0;
    double start = now(), lastreport = start;
    bool progress = frames > 44100ull * 30;
    while (done < frames) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(blockframes, frames - done));
        size_t got = std::fread(raw.data(), framebytes, want, in);
        if (got == 0)
            break;
        tofloats(raw.data(), got * 2, info, samples.data());
        float peak = p.c ? runblock(p.c, samples.data(), got * 2, peakin)
                         : runblock(p.std, samples.data(), got * 2, peakin);
        peakout = std::max(peakout, peak);
        std::fwrite(samples.data(), sizeof(float), got * 2, out);
        done += got;
        if (progress && now() - lastreport > 0.5) {
            lastreport = now();
            std::fprintf(stderr, "\rplughost: %3d%%", static_cast<int>(100 * done / frames));
        }
    }
    double elapsed = now() - start;
    if (progress)
        std::fprintf(stderr, "\r");
    std::fclose(in);

    // The header is written again with the frames that were really there.
    bool ok = std::fseek(out, 0, SEEK_SET) == 0;
    if (ok)
        writefloatheader(out, done);
    ok = !std::ferror(out) && ok;
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "plughost: writing %s failed\n", outpath);
        return 1;
    }
    double seconds = done / 44100.0;
    std::fprintf(stderr,
                 "plughost: %.1f s of audio, peak in %.3f (%.1f dBFS), peak out %.3f (%.1f dBFS), "
                 "%.1fx real time\n",
                 seconds, peakin, dbfs(peakin), peakout, dbfs(peakout),
                 elapsed > 0 ? seconds / elapsed : 0.0);
    return 0;
}

// The call floor: the same call through a pointer, to a function that returns its argument.
__attribute__((noinline)) float __cdecl identityc(float x) { return x; }
__attribute__((noinline)) float __stdcall identitystd(float x) { return x; }

// A second of music-like stereo: a few partials with a slow swell, and a little noise.
std::vector<float> musiclike()
{
    std::vector<float> s(88200);
    uint32_t noise = 12345;
    for (size_t i = 0; i < s.size(); i++) {
        double t = (i / 2) / 44100.0;
        double swell = 0.5 + 0.5 * std::sin(2 * 3.14159265 * 0.5 * t);
        double v = 0.3 * std::sin(2 * 3.14159265 * 220 * t) + 0.15 * std::sin(2 * 3.14159265 * 331 * t) +
                   0.08 * std::sin(2 * 3.14159265 * 1234 * t + (i & 1));
        noise = noise * 1664525 + 1013904223;
        s[i] = static_cast<float>(swell * v + 0.02 * ((noise >> 8) / 16777216.0 - 0.5));
    }
    return s;
}

volatile float sink;

template <class proc>
double nspersample(proc call, const std::vector<float>& input, int rounds)
{
    double best = 1e30;
    for (int r = 0; r < 3; r++) {
        float acc = 0;
        double start = now();
        for (int k = 0; k < rounds; k++)
            for (float x : input)
                acc += call(x);
        double ns = (now() - start) * 1e9 / (static_cast<double>(rounds) * input.size());
        sink = acc;
        best = std::min(best, ns);
    }
    return best;
}

double measure(const plugin& p, const std::vector<float>& input, int rounds)
{
    // Volatile pointers keep the compiler from calling the floor functions directly.
    if (p.c) {
        cproc volatile call = p.c;
        return nspersample([&](float x) { return call(x); }, input, rounds);
    }
    stdproc volatile call = p.std;
    return nspersample([&](float x) { return call(x); }, input, rounds);
}

int bench(const char* pluginpath)
{
    // The plug-in runs from a copy in a folder of its own, so that the benchmark's settings
    // files never replace the user's.
    std::string source = fullpath(pluginpath);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "plughost-bench";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string name = source.substr(source.find_last_of("\\/") + 1);
    std::string copy = folder + "\\" + name;
    if (!CopyFileA(source.c_str(), copy.c_str(), FALSE)) {
        std::fprintf(stderr, "plughost: cannot copy %s to %s\n", source.c_str(), copy.c_str());
        return 1;
    }
    plugin p;
    if (!loadplugin(copy, p) || !p.init) {
        std::fprintf(stderr, "plughost: %s has no plugininit\n", copy.c_str());
        return 1;
    }
    std::vector<benchcase> cases = p.c ? echobenchcases() : equalizerbenchcases();

    const std::vector<float> music = musiclike();
    const std::vector<float> silence(music.size(), 0.0f);
    const int rounds = 40; // 3.5 M samples per measurement

    plugin floor;
    floor.c = p.c ? identityc : nullptr;
    floor.std = p.c ? nullptr : identitystd;
    double floorns = measure(floor, music, rounds);

    std::printf("plughost bench %s (%s)\n", name.c_str(),
                p.c ? "C-convention pluginproc" : "standard-call pluginproc@4");
    std::printf("%-34s %12s %12s %10s\n", "case", "music ns", "silence ns", "x floor");
    std::printf("%-34s %12.2f %12s %10.2f\n", "call floor (returns its argument)", floorns, "", 1.0);
    for (const benchcase& c : cases) {
        if (!writefile(folder + "\\" + c.ininame, c.inibytes) || p.init() != 0) {
            std::fprintf(stderr, "plughost: the plug-in did not read %s\n", c.ininame.c_str());
            return 1;
        }
        double ns = measure(p, music, rounds);
        p.init();
        double quiet = measure(p, silence, rounds);
        std::printf("%-34s %12.2f %12.2f %10.2f\n", c.label.c_str(), ns, quiet, ns / floorns);

        // The one call that takes over a new update (the plug-in rereads its file each time).
        double worst = 0, total = 0;
        const int updates = 200;
        for (int k = 0; k < updates; k++) {
            p.init();
            double start = now();
            sink = p.c ? p.c(music[k]) : p.std(music[k]);
            double us = (now() - start) * 1e6;
            worst = std::max(worst, us);
            total += us;
        }
        std::printf("%-34s first call after an update: worst %.2f us, mean %.2f us\n", "",
                    worst, total / updates);
    }
    return 0;
}

void usage()
{
    std::fprintf(stderr, "usage: plughost <plugin.dll> <in.wav> <out.wav>\n"
                         "       plughost bench <plugin.dll>\n"
                         "       plughost edit <plugin.dll> [in.wav out.wav]\n"
                         "       plughost plot <plugin.dll> <out.svg> [title]\n"
                         "       plughost device <plugin.dll> [options]\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "device")
        return devicemode(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "edit")
        return editmode(argc - 2, argv + 2);
    if (argc >= 2 && std::string(argv[1]) == "plot")
        return plotmode(argc - 2, argv + 2);
    if (argc == 3 && std::string(argv[1]) == "bench")
        return bench(argv[2]);
    if (argc == 4)
        return processfile(argv[1], argv[2], argv[3]);
    usage();
    return 2;
}
