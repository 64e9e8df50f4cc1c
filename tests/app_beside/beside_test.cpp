// A report screen and BILL open side by side in one program: whatever the
// desk types on BILL, the report screen saves, reloads and prints what it
// holds; and BILL saves its own doctor and centre whatever REPORT or the
// bill edit screen do meanwhile.
#include "beside_fixture.h"

#include "billing/bill_edit.h"
#include "common/printers.h"
#include "layouts/report_preview.h"
#include "support/grid_keys.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "textreports/blood_report_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QGroupBox>
#include <functional>

namespace {

class ReportBesideBill : public BesideTest {
protected:
    // The descriptive screen as its launcher opens it for FNAC, the visit
    // typed into its reference box.
    FRMGN *openDescriptive(const QString &ref)
    {
        pv().CUR_TEST_NAME = "FNAC";
        FRMGN *d = openScreen<FRMGN>();
        typeVisitReference(d, ref);
        EXPECT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        return d;
    }

    // The histopathology screen as the launcher opens it, its header typed.
    FRMHIST *openHistopathology(const QString &ref)
    {
        pv().CUR_TEST_NAME = "HISTOPATH";
        FRMHIST *h = openScreen<FRMHIST>();
        typeVisitReference(h, ref);   // the visit of today's date, prefilled
        EXPECT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        enterHistopathologyHeader(h, "BREAST LUMP");
        return h;
    }

    // A bill saved at the desk with a doctor picked; its reference.
    QString billWithDoctor(const KeyedBill &patient, const QString &doctorKeys, const QString &test)
    {
        FRMBILL *b = openScreen<FRMBILL>();
        const QString ref = b->TXTREF->text();
        typePatient(b, patient);
        b->TXTINV->setFocus();
        typeText(b->TXTINV, doctorKeys);
        pressEnter(b->TXTINV);
        FlexGrid *g = b->grid->MF2;
        g->setFocus();
        g->setCurrentCell(1, 1);
        typeTest(b, test);
        responder.answer({false});   // PRINT BILL: No
        b->Command3->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        b->closeScreen();
        flushEvents();
        responder.clear();
        return ref;
    }
};

} // namespace

// The descriptive and histopathology screens save under the test they were
// opened for, and the saved report comes back, while BILL beside holds "lip".
TEST_F(ReportBesideBill, TextReportsSaveUnderTheirOwnTestAndReloadIt)
{
    struct Case {
        const char *screen;
        const char *pads;      // the PAD of every stored line of the visit
        const char *pad;       // the test the screen was opened for
        int lines;
        std::function<Screen *(const QString &ref)> write;
        std::function<void(Screen *)> save;
        std::function<void(const QString &ref)> reopened;
    };
    const Case cases[] = {
        {"descriptive", "SELECT PAD FROM PERG_DT WHERE REF_NO = ? ORDER BY S_CODE", "FNAC", 4,
         [this](const QString &ref) -> Screen * {
             FRMGN *d = openDescriptive(ref);
             typeCell(d->MF3, 1, 2, "Right neck swelling");
             typeCell(d->MF3, 4, 2, "Reactive lymphadenitis");
             typeCell(d->MF3, 5, 1, "END");
             return d;
         },
         [](Screen *s) {
             auto *d = static_cast<FRMGN *>(s);
             d->MF3->setFocus();
             pressF(d->MF3, 10);
             d->Command2->setFocus();
             pressEnter(d->Command2);   // SAVE
             flushEvents();
         },
         [this](const QString &ref) {
             FRMGN *d = openDescriptive(ref);
             EXPECT_EQ(d->MF3->textMatrix(1, 2), "Right neck swelling");
             EXPECT_EQ(d->MF3->textMatrix(4, 2), "Reactive lymphadenitis");
         }},
        {"histopathology", "SELECT PAD FROM PERH_DT WHERE REF_NO = ? ORDER BY S_CODE", "HISTOPATH", 3,
         [this](const QString &ref) -> Screen * {
             FRMHIST *h = openHistopathology(ref);
             h->Text1->setFocus();
             h->Text1->selectAll();
             typeText(h->Text1, "Lump for 2 months");
             return h;
         },
         [](Screen *s) {
             auto *h = static_cast<FRMHIST *>(s);
             h->Command2->setFocus();
             pressEnter(h->Command2);   // SAVE
             flushEvents();
         },
         [](const QString &ref) {
             // Reopened from the report list.
             pv().PICK_REF_NO = ref;
             pv().PICK_KEY2 = today();
             pv().FROM_RPT_LIST = true;
             pv().CUR_TEST_NAME = "HISTOPATH";
             FRMHIST *h = openScreen<FRMHIST>();
             EXPECT_EQ(h->txtname->text(), "MEENA RAO");
             EXPECT_EQ(h->TXTSPECI->text(), "BREAST LUMP");
             EXPECT_EQ(h->Text1->text(), "Lump for 2 months");
             pv().FROM_RPT_LIST = false;
         }},
    };
    const QString ref = billMeena({"FNAC"});
    billHistopathToo(ref);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        Screen *s = c.write(ref);
        deskTypesNextPatient();
        present(s);
        c.save(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        QStringList pads;
        for (const db::Row &r : readBack::rows(db::File::Data, QString::fromUtf8(c.pads), {ref.toLongLong()}))
            pads << db::text(r[0]);
        EXPECT_EQ(pads, QStringList(c.lines, QString::fromUtf8(c.pad)));
        s->closeScreen();
        flushEvents();
        c.reopened(ref);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        closeScreens();
        flushEvents();
    }
}

