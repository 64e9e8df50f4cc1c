/*
 * Runs the raw material master screen: boxes for code, name, price, tax, unit and minimum stock,
 * with SAVE, UPDATE, FIND, DELETE and EXIT buttons over the SCHEEMR rows the master store keeps.
 * Two pieces of state tie the steps together. m_read holds the row the boxes were last filled
 * from; UPDATE and DELETE_ pass it to the store so that a row changed on another counter is
 * refused. m_proposed holds the code BILLGEON put in the code box, so a clash on that code
 * proposes the next one instead of loading another counter's row. FIND hands off to the search
 * picker, which calls FILLFIELDS back.
 */
#include "stock/raw_material_master.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "stock/master_store.h"
#include "stock/search_picker.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace stock;

struct FRMRMA::Checked {
    RawMaterial row;
};

FRMRMA::FRMRMA()
{
    setObjectName("FRMRMA");
    setWindowTitle(QStringLiteral("RAW MATERIAL MASTER"));
    setBackground(this, SCREEN_BACKGROUND);
    struct Box {
        QLineEdit **box;
        const char *name;
        const char *label;
    };
    const Box boxes[] = {{&TXTCODE, "TXTCODE", "RAW MATERIAL CODE "}, {&TXTNAME, "TXTNAME", "RAW MATERIAL NAME"},
                         {&txtpr, "txtpr", "PRICE"},                  {&txttx, "txttx", "TAX"},
                         {&TXTUN, "TXTUN", "UNIT"},                   {&TXTOD, "TXTOD", "MINIUM STOCK"}};
    // Each label and box pair sits 600 below the one before, starting at 360, so the sixth row
    // lands at 3360, above the button frame at 4200.
    int top = 360;
    QLineEdit *previous = nullptr;
    for (const Box &b : boxes) {
        placed<QLabel>(this, nullptr, 240, top, 2400, 375, QString::fromLatin1(b.label));
        *b.box = placed<QLineEdit>(this, b.name, 2760, top, 3600, 375);
        (*b.box)->installEventFilter(this);
        // Tab moves through the boxes in the order listed, and the last box tabs on to SAVE
        // through the call after the loop.
        if (previous)
            setTabOrder(previous, *b.box);
        previous = *b.box;
        top += 600;
    }
    auto *frame = placed<QFrame>(this, "Frame1", 240, 4200, 6360, 855);
    frame->setFrameShape(QFrame::Box);
    Command1 = placed<QPushButton>(frame, "Command1", 120, 240, 1095, 435, QStringLiteral("SAVE"));
    Command2 = placed<QPushButton>(frame, "Command2", 1335, 240, 1095, 435, QStringLiteral("UPDATE"));
    Command5 = placed<QPushButton>(frame, "Command5", 2550, 240, 1095, 435, QStringLiteral("FIND"));
    Command3 = placed<QPushButton>(frame, "Command3", 3765, 240, 1095, 435, QStringLiteral("DELETE"));
    Command4 = placed<QPushButton>(frame, "Command4", 4980, 240, 1095, 435, QStringLiteral("EXIT"));
    setTabOrder(TXTOD, Command1);
    LIST1 = placed<QListWidget>(this, "LIST1", 6480, 2760, 1215, 1425);
    // It stays hidden while formLoad fills it with the UNM unit names.
    LIST1->hide();
    connect(Command1, &QPushButton::clicked, this, &FRMRMA::SAVE);
    connect(Command2, &QPushButton::clicked, this, &FRMRMA::UPDATE);
    connect(Command5, &QPushButton::clicked, this, &FRMRMA::FIND);
    connect(Command3, &QPushButton::clicked, this, &FRMRMA::DELETE_);
    connect(Command4, &QPushButton::clicked, this, &FRMRMA::EXIT);
    setEnterWalk({TXTCODE, TXTNAME, txtpr, txttx, TXTUN, TXTOD, Command1});
    enableFocusTint(this);
}

bool FRMRMA::eventFilter(QObject *obj, QEvent *e)
{
    // The price and tax boxes reading "0" take a typed number in its place.
    if (e->type() == QEvent::KeyPress && (obj == txtpr || obj == txttx))
        replaceZeroOnType(static_cast<QLineEdit *>(obj), static_cast<QKeyEvent *>(e));
    return CodeNameMaster::eventFilter(obj, e);
}

