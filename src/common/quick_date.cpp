#include "common/quick_date.h"
#include "data/db.h"

#include "common/ui.h"
#include "common/dialogs.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
bool isSeparator(QChar c) { return c == ' ' || c == '/' || c == '-' || c == '.'; }

// A one- or two-digit year: 0-29 fall in 2000-2029, 30-99 in 1930-1999.
int centuryOf(int y) { return y < 30 ? 2000 + y : 1900 + y; }

// The year of a field of one, two or four digits; 0 when it is none.
int yearOf(QStringView digits)
{
    const int y = digits.toInt();
    switch (digits.size()) {
    case 1:
    case 2: return centuryOf(y);
    case 4: return y;
    default: return 0;
    }
}

struct Fields {
    QList<QStringView> numbers;
    bool ok = false;
};

// The digit fields of a typed date, up to three, parted by separators; what
// follows the third is not read. Any other character before it is no date.
Fields fieldsOf(QStringView t)
{
    Fields f;
    qsizetype i = 0;
    while (i < t.size() && f.numbers.size() < 3) {
        const qsizetype start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        if (i == start)
            return f;   // a field that is no number
        f.numbers << t.mid(start, i - start);
        if (f.numbers.size() == 3)
            break;
        while (i < t.size() && isSeparator(t[i]))
            ++i;
        if (i < t.size() && !isDigit(t[i]))
            return f;
    }
    f.ok = !f.numbers.isEmpty();
    return f;
}

std::optional<QDate> made(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1000)
        return std::nullopt;
    return d;
}

// Reads the typed date; `wholeDate` asks for the year too.
std::optional<QDate> readDate(const QString &typed, const QDate &today, bool wholeDate)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || !isDigit(t[0]))
        return std::nullopt;

    bool digitsOnly = true;
    for (const QChar c : t)
        digitsOnly = digitsOnly && isDigit(c);
    if (digitsOnly) {
        const QStringView v(t);
        switch (t.size()) {
        case 1:
        case 2:
            if (wholeDate)
                return std::nullopt;
            return made(today.year(), today.month(), v.toInt());
        case 3:
        case 4:
            if (wholeDate)
                return std::nullopt;
            return made(today.year(), v.mid(2).toInt(), v.left(2).toInt());
        case 6: return made(yearOf(v.mid(4, 2)), v.mid(2, 2).toInt(), v.left(2).toInt());
        case 8: return made(v.mid(4, 4).toInt(), v.mid(2, 2).toInt(), v.left(2).toInt());
        default: return std::nullopt;
        }
    }

    const Fields f = fieldsOf(t);
    if (!f.ok)
        return std::nullopt;
    const QList<QStringView> &n = f.numbers;
    if (n[0].size() == 4) {   // yyyy-MM-dd
        if (n.size() < 3 || n[1].size() > 2 || n[2].size() > 2)
            return std::nullopt;
        return made(n[0].toInt(), n[1].toInt(), n[2].toInt());
    }
    if (n[0].size() > 2 || (n.size() > 1 && n[1].size() > 2))
        return std::nullopt;
    // A box's year is whole: two digits or four (a masked box half filled,
    // "05/11/2", is no date).
    if (wholeDate && (n.size() < 3 || (n[2].size() != 2 && n[2].size() != 4)))
        return std::nullopt;
    const int day = n[0].toInt();
    const int month = n.size() > 1 ? n[1].toInt() : today.month();
    const int year = n.size() > 2 ? yearOf(n[2]) : today.year();
    if (year == 0)
        return std::nullopt;
    return made(year, month, day);
}

// A text with the shape of a whole date: eight digits, or day, month and a
// four-digit year apart ("31/02/2026"), whether or not it is a real date.
bool wholeDateShape(const QString &text)
{
    const QString t = text.trimmed();
    bool digitsOnly = !t.isEmpty();
    for (const QChar c : t)
        digitsOnly = digitsOnly && isDigit(c);
    if (digitsOnly)
        return t.size() == 8;
    const Fields f = fieldsOf(t);
    return f.ok && f.numbers.size() == 3 && f.numbers[0].size() <= 2 && f.numbers[1].size() <= 2
           && f.numbers[2].size() == 4 && t.endsWith(f.numbers[2]);
}

