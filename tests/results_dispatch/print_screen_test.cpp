// The result screen's print choice driven as an operator does: a visit billed
// at the front desk, loaded, typed, PRINT PREVIEW, SELECT ALL, DESCRIPTIVE;
// the report read back from the PDF folder, the bill lines' printed marks.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "reportprint/lab_report.h"
#include "results/print_dispatch.h"
#include "results/result_entry.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/pdf_fixture.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"
#include "support/result_screen.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

class PrintChoice : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        adminAtResults();
        Settings &s = settings();
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
        s.D_DUE_RPT = 1;
        s.D_PATH_DET = 1;
        s.D_PRINT_MOD = "D";
        s.D_FT_SZ = 10;
        s.D_MTHD_SHOW = 0;
        s.D_VL_UN = 0;   // values saved without their units
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DOCTOR1"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DOCTOR1 (FIELD1, FIELD2) VALUES (?, ?)",
                             {"Dr. MEERA IYER", "MD (Pathology)"}));
    }
    void TearDown() override
    {
        FRMRP::afterPrintTableWritten = nullptr;
        AdminPdfTest::TearDown();
    }

    // Bills the tests for Mr. RAVI D'SOUZA at the front desk by keys; returns
    // the reference number.
    QString billByKeys(const QStringList &tests)
    {
        const QString ref = ::billByKeys(responder, {.title = "Mr. ",
                                                     .name = "RAVI D'SOUZA",
                                                     .age = "45",
                                                     .unit = "Yrs./M",
                                                     .mobile = "9876543210",
                                                     .tests = tests});
        responder.clear();
        return ref;
    }

    static void enterValue(FlexGrid *grid, int row, const QString &text)
    {
        ASSERT_GT(row, 0);
        typeValue(grid, row, text);
    }

    // PRINT PREVIEW, SELECT ALL, DESCRIPTIVE.
    rpt::PrintOutcome previewAllDescriptive(FRMRP *s)
    {
        s->Command6->click();
        flushEvents();
        EXPECT_TRUE(s->Frame1->isVisible());
        s->XMD_SEL->click();
        rpt::PrintOutcome out = s->CMD_R_C_Click();
        flushEvents();
        return out;
    }

    QStringList marks()
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT ITEM, BILL_DT, RPT_REM FROM SALES ORDER BY rowid"))
            out << r[0].toString() + (r[2].toString() == results::PRINTED_MARK ? " printed" : "");
        return out;
    }
};

TEST_F(PrintChoice, BilledVisitPrintsItsTypedResultsAndMarksItsLines)
{
    const QString ref = billByKeys({"HAEMOGLOBIN", "LIPID PROFILE"});
    const QDate billDate = QDate::currentDate();
    FRMRP *s = loadVisitByRef(responder, ref, billDate);
    FlexGrid *g = s->MF3;
    ASSERT_EQ(s->RLIST->count(), 2);

    const int hb = resultRow(g, "NHB");
    enterValue(g, hb, "10.5");
    EXPECT_EQ(g->textMatrix(hb, 13), "1");   // below 13-17
    EXPECT_TRUE(g->cellBold(hb, 3));
    enterValue(g, resultRow(g, "NTO"), "200");
    enterValue(g, resultRow(g, "NT"), "150");
    enterValue(g, resultRow(g, "NH"), "50");
    g->setCurrentCell(resultRow(g, "NL"), 3);
    pressEnter(g);
    EXPECT_EQ(g->textMatrix(resultRow(g, "NL"), 3), "120");

    EXPECT_EQ(previewAllDescriptive(s), rpt::PrintOutcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_FALSE(s->Frame1->isVisible());
    EXPECT_EQ(s->TXTINV->text(), "HAEMOGLOBIN ,LIPID PROFILE ");
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const PdfText text = pdfText(rpt::printedPdfFiles().last());
    ASSERT_TRUE(text.error.isEmpty()) << text.error.toStdString();
    EXPECT_TRUE(text.all().contains("Mr. RAVI D'SOUZA")) << text.all().toStdString();
    EXPECT_TRUE(text.all().contains("10.5"));
    EXPECT_TRUE(text.all().contains("120"));
    EXPECT_TRUE(text.all().contains("Dr. MEERA IYER"));
    EXPECT_EQ(text.count("......End of Report......."), 1);
    EXPECT_FALSE(text.all().contains("------End of Report------"));   // DESCRIPTIVE adds no end row

    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE printed"}));
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT D_BL_YN FROM PER_DT WHERE TEST_V = '10.5'").toInt(), 1);
    // The print table holds this run's rows.
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT_PRINT WHERE D_INVESTI = ?",
                         {"HAEMOGLOBIN ,LIPID PROFILE "})
                  .toInt(),
              readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT_PRINT WHERE TS_CODE IS NOT NULL").toInt());

    // Reopened on a later reporting day with the bill date in the date box:
    // the same values print again.
    s->closeScreen();
    flushEvents();
    FRMRP *again = loadVisitByRef(responder, ref, billDate);
    again->txtcdt->setDate(billDate.addDays(3));
    EXPECT_EQ(again->MF3->textMatrix(resultRow(again->MF3, "NHB"), 3), "10.5");
    EXPECT_EQ(previewAllDescriptive(again), rpt::PrintOutcome::Done);
    ASSERT_EQ(rpt::printedPdfFiles().size(), 2);
    const PdfText second = pdfText(rpt::printedPdfFiles().last());
    EXPECT_TRUE(second.all().contains("Mr. RAVI D'SOUZA"));
    EXPECT_TRUE(second.all().contains("10.5"));
    EXPECT_TRUE(second.all().contains("120"));
    EXPECT_TRUE(second.all().contains(billDate.addDays(3).toString("dd/MM/yyyy")));
    closeScreens();
}

