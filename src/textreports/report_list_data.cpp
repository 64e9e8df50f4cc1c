#include "textreports/report_list_data.h"

#include "common/numbers.h"
#include "data/db.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace textreports {
namespace {

QString orBlank(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

QDate storedDate(const QVariant &v)
{
    const QString t = db::text(v).trimmed();
    QDate d = db::fromIsoDate(t.left(10));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d;
}

QString shownDate(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral(" ");
    const QDate d = storedDate(v);
    return d.isValid() ? db::showDate(d) : v.toString();
}

QString refText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("0");
    bool whole = false;
    const double d = v.toDouble(&whole);
    if (whole && d == std::floor(d) && std::abs(d) < 1e15)
        return QString::number(qint64(d));
    return v.toString();
}

// The amount as a single-precision number in its shortest text.
QString amountText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral(" ");
    return QString::number(double(float(db::number(v))), 'g', 7);
}

// The test key of a saved line: TS_CODE's leading number to the nearest whole
// number; 0 when Null or not a number.
int testKey(const QVariant &tsCode)
{
    if (tsCode.isNull())
        return 0;
    const double v = num::roundHalfEven(num::Val(tsCode.toString()));
    return int(std::clamp(v, -2147483647.0, 2147483647.0));
}

// A whole number above 0 typed in a key box.
std::optional<qint64> positiveWhole(const QString &text)
{
    const auto n = num::boxNumber(text, num::BoxRange{1, 9.0e15, true}, nullptr, std::nullopt);
    if (!n)
        return std::nullopt;
    return qint64(*n);
}

struct Visit {
    QDate date;
    qint64 billNo = 0;
    QString ref;
    int order = 0;   // first seen
    std::vector<ListRow> rows;
};

// Newest first: date, then bill number, then reference number.
void sortVisits(std::vector<Visit> &visits)
{
    std::stable_sort(visits.begin(), visits.end(), [](const Visit &a, const Visit &b) {
        if (a.date != b.date)
            return a.date > b.date;
        if (a.billNo != b.billNo)
            return a.billNo > b.billNo;
        const qint64 ra = a.ref.toLongLong(), rb = b.ref.toLongLong();
        if (ra != rb)
            return ra > rb;
        return a.order < b.order;
    });
}

// Appends a section: heading, then each visit's rows with reference, date and
// name on its first row.
void appendSection(std::vector<ListRow> &out, const QString &heading, std::vector<Visit> &visits,
                   const std::map<std::tuple<QString, QDate>, QString> &names)
{
    if (visits.empty())
        return;
    sortVisits(visits);
    ListRow head;
    head.cells[3] = heading;
    out.push_back(head);
    for (Visit &v : visits) {
        bool first = true;
        for (ListRow &r : v.rows) {
            if (first) {
                r.cells[1] = r.refNo;
                r.cells[2] = r.date.isValid() ? db::showDate(r.date) : db::text(r.dateStored);
                if (r.dateStored.isNull())
                    r.cells[2] = QStringLiteral(" ");
                const auto it = names.find({r.refNo, r.date});
                r.cells[3] = it == names.end() ? QStringLiteral(" ") : it->second;
                first = false;
            }
            out.push_back(std::move(r));
        }
    }
}

const char *const BILL_COLUMNS = "SELECT DREF, BILL_DT, WT_NAME, ITEM, AMOUNT, USER_NAME, TIME, BILL_NO FROM SALES ";

