#include "common/quick_date.h"

#include "common/ui.h"
#include "common/dialogs.h"

#include <QKeyEvent>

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
    if (wholeDate && n.size() < 3)
        return std::nullopt;
    const int day = n[0].toInt();
    const int month = n.size() > 1 ? n[1].toInt() : today.month();
    const int year = n.size() > 2 ? yearOf(n[2]) : today.year();
    if (year == 0)
        return std::nullopt;
    return made(year, month, day);
}

} // namespace

std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today) { return readDate(typed, today, false); }

QDate dateFromBox(const QString &text)
{
    const auto d = readDate(text, QDate::currentDate(), true);
    return d ? *d : QDate();
}

MaskedDateBox::MaskedDateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999"));
}

void MaskedDateBox::focusOutEvent(QFocusEvent *e)
{
    // A date typed short ("1 /11/26") shows whole once the box is left.
    const QDate d = date();
    if (d.isValid() && text() != d.toString(QStringLiteral("dd/MM/yyyy")))
        setDate(d);
    QLineEdit::focusOutEvent(e);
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

bool QuickDateBox::take(const QDate &today)
{
    const auto d = QUICK_DATE(text(), today);
    if (!d) {
        m_taking = true;
        msg(QStringLiteral("DATE IS NOT CORRECT"));
        m_taking = false;
        setFocus();
        return false;
    }
    m_taking = true;
    if (m_dateBox) {
        m_dateBox->setText(d->toString(QStringLiteral("dd/MM/yyyy")));
        m_dateBox->show();
    }
    if (m_options.stayInDateBox && m_dateBox)
        m_dateBox->setFocus();
    hide();
    if (!m_options.stayInDateBox && m_next)
        m_next->setFocus();
    m_taking = false;
    emit dateTaken(m_dateBox);
    return true;
}

void QuickDateBox::endTyping()
{
    hide();
    if (m_dateBox)
        m_dateBox->show();
}

void QuickDateBox::keyPressEvent(QKeyEvent *e)
{
    if (isEnterKey(e->key())) {
        take();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void QuickDateBox::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    // A message box or another window taking the focus is not the operator
    // leaving the box.
    if (!m_options.endOnFocusLoss || m_taking || !isVisible())
        return;
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    endTyping();
}

bool QuickDateBox::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        auto *k = static_cast<QKeyEvent *>(e);
        const bool moves = isEnterKey(k) || k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (box && !moves && !k->text().isEmpty()) {
            openOver(box, k->text());
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, e);
}
