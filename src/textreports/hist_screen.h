#pragma once
// FRMHIST "REPORT": the histopathology report screen. A header (reference
// number, reporting date, name, age/sex, specimen, investigation, referring
// doctor), three narrative boxes and a grid of the department's result
// lines; SAVE stores the report per reference number, reporting date and
// department; PRINT and PRINT PREVIEW print it on RPTHS.
//
// Opened for CUR_TEST_NAME, which it keeps as its own. Opened from the report
// list (FROM_RPT_LIST) it shows the saved report of PICK_REF_NO on the date
// in PICK_KEY2.
#include "common/screens.h"
#include "results/report_context.h"
#include "textreports/hist_report.h"
#include "textreports/text_report_common.h"

#include <functional>
#include <optional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QuickDateBox;

namespace results {
class ReportDoctorPick;
}
namespace textreports {
class TextResultGrid;
}

class FRMHIST : public Screen {
    Q_OBJECT
public:
    FRMHIST();
    bool isChildScreen() const override { return true; }
    void formLoad() override;
    void formActivate() override;

    // The ways out of the screen; the application shell sets them.
    static inline std::function<void()> showMainMenu;
    static inline std::function<void()> closeReportList;
    static inline std::function<void()> closeUtilities;

    // The report the screen holds now.
    textreports::HistReport currentReport() const;
    // SAVE: true when the report was stored.
    bool SAVEP();
    void print();          // PRINT
    void printPreview();   // PRINT PREVIEW
    void next();           // NEXT
    void change();         // CHANGE
    void quit();           // QUIT

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label15 = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QLabel *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    QLineEdit *TXTREF = nullptr;
    QLineEdit *TXTRDT = nullptr;
    QuickDateBox *TXTRDTW = nullptr;   // the typed date laid over TXTRDT
    QLineEdit *txtname = nullptr;
    QLineEdit *txtage = nullptr;
    QLineEdit *TXTSPECI = nullptr;
    QLineEdit *TXTINV = nullptr;
    QLineEdit *TXTDR = nullptr;
    QListWidget *DLIST = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text3 = nullptr;
    FlexGrid *MF3 = nullptr;
    QPushButton *Command6 = nullptr;   // PRINT PREVIEW
    QPushButton *Command1 = nullptr;   // PRINT
    QPushButton *Command2 = nullptr;   // SAVE
    QPushButton *Command3 = nullptr;   // NEXT
    QPushButton *Command5 = nullptr;   // CHANGE
    QPushButton *Command4 = nullptr;   // QUIT
    QLineEdit *TXTRP = nullptr;        // the department's print value

    results::ReportDoctorPick *doctorPick = nullptr;
    textreports::TextResultGrid *grid = nullptr;

    // The department the screen was opened for and the signatories its
    // opening read: what it saves, prints and reloads under.
    results::ReportContext context;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildControls();
    void loadCatalogue();
    void loadSignatories();
    void loadLines();
    void loadSavedReport();
    void showSaved(const textreports::StoredHistReport &stored);
    bool headerKey(QLineEdit *box, QKeyEvent *k);
    bool dateKey(QKeyEvent *k);
    void leave();

    std::optional<textreports::HistReport> m_shown;   // a reopened report as loaded
    bool m_leaving = false;
};
