// The native half of the bit-for-bit comparison: velmora's core as the DLL runs it, with the
// settings file in a folder of its own.
//
//   echo_dump <output file> <work folder>
#include <filesystem>
#include <fstream>

#include "common/values.h"
#include "common/writerlock.h"
#include "echo/settings.h"
#include "tests/echo/dumpcases.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: echo_dump <output file> <work folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const std::string ini = (dir / "velmora.ini").string();
    {
        writeguard guard;
        echostartup();
    }
    auto apply = [&](const std::string& bytes) { return writefile(ini, bytes) && loadechosettings(ini) ? 0 : 1; };
    std::ofstream out(argv[1], std::ios::binary);
    echodump::lines(
        apply, [](float x) { return echoinstance.process(x); }, [&](const std::string& line) { out << line << '\n'; });
    return out.good() ? 0 : 1;
}
