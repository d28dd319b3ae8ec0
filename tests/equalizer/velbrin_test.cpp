// velbrin.dll as a host sees it: the standard-call pluginproc, mypluginproc, plugininit
// reading "velbrin.ini" from the DLL's own folder, and the sound that follows.
//
//   velbrin_test <velbrin.dll> <work folder>
#include "tests/support/check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/paths.h"
#include "common/values.h"
#include "equalizer/settings.h"
#include "tests/support/effectdll.h"
#include "tests/support/noise.h"

namespace {

std::string dllpath, workfolder;

using velbrin = effectdll::library<effectdll::velbrin>;

velbrin loadcopy(const std::string& folder) { return effectdll::loadcopy<effectdll::velbrin>(dllpath, folder); }

std::string freshfolder(const std::string& path) { return effectdll::freshfolder<effectdll::velbrin>(path); }

uint32_t bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The bands at 800 Hz; every other value at its default.
std::string settings(const char* low, const char* mid, const char* high, const char* gain, int32_t order, int32_t type)
{
    return eqsettingstext(eqbands{low, mid, high, "800", gain, order, type});
}

std::vector<float> run(const velbrin& v, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back(v.pluginproc(x));
    return out;
}

// One call with one 4-byte argument, as a host pushes it. Gives the result and how many
// bytes of argument the callee left on the stack for the caller to remove: 0 for a
// standard-call function, 4 for a C-convention one. The stack is put back either way.
float callmeasured(void* function, uint32_t argument, uint32_t& leftover)
{
    uint32_t before, after, a, d;
    float result;
    asm volatile("movl %%esp, %[before]\n\t"
                 "pushl %[arg]\n\t"
                 "call *%[fn]\n\t"
                 "movl %%esp, %[after]\n\t"
                 "movl %[before], %%esp"
                 : [before] "=&S"(before), [after] "=&D"(after), [arg] "+c"(argument), "=a"(a), "=d"(d), "=t"(result)
                 : [fn] "b"(function)
                 : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7");
    leftover = before - after;
    return result;
}

// Loaded in a folder without a settings file: plugininit says so, and nothing is designed.
TEST_CASE(without_settings_file_every_filtered_sample_is_zero)
{
    velbrin v = loadcopy(freshfolder(workfolder + "\\none"));
    EXPECT_TRUE(v.plugininit && v.pluginproc && v.mypluginproc) << "cannot load " << dllpath;
    if (!v.pluginproc)
        return;
    for (float x : {0.5f, -1.0f, 0.25f, 3e38f})
        EXPECT_EQ(bits(v.pluginproc(x)), 0u) << "before plugininit, input " << x;
    EXPECT_EQ(v.plugininit(), 1);
    for (float x : testnoise::noise(100, 1))
        EXPECT_EQ(bits(v.pluginproc(x)), 0u) << "input " << x;
}

TEST_CASE(pluginproc_removes_its_own_argument)
{
    velbrin v = loadcopy(freshfolder(workfolder + "\\abi"));
    if (!v.pluginproc)
        return;
    writefile(v.folder + "\\velbrin.ini", settings("0", "0", "0", "-6", 1, 0));
    EXPECT_EQ(v.plugininit(), 0);

    float x = 0.5f;
    uint32_t xbits = bits(x), leftover = 99;
    float y = callmeasured(reinterpret_cast<void*>(v.pluginproc), xbits, leftover);
    EXPECT_EQ(leftover, 0u) << "bytes pluginproc@4 left on the stack";
    EXPECT_EQ(y, static_cast<float>(0.5 * static_cast<float>(std::pow(10.0, -6 / 20.0)))) << "type 0 at -6 dB";

    // mypluginproc takes its address the C way: the caller removes it.
    uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&x));
    float z = callmeasured(reinterpret_cast<void*>(v.mypluginproc), address, leftover);
    EXPECT_EQ(leftover, 4u) << "bytes mypluginproc left on the stack";
    EXPECT_EQ(bits(z), bits(y));
}

// The settings beside the DLL, read again by every plugininit; mypluginproc gives what
// pluginproc gives and leaves the sample alone.
TEST_CASE(mypluginproc_returns_what_pluginproc_returns)
{
    velbrin v = loadcopy(freshfolder(workfolder + "\\my"));
    if (!v.pluginproc)
        return;
    writefile(v.folder + "\\velbrin.ini", settings("6", "0", "-6", "0", 3, 2));
    const std::vector<float> input = testnoise::noise(3000, 2);
    EXPECT_EQ(v.plugininit(), 0);
    std::vector<float> direct = run(v, input);
    EXPECT_EQ(v.plugininit(), 0);
    for (size_t i = 0; i < input.size(); i++) {
        float stored = input[i];
        float y = v.mypluginproc(&stored);
        if (bits(y) != bits(direct[i]) || bits(stored) != bits(input[i])) {
            EXPECT_EQ(y, direct[i]) << "sample " << i;
            EXPECT_EQ(stored, input[i]) << "sample " << i << " was changed";
            break;
        }
    }
    EXPECT_EQ(v.plugininit(), 0);
    float quarter = 0.25f;
    float expected = v.pluginproc(0.25f);
    EXPECT_EQ(v.plugininit(), 0);
    EXPECT_EQ(bits(v.mypluginproc(&quarter)), bits(expected));
    EXPECT_EQ(quarter, 0.25f);
}

