// A streamed workbook: its file read back cell by cell, its parts as a
// spreadsheet program reads them, and the faults that leave no file.
#include "common/workbook.h"
#include "support/small_disk.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Each test gets a fresh temporary folder as the workbooks' output folder, so the file listings it
// checks see only what that test wrote.
class StreamedBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test writes when its folder could not be
        // made.
        ASSERT_TRUE(m_out.isValid());
        wb::setOutputFolder(m_out.path());
    }
    // Clears the output folder, which the QTemporaryDir member deletes along with the fixture.
    void TearDown() override { wb::setOutputFolder({}); }

    // Every file the folder holds, hidden ones too.
    static QStringList filesIn(const QString &folder)
    {
        // Hidden is needed for the dot-named ".part" files a save leaves behind, and System for
        // special entries, so any leftover of a failed or stopped save is counted.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_out;
};

// The <col> widths of the sheet, by column.
std::map<int, double> widthsOf(const QByteArray &sheetXml)
{
    // Keyed by each col element's min attribute, so a col covering several columns is recorded
    // under its first column only; a repeated min keeps the last width read.
    std::map<int, double> widths;
    QXmlStreamReader x(sheetXml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"col")
            widths[x.attributes().value("min").toInt()] = x.attributes().value("width").toDouble();
    }
    return widths;
}

// The cell references of row `row` in the order the file gives them.
QStringList cellOrder(const QByteArray &sheetXml, int row)
{
    QStringList refs;
    QXmlStreamReader x(sheetXml);
    bool inRow = false;
    while (!x.atEnd()) {
        x.readNext();
        // Every row start decides afresh whether the following c elements belong to the wanted
        // row, so cells of other rows are skipped and the order is the file's, not sorted.
        if (x.isStartElement() && x.name() == u"row")
            inRow = x.attributes().value("r").toInt() == row;
        else if (inRow && x.isStartElement() && x.name() == u"c")
            refs << x.attributes().value("r").toString();
    }
    return refs;
}

