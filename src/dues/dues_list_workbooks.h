#pragma once
// The dues list's two workbooks on "AS21": bill-wise (one row per bill with
// amount, doctor, discount and net, and a grand total) and doctor-wise (the
// bills of each doctor with a sub total, and a grand total).
#include "common/workbook.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace dues {

// A bill line of the range as the workbooks read it.
struct DuesLine {
    QVariant BILL_NO;
    QString BILL_DT;     // ISO
    QString WT_NAME;
    QVariant AMOUNT;
    QString DR_NAME;     // Null reads as empty
    QVariant DISCOUNT;        // the bill's discount in rupees as the line holds it
    QVariant D_COL_CH;        // the bill's collection charge
    std::optional<qint64> storedNet;   // the net its bill was saved with, paise
    bool cancelled = false;   // its bill is cancelled (billing/bill_cancelled.h)
};

enum class LineOrder { ByBill, ByDoctorThenBill };

// The range's SALES lines; `error` set when the read failed.
std::vector<DuesLine> readDuesLines(const QDate &from, const QDate &to, LineOrder order, QString *error);

// "SALES REPORT FROM dd-MMM-yyyy TO dd-MMM-yyyy" of row 2.
QString duesWorkbookPeriod(const QDate &from, const QDate &to);

// The fills: `lines` as readDuesLines gives them. A cancelled bill is listed
// with "CANCELLED" as its amount and counts in no total. A bill's discount
// and net are those of billing/bill_money.h.
void fillBillWiseDues(wb::Workbook &book, const QString &title, const QString &period,
                      const std::vector<DuesLine> &lines);
void fillDoctorWiseDues(wb::Workbook &book, const QString &title, const QString &period,
                        const std::vector<DuesLine> &lines);

// The commands: "NO DATA FOUND" and no file for a range without lines,
// "ERROR " and why on a failed read; otherwise the workbook is saved and
// opened. `path` gets the file.
bool billWiseDuesWorkbook(const QDate &from, const QDate &to, QString *path = nullptr);
bool doctorWiseDuesWorkbook(const QDate &from, const QDate &to, QString *path = nullptr);

} // namespace dues