void FRMRMA::formLoad()
{
    CLEAR_FIELDS();
    // The units are loaded as the list always was; the unit is typed.
    // A list that did not answer stops the load (its watch says why).
    QString error;
    const auto units = db::rows(db::File::Data, "SELECT UN_NAME FROM UNM ORDER BY UN_NAME", {}, &error);
    // Returning here also skips BILLGEON, so the code box, emptied by CLEAR_FIELDS, stays empty
    // and no code is proposed.
    if (!error.isEmpty())
        return;
    for (const db::Row &r : units)
        LIST1->addItem(db::text(r[0]));
    BILLGEON();
    TXTCODE->setFocus();
}

void FRMRMA::formActivate() { placeScreen(1, 1, 7000, 6000); }

void FRMRMA::FILLFIELDS()
{
    const ProcessValues &p = pv();
    // Zeroing m_proposed makes holdsProposedCode false for a code handed back by the picker, so
    // lookUpCode treats it as a stored row and not as a fresh proposal. FOUND_ID carries the row's
    // rowid into m_read for the store's changed-meanwhile checks.
    m_proposed = 0;
    m_read = RawMaterial{p.FOUND_CODE.toInt(), p.FOUND_NAME,   p.FOUND_UNIT, p.FOUND_PRICE,
                         p.FOUND_TAX,          p.FOUND_MIN_QTY, p.FOUND_ID};
    TXTCODE->setText(p.FOUND_CODE);
    TXTNAME->setText(p.FOUND_NAME);
    txtpr->setText(singleText(p.FOUND_PRICE));
    txttx->setText(singleText(p.FOUND_TAX));
    TXTUN->setText(p.FOUND_UNIT);
    TXTOD->setText(singleText(p.FOUND_MIN_QTY));
}

void FRMRMA::CLEAR_FIELDS()
{
    // Forgetting m_read means nothing typed afterwards counts as read from a stored row. Tax goes
    // back to "0" rather than blank.
    m_read.reset();
    TXTCODE->clear();
    TXTNAME->clear();
    txtpr->clear();
    txttx->setText(QStringLiteral("0"));
}

bool FRMRMA::BILLGEON(bool report)
{
    const bool proposed = proposeCode(TXTCODE, Master::RawMaterials,
                                      QStringLiteral("NO NEW RAW MATERIAL CODE CAN BE PROPOSED: "), report);
    // The number is recorded only when proposeCode succeeded, and 0 means no proposal is held. For
    // example, a proposal of 42 leaves "42" in the box and 42 in m_proposed.
    m_proposed = proposed ? TXTCODE->text().toInt() : 0;
    return proposed;
}

bool FRMRMA::holdsProposedCode() const
{
    // Any typing in the box sets isModified, and setText clears it. So an operator who retypes the
    // same 42 is using their own code, not the proposal.
    return m_proposed > 0 && !TXTCODE->isModified() && TXTCODE->text() == QString::number(m_proposed);
}

bool FRMRMA::CHECK_FIELDS()
{
    if (TXTCODE->text().isEmpty()) {
        msg(QStringLiteral("Product code shound not be empty"));
        TXTCODE->setFocus();
        return false;
    }
    if (TXTNAME->text().isEmpty()) {
        msg(QStringLiteral("Product Name is NOT mentioned"));
        TXTNAME->setFocus();
        return false;
    }
    // Empty numeric boxes become "0" so that readBoxes finds a number in each.
    if (txtpr->text().isEmpty())
        txtpr->setText(QStringLiteral("0"));
    if (txttx->text().isEmpty())
        txttx->setText(QStringLiteral("0"));
    if (TXTOD->text().isEmpty())
        TXTOD->setText(QStringLiteral("0"));
    return true;
}

