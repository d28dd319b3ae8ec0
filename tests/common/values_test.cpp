#include "common/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(value_encoding, float_lines)
{
    struct row {
        float value;
        const char* text;
    };
    const row rows[] = {
        {1.0f, " 1"},          {100.0f, " 100"},        {0.5f, " 0.5"},
        {0.99f, " 0.99"},      {0.0f, " 0"},            {-0.25f, "-0.25"},
        {1.5e-5f, " 1.5e-005"}, {0.0001f, " 0.0001"},    {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568e+007"}, {1e7f, " 1e+007"}, {-3.4028235e38f, "-3.402823e+038"},
        {1.4e-45f, " 1.401298e-045"}, {0.29f, " 0.29"}, {2000.0f, " 2000"},
    };
    for (const row& r : rows)
        EXPECT_EQ(formatsingle(r.value), r.text) << "value " << r.value;
}

TEST(value_encoding, integer_lines)
{
    EXPECT_EQ(formatinteger(200), " 200");
    EXPECT_EQ(formatinteger(0), " 0");
    EXPECT_EQ(formatinteger(-3), "-3");
    EXPECT_EQ(formatinteger(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(value_encoding, number_to_text)
{
    EXPECT_EQ(doubletext(100.0), "100");
    EXPECT_EQ(doubletext(std::floor(100.001 * 0.29f)), "29"); // 0.29f is 0.28999999...
    EXPECT_EQ(doubletext(0.1), "0.1");
    EXPECT_EQ(doubletext(1e16), "1e+16");
    EXPECT_EQ(doubletext(-2.5), "-2.5");
    EXPECT_EQ(integertext(-5), "-5");
    EXPECT_EQ(integertext(200), "200");
}

TEST(value_encoding, text_values)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct row {
        std::string text;
        double value;
    };
    const std::vector<row> rows = {
        {" 1.5e-005", 1.5e-5}, {"&H10", 16},   {"&h1f", 31},      {"&B101", 5},
        {"&o17", 15},          {"&17", 15},    {"&9", 0},         {"&", 0},
        {"&H", 0},             {"12abc", 12},  {"", 0},           {"   ", 0},
        {"-2.5", -2.5},        {"+3", 3},      {"1D3", 1000},     {"2d-1", 0.2},
        {"1e", 1},             {"1e+", 1},     {".5", 0.5},       {"5.", 5},
        {"-.5E1", -5},         {"abc", 0},     {"-", 0},          {".", 0},
        {"\t5", 0},            {"  7 8", 7},   {"1e400", inf},    {"-1e400", -inf},
        {"1e-400", 0},         {"0e99999", 0}, {"1e99999999999999999999", inf},
        {"1" + std::string(400, '0') + "e-10", inf},
        {"0." + std::string(400, '0') + "1e300", 1e-101},
        {"0.1000000000000000055511151231257827", 0.1},
        {"&HFFFFFFFFFFFFFFFFFFFFFF", 18446744073709551615.0},
    };
    for (const row& r : rows)
        EXPECT_EQ(textvalue(r.text), r.value) << "text \"" << r.text << "\"";
    EXPECT_EQ(textsingle(" 1.5e-005"), 1.5e-5f);
}

TEST(value_encoding, integers_round_halves_to_even)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int32_t top = std::numeric_limits<int32_t>::max();
    const int32_t bottom = std::numeric_limits<int32_t>::min();
    struct row {
        double value;
        int32_t integer;
    };
    const row rows[] = {
        {2.5, 2},   {3.5, 4},       {-2.5, -2},   {-3.5, -4},        {0.49999999999999994, 0},
        {1.5, 2},   {-0.5, 0},      {nan, 0},     {1e20, top},       {-1e20, bottom},
        {inf, top}, {-inf, bottom}, {2147483646.5, 2147483646},      {2147483647.4, top},
        {-2147483648.5, bottom},    {-2147483647.5, bottom},
    };
    for (const row& r : rows)
        EXPECT_EQ(tointeger(r.value), r.integer) << "value " << r.value;
    EXPECT_EQ(textinteger(" 2.5"), 2);
    EXPECT_EQ(textinteger(" 3.5"), 4);
}

TEST(value_encoding, line_ends)
{
    struct row {
        const char* bytes;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"a\r\r\n", {"a", ""}},
        {"a\n\nb\r\n", {"a", "", "b"}},
        {"", {}},
    };
    for (const row& r : rows) {
        linereader in(r.bytes);
        std::vector<std::string> got;
        while (!in.atend())
            got.emplace_back(in.next());
        EXPECT_EQ(got, r.lines) << "bytes \"" << r.bytes << "\"";
    }
}

TEST(value_encoding, reader_defaults_and_blanks)
{
    linereader in(" 12\r\n\r\n  -3  \r\n");
    int32_t a, b, d;
    std::string c;
    float e;
    in.readinteger(a, 7);
    in.readinteger(b, 7); // an empty line reads as 0, not as the default
    in.readtext(c, "x");
    in.readinteger(d, 7); // past the end: the default
    in.readsingle(e, 0.5f);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, "-3");
    EXPECT_EQ(d, 7);
    EXPECT_EQ(e, 0.5f);
}

