/*
 * Builds the doctor-wise and company-wise referral workbooks, one row per SALES bill within a date
 * range, narrowed by the chosen doctor or company and sales person. The button handlers check the
 * boxes through takeRange, then pass makeReferralBook to makeBook. makeReferralBook loads the
 * stored nets and each bill's DINV and M_DT before streaming the sheet through a fill function.
 * Both fills share writeBillRows, which writes cells left to right as bills arrive, sums their
 * nets and reports progress by day, so a stop from the progress callback ends the writing midway.
 */
#include "sales/referral_workbooks.h"

#include "common/dialogs.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/process_values.h"
#include "data/settings.h"


namespace sales {
namespace {

const wb::CellFont DATA_FONT = wb::font(QStringLiteral("arial"), 9, QStringLiteral("normal"));
const wb::CellFont HEAD_BOLD = wb::font(QStringLiteral("arial"), 10, QStringLiteral("BOLD"));
const wb::CellFont TOTAL_FONT = wb::font(QStringLiteral("arial"), 12, QStringLiteral("normal"));
const wb::CellFont TOTAL_BOLD = wb::font(QStringLiteral("arial"), 12, QStringLiteral("BOLD"));

QVariant money(int64_t paise) { return QVariant(fromPaise(paise)); }

// The amount after the bill's discount: its net less the collection charge.
int64_t netOf(const ReferralData &data, const Bill &b)
{
    const billing::BillFigures f = billFigures(b, data.nets);
    return f.net - f.charge;
}

void writeTotalRow(wb::Workbook &book, int row, int totalCol, int64_t total)
{
    for (int c = 1; c <= 3; ++c)
        book.setCell(row, c, QString(), TOTAL_FONT);
    book.setCell(row, 4, QStringLiteral("GRAND TOTAL"), TOTAL_BOLD);
    book.setCell(row, totalCol, money(total), TOTAL_BOLD);
}

// The bills of the fill one row each from row 8, in the data font; `put`
// writes a bill's cells from column 1. Gives the bills' net total; false
// when the bills could not be read or the operator stopped.
bool writeBillRows(wb::Workbook &book, const ReferralData &data, int *row, int *bills, int64_t *total,
                   QString *error, const std::function<void(const Bill &, const std::function<void(const QVariant &)> &)> &put)
{
    // The style is made once for the whole sheet rather than once per cell.
    const wb::Style dataStyle = book.style(DATA_FONT);
    DayProgress days(data.range, data.progress);
    int serial = 0;
    // Returning false from this callback ends the bill loop. That happens when the progress
    // callback turns down the bill's date, and days.stopped() then turns the whole write into a
    // failure.
    const bool read = forEachBillWhile(data.filter, [&](const Bill &b) {
        if (!days.at(b.billDate))
            return false;
        // Raised before writing, which is why the fills start it at 7.
        ++*row;
        ++serial;
        int col = 1;
        // Each put fills the next column: strings go in as text and every other value, such as the
        // serial or money, as a number. An optional value that is left out shifts the ones after
        // it one column left.
        put(b, [&](const QVariant &v) {
            if (v.typeId() == QMetaType::QString)
                book.setText(*row, col++, v.toString(), dataStyle);
            else
                book.setNumber(*row, col++, v.toDouble(), dataStyle);
        });
        *total += netOf(data, b);
        return true;
    }, error, BillLines::Left);
    *bills = serial;
    return read && !days.stopped();
}

// On the window's thread: the range, RPT_FROM_DT / RPT_TO_DT and the
// filter; false after the message was shown.
bool takeRange(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
               ReferralData &data)
{
    // Only a wholly empty box fails here; a sales box of spaces passes but adds no sales-person
    // filter below.
    if (doctorBox.isEmpty() && salesBox.isEmpty()) {
        msg(NOT_SELECTED);
        return false;
    }
    const auto range = readRange(fromBox, toBox);
    if (!range) {
        msg(DATE_NOT_CORRECT);
        return false;
    }
    // Defined here so BILL_WISE_TEMPLATE exists before makeReferralBook writes with it.
    defineSalesTemplates();
    pv().RPT_FROM_DT = reportDate(range->from);
    pv().RPT_TO_DT = reportDate(range->to);
    data.companyName = settings().D_COMP_NAME;
    data.range = *range;
    data.doctorBox = doctorBox;
    data.salesBox = salesBox;
    data.filter.from = range->from;
    data.filter.to = range->to;
    data.filter.order = LineFilter::ByBill;
    // When doctorMatch gives nothing, fetchReferralDetails adds no doctor condition.
    data.filter.doctor = doctorMatch(doctorBox);
    if (!salesBox.trimmed().isEmpty())
        data.filter.salesPerson = salesBox;
    return true;
}

// The stored nets and the bills' details, then the book; says nothing.
BookMade makeReferralBook(ReferralData &data, const ProgressFn &progress, const StreamedFill &fill)
{
    data.progress = progress;
    QString error;
    // Before the bills, how far it is is not known yet.
    const bool read = goOn(progress, 0, 0) && billing::storedNets(data.range.from, data.range.to, data.nets, &error)
                      && goOn(progress, 0, 0) && fetchReferralDetails(data.filter, data.details, &error)
                      && goOn(progress, 0, 0);
    // An empty error means a goOn check stopped the work, reported as Stopped; otherwise the read
    // failed and its text goes back in BookMade.
    if (!read)
        return {error.isEmpty() ? BookMade::Stopped : BookMade::Failed, error};
    return writeStreamedBook(BILL_WISE_TEMPLATE, fill, progress);
}

} // namespace

bool fetchReferralDetails(const LineFilter &f, QHash<qlonglong, std::pair<QString, QString>> &out, QString *error)
{
    // Emptied first; after a read error it may still hold the bills read so far.
    out.clear();
    QString sql = QStringLiteral("SELECT BILL_NO, SL, rowid, DINV, M_DT FROM SALES WHERE BILL_DT BETWEEN ? AND ?");
    QVariantList binds{db::isoDate(f.from), db::isoDate(f.to)};
    // Binds are appended in the same order as the conditions, so the doctor value follows the two
    // dates and the sales person comes last.
    if (f.doctor) {
        sql += f.doctor->condition;
        binds << f.doctor->value;
    }
    if (f.salesPerson) {
        sql += QStringLiteral(" AND D_SALES_PER = ?");
        binds << *f.salesPerson;
    }
    db::RowReader q(db::File::Data, sql, binds);
    // A bill's last line (by line number, then as stored) gives them.
    QHash<qlonglong, std::pair<qint64, qint64>> lastLine;
    while (q.next()) {
        const qlonglong bill = q.whole(0);
        const std::pair<qint64, qint64> line{q.whole(1), q.whole(2)};
        auto at = lastLine.find(bill);
        // The statement has no ORDER BY, so rows may come in any order. A row replaces the kept
        // one unless the kept (SL, rowid) pair is greater. Example: bill 12 read as (2, 38) and
        // then (1, 40) keeps (2, 38), because SL is compared first.
        if (at != lastLine.end() && *at > line)
            continue;
        lastLine.insert(bill, line);
        out.insert(bill, {q.text(3), q.text(4)});
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

bool fillDoctorWise(wb::Workbook &book, const ReferralData &data, int outside, double cutPercent, int *bills,
                    QString *error)
{
    writeTitleRows(book, data.companyName, QStringLiteral("DOCTOR WISE SALES REPORT FROM"), data.range);
    book.setCell(4, 3, QStringLiteral("DOCTOR NAME ") + data.doctorBox, HEAD_BOLD);
    if (!data.salesBox.isEmpty())
        book.setCell(4, 7, QStringLiteral("MARKETED BY ") + data.salesBox, HEAD_BOLD);
    else
        book.setCell(4, 7, QString());
    const QStringList headings{"SL", "REF. NO", "DATE", "PAITENT NAME", "MOBILE NO", "AMOUNT", "TEST DETAILS"};
    for (int i = 0; i < headings.size(); ++i)
        book.setCell(6, i + 1, headings[i]);

    int row = 7;
    int64_t total = 0;
    int serial = 0;
    const bool written = writeBillRows(book, data, &row, bills, &total, error, [&](const Bill &b, const auto &put) {
        put(++serial);
        put(b.dref);
        put(QString(QStringLiteral(" ") + shownDate(b.billDate)));
        put(b.name);
        put(b.mobile);
        put(money(netOf(data, b)));
        put(data.details.value(b.billNo).first);
        // With D_RPT_OUT on, the outside amount takes column 8 and moves the cancelled mark to
        // column 9.
        if (outside >= 1)
            put(money(b.outside));
        if (b.cancelled)
            put(CANCELLED_MARK);
    });
    // A stop or read failure returns false. A range with no bills returns true with *bills at 0,
    // and no total or cut rows are written.
    if (!written || *bills == 0)
        return written;
    // The grand total sits two rows below the last bill and the cut two rows below that. For
    // example, a last bill on row 20 puts the total on row 22 and the cut on row 24, both in
    // amount column 6.
    row += 2;
    writeTotalRow(book, row, 6, total);
    row += 2;
    book.setCell(row, 4, QStringLiteral("CUT @ "), TOTAL_BOLD);
    book.setCell(row, 5, generalNumber(cutPercent) + QStringLiteral(" % "), TOTAL_BOLD);
    book.setCell(row, 6, generalNumber(fromPaise(percentOf(total, cutPercent))), TOTAL_BOLD);
    return true;
}

bool fillCompanyWise(wb::Workbook &book, const ReferralData &data, int *bills, QString *error)
{
    writeTitleRows(book, data.companyName, QStringLiteral("COMPANY WISE SALES REPORT FROM"), data.range);
    book.setCell(4, 3, QStringLiteral("COMPANY NAME ") + data.doctorBox, HEAD_BOLD);
    if (!data.salesBox.isEmpty())
        book.setCell(4, 7, QStringLiteral("PARTY ") + data.salesBox, HEAD_BOLD);
    else
        book.setCell(4, 7, QString());
    const QStringList headings{"SL", "APP. DATE", "MED. DATE", "CLIENT NAME", "PERPOSAL NO", "AMOUNT"};
    for (int i = 0; i < headings.size(); ++i)
        book.setCell(6, i + 1, headings[i]);

    int row = 7;
    int64_t total = 0;
    int serial = 0;
    const bool written = writeBillRows(book, data, &row, bills, &total, error, [&](const Bill &b, const auto &put) {
        put(++serial);
        put(QString(QStringLiteral(" ") + shownDate(b.billDate)));
        put(QString(QStringLiteral(" ") + shownDate(data.details.value(b.billNo).second)));
        put(b.name);
        put(b.mobile);
        put(money(netOf(data, b)));
        if (b.cancelled)
            put(CANCELLED_MARK);
    });
    if (!written || *bills == 0)
        return written;
    writeTotalRow(book, row + 2, 6, total);
    return true;
}

bool DR_SALE(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
             double cutPercent, QString *path, const ProgressFn &progress, const BookAside &aside)
{
    ReferralData data;
    if (!takeRange(fromBox, toBox, doctorBox, salesBox, data))
        return false;
    const int outside = settings().D_RPT_OUT;
    const BookMade made = makeBook(aside, progress, [&](const ProgressFn &told) {
        return makeReferralBook(data, told, [&](wb::Workbook &book, int *bills, QString *error) {
            return fillDoctorWise(book, data, outside, cutPercent, bills, error);
        });
    });
    return tellBook(made, path, REFERRAL_NO_DATA);
}

bool D_LIC_SALE(const QString &fromBox, const QString &toBox, const QString &companyBox, const QString &partyBox,
                QString *path, const ProgressFn &progress, const BookAside &aside)
{
    ReferralData data;
    if (!takeRange(fromBox, toBox, companyBox, partyBox, data))
        return false;
    const BookMade made = makeBook(aside, progress, [&](const ProgressFn &told) {
        return makeReferralBook(data, told, [&](wb::Workbook &book, int *bills, QString *error) {
            return fillCompanyWise(book, data, bills, error);
        });
    });
    return tellBook(made, path, REFERRAL_NO_DATA);
}

} // namespace sales
