/*
 * Builds and runs the sale register screen FRMSLR: its date boxes, doctor, sales-person and test
 * pickers, the listing grid MF3, and the buttons that write workbooks, print order slips and clear
 * the sales data. formLoad readies the screen: it fills the pick lists, numbers the grid rows and
 * shows each optional button according to the settings. Enter on the second date and a doctor pick
 * both call SLRCAL, which reads a SaleListing aside under a progress notice and gives it to the
 * grid as its source. Every button's work except QUIT and ITEM WISE ORDER SLIP passes the FRMSLR
 * role gate first, and the long workbook writes run aside through writeWorkbook. pickState holds
 * the pickers' shared state for the life of the program, and lookUpDoctor and lookUpTest each read
 * one row by exact name.
 */
#include "sales/sale_register.h"

#include "common/progress.h"
#include "common/work_aside.h"

#include "common/text.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "common/role_gate.h"
#include "layouts/report_preview.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "sales/item_reports.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sales_workbooks.h"
#include "settings/doctor_quick_add.h"
#include "settings/list_grid.h"
#include "data/read_fault.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

#include <functional>

namespace {

const QColor ORANGE_FACE(255, 192, 128);
const QColor GREY_FACE(224, 224, 224);
// Shared with SaleListing, so the grid's rows and a listing's minimum rows start from the same
// count.
constexpr int GRID_ROWS = sales::SaleListing::GRID_ROWS;
// The role name that the gate, the previews and the clearing ask for.
const QString REGISTER_DOOR = QStringLiteral("FRMSLR");

QFont sansBold(double points)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

FRMSLR::FRMSLR()
{
    setWindowTitle(QStringLiteral("SALE REGISTER"));
    setBackground(this, SCREEN_BACKGROUND);
    buildControls();
}

void FRMSLR::buildControls()
{
    const QFont labelFont = sansBold(9.75);
    auto label = [&](QWidget *parent, const char *name, const QString &text, int l, int t, int w, int h) {
        auto *lb = placed<QLabel>(parent, name, l, t, w, h, text);
        lb->setFont(labelFont);
        return lb;
    };
    Label5 = label(this, "Label5", QStringLiteral("FROM"), 480, 360, 855, 255);
    TXTDT1 = placed<MaskedDateBox>(this, "TXTDT1", 1560, 240, 1575, 405);
    Label1 = label(this, "Label1", QStringLiteral("TO"), 3360, 360, 495, 255);
    TXTDT2 = placed<MaskedDateBox>(this, "TXTDT2", 4080, 240, 1575, 405);
    Label24 = label(this, "Label24", QStringLiteral("USER"), 5880, 120, 1935, 300);
    Label24->setStyleSheet(QStringLiteral("color: rgb(255,0,0);"));
    TXTUSER = placed<QLineEdit>(this, "TXTUSER", 5880, 480, 2055, 360);
    TXTUSER->setFont(sansBold(8.25));
    list3 = placed<QListWidget>(this, "list3", 5880, 960, 2055, 1470);
    list3->setFont(labelFont);
    setBackground(list3, QColor(255, 192, 255));

    // Ten columns match SaleListing::GRID_COLS. The fixed row 0 holds the headings and the fixed
    // column 0 holds the row numbers, and formLoad fills both.
    MF3 = placed<FlexGrid>(this, "MF3", 120, 2520, 11295, 5655);
    MF3->setRows(GRID_ROWS);
    MF3->setCols(10);
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    MF3->setDefaultRowHeightTwips(315);
    MF3->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    // F10 in the grid jumps to QUIT; every other key is left unhandled for the grid.
    connect(MF3, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        if (key == Qt::Key_F10) {
            Command2->setFocus();
            *handled = true;
        }
    });

