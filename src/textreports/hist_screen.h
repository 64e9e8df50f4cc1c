#pragma once
// FRMHIST "REPORT": the histopathology report screen. A header (reference
// number, reporting date, name, age/sex, specimen, investigation, referring
// doctor), three narrative boxes and a grid of the department's result
// lines; SAVE stores the report per reference number, reporting date and
// department; PRINT and PRINT PREVIEW print it on RPTHS.
//
// Opened for CUR_TEST_NAME, which it keeps as its own. The reference and
// reporting date load their visit: its bill line of the department's test for
// the patient block, and its saved report when there is one. Opened with a
// visit handed over (pv().takeHandOver()) it loads that visit as it opens,
// from the report list on the row's day. A report is saved and printed only
// under the visit loaded.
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
    // True when the screen holds a report typed since it opened, loaded a
    // visit or saved.
    bool holdsUnsavedWork() const;
    // The visit of the reference and reporting date the boxes show: leaving
    // the reference box or a date taken (`Typed`), or as the screen opens on
    // a reference handed over. From the report list a saved report reopens
    // even when its bill line is gone; a visit handed over that does not
    // carry the department leaves the screen empty, with nothing told. Left
    // again on the visit loaded, its bill is taken as it stands now and what
    // was typed stays.
    // `billDay`: the bill day of a visit handed over with its day; the
    // reference's bill found for the reporting date loads only when it is
    // that visit.
    void loadVisit(textreports::VisitRoad road = textreports::VisitRoad::Typed, const QDate &billDay = {});
    // SAVE: true when the report was stored. For a print (`act` Print), with
    // `printRows` its print rows too (TEMPH_DT), in the same transaction.
    bool SAVEP(results::VisitAct act = results::VisitAct::Save, bool printRows = false);
    // PRINT and PRINT PREVIEW save first, through the lay-over over what
    // another counter stored, and print the report as stored.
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
    void showSaved(const textreports::StoredHistReport &stored);
    bool headerKey(QLineEdit *box, QKeyEvent *k);
    bool dateKey(QKeyEvent *k);
    void leave();

    // The refusal of a save or print of the report on the screen; empty when it may go.
    QString refusal() const;
    void markUntouched();
    // The patient block shown: the name, and the age with its unit and sex.
    void showHeader(const results::BillHeader &header);
    // The visit's bill changed since the load: the screen goes on it as it
    // stands (its header, its doctor), what was typed kept; a bill that no
    // longer carries the department leaves the screen holding no visit.
    void takeBillAsItStands();
    // The report `paged` (a preview's) was changed since the page was made:
    // the screen still on that report shows it as stored now, what was
    // typed since kept (true).
    bool takeReportAsStored(const textreports::HistReport &paged);
    void followBill(bool untouched);
    // A refused save or print told: a bill changed since the load is taken
    // as it stands; one moved elsewhere is followed there (followElsewhere).
    void tellRefused(const QString &why);
    // The visit taken where another counter moved its bill or report, what
    // was typed kept (followVisitElsewhere): the words telling it, or empty.
    QString followElsewhere();

    textreports::LoadedReportVisit m_loaded;
    textreports::HistReport m_untouched;   // as opened, loaded or saved last
    // The report as stored when the visit was loaded or saved last (none:
    // nothing was): a save keeps what another counter stored since.
    std::optional<textreports::StoredHistReport> m_storedAsRead;
    // Puts a report's header boxes, narrative boxes and lines on the screen.
    void showReport(const textreports::HistReport &report);
    QString m_testCode;                    // the department's T_CODE
    bool m_leaving = false;
    bool m_fromReportList = false;   // opened on a row of the report list: leaving closes the list
};
