// REPORT opened from the main menu after a launcher served another screen
// works as when no launcher was used: it takes no test of that launcher
// (NEXT lays out no lines of it), and a blood count saved and printed there
// is stored under its own test, prints on the general layout and is reopened
// on REPORT by the report list. The older launcher still hands REPORT the
// test it picks.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/older_launcher.h"
#include "common/flex_grid.h"
#include "data/settings.h"
#include "support/bill_by_keys.h"
#include "support/pdf_fixture.h"
#include "support/program_fixture.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/report_list.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>

namespace {

class ReportFromMenu : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        // REPORT asks "DESCRIPTIVE REPORT"; the main menu reads the settings again as it opens.
        ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1, D_END_RPT = 1, "
                                             "D_PATH_DET = 1, D_PRINT_MOD = 'D', D_RPT_TY_RNTM = 0, D_DUE_RPT = 1, "
                                             "D_FT_SZ = 10"));
        loadSettings();
        addHistopathDepartment();
        exec("UPDATE TNMK SET AKEY = 'H', RPT_TYPE = 'Descriptive' WHERE TEST_NAME = 'HISTOPATH'");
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
    void TearDown() override
    {
        closeProgramWindows();
        AdminPdfTest::TearDown();
    }
    static void exec(const char *sql)
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, QString::fromUtf8(sql), {}, &error)) << error.toStdString();
    }

    // The main menu, shown again when a screen closed it.
    static FRMI *mainMenu()
    {
        if (!screens().find<FRMI>()) {
            showMainMenu();
            flushEvents();
        }
        FRMI *menu = screens().find<FRMI>();
        if (menu)
            present(menu);
        return menu;
    }
    // The main menu's REPORT, the answer to "DESCRIPTIVE REPORT" given.
    void menuReport(bool descriptive)
    {
        FRMI *menu = mainMenu();
        ASSERT_TRUE(menu);
        responder.answer({descriptive});
        menu->Command2_Click();
        flushEvents();
    }
    // The line of the launcher's list that ends in "-" and `test`, by Enter.
    static void enterOnLine(QListWidget *list, const QString &test)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().endsWith(QLatin1Char('-') + test))
                list->setCurrentRow(i);
        ASSERT_TRUE(list->currentItem() && list->currentItem()->text().endsWith(QLatin1Char('-') + test));
        list->setFocus();
        pressEnter(list);
        flushEvents();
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
        s->MF3->setCurrentCell(resultRow(s->MF3, "NHB"), 3);
        s->MF3->setFocus();
        typeIntoFocus("12.5");
        enterOnFocus();
        const int printedBefore = int(rpt::printedPdfFiles().size());
        s->MF3->setFocus();
        pressF(s->MF3, 10);
        flushEvents();
        ASSERT_TRUE(s->Frame1->isVisible());
        for (int i = 0; i < s->RLIST->count(); ++i)
            s->RLIST->item(i)->setCheckState(Qt::Checked);
        s->RLIST->setFocus();
        pressEnter(s->RLIST);
        flushEvents();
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
