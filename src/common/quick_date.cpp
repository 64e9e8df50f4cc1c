#include "common/quick_date.h"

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

} // namespace

std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today)
{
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

void MaskedDateBox::clearDate() { setText(QString()); }

QuickDateBox::QuickDateBox(QLineEdit *dateBox, QWidget *parent)
    : QLineEdit(parent), m_dateBox(dateBox)
{
}

void QuickDateBox::open()
{
    if (m_dateBox)
        setGeometry(m_dateBox->geometry());
    show();
    raise();
    setFocus();
}

bool QuickDateBox::take(const QDate &today)
{
    const auto d = QUICK_DATE(text(), today);
    if (!d) {
        msg(QStringLiteral("DATE IS NOT CORRECT"));
        setFocus();
        return false;
    }
    if (m_dateBox) {
        m_dateBox->setText(d->toString(QStringLiteral("dd/MM/yyyy")));
        m_dateBox->show();
    }
    hide();
    if (m_next)
        m_next->setFocus();
    return true;
}

void QuickDateBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        take();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
