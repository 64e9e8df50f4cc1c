#pragma once
// FRMRPBR "REPORT": the older blood-report screen. A header (reference
// number, date received, name, specimen, investigation, referring doctor)
// and the result lines of the test in CUR_TEST_NAME as it opens (kept as its
// own from then on); SAVE turns the grid into
// print rows, PRINT saves them and previews them on RPTIB.
#include "common/screens.h"
#include "results/report_context.h"
#include "textreports/blood_report.h"
#include "textreports/text_report_common.h"

#include <functional>
#include <vector>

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

class FRMRPBR : public Screen {
    Q_OBJECT
public:
    FRMRPBR();
    bool isChildScreen() const override { return true; }
    void formLoad() override;
    void formActivate() override;

    static inline std::function<void()> showMainMenu;

    // The grid's lines 1 to 399 as the save reads them.
    std::vector<textreports::BloodLine> gridLines() const;
    // SAVE: the print rows written (nothing when the save failed; the
    // operator was told).
    bool SAVE(std::vector<textreports::BloodRow> *written = nullptr);
    void print();   // PRINT
    void NE();      // NEXT's reload
    void quit();    // QUIT

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLineEdit *TXTREF = nullptr;
    QLineEdit *TXTRDT = nullptr;
    QuickDateBox *TXTRDTW = nullptr;
    QLineEdit *txtname = nullptr;
    QLineEdit *TXTSPECI = nullptr;
    QLineEdit *TXTINV = nullptr;
    QLineEdit *TXTDR = nullptr;
    QListWidget *DLIST = nullptr;
    FlexGrid *MF3 = nullptr;
    QPushButton *Command1 = nullptr;   // PRINT
    QPushButton *Command2 = nullptr;   // SAVE
    QPushButton *Command3 = nullptr;   // NEXT
    QPushButton *Command5 = nullptr;   // CHANGE
    QPushButton *Command4 = nullptr;   // QUIT

    results::ReportDoctorPick *doctorPick = nullptr;
    textreports::TextResultGrid *grid = nullptr;

    // The test the screen was opened for and the signatories its opening
    // read: what NEXT reloads and the print carries.
    results::ReportContext context;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildControls();
    void loadInvestigation();
    void loadSignatories();
    void loadLines();
    bool headerKey(QLineEdit *box, QKeyEvent *k);
    bool dateKey(QKeyEvent *k);
    void leave();

    QString m_investigation;   // the test's DV as last found
    bool m_leaving = false;
};
