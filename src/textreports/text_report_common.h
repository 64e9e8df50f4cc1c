#pragma once
// Pieces the descriptive, histopathology and blood report screens share.

#include "results/visit_bill.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "textreports/descriptive_report.h"

#include <QDate>
#include <QFont>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;
class QuickDateBox;
class QPushButton;
class QWidget;
class Screen;

namespace results {
class ReportDoctorPick;
enum class VisitAct;
}
namespace rpt {
enum class PrintOutcome;
}

namespace textreports {

// The screens' words when the reference typed has no visit of their test.
inline const QString TEST_NOT_FOUND = QStringLiteral("TEST NOT FOUND FOR THIS ID");

// The visit a text-report screen loaded: the reference and the reporting
// date as its boxes showed them when the load took them. The screen saves and
// prints a report only under that reference and date, so that a header left
// from one visit is never filed or signed under another.
class LoadedReportVisit {
public:
    // `billNo` and `billDay`: the visit's bill as the load found it (0: a
    // report reopened without its bill); `billId` its identity, the row id of
    // its DSALE row, which a new number keeps (0: none).
    // `shown`: the bill's header and the screen's test lines as the load read
    // them, which a save or a print asks the bill as it stands against.
    // `keptBillId`: the identity of the bill the report was made for, which
    // its save keeps with it (the loaded bill's, or the gone bill a saved
    // report kept; 0: none known).
    void take(const QString &refText, const QString &dateText, qint64 billNo, const QDate &billDay,
              qint64 billId = 0, const results::BillAsShown &shown = {}, qint64 keptBillId = 0);
    void clear();
    bool loaded() const { return m_loaded; }
    // True when the boxes show this visit's reference and date.
    bool is(const QString &refText, const QString &dateText) const;
    qint64 billNo() const { return m_billNo; }
    QDate billDay() const { return m_billDay; }
    QString refText() const { return m_ref; }
    qint64 billId() const { return m_billId; }
    qint64 keptBillId() const { return m_keptBillId; }
    const results::BillAsShown &shown() const { return m_shown; }
    // The loaded visit's bill found again by its identity: its number and
    // day as they stand now (another counter may have given it new ones),
    // and its header and lines.
    void retake(qint64 billNo, const QDate &billDay, const results::BillAsShown &shown);
    // A saved report reopened after its bill dropped its test: held to be
    // read, every act that would store or print it refused as its bill
    // asks, however often it is tried.
    void markTestDropped() { m_testDropped = true; }
    bool testDropped() const { return m_testDropped; }

private:
    QString m_ref, m_date;
    qint64 m_billNo = 0;
    QDate m_billDay;
    qint64 m_billId = 0;
    qint64 m_keptBillId = 0;
    results::BillAsShown m_shown;
    bool m_loaded = false;
    bool m_testDropped = false;
};

// The bill of test `testCode` as it stands now (billNo 0: none known, none
// read). Nothing with `error` set when the read failed.
std::optional<results::BillAsShown> testBillAsItStands(qint64 billNo, const QString &testCode, QString *error);

// How a text-report screen comes to load a visit: the operator leaves the
// reference box (or takes a date), or the screen opens on the visit handed
// over by another screen or by a row of the report list.
enum class VisitRoad { Typed, HandedOver, ReportList };

// Whether a text-report screen shows the visit its load found: a bill line of
// its test, or a saved report reopened from the report list (whose bill may
// be gone). Otherwise false, with TEST_NOT_FOUND told for a reference the
// operator left or a row he picked; a screen handed another screen's visit
// without its test opens empty, with nothing told.
bool visitFound(bool billLine, bool savedReport, VisitRoad road);

// What a text screen's load knows of the report saved for the visit: the
// bill it keeps (`keptBillId`, 0 for a report saved before reports kept
// their bill) and, for such a report, its patient: its saved name, and
// whether a bill line names that patient as the report shows him (name and
// age).
struct SavedReportBill {
    qint64 keptBillId = 0;
    QString name;
    std::function<bool(const BillLine &)> isPatient;
};

// Whether a bill's patient (`billName`, `billAge` as the screen shows them)
// is the one a saved report names: the same name, blanks at its ends and
// case aside, and the same age unless the report's was saved blank.
bool samePatient(const QString &billName, const QString &billAge, const QString &savedName,
                 const QString &savedAge);

// The bill a text screen holds a visit under.
struct HeldBill {
    // The bill as it stands (its line of the test, or another of its lines
    // when it dropped the test); none when there is none to hold: a saved
    // report's bill gone altogether, or no visit.
    std::optional<BillLine> line;
    results::BillAsShown shown;   // the bill as the load takes it, the test's line in it
    bool testDropped = false;     // the bill stands but no longer bills the test
    qint64 keptBillId = 0;        // the bill the report keeps with its next save
};

// The one owner of the choice of a text screen's bill (`testCode`, named
// `testName`, under reference `refNo`, the reporting date `date`):
// - a saved report that keeps its bill (`saved->keptBillId`) is held under
//   that very bill, read by its identity as it stands, whatever it is called
//   or dated now and whatever else its reference names; its bill gone
//   altogether, under none (the report is its own);
// - a report saved before reports kept their bill, under the newest bill of
//   its reference on or before its date that names its own patient
//   (`saved->isPatient`; one billing the test first), never another
//   patient's; under none when there is none;
// - no report saved: the bill line of the test on the reference, of the
//   date or the newest before it (findBillLine).
// A bill that no longer bills the test is held with the test's line as the
// report knew it (`testDropped`), so that every save, print and preview asks
// it and is refused (TESTS REMOVED). A visit handed over with its day
// (`handedDay`) is only that day's: another bill is none. `error` set when a
// read failed.
HeldBill billOfVisit(qint64 refNo, const QDate &date, const QString &testCode, const QString &testName,
                     const SavedReportBill *saved, const QDate &handedDay, QString *error);

// Leaving the reference box again on the visit loaded (`refText`, number
// `refNo`): its own bill, found by its identity, is taken as it stands now
// (another counter may have given it a new number or day, a new doctor,
// name or age), never another bill under that reference. The patient block
// (`showPatient`) and the doctor take the bill's header as the load of any
// visit does; a bill that names no doctor (SELF) keeps the doctor on the
// screen. What was typed in the report stays. The visit is handed on with
// its bill's day. False when there is none to take: the visit has no bill
// identity (nothing is told), or its bill no longer carries test `testCode`
// under `refNo` (told).
// `tellNotFound` false: a bill no longer carrying the test is not told (its
// change was).
bool takeHeldVisitAgain(LoadedReportVisit &visit, const QString &refText, std::optional<qint64> refNo,
                        const QString &testCode, results::ReportDoctorPick *doctorPick,
                        const std::function<void(const BillLine &)> &showPatient, bool tellNotFound = true);

// The patient block a text screen shows of a visit: the bill's as it stands,
// unless a saved report's (`saved`, its fields that were saved blank taking
// the bill's) differs and the operator keeps it (results::billHeaderStands).
results::BillHeader headerToShow(const results::BillHeader &bill, const std::optional<results::BillHeader> &saved);

// Whether the visit a text screen holds lets `act` go, its bill asked as it
// stands (billRefusal, its header and test lines against `visit.shown()`).
// True when it goes (or the screen holds no bill); else the operator was
// told, and `changed` is set when the bill stands but changed since the load
// (the screen is then to go on it as it stands).
// With `why`, the refusal is not told but given there.
bool billLetsActGo(const LoadedReportVisit &visit, const QString &refText, results::VisitAct act, bool *changed,
                   QString *why = nullptr);

// Where the visit of the bill of identity `billId` stands now for test
// `testName`: the reference and day its saved report of the test is filed
// under in `table` (PERG_DT or PERH_DT), else its bill's reference and day.
// Nothing when the bill has neither (gone); `error` set when a read failed.
struct VisitPlace {
    qint64 ref = 0;
    QDate day;
    bool reportSaved = false;   // the bill's report of the test is filed there
};
std::optional<VisitPlace> placeOfVisit(const QString &table, qint64 billId, const QString &testName, QString *error);

// Why a report of `testName` for the bill of identity `keptBillId` may not
// be filed under reference `ref` and `day` in `table` (or printed under them,
// in the words of `act`): that bill's report of the test is filed under
// another reference or day (a bill has one report of a test), or the key
// holds another bill's report. Empty when it may; `error` set when a read
// failed. Read inside the caller's write transaction.
QString reportKeyRefusal(const QString &table, qint64 keptBillId, qint64 ref, const QDate &day,
                         const QString &testName, results::VisitAct act, QString *error);

// A screen holding a visit whose bill another counter gave another
// reference or day since the load: the visit is taken where it stands now
// (placeOfVisit: its report of `testName` where it went with the bill, else
// the bill's reference and day), by its bill's identity, the boxes given
// that reference and day (`setBoxes`, which gives back their texts), the
// patient block the bill's (`showPatient`), and what was typed kept. The
// words to tell of it, or an empty text when the bill stands where it was
// loaded, the boxes already say where it stands (`boxRef`, `boxDay`), or its
// bill or test is gone (a failed read told).
QString followVisitElsewhere(LoadedReportVisit &visit, const QString &table, const QString &testCode,
                             const QString &testName, std::optional<qint64> boxRef, const QDate &boxDay,
                             results::ReportDoctorPick *doctorPick,
                             const std::function<std::pair<QString, QString>(qint64, const QDate &)> &setBoxes,
                             const std::function<void(const BillLine &)> &showPatient);

// The doctor a text report's load takes: the one its bill carries now
// (`billDoctor`), unless the bill names none (empty or SELF) and a report was
// saved for the visit (`savedDoctor`, its doctor), or there is no bill (a
// report reopened without it): then the report's own.
QString loadedDoctor(const std::optional<QString> &billDoctor, const std::optional<QString> &savedDoctor);

// Whether the visit's bill (bill `billNo` under reference `refNo` on
// `billDay`, the bill `billId`) lets `act` go, asked as REPORT asks it
// (results::visitBillNow): it stands as loaded and is not cancelled. Empty
// when it does; else what the operator is told, in the words of `act`
// (results::visitBillRefusal), or, with `failed` set, why it could not be read.
// With `shown` known, a bill whose header or test lines changed since is
// refused too (results::billChangedMessage; `changed` set).
QString billRefusal(qint64 billNo, qint64 refNo, const QDate &billDay, qint64 billId, results::VisitAct act,
                    bool *failed, const results::BillAsShown &shown = {}, bool *changed = nullptr);

// The preview window a text report's PRINT PREVIEW opened (`outcome` of its
// sendOut) prints only while the visit's bill stands as loaded and is not
// cancelled (billRefusal): bill
// `billNo` under reference `refNo` on `billDay`, the bill `billId`. A report
// without its bill (billNo 0) prints as it stands.
// `onChanged` runs when the bill changed since the load (its header or lines).
void printPreviewWhileBillStands(rpt::PrintOutcome outcome, qint64 billNo, std::optional<qint64> refNo, const QDate &billDay,
                                 qint64 billId, const results::BillAsShown &shown = {},
                                 const std::function<void()> &onChanged = {});

// Why a report typed under `refText` and `dateText` may not be saved or
// printed when it may otherwise be: TEST_NOT_FOUND unless they are the
// loaded visit's; empty when they are.
QString unloadedVisitRefusal(const LoadedReportVisit &visit, const QString &refText, const QString &dateText);

// The typed reference number when it is a whole number of up to 15 digits.
std::optional<qint64> typedRefNumber(const QString &refNo);
// A typed date, read as every date box is (dd/MM/yyyy, 1/11/26, 01112026,
// yyyy-MM-dd); invalid otherwise.
QDate typedReportDate(const QString &text);
// Why a report with this reference, date and name may not be saved; empty when it may.
QString refDateNameRefusal(const QString &refNo, const QString &recDate, const QString &name);
// The refusal of a save (or the save before a print, `act`) of a report
// another counter deleted since the screen read it: nothing is written, and
// the screen keeps what was typed for a save again to store it anew.
QString reportDeletedThereMessage(results::VisitAct act);

// Leaves a report screen once: when it was opened from the report list (`fromReportList`), closes
// the list and the utilities too; then closes the screen and shows the main menu.
void leaveReportScreen(Screen *screen, bool &leaving, bool fromReportList, const std::function<void()> &closeReportList,
                       const std::function<void()> &closeUtilities, const std::function<void()> &showMainMenu);

// In overtype mode a typed character replaces the one at the cursor instead of pushing it on.
void overtypeBox(QLineEdit *box, QKeyEvent *k);

// Up, Down and Enter on the specimen and investigation boxes of the name, specimen,
// investigation, doctor column; Enter on the investigation moves on through the doctor pick and
// other keys there overtype. True when the key was used.
bool specimenInvestigationKey(QObject *box, QKeyEvent *k, QLineEdit *name, QLineEdit *specimen,
                              QLineEdit *investigation, QLineEdit *doctor, results::ReportDoctorPick *doctorPick);

// One of the report screen's orange buttons, placed in twips; the screen filters its keys.
QPushButton *reportButton(QWidget *screen, const char *name, int left, int top, int width, const char *caption);

// The report screens' MS Sans Serif in the given point size.
QFont reportFont(double size, bool bold = false);
// One of the report screen's header boxes, placed in twips, in 12-point type; the screen filters its keys.
QLineEdit *reportBox(QWidget *screen, const char *name, int left, int top, int width, int height);

// QUIT acts as soon as it receives the focus: true when e is that focus, with quit queued unless
// the screen is hidden or already leaving.
bool quitOnFocus(QWidget *screen, QObject *obj, QEvent *e, QObject *quitButton, bool leaving,
                 const std::function<void()> &quit);

// Keys on the received-date box: Up and Down move, F7 clears the date, Enter moves to the name
// (not while the date is empty for a HISTROPATH or CULTURE test; with the name's cursor at its
// start when nameFromStart), and a typed character opens the typed-date box over the date box.
bool receivedDateKey(QKeyEvent *k, QLineEdit *ref, QLineEdit *date, QuickDateBox *typedDate, QLineEdit *name,
                     const QString &testName, bool nameFromStart);

// Keys on the report screen's buttons: Q on PRINT or SAVE moves to QUIT; Enter on PRINT moves to
// SAVE and prints nothing (Space or a click prints); Enter on any other button presses it. True
// when the key was used.
bool reportButtonKey(QPushButton *button, QKeyEvent *k, QPushButton *print, QPushButton *save, QPushButton *quit);

// The preview a text screen (`screen`) opened of `report`, the report as it
// saved it, prints only while the visit's bill stands
// (printPreviewWhileBillStands: a bill changed since puts the screen, while
// it still holds that bill, on the bill as it stands, `takeBill`) and the
// report is stored as the page shows it (`reportNow`, rpt::printWhileAsPaged:
// a report changed since is shown as stored by the screen still on it,
// `takeStored`).
template <class Screen, class Report>
void previewPrintsWhileStored(Screen *screen, rpt::PrintOutcome outcome, const Report &report,
                              void (Screen::*takeBill)(), rpt::RecordNow (*reportNow)(const Report &),
                              bool (Screen::*takeStored)(const Report &))
{
    QPointer<Screen> self(screen);
    const qint64 billId = report.billId;
    printPreviewWhileBillStands(outcome, report.billNo, typedRefNumber(report.refNo), report.billDay, report.billId,
                                report.billShown, [self, billId, takeBill] {
                                    if (self && self->currentReport().billId == billId)
                                        (self.data()->*takeBill)();
                                });
    if (outcome != rpt::PrintOutcome::Done)
        return;
    rpt::printWhileAsPaged(
        rpt::lastPreviewWindow(), [report, reportNow] { return reportNow(report); },
        [self, report, takeStored]() -> std::optional<rpt::ShownAsStored> {
            if (self && (self.data()->*takeStored)(report))
                return rpt::ShownAsStored{QStringLiteral("THE SCREEN NOW SHOWS THE REPORT AS STORED"), {}};
            return std::nullopt;
        });
}

} // namespace textreports
