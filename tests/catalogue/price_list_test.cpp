// The price-list workbook, read back from the written file.
#include "catalogue/price_list.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test writes into its own temporary folder. captureWorkbooks sends workbook output there and
// records every opened path in `opened`.
class PriceListTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(out.isValid());
        captureWorkbooks(out.path(), &opened);
        // The company name is set because the sheet's B1 is expected to hold it.
        settings().D_COMP_NAME = "SAMPLE PATHOLOGY LABORATORY";
    }
    void TearDown() override
    {
        // Workbook capture is released before the base fixture tears down.
        releaseWorkbooks();
        AppFolderTest::TearDown();
    }
    QTemporaryDir out;
    QStringList opened;
};

TEST_F(PriceListTest, WorkbookHoldsTheDatedListWithItsFonts)
{
    // A priced item with an apostrophe, and an item priced 0 that is left out.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET PRICE = 0 WHERE TEST_NAME = 'ESR' OR TEST_NAME = 'E.S.R.'"));
    // The doubled quote is SQL's escape, so the stored name holds one apostrophe.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET TEST_NAME = 'SGPT (ALT) - Reitman''s' WHERE TS_CODE = '9'"));
    QString path;
    ASSERT_TRUE(catalogue::PRICE_LIST(&path));
    EXPECT_EQ(responder.messages, QStringList{"THE PRICE LIST WAS SAVED AS " + QDir::toNativeSeparators(path)});
    ASSERT_EQ(opened, QStringList{path});
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(out.path()).absolutePath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("ASPR-"));
    EXPECT_TRUE(path.endsWith(".xlsx"));

    const XlsxSheet s = readXlsx(path);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    EXPECT_EQ(s.text("B1"), "SAMPLE PATHOLOGY LABORATORY");
    EXPECT_EQ(s.cells["B1"].fontName, "arial");
    EXPECT_EQ(s.cells["B1"].fontSize, 14);
    EXPECT_TRUE(s.cells["B1"].bold);
    EXPECT_EQ(s.text("B2"), "PRICE LIST  DATED   " + QDate::currentDate().toString("dd-MM-yyyy"));
    EXPECT_EQ(s.cells["B2"].fontSize, 12);
    EXPECT_TRUE(s.cells["B2"].bold);
    EXPECT_EQ(s.cells["B2"].fontName, "arial");
    for (const char *ref : {"B4", "C4"}) {
        EXPECT_EQ(s.cells[ref].fontName, "arial") << ref;
        EXPECT_EQ(s.cells[ref].fontSize, 14) << ref;
        EXPECT_TRUE(s.cells[ref].bold) << ref;
    }
    EXPECT_EQ(s.text("B4"), "TEST NAME");
    EXPECT_EQ(s.text("C4"), "PRICE");
    for (const char *ref : {"A1", "B3", "C3", "B5", "C5"})
        EXPECT_FALSE(s.has(ref)) << ref;

    // Rows from B6 in name order, prices as numbers in the template's font.
    const auto expected = readBack::rows(db::File::Data, "SELECT TEST_NAME, PRICE FROM BNMK WHERE PRICE > 0 "
                                                   "ORDER BY TEST_NAME");
    // After ESR is zeroed the fixture has 13 priced BNMK rows; the sheet rows are compared one by
    // one in name order.
    ASSERT_EQ(expected.size(), 13u);
    for (size_t i = 0; i < expected.size(); ++i) {
        const QString row = QString::number(6 + int(i));
        EXPECT_EQ(s.text("B" + row), expected[i][0].toString()) << row.toStdString();
        const XlsxCell price = s.cells.value("C" + row);
        EXPECT_TRUE(price.isNumber);
        EXPECT_DOUBLE_EQ(price.text.toDouble(), expected[i][1].toDouble());
        EXPECT_FALSE(price.bold);
        EXPECT_EQ(price.fontSize, 10);
    }
    // No name cell follows the last priced row.
    EXPECT_FALSE(s.has(QString("B%1").arg(6 + expected.size())));
}

TEST_F(PriceListTest, NothingPricedGivesNoDataFoundAndNoFile)
{
    // With every price at 0 there is nothing to list: no file is written and nothing is opened.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET PRICE = 0"));
    EXPECT_FALSE(catalogue::PRICE_LIST());
    EXPECT_EQ(responder.messages, QStringList{"NO DATA FOUND"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PriceListTest, UnwritableFolderIsReported)
{
    // A plain file named "file" stands where the output folder's parent must be created, so
    // creating the folder fails.
    QFile blocker(out.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    wb::setOutputFolder(out.filePath("file/VARNOLAB"));
    EXPECT_FALSE(catalogue::PRICE_LIST());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR "));
    EXPECT_TRUE(opened.isEmpty());
}


TEST_F(PriceListTest, WithoutASpreadsheetProgramThePathIsStillSaid)
{
    // An opener that returns false stands for no spreadsheet program. PRICE_LIST then returns
    // false, yet the file is written and its path is reported.
    wb::setOpener([](const QString &) { return false; });
    QString path;
    EXPECT_FALSE(catalogue::PRICE_LIST(&path));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains(QDir::toNativeSeparators(path))) << responder.messages[0].toStdString();
}
} // namespace
