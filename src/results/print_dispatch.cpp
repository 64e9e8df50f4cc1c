/*
 * Carries out the print run of the result screen. buildPrintRows copies the working rows of each
 * ticked bill line into the print table's column layout, sorts them by S_CODE and appends the end
 * row. writePrintTable then replaces TEMP_DT_PRINT with those rows in one transaction, and
 * markPrinted stamps the printed bill lines once the bill is found still standing. visitBillNow is
 * the shared check of whether a loaded visit's bill still stands, and visitBillRefusal turns its
 * answer into the operator's message; the rest picks report names and margins for the
 * print-database route.
 */
#include "results/print_dispatch.h"

#include "billing/bill_cancelled.h"
#include "common/text.h"
#include "data/db.h"
#include "data/settings.h"
#include "results/range_check.h"
#include "results/result_save.h"
#include "results/result_tables.h"
#include "results/visitload/visit_load.h"
#include "data/read_fault.h"

#include <algorithm>

namespace results {

namespace {

// Truncates toward zero ("12.9" gives 12). A blank or non-number cell counts as 0, so it sorts
// first and adds nothing to a sum.
qint64 wholeNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(d) : 0;
}

} // namespace

rpt::RecordNow resultsAtPrint(const LoadedVisit &paged, const std::vector<PrintLine> &lines, const QString &since)
{
    std::vector<QVariantList> rows;
    std::optional<QStringList> notes;
    QString error;
    // A failed read of either the rows or the notes returns Unread with its error and compares
    // nothing.
    if (!readSavedRows(paged.refNo, paged.billNo, &rows, &error)
        || !readSavedNotes(paged.refNo, paged.billNo, &notes, &error))
        return {rpt::RecordNow::Unread, error};
    QStringList changed = resultsChangedSince(paged.linesStored, rows, lines);
    // Both note sets are compared as exactly ten trimmed lines, so missing notes, a short list and
    // blank lines all compare alike, and lines past the tenth are ignored.
    auto trimmed = [](const std::optional<QStringList> &lines) {
        QStringList out;
        for (int k = 0; k < 10; ++k)
            out << (lines ? lines->value(k).trimmed() : QString());
        return out;
    };
    if (trimmed(paged.notesStored) != trimmed(notes))
        changed << QStringLiteral("NOTE LINES");
    // An empty RecordNow means the results still print as paged.
    if (changed.isEmpty())
        return {};
    return {rpt::RecordNow::Changed,
            rpt::changedSincePreview(QStringLiteral("THE RESULTS OF THIS VISIT WERE CHANGED"), changed, since)};
}

QString choiceName(const QString &entryText)
{
    // Only the first colon splits: "HB : 13" gives "HB " with its blank kept; text without a colon
    // is returned whole.
    const int colon = entryText.indexOf(QLatin1Char(':'));
    return colon < 0 ? entryText : entryText.left(colon);
}

EndRowHeader endRowHeader(const WorkingHeader &w)
{
    EndRowHeader h;
    h.SPECI = w.SPECI;
    h.patientName = nameLine(w.title, w.name);
    h.patientAge = ageLine(w.age, w.unitSex);
    h.reportingDate = w.collectionDate;
    h.DREF = w.DREF;
    h.visitDate = w.reportDate;
    h.doctor = w.doctor;
    h.mobile = w.mobile;
    h.SIG1 = w.SIG1;
    h.SIG2 = w.SIG2;
    h.footer = w.footer;
    h.company = w.company;
    return h;
}