// A digit typed at the end of a whole date begins a new one.
bool beginsNewDate(const QLineEdit *box, const QKeyEvent *e)
{
    return isTypedCharacter(e) && isDigit(e->text().at(0)) && !box->hasSelectedText()
           && box->cursorPosition() == box->text().size() && wholeDateShape(box->text());
}

// A box's date refused as the box was left by a click, not yet said: the
// command of the button clicked says it (and does nothing), else it is said
// once the click is over.
const char *const REFUSED_ON_LEAVE = "dateRefusedOnLeave";

void markRefused(QLineEdit *box) { box->setProperty(REFUSED_ON_LEAVE, true); }

bool takeRefusal(QLineEdit *box)
{
    if (!box || !box->property(REFUSED_ON_LEAVE).toBool())
        return false;
    box->setProperty(REFUSED_ON_LEAVE, QVariant());
    return true;
}

} // namespace

std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today) { return readDate(typed, today, false); }

QDate dateFromBox(const QString &text)
{
    const auto d = readDate(text, QDate::currentDate(), true);
    return d ? *d : QDate();
}

std::optional<FromTo> readFromTo(const QString &fromBox, const QString &toBox)
{
    const FromTo r{dateFromBox(fromBox), dateFromBox(toBox)};
    if (!r.from.isValid() || !r.to.isValid() || r.from > r.to)
        return std::nullopt;
    return r;
}

std::optional<FromTo> takeDateRange(QLineEdit *fromBox, QLineEdit *toBox)
{
    // Both marks go: the refusal is said once.
    const bool fromRefused = takeRefusal(fromBox);
    const bool toRefused = takeRefusal(toBox);
    QLineEdit *fault = fromRefused ? fromBox : toRefused ? toBox : nullptr;
    if (!fault) {
        const QDate from = dateFromBox(fromBox->text());
        const QDate to = dateFromBox(toBox->text());
        if (!from.isValid())
            fault = fromBox;
        else if (!to.isValid() || from > to)
            fault = toBox;
        else
            return FromTo{from, to};
    }
    msg(DATE_NOT_CORRECT_MESSAGE);
    if (fault->isVisible())
        fault->setFocus();
    return std::nullopt;
}

void DateTextBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason)
        selectAll();
}

void DateTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QLineEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && !hasSelectedText())
        selectAll();
}

void DateTextBox::keyPressEvent(QKeyEvent *e)
{
    // Nothing typed after a whole date makes a date: a digit begins anew.
    if (beginsNewDate(this, e))
        selectAll();
    QLineEdit::keyPressEvent(e);
}

MaskedDateBox::MaskedDateBox(QWidget *parent) : DateTextBox(parent)
{
    setInputMask(QStringLiteral("99/99/9999"));
}

void MaskedDateBox::keyPressEvent(QKeyEvent *e)
{
    // The mask drops a digit typed at its end; here it begins a new date.
    if (isTypedCharacter(e) && isDigit(e->text().at(0)) && !hasSelectedText()
        && cursorPosition() >= displayText().size())
        selectAll();
    DateTextBox::keyPressEvent(e);
}

void MaskedDateBox::focusOutEvent(QFocusEvent *e)
{
    // A date typed short ("1 /11/26") shows whole once the box is left.
    const QDate d = date();
    if (d.isValid() && text() != d.toString(QStringLiteral("dd/MM/yyyy")))
        setDate(d);
    DateTextBox::focusOutEvent(e);
}

void MaskedDateBox::setDate(const QDate &d)
{
    if (d.isValid())
        setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clearDate();
}

QDate MaskedDateBox::date() const { return dateFromBox(text()); }

void MaskedDateBox::clearDate()
{
    setText(QString());
    setCursorPosition(0);   // a date typed next fills the box from its start
}

QuickDateBox::QuickDateBox(QLineEdit *dateBox, QWidget *parent)
    : QLineEdit(parent), m_dateBox(dateBox)
{
}

QuickDateBox::QuickDateBox(const QuickDateOptions &options, QWidget *parent)
    : QLineEdit(parent), m_options(options)
{
    hide();
}

void QuickDateBox::open()
{
    if (m_dateBox)
        setGeometry(m_dateBox->geometry());
    show();
    raise();
    setFocus();
}

void QuickDateBox::serve(QLineEdit *dateBox)
{
    if (dateBox)
        dateBox->installEventFilter(this);
}

