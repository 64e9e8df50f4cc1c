/*
 * Reads SALES lines of a date range, with optional user, doctor and sales person filters, and
 * turns consecutive lines of one bill number into Bill records; each amount becomes whole paise
 * once, as it is read. Bills come three ways: groupBills() over lines already fetched,
 * forEachBillWhile() building each bill from whole SaleLine values, or eachBillInPlace() writing
 * every row over one Bill object and its lines. Both readers run linesStatement(), so the column
 * positions 0–21 they read must match its SELECT list. Date texts, the day-based progress and the
 * dues receipts of a range sit beside them.
 */
#include "sales/sales_data.h"

#include "common/quick_date.h"
#include "billing/bill_cancelled.h"
#include "dues/bill_dues.h"
#include "data/db.h"
#include "data/row_reader.h"

#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace sales {

std::optional<DateRange> readRange(const QString &fromBox, const QString &toBox)
{
    // readFromTo() decides whether the boxes hold a usable range; the texts are kept as typed so
    // report titles show them unchanged.
    const auto range = readFromTo(fromBox, toBox);
    if (!range)
        return std::nullopt;
    return DateRange{fromBox, toBox, range->from, range->to};
}

QString reportDate(const QDate &d)
{
    // The C locale keeps the month abbreviation in English whatever the system locale is.
    return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy"));
}

