#pragma once
// frmuna "COLLECTION CENTER MASTER": the collection centres (SAMPS). A
// centre saved here is handed to the bill screens through COL_CENTER_TEXT.
#include "common/screens.h"

class QLineEdit;
class QPushButton;

class frmuna : public Screen {
    Q_OBJECT
public:
    frmuna();
    void formLoad() override;
    void formActivate() override;

    void FILLFIELDS();
    void CLEAR_FIELDS();
    void CLEAR_FIELDS1();
    bool BILLGEON(bool report = true);
    bool CHECK_FIELDS();

    void SAVE();
    void UPDATE();
    void DELETE_();
    void FIND();
    void EXIT();
    void lookUpCode();

    // SAVE hands the saved name to the bill screens' centre box through
    // COL_CENTER_TEXT. Off when opened from a box that holds the patient type
    // (which that value carries there).
    bool handsNameBack = true;

    QLineEdit *TXTCODE = nullptr;
    QLineEdit *TXTNAME = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command3 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
};
