#pragma once
// The purchase and expense workbooks of the sale register: one row per
// purchase bill ("AS29P.xlsx"), the bills with their items ("AS29Ip.xlsx"),
// and the profit and loss statement ("AS29PL.xlsx").
#include "common/workbook.h"
#include "sales/sales_data.h"
#include "sales/sales_workbooks.h"

#include <vector>

namespace sales {

inline const QString PURCHASE_BILL_TEMPLATE = QStringLiteral("AS29P.xlsx");
inline const QString PURCHASE_ITEM_TEMPLATE = QStringLiteral("AS29Ip.xlsx");
inline const QString PROFIT_LOSS_TEMPLATE = QStringLiteral("AS29PL.xlsx");

void definePurchaseTemplates();

// One PUR line.
struct PurchaseLine {
    QVariant billNo;      // as stored
    QString billDate;     // ISO, may be empty
    QString party;        // WT_NAME
    QString item;
    int64_t amount = 0;   // paise; 0 when Null
};
// The lines of a range in bill-number order.
bool fetchPurchaseLines(const QDate &from, const QDate &to, std::vector<PurchaseLine> &out, QString *error);

struct ProfitLoss {
    int64_t sale = 0;       // paise; lines of cancelled bills count nothing
    int64_t purchase = 0;   // paise
};
bool fetchProfitLoss(const QDate &from, const QDate &to, ProfitLoss &out, QString *error);

void fillPurchaseByBill(wb::Workbook &book, const QString &companyName, const DateRange &range,
                        const std::vector<PurchaseLine> &lines);
void fillPurchaseByItem(wb::Workbook &book, const QString &companyName, const DateRange &range,
                        const std::vector<PurchaseLine> &lines);
void fillProfitLoss(wb::Workbook &book, const QString &companyName, const DateRange &range, const ProfitLoss &pl);

// The buttons; messages as for the sales workbooks. Profit and loss writes
// zeros for an empty range; its sums over the range are read where `aside`
// says (see BookAside).
bool PURCHASE_BY_BILL(const QString &fromBox, const QString &toBox, QString *path = nullptr);
bool PURCHASE_BY_ITEM(const QString &fromBox, const QString &toBox, QString *path = nullptr);
bool PROFIT_AND_LOSS(const QString &fromBox, const QString &toBox, QString *path = nullptr,
                     const BookAside &aside = {});

} // namespace sales
