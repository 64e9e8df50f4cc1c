/*
 * Runs the blood-report screen. The constructor places the header boxes, the result grid, the
 * doctor list and the buttons, then wires the doctor pick and the result grid helpers to move
 * focus between them. formLoad reads the test name once, fills the grid from the test's TSDT
 * lines, the investigation from TNMK, the doctor list and the signatories. Keys reach eventFilter,
 * which sends buttons, the date box and the other header boxes to their handlers and leaves the
 * doctor box to the doctor pick. SAVE hands the grid to buildBloodRows and saveBloodRows; print
 * saves first and dresses RPTIB from the rows written, so the printout always matches TEMP_DT.
 */
#include "textreports/blood_report_screen.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/printers.h"
#include "common/quick_date.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "layouts/report.h"
#include "results/word_picker.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_report_common.h"
#include "textreports/text_result_grid.h"
#include "data/read_fault.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace textreports;

namespace {

// Row 0 holds the headings, so 399 lines are editable; loadLines adds rows when a test has more
// lines.
constexpr int GRID_ROWS = 400;   // heading row and 399 lines
constexpr int GRID_COLS = 7;

// Maps a null cell to a single blank, the value buildBloodRows treats as "no value".
QString orBlank(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); }

// CULTURE and GENERAL start with an empty specimen, BIOCHEM and WIDAL TEST with "BLOOD", and any
// other test with its own name.
QString specimenFor(const QString &testName)
{
    if (testName == QLatin1String("CULTURE") || testName == QLatin1String("GENERAL"))
        return {};
    if (testName == QLatin1String("BIOCHEM") || testName == QLatin1String("WIDAL TEST"))
        return QStringLiteral("BLOOD");
    return testName;
}

} // namespace

FRMRPBR::FRMRPBR()
{
    setObjectName("FRMRPBR");
    setWindowTitle(QStringLiteral("REPORT"));
    setBackground(this, SCREEN_BACKGROUND);
    buildControls();
}

