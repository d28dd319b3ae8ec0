// The equalizer's ".brin" files through the "S" and "L" commands: what is written, and what a
// load changes (texts, order, type, the numbers from the texts, a new design).
#include "equalizer/presets.h"

#include <gtest/gtest.h>

#include "common/writerlock.h"
#include "equalizer/design.h"
#include "equalizer/filterbank.h"
#include "equalizer/instance.h"
#include "equalizer/params.h"
#include "equalizer/settings.h"
#include "tests/editors/scripted.h"

namespace {

class brin : public scripted::folder {
protected:
    void SetUp() override
    {
        scripted::folder::SetUp();
        writeguard guard;
        eqstartup();
        eq.lowtext = "6";
        eq.gaintext = "-6";
        eq.midfreqtext = "1000";
        eq.order = 4;
        eq.type = 0;
    }
};

TEST_F(brin, save_writes_the_texts_order_and_type)
{
    scripted::path = at("eq");
    ASSERT_TRUE(savepresetfile(brinkind, scripted::dialogs, ""));
    EXPECT_EQ(scripted::readback(at("eq.brin")), "6\r\n\r\n\r\n1000\r\n-6\r\n 4\r\n 0\r\n");
}

// Five lines: the texts from the file, order 1 and type 2 by default, and a design, so the
// filters that put out 0.0 before any design now pass sound.
TEST_F(brin, load_of_five_lines_designs_with_order_1_and_type_2)
{
    scripted::write(at("five.brin"), "-3\r\n 2 \r\n0\r\n1200\r\n6\r\n");
    scripted::path = at("five.brin");
    EXPECT_EQ(eqbank.process(0.5f), 0.0f) << "no design yet";
    ASSERT_TRUE(loadpresetfile(brinkind, scripted::dialogs, ""));
    EXPECT_EQ(eq.lowtext, "-3");
    EXPECT_EQ(eq.midtext, "2") << "read back without its blanks";
    EXPECT_EQ(eq.midfreqtext, "1200");
    EXPECT_EQ(eq.order, 1);
    EXPECT_EQ(eq.type, 2);
    EXPECT_EQ(eq.lowg, dbgain(-3));
    EXPECT_EQ(eq.outgain, dbgain(6));
    EXPECT_EQ(eq.midfreq, 1200);
    float out = 0.0f;
    for (int i = 0; i < 64; i++)
        out = eqbank.process(0.5f);
    EXPECT_NE(out, 0.0f) << "designed";
}

// Read as an empty file, an unreadable preset would have replaced every value by a default.
TEST_F(brin, load_of_an_unreadable_file_changes_nothing)
{
    std::filesystem::create_directory(at("folder.brin"));
    scripted::path = at("folder.brin");
    EXPECT_FALSE(loadpresetfile(brinkind, scripted::dialogs, ""));
    EXPECT_EQ(scripted::log.back().text, "not found :" + at("folder.brin"));
    EXPECT_EQ(eq.lowtext, "6");
    EXPECT_EQ(eq.order, 4);
    EXPECT_EQ(eq.type, 0);
}

} // namespace
