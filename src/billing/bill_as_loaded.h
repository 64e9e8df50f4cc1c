#pragma once
// A saved bill found again as it was loaded. A screen that rewrites, cancels,
// deletes or collects on a bill it loaded earlier reads the bill again inside
// its own write transaction and goes on only when it stands as loaded; else it
// refuses, saying what another counter changed meanwhile.
#include "billing/bill_edit_store.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace billing {

// A row that names a bill, as a text of all its columns for comparing it
// later: `table` and every cell. A SALES line's printed mark is left out (the
// result screen sets it); whether it is cancelled counts.
QString storedRowText(const QSqlQuery &q, const QString &table);
// The RECEIVE and older DUES_REC rows of bill `billNo`, sorted.
bool readCollectionRows(qint64 billNo, QStringList *out, QString *error);

// Whether `now` holds the bill `loaded` was (its reference, bill date and
// patient), changed or not: another patient's bill that took the number of a
// deleted one is not.
bool sameBill(const LoadedBill &loaded, const LoadedBill &now);

// What a check of the loaded bill against the stored one found.
struct AsLoaded {
    bool failed = false;   // the read failed: `why` is the error
    QString why;           // what changed, for the operator; empty: as loaded
    LoadResult now;        // the bill as stored now (nothing when another bill took its number)
};

// The whole bill (lines, summary, collections, identity) as it was loaded;
// read inside the caller's transaction. `nothingDone` ends the message
// ("NOTHING IS SAVED").
AsLoaded findAsLoaded(const LoadedBill &loaded, const QString &nothingDone);

// Its identity, net, paid at billing and collections as loaded (what a
// collection on it relies on).
AsLoaded findMoneyAsLoaded(const LoadedBill &loaded, const QString &nothingDone);

} // namespace billing
