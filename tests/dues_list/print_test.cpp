// PRINT and PRINT PREVIEW of the dues list, read back from the PDF.
#include "dues/dues_list.h"
#include "dues/dues_list_print.h"

#include "layouts/output.h"
#include "common/printers.h"
#include "support/render_pdf.h"
#include "week_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

class DuesListPrintTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        settings().D_COMP_NAME = "VARNO PATHOLOGY LAB";
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        AppFolderTest::TearDown();
    }
    QStringList pdfs(const QString &layout) const
    {
        QStringList out;
        for (const QString &f : QDir(m_pdf.path()).entryList({layout + "-*.pdf"}, QDir::Files, QDir::Name))
            out << QDir(m_pdf.path()).filePath(f);
        return out;
    }
    // Lines of the PDF text with runs of blanks made one.
    static QStringList lines(const PdfText &t)
    {
        QStringList out;
        for (QString l : t.all().split('\n')) {
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }
    QTemporaryDir m_pdf;
};

} // namespace

TEST_F(DuesListPrintTest, PrintCarriesTheHeadingsAndTheListsRowsOnly)
{
    const QDate today = QDate::currentDate();
    const QDate d0 = today.addDays(-6);
    addWeek(d0);
    FRMDULIST *screen = openScreen<FRMDULIST>();
    child<QLineEdit>(screen, "TXTDT1")->setText(dmy(d0));
    ASSERT_TRUE(screen->SLRCAL());
    child<QPushButton>(screen, "Command1")->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList files = pdfs("RPTSLR");
    ASSERT_EQ(files.size(), 1);
    const PdfText text = pdfText(files[0], true);
    ASSERT_TRUE(text.error.isEmpty()) << text.error.toStdString();
    EXPECT_EQ(text.pageCount(), 1) << "no empty grid rows are printed";
    const QStringList got = lines(text);
    const QString s0 = d0.toString("dd. MM. yy"), s1 = d0.addDays(1).toString("dd. MM. yy"),
                  s2 = d0.addDays(2).toString("dd. MM. yy"), s3 = d0.addDays(3).toString("dd. MM. yy"),
                  s4 = d0.addDays(4).toString("dd. MM. yy"), s6 = today.toString("dd. MM. yy");
    const QStringList expected{
        "VARNO PATHOLOGY LAB",
        "LABORATORY INVESTIGATION REPORT",
        "DUES LIST FROM " + dmy(d0) + " TO " + dmy(today),
        "Ref No. Date Patient Name Gross_Amount Discount Net Amount Payment Dues",
        "1 " + s0 + " ANIL 1000 0 1000 750.00 250.00",
        "2 " + s0 + " BINA 103 2.5 100.5 50.00 50.50",   // the due to the paisa
        "3 " + s1 + " CHARU 300 0 300 0.00 300.00",
        "4 " + s2 + " DEEPA 400 0 400 400.00 CANCELLED",
        "5 " + s3 + " ESHA 800 0 800 500.00 300.00",
        s6 + " FARAH 252.5 2.5 250 250.00 0.00",
        "TOTAL",
        "DUES COLLECTION",
        "9 " + s3 + " GOPAL 1000 0 1000 500.00 500.00",
        "1 " + s1 + " ANIL 1000 0 1000 750.00 250.00",
        "1 " + s6 + " ANIL 1000 0 1000 750.00 250.00",
        "5 " + s4 + " ESHA 800 0 800 500.00 300.00",
        "TOTAL 900.50",   // the dues printed above it, to the paisa
    };
    EXPECT_EQ(got, expected) << got.join("\n").toStdString();
}

