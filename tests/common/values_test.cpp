#include "common/values.h"
#include "common/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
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
        {1.0f, " 1"},
        {100.0f, " 100"},
        {0.5f, " 0.5"},
        {0.99f, " 0.99"},
        {0.0f, " 0"},
        {-0.25f, "-0.25"},
        {1.5e-5f, " 1.5e-005"},
        {0.0001f, " 0.0001"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568e+007"},
        {1e7f, " 1e+007"},
        {-3.4028235e38f, "-3.402823e+038"},
        {1.4e-45f, " 1.401298e-045"},
        {0.29f, " 0.29"},
        {2000.0f, " 2000"},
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
        {" 1.5e-005", 1.5e-5},
        {"&H10", 16},
        {"&h1f", 31},
        {"&B101", 5},
        {"&o17", 15},
        {"&17", 15},
        {"&9", 0},
        {"&", 0},
        {"&H", 0},
        {"12abc", 12},
        {"", 0},
        {"   ", 0},
        {"-2.5", -2.5},
        {"+3", 3},
        {"1D3", 1000},
        {"2d-1", 0.2},
        {"1e", 1},
        {"1e+", 1},
        {".5", 0.5},
        {"5.", 5},
        {"-.5E1", -5},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"\t5", 0},
        {"  7 8", 7},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"0e99999", 0},
        {"1e99999999999999999999", inf},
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
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.49999999999999994, 0},
        {1.5, 2},
        {-0.5, 0},
        {nan, 0},
        {1e20, top},
        {-1e20, bottom},
        {inf, top},
        {-inf, bottom},
        {2147483646.5, 2147483646},
        {2147483647.4, top},
        {-2147483648.5, bottom},
        {-2147483647.5, bottom},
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
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}}, {"\r\n", {""}}, {"a\r\r\n", {"a", ""}},
        {"a\n\nb\r\n", {"a", "", "b"}},         {"", {}},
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

namespace {

// The text is the same whether a text editor saved it as plain bytes, as UTF-8 with a mark or
// as UTF-16 either way round with one: the mark goes, UTF-16 becomes UTF-8, and the line ends
// are kept as they were. Without a mark nothing is changed, not even bytes that are not UTF-8.
TEST(settings_text, byte_order_marks)
{
    // UTF-16 of the text below, a unit at a time (U+1D11E is a surrogate pair).
    const std::vector<uint16_t> units = {' ',    '2',    '0',  '0',  '\r', '\n', '-', '5', '\n', 0xE9, 0x20AC,
                                         0xD834, 0xDD1E, '\r', '\r', '\n', '&',  'H', '1', '0',  '\r'};
    const std::string text = " 200\r\n-5\n\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\r\r\n&H10\r";
    auto utf16 = [&](bool little, const std::vector<uint16_t>& of) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (uint16_t u : of) {
            char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return bytes;
    };
    struct row {
        const char* what;
        std::string bytes, text;
    };
    const row rows[] = {
        {"plain", text, text},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text, text},
        {"UTF-16 LE", utf16(true, units), text},
        {"UTF-16 BE", utf16(false, units), text},
        {"a lone low surrogate, a high one before a letter and one at the end",
         utf16(true, {0xDC00, 'a', 0xD800, 'b', 0xD801}),
         "\xEF\xBF\xBD"
         "a\xEF\xBF\xBD"
         "b\xEF\xBF\xBD"},
        {"a last odd byte", utf16(false, {'7'}) + std::string(1, '\0'), "7"},
        {"only the UTF-16 mark", "\xFF\xFE", ""},
        {"only the UTF-8 mark", "\xEF\xBB\xBF", ""},
        {"a mark's start is no mark",
         "\xEF\xBB"
         "5\r\n",
         "\xEF\xBB"
         "5\r\n"},
        {"bytes that are not UTF-8", std::string("\xFF\r\n\x80\x00\r\n", 7), std::string("\xFF\r\n\x80\x00\r\n", 7)},
        {"a mark inside is text", " 1\r\n\xEF\xBB\xBF 2\r\n", " 1\r\n\xEF\xBB\xBF 2\r\n"},
        {"empty", "", ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(settingstext(r.bytes), r.text) << r.what;

    // The readers take a UTF-16 file's values as they take the plain file's.
    const std::string decoded = settingstext(utf16(false, units));
    linereader in(decoded);
    int32_t a = 0, b = 0;
    in.readinteger(a, 1);
    in.readinteger(b, 1);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(b, -5);
}

// A line longer than the limit keeps its first bytes, ending at a character's start, and the
// lines after it are still there; no more than the line limit of lines is kept.
TEST(settings_text, long_lines_are_cut_and_the_rest_read)
{
    const size_t limit = settingslinelimit;
    const std::string longline = " 12" + std::string(70000, '5');
    EXPECT_EQ(settingstext(longline + "\r\n 7\r\n"), longline.substr(0, limit) + "\r\n 7\r\n");
    EXPECT_EQ(settingstext(longline + "\r 7\n 8"), longline.substr(0, limit) + "\r 7\n 8");
    EXPECT_EQ(settingstext(longline), longline.substr(0, limit));
    // A two-byte letter across the limit is left out whole; one that ends at it is kept.
    const std::string across = std::string(limit - 1, 'a') + "\xC3\xA9" + "bbb\r\n1";
    EXPECT_EQ(settingstext(across), std::string(limit - 1, 'a') + "\r\n1");
    const std::string upto = std::string(limit - 2, 'a') + "\xC3\xA9" + "bbb\r\n1";
    EXPECT_EQ(settingstext(upto), std::string(limit - 2, 'a') + "\xC3\xA9\r\n1");
    // The same from UTF-16: the cut is made in the UTF-8 the readers take.
    std::string wide = "\xFF\xFE";
    for (char c : std::string(limit - 1, 'a'))
        wide += std::string{c, '\0'};
    wide += std::string("\xE9\x00"
                        "b\x00\n\x00"
                        "1\x00",
                        8);
    EXPECT_EQ(settingstext(wide), std::string(limit - 1, 'a') + "\n1");

    std::string many;
    for (size_t i = 0; i < settingslines + 10; i++)
        many += " " + std::to_string(i) + "\r\n";
    std::string kept = settingstext(many);
    EXPECT_EQ(kept, many.substr(0, kept.size()));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), static_cast<long>(settingslines));

