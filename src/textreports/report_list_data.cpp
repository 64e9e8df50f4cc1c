#include "textreports/report_list_data.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/row_reader.h"
#include "data/read_fault.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace textreports {
namespace {

QString orBlank(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

// "yyyy-MM-dd" at the start of t, read digit by digit (the general date
// parser costs microseconds a call, and a search reads thousands of dates).
QDate isoPrefix(const QString &t)
{
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < from[p] + len[p]; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch < u'0' || ch > u'9')
                return {};
            parts[p] = parts[p] * 10 + (ch - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

QDate storedDate(const QVariant &v)
{
    const QString t = db::text(v).trimmed();
    QDate d = isoPrefix(t);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    return d;
}

// dd/MM/yyyy without the general formatter.
QString shownDay(const QDate &d)
{
    if (!d.isValid())
        return {};
    if (d.year() < 1000 || d.year() > 9999)
        return db::showDate(d);
    char buf[11];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    return QString::fromLatin1(buf, 10);
}

// A stored whole number (bill number): Null or no number gives 0.
qint64 wholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt: return v.isNull() ? 0 : v.toLongLong();
    default: return qint64(db::number(v));
    }
}

QString shownDate(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral(" ");
    const QDate d = storedDate(v);
    return d.isValid() ? shownDay(d) : v.toString();
}

QString refText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("0");
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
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
    const double amount = v.typeId() == QMetaType::Double ? v.toDouble() : db::number(v);
    return QString::number(double(float(amount)), 'g', 7);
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
    QVariant dateStored;
    qint64 billNo = 0;
    QString ref;
    qint64 refNumber = 0;
    QString name;    // shown on its first row
    int order = 0;   // first seen
    int lines = 0;
};

// A section's visits and their rows, in the order read.
struct Section {
    std::vector<Visit> visits;
    std::vector<ListRow> rows;
    std::vector<int> visitOf;   // the visit of each row

    int addVisit(Visit v)
    {
        v.order = int(visits.size());
        visits.push_back(std::move(v));
        return int(visits.size()) - 1;
    }
    void add(ListRow &&row, int visit)
    {
        rows.push_back(std::move(row));
        visitOf.push_back(visit);
        ++visits[size_t(visit)].lines;
    }
};

// Newest first: date, then bill number, then reference number.
std::vector<int> visitOrder(const std::vector<Visit> &visits)
{
    std::vector<int> order(visits.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int i, int j) {
        const Visit &a = visits[size_t(i)], &b = visits[size_t(j)];
        if (a.date != b.date)
            return a.date > b.date;
        if (a.billNo != b.billNo)
            return a.billNo > b.billNo;
        if (a.refNumber != b.refNumber)
            return a.refNumber > b.refNumber;
        return a.order < b.order;
    });
    return order;
}

// Appends a section: heading, then each visit's rows in the order read, with
// reference, date and name on its first row. Each row is moved once, to
// its place at the end of `out`.
void appendSection(std::vector<ListRow> &out, const QString &heading, Section &s, bool withHeading = true)
{
    if (s.rows.empty())
        return;
    const size_t need = out.size() + s.rows.size() + (withHeading ? 1 : 0);
    if (out.capacity() < need)
        out.reserve(std::max(need, out.capacity() * 2));
    if (withHeading) {
        ListRow head;
        head.cells[3] = heading;
        out.push_back(std::move(head));
    }
    // The rows of each visit, in the order read: a visit's first row, then
    // each row's next of the same visit.
    const size_t none = size_t(-1);
    std::vector<size_t> first(s.visits.size(), none), last(s.visits.size(), none), next(s.rows.size(), none);
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const size_t v = size_t(s.visitOf[i]);
        if (first[v] == none)
            first[v] = i;
        else
            next[last[v]] = i;
        last[v] = i;
    }
    for (int v : visitOrder(s.visits)) {
        const Visit &visit = s.visits[size_t(v)];
        for (size_t i = first[size_t(v)]; i != none; i = next[i]) {
            out.push_back(std::move(s.rows[i]));
            if (i != first[size_t(v)])
                continue;
            ListRow &r = out.back();
            r.cells[1] = r.refNo;
            r.cells[2] = visit.dateStored.isNull() ? QStringLiteral(" ")
                         : r.date.isValid()        ? shownDay(r.date)
                                                   : db::text(visit.dateStored);
            r.cells[3] = visit.name;
        }
    }
}

// Runs a search statement and hands each row to `each`; a statement or a
// read that fails sets `error`. The values are taken from the statement as
// the rows are stepped through, no QVariant per value.
template <typename Each>
bool eachRow(const QString &sql, const QVariantList &binds, QString *error, Each &&each)
{
    db::RowReader r(db::File::Data, sql, binds);
    if (!r.ok()) {
        *error = r.error().isEmpty() ? QStringLiteral("the search could not be run") : r.error();
        return false;
    }
    while (r.next())
        each(r);
    // A read that stopped on a damaged page is a failure, not the end.
    if (!r.ok()) {
        *error = r.error().isEmpty() ? QStringLiteral("the search could not be run") : r.error();
        return false;
    }
    return true;
}

using Type = db::RowReader::Type;

