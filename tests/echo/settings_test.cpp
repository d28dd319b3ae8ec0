/*
 * Checks the text form of the echo settings and its way into the running engine. readechosettings
 * and echosettingstext turn text into values and back without touching shared state, so much of
 * the testing is done on strings alone. loadechosettings and saveechosettings work on files and on
 * the globals echo, presets and inipath, which outlive a test, so tests that depend on a starting
 * value set it first. Direct writes to those globals happen inside a writeguard, whose block
 * closes before the load or save is called.
 */
#include "echo/settings.h"
#include "common/paths.h"
#include "common/values.h"
#include "common/writerlock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Ends every value with CR LF, the last one included, so n values make n complete lines.
std::string lines(const std::vector<std::string>& values)
{
    std::string s;
    for (const std::string& v : values)
        s += v + "\r\n";
    return s;
}

// A scratch folder per test, removed afterwards.
class settings_file : public ::testing::Test {
protected:
    std::filesystem::path folder;
    void SetUp() override
    {
        // The process id keeps two runs at once apart, and the test name keeps tests of one run
        // apart.
        folder = std::filesystem::temp_directory_path()
            / ("velmora-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string path(const char* name) const { return (folder / name).string(); }
};

TEST(echo_settings, empty_file_gives_the_defaults)
{
    // With no lines at all, every value falls back to its own default: a tap is on, while a preset
    // slot's tap is off.
    echosettings s = readechosettings("");
    for (int t = 1; t <= 4; t++) {
        EXPECT_EQ(s.params.tapvol[t], 1.0f);
        EXPECT_EQ(s.params.tapdelay[t], 100.0f);
        EXPECT_EQ(s.params.tapfeedback[t], 0.5f);
        EXPECT_EQ(s.params.tapon[t], 1);
        for (int slot = 1; slot <= 4; slot++) {
            EXPECT_EQ(s.presets.presetvol[t][slot], 1.0f);
            EXPECT_EQ(s.presets.presetdelay[t][slot], 100.0f);
            EXPECT_EQ(s.presets.presetfeedback[t][slot], 0.5f);
            EXPECT_EQ(s.presets.preseton[t][slot], 0.0f);
        }
    }
    for (int slot = 1; slot <= 4; slot++)
        EXPECT_EQ(s.presets.presettype[slot], 1);
    EXPECT_EQ(s.params.echotype, 2);
    EXPECT_EQ(s.presets.presetnum, 1);
    EXPECT_EQ(s.presets.winx, 200);
    EXPECT_EQ(s.presets.winy, 100);
}

TEST(echo_settings, short_file_keeps_defaults_beyond_its_end)
{
    echosettings s = readechosettings(" 40\r\n-7\r\n");
    EXPECT_EQ(s.presets.winx, 40);
    EXPECT_EQ(s.presets.winy, -7);
    EXPECT_EQ(s.params.tapvol[1], 1.0f);
    EXPECT_EQ(s.params.echotype, 2);

    // An empty or non-numeric line is 0, not the default.
    s = readechosettings(" 1\r\n 2\r\n\r\nabc\r\n");
    EXPECT_EQ(s.params.tapvol[1], 0.0f);
    EXPECT_EQ(s.params.tapdelay[1], 0.0f);
    EXPECT_EQ(s.params.tapfeedback[1], 0.5f);
}

// Every line lands in its own value: line 19 + 16 (t - 1) + 4 (s - 1) holds presetvol[t][s].
TEST(echo_settings, line_layout)
{
    // Each line holds its own number, so a value taken from the wrong line shows which one. The 88
    // lines are 2 for the window, 16 for the taps, 64 for the preset slots and 6 for the rest.
    std::vector<std::string> values;
    for (int i = 1; i <= 88; i++)
        values.push_back(" " + std::to_string(i));
    echosettings s = readechosettings(lines(values));
    EXPECT_EQ(s.presets.winx, 1);
    EXPECT_EQ(s.presets.winy, 2);
    for (int t = 1; t <= 4; t++) {
        int first = 3 + 4 * (t - 1);
        EXPECT_EQ(s.params.tapvol[t], first);
        EXPECT_EQ(s.params.tapdelay[t], first + 1);
        EXPECT_EQ(s.params.tapfeedback[t], first + 2);
        EXPECT_EQ(s.params.tapon[t], first + 3);
        for (int slot = 1; slot <= 4; slot++) {
            // Tap 2, slot 3 starts at 19 + 16 + 8 = 43. The last group, tap 4 and slot 4, starts
            // at 79 and ends at 82, just before presetnum.
            int line = 19 + 16 * (t - 1) + 4 * (slot - 1);
            EXPECT_EQ(s.presets.presetvol[t][slot], line) << "tap " << t << " slot " << slot;
            EXPECT_EQ(s.presets.presetdelay[t][slot], line + 1);
            EXPECT_EQ(s.presets.presetfeedback[t][slot], line + 2);
            EXPECT_EQ(s.presets.preseton[t][slot], line + 3);
        }
    }
    EXPECT_EQ(s.presets.presetnum, 83);
    EXPECT_EQ(s.params.echotype, 84);
    for (int slot = 1; slot <= 4; slot++)
        EXPECT_EQ(s.presets.presettype[slot], 84 + slot);
    // Byte equality also shows that reading limits none of these numbers: an echotype of 84 comes
    // back as 84.
    EXPECT_EQ(echosettingstext(s), lines(values)) << "written back byte for byte";
}

TEST(echo_settings, integer_lines_round)
{
    auto type = [](const char* line) {
        std::string bytes;
        for (int i = 0; i < 83; i++)
            bytes += " 1\r\n";
        return readechosettings(bytes + line + "\r\n").params.echotype;
    };
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Below, &H marks a
    // hexadecimal number, and a value too large for 32 bits stops at the largest integer.
    EXPECT_EQ(type(" 2.5"), 2);
    EXPECT_EQ(type(" 3.5"), 4);
    EXPECT_EQ(type("&H3"), 3);
    EXPECT_EQ(type(" 1e20"), 2147483647);
    EXPECT_EQ(type("nan"), 0);
}

// What the editor writes when it closes without a settings file read and nothing changed.
TEST_F(settings_file, saves_start_values_byte_for_byte)
{
    {
        writeguard guard;
        echostartup();
        echo.echotype = 0; // as loaded: start-up leaves the type alone, and other tests set it
        // The empty braces zero the four slot tables and the preset types; then come presetnum 1
        // and a window position of 0, 0.
        presets = echopresets{{}, {}, {}, {}, {}, 1, 0, 0};
        inipath = path("velmora.ini");
    }
    saveechosettings();
    std::vector<std::string> expected = {" 0", " 0"};
    // At start-up the taps are off, whereas a tap line missing from a file reads as on.
    for (int t = 1; t <= 4; t++)
        expected.insert(expected.end(), {" 1", " 100", " 0.5", " 0"});
    // Four taps by four slots by four values.
    for (int i = 0; i < 64; i++)
        expected.push_back(" 0");
    expected.insert(expected.end(), {" 1", " 0", " 0", " 0", " 0", " 0"});
    std::string bytes;
    ASSERT_TRUE(readfile(inipath, bytes));
    EXPECT_EQ(bytes, lines(expected));
}

TEST_F(settings_file, saved_values_read_back)
{
    echosettings s = readechosettings("");
    s.params.tapvol[2] = 0.29f;
    s.params.tapdelay[3] = 1975.0f;
    // Neither 0.29 nor 0.99 is exact as a float, so these two test that the shortest decimal is
    // written and still reads back to the same float.
    s.params.tapfeedback[4] = 0.99f;
    s.params.tapon[1] = 0;
    s.params.echotype = 3;
    s.presets.preseton[2][3] = 1.0f;
    s.presets.presetdelay[4][4] = 25.0f;
    s.presets.presettype[2] = 3;
    s.presets.presetnum = 4;
    s.presets.winx = -20;
    std::string text = echosettingstext(s);
    echosettings back = readechosettings(text);
    EXPECT_EQ(echosettingstext(back), text);
    EXPECT_EQ(back.params.tapvol[2], 0.29f);
    EXPECT_EQ(back.presets.winx, -20);
    // The line ends belong to the searched text, so a longer form such as 0.28999999 would not
    // match.
    EXPECT_NE(text.find("\r\n 0.29\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n 0.99\r\n"), std::string::npos);
}

TEST_F(settings_file, loading_takes_effect_as_one_update)
{
    std::string ini = path("velmora.ini");
    // Window position first, then tap 1: volume 1, 100 ms, feedback 0.5, on. The loop below adds
    // the other taps switched off, so only one echo is heard.
    std::vector<std::string> values = {" 10", " 20", " 1", " 100", " 0.5", " 1"};
    for (int t = 2; t <= 4; t++)
        values.insert(values.end(), {" 1", " 100", " 0.5", " 0"});
    for (int i = 0; i < 64; i++)
        values.push_back(" 0");
    values.insert(values.end(), {" 2", " 3", " 1", " 1", " 1", " 1"});
    ASSERT_TRUE(writefile(ini, lines(values)));
    ASSERT_TRUE(loadechosettings(ini));
    EXPECT_EQ(echo.echotype, 3);
    EXPECT_EQ(presets.presetnum, 2);
    EXPECT_EQ(presets.winx, 10);
    // 100 ms at 44100 Hz is 4410 frames, times two channels.
    EXPECT_EQ(derived.tapsamples[1], 8820);
    EXPECT_EQ(derived.activetaps, 1);
    // The impulse is call 0 and the loop makes calls 1 to 8820, all silence. The checked call is
    // number 8821, one past the delay of 8820.
    echoinstance.process(1.0f);
    for (int i = 1; i < 8821; i++)
        echoinstance.process(0.0f);
    EXPECT_NEAR(echoinstance.process(0.0f), 0.5f, 1e-6) << "the serial echo the file configures";
}

TEST_F(settings_file, unreadable_file_changes_nothing)
{
    {
        // Type 1 and 77 differ from the defaults 2 and 200, so a failed load that fell back to the
        // defaults would be noticed.
        writeguard guard;
        echo.echotype = 1;
        presets.winx = 77;
        updateecho();
    }
    EXPECT_FALSE(loadechosettings(path("missing.ini")));
    std::filesystem::create_directory(path("velmora.ini"));
    EXPECT_FALSE(loadechosettings(path("velmora.ini"))) << "a folder cannot be read as a file";
    EXPECT_EQ(echo.echotype, 1);
    EXPECT_EQ(presets.winx, 77);
    EXPECT_EQ(echoinstance.process(0.25f), 0.25f);
}

// Ten values of a velmora.ini, every later line at its default.
std::vector<std::string> tenvalues()
{
    // Window position, then four values each for taps 1 and 2. Tap 2 is off where the default is
    // on, which shows that the tenth line was really read.
    return {" 10", " 20", " 0.7", " 250", " 0.6", " 1", " 0.5", " 375", " 0.25", " 0"};
}

// Puts a zero byte beside each character, after it for little-endian and before it for big-endian,
// so it is right for ASCII only. Little-endian "1" becomes 31 00 after the mark FF FE.
std::string utf16(const std::string& ascii, bool little)
{
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii)
        bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
    return bytes;
}
std::string utf8mark(const std::string& text) { return "\xEF\xBB\xBF" + text; }
std::string utf16le(const std::string& text) { return utf16(text, true); }
std::string utf16be(const std::string& text) { return utf16(text, false); }

// A file that a text editor saved again, as Unicode with a byte-order mark, holds the same
// values: the settings file and a preset alike.
TEST_F(settings_file, files_saved_as_unicode_read_as_the_plain_ones)
{
    const std::string plain = lines(tenvalues());
    const echosettings wanted = readechosettings(plain);
    const std::string mora = moratext(wanted.params);
    struct row {
        const char* what;
        std::string (*encode)(const std::string&);
    };
    const row rows[] = {{"UTF-8 with a mark", utf8mark}, {"UTF-16 LE", utf16le}, {"UTF-16 BE", utf16be}};
    for (const row& r : rows) {
        ASSERT_TRUE(writefile(path("velmora.ini"), r.encode(plain)));
        {
            // Back to the defaults before each load, so that a load without effect cannot pass on
            // the values of the previous row.
            writeguard guard;
            echo = readechosettings("").params;
            presets = readechosettings("").presets;
        }
        EXPECT_TRUE(loadechosettings(path("velmora.ini"))) << r.what;
        EXPECT_EQ(echosettingstext({echo, presets}), echosettingstext(wanted)) << r.what;

        ASSERT_TRUE(writefile(path("unicode.mora"), r.encode(mora)));
        std::string text;
        ASSERT_TRUE(readfile(path("unicode.mora"), text));
        // Starts from zeros, so matching text can only come from the values read.
        echoparams p{};
        readmora(text, p);
        EXPECT_EQ(moratext(p), mora) << r.what << ", a preset";
    }
}

// A damaged line of 64 KiB or more is cut: its value comes from its first bytes, and every
// line after it is still read, so the user's other values survive.
TEST_F(settings_file, an_overlong_line_leaves_the_lines_after_it)
{
    std::vector<std::string> values = tenvalues();
    values[3] = " 1975" + std::string(100 * 1024, ' ') + "junk";
    ASSERT_TRUE(writefile(path("velmora.ini"), lines(values)));
    ASSERT_TRUE(loadechosettings(path("velmora.ini")));
    EXPECT_EQ(echo.tapdelay[1], 1975.0f);
    EXPECT_EQ(echo.tapfeedback[1], 0.6f);
    EXPECT_EQ(echo.tapdelay[2], 375.0f);
    EXPECT_EQ(echo.tapon[2], 0);
    EXPECT_EQ(echo.tapvol[3], 1.0f) << "beyond the file: the default";

    values = tenvalues();
    values[0] = std::string(70000, '7');
    ASSERT_TRUE(writefile(path("velmora.ini"), lines(values)));
    ASSERT_TRUE(loadechosettings(path("velmora.ini")));
    EXPECT_EQ(presets.winx, 2147483647) << "a number of 70000 digits, cut, is still beyond the range";
    EXPECT_EQ(presets.winy, 20);
    EXPECT_EQ(echo.tapfeedback[2], 0.25f);
}

TEST(echo_settings, preset_files)
{
    // Zeroed, so taps 2 to 4 stay off; the loop sets only their other three values.
    echoparams p{};
    p.tapvol[1] = 0.5f;
    p.tapdelay[1] = 250.0f;
    p.tapfeedback[1] = 0.25f;
    p.tapon[1] = 1;
    for (int t = 2; t <= 4; t++) {
        p.tapvol[t] = 1.0f;
        p.tapdelay[t] = 100.0f;
        p.tapfeedback[t] = 0.5f;
    }
    p.echotype = 3;
    std::string text = moratext(p);
    // A preset is 17 lines, four for each tap and then the type, with no window position or slots.
    EXPECT_EQ(text,
              lines({" 0.5", " 250", " 0.25", " 1", " 1", " 100", " 0.5", " 0", " 1", " 100", " 0.5", " 0", " 1",
                     " 100", " 0.5", " 0", " 3"}));

    // A file of 16 lines loads the taps and sets the type to 1.
    echoparams back{};
    // Set to 3 first, so the 1 expected below must come from readmora.
    back.echotype = 3;
    // Cuts the last line, which is four bytes: space, 3, CR, LF.
    readmora(text.substr(0, text.size() - 4), back);
    EXPECT_EQ(back.echotype, 1);
    EXPECT_EQ(back.tapdelay[1], 250.0f);
    // The type line is again four bytes, now with a 1, so the same cut leaves the 16 tap lines to
    // compare.
    EXPECT_EQ(moratext(back).substr(0, text.size() - 4), text.substr(0, text.size() - 4));
}

} // namespace