    // Frame1 stands right of the grid (not over its last columns and scroll
    // bar) and inside the window; its boxes are narrowed to fit it.
    Frame1 = placed<QFrame>(this, "Frame1", 11520, 240, 7335, 6255);
    setBackground(Frame1, SCREEN_BACKGROUND);
    Option2 = placed<QRadioButton>(Frame1, "Option2", 360, 480, 2175, 375, QStringLiteral("DOCTOR WISE"));
    Option4 = placed<QRadioButton>(Frame1, "Option4", 2760, 480, 2175, 375, QStringLiteral("SALES PERSON"));
    Option2->setFont(labelFont);
    Option4->setFont(labelFont);
    label(Frame1, "Label7", QStringLiteral("Doctor/Company Name"), 240, 1320, 2535, 375);
    TXTINV = placed<QLineEdit>(Frame1, "TXTINV", 2880, 1200, 4335, 492);
    TXTINV->setFont(labelFont);
    label(Frame1, "Label3", QStringLiteral("Sales Person/Party"), 240, 1920, 2535, 375);
    TXT_SALES_PER = placed<QLineEdit>(Frame1, "TXT_SALES_PER", 2880, 1800, 4335, 492);
    TXT_SALES_PER->setFont(sansBold(12));
    DLIST = placed<QListWidget>(Frame1, "DLIST", 2880, 2565, 4335, 3420);
    DLIST->setFont(labelFont);

    Frame2 = placed<QGroupBox>(this, "Frame2", 4080, 2760, 8295, 5655, QStringLiteral("C"));
    setBackground(Frame2, SCREEN_BACKGROUND);
    label(Frame2, "Label2", QStringLiteral("TEST"), 480, 600, 855, 495);
    TEXT2 = placed<QLineEdit>(Frame2, "TEXT2", 1560, 480, 6615, 492);
    TEXT2->setFont(labelFont);
    List1 = placed<QListWidget>(Frame2, "List1", 1560, 1005, 6615, 4140);
    List1->setFont(labelFont);

    // The report-type options stay hidden; nothing reads them.
    Frame3 = placed<QGroupBox>(this, "Frame3", 120, 9600, 4500, 900, QStringLiteral("REPORT TYPE"));
    Option1 = placed<QRadioButton>(Frame3, "Option1", 120, 360, 2100, 375, QStringLiteral("DOCTOR/COMPANY "));
    Option3 = placed<QRadioButton>(Frame3, "Option3", 2280, 360, 2100, 375, QStringLiteral("SALES PERSON/PARTY"));
    Frame3->hide();

    TEXTA = placed<QLineEdit>(this, "TEXTA", 720, 9600, 1215, 495, QStringLiteral("Text1"));
    TEXTA->hide();

    // Buttons are orange unless grey is asked for, as the three order-slip buttons do. A doubled
    // && in a caption shows one ampersand, because a single & marks a Qt mnemonic.
    auto button = [this](const char *name, const QString &caption, int l, int t, int w, bool grey = false) {
        auto *b = placed<QPushButton>(this, name, l, t, w, 495, caption);
        b->setStyleSheet(QStringLiteral("background-color: %1;").arg((grey ? GREY_FACE : ORANGE_FACE).name()));
        QFont f = b->font();
        f.setPointSizeF(7.5);   // the captions fit the buttons as laid out
        b->setFont(f);
        return b;
    };
    Command2 = button("Command2", QStringLiteral("QUIT"), 240, 8520, 735);
    Command5 = button("Command5", QStringLiteral("BILL WISE IN EXCEL"), 1080, 8520, 1815);
    Command6 = button("Command6", QStringLiteral("DOCTOr/COMPANY"), 3000, 8520, 1815);
    Command7 = button("Command7", QStringLiteral("CLEAR EXCEL SHEET"), 4920, 8520, 1815);
    Command4 = button("Command4", QStringLiteral("CLEAR DATA"), 1200, 9120, 1455);
    Command8 = button("Command8", QStringLiteral("ORDER SLIP SUMMERY"), 6840, 8520, 2055, true);
    Command9 = button("Command9", QStringLiteral("ORDER SLIP DETAILS"), 9000, 8520, 2055, true);
    Command10 = button("Command10", QStringLiteral("ITEM WISE ORDER SLIP"), 11160, 8520, 2055, true);
    CMD_BL_IT = button("CMD_BL_IT", QStringLiteral("BILL && ITEM IN  EXCEL"), 13320, 8520, 1815);
    Command1 = button("Command1", QStringLiteral("BILL WISE PURCHASE/EXPENSE"), 12480, 6600, 2655);
    Command3 = button("Command3", QStringLiteral("ITEM WISE PURCHASE/EXPENSE"), 12480, 7200, 2655);
    Command11 = button("Command11", QStringLiteral("PROFIT &&    LOSS"), 12480, 7800, 2655);

