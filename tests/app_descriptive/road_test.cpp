// The road of a descriptive report from the main menu: REPORT, Yes, Enter on
// the test in the launcher, the day's bills, the visit, the header and the
// findings typed, PRINT to the PDF folder; QUIT, the screen opened again and
// the reference typed: the report and its markers come back and print the
// same text.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "catalogue/catalogue_store.h"
#include "app_shell/shell_fixture.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "layouts/output.h"
#include "support/render_pdf.h"
#include "support/text_order.h"
#include "textreports/descriptive_screen.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class DescriptiveRoad : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        // The tables are emptied first, so the launcher list, the day's bills and the saved report
        // rows hold only what this fixture writes below.
        for (const char *t : {"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2", "SALES", "PERG_DT"})
            exec(QStringLiteral("DELETE FROM %1").arg(t));
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, RPT_TYPE) VALUES (?,?,?,?,?,?)",
             {"FNAC", 77, "F", "FINE NEEDLE ASPIRATION CYTOLOGY", "FNAC REPORT", "Descriptive"});
        // Four lines for FNAC; the F_TYPE and S_TYPE pairs give HBA1C the marker GHP and its
        // estimate GHA. The road test expects both markers back in grid column 6 when the report
        // is reopened.
        const QVariantList lines[] = {
            {1, "CYTOLOGY", QVariant(), QVariant()},
            {2, "HBA1C", "%", "GHP"},
            {3, "ESTIMATED AVERAGE GLUCOSE", "mg/dl", "GHA"},
            {4, "IMPRESSION", QVariant(), " "},
        };
        for (const QVariantList &l : lines)
            exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, F_TYPE, S_TYPE) VALUES ('FNAC',?,?,?,?)", l);
        exec("INSERT INTO DNMK (DR_NAME, SN) VALUES ('ANAND RAO', 'Dr.')");
        exec("INSERT INTO DOCTOR1 (FIELD1, FIELD2) VALUES ('Dr. FIRST', 'MD PATHOLOGY')");
        exec("INSERT INTO DOCTOR2 (FIELD1) VALUES ('Dr. SECOND')");
        const QString today = db::isoDate(QDate::currentDate());
        // Bill 101 carries two tests, 77 and 12, under reference 45, and bill 102 is another
        // patient under 46. The bills grid must list reference 45 once, and OTHER PATIENT must
        // never reach the printed report.
        for (const QVariantList &b : {QVariantList{101, today, "45", 77, "RAVI D'SOUZA"},
                                      QVariantList{101, today, "45", 12, "RAVI D'SOUZA"},
                                      QVariantList{102, today, "46", 12, "OTHER PATIENT"}})
            exec("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, DR_NAME, ITEM) "
                 "VALUES (?,?,?,?,?,'40','Yrs./M','Dr. ANAND RAO','X')",
                 b);
        // These flags live in the App file's RPTSS row, not the Data file, so the statement names
        // db::File::App.
        exec("UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1, D_END_RPT = 1, D_PATH_DET = 1, D_PRINT_MOD = 'D'",
             {}, db::File::App);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        rpt::setPrintToPdfFolder({});
    }
    // Runs one statement on the given file and fails with the database's error text. An ASSERT
    // inside a void helper only returns from the helper, so the calling SetUp or test goes on
    // after a failed statement.
    void exec(const QString &sql, const QVariantList &values = {}, db::File f = db::File::Data)
    {
        QString error;
        ASSERT_TRUE(db::exec(f, sql, values, &error)) << error.toStdString();
    }
    // Main menu REPORT, Yes, Enter on the test: the descriptive screen.
    FRMGN *openFromMainMenu()
    {
        // Reuses a main menu already open, which the second trip needs, because QUIT leaves FRMI
        // open.
        FRMI *menu = screens().find<FRMI>();
        if (!menu)
            menu = openScreen<FRMI>();
        // Queues the Yes for the question Command2_Click asks; the road test checks that its text
        // is "DESCRIPTIVE REPORT".
        responder.answer({true});
        menu->Command2_Click();
        flushEvents();
        FRMRP_D *launcher = screens().find<FRMRP_D>();
        EXPECT_NE(launcher, nullptr);
        // A missing launcher is recorded by the EXPECT above, and nullptr lets the caller's
        // ASSERT_NE end the test.
        if (!launcher)
            return nullptr;
        present(launcher);
        auto *list = child<QListWidget>(launcher, "List1");
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == "F-FNAC")
                list->setCurrentRow(i);
        EXPECT_EQ(list->currentItem()->text(), "F-FNAC");
        pressEnter(list);
        flushEvents();
        // Enter on the chosen test opens the descriptive screen; present brings it to the front
        // and returns it.
        FRMGN *s = screens().find<FRMGN>();
        return s ? present(s) : nullptr;
    }
    QStringList pdfs() const { return rpt::printedPdfFiles(); }

    QTemporaryDir m_pdf;
};

