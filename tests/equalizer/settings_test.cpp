// "velbrin.ini" and ".brin" files: the exact bytes, the defaults of missing lines, and what
// plugininit's reading does to the filters.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/equalizer/eqtest.h"
#include "equalizer/settings.h"
#include "common/paths.h"
#include "common/values.h"

#ifndef FIXTURES
#error "FIXTURES names the folder of the committed example files"
#endif

namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string filebytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The example: 0 dB everywhere, 800 Hz, order 2, type 1, the window at (200, 100).
eqparams exampleparams()
{
    eqparams p = eq;
    p.lowtext = p.midtext = p.hightext = p.gaintext = "0";
    p.midfreqtext = "800";
    p.order = 2;
    p.type = 1;
    numericfromtexts(p);
    return p;
}

TEST(equalizer_settings, writes_the_example_byte_for_byte)
{
    EXPECT_EQ(eqsettingstext(exampleparams(), {200, 100}), fixture("example.ini"));

    // The editor's end: the same bytes at inipath.
    auto dir = eqtest::freshfolder("velbrin-save");
    {
        writeguard guard;
        eq = exampleparams();
        eqwindow = {200, 100};
        inipath = (dir / "velbrin.ini").string();
    }
    saveeqsettings();
    EXPECT_EQ(filebytes(dir / "velbrin.ini"), fixture("example.ini"));

    // A file that cannot be created is not written, and nothing else happens.
    {
        writeguard guard;
        inipath = (dir / "missing" / "velbrin.ini").string();
    }
    saveeqsettings();
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(equalizer_settings, reads_the_example)
{
    eqparams p = eq;
    windowplace w = {0, 0};
    readeqsettings(fixture("example.ini"), p, w);
    numericfromtexts(p);
    eqparams e = exampleparams();
    EXPECT_EQ(p.lowtext, "0");
    EXPECT_EQ(p.midfreqtext, "800");
    EXPECT_EQ(p.midfreq, 800);
    EXPECT_EQ(p.order, e.order);
    EXPECT_EQ(p.type, e.type);
    EXPECT_EQ(p.outgain, 1.0f);
    EXPECT_EQ(w.winx, 200);
    EXPECT_EQ(w.winy, 100);
}

TEST(equalizer_settings, missing_and_odd_lines)
{
    struct readcase {
        const char* what;
        std::string bytes;
        const char* lowtext;
        const char* midfreqtext;
        const char* gaintext;
        float outgain; // after the texts are converted
        int32_t midfreq, order, type, winx, winy;
    } cases[] = {
        {"empty file", "", "0", "800", "0", 1.0f, 800, 1, 2, 200, 100},
        {"three lines", " 2.5\r\n 40\r\n-7\r\n", "0", "800", "0", 1.0f, 800, 1, 2, 40, -7},
        {"blanks around texts", " 1\r\n 1\r\n 1\r\n  -3  \r\n0\r\n0\r\n  1000 \r\n 6 \r\n", "-3", "1000", "6",
         dbgain(6), 1000, 1, 2, 1, 1},
        {"line 1 is overridden by line 8", " 2.5\r\n 1\r\n 1\r\n0\r\n0\r\n0\r\n800\r\n0\r\n", "0", "800", "0", 1.0f,
         800, 1, 2, 1, 1},
        {"LF and CR line ends", " 1\n 5\r 6\n12\r0\n0\r500\n-6\r 3\n 0\r", "12", "500", "-6", dbgain(-6), 500, 3, 0, 5,
         6},
        {"lines after the tenth", " 1\r\n 1\r\n 1\r\n0\r\n0\r\n0\r\n800\r\n0\r\n 5\r\n 1\r\n 9\r\nextra\r\n", "0",
         "800", "0", 1.0f, 800, 5, 1, 1, 1},
        {"empty or non-numeric numbers", " 1\r\nx\r\n\r\n\r\n\r\n\r\nabc\r\n\r\norder\r\n\r\n", "", "abc", "", 1.0f, 0,
         0, 0, 0, 0},
        {"other bases and rounding", " 1\r\n&H10\r\n 2.5\r\n0\r\n0\r\n0\r\n799.5\r\n0\r\n&B11\r\n 1.5\r\n", "0",
         "799.5", "0", 1.0f, 800, 3, 2, 16, 2},
    };
    for (const readcase& c : cases) {
        eqparams p = eq;
        windowplace w = {-1, -1};
        readeqsettings(c.bytes, p, w);
        numericfromtexts(p);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.lowtext, c.lowtext);
        EXPECT_EQ(p.midfreqtext, c.midfreqtext);
        EXPECT_EQ(p.gaintext, c.gaintext);
        EXPECT_EQ(p.outgain, c.outgain);
        EXPECT_EQ(p.midfreq, c.midfreq);
        EXPECT_EQ(p.order, c.order);
        EXPECT_EQ(p.type, c.type);
        EXPECT_EQ(w.winx, c.winx);
        EXPECT_EQ(w.winy, c.winy);
    }
}

