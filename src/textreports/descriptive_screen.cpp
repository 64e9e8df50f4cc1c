/*
 * Runs the screen where a descriptive (free-text) report is typed, saved and printed for one
 * visit, chosen by reference number and date. formLoad takes the hand-over from ProcessValues,
 * fills the findings grid MF3 from the test's catalogue, and only then calls loadVisit, because
 * loadVisit uses the catalogue's code in T_CODE. loadVisit reads the saved report and the bill,
 * and records the visit in m_loaded. m_untouched holds a currentReport snapshot taken after each
 * load or save, and m_storedAsRead holds the stored report as last read; comparing the screen
 * against these two decides unsaved work and how a save lays over changes stored elsewhere.
 * Printing and preview always go through saveReport first.
 */
#include "textreports/descriptive_screen.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "data/settings.h"
#include "results/day_bills.h"
#include "textreports/descriptive_print.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_report_common.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace textreports;

namespace {

// Column 0 holds the row numbers; columns 1 to 6 hold description, value, normal value, type, unit
// and mark, as written by loadCatalogue and read by currentReport.
constexpr int GRID_COLS = 7;

// The header a saved report carries, none without one.
std::optional<results::BillHeader> savedHeader(const std::optional<SavedDescReport> &saved)
{
    if (!saved)
        return std::nullopt;
    // Only title, name, age and unit/sex come from the saved report; the fifth header field is
    // left empty.
    return results::BillHeader{saved->title, saved->name, saved->age, saved->unitSex, QString()};
}
// Back colour of MF3's fixed heading row and row-number column.
const QColor GRID_FIXED(192, 255, 192);

// The investigation of the last opening that found the test; it outlives
// the screen.
QString &rememberedInvestigation()
{
    // A function-local static, so the value outlives every screen instance. loadCatalogue writes
    // it only when the test is found, so a test that is not found still shows the last
    // investigation that was found.
    static QString tiv;
    return tiv;
}

QFont boxFont() { return reportFont(12); }

QFont labelFont() { return reportFont(9.75, true); }

} // namespace

// The controls are built here, so every widget exists before formLoad or formActivate runs.
FRMGN::FRMGN()
{
    setObjectName("FRMGN");
    setWindowTitle(QStringLiteral("REPRT - VARNOLAB"));
    setBackground(this, SCREEN_BACKGROUND);
    buildControls();
}

