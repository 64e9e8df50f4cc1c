/*
 * Holds the user-master screen of the super-administrator and its data rules. identifyUser checks
 * a typed name and password against USM and, for an SADM user, reads the rows a later change will
 * write and the report setting. FRMADM shows the change boxes only after that, keeping those rows
 * in m_read. saveUserMaster checks the boxes and, in one transaction, inserts a new user or
 * renames and re-passwords the identified rows, comparing each with what another counter may have
 * stored since. Enter in the boxes moves focus along them and runs identification and the
 * confirmation test.
 */
#include "app/user_master.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/stored_role.h"
#include "data/user_names.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHash>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString SADM = QStringLiteral("SADM");
// Each row inserted by a new-user save gets this P_TYPE.
const QString NEW_USER_ROLE = QStringLiteral("    ");

QString dbError(const QString &error) { return db::errorMessage(error); }

} // namespace

IdentifyResult identifyUser(const QString &typedName, const QString &typedPassword)
{
    IdentifyResult r;
    QString error;
    const QString typed = storedUserName(typedName);
    // The name matches without regard to case. The exact-case row comes first, then the lowest
    // rowid: with "ADMIN" and "Admin" stored, typing "Admin" picks "Admin".
    const auto rows = db::rows(db::File::Data,
                               "SELECT USER_NAME, PASS, P_TYPE FROM USM WHERE USER_NAME = ? COLLATE NOCASE "
                               "ORDER BY (USER_NAME = ?) DESC, rowid LIMIT 1",
                               {typed, typed}, &error);
    // A failed read leaves the outcome at its default, with only the database message set.
    if (!error.isEmpty()) {
        r.message = dbError(error);
        return r;
    }
    if (rows.empty()) {
        r.outcome = IdentifyOutcome::NotFound;
        r.message = QStringLiteral("USER NAME NOT FOUND");
        return r;
    }
    const QString name = db::text(rows.front()[0]);
    const QString hash = db::text(rows.front()[1]);
    const QString role = db::text(rows.front()[2]);
    const bool verified = verifyPassword(hash, typedPassword);
    // The process values take the user whenever the password opens the row, even for a user the
    // role check below refuses. The password itself is never kept there.
    if (verified) {
        ProcessValues &p = pv();
        p.ADM_USER_NAME = name;
        p.ADM_USER_PASS.clear();
        p.ADM_USER_TYPE = role;
    }
    // The role is checked before the password, so a user without SADM is refused the same way
    // whether or not the password was right.
    if (role != SADM) {
        r.outcome = IdentifyOutcome::NotAuthorised;
        r.message = QStringLiteral("YOU ARE NOT AUTHORISED");
        return r;
    }
    if (!verified) {
        r.outcome = IdentifyOutcome::WrongPassword;
        r.message = QStringLiteral("PASSWORD IS NOT CORRECT");
        return r;
    }
    // The rows a change will write, as read now.
    const auto all = db::rows(db::File::Data, "SELECT rowid, USER_NAME, PASS FROM USM WHERE USER_NAME = ? COLLATE NOCASE",
                              {typed}, &error);
    if (!error.isEmpty()) {
        r.message = dbError(error);
        return r;
    }
    // Only rows of this name that the typed password opens are kept, each with its rowid, name and
    // hash as read now; saveUserMaster compares them with what is stored at save time.
    for (const db::Row &row : all)
        if (verifyPassword(db::text(row[2]), typedPassword))
            r.rows.push_back({row[0].toLongLong(), db::text(row[1]), db::text(row[2])});
    // The report setting shown and written back must be read, never taken as blank.
    const QVariant rptsTy = db::scalar(db::File::Data, "SELECT RPTS_TY FROM RPT", {}, &error);
    if (!error.isEmpty()) {
        r.message = dbError(error);
        // The rows are dropped, so a failure here leaves nothing that a save could write.
        r.rows.clear();
        return r;
    }
    r.outcome = IdentifyOutcome::Verified;
    r.rptsTy = db::text(rptsTy);
    return r;
}