TEST_F(StreamedBookTest, ItsCellsFontsAndWidthsReadBack)
{
    wb::Definition d;
    d.sheetName = QStringLiteral("RATES & <DUES>");
    d.defaultFont = wb::CellFont{QStringLiteral("Courier New"), 11, false, false};
    // Column 2 gets no width, so the file must have no col element for it. The widths are stored
    // with padding added, 8.5 becoming 9.28515625 and 20 becoming 20.7109375, so the padding is
    // not one fixed amount.
    d.columnWidths = {{1, 8.5}, {3, 20}};
    d.headings = [](wb::Workbook &b) { b.setCell(1, 2, "HEADING", wb::font("Arial", 14, "BOLD")); };
    wb::defineTemplate("STREAMBACK.xlsx", d);

    struct TextCase {
        QString given, read;   // read: as the file holds it
    };
    // Texts are kept as given, tab and line end included. Other control characters are written as
    // _xHHHH_ escapes, and an underscore that starts such a pattern is itself escaped as _x005F_,
    // so the literal "_x0041_" cannot be taken for an escape.
    const TextCase texts[] = {
        {QStringLiteral("A & B <C> \"D\""), QStringLiteral("A & B <C> \"D\"")},
        {QStringLiteral("S\u00C9NA R\u00C0O \u0905\u092E\u093F\u0924"), QStringLiteral("S\u00C9NA R\u00C0O \u0905\u092E\u093F\u0924")},
        {QString::fromUtf8("DR \xF0\x9F\x98\x80"), QString::fromUtf8("DR \xF0\x9F\x98\x80")},
        {QStringLiteral(" 01/04/2024 "), QStringLiteral(" 01/04/2024 ")},
        {QStringLiteral("TAB\tAND\nLINE"), QStringLiteral("TAB\tAND\nLINE")},
        {QStringLiteral("BELL\aCR\r"), QStringLiteral("BELL_x0007_CR_x000D_")},
        {QStringLiteral("_x0041_ SNAKE_CASE"), QStringLiteral("_x005F_x0041_ SNAKE_CASE")},
    };
    struct NumberCase {
        double given;
        const char *read;
    };
    // Each number must come back as its shortest plain decimal, with no exponent even for
    // 123456789012, and convert back to exactly the double given.
    const NumberCase numbers[] = {
        {0, "0"},           {1234.5, "1234.5"},     {0.05, "0.05"},       {99999999.99, "99999999.99"},
        {-17.25, "-17.25"}, {1000000, "1000000"},   {123456789012.0, "123456789012"},
        {1234567.89, "1234567.89"},
    };
    struct FontCase {
        wb::CellFont font;
        QString name;
        double size;
        bool bold, italic;
    };
    // The last row passes an empty CellFont, which must take the definition's default, Courier New
    // 11.
    const FontCase fonts[] = {
        {wb::font("Arial", 9, "REGULAR"), "Arial", 9, false, false},
        {wb::font("Arial", 12, "BOLD"), "Arial", 12, true, false},
        {wb::font("Times New Roman", 10, "ITALIC"), "Times New Roman", 10, false, true},
        {wb::font("Arial", 8, "BOLD ITALIC"), "Arial", 8, true, true},
        {wb::CellFont{}, "Courier New", 11, false, false},   // the definition's default
    };

    QString path, error;
    {
        wb::Workbook book("STREAMBACK.xlsx", wb::Workbook::Streamed);
        std::vector<wb::Style> styles;
        for (const FontCase &f : fonts)
            styles.push_back(book.style(f.font));
        // Runs to the longer list, eight numbers against seven texts, so rows 3 to 10 take numbers
        // in column B with styles[1] (bold Arial 12) and rows 3 to 9 take texts in column A with
        // styles[0] (regular Arial 9).
        for (size_t i = 0; i < std::max(std::size(texts), std::size(numbers)); ++i) {
            if (i < std::size(texts))
                book.setText(3 + int(i), 1, texts[i].given, styles[0]);
            if (i < std::size(numbers))
                book.setNumber(3 + int(i), 2, numbers[i].given, styles[1]);
        }
        for (size_t i = 0; i < std::size(fonts); ++i)
            book.setText(20, int(i) + 1, u"FONT", styles[i]);
        // A held cell after a later column of the same row, and a cell written twice.
        book.setCell(30, 5, "HELD", fonts[1].font);
        book.setNumber(30, 2, 7, styles[0]);
        book.setNumber(30, 3, 8, styles[0]);
        // The second write of C30 must replace the first: the row holds one C30 cell and it reads
        // 9.
        book.setNumber(30, 3, 9, styles[0]);
        // An empty text still gives the row a D30 cell, which appears in the order check and reads
        // as an empty string.
        book.setText(30, 4, QString(), styles[0]);   // an empty cell in its font
        ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
    }
    // Only the finished book is left in the folder: no hidden ".part" or other working file
    // survives a successful save.
    EXPECT_EQ(filesIn(m_out.path()), QStringList{QFileInfo(path).fileName()});

    // Every part is well-formed XML; the package holds what a spreadsheet program looks for.
    const QMap<QString, QByteArray> parts = readZip(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const char *part : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/styles.xml", "xl/worksheets/sheet1.xml"})
        EXPECT_TRUE(parts.contains(part)) << part;
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        QXmlStreamReader x(it.value());
        while (!x.atEnd())
            x.readNext();
        EXPECT_FALSE(x.hasError()) << it.key().toStdString() << ": " << x.errorString().toStdString();
    }

    const XlsxSheet sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    EXPECT_EQ(sheet.sheetName, d.sheetName);
    EXPECT_EQ(sheet.text("B1"), "HEADING");
    EXPECT_TRUE(sheet.cells.value("B1").bold);
    EXPECT_EQ(sheet.cells.value("B1").fontSize, 14);
    for (size_t i = 0; i < std::size(texts); ++i) {
        const QString ref = QStringLiteral("A%1").arg(3 + i);
        EXPECT_EQ(sheet.text(ref), texts[i].read) << ref.toStdString();
        EXPECT_FALSE(sheet.cells.value(ref).isNumber);
    }
    for (size_t i = 0; i < std::size(numbers); ++i) {
        const QString ref = QStringLiteral("B%1").arg(3 + i);
        EXPECT_EQ(sheet.text(ref), numbers[i].read) << ref.toStdString();
        EXPECT_TRUE(sheet.cells.value(ref).isNumber) << ref.toStdString();
        EXPECT_EQ(sheet.text(ref).toDouble(), numbers[i].given) << ref.toStdString();
    }
    for (size_t i = 0; i < std::size(fonts); ++i) {
        // The column letter is 'A' plus the font's index, so fonts 0 to 4 are read from A20 to
        // E20.
        const XlsxCell c = sheet.cells.value(QStringLiteral("%1%2").arg(QChar(u'A' + int(i))).arg(20));
        SCOPED_TRACE(i);
        EXPECT_EQ(c.fontName, fonts[i].name);
        EXPECT_EQ(c.fontSize, fonts[i].size);
        EXPECT_EQ(c.bold, fonts[i].bold);
        EXPECT_EQ(c.italic, fonts[i].italic);
    }
    EXPECT_EQ(cellOrder(parts.value("xl/worksheets/sheet1.xml"), 30), (QStringList{"B30", "C30", "D30", "E30"}));
    EXPECT_EQ(sheet.text("C30"), "9");
    EXPECT_EQ(sheet.text("D30"), "");
    EXPECT_EQ(sheet.text("E30"), "HELD");
    EXPECT_TRUE(sheet.cells.value("E30").bold);
    // Widths as spreadsheet programs keep them: the characters and their padding.
    EXPECT_EQ(widthsOf(parts.value("xl/worksheets/sheet1.xml")), (std::map<int, double>{{1, 9.28515625}, {3, 20.7109375}}));
}

