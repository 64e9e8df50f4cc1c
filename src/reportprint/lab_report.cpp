/*
 * Prints a laboratory report from result rows in a fixed order of steps. printLabReport gathers
 * the distinct test codes of the rows and uses them to filter the visit's notes against the DNOTE
 * defaults. completeRows then appends the closing rows, and the appended rows are stored in
 * TEMP_DT_PRINT in one transaction. A layout chosen by test name, type size and method column is
 * then loaded and bound. The dressing steps set its captions and visibility from the global
 * settings and the header, controls being found by section number and name. Binding and dressing
 * come before the page work, because keepSignatoriesWithResults and trimPageFill measure the
 * bound, dressed layout before it is sent out.
 */
#include "reportprint/lab_report.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "common/text.h"
#include "data/db.h"
#include "data/settings.h"
#include "data/read_fault.h"

#include <QLocale>
#include <QSet>
#include <algorithm>

namespace reportprint {
namespace {

// Prefix of each failure message printLabReport shows, also handed to sendOut for its own
// failures.
const QString NOT_PRINTED = QStringLiteral("REPORT IS NOT PRINTED. ");

// Returns the column's index, adding it when absent: every existing row is widened so each row
// keeps one cell per column. Example: columns A, B gain C at index 2, with an empty cell in each
// row.
int ensureColumn(rpt::RowSet &rows, const QString &name)
{
    int c = rows.column(name);
    if (c >= 0)
        return c;
    rows.columns << name;
    for (auto &r : rows.rows)
        r.resize(static_cast<size_t>(rows.columns.size()));
    return rows.columns.size() - 1;
}

// What the culture layout does apart from the other three.
struct KindRules {
    bool emptiesNameColonWithDoctor;   // lbltC emptied also when a doctor is named
    bool reportingDateWithoutTime;     // lblrec set again to the reporting date alone
};

// Both rules hold only for the culture kind; the other kinds get false for both.
KindRules rulesOf(rpt::LabKind kind)
{
    const bool culture = kind == rpt::LabKind::Culture;
    return {culture, culture};
}

// A setting counts as on at 1 or more; zero and negatives are off.
bool on(int setting) { return setting >= 1; }

// Shows the laboratory's picture `what` at its place when it loads; a
// picture that does not load stays hidden, so no earlier picture can print,
// and is told.
void placePicture(rpt::ControlRef c, const QString &what, const QString &file, int top, int left, int width,
                  int height)
{
    c.setVisible(true);
    c.setTop(top).setLeft(left).setWidth(width).setHeight(height);
    if (!c.setPicture(file))
        msg(rpt::pictureNotLoadedText(what, file, QStringLiteral("REPORT")));
}

// The appended rows (from `first`) into TEMP_DT_PRINT, all or nothing.
bool storeAppendedRows(const rpt::RowSet &rows, int first, QString *error)
{
    // Both columns exist once completeRows has run, which printLabReport does before calling this.
    const int description = rows.column(QStringLiteral("DESCRIPTION"));
    const int value = rows.column(QStringLiteral("TEST_V"));
    if (!db::usePrintDatabaseFromSettings(error))
        return false;
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    // Only the rows from `first` on are inserted, i.e. those completeRows appended; the result
    // rows before them are not stored here.
    for (int i = first; i < rows.size(); ++i) {
        const auto &r = rows.rows[static_cast<size_t>(i)];
        if (!db::exec(db::File::Print,
                      QStringLiteral("INSERT INTO TEMP_DT_PRINT (DESCRIPTION, TEST_V) VALUES (?, ?)"),
                      {r[static_cast<size_t>(description)], r[static_cast<size_t>(value)]}, error))
            return false;   // rolled back
    }
    return t.commit(error);
}

} // namespace

// Sorts every non-blank DNOTE line into the set of printed tests or the set of other tests, by the
// row's trimmed TS_CODE. A note is dropped only when it is in the others' set and not the printed
// set. Example: printed CBC notes {"Fasting"}, other notes {"Fasting", "Avoid alcohol"}; notes
// "Avoid alcohol", "Fasting", "typed" become "Fasting", "typed".
std::array<QString, 10> notesOfPrintedTests(const std::array<QString, 10> &notes, const QStringList &printedCodes)
{
    if (printedCodes.isEmpty())
        return notes;   // rows that name no test: nothing to judge by
    QString error;
    const auto defaults = db::rows(db::File::Data,
                                   QStringLiteral("SELECT TS_CODE, DNT1, DNT2, DNT3, DNT4, DNT5, DNT6, DNT7, DNT8, "
                                                  "DNT9, DNT10 FROM DNOTE"),
                                   {}, &error);
    // A failed query leaves the notes as given.
    if (!error.isEmpty())
        return notes;
    QSet<QString> printed, others;
    for (const db::Row &r : defaults) {
        const bool ofPrinted = printedCodes.contains(txt::trimBlanks(db::text(r[0])));
        for (size_t i = 1; i < r.size(); ++i) {
            const QString line = txt::trimBlanks(db::text(r[i]));
            if (!line.isEmpty())
                (ofPrinted ? printed : others).insert(line);
        }
    }
    std::array<QString, 10> kept;
    size_t n = 0;
    bool dropped = false;
    // Kept lines keep their untrimmed text and move up to the front, so when something is dropped,
    // blank lines vanish as well and the trailing entries stay empty.
    for (const QString &line : notes) {
        const QString t = txt::trimBlanks(line);
        if (others.contains(t) && !printed.contains(t)) {
            dropped = true;
            continue;
        }
        if (!t.isEmpty())
            kept[n++] = line;
    }
    return dropped ? kept : notes;
}

int completeRows(rpt::RowSet &rows, const std::array<QString, 10> &notes, const QString &testName, int DBDL,
                 int *fillFrom)
{
    const int description = ensureColumn(rows, QStringLiteral("DESCRIPTION"));
    const int value = ensureColumn(rows, QStringLiteral("TEST_V"));
    const int first = rows.size();
    auto append = [&rows](int column = -1, const QString &text = {}) {
        std::vector<QVariant> r(static_cast<size_t>(rows.columns.size()));
        if (column >= 0)
            r[static_cast<size_t>(column)] = text;
        rows.rows.push_back(std::move(r));
    };
    auto setLast = [&rows](int column, const QString &text) {
        rows.rows.back()[static_cast<size_t>(column)] = text;
    };

    // Tracks the line position for the fill: each note line adds one, while the blank rows around
    // the comments are not counted.
    long long counter = 1 + first;
    append();
    append();
    if (!txt::trimBlanks(notes[0]).isEmpty()) {
        setLast(description, COMMENTS_HEADING);
        append(description, notes[0]);
        ++counter;
        for (size_t i = 1; i < notes.size(); ++i)
            if (!txt::trimBlanks(notes[i]).isEmpty()) {
                append(description, notes[i]);
                ++counter;
            }
        append();
        append();
    }
    ++counter;
    // The end line sits in TEST_V of the last row appended so far, which is the second blank row
    // when there are no comments.
    setLast(value, END_OF_REPORT);
    append();
    ++counter;
    // With no fill rows this equals the final row count, so trimPageFill finds nothing to trim.
    if (fillFrom)
        *fillFrom = rows.size();

    // The page fill: a line position that never passes 32767, so it always ends.
    long long line = std::min<long long>(counter, 32767);
    long long bound = DBDL;
    if (testName == QLatin1String("LIPID PROFILE")) {
        line = std::min<long long>(line + 10, 32767);
        bound = 21;
    }
    if (line < bound)
        for (; line <= bound; ++line)
            append();
    return first;
}

// Binary-searches the largest count of fill rows that keeps the page count the report has with no
// fill, rebinding a trimmed copy on each try. The search relies on the page count never falling as
// rows are added.
void trimPageFill(rpt::Report &rep, int fillFrom)
{
    // Copied because each try binds its own copy and replaces the bound rows.
    const rpt::RowSet all = rep.rows();
    const int fill = all.size() - fillFrom;
    // fillFrom of -1 (no fill recorded) or no rows past it leaves the binding as it is.
    if (fillFrom < 0 || fill <= 0)
        return;
    auto pagesWith = [&](int kept) {
        rpt::RowSet rows = all;
        rows.rows.resize(static_cast<size_t>(fillFrom + kept));
        rep.bind(std::move(rows));
        return rep.pageCount();
    };
    const int pages = pagesWith(0);
    if (pagesWith(fill) == pages)
        return;   // every fill row fits: all rows stay bound
    int low = 0, high = fill;   // pages(low) == pages, pages(high) > pages
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (pagesWith(mid) == pages ? low : high) = mid;
    }
    // Rebinds the best count found, since the loop's last bind may have used a larger count.
    pagesWith(low);
}

