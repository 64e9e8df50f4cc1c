/*
 * FRMPUR is the purchase-bill entry screen. The constructor lays out the widgets and wires the
 * grid, radio buttons and buttons. `formLoad` fills the lists and proposes a bill number. The
 * number box drives the state: leaving it looks up the typed number, `m_lookedUp` remembers the
 * last number looked up, `m_stored` the number of a bill brought back, and `m_read` that bill as
 * read. SAVE stores a new bill, or resaves the brought-back bill against what is stored now.
 * DELETE_ removes only the bill as read. Enter walks the boxes, and Enter in the GST box totals
 * and saves.
 */
#include "stock/purchase_screen.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/quick_date.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "stock/master_store.h"
#include "stock/purchase_grid.h"

#include <QDate>
#include <QFocusEvent>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include <limits>

using namespace stock;

namespace {

const QColor HEADER_BOXES(192, 192, 255);
const QColor PERCENT_BOXES(255, 224, 192);
const QColor LISTS(255, 192, 255);
const QColor BUTTONS(255, 255, 192);

void bold(QWidget *w, double points)
{
    QFont f = w->font();
    f.setBold(true);
    f.setPointSizeF(points);
    w->setFont(f);
}

} // namespace

FRMPUR::FRMPUR()
{
    setObjectName("FRMPUR");
    setWindowTitle(QStringLiteral("PURCHASE ENTRY SYSTEM"));
    setBackground(this, SCREEN_BACKGROUND);

    Label1 = placed<QLabel>(this, "Label1", 120, 0, 852, 372, QStringLiteral("BILL NO"));
    txtkot = placed<QLineEdit>(this, "txtkot", 1920, 0, 2055, 372);
    Label2 = placed<QLabel>(this, "Label2", 5160, 0, 615, 375, QStringLiteral("Date"));
    txtdt = placed<DateTextBox>(this, "txtdt", 6120, 0, 1695, 372);
    Frame2 = placed<QGroupBox>(this, "Frame2", 8160, 0, 3615, 1215, QStringLiteral("SELECTION TYPE"));
    Option1 = placed<QRadioButton>(Frame2, "Option1", 240, 600, 1335, 255, QStringLiteral("Barcode"));
    Option2 = placed<QRadioButton>(Frame2, "Option2", 1920, 600, 1335, 255, QStringLiteral("Manual"));
    // The frame is hidden, but Option1's toggled connection still keeps the grid's barcode flag in
    // step.
    Frame2->hide();
    Label4 = placed<QLabel>(this, "Label4", 120, 600, 1335, 255, QStringLiteral("Party Name"));
    TXTNAME = placed<QLineEdit>(this, "TXTNAME", 1920, 600, 5895, 405);
    wlist = placed<QListWidget>(this, "wlist", 1560, 1080, 2655, 1815);
    Label3 = placed<QLabel>(this, "Label3", 8520, 600, 1215, 255, QStringLiteral("Counter No"));
    TXTTBL = placed<QLineEdit>(this, "TXTTBL", 9960, 600, 975, 375);
    tlist = placed<QListWidget>(this, "tlist", 9960, 1080, 975, 1815);
    // These stay hidden but are still filled: the lists in `formLoad`, and the counter box in
    // `showStored`.
    for (QWidget *w : std::initializer_list<QWidget *>{wlist, Label3, TXTTBL, tlist})
        w->hide();

    // The grid's widgets are kept under the screen's own names.
    grid = new PurchaseGrid(this);
    MF2 = grid->MF2;
    Text2 = grid->TEXT2;
    List1 = grid->List1;

    Label5 = placed<QLabel>(this, "Label5", 6120, 5400, 1335, 255, QStringLiteral("TOTAL"));
    lbltot = placed<QLabel>(this, "lbltot", 8520, 5280, 1815, 375);
    TXTTOT = placed<QLineEdit>(this, "TXTTOT", 2640, 5760, 1092, 360);
    Command6 = placed<QPushButton>(this, "Command6", 120, 5880, 1092, 372, QStringLiteral("TOTAL"));
    Label6 = placed<QLabel>(this, "Label6", 6720, 5760, 975, 255, QStringLiteral("Disc %"));
    TXTDISP = placed<QLineEdit>(this, "TXTDISP", 7800, 5760, 612, 315);
    LBLDISAMT = placed<QLabel>(this, "LBLDISAMT", 8520, 5760, 1815, 375);
    Label7 = placed<QLabel>(this, "Label7", 6240, 6360, 1335, 255, QStringLiteral("GST %"));
    TXTTXP = placed<QLineEdit>(this, "TXTTXP", 7800, 6240, 612, 405);
    LBLSVAMT = placed<QLabel>(this, "LBLSVAMT", 8520, 6240, 1815, 375);
    Label9 = placed<QLabel>(this, "Label9", 6240, 6840, 1575, 375, QStringLiteral("NET AMOUNT"));
    LBLNETAMT = placed<QLabel>(this, "LBLNETAMT", 8520, 6720, 1815, 375);
    Frame1 = placed<QFrame>(this, "Frame1", 0, 6360, 3375, 732);
    Frame1->setFrameShape(QFrame::Box);
    Command2 = placed<QPushButton>(Frame1, "Command2", 240, 240, 972, 372, QStringLiteral("REPRINT"));
    Command4 = placed<QPushButton>(Frame1, "Command4", 1320, 240, 852, 372, QStringLiteral("EXIT"));
    Command5 = placed<QPushButton>(Frame1, "Command5", 2280, 240, 852, 372, QStringLiteral("DELETE"));
    Label8 = placed<QLabel>(this, "Label8", 5160, 8760, 1455, 255, QStringLiteral("Net Amount"));
    txtnet = placed<QLineEdit>(this, "txtnet", 7680, 8640, 1092, 420);
    for (QWidget *w : std::initializer_list<QWidget *>{TXTTOT, Command6, Label9, Command2})
        w->hide();

    for (QWidget *w : std::initializer_list<QWidget *>{txtkot, txtdt})
        setBackground(w, HEADER_BOXES);
    for (QWidget *w : std::initializer_list<QWidget *>{TXTTOT, TXTDISP, txtnet, TXTTXP})
        setBackground(w, PERCENT_BOXES);
    for (QWidget *w : std::initializer_list<QWidget *>{wlist, tlist})
        setBackground(w, LISTS);
    for (QPushButton *b : {Command2, Command4, Command5, Command6})
        setBackground(b, BUTTONS);
    for (QWidget *w : std::initializer_list<QWidget *>{Label9})
        w->setStyleSheet(QStringLiteral("color: rgb(128, 0, 128);"));
    for (QWidget *w : std::initializer_list<QWidget *>{txtkot, txtdt, TXTTOT, Label2, Label3, Label4, Label5, Label6,
                                                       Label7, Label8, Label9, lbltot, LBLDISAMT, LBLSVAMT, LBLNETAMT})
        bold(w, 9.75);
    for (QWidget *w : std::initializer_list<QWidget *>{TXTNAME, TXTDISP, TXTTXP})
        bold(w, 8.25);
    bold(txtnet, 12);

    setTabOrder(txtkot, txtdt);
    setTabOrder(txtdt, MF2);
    setTabOrder(MF2, TXTNAME);
    setTabOrder(TXTNAME, TXTTXP);
    setTabOrder(TXTTXP, txtnet);
    setTabOrder(txtnet, TXTDISP);
    setTabOrder(TXTDISP, Command4);
    setTabOrder(Command4, Command5);

    // Focus-out and Enter on these boxes are handled in `eventFilter`.
    for (QLineEdit *box : {txtkot, txtdt, TXTNAME, TXTDISP, TXTTXP})
        box->installEventFilter(this);
    connect(grid, &PurchaseGrid::linesTotalled, this, &FRMPUR::showLinesTotal);
    // F2 clears the current cell's tint before the discount box takes the focus.
    connect(grid, &PurchaseGrid::f2Pressed, this, [this] {
        MF2->setCellBackColour(MF2->row(), MF2->col(), QColor(255, 255, 255));
        TXTDISP->setFocus();
    });
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) { grid->barcode = on; });
    connect(Option1, &QRadioButton::clicked, this, [this] {
        // Lines run from 1, so `max` keeps the cursor off row 0.
        MF2->setCurrentCell(std::max(1, grid->GRID_ROW), 1);
        if (pv().LIST_PICKED)
            MF2->setFocus();
    });
    connect(Option2, &QRadioButton::clicked, this, [this] {
        MF2->setCurrentCell(std::max(1, grid->GRID_ROW), 1);
        MF2->setFocus();
    });
    connect(Command4, &QPushButton::clicked, this, &FRMPUR::EXIT);
    connect(Command5, &QPushButton::clicked, this, &FRMPUR::DELETE_);
    enableFocusTint(this);
}