FieldCheck CHECK_FIELDS(const UserMasterTexts &t)
{
    // The boxes are checked in this fixed order, and the first empty one is named. With Text1
    // filled and TEXT2 empty, the result is box "TEXT2" with its message. A box holding only
    // blanks counts as filled.
    const std::pair<const QString *, const char *> order[] = {
        {&t.Text1, "Text1"}, {&t.TEXT2, "TEXT2"}, {&t.Text5, "Text5"}, {&t.Text4, "Text4"}, {&t.Text3, "Text3"}};
    static const QHash<QString, QString> messages{
        {"Text1", "USER NAME shound not be empty"},
        {"TEXT2", "PASSWORD is NOT mentioned"},
        {"Text5", "CHANGE USER NAME IS EMPTY"},
        {"Text4", "CONFIRMED PASSWORD FIELD is empty"},
        {"Text3", "CHANGE PASSWORD field is empty"},
    };
    for (const auto &[text, name] : order) {
        if (text->isEmpty())
            return {QString::fromLatin1(name), messages.value(QString::fromLatin1(name))};
    }
    return {};
}

bool passwordsConfirmed(const QString &Text3, const QString &Text4)
{
    // An empty Text4 never confirms, but blanks in both boxes do, so saveUserMaster checks for a
    // blank password afterwards.
    return !Text4.isEmpty() && Text4.trimmed() == Text3.trimmed();
}

