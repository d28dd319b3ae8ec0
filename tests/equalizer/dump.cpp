// The native half of the bit-for-bit comparison: velbrin's core as the DLL runs it, with the
// settings file in a folder of its own.
//
//   velbrin_dump <output file> <work folder>
#include <filesystem>
#include <fstream>

#include "equalizer/filterbank.h"
#include "equalizer/instance.h"
#include "equalizer/settings.h"
#include "tests/equalizer/dumpcases.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: velbrin_dump <output file> <work folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "velbrin.ini").string();
    auto writeini = [&](const eqdump::dumpcase& c) {
        std::filesystem::remove(ini);
        if (c.hasfile)
            std::ofstream(ini, std::ios::binary) << c.ini;
    };
    std::ofstream out(argv[1], std::ios::binary);
    eqdump::lines(
        writeini, [&] { return loadeqsettings(ini) ? 0 : 1; }, [](float x) { return eqbank.process(x); },
        [&](const std::string& line) { out << line << '\n'; });
    return out.good() ? 0 : 1;
}
