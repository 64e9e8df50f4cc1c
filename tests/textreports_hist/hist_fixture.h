/*
 * Builds the database state every histopathology screen test starts from, and opens the screen
 * under test. SetUp runs the base fixture first and gives up on its fatal failure, then empties
 * the seven tables it fills, so each test starts from only these seeded rows. open() writes the
 * test name into the shared process values before the screen is opened, so it must follow SetUp.
 * saved() reads stored report rows back in a fixed order for comparison.
 */
#pragma once
// A catalogue department "HISTOPATH" with a heading and two lines under it,
// a word-list line "MARGINS", a smear line and free-text lines; doctors and
// signatories; MEERA D'SOUZA's bill of reference 45 (1 January) carrying it;
// the screen opened as the launcher opens it.
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "data/db.h"
#include "data/process_values.h"
#include "layouts/output.h"
#include "support/keys.h"
#include "support/text_report_fixture.h"
#include "textreports/hist_screen.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

class HistScreenTest : public TextReportTest {
protected:
    void SetUp() override
    {
        TextReportTest::SetUp();
        // Seeding on top of a base setup that already failed fatally would only add confusing
        // failures.
        if (HasFatalFailure())
            return;
        // Rows left by an earlier test would otherwise add to the seeded catalogue, words, doctors
        // and bills.
        clearTables({"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2", "MWI", "SALES"});
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, DV, PV) VALUES (?,?,?,?)",
             {"HISTOPATH", 950, "HISTOPATHOLOGICAL EXAMINATION", "HISTOPATHOLOGY REPORT"});
        // The doubled quote is SQL escaping, so the stored name carries one apostrophe; the bill
        // is dated 1 January of the current year.
        exec("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, ITEM) "
             "VALUES (101, ?, '45', 950, 'MEERA D''SOUZA', '34', 'Y/F', 'HISTOPATH')",
             {db::isoDate(QDate(QDate::currentDate().year(), 1, 1))});
        // description, default, range, line type, unit, kind
        addLines("HISTOPATH", {
            {"LYMPH NODES", "", "", " ", " ", "Y"},
            {"NODES FOUND", "", "", " ", " ", "N"},
            {"NODES INVOLVED", "", "", " ", " ", "N"},
            {"MARGINS", "", "", "MARGINS", " ", " "},
            {"RBC", "", "", "ESC", " ", " "},
            {"COMMENT", "", "", " ", " ", " "},
            {"L7", "", "", " ", " ", " "},
            {"WBC", "", "", " ", " ", " "},
            {"L9", "", "", " ", " ", " "},
            {"L10", "", "", " ", " ", " "},
            {"PLATELETS", "", "", " ", " ", " "},
            {"PARASITES", "", "", " ", " ", " "},
        });
        // DESC is quoted because it is an SQL keyword; the three words become the MARGINS line's
        // word list.
        for (const char *w : {"Free of tumour", "Involved", "Close"})
            exec("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?,?)", {"MARGINS", w});
        // The trailing spaces of "O'NEIL   " are kept here; the tests expect the doctor list to
        // show it as "O'NEIL".
        for (const char *dr : {"ANAND RAO", "O'NEIL   ", "MOHAN"})
            addDoctor(dr);
        // Each null QVariant leaves one signatory line empty; the tests expect it read back as "".
        addSignatories({"Dr. FIRST", "MD PATH", QVariant(), "REG 1"}, {"Dr. SECOND", "DCP", "CONSULTANT", QVariant()});
        pv().RDT_PREFILL = true;
    }
    FRMHIST *open(const QString &testName = "HISTOPATH")
    {
        // The default is the seeded department; another name, such as "BIOCHEM", opens a
        // department with no catalogue row here.
        pv().CUR_TEST_NAME = testName;
        return openScreen<FRMHIST>();
    }
    std::vector<db::Row> saved(const char *table = "PERH_DT")
    {
        // Ordering by date, then code, keeps the comparison stable when one reference is saved on
        // two days.
        return readBack::rows(db::File::Data,
                        QStringLiteral("SELECT S_CODE, TEST_V, REC_DT FROM %1 ORDER BY REC_DT, S_CODE").arg(table));
    }
    QStringList pdfs() const { return rpt::printedPdfFiles(); }
};
