/*
 * Builds the bulk-message screen and posts one message to each sendable ticked mobile number. The
 * number list reads its rows through MobileListModel, which also holds the ticks. SEND runs its
 * checks in a fixed order before anything is posted: the operator's role, the message, the row
 * boxes, then the gateway. Only after those does it ask the model for the ticked numbers. Enter in
 * the boxes moves the focus along a fixed chain through eventFilter, and the language box picks
 * the message box's font on the way.
 */
#include "app/bulk_sms.h"

#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/role_gate.h"
#include "common/sms.h"
#include "common/ui.h"
#include "data/read_fault.h"
#include "data/db.h"
#include "data/settings.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

// Both boxes are read with num::Val and rounded half to even, so "2.5" gives 2 and "3.5" gives 4.
// Each value must fit the signed 16-bit range -32768 to 32767. That is checked before the order,
// so "40000" and "1" report overflow, not a wrong order.
QString checkRowNumbers(const QString &TXTF, const QString &TXTTO)
{
    const double first = num::roundHalfEven(num::Val(TXTF));
    const double last = num::roundHalfEven(num::Val(TXTTO));
    for (const double v : {first, last}) {
        if (v < -32768 || v > 32767)
            return QStringLiteral("ERROR Overflow");
    }
    // Only a smaller TO value is refused: 1 and 1, as formLoad sets them, pass.
    if (first > last)
        return QStringLiteral("YOUR TO ROW VALUE IS MUST GREATER THAN FROM ROW VALUE");
    return {};
}

// ---------------------------------------------------------------------------

FRMSMS::FRMSMS()
{
    setWindowTitle(QStringLiteral("SEND SMS"));
    setBackground(this, SCREEN_BACKGROUND);
    auto label = [this](const QString &text, int left, int top, int width) {
        placed<QLabel>(this, nullptr, left, top, width, 360, text);
    };
    // Each box gets this screen as its event filter, so Enter in it reaches eventFilter below
    // instead of the box.
    auto lineBox = [this](const char *name, int left, int top, int width) {
        auto *b = placed<QLineEdit>(this, name, left, top, width, 375);
        b->installEventFilter(this);
        return b;
    };

    // Read a page at a time as it scrolls; the ticks live in the model.
    List1 = placed<QListView>(this, "List1", 240, 240, 6000, 8000);
    // Uniform item sizes let the view skip measuring each row, which matters for a long number
    // list.
    List1->setUniformItemSizes(true);
    m_numbers = new MobileListModel(this);
    List1->setModel(m_numbers);

    label(QStringLiteral("FROM EXCEL ROW NO"), 6600, 360, 2400);
    TXTF = lineBox("TXTF", 9120, 360, 1200);
    label(QStringLiteral("TO  EXCEL ROW NO"), 6600, 900, 2400);
    TXTTO = lineBox("TXTTO", 9120, 900, 1200);
    label(QStringLiteral("LANGWAGE"), 6600, 1440, 2400);
    TXT_FNT = lineBox("TXT_FNT", 9120, 1440, 2400);
    FN_LIST = placed<QListWidget>(this, "FN_LIST", 11640, 1440, 2400, 900);
    // The language list is filtered too, so Enter in it copies the chosen language back to the
    // box.
    FN_LIST->installEventFilter(this);
    label(QStringLiteral("MESSAGE"), 6600, 2520, 2400);
    TXT_MSG = lineBox("TXT_MSG", 6600, 2940, 13000);

    Command1 = placed<QPushButton>(this, "Command1", 6600, 3600, 1800, 495, QStringLiteral("SEND"));
    Command3 = placed<QPushButton>(this, "Command3", 8640, 3600, 2800, 495, QStringLiteral("CLEAR MESSAGE BOX"));
    Command4 = placed<QPushButton>(this, "Command4", 11680, 3600, 1800, 495, QStringLiteral("SELECT ALL"));
    connect(Command1, &QPushButton::clicked, this, [this]() { SEND(); });
    connect(Command3, &QPushButton::clicked, this, [this]() { clearMessage(); });
    connect(Command4, &QPushButton::clicked, this, [this]() { selectAll(); });
    // Only the row boxes, the message box, SEND and CLEAR MESSAGE BOX are tinted.
    for (QWidget *w : std::initializer_list<QWidget *>{TXTF, TXTTO, TXT_MSG, Command1, Command3})
        enableFocusTint(w, true);
}

// Every load resets the boxes to an empty message, rows 1 to 1 and ENGLISH. A failed reload of the
// numbers is told, but the screen stays open.
void FRMSMS::formLoad()
{
    TXT_MSG->clear();
    TXTF->setText(QStringLiteral("1"));
    TXTTO->setText(QStringLiteral("1"));
    FN_LIST->clear();
    FN_LIST->addItems({QStringLiteral("ENGLISH"), QStringLiteral("HINDI")});
    TXT_FNT->setText(QStringLiteral("ENGLISH"));
    // The language list stays hidden until Enter is pressed in an emptied language box.
    FN_LIST->hide();

    QString error;
    if (!m_numbers->reload(&error))
        msg(QStringLiteral("THE MOBILE NUMBERS CANNOT BE READ: ") + error);
}