// The boxes, once checked, as a row; a code or number that cannot be stored
// is named and its box gets the focus.
bool FRMRMA::readBoxes(Checked *out)
{
    const auto code = checkedCode(QStringLiteral("RAW MATERIAL CODE: "));
    if (!code)
        return false;
    QString why;
    struct NumberBox {
        QLineEdit *box;
        const char *caption;
        double *into;
    };
    out->row.code = *code;
    out->row.name = TXTNAME->text();
    out->row.unit = TXTUN->text();
    const NumberBox numbers[] = {{txtpr, "PRICE", &out->row.price},
                                 {txttx, "TAX", &out->row.tax},
                                 {TXTOD, "MINIUM STOCK", &out->row.minQty}};
    // The numbers are read in box order, so when both price and tax are bad only PRICE is reported
    // and focused. Each value is read under the MONEY_BOX rule into the row's double fields.
    for (const NumberBox &n : numbers) {
        const auto v = num::boxNumber(n.box->text(), num::MONEY_BOX, &why);
        if (!v) {
            msg(QString::fromLatin1(n.caption) + QStringLiteral(": ") + why);
            n.box->setFocus();
            return false;
        }
        *n.into = *v;
    }
    return true;
}

void FRMRMA::SAVE()
{
    Checked c;
    if (!readBoxes(&c))
        return;
    QString error, holder;
    const Outcome o = saveRawMaterial(c.row, &error, &holder);
    if (o == Outcome::CodeTaken) {
        // The code proposed was stored from another counter meanwhile: the
        // next free one is proposed, what was typed stays.
        if (holdsProposedCode() && BILLGEON()) {
            // holdsProposedCode has to be tested before BILLGEON rewrites the code box. By the
            // time this message is built, TXTCODE already holds the new proposal, so %3 is the new
            // code and %1 the code that was lost.
            msg(QStringLiteral("THE CODE %1 WAS GIVEN TO %2 FROM ANOTHER COUNTER: NOTHING IS SAVED. THE NEXT FREE "
                               "CODE %3 IS NOW IN THE CODE BOX, WITH WHAT YOU TYPED: SAVE AGAIN TO SAVE IT UNDER %3")
                    .arg(c.row.code)
                    .arg(holder.trimmed(), TXTCODE->text()));
        } else {
            // A code the operator typed, or one with no next code to propose, is not replaced; the
            // clash is only reported and the boxes keep what was typed.
            msg(QStringLiteral("THE CODE %1 IS ALREADY GIVEN TO A RAW MATERIAL (%2): NOTHING IS SAVED")
                    .arg(c.row.code)
                    .arg(holder.trimmed()));
        }
        TXTCODE->setFocus();
        return;
    }
    // NameTaken gets its own wording. A true return from tellOutcome clears the boxes and proposes
    // a code for the next new raw material.
    if (tellOutcome(o, error, QString(), {{Outcome::NameTaken, QStringLiteral("RAW MATERIAL NAME ALREADY EXSIST")}})) {
        CLEAR_FIELDS();
        BILLGEON();
    }
    TXTCODE->setFocus();
}

void FRMRMA::showStoredOver(const RawMaterial &mine, const RawMaterial &now)
{
    // The baseline is the row read when it has the same code. Otherwise the stored row is the
    // baseline, so each box that differs from what is stored keeps the value typed.
    const RawMaterial read = m_read && m_read->code == now.code ? *m_read : now;
    // A box keeps its typed value only when the operator changed it and the store still holds the
    // value read. For example, with price read as 10 and typed as 12, a stored 10 keeps 12, while
    // a stored 11 puts 11 back.
    const auto keepMine = [](const auto &asRead, const auto &typed, const auto &stored) {
        return typed != asRead && stored == asRead;
    };
    // Price and tax are compared through storedSingle on all three sides, while minimum stock is
    // compared as it is.
    const auto single = [](double v) { return storedSingle(v); };
    if (!keepMine(read.name, mine.name, now.name))
        TXTNAME->setText(now.name);
    if (!keepMine(read.unit, mine.unit, now.unit))
        TXTUN->setText(now.unit);
    if (!keepMine(single(read.price), single(mine.price), single(now.price)))
        txtpr->setText(singleText(now.price));
    if (!keepMine(single(read.tax), single(mine.tax), single(now.tax)))
        txttx->setText(singleText(now.tax));
    if (!keepMine(read.minQty, mine.minQty, now.minQty))
        TXTOD->setText(singleText(now.minQty));
    // The stored row becomes the row read, so pressing UPDATE again compares against it.
    m_read = now;
}