TEST(equalizer_presets, seven_lines_read_and_written)
{
    eqparams p = eq;
    readbrin(fixture("example.brin"), p);
    EXPECT_EQ(p.lowtext, "-3");
    EXPECT_EQ(p.midtext, "2.5");
    EXPECT_EQ(p.hightext, "6");
    EXPECT_EQ(p.midfreqtext, "1200");
    EXPECT_EQ(p.gaintext, "-1");
    EXPECT_EQ(p.order, 4);
    EXPECT_EQ(p.type, 2);
    EXPECT_EQ(brintext(p), fixture("example.brin"));

    // Five lines: the order and the type take their defaults.
    readbrin("1\r\n2\r\n3\r\n900\r\n0\r\n", p);
    EXPECT_EQ(p.hightext, "3");
    EXPECT_EQ(p.order, 1);
    EXPECT_EQ(p.type, 2);
}

// What the design left in the records, once the next sample has taken it.
eqchannel designed()
{
    eqbank.process(0.0f);
    return eqchan()[0];
}

TEST(equalizer_plugininit, reads_the_file_and_designs)
{
    auto dir = eqtest::freshfolder("velbrin-init");
    auto ini = dir / "velbrin.ini";
    eqtest::writebytes(ini, "");
    EXPECT_TRUE(loadeqsettings(ini.string()));
    eqchannel r = designed();
    EXPECT_EQ(r.lowcoef, crosscoef(533));
    EXPECT_EQ(r.highcoef, crosscoef(1200));
    EXPECT_EQ(r.gainlow, static_cast<float>(-0.82));
    EXPECT_EQ(r.gainmid, static_cast<float>(0.82));
    EXPECT_EQ(r.gainhigh, static_cast<float>(-0.82));
    EXPECT_EQ(eqwindow.winx, 200);
    EXPECT_EQ(eq.order, 1);

    eqtest::writebytes(ini, " 1\r\n 3\r\n 4\r\n6\r\n0\r\n-6\r\n800\r\n-6\r\n 3\r\n 1\r\n");
    EXPECT_TRUE(loadeqsettings(ini.string()));
    r = designed();
    EXPECT_EQ(r.lowcoef, crosscoef(337));
    EXPECT_EQ(r.highcoef, crosscoef(1560));
    EXPECT_EQ(eq.outgain, dbgain(-6));
    EXPECT_EQ(eq.order, 3);
    EXPECT_EQ(eqwindow.winy, 4);
}

// Saved again by a text editor as Unicode with a byte-order mark, or damaged by one line of
// 64 KiB or more: plugininit reads the values the plain file holds, texts without NUL bytes,
// and every line after the long one.
TEST(equalizer_plugininit, unicode_files_and_an_overlong_line)
{
    const std::string plain = " 1\r\n 3\r\n 4\r\n6\r\n0\r\n-6\r\n1000\r\n-2\r\n 3\r\n 1\r\n";
    auto utf16 = [&](bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : plain)
            bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
        return bytes;
    };
    const std::string overlong
        = " 1\r\n 3\r\n 4\r\n6" + std::string(70 * 1024, ' ') + "\r\n0\r\n-6\r\n1000\r\n-2\r\n 3\r\n 1\r\n";
    struct row {
        const char* what;
        std::string bytes;
    };
    const row rows[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + plain},
        {"UTF-16 LE", utf16(true)},
        {"UTF-16 BE", utf16(false)},
        {"a band line of 70 KiB", overlong},
    };
    auto dir = eqtest::freshfolder("velbrin-unicode");
    auto ini = dir / "velbrin.ini";
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        eqtest::writebytes(dir / "plain.ini", "");
        EXPECT_TRUE(loadeqsettings((dir / "plain.ini").string()));
        eqtest::writebytes(ini, r.bytes);
        EXPECT_TRUE(loadeqsettings(ini.string()));
        EXPECT_EQ(eqwindow.winx, 3);
        EXPECT_EQ(eqwindow.winy, 4);
        EXPECT_EQ(eq.lowtext, "6");
        EXPECT_EQ(eq.hightext, "-6");
        EXPECT_EQ(eq.midfreqtext, "1000");
        EXPECT_EQ(eq.gaintext, "-2");
        EXPECT_EQ(eq.outgain, dbgain(-2));
        EXPECT_EQ(eq.order, 3);
        EXPECT_EQ(eq.type, 1);
        const std::string written = eqsettingstext(eq, eqwindow);
        EXPECT_EQ(written.substr(written.find('\n')), plain.substr(plain.find('\n'))) << "written as the plain file";
    }
}

