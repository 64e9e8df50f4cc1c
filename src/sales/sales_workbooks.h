#pragma once
// The bill-wise ("AS29.xlsx") and bill-and-item ("AS29I.xlsx") sales
// workbooks, and the blank export sheet ("AS21"). The fills are plain
// functions from fetched rows to cells.
#include "common/progress.h"
#include "common/workbook.h"
#include "dues/dues_list_template.h"
#include "sales/sales_data.h"

#include <QHash>
#include <functional>
#include <map>
#include <vector>

namespace sales {

inline const QString BILL_WISE_TEMPLATE = QStringLiteral("AS29.xlsx");
inline const QString BILL_ITEM_TEMPLATE = QStringLiteral("AS29I.xlsx");
inline const QString &EXPORT_SHEET_TEMPLATE = dues::AS21_TEMPLATE;
// What the sale register says when CANCEL stopped a workbook.
inline const QString WORKBOOK_STOPPED = QStringLiteral("THE WORKBOOK WAS STOPPED: NO FILE IS WRITTEN");

// Registers the definitions of the sale register's workbooks (once).
void defineSalesTemplates();

// The switches of the bill-wise workbook (on above 0).
struct BillWiseSwitches {
    int ageSex = 0;      // D_AGE_SEX_SALE
    int otherField = 0;  // D_OTH_FLD_RPT
    QString otherFieldCaption;   // D_OTH_FLD
    int outside = 0;     // D_RPT_OUT
    int doctor = 0;      // D_DR_SALES_RPT
    int discount = 0;    // D_DISCOUNT_RPT
    int cash = 0;        // D_CASH_RPT
    int salesPerson = 0; // D_SALES_PER_RPT
    int mobile = 0;      // D_MOB_RPT
    static BillWiseSwitches fromSettings();
};

// What both sales workbooks are filled from.
struct SalesSheetData {
    QString companyName;
    DateRange range;
    // Streams the bills in the workbook's order until the taker gives false;
    // false with an error text when they cannot be read.
    std::function<bool(const std::function<bool(const Bill &)> &, QString *)> eachBill;
    BillLines lines = BillLines::Kept;   // whether the bills carry their lines
    QHash<qlonglong, long long> duesReceived;   // collections after billing, paise by bill number
    QHash<qlonglong, qint64> nets;              // the nets the bills were saved with, paise by bill number
    std::vector<Receipt> receipts;
    // Told how many of the range's days are written; false stops the fill.
    ProgressFn progress;
};

// The work is over: the progress dialog makes way for what is said next.
void progressEnded(const ProgressFn &progress);

// What a workbook's reads and writing came to: the file written, no bill,
// a failed read or write (why), or a stop by the operator.
struct BookMade {
    enum Kind { Written, NoData, Failed, Stopped } kind = Stopped;
    QString text;   // the file written, or why it failed
};

// Runs the reads and the writing of a workbook where the caller says: given
// a callback to tell how far it is, it runs `work` and gives false when the
// operator stopped it (the sale register runs it aside, dbWorkAsideTold).
// Empty: here, told to the progress the button was given.
using BookAside = std::function<bool(const std::function<void(const ProgressFn &)> &work)>;
BookMade makeBook(const BookAside &aside, const ProgressFn &progress,
                  const std::function<BookMade(const ProgressFn &)> &make);

// Fills a streamed book from the template and saves it, saying nothing (on
// any thread). The fill gives the number of bills, false with `error` when
// they could not be read, false with `error` empty when the operator stopped
// it. A failed read, no bill or a stop leaves no file.
using StreamedFill = std::function<bool(wb::Workbook &book, int *bills, QString *error)>;
BookMade writeStreamedBook(const QString &templateName, const StreamedFill &fill, const ProgressFn &progress);
// On the window's thread: opens the file written and tells where it is, or
// says "ERROR " and why, or `noData`; a stop says nothing. True when a
// workbook was written and opened.
bool tellBook(const BookMade &made, QString *path, const QString &noData = wb::NO_DATA_FOUND);

// Title rows 1 and 2 shared by the sale register's workbooks.
void writeTitleRows(wb::Workbook &book, const QString &companyName, const QString &title, const DateRange &range);

// Each fill writes the sheet row by row as the bills come (the book may be
// streamed) and gives the number of bills; false with `error` when the bills
// could not be read. A fill stopped by its progress callback gives false
// with `error` empty: the book is then to be dropped.
bool fillBillWise(wb::Workbook &book, const SalesSheetData &data, const BillWiseSwitches &sw, const QString &user,
                  int *bills, QString *error);
// `outside` is D_RPT_OUT.
bool fillBillAndItem(wb::Workbook &book, const SalesSheetData &data, int outside, int *bills, QString *error);
// Rows 1 to 200, columns A to F, empty in arial 10.
void fillBlankSheet(wb::Workbook &book);

// The buttons: read the range and filters, fetch, fill, save and open. A box
// without a date gives "DATE IS NOT CORRECT", no line "NO DATA FOUND", a failed
// read "ERROR " and the reason; none of them writes a file. RPT_FROM_DT and
// RPT_TO_DT take the range. True when a workbook was written and opened.
// `progress` hears how far the writing is; when it gives false the work
// stops, no file is left and nothing is said.
// `aside`: where the reads and the writing run (see BookAside).
bool BILL_WISE_EXCEL(const QString &fromBox, const QString &toBox, const QString &user, QString *path = nullptr,
                     const ProgressFn &progress = {}, const BookAside &aside = {});
bool BILL_ITEM_EXCEL(const QString &fromBox, const QString &toBox, const QString &doctor, const QString &salesPerson,
                     QString *path = nullptr, const ProgressFn &progress = {}, const BookAside &aside = {});
bool CLEAR_EXCEL_SHEET(QString *path = nullptr);

} // namespace sales
