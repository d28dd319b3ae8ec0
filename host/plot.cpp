// plughost plot: measures an effect through its DLL (plotmeasure.cpp) and draws what it
// measured (ploteq.cpp, plotecho.cpp, in the frame of plotframe.cpp).
//
// The DLL is loaded by its path, so it reads the user's settings file beside it; plugininit
// before each run clears its state.
#include "host/plot.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/paths.h"
#include "common/values.h"
#include "host/outfile.h"
#include "host/plotpictures.h"
#include "host/plugin.h"
#include "host/widepath.h"

namespace {

// The picture at path, whole or not at all, as plughost writes every output: an existing file
// is replaced only by a complete one.
bool writepicture(const std::string& path, const std::string& svg)
{
    outfile out;
    if (!createout(out, path) || !writeout(out, svg.data(), svg.size()) || !commitout(out)) {
        std::fprintf(stderr, "plughost: %s; %s was not written\n", out.error.c_str(), path.c_str());
        return false;
    }
    return true;
}

// User and kernel time of this process so far.
double processseconds()
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user))
        return 0;
    auto seconds
        = [](const FILETIME& t) { return ((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7; };
    return seconds(kernel) + seconds(user);
}

} // namespace

int plotmode(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: plughost plot <plugin.dll> <out.svg> [title]\n");
        return 2;
    }
    const std::string dllpath = utf8fullpath(argv[0]);
    const std::string outpath = argv[1];
    plugin p;
    if (!loadplugin(dllpath, p))
        return 1;
    if (!p.init) {
        std::fprintf(stderr, "plughost: %s has no plugininit\n", dllpath.c_str());
        return 1;
    }
    const bool echo = p.echo();
    const std::string settingsfile = settingspath(dllpath, p);
    std::string conflict = outputconflict(
        outpath,
        {{dllpath, "the plug-in"}, {settingsfile, "the plug-in's settings file"}, {selfpath(), "plughost itself"}});
    if (!conflict.empty()) {
        std::fprintf(stderr, "plughost: the output %s %s; nothing was written, name another output\n", outpath.c_str(),
                     conflict.c_str());
        return 1;
    }
    std::string bytes;
    readfile(settingsfile, bytes);
    const bool settings = p.init() == 0;
    if (!settings && GetFileAttributesW(widetext(settingsfile).c_str()) != INVALID_FILE_ATTRIBUTES)
        std::fprintf(stderr,
                     "plughost: the settings file %s is there but cannot be read; the plug-in "
                     "runs on its start values: the echo is silent and the equalizer "
                     "outputs 0.0\n",
                     settingsfile.c_str());
    else if (!settings)
        std::fprintf(stderr,
                     "plughost: no settings file beside the plug-in; until it has one, "
                     "the echo is silent and the equalizer outputs 0.0\n");

    std::string dllname = dllpath.substr(dllpath.find_last_of("\\/") + 1);
    std::string what = echo ? "impulse response" : "magnitude response of each channel";
    std::string given = argc == 3 ? argv[2] : "";
    if (given.size() > 40) // what fits the picture's width beside the rest of the title
        given = given.substr(0, 37) + "...";
    std::string title = argc == 3 ? given + " (" + dllname + "): " + what : dllname + ": " + what;
    sampleproc proc = [&p](float x) { return p(x); };
    restartproc restart = [&p] { p.init(); };
    impulseresponses r = echo ? measureresponses(proc, restart, echocalls, echoquietcalls)
                              : measureresponses(proc, restart, eqcalls, 0);
    std::string svg = echo ? echoplot(title, r, settings, bytes) : eqplot(title, r, settings, bytes);
    if (!writepicture(outpath, svg))
        return 1;
    std::fprintf(stderr, "plughost: wrote %s, %s of %s measured over %.1f s, %.2f s of process time\n", outpath.c_str(),
                 what.c_str(), dllname.c_str(), r.stream[0].size() / 2 / framerate, processseconds());
    return 0;
}
