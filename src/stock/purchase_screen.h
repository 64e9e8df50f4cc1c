#pragma once
// FRMPUR "PURCHASE ENTRY SYSTEM": a raw-material purchase bill (number,
// date, party, lines, discount and GST), saved by Enter in the GST box,
// reloaded by leaving the number box, deleted after a question naming the
// bill shown, and only as it was brought back.
#include "common/screens.h"
#include "stock/purchase_store.h"

class FlexGrid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace stock {
class PurchaseGrid;
}

class FRMPUR : public Screen {
    Q_OBJECT
public:
    FRMPUR();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // The next free number into txtkot; false (reported) when none.
    bool BILLGEON();
    // The bill arithmetic over TOT and the two percent boxes.
    void SUNCAL();
    // Enter in TXTTXP: the lines totalled, SUNCAL, then SAVE.
    void SAVE();
    void CLEAR_FIELDS();
    // Leaving txtkot: the stored bill of a changed number comes back.
    void reload();
    void DELETE_();
    void EXIT();

    QLabel *Label1 = nullptr;
    QLineEdit *txtkot = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtdt = nullptr;
    QGroupBox *Frame2 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *TXTNAME = nullptr;
    QListWidget *wlist = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *TXTTBL = nullptr;
    QListWidget *tlist = nullptr;
    stock::PurchaseGrid *grid = nullptr;
    FlexGrid *MF2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *lbltot = nullptr;
    QLineEdit *TXTTOT = nullptr;
    QPushButton *Command6 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *TXTDISP = nullptr;
    QLabel *LBLDISAMT = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *TXTTXP = nullptr;
    QLabel *LBLSVAMT = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *LBLNETAMT = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command5 = nullptr;
    QLabel *Label8 = nullptr;
    QLineEdit *txtnet = nullptr;

    // The values the arithmetic keeps.
    float TOT = 0;
    stock::PurchaseAmounts amounts;
    QString TM;   // time of the bill shown (the save time)

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void showLinesTotal(float total);
    void normaliseDate();
    // An empty new bill under `number`, the GST percent in force in its box.
    void newBillUnder(qint32 number);
    // The number typed in txtkot; none when it is no whole number from 1 up.
    std::optional<qint32> typedNumber() const;
    // A bill brought back saved again over what is stored now; true when it
    // was saved.
    bool saveAgain(const stock::PurchaseBill &bill, const QString &time);
    // The bill's boxes and lines filled from `bill`, its percents worked.
    void showBill(const stock::PurchaseBill &bill);
    // The stored bill of `number` brought onto the screen (a free number
    // after a stored bill: an empty new bill); false (told) when the read
    // failed.
    bool lookUp(qint32 number);
    // A stored bill shown, and what the screen counts as read.
    void showStored(const stock::StoredPurchase &bill);

    QString m_gstPercent;          // RPT.VATP as the load read it
    std::optional<qint32> m_lookedUp;   // the number last reloaded or proposed
    qint32 m_stored = 0;           // the stored bill shown (0: a new bill)
    std::optional<stock::StoredPurchase> m_read;   // that bill as the screen read it
};
