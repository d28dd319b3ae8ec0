// The equalizer's one table against what the editor, the files and module start do: its lists
// are the editor's arrays as they were built before the table existed, its defaults are what
// the readers give, and its conversion gives the editor's very texts for every value offered.
#include "equalizer/description.h"
#include "equalizer/settings.h"
#include "common/values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const parameter& param(int i) { return eqparameters()[i]; }

std::vector<std::string> splitlines(const std::string& bytes)
{
    std::vector<std::string> out;
    linereader in(bytes);
    while (!in.atend())
        out.emplace_back(in.next());
    return out;
}

void expectsame(const eqparams& a, const eqparams& b, const std::string& what)
{
    EXPECT_EQ(a.lowtext, b.lowtext) << what;
    EXPECT_EQ(a.midtext, b.midtext) << what;
    EXPECT_EQ(a.hightext, b.hightext) << what;
    EXPECT_EQ(a.midfreqtext, b.midfreqtext) << what;
    EXPECT_EQ(a.gaintext, b.gaintext) << what;
    EXPECT_EQ(std::memcmp(&a.lowg, &b.lowg, sizeof a.lowg), 0) << what;
    EXPECT_EQ(std::memcmp(&a.midg, &b.midg, sizeof a.midg), 0) << what;
    EXPECT_EQ(std::memcmp(&a.highg, &b.highg, sizeof a.highg), 0) << what;
    EXPECT_EQ(std::memcmp(&a.outgain, &b.outgain, sizeof a.outgain), 0) << what;
    EXPECT_EQ(a.midfreq, b.midfreq) << what;
    EXPECT_EQ(a.order, b.order) << what;
    EXPECT_EQ(a.type, b.type) << what;
}

TEST(eq_description, symbols_and_order_are_the_editors)
{
    std::vector<std::string> symbols;
    for (const parameter& p : eqparameters())
        symbols.push_back(p.symbol);
    EXPECT_EQ(symbols, (std::vector<std::string>{"low", "mid", "high", "midfreq", "order", "type", "gain"}));
    EXPECT_EQ(findparameter(eqdescription(), "midfreq"), &param(eqmidfreq));
    EXPECT_STREQ(unittext(param(eqgain).unit), "dB");
    EXPECT_STREQ(unittext(param(eqmidfreq).unit), "Hz");
}

