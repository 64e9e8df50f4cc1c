#include "billing/bill_as_loaded.h"

#include "billing/bill_arithmetic.h"
#include "billing/bill_cancelled.h"
#include "billing/bill_save.h"
#include "billing/numbering.h"
#include "billing/visit_of_test.h"
#include "data/db.h"
#include "layouts/report_preview.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace billing {
namespace {

const QChar SEP(0x1f);

bool readRows(const QString &table, const QString &sql, qint64 billNo, QStringList *out, QString *error)
{
    QString err;
    QSqlQuery q = db::run(db::File::Data, sql, {billNo}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    while (q.next())
        out->append(storedRowText(q, table));
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// The tests of a bill: name, quantity, rate and amount of each line, sorted.
QStringList testsOf(const LoadedBill &b)
{
    QStringList out;
    for (const BillLine &l : b.lines)
        out << QStringList{l[COL_TEST_NAME], l[COL_QTY], l[COL_RATE], l[COL_AMOUNT]}.join(SEP);
    out.sort();
    return out;
}

bool sameMoney(const LoadedBill &a, const LoadedBill &b)
{
    const BillFigures x = a.figures(), y = b.figures();
    return x.gross == y.gross && x.net == y.net && x.charge == y.charge && x.paid == y.paid && a.DISCP == b.DISCP;
}

bool sameDetails(const LoadedBill &a, const LoadedBill &b)
{
    return a.WT_NAME == b.WT_NAME && a.S_NAME == b.S_NAME && a.AGE == b.AGE && a.SEX == b.SEX && a.DUHID == b.DUHID
           && a.DMBN == b.DMBN && a.DR_NAME == b.DR_NAME && a.DSAMP == b.DSAMP && a.D_SALES_PER == b.D_SALES_PER
           && a.M_DT == b.M_DT;
}

bool sameReference(const LoadedBill &a, const LoadedBill &b) { return a.DREF == b.DREF && a.BILL_DT == b.BILL_DT; }

QString collectedText(const LoadedBill &b) { return amountText(fromPaise(b.figures().collected)); }

// A bill loaded before it had a DSALE row has no identity: it is the bill
// stored under its number with its reference, date and patient.
bool sameBillWithoutId(const LoadedBill &loaded, const LoadedBill &now)
{
    if (now.billId != 0 || !sameReference(loaded, now))
        return false;
    const QString uhid = loaded.DUHID.trimmed();
    return loaded.WT_NAME == now.WT_NAME || (!uhid.isEmpty() && uhid == now.DUHID.trimmed());
}

// The columns a save writes of itself, not of the bill: its time and user.
bool saveStamp(const QString &table, const QString &column)
{
    if (column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0
        || column.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0)
        return true;
    return table == QLatin1String("SALES")
           && (column == QLatin1String("USER_NAME") || column == QLatin1String("USER_PASS")
               || column == QLatin1String("USER_TYPE"));
}

// The checks both kinds share: the bill read again by its identity, gone
// (its number perhaps another bill's now) or cancelled.
bool foundAgain(const LoadedBill &loaded, const QString &nothingDone, const QString &since, AsLoaded &r)
{
    r.now = loadSameBill(loaded);
    if (r.now.status == LoadStatus::Found && r.now.bill.cancelled && !loaded.cancelled) {
        r.why = QStringLiteral("THIS BILL WAS CANCELLED ON ANOTHER COUNTER: ") + nothingDone;
        return false;
    }
    if (r.now.status == LoadStatus::Found)
        return true;
    if (r.now.status == LoadStatus::Failed) {
        r.failed = true;
        r.why = r.now.error;
        return false;
    }
    const LoadResult other = loadBillByNumber(loaded.BILL_NO);
    if (other.status == LoadStatus::Failed) {
        r.failed = true;
        r.why = other.error;
        return false;
    }
    if (other.status == LoadStatus::Found)
        r.why = QStringLiteral("BILL NO %1 (%2) WAS DELETED ON ANOTHER COUNTER %3, AND ITS NUMBER NOW BELONGS TO "
                               "ANOTHER BILL (%4, REF NO %5): %6")
                    .arg(QString::number(loaded.BILL_NO), loaded.WT_NAME.trimmed(), since,
                         other.bill.WT_NAME.trimmed(), other.bill.DREF.trimmed(), nothingDone);
    else
        r.why = QStringLiteral("BILL NO %1 (%2) WAS DELETED ON ANOTHER COUNTER %3: %4")
                    .arg(QString::number(loaded.BILL_NO), loaded.WT_NAME.trimmed(), since, nothingDone);
    r.now = LoadResult{};   // gone: nothing of it is shown
    return false;
}

// A reference as the number saved results and reports are filed under; none
// when it is no number.
QVariant refNumber(const QString &ref)
{
    qint64 n = 0;
    return parseBillNo(ref, &n) ? QVariant(n) : QVariant();
}

// The descriptive and histopathology reports of the visit: those that keep
// its bill (BILL_ID, the identity every save keeps), and those saved before
// reports kept their bill: filed under its reference and the name of one of
// its tests, dated from the bill's day on, until a later bill under the same
// reference carries that test. `table` names the table as the statement
// calls it; the binds follow `binds`.
QString visitReportsSql(const QString &table, const QStringList &tests, const LoadedBill &loaded, qint64 billId,
                        qint64 billNo, QVariantList &binds)
{
    const QString oldDay = db::isoDate(loaded.BILL_DT);
    QString sql = QStringLiteral("(%1.REF_NO = ? AND (%1.BILL_ID IS ?").arg(table);
    binds << refNumber(loaded.DREF) << billId;
    if (!tests.isEmpty()) {
        sql += QStringLiteral(" OR %1.BILL_ID IS NULL AND %1.REC_DT >= ? AND %1.PAD IN (%2) AND NOT EXISTS (SELECT 1 "
                              "FROM SALES s WHERE CAST(s.DREF AS INTEGER) = %1.REF_NO AND s.ITEM = %1.PAD "
                              "AND s.BILL_DT > ? AND s.BILL_DT <= %1.REC_DT AND s.BILL_NO <> ?)")
                   .arg(table, QStringLiteral("?,").repeated(tests.size()).chopped(1));
        binds << oldDay;
        for (const QString &t : tests)
            binds << t;
        binds << oldDay << billNo;
    }
    return sql + QStringLiteral("))");
}

// The day a report of the visit takes when its bill goes to `day`: the new
// day for one dated the bill's old day, and for one that would fall before
// its bill (only one already dated before it: a move past the day of a
// report written later is refused); a report dated later keeps its day.
QString reportDaySql(const QString &table, const LoadedBill &loaded, const QString &day, QVariantList &binds)
{
    binds << db::isoDate(loaded.BILL_DT) << day << day;
    return QStringLiteral("CASE WHEN %1.REC_DT = ? OR %1.REC_DT < ? THEN ? ELSE %1.REC_DT END").arg(table);
}

// Why the visit's reports may not go to reference `ref` with their bill of
// `day` (number `billNo`): a report would land on a reference, day and test
// another visit's report holds, or on a day where another visit of the
// reference would show it (the visit the text screens take the key for), or
// two of its own reports of a test on one day, or a report written after the
// bill's day would lose that day. Empty when they may; `error` set when a
// read failed.
QString reportsCollide(const LoadedBill &loaded, const QStringList &tests, qint64 billId, qint64 billNo,
                       const QVariant &ref, const QString &day, QString *error)
{
    const QString oldDay = db::isoDate(loaded.BILL_DT);
    for (const char *table : {"PERG_DT", "PERH_DT"}) {
        const QString kind = QLatin1String(table) == QLatin1String("PERG_DT") ? QStringLiteral("REPORT")
                                                                              : QStringLiteral("HISTOPATHOLOGY REPORT");
        QVariantList binds;
        const QString target = reportDaySql(QStringLiteral("r"), loaded, day, binds);
        binds << oldDay << oldDay << day;
        const QString sql = QStringLiteral("SELECT r.PAD, %1, MIN(r.REC_DT), COUNT(DISTINCT r.REC_DT), "
                                           "MIN(CASE WHEN r.REC_DT <> ? THEN r.REC_DT END), "
                                           "MIN(CASE WHEN r.REC_DT > ? AND r.REC_DT < ? THEN r.REC_DT END) FROM %2 r "
                                           "WHERE %3 GROUP BY r.PAD, 2")
                                .arg(target, QLatin1String(table),
                                     visitReportsSql(QStringLiteral("r"), tests, loaded, billId, billNo, binds));
        QString err;
        const auto moving = db::rows(db::File::Data, sql, binds, &err);
        if (!err.isEmpty()) {
            *error = err;
            return {};
        }
        for (const db::Row &m : moving) {
            const QString pad = db::text(m[0]);
            const QString to = db::text(m[1]);
            const QString where =
                QStringLiteral("REF NO %1 OF %2").arg(ref.toString(), db::showDate(db::fromIsoDate(to)));
            const QString what = QStringLiteral("THE %1 %2 OF THIS BILL (DATED %3)")
                                     .arg(pad.trimmed(), kind, db::showDate(db::fromIsoDate(db::text(m[2]))));
            // A report of the bill's own day takes whatever day the bill is
            // given; one of another day may keep its day, and moves surely
            // only with another reference.
            const QString nothing = QStringLiteral(": NOTHING IS SAVED. GIVE THE BILL ANOTHER REF NO")
                                    + (db::text(m[2]) == oldDay ? QStringLiteral(" OR DATE") : QString());
            if (m[3].toLongLong() > 1)
                return QStringLiteral("TWO %1 %2S OF THIS BILL WOULD GO UNDER %3: NOTHING IS SAVED. GIVE THE BILL "
                                      "A DATE BEFORE %4")
                    .arg(pad.trimmed(), kind, where, db::showDate(db::fromIsoDate(db::text(m[4]))));
            // A report written after its bill's day keeps that day: the bill
            // given a later one would take it (as one that would fall before
            // its bill), and put back it would not find its day again.
            if (!m[5].isNull()) {
                const QString written = db::showDate(db::fromIsoDate(db::text(m[5])));
                return QStringLiteral("THE %1 %2 OF THIS BILL, DATED %3, WOULD LOSE ITS DAY WITH THE BILL ON %4: "
                                      "NOTHING IS SAVED. GIVE THE BILL A DATE ON OR BEFORE %3")
                    .arg(pad.trimmed(), kind, written, db::showDate(db::fromIsoDate(day)));
            }
            QVariantList otherBinds{ref, to, pad};
            const QString ours = visitReportsSql(QStringLiteral("o"), tests, loaded, billId, billNo, otherBinds);
            const auto other = db::rows(db::File::Data,
                                        QStringLiteral("SELECT o.P_NAME FROM %1 o WHERE o.REF_NO = ? AND o.REC_DT = ? "
                                                       "AND o.PAD = ? AND NOT IFNULL(%2, 0) LIMIT 1")
                                            .arg(QLatin1String(table), ours),
                                        otherBinds, &err);
            if (!err.isEmpty()) {
                *error = err;
                return {};
            }
            if (!other.empty())
                return QStringLiteral("%1 WOULD GO UNDER %2, WHICH HOLDS THE %3 %4 OF %5%6")
                    .arg(what, where, pad.trimmed(), kind, db::text(other.front()[0]).trimmed(), nothing);
            // The visit the text screens take the key for (by the test's
            // catalogue number, as they do): another bill's, from the bill's
            // day to the report's, would show the report as its own.
            const QVariant code = db::scalar(db::File::Data, QStringLiteral("SELECT T_CODE FROM TNMK WHERE TEST_NAME = ?"),
                                             {pad}, &err);
            if (!err.isEmpty()) {
                *error = err;
                return {};
            }
            bool isNumber = false;
            const qint64 testCode = db::text(code).trimmed().toLongLong(&isNumber);
            if (!isNumber)
                continue;
            const auto visit = db::rows(db::File::Data,
                                        QStringLiteral("SELECT WT_NAME, BILL_DT, BILL_NO FROM SALES ")
                                            + visitOfTestWhere(),
                                        {ref, testCode, to}, &err);
            if (!err.isEmpty()) {
                *error = err;
                return {};
            }
            if (!visit.empty() && visit.front()[2].toLongLong() != billNo && db::text(visit.front()[1]) >= day)
                return QStringLiteral("%1 WOULD GO UNDER %2, WHERE THE VISIT OF %3 (REF NO %4 OF %5) WOULD SHOW IT%6")
                    .arg(what, where, db::text(visit.front()[0]).trimmed(), ref.toString(),
                         db::showDate(db::fromIsoDate(db::text(visit.front()[1]))), nothing);
        }
    }
    return {};
}

// The visit's reports go with its bill to reference `ref` and `day`, or,
// when one of them would land on another visit's, nothing moves and
// `refusal` says which.
bool moveTextReports(const LoadedBill &loaded, qint64 billId, qint64 billNo, const QVariant &ref,
                     const QString &day, QString *error, QString *refusal)
{
    QStringList tests;
    for (const BillLine &l : loaded.lines)
        if (!l[COL_TEST_NAME].trimmed().isEmpty() && !tests.contains(l[COL_TEST_NAME]))
            tests << l[COL_TEST_NAME];
    QString err;
    const QString collides = reportsCollide(loaded, tests, billId, billNo, ref, day, &err);
    if (!err.isEmpty() || !collides.isEmpty()) {
        if (error)
            *error = err;
        if (refusal)
            *refusal = collides;
        return false;
    }
    for (const char *table : {"PERG_DT", "PERH_DT", "TEMPH_DT"}) {
        const QString name = QLatin1String(table);
        QVariantList binds{ref};
        const QString target = reportDaySql(name, loaded, day, binds);
        const QString sql = QStringLiteral("UPDATE %1 SET REF_NO = ?, REC_DT = %2 WHERE %3")
                                .arg(name, target, visitReportsSql(name, tests, loaded, billId, billNo, binds));
        if (!db::exec(db::File::Data, sql, binds, error))
            return false;
    }
    return true;
}

// The rows that name the visit follow its bill to the number, reference and
// day it was saved under (its DSALE row `billId`): its collections (RECEIVE,
// the older DUES_REC), its saved results and notes, and its descriptive and
// histopathology reports.
bool moveVisitRows(const LoadedBill &loaded, qint64 billId, QString *error, QString *refusal)
{
    QString err;
    const auto stored =
        db::rows(db::File::Data, "SELECT BILL_NO, DREF, BILL_DT FROM DSALE WHERE rowid = ?", {billId}, &err);
    if (stored.empty()) {
        if (error)
            *error = err.isEmpty() ? QStringLiteral("THE BILL WAS NOT FOUND AFTER ITS SAVE") : err;
        return false;
    }
    const qint64 billNo = stored.front()[0].toLongLong();
    const QString ref = db::text(stored.front()[1]);
    const QString day = db::text(stored.front()[2]);
    const bool sameVisit = ref == loaded.DREF && day == db::isoDate(loaded.BILL_DT);
    if (sameVisit && billNo == loaded.BILL_NO)
        return true;
    const QVariant oldRef = refNumber(loaded.DREF);
    const QVariant newRef = refNumber(ref);
    // A visit filed under a number cannot be filed under no number.
    if (!oldRef.isNull() && newRef.isNull()) {
        if (error)
            *error = QStringLiteral("REF NO %1 IS NO NUMBER: THE VISIT'S RESULTS CANNOT FOLLOW IT").arg(ref.trimmed());
        return false;
    }
    const QString oldDay = db::isoDate(loaded.BILL_DT);
    return db::exec(db::File::Data, "UPDATE RECEIVE SET DREC_NO = ?, DREF = ?, BL_DT = ? WHERE DREC_NO = ?",
                    {billNo, ref, day, loaded.BILL_NO}, error)
           && db::exec(db::File::Data, "UPDATE DUES_REC SET BILL_NO = ?, DREF = ?, BILL_DT = ? WHERE BILL_NO = ?",
                       {billNo, ref, day, loaded.BILL_NO}, error)
           && (oldRef.isNull()
               || db::exec(db::File::Data,
                           "UPDATE PER_DT SET REF_NO = ?, BILL_NO = ?, REC_DT = CASE WHEN REC_DT = ? THEN ? ELSE "
                           "REC_DT END WHERE REF_NO = ? AND BILL_NO = ?",
                           {newRef, billNo, oldDay, day, oldRef, loaded.BILL_NO}, error))
           && db::exec(db::File::Data, "UPDATE DNOTE_PER SET BILL_NO = ?, DREF = ? WHERE BILL_NO = ?",
                       {billNo, ref, loaded.BILL_NO}, error)
           && (sameVisit || oldRef.isNull() || moveTextReports(loaded, billId, billNo, newRef, day, error, refusal));
}

// Results saved before results kept their line take the line each stands
// for on the result grid of the bill as loaded (and as stored: found so),
// before its lines change.
bool olderResultsTakeTheirLines(const LoadedBill &loaded, QString *error)
{
    const QVariant ref = refNumber(loaded.DREF);
    if (ref.isNull() || !olderResultLines())
        return true;
    return olderResultLines()(ref.toLongLong(), loaded.BILL_NO, loaded.BILL_DT, error);
}

// The test a bill line is of, as its saved results name it.
QString testOf(const BillLine &l) { return l[COL_TS_CODE].trimmed().toUpper(); }

// What each row is, judged once at the save from the stored line it came
// from and its last test: the same test is that line still, its results
// kept; another test, or a line the bill as loaded does not hold, is a new
// line.
void judgeLinesAtSave(BillDraft &draft, const LoadedBill &loaded)
{
    for (BillLine &l : draft.lines) {
        const qint64 id = l[COL_LINE_ID].trimmed().toLongLong();
        const bool same = id > 0 && std::any_of(loaded.lines.begin(), loaded.lines.end(), [&](const BillLine &o) {
            return o[COL_LINE_ID].trimmed().toLongLong() == id && testOf(o) == testOf(l);
        });
        if (!same)
            l[COL_LINE_ID].clear();
    }
}

// The saved results of the visit follow its lines: a line the save keeps
// (the same test on it, wherever it moved) keeps its results, a line it drops
// takes its own with it. A result saved before results kept their line has
// taken its line from the result grid (olderResultsTakeTheirLines); where the
// grid's rule is not at hand it takes the line of its test when the bill as
// loaded carries that test on one line only.
bool resultsFollowTheirLines(const BillDraft &draft, const LoadedBill &loaded, QString *error)
{
    const QVariant ref = refNumber(loaded.DREF);
    if (ref.isNull())
        return true;
    QHash<QString, QList<qint64>> loadedOfCode;
    for (const BillLine &l : loaded.lines)
        loadedOfCode[testOf(l)] << l[COL_LINE_ID].trimmed().toLongLong();
    for (auto it = loadedOfCode.cbegin(); it != loadedOfCode.cend(); ++it)
        if (it.value().size() == 1 && it.value().front() > 0
            && !db::exec(db::File::Data,
                         "UPDATE PER_DT SET LINE_ID = ? WHERE REF_NO = ? AND BILL_NO = ? AND LINE_ID IS NULL "
                         "AND UPPER(TRIM(TS_CODE)) = ?",
                         {it.value().front(), ref, loaded.BILL_NO, it.key()}, error))
            return false;
    // The lines kept, by the identity they were loaded with, and their tests.
    QList<qint64> kept;
    for (const BillLine *line : storedLinesOf(draft)) {
        const BillLine &l = *line;
        const qint64 id = l[COL_LINE_ID].trimmed().toLongLong();
        if (id <= 0 || kept.contains(id))
            continue;
        const bool wasLoaded = std::any_of(loaded.lines.begin(), loaded.lines.end(), [&](const BillLine &o) {
            return o[COL_LINE_ID].trimmed().toLongLong() == id && testOf(o) == testOf(l);
        });
        if (!wasLoaded)
            continue;
        kept << id;
        if (!db::exec(db::File::Data,
                      "DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND LINE_ID = ? AND "
                      "UPPER(TRIM(TS_CODE)) <> ?",
                      {ref, loaded.BILL_NO, id, testOf(l)}, error))
            return false;
    }
    QString sql = QStringLiteral("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND LINE_ID IS NOT NULL");
    QVariantList binds{ref, loaded.BILL_NO};
    if (!kept.isEmpty()) {
        sql += QStringLiteral(" AND LINE_ID NOT IN (?") + QStringLiteral(", ?").repeated(kept.size() - 1)
               + QLatin1Char(')');
        for (const qint64 id : kept)
            binds << id;
    }
    return db::exec(db::File::Data, sql, binds, error);
}

QString collectedMessage(const LoadedBill &loaded, const LoadedBill &now, const QString &nothingDone,
                         const QString &since, const QString &shown)
{
    return QStringLiteral("WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER %1 (COLLECTED "
                          "THEN %2, NOW %3): %4%5")
        .arg(since, collectedText(loaded), collectedText(now), nothingDone, shown);
}

} // namespace

QString storedRowText(const QSqlQuery &q, const QString &table)
{
    const QSqlRecord rec = q.record();
    const int remark = table == QLatin1String("SALES") ? rec.indexOf(QStringLiteral("RPT_REM")) : -1;
    QStringList cells{table};
    for (int i = 0; i < rec.count(); ++i) {
        if (i == remark)
            cells << (isCancelledMark(q.value(i)) ? CANCELLED_MARK : QString());
        else if (!saveStamp(table, rec.fieldName(i)))
            cells << db::text(q.value(i));
    }
    return cells.join(SEP);
}

bool readCollectionRows(qint64 billNo, QStringList *out, QString *error)
{
    QStringList rows;
    const bool ok = readRows(QStringLiteral("RECEIVE"), QStringLiteral("SELECT * FROM RECEIVE WHERE DREC_NO = ?"),
                             billNo, &rows, error)
                    && readRows(QStringLiteral("DUES_REC"), QStringLiteral("SELECT * FROM DUES_REC WHERE BILL_NO = ?"),
                                billNo, &rows, error);
    rows.sort();
    *out = rows;
    return ok;
}

qint64 giveBillId(qint64 keep, QString *error)
{
    QString err;
    const qint64 inserted = db::scalar(db::File::Data, "SELECT last_insert_rowid()", {}, &err).toLongLong();
    qint64 id = keep;
    if (err.isEmpty() && keep <= 0) {
        const QVariant last = db::scalar(db::File::Data, "SELECT MAX(LAST_ID) FROM DSALE_ID", {}, &err);
        id = std::max(last.isNull() ? 0 : last.toLongLong() + 1, inserted);
        if (err.isEmpty())
            db::exec(db::File::Data, "DELETE FROM DSALE_ID", {}, &err);
        if (err.isEmpty())
            db::exec(db::File::Data, "INSERT INTO DSALE_ID (LAST_ID) VALUES (?)", {id}, &err);
    }
    if (err.isEmpty() && id != inserted)
        db::exec(db::File::Data, "UPDATE DSALE SET rowid = ? WHERE rowid = ?", {id, inserted}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return 0;
    }
    return id;
}

LoadResult loadSameBill(const LoadedBill &loaded, bool byTestCode)
{
    QString err;
    if (loaded.billId > 0) {
        const QVariant number =
            db::scalar(db::File::Data, "SELECT BILL_NO FROM DSALE WHERE rowid = ?", {loaded.billId}, &err);
        if (!err.isEmpty()) {
            LoadResult r;
            r.status = LoadStatus::Failed;
            r.error = err;
            return r;
        }
        if (!number.isValid())
            return {};
        return loadBillByNumber(number.toLongLong(), byTestCode);
    }
    LoadResult r = loadBillByNumber(loaded.BILL_NO, byTestCode);
    if (r.status == LoadStatus::Found && !sameBillWithoutId(loaded, r.bill))
        return {};
    return r;
}

AsLoaded findAsLoaded(const LoadedBill &loaded, const QString &nothingDone, const QString &since,
                      const QString &shown)
{
    AsLoaded r;
    if (!foundAgain(loaded, nothingDone, since, r))
        return r;
    const LoadedBill &now = r.now.bill;
    if (now.storedCollections != loaded.storedCollections) {
        r.why = collectedMessage(loaded, now, nothingDone, since, shown);
        return r;
    }
    if (now.storedLines == loaded.storedLines)
        return r;
    QStringList what;
    if (testsOf(now) != testsOf(loaded))
        what << QStringLiteral("ITS TESTS");
    if (!sameMoney(now, loaded))
        what << QStringLiteral("ITS AMOUNTS");
    if (now.BILL_NO != loaded.BILL_NO)
        what << QStringLiteral("ITS BILL NO, NOW %1").arg(now.BILL_NO);
    if (!sameReference(now, loaded))
        what << QStringLiteral("ITS REF NO OR DATE");
    if (!sameDetails(now, loaded) || what.isEmpty())
        what << QStringLiteral("ITS PATIENT OR DOCTOR DETAILS");
    r.why = QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER %1 (%2): %3%4")
                .arg(since, what.join(QStringLiteral(", ")), nothingDone, shown);
    return r;
}

AsLoaded findMoneyAsLoaded(const LoadedBill &loaded, const QString &nothingDone, const QString &since,
                           const QString &shown)
{
    AsLoaded r;
    // Deleted since it was loaded, collected or changed meanwhile, unless
    // `since` says since when.
    if (!foundAgain(loaded, nothingDone, since.isEmpty() ? QStringLiteral("SINCE IT WAS LOADED") : since, r))
        return r;
    const QString when = since.isEmpty() ? QStringLiteral("MEANWHILE") : since;
    const LoadedBill &now = r.now.bill;
    const QString dueNow = amountText(fromPaise(now.figures().due()));
    // A collection is stored under the bill's number, reference, date and
    // name as shown: any of them corrected meanwhile is a change.
    const bool named = now.BILL_NO == loaded.BILL_NO && sameReference(now, loaded) && now.WT_NAME == loaded.WT_NAME;
    // A bill given another number carries its collections with it: that is
    // a change of the bill, not a collection.
    // The due now ends the words, or, with nothing after what was not done,
    // stands before it.
    const QString tail = shown.isEmpty() ? QStringLiteral(" (DUE NOW %1): %2").arg(dueNow, nothingDone)
                                         : QStringLiteral(": %1%2 (DUE NOW %3)").arg(nothingDone, shown, dueNow);
    if (named && now.storedCollections != loaded.storedCollections)
        r.why = QStringLiteral("THIS BILL WAS COLLECTED ON ANOTHER COUNTER ") + when + tail;
    else if (!named || now.figures().net != loaded.figures().net || now.figures().paid != loaded.figures().paid)
        r.why = QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER ") + when + tail;
    return r;
}

OlderResultLines &olderResultLines()
{
    static OlderResultLines ask;
    return ask;
}

SavedOver saveOverStored(BillDraft &draft, const LoadedBill &loaded, qint64 billNo, const QString &since)
{
    SavedOver r;
    auto refuse = [&r](const QString &why) {
        r.status = SaveStatus::Refused;
        r.why = why;
        return r;
    };
    auto fail = [&r](const QString &error) {
        r.status = SaveStatus::Failed;
        r.why = error;
        return r;
    };
    if (loaded.cancelled)
        return refuse(CANCELLED_NOT_SAVED);
    // Found as loaded (its lines, summary, collections and patient), or
    // nothing is saved over what another counter stored since.
    const AsLoaded found = findAsLoaded(loaded, QStringLiteral("NOTHING IS SAVED"), since);
    if (found.failed)
        return fail(found.why);
    if (!found.why.isEmpty()) {
        r.changedElsewhere = true;
        if (found.now.status == LoadStatus::Found)
            r.storedNow = std::make_shared<const LoadedBill>(found.now.bill);
        return refuse(found.why);
    }
    QString err;
    const bool renumbered = billNo != loaded.BILL_NO;
    if (renumbered) {
        // A number still named by another bill's rows or by collections
        // kept from a deleted bill is not free.
        const bool taken = billNoTaken(billNo, &r.owner, &err);
        if (!err.isEmpty())
            return fail(err);
        if (taken) {
            r.billNoTaken = true;
            return refuse(QStringLiteral("BILL NO %1 BELONGS TO ANOTHER BILL: NOTHING IS SAVED").arg(billNo));
        }
    }
    // A visit moved to another reference or day takes one no other visit holds.
    const QDate day = savedBillDay(draft.TXTRDT);
    if (draft.TXTREF != loaded.DREF || day != loaded.BILL_DT) {
        const bool taken = refNoTaken(draft.TXTREF, day, &err, loaded.billId);
        if (!err.isEmpty())
            return fail(err);
        if (taken)
            return refuse(REF_NO_TAKEN);
    }
    // The collections stand as stored: SALES carries the due after them,
    // DSALE the due at billing.
    const qint64 shownCollected = draft.collectedPaise;
    draft.collectedPaise = paiseOf(loaded.collected);
    qint64 billId = 0;
    QString refusal;
    qint64 loadedIds = 0;
    for (const BillLine &l : loaded.lines)
        loadedIds = std::max(loadedIds, l[COL_LINE_ID].trimmed().toLongLong());
    judgeLinesAtSave(draft, loaded);
    const bool ok = olderResultsTakeTheirLines(loaded, &err)
                    && db::exec(db::File::Data, "DELETE FROM SALES WHERE BILL_NO = ? AND DREF = ?",
                                {loaded.BILL_NO, loaded.DREF}, &err)
                    && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_NO = ? AND DREF = ?",
                                {loaded.BILL_NO, loaded.DREF}, &err)
                    && writeBill(draft, billNo, QTime::currentTime(), &r.linesWritten, &err, loadedIds)
                    && resultsFollowTheirLines(draft, loaded, &err)
                    && (billId = giveBillId(loaded.billId, &err)) > 0 && moveVisitRows(loaded, billId, &err, &refusal);
    if (!ok) {
        draft.collectedPaise = shownCollected;
        return refusal.isEmpty() ? fail(err) : refuse(refusal);
    }
    r.status = SaveStatus::Saved;
    return r;
}

bool sameBill(const LoadedBill &held, const LoadedBill &paged)
{
    if (held.BILL_NO <= 0 || paged.BILL_NO <= 0)
        return false;
    return held.billId > 0 || paged.billId > 0 ? held.billId == paged.billId : held.BILL_NO == paged.BILL_NO;
}

rpt::RecordNow billAtPrint(const LoadedBill &paged, const QString &since, bool moneyOnly, LoadResult *now)
{
    const QString nothing = QStringLiteral("NOTHING IS PRINTED");
    const AsLoaded found = moneyOnly ? findMoneyAsLoaded(paged, nothing, since, {})
                                     : findAsLoaded(paged, nothing, since, {});
    if (now) {
        *now = found.now;
        if (found.failed)
            now->status = LoadStatus::Failed;
    }
    if (found.failed)
        return rpt::RecordNow{rpt::RecordNow::Unread, found.why};
    if (found.why.isEmpty())
        return rpt::RecordNow{};
    return rpt::RecordNow{found.now.status == LoadStatus::Found ? rpt::RecordNow::Changed : rpt::RecordNow::Gone,
                          found.why};
}

void printWhileBillAsPaged(QWidget *preview, const LoadedBill &paged,
                           std::function<bool(const LoadedBill &)> showStored, bool moneyOnly)
{
    rpt::printWhileAsPaged(
        preview, [paged, moneyOnly] { return billAtPrint(paged, rpt::SINCE_PREVIEW, moneyOnly); },
        [paged, showStored]() -> std::optional<rpt::ShownAsStored> {
            if (showStored && showStored(paged))
                return rpt::ShownAsStored{BILL_SHOWN_AS_STORED, {}};
            return std::nullopt;
        });
}

} // namespace billing