void keepSignatoriesWithResults(rpt::Report &rep, int resultsEnd)
{
    const rpt::RowSet &rows = rep.rows();
    const int description = rows.column(QStringLiteral("DESCRIPTION"));
    const int value = rows.column(QStringLiteral("TEST_V"));
    auto prints = [&rows](int r, int c) {
        return c >= 0 && !txt::trimBlanks(rows.rows[size_t(r)][size_t(c)].toString()).isEmpty();
    };
    // Starts at the row before resultsEnd, capped at the last row. Example: resultsEnd 12 with
    // rows 10 and 11 blank gives row 9; row 0 is used when nothing earlier prints.
    int last = std::min(resultsEnd, rows.size()) - 1;
    while (last > 0 && !prints(last, description) && !prints(last, value))
        --last;
    rep.keepWithReportFooter(std::max(last, 0));
}

// D_BL_YN and n_v are required; without S_TYPE no row counts as a heading. Adds a 0/1 OUT_OF_RANGE
// column, rebinds, and has section 3's Text2 colour rows carrying the mark.
void markFlaggedValues(rpt::Report &rep)
{
    static const QString MARK = QStringLiteral("OUT_OF_RANGE");
    rpt::RowSet rows = rep.rows();
    const int flag = rows.column(QStringLiteral("D_BL_YN"));
    const int code = rows.column(QStringLiteral("S_TYPE"));
    const int range = rows.column(QStringLiteral("n_v"));
    if (flag < 0 || range < 0)
        return;
    const int mark = ensureColumn(rows, MARK);
    auto text = [](const std::vector<QVariant> &r, int c) {
        return c < 0 ? QString() : txt::trimBlanks(r[static_cast<size_t>(c)].toString());
    };
    for (auto &r : rows.rows) {
        // Headings and the end row carry the mark too; a result line has a range.
        const QString lineCode = text(r, code).toUpper();
        const bool heading = lineCode == QLatin1String("Y") || lineCode == QLatin1String("SP");
        const bool flagged = text(r, flag) == QLatin1String("1");
        // Example: S_TYPE "sp", D_BL_YN "1", n_v "10-20" gives 0, as the row is a heading.
        r[static_cast<size_t>(mark)] = flagged && !heading && !text(r, range).isEmpty() ? 1 : 0;
    }
    rep.bind(std::move(rows));
    rep.control(3, QStringLiteral("Text2")).setRowMark(MARK, FLAGGED_VALUE_COLOUR);
}

