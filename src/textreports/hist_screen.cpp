#include "textreports/hist_screen.h"

#include "common/text.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "results/result_tables.h"
#include "results/word_picker.h"
#include "textreports/descriptive_report.h"
#include "textreports/hist_print.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_report_common.h"
#include "textreports/text_result_grid.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTime>

#include <map>

using namespace textreports;

namespace {

// The bill's header as this screen shows it: the name, and the age with its
// unit and sex in one box.
results::BillHeader histHeader(const results::BillHeader &bill)
{
    results::BillHeader h;
    h.name = bill.name;
    h.age = (bill.age.trimmed() + QLatin1Char(' ') + bill.unitSex.trimmed()).trimmed();
    return h;
}

// The header a stored report carries, none without one.
std::optional<results::BillHeader> storedHeader(const std::optional<textreports::StoredHistReport> &stored)
{
    if (!stored)
        return std::nullopt;
    results::BillHeader h;
    h.name = stored->header.name;
    h.age = stored->header.age;
    return h;
}

constexpr int GRID_ROWS = 20;   // heading row and 19 lines
constexpr int GRID_COLS = 7;

// The investigation of the last load that found one; it outlives the screen.
QString &rememberedDV()
{
    static QString dv;
    return dv;
}

QFont boxFont() { return reportFont(12); }

QFont labelFont(double size = 9.75) { return reportFont(size, size > 9); }

QString specimenFor(const QString &testName)
{
    if (testName == QLatin1String("C.S.F") || testName == QLatin1String("BIOCHEM")
        || testName == QLatin1String("WIDAL"))
        return QStringLiteral("BLOOD");
    if (testName == QLatin1String("CULTURE") || testName == QLatin1String("GENERAL")
        || testName == QLatin1String("HISTOPATH"))
        return {};
    return testName;
}

QString orBlank(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

using txt::trimLeft;

} // namespace

FRMHIST::FRMHIST()
{
    setObjectName("FRMHIST");
    setWindowTitle(QStringLiteral("REPORT"));
    setBackground(this, SCREEN_BACKGROUND);
    buildControls();
}

void FRMHIST::buildControls()
{
    auto label = [this](const char *name, int l, int t, int w, int h, const char *text, double size = 9.75) {
        auto *lb = placed<QLabel>(this, name, l, t, w, h, QString::fromLatin1(text));
        lb->setFont(labelFont(size));
        return lb;
    };
    auto box = [this](const char *name, int l, int t, int w, int h) { return reportBox(this, name, l, t, w, h); };
    Label1 = label("Label1", 360, 0, 852, 372, "Ref No.");
    TXTREF = box("TXTREF", 1320, 0, 1812, 492);
    Label2 = label("Label2", 3360, 0, 975, 375, "Rece On.");
    TXTRDT = box("TXTRDT", 4560, 0, 1212, 492);
    Label3 = label("Label3", 6120, 0, 735, 255, "Name");
    // "Rece On." shows a whole date in the box's 12 pt face.
    fitText(TXTRDT, QStringLiteral("00/00/0000"), 12, Label3->x() - 4);
    txtname = box("txtname", 7080, 0, 3615, 492);
    Label15 = label("Label15", 10920, 0, 1095, 255, "Age/Serx", 8.25);
    txtage = box("txtage", 12120, 0, 1215, 375);
    Label4 = label("Label4", 360, 600, 1212, 372, "Specimen");
    TXTSPECI = box("TXTSPECI", 2280, 600, 6012, 492);
    Label5 = label("Label5", 360, 1200, 1572, 372, "Investigation");
    TXTINV = box("TXTINV", 2280, 1200, 6012, 372);
    TXTINV->setMaxLength(250);
    Label6 = label("Label6", 360, 1680, 972, 372, "TO");
    TXTDR = box("TXTDR", 2280, 1680, 6012, 420);
    TXTDR->setMaxLength(250);
    Label7 = label("Label7", 8400, 1800, 2652, 372, "F3 ADD DOCTOR");
    Text1 = box("Text1", 240, 2160, 5655, 288);
    Text5 = box("Text5", 240, 3275, 3732, 420);
    Text3 = box("Text3", 240, 4560, 5292, 372);
    MF3 = placed<FlexGrid>(this, "MF3", 240, 5880, 14172, 1812);
    MF3->setFont(boxFont());
    MF3->editor()->setObjectName("TEXT2");
    Label11 = label("Label11", 9120, 7800, 5175, 375, "PRESS F12 FOR BLANK  IN DOCTOR NAME");
    auto button = [this](const char *name, int l, int w, const char *caption) {
        return reportButton(this, name, l, 8160, w, caption);
    };
    Command6 = button("Command6", 120, 1815, "PRINT PREVIEW");
    Command1 = button("Command1", 2040, 1215, "PRINT");
    Command2 = button("Command2", 3360, 975, "SAVE");
    Command3 = button("Command3", 4440, 975, "NEXT");
    Command5 = button("Command5", 5520, 1095, "CHANGE");
    Command4 = button("Command4", 6720, 1095, "&QUIT");
    Label8 = label("Label8", 9000, 8160, 2535, 375, "PRESS F7 DELETE DATE", 8.25);
    Label9 = label("Label9", 9000, 8520, 4695, 375, "PRESS F10 TO GO IN PRINT MODE", 8.25);
    Label10 = label("Label10", 9000, 8760, 5415, 375, "PRESS F11 TO MOVE ONE WINDOW TO ANOTHER", 8.25);
    TXTRP = placed<QLineEdit>(this, "TXTRP", 0, 9120, 5535, 375);
    TXTRP->hide();
    TXTRDTW = placed<QuickDateBox>(this, "TXTRDTW", 120, 9840, 1215, 375, TXTRDT);
    TXTRDTW->setFont(boxFont());
    TXTRDTW->setNext(txtname);
    DLIST = placed<QListWidget>(this, "DLIST", 7320, 120, 3255, 4260);
    DLIST->setFont(boxFont());

    // Tab order as designed.
    const QList<QWidget *> order{TXTREF, TXTSPECI, TXTINV, TXTDR, Command6, Command1, Command2,
                                 Command3, Command5, Command4, Text1, Text5, Text3, MF3->editor(),
                                 MF3, TXTRDTW, DLIST, txtage, txtname, TXTRDT};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    enableFocusTint(this);
    for (QLineEdit *b : {TXTREF, TXTRDT, txtname, txtage, TXTSPECI, TXTINV, TXTDR})
        connect(b, &QLineEdit::textChanged, this, [b] { setFocusTint(b, false); });
    // A date taken in the typed-date box loads the visit of that day.
    connect(TXTRDTW, &QuickDateBox::dateTaken, this, [this] { loadVisit(); });

    DoctorPickOptions pickOptions;
    doctorPick = new ReportDoctorPick(TXTDR, DLIST, pickOptions, this);
    doctorPick->onUp = [this] { TXTINV->setFocus(); };
    doctorPick->onChosen = [this] { Text1->setFocus(); };

    grid = new TextResultGrid(MF3, TextGridOptions{}, this);
    grid->onPrintKey = [this] { Command1->setFocus(); };
    grid->onDoctorBlank = [this] {
        doctorPick->DR_TEXT.clear();
        doctorPick->showDoctorText();
        TXTDR->setFocus();
    };
    grid->openWordList = [this](QChar typed) {
        pv().TYPED_TEXT = QString(typed);
        FRMWI *picker = FRMWI::openFresh();
        // The grid takes the word when it gets the focus back.
        connect(picker, &Screen::screenClosed, this, [this] {
            activateWindow();
            MF3->setFocus();
        });
    };

    connect(Command2, &QPushButton::clicked, this, [this] {
        // Only once saved does NEXT take the focus: after a failed save a
        // further Enter tries the save again, never clears the report.
        if (SAVEP())
            Command3->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, [this] { print(); });
    connect(Command6, &QPushButton::clicked, this, [this] { printPreview(); });
    connect(Command3, &QPushButton::clicked, this, [this] { next(); });
    connect(Command5, &QPushButton::clicked, this, [this] { change(); });
    connect(Command4, &QPushButton::clicked, this, [this] { quit(); });
}

void FRMHIST::formLoad()
{
    ProcessValues &p = pv();
    context.takeTestName();
    doctorPick->PICK_ACCEPTED = false;
    // The reference handed over; the patient block comes from its visit.
    const ProcessValues::HandOver handed = p.takeHandOver();
    m_fromReportList = handed.fromReportList;
    TXTREF->setText(handed.refNo);
    QDate date = p.RDT_PREFILL ? QDate::currentDate() : QDate();
    if (handed.fromReportList && reportDate(handed.rowDay).isValid())
        date = reportDate(handed.rowDay);
    TXTRDT->setText(date.isValid() ? db::showDate(date) : QString());
    TXTSPECI->setText(specimenFor(context.testName));
    Text1->setText(QStringLiteral("SHORT HISTORY & CLINICAL FINDINGS"));
    Text5->setText(QStringLiteral("GROSS APPEARANCE"));
    Text3->setText(QStringLiteral("MICROSCOPIC APPEARANCE & DIGONOSIS"));
    loadCatalogue();
    if (!doctorPick->load())
        msg(QStringLiteral("ERROR THE DOCTOR LIST COULD NOT BE READ"));
    loadSignatories();
    loadLines();
    doctorPick->DR_MATCH_TEXT.clear();
    p.WORD_PICKED = false;
    DLIST->hide();
    MF3->closeEditor(false);
    TXTRDTW->hide();
    doctorPick->PICK_ACCEPTED = false;
    if (!TXTREF->text().trimmed().isEmpty())
        loadVisit(handed.fromReportList ? VisitRoad::ReportList : VisitRoad::HandedOver, handed.billDay);
    markUntouched();
    // The cursor where the keys go on: the date after a reference handed
    // over, else the reference.
    if (TXTREF->text().trimmed().isEmpty())
        TXTREF->setFocus();
    else
        TXTRDT->setFocus();
}

void FRMHIST::formActivate() { placeScreen(1, 1, 16000, 12000); }

void FRMHIST::loadCatalogue()
{
    QString error;
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT DV, PV, T_CODE FROM TNMK WHERE TEST_NAME = ?"),
                               {context.testName}, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    if (rows.empty()) {
        TXTINV->setText(rememberedDV());
        TXTRP->clear();
        return;
    }
    const db::Row &r = rows.front();
    m_testCode = db::text(r[2]);
    TXTINV->setText(orBlank(r[0]));
    TXTRP->setText(orBlank(r[1]));
    if (!r[0].isNull())
        rememberedDV() = r[0].toString();
}

void FRMHIST::loadSignatories()
{
    QString error;
    if (!context.readSignatories(NullField::KeepsValue, &error))
        msg(db::errorMessage(error));
}

void FRMHIST::loadLines()
{
    ProcessValues &p = pv();
    QString error;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE FROM TSDT "
                                              "WHERE TEST_NAME = ? ORDER BY T_CODE"),
                               {context.testName}, &error);
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    FlexGrid::Batch batch(MF3);
    MF3->setCols(GRID_COLS);
    MF3->setRows(std::max<int>(GRID_ROWS, int(rows.size()) + 1));
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    for (int r = 1; r < MF3->rows(); ++r)
        MF3->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
    p.WORD_PICK[1] = QStringLiteral("DESCRIPTION");
    p.WORD_PICK[2] = QStringLiteral("VALUE");
    p.WORD_PICK[3] = QStringLiteral("NORMAL VALUE");
    MF3->setRowTexts(0, {p.WORD_PICK[1], p.WORD_PICK[2], p.WORD_PICK[3], QStringLiteral("TYPE"),
                         QStringLiteral("UNIT"), QStringLiteral("MARK")},
                     1);
    const int widths[GRID_COLS] = {500, 1000, 6000, 1500, 600, 1500, 1000};
    for (int c = 0; c < GRID_COLS; ++c)
        MF3->setColWidthTwips(c, widths[c]);
    MF3->widenToHeadings();
    int r = 1;
    for (const db::Row &row : rows) {
        const QStringList texts{db::text(row[0]), db::text(row[1]), db::text(row[2]), orBlank(row[3]),
                                row[4].isNull() ? QStringLiteral(" ") : trimLeft(row[4].toString()),
                                orBlank(row[5])};
        MF3->setRowTexts(r++, texts, 1);
        for (int i = 0; i < 6; ++i)
            p.WORD_PICK[size_t(i) + 1] = texts[i];
    }
}

