// PRINT of a long dues list: the progress dialog shows while the pages are
// made, and CANCEL leaves no file and sends no job.
#include "dues/dues_list.h"

#include "common/printers.h"
#include "layouts/output.h"
#include "support/print_queue.h"
#include "support/progress_watch.h"
#include "support/render_pdf.h"
#include "week_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

class DuesPrintProgressTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        settings().D_COMP_NAME = "VARNO PATHOLOGY LAB";
        // Two hundred bills with something due over the week: several pages.
        m_from = QDate::currentDate().addDays(-6);
        db::Transaction t(db::File::Data);
        for (int i = 0; i < 200; ++i) {
            const QDate day = m_from.addDays(i % 7);
            addBill(1000 + i, day, QString::number(i + 1), "PATIENT " + QString::number(i), 500, 0, 500, 100);
            addLine({1000 + i, day, "PATIENT " + QString::number(i), 500, "DR A", 0, {}});
        }
        ASSERT_TRUE(t.commit());
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        AppFolderTest::TearDown();
    }
    QStringList files() const { return QDir(m_pdf.path()).entryList(QDir::Files | QDir::Hidden); }

    // The list of the week on the screen, PRINT with the focus.
    QPushButton *listed()
    {
        FRMDULIST *s = openScreen<FRMDULIST>();
        child<QLineEdit>(s, "TXTDT1")->setText(dmy(m_from));
        EXPECT_TRUE(s->SLRCAL());
        auto *print = child<QPushButton>(s, "Command1");
        print->setFocus();
        return print;
    }
    // PRINT by its key with a watch on the dialog; the turns it took.
    int printWatched(QPushButton *print, int cancelAt, QString *label = nullptr)
    {
        ProgressWatch watch(cancelAt);
        pressKey(print, Qt::Key_Space);
        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.cancelled(), cancelAt > 0);
        if (label)
            *label = watch.label();
        flushEvents();
        return watch.turns();
    }

    QTemporaryDir m_pdf;
    QDate m_from;
};

} // namespace

TEST_F(DuesPrintProgressTest, TheDialogShowsWhileThePagesAreMadeAndCancelLeavesNoFile)
{
    QPushButton *print = listed();
    QString label;
    const int turns = printWatched(print, 0, &label);
    EXPECT_EQ(label, "PRINTING THE DUES LIST");
    ASSERT_EQ(files().size(), 1);
    EXPECT_GE(pdfText(QDir(m_pdf.path()).filePath(files()[0]), true).pageCount(), 4);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    QFile::remove(QDir(m_pdf.path()).filePath(files()[0]));
    ASSERT_GT(turns, 400) << "the grid's rows read, the rows measured, then the pages drawn";

    // CANCEL while the grid's rows are read, while the rows are measured
    // and at the last page.
    for (const int at : {5, turns / 2, turns}) {
        SCOPED_TRACE(at);
        printWatched(print, at);
        EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.unexpected.isEmpty());
    }
}

TEST_F(DuesPrintProgressTest, CancelSendsNoJobToThePrinter)
{
    PrintQueue queue;
    if (!queue.ok())
        GTEST_SKIP() << queue.why().toStdString();
    rpt::setPrintToPdfFolder({});
    settings().d_kot_printer = queue.name();
    QPushButton *print = listed();
    const int turns = printWatched(print, 0);
    ASSERT_EQ(queue.waitForOutput(1).size(), 1);
    EXPECT_EQ(queue.jobTitles().size(), 1);
    for (const int at : {5, turns}) {
        SCOPED_TRACE(at);
        printWatched(print, at);
        EXPECT_EQ(queue.jobTitles().size(), 1) << "no second job";
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    }
}
