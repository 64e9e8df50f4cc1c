/*
 * Writes an amount in words with Indian grouping. Each call builds a Words object, which reads NUM
 * into a hash of the words for 0 to 99 and falls back to numberWords() for any number NUM leaves
 * empty. whole() splits the rupees into Crore, lakh, Thousand, Hundred and the last two digits.
 * NTOWORD rounds the amount to paise, joins the rupees and paise words with " and ", and gives no
 * words when the read of NUM is held up.
 */
#include "billing/amount_words.h"

#include "data/db.h"
#include "data/seed.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace billing {
namespace {

class Words {
public:
    explicit Words(QString *error = nullptr)
    {
        for (const db::Row &r : db::rows(db::File::Data, "SELECT num1, num2 FROM NUM ORDER BY num1", {}, error))
            m_num.insert(static_cast<int>(db::number(r[0])), db::text(r[1]).trimmed());
    }
    // The word for 0..99: NUM's row, else the installation's word.
    QString operator()(int n) const
    {
        const QString w = m_num.value(n);
        if (!w.isEmpty())
            return w;
        static const QStringList builtIn = numberWords();
        return n >= 0 && n < builtIn.size() ? builtIn[n] : QString();
    }

    // A whole number above 0; groups that are 0 say nothing.
    QString whole(qint64 n) const
    {
        QStringList parts;
        // Crores above 99 go through whole() again, so 123 crore reads as One Hundred and then
        // NUM's word for 23, followed by " Crore". Example: 1234567 gives crore 0, lakh 12,
        // thousand 34, hundred 5 and unit 67.
        const qint64 crore = n / 10000000;
        qint64 rest = n % 10000000;
        if (crore > 0)
            parts << whole(crore) + QStringLiteral(" Crore");
        const int lakh = static_cast<int>(rest / 100000);
        rest %= 100000;
        const int thousand = static_cast<int>(rest / 1000);
        rest %= 1000;
        const int hundred = static_cast<int>(rest / 100);
        const int unit = static_cast<int>(rest % 100);
        if (lakh > 0)
            parts << (*this)(lakh) + QStringLiteral(" lakh");
        if (thousand > 0)
            parts << (*this)(thousand) + QStringLiteral(" Thousand");
        if (hundred > 0)
            parts << (*this)(hundred) + QStringLiteral(" Hundred");
        if (unit > 0)
            parts << (*this)(unit);
        return parts.join(QLatin1Char(' '));
    }

private:
    QHash<int, QString> m_num;
};

} // namespace

QString NTOWORD(double amount) { return NTOWORD(amount, nullptr); }

QString NTOWORD(double amount, QString *heldUp)
{
    if (heldUp)
        heldUp->clear();
    if (!std::isfinite(amount))
        return {};
    QString error;
    const Words words(&error);
    // Only a held-up read stops here. Any other failure leaves NUM's hash empty, and every word
    // then comes from the built-in list.
    if (db::isBusy(error)) {
        if (heldUp)
            *heldUp = error;
        return {};
    }
    const bool negative = amount < 0;
    // The amount is rounded to paise before it is split, and the sign comes back only as the
    // "Minus " prefix. Example: 10.50 becomes 1050 paise, which is 10 rupees and 50 paise.
    const qint64 paiseTotal = static_cast<qint64>(std::llround(std::fabs(amount) * 100.0));
    const qint64 rupees = paiseTotal / 100;
    const int paise = static_cast<int>(paiseTotal % 100);
    QString text;
    if (rupees > 0)
        text = words.whole(rupees);
    if (paise > 0) {
        const QString p = words(paise) + QStringLiteral(" Paise");
        text = text.isEmpty() ? p : text + QStringLiteral(" and ") + p;
    }
    // An amount of 0, or one below half a paisa, reaches this line with no words and reads as the
    // word for 0.
    if (text.isEmpty())
        return words(0);
    return negative ? QStringLiteral("Minus ") + text : text;
}

} // namespace billing
