#include "sales/referral_workbooks.h"

#include "common/dialogs.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QSqlQuery>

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

// Range, RPT_FROM_DT / RPT_TO_DT and the bills; false after the message.
bool gather(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
            ReferralData &data)
{
    if (doctorBox.isEmpty() && salesBox.isEmpty()) {
        msg(NOT_SELECTED);
        return false;
    }
    const auto range = readRange(fromBox, toBox);
    if (!range) {
        msg(DATE_NOT_CORRECT);
        return false;
    }
    pv().RPT_FROM_DT = reportDate(range->from);
    pv().RPT_TO_DT = reportDate(range->to);
    data.companyName = settings().D_COMP_NAME;
    data.range = *range;
    data.doctorBox = doctorBox;
    data.salesBox = salesBox;
    QString error;
    if (!fetchReferralBills(*range, doctorBox, salesBox, data.bills, &error)
        || !billing::storedNets(range->from, range->to, data.nets, &error)) {
        msg(QStringLiteral("ERROR ") + error);
        return false;
    }
    if (data.bills.empty()) {
        msg(REFERRAL_NO_DATA);
        return false;
    }
    return true;
}

} // namespace

bool fetchReferralBills(const DateRange &range, const QString &doctorBox, const QString &salesBox,
                        std::vector<ReferralBill> &out, QString *error)
{
    out.clear();
    LineFilter f;
    f.from = range.from;
    f.to = range.to;
    f.order = LineFilter::ByBill;
    f.doctor = doctorMatch(doctorBox);
    if (!salesBox.trimmed().isEmpty())
        f.salesPerson = salesBox;
    std::vector<SaleLine> lines;
    if (!fetchLines(f, lines, error))
        return false;
    // DINV and M_DT of each bill (the same on every line).
    QString sql = QStringLiteral("SELECT BILL_NO, DINV, M_DT FROM SALES WHERE BILL_DT BETWEEN ? AND ?");
    QVariantList binds{db::isoDate(range.from), db::isoDate(range.to)};
    if (f.doctor) {
        sql += f.doctor->condition;
        binds << f.doctor->value;
    }
    if (f.salesPerson) {
        sql += QStringLiteral(" AND D_SALES_PER = ?");
        binds << *f.salesPerson;
    }
    sql += QStringLiteral(" ORDER BY BILL_NO, SL DESC, rowid DESC");
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, binds, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    std::map<int64_t, std::pair<QString, QString>> extra;
    while (q.next())
        extra.emplace(q.value(0).toLongLong(), std::make_pair(db::text(q.value(1)), db::text(q.value(2))));
    for (Bill &b : groupBills(lines)) {
        ReferralBill r;
        const auto &e = extra[b.billNo];
        r.tests = e.first;
        r.medicalDate = e.second;
        r.bill = std::move(b);
        out.push_back(std::move(r));
    }
    return true;
}

void fillDoctorWise(wb::Workbook &book, const ReferralData &data, int outside, double cutPercent)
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
    int serial = 0;
    int64_t total = 0;
    for (const ReferralBill &r : data.bills) {
        const Bill &b = r.bill;
        ++row;
        ++serial;
        int col = 1;
        auto put = [&](const QVariant &v) { book.setCell(row, col++, v, DATA_FONT); };
        put(serial);
        put(b.dref);
        put(QStringLiteral(" ") + shownDate(b.billDate));
        put(b.name);
        put(b.mobile);
        put(money(netOf(data, b)));
        put(r.tests);
        if (outside >= 1)
            put(money(b.outside));
        if (b.cancelled)
            put(CANCELLED_MARK);
        total += netOf(data, b);
    }
    row += 2;
    writeTotalRow(book, row, 6, total);
    row += 2;
    book.setCell(row, 4, QStringLiteral("CUT @ "), TOTAL_BOLD);
    book.setCell(row, 5, generalNumber(cutPercent) + QStringLiteral(" % "), TOTAL_BOLD);
    book.setCell(row, 6, generalNumber(fromPaise(percentOf(total, cutPercent))), TOTAL_BOLD);
}

void fillCompanyWise(wb::Workbook &book, const ReferralData &data)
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
    int serial = 0;
    int64_t total = 0;
    for (const ReferralBill &r : data.bills) {
        const Bill &b = r.bill;
        ++row;
        ++serial;
        int col = 1;
        auto put = [&](const QVariant &v) { book.setCell(row, col++, v, DATA_FONT); };
        put(serial);
        put(QStringLiteral(" ") + shownDate(b.billDate));
        put(QStringLiteral(" ") + shownDate(r.medicalDate));
        put(b.name);
        put(b.mobile);
        put(money(netOf(data, b)));
        if (b.cancelled)
            put(CANCELLED_MARK);
        total += netOf(data, b);
    }
    writeTotalRow(book, row + 2, 6, total);
}

bool DR_SALE(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
             double cutPercent, QString *path)
{
    ReferralData data;
    if (!gather(fromBox, toBox, doctorBox, salesBox, data))
        return false;
    defineSalesTemplates();
    wb::Workbook book(BILL_WISE_TEMPLATE);
    fillDoctorWise(book, data, settings().D_RPT_OUT, cutPercent);
    return wb::saveOpenAndTell(book, path);
}

bool D_LIC_SALE(const QString &fromBox, const QString &toBox, const QString &companyBox, const QString &partyBox,
                QString *path)
{
    ReferralData data;
    if (!gather(fromBox, toBox, companyBox, partyBox, data))
        return false;
    defineSalesTemplates();
    wb::Workbook book(BILL_WISE_TEMPLATE);
    fillCompanyWise(book, data);
    return wb::saveOpenAndTell(book, path);
}

} // namespace sales
