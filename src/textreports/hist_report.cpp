/*
 * Saves, reads and compares histopathology reports stored as rows in PERH_DT (the saved report)
 * and TEMPH_DT (the print copy), keyed by reference, date and test name (PAD). buildHistRows
 * flattens the three narratives and the findings lines into text/code rows. withStored reverses
 * that onto a report of a given shape. SAVEP checks the report, then replaceRows, inside one
 * transaction, checks the bill and the key, lays this screen's changes over whatever another
 * counter stored since the read, and rewrites the rows. histReportAtPrint compares a previewed
 * report with what is stored now.
 */
#include "textreports/hist_report.h"

#include "common/changed_meanwhile.h"
#include "common/text.h"
#include "data/db.h"
#include "data/process_values.h"
#include "results/result_tables.h"
#include "textreports/report_lay_over.h"
#include "textreports/text_report_common.h"

#include <QRegularExpression>
#include "textreports/text_result_grid.h"

#include <algorithm>
#include <functional>
#include <map>

namespace textreports {
namespace {

using txt::trimLeft;
using txt::trimRight;

bool isEndLine(const QString &description)
{
    // Only "END", "End" and "end" (trimmed) end the findings; "eNd" does not. Lines from the end
    // line on are neither printed nor read back.
    const QString d = description.trimmed();
    return d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end");
}

// Index 0 is the saved table and index 1 the print table. The table loop in replaceRows picks the
// statement pair by that index.
const char *const DELETE_SQL[] = {
    "DELETE FROM PERH_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = ?",
    "DELETE FROM TEMPH_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = ?",
};
const char *const INSERT_SQL[] = {
    "INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, DR_LIST_NAME, "
    "L_AGE, USER_NAME, USER_PASS, USER_TYPE, S_TIME, BILL_ID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
    "INSERT INTO TEMPH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, DR_LIST_NAME, "
    "L_AGE, USER_NAME, USER_PASS, USER_TYPE, S_TIME, BILL_ID) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
};

// The boxes a save writes on every row of the report: those the lay-over
// compares and a stored report puts back.
const std::vector<ReportBox<HistReport>> &histBoxes()
{
    static const std::vector<ReportBox<HistReport>> boxes{
        reportBox("NAME", &HistReport::name),
        reportBox("AGE", &HistReport::age),
        reportBox("SPECIMEN", &HistReport::specimen),
        reportBox("INVESTIGATION", &HistReport::inv),
        reportBox("DOCTOR", &HistReport::doctor, &HistReport::pickedDoctor)};
    return boxes;
}

// Those and the narrative boxes, each a row of its own.
const std::vector<ReportBox<HistReport>> &histLaidBoxes()
{
    static const std::vector<ReportBox<HistReport>> boxes = [] {
        // Each narrative is a box of its own. The lambdas capture the box index b and read or copy
        // narratives[b].
        std::vector<ReportBox<HistReport>> all = histBoxes();
        const char *const captions[3] = {"SHORT HISTORY BOX", "GROSS APPEARANCE BOX", "MICROSCOPIC APPEARANCE BOX"};
        for (size_t b = 0; b < 3; ++b)
            all.push_back({QString::fromLatin1(captions[b]), [b](const HistReport &r) { return r.narratives[b]; },
                           [b](HistReport &to, const HistReport &from) { to.narratives[b] = from.narratives[b]; }});
        return all;
    }();
    return boxes;
}

// A stored line's texts; its kind stays the screen's.
void takeHistLine(HistLine &to, const HistLine &from)
{
    to.description = from.description;
    to.value = from.value;
}

// Replaces the saved rows of the report's key (PERH_DT) with the report laid
// over what is stored now as `read` says, and with `printRows` the print rows
// of that key (TEMPH_DT) with the same rows, in one transaction: the page
// PRINT prints is the report as stored.
bool replaceRows(const HistReport &given, const QString &givenTime, QString *error, bool *refused,
                 results::VisitAct act, const HistAsRead &read, HistLaid *laid, bool printRows)
{
    if (refused)
        *refused = false;
    const auto ref = refNumber(given.refNo);
    const QDate date = reportDate(given.recDate);
    // A reference or date that cannot be read refuses the save before any transaction opens.
    if (!ref || !date.isValid()) {
        if (error)
            *error = QStringLiteral("REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
        return false;
    }
    const QString iso = db::isoDate(date);
    // The deletes and inserts below take effect together at the commit at the end.
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Nothing is filed or printed under a reference its bill gave up
    // meanwhile, nor for a bill cancelled.
    if (given.billNo > 0) {
        bool failed = false;
        // `failed` separates a bill that could not be read from a refusal. Only a refusal with a
        // reason sets `refused`.
        const QString why = billRefusal(given.billNo, *ref, given.billDay, given.billId, act, &failed,
                                        given.billShown);
        if (failed || !why.isEmpty()) {
            if (error)
                *error = why;
            if (refused)
                *refused = !failed;
            return false;
        }
    }
    // One report of a test per bill, and never over another bill's.
    QString readError;
    const QString taken =
        reportKeyRefusal(QStringLiteral("PERH_DT"), given.keptBillId, *ref, date, given.testName, act, &readError);
    if (!readError.isEmpty() || !taken.isEmpty()) {
        if (error)
            *error = readError.isEmpty() ? taken : readError;
        if (refused)
            *refused = readError.isEmpty();
        return false;
    }
    // What another counter stored since the load stays where this screen
    // left it as read.
    QString why;
    const std::optional<StoredHistReport> now = loadHistReport(*ref, date, given.testName, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // Read as stored and deleted since: never written back whole.
    if (read.stored && !now) {
        if (error)
            *error = reportDeletedThereMessage(act);
        if (laid)
            *laid = {given, std::nullopt, read.shown, false, true};
        return false;
    }
    const HistReport nowShown = withStored(read.shown, now);
    QString conflict;
    // Three-way lay-over. The base is the shown report with the stored rows read then, mine is
    // `given`, and theirs is the same shape with what is stored now. A conflict stops the save,
    // and `laid` marks it changed there.
    const HistReport report = layReportOver(read.shown, withStored(read.shown, read.stored), given, nowShown,
                                            histLaidBoxes(), takeHistLine, &conflict);
    if (!conflict.isEmpty()) {
        if (error)
            *error = conflict;
        if (laid)
            *laid = {report, now, nowShown, true};
        return false;
    }
    const std::vector<HistRow> rows = buildHistRows(report);
    QString time = givenTime;
    // The time stays blank while the first narrative is blank. Otherwise it keeps the time given,
    // or takes the current time.
    if (trimRight(report.narratives[0]).isEmpty())
        time.clear();
    else if (time.isEmpty())
        time = db::isoTime(QTime::currentTime());
    const ProcessValues &p = pv();
    // A blank investigation is stored as a single space, and asStored compares it in that same
    // form.
    const QString inv = report.inv.trimmed().isEmpty() ? QStringLiteral(" ") : report.inv;
    // The report laid over is the report stored (nothing of this screen's
    // to write, as for a print of a report left as read): its rows are not
    // written again, and keep who wrote them and when.
    const bool asStored = now && now->rows == rows && now->header.name == report.name
                          && now->header.specimen == report.specimen && now->header.inv == inv
                          && now->header.doctor == report.doctor && now->header.pickedDoctor == report.pickedDoctor
                          && now->header.age == report.age && now->header.keptBillId == report.keptBillId;
    if (asStored)
        time = now->time;
    // When the result equals what is stored, the loop starts at table 1: PERH_DT keeps its rows,
    // writers and time, and only the print rows are rewritten. With printRows false as well,
    // nothing is written.
    for (int table = asStored ? 1 : 0; table < (printRows ? 2 : 1); ++table) {
        if (!db::exec(db::File::Data, QString::fromLatin1(DELETE_SQL[table]), {*ref, iso, report.testName}, error))
            return false;
        for (const HistRow &row : rows) {
            // USER_PASS is written empty. BILL_ID is NULL when keptBillId is 0 or less.
            const QVariantList values{*ref,         iso,          report.name,        report.specimen,
                                      inv,          report.doctor, row.text,          row.code,
                                      report.testName, report.pickedDoctor, report.age, p.ADM_USER_NAME,
                                      QString(),    p.ADM_USER_TYPE, time,
                                      report.keptBillId > 0 ? QVariant(report.keptBillId) : QVariant()};
            if (!db::exec(db::File::Data, QString::fromLatin1(INSERT_SQL[table]), values, error))
                return false;
        }
    }
    if (laid) {
        laid->report = report;
        // The stored report is read again inside the transaction, so the caller holds what this
        // save left.
        laid->storedNow = loadHistReport(*ref, date, report.testName, &why);
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return false;
        }
    }
    // Success depends on the commit.
    return tx.commit(error);
}

} // namespace

std::vector<HistRow> buildHistRows(const HistReport &report)
{
    std::vector<HistRow> out;
    int n = 1;
    for (int box = 0; box < 3; ++box) {
        const QString &text = report.narratives[size_t(box)];
        if (trimRight(text).isEmpty())
            continue;
        out.push_back({text, 2 * box + 1});
        n = 2 * box + 2;
    }
    std::optional<HistRow> heading;
    for (size_t i = 0; i < report.lines.size(); ++i) {
        const int r = int(i) + 1;
        const HistLine &line = report.lines[i];
        const QString description = line.description.isEmpty() ? QStringLiteral(" ") : line.description;
        const QString value = txt::orBlank(line.value);
        const QString kind = txt::orBlank(line.kind);
        if (isEndLine(description))
            break;
        const QString mark = kind.trimmed();
        // A "Y" heading is held back. It prints only before the next "N" line whose value is not a
        // single space, and a later heading replaces it. Lines of any other non-blank kind print
        // nothing.
        if (mark == QLatin1String("Y") || mark == QLatin1String("y")) {
            heading = HistRow{description, n + r};
        } else if (mark == QLatin1String("N") || mark == QLatin1String("n")) {
            if (value == QLatin1String(" "))
                continue;
            if (heading) {
                out.push_back(*heading);
                heading.reset();
            }
            out.push_back({value, n + r});
        } else if (trimLeft(kind).isEmpty()) {
            if (value != QLatin1String(" "))
                out.push_back({value, n + r});
        }
    }
    return out;
}

std::optional<qint64> refNumber(const QString &refNo)
{
    return typedRefNumber(refNo);
}

QDate reportDate(const QString &text)
{
    return typedReportDate(text);
}

QString refusalOf(const HistReport &report)
{
    // Reference, date and name are checked before the specimen, so only the first refusal is told.
    if (QString refusal = refDateNameRefusal(report.refNo, report.recDate, report.name); !refusal.isEmpty())
        return refusal;
    if (report.specimen.trimmed().isEmpty())
        return QStringLiteral("SPECIMEN IS NOT MENTIONED ");
    return {};
}

// The check comes first, then the save. The result is Saved, ChangedThere, DeletedThere, Refused
// or Failed. `own` lets the flags be read when the caller passes no `laid`.
SaveOutcome SAVEP(const HistReport &report, const QTime &now, QString *message, results::VisitAct act,
                  const HistAsRead &read, HistLaid *laid, bool printRows)
{
    const QString refusal = refusalOf(report);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return SaveOutcome::Refused;
    }
    const QString time = trimRight(report.narratives[0]).isEmpty() ? QString() : db::isoTime(now);
    bool refused = false;
    HistLaid own;
    HistLaid *out = laid ? laid : &own;
    out->changedThere = false;
    out->deletedThere = false;
    if (replaceRows(report, time, message, &refused, act, read, out, printRows))
        return SaveOutcome::Saved;
    if (out->changedThere)
        return SaveOutcome::ChangedThere;
    if (out->deletedThere)
        return SaveOutcome::DeletedThere;
    return refused ? SaveOutcome::Refused : SaveOutcome::Failed;
}

// Rows come ordered by S_CODE, and the header comes from the first row only. A failed read returns
// nothing with `error` set; no report returns nothing with `error` left as it was.
std::optional<StoredHistReport> loadHistReport(qint64 refNo, const QDate &date, const QString &testName,
                                               QString *error)
{
    QString why;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, DR_LIST_NAME, "
                                              "L_AGE, S_TIME, BILL_ID FROM PERH_DT WHERE REF_NO = ? AND REC_DT = ? "
                                              "AND PAD = ? ORDER BY S_CODE"),
                               {refNo, db::isoDate(date), testName}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    if (rows.empty())
        return std::nullopt;
    StoredHistReport s;
    const db::Row &first = rows.front();
    s.header.refNo = QString::number(refNo);
    s.header.recDate = db::showDate(date);
    s.header.name = db::text(first[0]);
    s.header.specimen = db::text(first[1]);
    s.header.inv = db::text(first[2]);
    s.header.doctor = db::text(first[3]);
    s.header.pickedDoctor = db::text(first[6]);
    s.header.age = db::text(first[7]);
    s.header.testName = testName;
    s.time = db::text(first[8]);
    s.header.keptBillId = first[9].toLongLong();
    for (const db::Row &r : rows)
        s.rows.push_back({db::text(r[4]), int(db::number(r[5]))});
    return s;
}

