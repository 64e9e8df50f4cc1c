#pragma once
// The administrator at the bench on a folder with the seeded catalogue and
// the department HISTOPATH, prints landing as PDF files: where the tests of
// the report screens beside the other screens start.
#include "data/db.h"
#include "data/settings.h"
#include "support/pdf_fixture.h"
#include "support/report_visits.h"
#include "support/result_screen.h"

#include <QString>
#include <QVariantList>

class ReportBenchTest : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        addHistopathDepartment();
    }

    static void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, sql, values, &error)) << error.toStdString();
    }

    // The doctors on file, and no other: Dr. A. K. SHARMA (20 %) and Dr.
    // ANAND RAO (10 %).
    static void twoDoctors()
    {
        exec("DELETE FROM DNMK");
        exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('A. K. SHARMA', 'Dr.', 20)");
        exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('ANAND RAO', 'Dr.', 10)");
    }

    // Reports print DESCRIPTIVE, with the end line and the pathologists;
    // REPORT's print asks no "PRINT WITH HEADER" and prints a visit with dues.
    static void descriptiveReports()
    {
        Settings &s = settings();
        s.D_END_RPT = 1;
        s.D_PATH_DET = 1;
        s.D_PRINT_MOD = "D";
        s.D_RPT_TY_RNTM = 0;
        s.D_DUE_RPT = 1;
    }
};