void setMarginsLogoAndRules(rpt::Report &rep, const DressOptions &options)
{
    const Settings &s = settings();
    // The margins come from the settings unless the layout keeps its own.
    if (!options.layoutMargins)
        rep.setMargins(s.DTPM, s.DlFM, s.DrTM, s.DftM);
    rpt::ControlRef logo = rep.control(2, QStringLiteral("IMG3"));
    if (s.D_LOGO_FL.isEmpty() || !on(s.D_LOGO_PRINT))
        logo.setVisible(false);
    else
        placePicture(logo, QStringLiteral("LOGO"), s.D_LOGO_FL, s.D_LOGO_TOP, s.D_LOGO_LEFT, s.D_LOGO_WD,
                     s.D_LOGO_HT);
    if (!options.settingRules) {
        rep.control(2, QStringLiteral("LINE1")).setVisible(true);
        rep.control(5, QStringLiteral("LINE4")).setVisible(false);
        return;
    }
    const std::array<int, 4> show{s.D_LN1_SHOW, s.D_LN2_SHOW, s.D_LN3_SHOW, s.D_LN4_SHOW};
    for (int i = 0; i < 4; ++i)
        rep.control(i < 3 ? 2 : 5, QStringLiteral("LINE%1").arg(i + 1)).setVisible(on(show[static_cast<size_t>(i)]));
}

