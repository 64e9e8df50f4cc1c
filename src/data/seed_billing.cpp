/*
 * Writes the English words for 0 to 99 into NUM, one row per number with the number beside its
 * word. This happens only when NUM is still empty.
 */
#include "data/seed.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

QStringList numberWords()
{
    static const QStringList ones{"Zero",     "One",     "Two",       "Three",    "Four",
                                  "Five",     "Six",     "Seven",     "Eight",    "Nine",
                                  "Ten",      "Eleven",  "Twelve",    "Thirteen", "Fourteen",
                                  "Fifteen",  "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    static const QStringList tens{"", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    QStringList words = ones;
    for (int n = 20; n < 100; ++n)
        words << (n % 10 == 0 ? tens[n / 10] : tens[n / 10] + ' ' + ones[n % 10]);
    return words;
}

bool seedBilling(QSqlDatabase &database, QString *error)
{
    QSqlQuery q(database);
    if (!q.exec("SELECT COUNT(*) FROM NUM") || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Any row already in NUM leaves the table untouched, so running the seeding again adds
    // nothing.
    if (q.value(0).toInt() > 0)
        return true;
    const QStringList words = numberWords();
    if (!q.prepare("INSERT INTO NUM (num1, num2) VALUES (?, ?)")) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // One prepared insert is reused for every number, and the first row that fails stops the loop
    // with its error.
    for (int n = 0; n < words.size(); ++n) {
        q.bindValue(0, n);
        q.bindValue(1, words[n]);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    return true;
}