void FRMGN::buildControls()
{
    auto label = [this](const char *name, int l, int t, int w, int h, const char *text) {
        auto *lb = placed<QLabel>(this, name, l, t, w, h, QString::fromLatin1(text));
        lb->setFont(labelFont());
        return lb;
    };
    auto box = [this](const char *name, int l, int t, int w, int h) { return reportBox(this, name, l, t, w, h); };
    auto list = [this](const char *name, int l, int t, int w, int h) {
        auto *lw = placed<QListWidget>(this, name, l, t, w, h);
        lw->setFont(boxFont());
        // Each list sends its events through this screen's event filter, and each starts hidden.
        lw->installEventFilter(this);
        lw->hide();
        return lw;
    };
    label("Label1", 120, 0, 700, 372, "Date");
    TXTRDT = placed<MaskedDateBox>(this, "TXTRDT", 840, 0, 1455, 492);
    TXTRDT->setFont(boxFont());
    TXTRDT->installEventFilter(this);
    label("Label2", 2400, 0, 900, 372, "Ref No.");
    TXTREF = box("TXTREF", 3360, 0, 1935, 492);
    txtmr = box("txtmr", 5400, 0, 1000, 492);
    label("Label3", 6600, 0, 900, 372, "Name");
    txtname = box("txtname", 7560, 0, 3615, 492);
    QLabel *ageCaption = label("Label4", 11280, 0, 900, 372, "Age/Serx");
    txtage = box("txtage", 12240, 0, 600, 492);
    // The caption is fitted using txtage's x position, so txtage must already be placed when this
    // runs.
    fitText(ageCaption, ageCaption->text(), 4, txtage->x() - 2);
    txtyfm = box("txtyfm", 12840, 0, 1200, 492);
    label("Label5", 120, 600, 1800, 372, "Specimen");
    TXTSPECI = box("TXTSPECI", 2040, 600, 6012, 492);
    label("Label6", 120, 1200, 1800, 372, "Investigation");
    TXTINV = box("TXTINV", 2040, 1200, 6012, 420);
    TXTINV->setMaxLength(250);
    label("Label7", 120, 1680, 1800, 372, "TO");
    TXTDR = placed<QLineEdit>(this, "TXTDR", 2040, 1680, 6012, 420);
    TXTDR->setFont(boxFont());
    label("Label8", 8160, 1680, 2400, 372, "F3 ADD DOCTOR");
    label("Label9", 8400, 600, 1300, 372, "Rece Date");
    txtcdt = box("txtcdt", 9720, 600, 1800, 492);
    // Findings heading box; its text is part of currentReport as heading, so editing it counts as
    // unsaved work.
    Text1 = box("Text1", 120, 2160, 7935, 492);
    Text1->setText(QStringLiteral("FINDINGS:"));
    QFont bold = boxFont();
    bold.setBold(true);
    Text1->setFont(bold);

    // Findings grid: one fixed heading row and a fixed row-number column; loadCatalogue may grow
    // it past LINES + 1 rows.
    MF3 = placed<FlexGrid>(this, "MF3", 0, 2760, 15495, 5295);
    MF3->setFont(boxFont());
    // The in-grid editor is named separately so it can be found by name and placed in the tab
    // order below.
    MF3->editor()->setObjectName("TEXT2");
    MF3->setCols(GRID_COLS);
    MF3->setRows(LINES + 1);
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    MF3->setFixedBackColour(GRID_FIXED);

    auto button = [this](const char *name, int l, int w, const char *caption) {
        return reportButton(this, name, l, 8280, w, caption);
    };
    Command6 = button("Command6", 480, 1815, "PRINT PREVIEW");
    Command1 = button("Command1", 2400, 1215, "PRINT");
    Command2 = button("Command2", 3720, 975, "SAVE");
    Command3 = button("Command3", 4800, 975, "NEXT");
    Command5 = button("Command5", 5880, 1095, "CHANGE");
    Command4 = button("Command4", 7080, 1095, "&QUIT");
    label("Label10", 8400, 8160, 5400, 300, "PRESS F12 FOR BLANK  IN DOCTOR NAME");
    label("Label11", 8400, 8460, 3000, 300, "PRESS F7 DELETE DATE");
    label("Label12", 11400, 8460, 3600, 300, "PRESS F10 TO GO PRINT MODE");

    List1 = list("List1", 5400, 600, 1200, 2000);
    // The first choice is a single space.
    List1->addItems({" ", "Mr. ", "Mrs. ", "Miss ", "Mohd. ", "Baby ", "Master ", "Sister "});
    List2 = list("List2", 12000, 480, 1200, 900);
    List2->addItems(AGE_UNITS);
    List3 = list("List3", 12840, 480, 800, 700);
    List3->addItems({"/M", "/F"});
    // The day's bill list, filled and shown only by datamf2 and hidden again by loads.
    MF2 = placed<FlexGrid>(this, "MF2", 8400, 600, 6015, 4215);
    MF2->setCols(4);
    MF2->setRows(2000);
    MF2->setFixedRows(1);
    MF2->setFixedCols(1);
    MF2->setColWidthTwips(0, 200);
    MF2->setColWidthTwips(1, 1100);
    MF2->setColWidthTwips(2, 1500);
    MF2->setColWidthTwips(3, 3000);
    MF2->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    MF2->installEventFilter(this);
    DLIST = list("DLIST", 8280, 3360, 3255, 4260);
    // Hidden holders: TXTRP takes the catalogue print name, T_CODE the test code, and P_FILE the
    // print database path.
    TXTRDTW = placed<QLineEdit>(this, "TXTRDTW", 120, 9000, 1215, 375);
    TXTRDTW->hide();
    TXTRP = placed<QLineEdit>(this, "TXTRP", 1440, 9000, 3000, 375);
    TXTRP->hide();
    T_CODE = placed<QLineEdit>(this, "T_CODE", 4560, 9000, 1000, 375);
    T_CODE->hide();
    P_FILE = placed<QLineEdit>(this, "P_FILE", 5640, 9000, 3000, 375);
    P_FILE->hide();
    TEXTA = placed<QLineEdit>(this, "TEXTA", 8760, 9000, 1000, 375);
    TEXTA->hide();

    // Each neighbouring pair in this list is linked, so Tab follows the list in order, including
    // the grid editor and the hidden-by-default lists.
    const QList<QWidget *> order{TXTRDT, TXTREF, txtmr, List1, txtname, txtage, List2, List3, txtyfm, TXTSPECI,
                                 TXTINV, TXTDR, Command6, Command1, Command2, Command3, Command5, Command4,
                                 MF3, MF3->editor(), Text1, DLIST, txtcdt, MF2};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    enableFocusTint(this);

    // The cast gives the initializer list one element type; any edit clears the focus tint on that
    // box.
    for (QLineEdit *b : {static_cast<QLineEdit *>(TXTRDT), TXTREF, txtmr, txtname, txtage, txtyfm, TXTSPECI,
                         TXTINV})
        connect(b, &QLineEdit::textChanged, this, [b] { setFocusTint(b, false); });

    DoctorPickOptions options;
    options.wholeTextSearch = false;
    options.letterStartsSearch = true;
    options.emptyEnterMovesOn = true;
    options.entrySetsUnknownName = true;
    options.unmatchedStaysInBox = true;
    // The doctor box and DLIST are driven by ReportDoctorPick with these options; this screen
    // reads and sets its PICK_DR_NAME, DR_TEXT and PICK_ACCEPTED fields directly.
    doctorPick = new ReportDoctorPick(TXTDR, DLIST, options, this);
    doctorPick->onUp = [this] { TXTINV->setFocus(); };
    // After a doctor is chosen, the cursor moves to row 1, column 2, the first finding's value
    // cell.
    doctorPick->onChosen = [this] {
        MF3->closeEditor(false);
        MF3->setCurrentCell(1, 2);
        MF3->setFocus();
    };

    wireGrid();

    connect(Command1, &QPushButton::clicked, this, [this] { print(); });
    connect(Command6, &QPushButton::clicked, this, [this] { printPreview(); });
    // Focus moves to NEXT only when the save succeeds; true makes a refused report count as a
    // failure here.
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (saveReport(true))
            Command3->setFocus();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { next(); });
    connect(Command5, &QPushButton::clicked, this, [this] { change(); });
    connect(Command4, &QPushButton::clicked, this, [this] { quit(); });
}