    // The value of a cut line is read from its first bytes.
    const std::string cut = settingstext(longline + "\r\n 7\r\n");
    linereader in(cut);
    int32_t first = 0, second = 0;
    in.readinteger(first, 1);
    in.readinteger(second, 1);
    EXPECT_EQ(first, 2147483647) << "12555...";
    EXPECT_EQ(second, 7);
}

} // namespace

namespace {

// A settings file is read line by line only as far as a reader can need it, whatever sits at
// its path: a damaged line of 64 KiB and more is cut and the lines after it read; a gigabyte (a
// hole, taking no disk) and a link to an endless device end after a bounded look, holding no
// more than the lines kept; what is not there is missing, what cannot be read is unreadable.
TEST(settings_files, read_line_by_line_within_bounds)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("values_test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.ini");
    const std::string settings = " 200\r\n 100\r\n";
    const std::string damaged = " 1" + std::string(128 * 1024, '7') + "\r\n 2\r\n-3\r\n";
    ASSERT_TRUE(writefile((dir / "small.ini").string(), settings));
    ASSERT_TRUE(writefile((dir / "damaged.ini").string(), damaged));
    ASSERT_TRUE(writefile((dir / "utf16.ini").string(),
                          std::string("\xFF\xFE \x00"
                                      "5\x00\r\x00\n\x00",
                                      10)));
    ASSERT_TRUE(writefile((dir / "huge.ini").string(), settings));
    fs::resize_file(dir / "huge.ini", 1ull << 30);
    std::string longlines;
    for (int i = 0; i < 400; i++)
        longlines += std::string(64 * 1024, 'x') + "\n";
    ASSERT_TRUE(writefile((dir / "longlines.ini").string(), longlines));
    fs::create_symlink("/dev/zero", dir / "endless.ini");

    const std::string cutnuls(settingslinelimit, '\0');
    std::string text;
    struct row {
        const char* name;
        fileread result;
        std::string text;
    };
    const row rows[] = {
        {"small.ini", fileread::read, settings},
        {"damaged.ini", fileread::read, damaged.substr(0, settingslinelimit) + "\r\n 2\r\n-3\r\n"},
        {"utf16.ini", fileread::read, " 5\r\n"},
        {"huge.ini", fileread::read, settings + cutnuls},
        {"endless.ini", fileread::read, cutnuls},
        {"missing.ini", fileread::missing, ""},
        {"nofolder/missing.ini", fileread::missing, ""},
        {"folder.ini", fileread::unreadable, ""},
    };
    for (const row& r : rows) {
        text = "left over";
        EXPECT_EQ(readstart((dir / r.name).string(), text), r.result) << r.name;
        EXPECT_EQ(text, r.text) << r.name;
    }
    // Read a piece at a time, a file gives what its bytes give at once, wherever the pieces
    // split a line end, a UTF-16 unit or a surrogate pair.
    for (bool little : {true, false}) {
        std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
        auto unit = [&](unsigned u) {
            char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
            wide += little ? std::string{lo, hi} : std::string{hi, lo};
        };
        for (int line = 0; line < 200; line++) {
            for (int i = 0; i < 97 + line % 7; i++)
                unit(i % 13 == 0 ? 0xD834 : i % 13 == 1 ? 0xDD1E : 'a' + i % 26);
            unit('\r');
            unit('\n');
        }
        ASSERT_TRUE(writefile((dir / "pieces.ini").string(), wide));
        EXPECT_EQ(readstart((dir / "pieces.ini").string(), text), fileread::read);
        EXPECT_EQ(text, settingstext(wide)) << (little ? "LE" : "BE");
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "a pair split apart";
    }

    // Lines of 64 KiB each: the look ends at the scan limit, and each line kept is cut.
    EXPECT_EQ(readstart((dir / "longlines.ini").string(), text), fileread::read);
    const size_t seen = settingsscanlimit / (64 * 1024 + 1);
    EXPECT_EQ(text.size(), seen * (settingslinelimit + 1) + settingslinelimit);
    EXPECT_TRUE(readfile((dir / "small.ini").string(), text));
    EXPECT_FALSE(readfile((dir / "folder.ini").string(), text));
    fs::remove_all(dir);
}

} // namespace
