#pragma once
// FRMTEJ "TEST DETAILS": copies the template result lines of a test code from
// TSDT1 into TSDT.
#include "common/screens.h"

class FlexGrid;
class QLineEdit;
class QPushButton;

class FRMTEJ : public Screen {
    Q_OBJECT
public:
    FRMTEJ();
    bool isChildScreen() const override { return true; }

    // The copy of the code in TCODE; says how many lines were copied.
    void Command1_Click();

    QLineEdit *TCODE;
    FlexGrid *MF3;
    QLineEdit *text2;
    QPushButton *Command1;
};