    connect(Command2, &QPushButton::clicked, this, [this] { quit(); });
    // Every workbook, print and clearing asks the role the register opens for.
    const auto act = [](std::function<void()> work) {
        return [work = std::move(work)] {
            if (!roleLetsThrough(REGISTER_DOOR))
                return;
            // An order slip's preview asks the role again at its Print.
            const rpt::PreviewsAskRole previews(REGISTER_DOOR);
            work();
        };
    };
    // Every date-range button checks the boxes with takeDateRange first; when that fails, nothing
    // is written.
    connect(Command5, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        writeWorkbook(QStringLiteral("WRITING THE BILL WISE WORKBOOK"),
                      [this](const sales::BookAside &aside, QString *path) {
                          return sales::BILL_WISE_EXCEL(TXTDT1->text(), TXTDT2->text(), TXTUSER->text(), path, {},
                                                        aside);
                      });
    }));
    connect(CMD_BL_IT, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        writeWorkbook(QStringLiteral("WRITING THE BILL AND ITEM WORKBOOK"),
                      [this](const sales::BookAside &aside, QString *path) {
                          return sales::BILL_ITEM_EXCEL(TXTDT1->text(), TXTDT2->text(), TXTINV->text(),
                                                        TXT_SALES_PER->text(), path, {}, aside);
                      });
    }));
    // Clearing the workbook needs no date range, only the gate.
    connect(Command7, &QPushButton::clicked, this, act([this] {
        QString path;
        sales::CLEAR_EXCEL_SHEET(&path);
        workbookWritten(path);
    }));
    connect(Command4, &QPushButton::clicked, this, act([this] { clearData(); }));
    connect(Command8, &QPushButton::clicked, this, act([this] {
        if (takeDateRange(TXTDT1, TXTDT2))
            sales::ITCAL(TXTDT1->text(), TXTDT2->text());
    }));
    connect(Command9, &QPushButton::clicked, this, act([this] {
        if (takeDateRange(TXTDT1, TXTDT2))
            sales::ITCAL_D(TXTDT1->text(), TXTDT2->text(), TEXT2->text());
    }));
    // Not gated: it only shows the test frame, and testLookUp asks the role when a test is picked.
    connect(Command10, &QPushButton::clicked, this, [this] {
        Frame2->show();
        TEXT2->setFocus();
    });
    // Option4 chooses the company-wise workbook. Otherwise, with Option2 or nothing checked, the
    // doctor-wise one is written with the cut percent a pick left in SLR_CUT_PER.
    connect(Command6, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        if (Option4->isChecked()) {
            writeWorkbook(QStringLiteral("WRITING THE COMPANY WISE WORKBOOK"),
                          [this](const sales::BookAside &aside, QString *path) {
                              return sales::D_LIC_SALE(TXTDT1->text(), TXTDT2->text(), TXTINV->text(),
                                                       TXT_SALES_PER->text(), path, {}, aside);
                          });
        } else {
            writeWorkbook(QStringLiteral("WRITING THE DOCTOR WISE WORKBOOK"),
                          [this](const sales::BookAside &aside, QString *path) {
                              return sales::DR_SALE(TXTDT1->text(), TXTDT2->text(), TXTINV->text(),
                                                    TXT_SALES_PER->text(), sales::pickState().SLR_CUT_PER, path, {},
                                                    aside);
                          });
        }
    }));
    connect(Command1, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        QString path;
        sales::PURCHASE_BY_BILL(TXTDT1->text(), TXTDT2->text(), &path);
        workbookWritten(path);
    }));
    connect(Command3, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        QString path;
        sales::PURCHASE_BY_ITEM(TXTDT1->text(), TXTDT2->text(), &path);
        workbookWritten(path);
    }));
    connect(Command11, &QPushButton::clicked, this, act([this] {
        if (!takeDateRange(TXTDT1, TXTDT2))
            return;
        writeWorkbook(QStringLiteral("WRITING THE PROFIT AND LOSS WORKBOOK"),
                      [this](const sales::BookAside &aside, QString *path) {
                          return sales::PROFIT_AND_LOSS(TXTDT1->text(), TXTDT2->text(), path, aside);
                      });
    }));

    // These widgets' focus and key events go to eventFilter, which drives the pickers and the date
    // Enter keys.
    for (QWidget *w : std::initializer_list<QWidget *>{TXTDT1, TXTDT2, TXTINV, TXT_SALES_PER, DLIST, TEXT2, List1,
                                                       list3})
        w->installEventFilter(this);
    // A user is taken when the operator selects one (a click, the arrow keys);
    // the focus passing through the list selects nobody.
    connect(list3, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = list3->selectedItems();
        if (!chosen.isEmpty())
            TXTUSER->setText(chosen.first()->text());
    });
    enableFocusTint(this);
    setTabOrder(TXTDT1, TXTDT2);
}

