#pragma once
// Whether a bill is cancelled, one rule for every screen, list, report and
// workbook: a bill is cancelled when any of its lines carries the cancelled
// mark in SALES.RPT_REM. The cancel marks every line of the bill; a line
// marked otherwise since does not bring the bill back.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace billing {

inline const QString CANCELLED_MARK = QStringLiteral("CANCELLED");

// Whether one line's RPT_REM is the cancelled mark (letter case aside, as
// the column compares).
bool isCancelledMark(QStringView remark);
bool isCancelledMark(const QVariant &remark);

// The rule in SQL. Each fragment has one placeholder, bound to
// CANCELLED_MARK at its own place among the statement's values.
//
// The numbers of the cancelled bills (one column, BILL_NO).
QString cancelledBillNumbers();
// 1 for a row whose bill number (the column `billNoColumn`) is a cancelled
// bill's, else 0 (never Null).
QString billCancelledSql(const QString &billNoColumn = QStringLiteral("BILL_NO"));

// Whether bill `billNo` is cancelled as stored now (inside a write
// transaction: as that transaction sees it). Nothing, with `error`, when it
// cannot be read.
std::optional<bool> billCancelled(qint64 billNo, QString *error);

} // namespace billing
