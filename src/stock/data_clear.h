#pragma once
// Clearing old data from the data database: referring doctors, bills with
// their collections, saved reports (whole or by a date range), and on every
// run the purchases, raw materials and raw-material issues. One transaction.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace stock {

struct ClearChoice {
    bool doctors = false;  // DOCTOR DETAILS
    bool bills = false;    // BILL
    bool reports = false;  // PREVIOUS REPORT
    bool dateWise = false; // DATE WISE, else TOTAL
    QDate from, to;
};

// "" when the choice can run, else the message ("DATE IS NOT CORRECT",
// "FROM DATE IS AFTER TO DATE").
QString checkClear(const ClearChoice &c);

// One line per table the run empties or thins, in the order of the run,
// naming what goes ("SALES - bill lines from 01/03/2026 to 31/03/2026").
// Tables the data database does not hold are left out. None with `error`
// set when the tables cannot be listed.
QStringList clearPlan(const ClearChoice &c, QString *error);

// The Yes/No question listing the plan.
QString clearQuestion(const QStringList &plan);

// What CLEAR DATA says when CANCEL stopped the clear before its commit.
inline const QString CLEAR_CANCELLED = QStringLiteral("THE CLEAR IS CANCELLED: NOTHING IS DELETED");

// Runs the clear in one transaction; false with `error` set and nothing
// deleted when a step fails.
bool clearData(const ClearChoice &c, QString *error);

} // namespace stock
