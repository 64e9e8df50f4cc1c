#pragma once
// The rowids of the list tables' rows (DNMK, DSPECIMAN, GN_MAST, TNMK), the
// stock masters' (SCHEEMR, SAMPS) and the purchase bills' headers (DPUR): a row
// keeps its rowid for life, and a rowid once given is never given again,
// not even after its row is deleted, so that a screen that loaded a row
// finds by its rowid that row and no other. LIST_ID keeps the highest
// rowid each table gave. Every insert into these tables takes its rowid
// here.
#include <QSqlDatabase>
#include <QString>

// The first of `count` new rowids of `table` (one of the above), noted as
// given: above every rowid the table holds and every one it ever gave. With
// `count` 0 only the rowids the table holds are noted as given. Runs inside
// the caller's write transaction; 0 on failure, `error` saying why.
qint64 giveListIds(QSqlDatabase &database, const QString &table, qint64 count, QString *error);
