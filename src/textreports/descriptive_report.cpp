/*
 * Turns a descriptive report held by the screen into the rows it prints and the rows it is saved
 * as, and reads those rows, bill lines and catalogue lines back. buildPrintRows feeds SAVE, which
 * rewrites TEMPG_DT of the print database, while SAVEP rewrites the report's key in PERG_DT of the
 * data database. The descBoxes list is shared by withSaved, descReportAtPrint, withStoredLaidOver
 * and SAVEP, so all four compare and copy the same boxes. SAVEP runs its checks in a fixed order
 * inside one transaction: the refusal, the bill, the report key, the stored report laid over, and
 * only then the delete and the inserts.
 */
#include "textreports/descriptive_report.h"

#include "common/changed_meanwhile.h"
#include "billing/visit_of_test.h"

#include "common/numbers.h"
#include "common/text.h"
#include "data/db.h"
#include "results/result_tables.h"
#include "data/settings.h"
#include "results/calculations.h"
#include "textreports/report_lay_over.h"
#include "textreports/text_report_common.h"

#include <QRegularExpression>
#include <algorithm>

namespace textreports {
namespace {

// Text of blanks only becomes a single blank; any other text is kept untrimmed, so " urine " stays
// " urine " while "   " becomes " ".
QString orBlankTrimmed(const QString &s) { return s.trimmed().isEmpty() ? QStringLiteral(" ") : s; }
// Only a Null becomes " "; an empty non-Null text stays empty.
QString orBlankNull(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

// Indexes into a print row, in the same order as printColumns; COLUMN_COUNT (33) sizes every row,
// so the enum and the name list must change together.
enum Column {
    SPECI, TEST_NAME, TEST_V, S_CODE, N_V, F_TYPE, PAT_NAME, PAT_AGE, SL, COL_DT, DCARD, DMETHOD, DREF, TS_CODE,
    D_BL_YN, S_TYPE, D_SPARE, REC_DT, D_INVESTI, SIG1_L1, SIG1_L2, SIG1_L3, SIG1_L1B, DR_NAME, FT_ST1, FT_ST2,
    FT_ST3, COMP_NAME, COMP_AD1, COMP_AD2, COMP_AD3, COMP_AD4, COMP_AD5, COLUMN_COUNT
};

} // namespace

// The TEMPG_DT column names SAVE puts in its INSERT, in row order; "n_v" is written in lower case
// as the table has it.
QStringList printColumns()
{
    return {"SPECI",   "TEST_NAME", "TEST_V",   "S_CODE",  "n_v",     "F_TYPE",  "PAT_NAME", "PAT_AGE", "SL",
            "COL_DT",  "DCARD",     "DMETHOD",  "DREF",    "TS_CODE", "D_BL_YN", "S_TYPE",   "D_SPARE", "REC_DT",
            "D_INVESTI", "SIG1_L1", "SIG1_L2",  "SIG1_L3", "SIG1_L1B", "DR_NAME", "FT_ST1",  "FT_ST2",  "FT_ST3",
            "COMP_NAME", "COMP_AD1", "COMP_AD2", "COMP_AD3", "COMP_AD4", "COMP_AD5"};
}

// Only these three spellings count after trimming, so "END." or "eNd" are ordinary lines.
bool isEndMarker(const QString &description)
{
    const QString t = description.trimmed();
    return t == QLatin1String("END") || t == QLatin1String("End") || t == QLatin1String("end");
}

// endRow is reset first, so a report without a marker reports 0. Example: lines A, B, " END ", C
// give A and B and endRow 3; C is never saved or printed.
std::vector<DescLine> linesToSave(const DescReport &report, int *endRow)
{
    std::vector<DescLine> out;
    if (endRow)
        *endRow = 0;
    for (size_t i = 0; i < report.lines.size(); ++i) {
        if (isEndMarker(report.lines[i].description)) {
            if (endRow)
                *endRow = static_cast<int>(i) + 1;
            break;
        }
        out.push_back(report.lines[i]);
    }
    return out;
}

rpt::RowSet buildPrintRows(const DescReport &r, int D_END_RPT)
{
    const Settings &s = settings();
    rpt::RowSet set;
    set.columns = printColumns();
    // Every column starts as a single blank, so a column nothing sets prints blank, and the marker
    // pass below treats S_TYPE " " as unmarked.
    std::vector<QVariant> header(COLUMN_COUNT, QStringLiteral(" "));
    header[SPECI] = r.specimen;
    header[PAT_NAME] = r.title.trimmed() + QLatin1Char(' ') + r.name.trimmed();
    header[PAT_AGE] = r.age.trimmed() + QLatin1Char(' ') + r.unitSex.trimmed();
    header[COL_DT] = r.receivedDate;
    header[DREF] = r.refNo;
    header[D_SPARE] = QString();
    header[REC_DT] = r.recDate;
    header[D_INVESTI] = r.inv;
    header[SIG1_L1] = r.sig1[0];
    header[SIG1_L2] = r.sig1[1];
    header[SIG1_L3] = r.sig1[2];
    header[SIG1_L1B] = r.sig1[0];
    header[DR_NAME] = r.doctor;
    header[FT_ST1] = s.D_FT_ST1;
    header[FT_ST2] = s.D_FT_ST2;
    header[FT_ST3] = s.D_FT_ST3;
    header[COMP_NAME] = s.D_COMP_NAME;
    header[COMP_AD1] = s.D_COMP_AD1;
    header[COMP_AD2] = s.D_COMP_AD2;
    header[COMP_AD3] = s.D_COMP_AD3;
    header[COMP_AD4] = s.D_COMP_AD4;
    header[COMP_AD5] = s.D_COMP_AD5;

    // The heading row comes first with S_CODE 1 and D_BL_YN 1; the first findings line also gets
    // S_CODE 1.
    auto row = header;
    row[TEST_NAME] = r.heading;
    row[S_CODE] = 1;
    row[D_BL_YN] = 1;
    set.addRow(row);

    int endRow = 0;
    const std::vector<DescLine> lines = linesToSave(r, &endRow);
    for (size_t i = 0; i < lines.size(); ++i) {
        const DescLine &l = lines[i];
        row = header;
        row[TEST_NAME] = txt::orBlank(txt::trimRight(l.description));
        const QString value = txt::orBlank(l.value);
        const QString unit = l.unit.isEmpty() ? QStringLiteral("     ") : l.unit;
        // An empty value leaves TEST_V Null. With value "5.6" and unit "mg%" TEST_V is "5.6 mg%";
        // with no unit the padding trims away and TEST_V is "5.6 " with a trailing blank.
        row[TEST_V] = value.trimmed().isEmpty() ? QString() : value.trimmed() + QLatin1Char(' ') + unit.trimmed();
        row[S_CODE] = static_cast<int>(i) + 1;
        row[N_V] = txt::orBlank(l.range);
        row[D_BL_YN] = 0;
        row[S_TYPE] = txt::orBlank(l.marker.trimmed());
        set.addRow(row);
    }
    // The end line is added only when a marker was found and D_END_RPT is above 0, and it takes
    // the marker's own line number as S_CODE. Without a marker no row is marked in bold, even when
    // some lines carry an S_TYPE.
    if (endRow > 0) {
        if (D_END_RPT > 0) {
            row = header;
            row[TEST_V] = DESC_END_LINE;
            row[S_CODE] = endRow;
            row[D_BL_YN] = 1;
            set.addRow(row);
        }
        // The lines that carry a marker are marked.
        for (auto &r2 : set.rows)
            if (r2[S_TYPE].toString() != QLatin1String(" "))
                r2[D_BL_YN] = 1;
    }
    return set;
}

// Both are thin wrappers, so the reference and the date are read exactly as the other text reports
// read them.
std::optional<qint64> descRefNumber(const QString &refNo)
{
    return typedRefNumber(refNo);
}

QDate descDate(const QString &text)
{
    return typedReportDate(text);
}

QString saveRefusal(const DescReport &r)
{
    return refDateNameRefusal(r.refNo, r.recDate, r.name);
}

// The print database is chosen from the settings before the transaction opens. Each failure
// returns before commit, so the delete and the inserts are stored only together.
bool SAVE(const rpt::RowSet &rows, QString *error)
{
    if (!db::usePrintDatabaseFromSettings(error))
        return false;
    db::Transaction tx(db::File::Print);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    if (!db::exec(db::File::Print, QStringLiteral("DELETE FROM TEMPG_DT"), {}, error))
        return false;
    // One placeholder per column, so each row must carry exactly as many values as rows.columns
    // has names.
    QStringList marks;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO TEMPG_DT (%1) VALUES (%2)")
                               .arg(rows.columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    for (const auto &row : rows.rows) {
        QVariantList binds;
        for (const QVariant &v : row)
            binds << v;
        if (!db::exec(db::File::Print, insert, binds, error))
            return false;
    }
    return tx.commit(error);
}

namespace {

// The boxes a save writes on every row of the report: those the lay-over
// compares and a saved report puts back.
const std::vector<ReportBox<DescReport>> &descBoxes()
{
    // Built once on first use; the doctor box also carries the doctor's list name (pickedDoctor).
    static const std::vector<ReportBox<DescReport>> boxes{
        reportBox("TITLE", &DescReport::title),
        reportBox("NAME", &DescReport::name),
        reportBox("AGE", &DescReport::age),
        reportBox("UNIT/SEX", &DescReport::unitSex),
        reportBox("SPECIMEN", &DescReport::specimen),
        reportBox("INVESTIGATION", &DescReport::inv),
        reportBox("DOCTOR", &DescReport::doctor, &DescReport::pickedDoctor)};
    return boxes;
}

// Copies only the three fields PERG_DT holds for a line; range, type and unit stay as `to` had
// them from the catalogue.
void takeDescLine(DescLine &to, const DescLine &from)
{
    to.description = from.description;
    to.value = from.value;
    to.marker = from.marker;
}

} // namespace

DescReport withSaved(const DescReport &shape, const std::optional<SavedDescReport> &saved)
{
    DescReport out = shape;
    if (!saved)
        return out;
    DescReport header;
    header.title = saved->title;
    header.name = saved->name;
    header.age = saved->age;
    header.unitSex = saved->unitSex;
    header.specimen = saved->specimen;
    header.inv = saved->inv;
    header.doctor = saved->doctor;
    header.pickedDoctor = saved->pickedDoctor;
    takeBoxes(out, header, descBoxes());
    for (const SavedLine &l : saved->lines) {
        if (l.row < 1)
            continue;
        if (size_t(l.row) > out.lines.size())
            out.lines.resize(size_t(l.row));
        // The braced line is description, value, then empty range, type and unit, then the marker.
        takeDescLine(out.lines[size_t(l.row - 1)], {l.description, l.value, {}, {}, {}, l.marker});
    }
    return out;
}

// A reference that is not a whole number gives the default outcome without any read. A read error
// gives Unread, no stored rows give Gone, and otherwise the paged report is compared box by box
// and line by line with itself with the stored report put on it.
rpt::RecordNow descReportAtPrint(const DescReport &paged)
{
    const std::optional<qint64> ref = descRefNumber(paged.refNo);
    if (!ref)
        return {};
    QString why;
    const std::optional<SavedDescReport> now = loadDescReport(*ref, paged.testName, descDate(paged.recDate), &why);
    if (!why.isEmpty())
        return {rpt::RecordNow::Unread, why};
    if (!now)
        return {rpt::RecordNow::Gone, rpt::changedSincePreview(QStringLiteral("THIS REPORT WAS DELETED"))};
    // Comparing against paged with the saved report put on it means only the descBoxes fields and
    // the saved line fields can show as changed.
    const QStringList changes = reportChanges(paged, withSaved(paged, now), descBoxes());
    if (changes.isEmpty())
        return {};
    return {rpt::RecordNow::Changed, rpt::changedSincePreview(QStringLiteral("THIS REPORT WAS CHANGED"), changes)};
}

DescReport withStoredLaidOver(const DescReport &mine, const DescAsRead &read,
                              const std::optional<SavedDescReport> &now)
{
    // The same lay-over as SAVEP's, but with a null conflict output, so a box changed on both
    // sides is merged without being reported.
    return layReportOver(read.shown, withSaved(read.shown, read.stored), mine, withSaved(read.shown, now),
                         descBoxes(), takeDescLine, nullptr);
}

DescSaved SAVEP(const DescReport &given, QString *message, results::VisitAct act, const DescAsRead &read,
                DescLaid *laid)
{
    DescReport r = given;
    const QString refusal = saveRefusal(r);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return DescSaved::Refused;
    }
    // An empty refusal means the reference is a whole number as descRefNumber reads it, so the
    // optional is set here.
    const qint64 ref = *descRefNumber(r.refNo);
    const QString date = db::isoDate(descDate(r.recDate));
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        if (message)
            *message = tx.error();
        return DescSaved::Failed;
    }
    // The bill is checked only for a report loaded with its bill. A read failure gives Failed; a
    // refusal gives BillChanged when the bill stands but changed, and otherwise VisitMoved.
    if (r.billNo > 0) {
        bool failed = false;
        bool changed = false;
        const QString why = billRefusal(r.billNo, ref, r.billDay, r.billId, act, &failed, r.billShown, &changed);
        if (failed || !why.isEmpty()) {
            if (message)
                *message = why;
            return failed ? DescSaved::Failed : changed ? DescSaved::BillChanged : DescSaved::VisitMoved;
        }
    }
    // One report of a test per bill, and never over another bill's.
    QString readError;
    // The key check: a read error gives Failed with that error, while a taken key gives VisitMoved
    // with the refusal text.
    const QString taken =
        reportKeyRefusal(QStringLiteral("PERG_DT"), r.keptBillId, ref, descDate(r.recDate), r.testName, act, &readError);
    if (!readError.isEmpty() || !taken.isEmpty()) {
        if (message)
            *message = readError.isEmpty() ? taken : readError;
        return readError.isEmpty() ? DescSaved::VisitMoved : DescSaved::Failed;
    }
    {
        // What another counter stored since the load stays where this
        // screen left it as read.
        QString why;
        // Read inside the transaction, so the lay-over compares against the rows this save is
        // about to replace.
        const std::optional<SavedDescReport> now = loadDescReport(ref, r.testName, descDate(r.recDate), &why);
        if (!why.isEmpty()) {
            if (message)
                *message = why;
            return DescSaved::Failed;
        }
        // Read as stored and deleted since: never written back whole.
        if (read.stored && !now) {
            if (message)
                *message = reportDeletedThereMessage(act);
            if (laid)
                *laid = {given, std::nullopt, read.shown};
            return DescSaved::DeletedThere;
        }
        const DescReport nowShown = withSaved(read.shown, now);
        QString conflict;
        // The base is the report as shown at load, with what was stored then; `given` holds this
        // screen's edits and nowShown holds what other counters stored since. A non-empty conflict
        // stops the save before anything is written.
        r = layReportOver(read.shown, withSaved(read.shown, read.stored), given, nowShown, descBoxes(), takeDescLine,
                          &conflict);
        if (!conflict.isEmpty()) {
            if (message)
                *message = conflict;
            if (laid)
                *laid = {r, now, nowShown};
            return DescSaved::ChangedThere;
        }
    }
    // All rows of the key go first, so a report with fewer lines than before leaves no stale lines
    // behind.
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM PERG_DT WHERE REF_NO = ? AND PAD = ? AND REC_DT = ?"),
                  {ref, r.testName, date}, message))
        return DescSaved::Failed;
    const std::vector<DescLine> lines = linesToSave(r, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
        const DescLine &l = lines[i];
        // Values in the INSERT's column order: S_NAME takes the title, L_AGE the unit and sex, PAD
        // the test, and BILL_ID stays Null when no bill identity is kept.
        const QVariantList values{ref,
                                  date,
                                  r.name,
                                  orBlankTrimmed(r.specimen),
                                  orBlankTrimmed(r.inv),
                                  orBlankTrimmed(r.doctor),
                                  l.value.isEmpty() ? QStringLiteral(" ") : l.value.trimmed(),
                                  static_cast<int>(i) + 1,
                                  r.testName,
                                  r.pickedDoctor,
                                  txt::orBlank(txt::trimRight(l.description)),
                                  r.age,
                                  txt::orBlank(r.title),
                                  r.unitSex,
                                  l.marker.trimmed(),
                                  r.keptBillId > 0 ? QVariant(r.keptBillId) : QVariant()};
        if (!db::exec(db::File::Data,
                      QStringLiteral("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, "
                                     "S_CODE, PAD, DR_PICK, TEST_NAME, AGE, S_NAME, L_AGE, S_TYPE, BILL_ID) "
                                     "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      values, message))
            return DescSaved::Failed;
    }
    // The reread happens before the commit, inside the same transaction, so storedNow holds the
    // rows just written; a failed reread returns Failed without committing.
    if (laid) {
        QString why;
        laid->report = r;
        laid->storedNow = loadDescReport(ref, r.testName, descDate(r.recDate), &why);
        if (!why.isEmpty()) {
            if (message)
                *message = why;
            return DescSaved::Failed;
        }
    }
    if (!tx.commit(message))
        return DescSaved::Failed;
    return DescSaved::Saved;
}

namespace {

// A row of a look-up of bill lines, its columns as BillLine has them.
BillLine billLineOf(const db::Row &r)
{
    // Positions follow BILL_LINE_COLUMNS: 4 is BILL_DT as ISO text, 6 the DSALE row id (0 when
    // Null), 7 S_NAME.
    return BillLine{db::text(r[0]), db::text(r[1]), db::text(r[2]), db::text(r[3]),
                    db::fromIsoDate(db::text(r[4])), r[5].toLongLong(), r[6].toLongLong(), db::text(r[7])};
}

// The first row of a look-up of a bill line.
std::optional<BillLine> firstBillLine(const QString &sql, const QVariantList &values, QString *error)
{
    // Only the first row is used; an empty result is nothing, whether or not db::rows set `error`.
    const auto rows = db::rows(db::File::Data, sql, values, error);
    if (rows.empty())
        return std::nullopt;
    return billLineOf(rows.front());
}

// The bill's identity is the row id of one DSALE row of its bill number; every statement built on
// this text relies on this column order.
const QString BILL_LINE_COLUMNS = QStringLiteral(
    "SELECT WT_NAME, AGE, SEX, DR_NAME, BILL_DT, BILL_NO, "
    "(SELECT rowid FROM DSALE WHERE DSALE.BILL_NO = SALES.BILL_NO LIMIT 1), S_NAME FROM SALES ");

} // namespace

const QString &billLineByReferenceSql()
{
    // The expression is the index's own (SALES_DREF_NUM_TEST), so that the
    // look-up is one search of it.
    static const QString sql = BILL_LINE_COLUMNS + billing::visitOfTestWhere();
    return sql;
}

const QString &billLineOfBillSql()
{
    // The identity is turned back into BILL_NO through DSALE, and DREF is compared as a number, so
    // "045" on the bill matches reference 45.
    static const QString sql = BILL_LINE_COLUMNS
                               + QStringLiteral("WHERE BILL_NO = (SELECT BILL_NO FROM DSALE WHERE rowid = ?) "
                                                "AND T_CODE = ? AND CAST(DREF AS INTEGER) + 0 = ? LIMIT 1");
    return sql;
}

std::optional<BillLine> findBillLine(qint64 refNo, const QString &testCode, const QDate &date, QString *error)
{
    bool isNumber = false;
    // The test code must read as a number after trimming: " 12 " becomes 12, while "A12" returns
    // nothing without a query.
    const qint64 code = testCode.trimmed().toLongLong(&isNumber);
    if (!isNumber || !date.isValid())
        return std::nullopt;
    return firstBillLine(billLineByReferenceSql(), {refNo, code, db::isoDate(date)}, error);
}

std::optional<BillLine> findBillLineOfBill(qint64 billId, qint64 refNo, const QString &testCode, QString *error)
{
    bool isNumber = false;
    const qint64 code = testCode.trimmed().toLongLong(&isNumber);
    if (!isNumber || billId <= 0)
        return std::nullopt;
    return firstBillLine(billLineOfBillSql(), {billId, code, refNo}, error);
}

std::optional<BillLine> anyLineOfBill(qint64 billId, QString *error)
{
    if (billId <= 0)
        return std::nullopt;
    static const QString sql =
        BILL_LINE_COLUMNS + QStringLiteral("WHERE BILL_NO = (SELECT BILL_NO FROM DSALE WHERE rowid = ?) LIMIT 1");
    return firstBillLine(sql, {billId}, error);
}

std::vector<BillLine> billLinesOfPatient(qint64 refNo, const QDate &date, const QString &name,
                                         const QString &testCode, QString *error)
{
    std::vector<BillLine> out;
    // An invalid date returns an empty list without a query, leaving `error` untouched.
    if (!date.isValid())
        return out;
    // One search of the index on the reference's number (SALES_DREF_NUM).
    QString sql = BILL_LINE_COLUMNS
                  + QStringLiteral("WHERE CAST(DREF AS INTEGER) + 0 = ? AND BILL_DT <= ? "
                                   "AND TRIM(WT_NAME) = ? COLLATE NOCASE ");
    QVariantList values{refNo, db::isoDate(date), name.trimmed()};
    // A non-numeric test code returns an empty list; an empty one drops the test condition.
    if (!testCode.trimmed().isEmpty()) {
        bool isNumber = false;
        const qint64 code = testCode.trimmed().toLongLong(&isNumber);
        if (!isNumber)
            return out;
        sql += QStringLiteral("AND T_CODE = ? ");
        values << code;
    }
    // Newest bill date first, and the higher bill number first within a day.
    sql += QStringLiteral("ORDER BY BILL_DT DESC, BILL_NO DESC");
    for (const db::Row &r : db::rows(db::File::Data, sql, values, error))
        out.push_back(billLineOf(r));
    return out;
}

std::optional<SavedDescReport> loadDescReport(qint64 refNo, const QString &testName, const QDate &date,
                                              QString *error)
{
    // All lines of the key come in S_CODE order; the boxes are taken from the first row only.
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT S_NAME, P_NAME, AGE, L_AGE, SPECI, DR_NAME, INV, DR_PICK, "
                                              "S_CODE, TEST_NAME, TEST_V, S_TYPE, BILL_ID FROM PERG_DT "
                                              "WHERE REF_NO = ? AND PAD = ? AND REC_DT = ? ORDER BY S_CODE"),
                               {refNo, testName, db::isoDate(date)}, error);
    if (rows.empty())
        return std::nullopt;
    SavedDescReport out;
    const db::Row &f = rows.front();
    out.title = db::text(f[0]);
    out.name = db::text(f[1]);
    out.age = db::text(f[2]);
    // L_AGE and DR_PICK turn Null into " ", as the save writes them, while the other boxes go
    // through db::text.
    out.unitSex = orBlankNull(f[3]);
    out.specimen = db::text(f[4]);
    out.doctor = db::text(f[5]);
    out.inv = db::text(f[6]);
    out.pickedDoctor = orBlankNull(f[7]);
    // A Null BILL_ID reads as 0, meaning no bill was kept.
    out.billId = f[12].toLongLong();
    for (const db::Row &r : rows)
        out.lines.push_back({static_cast<int>(db::number(r[8])), db::text(r[9]), db::text(r[10]), db::text(r[11])});
    return out;
}

