/*
 * Writes the bill-wise and the bill & item sales workbooks, and a blank export sheet. Each report
 * first checks the date boxes on the window's thread (takeRange), then makeBook() runs the
 * reading, optionally through an aside runner, inside one read transaction. gather() loads the
 * dues collected per bill, the stored nets and the receipts, and leaves a closure that streams
 * bills; writeStreamedBook() opens a streamed workbook, lets the fill write row by row and saves
 * it. tellBook() turns the outcome into messages. Across these steps a failure carries an error
 * text, and an empty text means the operator stopped the work.
 */
#include "sales/sales_workbooks.h"

#include "common/dialogs.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "dues/bill_dues.h"
#include "dues/dues_list_template.h"
#include "data/read_fault.h"

#include <QDir>
#include <algorithm>

namespace sales {
namespace {

const wb::CellFont DATA_FONT = wb::font(QStringLiteral("arial"), 9, QStringLiteral("normal"));
const wb::CellFont DATA_BOLD = wb::font(QStringLiteral("arial"), 9, QStringLiteral("BOLD"));
const wb::CellFont TOTAL_FONT = wb::font(QStringLiteral("arial"), 12, QStringLiteral("normal"));
const wb::CellFont TOTAL_BOLD = wb::font(QStringLiteral("arial"), 12, QStringLiteral("BOLD"));
const wb::CellFont ARIAL_ONLY{QStringLiteral("arial"), 0, false, false};
const wb::CellFont ARIAL_BOLD_ONLY{QStringLiteral("arial"), 0, true, false};
const wb::CellFont ARIAL_12{QStringLiteral("arial"), 12, false, false};

// Workbook cells take rupees as a double, so paise are turned back here.
QVariant money(int64_t paise) { return QVariant(fromPaise(paise)); }
// The shown date gets a leading blank; an unreadable date leaves the blank alone.
QString dateCell(const QString &stored) { return QStringLiteral(" ") + shownDate(stored); }

// The bill's money by the rule every screen and report shares.
billing::BillFigures figuresOf(const SalesSheetData &data, const Bill &b)
{
    // value() gives 0 for a bill with no dues collected.
    return billFigures(b, data.nets, data.duesReceived.value(b.billNo));
}

// A date's cell text, made once for the bills of one day.
class DateCells {
public:
    const QString &of(const QString &stored)
    {
        // m_dated forces the first call to build the text even when the stored date equals the
        // empty initial m_stored; since bills come in date order, one day's bills share one text.
        if (!m_dated || stored != m_stored) {
            m_dated = true;
            m_stored = stored;
            m_shown = dateCell(stored);
        }
        return m_shown;
    }

private:
    bool m_dated = false;
    QString m_stored, m_shown;
};

// The dues collection block from `row` (its title row); the cash total adds
// the amounts paid at billing.
void writeCollections(wb::Workbook &book, int row, const SalesSheetData &data, int64_t grandPaid)
{
    // Layout: title row, a blank row when there are receipts, one row per receipt, a blank row,
    // the total, then the cash total two rows lower. A title at row 20 with two receipts puts them
    // on 22 and 23, the total on 25 and the cash total on 27.
    book.setCell(row, 3,
                 QStringLiteral("DUES COLLECTION FROM ") + data.range.fromText + QStringLiteral(" TO ") +
                     data.range.toText,
                 TOTAL_BOLD);
    row += 1;
    int serial = 0;
    int64_t total = 0;
    if (!data.receipts.empty())
        row += 1;
    for (const Receipt &r : data.receipts) {
        ++serial;
        book.setCell(row, 1, serial, ARIAL_ONLY);
        book.setCell(row, 2, r.dref, ARIAL_ONLY);
        book.setCell(row, 3, shownDate(r.recDate), ARIAL_ONLY);
        book.setCell(row, 4, r.name, ARIAL_ONLY);
        book.setCell(row, 9, money(r.amount), ARIAL_12);
        total += r.amount;
        row += 1;
    }
    row += 1;
    book.setCell(row, 6, QStringLiteral("TOTAL DUES COLLECTION"), ARIAL_BOLD_ONLY);
    book.setCell(row, 9, money(total), TOTAL_BOLD);
    row += 2;
    book.setCell(row, 6, QStringLiteral("TOTAL CASH(SALE+DUE COLLECTION)"), ARIAL_BOLD_ONLY);
    // Cash in hand is what was paid at billing plus the dues collected in the range.
    book.setCell(row, 9, money(grandPaid + total), TOTAL_BOLD);
}

} // namespace

void defineSalesTemplates()
{
    // A function-local static runs its initializer once, even with several threads, so the two
    // templates are defined only once per run.
    static const bool done = [] {
        wb::Definition billWise;
        billWise.sheetName = QStringLiteral("SALES");
        billWise.columnWidths = {{1, 6}, {2, 10}, {3, 12}, {4, 30}, {5, 12}, {6, 14}, {7, 12}, {8, 14},
                                 {9, 24}, {10, 12}, {11, 12}, {12, 12}, {13, 12}, {14, 18}, {15, 14}};
        wb::defineTemplate(BILL_WISE_TEMPLATE, billWise);

        wb::Definition billItem;
        billItem.sheetName = QStringLiteral("SALES");
        billItem.columnWidths = {{1, 6}, {2, 10}, {3, 12}, {4, 30}, {5, 30}, {6, 12}, {7, 24},
                                 {8, 12}, {9, 12}, {10, 12}, {11, 12}, {12, 14}, {13, 18}};
        wb::defineTemplate(BILL_ITEM_TEMPLATE, billItem);
        return true;
    }();
    (void)done;
    dues::defineAs21Template();
}

BillWiseSwitches BillWiseSwitches::fromSettings()
{
    const Settings &s = settings();
    BillWiseSwitches w;
    w.ageSex = s.D_AGE_SEX_SALE;
    w.otherField = s.D_OTH_FLD_RPT;
    w.otherFieldCaption = s.D_OTH_FLD;
    w.outside = s.D_RPT_OUT;
    w.doctor = s.D_DR_SALES_RPT;
    w.discount = s.D_DISCOUNT_RPT;
    w.cash = s.D_CASH_RPT;
    w.salesPerson = s.D_SALES_PER_RPT;
    w.mobile = s.D_MOB_RPT;
    return w;
}

void writeTitleRows(wb::Workbook &book, const QString &companyName, const QString &title, const DateRange &range)
{
    book.setCell(1, 4, companyName, wb::font(QStringLiteral("arial"), 14, QStringLiteral("BOLD")));
    // The title joins the box texts as typed, not the parsed dates.
    book.setCell(2, 3, title + QStringLiteral(" ") + range.fromText + QStringLiteral(" TO ") + range.toText, TOTAL_BOLD);
}

bool fillBillWise(wb::Workbook &book, const SalesSheetData &data, const BillWiseSwitches &sw, const QString &user,
                  int *bills, QString *error)
{
    writeTitleRows(book, data.companyName, QStringLiteral("SALES REPORT FROM"), data.range);
    if (!user.isEmpty())
        book.setCell(2, 8, QStringLiteral("USER NAME : ") + user, TOTAL_BOLD);

    // Heading row: a switched-off column takes no place in any row.
    QStringList headings{QStringLiteral("SL"), QStringLiteral("BIL NO"), QStringLiteral("DATE"),
                         QStringLiteral("PATIENT NAME")};
    if (sw.ageSex > 0) headings << QStringLiteral("AGE/SEX");
    if (sw.otherField > 0) headings << sw.otherFieldCaption;
    headings << QStringLiteral("AMOUNT");
    if (sw.outside > 0) headings << QStringLiteral("TEST AMT_OUT");
    if (sw.doctor > 0) headings << QStringLiteral("DR. NAME");
    if (sw.discount > 0) headings << QStringLiteral("DISCOUNT") << QStringLiteral("NET AMOUNT");
    if (sw.cash > 0) headings << QStringLiteral("CASH REC.") << QStringLiteral("DUES");
    if (sw.salesPerson > 0) headings << QStringLiteral("SALES PERSON");
    if (sw.mobile > 0) headings << QStringLiteral("MOBILE NO");
    for (int i = 0; i < headings.size(); ++i)
        book.setCell(4, i + 1, headings[i]);

    // `row` is raised before each bill is written, so the first bill lands on row 6 and row 5
    // stays blank.
    int row = 5;
    int serial = 0;
    int64_t grandAmount = 0, grandOutside = 0, grandDiscount = 0, grandNet = 0, grandPaid = 0, grandDues = 0;
    // Each bill's row goes straight to the file: numbers as numbers, texts
    // in the style looked up once.
    const wb::Style dataStyle = book.style(DATA_FONT), plainStyle = book.style(wb::CellFont{});
    DateCells dates;
    DayProgress days(data.range, data.progress);
    const bool read = data.eachBill([&](const Bill &b) {
        // False from the progress means a stop; returning false ends the streamed read.
        if (!days.at(b.billDate))
            return false;
        ++row;
        ++serial;
        int col = 1;
        auto number = [&](double v) { book.setNumber(row, col++, v, dataStyle); };
        auto text = [&](QStringView t) { book.setText(row, col++, t, dataStyle); };
        auto rupees = [&](int64_t paise) { number(fromPaise(paise)); };
        const billing::BillFigures f = figuresOf(data, b);
        const int64_t net = f.net;
        const int64_t dues = f.due();
        number(serial);
        text(b.dref);
        text(dates.of(b.billDate));
        text(b.name);
        if (sw.ageSex > 0) text(b.ageSex);
        // The other field shows the bill's UHID in the plain style, not the data font.
        if (sw.otherField > 0) book.setText(row, col++, b.uhid, plainStyle);
        rupees(b.amount);
        if (sw.outside > 0) rupees(b.outside);
        if (sw.doctor > 0) text(b.doctor);
        if (sw.discount > 0) {
            rupees(f.discount);
            rupees(net);
        }
        if (sw.cash > 0) {
            rupees(b.payment);
            rupees(dues);
        }
        if (sw.salesPerson > 0) text(b.salesPerson);
        if (sw.mobile > 0) text(b.mobile);
        // The mark stands after the last headed column.
        if (b.cancelled) text(CANCELLED_MARK);

        grandAmount += b.amount;
        grandOutside += b.outside;
        grandDiscount += f.discount;
        grandNet += net;
        grandPaid += b.payment;
        grandDues += dues;
        return true;
    }, error);
    *bills = serial;
    // A stop returns false with `error` left empty, which writeStreamedBook() reports as Stopped,
    // not Failed.
    if (days.stopped())
        return false;
    // With no bill the result is the read's own; a bill count of 0 then becomes NoData.
    if (!read || serial == 0)
        return read;

    // The grand total stands two rows below the last bill.
    row += 2;
    int col = 1;
    for (; col <= 3; ++col)
        book.setCell(row, col, QString(), TOTAL_FONT);
    book.setCell(row, col++, QStringLiteral("GRAND TOTAL"), TOTAL_BOLD);
    if (sw.ageSex > 0) book.setCell(row, col++, QString(), DATA_FONT);
    // Columns with no total (other field, doctor) are skipped by moving `col` on, so the totals
    // stay under their headings.
    if (sw.otherField > 0) ++col;
    book.setCell(row, col++, money(grandAmount), TOTAL_BOLD);
    if (sw.outside > 0) book.setCell(row, col++, money(grandOutside), TOTAL_BOLD);
    if (sw.doctor > 0) ++col;
    if (sw.discount > 0) {
        book.setCell(row, col++, money(grandDiscount), TOTAL_BOLD);
        book.setCell(row, col++, money(grandNet), TOTAL_BOLD);
    }
    if (sw.cash > 0) {
        book.setCell(row, col++, money(grandPaid), TOTAL_BOLD);
        book.setCell(row, col, money(grandDues), TOTAL_BOLD);
    }
    // The dues collection block appears only with the cash columns, two rows below the totals.
    if (sw.cash > 0)
        writeCollections(book, row + 2, data, grandPaid);
    return true;
}

bool fillBillAndItem(wb::Workbook &book, const SalesSheetData &data, int outside, int *bills, QString *error)
{
    // With the outside column, TEST AMT OUT takes column 10 and cash, dues and sales person move
    // one column right.
    const bool outCol = outside >= 1;
    writeTitleRows(book, data.companyName, QStringLiteral("SALES REPORT BILL & ITEM WISE FROM"), data.range);
    const QStringList headings =
        outCol ? QStringList{"SL", "BIL NO", "DATE", "PATIENT NAME", "TEST NAME", "AMOUNT", QString(), "DISCOUNT",
                             "NET AMOUNT", "TEST AMT OUT", "CASH REC.", "DUES", "SALES PERSON"}
               : QStringList{"SL", "BIL NO", "DATE", "PATIENT NAME", "TEST NAME", "AMOUNT", QString(), "DISCOUNT",
                             "NET AMOUNT", "CASH REC.", "DUES", "SALES PERSON"};
    for (int i = 0; i < headings.size(); ++i) {
        // The blank heading leaves column 7 untitled; on each closing row that column holds the
        // doctor.
        if (!headings[i].isEmpty())
            book.setCell(4, i + 1, headings[i]);
    }

    // Headings are on row 4 and a line row is written before `row` moves on, so the first bill
    // starts on row 5.
    int row = 5;
    int serial = 0;
    int64_t grandAmount = 0, grandOutside = 0, grandDiscount = 0, grandNet = 0, grandPaid = 0, grandDues = 0;
    // Each row goes straight to the file: numbers as numbers, texts in the
    // styles looked up once.
    const wb::Style dataStyle = book.style(DATA_FONT), boldStyle = book.style(DATA_BOLD);
    DateCells dates;
    DayProgress days(data.range, data.progress);
    const bool read = data.eachBill([&](const Bill &b) {
        if (!days.at(b.billDate))
            return false;
        // An OUTSIDE line shows the outside amount of the bill so far: outside lines of 300 and
        // 200 rupees show 300, then 500.
        int64_t runningOutside = 0;
        bool first = true;
        for (const SaleLine &l : b.lines) {
            const int64_t amount = (b.cancelled || l.cancelled()) ? 0 : l.amount;
            // Serial, reference, date and name appear only on the first line's row.
            if (first) {
                ++serial;
                book.setNumber(row, 1, serial, dataStyle);
                book.setText(row, 2, b.dref, dataStyle);
                book.setText(row, 3, dates.of(l.billDate), dataStyle);
                book.setText(row, 4, l.name, dataStyle);
                first = false;
            }
            book.setText(row, 5, l.item, dataStyle);
            book.setNumber(row, 6, fromPaise(amount), dataStyle);
            if (l.outside()) {
                runningOutside += amount;
                if (outCol)
                    book.setNumber(row, 10, fromPaise(runningOutside), dataStyle);
            }
            ++row;
        }
        // The bill's closing row.
        const billing::BillFigures f = figuresOf(data, b);
        const int64_t net = f.net;
        const int64_t dues = f.due();
        // The closing row starts at column 5, under TEST NAME, and follows the heading order:
        // TOTAL, amount, doctor, discount, net, outside when shown, cash, dues, sales person, then
        // the mark.
        int col = 5;
        auto number = [&](double v) { book.setNumber(row, col++, v, boldStyle); };
        auto text = [&](QStringView t) { book.setText(row, col++, t, boldStyle); };
        text(u"TOTAL");
        number(fromPaise(b.amount));
        text(b.doctor);
        number(fromPaise(f.discount));
        number(fromPaise(net));
        if (outCol) number(fromPaise(b.outside));
        number(fromPaise(b.payment));
        number(fromPaise(dues));
        text(b.salesPerson);
        if (b.cancelled) text(CANCELLED_MARK);
        ++row;

        grandAmount += b.amount;
        grandOutside += b.outside;
        grandDiscount += f.discount;
        grandNet += net;
        grandPaid += b.payment;
        grandDues += dues;
        return true;
    }, error);
    *bills = serial;
    if (days.stopped())
        return false;
    if (!read || serial == 0)
        return read;

    // Grand total two rows below the last closing row.
    row += 1;
    for (int c = 1; c <= 3; ++c)
        book.setCell(row, c, QString(), TOTAL_FONT);
    book.setCell(row, 4, QStringLiteral("GRAND TOTAL"), TOTAL_BOLD);
    book.setCell(row, 6, money(grandAmount), TOTAL_BOLD);
    book.setCell(row, 8, money(grandDiscount), TOTAL_BOLD);
    book.setCell(row, 9, money(grandNet), TOTAL_BOLD);
    int col = 10;
    if (outCol) book.setCell(row, col++, money(grandOutside), TOTAL_BOLD);
    book.setCell(row, col++, money(grandPaid), TOTAL_BOLD);
    book.setCell(row, col, money(grandDues), TOTAL_BOLD);
    // Unlike the bill-wise sheet, the dues collection block is always written.
    writeCollections(book, row + 2, data, grandPaid);
    return true;
}

void fillBlankSheet(wb::Workbook &book)
{
    const wb::CellFont arial10{QStringLiteral("arial"), 10, false, false};
    // 200 rows of 6 empty cells in Arial 10.
    for (int r = 1; r <= 200; ++r) {
        for (int c = 1; c <= 6; ++c)
            book.setCell(r, c, QString(), arial10);
    }
}

// Reports the work as finished by passing 1 of 1.
void progressEnded(const ProgressFn &progress) { goOn(progress, 1, 1); }

BookMade makeBook(const BookAside &aside, const ProgressFn &progress,
                  const std::function<BookMade(const ProgressFn &)> &make)
{
    // The collections, nets and receipts and then the bills, from the first
    // statement to the last, read one state of the data.
    const auto readWhole = [&make](const ProgressFn &told) {
        // The transaction lasts for the whole `make`, so every statement it runs sees one state of
        // the data.
        db::ReadTransaction one(db::File::Data);
        return make(told);
    };
    // Without an aside runner the work runs here, under the caller's own progress.
    if (!aside)
        return readWhole(progress);
    BookMade made;
    // A book the work finished before the stop was taken stands.
    if (!aside([&](const ProgressFn &told) { made = readWhole(told); }) && made.kind != BookMade::Written)
        made = BookMade{};
    return made;
}

BookMade writeStreamedBook(const QString &templateName, const StreamedFill &fill, const ProgressFn &progress)
{
    // In streamed mode each row is written out as it is set, which is why the fills write every
    // bill once, in order.
    wb::Workbook book(templateName, wb::Workbook::Streamed);
    book.setProgress(progress);
    int bills = 0;
    QString error;
    // Stopped by the operator: the book is dropped unwritten.
    if (!fill(book, &bills, &error))
        return {error.isEmpty() ? BookMade::Stopped : BookMade::Failed, error};
    // No bill written: nothing is saved and NoData is reported.
    if (bills == 0)
        return {BookMade::NoData, {}};
    QString file;
    if (!book.save(&file, &error))
        return {error.isEmpty() ? BookMade::Stopped : BookMade::Failed, error};
    return {BookMade::Written, file};
}

bool tellBook(const BookMade &made, QString *path, const QString &noData)
{
    switch (made.kind) {
    case BookMade::Stopped:
        return false;
    case BookMade::Failed:
        msg(db::errorMessage(made.text));
        return false;
    case BookMade::NoData:
        msg(noData);
        return false;
    case BookMade::Written:
        break;
    }
    // The path is handed back before the workbook is opened, so the caller has it even when no
    // program can open the file.
    if (path)
        *path = made.text;
    if (!wb::openWorkbook(made.text)) {
        msg(QStringLiteral("ERROR THE WORKBOOK WAS SAVED AS ") + QDir::toNativeSeparators(made.text) +
            QStringLiteral(" BUT NO SPREADSHEET PROGRAM COULD OPEN IT"));
        return false;
    }
    msg(QStringLiteral("THE WORKBOOK WAS SAVED AS ") + QDir::toNativeSeparators(made.text));
    return true;
}

namespace {

// On the window's thread: the range, RPT_FROM_DT / RPT_TO_DT and the
// filter's dates; false after the message was shown.
bool takeRange(const QString &fromBox, const QString &toBox, LineFilter &filter, SalesSheetData &data)
{
    // The templates must exist before any workbook is made from them.
    defineSalesTemplates();
    const auto range = readRange(fromBox, toBox);
    if (!range) {
        msg(DATE_NOT_CORRECT);
        return false;
    }
    // The report dates are stored before any reading, in the DD-MMM-YYYY form.
    pv().RPT_FROM_DT = reportDate(range->from);
    pv().RPT_TO_DT = reportDate(range->to);
    data.range = *range;
    data.companyName = settings().D_COMP_NAME;
    filter.from = range->from;
    filter.to = range->to;
    // Date order is needed: DayProgress and DateCells count on bills arriving day after day.
    filter.order = LineFilter::ByBill;
    return true;
}

// The collections by bill, the stored nets and the collections of the
// range; the bills are streamed by the fill. Says nothing: a failed read
// gives its reason, a stop an empty one.
bool gather(const LineFilter &filter, SalesSheetData &data, const ProgressFn &progress, QString *error)
{
    const DateRange &range = data.range;
    // Before the bills, how far it is is not known yet.
    const bool read = dues::collectedByBill(range.from, range.to, dues::BillsOf::Lines, false, data.duesReceived,
                                            error)
                      && goOn(progress, 0, 0) && billing::storedNets(range.from, range.to, data.nets, error)
                      && goOn(progress, 0, 0) && fetchReceipts(range.from, range.to, data.receipts, error)
                      && goOn(progress, 0, 0);
    if (!read)
        return false;
    // The closure holds copies of the filter and the lines mode, so it can still run after
    // gather() returns.
    data.eachBill = [filter, lines = data.lines](const std::function<bool(const Bill &)> &take, QString *err) {
        return forEachBillWhile(filter, take, err, lines);
    };
    data.progress = progress;
    return true;
}

} // namespace

bool BILL_WISE_EXCEL(const QString &fromBox, const QString &toBox, const QString &user, QString *path,
                     const ProgressFn &progress, const BookAside &aside)
{
    LineFilter filter;
    // An empty user name leaves out the user condition, so the lines of every user are read.
    if (!user.isEmpty())
        filter.user = user;
    SalesSheetData data;
    // Only bill totals are written, so the bills' lines are left empty.
    data.lines = BillLines::Left;
    if (!takeRange(fromBox, toBox, filter, data))
        return false;
    const BillWiseSwitches sw = BillWiseSwitches::fromSettings();
    const BookMade made = makeBook(aside, progress, [&](const ProgressFn &told) {
        QString error;
        if (!gather(filter, data, told, &error))
            return BookMade{error.isEmpty() ? BookMade::Stopped : BookMade::Failed, error};
        return writeStreamedBook(
            BILL_WISE_TEMPLATE,
            [&](wb::Workbook &book, int *bills, QString *err) { return fillBillWise(book, data, sw, user, bills, err); },
            told);
    });
    return tellBook(made, path);
}

bool BILL_ITEM_EXCEL(const QString &fromBox, const QString &toBox, const QString &doctor, const QString &salesPerson,
                     QString *path, const ProgressFn &progress, const BookAside &aside)
{
    LineFilter filter;
    filter.doctor = doctorMatch(doctor);
    // The sales person condition is added only for a box that holds more than blanks, and binds
    // the text untrimmed.
    if (!salesPerson.trimmed().isEmpty())
        filter.salesPerson = salesPerson;
    SalesSheetData data;
    // Each line of each bill is written, so lines are kept but reuse one bill's storage.
    data.lines = BillLines::Reused;
    if (!takeRange(fromBox, toBox, filter, data))
        return false;
    // Read once on the window's thread before the work starts.
    const int outside = settings().D_RPT_OUT;
    const BookMade made = makeBook(aside, progress, [&](const ProgressFn &told) {
        QString error;
        if (!gather(filter, data, told, &error))
            return BookMade{error.isEmpty() ? BookMade::Stopped : BookMade::Failed, error};
        return writeStreamedBook(
            BILL_ITEM_TEMPLATE,
            [&](wb::Workbook &book, int *bills, QString *err) {
                return fillBillAndItem(book, data, outside, bills, err);
            },
            told);
    });
    return tellBook(made, path);
}

bool CLEAR_EXCEL_SHEET(QString *path)
{
    defineSalesTemplates();
    // A plain template workbook filled with blank cells, then saved, opened and told as any other.
    wb::Workbook book(EXPORT_SHEET_TEMPLATE);
    fillBlankSheet(book);
    return wb::saveOpenAndTell(book, path);
}

} // namespace sales