TEST_F(StreamedBookTest, AStoppedOrUnsavedBookLeavesNoFile)
{
    wb::defineTemplate("STOPPED.xlsx", wb::Definition{});
    // With save the stop comes during save; without it the book is dropped unsaved. In both cases
    // destroying it must leave nothing of the 20000 rows already written.
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save);
        int asked = 0;
        {
            wb::Workbook book("STOPPED.xlsx", wb::Workbook::Streamed);
            const wb::Style s = book.style(wb::CellFont{});
            for (int r = 1; r <= 20000; ++r) {
                book.setNumber(r, 1, r * 1.25, s);
                book.setText(r, 2, QStringLiteral("ROW %1").arg(r), s);
            }
            // Set after all rows are written; the first report makes asked 1 and returns false, so
            // save stops at its first progress call.
            book.setProgress([&](qint64, qint64) { return ++asked < 1; });
            if (save) {
                // The error starts non-empty so the check below proves save cleared it: a stop by
                // the progress callback fails the save without giving an error.
                QString path, error = "untouched";
                EXPECT_FALSE(book.save(&path, &error));
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
                EXPECT_EQ(asked, 1);
                EXPECT_TRUE(filesIn(m_out.path()).isEmpty()) << filesIn(m_out.path()).join(' ').toStdString();
            }
        }
        EXPECT_TRUE(filesIn(m_out.path()).isEmpty()) << filesIn(m_out.path()).join(' ').toStdString();
    }
}