// A column's value as the driver gives it (text, whole number, number or
// Null), its text read as UTF-8.
QVariant storedValue(const db::RowReader &r, int col)
{
    switch (r.type(col)) {
    case Type::Null: return QVariant(QMetaType(QMetaType::QString));
    case Type::Whole: return QVariant(qlonglong(r.whole(col)));
    case Type::Real: return QVariant(r.number(col));
    case Type::Text: break;
    }
    const QByteArrayView t = r.utf8View(col);
    return QVariant(QString::fromUtf8(t.data(), t.size()));
}

struct BytesHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T> using ByBytes = std::unordered_map<std::string, T, BytesHash, std::equal_to<>>;

std::string_view bytesOf(const db::RowReader &r, int col)
{
    const QByteArrayView t = r.utf8View(col);
    return {t.data(), size_t(t.size())};
}

// orBlank() of a column's value.
QString orBlank(const db::RowReader &r, int col)
{
    if (r.type(col) != Type::Text)
        return orBlank(storedValue(r, col));
    const QByteArrayView t = r.utf8View(col);
    return QString::fromUtf8(t.data(), t.size());
}

// The texts a search meets again and again (test names, users, amounts)
// made once each and shared by the rows that show them.
class SharedTexts {
public:
    // orBlank() of the column's value.
    QString orBlank(const db::RowReader &r, int col)
    {
        if (r.type(col) != Type::Text)
            return textreports::orBlank(storedValue(r, col));
        const std::string_view key = bytesOf(r, col);
        const auto it = m_texts.find(key);
        if (it != m_texts.end())
            return it->second;
        return m_texts.emplace(std::string(key), textreports::orBlank(r, col)).first->second;
    }
    // amountText() of the column's value.
    QString amount(const db::RowReader &r, int col)
    {
        if (r.type(col) != Type::Real && r.type(col) != Type::Whole)
            return amountText(storedValue(r, col));
        const double v = r.number(col);
        const auto it = m_amounts.find(v);
        if (it != m_amounts.end())
            return it->second;
        return m_amounts.emplace(v, amountText(QVariant(v))).first->second;
    }

private:
    ByBytes<QString> m_texts;
    std::unordered_map<double, QString> m_amounts;
};

// orBlank() of a column whose rows repeat the value of the row before (a
// visit's time): made again only when it changes.
class LastText {
public:
    explicit LastText(int col) : m_col(col) {}
    QString orBlank(const db::RowReader &r)
    {
        if (r.type(m_col) != Type::Text) {
            m_bytes.reset();
            return textreports::orBlank(storedValue(r, m_col));
        }
        const QByteArrayView t = r.utf8View(m_col);
        if (!m_bytes || t != QByteArrayView(*m_bytes)) {
            m_bytes = t.toByteArray();
            m_text = QString::fromUtf8(t.data(), t.size());
        }
        return m_text;
    }

private:
    int m_col;
    std::optional<QByteArray> m_bytes;
    QString m_text;
};

// The cells every listed line fills alike from columns 3 and 5 and the time:
// its test, user and time.
void takeLineCells(ListRow &row, const db::RowReader &r, SharedTexts &texts, LastText &time)
{
    row.kind = texts.orBlank(r, 3);
    row.cells[4] = row.kind;
    row.cells[6] = texts.orBlank(r, 5);
    row.cells[7] = time.orBlank(r);
}

// The values of a few columns of the last row that began something (a
// visit): whether a row has the very same values, without reading them out.
class SameValues {
public:
    explicit SameValues(std::initializer_list<int> cols) : m_cols(cols), m_seen(cols.size()) {}
    bool same(const db::RowReader &r) const
    {
        if (!m_any)
            return false;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            const Seen &s = m_seen[i];
            const int col = m_cols[i];
            const Type type = r.type(col);
            if (type != s.type)
                return false;
            switch (type) {
            case Type::Null: break;
            case Type::Whole:
                if (r.whole(col) != s.whole)
                    return false;
                break;
            case Type::Real:
                if (r.number(col) != s.real)
                    return false;
                break;
            case Type::Text:
                if (r.utf8View(col) != QByteArrayView(s.bytes))
                    return false;
                break;
            }
        }
        return true;
    }
    void take(const db::RowReader &r)
    {
        m_any = true;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            Seen &s = m_seen[i];
            const int col = m_cols[i];
            s.type = r.type(col);
            s.whole = s.type == Type::Whole ? r.whole(col) : 0;
            s.real = s.type == Type::Real ? r.number(col) : 0;
            if (s.type == Type::Text)
                s.bytes = r.utf8View(col).toByteArray();
            else
                s.bytes.clear();
        }
    }

private:
    struct Seen {
        Type type = Type::Null;
        qint64 whole = 0;
        double real = 0;
        QByteArray bytes;
    };
    std::vector<int> m_cols;
    std::vector<Seen> m_seen;
    bool m_any = false;
};

// wholeNumber() of the column's value.
qint64 wholeNumber(const db::RowReader &r, int col)
{
    switch (r.type(col)) {
    case Type::Null: return 0;
    case Type::Whole: return r.whole(col);
    default: return wholeNumber(storedValue(r, col));
    }
}

const char *const BILL_COLUMNS = "SELECT DREF, BILL_DT, WT_NAME, ITEM, AMOUNT, USER_NAME, TIME, BILL_NO FROM SALES ";

QString billWhere(ListKey key)
{
    switch (key) {
    case ListKey::Reference: return QStringLiteral("WHERE DREF = ?");
    case ListKey::BillNo: return QStringLiteral("WHERE BILL_NO = ?");
    case ListKey::Name: return QStringLiteral("WHERE WT_NAME = ?");
    case ListKey::Mobile: return QStringLiteral("WHERE DMBN = ?");
    }
    return {};
}

