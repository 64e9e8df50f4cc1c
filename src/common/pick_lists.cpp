/*
 * Fills the doctor and sales-person boxes of a bill, and a sample box, from list widgets, with
 * doctors read from the DNMK table. DOC_PICK filters the keys of both boxes and their shared list:
 * characters narrow the list by type-ahead, and Enter or Escape takes a doctor by looking up the
 * list's current entry or the typed text. PICK_OWNER decides which box an Enter in the list fills.
 * The texts live in DR_TEXT and SALES_PER_TEXT and are written back into the boxes on focus.
 * SAMP_PICK does the same for one box whose text its owner holds through a pointer; both report
 * picks through signals.
 */
#include "common/pick_lists.h"
#include "common/patient_header.h"

#include "common/text.h"
#include "common/ui.h"
#include "common/dialogs.h"

#include "common/numbers.h"
#include "data/db.h"
#include "data/process_values.h"

#include <QKeyEvent>

namespace {


// A typed character (not a control key).
bool isCharacter(const QKeyEvent *e)
{
    // Escape, Enter and the arrows give no printable first character, so they never reach the
    // type-ahead branches.
    return !e->text().isEmpty() && e->text()[0].isPrint();
}

void selectEntry(QListWidget *list, int i)
{
    // An index out of range, such as -1 for no match, leaves the current row as it was.
    if (list && i >= 0 && i < list->count())
        list->setCurrentRow(i);
}

// A DNMK row of SN, DR_NAME, CPER as the pickers take it.
DoctorRow doctorRow(const db::Row &r)
{
    // Columns are read by position: 0 is the title put before the name, 1 the name, 2 the cut; an
    // empty title gives the bare name, and a cut that is null, no number or outside 16 bits gives
    // 0.
    DoctorRow d;
    d.name = txt::trimRight(db::text(r[1]));
    const QString title = txt::trimRight(db::text(r[0]));
    d.fullName = title.isEmpty() ? d.name : title + QLatin1Char(' ') + d.name;
    d.cper = num::toInt16(r[2]).value_or(0);
    return d;
}

} // namespace

db::Lookup<DoctorRow> findDoctor(const QString &name)
{
    // Trailing blanks are cut on both sides, so a name read from the list matches however the
    // column is padded.
    const db::Lookup<db::Row> r = db::firstRow(
        db::File::Data, QStringLiteral("SELECT SN, DR_NAME, CPER FROM DNMK WHERE RTRIM(DR_NAME) = RTRIM(?)"), {name});
    // None and unread answers pass through with their error; only a found row is converted.
    if (!r.found())
        return {r.answer, {}, r.error};
    return {db::Answer::Found, doctorRow(r.value), {}};
}

db::Lookup<DoctorRow> doctorOfText(const QString &text)
{
    // Only trailing blanks are cut; leading ones stay and must match.
    const QString wanted = txt::trimRight(text);
    if (wanted.trimmed().isEmpty())
        return {};
    QString error;
    // A row matches by bare name or by title plus name, in name order.
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT SN, DR_NAME, CPER FROM DNMK WHERE RTRIM(DR_NAME) = ? "
                                              "OR RTRIM(SN) || ' ' || RTRIM(DR_NAME) = ? ORDER BY DR_NAME"),
                               {wanted, wanted}, &error);
    if (!error.isEmpty())
        return db::Lookup<DoctorRow>::unreadFor(db::unreadText(db::File::Data, error));
    db::Lookup<DoctorRow> byName;
    // A full-name match is returned at once; otherwise the first row in name order whose bare name
    // matches, and with neither, byName as default-constructed.
    for (const db::Row &r : rows) {
        const DoctorRow d = doctorRow(r);
        if (d.fullName == wanted)
            return {db::Answer::Found, d, {}};
        if (!byName.found() && d.name == wanted)
            byName = {db::Answer::Found, d, {}};
    }
    return byName;
}

db::Lookup<QStringList> doctorListEntries()
{
    QString error;
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME"), {}, &error);
    if (!error.isEmpty())
        return db::Lookup<QStringList>::unreadFor(db::unreadText(db::File::Data, error));
    // SELF always heads the list, with a leading blank; the pickers compare it trimmed and treat
    // row 0 as SELF. A null name gives no entry.
    QStringList out{QStringLiteral(" SELF")};
    for (const auto &r : rows) {
        if (r[0].isNull())
            continue;
        out << txt::trimRight(r[0].toString());
    }
    return {db::Answer::Found, out, {}};
}

