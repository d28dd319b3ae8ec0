// The editors as a user meets them: the real DLLs in this host under Wine on an X screen of
// the test's own, driven with real input.
//   editors_test <velmora.dll> <velbrin.dll> <plughost.exe> <work folder> [--only=<case>]
#include "tests/editors/host.h"

host::paths& host::args()
{
    static paths p;
    return p;
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: editors_test <velmora.dll> <velbrin.dll> <plughost.exe> <work folder> [--only=<case>]\n");
        return 2;
    }
    host::paths& p = host::args();
    // Whole paths: the current folder changes below.
    p.velmora = host::fullpath(check::winpath(argv[1]));
    p.velbrin = host::fullpath(check::winpath(argv[2]));
    p.plughost = host::fullpath(check::winpath(argv[3]));
    p.work = host::fullpath(check::winpath(argv[4]));
    CreateDirectoryA(p.work.c_str(), nullptr);
    // The host's current folder is its own, apart from every plug-in's folder.
    std::string current = p.work + "\\current";
    CreateDirectoryA(current.c_str(), nullptr);
    SetCurrentDirectoryA(current.c_str());
    if (!screen::haveinput()) {
        std::printf("[skipped] no X screen or no xdotool\n");
        return 77;
    }
    return check::runall(argc, argv);
}