void setLetterhead(rpt::Report &rep, const DressOptions &options)
{
    const Settings &s = settings();
    const std::array<QString, 5> lines{s.D_COMP_NAME, s.D_COMP_AD1, s.D_COMP_AD2, s.D_COMP_AD3, s.D_COMP_AD4};
    // Clamping keeps the index inside the five lines; labels past the count are left as the layout
    // has them.
    const int count = std::clamp(options.letterheadLines, 0, 5);
    for (int i = 0; i < count; ++i) {
        rpt::ControlRef label = rep.control(2, QStringLiteral("LBLHD%1").arg(i + 1));
        if (s.D_RPT_TY > 0) {   // pre-printed letterhead paper
            label.setVisible(false);
            continue;
        }
        // The first line of the general layout keeps the layout's bold face.
        label.setCaption(lines[static_cast<size_t>(i)]).setVisible(true);
        if (s.D_HD_ALIN > 0)
            label.setAlignment(2);
        else if (!options.letterheadKeepsAlignment)
            label.setAlignment(1);
    }
}

void setPatientBlock(rpt::Report &rep, rpt::LabKind kind, const ReportHeader &h, const QTime &printedAt,
                     const DressOptions &options)
{
    const Settings &s = settings();
    const KindRules rules = rulesOf(kind);
    auto label = [&rep](const char *name) { return rep.control(2, QLatin1String(name)); };

    // A blank reference empties both labels. In the default mode lblr keeps its layout caption.
    // Example: "R12 " and "B7 " give "R12/B7".
    if (txt::trimBlanks(h.TXTREF).isEmpty()) {
        label("lblr").setCaption(QString());
        label("lblref").setCaption(QString());
    } else if (options.billNoAfterRef) {
        label("lblref").setCaption(txt::trimRight(h.TXTREF) + QLatin1Char('/') + txt::trimRight(h.TXTBILL));
    } else {
        label("lblr").setCaption(QStringLiteral("Ref No."));
        label("lblref").setCaption(h.TXTREF);
    }

    // The print time in the locale's short form shows only with D_TM_SHOW above 0 and times on;
    // the visit date gains the billing time only when one is loaded.
    const QString now = txt::trimRight(QLocale().toString(printedAt, QLocale::ShortFormat));
    if (s.D_TM_SHOW > 0 && options.times) {
        label("lblrec").setCaption(h.txtcdt + QLatin1Char(' ') + now);
        const QString visitTime = txt::trimRight(h.CTM);
        label("lbldt").setCaption(visitTime.isEmpty() ? h.TXTRDT : h.TXTRDT + QLatin1Char(' ') + visitTime);
    } else {
        label("lblrec").setCaption(h.txtcdt);
        label("lbldt").setCaption(h.TXTRDT);
    }

    if (txt::trimBlanks(h.TXTDR).isEmpty()) {
        label("lbltC").setCaption(QString());
        label("lblto").setCaption(QString());
        label("lbldr").setCaption(QString());
    } else {
        if (rules.emptiesNameColonWithDoctor)
            label("lbltC").setCaption(QString());
        label("lblto").setCaption(QStringLiteral("Referred by"));
        label("lbldr").setCaption(h.TXTDR);
    }

    // The trimmed title is joined by a space, so an empty title leaves the name with a leading
    // space.
    label("lbln").setCaption(txt::trimBlanks(h.title) + QLatin1Char(' ') + h.txtname);
    label("RPTAGE").setCaption(h.txtage + QLatin1Char(' ') + txt::trimBlanks(h.unitSex));
    label("lblsp").setCaption(h.TXTSPECI);
    label("lblUHID").setCaption(h.TXTCARD);
    label("lblinv").setCaption(h.TXTINV);
    // The culture layout also gets lblREC set to the reporting date, without any time.
    if (rules.reportingDateWithoutTime)
        label("lblREC").setCaption(h.txtcdt);
}