void FRMRPBR::buildControls()
{
    const QColor blue(128, 128, 255);
    auto label = [&](const char *name, int l, int t, int w, int h, const char *text, double size = 9.75) {
        auto *lb = placed<QLabel>(this, name, l, t, w, h, QString::fromLatin1(text));
        lb->setFont(reportFont(size, true));
        return lb;
    };
    auto box = [this](const char *name, int l, int t, int w, int h) { return reportBox(this, name, l, t, w, h); };
    Label1 = label("Label1", 360, 0, 852, 372, "Ref No.");
    TXTREF = box("TXTREF", 1320, 0, 1812, 492);
    Label2 = label("Label2", 3240, 0, 1455, 375, "Received On.");
    TXTRDT = box("TXTRDT", 5040, 0, 1212, 492);
    Label3 = label("Label3", 6480, 0, 852, 492, "Name");
    // The date box shows a whole date in its 12 pt face.
    fitText(TXTRDT, QStringLiteral("00/00/0000"), 12, Label3->x() - 4);
    txtname = box("txtname", 7440, 0, 4452, 492);
    Label4 = label("Label4", 360, 600, 1212, 372, "Specimen");
    TXTSPECI = box("TXTSPECI", 2280, 600, 6012, 492);
    Label5 = label("Label5", 360, 1200, 1572, 372, "Investigation");
    TXTINV = box("TXTINV", 2280, 1200, 6012, 372);
    Label6 = label("Label6", 360, 1800, 972, 492, "TO");
    TXTDR = box("TXTDR", 2280, 1680, 6012, 492);
    Label7 = label("Label7", 8400, 1800, 2652, 372, "F3 ADD DOCTOR");
    MF3 = placed<FlexGrid>(this, "MF3", 0, 2280, 14175, 4215);
    MF3->setFont(reportFont(12));
    MF3->editor()->setObjectName("TEXT2");
    Label8 = label("Label8", 240, 6600, 3015, 375, "PRESS F9 TO DELETE A LINE", 8.25);
    Label9 = label("Label9", 3480, 6600, 6255, 375, "PRESS F10 TO GO PRINT MODE", 8.25);
    for (QLabel *red : {Label8, Label9}) {
        QPalette p = red->palette();
        p.setColor(QPalette::WindowText, QColor(255, 0, 0));
        red->setPalette(p);
    }
    auto button = [this](const char *name, int l, int w, const char *caption) {
        auto *b = placed<QPushButton>(this, name, l, 7080, w, 495, QString::fromLatin1(caption));
        // The filter lets reportButtonKey handle keys on each button; eventFilter routes every
        // QPushButton to it.
        b->installEventFilter(this);
        return b;
    };
    Command1 = button("Command1", 2040, 1215, "PRINT");
    Command2 = button("Command2", 3360, 975, "SAVE");
    Command3 = button("Command3", 4440, 975, "NEXT");
    Command5 = button("Command5", 5520, 1095, "CHANGE");
    Command4 = button("Command4", 6720, 1095, "&QUIT");
    Label10 = label("Label10", 8400, 7200, 2295, 375, "F7 TO DELETE DATE", 8.25);
    for (QLabel *l : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label10})
        setBackground(l, blue);
    TXTRDTW = placed<QuickDateBox>(this, "TXTRDTW", 600, 7560, 1215, 375, TXTRDT);
    TXTRDTW->setFont(reportFont(12));
    TXTRDTW->setNext(txtname);
    DLIST = placed<QListWidget>(this, "DLIST", 8280, 720, 3252, 1860);
    DLIST->setFont(reportFont(12));

    // Chains focus through the header, the grid and its editor, the buttons, the list and the
    // quick date box in that order.
    const QList<QWidget *> order{TXTREF, TXTRDT, txtname, TXTSPECI, TXTINV, TXTDR, MF3, MF3->editor(),
                                 Command1, Command2, Command3, Command5, Command4, DLIST, TXTRDTW};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    enableFocusTint(this);
    for (QLineEdit *b : {TXTREF, TXTRDT, txtname, TXTSPECI, TXTINV, TXTDR})
        connect(b, &QLineEdit::textChanged, this, [b] { setFocusTint(b, false); });

    DoctorPickOptions pickOptions;
    pickOptions.selfEntry = false;
    pickOptions.f3InList = false;
    pickOptions.pickSetsName = false;
    pickOptions.f12Clears = false;
    pickOptions.emptyEnterMovesOn = true;
    doctorPick = new ReportDoctorPick(TXTDR, DLIST, pickOptions, this);
    doctorPick->onUp = [this] { TXTINV->setFocus(); };
    doctorPick->onChosen = [this] {
        // A pick from the list starts at the description, Enter in the box at the range.
        const int col = DLIST->hasFocus() ? 1 : 3;
        MF3->setFocus();
        MF3->setCurrentCell(1, col);
    };

    TextGridOptions gridOptions;
    gridOptions.jumpMark = true;
    gridOptions.doctorKeyIsPageUp = true;
    grid = new TextResultGrid(MF3, gridOptions, this);
    grid->onPrintKey = [this] { Command1->setFocus(); };
    grid->onDoctorBlank = [this] {
        // A doctor key on the grid clears the chosen doctor text and sends focus back to the
        // doctor box.
        doctorPick->DR_TEXT.clear();
        doctorPick->showDoctorText();
        TXTDR->setFocus();
    };
    grid->openWordList = [this](QChar typed) {
        // The typed character is stored before the picker opens so it can start from it; when the
        // picker closes, the screen takes focus back to the grid.
        pv().TYPED_TEXT = QString(typed);
        FRMWI *picker = FRMWI::openFresh();
        connect(picker, &Screen::screenClosed, this, [this] {
            activateWindow();
            MF3->setFocus();
        });
    };

    connect(Command1, &QPushButton::clicked, this, &FRMRPBR::print);
    connect(Command2, &QPushButton::clicked, this, [this] { SAVE(); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // NEXT reloads the same test's lines and the doctor list, then clears only the name, so
        // the other header fields carry over to the next patient.
        NE();
        txtname->clear();
        txtname->setFocus();
    });
    connect(Command5, &QPushButton::clicked, this, [this] { TXTREF->setFocus(); });
    connect(Command4, &QPushButton::clicked, this, &FRMRPBR::quit);
}

