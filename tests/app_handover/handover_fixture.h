#pragma once
// The descriptive and histopathology screens asked for another test or
// visit by the roads that open them. A catalogue of four descriptive tests
// (FNAC, USG ABDOMEN, GENERAL and the department HISTOPATH); Mrs. ASHA NAIR
// (reference 5) billed FNAC and HISTOPATH, Mr. GOPAL IYER (reference 9)
// billed USG ABDOMEN, GENERAL and HISTOPATH, both today.
#include "app/descriptive_launcher.h"
#include "app/main_menu.h"
#include "app/older_launcher.h"
#include "app_shell/shell_fixture.h"
#include "common/flex_grid.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/open_report_screen.h"
#include "textreports/report_list.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <functional>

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

    // Screen S opened for `test` with nothing handed over, the visit of
    // `ref` typed into its reference box and loaded as the box is left.
    template <class S> S *openOn(const QString &test, const QString &ref)
    {
        pv().CUR_TEST_NAME = test;
        pv().PICK_REF_NO.clear();
        S *s = openScreen<S>();
        s->TXTREF->setFocus();
        typeText(s->TXTREF, ref);
        pressEnter(s->TXTREF);
        flushEvents();
        return s;
    }

    // The launcher's line of `test` chosen by Enter.
    static void enterOnLine(QListWidget *list, const QString &test)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().endsWith(QLatin1Char('-') + test))
                list->setCurrentRow(i);
        ASSERT_TRUE(list->currentItem() && list->currentItem()->text().endsWith(QLatin1Char('-') + test));
        pressEnter(list);
        flushEvents();
    }

    QTemporaryDir m_pdf;
};
