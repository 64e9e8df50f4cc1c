#pragma once
// The stock registers without a window: the bill-wise sale register and the
// stock through formulation, computed in memory from a date range and the
// display percentage. Names are bound; cancelled bills count nothing.
#include "common/progress.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace stock {

struct BillWiseRow {
    qint64 billNo = 0;
    QDate date;
    QString name;
    double gross = 0, discount = 0, net = 0;  // scaled by the percentage
};
// The bills of the range, both ends included, in date and bill order; none
// with `error` set when they cannot be read.
std::optional<std::vector<BillWiseRow>> billWiseSales(const QDate &from, const QDate &to, double percent,
                                                      QString *error);

struct StockRow {
    QString code, item;
    double op = 0, pur = 0, sale = 0, stock = 0;  // quantities, scaled
    QString unit;
    double value = 0;  // closing stock at the average purchase rate
};
struct StockRegister {
    std::vector<StockRow> rows;  // one per raw material, by name
    double total = 0;            // the sum of the values as shown, to the paisa
};
// Opening figures take the dates before `from`; the range takes `from` to
// `to`. A test consumes rm_qty / qty of each raw material of its formulation
// per unit sold. None with `error` set when a table cannot be read.
std::optional<StockRegister> stockThroughFormulation(const QDate &from, const QDate &to, double percent,
                                                     QString *error);

// The page header texts.
QString billWiseHeading(const QString &fromText, const QString &toText);
QString stockHeading(const QString &fromText, const QString &toText);
// "DISPLAY 50 %" when the percentage is not 100, else "".
QString percentNote(double percent);
// The total as "##,####.00" (1,200,000.00).
QString stockTotalText(double total);

} // namespace stock

namespace rpt {
class Report;
}
#include <memory>

namespace stock {

// The registers dressed on their layouts (RPTSTKBILL, RPTSTOCK): the
// laboratory's name, the heading, the percentage when it is not 100, the
// rows and totals. Null with `error` set when the layout cannot be loaded;
// null too when `progress`, told while the bills are bound, asks to stop.
std::unique_ptr<rpt::Report> billWiseReport(const std::vector<BillWiseRow> &rows, const QString &fromText,
                                            const QString &toText, double percent, QString *error,
                                            const ProgressFn &progress = {});
std::unique_ptr<rpt::Report> stockReport(const StockRegister &reg, const QString &fromText, const QString &toText,
                                         double percent, QString *error);

} // namespace stock