void FRMGN::formLoad()
{
    ProcessValues &p = pv();
    // The hand-over is taken once, so a later read gets nothing left from this opening.
    const ProcessValues::HandOver handed = p.takeHandOver();
    m_fromReportList = handed.fromReportList;
    QDate date = QDate::currentDate();
    // From the report list, the row's day replaces today when it parses as a valid date; otherwise
    // today stays.
    if (handed.fromReportList) {
        const QDate reportDate = descDate(handed.rowDay);
        if (reportDate.isValid())
            date = reportDate;
    }
    TXTRDT->setDate(date);
    // The reference handed over; the patient block comes from its visit.
    TXTREF->setText(handed.refNo);
    p.OVERTYPE_FLAG = true;
    p.WORD_PICKED = false;
    context.takeTestName();
    // Must precede loadVisit, which passes T_CODE's text to billOfVisit.
    loadCatalogue();
    if (!doctorPick->load())
        msg(QStringLiteral("ERROR THE DOCTOR LIST COULD NOT BE READ"));
    loadSignatories();
    QString error;
    // When the print database cannot be used, P_FILE is left empty and the error text is not
    // shown.
    if (!db::usePrintDatabaseFromSettings(&error))
        P_FILE->clear();
    else
        P_FILE->setText(db::printPath());
    // The doctor pick state starts fresh for each opening.
    doctorPick->DR_MATCH_TEXT.clear();
    doctorPick->PICK_ACCEPTED = false;
    DLIST->hide();
    MF2->hide();
    MF3->closeEditor(false);
    TXTRDT->setFocus();
    // Opened with a reference: that visit, from the report list its report
    // of that day. The cursor stays in the date box, where the keys begin.
    if (!TXTREF->text().trimmed().isEmpty())
        loadVisit(handed.fromReportList ? VisitRoad::ReportList : VisitRoad::HandedOver, handed.billDay);
    // Whatever was loaded becomes the baseline, so an opening alone never counts as unsaved work.
    markUntouched();
}

void FRMGN::formActivate() { placeScreen(1, 1, 16000, 12000); }

