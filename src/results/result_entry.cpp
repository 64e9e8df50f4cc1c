#include "results/result_entry.h"
#include "results/day_bills.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/patient_header.h"
#include "common/pick_lists.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/fonts.h"
#include "results/range_check.h"
#include "results/report_doctor_pick.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

const QColor ORANGE(255, 192, 128);
const QColor LIGHT_GREEN(192, 255, 192);
const QColor GREY(224, 224, 224);
const QColor PINK(255, 192, 255);
const QColor HINT_RED(255, 0, 0);
const int GRID_LINES = 500;

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QColor &colour, int l, int t,
                    int w, int h)
{
    auto *b = placed<QPushButton>(parent, name, l, t, w, h, caption);
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
    return b;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int l, int t, int w, int h,
              const QColor &colour = Qt::black)
{
    auto *lb = placed<QLabel>(parent, name, l, t, w, h, text);
    QFont f = lb->font();
    f.setBold(true);
    lb->setFont(f);
    QPalette p = lb->palette();
    p.setColor(QPalette::WindowText, colour);
    lb->setPalette(p);
    return lb;
}

void fillList(QListWidget *list, const QStringList &items)
{
    list->clear();
    list->addItems(items);
    list->hide();
}

} // namespace

FRMRP::FRMRP()
{
    setObjectName("FRMRP");
    setWindowTitle("REPORT");
    setBackground(this, SCREEN_BACKGROUND);
    buildControls();
    wireGrid();
    wireVisitLoad();
    wirePrintDispatch();   // print dispatch
}