// Keeps the shape's lines and kinds and takes the header and texts by code. A missing narrative
// becomes empty. Headings take their description, and "N" or blank kinds take their value or
// empty. Other kinds and lines from END on stay as they are.
HistReport withStored(const HistReport &shape, const std::optional<StoredHistReport> &stored)
{
    HistReport out = shape;
    if (!stored)
        return out;
    takeBoxes(out, stored->header, histBoxes());
    std::map<int, QString> byCode;
    for (const HistRow &row : stored->rows)
        byCode[row.code] = row.text;
    int n = 1;
    for (int b = 0; b < 3; ++b) {
        const auto it = byCode.find(2 * b + 1);
        out.narratives[size_t(b)] = it == byCode.end() ? QString() : it->second;
        if (it != byCode.end())
            n = 2 * b + 2;
    }
    for (size_t i = 0; i < out.lines.size(); ++i) {
        HistLine &l = out.lines[i];
        if (isEndLine(l.description))
            break;
        const auto it = byCode.find(n + int(i) + 1);
        if (TextResultGrid::isHeading(l.kind)) {
            if (it != byCode.end())
                l.description = it->second;
            continue;
        }
        const QString mark = l.kind.trimmed();
        if (mark == QLatin1String("N") || mark == QLatin1String("n") || trimLeft(l.kind).isEmpty())
            l.value = it == byCode.end() ? QString() : it->second;
    }
    return out;
}

rpt::RecordNow histReportAtPrint(const HistReport &paged)
{
    const std::optional<qint64> ref = refNumber(paged.refNo);
    if (!ref)
        return {};
    QString why;
    const std::optional<StoredHistReport> now = loadHistReport(*ref, reportDate(paged.recDate), paged.testName, &why);
    if (!why.isEmpty())
        return {rpt::RecordNow::Unread, why};
    if (!now)
        return {rpt::RecordNow::Gone, rpt::changedSincePreview(QStringLiteral("THIS REPORT WAS DELETED"))};
    const QStringList changes = reportChanges(paged, withStored(paged, now), histLaidBoxes());
    if (changes.isEmpty())
        return {};
    return {rpt::RecordNow::Changed, rpt::changedSincePreview(QStringLiteral("THIS REPORT WAS CHANGED"), changes)};
}

HistReport withStoredLaidOver(const HistReport &mine, const HistAsRead &read,
                              const std::optional<StoredHistReport> &now)
{
    // The same lay-over as a save, with no conflict reported.
    return layReportOver(read.shown, withStored(read.shown, read.stored), mine, withStored(read.shown, now),
                         histLaidBoxes(), takeHistLine, nullptr);
}

} // namespace textreports
