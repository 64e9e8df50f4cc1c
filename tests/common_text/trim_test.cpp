// The shared trimming rules: the blank trims keep tabs and line ends, the
// white-space trims drop them too.
#include "common/text.h"

#include <gtest/gtest.h>

namespace {

// One input and the expected result of each of the five trims, in the order the loop checks them.
struct TrimCase {
    const char *text;
    const char *left, *right, *both, *spaceLeft, *spaceRight;
};

TEST(Trim, BlanksOnlyOrAnyWhiteSpace)
{
    const TrimCase cases[] = {
        {"", "", "", "", "", ""},
        {"   ", "", "", "", "", ""},
        {"  ab c  ", "ab c  ", "  ab c", "ab c", "ab c  ", "  ab c"},
        {"\t ab \n", "\t ab \n", "\t ab \n", "\t ab \n", "ab \n", "\t ab"},
        {" \tab\t ", "\tab\t ", " \tab\t", "\tab\t", "ab\t ", " \tab"},
        {"ab", "ab", "ab", "ab", "ab", "ab"},
    };
    for (const TrimCase &c : cases) {
        const QString s = QString::fromLatin1(c.text);
        // Names the failing input, since one row of the table feeds five checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(txt::trimLeft(s), QString::fromLatin1(c.left));
        EXPECT_EQ(txt::trimRight(s), QString::fromLatin1(c.right));
        // The row "\t ab \n" shows the split: a blank trim stops at the tab and line end and
        // returns it whole, while the white-space trims strip them.
        EXPECT_EQ(txt::trimBlanks(s), QString::fromLatin1(c.both));
        EXPECT_EQ(txt::trimSpaceLeft(s), QString::fromLatin1(c.spaceLeft));
        EXPECT_EQ(txt::trimSpaceRight(s), QString::fromLatin1(c.spaceRight));
    }
}

} // namespace