// NEXT on the blood-report screen reloads the test it was opened for, not
// the text typed on BILL's grid.
TEST_F(ReportBesideBill, BloodReportNextReloadsItsOwnTest)
{
    pv().CUR_TEST_NAME = "BLOOD PICTURE";
    FRMRPBR *b = openScreen<FRMRPBR>();
    EXPECT_EQ(b->MF3->textMatrix(1, 1), "RBC");
    typeCell(b->MF3, 1, 2, "Microcytic");
    EXPECT_EQ(b->MF3->textMatrix(1, 2), "Microcytic");
    deskTypesNextPatient();
    present(b);
    b->Command3->click();   // NEXT
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"BLOOD PICTURE"});
    EXPECT_EQ(b->MF3->textMatrix(1, 1), "RBC");
    EXPECT_EQ(b->MF3->textMatrix(1, 2), "Normocytic");
    EXPECT_EQ(b->TXTINV->text(), "PERIPHERAL SMEAR");
}

// The descriptive page's patient block is the one its screen shows, while
// BILL beside types "Mr." and "/M".
TEST_F(ReportBesideBill, DescriptivePagePrintsItsOwnPatient)
{
    const QString ref = billMeena({"FNAC"});
    FRMGN *d = openDescriptive(ref);
    d->txtmr->setFocus();
    typeText(d->txtmr, "x");   // the title list opens
    ASSERT_EQ(focused(), d->List1);
    pressKey(d->List1, Qt::Key_Down);
    pressKey(d->List1, Qt::Key_Down);
    pressEnter(d->List1);
    EXPECT_EQ(d->txtmr->text(), "Mrs. ");
    EXPECT_EQ(d->txtyfm->text(), "Yrs./F");
    typeCell(d->MF3, 1, 2, "Right neck swelling");
    typeCell(d->MF3, 5, 1, "END");
    deskTypesNextPatient();
    present(d);
    d->Command1->click();   // PRINT
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString text = pdfText(rpt::printedPdfFiles().last()).all();
    EXPECT_TRUE(text.contains("Mrs. MEENA RAO")) << text.toStdString();
    EXPECT_TRUE(text.contains("35 Yrs./F")) << text.toStdString();
    EXPECT_FALSE(text.contains("Mr. MEENA")) << text.toStdString();
    EXPECT_FALSE(text.contains("/M")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dr. FIRST")) << text.toStdString();
}

// BILL keeps the doctor picked on it when REPORT loads a visit of another
// doctor meanwhile: the box shows him again and the bill stores him with
// his cut.
TEST_F(ReportBesideBill, BillKeepsItsDoctorWhileReportLoadsAVisit)
{
    const QString ref = billWithDoctor(
        {.title = "Mrs. ", .name = "MEENA RAO", .age = "35", .unit = "Yrs./F"}, "anand", "HAEMOGLOBIN");
    FRMBILL *desk = deskTypesNextPatient();
    pressEnter(desk->grid->TEXT2);   // LIPID PROFILE taken
    EXPECT_EQ(desk->grid->MF2->textMatrix(1, 1), "LIPID PROFILE");

    FRMRP *report = loadVisitByRef(responder, ref, QDate::currentDate());
    EXPECT_EQ(report->TXTDR->text(), "Dr. ANAND RAO");

    present(desk);
    desk->TXTINV->setFocus();
    flushEvents();
    EXPECT_EQ(desk->TXTINV->text(), "Dr. A. K. SHARMA");
    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    desk->Command3->click();
    flushEvents();
    EXPECT_EQ(storedRows("SELECT ITEM, DR_NAME, CPER FROM SALES WHERE WT_NAME = 'RAJ KUMAR'"),
              QStringList{"LIPID PROFILE|Dr. A. K. SHARMA|20"});
}

// A bill saved on the bill edit screen leaves the collection centre typed on
// the new-bill screen beside it.
TEST_F(ReportBesideBill, BillEditSaveLeavesTheNewBillsCentre)
{
    const QString ref = billMeena({"HAEMOGLOBIN"});
    FRMBILL *desk = openScreen<FRMBILL>();
    desk->TXTSAMP->setFocus();
    desk->TXTSAMP->clear();
    typeText(desk->TXTSAMP, "c");
    pressEnter(desk->TXTSAMP);
    EXPECT_EQ(desk->TXTSAMP->text(), "CGS");

    FRMBILLed *edit = openOnBill<FRMBILLed>(ref);
    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    edit->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    present(desk);
    desk->TXTSAMP->setFocus();
    flushEvents();
    EXPECT_EQ(desk->TXTSAMP->text(), "CGS");
    desk->txtname->setText("RAJ KUMAR");
    FlexGrid *g = desk->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    typeTest(desk, "LIPID PROFILE");
    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    desk->Command3->click();
    flushEvents();
    EXPECT_EQ(storedRows("SELECT DSAMP FROM SALES WHERE WT_NAME = 'RAJ KUMAR'"), QStringList{"CGS"});
}

// REPORT's PRINT PREVIEW stays a preview when the descriptive screen printed
// in between.
TEST_F(ReportBesideBill, ReportPreviewStaysAPreviewAfterTheDescriptivePrint)
{
    const QString ref = billMeena({"HAEMOGLOBIN", "FNAC"});
    FRMRP *report = loadVisitByRef(responder, ref, QDate::currentDate());
    typeValue(report->MF3, resultRow(report->MF3, "NHB"), "12.5");
    report->Command6->click();   // PRINT PREVIEW: the print choice
    flushEvents();
    ASSERT_TRUE(report->Frame1->isVisible());

    FRMGN *d = openDescriptive(ref);
    typeCell(d->MF3, 1, 2, "Right neck swelling");
    typeCell(d->MF3, 5, 1, "END");
    d->Command1->click();   // PRINT
    flushEvents();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);

    // From here on to the screen and the printers, none installed.
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{});
    present(report);
    report->XMD_SEL->click();
    responder.clear();
    EXPECT_EQ(report->CMD_R_C_Click(), rpt::PrintOutcome::Done);
    flushEvents();
    QWidget *preview = rpt::lastPreviewWindow();
    EXPECT_NE(preview, nullptr) << responder.messages.join('|').toStdString();
    if (preview)
        preview->close();
    flushEvents();
}
