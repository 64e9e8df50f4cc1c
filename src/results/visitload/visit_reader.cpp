/*
 * Runs the reads of one visit load against the data database and turns their rows into bill lines,
 * catalogue rows, print values and note sets. Every read goes through select, which issues no
 * query once one has failed and keeps that first error, so a caller can check failed() once after
 * many reads. Catalogue rows by code and by name, print values and default notes are cached in the
 * Reader's hashes, so a test met on several bill lines is queried once. readSavedResults fills the
 * state savedHeader reads, and giveSavedRowsTheirLines builds the index savedLine reads, so each
 * must run before its reader.
 */
#include "results/visitload/visit_reader.h"

#include "common/numbers.h"
#include "data/db.h"
#include "results/result_save.h"
#include "results/result_tables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace visitload::detail {

// Works in three steps: Null or invalid gives the empty text; a finite double with no fraction and
// a magnitude below 1e15 goes through qint64, so 12.0 is written as the plain digits "12"; every
// other value, 12.5 included, uses toString.
QString cellText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
    }
    return v.toString();
}

std::optional<double> storedNumber(const QVariant &v) { return num::strictNumber(v); }

// strictNumber decides what counts as a number. Magnitudes above 9e15 give none rather than a
// cast. Rounding is half to even, so 2.5 gives 2 and 3.5 gives 4.
std::optional<qint64> wholeNumber(const QVariant &v)
{
    const auto d = num::strictNumber(v);
    if (!d || std::fabs(*d) > 9e15)
        return std::nullopt;
    return qint64(num::roundHalfEven(*d));
}

// The order here must match the pointer list in billLines, which assigns by position. The last
// column stores SL where LINE_ID is Null, so every line gets an identity.
const QString SALES_COLUMNS = QStringLiteral(
    "ITEM, RPT_REM, TS_CODE, TS_TYPE, T_CODE, GS_CODE, DLINE, TEST_GROUP_CODE, DUE_AMT, D_QR_IMG, BILL_DT, "
    "TIME, S_NAME, WT_NAME, AGE, SEX, DR_NAME, DINV, DUHID, DMBN, BILL_NO, D_SALES_PER, DREF, "
    "COALESCE(LINE_ID, SL)");
// The order must match the pointer list in catalogueRows.
const QString TSDT_COLUMNS = QStringLiteral(
    "TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE, TS_CODE, TEST_GROUP_CODE, T_CODE, "
    "TS_TYPE, DMETHOD, RPT_NM, GS_CODE");
// Column k of these ten becomes NoteLines index k-1 in noteLines.
const QString NOTE_COLUMNS = QStringLiteral("DNT1, DNT2, DNT3, DNT4, DNT5, DNT6, DNT7, DNT8, DNT9, DNT10");

namespace {

// Copies at most ten values; a shorter row leaves the remaining lines empty.
NoteLines noteLines(const QVariantList &r)
{
    NoteLines n;
    for (size_t i = 0; i < n.size() && int(i) < r.size(); ++i)
        n[i] = cellText(r[int(i)]);
    return n;
}

} // namespace