// A file that is there but cannot be read reads as an empty one, every value at its default,
// and says it was not read; a missing one resets the output gain to 1.0 and designs nothing,
// so the filters run on undisturbed.
TEST(equalizer_plugininit, unreadable_file_reads_as_empty_and_missing_changes_nothing)
{
    const std::vector<float> before = eqtest::noise(501, 3), after = eqtest::noise(2000, 4);
    const std::string gain6 = " 1\r\n 1\r\n 1\r\n6\r\n0\r\n-6\r\n800\r\n6\r\n 4\r\n 2\r\n";
    const std::string gain0 = " 1\r\n 1\r\n 1\r\n6\r\n0\r\n-6\r\n800\r\n0\r\n 4\r\n 2\r\n";
    auto dir = eqtest::freshfolder("velbrin-unreadable");
    auto ini = dir / "velbrin.ini";
    auto loadandrun = [&](const std::string& bytes) {
        eqtest::writebytes(ini, bytes);
        EXPECT_TRUE(loadeqsettings(ini.string()));
        eqtest::run(before);
    };
    loadandrun(gain6);
    const std::vector<float> reference6 = eqtest::run(after);
    loadandrun(gain0);
    const std::vector<float> reference0 = eqtest::run(after);
    loadandrun("");
    const eqparams empty = eq;
    const windowplace emptyplace = eqwindow;
    const std::vector<float> referenceempty = eqtest::run(after);

    // A folder in the file's place exists but cannot be read as a file.
    loadandrun(gain6);
    std::filesystem::remove(ini);
    std::filesystem::create_directory(ini);
    EXPECT_FALSE(loadeqsettings(ini.string()));
    for (auto [got, wanted] : {std::pair{eq.lowtext, empty.lowtext},
                               {eq.midtext, empty.midtext},
                               {eq.hightext, empty.hightext},
                               {eq.midfreqtext, empty.midfreqtext},
                               {eq.gaintext, empty.gaintext}})
        EXPECT_EQ(got, wanted) << "not read as an empty file";
    EXPECT_EQ(eq.midfreqtext, "800");
    EXPECT_EQ(eq.order, empty.order);
    EXPECT_EQ(eq.type, empty.type);
    EXPECT_EQ(eq.outgain, 1.0f);
    EXPECT_EQ(eqwindow.winx, emptyplace.winx);
    EXPECT_EQ(eqwindow.winy, emptyplace.winy);
    eqtest::run(before);
    EXPECT_EQ(eqtest::run(after), referenceempty);

    // A missing file resets the output gain to 1.0 and nothing else.
    std::filesystem::remove(ini);
    loadandrun(gain6);
    const eqparams read = eq;
    std::filesystem::remove(ini);
    EXPECT_FALSE(loadeqsettings(ini.string()));
    EXPECT_EQ(eq.lowtext, read.lowtext);
    EXPECT_EQ(eq.order, read.order);
    EXPECT_EQ(eq.outgain, 1.0f);
    EXPECT_EQ(eqtest::run(after), reference0);
}

