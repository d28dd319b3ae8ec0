// plughost tells the effects apart by their DLLs' names; each effect's description must agree
// with the module-definition file its DLL is linked with: the name its export table gives it
// and the per-sample export plughost calls.
#include "host/effects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string deffile(const char* path)
{
    std::ifstream in(std::string(SOURCE) + "/" + path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(host_effects, names_in_any_case_and_folder)
{
    ASSERT_NE(effectnamed("velmora.dll"), nullptr);
    ASSERT_NE(effectnamed("velbrin.dll"), nullptr);
    EXPECT_STREQ(effectnamed("C:\\Hosts\\VELMORA.DLL")->name, "velmora");
    EXPECT_STREQ(effectnamed("/tmp/x/VelBrin.dll")->name, "velbrin");
    for (const char* other : {"", "velmora", "velmora.dll.bak", "plug-tesh.dll", "xvelbrin.dll"})
        EXPECT_EQ(effectnamed(other), nullptr) << other;
}

TEST(host_effects, descriptions_agree_with_the_dlls_export_tables)
{
    struct dll {
        const char* def;
        const char* name;
    };
    for (dll d : {dll{"echo/velmora.def", "velmora.dll"}, dll{"equalizer/velbrin.def", "velbrin.dll"}}) {
        const effectdescription* e = effectnamed(d.name);
        ASSERT_NE(e, nullptr);
        std::string def = deffile(d.def);
        EXPECT_NE(def.find(std::string("LIBRARY \"") + e->dllname + "\""), std::string::npos) << d.def;
        EXPECT_NE(def.find(std::string("\n    ") + e->sampleexport + "\n"), std::string::npos)
            << d.def << " has no " << e->sampleexport;
        // A standard-call export of one 4-byte argument is decorated with its size.
        EXPECT_EQ(std::string(e->sampleexport).find("@4") != std::string::npos, e->stdcallsample);
    }
}

} // namespace
