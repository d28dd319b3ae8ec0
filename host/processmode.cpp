// plughost's processing mode: a WAV file through an effect's per-sample export.
//
// Processing keeps the user's files: the output is refused before anything is written when it
// is the input, the plug-in, its settings file or plughost itself (by file identity, whatever
// the spelling), or when it would not fit in a WAV file's 32-bit sizes; it is written to a
// temporary file put in place only when whole (host/outfile.h), so an interrupted or failed
// run leaves nothing.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/values.h"
#include "host/outfile.h"
#include "host/plughost.h"
#include "host/plugin.h"
#include "host/wav.h"
#include "host/widepath.h"

namespace {

using cproc = plugin::cproc;
using stdproc = plugin::stdproc;

double now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency.QuadPart;
}

// What the summary says of a stream of samples. NaN fails every comparison, so a plain
// max(peak, |x|) passes over it and an output of nothing but NaN would read as silence: the
// samples that are not finite are counted apart, and the first one is remembered.
struct level {
    float peak = 0; // of the finite samples
    uint64_t nonfinite = 0;
    uint64_t first = 0; // sample index of the first one that is not finite
    bool nan = false;

    void add(float x, uint64_t index)
    {
        float a = std::fabs(x);
        if (a <= FLT_MAX) {
            if (a > peak)
                peak = a;
            return;
        }
        if (nonfinite++ == 0)
            first = index;
        nan = nan || a != a;
    }
};

// The peak as the summary shows it; the C run-time's own text for NaN differs between
// run-times, so these words are the program's.
std::string peaktext(const level& l)
{
    if (l.nan)
        return "NaN";
    if (l.nonfinite)
        return "infinite";
    char buf[64];
    if (l.peak > 0)
        std::snprintf(buf, sizeof buf, "%.3f (%.1f dBFS)", l.peak, 20 * std::log10(l.peak));
    else
        std::snprintf(buf, sizeof buf, "0.000 (silence)");
    return buf;
}

// "88200 of 88200 output samples are NaN or infinite; the first is at frame 0, left channel
// (0.000 s)".
void warnnonfinite(const level& l, uint64_t samples, const char* what, const char* consequence)
{
    if (!l.nonfinite)
        return;
    std::fprintf(stderr,
                 "plughost: warning: %llu of %llu %s samples are NaN or infinite; the first is at "
                 "frame %llu, %s channel (%.3f s)%s\n",
                 static_cast<unsigned long long>(l.nonfinite), static_cast<unsigned long long>(samples), what,
                 static_cast<unsigned long long>(l.first / 2), l.first % 2 ? "right" : "left",
                 static_cast<double>(l.first / 2) / 44100.0, consequence);
}

template <class proc> void runblock(proc call, float* samples, size_t count, uint64_t start, level& in, level& out)
{
    for (size_t i = 0; i < count; i++) {
        float x = samples[i];
        in.add(x, start + i);
        float y = call(x);
        out.add(y, start + i);
        samples[i] = y;
    }
}

// Ctrl-C, Ctrl-Break and a closing console stop the run between two blocks; the output is
// then not put in place and its temporary file goes. (Wine turns SIGINT into Ctrl-C; on
// SIGTERM it ends the process at once, and the temporary file goes with its handle.)
std::atomic<bool> interrupted{false};

BOOL WINAPI oninterrupt(DWORD)
{
    interrupted.store(true);
    return TRUE;
}

constexpr int interruptedexit = 130;

struct closer {
    void operator()(FILE* f) const { std::fclose(f); }
};

// "3:22:53.9"
std::string duration(uint64_t frames)
{
    uint64_t tenths = frames * 10 / 44100;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%llu:%02u:%02u.%u", static_cast<unsigned long long>(tenths / 36000),
                  static_cast<unsigned>(tenths / 600 % 60), static_cast<unsigned>(tenths / 10 % 60),
                  static_cast<unsigned>(tenths % 10));
    return buf;
}

// Why the plug-in read no settings: there is none, or there is one it cannot read.
void reportnosettings(const std::string& settings)
{
    if (GetFileAttributesW(widetext(settings).c_str()) != INVALID_FILE_ATTRIBUTES)
        std::fprintf(stderr,
                     "plughost: the settings file %s is there but cannot be read; the plug-in "
                     "runs on its start values: the echo is silent and the equalizer "
                     "outputs 0.0\n",
                     settings.c_str());
    else
        std::fprintf(stderr,
                     "plughost: no settings file beside the plug-in; until it has one, "
                     "the echo is silent and the equalizer outputs 0.0\n");
}

} // namespace