TEST(value_encoding, writer_bytes)
{
    linewriter out;
    out.integer(200);
    out.single(0.5f);
    out.line("800");
    EXPECT_EQ(out.bytes(), " 200\r\n 0.5\r\n800\r\n");
}

} // namespace

#include "common/paths.h"

namespace {

TEST(paths, settings_file_beside_the_library)
{
    struct row {
        std::string module, dir, ini;
    };
    const std::string deep = "C:\\" + std::string(300, 'd') + "\\" + std::string(300, 'e');
    const row rows[] = {
        {"C:\\Hosts\\Plugins\\velmora.dll", "C:\\Hosts\\Plugins", "C:\\Hosts\\Plugins/velmora.ini"},
        {deep + "\\velmora.dll", deep, deep + "/velmora.ini"},
        {"velmora.dll", "", "/velmora.ini"},
        {"", "", "/velmora.ini"},
    };
    for (const row& r : rows) {
        setpaths(r.module, "velmora.ini");
        EXPECT_EQ(plugindir, r.dir) << r.module.size() << "-character path";
        EXPECT_EQ(inipath, r.ini);
    }
}

} // namespace

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

// A settings file is read only as far as a reader can need it, whatever sits at its path: a
// gigabyte (a hole, taking no disk) and a link to an endless device give their first 64 KiB
// at once; what is not there is missing, what cannot be read is unreadable.
TEST(settings_files, read_only_up_to_the_limit)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("values_test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.ini");
    const std::string settings = " 200\r\n 100\r\n";
    ASSERT_TRUE(writefile((dir / "small.ini").string(), settings));
    ASSERT_TRUE(writefile((dir / "huge.ini").string(), settings));
    fs::resize_file(dir / "huge.ini", 1ull << 30);
    fs::create_symlink("/dev/zero", dir / "endless.ini");

    struct row {
        const char* name;
        fileread result;
        size_t size;
        std::string start;
    };
    const row rows[] = {
        {"small.ini", fileread::read, settings.size(), settings},
        {"huge.ini", fileread::read, settingslimit, settings + '\0'},
        {"endless.ini", fileread::read, settingslimit, std::string(1, '\0')},
        {"missing.ini", fileread::missing, 0, ""},
        {"nofolder/missing.ini", fileread::missing, 0, ""},
        {"folder.ini", fileread::unreadable, 0, ""},
    };
    for (const row& r : rows) {
        std::string bytes = "left over";
        EXPECT_EQ(readstart((dir / r.name).string(), bytes), r.result) << r.name;
        EXPECT_EQ(bytes.size(), r.size) << r.name;
        EXPECT_EQ(bytes.substr(0, r.start.size()), r.start) << r.name;
    }
    std::string bytes;
    EXPECT_EQ(readstart((dir / "huge.ini").string(), bytes, 5), fileread::read);
    EXPECT_EQ(bytes, " 200\r");
    EXPECT_TRUE(readfile((dir / "small.ini").string(), bytes));
    EXPECT_FALSE(readfile((dir / "folder.ini").string(), bytes));
    fs::remove_all(dir);
}

} // namespace