bool readBills(ListKey key, const QVariant &value, std::vector<Visit> &visits, QString *error)
{
    QString where;
    switch (key) {
    case ListKey::Reference: where = QStringLiteral("WHERE DREF = ?"); break;
    case ListKey::BillNo: where = QStringLiteral("WHERE BILL_NO = ?"); break;
    case ListKey::Name: where = QStringLiteral("WHERE WT_NAME = ?"); break;
    case ListKey::Mobile: where = QStringLiteral("WHERE DMBN = ?"); break;
    }
    QString why;
    const auto rows = db::rows(db::File::Data,
                               QString::fromLatin1(BILL_COLUMNS) + where
                                   + QStringLiteral(" ORDER BY BILL_DT DESC, BILL_NO DESC, SL"),
                               {value}, &why);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    std::map<std::tuple<QString, QString, qint64>, size_t> index;
    std::map<std::tuple<QString, QDate>, QString> unused;
    for (const db::Row &r : rows) {
        ListRow row;
        row.source = ListSource::Bill;
        row.refStored = r[0];
        row.refNo = r[0].isNull() ? QString() : refText(r[0]);
        row.dateStored = r[1];
        row.date = storedDate(r[1]);
        row.billNo = qint64(db::number(r[7]));
        row.kind = orBlank(r[3]);
        row.cells[4] = row.kind;
        row.cells[5] = amountText(r[4]);
        row.cells[6] = orBlank(r[5]);
        row.cells[7] = orBlank(r[6]);
        row.cells[8] = r[7].isNull() ? QString() : refText(r[7]);
        const auto k = std::make_tuple(row.refNo, db::text(r[1]), row.billNo);
        auto it = index.find(k);
        if (it == index.end()) {
            it = index.emplace(k, visits.size()).first;
            Visit v;
            v.date = row.date;
            v.billNo = row.billNo;
            v.ref = row.refNo;
            v.order = int(visits.size());
            visits.push_back(v);
        }
        Visit &v = visits[it->second];
        // The bill's name is its first line's.
        if (v.rows.empty())
            row.cells[0] = orBlank(r[2]);
        v.rows.push_back(std::move(row));
    }
    return true;
}

struct ReportVisitKey {
    QString ref;
    QString date;   // as stored
    bool operator<(const ReportVisitKey &o) const { return std::tie(ref, date) < std::tie(o.ref, o.date); }
};

struct ReportVisit {
    QVariant refStored, dateStored;
    QString name;
    qint64 billNo = 0;
    std::map<int, ListRow> tests;     // results by test key
    std::vector<ListRow> texts;       // descriptive and histopathology reports
};

bool readResults(const QString &where, const QVariantList &values, std::map<ReportVisitKey, ReportVisit> &visits,
                 QString *error)
{
    QString why;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT REF_NO, REC_DT, P_NAME, PAD, INV, USER_NAME, TIME, BILL_NO, "
                                              "TS_CODE FROM PER_DT ")
                                   + where + QStringLiteral(" ORDER BY REC_DT DESC, BILL_NO DESC"),
                               values, &why);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    for (const db::Row &r : rows) {
        const ReportVisitKey k{refText(r[0]), db::text(r[1])};
        ReportVisit &v = visits[k];
        if (v.tests.empty() && v.texts.empty()) {
            v.refStored = r[0];
            v.dateStored = r[1];
            v.name = orBlank(r[2]);
        }
        if (v.billNo == 0)
            v.billNo = qint64(db::number(r[7]));
        const int key = testKey(r[8]);
        if (v.tests.count(key))
            continue;
        ListRow row;
        row.source = ListSource::Results;
        row.testKey = key;
        row.kind = orBlank(r[3]);
        row.cells[4] = row.kind;
        row.cells[5] = orBlank(r[4]);
        row.cells[6] = orBlank(r[5]);
        row.cells[7] = orBlank(r[6]);
        row.billNo = qint64(db::number(r[7]));
        v.tests.emplace(key, std::move(row));
    }
    return true;
}

// One row per report of PERG_DT (descriptive) or PERH_DT (histopathology).
bool readTextReports(ListSource source, const QString &where, const QVariantList &values,
                     std::map<ReportVisitKey, ReportVisit> &visits, QString *error)
{
    const bool hist = source == ListSource::Histopathology;
    const QString sql = hist ? QStringLiteral("SELECT REF_NO, REC_DT, P_NAME, PAD, INV, USER_NAME, S_TIME "
                                              "FROM PERH_DT ")
                             : QStringLiteral("SELECT REF_NO, REC_DT, P_NAME, PAD, INV, NULL, NULL FROM PERG_DT ");
    QString why;
    const auto rows = db::rows(db::File::Data, sql + where + QStringLiteral(" ORDER BY REC_DT DESC, S_CODE"), values,
                               &why);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    std::set<std::tuple<QString, QString, QString>> seen;
    for (const db::Row &r : rows) {
        const ReportVisitKey k{refText(r[0]), db::text(r[1])};
        if (!seen.insert({k.ref, k.date, db::text(r[3])}).second)
            continue;
        ReportVisit &v = visits[k];
        if (v.tests.empty() && v.texts.empty()) {
            v.refStored = r[0];
            v.dateStored = r[1];
            v.name = orBlank(r[2]);
        }
        ListRow row;
        row.source = source;
        row.kind = orBlank(r[3]);
        row.cells[4] = row.kind;
        row.cells[5] = orBlank(r[4]);
        row.cells[6] = hist ? orBlank(r[5]) : QStringLiteral(" ");
        row.cells[7] = hist ? orBlank(r[6]) : QStringLiteral(" ");
        v.texts.push_back(std::move(row));
    }
    return true;
}

} // namespace

