// FRMTEJE: header entry and group choice, the result-line grid's keys, and
// copying lines from another test.
#include "catalogue/test_editor.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/pick_lists.h"
#include "common/ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace catalogue;

namespace {

// The group and copy-from boxes: prefix search, an unmatched key is dropped.
const TypeAheadOptions PREFIX_SEARCH{MatchMode::Prefix, 0, Unmatched::DropKey};


// The character a key types (Backspace 8, Esc 27), or 0.
int characterOf(const QKeyEvent *k)
{
    // Backspace and Escape are tested by key before their text, so they always give 8 and 27.
    // Callers read 8 as a search backspace.
    if (k->key() == Qt::Key_Backspace)
        return 8;
    if (k->key() == Qt::Key_Escape)
        return 27;
    const QString t = k->text();
    // Only a single character of code 32 or above, or a Backspace, counts. An arrow, F5 or
    // multi-character input gives 0, and callers then leave the key alone.
    return t.size() == 1 && (t[0].unicode() >= 32 || t[0].unicode() == 8) ? t[0].unicode() : 0;
}

// The index is selected only when it names a real row. An index past the end, such as matchIndex +
// 1 after the last match, leaves the current row as it was.
void showListSelecting(QListWidget *list, int index)
{
    list->show();
    list->raise();
    if (index >= 0 && index < list->count())
        list->setCurrentRow(index);
}

} // namespace

