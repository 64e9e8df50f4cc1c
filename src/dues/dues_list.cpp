#include "dues/dues_list.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/progress.h"
#include "common/quick_date.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "dues/dues_list_print.h"
#include "dues/dues_list_workbooks.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

const int GRID_ROWS = 6000;
const int GRID_COLS = 12;
const int COLUMN_WIDTHS[] = {0, 1000, 1500, 3000, 1900, 1000, 1000, 1000, 1000, 1800, 1500, 1500};

QFont sansSerif(double points, bool bold = false)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int l, int t, int w, int h)
{
    auto *label = placed<QLabel>(parent, name, l, t, w, h, text);
    label->setFont(sansSerif(9.75, true));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Light));
    label->setPalette(p);
    return label;
}

template <class B = QLineEdit, class... A>
B *makeBox(QWidget *parent, const char *name, int l, int t, int w, int h, A &&...args)
{
    auto *box = placed<B>(parent, name, l, t, w, h, std::forward<A>(args)...);
    box->setFont(sansSerif(12));
    return box;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, int l, int t, int w, int h)
{
    auto *b = placed<QPushButton>(parent, name, l, t, w, h, text);
    b->setAutoDefault(true);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, QColor(255, 192, 128));
    b->setPalette(p);
    b->setAutoFillBackground(true);
    QFont f = b->font();
    f.setPointSizeF(7.5);   // the captions fit the buttons as laid out
    b->setFont(f);
    return b;
}

} // namespace

FRMDULIST::FRMDULIST() : Screen()
{
    setObjectName(QStringLiteral("FRMDULIST"));
    setWindowTitle(QStringLiteral("DUES LIST"));
    setBackground(this, SCREEN_BACKGROUND);

    makeLabel(this, "Label5", QStringLiteral("FROM"), 360, 360, 855, 255);
    TXTDT1 = makeBox<DateTextBox>(this, "TXTDT1", 1440, 360, 1455, 375);
    makeLabel(this, "Label1", QStringLiteral("TO"), 3240, 360, 495, 255);
    txtdt2 = makeBox<DateTextBox>(this, "txtdt2", 4200, 360, 1455, 375);

    MF3 = placed<FlexGrid>(this, "MF3", 120, 1200, 17535, 5895);
    MF3->setRows(GRID_ROWS);
    MF3->setCols(GRID_COLS);
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    MF3->setFont(sansSerif(12));
    MF3->setDefaultRowHeightTwips(315);
    MF3->setFixedBackColour(QColor(128, 255, 128));
    MF3->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192); }"));
    MF3->highlightCurrentCell(FOCUS_COLOUR, QColor(255, 255, 255));

    Command3 = makeButton(this, "Command3", QStringLiteral("PRINT PREVIEW"), 720, 7320, 1335, 495);
    Command1 = makeButton(this, "Command1", QStringLiteral("PRINT"), 2160, 7320, 975, 495);
    Command2 = makeButton(this, "Command2", QStringLiteral("QUIT"), 3240, 7320, 975, 495);
    Command5 = makeButton(this, "Command5", QStringLiteral("BILL WISE IN EXCEL"), 4320, 7320, 2055, 495);
    Command6 = makeButton(this, "Command6", QStringLiteral("DOCTOR WISE IN EXCEL"), 6480, 7320, 2055, 495);
    Command7 = makeButton(this, "Command7", QStringLiteral("CLEAR EXCEL SHEET"), 8640, 7320, 2055, 495);
    Command4 = makeButton(this, "Command4", QStringLiteral("CLEAR DATA"), 8640, 8280, 1455, 495);
    for (QPushButton *hidden : {Command4, Command5, Command6, Command7})
        hidden->hide();

    QuickDateOptions typing;
    typing.stayInDateBox = true;
    typing.endOnFocusLoss = true;
    // A typed date and Enter: From goes on to To, To lists the range.
    typing.enterGoesOn = true;
    TXTRDTW = makeBox<QuickDateBox>(this, "TXTRDTW", 4560, 8040, 1215, 375, typing);
    TXTRDTW->hide();
    TXTRDTW->serve(TXTDT1);
    TXTRDTW->serve(txtdt2);
    TXTRDTW2 = makeBox(this, "TXTRDTW2", 5880, 8040, 1215, 375);
    TXTRDTW2->hide();
    TEXT2 = makeBox(this, "TEXT2", 7080, 8040, 1095, 375);

    setTabOrder(TXTDT1, txtdt2);
    setTabOrder(txtdt2, MF3);
    setTabOrder(MF3, Command3);
    setTabOrder(Command3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, TXTRDTW);
    setTabOrder(TXTRDTW, TEXT2);

    connect(TXTDT1, &QLineEdit::returnPressed, this, [this] { txtdt2->setFocus(); });
    connect(txtdt2, &QLineEdit::returnPressed, this, [this] { SLRCAL(); });
    connect(MF3, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        if (key == Qt::Key_F10) {
            *handled = true;
            Command2->setFocus();
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Printed: a further Enter must not print the list again, so the
        // focus goes to the list, where Enter prints nothing.
        if (Command1_Click())
            MF3->setFocus(Qt::OtherFocusReason);
    });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    // CLEAR DATA and CLEAR EXCEL SHEET stay hidden and do nothing.
}