void FRMGN::loadCatalogue()
{
    ProcessValues &p = pv();
    QString error;
    const DescCatalogue c = readCatalogue(context.testName, &error);
    // A read error is shown, but loading goes on with whatever c holds.
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    if (c.found) {
        // When not found, only TXTRP is cleared; T_CODE keeps its previous text.
        T_CODE->setText(c.code.value_or(QString()));
        rememberedInvestigation() = c.investigation;
        TXTRP->setText(c.printName);
    } else {
        TXTRP->clear();
    }
    TXTINV->setText(rememberedInvestigation());

    FlexGrid::Batch batch(MF3);
    // The grid never shrinks below LINES rows; for example, a catalogue showing LINES + 3 lines
    // gives LINES + 4 rows, row 0 being the headings.
    const int shown = int(linesToShow(c.lines, LINES));
    MF3->setRows(std::max(LINES, shown) + 1);
    for (int r = 1; r < MF3->rows(); ++r)
        MF3->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
    // The first two headings are also kept in ProcessValues' WORD_PICK slots 1 and 2.
    p.WORD_PICK[1] = QStringLiteral("DESCRIPTION");
    p.WORD_PICK[2] = QStringLiteral("VALUE");
    MF3->setRowTexts(0, {p.WORD_PICK[1], p.WORD_PICK[2], QStringLiteral("NORMAL VALUE"), QStringLiteral("TYPE"),
                         QStringLiteral("UNIT"), QStringLiteral("MARK")},
                     1);
    MF3->setColWidthTwips(0, 500);
    MF3->setColWidthTwips(1, 11500);
    MF3->setColWidthTwips(2, 2500);
    // Runs after the fixed widths, so it can only widen columns for their headings.
    MF3->widenToHeadings();
    // Grid row r takes catalogue line r - 1; only the first `shown` lines are written.
    for (int r = 1; r <= shown; ++r) {
        const DescLine &l = c.lines[size_t(r) - 1];
        MF3->setRowTexts(r, {l.description, l.value, l.range, l.type, l.unit, l.marker}, 1);
    }
}

void FRMGN::loadSignatories()
{
    QString error;
    if (!context.readSignatories(NullField::KeepsValue, &error))
        msg(db::errorMessage(error));
}

// Snapshot of everything that counts for saving: boxes, loaded bill identity, signatories and grid
// rows 1 to rows - 1, columns 1 to 6. It is compared with m_untouched to detect unsaved work, so a
// field left out of it never counts as changed.
DescReport FRMGN::currentReport() const
{
    DescReport r;
    r.refNo = TXTREF->text();
    r.recDate = TXTRDT->text();
    r.title = txtmr->text();
    r.name = txtname->text();
    r.age = txtage->text();
    r.unitSex = txtyfm->text();
    r.specimen = TXTSPECI->text();
    r.inv = TXTINV->text();
    r.doctor = TXTDR->text();
    r.receivedDate = txtcdt->text();
    r.heading = Text1->text();
    r.testName = context.testName;
    r.pickedDoctor = doctorPick->PICK_DR_NAME;
    r.billNo = m_loaded.billNo();
    r.billDay = m_loaded.billDay();
    r.billId = m_loaded.billId();
    r.keptBillId = m_loaded.keptBillId();
    r.billShown = m_loaded.shown();
    for (int row = 1; row < MF3->rows(); ++row)
        r.lines.push_back({MF3->textMatrix(row, 1), MF3->textMatrix(row, 2), MF3->textMatrix(row, 3),
                           MF3->textMatrix(row, 4), MF3->textMatrix(row, 5), MF3->textMatrix(row, 6)});
    r.sig1 = context.sig1;
    r.sig2 = context.sig2;
    return r;
}