UserSaveResult saveUserMaster(bool newUser, const UserMasterTexts &t)
{
    UserSaveResult r;
    const FieldCheck check = CHECK_FIELDS(t);
    if (!check.box.isEmpty()) {
        r.message = check.message;
        r.focusBox = check.box;
        return r;
    }
    // The name is stored as the login reads it; blanks alone are no name.
    const QString newName = storedUserName(t.Text5);
    // Text5 holding only blanks passes CHECK_FIELDS, so the stored form is checked again here.
    if (newName.isEmpty()) {
        r.message = QStringLiteral("CHANGE USER NAME IS EMPTY");
        r.focusBox = QStringLiteral("Text5");
        return r;
    }
    if (!passwordsConfirmed(t.Text3, t.Text4)) {
        r.message = QStringLiteral("CHANGE PASSWORD AND CONFIRMED PASSWORD NOT MATCHING PLEASE CORRECT IT");
        r.focusBox = QStringLiteral("Text3");
        return r;
    }
    if (t.Text4.trimmed().isEmpty()) {
        r.message = QStringLiteral("CHANGE PASSWORD field is empty");
        r.focusBox = QStringLiteral("Text3");
        return r;
    }

    QString error;
    // Every read and write below runs in this transaction; nothing is committed unless the commit
    // at the end is reached.
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        r.message = dbError(tx.error());
        return r;
    }

    // Rows that already carry a name, ignoring case and outer blanks.
    const auto named = [&](const QString &name) {
        // Stored names are trimmed and matched without case, so "ADMIN " and "admin" count as one
        // name.
        return db::rows(db::File::Data, "SELECT rowid FROM USM WHERE TRIM(USER_NAME) = ? COLLATE NOCASE", {name},
                        &error);
    };
    const auto sameName = named(newName);
    if (!error.isEmpty()) {
        r.message = dbError(error);
        return r;
    }
    // Stored as typed; the login drops outer blanks from what it is given, so
    // they are dropped here too.
    const QString hash = hashPassword(t.Text4.trimmed());
    // An empty hash is taken as a failure to store the password.
    if (hash.isEmpty()) {
        r.message = dbError(QStringLiteral("THE PASSWORD CANNOT BE STORED"));
        return r;
    }

    if (newUser) {
        // A new user is refused when any row already carries the name in that loose sense.
        if (!sameName.empty()) {
            r.message = QStringLiteral("USER NAME ALREADY EXISTS");
            r.focusBox = QStringLiteral("Text5");
            return r;
        }
        if (!db::exec(db::File::Data, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)",
                      {newName, hash, NEW_USER_ROLE}, &error)) {
            r.message = dbError(error);
            return r;
        }
    } else {
        // The identified user's rows as another counter may have left them
        // since: each one's name as it will be written.
        QHash<qlonglong, QString> names;
        for (const UserRowRead &read : t.asRead) {
            // Rows read for a name that no longer matches Text1 are skipped: the operator typed
            // another name after identifying.
            if (read.name.compare(storedUserName(t.Text1), Qt::CaseInsensitive) != 0)
                continue;   // another name typed since
            const auto now = db::rows(db::File::Data, "SELECT USER_NAME, PASS FROM USM WHERE rowid = ?", {read.id},
                                      &error);
            if (!error.isEmpty()) {
                r.message = dbError(error);
                return r;
            }
            // A row deleted since identification stops the whole save.
            if (now.empty()) {
                r.message = QStringLiteral("USER %1 WAS DELETED BY ANOTHER COUNTER SINCE YOU IDENTIFIED: NOTHING IS "
                                           "CHANGED")
                                .arg(read.name);
                r.focusBox = QStringLiteral("Text1");
                return r;
            }
            const QString storedName = db::text(now.front()[0]);
            // A password is changed there when the one identified with no
            // longer opens the row (a rename there stores it afresh).
            const int identified = 0, typedHere = 1, other = 2;
            // The password still counts as the identified one when the stored hash is unchanged or
            // the typed password still opens it. Otherwise it is marked `other`, and layOverStored
            // weighs each field as read, as wanted here and as stored now.
            const bool stillOpens =
                db::text(now.front()[1]) == read.hash || verifyPassword(db::text(now.front()[1]), t.TEXT2);
            const LaidOver laid = layOverStored(
                {{QStringLiteral("USER NAME"), read.name, newName, storedName, storedName},
                 {QStringLiteral("PASSWORD"), identified, typedHere, stillOpens ? identified : other, QString(), true}});
            // Any conflict stops the whole save, and the operator must identify again.
            if (!laid.conflicts.empty()) {
                r.message = laid.message + QStringLiteral("IDENTIFY AGAIN: NOTHING IS CHANGED");
                r.focusBox = QStringLiteral("Text1");
                return r;
            }
            // The name that layOverStored settles on is the one written to this row.
            names.insert(read.id, laid.values[0].toString());
        }
        // The identified user: the name typed in Text1 whose password is TEXT2.
        const auto candidates = db::rows(db::File::Data, "SELECT rowid, PASS FROM USM WHERE USER_NAME = ? COLLATE NOCASE",
                                         {storedUserName(t.Text1)}, &error);
        if (!error.isEmpty()) {
            r.message = dbError(error);
            return r;
        }
        QSet<qlonglong> matched;
        for (const db::Row &row : candidates) {
            // Rows named in Text1 that TEXT2 opens are matched, along with every row kept above,
            // even one renamed elsewhere.
            if (verifyPassword(db::text(row[1]), t.TEXT2))
                matched.insert(row[0].toLongLong());
        }
        // A row renamed on another counter is still the one identified.
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            matched.insert(it.key());
        if (matched.isEmpty()) {
            r.message = QStringLiteral("USER NAME AND PASSWORD NOT MATCHING: NOTHING IS CHANGED");
            r.focusBox = QStringLiteral("Text1");
            return r;
        }
        for (const qlonglong id : matched) {
            const QString name = names.value(id, newName);
            // When the target name is newName, the rows read before are reused. Any holder of the
            // target name outside the matched rows refuses the save: renaming to "LAB" while
            // another user's row holds "lab" fails.
            const auto holders = name == newName ? sameName : named(name);
            if (!error.isEmpty()) {
                r.message = dbError(error);
                return r;
            }
            for (const db::Row &row : holders) {
                if (!matched.contains(row[0].toLongLong())) {
                    r.message = QStringLiteral("USER NAME ALREADY EXISTS");
                    r.focusBox = QStringLiteral("Text5");
                    return r;
                }
            }
        }
        // The unlock password follows an "ADM" user verified here, by his role
        // as stored now (read before a rename of his own row).
        const StoredRole verified = verifiedUserRole();
        // The role is read before the updates, since a rename of the user's own row follows.
        if (verified.state == StoredRole::Unread) {
            r.message = verified.message;
            return r;
        }
        for (const qlonglong id : matched) {
            // Each matched row gets its settled name, or newName, and the one new hash.
            if (!db::exec(db::File::Data, "UPDATE USM SET USER_NAME = ?, PASS = ? WHERE rowid = ?",
                          {names.value(id, newName), hash, id}, &error)) {
                r.message = dbError(error);
                return r;
            }
        }
        // For an ADM user, DPASS takes the new hash and RPTS_TY takes TXTRPT, which holds the
        // value identifyUser read. The statement has no WHERE, so every RPT row is updated.
        if (verified.roleOrNone() == QLatin1String("ADM")) {
            if (!db::exec(db::File::Data, "UPDATE RPT SET DPASS = ?, RPTS_TY = ?", {hash, t.TXTRPT}, &error)) {
                r.message = dbError(error);
                return r;
            }
        }
    }
    if (!tx.commit(&error)) {
        r.message = dbError(error);
        return r;
    }
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------------------

