#pragma once
// FRMRMA "RAW MATERIAL MASTER": the raw materials (SCHEEMR) with their unit,
// price, tax and minimum stock.
#include "stock/master_screen.h"

class QListWidget;

class FRMRMA : public CodeNameMaster {
    Q_OBJECT
public:
    FRMRMA();
    void formLoad() override;
    void formActivate() override;

    // Copies the search picker's hand-back into the six boxes.
    void FILLFIELDS();
    void CLEAR_FIELDS();
    // Proposes the next code; false (reported) when none can be formed.
    bool BILLGEON(bool report = true);
    bool CHECK_FIELDS() override;

    void SAVE();
    void UPDATE();
    void DELETE_();
    void FIND();
    void lookUpCode() override;

    QLineEdit *txtpr = nullptr;
    QLineEdit *txttx = nullptr;
    QLineEdit *TXTUN = nullptr;
    QLineEdit *TXTOD = nullptr;
    QListWidget *LIST1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    struct Checked;
    bool readBoxes(Checked *out);
    // The code box still holds the code this screen proposed, untyped.
    bool holdsProposedCode() const;
    // The boxes refused by another counter's update: each shows the row as
    // stored now, but for a box changed only here.
    void showStoredOver(const stock::RawMaterial &mine, const stock::RawMaterial &now);
    // The row in every box, and what the screen counts as read.
    void showRow(const stock::RawMaterial &row);

    std::optional<stock::RawMaterial> m_read;   // the row the boxes were filled from
    int m_proposed = 0;                         // the code BILLGEON proposed
};
