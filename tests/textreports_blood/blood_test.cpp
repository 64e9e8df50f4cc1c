// The blood-report screen: its load, print rows, keys, NEXT, the typed date,
// a refused save and the printed report on the configured letterhead.
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "support/keys.h"
#include "support/render_pdf.h"
#include "support/text_report_fixture.h"
#include "textreports/blood_report.h"
#include "textreports/blood_report_screen.h"
#include "textreports/report_doctor_pick.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace textreports;

namespace {

// The data database holds one test, CBC, with seven catalogue lines, two doctors and two
// signatories. Grid rows 1 to 7 follow those lines in T_CODE order.
class BloodReportTest : public TextReportTest {
protected:
    void SetUp() override
    {
        TextReportTest::SetUp();
        if (HasFatalFailure())
            return;
        // These tables are emptied first, so the doctor and serial counts in the tests rest only
        // on the rows added below.
        clearTables({"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2"});
        exec("INSERT INTO TNMK (TEST_NAME, DV) VALUES (?,?)", {"CBC", "COMPLETE BLOOD COUNT"});
        // description, default, range, line type, unit, mark
        addLines("CBC", {
            {"HAEMOGLOBIN", "", "12-16", " ", "  g/dl", " "},
            {"DIFFERENTIAL COUNT", "", "", " ", " ", "Y"},
            {"NEUTROPHILS", "", "40-75", " ", "%", "N"},
            {"LYMPHOCYTES", "", "20-45", " ", "%", "N"},
            {"PLATELETS", "", "1.5-4.5", " ", "lakh", "J"},
            {"SKIPPED", "", "", " ", " ", " "},
            {"RBC", "", "", "ESC", " ", " "},
        });
        addDoctor("ANAND RAO  ");
        addDoctor("MOHAN");
        addSignatories({"Dr. FIRST", "MD PATH", "CONSULTANT", "REG 1"}, {"Dr. SECOND", "DCP", "PATHOLOGIST", "REG 2"});
        // With the prefill off the date box opens empty, which the load test expects.
        pv().RDT_PREFILL = false;
        // The hook records the return to the main menu. TearDown clears it because the lambda
        // captures this fixture, which ends with the test.
        FRMRPBR::showMainMenu = [this] { menuShown = true; };
    }
    void TearDown() override
    {
        FRMRPBR::showMainMenu = nullptr;
        TextReportTest::TearDown();
    }
    FRMRPBR *open(const QString &test = "CBC")
    {
        // The name is set before the screen is created because its load reads the catalogue lines
        // and specimen from it.
        pv().CUR_TEST_NAME = test;
        return openScreen<FRMRPBR>();
    }
    // Each row the last save wrote to TEMP_DT in the application database: its printed text and
    // its serial, in serial order.
    static std::vector<std::pair<QString, int>> tempRows()
    {
        std::vector<std::pair<QString, int>> out;
        for (const auto &r : readBack::rows(db::File::App, "SELECT TEST_V, S_CODE FROM TEMP_DT ORDER BY S_CODE"))
            out.push_back({db::text(r[0]), int(db::number(r[1]))});
        return out;
    }

    bool menuShown = false;
};

// Here the mark comes third but last in BloodLine; unit and range default to a single blank.
BloodLine line(const char *d, const char *v, const char *mark, const char *unit = " ", const char *normal = " ")
{
    return {QString::fromUtf8(d), QString::fromUtf8(v), QString::fromUtf8(normal), QString::fromUtf8(unit),
            QString::fromUtf8(mark)};
}

} // namespace