void FRMHIST::loadVisit(VisitRoad road, const QDate &billDay)
{
    const QString refText = TXTREF->text();
    const QString dateText = TXTRDT->text();
    const auto ref = refNumber(refText);
    // The visit on the screen already: what was typed stays, under its bill
    // and the bill's header as they stand now.
    if (m_loaded.is(refText, dateText)) {
        // Never retaken where its bill or report no longer stands.
        if (const QString where = followElsewhere(); !where.isEmpty()) {
            msg(results::BILL_CHANGED_START + QStringLiteral(". ") + where);
            return;
        }
        const bool untouched = currentReport() == m_untouched;
        // The saved report's header against the bill's, as on any load.
        QString error;
        std::optional<StoredHistReport> stored;
        const QDate day = reportDate(dateText);
        if (ref && day.isValid())
            stored = loadHistReport(*ref, day, context.testName, &error);
        if (!error.isEmpty()) {
            msg(db::errorMessage(error));
            return;
        }
        if (takeHeldVisitAgain(m_loaded, refText, ref, m_testCode, doctorPick, [this, &stored](const BillLine &bill) {
                showHeader(headerToShow(histHeader(bill.header()), storedHeader(stored)));
            }))
            followBill(untouched);
        return;
    }
    const QDate date = reportDate(dateText);
    if (!ref || !date.isValid())
        return;   // the save says what is missing
    QString error;
    std::optional<StoredHistReport> stored = loadHistReport(*ref, date, context.testName, &error);
    // The bill a saved report keeps, or its own patient's; else the
    // reference's bill of the department.
    HeldBill held;
    if (error.isEmpty()) {
        SavedReportBill kept;
        if (stored)
            kept = {stored->header.keptBillId, stored->header.name, [&stored](const BillLine &bill) {
                        const results::BillHeader h = histHeader(bill.header());
                        return samePatient(h.name, h.age, stored->header.name, stored->header.age);
                    }};
        held = billOfVisit(*ref, date, m_testCode, context.testName, stored ? &kept : nullptr, billDay, &error);
    }
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    // A bill that still bills the department; a saved report whose bill
    // stands but no longer bills it is read as saved, under that bill: every
    // act asks it.
    const BillLine *bill = held.line && !held.testDropped ? &*held.line : nullptr;
    if (!visitFound(bill != nullptr, stored.has_value(), road)) {
        // A visit handed over without this department: the screen stays as a fresh one.
        if (road == VisitRoad::HandedOver)
            TXTREF->clear();
        return;
    }
    if (stored)
        showSaved(*stored);
    m_storedAsRead = stored;
    // One header: the saved one put back, the bill's where they differ and
    // the operator takes it.
    if (bill)
        showHeader(headerToShow(histHeader(bill->header()), storedHeader(stored)));
    // The visit's doctor: its bill's as the bill stands now.
    doctorPick->takeLoadedDoctor(loadedDoctor(bill ? std::optional<QString>(bill->doctor) : std::nullopt,
                                              stored ? std::optional<QString>(stored->header.doctor) : std::nullopt));
    m_loaded.take(TXTREF->text(), TXTRDT->text(), held.line ? held.line->billNo : 0,
                  held.line ? held.line->billDate : QDate(), held.line ? held.line->billId : 0, held.shown,
                  held.keptBillId);
    if (held.testDropped)
        m_loaded.markTestDropped();
    // The visit this screen holds is handed to the report screens opened next.
    pv().handOverVisit(TXTREF->text(), m_loaded.billDay());
    markUntouched();
}

