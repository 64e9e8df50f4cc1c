// The result screen's header boxes: dates, patient line, specimen, doctor and
// investigation boxes, their pick lists, the day's visit list and the grid
// search box.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/patient_header.h"
#include "common/pick_lists.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "results/report_doctor_pick.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

bool isEsc(const QKeyEvent *k) { return k->key() == Qt::Key_Escape; }

// A printable character typed (not Enter, Esc or Backspace).
QChar typedChar(const QKeyEvent *k)
{
    const QString t = k->text();
    if (t.isEmpty() || !t[0].isPrint())
        return {};
    return t[0];
}

QStringList entriesOf(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void selectEntry(QListWidget *list, int i)
{
    if (i >= 0 && i < list->count())
        list->setCurrentRow(i);
}

QString currentEntry(const QListWidget *list) { return list->currentItem() ? list->currentItem()->text() : QString(); }

} // namespace

// The list holds the blank entry and the units the bill screens give, and
// the box's own unit when it is none of them; it opens on the box's unit, so
// Enter keeps it and a sex corrected never drops it.
void FRMRP::showUnitList()
{
    ::showUnitList(List2, QStringList{QStringLiteral(" ")} + patient::ageUnits(), txtyfm->text());
    // Every entry in sight.
    List2->setFixedHeight(List2->sizeHintForRow(0) * List2->count() + 2 * List2->frameWidth());
}

int FRMRP::unitEntryOfBox() const { return patient::unitListFor(entriesOf(List2), txtyfm->text()).current; }