TEST(BloodRows, SerialsHeadingsAndTheEndLine)
{
    // The expected line fixes the layout: 51 spaces before the range, whose trailing blank is
    // kept.
    EXPECT_EQ(bloodPrintLine("  HB ", " 13 ", " g/dl", "  12-16 "),
              "HB    13    g/dl" + QString(51, ' ') + "12-16 ");
    // Blank-marked lines with a value: serials 2, 3, 4 by described row.
    auto rows = buildBloodRows("BLOOD", {line("A", "1", " "), line("", "", " "), line("B", "2", ""),
                                         line("C", "3", " "), line("D", "", " ")});
    // The empty line takes no serial and D writes nothing, having no value; B's empty mark counts
    // as blank.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].serial, 2);
    EXPECT_EQ(rows[1].serial, 3);
    EXPECT_EQ(rows[2].serial, 4);
    EXPECT_EQ(rows[0].specimen, "BLOOD");
    EXPECT_EQ(rows[0].description, "A");

    // A heading prints just before the first marked line with a value under it,
    // with that line's serial; lines of other marks are not written.
    rows = buildBloodRows("S", {line("HEAD", "", "Y"), line("X", "1", " "), line("N1", "", "N"), line("N2", "5", "n"),
                                line("N3", "6", "N"), line("J1", "7", "J")});
    // Serials follow the described lines: HEAD 2, X 3, N1 4, N2 5, N3 6. N1 has no value, so the
    // heading waits for N2 and takes its serial 5. The lowercase n counts as N, and J1 is dropped.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].text, "HEAD");
    EXPECT_EQ(rows[1].description, "HEAD");
    EXPECT_EQ(rows[1].serial, 5);
    EXPECT_EQ(rows[2].description, "N2");
    EXPECT_EQ(rows[2].serial, 5);
    EXPECT_EQ(rows[3].serial, 6);

    // "END" ends the lines; a heading no line took is not printed.
    rows = buildBloodRows("S", {line("A", "1", " "), line(" End ", "9", " "), line("B", "2", " ")});
    // The end marker is matched trimmed and in any case, and its own value is not written.
    ASSERT_EQ(rows.size(), 1u);
    rows = buildBloodRows("S", {line("HEAD", "", "Y"), line("A", "1", " ")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].description, "A");
}

TEST_F(BloodReportTest, TheLoadTakesTheTestFromTheDataDatabase)
{
    pv().SIG2_LINE1 = "KEPT";
    FRMRPBR *s = open();
    EXPECT_EQ(s->windowTitle(), "REPORT");
    // Row 0 is the header; each row's number is padded to four characters in column 0.
    EXPECT_EQ(s->MF3->rows(), 400);
    EXPECT_EQ(s->MF3->textMatrix(399, 0), " 399");
    EXPECT_EQ(s->MF3->textMatrix(0, 1), "DESCRIPTION");
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "HAEMOGLOBIN");
    // The unit's leading blanks from the catalogue are trimmed on load; column 6 shows the mark.
    EXPECT_EQ(s->MF3->textMatrix(1, 5), "g/dl");
    EXPECT_EQ(s->MF3->textMatrix(5, 6), "J");
    EXPECT_EQ(s->TXTINV->text(), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(s->TXTSPECI->text(), "CBC");
    EXPECT_EQ(s->TXTRDT->text(), "");
    // The signatories are the screen's own; what other screens read stays.
    EXPECT_EQ(s->context.sig1[0], "Dr. FIRST");
    EXPECT_EQ(s->context.sig2[0], "Dr. SECOND");
    EXPECT_EQ(s->context.sig2[3], "REG 2");
    // SetUp never set SIG1_LINE1, so an empty value shows the screen copied nothing into the
    // shared values.
    EXPECT_EQ(pv().SIG1_LINE1, "");
    EXPECT_EQ(pv().SIG2_LINE1, "KEPT");
    EXPECT_EQ(focused(), s->TXTREF);
    s->closeScreen();
    flushEvents();

    // None of these names has a TNMK row, so the specimen comes from the name alone. The name is
    // matched by case: culture keeps its text while CULTURE gives none.
    const std::pair<const char *, const char *> specimens[] = {
        {"C.S.F", "C.S.F"}, {"BIOCHEM", "BLOOD"}, {"WIDAL TEST", "BLOOD"},
        {"culture", "culture"}, {"CULTURE", ""}, {"GENERAL", ""}};
    for (const auto &[test, specimen] : specimens) {
        FRMRPBR *t = open(test);
        EXPECT_EQ(t->TXTSPECI->text(), specimen) << test;
        // The investigation of the last test found stays.
        EXPECT_EQ(t->TXTINV->text(), "") << test;
        t->closeScreen();
        flushEvents();
    }
}

