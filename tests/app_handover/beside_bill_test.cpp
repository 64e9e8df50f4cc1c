// REPORT holds a visit while BILL beside it types the next patient, unsaved;
// the descriptive or histopathology screen opened from the main menu takes
// REPORT's visit as it opens: the patient block on the screen, in the stored
// lines and on the page is that visit's, never what BILL typed.
#include "handover_fixture.h"

#include "app/main_window.h"
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "support/bill_by_keys.h"
#include "support/render_pdf.h"

#include <QPushButton>

namespace {

class HandOverBesideBill : public SeededHandOverTest {
protected:
    void SetUp() override
    {
        SeededHandOverTest::SetUp();
        if (HasFatalFailure())
            return;
        storeReportSettings(", D_END_RPT = 1, D_PATH_DET = 1, D_RPT_TY_RNTM = 0");
        twoDoctors();
        histopathOnLauncher();
    }

    // Mrs. ASHA NAIR, 45, billed at the desk by keys with Dr. A. K. SHARMA
    // for HAEMOGLOBIN and FNAC; her bill carries the department HISTOPATH
    // too. Her reference.
    QString billAsha()
    {
        const QString ref = billByKeys(responder, {.title = "Mrs. ",
                                                   .name = "ASHA NAIR",
                                                   .age = "45",
                                                   .unit = "Yrs./F",
                                                   .tests = {"HAEMOGLOBIN", "FNAC"},
                                                   .doctor = "sharma"});
        billHistopathToo(ref);
        responder.clear();
        return ref;
    }
};

} // namespace

// REPORT (opened from the main menu) loads Mrs. ASHA NAIR, 45; BILL beside
// types Master RAVI SHAH, 8, and another doctor, and is left unsaved; the
// main menu's REPORT, Yes, and the test in the launcher open the screen on
// REPORT's reference: her name, age, unit and doctor show, and every line
// saved by keys and the printed page give them. After REPORT's NEXT no
// visit is held there, and the screen opens on none.
TEST_F(HandOverBesideBill, ScreenOpenedFromTheMainMenuTakesReportsVisitNotBillsTyping)
{
    const struct {
        const char *screen, *line;   // the launcher's line
        const char *stored;          // the visit's patient block in every stored line
        const char *page;            // its age on the page
        bool next = false;           // REPORT's NEXT pressed after the visit loaded
    } cases[] = {
        {"descriptive", "Z-FNAC",
         "SELECT DISTINCT P_NAME, AGE, L_AGE, DR_NAME FROM PERG_DT WHERE REF_NO = ?",
         "45 Yrs./F"},
        {"histopathology", "H-HISTOPATH", "SELECT DISTINCT P_NAME, L_AGE, DR_NAME FROM PERH_DT WHERE REF_NO = ?",
         "45 Yrs./F"},
        {"descriptive", "Z-FNAC", nullptr, nullptr, true},
        {"histopathology", "H-HISTOPATH", nullptr, nullptr, true},
    };
    const QString ref = billAsha();
    openMainWindow();
    flushEvents();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.next ? ", after NEXT" : ""));
        ASSERT_NO_FATAL_FAILURE(reportHolds(ref));
        FRMRP *report = screens().find<FRMRP>();
        ASSERT_EQ(report->txtage->text(), "45");
        if (c.next) {
            report->Command3->setFocus();
            pressEnter(report->Command3);   // NEXT
            flushEvents();
            ASSERT_EQ(report->TXTREF->text(), "");
        }

        FRMBILL *desk = openScreen<FRMBILL>();
        typePatient(desk, {.title = "Master ", .name = "RAVI SHAH", .age = "8", .unit = "Yrs./M"});
        desk->TXTINV->setFocus();
        typeText(desk->TXTINV, "anand");
        pressEnter(desk->TXTINV);
        ASSERT_EQ(desk->TXTINV->text(), "Dr. ANAND RAO");

        responder.clear();
        ASSERT_NO_FATAL_FAILURE(launcherOpens(c.line));
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

        if (c.next) {
            QWidget *opened = QString(c.screen) == "descriptive" ? static_cast<QWidget *>(screens().find<FRMGN>())
                                                                 : static_cast<QWidget *>(screens().find<FRMHIST>());
            ASSERT_TRUE(opened);
            EXPECT_EQ(child<QLineEdit>(opened, "TXTREF")->text(), "");
            EXPECT_EQ(child<QLineEdit>(opened, "txtname")->text(), "");
            closeScreens();
            flushEvents();
            responder.clear();
            continue;
        }
        QStringList stored;
        if (QString(c.screen) == "descriptive") {
            FRMGN *d = screens().find<FRMGN>();
            ASSERT_TRUE(d);
            EXPECT_EQ(d->TXTREF->text(), ref);
            EXPECT_EQ(d->txtname->text(), "ASHA NAIR");
            EXPECT_EQ(d->txtage->text(), "45");
            EXPECT_EQ(d->txtyfm->text(), "Yrs./F");
            EXPECT_EQ(d->TXTDR->text(), "Dr. A. K. SHARMA");
            saveFinding(d, "Right neck");
            EXPECT_EQ(storedRows(QString(c.stored).replace("?", ref)),
                      QStringList{"ASHA NAIR|45|Yrs./F|Dr. A. K. SHARMA"});
            d->Command1->click();   // PRINT
        } else {
            FRMHIST *h = screens().find<FRMHIST>();
            ASSERT_TRUE(h);
            EXPECT_EQ(h->TXTREF->text(), ref);
            EXPECT_EQ(h->txtname->text(), "ASHA NAIR");
            EXPECT_EQ(h->txtage->text(), "45 Yrs./F");
            EXPECT_EQ(h->TXTDR->text(), "Dr. A. K. SHARMA");
            h->TXTSPECI->setFocus();
            typeText(h->TXTSPECI, "BREAST LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, "Lump for 2 months");
            h->Command2->setFocus();
            pressEnter(h->Command2);   // SAVE
            flushEvents();
            EXPECT_EQ(storedRows(QString(c.stored).replace("?", ref)),
                      QStringList{"ASHA NAIR|45 Yrs./F|Dr. A. K. SHARMA"});
            h->Command1->click();   // PRINT
        }
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
        const QString page = pdfText(rpt::printedPdfFiles().last()).all().simplified();
        EXPECT_TRUE(page.contains("ASHA NAIR")) << page.toStdString();
        EXPECT_TRUE(page.contains(c.page)) << page.toStdString();
        EXPECT_FALSE(page.contains("RAVI")) << page.toStdString();
        EXPECT_FALSE(page.contains("8 Yrs")) << page.toStdString();
        closeScreens();
        flushEvents();
        responder.clear();
    }
}
