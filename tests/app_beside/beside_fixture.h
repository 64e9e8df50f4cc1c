#pragma once
// Two screens open in one program: a report screen holds a visit while the
// desk bills the next patient on BILL beside it (another title, sex, doctor
// and test typed). The seeded catalogue (HAEMOGLOBIN, LIPID PROFILE, FNAC),
// a department "HISTOPATH", a blood test, two doctors and the signatories.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/report_bench_fixture.h"

#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The next patient typed afresh on BILL: "Mr." RAJ KUMAR, "/M", Dr. A. K.
// SHARMA picked and "lip" typed on the grid's first line.
inline void typeNextPatient(FRMBILL *b)
{
    for (QLineEdit *box : {b->txtmr, b->txtname, b->txtage, b->txtyfm})
        box->clear();
    typePatient(b, {.title = "Mr. ", .name = "RAJ KUMAR", .age = "52", .unit = "Yrs./M"});
    b->TXTINV->setFocus();
    b->TXTINV->clear();
    typeText(b->TXTINV, "sharma");
    pressEnter(b->TXTINV);
    EXPECT_EQ(b->TXTINV->text(), "Dr. A. K. SHARMA");
    FlexGrid *g = b->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    typeText(g, "l");
    typeText(b->grid->TEXT2, "ip");
    flushEvents();
}

class BesideTest : public ReportBenchTest {
protected:
    void SetUp() override
    {
        ReportBenchTest::SetUp();
        if (HasFatalFailure())
            return;
        descriptiveReports();
        settings().D_BL_CL = 0;
        twoDoctors();
        exec("UPDATE DOCTOR1 SET FIELD1 = 'Dr. FIRST', FIELD2 = 'MD PATH'");
        exec("UPDATE DOCTOR2 SET FIELD1 = 'Dr. SECOND'");
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, DV, PV) VALUES ('BLOOD PICTURE', 951, 'PERIPHERAL SMEAR', ' ')");
        exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
             "VALUES ('BLOOD PICTURE', 1, 'RBC', 'Normocytic', '', ' ', ' ', ' ')");
    }

    // Mrs. MEENA RAO's visit billed at the desk by keys; its reference.
    QString billMeena(const QStringList &tests)
    {
        const QString ref = billByKeys(
            responder, {.title = "Mrs. ", .name = "MEENA RAO", .age = "35", .unit = "Yrs./F", .tests = tests});
        responder.clear();
        return ref;
    }

    // BILL opened beside and the next patient typed.
    FRMBILL *deskTypesNextPatient()
    {
        FRMBILL *b = openScreen<FRMBILL>();
        typeNextPatient(b);
        EXPECT_EQ(b->grid->TEXT2->text(), "lip");
        return b;
    }

    static QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }
};