void FRMSLR::formLoad()
{
    const QDate today = QDate::currentDate();
    TXTDT1->clearDate();
    TXTDT1->setDate(today);
    TXTDT2->setDate(today);

    // The grid is reset to GRID_ROWS. Column 0 gets the numbers 1 to 5999 from row 1 down (6000
    // rows less the heading row), and row 0 gets the headings.
    MF3->clearAll();
    MF3->setRows(GRID_ROWS);
    QStringList numbers;
    numbers.reserve(GRID_ROWS - 1);
    for (int r = 1; r < GRID_ROWS; ++r)
        numbers << QString::number(r);
    MF3->setColumnTexts(0, numbers, 1);
    MF3->setRowTexts(0, sales::SaleListing::headings());
    // Widths are set for columns 1 to 8 only; columns 0 and 9 keep their default widths.
    const int widths[] = {1000, 1500, 3000, 600, 3000, 600, 1500, 1500};
    for (int c = 1; c <= 8; ++c)
        MF3->setColWidthTwips(c, widths[c - 1]);

    QString error, failed;
    // Read failures are collected and joined with "; " so only one message shows after all three
    // lists. A failed query yields no rows, and null names are skipped.
    auto names = [&](const QString &sql) {
        QStringList out;
        QSqlQuery q = db::run(db::File::Data, sql, {}, &error);
        if (!q.isActive())
            failed += (failed.isEmpty() ? QString() : QStringLiteral("; ")) + error;
        while (q.next()) {
            if (!q.value(0).isNull())
                out << q.value(0).toString();
        }
        return out;
    };
    DLIST->clear();
    // The list starts with a blank row and then SELF, so an Enter on an empty doctor or sales box,
    // which selects row 0, takes the blank entry.
    DLIST->addItem(QString());
    DLIST->addItem(QStringLiteral("SELF"));
    for (const QString &n : names(QStringLiteral("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME")))
        DLIST->addItem(txt::trimRight(n));
    List1->clear();
    List1->addItems(names(QStringLiteral("SELECT TEST_NAME FROM BNMK ORDER BY TEST_NAME")));
    TEXTA->setText(QStringLiteral("USM"));
    list3->clear();
    list3->addItems(names(QStringLiteral("SELECT USER_NAME FROM USM ORDER BY USER_NAME")));
    if (!failed.isEmpty())
        msg(db::errorMessage(failed));

    Frame1->hide();
    Frame2->hide();
    const Settings &s = settings();
    // Each optional button shows only when its setting is 1 or more.
    CMD_BL_IT->setVisible(s.D_IT_BL >= 1);
    Command6->setVisible(s.D_SLREG_DR >= 1);
    Command8->setVisible(s.D_SLREG_OD_SU >= 1);
    Command9->setVisible(s.D_SLREG_OD_D >= 1);
    Command10->setVisible(s.D_SLREG_OD_IT >= 1);
    Command1->setVisible(s.D_PP_SHOW >= 1);
    Command3->setVisible(s.D_PP_SHOW >= 1);
    Command11->setVisible(s.D_PP_SHOW >= 1);
    // CLEAR DATA stays hidden after loading.
    Command4->hide();
    DLIST->hide();
    // Only the doctor's typed text and name are cleared; the sales and test pick state carry over.
    sales::pickState().DR_TEXT.clear();
    sales::pickState().PICK_DR_NAME.clear();
    TXTDT1->setFocus();
}

