// A failing comparison of two texts shows both texts, not the bytes of the
// objects that hold them.
#include <QString>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(TextPrinting, AFailingComparisonOfTwoTextsPrintsBothTexts)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("FROM 01/11/2026"), QString("FROM 13/12/2026")),
                            "Which is: \"FROM 01/11/2026\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("FROM 01/11/2026"), QString("FROM 13/12/2026")),
                            "Which is: \"FROM 13/12/2026\"");
}

TEST(TextPrinting, AFailingComparisonOfTwoListsPrintsEveryText)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringList({"DATA BACKUP FAILED", "OK"}), QStringList({"OK"})),
                            "Which is: [\"DATA BACKUP FAILED\", \"OK\"]");
    EXPECT_EQ(::testing::PrintToString(QStringList()), "[]");
}