void FRMRMA::UPDATE()
{
    Checked c;
    if (!readBoxes(&c))
        return;
    QString error;
    RawMaterial now;
    // Passing m_read lets the store refuse a row changed since it was read; on that refusal the
    // store fills now with the row as stored.
    const Outcome o = updateRawMaterial(c.row, &error, m_read, &now);
    if (o == Outcome::ChangedMeanwhile) {
        showStoredOver(c.row, now);
        msg(error + shownAgainText(QStringLiteral("UPDATE")));
        return;
    }
    if (refusedAsGone(o, error))
        return;
    if (tellOutcome(o, error, QStringLiteral("DATA UPDATED"),
                    {{Outcome::NameTaken, QStringLiteral("RAW MATERIAL NAME ALREADY EXSIST")},
                     {Outcome::NoSuchCode,
                      QStringLiteral("NO RAW MATERIAL HAS THE CODE %1; NOTHING UPDATED").arg(c.row.code)}})) {
        CLEAR_FIELDS();
        TXTCODE->setFocus();
        BILLGEON();
    } else if (o == Outcome::NameTaken) {
        TXTNAME->setFocus();
    } else if (o == Outcome::NoSuchCode) {
        TXTCODE->setFocus();
    }
}

void FRMRMA::DELETE_()
{
    const auto code = checkedCode(QStringLiteral("RAW MATERIAL CODE: "));
    if (!code)
        return;
    QString error;
    RawMaterial now;
    // Only the raw material read, as read: changed on another counter since,
    // it is shown as stored now and DELETE again deletes it.
    const Outcome o = deleteRawMaterial(*code, m_read, &error, &now);
    if (o == Outcome::ChangedMeanwhile) {
        // The code box now holds a stored row's code, so it must no longer count as this screen's
        // proposal. showRow makes now the row read, so DELETE pressed again deletes it as it is
        // stored now.
        m_proposed = 0;
        showRow(now);
        msg(error);
        return;
    }
    if (refusedAsGone(o, error))
        return;
    // The store's own message is used when it gave one; otherwise the default message names the
    // code.
    const QString none =
        error.isEmpty() ? QStringLiteral("NO RAW MATERIAL HAS THE CODE %1; NOTHING DELETED").arg(*code) : error;
    if (tellOutcome(o, error, QStringLiteral("DATA DELETED"), {{Outcome::NoSuchCode, none}})) {
        CLEAR_FIELDS();
        BILLGEON();
    }
    if (o == Outcome::Done || o == Outcome::NoSuchCode)
        TXTCODE->setFocus();
}

void FRMRMA::FIND()
{
    // The picker keys on "FRMRMA": it lists SCHEEMR names and calls this screen's FILLFIELDS with
    // the row picked.
    pv().FIND_CALLER = QStringLiteral("FRMRMA");
    showSearchPicker(pv().FIND_CALLER, this);
}

void FRMRMA::lookUpCode()
{
    // When readCode cannot read the box as a code, the row read and the other boxes are emptied.
    const auto code = readCode(TXTCODE->text());
    if (!code) {
        m_read.reset();
        CLEAR_FIELDS1();
        return;
    }
    QString error;
    const auto row = findRawMaterial(*code, &error);
    // A failed read is only reported; the boxes and m_read stay as they were.
    if (!error.isEmpty()) {
        msg(db::errorMessage(error, QStringLiteral("ERROR")));
        return;
    }
    if (holdsProposedCode()) {
        // A new raw material: another counter's row stored meanwhile under
        // the code proposed is not brought into the boxes being typed.
        m_read.reset();
        // When BILLGEON cannot propose a code it reports that itself. When no row holds the code,
        // the proposal stands without a message.
        if (row && BILLGEON())
            msg(QStringLiteral("THE CODE %1 WAS GIVEN TO %2 FROM ANOTHER COUNTER SINCE IT WAS PROPOSED: THE NEXT "
                               "FREE CODE %3 IS PROPOSED")
                    .arg(*code)
                    .arg(row->name.trimmed(), TXTCODE->text()));
        return;
    }
    if (!row) {
        m_read.reset();
        CLEAR_FIELDS1();
        return;
    }
    showRow(*row);
}

void FRMRMA::showRow(const RawMaterial &row)
{
    // The code box is not set here, since the callers reach this with the row's code already in
    // it.
    m_read = row;
    TXTNAME->setText(row.name);
    TXTUN->setText(row.unit);
    txtpr->setText(singleText(row.price));
    txttx->setText(singleText(row.tax));
    TXTOD->setText(singleText(row.minQty));
}