TEST_F(DuesListPrintTest, EnterAfterThePrintPrintsTheListOnce)
{
    const QDate today = QDate::currentDate();
    addBill(41, today, "1", "RAVI", 600, 0, 600, 300);
    addLine({41, today, "RAVI", 600, "SELF", 0, {}});
    FRMDULIST *screen = openScreen<FRMDULIST>();
    ASSERT_TRUE(screen->SLRCAL());
    auto *print = child<QPushButton>(screen, "Command1");
    print->setFocus();
    pressEnter(focused());
    flushEvents();
    ASSERT_EQ(pdfs("RPTSLR").size(), 1);
    EXPECT_NE(focused(), print);
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(pdfs("RPTSLR").size(), 1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(DuesListPrintTest, ListRowsStopAtAnEndCell)
{
    std::vector<QStringList> grid{
        {"", "1", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
        {"", "2", "a", "b", "END", "d", "e", "f", "g", "h", "i", "j"},
        {"", "3", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
    };
    rpt::RowSet rows = dues::listPrintRows(grid);
    EXPECT_EQ(rows.columns, dues::listPrintFields());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(0, "AMOUNT").toString(), "g");   // column 8
    EXPECT_EQ(rows.value(1, "WT_NAME").toString(), "b");
    EXPECT_EQ(rows.value(1, "SL").toString(), "");
    // "end" and " END" do not stop it; a long name is printed whole.
    grid[1][4] = "end";
    grid[2][3] = QString(51, 'N');
    grid[0][11] = " END";
    rows = dues::listPrintRows(grid);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.value(2, "WT_NAME").toString(), QString(51, 'N'));
}

TEST_F(DuesListPrintTest, PreviewTotalsAllSixOverItsRows)
{
    const QDate today = QDate::currentDate();
    const QDate d0 = today.addDays(-6);
    addWeek(d0);
    const dues::DuesPreview p = dues::duesPreview(d0, today);
    ASSERT_TRUE(p.error.isEmpty()) << p.error.toStdString();
    ASSERT_EQ(p.rows.size(), 6);
    // The cancelled bill is listed but counts in no total.
    // Totals in paise, printed to the paisa.
    EXPECT_EQ(p.gross, 245550);
    EXPECT_EQ(p.discount, 500);    // 2.5 + 2.5
    EXPECT_EQ(p.net, 245050);
    EXPECT_EQ(p.paid, 155000);     // 750 + 50 + 0 + 500 + 250
    EXPECT_EQ(p.due, 90050);       // the bills' dues to the paisa (BINA owes 50.50)
    EXPECT_EQ(p.refund, 0);        // the cancelled bill's 7 left out
    EXPECT_EQ(p.rows.value(3, "DUE").toString(), "CANCELLED");

    FRMDULIST *screen = openScreen<FRMDULIST>();
    child<QLineEdit>(screen, "TXTDT1")->setText(dmy(d0));
    child<QPushButton>(screen, "Command3")->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList files = pdfs("RPTDULIST");
    ASSERT_EQ(files.size(), 1);
    const QStringList got = lines(pdfText(files[0], true));
    EXPECT_TRUE(got.contains("DUES LIST FROM " + dmy(d0) + " TO " + dmy(today))) << got.join("\n").toStdString();
    EXPECT_TRUE(got.contains("Ref No. Date Patient Name Gross Discount Net Amount Paid Due Refund"))
        << got.join("\n").toStdString();
    EXPECT_TRUE(got.contains("4 " + dmy(d0.addDays(2)) + " DEEPA 400.00 0.00 400.00 400.00 CANCELLED 7.00"))
        << got.join("\n").toStdString();
    EXPECT_EQ(got.last(), "TOTAL 2455.50 5 2450.50 1550 900.50 0");
}

TEST_F(DuesListPrintTest, AFailedPrintIsReported)
{
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    const bool printed = dues::printDuesList({{"", "1"}}, "01/01/2026", "02/01/2026");
    printers::useFixedPrinters(std::nullopt);
    EXPECT_FALSE(printed);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
}

namespace {

// A figure of the printed text: "1,696.50" or "900.50" as paise; nothing for
// a word.
std::optional<qint64> paiseOfText(QString t)
{
    t.remove(',');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<qint64>(qint64(std::llround(v * 100))) : std::nullopt;
}

} // namespace

// A range holding paise, a bill kept by the earlier version (no net stored,
// a collection charge on its lines), a cancelled bill and collections in both
// dues tables: on the printed list the final TOTAL adds the dues printed in
// the bill rows above it, and on the preview each total adds its column.
TEST_F(DuesListPrintTest, EachTotalAddsTheFiguresPrintedAboveIt)
{
    const QDate today = QDate::currentDate();
    const QDate d0 = today.addDays(-6);
    addWeek(d0);
    // Kept by the earlier version: 400 of tests and a charge of 30, no net,
    // 100.25 paid; 310.25 after a collection of 19.50.
    addBill(107, d0.addDays(1), "7", "GITA", 400, 0, QVariant(), 100.25);
    addLine({107, d0.addDays(1), "GITA", 400, "DR A", 0, {}});
    billLineMoney(107, "7", 400, 100.25);
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET D_COL_CH = 30 WHERE BILL_NO = 107"));
    collect(107, d0.addDays(2), 19.5);

    FRMDULIST *screen = openScreen<FRMDULIST>();
    child<QLineEdit>(screen, "TXTDT1")->setText(dmy(d0));
    ASSERT_TRUE(screen->SLRCAL());
    child<QPushButton>(screen, "Command1")->click();   // PRINT
    child<QPushButton>(screen, "Command3")->click();   // PRINT PREVIEW
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // The printed list: bill rows up to the first TOTAL, their dues last.
    const QStringList printedFiles = pdfs("RPTSLR");
    ASSERT_EQ(printedFiles.size(), 1);
    const QStringList printed = lines(pdfText(printedFiles[0], true));
    qint64 dues = 0;
    int bills = 0;
    bool inBills = false;
    std::optional<qint64> total;
    for (const QString &l : printed) {
        if (l.startsWith("Ref No.")) {
            inBills = true;
            continue;
        }
        if (l.startsWith("TOTAL")) {
            inBills = false;
            if (l != "TOTAL")
                total = paiseOfText(l.split(' ').last());
            continue;
        }
        if (!inBills || l.endsWith("CANCELLED"))
            continue;
        const auto due = paiseOfText(l.split(' ').last());
        ASSERT_TRUE(due) << l.toStdString();
        dues += *due;
        ++bills;
    }
    EXPECT_EQ(bills, 6) << printed.join('\n').toStdString();
    ASSERT_TRUE(total) << printed.join('\n').toStdString();
    EXPECT_EQ(*total, dues) << printed.join('\n').toStdString();
    EXPECT_EQ(dues, 90050 + 31025);   // the week's 900.50 and GITA's 310.25
    EXPECT_TRUE(printed.contains("7 " + d0.addDays(1).toString("dd. MM. yy") + " GITA 400 0 430 119.75 310.25"))
        << printed.join('\n').toStdString();

    // The preview: gross, discount, net, paid, due and refund of each bill
    // row (a cancelled one counts in none), then the TOTAL of each.
    const QStringList previewFiles = pdfs("RPTDULIST");
    ASSERT_EQ(previewFiles.size(), 1);
    const QStringList previewed = lines(pdfText(previewFiles[0], true));
    std::vector<qint64> sums(6, 0);
    std::vector<qint64> totals;
    int rows = 0;
    for (const QString &l : previewed) {
        const QStringList t = l.split(' ');
        if (t.size() < 7)
            continue;
        if (t[0] == "TOTAL") {
            for (int i = 1; i < 7; ++i)
                totals.push_back(paiseOfText(t[i]).value_or(-1));
            continue;
        }
        // Reference (none when Null), date, name, then the figures; a Null
        // refund prints nothing.
        const qsizetype date = t.indexOf(QRegularExpression("\\d\\d/\\d\\d/\\d{4}"));
        if (date < 0 || l.contains("CANCELLED"))
            continue;
        const QStringList figures = t.mid(date + 2);
        ASSERT_GE(figures.size(), 5) << l.toStdString();
        for (qsizetype i = 0; i < figures.size() && i < 6; ++i) {
            const auto v = paiseOfText(figures[i]);
            ASSERT_TRUE(v) << l.toStdString();
            sums[size_t(i)] += *v;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 6) << previewed.join('\n').toStdString();
    EXPECT_EQ(totals, sums) << previewed.join('\n').toStdString();
    EXPECT_TRUE(previewed.contains("7 " + dmy(d0.addDays(1)) + " GITA 400.00 0.00 430.00 119.75 310.25 0.00"))
        << previewed.join('\n').toStdString();
}
