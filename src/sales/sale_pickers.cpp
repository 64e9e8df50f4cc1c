// The sale register's pickers: the doctor/company and sales-person boxes over
// the list DLIST, the test box over List1, the user list, and the Enter keys
// of the date boxes.
#include "sales/sale_register.h"

#include "common/dialogs.h"
#include "common/quick_date.h"
#include "common/role_gate.h"
#include "layouts/report_preview.h"
#include "common/type_ahead.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "sales/item_reports.h"
#include "settings/doctor_quick_add.h"
#include "data/read_fault.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <cmath>

using sales::pickState;

namespace {


// A key that types a character into a box (Esc counts, as it did there).
bool typesCharacter(const QKeyEvent *e)
{
    // Esc counts as typing: typedChar hands it to the type-ahead as character 27.
    if (e->key() == Qt::Key_Escape)
        return true;
    const QString t = e->text();
    // Printable text with neither Ctrl nor Alt held types. Shortcuts such as Ctrl+V fall through
    // to editsBox instead.
    return !t.isEmpty() && t[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void backspace(QString &typed, QString &lastMatch)
{
    // Backspace runs on the shared type-ahead state with a position of 0. Only typed and lastMatch
    // are copied back, so PICK_POS is left as it was.
    TypeAheadState s{typed, lastMatch, 0};
    typeAheadBackspace(s, true);
    typed = s.typed;
    lastMatch = s.lastMatch;
}

bool editsBox(const QKeyEvent *e)
{
    // Delete, Paste and Cut are swallowed. The box text then changes only through the type-ahead
    // and always equals the typed state.
    return e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
}

// Called only after typesCharacter passed, so text() is non-empty for every key except Esc, which
// becomes character 27.
QChar typedChar(const QKeyEvent *e) { return e->key() == Qt::Key_Escape ? QChar(27) : e->text()[0]; }

void showText(QLineEdit *box, const QString &text)
{
    // The cursor goes to the end, so the next typed character shows after the text.
    box->setText(text);
    box->setCursorPosition(text.size());
}

} // namespace

QString FRMSLR::currentEntry(QListWidget *list) const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->text() : QString();
}

void FRMSLR::selectEntry(QListWidget *list, int index)
{
    if (index >= 0 && index < list->count())
        list->setCurrentRow(index);
}

void FRMSLR::focusIfShown(QWidget *w)
{
    if (w->isVisible())
        w->setFocus();
}

bool FRMSLR::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        // On focus-in, each picker box is refilled from its typed state. A quick-add or a pick
        // made while it was away then shows up. Returning false lets the focus event go on.
        if (obj == TXTINV)
            showText(TXTINV, pickState().DR_TEXT);
        else if (obj == TXT_SALES_PER)
            showText(TXT_SALES_PER, pickState().SALE_TEXT);
        else if (obj == TEXT2)
            showText(TEXT2, pickState().testTyped);
        return false;
    }
    // Only key presses are handled below; every other event goes to the base screen.
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (obj == TXTDT1 && isEnterKey(k)) {
        TXTDT2->setFocus();
        return true;
    }
    if (obj == TXTDT2 && isEnterKey(k)) {
        // Enter on the second date opens the doctor frame and lists the range at once, before any
        // doctor is picked.
        Frame1->show();
        TXTINV->setFocus();
        SLRCAL();
        return true;
    }
    // Each picker handler returns whether it used the key; false lets the widget handle the key
    // itself.
    if (obj == TXTINV)
        return doctorKey(k);
    if (obj == TXT_SALES_PER)
        return salesKey(k);
    if (obj == DLIST)
        return listKey(k);
    if (obj == TEXT2)
        return testKey(k);
    if (obj == List1)
        return testListKey(k);
    // Enter copies the current user. Clicks and arrow keys are taken by the itemSelectionChanged
    // connection.
    if (obj == list3 && isEnterKey(k)) {
        TXTUSER->setText(currentEntry(list3));
        return true;
    }
    return Screen::eventFilter(obj, e);
}

