// How UPDATE reads a box by its rule.
#include "settings/config_fields.h"

#include <gtest/gtest.h>

namespace {

// One row of the rule table: the rule, the box text, whether readByRule accepts it, and the
// expected result. When ok is false, number and stored are not compared.
struct RuleCase {
    SaveRule rule;
    const char *text;
    bool ok;
    double number;      // for number rules
    const char *stored; // for text rules (nullptr: number rule)
};

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, ReadsTheBoxAsTheRuleSays)
{
    const RuleCase &c = GetParam();
    RuleValue v;
    QString error;
    // readByRule fills v and, on refusal, error. The same RuleValue carries either a number or a
    // text, depending on the rule.
    const bool ok = readByRule(c.rule, QString::fromUtf8(c.text), v, &error);
    ASSERT_EQ(ok, c.ok) << c.text;
    // A refused text must come with a message, so that the screen has something to show. Nothing
    // else in v is checked then.
    if (!ok) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    // A non-null stored picks the text comparison. Number rows compare with EXPECT_DOUBLE_EQ, so
    // AF and CF results such as 0.75 or 1.5 need not match bit for bit.
    if (c.stored)
        EXPECT_EQ(v.text, QString::fromUtf8(c.stored)) << c.text;
    else
        EXPECT_DOUBLE_EQ(v.number, c.number) << c.text;
}

// Worked rows for A: "2.5" gives 2 and "3.5" gives 4, rounding half to even. " 1 2" gives 12, with
// the blanks inside ignored. "32767" is accepted while "40000" and "1e5" are refused. "&H1F" reads
// as 31 and "&o17" as 15. For A32, "40000" passes. B turns "-300" into 0. For the text rules X, XT
// and XC, an empty or blank box stores one blank. D stores the leading number as text, with
// "1.5e2" becoming "150".
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(
        // A: leading number, half to even, 16-bit range
        RuleCase{SaveRule::A, "", true, 0, nullptr}, RuleCase{SaveRule::A, "   ", true, 0, nullptr},
        RuleCase{SaveRule::A, "2.5", true, 2, nullptr}, RuleCase{SaveRule::A, "3.5", true, 4, nullptr},
        RuleCase{SaveRule::A, "12ab", true, 12, nullptr}, RuleCase{SaveRule::A, "-300", true, -300, nullptr},
        RuleCase{SaveRule::A, " 1 2", true, 12, nullptr}, RuleCase{SaveRule::A, "32767", true, 32767, nullptr},
        RuleCase{SaveRule::A, "40000", false, 0, nullptr}, RuleCase{SaveRule::A, "abc", false, 0, nullptr},
        // exponent, hexadecimal and octal
        RuleCase{SaveRule::A, "1e3", true, 1000, nullptr}, RuleCase{SaveRule::A, "2.5E1cm", true, 25, nullptr},
        RuleCase{SaveRule::A, "7e", true, 7, nullptr}, RuleCase{SaveRule::A, "&H1F", true, 31, nullptr},
        RuleCase{SaveRule::A, "&o17", true, 15, nullptr}, RuleCase{SaveRule::A, "&H", false, 0, nullptr},
        RuleCase{SaveRule::A, "1e5", false, 0, nullptr},
        // A32 and B
        RuleCase{SaveRule::A32, "40000", true, 40000, nullptr},
        RuleCase{SaveRule::A32, "3000000000", false, 0, nullptr},
        RuleCase{SaveRule::B, "-300", true, 0, nullptr}, RuleCase{SaveRule::B, "150", true, 150, nullptr},
        // C, CF, CI: the whole text must be a number
        RuleCase{SaveRule::C, "12ab", false, 0, nullptr}, RuleCase{SaveRule::C, " 7 ", true, 7, nullptr},
        RuleCase{SaveRule::C, "   ", true, 0, nullptr}, RuleCase{SaveRule::C, "2.5", true, 2, nullptr},
        RuleCase{SaveRule::C, "99999", false, 0, nullptr},
        RuleCase{SaveRule::CF, "1.5", true, 1.5, nullptr}, RuleCase{SaveRule::CF, "x1", false, 0, nullptr},
        RuleCase{SaveRule::CI, "3.5", true, 4, nullptr}, RuleCase{SaveRule::CI, "", true, 0, nullptr},
        // AF, V: leading number, not rounded
        RuleCase{SaveRule::AF, "0.75x", true, 0.75, nullptr}, RuleCase{SaveRule::AF, "-", false, 0, nullptr},
        RuleCase{SaveRule::V, "2.5", true, 2.5, nullptr}, RuleCase{SaveRule::V, "", true, 0, nullptr},
        // texts
        RuleCase{SaveRule::X, "", true, 0, " "}, RuleCase{SaveRule::X, "  O'Neil Lab ", true, 0, "  O'Neil Lab "},
        RuleCase{SaveRule::XT, " logo.jpg ", true, 0, "logo.jpg"}, RuleCase{SaveRule::XT, "", true, 0, " "},
        RuleCase{SaveRule::XC, "   ", true, 0, " "}, RuleCase{SaveRule::XC, " D ", true, 0, "D"},
        // D: the leading number as text
        RuleCase{SaveRule::D, "", true, 0, "0"}, RuleCase{SaveRule::D, "2.5", true, 0, "2.5"},
        RuleCase{SaveRule::D, "3abc", true, 0, "3"}, RuleCase{SaveRule::D, "1.5e2", true, 0, "150"}, RuleCase{SaveRule::D, "abc", false, 0, nullptr}));

// Checks every box that stores into a column against settingColumn. It also counts the boxes
// flagged enterNext, which the test expects to be 37.
TEST(ConfigBoxes, EveryStoredBoxNamesAKnownColumn)
{
    int chain = 0;
    for (const ConfigBox &b : configBoxes()) {
        if (b.enterNext)
            ++chain;
        // Boxes with no column, or with rule None or V, are skipped. Every other box must name a
        // column that settingColumn returns non-null for.
        if (!b.column || b.save == SaveRule::None || b.save == SaveRule::V)
            continue;
        EXPECT_NE(settingColumn(QString::fromLatin1(b.column)), nullptr) << b.name;
    }
    EXPECT_EQ(chain, 37);
}

} // namespace