class DirectRoute : public PrintChoice {
protected:
    // Bills HAEMOGLOBIN on `day` with reference `ref` straight into SALES and
    // loads it with its result typed.
    FRMRP *visitWithHb(const QString &ref, const QDate &day, qint64 bill, double dues = 0)
    {
        QString err;
        for (const auto &[code, item] : {std::pair<QString, QString>{"1", "HAEMOGLOBIN"}, {"6", "LIPID PROFILE"}})
            EXPECT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, TS_CODE, "
                                 "TS_TYPE, RPT_REM, T_CODE, TIME, DREF, S_NAME, AGE, SEX, DUE_AMT, DLINE, "
                                 "TEST_GROUP_CODE, DINV, DUHID, DMBN, DR_NAME, GS_CODE) VALUES "
                                 "(?,?,?,1,?,1,100,100,?,'Single',' ',?,'10:00:00',?,'Mr. ','45','Yrs./M',?,1,1,"
                                 "'HB','UH9','9876543210','Dr. ASHA',' ')",
                                 {bill, db::isoDate(day), "RAVI D'SOUZA", item, code, code.toInt(), ref, dues}, &err))
                << err.toStdString();
        FRMRP *s = loadVisitByRef(responder, ref, day);
        enterValue(s->MF3, resultRow(s->MF3, "NHB"), "14");
        s->Command6->click();
        flushEvents();
        return s;
    }
    void tick(FRMRP *s, int i) { s->RLIST->item(i)->setCheckState(Qt::Checked); }
};

TEST_F(DirectRoute, RunTable)
{
    // Dues stop: nothing written, marked or printed; the choice stays.
    {
        settings().D_DUE_RPT = 0;
        FRMRP *s = visitWithHb("21", QDate(2024, 3, 5), 1, 250);
        ASSERT_TRUE(db::exec(db::File::Print, "DELETE FROM TEMP_DT_PRINT"));
        ASSERT_TRUE(db::exec(db::File::Print, "INSERT INTO TEMP_DT_PRINT (DESCRIPTION) VALUES ('EARLIER')"));
        responder.clear();
        tick(s, 0);
        EXPECT_EQ(s->CMDOK_Click(), rpt::PrintOutcome::Nothing);
        EXPECT_EQ(responder.messages, QStringList{"YOUR REPORT IS PENDING CLEAR DUES  Rs./ 250"});
        EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT DESCRIPTION FROM TEMP_DT_PRINT").toString(), "EARLIER");
        EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
        EXPECT_TRUE(s->Frame1->isVisible());
        settings().D_DUE_RPT = 1;
        s->closeScreen();
        flushEvents();
    }
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));

    // One reference number on two days: only the printed day is marked; the
    // OK run adds its end row.
    {
        settings().D_END_RPT = 1;
        visitWithHb("31", QDate(2024, 3, 5), 1)->closeScreen();
        flushEvents();
        FRMRP *s = visitWithHb("31", QDate(2024, 3, 6), 2);
        responder.clear();
        tick(s, 0);
        EXPECT_EQ(s->CMDOK_Click(), rpt::PrintOutcome::Done);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE", "HAEMOGLOBIN printed", "LIPID PROFILE"}));
        const PdfText text = pdfText(rpt::printedPdfFiles().last());
        EXPECT_TRUE(text.all().contains("------End of Report------"));
        EXPECT_TRUE(text.all().contains("14"));
        EXPECT_EQ(s->TXTINV->text(), "HAEMOGLOBIN ");
        EXPECT_EQ(focused(), s->TXTRDT);

        // Nothing ticked: the operator is told; nothing printed, written or
        // marked, and the choice stays open.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = ' '"));
        s->Frame1->show();
        s->RLIST->item(0)->setCheckState(Qt::Unchecked);
        const int before = rpt::printedPdfFiles().size();
        const int printRows = readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT_PRINT").toInt();
        for (bool descriptive : {false, true}) {
            responder.clear();
            EXPECT_EQ(descriptive ? s->CMD_R_C_Click() : s->CMDOK_Click(), rpt::PrintOutcome::Nothing);
            EXPECT_EQ(responder.messages, QStringList{"NO TEST IS TICKED TO PRINT"});
            EXPECT_EQ(rpt::printedPdfFiles().size(), before);
            EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE", "HAEMOGLOBIN", "LIPID PROFILE"}));
            EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT_PRINT").toInt(), printRows);
            EXPECT_TRUE(s->Frame1->isVisible());
        }
        settings().D_END_RPT = 0;
        closeScreens();
    }
}