// The first trip prints and saves; the second reopens reference 45 and must print exactly the same
// text without adding saved rows.
TEST_F(DescriptiveRoad, FromTheMainMenuToThePrintedReportAndBack)
{
    FRMGN *s = openFromMainMenu();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(responder.questions, QStringList{"DESCRIPTIVE REPORT"});
    EXPECT_EQ(focused(), s->TXTRDT);

    // Leaving the date lists the day's bills, the bill of two tests once.
    pressEnter(s->TXTRDT);
    flushEvents();
    // Focus moves to the bills grid. Row 1 is reference 45, with bill 101's two tests shown once,
    // row 2 is 46, and row 3 stays empty.
    ASSERT_EQ(focused(), s->MF2);
    EXPECT_EQ(s->MF2->textMatrix(1, 1), "45");
    EXPECT_EQ(s->MF2->textMatrix(1, 3), "RAVI D'SOUZA");
    EXPECT_EQ(s->MF2->textMatrix(2, 1), "46");
    EXPECT_EQ(s->MF2->textMatrix(3, 1), "");
    s->MF2->setCurrentCell(1, 1);
    pressEnter(s->MF2);
    EXPECT_EQ(focused(), s->TXTREF);
    pressEnter(s->TXTREF);   // leaves the box: the bill's header
    flushEvents();
    EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA");
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(s->TXTDR->text(), "Dr. ANAND RAO");

    // The title from its list.
    s->txtmr->setFocus();
    // Typing "m" and picking the first entry with Down and Enter gives "Mr. " with its trailing
    // space, so the print reads "Mr. RAVI D'SOUZA".
    typeText(s->txtmr, "m");
    pressKey(s->List1, Qt::Key_Down);
    pressEnter(s->List1);
    EXPECT_EQ(s->txtmr->text(), "Mr. ");

    // Findings, F4 and F9, the HbA1c and its estimate, END on line 6.
    FlexGrid *g = s->MF3;
    typeCell(g, 1, 2, "Reactive lymph node");
    g->setCurrentCell(4, 1);
    // F4 on row 4 pushes IMPRESSION down to row 5, and F9 on the same row brings it back to row 4,
    // leaving the findings as they were.
    pressF(g, 4);
    EXPECT_EQ(g->textMatrix(5, 1), "IMPRESSION");
    g->setCurrentCell(4, 1);
    pressF(g, 9);
    EXPECT_EQ(g->textMatrix(4, 1), "IMPRESSION");
    typeCell(g, 2, 2, "7.5");
    g->setCurrentCell(2, 1);
    // Enter on the HbA1c row fills the estimate row from the value typed: 7.5 gives 159.38, which
    // prints as "159.38 mg/dl".
    pressEnter(g);
    EXPECT_EQ(g->textMatrix(3, 2), "159.38");
    typeCell(g, 4, 2, "Benign");
    // END on row 6 ends the report lines; the print then shows "------End of Report------" and the
    // signatories.
    typeCell(g, 6, 1, "END");
    s->Command1->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(pdfs().size(), 1);
    const QString printed = pdfText(pdfs()[0], true).all();
    EXPECT_TRUE(printed.contains("Mr. RAVI D'SOUZA")) << printed.toStdString();
    expectInOrder(printed, {"LABORATORY INVESTIGATION REPORT", "FINDINGS:", "CYTOLOGY", "Reactive lymph node",
                            "HBA1C", "7.5 %", "ESTIMATED AVERAGE GLUCOSE", "159.38 mg/dl", "IMPRESSION", "Benign",
                            "------End of Report------", "Dr. FIRST", "MD PATHOLOGY"});
    EXPECT_TRUE(printed.contains("Dr. SECOND"));
    EXPECT_FALSE(printed.contains("OTHER PATIENT"));

    // Saved: the visit's report of today; the print table of this print.
    const auto saved = readBack::rows(db::File::Data, "SELECT REF_NO, REC_DT, PAD, S_CODE, TEST_V, S_TYPE FROM PERG_DT "
                                                "ORDER BY S_CODE");
    // Five rows, ordered by S_CODE. Row 0 holds reference 45, today's ISO date and the test name
    // in PAD, row 1 keeps the GHP marker, and row 2 the computed 159.38.
    ASSERT_EQ(saved.size(), 5u);
    EXPECT_EQ(saved[0][0].toLongLong(), 45);
    EXPECT_EQ(db::text(saved[0][1]), db::isoDate(QDate::currentDate()));
    EXPECT_EQ(db::text(saved[0][2]), "FNAC");
    EXPECT_EQ(db::text(saved[1][5]), "GHP");
    EXPECT_EQ(db::text(saved[2][4]), "159.38");
    // The Print file's table is what this print was built from; its first line is the "FINDINGS:"
    // heading.
    const auto printRows = readBack::rows(db::File::Print, "SELECT TEST_NAME, TEST_V FROM TEMPG_DT ORDER BY S_CODE");
    ASSERT_FALSE(printRows.empty());
    EXPECT_EQ(db::text(printRows[0][0]), "FINDINGS:");

    // QUIT: the main menu in front; opened again, the reference typed.
    s->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
    EXPECT_TRUE(screens().isOpen<FRMI>());
    responder.clear();
    s = openFromMainMenu();
    ASSERT_NE(s, nullptr);
    s->TXTREF->setFocus();
    // Typing the saved reference 45 and leaving the box loads the stored report: title, findings
    // and markers.
    s->TXTREF->clear();
    typeText(s->TXTREF, "45");
    pressEnter(s->TXTREF);
    flushEvents();
    g = s->MF3;
    EXPECT_EQ(s->txtmr->text(), "Mr. ");
    EXPECT_EQ(g->textMatrix(1, 2), "Reactive lymph node");
    EXPECT_EQ(g->textMatrix(2, 2), "7.5");
    EXPECT_EQ(g->textMatrix(2, 6), "GHP");
    EXPECT_EQ(g->textMatrix(3, 6), "GHA");
    EXPECT_EQ(g->textMatrix(4, 2), "Benign");
    // END is entered again before the second print, as on the first trip.
    typeCell(g, 6, 1, "END");
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(pdfs().size(), 2);
    // The reopened report prints text identical to the first print.
    EXPECT_EQ(pdfText(pdfs()[1], true).all(), printed);
    // Still five rows, so saving the same reference again does not add a second copy.
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT * FROM PERG_DT").size(), 5u);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// A descriptive test saved by the test editor without an END line stores its
// typed lines; stored by an older save with its whole grid of blank lines, the
// screen shows its 24 lines, two findings typed print on one page with the
// signatories, and at most 24 lines are stored.
TEST_F(DescriptiveRoad, ATestSavedWithoutAnEndLineKeepsTwentyFourLinesAndOnePage)
{
    // Starts from FNAC as stored and keeps its header and keep data, so saveTest sees an existing
    // test being saved again.
    catalogue::LoadedTest t = catalogue::loadTest("FNAC");
    ASSERT_TRUE(t.keep.found);
    catalogue::SaveRequest req;
    req.header = t.header;
    req.header.TCODE = "77";
    req.header.TESTDT = "FNAC";
    req.header.txtrpty = "Descriptive";
    req.header.TXT_RPT_NM = "FNAC REPORT";
    req.header.txt_test_place = "LAB";
    req.header.txtpr = "800";
    req.header.TXTPR_CG = "640";
    req.header.TXTPR_LAB = "480";
    req.keep = t.keep;
    // 999 grid rows, of which only rows 1 and 2 carry a description and none carries END; only
    // those two are expected to be stored.
    for (int r = 1; r <= 999; ++r) {
        catalogue::LineRow row;
        row[0] = QString::number(r);
        if (r == 1)
            row[2] = "CYTOLOGY";
        if (r == 2)
            row[2] = "IMPRESSION";
        req.rows.push_back(row);
    }
    const catalogue::SaveResult saved = catalogue::saveTest(req);
    ASSERT_EQ(saved.status, catalogue::SaveStatus::Saved) << saved.message.toStdString();
    ASSERT_EQ(readBack::rows(db::File::Data, "SELECT * FROM TSDT WHERE TEST_NAME = 'FNAC'").size(), 2u);
    // The blank rows an older save wrote for the rest of the grid.
    {
        // One transaction for the 997 blank rows, T_CODE 3 to 999, filled with spaces and zero
        // prices.
        db::Transaction tx(db::File::Data);
        for (int n = 3; n <= 999; ++n)
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, F_TYPE, "
                                 "S_TYPE, TS_CODE, GS_CODE, PRICE, DMETHOD, DSHORT_DES, PRICE_CGS, PRICE_LAB) "
                                 "VALUES ('FNAC', ' ', ' ', ' ', ' ', ?, ' ', ' ', '77', ' ', 0, ' ', '0', 0, 0)",
                                 {n}));
        ASSERT_TRUE(tx.commit());
    }
    // TSDT now holds far more than 24 lines for FNAC, which the screen must cut down.
    ASSERT_GT(readBack::rows(db::File::Data, "SELECT * FROM TSDT WHERE TEST_NAME = 'FNAC'").size(), 24u);

    FRMGN *s = openFromMainMenu();
    ASSERT_NE(s, nullptr);
    // 25 grid rows: row 0 plus 24 lines, although TSDT holds 999 for FNAC.
    EXPECT_EQ(s->MF3->rows(), 25);
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "CYTOLOGY");
    EXPECT_EQ(s->MF3->textMatrix(2, 1), "IMPRESSION");
    // The same road as the first test loads bill 45's header before the findings are typed.
    pressEnter(s->TXTRDT);
    flushEvents();
    s->MF2->setCurrentCell(1, 1);
    pressEnter(s->MF2);
    pressEnter(s->TXTREF);
    flushEvents();
    typeCell(s->MF3, 1, 2, "Reactive lymph node");
    typeCell(s->MF3, 2, 2, "Benign");
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(pdfs().size(), 1);
    const PdfText printed = pdfText(pdfs()[0], true);
    // Two findings with the blank lines after them still fit one page, signatories included.
    EXPECT_EQ(printed.pageCount(), 1);
    expectInOrder(printed.all(), {"CYTOLOGY", "Reactive lymph node", "IMPRESSION", "Benign", "Dr. FIRST"});
    EXPECT_TRUE(printed.all().contains("Dr. SECOND"));
    const size_t stored = readBack::rows(db::File::Data, "SELECT * FROM PERG_DT").size();
    EXPECT_GE(stored, 2u);
    // Between the two typed findings and the 24 lines the grid shows; the 997 blank rows are never
    // all stored.
    EXPECT_LE(stored, 24u);
}

} // namespace
