#pragma once
// FRMCLEAN: clears old data - referring doctors, bills with their collections,
// saved reports (whole or by dates) - and always the purchases and raw materials.
#include "common/screens.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class MaskedDateBox;

class FRMCLEAN : public Screen {
    Q_OBJECT
public:
    FRMCLEAN();
    void formLoad() override;
    void formActivate() override;

    void showDates(bool dateWise);
    // CLEAR DATA: one question listing every table, one transaction.
    void clearData();

    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check3 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLabel *lbld1 = nullptr;
    QLabel *lbld2 = nullptr;
    MaskedDateBox *TXTDT1 = nullptr;
    MaskedDateBox *TXTDT2 = nullptr;
    QPushButton *Command2 = nullptr;
};