void FRMHIST::showHeader(const results::BillHeader &header)
{
    txtname->setText(header.name);
    txtage->setText(header.age);
}

void FRMHIST::followBill(bool untouched)
{
    if (untouched) {
        markUntouched();
        return;
    }
    m_untouched.billNo = m_loaded.billNo();
    m_untouched.billDay = m_loaded.billDay();
    m_untouched.billShown = m_loaded.shown();
}

bool FRMHIST::takeReportAsStored(const HistReport &paged)
{
    const HistReport mine = currentReport();
    const std::optional<qint64> ref = refNumber(mine.refNo);
    if (!ref || ref != refNumber(paged.refNo) || reportDate(mine.recDate) != reportDate(paged.recDate)
        || mine.testName != paged.testName || mine.billId != paged.billId)
        return false;
    QString why;
    const auto now = loadHistReport(*ref, reportDate(mine.recDate), mine.testName, &why);
    if (!why.isEmpty() || !now)
        return false;
    // Laid over as a save lays it: a box or line left as read shows what is
    // stored; one typed since stays, and the next save lays it over by the
    // same rule.
    const bool untouched = mine == m_untouched;
    showReport(withStoredLaidOver(mine, HistAsRead{m_untouched, m_storedAsRead}, now));
    if (untouched) {
        m_storedAsRead = now;
        markUntouched();
    }
    return true;
}

