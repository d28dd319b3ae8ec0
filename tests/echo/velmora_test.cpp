// velmora.dll as a host sees it: its exports, plugininit reading "velmora.ini" from the
// DLL's own folder, and the sound that follows.
//
//   velmora_test <velmora.dll>
#include "tests/support/check.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/exported.h"
#include "common/paths.h"
#include "common/values.h"
#include "echo/settings.h"
#include "tests/support/effectdll.h"

namespace {

std::string dllpath;

using velmora = effectdll::library<effectdll::velmora>;

velmora loadcopy(const std::string& folder, const std::string& name = "velmora.dll")
{
    return effectdll::loadcopy<effectdll::velmora>(dllpath, folder, name);
}

std::string freshfolder(const std::string& name) { return effectdll::freshfolder<effectdll::velmora>(name); }

// Tap 1 as given, the other taps off, every other value at its default.
std::string settings(int32_t type, float delay, float feedback, int32_t on)
{
    echosettings s = readechosettings({});
    for (int t = 1; t <= 4; t++) {
        s.params.tapvol[t] = 1.0f;
        s.params.tapdelay[t] = delay;
        s.params.tapfeedback[t] = feedback;
        s.params.tapon[t] = t == 1 ? on : 0;
    }
    s.params.echotype = type;
    return echosettingstext(s);
}

// The output tapsamples + 1 = 8821 calls after an impulse, for a 100 ms tap.
float echoafter(const velmora& v)
{
    v.pluginproc(1.0f);
    for (int i = 1; i < 8821; i++)
        v.pluginproc(0.0f);
    return v.pluginproc(0.0f);
}

velmora plain;

TEST_CASE(exports)
{
    plain = loadcopy(freshfolder("velmora-plain"));
    EXPECT_TRUE(plain.dll != nullptr) << "LoadLibrary failed, error " << GetLastError();
    if (!plain.dll)
        return;
    EXPECT_TRUE(plain.plugininit && plain.pluginproc && plain.mypluginproc);
    // With no editor open, asking it to close returns 0 at once; opening one is the editors'
    // tests' (tests/editors).
    for (const char* name : {"pluginmain", "pluginclose", "startpluginmain", "closepluginmain"})
        EXPECT_TRUE(exported<int(__cdecl*)()>(plain.dll, name) != nullptr) << name;
    for (const char* name : {"pluginclose", "closepluginmain"}) {
        auto f = exported<int(__cdecl*)()>(plain.dll, name);
        if (f)
            EXPECT_EQ(f(), 0) << name;
    }
}

TEST_CASE(silent_until_settings_are_read)
{
    if (!plain.dll)
        return;
    for (float x : {0.25f, -1.0f, 1e30f, 1e-40f})
        EXPECT_EQ(plain.pluginproc(x), 0.0f) << "input " << x;
    EXPECT_EQ(plain.plugininit(), 1) << "no settings file beside the DLL";
    EXPECT_EQ(plain.pluginproc(0.5f), 0.0f) << "still silent";
}

TEST_CASE(reads_its_own_settings_file)
{
    if (!plain.dll)
        return;
    writefile(plain.folder + "\\velmora.ini", settings(3, 100, 0.5f, 1));
    EXPECT_EQ(plain.plugininit(), 0);
    float echo = echoafter(plain);
    EXPECT_TRUE(std::fabs(echo - 0.5f) < 1e-6f) << "serial echo " << echo;

    // An empty file: every tap on, type 2 (combine) from the defaults.
    writefile(plain.folder + "\\velmora.ini", "");
    EXPECT_EQ(plain.plugininit(), 0);
    echo = echoafter(plain);
    EXPECT_TRUE(std::fabs(echo - 4 * 0.5f / 4.001f) < 1e-5f) << "combined echo " << echo;
}

TEST_CASE(unreadable_file_changes_nothing)
{
    if (!plain.dll)
        return;
    std::string ini = plain.folder + "\\velmora.ini";
    writefile(ini, settings(1, 100, 0.5f, 1));
    EXPECT_EQ(plain.plugininit(), 0);
    DeleteFileA(ini.c_str());
    CreateDirectoryA(ini.c_str(), nullptr); // exists, but cannot be opened for reading
    EXPECT_EQ(plain.plugininit(), 1);
    EXPECT_EQ(plain.pluginproc(0.75f), 0.75f) << "type 1 from before stays";
    RemoveDirectoryA(ini.c_str());
}

TEST_CASE(mypluginproc_reads_through_its_pointer)
{
    if (!plain.dll)
        return;
    writefile(plain.folder + "\\velmora.ini", settings(1, 100, 0.5f, 1));
    plain.plugininit();
    float sample = 0.25f;
    EXPECT_EQ(plain.mypluginproc(&sample), plain.pluginproc(0.25f));
    EXPECT_EQ(sample, 0.25f) << "the addressed sample is left alone";
}

// A DLL path longer than a fixed 250-character buffer would hold: GetModuleFileNameA gives
// the whole path and the settings file is found beside the DLL. (258 characters: file
// functions here stop at 259, so no longer path can hold a DLL and its settings file.)
TEST_CASE(long_folder_path)
{
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);
    const std::string name = "velmora-long.dll";
    std::string folder = std::string(current) + "\\velmora-long";
    CreateDirectoryA(folder.c_str(), nullptr);
    const size_t wanted = 258 - name.size() - 1;
    while (folder.size() < wanted) {
        size_t part = std::min<size_t>(60, wanted - folder.size() - 1);
        if (part == 0)
            part = 1, folder.pop_back();
        folder += "\\" + std::string(part, 'x');
        CreateDirectoryA(folder.c_str(), nullptr);
    }
    const std::string dll = folder + "\\" + name;
    if (dll.size() <= 250 || !writefile(folder + "\\velmora.ini", settings(1, 100, 0.5f, 1)))
        check::skip("cannot make a " + std::to_string(dll.size()) + "-character DLL path here");
    velmora v = loadcopy(folder, name);
    EXPECT_TRUE(v.dll != nullptr) << "LoadLibrary of a " << dll.size() << "-character path, error " << GetLastError();
    if (!v.dll)
        return;
    char loaded[1024];
    EXPECT_EQ(GetModuleFileNameA(v.dll, loaded, sizeof loaded), dll.size());
    EXPECT_EQ(v.plugininit(), 0) << "the settings file beside the DLL";
    EXPECT_EQ(v.pluginproc(0.125f), 0.125f) << "and its type 1";
}

// The folder names of the table are outside the ANSI code page (Wine's is 1252 here, with
// neither the Polish nor the Japanese letters): the library finds its own folder, reads its
// settings there and writes them back there when its editor closes. The type line is written
// as "&H1", which reads as 1 but is not what the writer writes, so the rewrite shows.
TEST_CASE(folder_names_outside_the_ansi_code_page)
{
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    for (const wchar_t* name : {L"velmora-Zażółć gęślą jaźń", L"velmora-設定フォルダ"}) {
        std::string text = settings(1, 100, 0.5f, 1);
        const std::string typeline = "\r\n 1\r\n 1\r\n 1\r\n 1\r\n 1\r\n"; // lines 83 to 88
        const size_t at = text.rfind(typeline);
        EXPECT_TRUE(at != std::string::npos) << "no type line in the settings text";
        if (at == std::string::npos)
            return;
        text.replace(at, typeline.size(), "\r\n 1\r\n&H1\r\n 1\r\n 1\r\n 1\r\n 1\r\n");
        effectdll::outsideansi<effectdll::velmora>(dllpath, current, name, text, typeline);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: velmora_test <velmora.dll>\n");
        return 2;
    }
    dllpath = check::winpath(argv[1]);
    return check::runall(argc, argv);
}
