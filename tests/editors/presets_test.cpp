// The preset commands of both editors: the name rules, every question and notice with its
// exact text and title, and files written whole or not at all.
#include "common/values.h"
#include "shell/presets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/editors/scripted.h"

namespace {

using scripted::asked;
using scripted::log;

// A kind whose "values" are one text, so that what was saved and taken is plain to see.
std::string values = "the current values\r\n";
// What the last load handed over. The fixture empties it before each test, so an empty text
// afterwards means that no load got as far as taking a file.
std::string taken;
std::string valuestext() { return values; }
// Copies the bytes, since a view owns none and the tests compare them after the load has returned.
void takevalues(std::string_view bytes) { taken = std::string(bytes); }

// One row of the table: the text as the file dialog gives it, the name presetname should make of
// it, and whether hasextension should then let that name through.
struct rule {
    const char* chosen;
    const char* name; // after trimming and the appended extension
    bool accepted;
};

TEST(preset_names, trimmed_extension_appended_only_without_any_point)
{
    // "  song  " is trimmed to "song", has no point and so becomes "song.mora". "song.txt" has a
    // point, stays as it is and is refused for its extension. "songmora" ends in the right letters
    // but has no point, so it is completed like any other name.
    const rule rules[] = {
        {"", "", false},
        {"   ", "", false},
        {"  song  ", "song.mora", true},
        {"C:\\presets\\song", "C:\\presets\\song.mora", true},
        {"C:\\my.presets\\song", "C:\\my.presets\\song", false}, // a point in a folder: nothing appended
        {"song.MORA", "song.MORA", true},
        {"song.MoRa ", "song.MoRa", true},
        {"song.txt", "song.txt", false},
        {"song.mora.txt", "song.mora.txt", false},
        {"songmora", "songmora.mora", true},
        {".mora", ".mora", true},
    };
    for (const rule& r : rules) {
        std::string name = presetname(r.chosen, "mora");
        EXPECT_EQ(name, r.name) << "chosen \"" << r.chosen << "\"";
        EXPECT_EQ(hasextension(name, "mora"), r.accepted) << "name \"" << name << "\"";
    }
    // The extension is compared without regard to case and needs its point: "brin" alone is a bare
    // name, not an extension.
    EXPECT_TRUE(hasextension("C:\\x\\eq.BRIN", "brin"));
    EXPECT_FALSE(hasextension("C:\\x\\eq.mora", "brin"));
    EXPECT_FALSE(hasextension("brin", "brin"));
}

// Both kinds ask with their own word in every title and message.
class preset_commands : public scripted::folder, public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam can be used in these initialisers because the framework sets the parameter before
    // it constructs the fixture.
    presetkind kind{GetParam(), valuestext, takevalues};
    std::string word = GetParam();
    void SetUp() override
    {
        // The base resets the script (log, path and answer) and makes an empty folder; taken
        // belongs to this file, so it is cleared here.
        scripted::folder::SetUp();
        taken.clear();
    }
};