std::vector<QString> glchValues(const std::vector<QString> &values, const std::vector<QString> &markers)
{
    std::vector<QString> out = values;
    std::optional<double> estimate;
    bool seenHbA1c = false;
    // Only as many lines as both lists cover are visited; values beyond the markers are returned
    // unchanged.
    for (size_t i = 0; i < out.size() && i < markers.size(); ++i) {
        const QString m = markers[i].trimmed();
        if (m == QLatin1String("GHP")) {
            seenHbA1c = true;
            const auto h = num::leadingResultNumber(out[i]);
            // Each "GHP" line replaces the estimate: an unreadable value clears it, so a later
            // "GHA" is emptied even when an earlier "GHP" was readable. The number is first
            // narrowed to single precision.
            estimate = h ? results::estimatedAverageGlucose(static_cast<double>(static_cast<float>(*h)))
                         : std::nullopt;
        } else if (m == QLatin1String("GHA")) {
            if (seenHbA1c && estimate) {
                // "#.##": the point stays when there are no decimals ("250.").
                out[i] = num::formatNumber(*estimate, QStringLiteral("#.##"));
                if (!out[i].contains(QLatin1Char('.')))
                    out[i] += QLatin1Char('.');
            } else {
                // A "GHA" line before any "GHP" line, or one without an estimate, is emptied.
                out[i].clear();
            }
        }
    }
    return out;
}