// The dues stop asks the bill's dues as they stand at the print, not as the
// visit was loaded: collected at the desk since, the report prints; raised
// or partly collected since, the refusal names what is owed now.
TEST_F(DirectRoute, DuesStopReadsTheDuesAsTheyStandNow)
{
    settings().D_DUE_RPT = 0;
    struct Case {
        double loaded, now;
        QStringList messages;
        rpt::PrintOutcome outcome;
        QString dueBox;
    };
    const QString stop = "YOUR REPORT IS PENDING CLEAR DUES  Rs./ ";
    const Case cases[] = {
        {250, 0, {}, rpt::PrintOutcome::Done, "0"},
        {0, 250, {stop + "250"}, rpt::PrintOutcome::Nothing, "250"},
        {250, 100.5, {stop + "100"}, rpt::PrintOutcome::Nothing, "100"},
    };
    qint64 bill = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("loaded %1, now %2").arg(c.loaded).arg(c.now).toStdString());
        ++bill;
        FRMRP *s = visitWithHb(QString::number(40 + bill), QDate(2024, 3, 5), bill, c.loaded);
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = ? WHERE BILL_NO = ?", {c.now, bill}));
        const int pdfs = rpt::printedPdfFiles().size();
        responder.clear();
        tick(s, 0);
        EXPECT_EQ(s->CMDOK_Click(), c.outcome);
        EXPECT_EQ(responder.messages, c.messages);
        const bool printed = c.outcome == rpt::PrintOutcome::Done;
        EXPECT_EQ(rpt::printedPdfFiles().size(), pdfs + (printed ? 1 : 0));
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT RPT_REM FROM SALES WHERE BILL_NO = ? AND TS_CODE = '1'",
                                   {bill})
                          .toString()
                      == results::PRINTED_MARK,
                  printed);
        EXPECT_EQ(s->Frame1->isVisible(), !printed);
        EXPECT_EQ(s->txtdue->text(), c.dueBox);
        s->closeScreen();
        flushEvents();
    }

    // Raised while the preview stands open: its PRINT is refused before any
    // dialog, and no line is marked.
    {
        ++bill;
        FRMRP *s = visitWithHb(QString::number(40 + bill), QDate(2024, 3, 5), bill, 0);
        rpt::setPrintToPdfFolder({});
        tick(s, 0);
        responder.clear();
        EXPECT_EQ(s->CMDOK_Click(), rpt::PrintOutcome::Done);
        auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
        ASSERT_TRUE(preview);
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = 250 WHERE BILL_NO = ?", {bill}));
        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
        {
            const NoModalDialog noDialog;
            preview->findChild<QPushButton *>("PRINT")->click();
            flushEvents();
            EXPECT_TRUE(noDialog.opened.isEmpty());
        }
        printers::useFixedPrinters(std::nullopt);
        EXPECT_EQ(responder.messages, QStringList{stop + "250"});
        EXPECT_EQ(s->txtdue->text(), QString("250"));
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE BILL_NO = ? AND RPT_REM = ?",
                                   {bill, results::PRINTED_MARK})
                      .toInt(),
                  0);
        preview->close();
        rpt::setPrintToPdfFolder(m_pdf.path());
        s->closeScreen();
        flushEvents();
    }
    // Dues that cannot be read: the print ends with one message telling the
    // file once, nothing printed and nothing marked.
    {
        ++bill;
        FRMRP *s = visitWithHb(QString::number(40 + bill), QDate(2024, 3, 5), bill, 0);
        ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES RENAME COLUMN DUE_AMT TO DUE_AMT_GONE"));
        const int pdfs = rpt::printedPdfFiles().size();
        responder.clear();
        tick(s, 0);
        EXPECT_EQ(s->CMDOK_Click(), rpt::PrintOutcome::Failed);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_EQ(responder.messages.front().count("CANNOT BE READ"), 1) << responder.messages.front().toStdString();
        EXPECT_EQ(rpt::printedPdfFiles().size(), pdfs);
        ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES RENAME COLUMN DUE_AMT_GONE TO DUE_AMT"));
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM SALES WHERE BILL_NO = ? AND RPT_REM = ?",
                                   {bill, results::PRINTED_MARK})
                      .toInt(),
                  0);
        s->closeScreen();
        flushEvents();
    }
    settings().D_DUE_RPT = 1;
}

