#pragma once
// The descriptive and histopathology screens asked for another test or
// visit by the roads that open them.
// HandOverTest: a catalogue of four descriptive tests (FNAC, USG ABDOMEN,
// GENERAL and the department HISTOPATH); Mrs. ASHA NAIR (reference 5) billed
// FNAC and HISTOPATH, Mr. GOPAL IYER (reference 9) billed USG ABDOMEN,
// GENERAL and HISTOPATH, both today.
// SeededHandOverTest: the seeded catalogue and the department HISTOPATH,
// the administrator at the bench, the roads of the main menu's REPORT.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/older_launcher.h"
#include "app_shell/shell_fixture.h"
#include "common/flex_grid.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "results/result_entry.h"
#include "support/report_bench_fixture.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/open_report_screen.h"
#include "textreports/report_list.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <functional>

// The line of a launcher's list that ends in "-" and `test`, by Enter.
inline void enterOnLine(QListWidget *list, const QString &test)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().endsWith(QLatin1Char('-') + test))
            list->setCurrentRow(i);
    ASSERT_TRUE(list->currentItem() && list->currentItem()->text().endsWith(QLatin1Char('-') + test));
    list->setFocus();
    pressEnter(list);
    flushEvents();
}

// Enter on the first report (not bill) row of `kind` the open report list
// shows.
inline void enterOnListedReport(FRMRPL *list, const QString &kind)
{
    int row = -1;
    for (int r = 1; r < list->MF3->rows() && row < 0; ++r)
        if (const textreports::ListRow *l = list->listedRow(r))
            if (l->source != textreports::ListSource::Bill && l->kind == kind)
                row = r;
    ASSERT_GT(row, 0);
    list->MF3->setFocus();
    list->MF3->setCurrentCell(row, 1);
    pressEnter(list->MF3);
    flushEvents();
}

// The report list opened, `box` (its reference or name box) given `search`
// with Enter, and Enter on the first report (not bill) row of `kind`.
inline void reopenReportFromList(QLineEdit *FRMRPL::*box, const QString &search, const QString &kind)
{
    FRMRPL *list = openScreen<FRMRPL>();
    (list->*box)->setFocus();
    typeText(list->*box, search);
    pressEnter(list->*box);
    flushEvents();
    enterOnListedReport(list, kind);
}

class HandOverTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        for (const char *t : {"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2", "SALES", "PERG_DT", "PERH_DT"})
            exec(QStringLiteral("DELETE FROM %1").arg(t));
        const QVariantList tests[] = {
            {"FNAC", 77, "F", "FINE NEEDLE ASPIRATION CYTOLOGY", "FNAC REPORT"},
            {"USG ABDOMEN", 78, "U", "ULTRASONOGRAPHY OF ABDOMEN", "USG REPORT"},
            {"GENERAL", 79, "G", "GENERAL EXAMINATION", "GENERAL REPORT"},
            {"HISTOPATH", 80, "H", "HISTOPATHOLOGICAL EXAMINATION", "HISTOPATHOLOGY REPORT"},
        };
        for (const QVariantList &t : tests)
            exec("INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, RPT_TYPE) VALUES (?,?,?,?,?,'Descriptive')", t);
        const QVariantList lines[] = {
            {"FNAC", 1, "CYTOLOGY"}, {"FNAC", 2, "IMPRESSION"},     {"USG ABDOMEN", 1, "LIVER"},
            {"USG ABDOMEN", 2, "KIDNEYS"}, {"GENERAL", 1, "REMARKS"}, {"HISTOPATH", 1, "COMMENT"},
        };
        for (const QVariantList &l : lines)
            exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
                 "VALUES (?,?,?,'','',' ',' ',' ')",
                 l);
        exec("INSERT INTO DNMK (DR_NAME, SN) VALUES ('ANAND RAO', 'Dr.')");
        exec("INSERT INTO DOCTOR1 (FIELD1, FIELD2) VALUES ('Dr. FIRST', 'MD PATHOLOGY')");
        exec("INSERT INTO DOCTOR2 (FIELD1) VALUES ('Dr. SECOND')");
        const QVariantList bills[] = {
            {101, "5", 77, "ASHA NAIR", "45", "Yrs./F"}, {101, "5", 80, "ASHA NAIR", "45", "Yrs./F"},
            {102, "9", 78, "GOPAL IYER", "60", "Yrs./M"}, {102, "9", 79, "GOPAL IYER", "60", "Yrs./M"},
            {102, "9", 80, "GOPAL IYER", "60", "Yrs./M"},
        };
        for (const QVariantList &b : bills)
            exec("INSERT INTO SALES (BILL_NO, DREF, T_CODE, WT_NAME, AGE, SEX, BILL_DT, DR_NAME, ITEM) "
                 "VALUES (?,?,?,?,?,?,?,'Dr. ANAND RAO','X')",
                 b + QVariantList{db::isoDate(QDate::currentDate())});
        exec("UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1, D_END_RPT = 1, D_PATH_DET = 1, D_PRINT_MOD = 'D'",
             {}, db::File::App);
        loadSettings();
        pv().RDT_PREFILL = true;
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        rpt::setPrintToPdfFolder({});
    }
    void exec(const QString &sql, const QVariantList &values = {}, db::File f = db::File::Data)
    {
        QString error;
        ASSERT_TRUE(db::exec(f, sql, values, &error)) << error.toStdString();
    }

    QTemporaryDir m_pdf;
};