void FRMSLR::typeAhead(QString &typed, QString &lastMatch, QLineEdit *box, QChar key)
{
    DLIST->show();
    // The doctor and sales boxes both type ahead over DLIST and share PICK_POS. The entries are
    // copied from the list on every key.
    QStringList entries;
    for (int i = 0; i < DLIST->count(); ++i)
        entries << DLIST->item(i)->text();
    TypeAheadState st{typed, lastMatch, pickState().PICK_POS};
    const TypeAheadResult r = typeAheadKey(entries, st, key, TypeAheadOptions{MatchMode::Contains, 0, Unmatched::DropKey});
    typed = st.typed;
    lastMatch = st.lastMatch;
    // PICK_POS moves only on a match, so a later Down goes on from the last matched entry.
    // selectEntry ignores an index outside the list.
    if (r.matched)
        pickState().PICK_POS = r.select;
    selectEntry(DLIST, r.select);
    showText(box, typed);
}

bool FRMSLR::doctorKey(QKeyEvent *e)
{
    auto &st = pickState();
    if (e->key() == Qt::Key_Down) {
        // Down marks DLIST as the doctor's, so an Enter in the list fills the doctor. The list
        // gets focus only when it is already shown.
        st.DLIST_OWNER = QStringLiteral("DOCTOR");
        selectEntry(DLIST, st.PICK_POS + 1);
        focusIfShown(DLIST);
        return true;
    }
    if (isEnterKey(e)) {
        doctorEnter();
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        DLIST->show();
        backspace(st.DR_TEXT, st.DR_MATCH_TEXT);
        showText(TXTINV, st.DR_TEXT);
        return true;
    }
    if (typesCharacter(e)) {
        // Typing un-takes the doctor, so the next Enter looks the name up instead of just moving
        // on.
        st.DR_TAKEN = false;
        typeAhead(st.DR_TEXT, st.DR_MATCH_TEXT, TXTINV, typedChar(e));
        return true;
    }
    return editsBox(e);
}

bool FRMSLR::salesKey(QKeyEvent *e)
{
    auto &st = pickState();
    if (e->key() == Qt::Key_Down) {
        st.DLIST_OWNER = QStringLiteral("SALE");
        DLIST->show();
        // From PICK_POS 3 the selection goes to row 4; from PICK_POS 0 it goes to row 0, the blank
        // row.
        selectEntry(DLIST, st.PICK_POS >= 1 ? st.PICK_POS + 1 : 0);
        DLIST->setFocus();
        return true;
    }
    if (isEnterKey(e)) {
        salesEnter();
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        DLIST->show();
        backspace(st.SALE_TEXT, st.SALE_MATCH_TEXT);
        showText(TXT_SALES_PER, st.SALE_TEXT);
        return true;
    }
    if (typesCharacter(e)) {
        typeAhead(st.SALE_TEXT, st.SALE_MATCH_TEXT, TXT_SALES_PER, typedChar(e));
        return true;
    }
    return editsBox(e);
}

void FRMSLR::takeDoctor(const sales::DoctorEntry &d)
{
    auto &st = pickState();
    // Without a looked-up text, the box keeps what was typed.
    if (d.text)
        st.DR_TEXT = *d.text;
    showText(TXTINV, st.DR_TEXT);
    st.PICK_DR_NAME = d.name;
    // DR_CPER is CPER rounded to the nearest whole number (nearbyint, ties to even under the
    // default mode, so 12.5 gives 12). SLR_CUT_PER keeps the exact value. Both are 0 when CPER is
    // null.
    st.DR_CPER = d.cper ? int16_t(std::nearbyint(*d.cper)) : int16_t(0);
    st.SLR_CUT_PER = d.cper.value_or(0);
}

void FRMSLR::takeSalesPerson(const sales::DoctorEntry &d)
{
    auto &st = pickState();
    if (d.text)
        st.SALE_TEXT = *d.text;
    showText(TXT_SALES_PER, st.SALE_TEXT);
}

