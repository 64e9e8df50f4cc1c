/*
 * Ties a line edit to a list of doctor names so the box always shows DR_TEXT and is never edited
 * directly: keys in the box go through boxKey, which changes DR_TEXT and searches the list by
 * prefix, and keys in the list go through listKey. Enter in the box looks up the typed text, and
 * Enter in the list takes the current entry; PICK_DR_NAME keeps the name picked. m_selecting
 * brackets every row change made by code so currentRowChanged does not treat it as a move by hand.
 * The options switch single behaviours per screen, and onChosen, onConfirmed and onUp tell the
 * screen what happened.
 */
#include "results/report_doctor_pick.h"

#include "common/dialogs.h"
#include "common/pick_lists.h"
#include "common/role_gate.h"
#include "common/screens.h"
#include "common/text.h"
#include "common/type_ahead.h"
#include "data/db.h"
#include "data/process_values.h"
#include "settings/doctor_quick_add.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace results {

ReportDoctorPick::ReportDoctorPick(QLineEdit *box, QListWidget *list, const DoctorPickOptions &options,
                                   QObject *parent)
    : QObject(parent), m_box(box), m_list(list), m_options(options)
{
    // Both filters send key presses through eventFilter, so typed letters never reach the box's
    // own editing.
    box->installEventFilter(this);
    list->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] { showDoctorText(); });
    if (options.hideWhenLeft) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // The list hides when the focus moves to another widget of the same window, unless
            // that widget is listed in m_keepFor.
            if (!m_list || !m_box || !m_list->isVisible() || !now || now == m_box || now == m_list)
                return;
            // A question box or another window taking the focus is no leaving.
            if (now->window() != m_box->window())
                return;
            for (const auto &w : m_keepFor)
                if (w == now)
                    return;
            m_list->hide();
        });
    }
    connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Moving through the list by hand takes its entry; a selection made
        // by the pick itself does not.
        if (m_selecting)
            return;
        m_keepOnEnter = false;
        if (!m_options.pickSetsName || !m_list->isVisible())
            return;
        // With pickSetsName, each move by hand sets PICK_DR_NAME to the entry's text, or empties
        // it when no row is current.
        PICK_DR_NAME = row >= 0 && m_list->item(row) ? m_list->item(row)->text() : QString();
    });
}

bool ReportDoctorPick::load()
{
    QString error;
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME"), {}, &error);
    // A failed read keeps a list that already holds entries; an empty list is still rebuilt,
    // holding at most " SELF".
    if (!error.isEmpty() && m_list->count() > 0)
        return false;
    // Without m_selecting, the clear's row change would count as a move by hand and empty
    // PICK_DR_NAME.
    m_selecting = true;
    m_list->clear();
    m_selecting = false;
    if (m_options.selfEntry)
        m_list->addItem(QStringLiteral(" SELF"));
    for (const db::Row &r : rows) {
        if (r[0].isNull())
            continue;
        m_list->addItem(txt::trimRight(r[0].toString()));
    }
    return error.isEmpty();
}

QStringList ReportDoctorPick::entries() const { return listEntries(m_list); }

void ReportDoctorPick::showDoctorText()
{
    // m_settingText stops the recursion: setText fires textChanged, which calls back here.
    if (m_settingText || !m_box)
        return;
    if (m_box->text() == DR_TEXT)
        return;
    m_settingText = true;
    m_box->setText(DR_TEXT);
    m_settingText = false;
}

void ReportDoctorPick::takeLoadedDoctor(const QString &doctorText)
{
    // The list as it stands now: a doctor added since the screen opened is on it.
    load();
    DR_TEXT = doctorText;
    const int first = m_options.selfEntry ? 1 : 0;
    const QStringList names = entries();
    // The stored text chooses PICK_DR_NAME: the doctor it names; else, with entrySetsUnknownName,
    // the text itself when an entry reads exactly so; else nothing.
    if (const auto row = doctorOfText(doctorText); row.found()) {
        PICK_DR_NAME = row->name;
    } else if (row.unread()) {
        // The stored doctor stays shown; no name is guessed for it (the act
        // that loads tells the read once).
        PICK_DR_NAME.clear();
    } else if (m_options.entrySetsUnknownName && names.indexOf(doctorText) >= 0) {
        PICK_DR_NAME = doctorText;   // " SELF"
    } else {
        PICK_DR_NAME.clear();
    }
    // No entry of another visit's pick stays current.
    int at = PICK_DR_NAME.isEmpty() ? -1 : names.indexOf(PICK_DR_NAME, first);
    if (at < 0)
        at = names.indexOf(doctorText);
    // A non-blank text found on no row is kept so that enterFromInvestigation can leave it
    // unpicked.
    m_unlistedDoctor = at < 0 && !doctorText.trimmed().isEmpty() ? doctorText : QString();
    m_keepOnEnter = false;
    m_selecting = true;
    m_list->setCurrentRow(at);
    m_selecting = false;
    showDoctorText();
}

