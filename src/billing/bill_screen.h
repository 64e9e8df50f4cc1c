#pragma once
// BillScreen: the one component behind the bill screens. It builds the
// patient header, referring doctor and collection centre, patient type, the
// bill grid, the money boxes, pickers, password frame, Esc/QUIT and the Enter
// chain; a BillScreenProfile says how a screen differs (new bill, bill edit,
// dues collection), and the screen classes add their own commands.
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

struct BillScreenProfile {
    QString formName = QStringLiteral("FRMBILL");
    QString title = QStringLiteral("BILL");
    billing::BillGridOptions grid;
    bool messageBox = true;          // the patient's text message and its buttons
    bool cancelButton = false;       // CMDDEL "CANCEL"
    bool paidSoFarLabel = false;     // LBL_TOT_AMT_PAID
    QString paidCaption = QStringLiteral("Amount Paid");
    bool entryAllowed = true;        // name box, grid, PRINT and PRINT PREVIEW
    bool moneyAllowed = true;        // the discount, charge and paid boxes
    bool clearUhidAndMobile = true;  // CLEAR_FIELDS empties them
    bool referenceByDate = true;     // BILLGEON: references restart with the bill date
    bool clearAgeOnNumbers = true;   // BILLGEON empties the age boxes
    // CLEAR_FIELDS empties the title and the investigation list: nothing of
    // the last patient is saved with the next one.
    bool clearTitle = true;
    bool gridEscAsks = true;         // Esc in the grid asks to leave
    bool uhidLoads = false;          // Enter in the UHID box finds a bill
    bool uhidChecked = true;         // Enter and leaving the UHID box refuse another bill's UHID
    bool dateLeavesForReference = true;   // leaving the bill date box moves on to the reference
    bool nameEscLeaves = false;      // Esc in the name box leaves without a question
    bool escOnlyInName = false;      // Esc does nothing in any other box, list or picker
    bool quitDefaultNo = false;      // the quit question's default answer is No
    bool startInReference = false;   // the focus starts in TXTREF
    bool centresFromSamps = false;   // the patient-type list holds the SAMPS centres
    // Enter in the patient-type box takes the list's entry only when SAMPS
    // holds it; otherwise the box keeps its (loaded) text.
    bool centreLookedUp = false;
    bool printButtons = true;        // PRINT and PRINT PREVIEW shown
    QStringList hiddenControls;      // controls the screen does not have
    // The older bill screens (modify, delete): the title list holds the seven
    // fixed titles and a title gives its sex mark by the title rule alone; the
    // centre list starts with one blank entry; a loaded bill's lines are
    // followed by the end-of-tests row "NO".
    bool fixedTitles = false;
    bool blankCentreFirst = false;
    bool endOfTestsRow = false;
    // The catalogue test list List5 shown: Enter in it narrows the test list
    // to that catalogue test's billable lines.
    bool catalogueTestList = false;
    // A loaded bill's paid amount shows as "######.00" (else as stored).
    bool paidAsAmount = false;
    // Labels captioned otherwise on this screen (object name, caption).
    std::vector<std::pair<QString, QString>> captions;
    // The discount box's caption; empty: by D_DIS_PER ("DISCOUNT" or "DIS. % ").
    QString discountCaption;
};

// The seven titles of the older bill screens, in list order.
QStringList fixedTitleList();

// The profile of the new-bill screen.
BillScreenProfile newBillProfile();

class BillScreen : public Screen {
    Q_OBJECT
public:
    explicit BillScreen(const BillScreenProfile &profile);
    void formLoad() override;
    void formActivate() override;

    // Screens of other areas this screen goes to (wired by the application).
    static inline std::function<void()> showMainMenu;          // Esc answered Yes
    static inline std::function<void()> showUtilities;         // QUIT
    // F3 in the patient type: the collection-centre master shown (nullptr
    // when it was not).
    static inline std::function<Screen *()> showCollectionCentres;

    BillScreenProfile profile;

    // The procedures.
    virtual void CLEAR_FIELDS();
    virtual void BILLGEON();
    bool ES_CALL2();     // true when the screen closed
    bool SUNCAL();       // false when the discount was refused
    void fillDraft();
    // Writes the end-of-tests mark "NO" into the name cell of the row after
    // `lineCount` lines (the profile's endOfTestsRow).
    void markEndOfTests(int lineCount);
    // The patient's message names the tests the bill holds, each separated
    // by ", ", in place of the list it named before.
    void refreshMessageTests();
    // PRINT, PRINT PREVIEW and the keys that run their steps. `quietDate`: an
    // invalid bill date ends the steps without a message (the F2 keys).
    virtual void printCommand(billing::PrintCommand command, bool quietDate = false);