// The sex list opens on the visit's sex, so Enter keeps it; a box without a
// sex opens it on its first entry.
int FRMRP::sexEntryOfBox() const
{
    const QString box = txtyfm->text();
    const int slash = box.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return 0;
    const QString sex = box.mid(slash).trimmed();
    for (int i = 0; i < List3->count(); ++i)
        if (List3->item(i)->text().trimmed().compare(sex, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void FRMRP::overtype(QLineEdit *box, QKeyEvent *k)
{
    const QString t = k->text();
    if (!pv().OVERTYPE_FLAG || box->hasSelectedText() || t.isEmpty() || t[0].unicode() <= 32)
        return;
    const int at = box->cursorPosition();
    if (at < box->text().size() && box->text()[at] != QLatin1Char('\r'))
        box->setSelection(at, 1);
}

bool FRMRP::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        if (quitButtonFocused(obj, e, Command4, [this] { quit(); }))
            return true;
        if (obj == List1)
            selectEntry(List1, 0);
        if (obj == List3)
            selectEntry(List3, sexEntryOfBox());
        if (obj == List2)
            selectEntry(List2, unitEntryOfBox());
        return Screen::eventFilter(obj, e);
    }
    if (e->type() == QEvent::FocusOut && obj == TXTREF) {
        emit referenceBoxLeft();
        return Screen::eventFilter(obj, e);
    }
    if (e->type() == QEvent::FocusOut && obj == TXTRDT) {
        auto *f = static_cast<QFocusEvent *>(e);
        // The day's list follows the date; the focus goes where the key sent it.
        if (f->reason() != Qt::ActiveWindowFocusReason && f->reason() != Qt::PopupFocusReason)
            datamf2();
        return Screen::eventFilter(obj, e);
    }
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (headerKey(obj, k))
        return true;
    return Screen::eventFilter(obj, e);
}

// The header's keys; true when the key is used up.
bool FRMRP::headerKey(QObject *obj, QKeyEvent *k)
{
    const int key = k->key();
    auto &p = pv();
    // Tab and Shift+Tab only move the focus; they type nothing.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    auto toPreview = [&] {
        if (key == Qt::Key_F11) {
            Command6->setFocus();
            return true;
        }
        return key == Qt::Key_F10;   // the PRINT button stays hidden
    };

    if (obj == Command6 && isEsc(k)) {
        ES_CALL2();
        return true;
    }
    if ((obj == RLIST || obj == CMDOK || obj == DLIST || obj == List1 || obj == List2 || obj == List3)
        && isEsc(k)) {
        ES_CALL2();
        return true;
    }
    if (obj == TXTRDT) {
        if (isEsc(k)) {
            ES_CALL2();
            return true;
        }
        if (isEnterKey(k)) {
            datamf2();
            MF2->setFocus();
            return true;
        }
        if (key == Qt::Key_F7) {
            p.RDT_PREFILL = false;
            TXTRDT->clearDate();
            return true;
        }
        // Up: the reference number; Down: the card box when the laboratory
        // uses it, else the name; F11: PRINT PREVIEW.
        if (key == Qt::Key_Up) {
            TXTREF->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) {
            (TXTCARD->isVisibleTo(this) ? static_cast<QWidget *>(TXTCARD) : txtname)->setFocus();
            return true;
        }
        if (key == Qt::Key_F11) {
            Command6->setFocus();
            return true;
        }
        return key == Qt::Key_F10;
    }
    if (obj == txtcdt) {
        if (isEnterKey(k)) {
            TXTINV->setFocus();
            return true;
        }
        return false;   // the typed-date box serving it takes the rest
    }
    if (obj == txtmr) {
        if (isEnterKey(k)) {
            txtname->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            TXTRDT->setFocus();
            return true;
        }
        if (toPreview())
            return true;
        if (isEsc(k) && !ES_CALL2())
            ;   // on No the title list opens as for any key
        else if (isEsc(k))
            return true;
        if (!k->text().isEmpty()) {
            List1->show();
            List1->raise();
            List1->setFocus();
            selectEntry(List1, 0);
        }
        return false;
    }
    if (obj == List1 && isEnterKey(k)) {
        p.CUR_PAT_TITLE = currentEntry(List1);
        txtmr->setText(p.CUR_PAT_TITLE);
        List1->hide();
        txtname->setFocus();
        return true;
    }
    if (obj == txtname || obj == txtage) {
        auto *box = static_cast<QLineEdit *>(obj);
        if (isEnterKey(k)) {
            (obj == txtname ? static_cast<QWidget *>(txtage) : txtyfm)->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            (obj == txtname ? static_cast<QWidget *>(txtmr) : txtname)->setFocus();
            return true;
        }
        if (key == Qt::Key_Down && obj == txtname) {
            TXTSPECI->setFocus();
            return true;
        }
        if (key == Qt::Key_F6 && obj == txtname) {
            p.CUR_PAT_NAME.clear();
            txtname->setText(p.CUR_PAT_NAME);
            return true;
        }
        if (toPreview())
            return true;
        if (isEsc(k)) {
            ES_CALL2();
            return true;
        }
        overtype(box, k);
        return false;
    }
    if (obj == txtyfm) {
        if (isEnterKey(k)) {
            p.CUR_PAT_UNIT_SEX = txtyfm->text();
            TXTSPECI->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            txtage->setFocus();
            return true;
        }
        if (toPreview())
            return true;
        if (isEsc(k) && ES_CALL2())
            return true;
        if (k->text().isEmpty())
            return false;
        // The key only opens the list: the box keeps the visit's unit and
        // sex until the lists give new ones.
        showUnitList();
        return true;
    }
    if (obj == List2) {
        if (isEnterKey(k)) {
            unitPicked = currentEntry(List2);
            List2->hide();
            List3->show();
            List3->raise();
            List3->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            txtyfm->setFocus();
            return true;
        }
        return false;
    }
    if (obj == List3) {
        if (isEnterKey(k)) {
            sexPicked = currentEntry(List3);
            txtyfm->setText(unitPicked.trimmed() + sexPicked.trimmed());
            p.CUR_PAT_UNIT_SEX = txtyfm->text();
            List3->hide();
            TXTSPECI->setFocus();
            return true;
        }
        // Up and Down move within the list; Up on its first entry goes back
        // to the unit list.
        if (key == Qt::Key_Up && List3->currentRow() <= 0) {
            showUnitList();
            return true;
        }
        return false;
    }
    if (obj == TXTSPECI || obj == List6)
        return specimenKey(k);
    if (obj == TXTINV)
        return investigationKey(k);
    if (obj == TXTDR)
        return doctorKey(k);
    if (obj == txts) {
        if (isEnterKey(k)) {
            searchGrid();
            return true;
        }
        return isEsc(k);
    }
    if (obj == MF2) {
        if (isEsc(k)) {
            ES_CALL2();
            return true;
        }
        if (isEnterKey(k)) {
            MF2->setCol(1);
            TXTREF->setText(MF2->textMatrix(MF2->row(), 1));
            TXTREF->setFocus();
            return true;
        }
        return false;
    }
    if (obj == TXTCARD && isEnterKey(k)) {
        emit cardEntered();
        return true;
    }
    if (obj == TXTREF) {
        if (isEsc(k)) {
            ES_CALL2();
            return true;
        }
        if (isEnterKey(k) || key == Qt::Key_Down) {
            TXTSPECI->setFocus();
            return true;
        }
        return toPreview();
    }
    return false;
}