void FRMGN::loadVisit(VisitRoad road, const QDate &billDay)
{
    setFocusTint(TXTREF, false);
    const QString refText = TXTREF->text();
    const QString dateText = TXTRDT->text();
    const auto ref = descRefNumber(refText);
    // The visit on the screen already: the typed report stays, under its
    // bill and the bill's header as they stand now, and the findings come
    // back from the day's bills.
    if (m_loaded.is(refText, dateText)) {
        MF2->hide();
        // Never retaken where its bill or report no longer stands.
        if (const QString where = followElsewhere(); !where.isEmpty()) {
            msg(results::BILL_CHANGED_START + QStringLiteral(". ") + where);
            return;
        }
        // Taken before the bill is retaken, so followBill can tell a screen left as read from one
        // with typing.
        const bool untouched = currentReport() == m_untouched;
        // The saved report's header against the bill's, as on any load.
        QString error;
        std::optional<SavedDescReport> saved;
        // The saved report is read only when the reference parses and the date is valid; otherwise
        // saved stays empty.
        if (ref && TXTRDT->date().isValid())
            saved = loadDescReport(*ref, context.testName, TXTRDT->date(), &error);
        if (!error.isEmpty()) {
            msg(db::errorMessage(error));
            return;
        }
        // On success, followBill moves the baseline to the bill as it now stands.
        if (takeHeldVisitAgain(m_loaded, refText, ref, T_CODE->text(), doctorPick, [this, &saved](const BillLine &bill) {
                showHeader(headerToShow(bill.header(), savedHeader(saved)));
            }))
            followBill(untouched);
        return;
    }
    const QDate date = TXTRDT->date();
    QString error;
    std::optional<SavedDescReport> saved;
    HeldBill held;
    if (ref && date.isValid()) {
        saved = loadDescReport(*ref, context.testName, date, &error);
        // The bill a saved report keeps, or its own patient's; else the
        // reference's bill of the test.
        SavedReportBill kept;
        // With a saved report, the bill search is given that report's bill id and a predicate that
        // accepts a bill line for the same patient by name and age.
        if (saved)
            kept = {saved->billId, saved->name, [&saved](const BillLine &bill) {
                        return samePatient(bill.name, bill.age, saved->name, saved->age);
                    }};
        // The bill is looked up only when reading the saved report raised no error.
        if (error.isEmpty())
            held = billOfVisit(*ref, date, T_CODE->text(), context.testName, saved ? &kept : nullptr, billDay,
                               &error);
    }
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    // A bill that still bills the test; a saved report whose bill stands but
    // no longer bills it is read as saved, under that bill: every act asks it.
    const BillLine *bill = held.line && !held.testDropped ? &*held.line : nullptr;
    if (!visitFound(bill != nullptr, saved.has_value(), road)) {
        // A visit handed over without this test: the screen stays as a fresh one.
        if (road == VisitRoad::HandedOver)
            TXTREF->clear();
        return;
    }
    MF2->hide();
    m_storedAsRead = saved;
    // Without a bill line, the bill number, id and day are recorded as 0 and an invalid date.
    m_loaded.take(refText, dateText, held.line ? held.line->billNo : 0, held.line ? held.line->billDate : QDate(),
                  held.line ? held.line->billId : 0, held.shown, held.keptBillId);
    if (held.testDropped)
        m_loaded.markTestDropped();
    // The visit this screen holds is handed to the report screens opened next.
    pv().handOverVisit(refText, m_loaded.billDay());
    // The cursor on the first line's finding, ready for it.
    MF3->setCurrentCell(1, 2);
    if (saved) {
        showSaved(*saved);
        // The grid takes focus only when the reference was typed; other roads leave the cursor
        // where formLoad put it.
        if (road == VisitRoad::Typed)
            MF3->setFocus();
    }
    // One header: the saved one put back, the bill's where they differ and
    // the operator takes it.
    if (bill)
        showHeader(headerToShow(bill->header(), savedHeader(saved)));
    // The visit's doctor: its bill's as the bill stands now.
    doctorPick->takeLoadedDoctor(loadedDoctor(bill ? std::optional<QString>(bill->doctor) : std::nullopt,
                                              saved ? std::optional<QString>(saved->doctor) : std::nullopt));
    markUntouched();
}

void FRMGN::showHeader(const results::BillHeader &header)
{
    // A blank title on the bill overwrites the title box only when that box is blank too; name,
    // age and unit/sex are always replaced.
    if (!header.title.trimmed().isEmpty() || txtmr->text().trimmed().isEmpty())
        txtmr->setText(header.title);
    txtname->setText(header.name);
    txtage->setText(header.age);
    txtyfm->setText(header.unitSex);
}

// Untouched: the whole screen becomes the new baseline. Otherwise only the baseline's bill fields
// follow m_loaded, so the typed differences still count as unsaved while the bill change alone
// does not.
void FRMGN::followBill(bool untouched)
{
    if (untouched) {
        markUntouched();
        return;
    }
    m_untouched.billNo = m_loaded.billNo();
    m_untouched.billDay = m_loaded.billDay();
    m_untouched.billShown = m_loaded.shown();
}