QString descReportName(int D_RPT_TY, int D_BG)
{
    // A paper type below 1 picks REPORT15_G. Example: (0, 1) gives "REPORT15_G_BG" and (2, 0)
    // gives "REPORT6_G".
    QString name = D_RPT_TY < 1 ? QStringLiteral("REPORT15_G") : QStringLiteral("REPORT6_G");
    if (D_BG >= 1)
        name += QStringLiteral("_BG");
    return name;
}

size_t linesToShow(const std::vector<DescLine> &lines, size_t rows)
{
    size_t n = lines.size();
    auto blank = [](const QString &t) { return t.trimmed().isEmpty(); };
    // Only trailing all-blank lines are dropped, and never below `rows`. Example: 10 lines with
    // the last 6 blank give 4 for rows 3 and 8 for rows 8; fewer lines than `rows` returns their
    // count.
    while (n > rows) {
        const DescLine &l = lines[n - 1];
        if (!(blank(l.description) && blank(l.value) && blank(l.range) && blank(l.type) && blank(l.unit) &&
              blank(l.marker)))
            break;
        --n;
    }
    return n;
}

DescCatalogue readCatalogue(const QString &testName, QString *error)
{
    DescCatalogue c;
    const auto head = db::rows(db::File::Data,
                               QStringLiteral("SELECT T_CODE, DV, PV FROM TNMK WHERE TEST_NAME = ? LIMIT 1"),
                               {testName}, error);
    // found is set only when TNMK has the test; code stays unset when T_CODE is Null.
    if (!head.empty()) {
        c.found = true;
        if (!head[0][0].isNull())
            c.code = db::text(head[0][0]);
        c.investigation = orBlankNull(head[0][1]);
        c.printName = orBlankNull(head[0][2]);
    }
    const auto lines = db::rows(db::File::Data,
                                QStringLiteral("SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE "
                                               "FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE"),
                                {testName}, error);
    // Lines come in T_CODE order; F_TYPE fills the unit field and S_TYPE the marker, and Nulls in
    // the last three become " ".
    for (const db::Row &r : lines)
        c.lines.push_back({db::text(r[0]), db::text(r[1]), db::text(r[2]), orBlankNull(r[3]), orBlankNull(r[4]),
                           orBlankNull(r[5])});
    return c;
}

} // namespace textreports
