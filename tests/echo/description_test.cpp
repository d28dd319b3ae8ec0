// The echo's one table against what the editor, the files and module start do: its lists are
// the editor's arrays as they were built before the table existed, its defaults are what the
// readers give, and its conversion carries every value the editor offers both ways unchanged.
#include "echo/description.h"
#include "echo/settings.h"
#include "common/values.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

const parameter& param(int i) { return echoparameters()[i]; }

std::vector<std::string> splitlines(const std::string& bytes)
{
    std::vector<std::string> out;
    linereader in(bytes);
    while (!in.atend())
        out.emplace_back(in.next());
    return out;
}

TEST(echo_description, symbols_are_unique_port_symbols_in_the_editors_order)
{
    std::vector<std::string> symbols;
    for (const parameter& p : echoparameters()) {
        std::string s = p.symbol;
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(s[0]))) << s;
        for (char c : s)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << s;
        for (const std::string& seen : symbols)
            EXPECT_NE(seen, s);
        symbols.push_back(s);
    }
    ASSERT_EQ(symbols.size(), size_t(echoparametercount));
    EXPECT_EQ(symbols[0], "type");
    EXPECT_EQ(symbols[1], "tap1on");
    EXPECT_EQ(symbols[echotapparameter(3, tapfield::delay)], "tap3delay");
    EXPECT_EQ(symbols[16], "tap4feedback");
    EXPECT_STREQ(param(echotapparameter(2, tapfield::vol)).name, "echo2 volume");
    EXPECT_EQ(findparameter(echodescription(), "tap4on"), &param(13));
    EXPECT_EQ(findparameter(echodescription(), "tap5on"), nullptr);
}

// The lists exactly as the editor built them in its own loops.
TEST(echo_description, lists_are_the_editors_arrays)
{
    std::vector<std::string> vollist(201), delaylist(101), feedbacklist(101);
    for (int i = 0; i <= 200; i++)
        vollist[i] = integertext(200 - i);
    for (int i = 0; i <= 79; i++)
        delaylist[i] = integertext(2000 - 25 * i);
    for (int i = 1; i <= 100; i++)
        feedbacklist[i] = integertext(100 - i);
    for (int t = 1; t <= 4; t++) {
        EXPECT_EQ(listtexts(param(echotapparameter(t, tapfield::vol))), vollist);
        EXPECT_EQ(listtexts(param(echotapparameter(t, tapfield::delay))), delaylist);
        EXPECT_EQ(listtexts(param(echotapparameter(t, tapfield::feedback))), feedbacklist);
    }
    EXPECT_EQ(listtexts(param(echotypeparameter)), (std::vector<std::string>{"off", "combine", "serial"}));
}

TEST(echo_description, defaults_are_what_the_readers_and_module_start_give)
{
    echosettings empty = readechosettings("");
    echoparams fromfile = echodefaults(&parameter::filedefault);
    EXPECT_EQ(std::memcmp(&fromfile, &empty.params, sizeof fromfile), 0);

    echoparams preset{};
    readmora("", preset);
    echoparams frompreset = echodefaults(&parameter::presetdefault);
    EXPECT_EQ(std::memcmp(&frompreset, &preset, sizeof preset), 0);

    // Module start as it always was: every tap (slot 0 too) off at 1.0, 100 ms, 0.5; type 0.
    echoparams start{};
    for (int t = 0; t <= 4; t++) {
        start.tapvol[t] = 1.0f;
        start.tapdelay[t] = 100.0f;
        start.tapfeedback[t] = 0.5f;
        start.tapon[t] = 0;
    }
    echoparams table = echostartparams();
    EXPECT_EQ(std::memcmp(&table, &start, sizeof start), 0);

    // Defaults lie in the range; only the type's start (silence) is none of the list's.
    for (const parameter& p : echoparameters()) {
        EXPECT_TRUE(listed(p, p.filedefault)) << p.symbol;
        EXPECT_TRUE(listed(p, p.presetdefault)) << p.symbol;
        EXPECT_EQ(listed(p, p.startvalue), p.startlisted) << p.symbol;
    }
    EXPECT_FALSE(param(echotypeparameter).startlisted);

    // The readers and module start take their defaults from the table, so the table's own are
    // checked against the values written out here: in a file, in a preset, at module start.
    struct row {
        std::string symbol;
        double file, preset, start;
    };
    std::vector<row> rows = {{"type", 1, 0, -1}};
    for (int t = 1; t <= 4; t++) {
        std::string tap = "tap" + std::to_string(t);
        rows.push_back({tap + "on", 1, 1, 0});
        rows.push_back({tap + "vol", 100, 100, 100});
        rows.push_back({tap + "delay", 100, 100, 100});
        rows.push_back({tap + "feedback", 50, 50, 50});
    }
    for (const row& r : rows) {
        const parameter* p = findparameter(echodescription(), r.symbol);
        ASSERT_NE(p, nullptr) << r.symbol;
        EXPECT_EQ(p->filedefault, r.file) << r.symbol;
        EXPECT_EQ(p->presetdefault, r.preset) << r.symbol;
        EXPECT_EQ(p->startvalue, r.start) << r.symbol;
    }
}