void placeListUnder(QListWidget *list, QWidget *box)
{
    if (!list || !box)
        return;
    // x and y are in the box's parent's coordinates, so the list lands just under the box when
    // both share that parent; only the width follows the box.
    list->move(box->x(), box->y() + box->height());
    list->resize(box->width(), list->height());
}

// ---------------------------------------------------------------- DOC_PICK

DOC_PICK::DOC_PICK(QListWidget *list, QLineEdit *doctorBox, QLineEdit *salesBox, QObject *parent)
    : QObject(parent), m_list(list), m_doctor(doctorBox), m_sales(salesBox)
{
    // One filter serves the list and both boxes; eventFilter tells them apart by pointer, and a
    // null widget is not watched.
    for (QObject *o : {static_cast<QObject *>(list), static_cast<QObject *>(doctorBox),
                       static_cast<QObject *>(salesBox)})
        if (o)
            o->installEventFilter(this);
}

bool DOC_PICK::load()
{
    // With no list there is nothing to fill, which counts as success.
    if (!m_list)
        return true;
    // A list that could not be read keeps what it showed.
    const db::Lookup<QStringList> entries = doctorListEntries();
    // On failure the error is shown here, and false tells the caller, such as takeQuickAdd, not to
    // take the doctor.
    if (entries.unread()) {
        msg(entries.error);
        return false;
    }
    m_list->clear();
    m_list->addItems(entries.value);
    return true;
}

QStringList listEntries(const QListWidget *list)
{
    QStringList out;
    if (list)
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
    return out;
}

void showUnitList(QListWidget *list, const QStringList &entries, const QString &unitSex)
{
    const patient::UnitList l = patient::unitListFor(entries, unitSex);
    // Rebuilt only when the entries differ; the current row is set either way.
    if (listEntries(list) != l.entries) {
        list->clear();
        list->addItems(l.entries);
    }
    list->show();
    list->raise();
    list->setCurrentRow(l.current);
    list->setFocus();
}

QStringList DOC_PICK::entries() const { return listEntries(m_list); }

QString DOC_PICK::currentEntry() const
{
    if (!m_list || !m_list->currentItem())
        return {};
    return m_list->currentItem()->text();
}

void DOC_PICK::showList()
{
    if (m_list) {
        m_list->show();
        m_list->raise();
    }
}

void DOC_PICK::showText(QLineEdit *box, const QString &value)
{
    if (!box)
        return;
    box->setText(value);
    box->setCursorPosition(value.size());
}

void DOC_PICK::refreshBoxes()
{
    showText(m_doctor, DR_TEXT);
    showText(m_sales, SALES_PER_TEXT);
}

void DOC_PICK::resetForBill()
{
    // Clears every pick state, so the next key in either box starts a fresh search.
    DR_TEXT.clear();
    PICK_DR_NAME.clear();
    DR_CPER = 0;
    PICK_ACCEPTED = false;
    SALES_PER_TEXT.clear();
    doctorTyped = false;
    salesTyped = false;
    refreshBoxes();
}

void DOC_PICK::takeQuickAdd(const QString &doctorText, const QString &doctorName)
{
    // The new doctor's own cut, not the one of the doctor taken before: a
    // doctor whose row did not answer is not taken (the box keeps what it had).
    const db::Lookup<DoctorRow> row = findDoctor(doctorName);
    // The || stops at an unread row, so the list is reloaded, bringing in the new doctor, only
    // after the row answered; load shows its own message, hence msg only for the row.
    if (row.unread() || !load()) {
        if (row.unread())
            msg(row.error);
        if (m_doctor) {
            m_doctor->window()->activateWindow();
            m_doctor->setFocus();
        }
        return;
    }
    if (m_list)
        m_list->hide();
    DR_TEXT = doctorText;
    PICK_DR_NAME = doctorName;
    // A name read but not found takes a cut of 0.
    DR_CPER = row.found() ? row->cper : int16_t(0);
    showText(m_doctor, DR_TEXT);
    doctorTyped = false;
    PICK_ACCEPTED = true;
    if (m_doctor) {
        // The quick add's window has closed: the bill's window takes the keys again.
        m_doctor->window()->activateWindow();
        m_doctor->setFocus();
    }
}