    billing::BILL_GRID *grid = nullptr;
    DOC_PICK *docPick = nullptr;
    SAMP_PICK *sampPick = nullptr;
    SAMP_PICK *groupPick = nullptr;
    billing::BillDraft draft;
    int MATCH_INDEX = 0;
    QString GROUP_TEXT;
    // The collection-centre text the patient-type box shows.
    QString COL_CENTER_TEXT;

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
    QPushButton *Command6, *Command3, *Command2, *Command4, *CMDUT, *SEND = nullptr, *cmd_clear = nullptr,
        *CMDDEL = nullptr;
    QLabel *LBL_TOT_AMT_PAID = nullptr;
    // Collected after billing (RECEIVE) on the bill shown: the due counts it.
    double collectedAfterBilling = 0;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    // Where the screens differ: leaving or Enter in the reference box (true:
    // go on), Enter in the UHID box, the work after the load.
    virtual bool referenceChecked();
    virtual void uhidEntered();
    void applyProfileAfterLoad();
    void quitToUtilities();
    // Closes the screen and shows the main menu, without a question.
    void leaveForMainMenu();
    // Gives the focus to the first of `chain` the screen shows and enables.
    void focusFirstShown(std::initializer_list<QWidget *> chain);
    // The total box's number into BILL_TOTAL; a text out of the bill's range
    // is refused (told, the box gets the focus) and BILL_TOTAL stays.
    bool takeTotalBox();

    // The opening every print command shares: the bill date checked (an
    // invalid one told unless `quietDate`), the screen's refusal, the money
    // worked out, the message and the draft filled from the screen. false:
    // stopped (told; the box in question has the focus).
    bool openPrintCommand(bool quietDate);
    // Why the bill on the screen cannot be saved now; empty: it can (the
    // new-bill screen refuses the bill it saved once it is cancelled).
    virtual QString billRefusal() const;
    // The tail every save shares: a stored bill ends the type-ahead of its
    // pick lists; then the screen starts the next bill (`clearScreen`) or
    // keeps this one.
    void afterSave(const billing::SaveResult &saved, bool clearScreen);
    // The next bill: CLEAR_FIELDS and BILLGEON.
    virtual void clearForNextBill();
    // The bill stays on the screen (not saved, or saved and its print failed).
    virtual void keepBillShown(const billing::SaveResult &saved);
    // A preview's bill `paged` changed since the page was made: while the
    // screen still holds that bill it shows it as stored now (true).
    virtual bool showBillAsStoredNow(const billing::LoadedBill &paged);
    // That, for a preview this screen opens (PrintOptions::showStored).
    std::function<bool(const billing::LoadedBill &)> storedShownHere();
    // The bill saved here, cancelled on another counter since, shown so:
    // its amounts 0 and its grid closed.
    void showCancelled();
    // The boxes and the grid show a saved bill as stored, its discount box
    // holding `discount`.
    void showSavedBill(const billing::LoadedBill &b, const QString &discount);
    // The discount box reads as a percent (true) or in rupees.
    void useDiscountRule(bool percent);
    // Nothing of the patient of the bill last shown stays in a box (those
    // CLEAR_FIELDS keeps on the screens that find saved bills).
    void emptyPatientBoxes();
    bool m_closing = false;
    // The cut percent the bill's lines carry, `cut` also for the lines added
    // from now on (a loaded bill's, or 0 for a new bill).
    void takeBillCut(int16_t cut);
    // The unit-and-sex box gets back the unit it held when only a sex mark
    // stands in it (left the unit list without a choice, a title's mark).
    void keepHeldUnit();
    // The box's unit from now on is the one of its text (a loaded bill's).
    void holdUnitOfBox();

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
    void pickCatalogueTest();
    void gridStepA(bool showGroups);
    void discountStep();
    void quickAdd();
    void collectionCentre();
    bool keyOf(QObject *obj, QKeyEvent *k);
    QString m_messageTests;       // the tests the message names now
    QString m_messageAmount;      // the amount sentence the message holds now
    TypeAheadState m_titleSearch;  // the title typed into the title list
    QString m_heldUnit;            // the age unit of the unit-and-sex box (also while a mark stands alone)
    int16_t m_linesCut = 0;        // the cut percent the bill's lines carry
    // A money box left by Tab, Shift+Tab or a click: the labels follow the
    // boxes as Enter makes them, unless a command has worked on them since.
    void refreshMoneyLater();
    QStringList moneyTexts() const;
    // A doctor was taken: the lines carry his cut.
    void carryDoctorCut();
    // A typed character selects the first title that starts with the typed text.
    void titleTypeAhead(QChar key);
};

// FRMBILL: the new-bill screen. One bill after another on one open screen.
class FRMBILL : public BillScreen {
    Q_OBJECT
public:
    FRMBILL() : BillScreen(newBillProfile()) {}
};