// A folder that cannot be written, a disk that fills, a row past the sheet's
// last: save() says why and no file is left.
TEST_F(StreamedBookTest, AFileThatCannotBeWrittenIsToldAndLeftOut)
{
    wb::defineTemplate("FAULT.xlsx", wb::Definition{});
    SmallDisk disk(4);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    // An ordinary empty file whose path is then asked for as a folder, so creating "a-file/sub"
    // must fail.
    const QString blocked = QDir(m_out.path()).filePath("a-file");
    {
        QFile f(blocked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char *name;
        std::function<QString()> prepare;   // the folder to write to
        int rows;
        QString said;                       // the start of the error
    };
    // prepare returns an empty folder when the disk cannot be made read-only, which the assert
    // below stops on. The last case writes row 1048577, one past the 1048576 rows a sheet can
    // hold.
    const Case cases[] = {
        {"folder in a file's place", [&] { return QDir(blocked).filePath("sub"); }, 10,
         "CANNOT CREATE FOLDER " + QDir(blocked).filePath("sub")},
        {"read-only disk", [&] { return disk.makeReadOnly() ? disk.path() : QString(); }, 10,
         "CANNOT WRITE " + disk.path() + "/FAULT-"},
        {"past the last row", [&] { return m_out.path(); }, 1048577, "CANNOT WRITE " + m_out.path() + "/FAULT-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.prepare();
        ASSERT_FALSE(folder.isEmpty());
        wb::setOutputFolder(folder);
        QString path, error;
        {
            wb::Workbook book("FAULT.xlsx", wb::Workbook::Streamed);
            const wb::Style s = book.style(wb::CellFont{});
            book.setText(1, 1, u"FIRST", s);
            book.setNumber(c.rows, 1, 1, s);
            EXPECT_FALSE(book.save(&path, &error));
        }
        EXPECT_TRUE(error.startsWith(c.said)) << error.toStdString();
        // filter matches "FAULT" anywhere in a name, so a hidden working file named after the book
        // also fails the check.
        EXPECT_TRUE(filesIn(folder).filter("FAULT").isEmpty()) << filesIn(folder).join(' ').toStdString();
    }
    EXPECT_TRUE(filesIn(m_out.path()).filter("FAULT").isEmpty());
}

TEST_F(StreamedBookTest, AFullDiskIsToldAndLeavesNoFile)
{
    wb::defineTemplate("FULL.xlsx", wb::Definition{});
    SmallDisk disk(2);
    if (!disk.mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_TRUE(disk.fillLeaving(64 * 1024));
    wb::setOutputFolder(disk.path());
    QString path, error;
    {
        wb::Workbook book("FULL.xlsx", wb::Workbook::Streamed);
        const wb::Style s = book.style(wb::CellFont{});
        // Numbers that compress poorly: far more than the disk has left.
        quint32 x = 12345;
        for (int r = 1; r <= 200000; ++r) {
            // quint32 arithmetic wraps modulo 2^32, giving a repeatable pseudo-random run; x %
            // 100000000 / 100 yields values from 0 to 999999.99 with two decimals.
            x = x * 1103515245u + 12345u;
            book.setNumber(r, 1, double(x % 100000000) / 100, s);
        }
        EXPECT_FALSE(book.save(&path, &error));
    }
    EXPECT_TRUE(error.startsWith("CANNOT WRITE " + disk.path() + "/FULL-")) << error.toStdString();
    EXPECT_TRUE(error.contains("NO SPACE")) << error.toStdString();
    // Only the file that filled the disk remains: the partly written book is removed.
    EXPECT_EQ(filesIn(disk.path()), QStringList{"filler"});
}

} // namespace

// A workbook of many megabytes streamed to its file reads back with every
// part's checksum checked; a part whose checksum is wrong fails the read.
TEST_F(StreamedBookTest, ALargeBookReadsBackWithItsChecksums)
{
    wb::Definition d;
    d.sheetName = QStringLiteral("SALES");
    wb::defineTemplate("STREAMLARGE.xlsx", d);
    const int rows = 120000;
    QString path, error;
    {
        wb::Workbook book("STREAMLARGE.xlsx", wb::Workbook::Streamed);
        const wb::Style style = book.style(wb::font("arial", 9, "normal"));
        for (int r = 1; r <= rows; ++r) {
            book.setNumber(r, 1, r, style);
            // r * 7919 stays within int for r up to 120000, at most 950280000; row 1 gives
            // "PATIENT 7919 OF WARD 1" and a C1 of 31.01.
            book.setText(r, 2, QStringLiteral("PATIENT %1 OF WARD %2").arg(r * 7919 % 100003).arg(r % 97), style);
            book.setNumber(r, 3, double(r * 31 % 100000) + (r % 100) / 100.0, style);
            // r * 104729 would overflow int, hence qint64; the reference is seven zero-padded hex
            // digits, so row 1 gives "REF-0019919".
            book.setText(r, 4, QStringLiteral("REF-%1").arg(qint64(r) * 104729 % 1000003, 7, 16, QChar('0')), style);
        }
        ASSERT_TRUE(book.save(&path, &error)) << error.toStdString();
    }
    // The sheet part must be over 8 MiB uncompressed, in a file over 2 MiB.
    ASSERT_GT(QFileInfo(path).size(), 2 * 1024 * 1024);
    const QMap<QString, QByteArray> parts = readZip(path, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GT(parts.value("xl/worksheets/sheet1.xml").size(), 8 * 1024 * 1024);
    const XlsxSheet sheet = readXlsx(path);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    for (const int r : {1, rows / 2, rows}) {
        SCOPED_TRACE(r);
        const QString n = QString::number(r);
        EXPECT_EQ(sheet.text("A" + n), n);
        EXPECT_EQ(sheet.text("B" + n), QStringLiteral("PATIENT %1 OF WARD %2").arg(r * 7919 % 100003).arg(r % 97));
        EXPECT_EQ(sheet.text("C" + n).toDouble(), double(r * 31 % 100000) + (r % 100) / 100.0);
        EXPECT_EQ(sheet.text("D" + n), QStringLiteral("REF-%1").arg(qint64(r) * 104729 % 1000003, 7, 16, QChar('0')));
    }

    // The same file with the sheet's checksum in the zip directory altered.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray z = f.readAll();
    f.close();
    const QByteArray name("xl/worksheets/sheet1.xml");
    qsizetype at = -1;
    // The name also occurs in the local header and in other parts' text; only a match 46 bytes
    // after a central-directory signature, where a directory entry's fixed header ends, is the
    // entry.
    for (qsizetype i = z.indexOf(name); i >= 0; i = z.indexOf(name, i + 1)) {
        if (i >= 46 && z.mid(i - 46, 4) == QByteArray("PK\x01\x02", 4))
            at = i - 46;
    }
    ASSERT_GE(at, 0) << "the sheet's directory entry";
    // Offset 16 in a central-directory entry holds the CRC-32; flipping bits of its first byte
    // leaves the data and the local header as they were.
    z[at + 16] = char(z[at + 16] ^ 0x5a);
    const QString altered = m_out.filePath("altered.xlsx");
    QFile out(altered);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(z);
    out.close();
    const XlsxSheet bad = readXlsx(altered);
    // The read must fail and name the part whose checksum no longer matches.
    EXPECT_FALSE(bad.ok);
    EXPECT_TRUE(bad.error.contains("xl/worksheets/sheet1.xml")) << bad.error.toStdString();
}