ListFill fillReportList(ListKey key, const QString &text)
{
    ListFill fill;
    QVariant value;
    std::optional<qint64> number;
    if (key == ListKey::Reference || key == ListKey::BillNo) {
        // Only a number above 0 is searched, as typed otherwise nothing.
        if (num::Val(text) <= 0)
            return fill;
        number = positiveWhole(text);
        value = number ? QVariant(*number) : QVariant(text.trimmed());
        if (key == ListKey::Reference)
            value = number ? QVariant(QString::number(*number)) : QVariant(text.trimmed());
    } else {
        value = text.trimmed();
    }
    fill.searched = true;

    std::vector<Visit> bills;
    if (!readBills(key, value, bills, &fill.error))
        return fill;
    fill.billsFound = !bills.empty();
    // The bill's name goes on its first row.
    std::map<std::tuple<QString, QDate>, QString> billNames;
    for (Visit &v : bills) {
        if (!v.rows.empty()) {
            billNames[{v.ref, v.date}] = v.rows.front().cells[0];
            v.rows.front().cells[0].clear();
        }
    }
    appendSection(fill.rows, BILL_DETAILS, bills, billNames);
    if (key == ListKey::Mobile)
        return fill;

    std::map<ReportVisitKey, ReportVisit> reports;
    bool ok = true;
    switch (key) {
    case ListKey::Reference:
        if (number) {
            const QVariantList v{*number};
            ok = readResults(QStringLiteral("WHERE REF_NO = ?"), v, reports, &fill.error)
                 && readTextReports(ListSource::Descriptive, QStringLiteral("WHERE REF_NO = ?"), v, reports,
                                    &fill.error)
                 && readTextReports(ListSource::Histopathology, QStringLiteral("WHERE REF_NO = ?"), v, reports,
                                    &fill.error);
        }
        break;
    case ListKey::BillNo:
        if (number) {
            ok = readResults(QStringLiteral("WHERE BILL_NO = ?"), {*number}, reports, &fill.error);
            // Text reports carry no bill number: those of the bill's visits.
            std::set<std::pair<QString, QString>> visitKeys;
            for (const Visit &v : bills)
                if (!v.rows.empty())
                    visitKeys.insert({v.ref, db::text(v.rows.front().dateStored)});
            for (const auto &[k, v] : reports)
                visitKeys.insert({k.ref, k.date});
            for (const auto &[ref, date] : visitKeys) {
                if (!ok)
                    break;
                const QVariantList values{ref.toLongLong(), date};
                ok = readTextReports(ListSource::Descriptive, QStringLiteral("WHERE REF_NO = ? AND REC_DT = ?"),
                                     values, reports, &fill.error)
                     && readTextReports(ListSource::Histopathology,
                                        QStringLiteral("WHERE REF_NO = ? AND REC_DT = ?"), values, reports,
                                        &fill.error);
            }
        }
        break;
    case ListKey::Name: {
        const QVariantList v{value};
        const QString where = QStringLiteral("WHERE P_NAME = ? COLLATE NOCASE");
        ok = readResults(where, v, reports, &fill.error)
             && readTextReports(ListSource::Descriptive, where, v, reports, &fill.error)
             && readTextReports(ListSource::Histopathology, where, v, reports, &fill.error);
        break;
    }
    case ListKey::Mobile: break;
    }
    if (!ok) {
        fill.rows.clear();
        fill.billsFound = false;
        return fill;
    }

    std::vector<Visit> visits;
    std::map<std::tuple<QString, QDate>, QString> names;
    for (auto &[k, rv] : reports) {
        Visit v;
        v.ref = k.ref;
        v.date = storedDate(rv.dateStored);
        v.billNo = rv.billNo;
        v.order = int(visits.size());
        names[{k.ref, v.date}] = rv.name;
        auto stamp = [&](ListRow &row) {
            row.refStored = rv.refStored;
            row.refNo = k.ref;
            row.dateStored = rv.dateStored;
            row.date = v.date;
            if (row.source != ListSource::Results)
                row.billNo = rv.billNo;
            row.cells[8] = row.billNo > 0 ? QString::number(row.billNo) : QString();
        };
        for (auto &[key, row] : rv.tests) {
            stamp(row);
            v.rows.push_back(std::move(row));
        }
        for (ListRow &row : rv.texts) {
            stamp(row);
            v.rows.push_back(std::move(row));
        }
        visits.push_back(std::move(v));
    }
    appendSection(fill.rows, REPORT_DETAILS, visits, names);
    return fill;
}