// After a failure every later call returns an empty result without touching the database. An
// inactive query sets m_error to the driver's text, or a fixed text when that is empty, which
// makes failed() true; a query that succeeds with no rows is not a failure.
std::vector<QVariantList> Reader::select(const QString &sql, const QVariantList &binds)
{
    std::vector<QVariantList> out;
    if (failed())
        return out;
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, binds, &err);
    if (!q.isActive()) {
        m_error = err.isEmpty() ? QStringLiteral("the database cannot be read") : err;
        return out;
    }
    const int n = q.record().count();
    while (q.next()) {
        QVariantList r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r << q.value(i);
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<BillLine> Reader::billLines(const QString &sql, const QVariantList &binds)
{
    std::vector<BillLine> out;
    // r.value(i) gives an invalid QVariant past the row's end, so a short row leaves the remaining
    // fields invalid rather than failing.
    for (const QVariantList &r : select(sql, binds)) {
        BillLine l;
        int i = 0;
        for (QVariant *v : {&l.ITEM, &l.RPT_REM, &l.TS_CODE, &l.TS_TYPE, &l.T_CODE, &l.GS_CODE, &l.DLINE,
                            &l.TEST_GROUP_CODE, &l.DUE_AMT, &l.D_QR_IMG, &l.BILL_DT, &l.TIME, &l.S_NAME,
                            &l.WT_NAME, &l.AGE, &l.SEX, &l.DR_NAME, &l.DINV, &l.DUHID, &l.DMBN, &l.BILL_NO,
                            &l.D_SALES_PER, &l.DREF, &l.LINE_ID})
            *v = r.value(i++);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<CatalogueRow> Reader::catalogueRows(const QString &sql, const QVariantList &binds)
{
    std::vector<CatalogueRow> out;
    for (const QVariantList &r : select(sql, binds)) {
        CatalogueRow c;
        int i = 0;
        for (QVariant *v : {&c.TEST_NAME, &c.DESCRIPTION, &c.TEST_V, &c.NORMAL_R, &c.T_TYPE, &c.F_TYPE,
                            &c.S_TYPE, &c.TS_CODE, &c.TEST_GROUP_CODE, &c.T_CODE, &c.TS_TYPE, &c.DMETHOD,
                            &c.RPT_NM, &c.GS_CODE})
            *v = r.value(i++);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<BillLine> Reader::linesByReference(const QString &ref, const QDate &day)
{
    // An invalid reporting date returns no lines without querying. The day is bound in db::isoDate
    // form to match BILL_DT as stored.
    if (!day.isValid())
        return {};
    return billLines(QStringLiteral("SELECT ") + SALES_COLUMNS
                         + QStringLiteral(" FROM SALES WHERE DREF = ? AND BILL_DT = ? "
                                          "ORDER BY TEST_GROUP_CODE, T_CODE, SL"),
                     {ref, db::isoDate(day)});
}

// Two reads: the newest bill by date, then bill number, and then all its lines. The card is bound
// again so lines of another card sharing that bill number and date are left out. When the first
// read fails or finds nothing, no second read is made.
std::vector<BillLine> Reader::linesByCard(const QString &card)
{
    // One bill: the newest carrying the card.
    const auto newest = select(QStringLiteral("SELECT BILL_DT, BILL_NO FROM SALES WHERE DUHID = ? "
                                              "ORDER BY BILL_DT DESC, BILL_NO DESC LIMIT 1"),
                               {card});
    if (newest.empty())
        return {};
    return billLines(QStringLiteral("SELECT ") + SALES_COLUMNS
                         + QStringLiteral(" FROM SALES WHERE BILL_NO = ? AND BILL_DT = ? AND DUHID = ? "
                                          "ORDER BY TEST_GROUP_CODE, T_CODE, SL"),
                     {newest.front().value(1), newest.front().value(0), card});
}

// The cache is keyed by the exact code, and a failed or empty read is cached as an empty vector,
// so known() and the walk never query a code twice.
const std::vector<CatalogueRow> &Reader::rowsOfCode(const QString &code)
{
    auto it = m_byCode.find(code);
    if (it == m_byCode.end()) {
        it = m_byCode.insert(code, catalogueRows(QStringLiteral("SELECT ") + TSDT_COLUMNS
                                                     + QStringLiteral(" FROM TSDT WHERE TS_CODE = ? ORDER BY T_CODE"),
                                                 {code}));
    }
    return *it;
}

// The cache key is upper-cased while the bound name is as given, so the first spelling read fills
// the entry every case variant of that name then shares.
const std::vector<CatalogueRow> &Reader::rowsOfName(const QString &name)
{
    const QString key = name.toUpper();
    auto it = m_byName.find(key);
    if (it == m_byName.end()) {
        it = m_byName.insert(key, catalogueRows(QStringLiteral("SELECT ") + TSDT_COLUMNS
                                                    + QStringLiteral(" FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE"),
                                                {name}));
    }
    return *it;
}

// found is true whenever TNMK has a row for the name, even when PV is Null; PV then stays none,
// which headingFull and headingPlain treat differently from not found.
PrintValue Reader::printValue(const QString &testName)
{
    const QString key = testName.toUpper();
    auto it = m_printValues.find(key);
    if (it == m_printValues.end()) {
        PrintValue p;
        const auto r = select(QStringLiteral("SELECT PV FROM TNMK WHERE TEST_NAME = ? LIMIT 1"), {testName});
        if (!r.empty()) {
            p.found = true;
            const QVariant v = r.front().value(0);
            if (!v.isNull())
                p.PV = v.toString();
        }
        it = m_printValues.insert(key, p);
    }
    return *it;
}

std::optional<NoteLines> Reader::defaultNotes(const QString &code)
{
    auto it = m_defaultNotes.find(code);
    if (it == m_defaultNotes.end()) {
        const auto r = select(QStringLiteral("SELECT ") + NOTE_COLUMNS
                                  + QStringLiteral(" FROM DNOTE WHERE TS_CODE = ? LIMIT 1"),
                              {code});
        // Absence is cached as none too, so a test without default notes is looked up once.
        it = m_defaultNotes.insert(code, r.empty() ? std::nullopt : std::optional<NoteLines>(noteLines(r.front())));
    }
    return *it;
}

qint64 Reader::billIdentity(qint64 billNo)
{
    // MIN over no rows gives Null, which toLongLong turns into 0; a failed read also gives 0.
    const auto r = select(QStringLiteral("SELECT MIN(rowid) FROM DSALE WHERE BILL_NO = ?"), {billNo});
    return r.empty() ? 0 : r.front().value(0).toLongLong();
}

// Not cached: only the first DNOTE_PER row of the bill is used.
std::optional<NoteLines> Reader::savedNotes(qint64 billNo)
{
    const auto r = select(QStringLiteral("SELECT ") + NOTE_COLUMNS
                              + QStringLiteral(" FROM DNOTE_PER WHERE BILL_NO = ? LIMIT 1"),
                          {billNo});
    if (r.empty())
        return std::nullopt;
    return noteLines(r.front());
}

void Reader::readSavedResults(std::optional<qint64> refNo, const QDate &day, qint64 billNo)
{
    // All saved state is cleared first, so a reused Reader carries nothing from an earlier visit;
    // with no whole reference number or no valid date it stays empty.
    m_savedHeaders.clear();
    m_savedRows.clear();
    m_savedLines.clear();
    m_day.clear();
    if (!refNo || !day.isValid())
        return;
    // One read: the rows the grid puts back are those a save lays over.
    const QStringList &cols = results::PER_DT_COLUMNS();
    // Rows of every REC_DT are kept in rowid order for the save to lay over; only those of the
    // visit's own day feed the headers below.
    m_savedRows = select(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? ORDER BY rowid"),
                         {*refNo, billNo});
    const int recDt = int(cols.indexOf(QStringLiteral("REC_DT")));
    const int tsCode = int(cols.indexOf(QStringLiteral("TS_CODE")));
    // Reads a column by name; a name not in PER_DT_COLUMNS gives index -1 and so an invalid value.
    auto at = [&cols](const QVariantList &r, const char *name) { return r.value(int(cols.indexOf(QLatin1String(name)))); };
    m_day = db::isoDate(day);
    // The first row of a test stands for its header.
    for (const QVariantList &r : m_savedRows) {
        if (cellText(r.value(recDt)) != m_day)
            continue;
        const QString code = cellText(r.value(tsCode)).toUpper();
        // The first row of a test code on the visit's day wins; later rows of that code are
        // skipped.
        if (!m_savedHeaders.contains(code))
            m_savedHeaders.insert(code, SavedHeader{at(r, "SPECI"), at(r, "S_NAME"), at(r, "AGE"), at(r, "L_AGE")});
    }
}

void Reader::giveSavedRowsTheirLines(const std::vector<results::VisitLine> &lines)
{
    // LINE_ID is filled into rows saved without one before the index is rebuilt, so those rows are
    // found by the same key as newer ones.
    results::giveRowsTheirLines(m_savedRows, lines);
    // A heading row carries a line's code less one: it is no line. Each line
    // finds its own row, never another line's of the same test and number.
    m_savedLines.clear();
    // Static: the column position is looked up once per process.
    static const int recDt = int(results::PER_DT_COLUMNS().indexOf(QStringLiteral("REC_DT")));
    for (size_t i = 0; i < m_savedRows.size(); ++i) {
        const QVariantList &r = m_savedRows[i];
        if (cellText(r.value(recDt)) != m_day || results::isSavedHeading(r))
            continue;
        const results::ResultLineKey k = results::resultLineKey(r);
        // try_emplace keeps the earliest row by rowid when two saved rows share a test code, line
        // number and bill line.
        m_savedLines.try_emplace(std::tuple{k.testCode, k.tCode, k.lineId}, i);
    }
}

std::optional<SavedLine> Reader::savedLine(const results::ResultLineKey &key) const
{
    const auto it = m_savedLines.find(std::tuple{key.testCode, key.tCode, key.lineId});
    if (it == m_savedLines.end())
        return std::nullopt;
    const QVariantList &r = m_savedRows[it->second];
    // The three values are read at the fixed positions AT_TEST_V, AT_DMETHOD and AT_D_BL_YN.
    return SavedLine{r.value(results::AT_TEST_V), r.value(results::AT_DMETHOD), r.value(results::AT_D_BL_YN)};
}

const SavedHeader *Reader::savedHeader(const QString &testCode) const
{
    const auto it = m_savedHeaders.constFind(testCode.toUpper());
    // The pointer points into m_savedHeaders and holds only until the next readSavedResults clears
    // it.
    return it == m_savedHeaders.constEnd() ? nullptr : &*it;
}

} // namespace visitload::detail