void FRMDULIST::formLoad()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    TXTDT1->setText(today);
    txtdt2->setText(today);
    {
        FlexGrid::Batch batch(MF3);
        numberRows(1);
        MF3->setRowTexts(0, dues::duesListHeadings(), 1);
        for (int c = 1; c < GRID_COLS; ++c)
            MF3->setColWidthTwips(c, COLUMN_WIDTHS[c]);
        MF3->widenToHeadings();
    }
    SLRCAL();
    TXTDT1->setFocus();
}

void FRMDULIST::formActivate() { placeScreen(1, 1, 18000, 12000); }

void FRMDULIST::numberRows(int from)
{
    QStringList numbers;
    numbers.reserve(std::max(0, MF3->rows() - from));
    for (int r = from; r < MF3->rows(); ++r)
        numbers << QStringLiteral(" ") + QString::number(r);
    MF3->setColumnTexts(0, numbers, from);
}

bool FRMDULIST::readRange(QDate *from, QDate *to)
{
    const auto range = takeDateRange(TXTDT1, txtdt2);
    if (!range)
        return false;
    *from = range->from;
    *to = range->to;
    // The report period every report of the run reads (dd-MMM-yyyy).
    const QLocale c = QLocale::c();
    pv().RPT_FROM_DT = c.toString(*from, QStringLiteral("dd-MMM-yyyy"));
    pv().RPT_TO_DT = c.toString(*to, QStringLiteral("dd-MMM-yyyy"));
    return true;
}

bool FRMDULIST::SLRCAL()
{
    QDate from, to;
    if (!readRange(&from, &to))
        return false;
    // A year's list reads for the better part of a second: read aside while
    // the windows paint; CANCEL leaves the list shown before.
    auto list = std::make_shared<dues::DuesList>();
    {
        ProgressRun run(QStringLiteral("READING THE DUES LIST"), this);
        if (!dbWorkAside(run, [&] { *list = dues::computeDuesList(from, to); }))
            return false;
    }
    if (!list->ok()) {
        msg(db::errorMessage(list->error));
        return false;
    }
    m_listFrom = TXTDT1->text();
    m_listTo = txtdt2->text();
    m_list = list;
    showList(std::move(list));
    return true;
}