int deleteListedReport(const ListRow &row, QString *error)
{
    QString sql;
    QVariantList values{row.refStored, row.dateStored};
    switch (row.source) {
    case ListSource::Heading:
    case ListSource::Bill: return 0;
    case ListSource::Descriptive:
        sql = QStringLiteral("DELETE FROM PERG_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = ?");
        values << row.kind;
        break;
    case ListSource::Histopathology:
        sql = QStringLiteral("DELETE FROM PERH_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = ?");
        values << row.kind;
        break;
    case ListSource::Results: break;
    }
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        *error = tx.error();
        return -1;
    }
    int removed = 0;
    auto run = [&](const QString &statement, const QVariantList &binds) {
        QSqlQuery q = db::run(db::File::Data, statement, binds, error);
        if (!q.isActive())
            return false;
        removed += std::max(0, q.numRowsAffected());
        return true;
    };
    if (row.source == ListSource::Results) {
        // The test's lines: those of the visit whose TS_CODE gives its key.
        QString why;
        const auto codes = db::rows(db::File::Data,
                                    QStringLiteral("SELECT DISTINCT TS_CODE FROM PER_DT WHERE REF_NO = ? AND "
                                                   "REC_DT = ? AND BILL_NO = ?"),
                                    {row.refStored, row.dateStored, row.billNo}, &why);
        if (!why.isEmpty()) {
            *error = why;
            return -1;
        }
        for (const db::Row &c : codes) {
            if (testKey(c[0]) != row.testKey)
                continue;
            const bool ok = c[0].isNull()
                                ? run(QStringLiteral("DELETE FROM PER_DT WHERE REF_NO = ? AND REC_DT = ? AND "
                                                     "BILL_NO = ? AND TS_CODE IS NULL"),
                                      {row.refStored, row.dateStored, row.billNo})
                                : run(QStringLiteral("DELETE FROM PER_DT WHERE REF_NO = ? AND REC_DT = ? AND "
                                                     "BILL_NO = ? AND TS_CODE = ?"),
                                      {row.refStored, row.dateStored, row.billNo, c[0]});
            if (!ok)
                return -1;
        }
    } else if (!run(sql, values)) {
        return -1;
    }
    if (!tx.commit(error))
        return -1;
    return removed;
}

BillDelete checkBillNo(const QString &typed, qint64 *billNo)
{
    BillDelete d;
    const auto n = positiveWhole(typed);
    if (!n) {
        d.outcome = BillDeleteOutcome::Refused;
        d.message = QStringLiteral("BILL NO SHOULD BE A WHOLE NUMBER ABOVE 0");
        return d;
    }
    *billNo = *n;
    d.outcome = BillDeleteOutcome::Deleted;
    return d;
}

BillDelete deleteBillData(qint64 billNo)
{
    BillDelete d;
    QString error;
    auto fail = [&](const QString &why) {
        d.outcome = BillDeleteOutcome::Failed;
        d.message = QStringLiteral("ERROR ") + why;
        return d;
    };
    db::Transaction tx(db::File::Data);
    if (!tx.ok())
        return fail(tx.error());
    int removed = 0;
    for (const char *table : {"SALES", "DSALE", "PER_DT", "DNOTE_PER"}) {
        QSqlQuery q = db::run(db::File::Data, QStringLiteral("DELETE FROM %1 WHERE BILL_NO = ?").arg(QLatin1String(table)),
                              {billNo}, &error);
        if (!q.isActive())
            return fail(error);
        removed += std::max(0, q.numRowsAffected());
    }
    if (removed == 0) {
        d.outcome = BillDeleteOutcome::NotFound;
        d.message = QStringLiteral("Bill No Not Found");
        return d;
    }
    if (!tx.commit(&error))
        return fail(error);
    d.outcome = BillDeleteOutcome::Deleted;
    d.message = QStringLiteral("DATA DELETED SUCCESSFULLY");
    return d;
}

} // namespace textreports
