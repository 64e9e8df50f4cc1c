#pragma once
// FRMSTOCK "SALE REGISTER": the bill-wise sale register and the stock
// through formulation over two typed dates, with the protected settings panel.
#include "common/screens.h"
#include "stock/stock_register_panel.h"

#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QuickDateBox;

class FRMSTOCK : public Screen {
    Q_OBJECT
public:
    FRMSTOCK();
    void formLoad() override;
    void formActivate() override;

    void DISPLAY();
    void openPanel();        // F10 in the From box
    void checkPassword();    // Enter in TXTPASS
    void UPDATE();
    void clearSalesData();   // CLEAR DATA
    void EXIT();

    QLineEdit *TXTDT1 = nullptr;
    QLineEdit *TXTDT2 = nullptr;
    QuickDateBox *TXTRDTW = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option4 = nullptr;
    QRadioButton *Option1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QLineEdit *TXTDIS = nullptr;
    QLineEdit *txttot = nullptr;
    QFrame *Frame3 = nullptr;
    QLineEdit *TXTPASS = nullptr;
    QPushButton *Command3 = nullptr;
    QLabel *lblvat = nullptr;
    QLineEdit *TXTVAT = nullptr;
    QPushButton *Command4 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void showUnlocked(bool on);
    std::optional<stock::PanelRead> m_panel;   // the panel as read when it was unlocked
};
