// The Windows half of an effect's bit-for-bit comparison (dump.h): a copy of the DLL in the work
// folder, its lines made by the effect's own cases and compared with the native dump as they
// come.
//
//   <program> <dll> <native dump> <work folder>
#pragma once
#include <cstdio>
#include <string>

#include "tests/support/check.h"
#include "tests/support/dump.h"
#include "tests/support/effectdll.h"

namespace bitexact {

struct paths {
    std::string dll, native, work;
};

inline paths& given()
{
    static paths p;
    return p;
}

// lines(v, take) runs the cases through the loaded copy v and hands each line to take.
template <class effect, class makelines> void compare(makelines lines)
{
    const paths& p = given();
    dump::comparison native(p.native);
    if (!native.opened())
        check::skip("no native dump at " + p.native);
    auto v = effectdll::loadcopy<effect>(p.dll, effectdll::freshfolder<effect>(p.work));
    EXPECT_TRUE(v.plugininit && v.pluginproc) << "cannot load " << p.dll;
    if (!v.plugininit || !v.pluginproc)
        return;
    lines(v, [&](const std::string& line) { native.line(line); });
    EXPECT_EQ(native.finish(), 0u) << "lines differ of " << native.lines();
    std::printf("compared %zu lines\n", native.lines());
}

inline int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <dll> <native dump> <work folder>\n", argv[0]);
        return 2;
    }
    given() = {check::winpath(argv[1]), check::winpath(argv[2]), check::winpath(argv[3])};
    return check::runall(argc, argv);
}

} // namespace bitexact
