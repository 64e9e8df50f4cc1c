/*
 * Adds one referring doctor to DNMK from a typed name and title and hands the new doctor to
 * whichever screen opened the quick add. quickAddDoctor does the database work inside one
 * transaction of the data file and reports Empty, Exists, Failed or Added. FRMDA's key handling
 * moves the user from the name box to the title list and on to the save. openDoctorQuickAdd keeps
 * the added doctor in a shared slot that doctorAdded fills, and passes it to `take` only when
 * screenClosed fires; addDoctor emits doctorAdded before it calls closeScreen.
 */
#include "settings/doctor_quick_add.h"

#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/list_ids.h"
#include "data/process_values.h"
#include "settings/list_grid.h"

#include <QKeyEvent>
#include "common/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <memory>
#include <optional>

QuickAddOutcome quickAddDoctor(const QString &name, const QString &title)
{
    // The default kind is Empty, so the early return below reports Empty without setting it.
    QuickAddOutcome out;
    ProcessValues &p = pv();
    // Only trailing blanks go: "  Rao  " is stored as "  Rao", and a name of blanks only becomes
    // empty.
    const QString stored = txt::trimRight(name);
    if (stored.isEmpty()) {
        p.DR_TEXT = QStringLiteral(" ");
        return out;
    }
    QString error;
    // `error` is captured by reference, so each failure reports the message of the call that
    // failed just before.
    const auto failed = [&] {
        out.kind = QuickAddOutcome::Failed;
        out.error = error;
        return out;
    };
    // The look-up, the new rowid and the insert under one write lock.
    db::Transaction tx(db::File::Data);
    // When the transaction cannot start, nothing is looked up or written.
    if (!tx.ok()) {
        error = tx.error();
        return failed();
    }
    // Letter case and trailing blanks of stored names are ignored: a stored "Rao " counts as a
    // match for a typed "rao".
    const QVariant found = db::scalar(db::File::Data,
                                      "SELECT COUNT(*) FROM DNMK WHERE RTRIM(DR_NAME) = ? COLLATE NOCASE",
                                      {stored}, &error);
    // An invalid result means the query itself failed and `error` holds the reason.
    if (!found.isValid())
        return failed();
    if (found.toLongLong() > 0) {
        out.kind = QuickAddOutcome::Exists;
        return out;
    }
    QSqlDatabase database = db::conn(db::File::Data, &error);
    // The new rowid comes from the list id counter; a closed connection leaves id at 0, which the
    // next test turns into Failed.
    const qint64 id = database.isOpen() ? giveListIds(database, QStringLiteral("DNMK"), 1, &error) : 0;
    if (id <= 0)
        return failed();
    // The entered-by password column is always written empty.
    if (!db::exec(db::File::Data,
                  "INSERT INTO DNMK (rowid, DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 0)",
                  {id, stored, title, p.ADM_USER_NAME, QString(""), p.ADM_USER_TYPE, timeOfDay()}, &error))
        return failed();
    // Only a successful commit makes the outcome Added; a failed commit reports Failed like any
    // other step.
    if (!tx.commit(&error))
        return failed();
    // The hand-over carries the name as stored, so that a look-up of the
    // picked name finds the new row.
    out.doctor = {txt::trimRight(title) + QLatin1Char(' ') + stored, stored};
    // For example, title "Dr.  " and name "Rao" give the text "Dr. Rao"; an empty title gives "
    // Rao".
    p.DR_TEXT = out.doctor.text;
    p.PICK_DR_NAME = out.doctor.name;
    out.kind = QuickAddOutcome::Added;
    return out;
}

FRMDA *openDoctorQuickAdd(QObject *receiver, std::function<void(const AddedDoctor &)> take)
{
    // Null when the screen could not be shown; then no connection is made.
    FRMDA *quickAdd = screens().show<FRMDA>();
    if (!quickAdd)
        return nullptr;
    // Shared so that both handlers see the same slot and it outlives this function.
    auto added = std::make_shared<std::optional<AddedDoctor>>();
    // Both connections use `receiver` as context, so they are dropped if the receiver is destroyed
    // first.
    QObject::connect(quickAdd, &FRMDA::doctorAdded, receiver, [added](const AddedDoctor &d) { *added = d; });
    QObject::connect(quickAdd, &Screen::screenClosed, receiver, [added, take = std::move(take)] {
        // Closing the quick add without an addition leaves the slot empty, so `take` is not
        // called.
        if (*added)
            take(**added);
    });
    return quickAdd;
}