TEST(equalizer_presets, load_designs_and_an_unreadable_one_changes_nothing)
{
    auto dir = eqtest::freshfolder("velbrin-brin");
    auto brin = dir / "a.brin";
    eqtest::writebytes(brin, fixture("example.brin"));
    {
        writeguard guard;
        eqwindow = {11, 12};
    }
    EXPECT_TRUE(loadbrin(brin.string()));
    EXPECT_EQ(eq.order, 4);
    EXPECT_EQ(eq.midfreq, 1200);
    EXPECT_EQ(eq.outgain, dbgain(-1));
    EXPECT_EQ(eqwindow.winx, 11);
    eqchannel r = designed();
    EXPECT_EQ(r.lowcoef, designcoefficients(eq).lowcoef);

    EXPECT_TRUE(savebrin((dir / "b.brin").string()));
    EXPECT_EQ(filebytes(dir / "b.brin"), fixture("example.brin"));

    std::filesystem::create_directory(dir / "c.brin");
    EXPECT_FALSE(loadbrin((dir / "c.brin").string()));
    EXPECT_FALSE(loadbrin((dir / "none.brin").string()));
    EXPECT_EQ(eq.order, 4);
    EXPECT_EQ(eq.lowtext, "-3");
}

// The settings the main job puts beside the DLL: what the writer itself would write, and
// audible.
TEST(equalizer_settings, starter_file_is_what_the_writer_writes)
{
    std::ifstream in(STARTER, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(bytes.empty());
    eqparams p = eq;
    windowplace w;
    readeqsettings(bytes, p, w);
    numericfromtexts(p);
    EXPECT_EQ(eqsettingstext(p, w), bytes);
    EXPECT_TRUE(p.order >= 1 && p.order <= 5);
    EXPECT_NE(p.type, 0);
}

} // namespace

namespace {

// Values from a file are used as they are, but none reaches an undefined conversion (the
// sanitizers stop the test if one does), and the filters never run away on their own.
TEST(equalizer_settings, hostile_values_are_used_without_undefined_behaviour)
{
    struct hostile {
        const char* what;
        const char *low, *mid, *high, *midfreq, *gain, *order, *type;
        int32_t midfreqwanted, orderwanted, typewanted;
        bool finite; // every output finite for inputs in [-1, 1]
    } cases[] = {
        {"mid frequency 1e30", "6", "0", "-6", "1e30", "0", " 3", " 1", INT32_MAX, 3, 1, true},
        {"mid frequency -1e30", "6", "0", "-6", "-1e30", "0", " 3", " 2", INT32_MIN, 3, 2, true},
        {"negative mid frequency", "6", "0", "-6", "-800", "0", " 5", " 1", -800, 5, 1, true},
        {"band gain 1e300 dB", "1e300", "0", "0", "800", "0", " 2", " 1", 800, 2, 1, false},
        {"band gain -1e300 dB", "-1e300", "0", "0", "800", "0", " 2", " 2", 800, 2, 2, true},
        {"mid gain past any double", "0", "1e99999", "0", "800", "0", " 4", " 1", 800, 4, 1, false},
        {"output gain 1e300 dB", "0", "0", "0", "800", "1e300", " 1", " 1", 800, 1, 1, false},
        {"order and type 1e30", "0", "0", "0", "800", "0", "1e30", "-1e30", 800, INT32_MAX, INT32_MIN, true},
        {"huge numbers in other bases", "&HFFFFFFFFFFFFFFFFFFFFFFFF", "0", "0", "&O7777777777777777777777777", "0",
         "&B1111111111111111111111111111111111", " 1", INT32_MAX, INT32_MAX, 1, false},
        {"no numbers at all", "nan", "inf", "-", "e5", ".", "+", "&", 0, 0, 0, true},
    };
    auto dir = eqtest::freshfolder("velbrin-hostile");
    auto ini = dir / "velbrin.ini";
    const std::vector<float> input = eqtest::noise(20000);
    for (const hostile& c : cases) {
        // The writer writes the order and the type as integers; these cases need any text
        // there, so the file's last two lines are replaced.
        std::string bytes = eqsettingstext(eqbands{c.low, c.mid, c.high, c.midfreq, c.gain, 1, 1});
        for (int line = 0; line < 2; line++)
            bytes.erase(bytes.rfind('\n', bytes.size() - 2) + 1);
        bytes += std::string(c.order) + "\r\n" + c.type + "\r\n";
        eqtest::writebytes(ini, bytes);
        ASSERT_TRUE(loadeqsettings(ini.string())) << c.what;
        EXPECT_EQ(eq.midfreq, c.midfreqwanted) << c.what;
        EXPECT_EQ(eq.order, c.orderwanted) << c.what;
        EXPECT_EQ(eq.type, c.typewanted) << c.what;
        bool finite = true;
        for (float y : eqtest::run(input))
            finite = finite && std::isfinite(y);
        if (c.finite) {
            EXPECT_TRUE(finite) << c.what;
        }
    }
}

} // namespace
