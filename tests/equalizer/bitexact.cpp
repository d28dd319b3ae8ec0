// The Windows half of the bit-for-bit comparison: the same cases through velbrin.dll under
// Wine, set up by "velbrin.ini" beside a copy of it, and the design's stored values as the
// DLL's own build of the core computes them, compared line by line with the native dump.
//
//   velbrin_bitexact <velbrin.dll> <native dump> <work folder>
#include "tests/support/bitexact.h"

#include "tests/equalizer/dumpcases.h"

namespace {

TEST_CASE(same_bits_as_the_native_core)
{
    bitexact::compare<effectdll::velbrin>([](const auto& v, auto take) {
        const std::string ini = v.folder + "\\velbrin.ini";
        auto writeini = [&](const eqdump::dumpcase& c) {
            DeleteFileA(ini.c_str());
            if (c.hasfile)
                writefile(ini, c.ini);
        };
        eqdump::lines(writeini, v.plugininit, v.pluginproc, take);
    });
}

} // namespace

int main(int argc, char** argv) { return bitexact::main(argc, argv); }