QString shownDate(const QString &stored)
{
    // left(10) keeps only the date part of a stored text that may carry more after it.
    const QDate d = db::fromIsoDate(stored.left(10));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

DayProgress::DayProgress(const DateRange &range, ProgressFn progress)
    : m_progress(std::move(progress)), m_from(range.from), m_total(std::max<qint64>(1, range.from.daysTo(range.to) + 1))
{
}

// The done count is worked out again only when the bill date changes: for a range of 10 days, a
// bill on the fourth day gives 3 of 10. An unreadable date keeps the last count. The callback runs
// for every bill, so a stop is noticed between bills of the same day.
bool DayProgress::at(const QString &billDate)
{
    if (!m_progress)
        return true;
    if (billDate != m_date) {
        m_date = billDate;
        const QDate day = db::fromIsoDate(billDate.left(10));
        if (day.isValid())
            m_done = std::clamp<qint64>(m_from.daysTo(day), 0, m_total);
    }
    m_stopped = !m_progress(m_done, m_total);
    return !m_stopped;
}

// llround rounds a half away from zero; 12.5 rupees gives 1250 paise.
int64_t toPaise(double rupees) { return std::llround(rupees * 100.0); }

double fromPaise(int64_t paise) { return double(paise) / 100.0; }


int64_t percentOf(int64_t paise, double percent)
{
    // nearbyint follows the current rounding mode, which by default sends a half to the even
    // integer: 1% of 250 paise is 2.5, giving 2.
    return int64_t(std::nearbyint(double(paise) * percent / 100.0));
}

QString generalNumber(double v)
{
    // Zero is handled first, so a negative zero also prints as "0".
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

std::optional<DoctorMatch> doctorMatch(const QString &doctorBox)
{
    const QString name = doctorBox.trimmed();
    if (name.isEmpty())
        return std::nullopt;
    // TRIM on the column and NOCASE make " SELF" in the table match "self" typed in the box.
    return DoctorMatch{QStringLiteral(" AND TRIM(DR_NAME) = ? COLLATE NOCASE"), name};
}

namespace {

int64_t paiseOf(const QVariant &v) { return v.isNull() ? 0 : toPaise(db::number(v)); }

} // namespace

QString linesStatement(const LineFilter &f, QVariantList *bindsOut)
{
    QString sql = QStringLiteral(
        "SELECT BILL_NO, BILL_DT, DREF, WT_NAME, AGE, SEX, DMBN, DUHID, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, "
        "TEST_PLACE, DISCOUNT, PAYMENT, RPT_REM, D_SALES_PER, CPER, D_COL_CH, %1 FROM SALES WHERE BILL_DT BETWEEN ? "
        "AND ?").arg(billing::billCancelledSql());
    // Binds follow the order of their placeholders. The cancelled-mark expression sits in the
    // SELECT list, so CANCELLED_MARK comes before the dates, and each optional condition is
    // appended together with its own bind.
    QVariantList binds{billing::CANCELLED_MARK, db::isoDate(f.from), db::isoDate(f.to)};
    if (f.user) {
        sql += QStringLiteral(" AND USER_NAME = ?");
        binds << *f.user;
    }
    if (f.doctor) {
        sql += f.doctor->condition;
        binds << f.doctor->value;
    }
    if (f.salesPerson) {
        sql += QStringLiteral(" AND D_SALES_PER = ?");
        binds << *f.salesPerson;
    }
    // rowid breaks the last ties, so lines with equal keys always come in the same order.
    sql += f.order == LineFilter::ByBill
               ? QStringLiteral(" ORDER BY BILL_DT, CAST(DREF AS REAL), BILL_NO, SL, rowid")
               : QStringLiteral(" ORDER BY BILL_NO, SL, rowid");
    if (bindsOut)
        *bindsOut = binds;
    return sql;
}

namespace {

// A line read; a text equal to the previous line's shares its copy (a
// bill's header repeats on every line).
SaleLine readLine(const db::RowReader &q, const SaleLine &prev)
{
    auto paise = [&q](int c) { return q.isNull(c) ? int64_t(0) : toPaise(q.number(c)); };
    auto text = [&q](int c, const QString &before) {
        // Comparing a view avoids building a string only to find that it equals the previous
        // line's.
        const QStringView v = q.textView(c);
        return v == before ? before : v.toString();
    };
    SaleLine l;
    l.billNo = q.whole(0);
    l.billDate = text(1, prev.billDate);
    l.dref = text(2, prev.dref);
    l.name = text(3, prev.name);
    l.age = text(4, prev.age);
    l.sex = text(5, prev.sex);
    l.mobile = text(6, prev.mobile);
    l.uhid = text(7, prev.uhid);
    l.sl = int(q.whole(8));
    l.item = q.text(9);
    l.qty = q.number(10);
    l.rate = q.number(11);
    l.amount = paise(12);
    l.doctor = text(13, prev.doctor);
    l.testPlace = text(14, prev.testPlace);
    l.discount = paise(15);
    l.payment = paise(16);
    l.remark = text(17, prev.remark);
    // A Null sales person stays a null QString-typed QVariant, so startBill() can tell it apart
    // from a stored empty text.
    l.salesPerson = q.isNull(18) ? QVariant(QMetaType(QMetaType::QString))
                                 : QVariant(text(18, prev.salesPerson.isNull() ? QString() : prev.salesPerson.toString()));
    l.cper = int(std::nearbyint(q.number(19)));
    l.charge = paise(20);
    // Column 21 is the billCancelledSql() expression, read as nonzero for a cancelled bill.
    l.billCancelled = q.whole(21) != 0;
    return l;
}

// Steps through the lines the filter selects.
bool eachLine(const LineFilter &f, const std::function<void(SaleLine &&)> &take, QString *error)
{
    QVariantList binds;
    db::RowReader q(db::File::Data, linesStatement(f, &binds), binds);
    SaleLine prev;
    while (q.next()) {
        SaleLine l = readLine(q, prev);
        // The line just read becomes the reference for the next, so repeated header texts share
        // storage.
        prev = l;
        take(std::move(l));
    }
    // Checked after the loop: lines handed to `take` before a failed read stay taken.
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

// A bill begins with its first line: the reference, sales person and mark
// are that line's.
Bill startBill(const SaleLine &l)
{
    Bill b;
    b.billNo = l.billNo;
    b.dref = l.dref;
    // A Null sales person becomes a single blank, as in eachBillInPlace().
    b.salesPerson = l.salesPerson.isNull() ? QStringLiteral(" ") : l.salesPerson.toString();
    b.remark = l.remark;
    b.cancelled = l.cancelled();
    return b;
}

// Each line sets the header values (the last line's stay) and adds its amount.
void addLine(Bill &b, SaleLine &&l)
{
    b.billDate = l.billDate;
    b.name = l.name;
    b.ageSex = l.age.trimmed() + QLatin1Char(' ') + l.sex;
    b.mobile = l.mobile;
    b.uhid = l.uhid;
    b.doctor = l.doctor;
    // Discount, payment and charge take the latest line's value instead of adding up; only the
    // amount is summed, and all four are 0 for a cancelled bill.
    b.discount = b.cancelled ? 0 : l.discount;
    b.payment = b.cancelled ? 0 : l.payment;
    b.charge = b.cancelled ? 0 : l.charge;
    const int64_t amount = b.cancelled ? 0 : l.amount;
    b.amount += amount;
    if (l.outside())
        b.outside += amount;
    b.lines.push_back(std::move(l));
}

} // namespace

bool fetchLines(const LineFilter &f, std::vector<SaleLine> &out, QString *error)
{
    // Cleared first, so after a failure `out` holds only the lines read before it.
    out.clear();
    return eachLine(f, [&out](SaleLine &&l) { out.push_back(std::move(l)); }, error);
}

std::vector<Bill> groupBills(const std::vector<SaleLine> &lines)
{
    std::vector<Bill> bills;
    for (const SaleLine &l : lines) {
        // A new bill starts whenever the number differs from the previous line's, so a number that
        // comes back later, not next to its earlier lines, makes a second Bill.
        if (bills.empty() || bills.back().billNo != l.billNo)
            bills.push_back(startBill(l));
        addLine(bills.back(), SaleLine(l));
    }
    return bills;
}

namespace {

// `to` takes the text of `from`, in its own storage when it has room.
void setText(QString &to, QStringView from)
{
    // Null is compared too, so a null text and an empty one stay distinct.
    if (to == from && to.isNull() == from.isNull())
        return;
    if (from.isNull()) {
        to = QString();
        return;
    }
    // resize() keeps existing capacity when the string is not shared, so rewriting a field row
    // after row seldom allocates.
    to.resize(from.size());
    std::copy(from.begin(), from.end(), to.data());
}

// Bills read straight from the rows: the same work as startBill() and
// addLine() without a text per line. Without `withLines` no line is kept;
// with it each line is written over a line of the bill read before.
bool eachBillInPlace(const LineFilter &f, const std::function<bool(const Bill &)> &take, QString *error,
                     bool withLines)
{
    QVariantList binds;
    db::RowReader q(db::File::Data, linesStatement(f, &binds), binds);
    Bill b;
    bool open = false;
    size_t lineCount = 0;
    QString ageSex;
    // The lines are cut to this bill's count, so no line left over from a longer earlier bill is
    // handed over.
    auto handOver = [&] {
        if (withLines)
            b.lines.resize(lineCount);
        return take(b);
    };
    while (q.next()) {
        const int64_t billNo = q.whole(0);
        // A false from `take` ends the read with true; the row just read is dropped.
        if (open && b.billNo != billNo && !handOver())
            return true;
        // Remark and cancelled mark are read before the new-bill test because the bill header and
        // each kept line both use them.
        const QStringView remark = q.textView(17);
        const bool billCancelled = q.whole(21) != 0;
        // `!open` starts the first bill even when its number equals the default 0; a new bill
        // resets the sums and the line count.
        if (!open || b.billNo != billNo) {
            open = true;
            b.billNo = billNo;
            setText(b.dref, q.textView(2));
            if (q.isNull(18))
                setText(b.salesPerson, u" ");
            else
                setText(b.salesPerson, q.textView(18));
            setText(b.remark, remark);
            b.cancelled = billCancelled;
            b.amount = b.outside = 0;
            lineCount = 0;
        }
        setText(b.billDate, q.textView(1));
        setText(b.name, q.textView(3));
        // One buffer serves every row; resize(0) empties it but keeps its capacity.
        ageSex.resize(0);
        ageSex.append(q.textView(4).trimmed()).append(QLatin1Char(' ')).append(q.textView(5));
        setText(b.ageSex, ageSex);
        setText(b.mobile, q.textView(6));
        setText(b.uhid, q.textView(7));
        setText(b.doctor, q.textView(13));
        auto paise = [&q](int c) { return q.isNull(c) ? int64_t(0) : toPaise(q.number(c)); };
        b.discount = b.cancelled ? 0 : paise(15);
        b.payment = b.cancelled ? 0 : paise(16);
        b.charge = b.cancelled ? 0 : paise(20);
        const int64_t lineAmount = paise(12);
        const int64_t amount = b.cancelled ? 0 : lineAmount;
        b.amount += amount;
        // The same test as SaleLine::outside().
        const bool outside = q.textView(14) == OUTSIDE_PLACE;
        if (outside)
            b.outside += amount;
        if (!withLines)
            continue;
        // The vector grows only when this bill has more lines than any bill before it.
        if (lineCount == b.lines.size())
            b.lines.emplace_back();
        SaleLine &l = b.lines[lineCount++];
        l.billNo = billNo;
        setText(l.billDate, b.billDate);
        setText(l.dref, q.textView(2));
        setText(l.name, b.name);
        setText(l.age, q.textView(4));
        setText(l.sex, q.textView(5));
        setText(l.mobile, b.mobile);
        setText(l.uhid, b.uhid);
        l.sl = int(q.whole(8));
        setText(l.item, q.textView(9));
        l.qty = q.number(10);
        l.rate = q.number(11);
        l.amount = lineAmount;
        setText(l.doctor, b.doctor);
        setText(l.testPlace, q.textView(14));
        l.discount = paise(15);
        l.payment = paise(16);
        setText(l.remark, remark);
        if (q.isNull(18)) {
            l.salesPerson = QVariant(QMetaType(QMetaType::QString));
        } else if (l.salesPerson.isNull() || l.salesPerson.toString() != q.textView(18)) {
            l.salesPerson = q.textView(18).toString();
        }
        l.cper = int(std::nearbyint(q.number(19)));
        l.charge = paise(20);
        l.billCancelled = billCancelled;
    }
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    // The last bill goes out only after a clean read; take's answer no longer matters here.
    if (open)
        handOver();
    return true;
}

} // namespace

bool forEachBillWhile(const LineFilter &f, const std::function<bool(const Bill &)> &take, QString *error,
                      BillLines lines)
{
    // Left and Reused use the in-place reader; Kept builds each bill from whole SaleLine values.
    if (lines != BillLines::Kept)
        return eachBillInPlace(f, take, error, lines == BillLines::Reused);
    std::optional<Bill> bill;
    bool stopped = false;
    // eachLine() cannot end early, so after a stop the remaining lines are still read and ignored.
    const bool read = eachLine(f, [&](SaleLine &&l) {
        if (stopped)
            return;
        if (bill && bill->billNo != l.billNo) {
            if (!take(*bill)) {
                stopped = true;
                return;
            }
            bill.reset();
        }
        if (!bill)
            bill = startBill(l);
        addLine(*bill, std::move(l));
    }, error);
    // The last bill is handed over only when the read succeeded and `take` never stopped it.
    if (read && bill && !stopped)
        take(*bill);
    return read;
}

bool forEachBill(const LineFilter &f, const std::function<void(const Bill &)> &take, QString *error, BillLines lines)
{
    return forEachBillWhile(f, [&take](const Bill &b) {
        take(b);
        return true;
    }, error, lines);
}

billing::BillFigures billFigures(const Bill &b, const QHash<qlonglong, qint64> &nets, int64_t collected)
{
    // A cancelled bill gives default-constructed figures; otherwise storedNet is set only when
    // `nets` holds this bill.
    if (b.cancelled)
        return {};
    billing::StoredMoney s;
    s.gross = b.amount;
    s.lineDiscount = b.discount;
    s.charge = b.charge;
    if (const auto n = nets.constFind(b.billNo); n != nets.constEnd())
        s.storedNet = *n;
    s.paid = b.payment;
    s.collected = collected;
    return billing::billFigures(s);
}

QString receiptsStatement()
{
    // What was collected on a bill cancelled since counts nowhere.
    // Each named by its bill as it stands now, as the dues list names it.
    return QStringLiteral("SELECT " DUES_COLLECTION_REF_SQL ", r0.REC_DT, " DUES_COLLECTION_NAME_SQL
                          ", r0.DUES_RECE FROM " DUES_COLLECTIONS_WITH_BILL_SQL " WHERE r0.REC_DT BETWEEN ? AND ? "
                          "AND NOT %1 ORDER BY r0.REC_DT, r0.rowid")
        .arg(billing::billCancelledSql(QStringLiteral("r0.DREC_NO")));
}

bool fetchReceipts(const QDate &from, const QDate &to, std::vector<Receipt> &out, QString *error)
{
    out.clear();
    // The binds follow receiptsStatement()'s placeholders: From, To, then the cancelled mark.
    db::RowReader q(db::File::Data, receiptsStatement(), {db::isoDate(from), db::isoDate(to), billing::CANCELLED_MARK});
    while (q.next())
        out.push_back({q.text(0), q.text(1), q.text(2), q.isNull(3) ? 0 : toPaise(q.number(3))});
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

} // namespace sales
