/*
 * Runs the SALE REGISTER screen. The operator enters a date range and presses DISPLAY, which
 * builds the chosen register off the window thread under a progress notice and sends the report
 * out. F10 in From opens the password frame. The right password shows the percent and VAT boxes
 * with UPDATE, and, for a role allowed through CLEAR_DOOR, CLEAR DATA. m_panel holds the panel as
 * read at unlock: UPDATE does nothing without it and merges over it.
 */
#include "stock/stock_register_screen.h"

#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/printers.h"
#include "common/progress.h"
#include "common/quick_date.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "layouts/output.h"
#include "layouts/report.h"
#include "stock/stock_register.h"
#include "stock/stock_register_panel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace stock;

namespace {
const QColor PINK(255, 192, 203);
const QColor LIGHT_YELLOW(255, 255, 192);
// Clearing the bills: an act a role opens on a screen every role opens.
const QString CLEAR_DOOR = QStringLiteral("FRMSTOCK CLEAR DATA");

QString registerDate(const QDate &d) { return d.toString(QStringLiteral("dd-MMM-yyyy")); }
} // namespace

FRMSTOCK::FRMSTOCK()
{
    setObjectName("FRMSTOCK");
    setWindowTitle(QStringLiteral("SALE REGISTER"));
    placed<QLabel>(this, "Label1", 1440, 1920, 700, 405, QStringLiteral("From"));
    TXTDT1 = placed<DateTextBox>(this, "TXTDT1", 2160, 1920, 1455, 405);
    placed<QLabel>(this, "Label2", 3720, 1920, 600, 405, QStringLiteral("To"));
    TXTDT2 = placed<DateTextBox>(this, "TXTDT2", 4320, 1920, 1575, 405);
    for (QLineEdit *b : {TXTDT1, TXTDT2})
        setBackground(b, PINK);

    QuickDateOptions typing;
    typing.stayInDateBox = true;
    typing.endOnFocusLoss = true;
    // One hidden quick-date box serves both date boxes.
    TXTRDTW = placed<QuickDateBox>(this, "TXTRDTW", 2160, 1920, 1455, 405, typing);
    TXTRDTW->hide();
    TXTRDTW->serve(TXTDT1);
    TXTRDTW->serve(TXTDT2);
    // A date typed into From goes on to To, as Enter in From does.
    connect(TXTRDTW, &QuickDateBox::dateTaken, this, [this](QLineEdit *box) {
        if (box == TXTDT1)
            TXTDT2->setFocus();
    });
    // After the typed box's filter, so F10 reaches the panel.
    TXTDT1->installEventFilter(this);
    TXTDT2->installEventFilter(this);

    auto *frame2 = placed<QGroupBox>(this, "Frame2", 2160, 2400, 3735, 855);
    Command1 = placed<QPushButton>(frame2, "Command1", 240, 240, 1575, 495, QStringLiteral("DISPLAY"));
    Command2 = placed<QPushButton>(frame2, "Command2", 1935, 240, 1575, 495, QStringLiteral("EXIT"));
    for (QPushButton *b : {Command1, Command2})
        setBackground(b, LIGHT_YELLOW);

    Frame1 = placed<QGroupBox>(this, "Frame1", 1080, 3360, 7215, 4815, QStringLiteral("REPORT TYPE"));
    Option4 = placed<QRadioButton>(Frame1, "Option4", 480, 600, 4800, 375, QStringLiteral("STOCK THROUGH FORMULATION"));
    Option1 = placed<QRadioButton>(Frame1, "Option1", 480, 1200, 4800, 375, QStringLiteral("BILL WISE SALE"));
    // Option1 stays hidden yet formLoad checks it, so bill-wise is the default. The stock register
    // needs a click on Option4.
    Option1->hide();
    // Exactly one report type, the hidden one included.
    auto *types = new QButtonGroup(this);
    types->addButton(Option4);
    types->addButton(Option1);

    TXTDIS = placed<QLineEdit>(this, "TXTDIS", 3240, 1200, 1095, 375);
    txttot = placed<QLineEdit>(this, "txttot", 6000, 1200, 1500, 375);
    txttot->hide();

    Frame3 = placed<QFrame>(this, "Frame3", 1080, 240, 6855, 1455);
    Frame3->setFrameShape(QFrame::Box);
    placed<QLabel>(Frame3, "Label3", 720, 360, 1400, 375, QStringLiteral("PASSWORD"));
    TXTPASS = placed<QLineEdit>(Frame3, "TXTPASS", 2160, 360, 1815, 375);
    TXTPASS->setEchoMode(QLineEdit::Password);
    Command3 = placed<QPushButton>(Frame3, "Command3", 720, 960, 1215, 375, QStringLiteral("UPDATE"));
    lblvat = placed<QLabel>(Frame3, "lblvat", 3600, 960, 700, 375, QStringLiteral("VAT %"));
    TXTVAT = placed<QLineEdit>(Frame3, "TXTVAT", 4320, 960, 615, 375);
    Command4 = placed<QPushButton>(this, "Command4", 1800, 600, 1455, 495, QStringLiteral("CLEAR DATA"));
    Frame3->raise();

    connect(Option4, &QRadioButton::clicked, this, [this] { Command1->setFocus(); });
    connect(Command1, &QPushButton::clicked, this, &FRMSTOCK::DISPLAY);
    connect(Command2, &QPushButton::clicked, this, &FRMSTOCK::EXIT);
    connect(TXTPASS, &QLineEdit::returnPressed, this, &FRMSTOCK::checkPassword);
    TXTDIS->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, &FRMSTOCK::UPDATE);
    connect(Command4, &QPushButton::clicked, this, &FRMSTOCK::clearSalesData);
}