bool FRMRP::specimenKey(QKeyEvent *k)
{
    const bool inList = List6->hasFocus();
    if (inList) {
        if (!isEnterKey(k))
            return false;
        takeSpecimen(currentEntry(List6));
        List6->hide();
        MF3->setFocus();
        return true;
    }
    if (isEnterKey(k)) {
        TXTSPECI->setStyleSheet(QString());
        if (TXTSPECI->text().isEmpty() && !SPECI_LIST_OPEN) {
            List6->show();
            List6->raise();
            selectEntry(List6, 0);
            SPECI_LIST_OPEN = true;
            return true;
        }
        takeSpecimen(currentEntry(List6));
        MF3->setFocus();
        return true;
    }
    if (k->key() == Qt::Key_Down) {
        selectEntry(List6, MATCH_INDEX + 1);
        if (List6->isVisible())
            List6->setFocus();
        return true;
    }
    if (isEsc(k) && ES_CALL2())
        return true;
    if (k->key() == Qt::Key_Backspace) {
        List6->show();
        speci.typed.clear();
        speci.lastMatch.clear();
        return false;
    }
    const QChar c = typedChar(k);
    if (c.isNull())
        return isEsc(k);
    List6->show();
    List6->raise();
    speci.matchIndex = MATCH_INDEX;
    const TypeAheadResult r =
        typeAheadKey(entriesOf(List6), speci, c, {MatchMode::Prefix, 0, Unmatched::RestoreLastMatch});
    MATCH_INDEX = speci.matchIndex;
    selectEntry(List6, r.select);
    if (!r.matched) {
        TXTSPECI->setText(speci.typed);
        return true;
    }
    return false;
}

void FRMRP::takeSpecimen(const QString &entry)
{
    if (entry.isEmpty()) {
        speci.typed = entry;
        TXTSPECI->setText(entry);
        return;
    }
    // A specimen whose row did not answer is not taken: the box keeps its text.
    QString error;
    const auto found = db::rows(db::File::Data, QStringLiteral("SELECT DSP_NAME FROM DSPECIMAN WHERE DSP_NAME = ?"),
                                {entry}, &error);
    if (!error.isEmpty()) {
        msg(db::unreadText(db::File::Data, error));
        return;
    }
    speci.typed = entry;
    TXTSPECI->setText(entry);
    if (!found.empty()) {
        TXTSPECI->setText(db::text(found[0][0]));
        speci.typed = TXTSPECI->text();
        List6->hide();
    }
}

// The keys the doctor pick leaves to the screen.
bool FRMRP::doctorKey(QKeyEvent *k)
{
    if (k->key() == Qt::Key_F11) {
        Command6->setFocus();
        return true;
    }
    // F10: the PRINT button stays hidden. Esc asks nothing here and is no
    // search text.
    return k->key() == Qt::Key_F10 || isEsc(k);
}

