// plughost: the project's own host. It loads an effect plug-in by its path, so that the
// plug-in finds its settings file in its own folder, and runs a WAV file through it:
//
//   plughost <plugin.dll> <in.wav> <out.wav>   process a file (written as 32-bit float)
//   plughost bench <plugin.dll>                ns per sample through the real export
//   plughost device <plugin.dll> ...           a device plug-in's negotiated format
//   plughost plot <plugin.dll> <out.svg>       a picture of what the effect does (host/plot.h)
//   plughost edit <plugin.dll> [in.wav out.wav]  the editor open, the sound running meanwhile
//
// Each mode is in a file of its own (host/plughost.h). Paths may hold any letters: they come
// from the wide command line.
#include <cstdio>
#include <string>

#include "bench/dllmode.h"
#include "host/editmode.h"
#include "host/plot.h"
#include "host/plughost.h"
#include "host/widepath.h"

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: plughost <plugin.dll> <in.wav> <out.wav>\n"
                 "       plughost bench <plugin.dll>\n"
                 "       plughost edit <plugin.dll> [in.wav out.wav]\n"
                 "       plughost plot <plugin.dll> <out.svg> [title]\n"
                 "       plughost device <plugin.dll> [options]\n"
                 "Processing exits with 0 when the output was written, 1 when nothing was\n"
                 "(a refusal or a failure), 130 when interrupted; an output is never left\n"
                 "half-written.\n");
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
        return benchmode(wargc - 2, wargv + 2);
    if (wargc == 4)
        return processmode(wargv[1], wargv[2], wargv[3]);
    usage();
    return 2;
}