void setSignatoriesAndFooters(rpt::Report &rep, const ReportHeader &header)
{
    const Settings &s = settings();
    auto control = [&rep](const QString &name) { return rep.control(5, name); };
    control(QStringLiteral("lblpn")).setCaption(header.SIG1_LINE1);
    control(QStringLiteral("lblDgr")).setCaption(header.SIG1_LINE2);
    // With D_PATH_DET off, lblDg2 keeps the layout's visibility.
    if (on(s.D_PATH_DET)) {
        control(QStringLiteral("lblpn")).setVisible(true);
        control(QStringLiteral("lblDgr")).setVisible(true);
        control(QStringLiteral("lblDg2")).setVisible(false);
    } else {
        control(QStringLiteral("lblpn")).setVisible(false);
        control(QStringLiteral("lblDgr")).setVisible(false);
    }
    rpt::ControlRef signature = control(QStringLiteral("image1"));
    if (on(s.D_DIGT_SIG))
        placePicture(signature, QStringLiteral("SIGNATURE"), s.D_DIGIT_SIG_FL, s.D_DG_TOP, s.D_DG_LEFT,
                     s.D_DG_WD, s.D_DG_HT);
    else
        signature.setVisible(false);
    const std::array<QString, 3> footers{s.D_FT_ST1, s.D_FT_ST2, s.D_FT_ST3};
    for (int i = 0; i < 3; ++i) {
        rpt::ControlRef line = control(QStringLiteral("LBL_FT%1").arg(i + 1));
        // Footer captions are written only when footers print; hidden footers keep their layout
        // text.
        line.setVisible(on(s.D_FOOTER_PRINT));
        if (on(s.D_FOOTER_PRINT))
            line.setCaption(footers[static_cast<size_t>(i)]);
    }
    control(QStringLiteral("LBL_LAB_INCH")).setCaption(header.SIG2_LINE1);
}

void dressLabReport(rpt::Report &rep, rpt::LabKind kind, const ReportHeader &header, const QTime &printedAt,
                    const DressOptions &options)
{
    // The title is set first, then the four steps in their declared order.
    rep.setDocumentTitle(rpt::jobTitle(QStringLiteral("LABORATORY REPORT"), header.txtname));
    setMarginsLogoAndRules(rep, options);
    setLetterhead(rep, options);
    setPatientBlock(rep, kind, header, printedAt, options);
    setSignatoriesAndFooters(rep, header);
}

Outcome printLabReport(int typeSize, bool methodColumn, rpt::RowSet rows, const ReportHeader &header,
                       const PrintContext &context)
{
    // No rows ends the run before any database work.
    if (rows.size() == 0)
        return Outcome::Nothing;
    // The visit's notes, less those another test of the visit brought.
    QStringList codes;
    const int code = rows.column(QStringLiteral("TS_CODE"));
    // Distinct trimmed codes in row order; with no TS_CODE column the list stays empty and the
    // notes pass unchanged.
    for (int i = 0; code >= 0 && i < rows.size(); ++i) {
        const QString c = txt::trimBlanks(rows.value(i, QStringLiteral("TS_CODE")).toString());
        if (!c.isEmpty() && !codes.contains(c))
            codes << c;
    }
    const std::array<QString, 10> notes = notesOfPrintedTests(context.notes, codes);
    int fillFrom = -1;
    const int first = completeRows(rows, notes, context.testName, settings().DBDL, &fillFrom);

    QString error;
    // The rows are stored before the layout loads, so a failed load still leaves them stored.
    if (!storeAppendedRows(rows, first, &error)) {
        msg(NOT_PRINTED + db::errorMessage(error));
        return Outcome::Failed;
    }

    const QString name = rpt::labLayoutName(context.testName, typeSize, methodColumn);
    auto rep = rpt::Report::load(name, &error);
    if (!rep) {
        msg(NOT_PRINTED + db::errorMessage(error));
        return Outcome::Failed;
    }
    rep->bind(std::move(rows));
    // The current time is the printed time; the default options dress the laboratory layouts.
    dressLabReport(*rep, rpt::labKind(context.testName), header, QTime::currentTime());
    // `first` marks where the appended rows begin, so the last result is looked for above them.
    keepSignatoriesWithResults(*rep, first);
    trimPageFill(*rep, fillFrom);
    return rpt::sendOut(std::move(rep), context.preview, printers::reportPrinter(), NOT_PRINTED);
}

// D_FT_SZ is used as the type size, and the method column prints when D_MTHD_SHOW is 1 or more.
Outcome printLabReportAsSet(rpt::RowSet rows, const ReportHeader &header, const PrintContext &context)
{
    const Settings &s = settings();
    return printLabReport(s.D_FT_SZ, s.D_MTHD_SHOW >= 1, std::move(rows), header, context);
}

} // namespace reportprint