bool FRMGN::takeReportAsStored(const DescReport &paged)
{
    const DescReport mine = currentReport();
    const std::optional<qint64> ref = descRefNumber(mine.refNo);
    // The page must match the screen on reference, report date, test name and bill id; any
    // mismatch, or a reference that does not parse, returns false untouched.
    if (!ref || ref != descRefNumber(paged.refNo) || descDate(mine.recDate) != descDate(paged.recDate)
        || mine.testName != paged.testName || mine.billId != paged.billId)
        return false;
    QString why;
    const auto now = loadDescReport(*ref, mine.testName, descDate(mine.recDate), &why);
    // A read error or no stored report leaves the screen as it is.
    if (!why.isEmpty() || !now)
        return false;
    // Laid over as a save lays it: a box or line left as read shows what is
    // stored; one typed since stays, and the next save lays it over by the
    // same rule.
    const bool untouched = mine == m_untouched;
    showReport(withStoredLaidOver(mine, DescAsRead{m_untouched, m_storedAsRead}, now));
    // Only a screen left as read takes the stored report as its new as-read copy and baseline.
    if (untouched) {
        m_storedAsRead = now;
        markUntouched();
    }
    return true;
}

void FRMGN::takeBillAsItStands()
{
    const bool untouched = currentReport() == m_untouched;
    const QString refText = m_loaded.refText();
    // Retakes the held bill and shows its header; on success the baseline follows as in
    // followBill.
    if (takeHeldVisitAgain(m_loaded, refText, descRefNumber(refText), T_CODE->text(), doctorPick,
                           [this](const BillLine &bill) { showHeader(bill.header()); }, false)) {
        followBill(untouched);
        return;
    }
    // A report reopened after its bill dropped the test stays to be read.
    if (m_loaded.testDropped())
        return;
    // Its bill no longer carries the test: nothing of it is saved or printed.
    m_loaded.clear();
    pv().handOverVisit(QString(), QDate());
}

QString FRMGN::followElsewhere()
{
    const bool untouched = currentReport() == m_untouched;
    // When the visit is followed elsewhere, the lambda writes the new reference and day into the
    // boxes and returns their text; a non-empty result names where it went.
    const QString where = followVisitElsewhere(
        m_loaded, QStringLiteral("PERG_DT"), T_CODE->text(), context.testName, descRefNumber(TXTREF->text()),
        TXTRDT->date(), doctorPick,
        [this](qint64 ref, const QDate &day) {
            TXTREF->setText(QString::number(ref));
            TXTRDT->setDate(day);
            return std::pair{TXTREF->text(), TXTRDT->text()};
        },
        [this](const BillLine &bill) { showHeader(bill.header()); });
    if (!where.isEmpty())
        followBill(untouched);
    return where;
}

void FRMGN::tellRefusedVisit(const QString &why)
{
    const QString where = followElsewhere();
    // The refusal reason gets the new location appended only when the visit was followed
    // elsewhere.
    msg(where.isEmpty() ? why : why + QStringLiteral(". ") + where);
}

void FRMGN::markUntouched() { m_untouched = currentReport(); }

// An open grid editor counts as unsaved work even when no committed text differs.
bool FRMGN::holdsUnsavedWork() const { return MF3->editorOpen() || currentReport() != m_untouched; }

void FRMGN::showSaved(const SavedDescReport &saved)
{
    txtmr->setText(saved.title);
    txtname->setText(saved.name);
    txtage->setText(saved.age);
    txtyfm->setText(saved.unitSex);
    TXTSPECI->setText(saved.specimen);
    TXTINV->setText(saved.inv);
    FlexGrid::Batch batch(MF3);
    // Rows below 1 are skipped; a row beyond the grid grows it. For example, row LINES + 2 on a
    // grid of LINES + 1 rows gives LINES + 3 rows, with the new rows numbered.
    for (const SavedLine &l : saved.lines) {
        if (l.row < 1)
            continue;
        if (l.row >= MF3->rows()) {
            const int old = MF3->rows();
            MF3->setRows(l.row + 1);
            for (int r = old; r < MF3->rows(); ++r)
                MF3->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
        }
        // Only description, value and mark are restored; normal value, type and unit stay as the
        // catalogue set them.
        MF3->setTextMatrix(l.row, 1, l.description);
        MF3->setTextMatrix(l.row, 2, l.value);
        MF3->setTextMatrix(l.row, 6, l.marker);
    }
}

