// The Windows half of the bit-for-bit comparison: the same cases through velbrin.dll under
// Wine, set up by "velbrin.ini" beside a copy of it, and the design's stored values as the
// DLL's own build of the core computes them, compared line by line with the native dump.
//
//   velbrin_bitexact <velbrin.dll> <native dump> <work folder>
#include "tests/support/check.h"

#include "tests/equalizer/dumpcases.h"
#include "tests/equalizer/velbrin_dll.h"

namespace {

std::string dllpath, nativepath, workfolder;

TEST_CASE(same_bits_as_the_native_core)
{
    dump::comparison native(nativepath);
    if (!native.opened())
        check::skip("no native dump at " + nativepath);
    CreateDirectoryA(workfolder.c_str(), nullptr);
    velbrin v = loadcopy(dllpath, freshfolder(workfolder));
    EXPECT_TRUE(v.plugininit && v.pluginproc) << "cannot load " << dllpath;
    if (!v.plugininit || !v.pluginproc)
        return;
    const std::string ini = v.folder + "\\velbrin.ini";
    auto writeini = [&](const eqdump::dumpcase& c) {
        DeleteFileA(ini.c_str());
        if (c.hasfile)
            writefile(ini, c.ini);
    };
    eqdump::lines(writeini, v.plugininit, v.pluginproc, [&](const std::string& line) { native.line(line); });
    EXPECT_EQ(native.finish(), 0u) << "lines differ of " << native.lines();
    std::printf("compared %zu lines\n", native.lines());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: velbrin_bitexact <velbrin.dll> <native dump> <work folder>\n");
        return 2;
    }
    dllpath = check::winpath(argv[1]);
    nativepath = check::winpath(argv[2]);
    workfolder = check::winpath(argv[3]);
    return check::runall(argc, argv);
}
