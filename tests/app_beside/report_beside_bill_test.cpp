// REPORT open in the main window beside BILL, as a one-computer laboratory
// works: the bench has a woman's visit on REPORT while the desk bills the
// next patient (another title, sex, doctor and test). Every road of REPORT
// prints the visit as REPORT shows it and saves its results under its own
// test and its own doctor pick.
#include "beside_fixture.h"

#include "app/main_menu.h"
#include "app/main_window.h"
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "common/printers.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "results/report_doctor_pick.h"
#include "results/result_entry.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"
#include "support/result_screen.h"
#include "support/program_fixture.h"
#include "common/quick_date.h"
#include "textreports/descriptive_screen.h"
#include "textreports/report_list.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class ReportRoadsBesideBill : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        adminAtResults();
        Settings &s = settings();
        s.D_RPT_SINGLE = 0;   // REPORT opens the result screen
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
        s.D_DUE_RPT = 1;
        s.D_PRINT_MOD = "D";
        s.D_FT_SZ = 10;
        s.D_MTHD_SHOW = 0;
        s.D_END_RPT = 0;
        s.D_PATH_DET = 1;
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        for (const char *name : {"K MENON", "A. K. SHARMA"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?, 'Dr.', 0)", {name}));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DOCTOR1"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DOCTOR1 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?, ?, ' ', ' ')",
                             {"Dr. MEERA IYER", "MD (Pathology)"}));
    }
    void TearDown() override
    {
        closeProgramWindows();
        rpt::setPrintToPdfFolder({});
        printers::useFixedPrinters(std::nullopt);
        AdminFolderTest::TearDown();
    }

    // Presses `k` on the focused widget.
    static void key(int k)
    {
        QWidget *w = focused();
        ASSERT_TRUE(w);
        pressKey(w, k);
        flushEvents();
    }

    // The woman billed at the desk; REPORT opened from the main menu (which
    // stays), her visit loaded by its reference, Hb 12.5 typed and the
    // visit's doctor picked from REPORT's list.
    FRMRP *womanOnReport()
    {
        m_ref = billByKeys(responder, {.title = "Mrs. ",
                                       .name = "MEENA RAO",
                                       .age = "35",
                                       .unit = "Yrs./F",
                                       .mobile = "9876500035",
                                       .tests = {"HAEMOGLOBIN"}});
        responder.clear();
        openMainWindow();
        flushEvents();
        FRMI *menu = screens().find<FRMI>();
        EXPECT_TRUE(menu);
        if (!menu)
            return nullptr;
        menu->Command2_Click();   // REPORT
        flushEvents();
        FRMRP *s = screens().find<FRMRP>();
        EXPECT_TRUE(s);
        if (!s)
            return nullptr;
        EXPECT_TRUE(screens().isOpen<FRMI>());
        present(s);
        s->TXTRDT->setFocus();
        pressKey(s->TXTRDT, Qt::Key_Up);
        s->TXTREF->clear();
        typeText(s->TXTREF, m_ref);
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
        typeHb(s, "12.5");
        s->TXTDR->setFocus();
        typeText(s->TXTDR, "k");
        pressEnter(s->DLIST);
        EXPECT_EQ(s->TXTDR->text(), "Dr. K MENON");
        return s;
    }

    static void typeHb(FRMRP *s, const QString &value)
    {
        s->MF3->setCurrentCell(resultRow(s->MF3, "NHB"), 3);
        s->MF3->setFocus();
        typeIntoFocus(value);
        enterOnFocus();
    }

    // BILL opened from the main menu beside REPORT, or the one open; the
    // next patient typed afresh.
    void deskTypesNextPatient()
    {
        FRMBILL *b = screens().find<FRMBILL>();
        if (!b) {
            screens().find<FRMI>()->Command1_Click();   // BILL
            flushEvents();
            b = screens().find<FRMBILL>();
            ASSERT_TRUE(b);
        }
        present(b);
        typeNextPatient(b);
    }

    // The stored rows of the visit: PAD, DR_PICK, S_NAME (title), L_AGE.
    QStringList stored() const
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data,
                                      "SELECT DISTINCT PAD, DR_PICK, S_NAME, L_AGE FROM PER_DT WHERE REF_NO = ?",
                                      {m_ref}))
            out << QStringList{db::text(r[0]), db::text(r[1]), db::text(r[2]), db::text(r[3])}.join('|');
        return out;
    }

    QString m_ref;
    QTemporaryDir m_pdf;
};

} // namespace

