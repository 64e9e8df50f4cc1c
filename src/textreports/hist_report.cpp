#include "textreports/hist_report.h"

#include "common/text.h"
#include "data/db.h"
#include "data/process_values.h"
#include "results/result_tables.h"
#include "textreports/text_report_common.h"

#include <QRegularExpression>

namespace textreports {
namespace {

using txt::trimLeft;
using txt::trimRight;

bool isEndLine(const QString &description)
{
    const QString d = description.trimmed();
    return d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end");
}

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

// Replaces the rows of the report's key in table 0 (PERH_DT) or 1 (TEMPH_DT).
bool replaceRows(int table, const HistReport &report, const std::vector<HistRow> &rows, const QString &time,
                 QString *error, bool *refused, results::VisitAct act)
{
    if (refused)
        *refused = false;
    const auto ref = refNumber(report.refNo);
    const QDate date = reportDate(report.recDate);
    if (!ref || !date.isValid()) {
        if (error)
            *error = QStringLiteral("REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
        return false;
    }
    const QString iso = db::isoDate(date);
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Nothing is filed or printed under a reference its bill gave up
    // meanwhile, nor for a bill cancelled.
    if (report.billNo > 0) {
        bool failed = false;
        const QString why = billRefusal(report.billNo, *ref, report.billDay, report.billId,
                                        act, &failed,
                                        report.billShown);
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
        reportKeyRefusal(QStringLiteral("PERH_DT"), report.keptBillId, *ref, date, report.testName, act, &readError);
    if (!readError.isEmpty() || !taken.isEmpty()) {
        if (error)
            *error = readError.isEmpty() ? taken : readError;
        if (refused)
            *refused = readError.isEmpty();
        return false;
    }
    if (!db::exec(db::File::Data, QString::fromLatin1(DELETE_SQL[table]), {*ref, iso, report.testName}, error))
        return false;
    const ProcessValues &p = pv();
    const QString inv = report.inv.trimmed().isEmpty() ? QStringLiteral(" ") : report.inv;
    for (const HistRow &row : rows) {
        const QVariantList values{*ref,         iso,          report.name,        report.specimen,
                                  inv,          report.doctor, row.text,          row.code,
                                  report.testName, report.pickedDoctor, report.age, p.ADM_USER_NAME,
                                  QString(),    p.ADM_USER_TYPE, time,
                                  report.keptBillId > 0 ? QVariant(report.keptBillId) : QVariant()};
        if (!db::exec(db::File::Data, QString::fromLatin1(INSERT_SQL[table]), values, error))
            return false;
    }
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
    if (QString refusal = refDateNameRefusal(report.refNo, report.recDate, report.name); !refusal.isEmpty())
        return refusal;
    if (report.specimen.trimmed().isEmpty())
        return QStringLiteral("SPECIMEN IS NOT MENTIONED ");
    return {};
}

bool saveHistReport(const HistReport &report, const std::vector<HistRow> &rows, const QString &time,
                    QString *error, bool *refused, results::VisitAct act)
{
    return replaceRows(0, report, rows, time, error, refused, act);
}

bool writePrintRows(const HistReport &report, const std::vector<HistRow> &rows, const QString &time,
                    QString *error, bool *refused)
{
    return replaceRows(1, report, rows, time, error, refused, results::VisitAct::Print);
}

SaveOutcome SAVEP(const HistReport &report, const QTime &now, QString *message, results::VisitAct act)
{
    const QString refusal = refusalOf(report);
    if (!refusal.isEmpty()) {
        if (message)
            *message = refusal;
        return SaveOutcome::Refused;
    }
    const QString time = trimRight(report.narratives[0]).isEmpty() ? QString() : db::isoTime(now);
    bool refused = false;
    if (saveHistReport(report, buildHistRows(report), time, message, &refused, act))
        return SaveOutcome::Saved;
    return refused ? SaveOutcome::Refused : SaveOutcome::Failed;
}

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

} // namespace textreports
