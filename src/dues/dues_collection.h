#pragma once
// FRMDUECOL: dues collection. A bill is found as on the bill edit screen and
// shown read-only with what was paid at billing, collected since and still
// due; an amount and a date record one more collection.
#include "billing/bill_edit.h"

#include "dues/dues_receipt.h"

#include <QDate>
#include <QString>
#include <optional>

namespace dues {

// The bill's net amount and what is still due (the net less paid at billing
// less collected since), to the paisa, by the rule of billing/bill_money.h.
double netOf(const billing::LoadedBill &bill);
double dueOf(const billing::LoadedBill &bill);

enum class CollectStatus { Saved, Refused, Failed };
struct CollectResult {
    CollectStatus status = CollectStatus::Refused;
    double newDue = 0;
    QDate day;          // the collection saved
    double amount = 0;
    QString message;   // why, when not saved
    // The bill was changed on another counter since it was shown.
    bool billChanged = false;
};

// Records one collection against the bill: a RECEIVE row and the bill's new
// SALES.DUE_AMT, in one transaction. Refused (nothing written) for no bill, a
// cancelled bill, an amount that is no number, finer than a paisa, not above
// 0 or above the due, or a date that is no date, before the bill's date or
// after today; refused too (`billChanged`, saying what changed) unless the
// bill is found inside the transaction with the patient, net, paid at
// billing and collections it was shown with.
CollectResult collectDue(const billing::LoadedBill &bill, const QString &amountText, const QString &dateText);

} // namespace dues

class FRMDUECOL : public FRMBILLed {
    Q_OBJECT
public:
    FRMDUECOL();
    void formLoad() override;
    void showBill(const billing::LoadResult &found, bool byUhid) override;
    void printCommand(billing::PrintCommand command, bool quietDate = false) override;
    // CMDSAVE "SAVE": the collection typed in TXTAMT on the date in TXTRECDT.
    void SAVE();
    // CMDPRINT / CMDPREVIEW: the receipt of the collection saved here (else
    // of the bill's latest one).
    void PRINT_RECEIPT(bool preview);

    QLabel *LBL_PAID_BL = nullptr, *LBL_COLLECTED = nullptr, *LBL_DUE_NOW = nullptr;
    QLineEdit *TXTAMT = nullptr;
    MaskedDateBox *TXTRECDT = nullptr;
    QPushButton *CMDSAVE = nullptr, *CMDPRINT = nullptr, *CMDPREVIEW = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void forgetShownBill() override;

private:
    void showFigures();
    bool m_reloading = false;   // the bill is shown again after its collection
    // The collection saved on this screen: bill number, date and amount.
    std::optional<std::pair<qint64, dues::Collection>> m_saved;
};