namespace {

// The list as the grid shows it, without a text per cell: the heading row as
// it stands, every row numbered, the list's rows where it writes them and the
// rest empty (what an earlier list wrote is gone).
class ShownList : public FlexGridSource {
public:
    ShownList(std::shared_ptr<const dues::DuesList> list, QStringList heading, int rows)
        : m_list(std::move(list)), m_heading(std::move(heading)), m_rows(rows), m_index(size_t(rows), -1)
    {
        for (size_t i = 0; i < m_list->rows.size(); ++i) {
            const int r = m_list->rows[i].row;
            if (r > 0 && r < m_rows)
                m_index[size_t(r)] = int(i);
        }
    }
    int rows() const override { return m_rows; }
    QString text(int r, int c) const override
    {
        if (r < 0 || r >= m_rows || c < 0 || c >= GRID_COLS)
            return {};
        if (r == 0)
            return m_heading.value(c);
        if (const int i = m_index[size_t(r)]; i >= 0)
            return m_list->text(size_t(i), c);
        return c == 0 ? QStringLiteral(" ") + QString::number(r) : QString();
    }

private:
    std::shared_ptr<const dues::DuesList> m_list;
    QStringList m_heading;
    int m_rows;
    std::vector<int> m_index;
};

} // namespace

void FRMDULIST::showList(std::shared_ptr<const dues::DuesList> list)
{
    // The grid grows for a long list, and keeps at least its 6000 rows.
    const int rows = std::max(GRID_ROWS, list->lastRow + 1);
    const int last = list->lastRow;
    MF3->setSource(std::make_shared<ShownList>(std::move(list), MF3->rowTexts(0), rows));
    m_shownRows = last;
    // Every figure reads whole, the totals' included: the amount columns
    // start from their widths and widen to the widest figure of this list.
    {
        FlexGrid::Batch batch(MF3);
        for (int c = dues::COL_GROSS; c < GRID_COLS; ++c)
            MF3->setColWidthTwips(c, COLUMN_WIDTHS[c]);
        MF3->widenToHeadings();
        MF3->widenToTexts(1, last, dues::COL_GROSS, GRID_COLS - 1);
    }
    MF3->setCurrentCell(last, dues::COL_REFUND);
    // The total row is in view with the bill number and date beside it. A
    // grid not shown yet (the list the screen opens with) scrolls to its
    // current cell as it is shown, so its columns go back to their start
    // after that.
    MF3->horizontalScrollBar()->setValue(0);
    if (!MF3->isVisible())
        QTimer::singleShot(0, MF3, [grid = MF3] { grid->horizontalScrollBar()->setValue(0); });
}

bool FRMDULIST::Command1_Click()
{
    // The boxes are checked as for every command over the range: a date
    // refused on the way to this button prints nothing.
    if (!takeDateRange(TXTDT1, txtdt2))
        return false;
    // A long list's print shows how far it is and can be stopped.
    ProgressRun run(QStringLiteral("PRINTING THE DUES LIST"), this);
    std::vector<QStringList> rows;
    rows.reserve(std::max(0, m_list->lastRow));
    for (int r = 1; r <= m_list->lastRow && r < MF3->rows(); ++r) {
        if (!run.step(0, 0))
            return false;
        rows.push_back(MF3->rowTexts(r));
    }
    return dues::printDuesList(rows, m_listFrom, m_listTo, run.callback());
}

bool FRMDULIST::Command3_Click()
{
    QDate from, to;
    if (!readRange(&from, &to))
        return false;
    return dues::previewDuesList(from, to, TXTDT1->text(), txtdt2->text());
}

bool FRMDULIST::Command5_Click()
{
    QDate from, to;
    if (!readRange(&from, &to))
        return false;
    return dues::billWiseDuesWorkbook(from, to);
}

bool FRMDULIST::Command6_Click()
{
    QDate from, to;
    if (!readRange(&from, &to))
        return false;
    return dues::doctorWiseDuesWorkbook(from, to);
}

void FRMDULIST::Command2_Click()
{
    closeScreen();
    if (showUtilities)
        showUtilities();
}