// A bill line of the key, newest first.
QString billsSql(const QString &where)
{
    return QString::fromLatin1(BILL_COLUMNS) + where + QStringLiteral(" ORDER BY BILL_DT DESC, BILL_NO DESC, SL");
}

bool readBills(const QString &where, const QVariantList &binds, Section &bills, QString *error)
{
    // A visit is a reference number, date and bill number; its lines come
    // together in the statement's order, so the last one is tried first.
    std::map<std::tuple<QString, QString, qint64>, int> index;
    SameValues lastVisit{0, 1, 7};
    SharedTexts texts;
    LastText time(6);
    QVariant ref, date;   // as read
    QString refNo, billText;
    qint64 billNo = 0;
    int last = -1;
    return eachRow(billsSql(where), binds, error, [&](const db::RowReader &r) {
        const bool sameVisit = last >= 0 && lastVisit.same(r);
        if (!sameVisit) {
            ref = storedValue(r, 0);
            date = storedValue(r, 1);
            const QVariant bill = storedValue(r, 7);
            refNo = ref.isNull() ? QString() : refText(ref);
            billText = bill.isNull() ? QString() : refText(bill);
            billNo = wholeNumber(bill);
            const auto [it, added] = index.try_emplace({refNo, db::text(date), billNo}, int(bills.visits.size()));
            if (added) {
                Visit v;
                v.date = storedDate(date);
                v.dateStored = date;
                v.billNo = billNo;
                v.ref = refNo;
                v.refNumber = refNo.toLongLong();
                // The bill's name is its first line's.
                v.name = orBlank(r, 2);
                bills.addVisit(std::move(v));
            }
            last = it->second;
            lastVisit.take(r);
        }
        ListRow row;
        row.source = ListSource::Bill;
        row.refStored = ref;
        row.refNo = refNo;
        row.dateStored = date;
        row.billNo = billNo;
        takeLineCells(row, r, texts, time);
        row.cells[5] = texts.amount(r, 4);
        row.cells[8] = billText;
        row.date = bills.visits[size_t(last)].date;
        bills.add(std::move(row), last);
    });
}

// A report's visit: its reference and reporting day, and the bill it was
// saved for. Reports of one reference and day are often of two visits (a
// report saved the day after its bill, where references restart daily), so
// each is listed under its own bill, never under whoever comes first.
struct ReportVisitKey {
    QString ref;
    QString date;        // as stored
    qint64 billNo = 0;   // its bill's number now; 0: none known (no bill kept, or gone)
    QString savedName;   // none known: the name it was saved with
    bool operator<(const ReportVisitKey &o) const
    {
        return std::tie(ref, date, billNo, savedName) < std::tie(o.ref, o.date, o.billNo, o.savedName);
    }
};

struct ReportVisit {
    QVariant refStored, dateStored;
    QString name;                  // its bill's patient; no bill: the name saved
    qint64 billNo = 0;
    std::set<QString> savedNames;  // the names its reports were saved with, trimmed, in capitals
    std::vector<ListRow> tests;       // results, one per test key
    std::vector<ListRow> texts;       // descriptive and histopathology reports
    bool hasTest(int key) const
    {
        return std::any_of(tests.begin(), tests.end(), [key](const ListRow &r) { return r.testKey == key; });
    }
};

QString nameKey(const QString &name) { return name.trimmed().toUpper(); }

// The visit of a report line: columns 0 and 1 (REF_NO and REC_DT), 2 the
// name to show (its bill's, else the saved one), `billCol` its bill's number
// (Null: none known) and `savedCol` the name it was saved with; the last one
// again when the line continues it.
class ReportVisits {
public:
    ReportVisits(std::map<ReportVisitKey, ReportVisit> &visits, int billCol, int savedCol)
        : m_visits(visits), m_billCol(billCol), m_savedCol(savedCol), m_seen{0, 1, billCol, savedCol}
    {
    }
    ReportVisit &of(const db::RowReader &r)
    {
        if (!m_last || !m_seen.same(r)) {
            const QVariant ref = storedValue(r, 0), date = storedValue(r, 1);
            const qint64 billNo = wholeNumber(r, m_billCol);
            const QString saved = orBlank(r, m_savedCol);
            m_last = &m_visits[{refText(ref), db::text(date), billNo, billNo == 0 ? nameKey(saved) : QString()}];
            m_seen.take(r);
            if (m_last->tests.empty() && m_last->texts.empty()) {
                m_last->refStored = ref;
                m_last->dateStored = date;
                m_last->name = orBlank(r, 2);
                m_last->billNo = billNo;
            }
            m_last->savedNames.insert(nameKey(saved));
        }
        return *m_last;
    }

private:
    std::map<ReportVisitKey, ReportVisit> &m_visits;
    int m_billCol, m_savedCol;
    ReportVisit *m_last = nullptr;
    SameValues m_seen;
};