// One filter serves the header boxes, the pick lists and the copy controls. Focus changes tint
// boxes and decide whether the copy list stays shown. Key presses go to groupKey, TXTF_Key or
// headerKey according to the box they reach, and Enter on a list picks from it. Anything not
// consumed falls through to Screen::eventFilter.
bool FRMTEJE::eventFilter(QObject *obj, QEvent *e)
{
    auto *box = qobject_cast<QLineEdit *>(obj);
    auto *list = qobject_cast<QListWidget *>(obj);
    if (e->type() == QEvent::FocusIn) {
        // TXT_GP_CODE is left untinted when its focus changes, unlike the other boxes.
        if (box && box != TXT_GP_CODE)
            setFocusTint(box, true);
        if (box == Txt_u_gp) {
            // Entering the group box reloads it from m_keep.tgn and puts the cursor at the end, so
            // further typing extends the search.
            setGroupText(m_keep.tgn);
            Txt_u_gp->setCursorPosition(Txt_u_gp->text().size());
        }
        if (list == List1 && List1->count() > 0)
            List1->setCurrentRow(0);
    } else if (e->type() == QEvent::FocusOut) {
        if (box && box != TXT_GP_CODE)
            setFocusTint(box, false);
        // The copy list goes when the focus leaves it and its search box.
        if (obj == TXTF || obj == List2) {
            // The focus widget at FocusOut time is where the focus is going. The list stays when
            // the focus moves between TXTF and List2, or when it leaves for another window or a
            // popup.
            QWidget *next = QApplication::focusWidget();
            if (next != TXTF && next != List2
                && static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason
                && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
                List2->hide();
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((obj == TXTF || obj == List2) && k->key() == Qt::Key_Escape) {
            // Esc closes the copy list; the search box keeps the focus.
            List2->hide();
            TXTF->setFocus();
            return true;
        }
        if ((obj == TXTF || obj == List2) && (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab))
            List2->hide();   // and the focus moves on
        // The group and copy boxes have their own type-ahead handlers. Through consumed, those
        // handlers decide whether the box still receives the key.
        if (box == Txt_u_gp) {
            bool consumed = false;
            groupKey(k, &consumed);
            return consumed;
        }
        if (box == TXTF) {
            bool consumed = false;
            TXTF_Key(k, &consumed);
            return consumed;
        }
        if (box) {
            // A box that opened holding only blanks takes what is typed in
            // their place.
            replaceBlanksOnType(box, k);
            // A true from headerKey, such as for an Enter that moved the focus, keeps the key from
            // the box.
            return headerKey(box, k);
        }
        // Enter on any list is consumed, even on a list that is none of these.
        if (list && isEnterKey(k)) {
            if (list == List1)
                pickFromList(List1, TXTTY);
            else if (list == rptlist)
                pickFromList(rptlist, txtrpty);
            else if (list == List3)
                pickFromList(List3, txt_test_place);
            else if (list == list_u_gp)
                groupLookup(false);
            else if (list == List2)
                copySelected(false);
            return true;
        }
    }
    return Screen::eventFilter(obj, e);
}

// ---------------------------------------------------------------- header entry

bool FRMTEJE::headerKey(QLineEdit *box, QKeyEvent *k)
{
    // Keys other than Enter are never consumed here. A printable key typed into TXTTY also opens
    // List1 at its first row and gives the list the focus.
    if (!isEnterKey(k)) {
        if (box == TXTTY && characterOf(k)) {
            // The type comes from its list; the key still reaches the box.
            showListSelecting(List1, 0);
            List1->setFocus();
        }
        return false;
    }
    // A number box keeps the focus until what it holds is a number.
    QString why = numberBoxProblem(box->objectName(), box->text());
    // TESTDT is checked for emptiness after numberBoxProblem, and that message replaces any number
    // problem for it.
    if (box == TESTDT && TESTDT->text().trimmed().isEmpty())
        why = MSG_NAME_EMPTY;
    if (!why.isEmpty()) {
        msg(why);
        if (isPriceBox(box->objectName()))
            restoreKeptPrice(box);
        box->setFocus();
        box->selectAll();
        return true;
    }
    // An accepted price is remembered, so a later refusal can put it back.
    if (isPriceBox(box->objectName()))
        keepPrice(box);
    if (box == TCODE)
        TESTDT->setFocus();
    else if (box == TESTDT)
        TXTTY->setFocus();
    else if (box == TXTTY) {
        // Only Single or Multi moves on: Single goes to the price box and Multi straight to the
        // grid's first cell. Any other type keeps the focus on TXTTY, though the Enter is still
        // consumed.
        const QString type = TXTTY->text().trimmed();
        if (type == QLatin1String("Single"))
            txtpr->setFocus();
        else if (type == QLatin1String("Multi")) {
            MF3->setFocus();
            MF3->setCurrentCell(1, 1);
        }
    } else if (box == txtpr)
        TXTPR_CG->setFocus();
    else if (box == TXTPR_CG)
        TXTPR_LAB->setFocus();
    else if (box == TXTPR_LAB)
        TXTLINE->setFocus();
    else if (box == TXTLINE)
        TXT_RPT_NM->setFocus();
    else if (box == TXT_RPT_NM)
        txtrpty->setFocus();
    else if (box == txtrpty) {
        // An empty box opens its pick list at the first row instead of moving on. pickFromList
        // fills the box and returns the focus to it, so the next Enter moves on.
        if (txtrpty->text().isEmpty()) {
            showListSelecting(rptlist, 0);
            rptlist->setFocus();
        } else {
            txt_test_place->setFocus();
        }
    } else if (box == txt_test_place) {
        if (txt_test_place->text().isEmpty()) {
            showListSelecting(List3, 0);
            List3->setFocus();
        } else {
            Txt_u_gp->setFocus();
        }
    } else {
        // Boxes outside this Enter chain let the Enter reach the box.
        return false;
    }
    return true;
}

void FRMTEJE::pickFromList(QListWidget *list, QLineEdit *box)
{
    // With no current item the box keeps its text. Either way the list closes and the box gets the
    // focus back.
    if (QListWidgetItem *item = list->currentItem())
        box->setText(item->text());
    list->hide();
    box->setFocus();
}

void FRMTEJE::groupKey(QKeyEvent *k, bool *consumed)
{
    if (isEnterKey(k)) {
        *consumed = true;
        groupLookup(true);
        return;
    }
    // Up selects the row above the last match but never goes above row 0, so matchIndex 0 and 1
    // both give row 0. The list takes the focus only if it is already visible.
    if (k->key() == Qt::Key_Up) {
        *consumed = true;
        const int pos = m_groupSearch.matchIndex;
        list_u_gp->setCurrentRow(pos <= 1 ? 0 : pos - 1);
        if (list_u_gp->isVisible())
            list_u_gp->setFocus();
        return;
    }
    if (k->key() == Qt::Key_Down) {
        *consumed = true;
        showListSelecting(list_u_gp, m_groupSearch.matchIndex + 1);
        list_u_gp->setFocus();
        return;
    }
    const int code = characterOf(k);
    if (!code)
        return;
    *consumed = true;
    list_u_gp->show();
    list_u_gp->raise();
    // The search state is seeded again from m_keep.tgn and tgnx before each key, so the search
    // follows the text the box shows.
    m_groupSearch.typed = m_keep.tgn;
    m_groupSearch.lastMatch = tgnx;
    if (code == 8) {
        typeAheadBackspace(m_groupSearch);
    } else {
        const TypeAheadResult r = typeAheadKey(listEntries(list_u_gp), m_groupSearch, QChar(code), PREFIX_SEARCH);
        if (r.select >= 0)
            list_u_gp->setCurrentRow(r.select);
    }
    // The new match is kept in tgnx and the typed text goes through setGroupText, tgn first and
    // then the box. The box stays untinted while searching.
    tgnx = m_groupSearch.lastMatch;
    setGroupText(m_groupSearch.typed);
    setFocusTint(Txt_u_gp, false);
    Txt_u_gp->setCursorPosition(Txt_u_gp->text().size());
}

// The list's current item is tried first. The typed group text is tried when there is no item or
// the lookup answered None. The result is true only when a group was found.
bool FRMTEJE::groupLookup(bool fromBox)
{
    if (fromBox) {
        setFocusTint(Txt_u_gp, false);
        if (Txt_u_gp->text().trimmed().isEmpty())
            showListSelecting(list_u_gp, 0);
    }
    QString stored, code, unread;
    const QListWidgetItem *item = list_u_gp->currentItem();
    db::Answer answer = item ? findGroup(item->text(), &stored, &code, &unread) : db::Answer::None;
    if (answer == db::Answer::None)
        answer = findGroup(m_keep.tgn, &stored, &code, &unread);
    // A group that did not answer is not taken: the box and the list stay.
    if (answer == db::Answer::Unread) {
        msg(unread);
        return false;
    }
    const bool found = answer == db::Answer::Found;
    if (found) {
        setGroupText(stored);
        TXT_GP_CODE->setText(code);
        list_u_gp->addItem(stored);
    } else if (!fromBox) {
        return false;
    }
    list_u_gp->hide();
    MF3->setCurrentCell(1, 1);
    MF3->setFocus();
    return found;
}

// ---------------------------------------------------------------- grid

bool FRMTEJE::MF3_KeyDown(int key)
{
    // Modifier keys alone pass through before the type check, so pressing Shift raises no message.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
        return false;
    const QString type = TXTTY->text().trimmed();
    // Every other grid key is refused until the type is Single or Multi, and the focus goes back
    // to TXTTY.
    if (type != QLatin1String("Single") && type != QLatin1String("Multi")) {
        msg(QStringLiteral("Test Type Must be Single or Multi"));
        TXTTY->setFocus();
        return true;
    }
    switch (key) {
    case Qt::Key_F10:
    case Qt::Key_F2:
        saveSequence();
        return true;
    case Qt::Key_F9:
        ROWDEL();
        return true;
    case Qt::Key_F5:
        rowins();
        return true;
    default:
        return false;   // F6, Enter and typing: the list editor's keys
    }
}

// Line `from` into line `to`: texts as they are, prices in plain number form.
void FRMTEJE::moveLine(int from, int to)
{
    QStringList cells;
    // Column 0 holds the row number and is never moved. Only a price that strictNumber accepts is
    // rewritten through singleNumber.
    for (int c = 1; c < LINE_COLS; ++c) {
        const QString t = MF3->textMatrix(from, c);
        // A price that reads as no number keeps its own text.
        cells << (isPriceColumn(c) && num::strictNumber(t) ? singleNumber(num::Val(t)) : t);
    }
    MF3->setRowTexts(to, cells, 1);
}

void FRMTEJE::ROWDEL()
{
    const int r = MF3->row();
    // removeLineShiftUp moves each line below up through moveLine. The cursor goes to column 2 of
    // the same row only when a line was removed.
    if (MF3->removeLineShiftUp(r, 1, LINE_COLS - 1, [this](int from, int to) { moveLine(from, to); }))
        MF3->setCurrentCell(r, 2);
}

void FRMTEJE::rowins()
{
    const int r = MF3->row();
    // A last line of blanks only is empty: it is pushed out.
    if (MF3->insertLineShiftDown(r, 1, LINE_COLS - 1, [this](int from, int to) { moveLine(from, to); }, true))
        MF3->setCurrentCell(r, 1);
}

// ---------------------------------------------------------------- copying lines

db::File FRMTEJE::copySource() const { return Option3->isChecked() ? db::File::Old : db::File::Data; }

void FRMTEJE::fillTestList(bool older)
{
    // A list that could not be read keeps what it showed.
    QString unread;
    const QStringList names = billableNames(older ? db::File::Old : db::File::Data, &unread);
    if (!unread.isEmpty()) {
        msg(unread);
        return;
    }
    List2->clear();
    List2->addItems(names);
}

void FRMTEJE::copySelected(bool fromSearchBox)
{
    const QListWidgetItem *item = List2->currentItem();
    const QString name = item ? item->text() : QString();
    // TXTMFRTO gives the first grid row to fill. Zero, a negative or a non-number gives row 1, and
    // 3.7 gives row 3 by truncation.
    const double from = num::Val(TXTMFRTO->text());
    const int start = from > 0 ? int(from) : 1;
    // With no selected name nothing is copied and there is no error, so the code just moves to the
    // grid.
    const CopiedLines copied = name.isEmpty() ? CopiedLines{} : copyLines(copySource(), name);
    if (!copied.error.isEmpty()) {
        msg(copied.error);   // nothing copied: the list stays on the test
        return;
    }
    List2->hide();
    if (copied.lines.empty()) {
        // With nothing copied, Enter from the search box goes to the start row, while a pick from
        // the list goes to row 1.
        focusGrid(fromSearchBox ? start : 1, 1);
        return;
    }
    // A header box is overwritten only where the source test supplies its value.
    if (copied.TS_TYPE)
        TXTTY->setText(*copied.TS_TYPE);
    if (copied.TEST_GROUP)
        setGroupText(*copied.TEST_GROUP);
    if (copied.TEST_GROUP_CODE)
        TXT_GP_CODE->setText(*copied.TEST_GROUP_CODE);
    {
        FlexGrid::Batch batch(MF3);
        // Lines that would fall below the last row make the grid longer.
        const int needed = start + int(copied.lines.size());
        if (needed > MF3->rows()) {
            const int old = MF3->rows();
            MF3->setRows(needed);
            for (int r = old; r < needed; ++r)
                MF3->setTextMatrix(r, 0, " " + QString::number(r));
        }
        int row = start;
        // The copied lines overwrite columns 1 to LINE_COLS-1 of consecutive rows, beginning at
        // start.
        for (const LineRow &l : copied.lines) {
            QStringList cells;
            for (int c = 1; c < LINE_COLS; ++c)
                cells << l[size_t(c)];
            MF3->setRowTexts(row++, cells, 1);
        }
    }
    focusGrid(1, 1);
}

void FRMTEJE::TXTF_Key(QKeyEvent *k, bool *consumed)
{
    if (k->key() == Qt::Key_Down) {
        *consumed = true;
        // Down selects the row after the last match when that row exists. It moves to the list
        // only if the list is showing.
        const int next = m_copySearch.matchIndex + 1;
        if (next < List2->count())
            List2->setCurrentRow(next);
        if (List2->isVisible())
            List2->setFocus();
        return;
    }
    if (isEnterKey(k)) {
        *consumed = true;
        // Enter with an empty search box closes the list and goes to the grid without copying.
        if (TXTF->text().isEmpty()) {
            List2->hide();
            focusGrid(1, 1);
        } else {
            copySelected(true);
        }
        return;
    }
    const int code = characterOf(k);
    if (!code)
        return;
    List2->show();
    List2->raise();
    // Backspace updates the search state but is not consumed, so the box deletes the character
    // too.
    if (code == 8) {
        typeAheadBackspace(m_copySearch, false);
        return;   // the box takes the Backspace itself
    }
    const TypeAheadResult r = typeAheadKey(listEntries(List2), m_copySearch, QChar(code), PREFIX_SEARCH);
    if (r.select >= 0)
        List2->setCurrentRow(r.select);
    // A matched character is not consumed, so the box types it.
    if (!r.matched) {
        // The character is dropped: the box shows the search text.
        *consumed = true;
        TXTF->setText(m_copySearch.typed);
    }
}