void FRMSMS::formActivate() { placeWindowTwips(this, 200, 100, 20500, 9000); }

void FRMSMS::SEND()
{
    // The role check comes first, so a refused operator sees no other message.
    if (!roleLetsThrough(QStringLiteral("FRMSMS")))
        return;
    if (sms::messageIsEmpty(TXT_MSG->text())) {
        msg(sms::EMPTY_MESSAGE);
        TXT_MSG->setFocus();
        return;
    }
    const QString rowProblem = checkRowNumbers(TXTF->text(), TXTTO->text());
    if (!rowProblem.isEmpty()) {
        msg(rowProblem);
        return;
    }
    // The gateway first: without one nothing is read.
    QString error;
    const sms::Gateway gateway = sms::loadGateway(&error);
    if (!gateway.isSet()) {
        // A load that gives no reason shows the fixed GATEWAY_NOT_SET text instead of an empty
        // message.
        msg(db::errorMessage(error.isEmpty() ? sms::GATEWAY_NOT_SET : error));
        return;
    }
    MobileList list;
    QString readError;
    if (!m_numbers->tickedNumbers(list, &readError)) {
        msg(QStringLiteral("THE MOBILE NUMBERS CANNOT BE READ: ") + readError);
        return;
    }
    if (list.ticked() == 0) {
        msg(QStringLiteral("NO MOBILE NUMBER IS TICKED"));
        return;
    }
    const QString skipped = QStringLiteral("%1 MOBILE NUMBER(S) SKIPPED: NOT 10 DIGITS").arg(list.skipped);
    // Ticked but none sendable: for example, three ticked numbers of nine digits each give sent 0
    // and skipped 3, so the skipped count is told as the reason and nothing is posted.
    if (list.sent == 0) {
        msg(QStringLiteral("NO MESSAGE SENT: ") + skipped);
        return;
    }
    // The settings' DMSDR value is passed through to sendToNumbers unchanged.
    const sms::Result r = sms::sendToNumbers(gateway, list.mobiles, TXT_MSG->text(), settings().DMSDR);
    // Posted (or perhaps posted): a further Enter must not post it again, so
    // the focus leaves SEND for the number list, where Enter sends nothing.
    List1->setFocus();
    msg(sms::toldToOperator(r));
    // Posted whole, the message may have gone to the numbers that were sent.
    if (!r.ok && !r.postedUnanswered)
        return;
    if (list.skipped > 0)
        msg(skipped);
}

void FRMSMS::clearMessage()
{
    TXT_MSG->clear();
    TXT_MSG->setFocus();
}

void FRMSMS::selectAll()
{
    m_numbers->invertAll();
}

void FRMSMS::keyPressEvent(QKeyEvent *e)
{
    // Only a bare Esc leaves; Esc with Shift or another modifier goes on to Screen.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        leaveByEsc();
        return;
    }
    Screen::keyPressEvent(e);
}

bool FRMSMS::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    // Keys other than Enter return false, so the box handles them itself.
    if (!isEnterKey(key))
        return false;
    // The Enter chain runs from FROM row to TO row, then to the language box, then to the message
    // box or the language list, and finally to SEND.
    if (watched == TXTF) {
        TXTTO->setFocus();
    } else if (watched == TXTTO) {
        TXT_FNT->setFocus();
    } else if (watched == TXT_FNT) {
        if (TXT_FNT->text().isEmpty()) {
            FN_LIST->show();
            FN_LIST->setCurrentRow(0);
            FN_LIST->setFocus();
        } else {
            // Only the exact text "ENGLISH" gives TIMES NEW ROMAN; any other non-empty text,
            // "HINDI" or "english" alike, gives KUNDLI.
            const bool english = TXT_FNT->text() == QLatin1String("ENGLISH");
            QFont f = TXT_MSG->font();
            f.setFamily(english ? QStringLiteral("TIMES NEW ROMAN") : QStringLiteral("KUNDLI"));
            TXT_MSG->setFont(f);
            TXT_MSG->setFocus();
        }
    } else if (watched == FN_LIST) {
        if (const QListWidgetItem *item = FN_LIST->currentItem())
            TXT_FNT->setText(item->text());
        // Back in the language box, a second Enter applies the font for the copied choice.
        FN_LIST->hide();
        TXT_FNT->setFocus();
    } else if (watched == TXT_MSG) {
        Command1->setFocus();
    } else {
        return false;
    }
    // The Enter is consumed, so the widget does not also act on it.
    return true;
}