namespace {

// A look-up that could not run is reported; the screen stays as it was.
std::optional<sales::DoctorEntry> doctorNamed(const QString &name, bool *failed)
{
    QString error;
    auto d = sales::lookUpDoctor(name, &error);
    // A failed read is shown at once and flagged, so callers skip their second look-up and show
    // only one message.
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        *failed = true;
    }
    return d;
}

} // namespace

void FRMSLR::doctorEnter()
{
    auto &st = pickState();
    // A doctor already taken, with text in the box: Enter only moves on to the sales box.
    if (!TXTINV->text().isEmpty() && st.DR_TAKEN) {
        TXT_SALES_PER->setFocus();
        return;
    }
    // An empty box takes the list's first entry and marks it as taken.
    if (TXTINV->text().isEmpty()) {
        DLIST->show();
        selectEntry(DLIST, 0);
        st.DR_TAKEN = true;
        st.DR_TEXT = currentEntry(DLIST);
        st.PICK_DR_NAME = st.DR_TEXT;
        showText(TXTINV, st.DR_TEXT);
        TXT_SALES_PER->setFocus();
        return;
    }
    TEXTA->setText(QStringLiteral("DNMK"));
    bool failed = false;
    // The list's current entry is looked up first, then the typed text. When neither names a DNMK
    // row, nothing changes and the focus stays.
    if (auto d = doctorNamed(currentEntry(DLIST), &failed)) {
        takeDoctor(*d);
        DLIST->hide();
        TXT_SALES_PER->setFocus();
        SLRCAL();
        return;
    }
    if (failed)
        return;
    if (auto d = doctorNamed(st.DR_TEXT, &failed)) {
        takeDoctor(*d);
        TXT_SALES_PER->setFocus();
        SLRCAL();
    }
}

void FRMSLR::salesEnter()
{
    auto &st = pickState();
    // An empty sales box takes the first entry and closes the list; no listing is run for a sales
    // person.
    if (TXT_SALES_PER->text().isEmpty()) {
        DLIST->show();
        selectEntry(DLIST, 0);
        st.SALE_TEXT = currentEntry(DLIST);
        showText(TXT_SALES_PER, st.SALE_TEXT);
        DLIST->hide();
        focusIfShown(Command6);
        return;
    }
    TEXTA->setText(QStringLiteral("DNMK"));
    bool failed = false;
    if (auto d = doctorNamed(currentEntry(DLIST), &failed)) {
        // Only the sales person's text is taken here; the cut percent is left as the doctor set
        // it.
        takeSalesPerson(*d);
        DLIST->hide();
        focusIfShown(Command6);
        return;
    }
    if (failed)
        return;
    if (auto d = doctorNamed(st.SALE_TEXT, &failed)) {
        takeSalesPerson(*d);
        focusIfShown(Command6);
    }
}

bool FRMSLR::listKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F3) {
        // DR_TAKEN is set before quick-add, so the next Enter in the doctor box moves on. The
        // callback sets only state, and the box shows it at its next focus-in.
        pickState().DR_TAKEN = true;
        openDoctorQuickAdd(this, [](const AddedDoctor &d) {
            pickState().DR_TEXT = d.text;
            pickState().PICK_DR_NAME = d.name;
        });
        return true;
    }
    if (isEnterKey(e)) {
        listEnter();
        return true;
    }
    return false;
}