void FRMRP::buildControls()
{
    // Visit fields.
    label(this, "Label2", "Date", 120, 120, 840, 405);
    TXTRDT = placed<MaskedDateBox>(this, "TXTRDT", 960, 120, 1575, 405);
    label(this, "Label1", "REF NO", 2640, 120, 960, 405);
    TXTREF = placed<QLineEdit>(this, "TXTREF", 3600, 120, 1812, 495);
    txtmr = placed<QLineEdit>(this, "txtmr", 5640, 150, 1095, 495);
    label(this, "Label3", "Name", 6840, 150, 960, 405);
    txtname = placed<QLineEdit>(this, "txtname", 7800, 150, 3615, 492);
    label(this, "Label15", "Age/Serx", 11520, 120, 960, 405);
    txtage = placed<QLineEdit>(this, "txtage", 12480, 120, 615, 492);
    txtyfm = placed<QLineEdit>(this, "txtyfm", 13080, 120, 1455, 492);
    label(this, "Label4", "Specimen", 120, 720, 2040, 405);
    TXTSPECI = placed<QLineEdit>(this, "TXTSPECI", 2160, 720, 6012, 492);
    label(this, "Label16", "Reporting Date", 8520, 730, 1800, 405);
    txtcdt = placed<MaskedDateBox>(this, "txtcdt", 10320, 730, 1455, 492);
    label(this, "Label5", "Investigation", 120, 1320, 2040, 405);
    TXTINV = placed<QLineEdit>(this, "TXTINV", 2160, 1320, 6012, 492);
    TXTINV->setMaxLength(250);
    LBL_EXFL = label(this, "LBL_EXFL", "UHID NO", 8400, 1320, 1560, 405);
    TXTCARD = placed<QLineEdit>(this, "TXTCARD", 9960, 1320, 4215, 492);
    label(this, "Label6", "TO", 120, 1920, 2040, 405);
    TXTDR = placed<QLineEdit>(this, "TXTDR", 2160, 1920, 6012, 492);
    label(this, "Label7", "F3 ADD DOCTOR", 8280, 1920, 1800, 405);
    label(this, "Label19", "BILL NO", 120, 7920, 960, 405);
    TXTBILL = placed<QLineEdit>(this, "TXTBILL", 1080, 7920, 1455, 495);
    label(this, "Label20", "DUES", 120, 8520, 960, 405);
    txtdue = placed<QLineEdit>(this, "txtdue", 1080, 8520, 1212, 405);

    // Grids and editors.
    MF3 = placed<FlexGrid>(this, "MF3", 0, 2520, 16455, 4215);
    MF2 = placed<FlexGrid>(this, "MF2", 9960, 2040, 6015, 4215);
    MF3->editor()->setObjectName("TEXT2");
    txts = placed<QLineEdit>(this, "txts", 7440, 8760, 2535, 375);
    TXTRDTW = placed<QuickDateBox>(this, "TXTRDTW", 5040, 8760, 1215, 375, txtcdt);
    TXTRDTW->setNext(TXTINV);
    TXTRDTW->serve(txtcdt);

    // Pick lists (over the grids).
    List1 = placed<QListWidget>(this, "List1", 5640, 840, 1095, 1980);
    List2 = placed<QListWidget>(this, "List2", 12480, 720, 855, 540);
    List3 = placed<QListWidget>(this, "List3", 13320, 720, 855, 540);
    List6 = placed<QListWidget>(this, "List6", 2160, 1920, 6015, 2910);
    List6->setStyleSheet(QStringLiteral("background-color: %1;").arg(PINK.name()));
    DLIST = placed<QListWidget>(this, "DLIST", 10200, 2520, 3255, 3900);

    // Hidden carriers.
    P_FILE = placed<QLineEdit>(this, "P_FILE", 0, 0, 100, 100);
    TXT_SALES_PER = placed<QLineEdit>(this, "TXT_SALES_PER", 0, 0, 100, 100);
    TXT_QR_IMG = placed<QLineEdit>(this, "TXT_QR_IMG", 0, 0, 100, 100);
    TEXTA = placed<QLineEdit>(this, "TEXTA", 0, 0, 100, 100);
    for (QWidget *w : {static_cast<QWidget *>(P_FILE), static_cast<QWidget *>(TXT_SALES_PER),
                       static_cast<QWidget *>(TXT_QR_IMG), static_cast<QWidget *>(TEXTA)})
        w->hide();

    // Buttons.
    Command6 = button(this, "Command6", "PRINT PREVIEW", ORANGE, 120, 7320, 1575, 495);
    Command3 = button(this, "Command3", "NEXT", ORANGE, 1800, 7320, 855, 495);
    Command5 = button(this, "Command5", "CHANGE", ORANGE, 2760, 7320, 975, 495);
    Command4 = button(this, "Command4", "&QUIT", ORANGE, 3840, 7320, 735, 495);
    Command1 = button(this, "Command1", "PRINT ", ORANGE, 2760, 8640, 855, 495);
    Command2 = button(this, "Command2", "MERGE PDF", LIGHT_GREEN, 4680, 7320, 2415, 495);
    CMDBILL = button(this, "CMDBILL", "MAIL", LIGHT_GREEN, 7200, 7320, 1455, 495);
    CMDEXTR = button(this, "CMDEXTR", "CHAT", ORANGE, 8760, 7200, 1335, 975);
    CMDUT = button(this, "CMDUT", "Upload Report", LIGHT_GREEN, 10200, 7320, 2415, 495);
    CMDNT = button(this, "CMDNT", "Share Link", ORANGE, 12720, 7320, 2295, 495);
    Command1->hide();

    // Message area.
    auto *mob = label(this, "Label21", "MOBILE NO", 15360, 6840, 1455, 375);
    mob->setAutoFillBackground(true);
    setBackground(mob, QColor(255, 128, 128));
    txtmob = placed<QLineEdit>(this, "txtmob", 17040, 6720, 2535, 492);
    TXT_MSG = placed<QTextEdit>(this, "TXT_MSG", 15360, 7320, 4215, 1815);
    cmd_clear = button(this, "cmd_clear", "CLEAR MESSAGE BOX", GREY, 15480, 9240, 2295, 495);
    SEND = button(this, "SEND", "SEND SMS", GREY, 18000, 9240, 1455, 495);

    // Print frame.
    Frame1 = placed<QGroupBox>(this, "Frame1", 16560, 120, 4935, 5520, QStringLiteral("CHOOSE TO PRINT"));
    RLIST = placed<QListWidget>(Frame1, "RLIST", 120, 360, 4695, 4920);
    CMDOK = button(Frame1, "CMDOK", "OK", GREY, 240, 4920, 975, 495);
    XMD_SEL = button(Frame1, "XMD_SEL", "SELECT ALL", GREY, 1440, 4920, 1455, 495);
    CMD_R_C = button(Frame1, "CMD_R_C", "DESCRIPTIVE", GREY, 3000, 4920, 1695, 495);
    CMDOK->hide();

    // Key hints.
    label(this, "Label13", "PRESS F11 TO GO PRINT PREVIEW", 2760, 8040, 3600, 375, HINT_RED);
    label(this, "Label9", "PRESS F10 TO GO PRINT MODE", 6480, 8040, 3300, 375, HINT_RED);
    label(this, "Label11", "PRESS F5 TO SEARCH", 9840, 8040, 2400, 375, HINT_RED);
    label(this, "Label12", "PRESS F8 TO ADD SENSITIVITY PATTERN", 2760, 8400, 4300, 375, HINT_RED);
    label(this, "Label14", "PRESS F6 TO DELETE NAME ", 7200, 8400, 3000, 375, HINT_RED);
    label(this, "Label17", "F2 TO MOVE UPPER PORTION SPECIALLY ", 10320, 8400, 4200, 375, HINT_RED);
    label(this, "Label8", "PRESS F9 TO DELETE 3RD COLUMN", 10320, 8760, 3600, 375, HINT_RED);
    label(this, "Label10", "F7 TO DELETE DATE", 120, 9240, 2400, 375);

    // Tab order as the screen gives it: the print choice right after the
    // date box, QUIT after CHANGE, then the boxes and buttons of the lower
    // band and the message area. Hidden controls are passed over.
    QWidget *order[] = {TXTRDT, RLIST, CMDOK, XMD_SEL, CMD_R_C, TXTREF, txtmr, txtname, txtage, txtyfm,
                        List2, List3, TXTSPECI, TXTINV, TXTDR, MF3, Command6, Command1, Command3, Command5,
                        Command4, DLIST, TXTRDTW, txts, List1, txtcdt, TXTCARD, TXTBILL, txtdue, CMDNT, MF2,
                        List6, CMDUT, CMDBILL, TXT_MSG, txtmob, cmd_clear, SEND, CMDEXTR, Command2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Tab leaves the message box; it types no tab character into the message.
    TXT_MSG->setTabChangesFocus(true);
    // A tick of the print choice by keys: Space on the current entry.
    RLIST->setFocusPolicy(Qt::StrongFocus);

    for (QWidget *w : std::initializer_list<QWidget *>{
             TXTRDT, TXTREF, TXTCARD, txtmr, txtname, txtage, txtyfm, List1, List2, List3, TXTSPECI, List6, TXTINV,
             TXTDR, DLIST, txtcdt, txts, MF2, RLIST, CMDOK, Command6, Command4})
        w->installEventFilter(this);

    // The doctor box: a letter starts a new search, no " SELF" entry, the
    // quick add for "ADM" only; Enter in the box leads to the VALUE column,
    // a pick from the list to METHOD. Keys it leaves (F10, F11, Esc) come here.
    results::DoctorPickOptions doctorOptions;
    doctorOptions.selfEntry = false;
    doctorOptions.letterStartsSearch = true;
    doctorOptions.emptyEnterMovesOn = true;
    doctorOptions.entrySetsUnknownName = true;
    doctorOptions.unmatchedStaysInBox = true;
    doctorOptions.backspaceEmpties = true;
    doctorOptions.quickAddRole = QStringLiteral("ADM");
    doctorOptions.hideWhenLeft = true;   // the list lies over the result grid
    doctorPick = new results::ReportDoctorPick(TXTDR, DLIST, doctorOptions, this);
    if (settings().D_DR_ED > 0)
        doctorPick->keepListFor(TXTINV);   // the investigation box searches the list too
    doctorPick->onUp = [this] { TXTINV->setFocus(); };
    doctorPick->onConfirmed = [this] {
        TXTDR->setStyleSheet(QString());
        EDIT_COL = 3;
        EDIT_ROW = std::max(valueRowFrom(1), 1);
        MF3->setCurrentCell(EDIT_ROW, EDIT_COL);
        MF3->setFocus();
    };
    doctorPick->onChosen = [this] {
        MF3->setCurrentCell(1, 2);
        MF3->closeEditor(false);
        MF3->setFocus();
    };

    // Focus colours of the header boxes; text changes keep the hand-over values.
    enableFocusTint(this);
    connect(txtmr, &QLineEdit::textChanged, this, [this](const QString &t) { pv().CUR_PAT_TITLE = t; });
    connect(txtname, &QLineEdit::textChanged, this, [this](const QString &t) { pv().CUR_PAT_NAME = t; });
    connect(txtage, &QLineEdit::textChanged, this, [this](const QString &t) { pv().CUR_PAT_AGE = t; });
    // The age taken (Enter, or the box left) and the sex chosen rework the grid at once.
    connect(txtage, &QLineEdit::editingFinished, this, [this] { headerCorrected(false); });
    connect(txtyfm, &QLineEdit::textChanged, this, [this](const QString &t) {
        pv().CUR_PAT_UNIT_SEX = t;
        const bool female = results::femaleFromSexBox(t);
        const bool sexChanged = female != ASC_SEX_F;
        ASC_SEX_F = female;
        headerCorrected(sexChanged);
    });

    connect(Command6, &QPushButton::clicked, this, &FRMRP::printPreview);
    connect(Command1, &QPushButton::clicked, this, [this] { printPreparation(false); });
    connect(Command3, &QPushButton::clicked, this, &FRMRP::nextVisit);
    connect(Command5, &QPushButton::clicked, this, [this] { TXTREF->setFocus(); });
    connect(Command4, &QPushButton::clicked, this, &FRMRP::quit);
    connect(cmd_clear, &QPushButton::clicked, this, [this] {
        TXT_MSG->clear();
        TXT_MSG->setFocus();
    });
    connect(XMD_SEL, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < RLIST->count(); ++i) {
            QListWidgetItem *item = RLIST->item(i);
            RLIST->setCurrentItem(item);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
}

void FRMRP::formLoad()
{
    auto &p = pv();
    const Settings &s = settings();
    const QDate today = QDate::currentDate();
    // The test handed over by the screen that opened this one (the main
    // menu, the older launcher, the report list); the visit load keeps it
    // from then on.
    context = {};
    context.testName = p.CUR_TEST_NAME;
    TXTRDT->setDate(today);
    txtcdt->setDate(today);
    // The header shows a loaded visit or nothing: an opening starts empty;
    // the report list hands over the reference number of the visit to load.
    clearVisit();
    const ProcessValues::HandOver handed = p.takeHandOver();
    m_fromReportList = handed.fromReportList;
    TXTREF->setText(handed.fromReportList ? handed.refNo : QString());
    p.OVERTYPE_FLAG = true;
    fillList(List1, {" ", "Mr. ", "Mrs. ", "Miss ", "Mohd. ", "Baby ", "Master "});
    fillList(List2, QStringList{QStringLiteral(" ")} + patient::ageUnits());
    fillList(List3, {"/M", "/F"});
    doctorPick->PICK_ACCEPTED = false;
    if (!p.RDT_PREFILL)
        TXTRDT->clearDate();
    TXTSPECI->clear();

    {
        FlexGrid::Batch batch(MF3);
        // The font before the rows: the rows take its height once.
        const QFont f = rpt::screenFont(QStringLiteral("Arial"), 9.75);
        MF3->setFont(f);
        MF3->editor()->setFont(f);
        MF3->setCols(15);
        MF3->setRows(GRID_LINES + 1);
        MF3->setFixedRows(1);
        MF3->setFixedCols(1);
        QStringList numbers;
        for (int r = 1; r <= GRID_LINES; ++r)
            numbers << QString::number(r);
        MF3->setColumnTexts(0, numbers, 1);
        MF3->setRowTexts(0, {"DESCRIPTION", "METHOD", "VALUE", "NORMAL VALUE"}, 1);
        const std::pair<int, int> widths[] = {{0, 600}, {1, 4000}, {3, 5800}, {4, 1500},
                                              {5, 600}, {6, 1500}, {14, 2500}};
        for (const auto &w : widths)
            MF3->setColWidthTwips(w.first, w.second);
        MF3->widenToHeadings();
    }
    {
        FlexGrid::Batch batch(MF2);
        MF2->setCols(4);
        MF2->setRows(2000);
        MF2->setFixedRows(1);
        MF2->setFixedCols(1);
        MF2->setColWidthTwips(3, 4000);
        // The bill date shows whole ("dd/mm/yyyy").
        const int dateWidth = MF2->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 8;
        MF2->setColWidthTwips(2, std::max(MF2->colWidthTwips(2), dateWidth * 15));
    }
    DLIST->hide();
    MF3->editor()->hide();
    txts->hide();
    TXTRDTW->hide();
    FILL_TEXT[4] = QStringLiteral("Adequate in no.");
    FILL_TEXT[5] = QStringLiteral("None found");
    EDIT_COL = 3;

    QString error;
    // A load whose read did not answer stops (its watch says why).
    const QString printFile = db::printDatabaseSetting(&error);
    if (!error.isEmpty())
        return;
    P_FILE->setText(printFile);
    datamf2();
    const auto specimens = db::rows(db::File::Data, QStringLiteral("SELECT DSP_NAME FROM DSPECIMAN ORDER BY DSP_NAME"),
                                    {}, &error);
    List6->clear();
    for (const auto &r : specimens)
        List6->addItem(db::text(r[0]));
    // A Null signatory field prints as a blank.
    context.readSignatories(NullField::Blank, nullptr);
    if (!doctorPick->load())
        msg(QStringLiteral("ERROR THE DOCTOR LIST COULD NOT BE READ"));
    List6->hide();
    CMDEXTR->setVisible(s.EXPL >= 1);
    // The card box shows only when the laboratory uses it.
    LBL_EXFL->setVisible(s.D_OTH_FLD_RPT >= 1);
    TXTCARD->setVisible(s.D_OTH_FLD_RPT >= 1);
    if (s.D_OTH_FLD_RPT >= 1)
        LBL_EXFL->setText(s.D_EXF);
    // The print frame where the settings put it.
    if (s.D_H_CHW >= 1000) {
        placeTwips(Frame1, s.D_LEFT_CHW, s.D_TOP_CHW, 4935, s.D_H_CHW);
        placeTwips(RLIST, 120, 360, 4695, s.D_H_CHW - 1000);
        for (QPushButton *b : {CMDOK, XMD_SEL, CMD_R_C}) {
            const QRect g = b->geometry();
            b->move(g.x(), twips(s.D_H_CHW - 600));
        }
    }
    TXT_MSG->setPlainText(QStringLiteral("TYPE YOUR MESSAGE"));
    TXTRDT->setFocus();
    // Reopened from the report list: that visit's day, and the visit loaded.
    if (handed.fromReportList) {
        const QDate day = QDate::fromString(handed.rowDay, QStringLiteral("dd/MM/yyyy"));
        if (day.isValid())
            TXTRDT->setDate(day);
        if (!TXTREF->text().trimmed().isEmpty() && day.isValid())
            loadVisit(false);
    }
}

void FRMRP::formActivate() { placeScreen(1, 1, 24000, 12000); }

bool FRMRP::focusNextPrevChild(bool next)
{
    // The focus chain runs through the whole main window; only this screen's
    // controls that can take the focus by Tab are stops.
    QWidget *from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        return Screen::focusNextPrevChild(next);
    if (from == MF3->editor())
        from = MF3;
    QWidget *w = from;
    for (int guard = 0; guard < 10000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return true;
        if (w != this && isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool FRMRP::commitEditor(bool tellLater)
{
    if (!MF3->editorOpen()) {
        m_refusedRow = -1;
        return true;
    }
    QLineEdit *ed = MF3->editor();
    const int row = MF3->editorRow();
    const bool holdsNumber = results::rangeHoldsNumber(MF3->textMatrix(row, 4))
                             || results::holdsCalculationNumber(calcGrid(), row);
    if (const QString why = results::resultRefusal(ed->text(), holdsNumber); !why.isEmpty()) {
        m_refusedRow = row;
        holdRefusedLine();
        if (!m_refusalTold) {
            // One action is told once (a click leaves the editor, then acts);
            // the next one is told again.
            m_refusalTold = true;
            auto tell = [this, why] {
                msg(why);
                holdRefusedLine();
                db::later(this, [this] { m_refusalTold = false; });
            };
            if (tellLater)
                db::later(this, tell);   // no message box inside a focus change
            else
                tell();
        }
        return false;
    }
    m_refusedRow = -1;
    MF3->setTextMatrix(row, 3, results::groupedResultText(ed->text()));
    N_V_P_CALL(row);
    // Left by Enter the grid takes the focus; left otherwise it is elsewhere.
    MF3->closeEditor(ed->hasFocus());
    reworkCalculations(tellLater);
    return true;
}

void FRMRP::holdRefusedLine()
{
    if (m_refusedRow < 1 || !MF3->editorOpen() || MF3->editorRow() != m_refusedRow)
        return;
    if (MF3->row() != m_refusedRow || MF3->col() != 3) {
        EDIT_ROW = m_refusedRow;
        EDIT_COL = 3;
        MF3->setCurrentCell(m_refusedRow, 3);
    }
    QLineEdit *ed = MF3->editor();
    MF3->placeEditor();
    if (!ed->hasFocus())
        ed->setFocus(Qt::OtherFocusReason);
    // The correction typed next replaces the refused text.
    ed->selectAll();
}

void FRMRP::focusBackHere()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    }
    activateWindow();
    TXTRDT->setFocus(Qt::OtherFocusReason);
}

bool FRMRP::ES_CALL2()
{
    if (!ask(QStringLiteral("DO WANT TO QUIT ")))
        return false;
    Command4->setStyleSheet(QStringLiteral("background-color: %1;").arg(FOCUS_COLOUR.name()));
    quit();
    return true;
}

void FRMRP::quit()
{
    MF3->closeEditor(false);   // nothing is saved on the way out
    if (m_fromReportList && closeReportList)
        closeReportList();
    closeScreen();
}

void FRMRP::FCLEAN()
{
    FlexGrid::Batch batch(MF3);
    const int last = lastGridRow();
    MF3->clearRows(1, last);
    QStringList numbers;
    for (int r = 1; r <= last; ++r)
        numbers << QString::number(r);
    MF3->setColumnTexts(0, numbers, 1);
}

int FRMRP::lastGridRow() const { return MF3->rows() - 1; }

results::GridLine FRMRP::gridLine(int r) const
{
    results::GridLine line;
    for (int c = 0; c < 15; ++c)
        line[size_t(c)] = MF3->textMatrix(r, c);
    // The bill line the row was loaded for, kept beside the grid.
    const qint64 id = r >= 1 && size_t(r) <= visit.lineIds.size() ? visit.lineIds[size_t(r - 1)] : 0;
    if (id > 0)
        line[results::GRID_LINE_ID] = QString::number(id);
    return line;
}

std::vector<results::GridLine> FRMRP::gridLines() const
{
    std::vector<results::GridLine> out;
    const int last = lastGridRow();
    out.reserve(last);
    for (int r = 1; r <= last; ++r)
        out.push_back(gridLine(r));
    return out;
}

void FRMRP::N_V_P_CALL(int row)
{
    const bool mark = results::checkResult(MF3->textMatrix(row, 3), MF3->textMatrix(row, 4), ASC_SEX_F).marked;
    MF3->setTextMatrix(row, 13, mark ? QStringLiteral("1") : QStringLiteral("0"));
    MF3->setCellForeColour(row, 3, mark ? FOCUS_COLOUR : QColor(Qt::black));
    MF3->setCellBold(row, 3, mark);
}

void FRMRP::headerCorrected(bool sexChanged)
{
    if (!visit.loaded() || VISIT_LOADING)
        return;
    if (sexChanged) {
        // A range written for both sexes is checked again for the patient's.
        for (int r = 1; r <= lastGridRow(); ++r)
            if (!MF3->textMatrix(r, 3).trimmed().isEmpty() && results::rangeBySex(MF3->textMatrix(r, 4)))
                N_V_P_CALL(r);
    }
    reworkCalculations(true);
}

void FRMRP::datamf2()
{
    MF2->show();
    QString error;
    if (!results::fillDayBills(MF2, TXTRDT->date(), &error))
        msg(db::errorMessage(error));
}
