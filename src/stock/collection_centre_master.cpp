/*
 * Keeps collection centres by code and name: the boxes are filled from a search pick (FILLFIELDS)
 * or by looking the typed code up (lookUpCode), and SAVE, UPDATE and DELETE write them through the
 * stock store. m_read holds the centre as it was last read. UPDATE and DELETE pass it on, so a
 * centre changed on another counter since that read comes back as ChangedMeanwhile; its stored
 * name is then shown and becomes the new m_read, and pressing the button again acts on it. After a
 * save, update or delete that goes through, the boxes are cleared and BILLGEON proposes a fresh
 * code. A save can also hand the name onward through COL_CENTER_TEXT.
 */
#include "stock/collection_centre_master.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "stock/master_store.h"
#include "stock/search_picker.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace stock;

frmuna::frmuna()
{
    setObjectName("frmuna");
    setWindowTitle(QStringLiteral("COLLECTION CENTER MASTER"));
    setBackground(this, SCREEN_BACKGROUND);
    placed<QLabel>(this, "Label1", 240, 480, 1800, 375, QStringLiteral("CODE"));
    TXTCODE = placed<QLineEdit>(this, "TXTCODE", 2160, 480, 1500, 375);
    auto *name = placed<QLabel>(this, "Label2", 240, 1080, 1800, 375, QStringLiteral("COLLECTION CENTER"));
    TXTNAME = placed<QLineEdit>(this, "TXTNAME", 2160, 1080, 3480, 375);
    fitText(name, name->text(), 4, TXTNAME->x() - 4);
    auto *frame = placed<QFrame>(this, "Frame1", 240, 2040, 5400, 855);
    frame->setFrameShape(QFrame::Box);
    Command1 = placed<QPushButton>(frame, "Command1", 120, 240, 975, 435, QStringLiteral("SAVE"));
    Command2 = placed<QPushButton>(frame, "Command2", 1155, 240, 975, 435, QStringLiteral("UPDATE"));
    Command5 = placed<QPushButton>(frame, "Command5", 2190, 240, 975, 435, QStringLiteral("FIND"));
    Command4 = placed<QPushButton>(frame, "Command4", 3225, 240, 975, 435, QStringLiteral("EXIT"));
    Command3 = placed<QPushButton>(frame, "Command3", 4260, 240, 975, 435, QStringLiteral("DELETE"));
    setTabOrder(TXTCODE, TXTNAME);
    setTabOrder(TXTNAME, Command1);
    TXTCODE->installEventFilter(this);
    TXTNAME->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmuna::SAVE);
    connect(Command2, &QPushButton::clicked, this, &frmuna::UPDATE);
    connect(Command5, &QPushButton::clicked, this, &frmuna::FIND);
    connect(Command4, &QPushButton::clicked, this, &frmuna::EXIT);
    connect(Command3, &QPushButton::clicked, this, &frmuna::DELETE_);
    // Enter walks from the code box to the name box and then to SAVE.
    setEnterWalk({TXTCODE, TXTNAME, Command1});
    enableFocusTint(this);
}

void frmuna::formLoad()
{
    // A fresh code is proposed in the code box each time the screen loads, so SAVE starts from a
    // new code.
    BILLGEON();
    TXTCODE->setFocus();
}

void frmuna::formActivate() { placeScreen(1, 1, 6000, 4000); }

void frmuna::FILLFIELDS()
{
    // The centre a search pick left in FOUND_CODE, FOUND_NAME and FOUND_ID becomes the centre as
    // read, which UPDATE and DELETE compare against; a code text that is not a number gives 0
    // through toInt.
    m_read = Centre{pv().FOUND_CODE.toInt(), pv().FOUND_NAME, pv().FOUND_ID};
    TXTCODE->setText(pv().FOUND_CODE);
    TXTNAME->setText(pv().FOUND_NAME);
}

void frmuna::CLEAR_FIELDS()
{
    // Without the reset, a later UPDATE or DELETE would be compared against a centre that is no
    // longer on screen.
    m_read.reset();
    TXTCODE->clear();
    TXTNAME->clear();
}

bool frmuna::BILLGEON(bool report)
{
    // With `report` set, a failure is shown with this prefix followed by the reason.
    return proposeCode(TXTCODE, Master::CollectionCentres,
                       QStringLiteral("NO NEW COLLECTION CENTER CODE CAN BE PROPOSED: "), report);
}

bool frmuna::CHECK_FIELDS()
{
    // Both refusals put the focus in the code box, even the one for an empty name.
    if (TXTCODE->text().isEmpty()) {
        msg(QStringLiteral("Waiter Code is Empty"));
        TXTCODE->setFocus();
        return false;
    }
    if (TXTNAME->text().isEmpty()) {
        msg(QStringLiteral("Waiter Name is Empty"));
        TXTCODE->setFocus();
        return false;
    }
    return true;
}

