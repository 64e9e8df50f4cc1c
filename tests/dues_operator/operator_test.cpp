// The dues list as the front desk uses it: from the utilities list, dates
// typed in short, the list, PRINT, QUIT back to the utilities list.
#include "app/main_window.h"
#include "app/startup.h"
#include "app/utilities_list.h"
#include "layouts/output.h"
#include "common/flex_grid.h"
#include "data/process_values.h"
#include "dues/dues_list.h"
#include "support/program_fixture.h"
#include "support/render_pdf.h"
#include "../dues_list/week_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Drives the screens the way an operator would, with printing sent to a temporary folder so that
// PRINT leaves a PDF the test can open and read.
class DuesOperatorTest : public ProgramTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The program-ended flag is cleared both before the test and after it, so a QUIT that ends
        // the program here cannot carry over into another test.
        resetProgramEnded();
        ASSERT_TRUE(m_pdf.isValid());
        // Every print in this test lands in m_pdf as a file; the folder must exist first, hence
        // the assertion just above.
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
    void TearDown() override
    {
        // The print folder is cleared before the windows close, so the redirect does not outlive
        // m_pdf, which QTemporaryDir deletes along with the fixture.
        rpt::setPrintToPdfFolder({});
        closeAll();
        resetProgramEnded();
        AppFolderTest::TearDown();
    }
    QTemporaryDir m_pdf;
};

} // namespace

TEST_F(DuesOperatorTest, FromTheUtilitiesListToAPrintedList)
{
    const QDate today = QDate::currentDate();
    // The week runs from the first of the current month, so typing the bare days "1" and "7" picks
    // day 1 to day 7 of this month.
    const QDate d0(today.year(), today.month(), 1);
    addWeek(d0);
    // This TNMK row with AKEY 'Q' is what makes the "Q-DUES LIST" line that is chosen from List1
    // below.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('DUES LIST', 901, 'Q')"));
    settings().D_COMP_NAME = "VARNO PATHOLOGY LAB";
    logInAs("ADM");   // no role is needed

    openMainWindow();
    FRMUT *list = screens().show<FRMUT>();
    present(list);
    QListWidget *box = child<QListWidget>(list, "List1");
    ASSERT_TRUE(chooseLine(box, "Q-DUES LIST"));

    FRMDULIST *screen = screens().find<FRMDULIST>();
    ASSERT_NE(screen, nullptr);
    present(screen);
    // Choosing the line replaces the utilities list with the dues list; QUIT at the end has to
    // bring the utilities list back.
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    child<QWidget>(screen, "TXTDT1")->setFocus();
    flushEvents();

    // Only the day is typed; the checks on TXTDT1 and txtdt2 below expect it to come out as a full
    // date in the current month and year.
    typeIntoFocus("1");
    enterOnFocus();
    enterOnFocus();
    typeIntoFocus("7");
    enterOnFocus();
    enterOnFocus();
    // No message may be raised while the dates are entered; if one is, all collected messages are
    // printed joined by '|'.
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(child<QLineEdit>(screen, "TXTDT1")->text(), dmy(d0));
    EXPECT_EQ(child<QLineEdit>(screen, "txtdt2")->text(), dmy(d0.addDays(6)));

    FlexGrid *grid = child<FlexGrid>(screen, "MF3");
    const GridTable table = weekTable(d0);
    // Rows 1 to 29 and columns 1 to 11 are compared; a row the expected table lacks must be blank,
    // and want is indexed up to 11, so padded has to give at least 11 cells.
    for (int r = 1; r < 30; ++r) {
        const auto it = table.find(r);
        const QStringList want = padded(it == table.end() ? QStringList{} : it->second);
        for (int c = 1; c <= 11; ++c)
            EXPECT_EQ(grid->textMatrix(r, c), want[c - 1]) << "row " << r << " column " << c;
    }

    child<QPushButton>(screen, "Command1")->click();
    flushEvents();
    // Clicking Command1 must leave exactly one RPTSLR-*.pdf in the redirected folder.
    const QStringList files = QDir(m_pdf.path()).entryList({"RPTSLR-*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // simplified collapses the PDF text's runs of whitespace, so phrases are matched even where
    // the layout breaks them across lines.
    const QString printed = pdfText(QDir(m_pdf.path()).filePath(files[0]), true).all().simplified();
    EXPECT_TRUE(printed.contains("DUES LIST FROM " + dmy(d0) + " TO " + dmy(d0.addDays(6)))) << printed.toStdString();
    EXPECT_TRUE(printed.contains("DUES COLLECTION"));
    EXPECT_TRUE(printed.contains("TOTAL 900.50"));   // the dues printed above it, to the paisa

    // Command2 must close the dues list and bring the utilities list back.
    child<QPushButton>(screen, "Command2")->click();
    flushEvents();
    EXPECT_EQ(screens().find<FRMDULIST>(), nullptr);
    EXPECT_NE(screens().find<FRMUT>(), nullptr);
}