void FRMGN::showReport(const DescReport &report)
{
    txtmr->setText(report.title);
    txtname->setText(report.name);
    txtage->setText(report.age);
    txtyfm->setText(report.unitSex);
    TXTSPECI->setText(report.specimen);
    TXTINV->setText(report.inv);
    // The doctor text and pick are put back through doctorPick, which redraws the box.
    doctorPick->DR_TEXT = report.doctor;
    doctorPick->PICK_DR_NAME = report.pickedDoctor;
    doctorPick->showDoctorText();
    FlexGrid::Batch batch(MF3);
    // The grid grows when the lines do not fit below the heading: 12 lines on a grid of 11 rows
    // gives 13 rows.
    if (int(report.lines.size()) >= MF3->rows()) {
        const int old = MF3->rows();
        MF3->setRows(int(report.lines.size()) + 1);
        for (int r = old; r < MF3->rows(); ++r)
            MF3->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
    }
    for (size_t i = 0; i < report.lines.size(); ++i) {
        const int row = int(i) + 1;
        MF3->setTextMatrix(row, 1, report.lines[i].description);
        MF3->setTextMatrix(row, 2, report.lines[i].value);
        MF3->setTextMatrix(row, 6, report.lines[i].marker);
    }
}

void FRMGN::datamf2()
{
    MF2->show();
    MF2->raise();
    QString error;
    // A fill error is shown, but the list stays up with the cursor at row 1, column 1.
    if (!results::fillDayBills(MF2, TXTRDT->date(), &error))
        msg(db::errorMessage(error));
    MF2->setCurrentCell(1, 1);
}

// Empty boxes get a space, and txtcdt two spaces; the title and unit/sex are tested untrimmed,
// while specimen and investigation are tested trimmed.
void FRMGN::applyBlankDefaults()
{
    if (txtmr->text().isEmpty())
        txtmr->setText(QStringLiteral(" "));
    if (txtyfm->text().isEmpty())
        txtyfm->setText(QStringLiteral(" "));
    if (txtcdt->text().isEmpty())
        txtcdt->setText(QStringLiteral("  "));
    for (QLineEdit *b : {TXTSPECI, TXTINV})
        if (b->text().trimmed().isEmpty())
            b->setText(QStringLiteral(" "));
}

bool FRMGN::saveReport(bool refusalStops, results::VisitAct act)
{
    // Commit, blank defaults and snapshot run in this order, so the report saved holds the
    // finished edit and the defaults.
    commitEditor();   // the finding on the screen is the one saved
    applyBlankDefaults();
    const DescReport report = currentReport();
    // A report that may be saved goes only under the visit loaded: nothing is
    // stored or printed under another reference or day.
    if (saveRefusal(report).isEmpty()) {
        if (const QString refusal = unloadedVisitRefusal(m_loaded, report.refNo, report.recDate); !refusal.isEmpty()) {
            msg(refusal);
            return false;
        }
    }
    // The bill asked as it stands before anything is written.
    if (saveRefusal(report).isEmpty()) {
        bool changed = false;
        QString why;
        if (!billLetsActGo(m_loaded, report.refNo, act, &changed, &why)) {
            // A changed bill is retaken onto the screen; any other refusal may follow the visit
            // elsewhere.
            if (changed) {
                msg(why);
                takeBillAsItStands();
            } else {
                tellRefusedVisit(why);
            }
            return false;
        }
    }
    const rpt::RowSet rows = buildPrintRows(report, settings().D_END_RPT);
    QString error;
    if (!SAVE(rows, &error)) {
        msg(db::errorMessage(error));
        return false;
    }
    QString message;
    DescLaid laid;
    switch (SAVEP(report, &message, act, DescAsRead{m_untouched, m_storedAsRead}, &laid)) {
    case DescSaved::Saved:
        // What another counter stored on what was left here as read is
        // what the screen shows and prints.
        if (!(laid.report == report)) {
            showReport(laid.report);
            if (!SAVE(buildPrintRows(currentReport(), settings().D_END_RPT), &error)) {
                msg(db::errorMessage(error));
                return false;
            }
        }
        // After a save, the stored report as laid becomes the as-read copy and the screen the new
        // baseline.
        m_storedAsRead = laid.storedNow;
        markUntouched();
        return true;
    case DescSaved::ChangedThere:
        // Nothing stored: what was left as read shows what is stored now,
        // what was typed stays, and a save again stores it over what the
        // message named.
        showReport(laid.report);
        m_storedAsRead = laid.storedNow;
        // The baseline becomes the stored report as shown, so the boxes left as read count as
        // untouched and the typed ones count as unsaved.
        m_untouched = laid.storedShown;
        msg(message
            + QStringLiteral("THE SCREEN SHOWS WHAT YOU TYPED THERE, NOT SAVED, AND WHAT IS STORED NOW ELSEWHERE: "
                             "CORRECT IT AS IT SHOULD STAND AND SAVE AGAIN."));
        return false;
    case DescSaved::DeletedThere:
        // Nothing stored, what was typed stays: nothing is stored now, so a
        // save again stores it as a new report.
        msg(message);
        // With no stored report as read, the next save treats the report as new.
        m_storedAsRead.reset();
        return false;
    case DescSaved::Refused:
        // The report on the screen still prints; nothing is stored.
        msg(message);
        // SAVE passes true and gets false; print and preview pass false, so a refused report still
        // prints without being stored.
        return !refusalStops;
    case DescSaved::VisitMoved:
        tellRefusedVisit(message);
        return false;
    case DescSaved::BillChanged:
        msg(message);
        takeBillAsItStands();
        return false;
    case DescSaved::Failed:
        msg(db::errorMessage(message));
        return false;
    }
    // Reached only for a value outside the cases above.
    return false;
}

