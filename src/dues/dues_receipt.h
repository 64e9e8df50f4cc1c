#pragma once
// The receipt of a dues collection: the bill, what was paid at billing, each
// collection with its date, this collection and the due left, on the layout
// RPTDUEREC through the one output path of the reports.
#include "layouts/report.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace dues {

struct Collection {
    QDate day;
    double amount = 0;
};

struct Receipt {
    qint64 billNo = 0;
    QString ref;
    QDate billDate;
    QString name;
    double net = 0;             // the bill's amount
    double paidAtBilling = 0;
    std::vector<Collection> collections;   // as stored, by date
    Collection thisOne;
    double due = 0;             // left after every stored collection
};

// The bill and its collections as stored now. `thisOne` is the collection
// just saved; without it the latest one is taken. Nothing (with `error`
// empty) when the bill has no collection.
std::optional<Receipt> readReceipt(qint64 billNo, const std::optional<Collection> &thisOne, QString *error);

// A fresh instance of RPTDUEREC dressed with the receipt.
std::unique_ptr<rpt::Report> receiptReport(const Receipt &r, QString *error);

// Prints the receipt (or shows its preview); a failure is told.
bool printReceipt(const Receipt &r, bool preview);

} // namespace dues