// Another workstation writes the shared print table between this run's write
// and its output: each report shows its own patient.
TEST_F(DirectRoute, AnotherWorkstationsRunDoesNotReachThisReport)
{
    FRMRP *s = visitWithHb("41", QDate(2024, 3, 5), 1);
    FRMRP::afterPrintTableWritten = [this] {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-workstation");
            other.setDatabaseName(db::printPath());
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec("DELETE FROM TEMP_DT_PRINT"));
            ASSERT_TRUE(q.prepare("INSERT INTO TEMP_DT_PRINT (DESCRIPTION, TEST_V, S_CODE, PAT_NAME) VALUES (?,?,1,?)"));
            q.addBindValue("GLUCOSE");
            q.addBindValue("98");
            q.addBindValue("Mrs. SITA DEVI");
            ASSERT_TRUE(q.exec());
            other.close();
        }
        QSqlDatabase::removeDatabase("other-workstation");
        // The other workstation prints its own rows.
        rpt::RowSet rows;
        rows.columns = QStringList{"DESCRIPTION", "TEST_V", "S_CODE"};
        rows.rows.push_back({"GLUCOSE", "98", 1});
        reportprint::ReportHeader h;
        h.txtname = "SITA DEVI";
        h.TXTREF = "77";
        EXPECT_EQ(reportprint::PRT_WM(rows, h, {}), rpt::PrintOutcome::Done);
    };
    tick(s, 0);
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
    ASSERT_EQ(rpt::printedPdfFiles().size(), 2);
    const QString theirs = pdfText(rpt::printedPdfFiles()[0]).all();
    const QString ours = pdfText(rpt::printedPdfFiles()[1]).all();
    EXPECT_TRUE(theirs.contains("SITA DEVI"));
    EXPECT_FALSE(theirs.contains("RAVI"));
    EXPECT_TRUE(ours.contains("RAVI D'SOUZA"));
    EXPECT_TRUE(ours.contains("14"));
    EXPECT_FALSE(ours.contains("SITA"));
    EXPECT_FALSE(ours.contains("GLUCOSE"));
    closeScreens();
}

// A refused print-table write and a missing printer: one message, nothing
// marked, the choice still open.
TEST_F(DirectRoute, FailedOutputMarksNothing)
{
    FRMRP *s = visitWithHb("51", QDate(2024, 3, 5), 1);
    ASSERT_TRUE(db::exec(db::File::Print, "CREATE TRIGGER refuse BEFORE INSERT ON TEMP_DT_PRINT "
                                          "BEGIN SELECT RAISE(ABORT, 'print table refused'); END"));
    responder.clear();
    tick(s, 0);
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("print table refused"));
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    EXPECT_TRUE(s->Frame1->isVisible());
    ASSERT_TRUE(db::exec(db::File::Print, "DROP TRIGGER refuse"));

    // The report printer is not installed.
    rpt::setPrintToPdfFolder({});
    s->context.preview = false;
    printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
    settings().d_kot_printer = "Lab Laser";
    responder.clear();
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    EXPECT_TRUE(s->Frame1->isVisible());

    // No printer at all: told once; the preview still works, and marks the
    // lines only when the report is printed from it.
    printers::useFixedPrinters(QStringList{});
    settings().d_kot_printer = "";
    responder.clear();
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Failed);
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    s->context.preview = true;
    responder.clear();
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty());
    auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    ASSERT_TRUE(preview);
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    emit preview->printed();
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE"}));
    preview->close();
    closeScreens();
}

