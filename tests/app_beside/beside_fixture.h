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
#include "support/pdf_fixture.h"
#include "support/result_screen.h"
#include "support/report_visits.h"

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

class BesideTest : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        Settings &s = settings();
        s.D_END_RPT = 1;
        s.D_PATH_DET = 1;
        s.D_PRINT_MOD = "D";
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
        s.D_DUE_RPT = 1;
        exec("DELETE FROM DNMK");
        exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('A. K. SHARMA', 'Dr.', 20)");
        exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('ANAND RAO', 'Dr.', 10)");
        exec("UPDATE DOCTOR1 SET FIELD1 = 'Dr. FIRST', FIELD2 = 'MD PATH'");
        exec("UPDATE DOCTOR2 SET FIELD1 = 'Dr. SECOND'");
        addHistopathDepartment();
        exec("INSERT INTO TNMK (TEST_NAME, T_CODE, DV, PV) VALUES ('BLOOD PICTURE', 951, 'PERIPHERAL SMEAR', ' ')");
        exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
             "VALUES ('BLOOD PICTURE', 1, 'RBC', 'Normocytic', '', ' ', ' ', ' ')");
    }

    static void exec(const char *sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, QString::fromUtf8(sql), values, &error)) << error.toStdString();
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
