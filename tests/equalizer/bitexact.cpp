// The Windows half of the bit-for-bit comparison: the same cases through velbrin.dll under
// Wine, set up by "velbrin.ini" beside a copy of it, and the design's stored values as the
// DLL's own build of the core computes them, compared line by line with the native dump.
//
//   velbrin_bitexact <velbrin.dll> <native dump> <work folder>
#include "tests/support/check.h"

#include <fstream>

#include "tests/equalizer/dumpcases.h"
#include "tests/equalizer/velbrin_dll.h"

namespace {

std::string dllpath, nativepath, workfolder;

TEST_CASE(SameBitsAsTheNativeCore)
{
    std::ifstream in(nativepath, std::ios::binary);
    if (!in)
        check::skip("no native dump at " + nativepath);
    std::vector<std::string> native;
    for (std::string line; std::getline(in, line);)
        native.push_back(line);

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
    std::vector<std::string> windows = eqdump::lines(writeini, v.plugininit, v.pluginproc);

    EXPECT_EQ(windows.size(), native.size()) << "lines";
    size_t differences = 0;
    std::string lastcase;
    for (size_t i = 0; i < std::min(windows.size(), native.size()); i++) {
        if (windows[i].compare(0, 5, "case ") == 0)
            lastcase = windows[i];
        if (windows[i] != native[i] && differences++ < 10)
            std::fprintf(stderr, "line %zu (%s): DLL %s, native %s\n", i + 1, lastcase.c_str(), windows[i].c_str(),
                         native[i].c_str());
    }
    EXPECT_EQ(differences, 0u) << "of " << native.size() << " lines differ";
    std::printf("compared %zu lines\n", native.size());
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