// The print-database route: the report name picks the layout, printed on the
// report printer with the route's margins; DBRPT above 0 prints a second one.
TEST_F(DirectRoute, PrintDatabaseRoutePrintsTheNamedReport)
{
    settings().D_PRINT_MOD = "d";   // not exactly "D"
    settings().D_RPT_TY = 0;
    settings().D_BG = 0;
    settings().D_TOP_MRJ_WHD = 700;
    settings().D_LEFT_MRJ_WHD = 100;
    settings().D_BOTT_MRJ_WHD = 600;
    settings().D_BL_CL = 1;
    settings().DBRPT = 0.5f;
    FRMRP *s = visitWithHb("61", QDate(2024, 3, 5), 1);
    ASSERT_TRUE(s->Frame1->isVisible());
    tick(s, 0);
    responder.clear();
    responder.answer({true});   // COLOUR PRINT: Yes
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
    EXPECT_EQ(responder.questions, QStringList{"COLOUR PRINT"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(s->RPT_DES_P);
    ASSERT_EQ(rpt::printedPdfFiles().size(), 2);   // the test's report and its "_C" copy
    for (const QString &f : rpt::printedPdfFiles()) {
        EXPECT_TRUE(QFileInfo(f).fileName().startsWith("RPTID_WM")) << f.toStdString();
        const QString t = pdfText(f).all();
        EXPECT_TRUE(t.contains("RAVI D'SOUZA"));
        EXPECT_TRUE(t.contains("14"));
    }
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE"}));

    // With the method column and the descriptive variant no report is named:
    // told, nothing marked.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = ' '"));
    settings().D_MTHD_SHOW = 1;
    settings().D_RPT_DES = 1;
    s->Frame1->show();
    responder.clear();
    responder.answer({false});
    EXPECT_EQ(s->CMDOK_Click(), rpt::PrintOutcome::Failed);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("ERROR "));
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    closeScreens();
}

} // namespace

namespace {

// F10 in the entry boxes runs PRINT (preview off) while its button stays
// hidden; F11 goes to PRINT PREVIEW.
TEST_F(DirectRoute, F10PreparesThePrintAndF11GoesToPreview)
{
    FRMRP *s = visitWithHb("71", QDate(2024, 3, 5), 1);
    s->Frame1->hide();
    s->context.preview = true;
    s->TXTINV->setText("HB");
    s->txtname->setFocus();
    pressF(s->txtname, 10);
    flushEvents();
    EXPECT_TRUE(s->Frame1->isVisible());
    EXPECT_FALSE(s->context.preview);
    EXPECT_EQ(s->TXTINV->text(), "HB");   // PRINT keeps the investigation
    EXPECT_FALSE(s->Command1->isVisible());
    EXPECT_EQ(readBack::scalar(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT WHERE TEST_V = '14'").toInt(), 1);

    s->txtage->setFocus();
    pressF(s->txtage, 11);
    EXPECT_EQ(focused(), s->Command6);

    // A bad date: only the message.
    s->Frame1->hide();
    s->TXTRDT->clear();
    s->TXTREF->setFocus();
    pressF(s->TXTREF, 10);
    EXPECT_EQ(responder.messages.last(), "DATE IS NOT CORRECT");
    EXPECT_FALSE(s->Frame1->isVisible());
    closeScreens();
}

} // namespace

namespace {

// With the card joined to the reference number the box reads "81/UH9": the
// visit's own lines are still marked.
TEST_F(DirectRoute, CardJoinedToTheReferenceStillMarksTheVisit)
{
    settings().D_UHID_MRJ = 1;
    FRMRP *s = visitWithHb("81", QDate(2024, 3, 5), 1);
    EXPECT_EQ(s->TXTREF->text(), "81/UH9");
    tick(s, 0);
    EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
    EXPECT_TRUE(pdfText(rpt::printedPdfFiles().last()).all().contains("14"));
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE"}));
    closeScreens();
}

} // namespace