void FRMSLR::writeWorkbook(const QString &label,
                           const std::function<bool(const sales::BookAside &, QString *path)> &write)
{
    QString path;
    {
        // Years of bills are read and written aside while the windows paint,
        // under a notice that shows how far it is and can stop them.
        ProgressRun run(label, this);
        bool stopped = false;
        // The writer gets a callback that runs its work aside under this notice; stopped records
        // that the aside work ended early.
        const bool written = write(
            [&](const std::function<void(const ProgressFn &)> &work) {
                stopped = !dbWorkAsideTold(run, work);
                return !stopped;
            },
            &path);
        // A failed write that was not stopped or cancelled shows no message here.
        if (!written && (stopped || run.cancelled()))
            msg(sales::WORKBOOK_STOPPED);
    }
    // Runs after the notice's scope has closed it, so the focus move is not taken by the notice.
    workbookWritten(path);
}

void FRMSLR::workbookWritten(const QString &path)
{
    // Written (opened or not): a further Enter must not write it again, so
    // the focus goes to the first date, where the next range starts.
    if (!path.isEmpty())
        TXTDT1->setFocus(Qt::OtherFocusReason);
}

void FRMSLR::formActivate() { placeScreen(1, 1, 19000, 12000); }

void FRMSLR::quit()
{
    closeScreen();
    // The screen's own showUtilities hook is used first, else the list screens' one, and neither
    // is called when both are empty.
    if (showUtilities)
        showUtilities();
    else if (listScreenExits().showUtilities)
        listScreenExits().showUtilities();
}

void FRMSLR::clearData()
{
    // Asks for confirmation, then passes the role gate; a refusal of either leaves the data
    // untouched.
    if (!askThenRoleLetsThrough(REGISTER_DOOR, QStringLiteral("ARE YOU SURE TO CLEAR DATA")))
        return;
    // Every bill line of ten years takes seconds: the delete runs aside
    // while the windows paint; CANCEL stops it before the commit.
    QString error;
    bool cleared = false, whole = true;
    {
        ProgressRun run(QStringLiteral("CLEARING THE DATA"), this);
        // The transaction opens, the delete runs and the commit follows; the first step that fails
        // leaves cleared false.
        whole = dbWorkAside(run, [&] {
            db::Transaction t(db::File::Data);
            cleared = t.ok() && db::exec(db::File::Data, QStringLiteral("DELETE FROM SALES"), {}, &error)
                      && t.commit(&error);
            // A step can fail without text, such as a transaction that never opened; the
            // transaction's own error then fills the message.
            if (!cleared && error.isEmpty())
                error = t.error();
        });
    }
    if (!cleared)
        msg(whole ? db::errorMessage(error) : QStringLiteral("THE CLEAR IS CANCELLED: NOTHING IS DELETED"));
}