// The report printed by each road of REPORT, BILL typed beside it each time:
// the page carries REPORT's title and unit-and-sex, the stored rows its own
// test, doctor pick, title and unit-and-sex.
TEST_F(ReportRoadsBesideBill, EveryRoadPrintsAndSavesTheVisitAsReportShowsIt)
{
    FRMRP *report = womanOnReport();
    ASSERT_TRUE(report);
    printers::useFixedPrinters(QStringList{"Lab Laser"}, "Lab Laser");
    QTemporaryDir out;
    const PrintDialogAnswer printing([&](int n) { return out.filePath(QString("preview-%1.pdf").arg(n)); });

    enum class Road { F10, F11, PreviewWindowPrint, ReportList };
    const struct {
        const char *name;
        Road road;
    } roads[] = {
        {"F10, Enter in the print choice", Road::F10},
        {"F11, PRINT PREVIEW, Enter in the print choice", Road::F11},
        {"PRINT PREVIEW, Print in the preview window", Road::PreviewWindowPrint},
        {"reopened from the report list, F10", Road::ReportList},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.name);
        if (r.road == Road::ReportList) {
            FRMRPL *list = screens().show<FRMRPL>();
            ASSERT_TRUE(list);
            present(list);
            list->TXTN->setFocus();
            typeText(list->TXTN, "MEENA RAO");
            pressEnter(list->TXTN);
            flushEvents();
            int row = -1;
            for (int i = 1; i < list->MF3->rows() && row < 0; ++i)
                if (list->MF3->textMatrix(i, 3) == "MEENA RAO")
                    row = i;
            ASSERT_GT(row, 0);
            EXPECT_EQ(list->MF3->textMatrix(row, 4), "HAEMOGLOBIN");   // the report's kind is its test
            deskTypesNextPatient();
            present(list);
            list->MF3->setFocus();
            list->MF3->setCurrentCell(row, 1);
            pressEnter(list->MF3);
            flushEvents();
            report = screens().find<FRMRP>();
            ASSERT_TRUE(report);
            ASSERT_TRUE(report->visit.loaded()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(report->MF3->textMatrix(resultRow(report->MF3, "NHB"), 3), "12.5");
        }
        deskTypesNextPatient();
        present(report);
        responder.clear();
        rpt::setPrintToPdfFolder(r.road == Road::PreviewWindowPrint ? QString() : m_pdf.path());
        const int printedBefore = int(rpt::printedPdfFiles().size());
        report->MF3->setFocus();
        flushEvents();
        if (r.road == Road::F10 || r.road == Road::ReportList) {
            key(Qt::Key_F10);
        } else {
            key(Qt::Key_F11);
            ASSERT_EQ(focused(), report->Command6);
            report->Command6->click();
            flushEvents();
        }
        printEveryTestTicked(responder, report);   // DESCRIPTIVE, the one button shown
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        QString pdf;
        if (r.road == Road::PreviewWindowPrint) {
            auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
            ASSERT_TRUE(preview);
            preview->findChild<QPushButton *>("PRINT")->click();
            flushEvents();
            pdf = out.filePath(QString("preview-%1.pdf").arg(printing.dialogs()));
            preview->close();
            flushEvents();
        } else {
            ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
            pdf = rpt::printedPdfFiles().last();
        }
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QString page = pdfText(pdf, true).all().simplified();
        // (the name's colon prints only beside a referring doctor)
        EXPECT_TRUE(page.contains(QRegularExpression("Patient Name (: )?Mrs\\. MEENA RAO Age/Sex : 35 Yrs\\./F")))
            << page.toStdString();
        EXPECT_TRUE(page.contains("Dr. MEERA IYER")) << page.toStdString();
        EXPECT_FALSE(page.contains("Mr. MEENA")) << page.toStdString();

        // Stored under the visit's own test, its own doctor pick, title and
        // sex. Loaded again from the report list, the visit's doctor is its
        // bill's (none), not the one picked for the earlier print.
        const QString pick = r.road == Road::ReportList ? "" : "K MENON";
        EXPECT_EQ(stored(), QStringList{"HAEMOGLOBIN|" + pick + "|Mrs. |Yrs./F"});
    }
    EXPECT_EQ(printing.dialogs(), 1);
}