// Reports of no known bill (saved before reports kept their bill, or whose
// bill is gone) join the visit of their reference and day whose patient has
// their saved name; else they stand apart under that name.
void placeReportsOfNoBill(std::map<ReportVisitKey, ReportVisit> &visits)
{
    for (auto it = visits.begin(); it != visits.end();) {
        ReportVisit &orphan = it->second;
        if (it->first.billNo != 0 || !orphan.tests.empty()) {
            ++it;
            continue;
        }
        ReportVisit *home = nullptr;
        const ReportVisitKey &key = it->first;
        for (auto at = visits.upper_bound({key.ref, key.date, 0, QStringLiteral("\uffff")});
             !home && at != visits.end() && at->first.ref == key.ref && at->first.date == key.date; ++at)
            if (at->second.savedNames.count(key.savedName) || nameKey(at->second.name) == key.savedName)
                home = &at->second;
        if (!home) {
            ++it;
            continue;
        }
        for (ListRow &row : orphan.texts)
            home->texts.push_back(std::move(row));
        it = visits.erase(it);
    }
}

// The saved result lines of the key, newest first. A visit's results are
// those of its bill: rows whose bill now stands under another reference are
// not listed under this one.
// The name a report is listed under: its bill's patient's, else the name
// it was saved with (saved results; a text report, its bill joined as d).
const char *const RESULTS_SHOWN_NAME =
    "COALESCE((SELECT d.NAME FROM DSALE d WHERE d.BILL_NO = PER_DT.BILL_NO LIMIT 1), P_NAME)";
const char *const TEXT_SHOWN_NAME = "COALESCE(d.NAME, P_NAME)";

QString resultsSql(const QString &where)
{
    return QStringLiteral("SELECT REF_NO, REC_DT, %1, PAD, INV, USER_NAME, TIME, BILL_NO, TS_CODE, P_NAME FROM PER_DT ")
               .arg(QLatin1String(RESULTS_SHOWN_NAME))
           + where
           + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM DSALE d WHERE d.BILL_NO = PER_DT.BILL_NO AND "
                            "CAST(d.DREF AS INTEGER) IS NOT PER_DT.REF_NO) ORDER BY REC_DT DESC, BILL_NO DESC");
}

bool readResults(const QString &where, const QVariantList &values, std::map<ReportVisitKey, ReportVisit> &visits,
                 QString *error)
{
    ReportVisits visitOf(visits, 7, 9);
    SharedTexts texts;
    // The test key of each TS_CODE text met.
    ByBytes<int> keys;
    LastText time(6);
    return eachRow(resultsSql(where), values, error, [&](const db::RowReader &r) {
        ReportVisit &v = visitOf.of(r);
        int key = 0;
        if (r.type(8) == Type::Text) {
            const std::string_view code = bytesOf(r, 8);
            const auto found = keys.find(code);
            key = found != keys.end() ? found->second
                                      : keys.emplace(std::string(code), testKey(storedValue(r, 8))).first->second;
        } else if (r.type(8) != Type::Null) {
            key = testKey(storedValue(r, 8));
        }
        if (v.hasTest(key))
            return;
        ListRow row;
        row.source = ListSource::Results;
        row.testKey = key;
        row.name = texts.orBlank(r, 2);
        takeLineCells(row, r, texts, time);
        row.cells[5] = texts.orBlank(r, 4);
        row.billNo = wholeNumber(r, 7);
        v.tests.push_back(std::move(row));
    });
}

// The descriptive or histopathology reports of the key, newest first, with
// the bill each was saved for.
QString textReportsSql(ListSource source, const QString &where)
{
    const bool hist = source == ListSource::Histopathology;
    const QString table = hist ? QStringLiteral("PERH_DT") : QStringLiteral("PERG_DT");
    // Every column a save writes on a row but its key, as one text.
    static const char *const descColumns[] = {"P_NAME", "SPECI", "INV",      "DR_NAME", "TEST_V",
                                              "S_CODE", "DR_PICK", "TEST_NAME", "AGE",   "S_NAME",
                                              "L_AGE",  "S_TYPE", "BILL_ID"};
    static const char *const histColumns[] = {"P_NAME",       "SPECI", "INV",       "DR_NAME",   "TEST_V",
                                              "S_CODE",       "DR_LIST_NAME", "L_AGE", "USER_NAME", "USER_PASS",
                                              "USER_TYPE",    "S_TIME", "BILL_ID"};
    QStringList content;
    for (const char *c : hist ? histColumns : descColumns)
        content << QStringLiteral("quote(%1.%2)").arg(table, QLatin1String(c));
    return QStringLiteral("SELECT REF_NO, REC_DT, %4, PAD, INV, %1, d.BILL_NO, "
                          "P_NAME, %2.BILL_ID, %3 FROM %2 LEFT JOIN DSALE d ON d.rowid = %2.BILL_ID ")
               .arg(hist ? QStringLiteral("USER_NAME, S_TIME") : QStringLiteral("NULL, NULL"), table,
                    content.join(QStringLiteral(" || char(31) || ")), QLatin1String(TEXT_SHOWN_NAME))
           + where + QStringLiteral(" ORDER BY REC_DT DESC, S_CODE");
}