void FRMRPBR::formLoad()
{
    ProcessValues &p = pv();
    // The test name is read once here; NEXT and the print keep using it after other screens change
    // the shared value.
    context.takeTestName();
    TXTRDT->setText(p.RDT_PREFILL ? db::showDate(QDate::currentDate()) : QString());
    TXTRDTW->hide();
    // Uses the mapping from specimenFor.
    TXTSPECI->setText(specimenFor(context.testName));
    {
        FlexGrid::Batch batch(MF3);
        MF3->setCols(GRID_COLS);
        MF3->setRows(GRID_ROWS);
        MF3->setFixedRows(1);
        MF3->setFixedCols(1);
        QStringList numbers;
        // Numbers rows 1 to 399 as " 1" to " 399" in the fixed first column.
        for (int r = 1; r < GRID_ROWS; ++r)
            numbers << QStringLiteral(" %1").arg(r);
        MF3->setColumnTexts(0, numbers, 1);
        p.WORD_PICK[1] = QStringLiteral("DESCRIPTION");
        p.WORD_PICK[2] = QStringLiteral("VALUE");
        p.WORD_PICK[3] = QStringLiteral("NORMAL VALUE");
        // The headings fill columns 1 to 6; gridLines reads columns 1, 2, 3, 5 and 6 and leaves
        // out TYPE.
        MF3->setRowTexts(0, {p.WORD_PICK[1], p.WORD_PICK[2], p.WORD_PICK[3], QStringLiteral("TYPE"),
                             QStringLiteral("UNIT"), QStringLiteral("MARK")},
                         1);
        const int widths[GRID_COLS] = {500, 4000, 7000, 1500, 600, 1500, 1000};
        for (int c = 0; c < GRID_COLS; ++c)
            MF3->setColWidthTwips(c, widths[c]);
        MF3->widenToHeadings();
    }
    loadInvestigation();
    loadLines();
    // A failed doctor list read is reported but does not stop the screen from opening.
    if (!doctorPick->load())
        msg(QStringLiteral("ERROR THE DOCTOR LIST COULD NOT BE READ"));
    loadSignatories();
    doctorPick->DR_TEXT.clear();
    doctorPick->DR_MATCH_TEXT.clear();
    p.WORD_PICKED = false;
    DLIST->hide();
    MF3->closeEditor(false);
    TXTREF->setFocus();
}

void FRMRPBR::formActivate() { placeScreen(1, 1, 16000, 12000); }

void FRMRPBR::loadInvestigation()
{
    QString error;
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT DV FROM TNMK WHERE TEST_NAME = ?"),
                               {context.testName}, &error);
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    else if (!rows.empty())
        m_investigation = orBlank(rows.front()[0]);
    TXTINV->setText(m_investigation);
}

void FRMRPBR::loadLines()
{
    QString error;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE FROM TSDT "
                                              "WHERE TEST_NAME = ? ORDER BY T_CODE"),
                               {context.testName}, &error);
    // A failed read reports and leaves the grid as it was.
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    FlexGrid::Batch batch(MF3);
    // A test of more lines than the grid holds gets a longer grid.
    if (int(rows.size()) + 1 > MF3->rows()) {
        const int from = MF3->rows();
        MF3->setRows(int(rows.size()) + 1);
        for (int r = from; r < MF3->rows(); ++r)
            MF3->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
    }
    ProcessValues &p = pv();
    int r = 1;
    for (const db::Row &row : rows) {
        const QStringList texts{db::text(row[0]), db::text(row[1]), db::text(row[2]), orBlank(row[3]),
                                row[4].isNull() ? QStringLiteral(" ") : txt::trimLeft(row[4].toString()),
                                orBlank(row[5])};
        MF3->setRowTexts(r++, texts, 1);
        // Every loaded line overwrites WORD_PICK 1 to 6, so after the loop they hold the last
        // line's cells.
        for (int i = 0; i < 6; ++i)
            p.WORD_PICK[size_t(i) + 1] = texts[i];
    }
}

void FRMRPBR::loadSignatories()
{
    QString error;
    if (!context.readSignatories(NullField::Empty, &error))
        msg(db::errorMessage(error));
}

std::vector<BloodLine> FRMRPBR::gridLines() const
{
    std::vector<BloodLine> lines;
    // Reads every row below the headings, including blank ones; buildBloodRows skips those without
    // a value.
    for (int r = 1; r < MF3->rows(); ++r)
        lines.push_back({MF3->textMatrix(r, 1), MF3->textMatrix(r, 2), MF3->textMatrix(r, 3), MF3->textMatrix(r, 5),
                         MF3->textMatrix(r, 6)});
    return lines;
}

