// A workbook cut off by a crash leaves its hidden ".part" file: the next
// workbook saved in that folder removes it, leaving one another window is
// still writing.
#include "common/file_sync.h"
#include "common/workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LeftoverPartTest, TheNextSaveRemovesWhatACrashLeftAndKeepsABookUnderWay)
{
    wb::defineTemplate("LEFTOVER.xlsx", wb::Definition{});
    for (const wb::Workbook::Mode mode : {wb::Workbook::Held, wb::Workbook::Streamed}) {
        SCOPED_TRACE(int(mode));
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        wb::setOutputFolder(out.path());
        const QDir dir(out.path());
        const QString crashed = dir.filePath(".SALES-20261201-101500.xlsx.part");
        {
            QFile f(crashed);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
        }
        const QString underWay = dir.filePath(".PROFIT-20261213-090000.xlsx.part");
        const UnderWayMark writing(underWay);
        ASSERT_TRUE(writing.held());

        QString path, error;
        {
            wb::Workbook book("LEFTOVER.xlsx", mode);
            book.setCell(1, 1, QStringLiteral("TOTAL"));
            book.setCell(2, 1, 12.5);
            ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
        }
        EXPECT_FALSE(QFile::exists(crashed));
        EXPECT_TRUE(QFile::exists(underWay));
        EXPECT_TRUE(QFile::exists(path));
        // The saved book under its own name, and no part of its own left.
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(files, (QStringList{".PROFIT-20261213-090000.xlsx.part", QFileInfo(path).fileName()}));
        wb::setOutputFolder({});
    }
}