// A distinct value for each parameter lands on the line the table names, in both files.
TEST(echo_description, each_parameter_lives_on_its_line)
{
    for (int i = 0; i < echoparametercount; i++) {
        const parameter& p = param(i);
        echosettings s = readechosettings("");
        const double other = p.kind == paramkind::stepped ? listvalues(p)[1] : (p.filedefault == 0 ? 1 : 0);
        setechovalue(s.params, i, other);
        std::vector<std::string> base = splitlines(echosettingstext(readechosettings("")));
        std::vector<std::string> changed = splitlines(echosettingstext(s));
        ASSERT_EQ(base.size(), 88u);
        for (size_t line = 1; line <= base.size(); line++)
            EXPECT_EQ(base[line - 1] != changed[line - 1], int(line) == p.iniline) << p.symbol << " line " << line;

        std::vector<std::string> mbase = splitlines(moratext(readechosettings("").params));
        std::vector<std::string> mchanged = splitlines(moratext(s.params));
        ASSERT_EQ(mbase.size(), 17u);
        for (size_t line = 1; line <= mbase.size(); line++)
            EXPECT_EQ(mbase[line - 1] != mchanged[line - 1], int(line) == p.presetline)
                << p.symbol << " preset line " << line;
    }
}

// Every value the editor offers: set as the editor sets it (its text's number / 100.0 as a
// float), it reads back as that very number, and setting that number gives the editor's bits.
TEST(echo_description, every_list_value_converts_both_ways_bit_for_bit)
{
    for (int i = 0; i < echoparametercount; i++) {
        const parameter& p = param(i);
        std::vector<double> values;
        if (p.kind == paramkind::stepped)
            values = listvalues(p);
        else
            values = p.kind == paramkind::toggle ? std::vector<double>{0, 1} : std::vector<double>{0, 1, 2};
        for (double v : values) {
            echoparams set = readechosettings("").params;
            setechovalue(set, i, v);
            EXPECT_EQ(echovalue(set, i), v) << p.symbol << " " << v;

            echoparams editor = readechosettings("").params;
            const fieldref field = echofields(editor)[static_cast<size_t>(i)];
            const double number = textvalue(valuetext(v));
            switch (p.map) {
            case enginemap::percentsingle: *field.single = static_cast<float>(number / 100.0); break;
            case enginemap::single: *field.single = static_cast<float>(number); break;
            case enginemap::onflag: *field.integer = v == 1 ? 1 : 0; break;
            case enginemap::typefromone: *field.integer = static_cast<int32_t>(v) + 1; break;
            default: FAIL() << p.symbol;
            }
            EXPECT_EQ(std::memcmp(&set, &editor, sizeof set), 0) << p.symbol << " " << v;
        }
    }
}

// Whatever a file holds, the table's values carry the volumes, delays and feedbacks back
// bit for bit; types outside the list read as none of it and stay silent.
TEST(echo_description, any_stored_value_survives_the_table)
{
    std::mt19937 random(15);
    std::uniform_int_distribution<uint32_t> bits;
    for (int round = 0; round < 2000; round++) {
        echoparams p = readechosettings("").params;
        for (int t = 1; t <= 4; t++) {
            float* fields[3] = {&p.tapvol[t], &p.tapdelay[t], &p.tapfeedback[t]};
            for (float* f : fields) {
                uint32_t b = bits(random);
                if (round % 2)
                    b = (b & 0x007fffff) | 0x3e000000; // ordinary magnitudes
                std::memcpy(f, &b, sizeof b);
                if (*f != *f)
                    *f = 0.5f;
            }
        }
        echoparams back = readechosettings("").params;
        setechovalues(back, echovalues(p));
        EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0) << round;
    }
    echoparams p = readechosettings("").params;
    for (int32_t type : {0, 4, -1}) {
        p.echotype = type;
        EXPECT_EQ(echovalue(p, echotypeparameter), -1);
        echoparams back = p;
        setechovalue(back, echotypeparameter, echovalue(p, echotypeparameter));
        EXPECT_EQ(back.echotype, 0);
    }
    p.tapon[2] = 7; // anything but 1 is off
    EXPECT_EQ(echovalue(p, echotapparameter(2, tapfield::on)), 0);
}

} // namespace