void FRMSLR::SLRCAL()
{
    // The grid is erased first (the last listing's lines are let go): it
    // holds no listing, not even an empty one, until the read is whole.
    // Dates that are none list nothing.
    const auto erase = [this](bool emptyListing) {
        auto none = std::make_shared<sales::SaleListing>();
        none->setMinimumRows(MF3->rows());
        if (emptyListing)
            none->setLines({}, QString());
        MF3->setSource(std::move(none));
    };
    erase(false);
    const auto range = sales::readRange(TXTDT1->text(), TXTDT2->text());
    if (!range) {
        // With bad dates, the grid gets a laid-out listing built from no lines instead of the bare
        // erased one.
        erase(true);
        msg(sales::DATE_NOT_CORRECT);
        return;
    }
    auto listing = std::make_shared<sales::SaleListing>();
    QString error;
    bool read = false;
    // Years of lines are read aside while the windows paint, under a notice
    // that shows how far it is; CANCEL leaves the grid with no listing at
    // all (no total and no end mark) and says so.
    ProgressRun run(QStringLiteral("READING THE SALE REGISTER"), this);
    const QString doctor = TXTINV->text();
    // The read runs aside, with told forwarding the days read to the notice. A false result means
    // the work was stopped, and the erased grid stays.
    if (!dbWorkAsideTold(run, [&](const ProgressFn &told) { read = listing->read(*range, doctor, &error, told); })) {
        // The notice is filled to its end before the message box shows.
        run.step(1, 1);
        msg(sales::LISTING_STOPPED);
        return;
    }
    // A false read with no error is a stop reported from inside read(); it returns quietly and the
    // grid stays erased.
    if (!read) {
        if (!error.isEmpty()) {
            run.step(1, 1);
            msg(db::errorMessage(error));
        }
        return;
    }
    run.step(1, 1);
    // The totals read whole: the sub total is at least each line's amount.
    const int totalsFrom = listing->lineCount() + 3, last = listing->lastRow();
    MF3->setSource(std::move(listing));
    MF3->widenToTexts(totalsFrom, last, 7, 8);
    // The listing is read from its first row, whatever the last one scrolled to.
    MF3->setCurrentCell(1, 1);
    MF3->setTopRow(1);
}

namespace sales {

PickState &pickState()
{
    // A function-local static: built on the first call and shared by every caller afterwards.
    static PickState s;
    return s;
}

std::optional<DoctorEntry> lookUpDoctor(const QString &name, QString *error)
{
    QString err;
    // Exact match on DR_NAME; only the first row is read.
    QSqlQuery q = db::run(db::File::Data, QStringLiteral("SELECT DR_NAME, SN, CPER FROM DNMK WHERE DR_NAME = ? LIMIT 1"),
                          {name}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    // No matching row gives nullopt and leaves error untouched, which doctorNamed reads as a plain
    // miss.
    if (!q.next())
        return std::nullopt;
    DoctorEntry d;
    d.name = db::text(q.value(0));
    // The text is "SN NAME", for example SN 12 and name RAO give "12 RAO". It is set only when
    // both are non-null; otherwise callers keep the typed text.
    if (!q.value(0).isNull() && !q.value(1).isNull())
        d.text = q.value(1).toString() + QLatin1Char(' ') + q.value(0).toString();
    // cper stays empty when CPER is null, and takeDoctor then counts it as 0.
    if (!q.value(2).isNull())
        d.cper = db::number(q.value(2));
    return d;
}

std::optional<QString> lookUpTest(const QString &name, QString *error)
{
    QString err;
    QSqlQuery q = db::run(db::File::Data, QStringLiteral("SELECT TEST_NAME FROM BNMK WHERE TEST_NAME = ? LIMIT 1"),
                          {name}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    // Returns the stored name, which testLookUp writes back over what was typed.
    return db::text(q.value(0));
}

} // namespace sales
