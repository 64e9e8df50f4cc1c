#pragma once
// The result screen in tests: a result line found by its code, and a visit
// loaded by typing its reference number.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "data/process_values.h"
#include "results/result_entry.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QDate>
#include <QGroupBox>
#include <QListWidget>
#include <QString>
#include <gtest/gtest.h>

// The administrator signed in, as just after the program's start: the result
// screen opens with its date box kept, not cleared.
inline void adminAtResults()
{
    pv().ADM_USER_NAME = "ADMIN";
    pv().ADM_USER_TYPE = "SADM";
    pv().RDT_PREFILL = true;
}

// The grid row whose line carries `code` (column 7); -1 when there is none.
inline int resultRow(FlexGrid *g, const QString &code)
{
    for (int r = 1; r < g->rows(); ++r)
        if (g->textMatrix(r, 7).trimmed() == code)
            return r;
    return -1;
}

// Types `ref` into the emptied REF NO of an open result screen, with Enter.
inline void typeReference(FRMRP *s, const QString &ref)
{
    s->TXTREF->setFocus();
    s->TXTREF->clear();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    flushEvents();
}

// `value` typed on the result line of `code`, with Enter.
inline void typeResult(FRMRP *s, const QString &code, const QString &value)
{
    s->MF3->setCurrentCell(resultRow(s->MF3, code), 3);
    s->MF3->setFocus();
    typeIntoFocus(value);
    enterOnFocus();
}

// The print choice open (F10 or F11 pressed): every test ticked and Enter in
// the list.
inline void printEveryTestTicked(const ScriptedResponder &responder, FRMRP *s)
{
    ASSERT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
    for (int i = 0; i < s->RLIST->count(); ++i)
        s->RLIST->item(i)->setCheckState(Qt::Checked);
    s->RLIST->setFocus();
    pressEnter(s->RLIST);
    flushEvents();
}

// F10 (PRINT) on the grid, every test ticked and Enter in the list.
inline void printEveryTestByF10(const ScriptedResponder &responder, FRMRP *s)
{
    s->MF3->setFocus();
    pressF(s->MF3, 10);
    flushEvents();
    printEveryTestTicked(responder, s);
}

// F10 on the grid; an F10 refused with words (the choice not shown) calls
// `refused` and is pressed again; the choice then prints every test ticked.
// What the refused F10 said (nothing when the first was not refused).
template <typename Refused>
QStringList printEveryTestByF10Again(ScriptedResponder &responder, FRMRP *s, Refused refused)
{
    QStringList told;
    s->MF3->setFocus();
    pressF(s->MF3, 10);
    flushEvents();
    if (!s->Frame1->isVisible()) {
        refused();
        told = responder.messages;
        responder.clear();
        s->MF3->setFocus();
        pressF(s->MF3, 10);
        flushEvents();
    }
    if (s->Frame1->isVisible())
        printEveryTestTicked(responder, s);
    return told;
}

// Opens the result screen, puts `billDate` in its date box and types `ref`
// into REF NO with Enter; a test failure, with the messages shown, when the
// visit did not load.
inline FRMRP *loadVisitByRef(const ScriptedResponder &responder, const QString &ref, const QDate &billDate)
{
    FRMRP *s = openScreen<FRMRP>();
    s->TXTRDT->setDate(billDate);
    typeReference(s, ref);
    EXPECT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
    return s;
}