void frmuna::SAVE()
{
    // An empty result means the code box was refused, and SAVE stops there.
    const auto code = checkedCode(QStringLiteral("COLLECTION CENTER CODE: "));
    if (!code)
        return;
    QString error;
    // A table whose codes cannot be numbered takes no new row.
    if (!nextCode(Master::CollectionCentres, &error)) {
        msg(QStringLiteral("NO NEW COLLECTION CENTER CODE CAN BE PROPOSED: ") + error);
        return;
    }
    const QString name = TXTNAME->text();
    const Outcome o = saveCentre(*code, name, &error);
    if (tellOutcome(o, error, QString(),
                    {{Outcome::NameTaken, QStringLiteral("UNIT NAME ALREADY EXSIST")},
                     {Outcome::CodeTaken,
                      QStringLiteral("THE CODE %1 IS ALREADY GIVEN TO A COLLECTION CENTER").arg(*code)}})) {
        // Off when the screen was opened from a box that holds the patient type, so that value is
        // left alone.
        if (handsNameBack)
            pv().COL_CENTER_TEXT = name;
        CLEAR_FIELDS();
        BILLGEON();
    }
    (o == Outcome::CodeTaken ? TXTCODE : TXTNAME)->setFocus();
}

void frmuna::UPDATE()
{
    const auto code = checkedCode(QStringLiteral("COLLECTION CENTER CODE: "));
    if (!code)
        return;
    QString error;
    Centre now;
    // m_read is the basis the store compares against; `now` receives the centre as stored now when
    // the two differ.
    const Outcome o = updateCentre(*code, TXTNAME->text(), &error, m_read, &now);
    if (o == Outcome::ChangedMeanwhile) {
        // Renamed on both counters: the name stored now is shown and read.
        TXTNAME->setText(now.name);
        m_read = now;
        msg(error + shownAgainText(QStringLiteral("UPDATE")));
        TXTNAME->setFocus();
        return;
    }
    // Outcomes that refusedAsGone handles end UPDATE here, before the success and refusal texts.
    if (refusedAsGone(o, error))
        return;
    if (tellOutcome(o, error, QStringLiteral("DATA UPDATED"),
                    {{Outcome::NameTaken, QStringLiteral("UNIT NAME ALREADY EXSIST")},
                     {Outcome::NoSuchCode,
                      QStringLiteral("NO COLLECTION CENTER HAS THE CODE %1; NOTHING UPDATED").arg(*code)}})) {
        CLEAR_FIELDS();
        BILLGEON();
    }
}

void frmuna::DELETE_()
{
    const auto code = checkedCode(QStringLiteral("COLLECTION CENTER CODE: "));
    if (!code)
        return;
    QString error;
    Centre now;
    // Only the centre read, as read: changed on another counter since, it is
    // shown as stored now and DELETE again deletes it.
    const Outcome o = deleteCentre(*code, m_read, &error, &now);
    if (o == Outcome::ChangedMeanwhile) {
        TXTNAME->setText(now.name);
        m_read = now;
        msg(error);
        return;
    }
    if (refusedAsGone(o, error))
        return;
    // A reason given by deleteCentre replaces the default text; with none, code 12 gives "NO
    // COLLECTION CENTER HAS THE CODE 12; NOTHING DELETED".
    const QString none = error.isEmpty()
                             ? QStringLiteral("NO COLLECTION CENTER HAS THE CODE %1; NOTHING DELETED").arg(*code)
                             : error;
    if (tellOutcome(o, error, QStringLiteral("DATA DELETED"), {{Outcome::NoSuchCode, none}})) {
        CLEAR_FIELDS();
        BILLGEON();
    }
}

void frmuna::FIND()
{
    // The picker is opened with the caller name "FRMSAMPS" set in FIND_CALLER.
    pv().FIND_CALLER = QStringLiteral("FRMSAMPS");
    showSearchPicker(pv().FIND_CALLER, this);
}

void frmuna::lookUpCode()
{
    // A code text that cannot be read clears the centre as read and the other boxes, so nothing
    // stale is updated or deleted.
    const auto code = readCode(TXTCODE->text());
    if (!code) {
        m_read.reset();
        CLEAR_FIELDS1();
        return;
    }
    QString error;
    const auto centre = findCentre(*code, &error);
    // A read failure leaves the boxes and the centre as read unchanged.
    if (!error.isEmpty()) {
        msg(db::errorMessage(error, QStringLiteral("ERROR")));
        return;
    }
    // No centre with this code leaves m_read empty and clears the name box; a found centre shows
    // its name.
    m_read = centre;
    if (!centre)
        CLEAR_FIELDS1();
    else
        TXTNAME->setText(centre->name);
}