void DOC_PICK::typeAhead(QString &value, bool &typed, QLineEdit *box, QKeyEvent *e)
{
    showList();
    // A name taken from the list is not edited character by character: the
    // first key starts a new search (Backspace empties the box).
    if (!typed)
        value.clear();
    typed = true;
    if (e->key() == Qt::Key_Backspace) {
        value.chop(1);
    } else {
        // A key after which nothing matches is dropped, and only that key.
        TypeAheadState st{value, value, *m_matchIndex};
        // lastMatch starts as the value before this key, so a key that matches nothing brings it
        // back; the text and match index are read back from st afterwards.
        const TypeAheadResult r = typeAheadKey(entries(), st, e->text()[0],
                                               {MatchMode::Contains, 0, Unmatched::RestoreLastMatch});
        selectEntry(m_list, r.select);
        *m_matchIndex = st.matchIndex;
        value = st.typed;
    }
    showText(box, value);
}

bool DOC_PICK::eventFilter(QObject *obj, QEvent *e)
{
    // Focus brings back the stored text, so what the widget held before is dropped.
    if (e->type() == QEvent::FocusIn) {
        if (obj == m_doctor)
            showText(m_doctor, DR_TEXT);
        else if (obj == m_sales)
            showText(m_sales, SALES_PER_TEXT);
    } else if (e->type() == QEvent::FocusOut && obj == m_sales) {
        // listKey fills the sales box while the owner is SALE; in this file only Down in the
        // doctor box sets DOCTOR.
        PICK_OWNER = QStringLiteral("SALE");
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (obj == m_doctor)
            return doctorKey(k);
        if (obj == m_sales)
            return salesKey(k);
        if (obj == m_list)
            return listKey(k);
    }
    return QObject::eventFilter(obj, e);
}

bool DOC_PICK::doctorKey(QKeyEvent *e)
{
    QString &text = DR_TEXT;
    if (e->key() == Qt::Key_Down) {
        // Down hands the list to the doctor box and selects the row after the last match, e.g.
        // match 3 gives row 4; with no such row the selection stays.
        PICK_OWNER = QStringLiteral("DOCTOR");
        showList();
        selectEntry(m_list, *m_matchIndex + 1);
        if (m_list)
            m_list->setFocus();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape takes the current entry when there is one; with none, the typed text stays and is
        // still marked accepted.
        if (m_list && m_list->currentItem()) {
            // The doctor taken brings his own cut, not the one of the doctor
            // before; one whose row did not answer is not taken.
            const db::Lookup<DoctorRow> row = findDoctor(currentEntry());
            if (row.unread()) {
                msg(row.error);
                return true;
            }
            text = currentEntry();
            doctorTyped = false;
            DR_CPER = row.found() ? row->cper : int16_t(0);
        }
        showText(m_doctor, text);
        if (m_list)
            m_list->hide();
        PICK_ACCEPTED = true;
        emit doctorTaken(false);
        return true;
    }
    if (isEnterKey(e)) {
        // A box already accepted announces its doctor again without a new lookup.
        if (!m_doctor->text().isEmpty() && PICK_ACCEPTED) {
            emit doctorTaken(false);
            return true;
        }
        // SELF, the list's first entry, is offered in the box.
        auto offerSelf = [&] {
            showList();
            selectEntry(m_list, 0);
            PICK_ACCEPTED = true;
            // The text comes from the list row, so it keeps SELF's leading blank; no doctorTaken
            // is emitted and the list stays open.
            text = currentEntry();
            doctorTyped = false;
            PICK_DR_NAME = text;
            DR_CPER = 0;
            showText(m_doctor, text);
        };
        if (m_doctor->text().trimmed().isEmpty()) {
            offerSelf();
            return true;
        }
        // The list's current entry is tried first, the typed text only when that finds none; an
        // unread first lookup is not retried.
        auto row = findDoctor(currentEntry());
        if (row.none())
            row = findDoctor(text);
        if (row.unread()) {
            msg(row.error);   // nothing taken; the box keeps what was typed
            return true;
        }
        if (!row.found()) {
            // A search that stands on SELF in the list offers SELF.
            if (m_list && m_list->isVisible() && m_list->currentRow() == 0
                && currentEntry().trimmed() == QLatin1String("SELF"))
                offerSelf();
            return true;   // otherwise nothing taken; the operator types on
        }
        text = row->fullName;
        doctorTyped = false;
        PICK_DR_NAME = row->name;
        DR_CPER = row->cper;
        showText(m_doctor, text);
        if (m_list)
            m_list->hide();
        emit doctorTaken(false);   // the group list follows a pick from the list only
        return true;
    }
    if (e->key() == Qt::Key_Backspace || isCharacter(e)) {
        // Only a character withdraws acceptance; Backspace edits the text but leaves PICK_ACCEPTED
        // as it was.
        if (e->key() != Qt::Key_Backspace)
            PICK_ACCEPTED = false;
        typeAhead(text, doctorTyped, m_doctor, e);
        return true;
    }
    if (e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste))
        return true;   // the box shows the typed text only
    return false;
}

