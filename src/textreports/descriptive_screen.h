#pragma once
// FRMGN "REPRT": the descriptive report screen. The operator picks the
// reporting date and a visit (typed reference number or the day's bill
// list), completes the patient header and writes up to 24 findings lines
// (more when lines are inserted) in MF3; PRINT and PRINT PREVIEW save the
// report (TEMPG_DT, PERG_DT) and print it on RPTGN, SAVE saves it.
//
// Opened for CUR_TEST_NAME (a descriptive test or "GENERAL"), which it keeps
// as its own with the signatories its opening read. Opened with a reference
// handed over (pv().takeHandOver()) it loads that visit as it opens; from the
// report list on the report's date. The patient block
// comes from the visit's bill or its saved report only, and a report is
// saved and printed only under the visit loaded.
#include "common/screens.h"
#include "results/report_context.h"
#include "textreports/descriptive_report.h"
#include "textreports/text_report_common.h"

#include <functional>

class FlexGrid;
class MaskedDateBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace results {
class ReportDoctorPick;
}

class FRMGN : public Screen {
    Q_OBJECT
public:
    FRMGN();
    bool isChildScreen() const override { return true; }
    // The units of the age-unit list.
    static inline const QStringList AGE_UNITS{QStringLiteral("Yrs."), QStringLiteral("Months"), QStringLiteral("Days")};
    void formLoad() override;
    void formActivate() override;

    // The ways out of the screen; the application shell sets them.
    static inline std::function<void()> showMainMenu;
    static inline std::function<void()> closeReportList;
    static inline std::function<void()> closeUtilities;

    // The report the screen holds now.
    textreports::DescReport currentReport() const;
    // True when the screen holds findings or header boxes typed since it
    // opened, loaded a visit or saved.
    bool holdsUnsavedWork() const;

    // ---- procedures
    // The visit of TXTREF and TXTRDT: leaving TXTREF (`Typed`), or as the
    // screen opens on a reference handed over. From the report list a saved
    // report shows even when its bill line is gone; a visit handed over that
    // does not carry the test leaves the screen empty, with nothing told.
    // Left again on the visit loaded, its bill is taken as it stands now and
    // what was typed stays.
    // `billDay`: the bill day of a visit handed over with its day; the
    // reference's bill found for the reporting date loads only when it is
    // that visit.
    void loadVisit(textreports::VisitRoad road = textreports::VisitRoad::Typed, const QDate &billDay = {});
    void datamf2();            // the day's bills of TXTRDT
    // SAVE and SAVEP, for a save or for the print `act`; false: nothing may print.
    bool saveReport(bool refusalStops, results::VisitAct act = results::VisitAct::Save);
    void print();              // PRINT
    void printPreview();       // PRINT PREVIEW
    void NE();
    void next();               // NEXT
    void change();             // CHANGE
    void quit();               // QUIT
    bool ES_CALL2();           // true when the screen closed
    void rowins();             // F4
    void ROWDEL();             // F9
    void GLCH();

    static constexpr int LINES = 24;

    MaskedDateBox *TXTRDT = nullptr;
    QLineEdit *TXTREF = nullptr, *txtmr = nullptr, *txtname = nullptr, *txtage = nullptr, *txtyfm = nullptr;
    QLineEdit *TXTSPECI = nullptr, *TXTINV = nullptr, *TXTDR = nullptr, *Text1 = nullptr, *txtcdt = nullptr;
    QLineEdit *TXTRDTW = nullptr, *TXTRP = nullptr, *T_CODE = nullptr, *P_FILE = nullptr, *TEXTA = nullptr;
    QListWidget *List1 = nullptr, *List2 = nullptr, *List3 = nullptr, *DLIST = nullptr;
    FlexGrid *MF3 = nullptr, *MF2 = nullptr;
    QPushButton *Command6 = nullptr;   // PRINT PREVIEW
    QPushButton *Command1 = nullptr;   // PRINT
    QPushButton *Command2 = nullptr;   // SAVE
    QPushButton *Command3 = nullptr;   // NEXT
    QPushButton *Command5 = nullptr;   // CHANGE
    QPushButton *Command4 = nullptr;   // QUIT

    results::ReportDoctorPick *doctorPick = nullptr;

    // The test the screen was opened for and the signatories its opening
    // read: what it saves and prints under.
    results::ReportContext context;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildControls();
    void wireGrid();
    void loadCatalogue();
    void loadSignatories();
    void showSaved(const textreports::SavedDescReport &saved);
    void applyBlankDefaults();
    bool headerKey(QObject *obj, QKeyEvent *k);
    void titleRule();
    void gridToValue();
    void gridKeyDown(int key, bool *handled);
    void gridKeyPress(int code, bool *handled);
    void editorKeyPress(int code, bool *handled);
    // The open editor's text into its cell; the editor closes.
    void commitEditor();
    void leave();

    // The report as it stood when the screen opened, loaded a visit or saved.
    void markUntouched();
    // The patient block shown (title, name, age, unit and sex).
    void showHeader(const results::BillHeader &header);
    // The visit's bill changed since the load: the screen goes on it as it
    // stands (its header, its doctor), what was typed kept; a bill that no
    // longer carries the test leaves the screen holding no visit.
    void takeBillAsItStands();
    // The report `paged` (a preview's) was changed since the page was made:
    // the screen still on that report shows it as stored now, what was
    // typed since kept (true).
    bool takeReportAsStored(const textreports::DescReport &paged);
    // The visit taken where another counter moved its bill or report, what
    // was typed kept (followVisitElsewhere): the words telling it, or empty.
    QString followElsewhere();
    // A save or print refused because the visit's bill no longer stands as
    // loaded: `why` told, with where the visit went when it went elsewhere.
    void tellRefusedVisit(const QString &why);
    // The untouched report follows the bill the screen now holds.
    void followBill(bool untouched);

    // The visit the header was loaded for: leaving TXTREF again on the same
    // reference and date takes its bill again, and typed findings stay.
    textreports::LoadedReportVisit m_loaded;
    textreports::DescReport m_untouched;
    // The report as stored when the visit was loaded or saved last (none:
    // nothing was): a save keeps what another counter stored since.
    std::optional<textreports::SavedDescReport> m_storedAsRead;
    // Puts a report's header boxes and findings on the screen.
    void showReport(const textreports::DescReport &report);
    bool m_leaving = false;
    bool m_fromReportList = false;   // opened on a row of the report list: leaving closes the list
    bool m_gridStarted = false;
};