// PRINT PREVIEW on REPORT, then the descriptive screen opened beside it
// prints a report: REPORT's print choice still previews (no printer is
// needed for a preview), it does not go to the printer.
TEST_F(ReportRoadsBesideBill, PrintPreviewStaysAPreviewAfterTheDescriptiveScreenPrinted)
{
    FRMRP *report = womanOnReport();
    ASSERT_TRUE(report);
    report->MF3->setFocus();
    flushEvents();
    key(Qt::Key_F11);
    ASSERT_EQ(focused(), report->Command6);
    report->Command6->click();   // PRINT PREVIEW: saved, the print choice shown
    flushEvents();
    ASSERT_TRUE(report->Frame1->isVisible()) << responder.messages.join('|').toStdString();

    // SUNIL JOSHI's FNAC visit loaded on the descriptive screen.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, ITEM) "
                         "VALUES (77, ?, '77', (SELECT T_CODE FROM TNMK WHERE TEST_NAME = 'FNAC'), 'SUNIL JOSHI', "
                         "'50', 'Yrs./M', 'FNAC')",
                         {db::isoDate(QDate::currentDate())}));
    pv().CUR_TEST_NAME = "FNAC";
    FRMGN *descriptive = screens().show<FRMGN>();
    ASSERT_TRUE(descriptive);
    present(descriptive);
    descriptive->TXTRDT->setDate(QDate::currentDate());
    descriptive->TXTREF->setFocus();
    descriptive->TXTREF->setText("77");
    pressEnter(descriptive->TXTREF);
    flushEvents();
    ASSERT_EQ(descriptive->txtname->text(), "SUNIL JOSHI") << responder.messages.join('|').toStdString();
    const int printedBefore = int(rpt::printedPdfFiles().size());
    descriptive->print();
    flushEvents();
    ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1) << responder.messages.join('|').toStdString();

    // No printer at all from here: only a preview can show.
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    present(report);
    responder.clear();
    printEveryTestTicked(responder, report);   // DESCRIPTIVE, the one button shown
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    ASSERT_TRUE(preview);
    preview->close();
    flushEvents();
}

// REPORT's doctor emptied, then the desk picks a doctor on BILL: REPORT's
// box stays empty as it takes the focus and on Enter, and the report prints
// and stores no doctor of the bill.
TEST_F(ReportRoadsBesideBill, EmptiedDoctorBoxTakesNoDoctorOfTheBill)
{
    FRMRP *report = womanOnReport();
    ASSERT_TRUE(report);
    report->TXTDR->setFocus();
    pressKey(report->TXTDR, Qt::Key_F12);   // no doctor
    ASSERT_EQ(report->TXTDR->text(), "");
    deskTypesNextPatient();
    present(report);
    report->TXTDR->setFocus();
    flushEvents();
    EXPECT_EQ(report->TXTDR->text(), "");
    pressEnter(report->TXTDR);
    EXPECT_EQ(report->TXTDR->text(), "");
    report->MF3->setFocus();
    flushEvents();
    key(Qt::Key_F10);
    printEveryTestTicked(responder, report);   // DESCRIPTIVE, the one button shown
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
    const QString page = pdfText(rpt::printedPdfFiles().last(), true).all();
    EXPECT_FALSE(page.contains("SHARMA")) << page.toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT DISTINCT TRIM(DR_NAME) FROM PER_DT WHERE REF_NO = ?", {m_ref})
                  .toString(),
              "");
}
