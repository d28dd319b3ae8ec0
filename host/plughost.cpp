// plughost: the project's own host. It loads an effect plug-in by its path, so that the
// plug-in finds its settings file in its own folder, and runs a WAV file through it:
//
//   plughost <plugin.dll> <in.wav> <out.wav>   process a file (written as 32-bit float)
//   plughost bench <plugin.dll>                ns per sample through the real export
//   plughost device <plugin.dll> ...           a device plug-in's negotiated format
//   plughost plot <plugin.dll> <out.svg>       a picture of what the effect does (host/plot.h)
//   plughost edit <plugin.dll> [in.wav out.wav]  the editor open, the sound running meanwhile
//
// Processing keeps the user's files: the output is refused before anything is written when it
// is the input, the plug-in, its settings file or plughost itself (by file identity, whatever
// the spelling), or when it would not fit in a WAV file's 32-bit sizes; it is written to a
// temporary file put in place only when whole (host/outfile.h), so an interrupted or failed
// run leaves nothing. Paths may hold any letters: they come from the wide command line.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/editmode.h"
#include "host/exported.h"
#include "host/plughost.h"
#include "host/plot.h"
#include "host/plugin.h"
#include "common/paths.h"
#include "common/values.h"
#include "host/outfile.h"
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
                 static_cast<unsigned long long>(l.nonfinite), static_cast<unsigned long long>(samples),
                 what, static_cast<unsigned long long>(l.first / 2), l.first % 2 ? "right" : "left",
                 static_cast<double>(l.first / 2) / 44100.0, consequence);
}

template <class proc>
void runblock(proc call, float* samples, size_t count, uint64_t start, level& in, level& out)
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
        std::fprintf(stderr, "plughost: the settings file %s is there but cannot be read; the plug-in "
                             "runs on its start values: the echo is silent and the equalizer "
                             "outputs 0.0\n", settings.c_str());
    else
        std::fprintf(stderr, "plughost: no settings file beside the plug-in; until it has one, "
                             "the echo is silent and the equalizer outputs 0.0\n");
}

int processfile(const std::string& pluginpath, const std::string& inpath, const std::string& outpath)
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
                     static_cast<unsigned long long>(maxfloatframes), duration(maxfloatframes).c_str(),
                     inpath.c_str(), inpath.c_str());
        return 1;
    }
    if (info.truncated())
        std::fprintf(stderr, "plughost: note: %s is shorter than its header says (%llu of %llu bytes "
                             "of samples); what is there is processed\n",
                     inpath.c_str(), static_cast<unsigned long long>(info.databytes),
                     static_cast<unsigned long long>(info.statedbytes));

    plugin p;
    const std::string dllpath = utf8fullpath(pluginpath);
    if (!loadplugin(dllpath, p))
        return 1;
    const std::string settings = settingspath(dllpath, p);
    std::string conflict = outputconflict(outpath, {{inpath, "the input"},
                                                    {dllpath, "the plug-in"},
                                                    {settings, "the plug-in's settings file"},
                                                    {selfpath(), "plughost itself"}});
    if (!conflict.empty()) {
        std::fprintf(stderr, "plughost: the output %s %s; nothing was written, name another output\n",
                     outpath.c_str(), conflict.c_str());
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
            std::fprintf(stderr, "\rplughost: reading %s failed after %llu of %llu frames; %s was not "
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
            std::fprintf(stderr, "\rplughost: %s; stopped after %llu of %llu frames, %s was not "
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
                     static_cast<unsigned long long>(done), static_cast<unsigned long long>(frames),
                     outpath.c_str());
        return interruptedexit;
    }
    if (!commitout(out)) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), outpath.c_str());
        return 1;
    }

    double seconds = done / 44100.0;
    std::fprintf(stderr, "plughost: %.1f s of audio, peak in %s, peak out %s, %.1fx real time\n",
                 seconds, peaktext(levelin).c_str(), peaktext(levelout).c_str(),
                 elapsed > 0 ? seconds / elapsed : 0.0);
    warnnonfinite(levelin, done * 2, "input",
                  "; the plug-ins carry such a value on (the equalizer keeps it in its filters for "
                  "the rest of that channel)");
    warnnonfinite(levelout, done * 2, "output", "");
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

