#pragma once
// FRMSLR "SALE REGISTER": a From and a To date, a doctor or company, a sales
// person, a user and a test; the report and workbook buttons the settings
// show; the sale register listing in the grid MF3.
#include "common/progress.h"
#include "common/screens.h"
#include "sales/sale_listing.h"
#include "sales/sales_workbooks.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class FlexGrid;
class MaskedDateBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace sales {

// The pickers' values, kept for the whole run of the program (the boxes show
// them again when the screen is opened again; its load empties the doctor).
struct PickState {
    QString DR_TEXT;           // the doctor box's text
    QString PICK_DR_NAME;      // the DR_NAME taken, without its title
    QString SALE_TEXT;
    QString DR_MATCH_TEXT;
    QString SALE_MATCH_TEXT;
    int PICK_POS = 0;
    bool DR_TAKEN = false;
    QString DLIST_OWNER;       // "DOCTOR" or "SALE"
    int16_t DR_CPER = 0;
    double SLR_CUT_PER = 0;    // the cut percent of the referral workbook
    // Test picker.
    QString testTyped;
    QString testAccepted;
    bool testListOpened = false;
};
PickState &pickState();

// A DNMK row as the pickers take it.
struct DoctorEntry {
    QString name;                 // DR_NAME
    std::optional<QString> text;  // title, a blank and name; none when either is Null
    std::optional<double> cper;   // CPER; none when Null
};
// The first DNMK row of that name; nothing when none (or the read failed,
// then `error` says why).
std::optional<DoctorEntry> lookUpDoctor(const QString &name, QString *error = nullptr);

// Whether a catalogue test of that name exists; its stored name.
std::optional<QString> lookUpTest(const QString &name, QString *error = nullptr);

} // namespace sales

class FRMSLR : public Screen {
    Q_OBJECT
public:
    FRMSLR();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // QUIT: closes the screen and shows the utilities list.
    void quit();
    // The sale register listing of the range into MF3.
    void SLRCAL();
    // "CLEAR DATA": every bill line after a Yes.
    void clearData();

    MaskedDateBox *TXTDT1 = nullptr;
    MaskedDateBox *TXTDT2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label24 = nullptr;
    QLineEdit *TXTUSER = nullptr;
    QListWidget *list3 = nullptr;
    FlexGrid *MF3 = nullptr;
    QFrame *Frame1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option4 = nullptr;
    QLineEdit *TXTINV = nullptr;
    QLineEdit *TXT_SALES_PER = nullptr;
    QListWidget *DLIST = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLineEdit *TEXT2 = nullptr;
    QListWidget *List1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option3 = nullptr;
    QLineEdit *TEXTA = nullptr;

    QPushButton *Command2 = nullptr;   // QUIT
    QPushButton *Command5 = nullptr;   // BILL WISE IN EXCEL
    QPushButton *Command6 = nullptr;   // DOCTOr/COMPANY
    QPushButton *Command7 = nullptr;   // CLEAR EXCEL SHEET
    QPushButton *Command4 = nullptr;   // CLEAR DATA
    QPushButton *Command8 = nullptr;   // ORDER SLIP SUMMERY
    QPushButton *Command9 = nullptr;   // ORDER SLIP DETAILS
    QPushButton *Command10 = nullptr;  // ITEM WISE ORDER SLIP
    QPushButton *CMD_BL_IT = nullptr;  // BILL & ITEM IN  EXCEL
    QPushButton *Command1 = nullptr;   // BILL WISE PURCHASE/EXPENSE
    QPushButton *Command3 = nullptr;   // ITEM WISE PURCHASE/EXPENSE
    QPushButton *Command11 = nullptr;  // PROFIT &    LOSS

    // Where QUIT goes when set; otherwise the list screens' way back to the
    // utilities list.
    static inline std::function<void()> showUtilities;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildControls();
    // Runs `write` under a progress notice (label `label`), its reads and
    // writing aside while the windows paint; `write` gives whether a
    // workbook was written and sets `path` to the file once it is saved. A
    // stop by CANCEL is told with WORKBOOK_STOPPED.
    void writeWorkbook(const QString &label,
                       const std::function<bool(const sales::BookAside &, QString *path)> &write);
    // A workbook saved as `path` (empty: none saved) hands the focus on.
    void workbookWritten(const QString &path);
    // Pickers.
    bool doctorKey(QKeyEvent *e);
    bool salesKey(QKeyEvent *e);
    bool listKey(QKeyEvent *e);
    bool testKey(QKeyEvent *e);
    bool testListKey(QKeyEvent *e);
    void doctorEnter();
    void salesEnter();
    void listEnter();
    void typeAhead(QString &typed, QString &lastMatch, QLineEdit *box, QChar key);
    void takeDoctor(const sales::DoctorEntry &d);
    void takeSalesPerson(const sales::DoctorEntry &d);
    void testLookUp(const QString &name, bool tryTyped);
    void selectEntry(QListWidget *list, int index);
    QString currentEntry(QListWidget *list) const;
    void focusIfShown(QWidget *w);
};