// A settings file that exists but cannot be read (here a folder in its place) reads as an
// empty one: plugininit says 1, and the filters run on every default, as after an empty file.
TEST_CASE(unreadable_settings_file_reads_as_an_empty_one)
{
    velbrin v = loadcopy(freshfolder(workfolder + "\\unreadable"));
    if (!v.pluginproc)
        return;
    const std::string ini = v.folder + "\\velbrin.ini";
    const std::vector<float> before = testnoise::noise(501, 3), after = testnoise::noise(2000, 4);
    writefile(ini, "");
    EXPECT_EQ(v.plugininit(), 0);
    run(v, before);
    std::vector<float> reference = run(v, after);

    writefile(ini, settings("6", "0", "-6", "3", 4, 1));
    EXPECT_EQ(v.plugininit(), 0);
    run(v, before);
    DeleteFileA(ini.c_str());
    CreateDirectoryA(ini.c_str(), nullptr);
    EXPECT_EQ(v.plugininit(), 1);
    run(v, before);
    std::vector<float> out = run(v, after);
    size_t differ = 0;
    for (size_t i = 0; i < after.size(); i++)
        differ += bits(out[i]) != bits(reference[i]);
    EXPECT_EQ(differ, 0u) << "samples unlike those after an empty file";
    RemoveDirectoryA(ini.c_str());
}

// The settings file saved again by a text editor as Unicode with a byte-order mark, or damaged
// by a band line of 70 KiB: the library reads the values of the plain file and sounds the same.
TEST_CASE(unicode_and_damaged_settings_files_read_as_the_plain_one)
{
    velbrin v = loadcopy(freshfolder(workfolder + "\\unicode"));
    if (!v.pluginproc)
        return;
    const std::string ini = v.folder + "\\velbrin.ini";
    const std::string plain = settings("6", "-2", "-6", "-3", 4, 1);
    const std::vector<float> input = testnoise::noise(3000, 5);
    writefile(ini, plain);
    EXPECT_EQ(v.plugininit(), 0);
    const std::vector<float> reference = run(v, input);

    auto utf16 = [&](bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : plain)
            bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
        return bytes;
    };
    std::string damaged = plain;
    damaged.insert(damaged.find("\r\n-2\r\n"), std::string(70 * 1024, ' '));
    const std::pair<const char*, std::string> files[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + plain},
        {"UTF-16 LE", utf16(true)},
        {"UTF-16 BE", utf16(false)},
        {"a band line of 70 KiB", damaged},
    };
    for (const auto& [what, bytes] : files) {
        writefile(ini, "");
        v.plugininit();
        writefile(ini, bytes);
        EXPECT_EQ(v.plugininit(), 0) << what;
        std::vector<float> out = run(v, input);
        size_t differ = 0;
        for (size_t i = 0; i < input.size(); i++)
            differ += bits(out[i]) != bits(reference[i]);
        EXPECT_EQ(differ, 0u) << what << ": samples unlike the plain file's";
    }
}

// The folder names of the table are outside the ANSI code page (Wine's is 1252 here, with
// neither the Polish nor the Japanese letters): the library finds its own folder, reads its
// settings there and writes them back there when its editor closes. The type line is written
// as "&H0", which reads as 0 but is not what the writer writes, so the rewrite shows.
TEST_CASE(folder_names_outside_the_ansi_code_page)
{
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    for (const wchar_t* name : {L"velbrin-Zażółć gęślą jaźń", L"velbrin-設定フォルダ"}) {
        std::string text = settings("0", "0", "0", "0", 1, 0);
        const std::string typeline = "\r\n 0\r\n"; // line 10, type 0: bypassed at 0 dB
        EXPECT_EQ(text.substr(text.size() - typeline.size()), typeline);
        text.replace(text.size() - typeline.size(), typeline.size(), "\r\n&H0\r\n");
        effectdll::outsideansi<effectdll::velbrin>(dllpath, widetext(workfolder), name, text, typeline);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: velbrin_test <velbrin.dll> <work folder>\n");
        return 2;
    }
    dllpath = check::winpath(argv[1]);
    workfolder = check::winpath(argv[2]);
    CreateDirectoryA(workfolder.c_str(), nullptr);
    return check::runall(argc, argv);
}