// The benchmark proper, on a copy of the plug-in in a folder of plughost's own.
int benchcopy(const std::string& copy)
{
    const std::string folder = utf8text(folderof(widetext(copy)));
    const std::string name = utf8text(nameof(widetext(copy)));
    plugin p;
    if (!loadplugin(copy, p))
        return 1;
    if (!p.init) {
        std::fprintf(stderr, "plughost: %s has no plugininit\n", name.c_str());
        return 1;
    }
    std::vector<benchcase> cases = p.echo() ? echobenchcases() : equalizerbenchcases();

    const std::vector<float> music = musiclike();
    const std::vector<float> silence(music.size(), 0.0f);
    const int rounds = 40; // 3.5 M samples per measurement

    plugin floor;
    floor.c = p.c ? identityc : nullptr;
    floor.std = p.c ? nullptr : identitystd;
    double floorns = measure(floor, music, rounds);

    std::printf("plughost bench %s (%s %s)\n", name.c_str(),
                p.effect->stdcallsample ? "standard-call" : "C-convention", p.effect->sampleexport);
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
                         "       plughost device <plugin.dll> [options]\n"
                         "Processing exits with 0 when the output was written, 1 when nothing was\n"
                         "(a refusal or a failure), 130 when interrupted; an output is never left\n"
                         "half-written.\n");
}

// Every file in the folder, then the folder.
void removefolder(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

BOOL WINAPI outlastinterrupt(DWORD) { return TRUE; }

// "plughost bench <plugin.dll>": the plug-in runs from a copy in a folder of its own, so that
// the benchmark's settings files never replace the user's. A loaded plug-in holds on to its
// own file until its process ends, so the benchmark runs in a second plughost process
// ("bench --copy <copy>") and this one removes the folder when it has ended.
int bench(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[0]) == "--copy")
        return benchcopy(argv[1]);
    if (argc != 1) {
        usage();
        return 2;
    }
    const std::wstring source = widefullpath(argv[0]);
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder = std::wstring(temp, n > MAX_PATH ? 0 : n) + L"plughost-bench-" +
                                std::to_wstring(GetCurrentProcessId());
    const std::wstring copy = folder + L"\\" + nameof(source);
    if (!CreateDirectoryW(folder.c_str(), nullptr) || !CopyFileW(source.c_str(), copy.c_str(), TRUE)) {
        std::fprintf(stderr, "plughost: cannot copy %s to %s: %s\n", argv[0], utf8text(copy).c_str(),
                     errortext(GetLastError()).c_str());
        removefolder(folder);
        return 1;
    }

    // Ctrl-C reaches both processes: the benchmark stops, this one stays to clean up.
    SetConsoleCtrlHandler(outlastinterrupt, TRUE);
    std::wstring self = widetext(selfpath());
    std::wstring command = L"\"" + self + L"\" bench --copy \"" + copy + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    std::fflush(stdout);
    std::fflush(stderr);
    PROCESS_INFORMATION child{};
    DWORD code = 1;
    if (CreateProcessW(self.c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &child)) {
        WaitForSingleObject(child.hProcess, INFINITE);
        GetExitCodeProcess(child.hProcess, &code);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
    } else {
        std::fprintf(stderr, "plughost: cannot start the benchmark: %s\n",
                     errortext(GetLastError()).c_str());
    }
    removefolder(folder);
    return static_cast<int>(code);
}

} // namespace

int main(int, char**)
{
    // Every mode takes the wide-character command line, in UTF-8.
    utf8arguments wide;
    readarguments(wide);
    const int wargc = wide.count();
    char** const wargv = wide.values();
    if (wargc >= 2 && std::string(wargv[1]) == "device")
        return devicemode(wargc - 2, wargv + 2);
    if (wargc >= 2 && std::string(wargv[1]) == "edit")
        return editmode(wargc - 2, wargv + 2);
    if (wargc >= 2 && std::string(wargv[1]) == "plot")
        return plotmode(wargc - 2, wargv + 2);
    if (wargc >= 3 && std::string(wargv[1]) == "bench")
        return bench(wargc - 2, wargv + 2);
    if (wargc == 4)
        return processfile(wargv[1], wargv[2], wargv[3]);
    usage();
    return 2;
}
