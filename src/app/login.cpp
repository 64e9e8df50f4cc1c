/*
 * Checks a login against the USM table of the application database and runs the login window.
 * findLoginUser reads one row; userLookUp puts its name and role into the process values and keeps
 * its hash in m_passHash, which passwordCheck then tests the typed password against. The event
 * filter runs these checks on Enter and when the focus leaves a box, and m_checking stops a check
 * from starting while another is under way. OK reloads the settings and opens the main menu only
 * when they were read; CANCEL ends the program.
 */
#include "app/login.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/read_fault.h"
#include "data/damaged_file.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "data/user_names.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// Starting fill of both boxes; any typing turns a box white, so a box still in this colour has not
// been typed in since the window was built.
const QColor BOX_START(255, 255, 192);

} // namespace

LoginUser findLoginUser(const QString &typedName)
{
    // Returned as is when no row matches: found stays false and readError empty, which callers
    // tell apart from a read failure.
    LoginUser u;
    const QString name = storedUserName(typedName);
    // Letter case is ignored in the look-up and checked afterwards, so a name
    // typed in other case is found and then refused; an exact match wins.
    QString error;
    // Made before the query and handed to readFailure with the error text.
    const db::ReadWatch watch;
    // The second parameter sorts an exact-case match first, then lowest rowid: with rows "Anu"
    // (rowid 1) and "ANU" (rowid 2), "ANU" finds "ANU", while "anu" finds "Anu", which
    // loginNameMatches then refuses.
    const auto found = db::rows(db::File::App,
                                "SELECT USER_NAME, PASS, P_TYPE FROM USM WHERE USER_NAME = ? COLLATE NOCASE "
                                "ORDER BY (USER_NAME = ?) DESC, rowid LIMIT 1",
                                {name, name}, &error);
    if (!error.isEmpty()) {
        // A file that cannot be read is not "no such user".
        u.readError = db::readFailure(db::File::App, watch, error);
        u.damaged = db::foundDamaged(db::File::App);
        return u;
    }
    if (found.empty())
        return u;
    u.found = true;
    u.name = db::text(found[0][0]);
    u.passHash = db::text(found[0][1]);
    u.role = db::text(found[0][2]);
    return u;
}

// Compares after the same normalising that findLoginUser applies, so the typed text and the row
// are compared alike; an empty name never matches.
bool loginNameMatches(const QString &typedName, const QString &storedName)
{
    const QString name = storedUserName(typedName);
    return !name.isEmpty() && name == storedName;
}

bool loginPasswordMatches(const QString &typedPassword, const QString &storedHash)
{
    // Only the typed password is trimmed; the stored hash is passed exactly as read.
    return verifyPassword(storedHash, typedPassword.trimmed());
}

frmlogin::frmlogin()
{
    setObjectName("frmlogin");
    setWindowTitle("Login");
    setBackground(this, SCREEN_BACKGROUND);

    // Only the user name row sits inside the framed panel; the password row, buttons and credits
    // frame are placed on the window itself.
    auto *userFrame = placed<QFrame>(this, nullptr, 600, 360, 6800, 960);
    userFrame->setFrameShape(QFrame::StyledPanel);
    placed<QLabel>(userFrame, nullptr, 360, 300, 1800, 375, "User Name");
    TXTUSER = placed<QLineEdit>(userFrame, "TXTUSER", 2400, 240, 3900, 435);

    placed<QLabel>(this, nullptr, 960, 1740, 1800, 375, "Password");
    TXTPASS = placed<QLineEdit>(this, "TXTPASS", 3000, 1680, 3900, 435);
    showAsterisks(TXTPASS);

    Command1 = placed<QPushButton>(this, "Command1", 3000, 2520, 1500, 495, "OK");
    Command2 = placed<QPushButton>(this, "Command2", 5400, 2520, 1500, 495, "CANCEL");

    auto *credits = placed<QFrame>(this, nullptr, 600, 3360, 6800, 615);
    credits->setFrameShape(QFrame::StyledPanel);
    placed<QLabel>(credits, nullptr, 240, 180, 6400, 300, "VARNOLAB  -  pathology laboratory billing and reports");

    // Tab follows the path the checks move the focus along: name, password, OK, then CANCEL.
    setTabOrder(TXTUSER, TXTPASS);
    setTabOrder(TXTPASS, Command1);
    setTabOrder(Command1, Command2);

    setBoxColour(TXTUSER, BOX_START);
    setBoxColour(TXTPASS, BOX_START);
    setButtonColour(Command1, Qt::white);
    setButtonColour(Command2, Qt::white);

    // The window sees keys and focus changes of these four widgets before they do; eventFilter
    // decides which to swallow.
    for (QWidget *w : {static_cast<QWidget *>(TXTUSER), static_cast<QWidget *>(TXTPASS),
                       static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)})
        w->installEventFilter(this);
    connect(TXTUSER, &QLineEdit::textChanged, this, [this] { setBoxColour(TXTUSER, Qt::white); });
    connect(TXTPASS, &QLineEdit::textChanged, this, [this] { setBoxColour(TXTPASS, Qt::white); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // A failed check that took the focus back cancels the click.
        if (Command1->hasFocus())
            okClicked();
    });
    connect(Command2, &QPushButton::clicked, this, &frmlogin::cancelClicked);
}

void frmlogin::formLoad()
{
    Command1->setEnabled(true);
    // The size is set again on every activation; only the first load centres the window on the
    // primary screen's free area, when a screen exists.
    resize(twips(8000), twips(4600));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    TXTUSER->setFocus();
}