// One row per report of PERG_DT (descriptive) or PERH_DT (histopathology),
// each under the bill it was saved for (BILL_ID).
bool readTextReports(ListSource source, const QString &where, const QVariantList &values,
                     std::map<ReportVisitKey, ReportVisit> &visits, QString *error)
{
    const bool hist = source == ListSource::Histopathology;
    ReportVisits visitOf(visits, 7, 8);
    SharedTexts texts;
    // Each report listed, and the content of every row of it read.
    struct Listed {
        ReportVisit *visit = nullptr;
        size_t row = 0;
        std::vector<QByteArray> rows;
    };
    std::map<std::tuple<QString, QString, QString>, Listed> seen;
    const bool read = eachRow(textReportsSql(source, where), values, error, [&](const db::RowReader &r) {
        const QString kind = texts.orBlank(r, 3);
        const auto [at, added] =
            seen.try_emplace({refText(storedValue(r, 0)), db::text(storedValue(r, 1)), r.isNull(3) ? QString() : kind});
        at->second.rows.push_back(r.utf8View(10).toByteArray());
        if (!added)
            return;
        ReportVisit &v = visitOf.of(r);
        at->second.visit = &v;
        at->second.row = v.texts.size();
        ListRow row;
        row.source = source;
        row.kind = kind;
        row.name = texts.orBlank(r, 2);
        row.billId = wholeNumber(r, 9);
        row.cells[4] = row.kind;
        row.cells[5] = texts.orBlank(r, 4);
        row.cells[6] = hist ? texts.orBlank(r, 5) : QStringLiteral(" ");
        row.cells[7] = hist ? texts.orBlank(r, 6) : QStringLiteral(" ");
        v.texts.push_back(std::move(row));
    });
    if (!read)
        return false;
    for (auto &[key, listed] : seen) {
        std::sort(listed.rows.begin(), listed.rows.end());
        QCryptographicHash all(QCryptographicHash::Sha256);
        for (const QByteArray &row : listed.rows) {
            all.addData(QByteArray::number(row.size()) + ':');
            all.addData(row);
        }
        listed.visit->texts[listed.row].content = all.result();
    }
    return true;
}

// The report section of the visits read: one row per test key, then the
// descriptive and histopathology reports, each row with its visit's keys.
Section reportSection(std::map<ReportVisitKey, ReportVisit> &reports)
{
    placeReportsOfNoBill(reports);
    Section results;
    size_t reportRows = 0;
    for (const auto &[k, rv] : reports)
        reportRows += rv.tests.size() + rv.texts.size();
    results.rows.reserve(reportRows);
    results.visitOf.reserve(reportRows);
    results.visits.reserve(reports.size());
    for (auto &[k, rv] : reports) {
        Visit v;
        v.ref = k.ref;
        v.refNumber = k.ref.toLongLong();
        v.date = storedDate(rv.dateStored);
        v.dateStored = rv.dateStored;
        v.billNo = rv.billNo;
        v.name = rv.name;
        const QDate date = v.date;
        const int visit = results.addVisit(std::move(v));
        const QString visitBill = rv.billNo > 0 ? QString::number(rv.billNo) : QString();
        auto add = [&](ListRow &row) {
            row.refStored = rv.refStored;
            row.refNo = k.ref;
            row.dateStored = rv.dateStored;
            row.date = date;
            if (row.source != ListSource::Results)
                row.billNo = rv.billNo;
            row.cells[8] = row.billNo == rv.billNo ? visitBill
                           : row.billNo > 0        ? QString::number(row.billNo)
                                                   : QString();
            results.add(std::move(row), visit);
        };
        // One row per test, by test key.
        std::stable_sort(rv.tests.begin(), rv.tests.end(),
                         [](const ListRow &a, const ListRow &b) { return a.testKey < b.testKey; });
        for (ListRow &row : rv.tests)
            add(row);
        for (ListRow &row : rv.texts)
            add(row);
    }
    return results;
}

} // namespace

QString searchKeyProblem(ListKey key, const QString &text)
{
    if (key != ListKey::Reference && key != ListKey::BillNo)
        return {};
    const QString t = text.trimmed();
    if (t.isEmpty() || num::strictNumber(t))
        return {};
    return key == ListKey::Reference ? QStringLiteral("REF NO. SHOULD BE A NUMBER")
                                     : QStringLiteral("BILL NO SHOULD BE A NUMBER");
}

namespace {

// What a key box's text searches: the bills' key, and the number typed.
struct KeyValue {
    bool searched = false;   // false: a reference or bill number not above 0
    QVariant value;
    std::optional<qint64> number;
};

KeyValue keyValue(ListKey key, const QString &text)
{
    KeyValue k;
    if (key == ListKey::Reference || key == ListKey::BillNo) {
        // Only a number above 0 is searched, as typed otherwise nothing.
        if (num::Val(text) <= 0)
            return k;
        k.number = positiveWhole(text);
        k.value = k.number ? QVariant(*k.number) : QVariant(text.trimmed());
        if (key == ListKey::Reference)
            k.value = k.number ? QVariant(QString::number(*k.number)) : QVariant(text.trimmed());
    } else {
        k.value = text.trimmed();
    }
    k.searched = true;
    return k;
}

// The reports of a name: those listed under it, their bill's patient's name
// or, of no bill known, the name saved, matched whole, case aside. Found
// through the index of each (the saved name, the bills' names), then kept
// only when the name shown is the one. Its binds: nameBinds.
QString nameWhere(ListSource source)
{
    if (source == ListSource::Results)
        return QStringLiteral("WHERE (P_NAME = ? COLLATE NOCASE OR BILL_NO IN (SELECT BILL_NO FROM DSALE WHERE NAME = "
                              "?)) AND %1 = ? COLLATE NOCASE")
            .arg(QLatin1String(RESULTS_SHOWN_NAME));
    return QStringLiteral("WHERE (P_NAME = ? COLLATE NOCASE OR BILL_ID IN (SELECT rowid FROM DSALE WHERE NAME = ?)) "
                          "AND %1 = ? COLLATE NOCASE")
        .arg(QLatin1String(TEXT_SHOWN_NAME));
}

QVariantList nameBinds(const QVariant &name) { return {name, name, name}; }

} // namespace