bool DOC_PICK::salesKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        // F2 previews only when no date check is set or it passes; the key is used either way.
        if (!m_dateValid || m_dateValid())
            emit salesPrintPreview();
        return true;
    }
    if (isEnterKey(e)) {
        // A failing date check holds the Enter with nothing changed.
        if (m_dateValid && !m_dateValid())
            return true;
        PICK_OWNER = QStringLiteral("SALE");
        // An empty box takes the list's first row, SELF after load, and saves and prints at once.
        if (SALES_PER_TEXT.trimmed().isEmpty()) {
            showList();
            selectEntry(m_list, 0);
            SALES_PER_TEXT = currentEntry();
            salesTyped = false;
            showText(m_sales, SALES_PER_TEXT);
            if (m_list)
                m_list->hide();
            emit salesSaveAndPrint();
            return true;
        }
        const db::Lookup<DoctorRow> fromList = findDoctor(currentEntry());
        // The typed text is looked up only when the list's entry finds none; either lookup being
        // unread stops the Enter with its message.
        const db::Lookup<DoctorRow> typed = fromList.none() ? findDoctor(SALES_PER_TEXT) : db::Lookup<DoctorRow>{};
        if (fromList.unread() || typed.unread()) {
            msg(fromList.unread() ? fromList.error : typed.error);
            return true;
        }
        if (const auto &row = fromList; row.found()) {
            SALES_PER_TEXT = row->fullName;
            salesTyped = false;
            showText(m_sales, SALES_PER_TEXT);
            if (m_list)
                m_list->hide();
            emit salesSaveAndPrint();
            return true;
        }
        // A match of the typed text only fills the box and hides the list, without
        // salesSaveAndPrint; an unknown text changes nothing.
        if (const auto &row = typed; row.found()) {
            SALES_PER_TEXT = row->fullName;
            salesTyped = false;
            showText(m_sales, SALES_PER_TEXT);
            if (m_list)
                m_list->hide();
        }
        return true;
    }
    if (e->key() == Qt::Key_Backspace || isCharacter(e)) {
        PICK_OWNER = QStringLiteral("SALE");
        typeAhead(SALES_PER_TEXT, salesTyped, m_sales, e);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        // No meaning of its own: like a key that matches nothing.
        PICK_OWNER = QStringLiteral("SALE");
        showList();
        return true;
    }
    if (e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste))
        return true;
    return false;
}

bool DOC_PICK::listKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F3) {
        // Acceptance is set before the quick add opens; takeQuickAdd later fills in the new
        // doctor.
        PICK_ACCEPTED = true;
        emit quickAddRequested();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        emit quitAsked();
        return true;
    }
    if (!isEnterKey(e))
        return false;
    const QString entry = currentEntry();
    const bool self = entry.trimmed() == QLatin1String("SELF");
    // SELF is never looked up, so it is taken as its entry text with cut 0.
    const db::Lookup<DoctorRow> row = self ? db::Lookup<DoctorRow>{} : findDoctor(entry);
    if (row.unread()) {
        // Nothing taken: the list stays on the entry for Enter again.
        msg(row.error);
        return true;
    }
    // Any owner other than SALE, empty included, fills the doctor box.
    if (PICK_OWNER != QLatin1String("SALE")) {
        DR_TEXT = row.found() ? row->fullName : entry;
        doctorTyped = false;
        PICK_DR_NAME = row.found() ? row->name : entry;
        DR_CPER = row.found() ? row->cper : 0;
        showText(m_doctor, DR_TEXT);
        if (m_list)
            m_list->hide();
        // True only for SELF or a known doctor; an entry not found is taken as plain text with
        // false.
        emit doctorTaken(row.found() || self);
    } else {
        SALES_PER_TEXT = row.found() ? row->fullName : entry;
        salesTyped = false;
        showText(m_sales, SALES_PER_TEXT);
        if (m_list)
            m_list->hide();
        emit salesTaken();
    }
    return true;
}

// ---------------------------------------------------------------- SAMP_PICK

SAMP_PICK::SAMP_PICK(QLineEdit *box, QListWidget *list, QString *text, const SampPickOptions &options,
                     QObject *parent)
    : QObject(parent), m_box(box), m_list(list), m_text(text), m_options(options)
{
    // m_text is the owner's string: the box only shows it, and every change here is written
    // through the pointer.
    if (box)
        box->installEventFilter(this);
    if (list)
        list->installEventFilter(this);
}