FRMDA::FRMDA()
{
    setObjectName("FRMDA");
    setWindowTitle(QStringLiteral("DOCTOR MASTER"));
    setBackground(this, SCREEN_BACKGROUND);
    const QFont font = listFont();

    Label1 = placed<QLabel>(this, "Label1", 240, 360, 1812, 375, QStringLiteral("DOCTOR NAME"));
    TXTD = placed<QLineEdit>(this, "TXTD", 2400, 360, 3852, 375);
    txtsn = placed<QLineEdit>(this, "txtsn", 6600, 360, 1815, 375);
    List1 = placed<QListWidget>(this, "List1", 6600, 840, 1815, 1560);
    // The first entry, two blanks, stands for no title.
    List1->addItems({QStringLiteral("  "), QStringLiteral("Dr."), QStringLiteral("Prof."), QStringLiteral("Dr.(Mrs.)"),
                     QStringLiteral("Prof.(Mrs.)"), QStringLiteral("Dr.(Ms.)"), QStringLiteral("M.O.")});
    Label2 = placed<QLabel>(this, "Label2", 960, 1440, 4935, 375, QStringLiteral("PRESS F10 TO QUIT WITHOUT SAVE"));
    // The filter is installed on these three widgets only, so eventFilter sees keys from just
    // these.
    for (QWidget *w : std::initializer_list<QWidget *>{TXTD, txtsn, List1}) {
        w->setFont(font);
        w->installEventFilter(this);
    }
    setTabOrder(TXTD, txtsn);
    setTabOrder(txtsn, List1);
    enableFocusTint(this);

    // Picking a row copies its text into the title box; a row of -1 (no current row) copies
    // nothing.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0)
            txtsn->setText(List1->item(r)->text());
    });
    TXTD->setFocus();
}

void FRMDA::formActivate() { placeWindowTwips(this, 1, 1, 10000, 4000); }

void FRMDA::pickFirstTitle()
{
    // When row 0 is already current, setting it again would not emit currentRowChanged, so the
    // text is copied directly here; otherwise the row change does the copy.
    if (List1->currentRow() == 0)
        txtsn->setText(List1->item(0)->text());
    else
        List1->setCurrentRow(0);
    List1->setFocus();
}

void FRMDA::addDoctor()
{
    // The raw box texts are passed; quickAddDoctor does the trimming.
    const QuickAddOutcome out = quickAddDoctor(TXTD->text(), txtsn->text());
    switch (out.kind) {
    // An empty name shows no message and leaves the screen open.
    case QuickAddOutcome::Empty:
        return;
    case QuickAddOutcome::Exists:
        msg(QStringLiteral("DOCTOR ALREADY EXSIST"));
        return;
    case QuickAddOutcome::Failed:
        msg(QStringLiteral("DOCTOR NOT SAVED\n") + out.error);
        return;
    case QuickAddOutcome::Added:
        // The signal goes out before the close, so the opener already holds the doctor when the
        // close is handled.
        emit doctorAdded(out.doctor);
        closeScreen();
        return;
    }
}

bool FRMDA::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    // The cast holds because only KeyPress events reach this line.
    const int key = static_cast<QKeyEvent *>(e)->key();
    const bool enter = isEnterKey(key);
    // In the name box Enter moves to the first title and F10 closes without saving; in the title
    // box Enter saves, Down opens the title list and F10 closes; in the list Enter returns to the
    // title box. Every other key goes to the base filter.
    if (obj == TXTD) {
        if (enter) {
            pickFirstTitle();
            return true;
        }
        if (key == Qt::Key_F10) {
            closeScreen();
            return true;
        }
    } else if (obj == txtsn) {
        if (enter) {
            addDoctor();
            return true;
        }
        if (key == Qt::Key_Down) {
            pickFirstTitle();
            return true;
        }
        if (key == Qt::Key_F10) {
            closeScreen();
            return true;
        }
    } else if (obj == List1 && enter) {
        txtsn->setFocus();
        return true;
    }
    return Screen::eventFilter(obj, e);
}
