#pragma once
// FRMRP "REPORT": the result screen. The operator picks a day and a visit,
// completes the patient header, types the results into the grid MF3 (each
// value checked against its range, trigger rows filling derived values) and
// PRINT PREVIEW saves the grid as the visit's working rows (TEMP_DT) and saved
// results (PER_DT, DNOTE_PER) and shows the print choice.
#include "common/quick_date.h"
#include "common/screens.h"
#include "common/type_ahead.h"
#include "layouts/output.h"
#include "layouts/report.h"
#include "reportprint/lab_report.h"
#include "results/calculation_refresh.h"
#include "results/calculations.h"
#include "results/report_context.h"
#include "results/result_save.h"
#include "results/result_tables.h"

#include <QDate>
#include <array>
#include <functional>

class FlexGrid;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace results {

class ReportDoctorPick;
} // namespace results

class FRMRP : public Screen {
    Q_OBJECT
public:
    FRMRP();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // Screens of other areas that QUIT closes when the screen was opened from
    // the report list (set by the application).
    static inline std::function<void()> closeReportList;

    // ---- procedures
    bool ES_CALL2();            // true when the screen closed
    void FCLEAN();
    void N_V_P_CALL(int row);   // range check of a grid row
    // The header's age or sex corrected on a loaded visit: the derived lines
    // that read them are worked out again and, when the sex changed, the
    // values of ranges written for both sexes are checked again.
    void headerCorrected(bool sexChanged);
    void datamf2();
    void NE();
    bool SAVE();                // false: refused or failed (the operator was told)
    bool GP_TR();
    bool SAVEP();
    // The grid's lines as the results' save writes them (only what finds a
    // line and what a counter changes of it is read of them).
    std::vector<QVariantList> linesAsSaved() const;
    // The header boxes as the results' save writes them on every row.
    results::SavedHeader savedHeader() const;
    // The header boxes a save laid over what another counter stored shown as
    // laid (the doctor's pick with him); true when a box changed.
    bool showStoredHeader(const QVariantList &header);
    // One header box (its place in a saved row) shows `text`; the doctor's
    // with his pick `pick`.
    void showHeaderBox(int at, const QString &text, const QString &pick);
    // Every header box but those at `keep` shows what the saved row `stored`
    // carries (a box it stores none for keeps what it shows).
    void showHeaderAsStored(const QVariantList &stored, const std::vector<int> &keep);
    // A header box (its place in a saved row) was typed here: one every
    // print writes when it holds other than the program put there, any other
    // when it is not as the screen read it.
    bool typedHere(int at) const;
    // The header boxes typed here; of them, those every print writes.
    std::vector<int> headerBoxesTyped() const;
    std::vector<int> printBoxesTyped() const;
    // The boxes every print writes (but those at `except`) are taken as the
    // program put them: as they show now.
    void printBoxesAsPut(const std::vector<int> &except = {});
    // Result lines another counter stored since the load, which this screen
    // left as read, shown as stored: value, method and out-of-range mark.
    void showStoredLines(const std::vector<std::pair<results::ResultLineKey, std::optional<QVariantList>>> &lines);
    // The visit's ten note lines shown (the notes window's and the page's).
    void showNotes(const QStringList &notes);
    // The grid row of a saved line (0: none shows it), by its identity among
    // the grid's lines (`lines`: as visitLinesOf read them, none: read now).
    int gridRowOf(const results::ResultLineKey &key, const std::vector<results::VisitLine> *lines = nullptr) const;
    // Why the results cannot be saved now (no visit, no name); empty: they can.
    QString saveRefusal() const;
    // PRINT (preview off) and PRINT PREVIEW (on): date check, the saves,
    // context.preview, the print choice shown. PRINT keeps TXTINV and runs no
    // GP_TR.
    void printPreparation(bool preview);
    // The saves PRINT (preview off) and PRINT PREVIEW (on) run, of what the
    // screen shows: the open editor's value taken with its check, the
    // derived lines worked out again where their inputs changed; false when
    // refused or failed (the operator was told).
    bool saveForPrint(bool preview);
    // The visit's bill still stands under the number, reference and day it
    // was loaded with and is not cancelled, as stored now; else the operator
    // is told why in the words of `act` (a cancelled bill as the load
    // refuses it) and it is false.
    // A bill changed since the load (its header or tests) is told and the
    // screen put on it as it stands (takeBillAsItStands).
    bool visitBillStandsUncancelled(results::VisitAct act);
    // SEND SMS and the link buttons: true when nothing of a visit is loaded
    // or its bill stands as loaded (visitBillStandsUncancelled, VisitAct::Send).
    bool billLetsSendGo();
    void printPreview() { printPreparation(true); }
    void nextVisit();           // NEXT
    void quit();

