#pragma once
// FRMRMA "RAW MATERIAL MASTER": the raw materials (SCHEEMR) with their unit,
// price, tax and minimum stock.
#include "common/screens.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FRMRMA : public Screen {
    Q_OBJECT
public:
    FRMRMA();
    void formLoad() override;
    void formActivate() override;

    // Copies the search picker's hand-back into the six boxes.
    void FILLFIELDS();
    void CLEAR_FIELDS();
    void CLEAR_FIELDS1();
    // Proposes the next code; false (reported) when none can be formed.
    bool BILLGEON(bool report = true);
    bool CHECK_FIELDS();

    void SAVE();
    void UPDATE();
    void DELETE_();
    void FIND();
    void EXIT();
    // The code look-up run when the code box loses the focus.
    void lookUpCode();

    QLineEdit *TXTCODE = nullptr;
    QLineEdit *TXTNAME = nullptr;
    QLineEdit *txtpr = nullptr;
    QLineEdit *txttx = nullptr;
    QLineEdit *TXTUN = nullptr;
    QLineEdit *TXTOD = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QListWidget *LIST1 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    struct Checked;
    bool readBoxes(Checked *out);
};