void SAMP_PICK::refreshBox()
{
    if (!m_box)
        return;
    m_box->setText(*m_text);
    m_box->setCursorPosition(m_text->size());
}

// With no list or no current row, the shared text is emptied.
void SAMP_PICK::takeCurrent()
{
    *m_text = (m_list && m_list->currentItem()) ? m_list->currentItem()->text() : QString();
    refreshBox();
    if (m_list)
        m_list->hide();
}

bool SAMP_PICK::eventFilter(QObject *obj, QEvent *e)
{
    // Passed on after the refresh, so the box still takes focus.
    if (e->type() == QEvent::FocusIn && obj == m_box) {
        refreshBox();
        return QObject::eventFilter(obj, e);
    }
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // The list answers only Escape and Enter; other keys, arrows included, move it as usual.
    if (obj == m_list) {
        if (k->key() == Qt::Key_Escape) {
            emit quitAsked();
            return true;
        }
        if (isEnterKey(k)) {
            if (m_options.enterTakesEntry) {
                takeCurrent();
                emit taken();
            } else {
                emit enterPressed();
            }
            return true;
        }
        return false;
    }
    // the box
    if (k->key() == Qt::Key_F3) {
        emit f3Pressed();
        return true;
    }
    if (k->key() == Qt::Key_Down) {
        // With enterTakesEntry, a match at 2 or later goes to row 1, any other to row 0: 5 gives
        // 1, 1 gives 0; the other mode moves one past the match.
        if (m_options.enterTakesEntry) {
            *m_matchIndex = *m_matchIndex >= 2 ? 1 : 0;
            selectEntry(m_list, *m_matchIndex);
        } else {
            selectEntry(m_list, *m_matchIndex + 1);
        }
        // A hidden list leaves the keys with the box.
        if (m_list && m_list->isVisible())
            m_list->setFocus();
        return true;
    }
    if (isEnterKey(k)) {
        if (!m_options.enterTakesEntry) {
            emit enterPressed();
            return true;
        }
        // With both the shared text and the box empty, row 0 is selected and the code falls
        // through to takeCurrent, which takes it and hides the list again.
        if (m_text->isEmpty() && m_box->text().isEmpty()) {
            if (m_list) {
                m_list->show();
                m_list->raise();
            }
            selectEntry(m_list, 0);
            EMPTY_ENTER_SEEN = true;
        } else if (!(m_list && m_list->currentItem()) || m_options.entryKnown) {
            // No entry chosen, or one the list's owner does not know: the
            // box keeps its text.
            const QString entry = (m_list && m_list->currentItem()) ? m_list->currentItem()->text() : QString();
            if (!(m_list && m_list->currentItem()) || !m_options.entryKnown(entry)) {
                refreshBox();
                if (m_list)
                    m_list->hide();
                emit taken();
                return true;
            }
        }
        // Reached with a known row, with any row when entryKnown is unset, or after an empty
        // Enter.
        takeCurrent();
        emit taken();
        return true;
    }
    // Without enterTakesEntry, Escape is not consumed and reaches the box.
    if (k->key() == Qt::Key_Escape && m_options.enterTakesEntry) {
        emit quitAsked();
        return true;
    }
    if (k->key() == Qt::Key_Backspace || isCharacter(k)) {
        if (m_list) {
            m_list->show();
            m_list->raise();
        }
        // lastMatch is kept across keys here, whereas DOC_PICK restarts it from the text.
        TypeAheadState st{*m_text, lastMatch, *m_matchIndex};
        if (k->key() == Qt::Key_Backspace) {
            // Backspace leaves the match index as it was.
            typeAheadBackspace(st, true);
        } else {
            const TypeAheadResult r = typeAheadKey(listEntries(m_list), st, k->text()[0], m_options.typeAhead);
            // With no row to select and the key unmatched, the last row is selected, e.g. row 9 of
            // ten.
            if (r.select >= 0)
                selectEntry(m_list, r.select);
            else if (!r.matched && m_list && m_list->count() > 0)
                m_list->setCurrentRow(m_list->count() - 1);
            *m_matchIndex = st.matchIndex;
        }
        *m_text = st.typed;
        lastMatch = st.lastMatch;
        refreshBox();
        return true;
    }
    // Delete and Paste are swallowed, so the box changes only through the shared text.
    if (k->key() == Qt::Key_Delete || k->matches(QKeySequence::Paste))
        return true;
    return false;
}