TEST_F(BloodReportTest, GridKeysJumpMarkAndPageUp)
{
    FRMRPBR *s = open();
    FlexGrid *g = s->MF3;
    g->setFocus();
    // From PLATELETS, a J-marked line, Enter lands on row 7, not row 6.
    g->setCurrentCell(5, 2);   // PLATELETS, marked "J"
    pressEnter(g);
    EXPECT_EQ(g->row(), 7);
    // Enter in the mark column moves to the next row's value column.
    g->setCurrentCell(1, 6);
    pressEnter(g);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 2);
    g->setCurrentCell(5, 6);
    pressEnter(g);
    EXPECT_EQ(g->row(), 7);
    EXPECT_EQ(g->col(), 2);
    // The smear line takes the four standard findings.
    g->setCurrentCell(7, 2);
    // Esc on RBC, whose line type is ESC, fills findings down the grid as far as row 14.
    pressEsc(g);
    EXPECT_EQ(g->textMatrix(7, 2), "Normocytic and normochromic . No immature cell seen");
    EXPECT_EQ(g->textMatrix(14, 2), "None found");
    s->doctorPick->DR_TEXT = "Dr. MOHAN";
    g->setCurrentCell(3, 2);
    // PageUp clears the chosen doctor and sends the focus to the doctor box.
    pressKey(g, Qt::Key_PageUp);
    EXPECT_EQ(s->doctorPick->DR_TEXT, "");
    EXPECT_EQ(focused(), s->TXTDR);
    EXPECT_EQ(s->TXTDR->text(), "");
    pressF(g, 10);
}

TEST_F(BloodReportTest, ATypedDateKeepsItsMonthAndYear)
{
    FRMRPBR *s = open();
    s->TXTRDT->setFocus();
    // A typed 0 moves to the typed-date box; the single-digit day comes back padded to two.
    typeText(s->TXTRDT, "0");   // the typed-date box opens over the date box
    EXPECT_EQ(focused(), s->TXTRDTW);
    typeText(s->TXTRDTW, "7/03/2023");
    pressEnter(s->TXTRDTW);
    EXPECT_EQ(s->TXTRDT->text(), "07/03/2023");
    EXPECT_EQ(focused(), s->txtname);
    // With "CULTURE" in the specimen an empty date keeps the focus.
    s->TXTSPECI->setText("CULTURE");
    pressKey(s->TXTRDT, Qt::Key_F7);
    s->TXTRDT->setFocus();
    pressEnter(s->TXTRDT);
    EXPECT_EQ(focused(), s->TXTRDT);
}

TEST_F(BloodReportTest, NextListsEachDoctorOnce)
{
    FRMRPBR *s = open();
    s->txtname->setText("ASHA");
    // Each click reports the test name. The list still holds each doctor once, trimmed of the
    // blanks added in SetUp.
    s->Command3->click();
    s->Command3->click();
    EXPECT_EQ(responder.messages, (QStringList{"CBC", "CBC"}));
    EXPECT_EQ(s->doctorPick->entries(), (QStringList{"ANAND RAO", "MOHAN"}));
    EXPECT_EQ(s->txtname->text(), "");
    EXPECT_EQ(focused(), s->txtname);
}

TEST_F(BloodReportTest, AHeadingPendingAtTheEndOfASaveIsNotPrintedByTheNext)
{
    FRMRPBR *s = open();
    FlexGrid *g = s->MF3;
    g->setTextMatrix(1, 2, "13.5");
    // Only HAEMOGLOBIN has a value, so this save writes one row.
    s->Command2->click();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(tempRows().size(), 1u);
    // The next save has a value under the heading only after a blank line.
    g->setTextMatrix(1, 2, "");
    g->setTextMatrix(4, 2, "30");
    // NEUTROPHILS, row 3, is empty, so the heading is written just before LYMPHOCYTES with its
    // serial. The first save's row is gone because each save rewrites TEMP_DT.
    s->Command2->click();
    const auto rows = tempRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].first, "DIFFERENTIAL COUNT");
    EXPECT_TRUE(rows[1].first.startsWith("LYMPHOCYTES    30    %")) << rows[1].first.toStdString();
    EXPECT_EQ(rows[0].second, rows[1].second);
    // Only the heading line: nothing under it, nothing written.
    g->setTextMatrix(4, 2, "");
    s->Command2->click();
    EXPECT_TRUE(tempRows().empty());
}