void FRMHIST::takeBillAsItStands()
{
    const bool untouched = currentReport() == m_untouched;
    const QString refText = m_loaded.refText();
    if (takeHeldVisitAgain(m_loaded, refText, refNumber(refText), m_testCode, doctorPick,
                           [this](const BillLine &bill) { showHeader(histHeader(bill.header())); }, false)) {
        followBill(untouched);
        return;
    }
    // A report reopened after its bill dropped the department stays to be read.
    if (m_loaded.testDropped())
        return;
    // Its bill no longer carries the department: nothing of it is saved or printed.
    m_loaded.clear();
    pv().handOverVisit(QString(), QDate());
}

void FRMHIST::tellRefused(const QString &why)
{
    if (why.startsWith(results::BILL_CHANGED_START)) {
        msg(why);
        takeBillAsItStands();
        return;
    }
    const QString where = followElsewhere();
    msg(where.isEmpty() ? why : why + QStringLiteral(". ") + where);
}

QString FRMHIST::followElsewhere()
{
    const bool untouched = currentReport() == m_untouched;
    const QString where = followVisitElsewhere(
        m_loaded, QStringLiteral("PERH_DT"), m_testCode, context.testName, refNumber(TXTREF->text()),
        reportDate(TXTRDT->text()), doctorPick,
        [this](qint64 ref, const QDate &day) {
            TXTREF->setText(QString::number(ref));
            TXTRDT->setText(db::showDate(day));
            return std::pair{TXTREF->text(), TXTRDT->text()};
        },
        [this](const BillLine &bill) { showHeader(histHeader(bill.header())); });
    if (!where.isEmpty())
        followBill(untouched);
    return where;
}

