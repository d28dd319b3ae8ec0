// benchsettings: the benchmarks' settings (bench/settings.h) for the scripts, which time
// whole programs over them.
//
//   benchsettings echo | equalizer      the taps or the bands, as symbol=value words
//   benchsettings FILE TYPE [ORDER]     writes velmora.ini or velbrin.ini (by FILE's name) with
//                                       them, TYPE the list position, ORDER 1-5 (default 3)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/settings.h"
#include "common/values.h"

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: benchsettings echo | equalizer\n"
                 "       benchsettings FILE TYPE [ORDER]   FILE velmora.ini or velbrin.ini\n");
    return 1;
}

bool endswith(const std::string& s, const std::string& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string what = argc > 1 ? argv[1] : "";
    if (argc == 2 && (what == "echo" || what == "equalizer")) {
        std::printf("%s\n", what == "echo" ? benchtaps : benchbands);
        return 0;
    }
    if (argc < 3 || argc > 4)
        return usage();
    const int type = std::atoi(argv[2]), order = argc > 3 ? std::atoi(argv[3]) : 3;
    std::string bytes;
    if (endswith(what, "velmora.ini"))
        bytes = benchechoini(type);
    else if (endswith(what, "velbrin.ini"))
        bytes = bencheqini(order, type);
    else
        return usage();
    if (!writefile(what, bytes)) {
        std::fprintf(stderr, "benchsettings: cannot write %s\n", what.c_str());
        return 1;
    }
    return 0;
}