std::vector<std::pair<QString, QVariantList>> reportListStatements(ListKey key, const QString &text)
{
    std::vector<std::pair<QString, QVariantList>> out;
    const KeyValue k = keyValue(key, text);
    if (!k.searched)
        return out;
    out.emplace_back(billsSql(billWhere(key)), QVariantList{k.value});
    QString where;
    QVariantList values;
    switch (key) {
    case ListKey::Reference:
        if (!k.number)
            return out;
        where = QStringLiteral("WHERE REF_NO = ?");
        values = {*k.number};
        break;
    case ListKey::BillNo:
        if (!k.number)
            return out;
        out.emplace_back(resultsSql(QStringLiteral("WHERE BILL_NO = ?")), QVariantList{*k.number});
        return out;
    case ListKey::Name:
        out.emplace_back(resultsSql(nameWhere(ListSource::Results)), nameBinds(k.value));
        for (ListSource text : {ListSource::Descriptive, ListSource::Histopathology})
            out.emplace_back(textReportsSql(text, nameWhere(text)), nameBinds(k.value));
        return out;
    case ListKey::Mobile: return out;
    }
    out.emplace_back(resultsSql(where), values);
    out.emplace_back(textReportsSql(ListSource::Descriptive, where), values);
    out.emplace_back(textReportsSql(ListSource::Histopathology, where), values);
    return out;
}

ListFill fillReportList(ListKey key, const QString &text)
{
    ListFill fill;
    const KeyValue k = keyValue(key, text);
    if (!k.searched)
        return fill;
    const QVariant &value = k.value;
    const std::optional<qint64> &number = k.number;
    fill.searched = true;

    Section bills;
    if (!readBills(billWhere(key), {value}, bills, &fill.error))
        return fill;
    fill.billsFound = !bills.rows.empty();
    if (key == ListKey::Mobile) {
        appendSection(fill.rows, BILL_DETAILS, bills);
        return fill;
    }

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
            // Text reports carry no bill number: those of the bill's visits,
            // and those that keep the bill (a report saved on a later day).
            std::set<std::pair<QString, QString>> visitKeys;
            for (const Visit &v : bills.visits)
                visitKeys.insert({v.ref, db::text(v.dateStored)});
            for (const auto &[k, v] : reports)
                visitKeys.insert({k.ref, k.date});
            for (const char *table : {"PERG_DT", "PERH_DT"}) {
                if (!ok)
                    break;
                const auto kept = db::rows(
                    db::File::Data,
                    QStringLiteral("SELECT DISTINCT REF_NO, REC_DT FROM %1 WHERE BILL_ID IN "
                                   "(SELECT rowid FROM DSALE WHERE BILL_NO = ?)")
                        .arg(QLatin1String(table)),
                    {*number}, &fill.error);
                ok = fill.error.isEmpty();
                for (const db::Row &r : kept)
                    visitKeys.insert({QString::number(r[0].toLongLong()), db::text(r[1])});
            }
            // Of those keys, only the reports of this bill, or of none known:
            // another bill's report filed there is never listed as this one's.
            const QString ofBill = QStringLiteral("WHERE REF_NO = ? AND REC_DT = ? AND (BILL_ID IS NULL OR BILL_ID IN "
                                                  "(SELECT rowid FROM DSALE WHERE BILL_NO = ?))");
            for (const auto &[ref, date] : visitKeys) {
                if (!ok)
                    break;
                const QVariantList values{ref.toLongLong(), date, *number};
                ok = readTextReports(ListSource::Descriptive, ofBill, values, reports, &fill.error)
                     && readTextReports(ListSource::Histopathology, ofBill, values, reports, &fill.error);
            }
        }
        break;
    case ListKey::Name: {
        const QVariantList v = nameBinds(value);
        ok = readResults(nameWhere(ListSource::Results), v, reports, &fill.error)
             && readTextReports(ListSource::Descriptive, nameWhere(ListSource::Descriptive), v, reports, &fill.error)
             && readTextReports(ListSource::Histopathology, nameWhere(ListSource::Histopathology), v, reports,
                                &fill.error);
        break;
    }
    case ListKey::Mobile: break;
    }
    if (!ok) {
        fill.billsFound = false;
        return fill;
    }

    Section results = reportSection(reports);
    fill.rows.reserve(bills.rows.size() + results.rows.size() + 2);
    appendSection(fill.rows, BILL_DETAILS, bills);
    appendSection(fill.rows, REPORT_DETAILS, results);
    return fill;
}