PrintRows buildPrintRows(const PrintRowsInput &in)
{
    PrintRows out;
    out.rows.columns = TEMP_DT_COLUMNS();
    const rpt::RowSet &w = in.working;
    // Without a TS_CODE column no working row is copied; without DREF rows are not filtered by
    // reference.
    const int code = w.column(QStringLiteral("TS_CODE"));
    const int dref = w.column(QStringLiteral("DREF"));
    // Working rows by column name, whatever order they carry.
    std::vector<int> from;
    // from[i] is the working column of print column i, or -1 when the working rows lack it; such
    // cells stay null.
    for (const QString &c : out.rows.columns)
        from.push_back(w.column(c));

    const int range = out.rows.column(QStringLiteral("n_v"));
    QStringList names;
    std::vector<PrintLine> copied;
    for (const PrintChoice &choice : in.ticked) {
        names << choice.name;
        const PrintLine wanted = choice.line();
        // A choice with a blank code, or one whose code and line were already ticked, still adds
        // its name to the investigation text but copies no rows.
        if (wanted.code.trimmed().isEmpty() || std::find(copied.begin(), copied.end(), wanted) != copied.end())
            continue;
        copied.push_back(wanted);
        bool any = false;
        for (size_t at = 0; at < w.rows.size(); ++at) {
            const auto &row = w.rows[at];
            // A working row past the end of workingLineIds is matched with line id 0.
            const qint64 lineId = at < in.workingLineIds.size() ? in.workingLineIds[at] : 0;
            if (code < 0 || !ofPrintLine(wanted, row[code].toString(), lineId))
                continue;
            if (dref >= 0 && row[dref].toString() != in.DREF)
                continue;
            std::vector<QVariant> r(out.rows.columns.size());
            for (size_t i = 0; i < from.size(); ++i)
                if (from[i] >= 0)
                    r[i] = row[from[i]];
            if (range >= 0)
                r[size_t(range)] = printedRange(r[size_t(range)].toString(), in.female);
            out.rows.rows.push_back(std::move(r));
            any = true;
        }
        // A ticked line that matched no working row is left out of printedLines.
        if (any)
            out.printedLines.push_back(wanted);
    }
    out.investigation = names.join(QLatin1Char(','));

    const int sCode = out.rows.column(QStringLiteral("S_CODE"));
    const int sl = out.rows.column(QStringLiteral("SL"));
    // stable_sort keeps rows of equal S_CODE in copy order, which is ticking order, then
    // working-row order.
    std::stable_sort(out.rows.rows.begin(), out.rows.rows.end(),
                     [sCode](const auto &a, const auto &b) { return wholeNumber(a[sCode]) < wholeNumber(b[sCode]); });

    if (in.endRow) {
        qint64 sum = 0, group = 0;
        const int groupSl = out.rows.column(QStringLiteral("TEST_GROUP_SL"));
        for (const auto &r : out.rows.rows) {
            sum += wholeNumber(r[sl]);
            group = std::max(group, wholeNumber(r[groupSl]));
        }
        // The end row is appended after the sort, so it is always last. Its S_CODE and SL are the
        // copied SL summed plus 1: SL 1, 2 and 4 give 8, and no copied rows give 1.
        const qint64 KE = sum + 1;
        const EndRowHeader &h = in.header;
        // Columns the end row does not set hold a single blank rather than null.
        std::vector<QVariant> e(out.rows.columns.size(), QStringLiteral(" "));
        auto set = [&](const char *column, const QVariant &v) { e[out.rows.column(QLatin1String(column))] = v; };
        set("SPECI", h.SPECI);
        set("TEST_V", END_ROW_TEXT);
        set("S_CODE", KE);
        set("PAT_NAME", h.patientName);
        set("PAT_AGE", h.patientAge);
        set("SL", KE);
        set("REC_DT", h.reportingDate);
        set("DREF", h.DREF);
        set("TEST_GROUP_SL", group + 1);
        set("D_BL_YN", 1);
        set("COL_DT", h.visitDate);
        set("SIG1_L1", h.SIG1[0]);
        set("SIG1_L2", h.SIG1[1]);
        set("SIG1_L3", h.SIG1[2]);
        set("SIG2_L1", h.SIG2);
        set("DR_NAME", h.doctor);
        set("FT_ST1", h.footer[0]);
        set("FT_ST2", h.footer[1]);
        set("FT_ST3", h.footer[2]);
        set("COMP_NAME", h.company[0]);
        for (int i = 1; i <= 5; ++i)
            e[out.rows.column(QStringLiteral("COMP_AD%1").arg(i))] = h.company[i];
        set("TEST_GROUP_CODE", group + 1);
        set("DMBN", h.mobile);
        out.rows.rows.push_back(std::move(e));
    }

    // Every row, the end row included, carries the whole joined text, including names whose lines
    // gave no rows.
    const int investi = out.rows.column(QStringLiteral("D_INVESTI"));
    for (auto &r : out.rows.rows)
        r[investi] = out.investigation;
    return out;
}