    // Enter on a calculation's trigger row: it is worked out and kept in
    // step with its inputs. The row the grid goes on from; 0 when the row
    // starts no calculation or the cursor is left where the rule put it.
    int enterCalculationAt(int row);
    // Derived lines whose inputs changed since they were worked out are
    // worked out again; a line typed by hand is kept and the operator told
    // (`tellLater`: once the event under way is done).
    void reworkCalculations(bool tellLater = false);
    // The calculations found filled on the grid are kept with their inputs
    // (after a load), the AGE line eGFR shows worked again from the header;
    // NEXT and a new visit forget them.
    void keepWorkedCalculations();
    // A derived line kept as typed while its inputs changed.
    static inline const QString KEPT_AS_TYPED =
        QStringLiteral("%1 IS KEPT AS TYPED: %2 (WORKED OUT FROM THE CHANGED VALUES IT WOULD BE %3). "
                       "TO HAVE IT WORKED OUT, EMPTY IT (F9) AND PRESS ENTER ON %4");
    // An absolute count typed over: its figure replaced what was typed.
    static inline const QString COUNT_REPLACED =
        QStringLiteral("%1 IS WORKED OUT FROM THE TOTAL COUNT AND ITS PERCENT: %2 WAS REPLACED BY %3");
    // Every differential count on the grid adds up to 100 before a save;
    // false (told, the cursor on its first row) when one does not.
    bool differentialsAddUp();

    // The grid rows as texts (rows 1 .. last).
    std::vector<results::GridLine> gridLines() const;
    results::GridLine gridLine(int r) const;
    int lastGridRow() const;

    // ---- the loaded visit (its load sets it; the saves and the print read it)
    results::LoadedVisit visit;
    // What the screen saves and prints besides its boxes, held by the screen
    // itself: taken when it is opened (the test handed over, the signatories)
    // and by its own visit load and keys, never read back from the
    // process-wide values that another open screen writes. The doctor text
    // and the picked doctor are its doctor pick's.
    results::ResultScreenContext context;

    // The key under which the notes window keeps this screen's note lines
    // (FRMNT::fillFor / readFor).
    static QString notesOwner() { return QStringLiteral("FRMRP"); }

    // ---- Visit load
    // Leaving TXTREF loads the visit of its reference number on the reporting
    // date, Enter in TXTCARD the newest bill carrying the card: the visit is
    // read whole, then written into the header, notes, print choices and grid
    // (result_entry_load.cpp).
    void wireVisitLoad();          // once the controls exist
    // false: nothing loaded (refused, not found, failed). A saved header put
    // back that differs from the bill's is asked about (the bill's by
    // default); `billsHeader`: the bill's stands without a question.
    bool loadVisit(bool byCard, bool billsHeader = false);
    // The visit's bill changed since the load: the screen is put on the bill
    // as it stands (its header, its tests, the ranges by its sex), the values
    // typed for the lines it still carries kept, and every header box typed
    // here that the correction does not change itself (each laid over at the
    // next save by the rule of the lines). The words that say what was kept,
    // and what the bill now reads instead, to follow the refusal's.
    QString takeBillAsItStands();
    // The grid takes the focus; the reference box it leaves loads nothing.
    void cursorOnGridHeld();
    // No visit shown: the patient header, bill, notes, print choices and grid
    // are emptied and the loaded visit ends; TXTREF and TXTCARD keep what the
    // operator typed.
    void clearVisit();
    bool CARD_LOADED = false;      // the card load put its number into TXTREF
    bool VISIT_LOADING = false;    // a load is running
    // RLIST entries carry their line's test code, group code and identity
    // on the bill: each entry is one bill line.
    static constexpr int TEST_CODE_ROLE = Qt::UserRole;
    static constexpr int GROUP_CODE_ROLE = Qt::UserRole + 1;
    static constexpr int LINE_ID_ROLE = Qt::UserRole + 2;

    // ---- end of Visit load

    // ---- Print dispatch (print choice, messages and links: report_choice.cpp,
    // report_messages.cpp)
    void wirePrintDispatch();      // once the controls exist
    // The print runs of OK and DESCRIPTIVE; Done when the output went out.
    rpt::PrintOutcome CMDOK_Click();
    rpt::PrintOutcome CMD_R_C_Click();
    rpt::PrintOutcome printRun(bool descriptive);
    // The page's patient header and the print's context, of what the screen
    // shows now and its own context.
    reportprint::ReportHeader printHeader() const;
    reportprint::PrintContext printContext() const;
    bool RPT_BLACK = true;         // this print is not in colour
    bool RPT_DES_P = false;        // a DESCRIPTIVE run happened on this screen
    // Tests: runs between the print table's write and the output.
    static inline std::function<void()> afterPrintTableWritten;
    // Tests: runs between the save before a print and the check of what it stored.
    static inline std::function<void()> afterSavedForPrint;
    void SEND_Click();
    void CMDEXTR_Click();
    void CMDNT_Click();
    void CMDUT_Click();
    void CMDBILL_Click();
    void Command2_Click();         // MERGE PDF
    // ---- end of Print dispatch