namespace {

QLineEdit *makeBox(QWidget *parent, const char *name, int top, bool capitals, bool password)
{
    auto *b = placed<QLineEdit>(parent, name, 3200, top, 4000, 360);
    if (password)
        showAsterisks(b);
    if (capitals) {
        // Only the operator's edits are upper-cased, not setText. The cursor is put back so that
        // typing in the middle of the text does not jump to its end.
        QObject::connect(b, &QLineEdit::textEdited, b, [b](const QString &text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                const int pos = b->cursorPosition();
                b->setText(upper);
                b->setCursorPosition(pos);
            }
        });
    }
    // White again whenever the text changes.
    QObject::connect(b, &QLineEdit::textChanged, b, [b]() { setFocusTint(b, false); });
    return b;
}

} // namespace

FRMADM::FRMADM()
{
    setWindowTitle(QStringLiteral("USER MASTER"));
    setBackground(this, SCREEN_BACKGROUND);

    // Rows from top to bottom.
    Command1 = placed<QPushButton>(this, "Command1", 600, 240, 1500, 450, QStringLiteral("SAVE"));
    Command2 = placed<QPushButton>(this, "Command2", 2400, 240, 1500, 450, QStringLiteral("EXIT"));

    placed<QLabel>(this, nullptr, 600, 1000, 2400, 360, QStringLiteral("USER NAME"));
    Text1 = makeBox(this, "Text1", 1000, true, false);
    placed<QLabel>(this, nullptr, 600, 1600, 2400, 360, QStringLiteral("PASSWORD"));
    TEXT2 = makeBox(this, "TEXT2", 1600, false, true);

    Frame1 = placed<QGroupBox>(this, "Frame1", 600, 2200, 6600, 1100, QStringLiteral("CHOOSE"));
    Option1 = new QRadioButton(QStringLiteral("CREATENEW USER"), Frame1);
    Option1->setObjectName("Option1");
    Option2 = new QRadioButton(QStringLiteral("CHANGE PASSWORD"), Frame1);
    Option2->setObjectName("Option2");
    auto *frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(Option1);
    frameLayout->addWidget(Option2);

    Label3 = placed<QLabel>(this, "Label3", 600, 3500, 2500, 360);
    Text5 = makeBox(this, "Text5", 3500, true, false);
    Label1 = placed<QLabel>(this, "Label1", 600, 4100, 2500, 360, QStringLiteral("CHANGE PASSWORD"));
    Text3 = makeBox(this, "Text3", 4100, false, true);
    Label2 = placed<QLabel>(this, "Label2", 600, 4700, 2500, 360);
    Text4 = makeBox(this, "Text4", 4700, false, true);
    // This hidden box carries the report setting read at identification into texts() and back to
    // the save.
    TXTRPT = new QLineEdit(this);
    TXTRPT->setObjectName("TXTRPT");
    TXTRPT->hide();

    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Text1);
    setTabOrder(Text1, TEXT2);
    setTabOrder(TEXT2, Text5);
    setTabOrder(Text5, Text3);
    setTabOrder(Text3, Text4);

    // The filter brings Enter, and Text4's loss of focus, to eventFilter.
    for (QLineEdit *b : {Text1, TEXT2, Text5, Text3, Text4})
        b->installEventFilter(this);
    connect(Option1, &QRadioButton::toggled, this, [this]() { showModeCaptions(); });
    connect(Option2, &QRadioButton::toggled, this, [this]() { showModeCaptions(); });
    connect(Command1, &QPushButton::clicked, this, [this]() { SAVE(); });
    connect(Command2, &QPushButton::clicked, this, [this]() { closeScreen(); });
    enableFocusTint(this);
    Option2->setChecked(true);
    showModeCaptions();
}