void frmlogin::formActivate() { resize(twips(8000), twips(4600)); }

void frmlogin::setBoxColour(QLineEdit *box, const QColor &c)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, c);
    box->setPalette(p);
}

void frmlogin::setButtonColour(QPushButton *b, const QColor &c)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
    b->setAutoFillBackground(true);
}

bool frmlogin::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (isEnterKey(k->key())) {
            if (watched == TXTUSER) {
                userLookUp();
                return true;
            }
            if (watched == TXTPASS) {
                passwordCheck();
                return true;
            }
        }
    } else if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // A message box or another window taking the focus gives ActiveWindowFocusReason, so
        // showing a check's message does not set off the check again.
        const bool withinWindow = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // CANCEL ends the program at any time, so moving to it checks nothing.
        const bool toCancel = QApplication::focusWidget() == Command2;
        if (withinWindow && !toCancel && !m_checking) {
            if (watched == TXTUSER)
                userLookUp();
            else if (watched == TXTPASS)
                passwordCheck();
        }
        if (watched == Command1 || watched == Command2)
            setButtonColour(static_cast<QPushButton *>(watched), Qt::white);
    } else if (e->type() == QEvent::FocusIn) {
        if (watched == Command1) {
            setButtonColour(Command1, FOCUS_COLOUR);
        } else if (watched == Command2) {
            setButtonColour(Command1, Qt::white);
            setButtonColour(Command2, FOCUS_COLOUR);
        }
    }
    // Enter in either box was consumed above; every other event goes on to the base screen's
    // filter.
    return Screen::eventFilter(watched, e);
}

void frmlogin::userLookUp()
{
    if (m_checking)
        return;
    // Set before the look-up because its messages and focus moves fire FocusOut on the boxes;
    // cleared on every path except the damaged-data one.
    m_checking = true;
    ProcessValues &v = pv();
    const LoginUser u = findLoginUser(TXTUSER->text());
    if (u.damaged) {
        // No name can be checked on it: the password is not asked for, and
        // no check runs again while the window goes.
        endOnDamagedData();
        return;
    }
    // Whatever the outcome, a new look-up clears CONN_OPEN and any stored password, so the
    // password must be checked again.
    v.CONN_OPEN = false;
    v.CUR_USER_PASS.clear();   // the password itself is never kept
    if (!u.found) {
        v.CUR_USER_NAME.clear();
        v.CUR_USER_TYPE.clear();
        m_passHash.clear();
        // A read error keeps the typed name so it can be tried again; a plain miss clears the box.
        if (u.readError.isEmpty()) {
            msg("User Not Found");
            TXTUSER->clear();
        } else {
            msg(u.readError);   // the typed name stays
        }
        TXTUSER->setFocus();
    } else {
        // A row differing only in letter case still sets the name, role and hash, but the password
        // box is reached only on an exact match.
        v.CUR_USER_NAME = u.name;
        v.CUR_USER_TYPE = u.role;
        m_passHash = u.passHash;
        // An empty name can still find a row whose stored name is empty; it is refused here.
        if (TXTUSER->text().isEmpty()) {
            msg("User Not Found");
        } else if (loginNameMatches(TXTUSER->text(), u.name)) {
            setBoxColour(TXTUSER, Qt::white);
            TXTPASS->setFocus();
        } else {
            msg("User Not Found");
            TXTUSER->setFocus();
        }
    }
    m_checking = false;
}

void frmlogin::passwordCheck()
{
    if (m_checking)
        return;
    m_checking = true;
    // Tests against the hash kept by the last look-up. An empty box is refused without clearing; a
    // wrong password clears the box; both keep the focus there, and success moves it to OK.
    if (TXTPASS->text().isEmpty()) {
        msg("Incorrect Password");
        TXTPASS->setFocus();
    } else if (loginPasswordMatches(TXTPASS->text(), m_passHash)) {
        setBoxColour(TXTPASS, Qt::white);
        Command1->setFocus();
    } else {
        msg("Incorrect Password");
        TXTPASS->clear();
        TXTPASS->setFocus();
    }
    m_checking = false;
}

void frmlogin::holdKeys(bool held)
{
    // Holding also sets m_checking, so no focus-out check runs while the widgets are disabled;
    // releasing puts the focus on the user box and brings the window forward.
    m_checking = held;
    for (QWidget *w : {static_cast<QWidget *>(TXTUSER), static_cast<QWidget *>(TXTPASS),
                       static_cast<QWidget *>(Command1), static_cast<QWidget *>(Command2)})
        w->setEnabled(!held);
    if (!held) {
        TXTUSER->setFocus();
        activateWindow();
    }
}

void frmlogin::okClicked()
{
    pv().CONN_OPEN = false;
    // The session opens on the settings read: a read another counter held
    // up (its wait ran out or was cancelled) keeps the login where it is.
    const SettingsReadResult read = loadSettings();
    if (settingsUnread(read)) {
        msg(settingsLoadMessage(read) + QLatin1Char('\n') + SESSION_NOT_OPENED);
        Command1->setFocus();
        return;
    }
    // The main window or its menu is shown before the login window closes.
    showMainMenu();
    closeScreen();
}

void frmlogin::cancelClicked()
{
    // Ends the program whatever was typed or checked.
    pv().CONN_OPEN = false;
    closeScreen();
    endProgram();
}