void FRMPUR::formLoad()
{
    txtdt->setText(purchaseDateText(QDate::currentDate()));
    QString why;
    // On a failed read the lists stay empty and `m_gstPercent` keeps its earlier value.
    if (const auto lists = purchaseScreenLists(&why)) {
        tlist->addItems(lists->counters);
        wlist->addItems(lists->parties);
        grid->setEntries(lists->materials);
        m_gstPercent = lists->gstPercent;
    } else {
        msg(QStringLiteral("THE RAW MATERIALS COULD NOT BE READ. ") + why);
    }
    BILLGEON();
    pv().NAME_TEXT.clear();
    pv().NAME_MATCH.clear();
    TXTTXP->setText(m_gstPercent);
    List1->hide();
    tlist->hide();
    wlist->hide();
    Option2->setChecked(true);
    grid->readyFirstLine();
    pv().LIST_PICKED = false;
    // The pick flag is cleared again whenever the screen closes.
    connect(this, &Screen::screenClosed, this, [] { pv().LIST_PICKED = false; });
    txtkot->setFocus();
}

void FRMPUR::formActivate() { placeScreen(1, 1, 11000, 9000); }

// On success the box and `m_lookedUp` hold the same number, so leaving the box unchanged triggers
// no look-up. With `m_stored` at 0 and `m_read` reset, what follows is a new bill. On failure both
// are cleared, so any number typed later is looked up.
bool FRMPUR::BILLGEON()
{
    QString why;
    const auto next = nextPurchaseNumber(&why);
    if (!next) {
        txtkot->clear();
        m_lookedUp.reset();
        msg(QStringLiteral("NO NEW PURCHASE BILL NUMBER CAN BE PROPOSED: ") + why);
        return false;
    }
    txtkot->setText(QString::number(*next));
    m_lookedUp = *next;
    m_stored = 0;
    m_read.reset();
    return true;
}

