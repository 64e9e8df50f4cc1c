/*
 * Shared helpers of the text-report screens: holding the bill visit a screen has loaded, finding a
 * report's bill line, and checking before a save or print that the bill and the saved reports
 * still match that visit. LoadedReportVisit keeps the reference, date, bill number, bill day,
 * identities and the bill as shown. billOfVisit finds that bill, billRefusal and billLetsActGo
 * compare it with the bill as it stands now, and followVisitElsewhere and takeHeldVisitAgain read
 * it again when the bill has moved. The remaining helpers parse typed numbers and dates, check
 * what a save needs, route keys between boxes, and build the screens' buttons, boxes and font.
 */
#include "textreports/text_report_common.h"
#include "data/db.h"

#include "common/dialogs.h"
#include "common/quick_date.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "results/print_dispatch.h"
#include "results/result_tables.h"
#include "textreports/descriptive_report.h"
#include "textreports/report_doctor_pick.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <QRegularExpression>

namespace textreports {

// Records a freshly loaded visit, marks it loaded and clears the dropped-test mark. The reference
// and date are kept as the exact box texts, which is what is() compares against.
void LoadedReportVisit::take(const QString &refText, const QString &dateText, qint64 billNo, const QDate &billDay,
                             qint64 billId, const results::BillAsShown &shown, qint64 keptBillId)
{
    m_shown = shown;
    m_keptBillId = keptBillId;
    m_ref = refText;
    m_date = dateText;
    m_billNo = billNo;
    m_billDay = billDay;
    m_billId = billId;
    m_loaded = true;
    m_testDropped = false;
}

// Resets every member to its default by assigning a value-initialised object.
void LoadedReportVisit::clear() { *this = {}; }

// Replaces only the bill number, bill day and bill as shown. The loaded texts, bill identity and
// kept identity stay, because the same bill was found again.
void LoadedReportVisit::retake(qint64 billNo, const QDate &billDay, const results::BillAsShown &shown)
{
    m_billNo = billNo;
    m_billDay = billDay;
    m_shown = shown;
}

std::optional<results::BillAsShown> testBillAsItStands(qint64 billNo, const QString &testCode, QString *error)
{
    // No bill (0 or below) gives an empty bill as shown rather than nullopt, so callers treat it
    // as read. A blank test code is passed as a single space.
    if (billNo <= 0)
        return results::BillAsShown{};
    return results::billAsItStands(billNo, error, testCode.trimmed().isEmpty() ? QStringLiteral(" ") : testCode);
}

bool samePatient(const QString &billName, const QString &billAge, const QString &savedName,
                 const QString &savedAge)
{
    // Names are compared trimmed and ignoring case. The age counts only when one was saved: bill
    // "ram" aged "32" matches a saved "RAM " with a blank age, but not one saved with age "30".
    return billName.trimmed().compare(savedName.trimmed(), Qt::CaseInsensitive) == 0
           && (savedAge.trimmed().isEmpty() || billAge.trimmed() == savedAge.trimmed());
}

HeldBill billOfVisit(qint64 refNo, const QDate &date, const QString &testCode, const QString &testName,
                     const SavedReportBill *saved, const QDate &handedDay, QString *error)
{
    // `error` must not be null. An empty HeldBill comes back on a read failure (with `error` set)
    // and when the line found lies on another day than `handedDay`. A HeldBill holding only
    // keptBillId means the kept bill yielded no line at all.
    HeldBill held;
    std::optional<BillLine> line;
    bool billsTest = false;   // `line` is the bill's line of the test
    if (saved && saved->keptBillId > 0) {
        // The bill the report was saved for, by its identity.
        held.keptBillId = saved->keptBillId;
        // First the test's line on the kept bill. Failing that, any line of that bill, so that its
        // header can still be shown.
        line = findBillLineOfBill(saved->keptBillId, refNo, testCode, error);
        billsTest = line.has_value();
        if (!line && error->isEmpty())
            line = anyLineOfBill(saved->keptBillId, error);
    } else if (saved) {
        // Saved before reports kept their bill: only a bill of its own patient.
        for (const QString &code : {testCode, QString()}) {
            for (const BillLine &l : billLinesOfPatient(refNo, date, saved->name, code, error))
                if (!line && saved->isPatient && saved->isPatient(l))
                    line = l;
            billsTest = line && !code.isEmpty();
            if (line || !error->isEmpty())
                break;
        }
    } else {
        // With no saved report, the bill line is the one of this reference, test and date.
        line = findBillLine(refNo, testCode, date, error);
        billsTest = line.has_value();
    }
    if (!error->isEmpty())
        return {};
    if (!line)
        return held;
    // A visit handed over with its day: only that visit, never another one
    // its reference had on another day.
    if (handedDay.isValid() && line->billDate != handedDay)
        return {};
    const auto now = testBillAsItStands(line->billNo, testCode, error);
    if (!now)
        return {};
    held.shown = *now;
    // The test's line was not found and the bill as it stands lists no items. A line for the test
    // is added, keyed code/code (code "BIO" gives "BIO/BIO"), and testDropped is set.
    if (!billsTest && held.shown.items.empty()) {
        // The bill as the report was made on it: its header as it stands, its
        // line of the test (keyed as the bill keys a test's line) still there.
        const QString code = testCode.trimmed();
        held.shown.items.push_back({code + QLatin1Char('/') + code, code, testName.trimmed()});
        held.testDropped = true;
    }
    held.keptBillId = line->billId;
    held.line = line;
    return held;
}

// Blank saved fields are filled from the bill first. When billHeaderStands holds for the bill and
// this filled header, the bill's own header is returned; otherwise the saved one.
results::BillHeader headerToShow(const results::BillHeader &bill, const std::optional<results::BillHeader> &saved)
{
    if (!saved)
        return bill;
    // A field saved blank was never typed: the bill's stands there.
    results::BillHeader kept = *saved;
    for (auto field : {&results::BillHeader::title, &results::BillHeader::name, &results::BillHeader::age,
                       &results::BillHeader::unitSex, &results::BillHeader::doctor})
        if ((kept.*field).trimmed().isEmpty())
            kept.*field = bill.*field;
    return results::billHeaderStands(bill, kept) ? bill : kept;
}

// The act goes ahead (true) when no visit is loaded, there is no bill, or the typed reference is
// not a whole number. Otherwise billRefusal decides. The refusal text goes to `whyOut` when given,
// else to a message box. A read failure is passed through db::errorMessage.
bool billLetsActGo(const LoadedReportVisit &visit, const QString &refText, results::VisitAct act, bool *changed,
                   QString *whyOut)
{
    *changed = false;
    const auto ref = typedRefNumber(refText);
    if (!visit.loaded() || visit.billNo() <= 0 || !ref)
        return true;
    bool failed = false;
    const QString why =
        billRefusal(visit.billNo(), *ref, visit.billDay(), visit.billId(), act, &failed, visit.shown(), changed);
    if (why.isEmpty() && !failed)
        return true;
    if (whyOut)
        *whyOut = failed ? db::errorMessage(why) : why;
    else
        msg(failed ? db::errorMessage(why) : why);
    return false;
}

// The newest saved report of this bill and test in `table` comes first, with reportSaved true.
// Failing that, the bill's own DREF and BILL_DT by rowid, with reportSaved false. The result is
// nullopt for a billId of 0 or below, on error, for a missing bill, or for a DREF that is not a
// number. `table` is pasted into the statement text.
std::optional<VisitPlace> placeOfVisit(const QString &table, qint64 billId, const QString &testName, QString *error)
{
    if (billId <= 0)
        return std::nullopt;
    const auto report = db::rows(db::File::Data,
                                 QStringLiteral("SELECT REF_NO, REC_DT FROM %1 WHERE BILL_ID = ? AND PAD = ? "
                                                "ORDER BY REC_DT DESC LIMIT 1")
                                     .arg(table),
                                 {billId, testName}, error);
    if (!error->isEmpty())
        return std::nullopt;
    if (!report.empty())
        return VisitPlace{report.front()[0].toLongLong(), db::fromIsoDate(db::text(report.front()[1])), true};
    const auto bill = db::rows(db::File::Data, QStringLiteral("SELECT DREF, BILL_DT FROM DSALE WHERE rowid = ?"),
                               {billId}, error);
    if (!error->isEmpty() || bill.empty())
        return std::nullopt;
    const auto ref = typedRefNumber(db::text(bill.front()[0]));
    if (!ref)
        return std::nullopt;
    return VisitPlace{*ref, db::fromIsoDate(db::text(bill.front()[1])), false};
}

// Two checks. The first is whether the kept bill's report of this test is filed under another
// reference or date. The second is whether this reference, date and test already hold a report of
// another bill. When there is no kept bill, Null is bound, so any row with a BILL_ID refuses. The
// result is empty when the act may go, or on error with `error` set.
QString reportKeyRefusal(const QString &table, qint64 keptBillId, qint64 ref, const QDate &day,
                         const QString &testName, results::VisitAct act, QString *error)
{
    const QString nothing =
        act == results::VisitAct::Save ? QStringLiteral("NOTHING IS SAVED") : QStringLiteral("NOTHING IS PRINTED");
    const QString kind = table == QLatin1String("PERH_DT") ? QStringLiteral("HISTOPATHOLOGY REPORT")
                                                           : QStringLiteral("REPORT");
    const QString iso = db::isoDate(day);
    if (keptBillId > 0) {
        const auto elsewhere = db::rows(db::File::Data,
                                        QStringLiteral("SELECT REF_NO, REC_DT FROM %1 WHERE BILL_ID = ? AND PAD = ? "
                                                       "AND NOT (REF_NO = ? AND REC_DT = ?) LIMIT 1")
                                            .arg(table),
                                        {keptBillId, testName, ref, iso}, error);
        if (!error->isEmpty())
            return {};
        if (!elsewhere.empty())
            return QStringLiteral("THE %1 %2 OF THIS VISIT'S BILL IS FILED UNDER REF NO %3 OF %4: %5")
                .arg(testName.trimmed(), kind, QString::number(elsewhere.front()[0].toLongLong()),
                     db::showDate(db::fromIsoDate(db::text(elsewhere.front()[1]))), nothing);
    }
    const auto other = db::rows(db::File::Data,
                                QStringLiteral("SELECT P_NAME FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND PAD = ? "
                                               "AND BILL_ID IS NOT NULL AND BILL_ID IS NOT ? LIMIT 1")
                                    .arg(table),
                                {ref, iso, testName, keptBillId > 0 ? QVariant(keptBillId) : QVariant()}, error);
    if (!error->isEmpty() || other.empty())
        return {};
    return QStringLiteral("REF NO %1 OF %2 HOLDS THE %3 %4 OF %5, ANOTHER BILL'S: %6")
        .arg(QString::number(ref), db::showDate(day), testName.trimmed(), kind,
             db::text(other.front()[0]).trimmed(), nothing);
}

// Nothing happens unless the bill's DREF or BILL_DT differ from what was loaded. Then the visit's
// place is found, its line and bill are read again, the boxes, visit, patient and doctor are reset
// to that place, and a message tells the operator. Read errors are shown, and any missing piece
// returns empty.
QString followVisitElsewhere(LoadedReportVisit &visit, const QString &table, const QString &testCode,
                             const QString &testName, std::optional<qint64> boxRef, const QDate &boxDay,
                             results::ReportDoctorPick *doctorPick,
                             const std::function<std::pair<QString, QString>(qint64, const QDate &)> &setBoxes,
                             const std::function<void(const BillLine &)> &showPatient)
{
    // Prefers the kept identity of the bill the report was saved for over the identity loaded.
    const qint64 billId = visit.keptBillId() > 0 ? visit.keptBillId() : visit.billId();
    const auto loadedRef = typedRefNumber(visit.refText());
    if (!visit.loaded() || billId <= 0 || visit.billNo() <= 0 || !loadedRef)
        return {};
    // Only a bill given another reference or day since the load is followed.
    QString error;
    const auto bill = db::rows(db::File::Data, QStringLiteral("SELECT DREF, BILL_DT FROM DSALE WHERE rowid = ?"),
                               {billId}, &error);
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    if (bill.empty())
        return {};
    if (typedRefNumber(db::text(bill.front()[0])) == loadedRef
        && db::fromIsoDate(db::text(bill.front()[1])) == visit.billDay())
        return {};
    const auto place = placeOfVisit(table, billId, testName, &error);
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    // Nothing is followed when the place is the one the boxes already hold.
    if (!place || (boxRef && place->ref == *boxRef && place->day == boxDay))
        return {};
    const auto line = findBillLineOfBill(billId, place->ref, testCode, &error);
    std::optional<results::BillAsShown> shown;
    if (error.isEmpty() && line)
        shown = testBillAsItStands(line->billNo, testCode, &error);
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    if (!line || !shown)
        return {};
    // setBoxes writes the new reference and day into the screen and returns the box texts. The
    // visit then records those texts, keeping billId as its kept identity.
    const auto [refText, dateText] = setBoxes(place->ref, place->day);
    visit.take(refText, dateText, line->billNo, line->billDate, line->billId, *shown, billId);
    showPatient(*line);
    doctorPick->takeLoadedDoctor(loadedDoctor(line->doctor, doctorPick->DR_TEXT));
    pv().handOverVisit(refText, line->billDate);
    return QStringLiteral("THIS VISIT NOW STANDS UNDER REF NO %1 OF %2 (BILL OF %3), WHERE THE SCREEN NOW HOLDS IT "
                          "WITH WHAT WAS TYPED: SAVE AGAIN TO STORE IT THERE%4")
        .arg(QString::number(place->ref), db::showDate(place->day), db::showDate(line->billDate),
             place->reportSaved ? QStringLiteral(", IN PLACE OF THE REPORT SAVED THERE") : QString());
}

// An exact text comparison: "0012" and "12" count as different visits.
bool LoadedReportVisit::is(const QString &refText, const QString &dateText) const
{
    return m_loaded && refText == m_ref && dateText == m_date;
}

// A saved report without a bill line counts only when reached from the report list. The not-found
// message is held back for a handed-over visit.
bool visitFound(bool billLine, bool savedReport, VisitRoad road)
{
    if (billLine || (road == VisitRoad::ReportList && savedReport))
        return true;
    if (road != VisitRoad::HandedOver)
        msg(TEST_NOT_FOUND);
    return false;
}

// Reads the line of the visit's own bill identity again under `refNo`; with no number, the line
// counts as not found. On success the visit is refreshed through retake, the patient and doctor
// are shown, and the visit is handed over with the bill's day.
bool takeHeldVisitAgain(LoadedReportVisit &visit, const QString &refText, std::optional<qint64> refNo,
                        const QString &testCode, results::ReportDoctorPick *doctorPick,
                        const std::function<void(const BillLine &)> &showPatient, bool tellNotFound)
{
    if (visit.billId() == 0)
        return false;
    QString error;
    const auto now = refNo ? findBillLineOfBill(visit.billId(), *refNo, testCode, &error) : std::nullopt;
    std::optional<results::BillAsShown> shown;
    if (error.isEmpty() && now)
        shown = testBillAsItStands(now->billNo, testCode, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return false;
    }
    if (!now) {
        if (tellNotFound)
            msg(TEST_NOT_FOUND);
        return false;
    }
    visit.retake(now->billNo, now->billDate, *shown);
    showPatient(*now);
    doctorPick->takeLoadedDoctor(loadedDoctor(now->doctor, doctorPick->DR_TEXT));
    pv().handOverVisit(refText, now->billDate);
    return true;
}

// The bill's doctor wins unless it is blank or exactly "SELF" (trimmed) and a saved doctor exists.
// A bill doctor " SELF " with a saved "X" gives "X". A bill doctor "SELF" with nothing saved gives
// "SELF".
QString loadedDoctor(const std::optional<QString> &billDoctor, const std::optional<QString> &savedDoctor)
{
    const bool billNamesDoctor = billDoctor && !billDoctor->trimmed().isEmpty()
                                 && billDoctor->trimmed() != QLatin1String("SELF");
    if (billNamesDoctor || !savedDoctor)
        return billDoctor.value_or(QString());
    return *savedDoctor;
}

// `failed` must not be null; `changed` may be. On Failed, the read error itself is returned.
// Otherwise visitBillRefusal gives the text, and empty means go.
QString billRefusal(qint64 billNo, qint64 refNo, const QDate &billDay, qint64 billId, results::VisitAct act,
                    bool *failed, const results::BillAsShown &shown, bool *changed)
{
    results::LoadedVisit visit;
    visit.billNo = billNo;
    visit.refNo = refNo;
    visit.billDate = billDay;
    visit.billId = billId;
    visit.shown = shown;
    QString error;
    results::BillChange change;
    const results::VisitBillNow now = results::visitBillNow(visit, &error, &change);
    *failed = now == results::VisitBillNow::Failed;
    if (changed)
        *changed = now == results::VisitBillNow::Changed;
    if (*failed)
        return error;
    return results::visitBillRefusal(now, error, act, change);
}

// Only after a completed print of a visit with a bill and a numeric reference is a check added to
// the last preview window. The check captures its values by copy. It refuses (false) whenever
// billRefusal objects, shows why, and calls onChanged when the bill changed.
void printPreviewWhileBillStands(rpt::PrintOutcome outcome, qint64 billNo, std::optional<qint64> refNo, const QDate &billDay,
                                 qint64 billId, const results::BillAsShown &shown, const std::function<void()> &onChanged)
{
    if (outcome != rpt::PrintOutcome::Done || billNo <= 0 || !refNo)
        return;
    auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    if (!preview)
        return;
    const qint64 ref = *refNo;
    preview->addPrintCheck([billNo, ref, billDay, billId, shown, onChanged] {
        bool failed = false;
        bool changed = false;
        const QString why = billRefusal(billNo, ref, billDay, billId, results::VisitAct::Print, &failed, shown, &changed);
        if (why.isEmpty() && !failed)
            return true;
        msg(failed ? db::errorMessage(why) : why);
        if (changed && onChanged)
            onChanged();
        return false;
    });
}

// Empty only when the boxes still show exactly the loaded visit's texts.
QString unloadedVisitRefusal(const LoadedReportVisit &visit, const QString &refText, const QString &dateText)
{
    return visit.is(refText, dateText) ? QString() : TEST_NOT_FOUND;
}

std::optional<qint64> typedRefNumber(const QString &refNo)
{
    // One to fifteen digits with optional blanks around them, which keeps the value within qint64.
    // " 42 " gives 42 and "0" gives 0; "12A", "-5" and "" give nullopt.
    static const QRegularExpression whole(QStringLiteral("^\\s*\\d{1,15}\\s*$"));
    if (!whole.match(refNo).hasMatch())
        return std::nullopt;
    return refNo.trimmed().toLongLong();
}

QDate typedReportDate(const QString &text) { return dateFromBox(text); }

// A save is told "SAVED", a print "SAVED OR PRINTED".
QString reportDeletedThereMessage(results::VisitAct act)
{
    return QStringLiteral("THIS REPORT WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS %1. THE SCREEN "
                          "KEEPS WHAT YOU TYPED: SAVE AGAIN TO STORE IT AS A NEW REPORT.")
        .arg(act == results::VisitAct::Save ? QStringLiteral("SAVED") : QStringLiteral("SAVED OR PRINTED"));
}

// Both reference and date must parse before the name is checked. An empty result means the save
// may go.
QString refDateNameRefusal(const QString &refNo, const QString &recDate, const QString &name)
{
    if (refNo.trimmed().isEmpty() || recDate.trimmed().isEmpty() || !typedRefNumber(refNo)
        || !typedReportDate(recDate).isValid())
        return QStringLiteral("REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
    if (name.trimmed().isEmpty())
        return QStringLiteral("NAME IS NOT MENTIONED ");
    return {};
}

// `leaving` is set before anything closes, so a second call during the closing returns at once.
// From the report list, the list and the utilities close before the screen; the main menu shows
// last.
void leaveReportScreen(Screen *screen, bool &leaving, bool fromReportList, const std::function<void()> &closeReportList,
                       const std::function<void()> &closeUtilities, const std::function<void()> &showMainMenu)
{
    if (leaving)
        return;
    leaving = true;
    if (fromReportList) {
        if (closeReportList)
            closeReportList();
        if (closeUtilities)
            closeUtilities();
    }
    screen->closeScreen();
    if (showMainMenu)
        showMainMenu();
}

// In overtype mode, a typed printable character (code above 32) selects the one character under
// the cursor, so the typed one replaces it. Nothing is selected at the end of the text, over a
// '\r', or when a selection already exists; the key still goes to the box.
void overtypeBox(QLineEdit *box, QKeyEvent *k)
{
    if (!pv().OVERTYPE_FLAG || !isTypedCharacter(k) || k->text().at(0).unicode() <= 32 || box->hasSelectedText())
        return;
    const int pos = box->cursorPosition();
    if (pos < box->text().size() && box->text().at(pos) != QLatin1Char('\r'))
        box->setSelection(pos, 1);
}

// True when the key was handled as a move between the name, specimen, investigation and doctor
// boxes. Enter in the investigation box goes to the doctor pick. Other keys in the investigation
// box get the overtype treatment and false, so the box still types them.
bool specimenInvestigationKey(QObject *box, QKeyEvent *k, QLineEdit *name, QLineEdit *specimen,
                              QLineEdit *investigation, QLineEdit *doctor, results::ReportDoctorPick *doctorPick)
{
    const int key = k->key();
    const bool enter = isEnterKey(k);
    if (box == specimen) {
        if (key == Qt::Key_Up)
            name->setFocus();
        else if (key == Qt::Key_Down || enter) {
            if (enter)
                investigation->setCursorPosition(0);
            investigation->setFocus();
        } else
            return false;
        return true;
    }
    if (box == investigation) {
        if (key == Qt::Key_Up)
            specimen->setFocus();
        else if (key == Qt::Key_Down)
            doctor->setFocus();
        else if (enter)
            doctorPick->enterFromInvestigation();
        else {
            overtypeBox(investigation, k);
            return false;
        }
        return true;
    }
    return false;
}

// Fixed height 495, with an orange button colour. The screen filters the button's events, so its
// keys go through the screen's event filter.
QPushButton *reportButton(QWidget *screen, const char *name, int left, int top, int width, const char *caption)
{
    auto *b = placed<QPushButton>(screen, name, left, top, width, 495, QString::fromLatin1(caption));
    QPalette p = b->palette();
    p.setColor(QPalette::Button, QColor(255, 192, 128));
    b->setPalette(p);
    b->installEventFilter(screen);
    return b;
}

QFont reportFont(double size, bool bold)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(size);
    f.setBold(bold);
    return f;
}

// A 12-point report font, with the screen filtering the box's events like the buttons.
QLineEdit *reportBox(QWidget *screen, const char *name, int left, int top, int width, int height)
{
    auto *b = placed<QLineEdit>(screen, name, left, top, width, height);
    b->setFont(reportFont(12));
    b->installEventFilter(screen);
    return b;
}

// Focus arriving on the quit button quits. The quit is deferred through db::later, and only while
// the screen is visible and not already leaving. The focus event is consumed either way.
bool quitOnFocus(QWidget *screen, QObject *obj, QEvent *e, QObject *quitButton, bool leaving,
                 const std::function<void()> &quit)
{
    if (obj != quitButton || e->type() != QEvent::FocusIn)
        return false;
    if (screen->isVisible() && !leaving)
        db::later(screen, quit);
    return true;
}

bool receivedDateKey(QKeyEvent *k, QLineEdit *ref, QLineEdit *date, QuickDateBox *typedDate, QLineEdit *name,
                     const QString &testName, bool nameFromStart)
{
    switch (k->key()) {
    case Qt::Key_Up:
        ref->setFocus();
        return true;
    case Qt::Key_Down:
        name->setFocus();
        return true;
    case Qt::Key_F7:
        pv().RDT_PREFILL = false;
        date->clear();
        return true;
    // Enter with an empty date stays in place for HISTROPATH and CULTURE only. Otherwise it moves
    // to the name, at its start when `nameFromStart` is set.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((testName == QLatin1String("HISTROPATH") || testName == QLatin1String("CULTURE")) && date->text().isEmpty())
            return true;
        if (nameFromStart)
            name->setCursorPosition(0);
        name->setFocus();
        return true;
    default:
        break;
    }
    // Backspace and Delete are consumed, leaving the date as it is. Other non-character keys go on
    // (false).
    if (!isTypedCharacter(k))
        return k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete;
    // Any character opens the typed-date box over the date box.
    date->hide();
    typedDate->setText(k->text());
    typedDate->open();
    typedDate->setCursorPosition(typedDate->text().size());
    return true;
}

// Q on Print or Save moves focus to Quit. Enter on Print moves focus to Save rather than printing,
// and Enter on any other button clicks it.
bool reportButtonKey(QPushButton *button, QKeyEvent *k, QPushButton *print, QPushButton *save, QPushButton *quit)
{
    const QString t = k->text();
    const bool quitKey = t == QLatin1String("q") || t == QLatin1String("Q");
    if ((button == print || button == save) && quitKey) {
        quit->setFocus();
        return true;
    }
    if (!isEnterKey(k))
        return false;
    if (button == print)
        save->setFocus();
    else
        button->click();
    return true;
}

} // namespace textreports
