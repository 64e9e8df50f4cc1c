// The short shapes of a typed date (the dues list's date boxes).
#include "common/quick_date.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    const char *typed;
    QDate expected;   // invalid: refused
};

} // namespace

TEST(ShortDateShapes, TableOfTypedShapes)
{
    const QDate today(2026, 4, 10);   // April has 30 days
    const Shape shapes[] = {
        {"7", QDate(2026, 4, 7)},
        {"17", QDate(2026, 4, 17)},
        {" 7", QDate(2026, 4, 7)},
        {"7/", QDate(2026, 4, 7)},
        {"7/3", QDate(2026, 3, 7)},
        {"173", QDate(2026, 3, 17)},
        {"7/03", QDate(2026, 3, 7)},
        {"1703", QDate(2026, 3, 17)},
        {"17/03", QDate(2026, 3, 17)},
        {"170324", QDate(2024, 3, 17)},       // six characters: ddMMyy
        {"170395", QDate(1995, 3, 17)},
        {"17/03/4", QDate(2004, 3, 17)},
        {"17/03/24", QDate(2024, 3, 17)},
        {"17/03/95", QDate(1995, 3, 17)},
        {"17-03-2024", QDate(2024, 3, 17)},
        {"17.03.2024", QDate(2024, 3, 17)},
        {"17/03/2024 and more", QDate(2024, 3, 17)},
        {"29/02/2024", QDate(2024, 2, 29)},
        // refused
        {"", QDate()},
        {"31", QDate()},                        // 31 in a month of 30 days
        {"00", QDate()},
        {"17/3", QDate()},                      // month characters "/3"
        {"7/3/2024", QDate()},                  // month characters "3/"
        {"17/03/xx", QDate()},                  // a year field without a digit
        {"17/03/202", QDate()},                 // three-digit year
        {"17/13", QDate()},
        {"17/ 3", QDate()},
        {"29/02/2023", QDate()},
        {"17/3/24", QDate()},                   // six characters, month "/3"
        {"\x1b" "5", QDate()},                  // Esc typed first
        {"ab", QDate()},
    };
    for (const Shape &s : shapes) {
        const auto d = QUICK_DATE(QString::fromLatin1(s.typed), today, DateShapes::Short);
        if (s.expected.isValid()) {
            ASSERT_TRUE(d.has_value()) << s.typed;
            EXPECT_EQ(*d, s.expected) << s.typed;
        } else {
            EXPECT_FALSE(d.has_value()) << s.typed << " gave " << d->toString().toStdString();
        }
    }
}

TEST(ShortDateShapes, FullShapesStayAsTheyWere)
{
    const QDate today(2026, 4, 10);
    EXPECT_EQ(QUICK_DATE("17/03/24", today), QDate(2024, 3, 17));
    EXPECT_EQ(QUICK_DATE("17", today), QDate(2026, 4, 17));
    EXPECT_EQ(QUICK_DATE("17/03", today), QDate(2026, 3, 17));
}