void FRMSTOCK::formLoad()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    TXTDT1->setText(today);
    TXTDT2->setText(today);
    // "70" stays only when the settings cannot be read.
    TXTDIS->setText(QStringLiteral("70"));
    Option1->setChecked(true);
    QString why;
    if (const auto v = loadPanelValues(&why)) {
        TXTDIS->setText(QString::number(v->displayPercent, 'g', 7));
        TXTVAT->setText(QString::number(v->gstPercent, 'g', 7));
    } else {
        msg(QStringLiteral("THE SETTINGS COULD NOT BE READ. ") + why);
    }
    Frame3->hide();
    showUnlocked(false);
    TXTDT1->setFocus();
}

void FRMSTOCK::formActivate() { placeScreen(1, 1, 10000, 10000); }

bool FRMSTOCK::eventFilter(QObject *obj, QEvent *e)
{
    // Enter in the percent box moves to UPDATE.
    if (obj == TXTDIS && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (isEnterKey(key)) {
            Command3->setFocus();
            return true;
        }
    }
    if ((obj == TXTDT1 || obj == TXTDT2) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // F10 works only in From.
        if (obj == TXTDT1 && key == Qt::Key_F10) {
            openPanel();
            return true;
        }
        if (isEnterKey(key)) {
            (obj == TXTDT1 ? static_cast<QWidget *>(TXTDT2) : Command1)->setFocus();
            return true;
        }
    }
    return Screen::eventFilter(obj, e);
}

void FRMSTOCK::showUnlocked(bool on)
{
    TXTDIS->setVisible(on);
    Command3->setVisible(on);
    lblvat->setVisible(on);
    TXTVAT->setVisible(on);
    // Clearing the bills is for the super administrator, while the panel is open.
    Command4->setVisible(on && roleOpens(CLEAR_DOOR, loggedInRole().roleOrNone()));
}

void FRMSTOCK::openPanel()
{
    Frame3->show();
    TXTPASS->show();
    TXTPASS->clear();
    showUnlocked(false);
    TXTPASS->setFocus();
}

void FRMSTOCK::checkPassword()
{
    QString why;
    if (unlockPanel(TXTPASS->text(), &why)) {
        // The boxes show what is stored as the panel opens: UPDATE writes
        // only what is changed from it.
        m_panel = readPanel(TXTPASS->text(), &why);
        if (!m_panel) {
            msg(QStringLiteral("THE SETTINGS COULD NOT BE READ. ") + why);
            return;
        }
        TXTDIS->setText(QString::number(m_panel->values.displayPercent, 'g', 7));
        TXTVAT->setText(QString::number(m_panel->values.gstPercent, 'g', 7));
        showUnlocked(true);
        TXTDIS->setFocus();
        return;
    }
    // The comparison with false holds only for a successful read that finds no password. A failed
    // read sets `why` and falls through to the "could not be checked" message.
    if (why.isEmpty() && panelPasswordIsSet(&why) == false) {
        msg(QString::fromLatin1(NO_PANEL_PASSWORD));
        return;
    }
    msg(why.isEmpty() ? QStringLiteral("YOUR ARE NOT AUTHORISED") : QStringLiteral("THE PASSWORD COULD NOT BE CHECKED. ") + why);
}

