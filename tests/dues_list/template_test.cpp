// The "AS21" workbook definition: a plain sheet in arial 10.
#include "dues/dues_list_template.h"

#include "common/workbook.h"
#include "support/xlsx_reader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(As21Template, IsKnownAndWritesArial10ByDefault)
{
    dues::defineAs21Template();
    // Defining the template a second time must leave it as the first call did.
    dues::defineAs21Template();   // a second call changes nothing
    ASSERT_TRUE(wb::hasTemplate(QStringLiteral("AS21.xls")));
    wb::Workbook book(QStringLiteral("AS21.xls"));
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.lastRow(), 0) << "the definition writes no cell of its own";

    QTemporaryDir out;
    // Saves go to the temporary folder. The setting is cleared right after, so later saves do not
    // target a folder deleted with out.
    wb::setOutputFolder(out.path());
    book.setCell(1, 1, QStringLiteral("x"));
    book.setCell(200, 6, QString());
    QString path, error;
    ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
    wb::setOutputFolder({});
    // The saved file's name begins "AS21-", and A1 takes the template's Arial 10, not bold.
    EXPECT_TRUE(path.contains(QStringLiteral("AS21-")));
    const XlsxSheet sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.text("A1"), QStringLiteral("x"));
    EXPECT_EQ(sheet.cells.value("A1").fontName.toLower(), QStringLiteral("arial"));
    EXPECT_EQ(sheet.cells.value("A1").fontSize, 10);
    EXPECT_FALSE(sheet.cells.value("A1").bold);
}
