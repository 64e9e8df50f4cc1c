// REPORT opened from the main menu after a launcher served another screen
// works as when no launcher was used: it takes no test of that launcher
// (NEXT lays out no lines of it), and a blood count saved and printed there
// is stored under its own test, prints on the general layout and is reopened
// on REPORT by the report list. The older launcher still hands REPORT the
// test it picks.
#include "handover_fixture.h"

#include "app/main_window.h"
#include "support/bill_by_keys.h"

#include <QFileInfo>
#include <QPushButton>

namespace {

class ReportFromMenu : public SeededHandOverTest {
protected:
    void SetUp() override
    {
        SeededHandOverTest::SetUp();
        if (HasFatalFailure())
            return;
        storeReportSettings(", D_END_RPT = 1, D_PATH_DET = 1, D_RPT_TY_RNTM = 0, D_DUE_RPT = 1, D_FT_SZ = 10");
        histopathOnLauncher();
        // A descriptive test named as the culture department.
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, RPT_TYPE) "
             "VALUES ('CULTURE', 960, 'C', 'CULTURE AND SENSITIVITY', 'CULTURE REPORT', 'Descriptive')");
        exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
             "VALUES ('CULTURE', 1, 'ORGANISM ISOLATED', '', '', ' ', ' ', ' ')");
        // Mrs. ASHA NAIR billed at the desk for HAEMOGLOBIN; her bill carries
        // the department HISTOPATH too.
        m_ref = billByKeys(responder, {.title = "Mrs. ", .name = "ASHA NAIR", .age = "45", .unit = "Yrs./F",
                                       .tests = {"HAEMOGLOBIN"}});
        billHistopathToo(m_ref);
        responder.clear();
    }
    // The descriptions NEXT lays out, down to its "END".
    static QStringList nextLines(FRMRP *s)
    {
        s->Command3->click();   // NEXT
        flushEvents();
        QStringList out;
        for (int r = 1; r < s->MF3->rows(); ++r) {
            out << s->MF3->textMatrix(r, 1);
            if (out.last() == QLatin1String("END"))
                break;
        }
        return out;
    }

    QString m_ref;
};

} // namespace

TEST_F(ReportFromMenu, RoadsToReportAndTheTestTheyHandIt)
{
    const struct Road {
        const char *name;
        const char *descriptiveLine;   // the descriptive launcher's test, then main menu REPORT, No
        const char *olderLine;         // else the older launcher's test, which opens REPORT
        QStringList next;              // what NEXT lays out on REPORT before a visit is loaded
    } roads[] = {
        {"descriptive launcher's HISTOPATH, then main menu REPORT", "HISTOPATH", nullptr, {"END"}},
        {"descriptive launcher's CULTURE, then main menu REPORT", "CULTURE", nullptr, {"END"}},
        {"older launcher's HAEMOGLOBIN", nullptr, "HAEMOGLOBIN", {"HAEMOGLOBIN", "END"}},
    };
    openMainWindow();
    flushEvents();
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        exec("DELETE FROM PER_DT");
        responder.clear();
        // The screens of the row before were closed without their QUIT: no
        // visit is handed over.
        pv().FROM_RPT_LIST = false;
        pv().PICK_REF_NO.clear();
        if (road.descriptiveLine) {
            menuReport(true);
            FRMRP_D *launcher = screens().find<FRMRP_D>();
            ASSERT_TRUE(launcher);
            present(launcher);
            enterOnLine(child<QListWidget>(launcher, "List1"), road.descriptiveLine);
            ASSERT_FALSE(screens().isOpen<FRMRP>());
            menuReport(false);
        } else {
            Form1 *older = openScreen<Form1>();
            enterOnLine(child<QListWidget>(older, "List1"), road.olderLine);
        }
        FRMRP *s = screens().find<FRMRP>();
        ASSERT_TRUE(s);
        present(s);
        EXPECT_EQ(nextLines(s), road.next);

        // Her blood count typed, saved and printed.
        s->TXTRDT->setDate(QDate::currentDate());
        typeReference(s, m_ref);
        ASSERT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
        typeResult(s, "NHB", "12.5");
        const int printedBefore = int(rpt::printedPdfFiles().size());
        ASSERT_NO_FATAL_FAILURE(printEveryTestByF10(responder, s));
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedRows("SELECT DISTINCT PAD FROM PER_DT WHERE REF_NO = " + m_ref), QStringList{"HAEMOGLOBIN"});
        ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
        // The general kind's layout, at type size 10 without the method column.
        EXPECT_TRUE(QFileInfo(rpt::printedPdfFiles().last()).fileName().startsWith("RPTID_WM-"))
            << rpt::printedPdfFiles().last().toStdString();
        closeScreens();
        flushEvents();

        // The report list finds her blood count and reopens it on REPORT.
        FRMRPL *list = openScreen<FRMRPL>();
        list->TXTREF->setFocus();
        typeText(list->TXTREF, m_ref);
        pressEnter(list->TXTREF);
        flushEvents();
        int row = -1;
        for (int r = 1; r < list->MF3->rows() && row < 0; ++r)
            if (const textreports::ListRow *l = list->listedRow(r))
                if (l->source == textreports::ListSource::Results)
                    row = r;
        ASSERT_GT(row, 0);
        EXPECT_EQ(list->listedRow(row)->kind, "HAEMOGLOBIN");
        list->MF3->setFocus();
        list->MF3->setCurrentCell(row, 1);
        pressEnter(list->MF3);
        flushEvents();
        FRMRP *again = screens().find<FRMRP>();
        ASSERT_TRUE(again);
        EXPECT_FALSE(screens().isOpen<FRMHIST>());
        ASSERT_TRUE(again->visit.loaded()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(again->MF3->textMatrix(resultRow(again->MF3, "NHB"), 3), "12.5");
        closeScreens();
        flushEvents();
    }
}
