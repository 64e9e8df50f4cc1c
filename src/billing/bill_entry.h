#pragma once
// FRMBILL: the new-bill screen. Patient header, referring doctor and
// collection centre, patient type, the bill grid, the money boxes and the
// print commands; one bill after another on one open screen.
#include "billing/bill_draft.h"
#include "billing/bill_grid.h"
#include "billing/bill_save.h"
#include "common/pick_lists.h"
#include "common/quick_date.h"
#include "common/screens.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

class FRMBILL : public Screen {
    Q_OBJECT
public:
    FRMBILL();
    void formLoad() override;
    void formActivate() override;

    // Screens of other areas this screen goes to (wired by the application).
    static inline std::function<void()> showMainMenu;          // Esc answered Yes
    static inline std::function<void()> showUtilities;         // QUIT
    static inline std::function<void()> showCollectionCentres;  // F3 in the patient type

    // The procedures.
    void CLEAR_FIELDS();
    void BILLGEON();
    bool ES_CALL2();     // true when the screen closed
    bool SUNCAL();       // false when the discount was refused
    void fillDraft();
    // PRINT, PRINT PREVIEW and the keys that run their steps. `quietDate`: an
    // invalid bill date ends the steps without a message (the F2 keys).
    void printCommand(billing::PrintCommand command, bool quietDate = false);

    billing::BILL_GRID *grid = nullptr;
    DOC_PICK *docPick = nullptr;
    SAMP_PICK *sampPick = nullptr;
    SAMP_PICK *groupPick = nullptr;
    billing::BillDraft draft;
    int MATCH_INDEX = 0;
    QString GROUP_TEXT;

    // Controls (objectName = the name used here).
    QLineEdit *txtkot, *TXTREF, *txtmob, *TXTSAMP, *txtmr, *txtname, *txtage, *txtyfm, *TXTUHID, *TXTINV,
        *TXT_SALES_PER, *TXTGP, *TXTINVD, *LBLTOT, *txtdisp, *TXTCOL_CH, *txtpay, *TXTPASS, *P_FILE, *TEXTA;
    MaskedDateBox *TXTRDT, *TXTMDT;
    QuickDateBox *TXTRDTW;
    QListWidget *SAMPLIST, *List4, *List2, *List3, *DLIST, *List6, *List5;
    QLabel *lbldisamt, *LBLCOL_CH, *LBLDISTOT, *lbldue, *lblrefund, *LBLDIS_C, *LBL_DT, *LBL_MED_DT, *LBL_MOB,
        *LBL_EXFL, *lbl_ts_gp, *lblrefpp;
    QTextEdit *TXT_MSG;
    QFrame *Frame1, *Frame2;
    QPushButton *Command6, *Command3, *Command2, *Command4, *CMDUT, *SEND, *cmd_clear;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildControls();
    void wire();
    void LB_TX_PO();
    void loadLists();
    billing::MoneyBoxes moneyBoxes() const;
    void dateNext();
    void takeTitle();
    void titleShortcut();
    void takeUnit();
    void greeting();
    void amountSentence();
    void unlockByPassword();
    bool uhidCheck();
    bool refCheck();
    void pickGroup(bool fromList);
    void gridStepA(bool showGroups);
    void discountStep();
    void quickAdd();
    void collectionCentre();
    void quitToUtilities();
    bool keyOf(QObject *obj, QKeyEvent *k);
    bool m_closing = false;
    bool m_quitPending = false;   // QUIT took the focus: the utilities list follows
};
