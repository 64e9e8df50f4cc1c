#pragma once
// A descriptive catalogue test "FNAC" of four lines with an HbA1c pair
// ("GHP"/"GHA"), a bill for RAVI D'SOUZA of reference 45 today, doctors and
// signatories; printed layouts go to a PDF folder.
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "support/keys.h"
#include "support/text_report_fixture.h"
#include "textreports/descriptive_screen.h"

#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

class DescTest : public TextReportTest {
protected:
    void SetUp() override
    {
        TextReportTest::SetUp();
        if (HasFatalFailure())
            return;
        clearTables({"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2", "SALES", "PERG_DT"});
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, DV, PV, RPT_TYPE) VALUES (?,?,?,?,?)",
             {"FNAC", 77, "FINE NEEDLE ASPIRATION CYTOLOGY", "FNAC REPORT", "Descriptive"});
        // description, default value, range, line type, unit, marker
        addLines("FNAC", {
            {"CYTOLOGY", QVariant(), "", QVariant(), QVariant(), QVariant()},
            {"HBA1C", "", "4-6", " ", "%", "GHP"},
            {"ESTIMATED AVERAGE GLUCOSE", "", "", " ", "mg/dl", "GHA"},
            {"IMPRESSION", "", "", " ", QVariant(), " "},
        });
        addDoctor("ANAND RAO");
        addDoctor("SUNIL");
        addSignatories({"Dr. FIRST", "MD PATH", "REG 1", QVariant()}, {"Dr. SECOND", "DCP", QVariant(), QVariant()});
        bill(101, QDate::currentDate(), "45", 77, "RAVI D'SOUZA");
        bill(101, QDate::currentDate(), "45", 12, "RAVI D'SOUZA");   // a second test of the bill
        settings().D_END_RPT = 1;
        settings().D_PATH_DET = 1;
        settings().D_PRINT_MOD = "D";
    }
    void bill(int billNo, const QDate &date, const char *ref, int testCode, const char *name)
    {
        exec("INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, DR_NAME, ITEM) "
             "VALUES (?,?,?,?,?,?,?,?,?)",
             {billNo, db::isoDate(date), ref, testCode, name, "40", "Yrs./M", "Dr. ANAND RAO", "FNAC"});
    }
    FRMGN *open(const QString &testName = "FNAC")
    {
        pv().CUR_TEST_NAME = testName;
        return openScreen<FRMGN>();
    }
    // The screen opened for FNAC with RAVI D'SOUZA's visit (reference 45)
    // loaded as its reference box is left.
    FRMGN *openOnVisit()
    {
        FRMGN *s = open();
        s->TXTREF->setFocus();
        s->TXTREF->setText("45");
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA") << responder.messages.join('|').toStdString();
        return s;
    }
    std::vector<db::Row> rows(const char *sql, db::File f = db::File::Data)
    {
        QString error;
        auto r = db::rows(f, QString::fromUtf8(sql), {}, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return r;
    }
    std::vector<db::Row> rows_(const char *sql, db::File f = db::File::Data) { return rows(sql, f); }
    QStringList pdfs() const { return rpt::printedPdfFiles(); }
};