void FRMADM::formLoad()
{
    enterIdentifyState();
    Text1->setFocus();
}

void FRMADM::formActivate()
{
    // A message box of this screen closing is no return from another window.
    if (m_leftForDialog) {
        m_leftForDialog = false;
        return;
    }
    if (QWidget *w = isWindow() ? this : window())
        placeWindowTwips(w, 1, 1, 9000, 6500);
    enterIdentifyState();
}

bool FRMADM::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate)
        m_leftForDialog = QApplication::activeModalWidget() != nullptr;
    return Screen::event(e);
}

void FRMADM::enterIdentifyState()
{
    // Label3 stays visible while Text5 is hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, Text3, Text4, Text5, Frame1})
        w->hide();
    Option2->setChecked(true);
    showModeCaptions();
    Label3->show();
}

void FRMADM::showModeCaptions()
{
    const bool newUser = Option1->isChecked();
    Label3->setText(newUser ? QStringLiteral("NEW USER") : QStringLiteral("CHNAGE USER NAME"));
    Label2->setText(newUser ? QStringLiteral("NEW PASSWORD") : QStringLiteral("CHANGE PASSWORD"));
}

UserMasterTexts FRMADM::texts() const
{
    return {Text1->text(), TEXT2->text(), Text5->text(), Text3->text(), Text4->text(), TXTRPT->text(), m_read};
}

QLineEdit *FRMADM::box(const QString &name) const { return findChild<QLineEdit *>(name); }

void FRMADM::identification()
{
    if (!roleLetsThrough(QStringLiteral("FRMADM")))
        return;
    const IdentifyResult r = identifyUser(Text1->text(), TEXT2->text());
    // m_read is replaced even on failure, so a failed identification drops the rows of an earlier
    // one.
    m_read = r.rows;
    if (r.outcome != IdentifyOutcome::Verified) {
        msg(r.message);
        return;
    }
    TXTRPT->setText(r.rptsTy);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, Label2, Text3, Text4, Text5, Frame1})
        w->show();
    Text5->setFocus();
}

void FRMADM::SAVE()
{
    if (!roleLetsThrough(QStringLiteral("FRMADM")))
        return;
    const UserSaveResult r = saveUserMaster(Option1->isChecked(), texts());
    if (!r.ok) {
        msg(r.message);
        // Focus goes to the named box only when it is visible.
        if (QLineEdit *b = box(r.focusBox); b && b->isVisible())
            b->setFocus();
        return;
    }
    // The identification's rows and the boxes are cleared, and the change boxes are hidden.
    m_read.clear();
    for (QLineEdit *b : {Text1, TEXT2, Text3, Text4, Text5})
        b->clear();
    for (QLineEdit *b : {Text3, Text4, Text5})
        b->hide();
}

void FRMADM::confirmationTest()
{
    if (passwordsConfirmed(Text3->text(), Text4->text()))
        return;
    msg(QStringLiteral("CHANGE PASSWORD AND CONFIRMED PASSWORD NOT MATCHING PLEASE CORRECT IT"));
    Text3->setFocus();
}

bool FRMADM::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && watched == Text4) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        setFocusTint(Text4, false);
        // The test runs only for a focus move inside the window. A move to another window or a
        // popup, such as the test's own message box, does not run it again.
        if (Text4->isVisible() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            confirmationTest();
        return false;
    }
    // Only key presses are handled here; other events go to the base filter.
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent *>(e)->key();
    // Keys other than Enter go on to the box to be typed.
    if (!isEnterKey(key))
        return false;
    if (watched == Text1) {
        if (!Text1->text().trimmed().isEmpty())
            TEXT2->setFocus();
    } else if (watched == TEXT2) {
        if (!Text1->text().trimmed().isEmpty())
            identification();
    } else if (watched == Text5) {
        setFocusTint(Text5, false);
        Text3->setFocus();
    } else if (watched == Text3) {
        Text4->setFocus();
    } else if (watched == Text4) {
        // The SAVE button takes the focus only when a password is typed and the two new passwords
        // agree.
        if (!TEXT2->text().trimmed().isEmpty() && passwordsConfirmed(Text3->text(), Text4->text()))
            Command1->setFocus();
    }
    // Every Enter in these boxes is consumed, even when nothing moves.
    return true;
}