    // ---- values of this screen
    bool ASC_SEX_F = false;          // the patient is female (follows txtyfm)
    int EDIT_ROW = 1, EDIT_COL = 3;
    float tlc = 0, TOT = 0;
    std::array<QString, 6> FILL_TEXT;
    QString NAME_LINE, AGE_LINE;
    bool PRINT_CONN_OPEN = false;
    // The doctor box and its list (the report screens' doctor pick; its
    // PICK_ACCEPTED is the quick-add flag the investigation box reads).
    results::ReportDoctorPick *doctorPick = nullptr;
    // Specimen type-ahead.
    int MATCH_INDEX = 0;
    int16_t DR_CPER = 0;
    TypeAheadState speci;            // SPECI_TEXT / SPECI_MATCH_TEXT
    bool SPECI_LIST_OPEN = false;
    QString unitPicked, sexPicked;
    // The rows the last SAVE wrote (TEMP_DT's columns), for the print step,
    // and the bill line each is of ([i] for row i).
    rpt::RowSet workingRows;
    std::vector<qint64> workingLineIds;
    // The last SAVEP showed lines another counter stored meanwhile.
    bool m_linesTakenOver = false;

    // ---- controls (objectName = the name used here)
    MaskedDateBox *TXTRDT = nullptr, *txtcdt = nullptr;
    QuickDateBox *TXTRDTW = nullptr;
    QLineEdit *TXTREF, *txtmr, *txtname, *txtage, *txtyfm, *TXTSPECI, *TXTINV, *TXTCARD, *TXTDR, *TXTBILL,
        *txtdue, *txts, *txtmob, *P_FILE, *TXT_SALES_PER, *TXT_QR_IMG, *TEXTA;
    QListWidget *List1, *List2, *List3, *List6, *DLIST, *RLIST;
    FlexGrid *MF3 = nullptr, *MF2 = nullptr;
    QLabel *LBL_EXFL = nullptr;
    QTextEdit *TXT_MSG = nullptr;
    QPushButton *Command6, *Command3, *Command5, *Command4, *Command1, *Command2, *CMDBILL, *CMDEXTR, *CMDUT,
        *CMDNT, *cmd_clear, *SEND, *CMDOK, *XMD_SEL, *CMD_R_C;
    QGroupBox *Frame1 = nullptr;

    // The value in the open cell editor goes into its cell with its range
    // check (as Enter leaves it), and the editor closes; true when no editor
    // is open. A refused value ("4,9") is told (once for one action of the
    // operator) and stays in the open editor, selected so that the
    // correction replaces it; the editor keeps the focus and its line stays
    // the current cell: false. `tellLater`: the message shows once the event
    // that left the editor is done (a focus change or a click).
    bool commitEditor(bool tellLater = false);
    // The first row from `row` on that takes a typed value, before the "END"
    // row; -1 when there is none.
    int valueRowFrom(int row) const;
    // Typing into the grid with no visit loaded.
    static inline const QString NO_VISIT_TO_TYPE = QStringLiteral("NO VISIT IS LOADED: TYPE ITS REF NO FIRST");
    // A key typed on a row of no test with no result line below it.
    static inline const QString NO_LINE_TO_TYPE = QStringLiteral("NO TEST LINE HERE: THE VALUE IS NOT TAKEN");
    // The result screen active again with the focus in the date box.
    void focusBackHere();

signals:
    // PRINT PREVIEW saved the visit and shows the print choice.
    void printChoiceShown();
    // The visit load's triggers: the focus left TXTREF; Enter in TXTCARD.
    void referenceBoxLeft();
    void cardEntered();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    // Tab and Shift+Tab go round this screen's controls only.
    bool focusNextPrevChild(bool next) override;

private:
    void buildControls();
    void wireGrid();
    // Header keys.
    bool headerKey(QObject *obj, QKeyEvent *k);
    bool doctorKey(QKeyEvent *k);
    bool investigationKey(QKeyEvent *k);
    bool specimenKey(QKeyEvent *k);
    void takeSpecimen(const QString &name);
    void searchGrid();
    void overtype(QLineEdit *box, QKeyEvent *k);
    // The age-unit list shown on the unit the box holds.
    void showUnitList();
    int unitEntryOfBox() const;
    // The sex list's entry of the sex the box holds (its first without one).
    int sexEntryOfBox() const;
    // Grid.
    void gridKeyDown(int key, bool *handled);
    void gridKeyPress(int code, bool *handled);
    void gridGotFocus();
    void editorKeyDown(int key, Qt::KeyboardModifiers mods, bool *handled);
    void editorKeyPress(int code, bool *handled);
    void enterRules(int row);
    void typedKeyRules(int row, int code);
    void openEditorOn(int row, const QString &text);
    void openPicker(int row, int code);
    void moveTo(int row, int col);
    results::CalcGrid calcGrid() const;
    results::CalcSettings calcSettings() const;
    void applyCalcWrites(const results::CalcGrid &g);
    void tellKept(const std::vector<results::KeptLine> &told, bool later);
    // The refused line stays the current cell, its editor with the focus.
    void holdRefusedLine();
    // Saves.
    results::WorkingHeader workingHeader() const;
    QString referenceText() const;

    bool m_pickerOpen = false;
    bool m_refusalTold = false;   // a refused editor value was told for this action
    bool m_fromReportList = false;   // opened on a row of the report list: QUIT closes the list
    int m_refusedRow = -1;        // the line whose value the open editor holds refused
    std::vector<results::WorkedCalculation> m_worked;
};
