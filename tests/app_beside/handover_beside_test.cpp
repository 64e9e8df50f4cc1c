// A report screen holds a visit while another screen is handed another test
// beside it: the descriptive launcher choosing FNAC, HISTOPATH or CULTURE, the
// report list reopening another patient's report, the older launcher, the
// test editor. The report screen then saves, reloads, loads its lines and
// prints for the test it was opened for.
#include "beside_fixture.h"

#include "app/descriptive_launcher.h"
#include "app/main_window.h"
#include "app/older_launcher.h"
#include "app/utilities_list.h"
#include "catalogue/test_editor.h"
#include "support/grid_keys.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "textreports/blood_report_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>

namespace {

// The screen under test and what it does once the other screen took its test.
enum class Check {
    ResultsDirect,          // REPORT: results saved, printed on the direct route
    ResultsPrintDatabase,   // REPORT: results saved, printed through the print database
    Descriptive,            // FNAC: SAVE, NEXT, the visit typed again
    Histopathology,         // HISTOPATH: SAVE
    BloodReport,            // BLOOD PICTURE: NEXT
};

// The road that hands the other test to the other screen.
enum class Road { DescriptiveLauncher, ReportList, OlderLauncher, TestEditor };

struct Case {
    const char *name;
    Check check;
    Road road;
    const char *handed;   // the launcher's line, the report's kind, the edited test
    const char *opens;    // the screen the road opens
};

const Case CASES[] = {
    {"ResultsDirect_DescriptiveLauncherCulture", Check::ResultsDirect, Road::DescriptiveLauncher, "U-CULTURE", "FRMGN"},
    {"ResultsDirect_ReportListCulture", Check::ResultsDirect, Road::ReportList, "CULTURE", "FRMGN"},
    {"ResultsDirect_OlderLauncherHistopath", Check::ResultsDirect, Road::OlderLauncher, "P-HISTOPATH", "FRMHIST"},
    {"ResultsDirect_TestEditor", Check::ResultsDirect, Road::TestEditor, "L-LIPID PROFILE", "FRMTEJE"},
    {"ResultsPrintDatabase_DescriptiveLauncherCulture", Check::ResultsPrintDatabase, Road::DescriptiveLauncher,
     "U-CULTURE", "FRMGN"},
    {"ResultsPrintDatabase_ReportListCulture", Check::ResultsPrintDatabase, Road::ReportList, "CULTURE", "FRMGN"},
    {"Descriptive_DescriptiveLauncherHistopath", Check::Descriptive, Road::DescriptiveLauncher, "P-HISTOPATH",
     "FRMHIST"},
    {"Descriptive_ReportListHaemoglobin", Check::Descriptive, Road::ReportList, "HAEMOGLOBIN", "FRMRP"},
    {"Descriptive_OlderLauncherHistopath", Check::Descriptive, Road::OlderLauncher, "P-HISTOPATH", "FRMHIST"},
    {"Descriptive_TestEditor", Check::Descriptive, Road::TestEditor, "L-LIPID PROFILE", "FRMTEJE"},
    {"Histopathology_DescriptiveLauncherFnac", Check::Histopathology, Road::DescriptiveLauncher, "Z-FNAC", "FRMGN"},
    {"Histopathology_ReportListHaemoglobin", Check::Histopathology, Road::ReportList, "HAEMOGLOBIN", "FRMRP"},
    {"Histopathology_OlderLauncherGeneral", Check::Histopathology, Road::OlderLauncher, "Y-GENERAL", "FRMGN"},
    {"Histopathology_TestEditor", Check::Histopathology, Road::TestEditor, "L-LIPID PROFILE", "FRMTEJE"},
    {"BloodReport_DescriptiveLauncherHistopath", Check::BloodReport, Road::DescriptiveLauncher, "P-HISTOPATH",
     "FRMHIST"},
    {"BloodReport_ReportListCulture", Check::BloodReport, Road::ReportList, "CULTURE", "FRMGN"},
    {"BloodReport_OlderLauncherGeneral", Check::BloodReport, Road::OlderLauncher, "Y-GENERAL", "FRMGN"},
    {"BloodReport_TestEditor", Check::BloodReport, Road::TestEditor, "L-LIPID PROFILE", "FRMTEJE"},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class HandOverBeside : public BesideTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        BesideTest::SetUp();
        if (HasFatalFailure())
            return;
        // The descriptive launcher lists FNAC, HISTOPATH and CULTURE.
        exec("UPDATE TNMK SET AKEY = 'P', RPT_TYPE = 'Descriptive' WHERE TEST_NAME = 'HISTOPATH'");
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, RPT_TYPE) VALUES ('CULTURE', 952, 'U', "
             "'CULTURE & SENSITIVITY', 'CULTURE REPORT', 'Descriptive')");
        exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
             "VALUES ('CULTURE', 1, 'ORGANISM ISOLATED', '', '', ' ', ' ', ' ')");
        // The older launcher's catalogue names HISTOPATH and GENERAL.
        for (const auto &[name, code, key] : {std::tuple{"HISTOPATH", 950, "P"}, std::tuple{"GENERAL", 953, "Y"}}) {
            QString error;
            ASSERT_TRUE(db::exec(db::File::App,
                                 "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) SELECT ?, ?, ? "
                                 "WHERE NOT EXISTS (SELECT 1 FROM TNMK WHERE TEST_NAME = ?)",
                                 {name, code, key, name}, &error))
                << error.toStdString();
        }
    }

    void TearDown() override
    {
        // The utilities list shows the main window as it closes.
        closeScreens();
        if (FRMMAIN *m = mainWindow())
            m->close();
        flushEvents();
        BesideTest::TearDown();
    }

    // SUNIL JOSHI's visit billed with HAEMOGLOBIN, and his CULTURE report
    // of today stored under reference 77.
    void anotherPatientsReports()
    {
        billByKeys(responder,
                   {.title = "Mr. ", .name = "SUNIL JOSHI", .age = "44", .unit = "Yrs./M", .tests = {"HAEMOGLOBIN"}});
        responder.clear();
        exec("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, TEST_V, S_CODE, PAD, TEST_NAME) "
             "VALUES (77, ?, 'SUNIL JOSHI', 'No growth', 1, 'CULTURE', 'ORGANISM ISOLATED')",
             {db::isoDate(QDate::currentDate())});
    }

    // The descriptive launcher's line chosen by Enter: its screen opens.
    static void launcherChooses(const QString &line)
    {
        auto *launcher = openScreen<FRMRP_D>();
        chooseLine(child<QListWidget>(launcher, "List1"), line);
    }

    // The road of the case run: another screen is handed another test.
    void runRoad(const Case &c)
    {
        const QString handed = QString::fromLatin1(c.handed);
        switch (c.road) {
        case Road::DescriptiveLauncher: launcherChooses(handed); break;
        case Road::OlderLauncher: chooseLine(child<QListWidget>(openScreen<Form1>(), "List1"), handed); break;
        case Road::TestEditor: chooseLine(child<QListWidget>(openScreen<FRMUT>(), "List1"), handed); break;
        case Road::ReportList: {
            FRMRPL *list = openScreen<FRMRPL>();
            list->TXTN->setFocus();
            typeText(list->TXTN, "SUNIL JOSHI");
            pressEnter(list->TXTN);
            flushEvents();
            int row = -1;
            for (int i = 1; i < list->MF3->rows() && row < 0; ++i)
                if (list->MF3->textMatrix(i, 4) == handed)
                    row = i;
            ASSERT_GT(row, 0) << "no listed report of " << c.handed;
            list->MF3->setFocus();
            list->MF3->setCurrentCell(row, 1);
            pressEnter(list->MF3);
            flushEvents();
            break;
        }
        }
        bool opened = false;
        for (QWidget *w : QApplication::allWidgets())
            opened = opened || (w->isVisible() && w->objectName() == QLatin1String(c.opens));
        EXPECT_TRUE(opened) << c.opens << " did not open; " << responder.messages.join('|').toStdString();
    }

    // The result screen on Mrs. MEENA RAO's HAEMOGLOBIN visit, Hb typed.
    FRMRP *resultsTyped()
    {
        m_ref = billMeena({"HAEMOGLOBIN"});
        FRMRP *s = loadVisitByRef(responder, m_ref, QDate::currentDate());
        typeValue(s->MF3, resultRow(s->MF3, "NHB"), "12.5");
        return s;
    }

    // F10, every test ticked, Enter in the list: stored under HAEMOGLOBIN and
    // printed on the general layout, not the culture one.
    void resultsSavedAndPrinted(FRMRP *s)
    {
        present(s);
        responder.clear();
        const qsizetype printedBefore = rpt::printedPdfFiles().size();
        ASSERT_NO_FATAL_FAILURE(printEveryTestByF10(responder, s));
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(pads("SELECT DISTINCT PAD FROM PER_DT WHERE REF_NO = ?"), QStringList{"HAEMOGLOBIN"});
        ASSERT_EQ(rpt::printedPdfFiles().size(), printedBefore + 1);
        const QString pdf = rpt::printedPdfFiles().last();
        EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("RPTID")) << pdf.toStdString();
        EXPECT_TRUE(pdfText(pdf).all().contains("12.5"));
    }

    // The descriptive screen opened by its launcher for FNAC, MEENA RAO's
    // visit typed, findings on lines 1 and 4, END on line 5.
    FRMGN *descriptiveTyped()
    {
        m_ref = billMeena({"FNAC"});
        launcherChooses("Z-FNAC");
        FRMGN *d = screens().find<FRMGN>();
        EXPECT_TRUE(d);
        if (!d)
            return nullptr;
        typeVisit(d);
        typeCell(d->MF3, 1, 2, "Right neck swelling");
        typeCell(d->MF3, 4, 2, "Reactive lymphadenitis");
        typeCell(d->MF3, 5, 1, "END");
        return d;
    }

    void typeVisit(FRMGN *d)
    {
        d->TXTREF->setFocus();
        d->TXTREF->clear();
        typeText(d->TXTREF, m_ref);
        pressEnter(d->TXTREF);
        flushEvents();
        EXPECT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
    }

    // SAVE files the four lines under FNAC; NEXT, the visit typed again:
    // its findings come back.
    void descriptiveSavedAndReloaded(FRMGN *d)
    {
        present(d);
        responder.clear();
        d->Command2->setFocus();
        pressEnter(d->Command2);   // SAVE
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(pads("SELECT PAD FROM PERG_DT WHERE REF_NO = ? ORDER BY S_CODE"), QStringList(4, "FNAC"));
        d->Command3->click();   // NEXT
        flushEvents();
        EXPECT_EQ(d->MF3->textMatrix(1, 2), "");
        typeVisit(d);
        EXPECT_EQ(d->MF3->textMatrix(1, 2), "Right neck swelling");
        EXPECT_EQ(d->MF3->textMatrix(4, 2), "Reactive lymphadenitis");
    }

    // The histopathology screen opened by the descriptive launcher, MEENA
    // RAO's header and her history typed.
    FRMHIST *histopathologyTyped()
    {
        m_ref = billMeena({"FNAC"});
        billHistopathToo(m_ref);
        launcherChooses("P-HISTOPATH");
        FRMHIST *h = screens().find<FRMHIST>();
        EXPECT_TRUE(h);
        if (!h)
            return nullptr;
        typeVisitReference(h, m_ref);   // the visit of today's date, prefilled
        EXPECT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        enterHistopathologyHeader(h, "BREAST LUMP");
        h->Text1->setFocus();
        h->Text1->selectAll();
        typeText(h->Text1, "Lump for 2 months");
        return h;
    }

    void histopathologySaved(FRMHIST *h)
    {
        present(h);
        responder.clear();
        h->Command2->setFocus();
        pressEnter(h->Command2);   // SAVE
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(pads("SELECT PAD FROM PERH_DT WHERE REF_NO = ? ORDER BY S_CODE"), QStringList(3, "HISTOPATH"));
    }

    // The blood-report screen handed BLOOD PICTURE, its first value retyped.
    FRMRPBR *bloodReportTyped()
    {
        pv().CUR_TEST_NAME = "BLOOD PICTURE";
        FRMRPBR *b = openScreen<FRMRPBR>();
        typeCell(b->MF3, 1, 2, "Microcytic");
        EXPECT_EQ(b->MF3->textMatrix(1, 2), "Microcytic");
        return b;
    }

    // NEXT names BLOOD PICTURE and loads its lines afresh.
    void bloodReportNext(FRMRPBR *b)
    {
        present(b);
        responder.clear();
        b->Command3->click();   // NEXT
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"BLOOD PICTURE"});
        EXPECT_EQ(b->MF3->textMatrix(1, 1), "RBC");
        EXPECT_EQ(b->MF3->textMatrix(1, 2), "Normocytic");
    }

    // The PAD of the visit's stored lines.
    QStringList pads(const char *sql) const
    {
        QStringList out;
        for (const db::Row &r : readBack::rows(db::File::Data, QString::fromLatin1(sql), {m_ref.toLongLong()}))
            out << db::text(r[0]);
        return out;
    }

    QString m_ref;
};

} // namespace

TEST_P(HandOverBeside, ReportScreenKeepsItsOwnTest)
{
    const Case &c = GetParam();
    if (c.road == Road::ReportList)
        anotherPatientsReports();
    if (c.check == Check::ResultsPrintDatabase)
        settings().D_PRINT_MOD = "A";   // not "D": through the print database
    switch (c.check) {
    case Check::ResultsDirect:
    case Check::ResultsPrintDatabase: {
        FRMRP *s = resultsTyped();
        runRoad(c);
        resultsSavedAndPrinted(s);
        break;
    }
    case Check::Descriptive: {
        FRMGN *d = descriptiveTyped();
        ASSERT_TRUE(d);
        runRoad(c);
        descriptiveSavedAndReloaded(d);
        break;
    }
    case Check::Histopathology: {
        FRMHIST *h = histopathologyTyped();
        ASSERT_TRUE(h);
        runRoad(c);
        histopathologySaved(h);
        break;
    }
    case Check::BloodReport: {
        FRMRPBR *b = bloodReportTyped();
        runRoad(c);
        bloodReportNext(b);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, HandOverBeside, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
