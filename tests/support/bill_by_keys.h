#pragma once
// Bills a visit at the front desk by keys, as an operator does before the
// laboratory enters its results, and finds a saved bill again on the screens
// that change it.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

struct KeyedBill {
    QString title, name, age, unit;
    QString mobile, uhid;   // left alone when empty
    QString centre = QStringLiteral("GENERAL");
    QStringList tests;
    QString doctor;   // typed in Doctor Name and taken with Enter; none when empty
    QString ref;      // put over the reference proposed; left alone when empty
};

// Fills the patient's boxes of an open bill screen and picks the doctor.
inline void typePatient(FRMBILL *s, const KeyedBill &b)
{
    s->txtmr->setText(b.title);
    s->txtname->setText(b.name);
    s->txtage->setText(b.age);
    s->txtyfm->setText(b.unit);
    if (!b.mobile.isEmpty())
        s->txtmob->setText(b.mobile);
    if (!b.uhid.isEmpty())
        s->TXTUHID->setText(b.uhid);
    s->TXTSAMP->setText(b.centre);
    if (!b.ref.isEmpty())
        s->TXTREF->setText(b.ref);
    if (!b.doctor.isEmpty()) {
        s->TXTINV->setFocus();
        typeText(s->TXTINV, b.doctor);
        pressEnter(s->TXTINV);
    }
}

// Types a test on the grid's current row: its first letter on the grid, the
// rest in the grid's editor, then Enter.
inline void typeTest(BillScreen *s, const QString &test)
{
    typeText(s->grid->MF2, test.left(1));
    typeText(s->grid->TEXT2, test.mid(1));
    pressEnter(s->grid->TEXT2);
}

// Types `tests` on the grid from its first row, one a row.
inline void typeTests(BillScreen *s, const QStringList &tests)
{
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    for (const QString &t : tests) {
        typeTest(s, t);
        pressKey(g, Qt::Key_Down);
    }
}

// An open bill screen with the patient typed and the grid's first row taking
// the one test `test`.
inline void typeOneTestBill(FRMBILL *s, const KeyedBill &b, const QString &test)
{
    typePatient(s, b);
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    typeTest(s, test);
}

// Opens the bill entry screen, types the patient and each test (its first
// letter on the grid, the rest in the grid's editor), answers No to PRINT BILL,
// saves and closes the screen. `typed` sees the grid before the save. Returns
// the reference number.
inline QString billByKeys(ScriptedResponder &responder, const KeyedBill &b,
                          const std::function<void(FlexGrid *)> &typed = {})
{
    FRMBILL *s = openScreen<FRMBILL>();
    const QString ref = b.ref.isEmpty() ? s->TXTREF->text() : b.ref;
    typePatient(s, b);
    typeTests(s, b.tests);
    if (typed)
        typed(s->grid->MF2);
    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty())
        << responder.messages.join('|').toStdString() << responder.questions.join('|').toStdString();
    s->closeScreen();
    flushEvents();
    return ref;
}

// Finds bill `ref` on an open screen that looks a bill up by its date and
// reference (bill edit, modify, cancel, delete): the date typed first when one is
// given, then the reference and Enter.
template <class S> void findBill(S *s, const QString &ref, const QString &date = QString())
{
    if (!date.isEmpty())
        s->TXTRDT->setText(date);
    s->TXTREF->setFocus();
    s->TXTREF->setText(ref);
    pressEnter(s->TXTREF);
    flushEvents();
}

// Opens screen S on today's bill `ref`.
template <class S> S *openOnBill(const QString &ref)
{
    S *s = openScreen<S>();
    findBill(s, ref, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_TRUE(s->hasBill());
    return s;
}

// Unlocks the bill number box as the operator does: F10 on the patient's
// name, the password, Enter.
inline void unlockBillNumber(BillScreen *s, const QString &password)
{
    s->txtname->setFocus();
    pressKey(s->txtname, Qt::Key_F10);
    typeText(s->TXTPASS, password);
    pressEnter(s->TXTPASS);
}

// The number box unlocked (the unlock password set to "open" first) and
// `number` typed there with Enter.
inline void typeBillNumber(BillScreen *s, const QString &number)
{
    if (!s->txtkot->isEnabled()) {
        pv().DPASS = hashPassword("open");
        unlockBillNumber(s, "open");
    }
    ASSERT_TRUE(s->txtkot->isEnabled());
    s->txtkot->setFocus();
    s->txtkot->selectAll();
    typeText(s->txtkot, number);
    pressEnter(s->txtkot);
}

// A new reference typed over the one shown on a bill screen, the box left by Tab.
inline void typeNewReference(BillScreen *s, const QString &ref)
{
    s->TXTREF->setFocus();
    s->TXTREF->selectAll();
    typeText(s->TXTREF, ref);
    pressKey(s->TXTREF, Qt::Key_Tab);
    flushEvents();
}

// A new bill date typed over the one shown on a bill screen, and Enter.
inline void typeNewDay(BillScreen *s, const QDate &day)
{
    s->TXTRDT->setFocus();
    typeText(s->TXTRDT, day.toString("ddMMyyyy"));
    pressEnter(s->TXTRDT);
    flushEvents();
    ASSERT_EQ(s->TXTRDT->text(), day.toString("dd/MM/yyyy"));
}