bool FRMRPBR::SAVE(std::vector<BloodRow> *written)
{
    const auto rows = buildBloodRows(TXTSPECI->text(), gridLines());
    QString error;
    if (!saveBloodRows(rows, &error)) {
        msg(db::errorMessage(error));
        return false;
    }
    // `written` gets the rows only after a successful save, so print never sees rows that were not
    // stored.
    if (written)
        *written = rows;
    return true;
}

void FRMRPBR::print()
{
    std::vector<BloodRow> rows;
    // Nothing is printed when the save fails or leaves no rows; in every case focus returns to
    // SAVE.
    if (SAVE(&rows) && !rows.empty()) {
        const BloodHeader header{TXTREF->text(),   TXTRDT->text(), txtname->text(), TXTSPECI->text(),
                                 TXTINV->text(),   TXTDR->text(),  context.sig1,    context.sig2};
        QString error;
        auto rep = dressBloodReport(header, rows, QDate::currentDate(), &error);
        if (rep)
            rpt::sendOut(std::move(rep), true, printers::reportPrinter());
        else
            msg(db::errorMessage(error));
    }
    Command2->setFocus();
}

void FRMRPBR::NE()
{
    // Shows the test name, then reloads the lines and doctor list; the investigation and
    // signatories stay as read at opening.
    msg(context.testName);
    loadLines();
    if (!doctorPick->load())
        msg(QStringLiteral("ERROR THE DOCTOR LIST COULD NOT BE READ"));
    doctorPick->DR_TEXT.clear();
    doctorPick->DR_MATCH_TEXT.clear();
    DLIST->hide();
    MF3->closeEditor(false);
}

void FRMRPBR::quit() { leave(); }

void FRMRPBR::leave()
{
    // Closing can raise focus events that call quit again, so the flag lets only the first call
    // close the screen and show the main menu.
    if (m_leaving)
        return;
    m_leaving = true;
    closeScreen();
    if (showMainMenu)
        showMainMenu();
}

bool FRMRPBR::dateKey(QKeyEvent *k)
{
    return receivedDateKey(k, TXTREF, TXTRDT, TXTRDTW, txtname, TXTSPECI->text(), false);
}

bool FRMRPBR::headerKey(QLineEdit *box, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = isEnterKey(k);
    QWidget *up = nullptr;
    QWidget *next = nullptr;
    if (box == TXTREF) {
        if (key == Qt::Key_Escape) {
            leave();
            return true;
        }
        if (enter || key == Qt::Key_Down) {
            // Enter or Down stays in the reference box when the specimen is HISTROPATH and no
            // reference was typed.
            if (!(TXTSPECI->text() == QLatin1String("HISTROPATH") && TXTREF->text().isEmpty()))
                TXTRDT->setFocus();
            return true;
        }
        return false;
    }
    if (box == txtname) {
        up = TXTRDT;
        next = TXTSPECI;
    } else if (box == TXTSPECI) {
        up = txtname;
        next = TXTINV;
    } else if (box == TXTINV) {
        up = TXTSPECI;
        next = TXTDR;
    } else {
        // Any other box gets Qt's default handling.
        return false;
    }
    if (key == Qt::Key_Up) {
        up->setFocus();
        return true;
    }
    if (enter || key == Qt::Key_Down) {
        next->setFocus();
        return true;
    }
    return false;
}

bool FRMRPBR::eventFilter(QObject *obj, QEvent *e)
{
    // Returns false so the focus event still reaches its widget after the quit check.
    if (quitOnFocus(this, obj, e, Command4, m_leaving, [this] { quit(); }))
        return false;
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (auto *button = qobject_cast<QPushButton *>(obj))
        return reportButtonKey(button, k, Command1, Command2, Command4);
    // Checked before the generic QLineEdit case because the date box is also a line edit.
    if (obj == TXTRDT)
        return dateKey(k);
    if (obj == TXTDR)
        return false;   // the doctor pick handles its keys
    if (auto *box = qobject_cast<QLineEdit *>(obj))
        return headerKey(box, k);
    return Screen::eventFilter(obj, e);
}
