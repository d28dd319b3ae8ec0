// The Windows half of the bit-for-bit comparison: the same cases through velmora.dll under
// Wine, each set up by "velmora.ini" beside a copy of it, compared line by line with the
// native dump.
//
//   velmora_bitexact <velmora.dll> <native dump> <work folder>
#include "tests/support/bitexact.h"

#include "tests/echo/dumpcases.h"

namespace {

TEST_CASE(same_bits_as_the_native_core)
{
    bitexact::compare<effectdll::velmora>([](const auto& v, auto take) {
        const std::string ini = v.folder + "\\velmora.ini";
        auto apply = [&](const std::string& bytes) { return writefile(ini, bytes) ? v.plugininit() : -1; };
        echodump::lines(apply, v.pluginproc, take);
    });
}

} // namespace

int main(int argc, char** argv) { return bitexact::main(argc, argv); }
