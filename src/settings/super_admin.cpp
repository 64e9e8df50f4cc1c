/*
 * Runs the settings screen FRMSADM from a fixed table of boxes, each tied to an RPTSS column. That
 * column lives either in this counter's own app database or in the laboratory's data file.
 * formLoad reads every box through loadSuperAdmin and records the texts as read, and the screen
 * stays locked until checkSuperAdminPassword accepts the password. Command7_Click then calls
 * saveSuperAdmin. It checks the numbers, opens a transaction per file, re-reads what is stored,
 * lays the changes over it and writes only changed boxes to their home, committing the data file
 * before the app file. When the laboratory row could not be read, its boxes are disabled and left
 * out of every save.
 */
#include "settings/super_admin.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace {

using K = SadmKind;

constexpr const char *PASS_BOX = "TXTPASS";

std::vector<SadmBox> makeBoxes()
{
    // The password box has no column, so it is never loaded from or written to RPTSS. Every other
    // entry names the column its text goes to.
    return {
        {PASS_BOX, "PASSWORD", nullptr, K::Text, "", true, false, 0, 0, 1},
        {"TXT_CROM", "CROME FILE LOCATION", "D_CROM_FL", K::Text, "", true, false, 0, 1, 23},
        {"TXT_PRINT_FL", "PRINT FILE LOCATION", "D_PRINT_FL", K::Text, "", false, true, 0, 2, 2},
        {"TXT_D_FL", "DATA FILE", "D_DATA_FL", K::Text, "", false, true, 0, 3, 4},
        {"TXT_QR_FL", "QR FILE NAME", "D_QR_FL", K::Text, "", false, false, 0, 4, 24},
        {"TXT_QR_LO", "QR LOCATION", "D_QR_LO", K::Text, "", false, false, 0, 5, 25},
        {"TXT_PP_SHOW", "PRINT PREIVEW", "D_PP_SHOW", K::Number, "", false, true, 0, 6, 5},
        {"TXT_OD_SLIP", "ORDER SLIP", "D_SLREG_OD_SU", K::Number, "", false, true, 0, 7, 6},
        {"TXT_BG", "BACK GROUND", "D_BG", K::Number, "C", false, true, 0, 8, 7},
        {"TXT_REQ", "REQUISITION", "D_REQ_P", K::Number, "C", false, true, 0, 9, 8},
        {"TXT_IT_BL", "ITEM WISE SALE", "D_IT_BL", K::Number, "C", false, true, 0, 10, 9},
        {"TXT_BL_NT", "BILL NT", "D_BILL_NETWORK", K::Number, "C", false, false, 0, 11, 10},
        {"TXT_NM_ED", "NAME MODIFY", "D_NM_ED", K::Number, "C", false, false, 0, 12, 11},
        {"TXT_DR_ED", "DOCTOR EDIT", "D_DR_ED", K::Number, "C", false, false, 0, 13, 12},
        {"TXT_NM_CP", "NAME CAPITAL", "D_NM_CP", K::Number, "", false, false, 1, 0, 21},
        {"TXT_EXF", "EXTRA FIELD", "D_EXF", K::Text, "", false, false, 1, 1, 19},
        {"TXT_UHID_MRJ", "UHID MRJ", "D_UHID_MRJ", K::Number, "", false, false, 1, 2, 20},
        {"TXT_RPT_DUE", "DUE ON", "D_DUE_RPT", K::Number, "C", false, false, 1, 3, 14},
        {"TXT_AMT_O", "AMT_OUT", "D_RPT_OUT", K::Number, "C", false, false, 1, 4, 13},
        {"TXT_SENDER", "SENDER", "DMSDR", K::Text, "C", false, false, 1, 5, 15},
        {"TXT_RADIO", "RADIOLOGY", "D_RPT_SINGLE", K::Number, "C", true, false, 1, 6, 16},
        {"TXT_BL_CL", "BL_CL", "D_BL_CL", K::Number, "C", false, false, 1, 7, 17},
        {"TXT_RPT_DES", "RPT_DES", "D_RPT_DES", K::Number, "C", true, false, 1, 8, 18},
        {"TXTEDFM", "EDFM", "D_EDFM", K::Number, "", true, false, 2, 0, 22},
        {"TXT_BARCODE_EN", "BR", "D_BARCODE_EN", K::Single, "", false, false, 2, 1, 26},
    };
}