void ReportDoctorPick::showList()
{
    m_list->show();
    m_list->raise();
}

void ReportDoctorPick::select(int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    m_selecting = true;
    m_list->setCurrentRow(index);
    m_selecting = false;
}

void ReportDoctorPick::enterFromInvestigation()
{
    ProcessValues &p = pv();
    // PICK_ACCEPTED, set when the quick add opens from the list, makes this Enter take the doctor
    // as chosen without showing the list.
    if (PICK_ACCEPTED) {
        showDoctorText();
        PICK_ACCEPTED = false;
        if (onChosen)
            onChosen();
        return;
    }
    showList();
    const int first = m_options.selfEntry ? 1 : 0;
    // The search starts past " SELF", and each entry that does not match sets DR_FOUND false.
    for (int i = first; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == PICK_DR_NAME) {
            select(i);
            p.DR_FOUND = true;
            m_list->setFocus();
            return;
        }
        p.DR_FOUND = false;
    }
    if (p.DR_FOUND)
        return;   // nothing but " SELF" and an earlier search found its doctor
    if (!m_unlistedDoctor.isEmpty() && DR_TEXT == m_unlistedDoctor) {
        // The loaded doctor is on no entry: none is current, and Enter keeps him.
        m_selecting = true;
        m_list->setCurrentRow(-1);
        m_list->setFocus();
        // The row is set to -1 again once the list has the focus, in case taking the focus made a
        // row current.
        m_list->setCurrentRow(-1);
        m_selecting = false;
        m_keepOnEnter = true;
        return;
    }
    // Otherwise the first row is current (" SELF" where it is shown).
    select(0);
    m_list->setFocus();
}

void ReportDoctorPick::lookUpTyped()
{
    // When both are empty, emptyEnterMovesOn lets the screen move on with no doctor; otherwise
    // only the list hides.
    if (m_box->text().isEmpty() && DR_TEXT.isEmpty()) {
        m_list->hide();
        if (m_options.emptyEnterMovesOn) {
            if (onConfirmed)
                onConfirmed();
            else if (onChosen)
                onChosen();
        }
        return;
    }
    const auto row = findDoctor(DR_TEXT);
    if (row.unread()) {
        msg(row.error);   // nothing taken; the box keeps what was typed
        return;
    }
    // An unfound text stays in DR_TEXT as typed. When onConfirmed is set, it is called in place of
    // onChosen.
    if (row.found())
        DR_TEXT = row->fullName;
    showDoctorText();
    m_list->hide();
    if (onConfirmed)
        onConfirmed();
    else if (onChosen)
        onChosen();
}

void ReportDoctorPick::pickFromList()
{
    if (m_keepOnEnter) {
        // Nothing picked: the loaded doctor stays.
        m_keepOnEnter = false;
        m_list->hide();
        showDoctorText();
        if (onChosen)
            onChosen();
        return;
    }
    // With no current row, the text shown is looked up.
    const QString picked = m_list->currentItem() ? m_list->currentItem()->text() : DR_TEXT;
    const auto row = findDoctor(picked);
    if (row.unread()) {
        msg(row.error);   // nothing taken: the list stays on the entry
        return;
    }
    DR_TEXT = picked;
    if (row.found()) {
        DR_TEXT = row->fullName;
        if (m_options.pickSetsName)
            PICK_DR_NAME = row->name;
    } else if (m_options.pickSetsName && m_options.entrySetsUnknownName) {
        PICK_DR_NAME = DR_TEXT;
    }
    m_list->hide();
    showDoctorText();
    if (onChosen)
        onChosen();
}