void QuickDateBox::openOver(QLineEdit *dateBox, const QString &typed)
{
    // A box left hidden by an unfinished entry elsewhere shows again.
    if (m_dateBox && m_dateBox != dateBox)
        m_dateBox->show();
    m_dateBox = dateBox;
    open();
    setText(typed);
    setCursorPosition(static_cast<int>(typed.size()));
    if (dateBox)
        dateBox->hide();
}

bool QuickDateBox::writeDate(const QDate &today)
{
    const auto d = QUICK_DATE(text(), today);
    if (!d)
        return false;
    if (m_dateBox) {
        m_dateBox->setText(d->toString(QStringLiteral("dd/MM/yyyy")));
        m_dateBox->show();
    }
    return true;
}

void QuickDateBox::refuse()
{
    m_taking = true;
    msg(DATE_NOT_CORRECT_MESSAGE);
    m_taking = false;
    setFocus();
}

bool QuickDateBox::take(const QDate &today)
{
    if (!writeDate(today)) {
        refuse();
        return false;
    }
    m_taking = true;
    // The focus is placed before the typed box hides, so that it never
    // passes through the boxes between.
    QWidget *to = m_options.stayInDateBox || !m_next ? static_cast<QWidget *>(m_dateBox) : m_next.data();
    if (to)
        to->setFocus();
    hide();
    m_taking = false;
    QPointer<QLineEdit> box = m_dateBox;
    emit dateTaken(box);
    if (m_options.enterGoesOn && box && box->hasFocus()) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(box, &enter);
    }
    return true;
}

void QuickDateBox::endTyping()
{
    hide();
    if (m_dateBox)
        m_dateBox->show();
}

bool QuickDateBox::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress && isVisible()) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool tab = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab)
                         && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (tab) {
            // Tab takes the date and goes on from the date box, as Tab there
            // does; a text that is no date is said and the date box shows
            // its date again, with the focus.
            const bool taken = writeDate(QDate::currentDate());
            m_taking = true;
            QPointer<QLineEdit> box = m_dateBox;
            if (box) {
                box->show();
                box->setFocus();
            }
            hide();
            if (!taken)
                msg(DATE_NOT_CORRECT_MESSAGE);
            m_taking = false;
            if (taken && box) {
                QKeyEvent again(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QCoreApplication::sendEvent(box, &again);
            }
            return true;
        }
    }
    return QLineEdit::event(e);
}

void QuickDateBox::keyPressEvent(QKeyEvent *e)
{
    if (isEnterKey(e->key())) {
        take();
        return;
    }
    // A digit after a whole date, refused or not, begins a new date.
    if (beginsNewDate(this, e))
        selectAll();
    QLineEdit::keyPressEvent(e);
}

void QuickDateBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A message box or another window taking the focus is not the operator
    // leaving the box.
    if (m_taking || !isVisible())
        return;
    const auto reason = e->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // Left by a click or by the program: a typed date is taken, the focus
    // staying where it went; a text that is no date leaves the date box as
    // it was, and a click away from it is told and brings the focus back to
    // the box, so that neither the next keys nor Enter reach what was clicked.
    const bool taken = writeDate(QDate::currentDate());
    QPointer<QLineEdit> box = m_dateBox;
    endTyping();
    if (taken || !box || (reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason))
        return;
    // A button clicked to leave the box runs no command over the date it
    // shows again: its command finds the mark and says the refusal.
    markRefused(box);
    db::later(this, [this, box] {
        if (!takeRefusal(box) || !window()->isVisible())
            return;
        msg(DATE_NOT_CORRECT_MESSAGE);
        if (box && box->isVisible())
            box->setFocus();
    });
}

bool QuickDateBox::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *k = static_cast<QKeyEvent *>(e);
        if (box && isTypedCharacter(k)) {
            // A character begins a new date.
            openOver(box, k->text());
            return true;
        }
        const bool edits = k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete
                           || k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Paste);
        if (box && edits && !box->isReadOnly()) {
            // The box's date is edited in the typed box, from where the
            // cursor or the selection stands.
            const bool selected = box->hasSelectedText();
            const int start = selected ? box->selectionStart() : box->cursorPosition();
            const int length = selected ? box->selectionLength() : 0;
            openOver(box, box->text());
            if (selected)
                setSelection(start, length);
            else
                setCursorPosition(start);
            QKeyEvent again(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(this, &again);
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, e);
}