void FRMHIST::markUntouched() { m_untouched = currentReport(); }

bool FRMHIST::holdsUnsavedWork() const { return MF3->editorOpen() || currentReport() != m_untouched; }

QString FRMHIST::refusal() const
{
    const HistReport report = currentReport();
    if (QString why = refusalOf(report); !why.isEmpty())
        return why;
    return unloadedVisitRefusal(m_loaded, report.refNo, report.recDate);
}

void FRMHIST::showSaved(const StoredHistReport &stored)
{
    TXTREF->setText(stored.header.refNo);
    TXTRDT->setText(stored.header.recDate);
    showReport(withStored(currentReport(), stored));
}

void FRMHIST::showReport(const HistReport &h)
{
    txtname->setText(h.name);
    txtage->setText(h.age);
    TXTSPECI->setText(h.specimen);
    TXTINV->setText(h.inv);
    doctorPick->DR_TEXT = h.doctor;
    doctorPick->PICK_DR_NAME = h.pickedDoctor;
    doctorPick->showDoctorText();
    QLineEdit *boxes[3] = {Text1, Text5, Text3};
    for (int b = 0; b < 3; ++b)
        boxes[b]->setText(h.narratives[size_t(b)]);
    for (int r = 1; r < MF3->rows() && size_t(r) <= h.lines.size(); ++r) {
        const HistLine &l = h.lines[size_t(r - 1)];
        if (MF3->textMatrix(r, TextResultGrid::DESCRIPTION) != l.description)
            MF3->setTextMatrix(r, TextResultGrid::DESCRIPTION, l.description);
        if (MF3->textMatrix(r, TextResultGrid::VALUE) != l.value)
            MF3->setTextMatrix(r, TextResultGrid::VALUE, l.value);
    }
}