TEST_P(preset_commands, save_asks_then_writes_then_says_so)
{
    std::string name = at("song") + "." + word;
    // Spaces around the name and no extension, so the command has to trim and complete it. This
    // relies on the scratch folder's path having no point, which would stop the extension from
    // being appended.
    scripted::path = "  " + at("song") + "  ";
    EXPECT_TRUE(savepresetfile(kind, scripted::dialogs, dir.string()));
    // The whole log is compared, so an extra question or another order fails as surely as a wrong
    // word.
    std::vector<asked> expected = {
        {"choose", dir.string() + "\\*." + word, "save " + word},
        {"confirm", "save in " + name + " ?", "save " + word},
        {"notice", word + " saved as " + name, "notice"},
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(scripted::readback(name), values);
}

TEST_P(preset_commands, save_overwrites_an_existing_file_whole)
{
    std::string name = at("old." + word);
    // Far longer than the 20 bytes of the values, so that a tail left over from the old file would
    // show.
    scripted::write(name, std::string(5000, 'x'));
    scripted::path = name;
    EXPECT_TRUE(savepresetfile(kind, scripted::dialogs, ""));
    EXPECT_EQ(log.front(), (asked{"choose", "*." + word, "save " + word})) << "no folder: the current one";
    EXPECT_EQ(scripted::readback(name), values);
}

TEST_P(preset_commands, save_stops_when_cancelled_refused_or_not_confirmed)
{
    // Spaces alone trim to an empty name, which counts as a cancelled dialog.
    scripted::path = "   ";
    EXPECT_FALSE(savepresetfile(kind, scripted::dialogs, dir.string()));
    EXPECT_EQ(log.size(), 1u) << "a cancelled dialog says nothing";

    log.clear();
    scripted::path = at("song.txt");
    EXPECT_FALSE(savepresetfile(kind, scripted::dialogs, dir.string()));
    EXPECT_EQ(log.back(), (asked{"notice", "bad name " + at("song.txt"), "notice"}));
    // The choice and the notice only: a bad name is refused before any confirmation is asked.
    EXPECT_EQ(log.size(), 2u);

    log.clear();
    scripted::path = at("song." + word);
    scripted::yes = false;
    EXPECT_FALSE(savepresetfile(kind, scripted::dialogs, dir.string()));
    EXPECT_EQ(log.back().what, "confirm");
    // The folder is shared by all three attempts, so this covers the cancelled and the refused one
    // too.
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "nothing written";
}

// A failure is never reported as success, and what stood at the name is left as it was.
TEST_P(preset_commands, save_that_cannot_write_says_so_and_leaves_the_old)
{
    // Two ways to fail: a folder already stands at the name, or the folder that should hold the
    // file does not exist. Both must end in the same notice.
    std::string blocked = at("folder." + word);
    std::filesystem::create_directory(blocked);
    std::string missing = at("no-such-folder") + "/song." + word;
    for (const std::string& name : {blocked, missing}) {
        log.clear();
        scripted::path = name;
        EXPECT_FALSE(savepresetfile(kind, scripted::dialogs, dir.string())) << name;
        EXPECT_EQ(log.back(), (asked{"notice", word + " not saved: " + name + " cannot be written", "notice"}));
    }
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_FALSE(std::filesystem::exists(blocked + ".new")) << "no temporary file left";
}

TEST_P(preset_commands, load_asks_then_takes_the_file)
{
    std::string name = at("song") + "." + word;
    scripted::write(name, "from the file\r\n");
    // Chosen without its extension: a load completes the name by the same rule as a save.
    scripted::path = at("song");
    EXPECT_TRUE(loadpresetfile(kind, scripted::dialogs, dir.string()));
    std::vector<asked> expected = {
        {"choose", dir.string() + "\\*." + word, "load " + word},
        {"confirm", "load " + name + " ?", "load " + word},
    };
    EXPECT_EQ(log, expected) << "no message after a load";
    EXPECT_EQ(taken, "from the file\r\n");
}

// A file that is missing, or there but unreadable, is "not found": nothing is asked or taken.
TEST_P(preset_commands, load_of_what_cannot_be_read_is_not_found)
{
    // A folder exists under its name but cannot be read as a file, so a check for existence alone
    // would not pass this case.
    std::string unreadable = at("folder." + word);
    std::filesystem::create_directory(unreadable);
    for (const std::string& name : {at("missing." + word), unreadable}) {
        log.clear();
        scripted::path = name;
        EXPECT_FALSE(loadpresetfile(kind, scripted::dialogs, dir.string()));
        std::vector<asked> expected = {
            {"choose", dir.string() + "\\*." + word, "load " + word},
            {"notice", "not found :" + name, "notice"},
        };
        EXPECT_EQ(log, expected);
    }
    // The log still holds the loop's last entries, so only the newest one is looked at.
    scripted::path = at("x.txt");
    EXPECT_FALSE(loadpresetfile(kind, scripted::dialogs, dir.string()));
    EXPECT_EQ(log.back(), (asked{"notice", "bad name " + at("x.txt"), "notice"}));

    scripted::write(at("kept." + word), "kept\r\n");
    scripted::path = at("kept." + word);
    scripted::yes = false;
    EXPECT_FALSE(loadpresetfile(kind, scripted::dialogs, dir.string()));
    // Holds for the whole test: the earlier loads must not have taken anything either.
    EXPECT_EQ(taken, "") << "nothing taken: not confirmed";
}

// Each TEST_P above runs once per word, which serves both as the extension and as the name in
// titles and messages.
INSTANTIATE_TEST_SUITE_P(kinds, preset_commands, ::testing::Values("mora", "brin"));

class whole_file : public scripted::folder { };

TEST_F(whole_file, replaces_only_when_written)
{
    // A plain name for the file: replacefile takes any path and knows nothing of the preset
    // extensions.
    std::string file = at("velmora.ini");
    EXPECT_TRUE(replacefile(file, "new\r\n"));
    EXPECT_EQ(scripted::readback(file), "new\r\n");
    EXPECT_TRUE(replacefile(file, ""));
    EXPECT_EQ(scripted::readback(file), "") << "an empty text replaces too";

    // A temporary file that cannot be made (a folder in its place) leaves the old file.
    scripted::write(file, "old\r\n");
    std::filesystem::create_directory(file + ".new");
    EXPECT_FALSE(replacefile(file, "new\r\n"));
    EXPECT_EQ(scripted::readback(file), "old\r\n");
    std::filesystem::remove(file + ".new");

    // Nothing can take the place of a folder.
    std::string folder = at("folder.ini");
    // Nothing stands at the temporary name this time, so the failure comes from the target itself,
    // and the temporary file must be gone afterwards.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(replacefile(folder, "new\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + ".new"));
}

} // namespace