bool FRMRP::investigationKey(QKeyEvent *k)
{
    results::ReportDoctorPick &pick = *doctorPick;
    const int key = k->key();
    if (key == Qt::Key_Up) {
        TXTSPECI->setFocus();
        return true;
    }
    if (key == Qt::Key_Down) {
        TXTDR->setFocus();
        return true;
    }
    if (key == Qt::Key_F11) {
        Command6->setFocus();
        return true;
    }
    if (key == Qt::Key_F10)
        return true;
    if (isEsc(k) && ES_CALL2())
        return true;
    if (settings().D_DR_ED <= 0)
        return isEnterKey(k) || isEsc(k);
    // The investigation box as a second doctor pick box.
    if (isEnterKey(k)) {
        TXTINV->setStyleSheet(QString());
        if (!TXTINV->text().isEmpty() && pick.PICK_ACCEPTED) {
            if (MF2->isVisible()) {
                MF2->setCurrentCell(1, 1);
                MF2->setFocus();
            }
            return true;
        }
        if (TXTINV->text().isEmpty()) {
            DLIST->show();
            selectEntry(DLIST, 0);
            pick.PICK_ACCEPTED = true;
            pick.PICK_DR_NAME = pick.DR_TEXT = currentEntry(DLIST);
            TXTINV->setText(pick.DR_TEXT);
            return true;
        }
        auto d = findDoctor(currentEntry(DLIST));
        const bool fromEntry = d.found();
        if (d.none())
            d = findDoctor(pick.DR_TEXT);
        if (d.unread()) {
            msg(d.error);   // nothing taken; the box keeps what was typed
            return true;
        }
        if (!d.found())
            return true;
        pick.DR_TEXT = d->fullName;
        TXTINV->setText(pick.DR_TEXT);
        pick.PICK_DR_NAME = d->name;
        DR_CPER = d->cper;
        if (fromEntry)
            DLIST->hide();
        if (MF2->isVisible()) {
            MF2->setCurrentCell(1, 1);
            MF2->setFocus();
        }
        return true;
    }
    DLIST->show();
    if (key == Qt::Key_Backspace) {
        pick.DR_TEXT.clear();
        pick.DR_MATCH_TEXT.clear();
        return false;
    }
    const QString t = isEsc(k) ? QString(QChar(27)) : k->text();
    if (t.isEmpty())
        return false;
    pick.PICK_ACCEPTED = false;
    TypeAheadState state{pick.DR_TEXT, pick.DR_MATCH_TEXT, pick.LIST_MATCH_POS};
    const TypeAheadResult r =
        typeAheadKey(entriesOf(DLIST), state, t[0], {MatchMode::Contains, 0, Unmatched::RestoreLastMatch});
    pick.DR_TEXT = state.typed;
    pick.DR_MATCH_TEXT = state.lastMatch;
    pick.LIST_MATCH_POS = state.matchIndex;
    selectEntry(DLIST, r.select);
    if (!r.matched) {
        TXTINV->setText(pick.DR_TEXT);
        return true;
    }
    return isEsc(k);
}

void FRMRP::searchGrid()
{
    // The first n characters of each description, n the typed length
    // without trailing blanks, compared trimmed and in small letters.
    const QString typed = txts->text();
    const QString search = typed.trimmed().toLower();
    const int len = txt::trimRight(typed).size();
    for (int r = 1; r <= lastGridRow(); ++r) {
        MF3->setCurrentCell(r, 1);
        const QString cell = MF3->textMatrix(r, 1);
        if (cell.left(len).toLower().trimmed() == search) {
            MF3->setCurrentCell(r, 2);
            txts->hide();
            MF3->setFocus();
            return;
        }
        const QString t = cell.trimmed();
        if (t == QLatin1String("END") || t == QLatin1String("end"))
            return;
    }
}
