#pragma once
// What the sale register's reports read: the date range of the two date
// boxes, bill lines of a range grouped into bills, collections of dues, and
// exact money arithmetic (amounts are held in paise and rounded once).
#include "billing/bill_cancelled.h"
#include "billing/bill_money.h"
#include "common/progress.h"
#include "common/quick_date.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sales {

using billing::CANCELLED_MARK;
inline const QString OUTSIDE_PLACE = QStringLiteral("OUTSIDE");
inline const QString DATE_NOT_CORRECT = DATE_NOT_CORRECT_MESSAGE;

// The From and To boxes: the texts as typed (titles) and their dates.
struct DateRange {
    QString fromText, toText;
    QDate from, to;
};
// Nothing when either box holds no date or From is later than To.
std::optional<DateRange> readRange(const QString &fromBox, const QString &toBox);
// "DD-MMM-YYYY" as the reports keep RPT_FROM_DT / RPT_TO_DT.
QString reportDate(const QDate &d);
// dd/MM/yyyy of a stored ISO date; empty for an empty or unreadable one.
QString shownDate(const QString &stored);

// How far a read of the range is: the days before the bill's own. Bills
// come in date order, so a date is read once.
class DayProgress {
public:
    DayProgress(const DateRange &range, ProgressFn progress);
    // False once the operator stopped the work.
    bool at(const QString &billDate);
    bool stopped() const { return m_stopped; }

private:
    ProgressFn m_progress;
    QDate m_from;
    qint64 m_total;
    qint64 m_done = 0;
    QString m_date;
    bool m_stopped = false;
};

// Money in paise, so that sums are exact.
int64_t toPaise(double rupees);
double fromPaise(int64_t paise);
// `percent` % of an amount, rounded to paise (a half to the even one).
int64_t percentOf(int64_t paise, double percent);
// The shortest text of a number: 1500, 12.5, 1110.6.
QString generalNumber(double v);

// One SALES line as the reports read it.
struct SaleLine {
    int64_t billNo = 0;
    QString billDate;    // stored ISO date, may be empty
    QString dref;
    QString name;
    QString age, sex;
    QString mobile, uhid;
    int sl = 0;
    QString item;
    double qty = 0;
    double rate = 0;
    int64_t amount = 0;   // paise; 0 when Null
    QString doctor;
    QString testPlace;
    int64_t discount = 0; // paise
    int64_t payment = 0;  // paise
    int64_t charge = 0;   // paise: the bill's collection charge
    QString remark;       // the line's own RPT_REM
    bool billCancelled = false;   // its bill is cancelled (billing/bill_cancelled.h)
    QVariant salesPerson; // as stored (Null possible)
    int cper = 0;
    bool cancelled() const { return billCancelled; }
    bool outside() const { return testPlace == OUTSIDE_PLACE; }
};

// How a doctor/company box picks bill lines, the same for the listing and
// every workbook: the box's text without blanks at either end against
// DR_NAME without its own, letter case aside, so a name stored with a
// leading blank (" SELF", as the bill screen keeps SELF) is found. Nothing
// when the box holds blanks only: every doctor's lines.
struct DoctorMatch {
    QString condition;   // " AND ..." with one placeholder
    QString value;       // bound to it
};
std::optional<DoctorMatch> doctorMatch(const QString &doctorBox);

// Which lines a report reads: always a range of bill dates; the other
// filters apply when set. Values are bound, never put into the statement.
struct LineFilter {
    QDate from, to;
    std::optional<QString> user;         // USER_NAME =
    std::optional<DoctorMatch> doctor;   // doctorMatch()
    std::optional<QString> salesPerson;  // D_SALES_PER =
    enum Order { ByBill, ByBillNumber } order = ByBill;
};
// ByBill: bill date, reference value, bill number, line; ByBillNumber: bill
// number, line. False with `error` when the lines cannot be read.
bool fetchLines(const LineFilter &filter, std::vector<SaleLine> &out, QString *error);
// The statement fetchLines() runs and its bound values.
QString linesStatement(const LineFilter &filter, QVariantList *binds);

// A bill: consecutive lines of one bill number. The reference, sales person
// and mark are the first line's; the header values the last line's. A
// cancelled bill counts nothing: its lines' amounts, its discount and its
// payment are 0 in every sum.
struct Bill {
    int64_t billNo = 0;
    QString dref;
    QString billDate;
    QString name, ageSex, mobile, uhid, doctor;
    QString salesPerson;   // " " when Null
    QString remark;        // the first line's
    bool cancelled = false;
    int64_t amount = 0;    // paise, cancelled lines count 0
    int64_t outside = 0;   // paise of OUTSIDE lines
    int64_t discount = 0;  // paise, 0 for a cancelled bill
    int64_t payment = 0;   // paise, 0 for a cancelled bill
    int64_t charge = 0;    // paise, 0 for a cancelled bill
    std::vector<SaleLine> lines;
};

// A bill's money by the rule of billing/bill_money.h: its net the one it was
// saved with (`nets`, from billing::storedNets), its discount in rupees what
// the net leaves of the amount and the charge. A cancelled bill counts
// nothing.
billing::BillFigures billFigures(const Bill &b, const QHash<qlonglong, qint64> &nets, int64_t collected = 0);
std::vector<Bill> groupBills(const std::vector<SaleLine> &lines);
// The bills of the lines the filter selects, one at a time, as groupBills()
// makes them, without holding the others. False with `error` when the lines
// cannot be read (bills taken before the failure stand). Without lines, a
// bill's `lines` stay empty and the bill handed over is the same object
// each time, its texts written over in place (copy what must outlive the call).
// Reused: the bill handed over is the same object each time and so are its
// lines, their texts written over in place.
enum class BillLines { Kept, Left, Reused };
bool forEachBill(const LineFilter &filter, const std::function<void(const Bill &)> &take, QString *error,
                 BillLines lines = BillLines::Kept);
// The same, until `take` gives false: the read then ends there (true).
bool forEachBillWhile(const LineFilter &filter, const std::function<bool(const Bill &)> &take, QString *error,
                      BillLines lines = BillLines::Kept);

// One collection of dues.
struct Receipt {
    QString dref;
    QString recDate;   // stored ISO date
    QString name;
    int64_t amount = 0;   // paise; 0 when Null
};
// The collections made between two dates on bills not cancelled, in date
// order.
bool fetchReceipts(const QDate &from, const QDate &to, std::vector<Receipt> &out, QString *error);
// Its statement (binding From, To and billing::CANCELLED_MARK).
QString receiptsStatement();

} // namespace sales