namespace {

// The days a step reads: from `from` (a day, "yyyy-MM-dd", or a stored
// text) up to before `before`; no `from`: every older day and the rows of
// no date; neither: every row.
QString daysSql(const char *column, const std::optional<QString> &from, const std::optional<QString> &before,
                QVariantList &binds)
{
    const QString col = QLatin1String(column);
    QString sql;
    if (from) {
        sql += QStringLiteral(" AND %1 >= ?").arg(col);
        binds << *from;
        if (before) {
            sql += QStringLiteral(" AND %1 < ?").arg(col);
            binds << *before;
        }
    } else if (before) {
        // Read in the key's index order, not joined from two searches.
        sql += QStringLiteral(" AND COALESCE(%1, '') < ?").arg(col);
        binds << *before;
    }
    return sql;
}

// The first day to read so that about `rows` rows of `table` are read: the
// day of the row `rows` places below the newest one still to read (the
// index on the key and the date gives it without reading the rows). None:
// fewer rows are left, read them all.
std::optional<QString> firstDay(const char *table, const char *column, const QString &where,
                                const QVariantList &keyBinds, const std::optional<QString> &before, int rows,
                                QString *error)
{
    QVariantList binds = keyBinds;
    QString sql = QStringLiteral("SELECT %1 FROM %2 %3 AND %1 IS NOT NULL")
                      .arg(QLatin1String(column), QLatin1String(table), where);
    if (before) {
        sql += QStringLiteral(" AND %1 < ?").arg(QLatin1String(column));
        binds << *before;
    }
    sql += QStringLiteral(" ORDER BY %1 DESC LIMIT 1 OFFSET ?").arg(QLatin1String(column));
    binds << rows;
    QString why;
    const auto found = db::rows(db::File::Data, sql, binds, &why);
    if (!why.isEmpty()) {
        *error = why;
        return std::nullopt;
    }
    if (found.empty())
        return std::nullopt;
    const QString t = db::text(found.front()[0]);
    // A stored date with a time reads its whole day at once.
    return isoPrefix(t).isValid() ? t.left(10) : t;
}

} // namespace

ListSearch::ListSearch(ListKey key, const QString &text) : m_key(key), m_text(text)
{
    m_paged = key == ListKey::Name || key == ListKey::Mobile;
    if (m_paged) {
        m_value = m_reportValue = text.trimmed();
        m_searched = true;
    }
    // A reference number is listed in steps as the name is: bills by their
    // DREF text, reports by the number.
    if (key == ListKey::Reference && num::Val(text) > 0) {
        if (const auto number = positiveWhole(text)) {
            m_paged = m_searched = true;
            m_value = QString::number(*number);
            m_reportValue = *number;
        }
    }
}

// Newest first, as the sections are sorted: a visit listed in a later step
// must come after every visit listed before it. Dates whose stored texts do
// not sort as the days do break this; the search then lists again whole.
bool ListSearch::inOrder(int section, const SortKey &first, const SortKey &last)
{
    std::optional<SortKey> &before = m_lastListed[section];
    const bool ok = !before
                    || std::tie(before->date, before->billNo, before->refNumber)
                           > std::tie(first.date, first.billNo, first.refNumber);
    before = last;
    return ok;
}

bool ListSearch::readDays(int wanted, std::vector<ListRow> &out)
{
    const int rows = std::max(wanted - int(out.size()), 100);
    auto sortKeys = [](const Section &s) {
        const std::vector<int> order = visitOrder(s.visits);
        const Visit &a = s.visits[size_t(order.front())], &b = s.visits[size_t(order.back())];
        return std::pair{SortKey{a.date, a.billNo, a.refNumber}, SortKey{b.date, b.billNo, b.refNumber}};
    };
    if (m_part == Part::Bills) {
        const QString where = billWhere(m_key);
        const auto from = firstDay("SALES", "BILL_DT", where, {m_value}, m_before, rows, &m_error);
        if (!m_error.isEmpty())
            return false;
        QVariantList binds{m_value};
        const QString days = daysSql("BILL_DT", from, m_before, binds);
        Section bills;
        if (!readBills(where + days, binds, bills, &m_error))
            return false;
        if (!bills.rows.empty()) {
            const auto [first, last] = sortKeys(bills);
            if (!inOrder(0, first, last))
                m_disordered = true;
            appendSection(out, BILL_DETAILS, bills, !m_billsFound);
            m_billsFound = true;
        }
        if (from) {
            m_before = from;
        } else {
            m_billsKnown = true;
            m_before.reset();
            m_part = m_key == ListKey::Mobile ? Part::Finished : Part::Reports;
        }
        return true;
    }
    const bool byRef = m_key == ListKey::Reference;
    auto where = [byRef](ListSource source) {
        return byRef ? QStringLiteral("WHERE REF_NO = ?") : nameWhere(source);
    };
    const QVariantList keyBinds = byRef ? QVariantList{m_reportValue} : nameBinds(m_reportValue);
    const auto from = firstDay("PER_DT", "REC_DT", where(ListSource::Results), keyBinds, m_before, rows, &m_error);
    if (!m_error.isEmpty())
        return false;
    QVariantList binds = keyBinds;
    const QString days = daysSql("REC_DT", from, m_before, binds);
    std::map<ReportVisitKey, ReportVisit> reports;
    if (!readResults(where(ListSource::Results) + days, binds, reports, &m_error)
        || !readTextReports(ListSource::Descriptive, where(ListSource::Descriptive) + days, binds, reports, &m_error)
        || !readTextReports(ListSource::Histopathology, where(ListSource::Histopathology) + days, binds, reports,
                            &m_error))
        return false;
    Section section = reportSection(reports);
    if (!section.rows.empty()) {
        const auto [first, last] = sortKeys(section);
        if (!inOrder(1, first, last))
            m_disordered = true;
        appendSection(out, REPORT_DETAILS, section, !m_reportsListed);
        m_reportsListed = true;
    }
    if (from)
        m_before = from;
    else
        m_part = Part::Finished;
    return true;
}

