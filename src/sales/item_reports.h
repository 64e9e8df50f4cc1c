#pragma once
// The item-wise sale summary (ITCAL, layout RPTITEM) and the item-wise sale
// details (ITCAL_D, layout RPTITEMD) of a range of bill dates.
#include "layouts/report.h"
#include "sales/sales_data.h"

#include <memory>

namespace sales {

// One row of the summary data set, as the layout prints it.
struct ItemSummaryRow {
    QString item, qty, rate, amount;
};

// Every catalogue test that sold in the range (at its catalogue price, in
// test-name order), then the dashes and the TOTAL row when the total is above
// 0. Lines of cancelled bills count nothing; `grandTotal` is in paise (a
// price may carry them). `catalogueEmpty` tells when BNMK holds no test.
bool itemSummaryRows(const QDate &from, const QDate &to, std::vector<ItemSummaryRow> &rows, int64_t &grandTotal,
                     bool &catalogueEmpty, QString *error);

// One row of the details data set.
struct ItemDetailRow {
    QString refNo, billDate, name, doctor;
};
// A block per test with lines in the range (heading row, dashes, its lines,
// dashes); `test` empty means every catalogue test.
bool itemDetailRows(const QDate &from, const QDate &to, const QString &test, std::vector<ItemDetailRow> &rows,
                    QString *error);

// The layouts dressed for a run.
std::unique_ptr<rpt::Report> itemSummaryReport(const std::vector<ItemSummaryRow> &rows, int64_t grandTotalPaise,
                                               const DateRange &range);
// `progress` is told while its rows are bound; nothing comes back when it
// asks to stop.
std::unique_ptr<rpt::Report> itemDetailReport(const std::vector<ItemDetailRow> &rows, const DateRange &range,
                                              const ProgressFn &progress = {});

// The buttons: messages as the screen shows them, then the layout in its
// preview window (or handed to `out` when given, for a caller that prints).
void ITCAL(const QString &fromBox, const QString &toBox, std::unique_ptr<rpt::Report> *out = nullptr);
void ITCAL_D(const QString &fromBox, const QString &toBox, const QString &test,
             std::unique_ptr<rpt::Report> *out = nullptr);

} // namespace sales