// Accepts a whole number from 1 up to the qint32 maximum; "0", "-3" or "12a" give none.
std::optional<qint32> FRMPUR::typedNumber() const
{
    bool ok = false;
    const qlonglong n = txtkot->text().trimmed().toLongLong(&ok);
    if (!ok || n < 1 || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(n);
}

void FRMPUR::showLinesTotal(float total)
{
    TOT = total;
    lbltot->setText(singleText(total));
}

// `amounts` is kept for SAVE. The discount box is rewritten only when the computed text differs
// from it.
void FRMPUR::SUNCAL()
{
    amounts = stock::SUNCAL(TOT, TXTDISP->text(), TXTTXP->text());
    if (TXTDISP->text() != amounts.discBox)
        TXTDISP->setText(amounts.discBox);
    LBLDISAMT->setText(amounts.lblDisAmt);
    lbltot->setText(amounts.lblTot);
    LBLSVAMT->setText(amounts.lblSvAmt);
    LBLNETAMT->setText(amounts.lblNetAmt);
}

void FRMPUR::SAVE()
{
    PurchaseBill bill;
    const auto number = typedNumber();
    // An unreadable number becomes 0, which `checkPurchase` then sees.
    bill.number = number.value_or(0);
    bill.date = purchaseDate(txtdt->text());
    bill.party = TXTNAME->text();
    bill.lines = grid->lines();
    bill.discountPercent = amounts.disp;
    bill.amounts = amounts;
    // One time stamp serves the whole save, whether the bill is new or resaved.
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (const QString refused = checkPurchase(bill); !refused.isEmpty()) {
        msg(refused);
        // The focus goes to the first of date, number and lines that caused the refusal; other
        // refusals leave it where it is.
        if (!bill.date.isValid()) {
            txtdt->setFocus();
        } else if (bill.number <= 0) {
            txtkot->setFocus();
        } else if (bill.lines.empty()) {
            grid->readyFirstLine();
            MF2->setFocus();
        }
        return;
    }
    // A resave happens only when the bill brought back was read under this same number. A number
    // typed over it saves a new bill.
    if (m_read && bill.number == m_stored) {
        if (!saveAgain(bill, time))
            return;
    } else {
        QString why;
        const auto saved = savePurchase(bill, false, time, &why);
        if (!saved) {
            msg(QStringLiteral("THE PURCHASE BILL IS NOT SAVED. ") + why);
            return;
        }
        // `savePurchase` can store the bill under another number when this one was taken
        // meanwhile.
        if (*saved != bill.number)
            msg(QStringLiteral("PURCHASE BILL NO %1 WAS SAVED FROM ANOTHER COUNTER. THIS BILL IS SAVED AS NO %2")
                    .arg(bill.number)
                    .arg(*saved));
    }
    TM = time;
    CLEAR_FIELDS();
    // The GST percent in force comes back for the next bill.
    QString gstWhy;
    // A failed read keeps the previous GST percent.
    if (const auto gst = purchaseGstPercent(&gstWhy))
        m_gstPercent = *gst;
    TXTTXP->setText(m_gstPercent);
    TOT = 0;
    BILLGEON();
    txtdt->setFocus();
}

bool FRMPUR::saveAgain(const PurchaseBill &bill, const QString &time)
{
    const PurchaseResave r = resavePurchase(bill, *m_read, time);
    switch (r.kind) {
    case PurchaseResave::Saved:
        // `othersKept` means what was written includes another counter's changes, so the gross and
        // net actually written are shown.
        if (r.othersKept)
            msg(QStringLiteral("PURCHASE BILL NO %1 IS SAVED WITH WHAT ANOTHER COUNTER STORED IN IT SINCE IT WAS "
                               "BROUGHT BACK: GROSS %2, NET AMOUNT %3")
                    .arg(bill.number)
                    .arg(r.written.amounts.lblTot.trimmed(), r.written.amounts.lblNetAmt.trimmed()));
        return true;
    case PurchaseResave::Conflict:
        // `m_read` becomes the stored bill, so the next Enter resaves against it, with the merged
        // bill on screen.
        m_read = r.now;
        showBill(r.shown);
        msg(r.message + shownAgainText(QStringLiteral("PRESS ENTER IN THE GST % BOX")));
        TXTTXP->setFocus();
        return false;
    case PurchaseResave::Deleted:
    case PurchaseResave::GivenAgain: {
        // The bill does not come back: what was typed stays, as a new bill.
        m_stored = 0;
        m_read.reset();
        const QString deleted = r.kind == PurchaseResave::GivenAgain
                                    ? r.message + QStringLiteral(".")
                                    : QStringLiteral("PURCHASE BILL NO %1 WAS DELETED FROM ANOTHER COUNTER SINCE IT "
                                                     "WAS BROUGHT BACK: NOTHING IS SAVED.")
                                          .arg(bill.number);
        // `BILLGEON` clears `m_read` and proposes a number. The typed lines stay because nothing
        // here clears them.
        if (BILLGEON())
            msg(deleted + QStringLiteral(" WHAT YOU TYPED STAYS ON THE SCREEN AS NEW BILL NO %1: PRESS ENTER IN THE "
                                         "GST % BOX TO SAVE IT AS A NEW BILL")
                              .arg(txtkot->text()));
        else
            msg(deleted);
        return false;
    }
    case PurchaseResave::Failed:
        break;
    }
    msg(QStringLiteral("THE PURCHASE BILL IS NOT SAVED. ") + r.message);
    return false;
}

void FRMPUR::showBill(const PurchaseBill &bill)
{
    txtdt->setText(purchaseDateText(bill.date));
    TXTNAME->setText(bill.party);
    // The process name value is kept equal to the party box.
    pv().NAME_TEXT = bill.party;
    grid->resetPick();
    grid->setLines(bill.lines);
    TXTDISP->setText(singleText(bill.discountPercent));
    TXTTXP->setText(singleText(bill.amounts.vatp));
    // The gross is worked out from the lines, and `SUNCAL` derives discount, GST and net from it.
    TOT = purchaseGross(bill.lines);
    lbltot->setText(singleText(TOT));
    SUNCAL();
}

void FRMPUR::CLEAR_FIELDS()
{
    // `m_lookedUp` is not touched here; SAVE's following `BILLGEON` sets it.
    txtkot->setText(QStringLiteral("0"));
    TXTTBL->clear();
    pv().NAME_TEXT.clear();
    TXTNAME->clear();
    for (QLabel *l : {lbltot, LBLDISAMT, LBLSVAMT, LBLNETAMT})
        l->clear();
    TXTDISP->clear();
    TXTTXP->clear();
    grid->resetPick();
    grid->clearLines();
    m_stored = 0;
    m_read.reset();
}

void FRMPUR::reload()
{
    const auto number = typedNumber();
    // Example: with 15 proposed, leaving the box unchanged does nothing, while typing 12 looks up
    // 12.
    if (!number || number == m_lookedUp)
        return;
    lookUp(*number);
}

bool FRMPUR::lookUp(qint32 number)
{
    // Set before the read, so a number that failed to read is not tried again on every focus-out.
    m_lookedUp = number;
    QString why;
    const auto bill = loadPurchase(number, &why);
    if (!bill) {
        if (!why.isEmpty()) {
            msg(QStringLiteral("THE PURCHASE BILL COULD NOT BE READ. ") + why);
            return false;
        }
        // With no bill stored under the number, a bill being typed stays, while a brought-back
        // bill is cleared.
        if (m_stored != 0)
            newBillUnder(number);   // a stored bill is not carried to a free number
        return true;
    }
    showStored(*bill);
    return true;
}

void FRMPUR::showStored(const StoredPurchase &bill)
{
    TXTTBL->setText(QString::number(bill.counter));
    TM = bill.time;
    PurchaseBill shown;
    shown.date = bill.date;
    shown.party = bill.party;
    shown.lines = bill.lines;
    shown.discountPercent = bill.discountPercent;
    shown.amounts.vatp = bill.gstPercent;
    showBill(shown);
    // `m_stored` and `m_read` are set last, after the screen shows the bill.
    m_stored = bill.number;
    m_read = bill;
}

void FRMPUR::newBillUnder(qint32 number)
{
    CLEAR_FIELDS();
    txtkot->setText(QString::number(number));
    txtdt->setText(purchaseDateText(QDate::currentDate()));
    TXTTXP->setText(m_gstPercent);
    TOT = 0;
    SUNCAL();
}

void FRMPUR::DELETE_()
{
    // A number box that does not read as positive ends the delete without a message.
    if (!(num::Val(txtkot->text()) > 0))
        return;
    const auto number = typedNumber();
    if (!number) {
        msg(QStringLiteral("BILL NO IS NOT CORRECT"));
        return;
    }
    // Unless the screen shows the bill it brought back under this number,
    // the number is looked up now, typed over or not: the bill stored under
    // it comes onto the screen first, and the question names the bill shown.
    if (!m_read || m_stored != *number) {
        // `lookUp` returns false only after a failed read, which it has already reported.
        if (!lookUp(*number))
            return;
        if (!m_read || m_stored != *number) {
            msg(QStringLiteral("PURCHASE BILL NO %1 IS NOT FOUND").arg(*number));
            return;
        }
    }
    if (!askDefaultNo(QStringLiteral("DELETE PURCHASE BILL NO %1 OF %2 ?").arg(*number).arg(m_read->party.trimmed())))
        return;
    // Only that bill, as read: refused with words where another counter
    // changed or deleted it since, or gave its number to another bill.
    const PurchaseDelete r = deletePurchaseAsRead(*m_read);
    switch (r.kind) {
    case PurchaseDelete::Deleted:
        m_stored = 0;
        m_read.reset();
        msg(QStringLiteral("PURCHASE BILL HASBEEN DELETED SUCCESSFULLY"));
        return;
    case PurchaseDelete::Changed:
        // The stored version replaces the screen and `m_read`, so DELETE again asks about what is
        // stored now.
        showStored(r.now);
        msg(r.message);
        return;
    case PurchaseDelete::Gone:
    case PurchaseDelete::GivenAgain:
        // The bill read is stored no more: what the screen shows is a new
        // bill, and DELETE again asks about the bill its number holds now.
        m_stored = 0;
        m_read.reset();
        msg(r.message);
        return;
    case PurchaseDelete::Failed: break;
    }
    msg(QStringLiteral("THE PURCHASE BILL IS NOT DELETED. ") + r.message);
}

void FRMPUR::EXIT() { closeScreen(); }

void FRMPUR::normaliseDate()
{
    const QDate d = purchaseDate(txtdt->text());
    // An unreadable date is left as typed.
    if (d.isValid())
        txtdt->setText(purchaseDateText(d));
}

bool FRMPUR::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut) {
        if (obj == txtkot)
            reload();
        else if (obj == txtdt)
            normaliseDate();
        else if (obj == TXTDISP || obj == TXTTXP)
            SUNCAL();
        // Focus-out is never consumed, so the focus still moves.
        return false;
    }
    if (e->type() == QEvent::KeyPress && (obj == TXTDISP || obj == TXTTXP))
        replaceZeroOnType(static_cast<QLineEdit *>(obj), static_cast<QKeyEvent *>(e));
    if (e->type() != QEvent::KeyPress || !isEnterKey(static_cast<QKeyEvent *>(e)))
        return false;
    if (obj == txtkot) {
        txtdt->setFocus();
    } else if (obj == txtdt) {
        TXTNAME->setFocus();
    } else if (obj == TXTNAME) {
        grid->readyFirstLine();
        MF2->setFocus();
    } else if (obj == TXTDISP) {
        TXTTXP->setFocus();
    } else if (obj == TXTTXP) {
        // Lines are totalled first and the amounts worked out next, so SAVE stores current
        // figures.
        grid->TOTCAL();
        SUNCAL();
        SAVE();
    } else {
        return false;
    }
    // Enter in one of the handled boxes is consumed; any other key goes on.
    return true;
}
