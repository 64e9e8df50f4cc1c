#pragma once
// Bills a visit at the front desk by keys, as an operator does before the
// laboratory enters its results.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <functional>

struct KeyedBill {
    QString title, name, age, unit;
    QString mobile, uhid;   // left alone when empty
    QString centre = QStringLiteral("GENERAL");
    QStringList tests;
};

// Opens the bill entry screen, types the patient and each test (its first
// letter on the grid, the rest in the grid's editor), answers No to PRINT BILL,
// saves and closes the screen. `typed` sees the grid before the save. Returns
// the reference number.
inline QString billByKeys(ScriptedResponder &responder, const KeyedBill &b,
                          const std::function<void(FlexGrid *)> &typed = {})
{
    FRMBILL *s = openScreen<FRMBILL>();
    const QString ref = s->TXTREF->text();
    FlexGrid *g = s->grid->MF2;
    s->txtmr->setText(b.title);
    s->txtname->setText(b.name);
    s->txtage->setText(b.age);
    s->txtyfm->setText(b.unit);
    if (!b.mobile.isEmpty())
        s->txtmob->setText(b.mobile);
    if (!b.uhid.isEmpty())
        s->TXTUHID->setText(b.uhid);
    s->TXTSAMP->setText(b.centre);
    g->setFocus();
    g->setCurrentCell(1, 1);
    for (const QString &n : b.tests) {
        typeText(g, n.left(1));
        typeText(s->grid->TEXT2, n.mid(1));
        pressEnter(s->grid->TEXT2);
        pressKey(g, Qt::Key_Down);
    }
    if (typed)
        typed(g);
    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty())
        << responder.messages.join('|').toStdString() << responder.questions.join('|').toStdString();
    s->closeScreen();
    flushEvents();
    return ref;
}
