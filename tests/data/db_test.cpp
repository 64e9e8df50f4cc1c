/*
 * Checks that the database layer's transactions nest and roll back as a whole, that bound values
 * are taken as values, how the number helpers convert and format, and that a missing data file is
 * reported together with its setting.
 */
#include "common/numbers.h"
#include "data/db.h"
#include "support/fixture.h"

#include <QDir>

TEST_F(AppFolderTest, TransactionRollsBackWholeAndNests)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO USM VALUES (?, ?, ?)", {"A", "", "ADM"}));
    {
        db::Transaction t(db::File::Data);
        ASSERT_TRUE(t.ok());
        db::exec(db::File::Data, "DELETE FROM USM");
        {
            db::Transaction inner(db::File::Data);
            db::exec(db::File::Data, "INSERT INTO USM VALUES (?, ?, ?)", {"B", "", ""});
            // The inner commit ends only the inner level; the outer transaction is never
            // committed, so its delete and this insert are both undone.
            ASSERT_TRUE(inner.commit());
        }
    }   // outer not committed: everything rolled back
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM USM WHERE USER_NAME IN ('A','ADMIN')").toInt(), 2);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM USM WHERE USER_NAME='B'").toInt(), 0);
}

TEST_F(AppFolderTest, BoundValuesAreNeverSql)
{
    const QString name = "x' OR '1'='1";
    // The quotes stay part of the bound value, so no user matches and the read returns nothing.
    EXPECT_FALSE(readBack::scalar(db::File::App, "SELECT USER_NAME FROM USM WHERE USER_NAME = ?", {name}).isValid());
}

TEST(Numbers, ValAndRounding)
{
    struct Case { const char *text; double val; };
    // Val reads the leading number and stops at the first character that cannot extend it: "1.2.3"
    // gives 1.2, no digits give 0.
    for (const Case &c : {Case{"12ab", 12}, Case{"  -3.5x", -3.5}, Case{"abc", 0}, Case{"", 0}, Case{"1.2.3", 1.2}})
        EXPECT_DOUBLE_EQ(num::Val(c.text), c.val) << c.text;
    // Halves round to even: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(*num::toInt16(2.5), 2);
    EXPECT_EQ(*num::toInt16(3.5), 4);
    EXPECT_EQ(*num::toInt16(QString(" 12 ")), 12);
    // 40000 is past the 16-bit limit of 32767, so no value.
    EXPECT_FALSE(num::toInt16(40000).has_value());
    EXPECT_EQ(*num::toInt32(40000), 40000);
    EXPECT_FALSE(num::toInt16(QString("")).has_value());
    EXPECT_FALSE(num::toInt16(QVariant()).has_value());
    // Indian grouping: the last three digits, then pairs.
    EXPECT_EQ(num::indian2(10000000), "1,00,00,000.00");
    EXPECT_EQ(num::indian2(999.5), "999.50");
    EXPECT_EQ(num::grouped2(1234567.891), "1,234,567.89");
}

TEST_F(AppFolderTest, AMissingDataFileIsToldWithTheSettingThatNamesIt)
{
    const QString gone = QDir(folder()).filePath("elsewhere/LABDATA.db");
    db::setDataPath(gone);
    QString error;
    EXPECT_FALSE(db::conn(db::File::Data, &error).isOpen());
    EXPECT_TRUE(error.startsWith("DATABASE FILE NOT FOUND: " + QDir::toNativeSeparators(gone))) << error.toStdString();
    EXPECT_TRUE(error.contains("D_DATA_FL")) << error.toStdString();
}
