// The Windows half of the bit-for-bit comparison: the same cases through velmora.dll under
// Wine, each set up by "velmora.ini" beside a copy of it, compared line by line with the
// native dump.
//
//   velmora_bitexact <velmora.dll> <native dump> <work folder>
#include "tests/support/check.h"

#include <windows.h>

#include "common/values.h"
#include "host/exported.h"
#include "tests/echo/dumpcases.h"
#include "tests/support/plugincopy.h"

namespace {

std::string dllpath, nativepath, workfolder;

TEST_CASE(same_bits_as_the_native_core)
{
    dump::comparison native(nativepath);
    if (!native.opened())
        check::skip("no native dump at " + nativepath);
    HMODULE dll = plugincopy::load(dllpath, plugincopy::freshfolder(workfolder, "velmora.ini"), "velmora.dll");
    auto init = exported<int(__cdecl*)()>(dll, "plugininit");
    auto proc = exported<float(__cdecl*)(float)>(dll, "pluginproc");
    EXPECT_TRUE(dll && init && proc) << "cannot load " << dllpath;
    if (!dll || !init || !proc)
        return;
    const std::string ini = workfolder + "\\velmora.ini";
    auto apply = [&](const std::string& bytes) { return writefile(ini, bytes) ? init() : -1; };
    echodump::lines(apply, proc, [&](const std::string& line) { native.line(line); });
    EXPECT_EQ(native.finish(), 0u) << "lines differ of " << native.lines();
    std::printf("compared %zu lines\n", native.lines());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: velmora_bitexact <velmora.dll> <native dump> <work folder>\n");
        return 2;
    }
    dllpath = check::winpath(argv[1]);
    nativepath = check::winpath(argv[2]);
    workfolder = check::winpath(argv[3]);
    return check::runall(argc, argv);
}
