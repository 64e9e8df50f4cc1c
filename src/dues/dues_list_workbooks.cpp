/*
 * Builds the dues workbooks from the range's SALES lines. readDuesLines reads the lines in bill
 * order or in doctor-then-bill order and attaches each bill's stored net and cancelled flag.
 * billsOf folds consecutive lines of one bill number into one Bill. Each fill then writes title
 * rows, headings, one row per bill and totals onto an AS21 workbook. runWorkbook ties these
 * together: it reads, stops on an error or an empty range, registers the template, fills, and
 * saves and opens the file; both fills rely on the read order because they only join neighbouring
 * lines.
 */
#include "dues/dues_list_workbooks.h"

#include "billing/bill_cancelled.h"
#include "billing/bill_money.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/settings.h"
#include "dues/dues_list_compute.h"
#include "dues/dues_list_template.h"
#include "data/read_fault.h"

#include <QLocale>
#include <cmath>

namespace dues {
namespace {

// Turns hundredths into a rupee value for a cell: 12345 becomes 123.45.
QVariant money(long long h) { return QVariant(static_cast<double>(h) / 100.0); }

// Puts a space before the date in display form; a text that does not parse as an ISO date is
// written unchanged after the space.
QString dateText(const QString &iso)
{
    const QDate d = db::fromIsoDate(iso);
    return QStringLiteral(" ") + (d.isValid() ? db::showDate(d) : iso);
}

// Gives a bill number a numeric type: a non-text value that num::strictNumber reads as a number
// becomes an integer when whole (12.0 gives 12) and stays a double otherwise; null, text and
// anything else pass through unchanged.
QVariant asStored(const QVariant &v)
{
    if (v.isNull())
        return QVariant();
    if (const auto d = num::strictNumber(v); d && v.typeId() != QMetaType::QString)
        return *d == std::trunc(*d) ? QVariant(static_cast<qlonglong>(*d)) : QVariant(*d);
    return v;
}

// One bill gathered from its lines.
struct Bill {
    QVariant billNo;
    QString date, patient, doctor;
    QVariant discount, charge;
    // The net the bill was saved with, in paise, present only when billing::storedNets returned
    // one for this bill number.
    std::optional<qint64> storedNet;
    long long amount = 0;   // hundredths; nothing when the bill is cancelled
    bool cancelled = false;
};

// Consecutive lines of one bill number make one bill.
std::vector<Bill> billsOf(const std::vector<DuesLine> &lines, size_t from, size_t to)
{
    std::vector<Bill> bills;
    for (size_t i = from; i < to; ++i) {
        const DuesLine &l = lines[i];
        // A new bill starts only when the number differs from the previous line's, compared as
        // QVariants, which is why readDuesLines normalises BILL_NO; two runs of one number
        // separated by another bill become two bills.
        if (bills.empty() || bills.back().billNo != l.BILL_NO) {
            bills.push_back(Bill{});
            bills.back().billNo = l.BILL_NO;
        }
        // Each line overwrites the date, names, discount, charge, net and cancelled flag, so the
        // bill keeps its last line's values; only the amount accumulates, and only from lines that
        // are not cancelled.
        Bill &b = bills.back();
        b.date = l.BILL_DT;
        b.patient = l.WT_NAME;
        b.doctor = l.DR_NAME;
        b.discount = l.DISCOUNT;
        b.charge = l.D_COL_CH;
        b.storedNet = l.storedNet;
        b.cancelled = l.cancelled;
        if (!l.cancelled)
            b.amount += hundredthsOf(l.AMOUNT);
    }
    return bills;
}

// Row 1, column 4 holds the title in bold 14; row 2, column 3 holds the period in bold 12.
void titleRows(wb::Workbook &book, const QString &title, const QString &period)
{
    book.setCell(1, 4, title, wb::font("arial", 14, "BOLD"));
    book.setCell(2, 3, period, wb::font("arial", 12, "BOLD"));
}

} // namespace

std::vector<DuesLine> readDuesLines(const QDate &from, const QDate &to, LineOrder order, QString *error)
{
    std::vector<DuesLine> out;
    // ByBill keeps each bill's lines adjacent; ByDoctorThenBill also keeps each doctor's lines
    // adjacent, which fillDoctorWiseDues needs for its grouping.
    const QString sql =
        QStringLiteral("SELECT BILL_NO, BILL_DT, WT_NAME, AMOUNT, DR_NAME, DISCOUNT, %1, D_COL_CH FROM SALES "
                       "WHERE BILL_DT BETWEEN ? AND ? ").arg(billing::billCancelledSql()) +
        (order == LineOrder::ByBill ? QStringLiteral("ORDER BY BILL_NO") : QStringLiteral("ORDER BY DR_NAME, BILL_NO"));
    QString err;
    // The cancelled test from billing::billCancelledSql fills column 6 and takes CANCELLED_MARK as
    // its bound value, so it is bound ahead of the two dates.
    const auto rows = db::rows(db::File::Data, sql, {billing::CANCELLED_MARK, db::isoDate(from), db::isoDate(to)}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return out;
    }
    // Stored nets of the range, keyed by bill number; if they cannot be read, no lines are
    // returned and `error` is set, as for a failed SALES read.
    QHash<qlonglong, qint64> nets;
    if (!billing::storedNets(from, to, nets, &err)) {
        if (error)
            *error = err;
        return out;
    }
    out.reserve(rows.size());
    for (const db::Row &r : rows) {
        DuesLine l;
        // Normalised so that the lines of one bill compare equal in billsOf.
        l.BILL_NO = asStored(r[0]);
        l.BILL_DT = db::text(r[1]);
        l.WT_NAME = db::text(r[2]);
        l.AMOUNT = r[3];
        l.DR_NAME = db::text(r[4]);
        l.DISCOUNT = r[5];
        l.D_COL_CH = r[7];
        // The lookup uses the raw column as a long long; a bill without a stored net keeps
        // storedNet empty.
        if (const auto n = nets.constFind(r[0].toLongLong()); n != nets.constEnd())
            l.storedNet = *n;
        // Any non-zero value from the cancelled expression marks the line as cancelled.
        l.cancelled = r[6].toLongLong() != 0;
        out.push_back(std::move(l));
    }
    return out;
}

// Uses the C locale so the month abbreviation stays in English whatever the system locale.
QString duesWorkbookPeriod(const QDate &from, const QDate &to)
{
    const QLocale c = QLocale::c();
    return QStringLiteral("SALES REPORT FROM ") + c.toString(from, QStringLiteral("dd-MMM-yyyy")) +
           QStringLiteral(" TO ") + c.toString(to, QStringLiteral("dd-MMM-yyyy"));
}

void fillBillWiseDues(wb::Workbook &book, const QString &title, const QString &period,
                      const std::vector<DuesLine> &lines)
{
    titleRows(book, title, period);
    // Row 4 takes headings in columns 1 to 5; column 6, which holds the doctor, gets no heading,
    // and columns 7 and 8 get DISCOUNT and NET AMOUNT.
    const QStringList headings{QStringLiteral("SL"), QStringLiteral("BIL NO"), QStringLiteral("DATE"),
                               QStringLiteral("PATIENT NAME"), QStringLiteral("AMOUNT")};
    for (int c = 0; c < headings.size(); ++c)
        book.setCell(4, c + 1, headings[c]);
    book.setCell(4, 7, QStringLiteral("DISCOUNT"));
    book.setCell(4, 8, QStringLiteral("NET AMOUNT"));

    const wb::CellFont small = wb::font("arial", 9, "normal");
    // row is incremented before each write, so the first bill lands on row 6 and row 5 stays
    // empty.
    int row = 5;
    int serial = 0;
    long long amountTotal = 0, discountTotal = 0, netTotal = 0;
    for (const Bill &b : billsOf(lines, 0, lines.size())) {
        ++row;
        ++serial;
        book.setCell(row, 1, serial, small);
        book.setCell(row, 2, b.billNo, small);
        book.setCell(row, 3, dateText(b.date), small);
        book.setCell(row, 4, b.patient, small);
        book.setCell(row, 6, b.doctor, small);
        // A cancelled bill shows CANCELLED in the amount column and zeros for discount and net,
        // and it is left out of every total.
        if (b.cancelled) {
            book.setCell(row, 5, CANCELLED, small);
            book.setCell(row, 7, 0, small);
            book.setCell(row, 8, 0, small);
            continue;
        }
        // The discount and net come from billing::billFigures on the gross, line discount, charge
        // and stored net, all in hundredths, so the sheet uses the same figures as
        // billing/bill_money.h.
        billing::StoredMoney stored;
        stored.gross = b.amount;
        stored.lineDiscount = hundredthsOf(b.discount);
        stored.charge = hundredthsOf(b.charge);
        stored.storedNet = b.storedNet;
        const billing::BillFigures f = billing::billFigures(stored);
        book.setCell(row, 5, money(b.amount), small);
        book.setCell(row, 7, money(f.discount), small);
        book.setCell(row, 8, money(f.net), small);
        amountTotal += b.amount;
        discountTotal += f.discount;
        netTotal += f.net;
    }

    // The grand total sits after one blank row below the last bill; with no bills it lands on row
    // 7.
    const int total = row + 2;
    const wb::CellFont plain12 = wb::font("arial", 12, "normal");
    const wb::CellFont bold12 = wb::font("arial", 12, "BOLD");
    for (int c = 1; c <= 3; ++c)
        book.setCell(total, c, QString(), plain12);
    book.setCell(total, 4, QStringLiteral("GRAND TOTAL"), bold12);
    book.setCell(total, 5, money(amountTotal), bold12);
    book.setCell(total, 7, money(discountTotal), bold12);
    book.setCell(total, 8, money(netTotal), bold12);
}

void fillDoctorWiseDues(wb::Workbook &book, const QString &title, const QString &period,
                        const std::vector<DuesLine> &lines)
{
    titleRows(book, title, period);
    const QStringList headings{QStringLiteral("SL"),           QStringLiteral("BILL NO"), QStringLiteral("DATE"),
                               QStringLiteral("PATIENT NAME"), QStringLiteral("AMOUNT"),  QStringLiteral("DOCTOR NAME")};
    for (int c = 0; c < headings.size(); ++c)
        book.setCell(4, c + 1, headings[c]);

    const wb::CellFont small = wb::font("arial", 9, "normal");
    const wb::CellFont plain10 = wb::font("arial", 10, "normal");
    const wb::CellFont bold10 = wb::font("arial", 10, "BOLD");
    int row = 5;
    long long grand = 0;
    size_t i = 0;
    while (i < lines.size()) {
        // One doctor: the lines whose name matches, letter case aside.
        size_t end = i + 1;
        // A doctor's run ends at the first line whose name differs from the run's first name other
        // than by letter case; names that differ only in case join only when they are adjacent in
        // the read order.
        while (end < lines.size() && lines[end].DR_NAME.compare(lines[i].DR_NAME, Qt::CaseInsensitive) == 0)
            ++end;
        int serial = 0;
        long long doctorTotal = 0;
        // billsOf works over this run alone, and the serial restarts at 1 for each doctor.
        for (const Bill &b : billsOf(lines, i, end)) {
            ++row;
            ++serial;
            book.setCell(row, 1, serial, small);
            book.setCell(row, 2, b.billNo, small);
            book.setCell(row, 3, dateText(b.date), small);
            book.setCell(row, 4, b.patient, small);
            book.setCell(row, 5, b.cancelled ? QVariant(CANCELLED) : money(b.amount), small);
            book.setCell(row, 6, b.doctor, small);
            if (!b.cancelled)
                doctorTotal += b.amount;
        }
        grand += doctorTotal;
        // A doctor whose bills are all cancelled totals 0 and gets no Sub Total row. Otherwise the
        // sub total is written after one blank row, and the next doctor's first bill comes after a
        // further blank row.
        if (doctorTotal > 0) {
            row += 2;
            for (int c = 1; c <= 3; ++c)
                book.setCell(row, c, QString(), plain10);
            book.setCell(row, 4, QStringLiteral("Sub Total"), bold10);
            book.setCell(row, 5, money(doctorTotal), bold10);
            book.setCell(row, 6, QString(), plain10);
            row += 1;
        }
        i = end;
    }
    // After a sub total this leaves one blank row before the grand total; after a doctor with no
    // sub total, the grand total sits directly under that doctor's last bill.
    row += 1;
    for (int c = 1; c <= 3; ++c)
        book.setCell(row, c, QString(), plain10);
    book.setCell(row, 4, QStringLiteral("GRAND TOTAL"), wb::font("arial", 12, "BOLD"));
    book.setCell(row, 5, money(grand), wb::font("arial", 12, "BOLD"));
    book.setCell(row, 6, QString(), plain10);
}

namespace {

// Shared body of both commands. A read error is shown through db::errorMessage and an empty range
// shows NO_DATA_FOUND; both return false and write no file. Otherwise the template is registered
// before the workbook is built from its name, the company name is filled in as the title, and the
// result of saving and opening is returned.
bool runWorkbook(const QDate &from, const QDate &to, LineOrder order,
                 void (*fill)(wb::Workbook &, const QString &, const QString &, const std::vector<DuesLine> &),
                 QString *path)
{
    QString error;
    const std::vector<DuesLine> lines = readDuesLines(from, to, order, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return false;
    }
    if (lines.empty()) {
        msg(wb::NO_DATA_FOUND);
        return false;
    }
    defineAs21Template();
    wb::Workbook book(AS21_TEMPLATE);
    fill(book, settings().D_COMP_NAME, duesWorkbookPeriod(from, to), lines);
    return wb::saveAndOpen(book, path);
}

} // namespace

bool billWiseDuesWorkbook(const QDate &from, const QDate &to, QString *path)
{
    return runWorkbook(from, to, LineOrder::ByBill, &fillBillWiseDues, path);
}

bool doctorWiseDuesWorkbook(const QDate &from, const QDate &to, QString *path)
{
    // The doctor-then-bill order is what fillDoctorWiseDues needs to group each doctor's lines.
    return runWorkbook(from, to, LineOrder::ByDoctorThenBill, &fillDoctorWiseDues, path);
}

} // namespace dues