void ReportDoctorPick::typeAhead(QChar c)
{
    showList();
    // With letterStartsSearch, a letter typed after any text starts a new search alone. Otherwise
    // it extends the text: "RA" plus "M" searches "RAM", or only "R" without wholeTextSearch.
    if (m_options.letterStartsSearch && !DR_TEXT.trimmed().isEmpty())
        DR_TEXT = c;
    else
        DR_TEXT += c;
    showDoctorText();
    QString key = txt::trimRight(DR_TEXT);
    if (!m_options.wholeTextSearch)
        key = key.left(1);
    // The first entry is never found by typing.
    const int found = key.isEmpty() ? -1 : findEntry(entries(), key, MatchMode::Prefix, 1);
    if (found >= 0) {
        select(found);
        m_list->scrollToItem(m_list->item(found), QAbstractItemView::PositionAtTop);
        // The match is kept for Down, which starts from LIST_MATCH_POS, and for Backspace, which
        // resets DR_MATCH_TEXT.
        DR_MATCH_TEXT = DR_TEXT.left(key.size());
        LIST_MATCH_POS = found;
    } else if (m_options.unmatchedStaysInBox) {
        // With unmatchedStaysInBox, no match makes the last entry current and leaves the focus in
        // the box.
        select(m_list->count() - 1);
        return;
    } else {
        select(0);
    }
    m_list->setFocus();
}

void ReportDoctorPick::openQuickAdd()
{
    // The role of the user verified on the user master, as stored now.
    const QString role = m_options.quickAddRole;
    // With quickAddRole set, only a verified user of exactly that role may add a doctor; anyone
    // else is refused.
    if (!role.isEmpty()
        && !roleLetsThrough(verifiedUserRole(), [role](const QString &r) { return r == role; },
                            QStringLiteral("You  are not Authorised")))
        return;
    // Setting PICK_ACCEPTED makes the next enterFromInvestigation take the added doctor.
    if (m_options.f3InList)
        PICK_ACCEPTED = true;
    openDoctorQuickAdd(this, [this](const AddedDoctor &d) {
        DR_TEXT = d.text;
        PICK_DR_NAME = d.name;
        showDoctorText();
    });
}

bool ReportDoctorPick::boxKey(int key, const QString &text)
{
    switch (key) {
    case Qt::Key_Up:
        if (onUp)
            onUp();
        return true;
    case Qt::Key_Down: {
        const int current = m_list->currentRow();
        // Down goes to the row after the last prefix match when the current row lies past it
        // (match 3, current 5 gives row 4), else to the first row.
        if (LIST_MATCH_POS < current) {
            if (LIST_MATCH_POS + 1 < m_list->count())
                select(LIST_MATCH_POS + 1);
        } else {
            select(0);
        }
        showList();
        m_list->setFocus();
        return true;
    }
    case Qt::Key_F12:
        // F12 is swallowed even when f12Clears is off.
        if (!m_options.f12Clears)
            return true;
        DR_TEXT.clear();
        showDoctorText();
        return true;
    case Qt::Key_F3:
        // F3 opens the quick add from the box only when the list does not own that key.
        if (!m_options.f3InList)
            openQuickAdd();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        lookUpTyped();
        return true;
    case Qt::Key_Backspace: {
        showList();
        const int n = DR_TEXT.trimmed().size();
        // Backspace shortens the text to one less than its trimmed length, or, with
        // backspaceEmpties, clears it; DR_MATCH_TEXT follows.
        if (n > 0 && !m_options.backspaceEmpties) {
            DR_TEXT = DR_TEXT.left(n - 1);
            DR_MATCH_TEXT = DR_TEXT;
        } else {
            DR_TEXT.clear();
            DR_MATCH_TEXT.clear();
        }
        showDoctorText();
        return true;
    }
    default:
        break;
    }
    // Single printable characters, which excludes control codes and DEL, feed the search.
    if (text.size() == 1 && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127) {
        typeAhead(text.at(0));
        return true;
    }
    // Other keys that would edit the box change nothing: it shows DR_TEXT.
    return !text.isEmpty() && key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
}

bool ReportDoctorPick::listKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickFromList();
        return true;
    case Qt::Key_F3:
        if (m_options.f3InList)
            openQuickAdd();
        return true;
    default:
        // Other keys go on to the list, so arrows and paging still move through it.
        return false;
    }
}

bool ReportDoctorPick::eventFilter(QObject *obj, QEvent *e)
{
    // Focus entering the box refreshes it to DR_TEXT, and the event still passes on.
    if (obj == m_box && e->type() == QEvent::FocusIn)
        showDoctorText();
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (obj == m_box)
        return boxKey(k->key(), k->text());
    if (obj == m_list)
        return listKey(k->key());
    return QObject::eventFilter(obj, e);
}

} // namespace results