bool writePrintTable(const rpt::RowSet &rows, QString *error)
{
    // Fails before anything is written when the print database cannot be selected from the
    // settings.
    if (!db::usePrintDatabaseFromSettings(error))
        return false;
    QStringList marks;
    for (int i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?");
    // The insert names the row set's columns in their order with one placeholder each, so each
    // row's values must follow that same order.
    const QString insert = QStringLiteral("INSERT INTO TEMP_DT_PRINT (%1) VALUES (%2)")
                               .arg(rows.columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    // The delete and every insert share one transaction; any failure returns before the commit.
    if (!db::exec(db::File::Print, QStringLiteral("DELETE FROM TEMP_DT_PRINT"), {}, error))
        return false;
    for (const auto &r : rows.rows) {
        QVariantList binds;
        for (const QVariant &v : r)
            binds << v;
        if (!db::exec(db::File::Print, insert, binds, error))
            return false;   // rolled back
    }
    return t.commit(error);
}

VisitBillNow visitBillNow(const LoadedVisit &visit, QString *error, BillChange *change)
{
    QString err;
    // The checks run in order: standing as loaded, then not cancelled, then, only when the load
    // recorded what it showed, unchanged header and lines. The first that fails decides the
    // answer.
    if (!visitBillStands(visit.billNo, visit.refNo, visit.billDate, &err, visit.billId)) {
        // False with no error means the bill was read but no longer matches; an error means the
        // read itself failed.
        if (!err.isEmpty()) {
            *error = err;
            return VisitBillNow::Failed;
        }
        return VisitBillNow::Moved;
    }
    const std::optional<bool> cancelled = billing::billCancelled(visit.billNo, &err);
    if (!cancelled) {
        *error = err;
        return VisitBillNow::Failed;
    }
    if (*cancelled)
        return VisitBillNow::Cancelled;
    if (!visit.shown.known)
        return VisitBillNow::Stands;
    // Its header and its test lines as the screen loaded them.
    const auto now = billAsItStands(visit.billNo, &err, visit.shown.onlyCode);
    if (!now) {
        *error = err;
        return VisitBillNow::Failed;
    }
    const BillChange c = billChange(visit.shown, *now);
    // change is filled whenever the comparison ran, even when nothing differs.
    if (change)
        *change = c;
    return c.any() ? VisitBillNow::Changed : VisitBillNow::Stands;
}

QString visitBillRefusal(VisitBillNow now, const QString &error, VisitAct act, const BillChange &change)
{
    switch (now) {
    case VisitBillNow::Stands:
        return {};
    case VisitBillNow::Changed:
        return billChangedMessage(change, act);
    case VisitBillNow::Moved:
        return visitMovedMessage(act);
    case VisitBillNow::Cancelled:
        return visitload::CANCELLED_MESSAGE;
    case VisitBillNow::Failed:
        // Failed falls through to the database error message built from `error`.
        break;
    }
    return db::errorMessage(error);
}

VisitBillNow markPrinted(const std::vector<PrintLine> &lines, const LoadedVisit &visit, QString *error,
                         BillChange *change)
{
    if (lines.empty())
        return VisitBillNow::Stands;
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return VisitBillNow::Failed;
    }
    // The bill as it stands under the write lock: one moved, deleted or
    // cancelled meanwhile keeps its lines as they are, and so does any other
    // bill under the reference.
    const VisitBillNow now = visitBillNow(visit, error, change);
    // Any state but Stands returns here before the commit, so no line is updated.
    if (now != VisitBillNow::Stands)
        return now;
    // The bill's lines by their identity, as the visit load reads them.
    QString err;
    // A line stored without a LINE_ID is identified by its SL.
    const auto billLines = db::rows(
        db::File::Data, QStringLiteral("SELECT rowid, TS_CODE, COALESCE(LINE_ID, SL) FROM SALES WHERE BILL_NO = ?"),
        {visit.billNo}, &err);
    if (!err.isEmpty()) {
        *error = err;
        return VisitBillNow::Failed;
    }
    for (const db::Row &l : billLines) {
        const bool printed = std::any_of(lines.begin(), lines.end(), [&l](const PrintLine &p) {
            return ofPrintLine(p, db::text(l[1]), l[2].toLongLong());
        });
        // Each matching line is updated by its rowid; the first failed update returns Failed
        // before the commit.
        if (printed && !db::exec(db::File::Data, QStringLiteral("UPDATE SALES SET RPT_REM = ? WHERE rowid = ?"),
                                 {PRINTED_MARK, l[0]}, error))
            return VisitBillNow::Failed;
    }
    return t.commit(error) ? VisitBillNow::Stands : VisitBillNow::Failed;
}

QString okRunReportName(const RouteSettings &s)
{
    // Example: D_MTHD_SHOW 0, D_RPT_TY 0, D_BG 1, a colour print and a descriptive run give
    // REPORT15_BG_C_DES. With D_RPT_TY 1 the same settings give REPORT6_BG_DES, since only
    // REPORT15 names take the colour suffix.
    const bool descriptive = s.RPT_DES_P && s.D_RPT_DES > 0;
    const bool colour = !s.RPT_BLACK;
    const QString des = descriptive ? QStringLiteral("_DES") : QString();
    // With the method column shown, background and colour play no part, and the descriptive
    // variant names no report.
    if (s.D_MTHD_SHOW > 0) {
        if (descriptive)
            return {};
        return s.D_RPT_TY > 0 ? QStringLiteral("REPORT6_M") : QStringLiteral("REPORT15_M");
    }
    if (s.D_RPT_TY > 0)
        return (s.D_BG > 0 ? QStringLiteral("REPORT6_BG") : QStringLiteral("REPORT6")) + des;
    QString name = s.D_BG > 0 ? QStringLiteral("REPORT15_BG") : QStringLiteral("REPORT15");
    if (colour)
        name += QStringLiteral("_C");
    return name + des;
}

QString descriptiveReportName(const RouteSettings &s, const QString &ACC_RPT_NAME)
{
    // With the method column shown, the name is used as given unless D_RPT_DES is above 0, which
    // names none.
    if (s.D_MTHD_SHOW > 0)
        return s.D_RPT_DES > 0 ? QString() : ACC_RPT_NAME;
    if (s.D_RPT_TY > 0 || s.D_BG > 0)
        return ACC_RPT_NAME;
    // Only on plain paper without background is the name changed: its blanks trimmed by
    // txt::trimBlanks, with _B added for a black print and _C for a colour one.
    return txt::trimBlanks(ACC_RPT_NAME) + (s.RPT_BLACK ? QStringLiteral("_B") : QStringLiteral("_C"));
}

QString secondReportName(const QString &ACC_RPT_NAME) { return txt::trimBlanks(ACC_RPT_NAME) + QStringLiteral("_C"); }

Margins routeMargins(bool plainPaper)
{
    const Settings &s = settings();
    Margins m;
    if (plainPaper) {
        m.top = s.D_TOP_MRJ_WHD;
        m.bottom = s.D_BOTT_MRJ_WHD;
        m.left = s.D_LEFT_MRJ_WHD;
        // On plain paper right stays 0; keepRight says the report's own right margin is left as it
        // is.
        m.keepRight = true;
    } else {
        m.top = s.DTPM;
        m.bottom = s.DftM;
        m.left = s.DlFM;
        m.right = s.DrTM;
    }
    return m;
}

} // namespace results
