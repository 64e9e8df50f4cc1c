/*
 * Clears the data database following a ClearChoice. steps() turns the choice into ordered table
 * deletes; clearPlan describes them for the question, and clearData runs them. Both read the data
 * file's table names once per call and skip any step whose table is absent. clearData checks the
 * dates, opens one transaction on the data file and stops at the first failed step, before the
 * commit. Report notes are thinned before the saved results they are matched against.
 */
#include "stock/data_clear.h"

#include "data/db.h"
#include "data/read_fault.h"

#include <optional>
#include <vector>

namespace stock {

using db::File;

namespace {

enum class Scope { Whole, Range, Notes };

// One delete: `what` is the plan's wording, and `dateColumn` is read only when the scope is Range.
struct Step {
    QString table;
    QString what;
    Scope scope;
    QString dateColumn;  // Range only
};

// The steps of a choice in the order of the run.
std::vector<Step> steps(const ClearChoice &c)
{
    std::vector<Step> out;
    // The date range reaches only the bill and report tables; doctors, purchases and raw materials
    // are always cleared whole.
    const Scope s = c.dateWise ? Scope::Range : Scope::Whole;
    if (c.doctors)
        out.push_back({"DNMK", "referring doctors", Scope::Whole, {}});
    if (c.bills) {
        out.push_back({"SALES", "bill lines", s, "BILL_DT"});
        out.push_back({"DSALE", "bills", s, "BILL_DT"});
        out.push_back({"RECEIVE", "collections of dues", s, "BL_DT"});
    }
    if (c.reports) {
        // The notes of removed reports go first, while their reports still name them.
        out.push_back({"DNOTE_PER", "report notes", c.dateWise ? Scope::Notes : Scope::Whole, {}});
        out.push_back({"PER_DT", "saved results", s, "REC_DT"});
        out.push_back({"PERG_DT", "saved descriptive reports", s, "REC_DT"});
    }
    // These four steps are added for every choice, even when no box is ticked.
    out.push_back({"PUR", "purchase lines", Scope::Whole, {}});
    out.push_back({"DPUR", "purchase bills", Scope::Whole, {}});
    out.push_back({"SCHEEMR", "raw materials", Scope::Whole, {}});
    out.push_back({"RMOUT", "raw-material issues", Scope::Whole, {}});
    return out;
}

bool present(const QStringList &tables, const QString &name)
{
    return tables.contains(name, Qt::CaseInsensitive);
}

std::optional<QStringList> dataTables(QString *error)
{
    return db::tableNames(File::Data, error);
}

} // namespace

QString checkClear(const ClearChoice &c)
{
    // TOTAL ignores the dates, so invalid dates pass.
    if (!c.dateWise)
        return {};
    if (!c.from.isValid() || !c.to.isValid())
        return QStringLiteral("DATE IS NOT CORRECT");
    // From 10/03 to 01/03 is refused; equal dates make a one-day range.
    if (c.from > c.to)
        return QStringLiteral("FROM DATE IS AFTER TO DATE");
    return {};
}

QStringList clearPlan(const ClearChoice &c, QString *error)
{
    const auto tables = dataTables(error);
    if (!tables)
        return {};
    // Built on every call but used only by Range lines.
    const QString range =
        QStringLiteral(" from %1 to %2").arg(db::showDate(c.from), db::showDate(c.to));
    QStringList out;
    for (const Step &s : steps(c)) {
        if (!present(*tables, s.table))
            continue;
        QString line = s.table + QStringLiteral(" - ");
        switch (s.scope) {
        case Scope::Whole:
            line += QStringLiteral("all ") + s.what;
            break;
        case Scope::Range:
            line += s.what + range;
            break;
        case Scope::Notes:
            line += s.what + QStringLiteral(" of the results removed");
            break;
        }
        out << line;
    }
    return out;
}

QString clearQuestion(const QStringList &plan)
{
    return QStringLiteral("THIS WILL DELETE:\n") + plan.join('\n') + QStringLiteral("\n\nCLEAR THE DATA?");
}

bool clearData(const ClearChoice &c, QString *error)
{
    if (const QString why = checkClear(c); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    const auto tables = dataTables(error);
    if (!tables)
        return false;
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    // Both ends of the range are inclusive, and the dates are bound as ISO text parameters.
    const QString from = db::isoDate(c.from), to = db::isoDate(c.to);
    for (const Step &s : steps(c)) {
        if (!present(*tables, s.table))
            continue;
        bool done = false;
        switch (s.scope) {
        case Scope::Whole:
            done = db::exec(File::Data, QStringLiteral("DELETE FROM %1").arg(s.table), {}, error);
            break;
        case Scope::Range:
            done = db::exec(File::Data,
                            QStringLiteral("DELETE FROM %1 WHERE %2 >= ? AND %2 <= ?").arg(s.table, s.dateColumn),
                            {from, to}, error);
            break;
        // Without PER_DT the notes step counts as done. Worked case with the range March: a note
        // whose report has rows dated 05/03 and 20/04 passes the first EXISTS, but the 20/04 row
        // fails the NOT EXISTS, so the note stays.
        case Scope::Notes:
            // Notes of reports whose every saved row lies in the range.
            done = !present(*tables, QStringLiteral("PER_DT"))
                || db::exec(File::Data,
                            "DELETE FROM DNOTE_PER WHERE EXISTS (SELECT 1 FROM PER_DT p WHERE "
                            "DNOTE_PER.DREF = CAST(p.REF_NO AS TEXT) AND DNOTE_PER.BILL_NO = p.BILL_NO "
                            "AND p.REC_DT >= ? AND p.REC_DT <= ?) AND NOT EXISTS (SELECT 1 FROM PER_DT q WHERE "
                            "DNOTE_PER.DREF = CAST(q.REF_NO AS TEXT) AND DNOTE_PER.BILL_NO = q.BILL_NO "
                            "AND (q.REC_DT < ? OR q.REC_DT > ? OR q.REC_DT IS NULL))",
                            {from, to, from, to}, error);
            break;
        }
        // The first failed step returns before the commit, with `error` set by db::exec.
        if (!done)
            return false;
    }
    // The commit can fail too, and its result is what the call returns.
    return t.commit(error);
}

} // namespace stock