void FRMSLR::listEnter()
{
    auto &st = pickState();
    const QString entry = currentEntry(DLIST);
    // The entry is copied into DR_TEXT whoever owns the list, even when the list belongs to the
    // sales box.
    st.DR_TEXT = entry;
    bool failed = false;
    const auto d = doctorNamed(entry, &failed);
    if (failed)
        return;
    // An entry with no DNMK row is kept as the picked doctor's name, and the list stays open.
    if (!d) {
        st.PICK_DR_NAME = entry;
        return;
    }
    // Any owner other than "SALE", including none set, fills the doctor and runs the listing.
    if (st.DLIST_OWNER != QLatin1String("SALE")) {
        takeDoctor(*d);
        DLIST->hide();
        focusIfShown(Command6);
        SLRCAL();
        return;
    }
    if (d->text)
        st.SALE_TEXT = *d->text;
    showText(TXT_SALES_PER, st.SALE_TEXT);
    // A sales pick sets SLR_CUT_PER from the sales person's CPER. This overwrites the doctor's
    // cut, which the doctor-wise workbook reads.
    st.SLR_CUT_PER = d->cper.value_or(0);
    focusIfShown(Command6);
}

// ---- test picker ----

bool FRMSLR::testKey(QKeyEvent *e)
{
    auto &st = pickState();
    if (e->key() == Qt::Key_Down) {
        List1->show();
        selectEntry(List1, st.PICK_POS + 1);
        List1->setFocus();
        return true;
    }
    if (isEnterKey(e)) {
        // Enter after the list was opened by Enter, with text in the box, does nothing. Enter on
        // an empty box opens the list at its first row. Every other Enter looks the test up.
        if (!TEXT2->text().isEmpty() && st.testListOpened)
            return true;
        if (TEXT2->text().isEmpty() && !st.testListOpened) {
            List1->show();
            selectEntry(List1, 0);
            st.testListOpened = true;
            return true;
        }
        testLookUp(currentEntry(List1), true);
        return true;
    }
    if (e->key() == Qt::Key_Backspace) {
        List1->show();
        backspace(st.testTyped, st.testAccepted);
        showText(TEXT2, st.testTyped);
        return true;
    }
    if (typesCharacter(e)) {
        List1->show();
        // Typing clears testListOpened, so the next Enter looks the test up.
        st.testListOpened = false;
        QStringList entries;
        for (int i = 0; i < List1->count(); ++i)
            entries << List1->item(i)->text();
        // The test type-ahead shares PICK_POS with the DLIST pickers.
        TypeAheadState ta{st.testTyped, st.testAccepted, st.PICK_POS};
        const TypeAheadResult r =
            typeAheadKey(entries, ta, typedChar(e), TypeAheadOptions{MatchMode::Contains, 0, Unmatched::DropKey});
        st.testTyped = ta.typed;
        st.testAccepted = ta.lastMatch;
        if (r.matched)
            st.PICK_POS = r.select;
        selectEntry(List1, r.select);
        showText(TEXT2, st.testTyped);
        return true;
    }
    return editsBox(e);
}

bool FRMSLR::testListKey(QKeyEvent *e)
{
    // List1 handles only Enter; every other key goes to the list. An Enter here tries the current
    // entry and never the typed text.
    if (!isEnterKey(e))
        return false;
    testLookUp(currentEntry(List1), false);
    return true;
}

void FRMSLR::testLookUp(const QString &name, bool tryTyped)
{
    // The item's order slip is printed: asked as the register's other prints.
    if (!roleLetsThrough(QStringLiteral("FRMSLR")))
        return;
    // The guard lasts until the look-up returns, which covers the order-slip preview ITCAL_D
    // opens.
    const rpt::PreviewsAskRole previews(QStringLiteral("FRMSLR"));
    auto &st = pickState();
    TEXTA->setText(QStringLiteral("BNMK"));
    QString error;
    auto found = sales::lookUpTest(name, &error);
    // The typed text is tried only when the entry found nothing without an error, and only from
    // the test box.
    if (!found && error.isEmpty() && tryTyped)
        found = sales::lookUpTest(st.testTyped, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    if (!found)
        return;
    // The found name replaces the typed text, and TEXT2 shows it before ITCAL_D reads the box.
    st.testTyped = *found;
    showText(TEXT2, st.testTyped);
    sales::ITCAL_D(TXTDT1->text(), TXTDT2->text(), TEXT2->text());
}
