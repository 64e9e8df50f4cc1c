#include "common/quick_date.h"

#include "common/ui.h"
#include "common/dialogs.h"

#include <QKeyEvent>

namespace {

// A field of digits (blanks around allowed) as a number.
std::optional<int> field(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return t.toInt();
}

// The leading number of a field: blanks skipped, then the digits up to the
// first other character; nothing when it does not start with a digit.
std::optional<int> leadingNumber(const QString &s, int *digits = nullptr)
{
    int i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    int n = 0, count = 0;
    for (; i < s.size() && s[i].isDigit() && s[i].unicode() < 128 && count < 9; ++i, ++count)
        n = n * 10 + (s[i].unicode() - '0');
    if (digits)
        *digits = count;
    if (count == 0)
        return std::nullopt;
    return n;
}

// Digits only, no blanks.
std::optional<int> digitsOnly(const QString &s)
{
    if (s.isEmpty())
        return std::nullopt;
    for (const QChar c : s)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return s.toInt();
}

// A one- or two-digit year: 0-29 fall in 2000-2029, 30-99 in 1930-1999.
int centuryOf(int y) { return y < 30 ? 2000 + y : 1900 + y; }

std::optional<QDate> shortShapes(const QString &typed, const QDate &today)
{
    const int n = static_cast<int>(typed.size());
    const auto day = leadingNumber(typed.left(2));
    if (!day)
        return std::nullopt;
    std::optional<int> month = today.month();
    int year = today.year();
    if (n == 3)
        month = digitsOnly(typed.mid(2, 1));
    else if (n == 4)
        month = digitsOnly(typed.mid(2, 2));
    else if (n == 5 || n >= 7)
        month = digitsOnly(typed.mid(3, 2));
    else if (n == 6)
        month = digitsOnly(typed.mid(2, 2));
    if (!month)
        return std::nullopt;
    if (n == 6) {
        const auto y = digitsOnly(typed.mid(4, 2));
        if (!y)
            return std::nullopt;
        year = centuryOf(*y);
    } else if (n >= 7) {
        int digits = 0;
        const auto y = leadingNumber(typed.mid(6, 4), &digits);
        if (!y || digits == 3)
            return std::nullopt;
        year = digits <= 2 ? centuryOf(*y) : *y;
    }
    const QDate d(year, *month, *day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace

std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today, DateShapes shapes)
{
    if (shapes == DateShapes::Short)
        return shortShapes(typed, today);

    const auto day = field(typed.left(2));
    if (!day)
        return std::nullopt;
    int month = today.month();
    if (typed.size() > 2) {
        const auto m = field(typed.mid(3, 2));
        if (!m)
            return std::nullopt;
        month = *m;
    }
    int year = today.year();
    if (typed.size() > 6) {
        const QString yText = typed.mid(6, 4).trimmed();
        const auto y = field(yText);
        if (!y)
            return std::nullopt;
        if (yText.size() <= 2)
            year = 2000 + *y;
        else if (yText.size() == 4)
            year = *y;
        else
            return std::nullopt;
    }
    const QDate d(year, month, *day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QDate dateFromBox(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

MaskedDateBox::MaskedDateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999"));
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
    const auto d = QUICK_DATE(text(), today, m_options.shapes);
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