void FRMSTOCK::UPDATE()
{
    if (!m_panel)
        return;   // never unlocked
    const PanelUpdate r = updatePanel(TXTDIS->text(), TXTVAT->text(), TXTPASS->text(), *m_panel);
    if (r.conflict) {
        // A box changed only here keeps its typing; the others show what is
        // stored now.
        const auto single = [](double v) { return float(v); };
        // A box keeps its typing only when it differs from what was read while the stored value
        // still equals the read one. For example, with 70 read, 60 typed and 80 stored now, the
        // box shows 80.
        const auto showStored = [&](QLineEdit *box, double read, double now) {
            const double typed = num::Val(box->text());
            if (!(single(typed) != single(read) && single(now) == single(read)))
                box->setText(QString::number(now, 'g', 7));
        };
        showStored(TXTDIS, m_panel->values.displayPercent, r.now.values.displayPercent);
        showStored(TXTVAT, m_panel->values.gstPercent, r.now.values.gstPercent);
        // Taking r.now lets the next UPDATE merge over what is stored now.
        m_panel = r.now;
    }
    // Any message keeps the panel open and unlocked.
    if (!r.message.isEmpty()) {
        msg(r.message);
        return;
    }
    // Success locks the panel again.
    m_panel.reset();
    TXTPASS->clear();
    Frame3->hide();
    showUnlocked(false);
    TXTDT1->setFocus();
}

void FRMSTOCK::clearSalesData()
{
    // The role is checked once before the question and again with the confirmation.
    if (!roleLetsThrough(CLEAR_DOOR))
        return;
    if (!askThenRoleLetsThrough(CLEAR_DOOR, QStringLiteral("DELETION CONFIRMED")))
        return;
    // Every bill of ten years takes half a minute: the deletes run aside
    // while the windows paint; CANCEL stops them before the commit.
    QString why;
    bool cleared = false, whole = true;
    {
        ProgressRun run(QStringLiteral("CLEARING THE BILLS"), this);
        // `whole` is false when CANCEL stopped the work.
        whole = dbWorkAside(run, [&] { cleared = clearSales(&why); });
    }
    if (cleared)
        msg(QStringLiteral("BILLS ARE CLEARED"));
    else
        msg(whole ? QStringLiteral("BILLS NOT CLEARED. ") + why : BILLS_CLEAR_CANCELLED);
}

void FRMSTOCK::DISPLAY()
{
    // When no range comes back, nothing is built.
    const auto range = takeDateRange(TXTDT1, TXTDT2);
    if (!range)
        return;
    const QDate from = range->from, to = range->to;
    pv().RPT_FROM_DT = registerDate(from);
    pv().RPT_TO_DT = registerDate(to);
    const double percent = num::Val(TXTDIS->text());
    QString why;
    std::unique_ptr<rpt::Report> rep;
    const bool formulation = Option4->isChecked();
    // A year's bills take a second or more to read and their pages as long
    // to lay out: read aside while the windows paint, the pages laid out
    // under the same notice; CANCEL shows nothing.
    std::optional<std::vector<BillWiseRow>> rows;
    std::optional<StockRegister> reg;
    // The notice lives until DISPLAY returns, covering the layout and the sending out.
    ProgressRun run(formulation ? QStringLiteral("MAKING THE STOCK REGISTER")
                                : QStringLiteral("MAKING THE SALE REGISTER"),
                    this);
    // A cancelled read returns silently.
    if (!dbWorkAside(run, [&] {
            if (formulation)
                reg = stockThroughFormulation(from, to, percent, &why);
            else
                rows = billWiseSales(from, to, percent, &why);
        }))
        return;
    if (!formulation) {
        if (!rows) {
            msg(QStringLiteral("THE BILLS COULD NOT BE READ. ") + why);
            return;
        }
        if (rows->empty()) {
            msg(QStringLiteral("NO DATA FOUND"));
            return;
        }
        rep = billWiseReport(*rows, TXTDT1->text(), TXTDT2->text(), percent, &why, run.callback());
        // A cancelled layout gives a null report with no message, so it is caught here before the
        // null check below.
        if (run.cancelled())
            return;
    } else {
        if (!reg) {
            msg(QStringLiteral("THE STOCK COULD NOT BE READ. ") + why);
            return;
        }
        if (reg->rows.empty()) {
            msg(QStringLiteral("no item found"));
            return;
        }
        // The hidden total box is kept in step with the register.
        txttot->setText(stockTotalText(reg->total));
        rep = stockReport(*reg, TXTDT1->text(), TXTDT2->text(), percent, &why);
    }
    if (!rep) {
        msg(why);
        return;
    }
    // The same callback watches the sending out.
    rpt::sendOut(std::move(rep), true, printers::reportPrinter(), QStringLiteral("NOT SHOWN. "), run.callback());
}

void FRMSTOCK::EXIT() { closeScreen(); }