ListSearch::Step ListSearch::next(int wanted)
{
    Step step;
    if (m_done)
        return step;
    auto whole = [&] {
        ListFill fill = fillReportList(m_key, m_text);
        m_searched = fill.searched;
        m_error = fill.error;
        m_billsKnown = true;
        m_billsFound = fill.billsFound;
        m_done = true;
        step.rows = std::move(fill.rows);
    };
    if (!m_paged) {
        whole();
        return step;
    }
    while (m_part != Part::Finished && int(step.rows.size()) < wanted) {
        if (!readDays(wanted, step.rows)) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("the search could not be run");
            m_done = true;
            m_billsFound = false;
            step.rows.clear();
            return step;
        }
        if (m_disordered) {
            whole();
            step.replace = true;
            return step;
        }
    }
    m_done = m_part == Part::Finished;
    return step;
}

namespace {

// The report of a listed row as the list reads it now, under the same
// reference and day (none: not stored there now).
std::optional<ListRow> listedRowNow(const ListRow &row, QString *error)
{
    std::map<ReportVisitKey, ReportVisit> visits;
    const QString where = QStringLiteral("WHERE REF_NO = ? AND REC_DT = ?");
    const QVariantList values{row.refStored, row.dateStored};
    const bool results = row.source == ListSource::Results;
    if (!(results ? readResults(where, values, visits, error)
                  : readTextReports(row.source, where, values, visits, error)))
        return std::nullopt;
    for (const auto &[key, visit] : visits)
        for (const ListRow &r : results ? visit.tests : visit.texts)
            if (results ? r.testKey == row.testKey && r.billNo == row.billNo : r.kind == row.kind)
                return r;
    return std::nullopt;
}

} // namespace

ListedDelete deleteListedReport(const ListRow &row)
{
    ListedDelete out;
    QString sql;
    QVariantList values{row.refStored, row.dateStored};
    switch (row.source) {
    case ListSource::Heading:
    case ListSource::Bill: out.kind = ListedDelete::Deleted; return out;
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
        out.message = tx.error();
        return out;
    }
    // The report as listed, or nothing is deleted: a text report is found
    // again by the bill it keeps, and its cells are as the list showed them.
    QString why;
    const std::optional<ListRow> now = listedRowNow(row, &why);
    if (!why.isEmpty()) {
        out.message = why;
        return out;
    }
    const bool found = now && (row.billId == 0 || now->billId == row.billId);
    std::vector<ValueVersions> shown;
    if (found)
        shown = {{QStringLiteral("NAME"), row.name.trimmed(), {}, now->name.trimmed(), now->name.trimmed()},
                 {QStringLiteral("DESCRIPTION"), row.cells[5].trimmed(), {}, now->cells[5].trimmed(),
                  now->cells[5].trimmed()},
                 {QStringLiteral("USER NAME"), row.cells[6].trimmed(), {}, now->cells[6].trimmed(),
                  now->cells[6].trimmed()},
                 {QStringLiteral("TIME"), row.cells[7].trimmed(), {}, now->cells[7].trimmed(),
                  now->cells[7].trimmed()}};
    // A text report is compared whole: a box or line changed since that the
    // row does not show is named as such.
    if (found && row.source != ListSource::Results && now->content != row.content
        && std::all_of(shown.begin(), shown.end(), [](const ValueVersions &v) { return v.stored == v.read; }))
        shown.push_back({QStringLiteral("ITS BOXES AND LINES"), row.content, {}, now->content, {}, true});
    const QString record = QStringLiteral("THE REPORT %1 OF REF NO %2 OF %3")
                               .arg(row.kind.trimmed(), row.refNo,
                                    row.date.isValid() ? shownDay(row.date) : db::text(row.dateStored));
    const DeleteAsRead check =
        deleteAsRead({record, row.name, QStringLiteral("SINCE IT WAS LISTED"), QStringLiteral("REF NO"),
                      QStringLiteral("REPORT")},
                     found, shown, now && !found ? std::optional<QString>(now->name) : std::nullopt);
    if (check.kind != DeleteAsRead::Stands) {
        out.kind = ListedDelete::Refused;
        out.message = check.message;
        return out;
    }
    int removed = 0;
    auto run = [&](const QString &statement, const QVariantList &binds) {
        QSqlQuery q = db::run(db::File::Data, statement, binds, &out.message);
        if (!q.isActive())
            return false;
        removed += std::max(0, q.numRowsAffected());
        return true;
    };
    if (row.source == ListSource::Results) {
        // The test's lines: those of the visit whose TS_CODE gives its key.
        const auto codes = db::rows(db::File::Data,
                                    QStringLiteral("SELECT DISTINCT TS_CODE FROM PER_DT WHERE REF_NO = ? AND "
                                                   "REC_DT = ? AND BILL_NO = ?"),
                                    {row.refStored, row.dateStored, row.billNo}, &why);
        if (!why.isEmpty()) {
            out.message = why;
            return out;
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
                return out;
        }
    } else if (!run(sql, values)) {
        return out;
    }
    if (!tx.commit(&out.message))
        return out;
    out.kind = ListedDelete::Deleted;
    out.removed = removed;
    return out;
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
        d.message = db::errorMessage(why);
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