void FRMGN::print()
{
    // The choice between print and preview is this screen's own.
    if (!saveReport(false, results::VisitAct::Print)) {
        // Refused: the cursor stays on PRINT, never on NEXT, which would
        // clear what was typed.
        Command1->setFocus();
        return;
    }
    const DescReport report = currentReport();
    PRT1(report, buildPrintRows(report, settings().D_END_RPT), false);
    Command3->setFocus();
}

void FRMGN::printPreview()
{
    if (!saveReport(false, results::VisitAct::Print)) {
        Command1->setFocus();
        return;
    }
    const DescReport report = currentReport();
    const rpt::RowSet rows = buildPrintRows(report, settings().D_END_RPT);
    // The print mode setting chooses between the layout preview, which may retake the bill or the
    // stored report while open, and printing through the print database.
    if (previewsOnLayout(settings().D_PRINT_MOD)) {
        previewPrintsWhileStored(this, PRT1(report, rows, true), report, &FRMGN::takeBillAsItStands,
                                 &descReportAtPrint, &FRMGN::takeReportAsStored);
        Command1->setFocus();
    } else {
        printThroughPrintDatabase(report, rows);
        Command3->setFocus();
    }
}

void FRMGN::NE()
{
    // Clears only description and value; normal value, type, unit and mark stay in the grid.
    FlexGrid::Batch batch(MF3);
    for (int r = 1; r < MF3->rows(); ++r) {
        MF3->setTextMatrix(r, 1, QString());
        MF3->setTextMatrix(r, 2, QString());
    }
    // The cursor goes to the last row's value cell.
    MF3->setCurrentCell(MF3->rows() - 1, 2);
}

// Clears the findings, reference, name, age and doctor, drops the loaded visit and the hand-over,
// and makes the emptied screen the baseline; the date, title, specimen and investigation are kept
// for the next patient.
void FRMGN::next()
{
    NE();
    pv().handOverVisit(QString(), QDate());
    doctorPick->DR_TEXT.clear();
    TXTREF->clear();
    txtname->clear();
    txtage->clear();
    doctorPick->showDoctorText();
    m_loaded.clear();
    m_storedAsRead.reset();
    markUntouched();
    TXTREF->setCursorPosition(0);
    TXTREF->setFocus();
    doctorPick->PICK_ACCEPTED = false;
}

void FRMGN::change() { TXTREF->setFocus(); }

void FRMGN::quit() { leave(); }

// Returns true only when the operator confirms and the screen is left.
bool FRMGN::ES_CALL2()
{
    if (!ask(QStringLiteral("DO WANT TO QUIT ")))
        return false;
    leave();
    return true;
}

void FRMGN::leave()
{
    // m_leaving and m_fromReportList go to leaveReportScreen along with the functions it may call
    // to close the report list or utilities and show the main menu.
    leaveReportScreen(this, m_leaving, m_fromReportList, closeReportList, closeUtilities, showMainMenu);
}
