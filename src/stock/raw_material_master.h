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
};