HistReport FRMHIST::currentReport() const
{
    HistReport h;
    h.refNo = TXTREF->text();
    h.recDate = TXTRDT->text();
    h.name = txtname->text();
    h.age = txtage->text();
    h.specimen = TXTSPECI->text();
    h.inv = TXTINV->text();
    h.doctor = TXTDR->text();
    h.testName = context.testName;
    h.pickedDoctor = doctorPick->PICK_DR_NAME;
    h.billNo = m_loaded.billNo();
    h.billDay = m_loaded.billDay();
    h.billId = m_loaded.billId();
    h.keptBillId = m_loaded.keptBillId();
    h.billShown = m_loaded.shown();
    h.narratives = {Text1->text(), Text5->text(), Text3->text()};
    for (int r = 1; r < MF3->rows(); ++r)
        h.lines.push_back({MF3->textMatrix(r, TextResultGrid::DESCRIPTION),
                           MF3->textMatrix(r, TextResultGrid::VALUE), MF3->textMatrix(r, TextResultGrid::KIND)});
    return h;
}

bool FRMHIST::SAVEP(results::VisitAct act, bool printRows)
{
    if (const QString why = refusal(); !why.isEmpty()) {
        msg(why);
        return false;
    }
    if (TXTINV->text().trimmed().isEmpty())
        TXTINV->setText(QStringLiteral(" "));
    doctorPick->showDoctorText();
    const HistReport report = currentReport();
    QString message;
    HistLaid laid;
    switch (textreports::SAVEP(report, QTime::currentTime(), &message, act, HistAsRead{m_untouched, m_storedAsRead},
                               &laid, printRows)) {
    case SaveOutcome::Saved:
        // What another counter stored on what was left here as read is
        // what the screen shows and prints.
        if (!(laid.report == report))
            showReport(laid.report);
        m_storedAsRead = laid.storedNow;
        markUntouched();
        return true;
    case SaveOutcome::ChangedThere:
        // Nothing stored: what was left as read shows what is stored now,
        // what was typed stays, and a save again stores it over what the
        // message named.
        showReport(laid.report);
        m_storedAsRead = laid.storedNow;
        m_untouched = laid.storedShown;
        msg(message
            + QStringLiteral("THE SCREEN SHOWS WHAT YOU TYPED THERE, NOT SAVED, AND WHAT IS STORED NOW ELSEWHERE: "
                             "CORRECT IT AS IT SHOULD STAND AND SAVE AGAIN."));
        return false;
    case SaveOutcome::DeletedThere:
        // Nothing stored, what was typed stays: nothing is stored now, so a
        // save again stores it as a new report.
        msg(message);
        m_storedAsRead.reset();
        return false;
    case SaveOutcome::Refused:
        tellRefused(message);
        return false;
    case SaveOutcome::Failed:
        msg(db::errorMessage(message));
        return false;
    }
    return false;
}

void FRMHIST::printPreview()
{
    // Saved first through the lay-over, as every print: the page is the
    // report as stored now, another counter's boxes and lines in it.
    if (SAVEP(results::VisitAct::Print)) {
        const HistReport report = currentReport();
        previewPrintsWhileStored(this, printHistReport(report, TXTRP->text(), buildHistRows(report), true), report,
                                 &FRMHIST::takeBillAsItStands, &histReportAtPrint, &FRMHIST::takeReportAsStored);
    }
    Command1->setFocus();
}

void FRMHIST::print()
{
    // Saved first through the lay-over, its print rows with it: the page is
    // the report as stored now.
    if (SAVEP(results::VisitAct::Print, true)) {
        const HistReport report = currentReport();
        printHistReport(report, TXTRP->text(), buildHistRows(report), false);
    }
    Command2->setFocus();
}

void FRMHIST::next()
{
    txtname->clear();
    // The next patient's save must not replace this report.
    TXTREF->clear();
    m_storedAsRead.reset();
    m_loaded.clear();
    // The visit is no longer held: none is handed on.
    pv().handOverVisit(QString(), QDate());
    markUntouched();
    txtname->setCursorPosition(0);
    txtname->setFocus();
}

void FRMHIST::change() { TXTREF->setFocus(); }

void FRMHIST::quit() { leave(); }

void FRMHIST::leave()
{
    leaveReportScreen(this, m_leaving, m_fromReportList, closeReportList, closeUtilities, showMainMenu);
}