TEST_F(BloodReportTest, ARefusedInsertIsToldAndNothingPrints)
{
    FRMRPBR *s = open();
    s->MF3->setTextMatrix(1, 2, "13.5");
    s->MF3->setTextMatrix(3, 2, "60");
    s->Command2->click();
    // Three rows: HAEMOGLOBIN, the DIFFERENTIAL COUNT heading and NEUTROPHILS.
    ASSERT_EQ(tempRows().size(), 3u);
    // Only the NEUTROPHILS insert is refused, so the print's save fails partway through.
    exec("CREATE TRIGGER NO_NEUTRO BEFORE INSERT ON TEMP_DT WHEN NEW.DESCRIPTION = 'NEUTROPHILS' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         {}, db::File::App);
    s->MF3->setTextMatrix(1, 2, "14");
    // PRINT saves before printing; the refused insert ends it with an ERROR message and no PDF.
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
    // All or nothing: the earlier rows stand.
    const auto rows = tempRows();
    ASSERT_EQ(rows.size(), 3u);
    // 13.5 rather than 14 shows that the failed save's earlier inserts were rolled back.
    EXPECT_TRUE(rows[0].first.startsWith("HAEMOGLOBIN    13.5")) << rows[0].first.toStdString();
    EXPECT_EQ(focused(), s->Command2);
}

TEST_F(BloodReportTest, PrintShowsTheRowsOnTheConfiguredLetterhead)
{
    settings().D_COMP_NAME = "CITY PATHOLOGY LAB";
    settings().D_COMP_AD1 = "12 MG ROAD, PUNE";
    settings().D_FT_ST1 = "Tests done on automated analysers";
    settings().D_FT_ST2 = "Open all days 8 am to 8 pm";
    FRMRPBR *s = open();
    s->TXTREF->setText("41");
    s->TXTRDT->setText("05/03/2024");
    s->txtname->setText("O'BRIEN");
    s->doctorPick->DR_TEXT = "Dr. MOHAN";
    s->doctorPick->showDoctorText();
    s->MF3->setTextMatrix(1, 2, "13.5");
    s->MF3->setTextMatrix(3, 2, "60");
    s->Command1->setFocus();
    pressEnter(s->Command1);   // Enter on PRINT only moves to SAVE
    EXPECT_EQ(focused(), s->Command2);
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
    // A click, unlike Enter, prints exactly one PDF, whose text is checked below.
    s->Command1->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString text = pdfText(rpt::printedPdfFiles()[0]).all();
    for (const char *expected :
         {"CITY PATHOLOGY LAB", "12 MG ROAD, PUNE", "Tests done on automated analysers", "Open all days 8 am to 8 pm",
          "Dr. FIRST", "Dr. SECOND", "(Dr. FIRST)", "(Dr. SECOND)", "O'BRIEN", "41", "05/03/2024", "Dr. MOHAN",
          "REPORT ON EXAMINATION OF CBC", "COMPLETE BLOOD COUNT", "HAEMOGLOBIN", "DIFFERENTIAL COUNT", "NEUTROPHILS",
          "Recd. on"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf("DIFFERENTIAL COUNT"), text.indexOf("NEUTROPHILS"));
    // LYMPHOCYTES has no value, so it is not printed.
    EXPECT_FALSE(text.contains("LYMPHOCYTES"));
    EXPECT_EQ(focused(), s->Command2);
}

TEST_F(BloodReportTest, EscAndQuitLeaveForTheMainMenu)
{
    FRMRPBR *s = open();
    // Esc on the reference box closes the screen and calls the menu hook.
    pressEsc(s->TXTREF);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRPBR>());
    EXPECT_TRUE(menuShown);
    menuShown = false;
    s = open();
    // Command4 taking the focus, with no click, closes the screen as well.
    s->Command4->setFocus();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRPBR>());
    EXPECT_TRUE(menuShown);
}
