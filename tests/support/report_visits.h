#pragma once
// Visits on the text-report screens: the department HISTOPATH in the
// catalogue and on a bill, and a visit loaded by typing its reference.
#include "data/db.h"
#include "data/process_values.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "textreports/hist_screen.h"

#include <QLineEdit>
#include <QString>
#include <gtest/gtest.h>

// The department HISTOPATH (catalogue number 950) and its one result line.
inline void addHistopathDepartment()
{
    for (const char *sql : {"INSERT INTO TNMK (TEST_NAME, T_CODE, DV, PV) VALUES ('HISTOPATH', 950, "
                            "'HISTOPATHOLOGICAL EXAMINATION', 'HISTOPATHOLOGY REPORT')",
                            "INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, "
                            "S_TYPE) VALUES ('HISTOPATH', 1, 'COMMENT', '', '', ' ', ' ', ' ')"}) {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, QString::fromLatin1(sql), {}, &error)) << error.toStdString();
    }
}

// The bill of reference `ref` carries the department HISTOPATH too: a line
// with the patient and doctor of its first line.
inline void billHistopathToo(const QString &ref)
{
    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, T_CODE, WT_NAME, AGE, SEX, DR_NAME, ITEM) "
                         "SELECT BILL_NO, BILL_DT, DREF, 950, WT_NAME, AGE, SEX, DR_NAME, 'HISTOPATH' FROM SALES "
                         "WHERE DREF = ? LIMIT 1",
                         {ref}, &error))
        << error.toStdString();
}

// `ref` typed into the emptied reference box of a text-report screen, with
// Enter: the visit loads as the box is left.
template <class S> void typeVisitReference(S *s, const QString &ref)
{
    s->TXTREF->setFocus();
    s->TXTREF->clear();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    flushEvents();
}

// Screen S opened for `test` with no visit handed over, and the visit of
// `ref` typed into its reference box and loaded as the box is left.
template <class S> S *openAndLoad(const QString &test, const QString &ref)
{
    pv().CUR_TEST_NAME = test;
    pv().PICK_REF_NO.clear();
    S *s = openScreen<S>();
    typeVisitReference(s, ref);
    return s;
}

// Enter through the histopathology header the visit filled (date, name,
// age) and `specimen` typed.
inline void enterHistopathologyHeader(FRMHIST *h, const QString &specimen)
{
    pressEnter(h->TXTRDT);
    pressEnter(h->txtname);
    pressEnter(h->txtage);
    typeText(h->TXTSPECI, specimen);
    pressEnter(h->TXTSPECI);
}