// The lists exactly as the editor built them in its own loops and calls.
TEST(eq_description, lists_are_the_editors_arrays)
{
    std::vector<std::string> gainlist(101), freqlist(101);
    for (int i = 1; i <= 41; i++)
        gainlist[i] = integertext(21 - i);
    for (int i = 0; i <= 60; i++)
        freqlist[i] = integertext(2000 - 25 * i);
    for (int i : {eqlow, eqmid, eqhigh, eqgain})
        EXPECT_EQ(listtexts(param(i)), gainlist) << param(i).symbol;
    EXPECT_EQ(listtexts(param(eqmidfreq)), freqlist);
    EXPECT_EQ(listtexts(param(eqorder)), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(listtexts(param(eqtype)), (std::vector<std::string>{"off", "equal", "cross"}));
}

TEST(eq_description, defaults_are_what_the_readers_and_module_start_give)
{
    // The readers leave the numbers to the caller, who derives them from the texts.
    eqparams fromfile = eqstartparams();
    windowplace w{};
    readeqsettings("", fromfile, w);
    numericfromtexts(fromfile);
    expectsame(eqdefaults(&parameter::filedefault), fromfile, "settings file");

    eqparams frompreset = eqstartparams();
    readbrin("", frompreset);
    numericfromtexts(frompreset);
    expectsame(eqdefaults(&parameter::presetdefault), frompreset, "preset");

    eqstartup();
    expectsame(eqstartparams(), eq, "module start");

    for (const parameter& p : eqparameters()) {
        EXPECT_TRUE(listed(p, p.filedefault)) << p.symbol;
        EXPECT_TRUE(listed(p, p.presetdefault)) << p.symbol;
        EXPECT_EQ(eqvalue(eqstartparams(), &p - eqparameters().data()), p.startvalue) << p.symbol;
    }
    // At start the texts are empty: no item is shown, although "" reads as 0.
    for (int i : {eqlow, eqmid, eqhigh, eqmidfreq, eqgain})
        EXPECT_FALSE(param(i).startlisted) << param(i).symbol;
}

TEST(eq_description, each_parameter_lives_on_its_line)
{
    for (int i = 0; i < eqparametercount; i++) {
        const parameter& p = param(i);
        eqparams base = eqdefaults(&parameter::filedefault), changed = base;
        const double other = p.kind == paramkind::stepped ? listvalues(p)[1] : 0;
        seteqvalue(changed, i, other);
        windowplace w{200, 100};
        std::vector<std::string> a = splitlines(eqsettingstext(base, w));
        std::vector<std::string> b = splitlines(eqsettingstext(changed, w));
        ASSERT_EQ(a.size(), 10u);
        // Line 1 is written from the output gain too, but never read back.
        for (size_t line = 1; line <= a.size(); line++)
            EXPECT_EQ(a[line - 1] != b[line - 1], int(line) == p.iniline || (line == 1 && i == eqgain))
                << p.symbol << " line " << line;
        std::vector<std::string> pa = splitlines(brintext(base)), pb = splitlines(brintext(changed));
        ASSERT_EQ(pa.size(), 7u);
        for (size_t line = 1; line <= pa.size(); line++)
            EXPECT_EQ(pa[line - 1] != pb[line - 1], int(line) == p.presetline) << p.symbol << " preset line " << line;
    }
}

// Every value the editor offers becomes the list's very text and the number the editor
// derives from it, and reads back as the value.
TEST(eq_description, every_list_value_converts_both_ways_bit_for_bit)
{
    for (int i = 0; i < eqparametercount; i++) {
        const parameter& p = param(i);
        std::vector<std::string> texts = listtexts(p);
        std::vector<double> values = p.kind == paramkind::choice ? std::vector<double>{0, 1, 2} : listvalues(p);
        for (size_t k = 0; k < values.size(); k++) {
            const double v = values[k];
            eqparams set = eqdefaults(&parameter::filedefault);
            seteqvalue(set, i, v);
            EXPECT_EQ(eqvalue(set, i), v) << p.symbol << " " << v;

            // What the editor's choice of item k does.
            eqparams editor = eqdefaults(&parameter::filedefault);
            const std::string text = p.list.room ? texts[p.list.first + k] : texts[k];
            switch (i) {
            case eqlow: editor.lowtext = text; break;
            case eqmid: editor.midtext = text; break;
            case eqhigh: editor.hightext = text; break;
            case eqmidfreq: editor.midfreqtext = text; break;
            case eqgain: editor.gaintext = text; break;
            case eqorder: editor.order = static_cast<int32_t>(k) + 1; break;
            case eqtype: editor.type = static_cast<int32_t>(k); break;
            }
            numericfromtexts(editor);
            expectsame(set, editor, std::string(p.symbol) + " " + text);
        }
    }
}

// Texts a file may hold that the editor never offers read as the number they stand for.
TEST(eq_description, texts_off_the_list_read_as_their_numbers)
{
    eqparams p = eqdefaults(&parameter::filedefault);
    p.lowtext = " -3 ";
    p.midtext = "";
    p.hightext = "2.5";
    p.midfreqtext = "abc";
    p.type = 7; // the filter bank treats it as "equal"
    p.order = 0;
    std::vector<double> v = eqvalues(p);
    EXPECT_EQ(v[eqlow], -3);
    EXPECT_EQ(v[eqmid], 0);
    EXPECT_EQ(v[eqhigh], 2.5);
    EXPECT_EQ(v[eqmidfreq], 0);
    EXPECT_EQ(v[eqtype], 1);
    EXPECT_EQ(v[eqorder], 0);
    eqparams back = eqdefaults(&parameter::filedefault);
    seteqvalues(back, v);
    EXPECT_EQ(back.lowtext, "-3");
    EXPECT_EQ(back.hightext, "2.5");
    EXPECT_EQ(back.highg, dbgain(2.5));
}

// The numbers alone, for the audio side, are those the text gives, list values or not.
TEST(eq_description, numbers_without_texts_are_the_texts_numbers)
{
    for (int i = 0; i < eqparametercount; i++) {
        std::vector<double> values = listvalues(param(i));
        for (double odd : {2.5, -0.1, 812.5, 1e-7, 1.0 / 3, 123456789.123, -1e300, 0.0})
            values.push_back(odd);
        for (double v : values) {
            eqparams text = eqdefaults(&parameter::filedefault), numbers = text;
            seteqvalue(text, i, v);
            seteqnumber(numbers, i, v);
            numbers.lowtext = text.lowtext;
            numbers.midtext = text.midtext;
            numbers.hightext = text.hightext;
            numbers.midfreqtext = text.midfreqtext;
            numbers.gaintext = text.gaintext;
            expectsame(numbers, text, std::string(param(i).symbol) + " " + valuetext(v));
        }
    }
}

} // namespace