// Columns written for a box: ORDER SLIP writes three.
QStringList columnsOf(const SadmBox &b)
{
    // ORDER SLIP's one value is bound to all three columns when it is written.
    if (QLatin1String(b.name) == QLatin1String("TXT_OD_SLIP"))
        return {"D_SLREG_OD_SU", "D_SLREG_OD_D", "D_SLREG_OD_IT"};
    return {QString::fromLatin1(b.column)};
}

} // namespace

const std::vector<SadmBox> &sadmBoxes()
{
    // Built on the first call and returned by reference, so pointers into it stay valid;
    // saveSuperAdmin keeps such pointers.
    static const std::vector<SadmBox> boxes = makeBoxes();
    return boxes;
}

QString superAdminPasswordHash(QString *error)
{
    QString err;
    // A read error becomes the app database's unread message. The hash text is still returned, and
    // callers look at it only when error stayed empty.
    const QVariant hash = db::scalar(db::File::App, "SELECT PASS_HASH FROM SADM_PASS", {}, &err);
    if (!err.isEmpty() && error)
        *error = db::unreadText(db::File::App, err);
    return db::text(hash);
}

bool checkSuperAdminPassword(const QString &typed, QString *error)
{
    QString err;
    const QString hash = superAdminPasswordHash(&err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    // An empty stored hash never matches, so with no hash in SADM_PASS no password unlocks the
    // screen.
    return !hash.isEmpty() && verifyPassword(hash, typed);
}

bool setSuperAdminPassword(const QString &password, QString *error)
{
    if (password.isEmpty()) {
        if (error)
            *error = QStringLiteral("THE PASSWORD IS EMPTY");
        return false;
    }
    const QString hash = hashPassword(password);
    if (hash.isEmpty()) {
        if (error)
            *error = QStringLiteral("THE PASSWORD COULD NOT BE HASHED");
        return false;
    }
    db::Transaction tx(db::File::App);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Deleting every row before the insert leaves one hash in SADM_PASS. A failing step returns
    // before the commit, so the old hash is kept.
    return db::exec(db::File::App, "DELETE FROM SADM_PASS", {}, error)
           && db::exec(db::File::App, "INSERT INTO SADM_PASS (PASS_HASH) VALUES (?)", {hash}, error)
           && tx.commit(error);
}

bool sadmBoxIsLaboratorys(const SadmBox &b)
{
    // A box without a column is never the laboratory's.
    return b.column && settingHome(QString::fromLatin1(b.column)) == SettingHome::Laboratory;
}

namespace {

// The captions of this counter's own boxes.
QString countersOwnCaptions()
{
    // Only boxes with a column are named; the list fills the messages about an unread laboratory
    // row or a partial save.
    QStringList captions;
    for (const SadmBox &b : sadmBoxes())
        if (b.column && !sadmBoxIsLaboratorys(b))
            captions << QString::fromLatin1(b.caption);
    return captions.join(", ");
}

} // namespace

SadmTexts loadSuperAdmin(QString *error, QString *laboratoryError)
{
    SadmTexts texts;
    // Every box, the password included, starts from its table's initial text, which stays wherever
    // its column is not read.
    for (const SadmBox &b : sadmBoxes())
        texts.insert(b.name, QString::fromLatin1(b.initial));
    // Each box from its setting's home: this counter's own row, or the
    // laboratory's row of the data file.
    const HomeRows rows = readHomeRows();
    // Without this counter's row nothing is read: the initial texts come back with error set.
    if (!rows.counterError.isEmpty()) {
        if (error)
            *error = rows.counterError;
        return texts;
    }
    // An unread laboratory row does not stop the load. Its message goes to laboratoryError when
    // given, otherwise to error, and the counter's boxes are still filled.
    if (!rows.laboratoryError.isEmpty()) {
        const QString unread = db::unreadText(db::File::Data, rows.laboratoryError);
        if (laboratoryError)
            *laboratoryError = unread;
        else if (error)
            *error = unread;
    }
    for (const SadmBox &b : sadmBoxes()) {
        if (!b.column)
            continue;
        const QString col = QString::fromLatin1(b.column);
        const QSqlRecord *rec = rows.rowOf(col);
        // A column missing from its row, or a row that was not read, keeps the initial text.
        const int i = rec ? rec->indexOf(col) : -1;
        if (i < 0)
            continue;
        const QVariant v = rec->value(i);
        // A Null gives an empty text for the two QR columns and 0 for D_BARCODE_EN; any other Null
        // keeps the initial text.
        if (v.isNull()) {
            if (col == "D_QR_FL" || col == "D_QR_LO")
                texts.insert(b.name, QString());
            else if (col == "D_BARCODE_EN")
                texts.insert(b.name, QStringLiteral("0"));
            continue;
        }
        texts.insert(b.name, db::text(v));
    }
    return texts;
}

namespace {

// A box's text as it is written: an empty text box " ", an empty number box
// 0 (a negative BR too); a number box not holding a number as it stands.
std::pair<QString, QVariant> written(const SadmBox &b, QString t)
{
    // first is what the box shows after a save, and second is the value bound and compared. Only a
    // blank text is replaced, so a Number box typed " 7 " keeps that text while binding the int 7.
    if (b.kind == SadmKind::Text) {
        if (t.isEmpty())
            t = QStringLiteral(" ");
        return {t, t};
    }
    if (b.kind == SadmKind::Number) {
        if (t.trimmed().isEmpty())
            t = QStringLiteral("0");
        const auto n = num::toInt16(QVariant(t.trimmed()));
        // A text outside 16 bits binds as it stands. After saveSuperAdmin's check this happens
        // only for stored or as-read values, never for a typed one.
        return {t, n ? QVariant(int(*n)) : QVariant(t)};
    }
    const auto f = num::toSingle(QVariant(t.trimmed()));
    // A blank or negative Single becomes 0, so "-2.5" shows and binds as 0.
    if (t.trimmed().isEmpty() || (f && *f < 0))
        t = QStringLiteral("0");
    // Example: 0.1 held as a single is near 0.100000001. Printed with seven significant digits it
    // is 0.1, which is then bound as the double 0.1.
    const auto v = num::toSingle(QVariant(t.trimmed()));
    if (!v)
        return {t, t};
    // Stored as the decimal typed, not the single's binary expansion.
    return {t, QString::number(static_cast<double>(*v), 'g', 7).toDouble()};
}

} // namespace

SadmSaveResult saveSuperAdmin(SadmTexts &texts, const SadmTexts *asRead, bool laboratoryUnread)
{
    SadmSaveResult r;
    // The boxes this save writes: the laboratory's only when they were read.
    const auto writes = [laboratoryUnread](const SadmBox &b) {
        return b.column && !(laboratoryUnread && sadmBoxIsLaboratorys(b));
    };
    // Check every number before anything changes.
    for (const SadmBox &b : sadmBoxes()) {
        // Text boxes are not checked, and a blank number passes because written turns it into 0.
        if (!writes(b) || b.kind == SadmKind::Text)
            continue;
        const QString t = texts.value(b.name).trimmed();
        if (t.isEmpty())
            continue;
        // A single-precision column: beyond its range the value would be stored as inf.
        const bool ok = b.kind == SadmKind::Single ? num::boxNumber(t, num::SINGLE_BOX).has_value()
                                                   : num::toInt16(QVariant(t)).has_value();
        // Example: 40000 in a Number box fails here, being outside -32768 to 32767.
        if (!ok) {
            r.badBox = b.name;
            r.message = QStringLiteral("%1: \"%2\" IS NOT A VALID NUMBER%3")
                            .arg(QString::fromLatin1(b.caption), texts.value(b.name),
                                 b.kind == SadmKind::Single ? QString() : QStringLiteral(" (-32768 TO 32767)"));
            // This returns before any transaction opens; badBox lets the screen focus the box.
            return r;
        }
    }
    const auto failed = [&](const QString &error) {
        r.message = QStringLiteral("DATA NOT UPDATED: ") + error;
        return r;
    };
    // What is read from here on holds until the commit: this counter's own
    // row, and the data file's row for the laboratory's settings (one file,
    // one transaction, with one folder).
    db::Transaction own(db::File::App);
    if (!own.ok())
        return failed(own.error());
    // When the laboratory row was not read, no data-file transaction is opened, so nothing there
    // is locked or committed.
    std::optional<db::Transaction> laboratory;
    if (!laboratoryUnread) {
        laboratory.emplace(db::File::Data);
        if (!laboratory->ok())
            return failed(laboratory->error());
    }
    QString error;
    // Each file this save may write must hold an RPTSS row; an empty table fails before anything
    // is compared.
    for (const db::File f : {db::File::App, db::File::Data}) {
        if (f == db::File::Data && laboratoryUnread)
            continue;
        const QVariant rows = db::scalar(f, "SELECT COUNT(*) FROM RPTSS", {}, &error);
        if (!error.isEmpty())
            return failed(error);
        if (rows.toInt() < 1)
            return failed(QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW"));
    }
    QString notWritten;   // the laboratory's row this save leaves alone
    // This is the re-read inside the transactions. With the laboratory row unread, its message
    // lands in notWritten and is passed over. Otherwise any read error, that row's included, fails
    // the save.
    const SadmTexts now = loadSuperAdmin(&error, laboratoryUnread ? &notWritten : nullptr);
    if (!error.isEmpty())
        return failed(error);

    std::vector<const SadmBox *> boxes;
    std::vector<ValueVersions> versions;
    for (const SadmBox &b : sadmBoxes()) {
        if (!writes(b))
            continue;
        const QString name = QString::fromLatin1(b.name);
        // All three versions go through written, so they compare in stored form: an emptied Text
        // box equals a stored " ", and a blank Number box equals 0. Without asRead, the read
        // version is the stored one.
        const QVariant mine = written(b, texts.value(name)).second;
        const QVariant stored = written(b, now.value(name)).second;
        const QVariant read = asRead ? written(b, asRead->value(name)).second : stored;
        // boxes and versions stay index-aligned with layOverStored's conflicts and values.
        boxes.push_back(&b);
        versions.push_back({QString::fromLatin1(b.caption), read, mine, stored, now.value(name).trimmed()});
    }
    const LaidOver laid = layOverStored(versions);
    if (!laid.conflicts.empty()) {
        r.changedMeanwhile = true;
        r.message = laid.message + shownAgainText(QStringLiteral("UPDATE"));
        // r.stored carries the stored text of every written box. showStored lists the boxes the
        // screen refills: those in conflict and those left as read. Other boxes keep what was
        // typed.
        for (size_t i = 0; i < versions.size(); ++i) {
            const QString name = QString::fromLatin1(boxes[i]->name);
            r.stored.insert(name, now.value(name));
            const bool conflict =
                std::find(laid.conflicts.begin(), laid.conflicts.end(), i) != laid.conflicts.end();
            if (conflict || versions[i].mine == versions[i].read)
                r.showStored << name;
        }
        return r;   // rolled back: nothing written
    }
    // Each changed box into its setting's home.
    for (const SettingHome home : {SettingHome::Counter, SettingHome::Laboratory}) {
        QStringList assignments;
        QVariantList binds;
        for (size_t i = 0; i < versions.size(); ++i) {
            // Counter boxes go into the first UPDATE and laboratory boxes into the second, each
            // run on its home's file.
            if (sadmBoxIsLaboratorys(*boxes[i]) != (home == SettingHome::Laboratory))
                continue;
            const QString name = QString::fromLatin1(boxes[i]->name);
            if (laid.values[i] == versions[i].stored) {
                // Left as read or as stored: the box shows what is stored now.
                texts.insert(name, now.value(name));
                continue;
            }
            // A changed box shows its written text, for example " " for an emptied Text box.
            texts.insert(name, written(*boxes[i], texts.value(name)).first);
            for (const QString &col : columnsOf(*boxes[i])) {
                assignments << col + QStringLiteral(" = ?");
                binds << laid.values[i];
            }
        }
        if (assignments.isEmpty())
            continue;
        // Column names come from the fixed box table; every value is bound.
        QSqlQuery q = db::run(homeFile(home), "UPDATE RPTSS SET " + assignments.join(", "), binds, &error);
        // No affected row fails the save as a missing RPTSS row.
        if (error.isEmpty() && q.numRowsAffected() < 1)
            error = QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW");
        if (!error.isEmpty())
            return failed(error);
    }
    // The shared data file first: refused there, nothing is kept anywhere.
    if (laboratory && !laboratory->commit(&error))
        return failed(error);
    if (!own.commit(&error)) {
        // With no data transaction, or when db::dataIsAppDatabase() holds, this is a plain
        // failure. Otherwise the laboratory's settings stay saved while ok stays false, and the
        // message names this counter's captions left unsaved.
        if (!laboratory || db::dataIsAppDatabase())
            return failed(error);
        r.message = QStringLiteral("THE LABORATORY'S SETTINGS ARE UPDATED, BUT THIS COUNTER'S OWN (%1) ARE NOT: %2")
                        .arg(countersOwnCaptions(), error);
        return r;
    }
    r.ok = true;
    r.message = QStringLiteral("DATA UPDATED SUCESSFULLY");
    return r;
}

FRMSADM::FRMSADM(QWidget *parent) : Screen(parent)
{
    setObjectName("FRMSADM");
    setWindowTitle("SETTINGS");
    setBackground(this, SCREEN_BACKGROUND);

    // Sizes are in twips.
    constexpr int rowStep = 600, top0 = 240, height = 375;
    std::vector<std::pair<int, QWidget *>> tabOrder;
    for (const SadmBox &b : sadmBoxes()) {
        auto *e = new QLineEdit(this);
        e->setObjectName(b.name);
        m_boxes.insert(b.name, e);
        tabOrder.emplace_back(b.tab, e);
        auto *l = new QLabel(QString::fromLatin1(b.caption), this);
        l->setObjectName(QStringLiteral("LBL_") + QString::fromLatin1(b.name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Boxes with column_ 0 or 1 stack down by row from 240 in steps of 600, so row 13 sits at
        // 8040. The others lie on the line at 8880, each row 1920 further right; row 1 is at 12600
        // with its caption from 11400.
        const int top = top0 + b.row * rowStep;
        if (b.column_ == 0) {
            placeTwips(l, 240, top, 2400, height);
            placeTwips(e, 2760, top, 5055, height);
        } else if (b.column_ == 1) {
            placeTwips(l, 8160, top, 2400, height);
            placeTwips(e, 10680, top, 3015, height);
        } else {
            const int left = 10680 + b.row * 1920;
            placeTwips(l, left - 1200, 8880, 1140, height);
            placeTwips(e, left, 8880, 735, height);
        }
        // A caption follows its box in and out of sight.
        e->setProperty("vl_caption", QVariant::fromValue<QObject *>(l));
    }
    QLineEdit *pass = box(PASS_BOX);
    pass->setEchoMode(QLineEdit::Password);
    pass->installEventFilter(this);

    m_update = placed<QPushButton>(this, "Command7", 2760, 8880, 1455, 495, "UPDATE");
    m_update->installEventFilter(this);
    connect(m_update, &QPushButton::clicked, this, [this] { Command7_Click(); });
    // UPDATE takes tab number 3. The stable sort keeps table order among equal numbers, and each
    // control is chained to the next.
    tabOrder.emplace_back(3, m_update);

    std::stable_sort(tabOrder.begin(), tabOrder.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

namespace {

void showBox(QLineEdit *e, bool visible)
{
    e->setVisible(visible);
    // The caption is found through the property set in the constructor; a box without one changes
    // alone.
    if (auto *l = qobject_cast<QWidget *>(e->property("vl_caption").value<QObject *>()))
        l->setVisible(visible);
}

} // namespace

void FRMSADM::formLoad()
{
    QString error, laboratory;
    // The texts go into the boxes before any box is hidden or disabled. m_read keeps them as the
    // baseline for the next save.
    const SadmTexts texts = loadSuperAdmin(&error, &laboratory);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        box(it.key())->setText(it.value());
    m_read = texts;
    m_readError = error;
    // A laboratory message counts only when this counter's row was read.
    m_laboratoryUnread = error.isEmpty() ? laboratory : QString();
    for (const SadmBox &b : sadmBoxes()) {
        showBox(box(b.name), b.visibleBefore);
        // A laboratory's setting not read is not shown as if it were, nor saved.
        if (!m_laboratoryUnread.isEmpty() && sadmBoxIsLaboratorys(b)) {
            box(b.name)->clear();
            box(b.name)->setEnabled(false);
        }
    }
    // Until the password is accepted, UPDATE stays hidden.
    m_update->hide();
    m_unlocked = false;
    if (!error.isEmpty())
        msg(QStringLiteral("SETTINGS COULD NOT BE READ: ") + error);
    else if (!m_laboratoryUnread.isEmpty())
        msg(QStringLiteral("THE LABORATORY'S SETTINGS OF THIS SCREEN COULD NOT BE READ FROM THE DATA FILE: %1\n"
                           "THIS COUNTER'S OWN (%2) CAN BE CHANGED AND SAVED; THE OTHERS ARE NOT SAVED")
                .arg(m_laboratoryUnread, countersOwnCaptions()));
}

void FRMSADM::formActivate() { placeWindowTwips(this, 2000, 100, 19500, 10000); }

void FRMSADM::unlock(bool all)
{
    // m_unlocked is set first. Moving the focus off the password box sends a FocusOut that calls
    // passwordLeave, which then does nothing.
    m_unlocked = true;
    for (const SadmBox &b : sadmBoxes()) {
        // With all, every box is shown; otherwise only those marked shownOnLeave.
        if (all || b.shownOnLeave)
            showBox(box(b.name), true);
    }
    m_update->show();
    QLineEdit *pass = box(PASS_BOX);
    pass->clear();
    if (all)
        box("TXT_PRINT_FL")->setFocus(Qt::OtherFocusReason);
    showBox(pass, false);
}

void FRMSADM::passwordEnter()
{
    // Once unlocked, Enter in the box does nothing more.
    if (m_unlocked)
        return;
    // A stored password that did not answer is told, never taken as wrong.
    QString unread;
    if (checkSuperAdminPassword(box(PASS_BOX)->text(), &unread))
        unlock(true);
    else if (!unread.isEmpty())
        msg(unread);
}

void FRMSADM::passwordLeave()
{
    // Unread here, the act that moved the focus tells it once.
    QString unread;
    // Leaving with the right password shows only the shownOnLeave boxes and leaves the focus where
    // it went.
    if (!m_unlocked && checkSuperAdminPassword(box(PASS_BOX)->text(), &unread))
        unlock(false);
}

bool FRMSADM::Command7_Click()
{
    if (!m_unlocked)
        return false;
    pv().CONN_OPEN = true;
    // Settings not read would be written back over what is stored.
    if (!m_readError.isEmpty()) {
        msg(QStringLiteral("SETTINGS COULD NOT BE READ: NOTHING IS SAVED. CLOSE THIS SCREEN AND OPEN IT AGAIN\n")
            + m_readError);
        return false;
    }
    SadmTexts texts;
    for (const SadmBox &b : sadmBoxes()) {
        // Only boxes with a column are sent, so the password is never among the texts.
        if (b.column)
            texts.insert(b.name, box(b.name)->text());
    }
    // saveSuperAdmin rewrites texts in place with what each box should now show.
    const SadmSaveResult r = saveSuperAdmin(texts, &m_read, !m_laboratoryUnread.isEmpty());
    if (r.ok) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            box(it.key())->setText(it.value());
        // What the boxes show is what is stored: a later UPDATE lays its changes over it.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            m_read.insert(it.key(), it.value());
    } else if (r.changedMeanwhile) {
        // Only the listed boxes are refilled, but m_read takes every stored text, so the next
        // UPDATE compares against what is stored now.
        for (const QString &name : r.showStored)
            box(name)->setText(r.stored.value(name));
        for (auto it = r.stored.cbegin(); it != r.stored.cend(); ++it)
            if (it.key() != QLatin1String(PASS_BOX))
                m_read.insert(it.key(), it.value());
    }
    msg(r.message);
    // The focus moves to a rejected number's box only when that box is on screen.
    if (!r.ok && box(r.badBox) && box(r.badBox)->isVisible())
        box(r.badBox)->setFocus(Qt::OtherFocusReason);
    // Saved: a further Enter must not save again, so the focus goes to the
    // first box shown in the tab order.
    if (r.ok) {
        const SadmBox *first = nullptr;
        // This picks the visible box with the lowest tab number.
        for (const SadmBox &b : sadmBoxes())
            if (box(b.name)->isVisible() && (!first || b.tab < first->tab))
                first = &b;
        if (first)
            box(first->name)->setFocus(Qt::OtherFocusReason);
    }
    return r.ok;
}

bool FRMSADM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == box(PASS_BOX)) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            // Enter in the password box is consumed and not passed on.
            if (isEnterKey(k)) {
                passwordEnter();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Only the focus moving to another control of the screen leaves the box.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                passwordLeave();
        }
    } else if (watched == m_update && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Enter on UPDATE clicks it, taking the same path as a mouse click.
        if (isEnterKey(k)) {
            m_update->click();
            return true;
        }
    }
    return Screen::eventFilter(watched, event);
}
