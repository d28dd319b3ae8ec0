// The echo's ".mora" files through the "save" and "load" commands: what is written, and what a
// load changes (the taps and the type, heard at the next sample) and leaves alone (the slots).
#include "echo/presets.h"

#include <gtest/gtest.h>

#include "common/writerlock.h"
#include "echo/instance.h"
#include "echo/settings.h"
#include "tests/editors/scripted.h"

namespace {

class mora : public scripted::folder {
protected:
    void SetUp() override
    {
        scripted::folder::SetUp();
        writeguard guard;
        echostartup();
        echo.echotype = 3;
        echo.tapon[2] = 1;
        echo.tapvol[2] = 0.29f;
        presets.presetnum = 3;
        presets.presetvol[1][2] = 0.75f;
        presets.presettype[4] = 3;
        updateecho();
    }
};

TEST_F(mora, save_writes_the_taps_and_the_type)
{
    scripted::path = at("taps");
    ASSERT_TRUE(savepresetfile(morakind, scripted::dialogs, ""));
    std::string bytes = scripted::readback(at("taps.mora"));
    EXPECT_EQ(bytes, moratext(echo));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), " 3\r\n") << "line 17, the type";
}

// Sixteen lines: the taps from the file, the type "off" by default.
TEST_F(mora, load_of_sixteen_lines_sets_the_taps_and_type_off_and_keeps_the_slots)
{
    std::string lines;
    for (int t = 1; t <= 4; t++)
        lines += " 0.5\r\n 25\r\n 0.25\r\n 1\r\n";
    scripted::write(at("short.mora"), lines);
    scripted::path = at("short.mora");
    echoinstance.process(0.0f); // the audio thread runs the serial type from here
    ASSERT_TRUE(loadpresetfile(morakind, scripted::dialogs, ""));
    for (int t = 1; t <= 4; t++) {
        EXPECT_EQ(echo.tapvol[t], 0.5f);
        EXPECT_EQ(echo.tapdelay[t], 25.0f);
        EXPECT_EQ(echo.tapfeedback[t], 0.25f);
        EXPECT_EQ(echo.tapon[t], 1);
    }
    EXPECT_EQ(echo.echotype, 1);
    EXPECT_EQ(presets.presetnum, 3);
    EXPECT_EQ(presets.presetvol[1][2], 0.75f);
    EXPECT_EQ(presets.presettype[4], 3);
    EXPECT_EQ(echoinstance.process(0.375f), 0.375f) << "type off heard at the next sample";
}

TEST_F(mora, load_refused_or_not_found_changes_nothing)
{
    scripted::path = at("missing.mora");
    EXPECT_FALSE(loadpresetfile(morakind, scripted::dialogs, ""));
    scripted::write(at("there.mora"), " 0\r\n");
    scripted::path = at("there.mora");
    scripted::yes = false;
    EXPECT_FALSE(loadpresetfile(morakind, scripted::dialogs, ""));
    EXPECT_EQ(echo.echotype, 3);
    EXPECT_EQ(echo.tapvol[2], 0.29f);
}

} // namespace