class SeededHandOverTest : public ReportBenchTest {
protected:
    void TearDown() override
    {
        closeProgramWindows();
        ReportBenchTest::TearDown();
    }

    // The settings stored, as the main menu reads them again as it opens:
    // REPORT asks "DESCRIPTIVE REPORT", reports print DESCRIPTIVE, and the
    // assignments `more` (", D_END_RPT = 1" ...).
    static void storeReportSettings(const QString &more = {})
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::App,
                             "UPDATE RPTSS SET D_RPT_SINGLE = 1, D_RPT_BTN = 1, D_PRINT_MOD = 'D'" + more, {},
                             &error))
            << error.toStdString();
        loadSettings();
    }
    // The department HISTOPATH on the descriptive launcher's list, "H-HISTOPATH".
    static void histopathOnLauncher()
    {
        exec("UPDATE TNMK SET AKEY = 'H', RPT_TYPE = 'Descriptive' WHERE TEST_NAME = 'HISTOPATH'");
    }

    // `finding` typed on the descriptive screen's first line and END on its
    // fifth, F10 in the grid and SAVE by Enter.
    static void saveFinding(FRMGN *d, const QString &finding)
    {
        typeCell(d->MF3, 1, 2, finding);
        typeCell(d->MF3, 5, 1, "END");
        d->MF3->setFocus();
        pressF(d->MF3, 10);
        d->Command2->setFocus();
        pressEnter(d->Command2);   // SAVE
        flushEvents();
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
    // The main menu's REPORT, No: the result screen, on the visit of `ref`.
    void reportHolds(const QString &ref)
    {
        menuReport(false);
        FRMRP *report = screens().find<FRMRP>();
        ASSERT_TRUE(report);
        present(report);
        report->TXTRDT->setDate(QDate::currentDate());
        typeReference(report, ref);
        ASSERT_TRUE(report->visit.loaded()) << responder.messages.join('|').toStdString();
        responder.clear();
    }
    // The main menu's REPORT, Yes, and the launcher's line `line` chosen.
    void launcherOpens(const char *line)
    {
        menuReport(true);
        FRMRP_D *launcher = screens().find<FRMRP_D>();
        ASSERT_TRUE(launcher);
        present(launcher);
        ASSERT_TRUE(chooseLine(child<QListWidget>(launcher, "List1"), line));
        flushEvents();
    }
};