int processmode(const std::string& pluginpath, const std::string& inpath, const std::string& outpath)
{
    std::unique_ptr<FILE, closer> in(openfile(inpath, L"rb"));
    if (!in) {
        std::fprintf(stderr, "plughost: cannot open %s\n", inpath.c_str());
        return 1;
    }
    wavinfo info;
    std::string error;
    if (!readwavheader(in.get(), info, error)) {
        std::fprintf(stderr, "plughost: %s: %s\n", inpath.c_str(), error.c_str());
        return 1;
    }
    const uint64_t frames = info.frames();
    if (frames > maxfloatframes) {
        std::fprintf(stderr,
                     "plughost: %s holds %llu frames (%s); a 32-bit float stereo WAV file holds at "
                     "most %llu (%s), since its sizes are 32-bit: nothing was written. Cut the input "
                     "into parts first, for example: sox %s part1.wav trim 0 3:00:00 and "
                     "sox %s part2.wav trim 3:00:00\n",
                     inpath.c_str(), static_cast<unsigned long long>(frames), duration(frames).c_str(),
                     static_cast<unsigned long long>(maxfloatframes), duration(maxfloatframes).c_str(), inpath.c_str(),
                     inpath.c_str());
        return 1;
    }
    if (info.truncated())
        std::fprintf(stderr,
                     "plughost: note: %s is shorter than its header says (%llu of %llu bytes "
                     "of samples); what is there is processed\n",
                     inpath.c_str(), static_cast<unsigned long long>(info.databytes),
                     static_cast<unsigned long long>(info.statedbytes));

    plugin p;
    const std::string dllpath = utf8fullpath(pluginpath);
    if (!loadplugin(dllpath, p))
        return 1;
    const std::string settings = settingspath(dllpath, p);
    std::string conflict = outputconflict(outpath,
                                          {{inpath, "the input"},
                                           {dllpath, "the plug-in"},
                                           {settings, "the plug-in's settings file"},
                                           {selfpath(), "plughost itself"}});
    if (!conflict.empty()) {
        std::fprintf(stderr, "plughost: the output %s %s; nothing was written, name another output\n", outpath.c_str(),
                     conflict.c_str());
        return 1;
    }
    if (p.init && p.init() != 0)
        reportnosettings(settings);

    SetConsoleCtrlHandler(oninterrupt, TRUE);
    outfile out;
    const std::string header = floatheader(frames);
    if (!createout(out, outpath) || !writeout(out, header.data(), header.size())) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), outpath.c_str());
        return 1;
    }

    const size_t blockframes = 1 << 16;
    const size_t framebytes = static_cast<size_t>(info.bits / 8) * 2;
    std::vector<unsigned char> raw(blockframes * framebytes);
    std::vector<float> samples(blockframes * 2);
    level levelin, levelout;
    uint64_t done = 0;
    double start = now(), lastreport = start;
    bool progress = frames > 44100ull * 30;
    while (done < frames && !interrupted.load()) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(blockframes, frames - done));
        size_t got = std::fread(raw.data(), framebytes, want, in.get());
        if (got < want) {
            std::fprintf(stderr,
                         "\rplughost: reading %s failed after %llu of %llu frames; %s was not "
                         "written\n",
                         inpath.c_str(), static_cast<unsigned long long>(done + got),
                         static_cast<unsigned long long>(frames), outpath.c_str());
            return 1;
        }
        tofloats(raw.data(), got * 2, info, samples.data());
        if (p.c)
            runblock(p.c, samples.data(), got * 2, done * 2, levelin, levelout);
        else
            runblock(p.std, samples.data(), got * 2, done * 2, levelin, levelout);
        if (!writeout(out, samples.data(), got * 2 * sizeof(float))) {
            std::fprintf(stderr,
                         "\rplughost: %s; stopped after %llu of %llu frames, %s was not "
                         "written\n",
                         out.error.c_str(), static_cast<unsigned long long>(done),
                         static_cast<unsigned long long>(frames), outpath.c_str());
            return 1;
        }
        done += got;
        if (progress && now() - lastreport > 0.5) {
            lastreport = now();
            std::fprintf(stderr, "\rplughost: %3d%%", static_cast<int>(100 * done / frames));
        }
    }
    double elapsed = now() - start;
    if (progress)
        std::fprintf(stderr, "\r              \r");
    if (interrupted.load()) {
        std::fprintf(stderr, "plughost: interrupted after %llu of %llu frames; %s was not written\n",
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(frames), outpath.c_str());
        return interruptedexit;
    }
    if (!commitout(out)) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), outpath.c_str());
        return 1;
    }

    double seconds = done / 44100.0;
    std::fprintf(stderr, "plughost: %.1f s of audio, peak in %s, peak out %s, %.1fx real time\n", seconds,
                 peaktext(levelin).c_str(), peaktext(levelout).c_str(), elapsed > 0 ? seconds / elapsed : 0.0);
    warnnonfinite(levelin, done * 2, "input",
                  "; the plug-ins carry such a value on (the equalizer keeps it in its filters for "
                  "the rest of that channel)");
    warnnonfinite(levelout, done * 2, "output", "");
    return 0;
}
