// The user master: identification, new users, duplicate names, password
// changes (logged in afterwards through the login window) and RPT.DPASS.
#include "app/login.h"
#include "app/main_menu.h"
#include "app/user_master.h"
#include "shell_fixture.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// Matches USER_NAME exactly, with no COLLATE, so it finds a user only by the capitalised name the
// save stores, as 'NURSE' for a typed "nurse". The result is the stored hash, which the tests
// check with verifyPassword rather than by comparing text.
QString storedHash(const QString &user)
{
    return db::text(readBack::scalar(db::File::App, "SELECT PASS FROM USM WHERE USER_NAME = ?", {user}));
}

// COLLATE NOCASE ignores letter case but not blanks, so a duplicate differing only in case would
// count 2 here. The duplicate tests expect 1, proving the refused save added no row.
int usersNamed(const QString &user)
{
    return readBack::scalar(db::File::App, "SELECT COUNT(*) FROM USM WHERE USER_NAME = ? COLLATE NOCASE", {user}).toInt();
}

} // namespace

// Adds two users whose roles the identification table shows are refused, CLERK as ADM and BOSS as
// SUADM, then logs in as ADMIN with role SADM. Among the table's rows, ADMIN with the right
// password is the only verified identification.
class UserMasterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addUser("CLERK", "Pass1", "ADM");
        addUser("BOSS", "Top1", "SUADM");
        logInAs("SADM", "ADMIN");
    }
    // Flushes pending events before returning, so the visibility and focus checks that follow see
    // the screen as shown.
    FRMADM *open()
    {
        FRMADM *s = screens().show<FRMADM>();
        flushEvents();
        return s;
    }
    // Looks widgets up by object name. Text1 and TEXT2 take the identification. Text5, Text3 and
    // Text4 take the name, the new password and its confirmation, in the order fillEdit types
    // them.
    QLineEdit *box(FRMADM *s, const char *name) { return child<QLineEdit>(s, name); }
    // Types the identification and presses Enter in the password box.
    void identify(FRMADM *s, const QString &name, const QString &password)
    {
        box(s, "Text1")->clear();
        box(s, "TEXT2")->clear();
        typeText(box(s, "Text1"), name);
        pressEnter(box(s, "Text1"));
        typeText(box(s, "TEXT2"), password);
        pressEnter(box(s, "TEXT2"));
        flushEvents();
    }
    void fillEdit(FRMADM *s, const QString &user, const QString &first, const QString &confirm)
    {
        typeText(box(s, "Text5"), user);
        typeText(box(s, "Text3"), first);
        typeText(box(s, "Text4"), confirm);
    }
    // Command1 is the SAVE button; the flush lets any message box reach the responder before the
    // test reads it.
    void save(FRMADM *s)
    {
        child<QPushButton>(s, "Command1")->click();
        flushEvents();
    }
    // Logs in through the login window; the messages it showed.
    QStringList logIn(const QString &name, const QString &password)
    {
        responder.clear();
        resetProcessValues();
        const LoginWindow login = showLogin();
        typeLogin(login, name, password);
        const QStringList shown = responder.messages;
        // An accepted password shows no message and moves focus to OK; a refusal shows one, such
        // as "Incorrect Password", and the focus is not checked.
        if (shown.isEmpty())
            EXPECT_EQ(focused(), login.ok);
        login.window->close();
        flushEvents();
        return shown;
    }
};

// Drives identifyUser directly, one case per row. Note that ADM_USER_TYPE is filled whenever the
// password is right, even when the role is refused: CLERK/Pass1 leaves "ADM", while CLERK/wrong
// leaves "".
TEST_F(UserMasterTest, IdentificationTable)
{
    struct Case {
        const char *name;
        const char *password;
        IdentifyOutcome outcome;
        const char *message;
        const char *admType;   // ADM_USER_TYPE afterwards
    };
    // The case rows also show that the password check is case-sensitive ("SECRET" and "" are
    // wrong), and that a name holding a quote is simply not found.
    const Case cases[] = {
        {"NOBODY", "x", IdentifyOutcome::NotFound, "USER NAME NOT FOUND", ""},
        {"CLERK", "wrong", IdentifyOutcome::NotAuthorised, "YOU ARE NOT AUTHORISED", ""},
        {"CLERK", "Pass1", IdentifyOutcome::NotAuthorised, "YOU ARE NOT AUTHORISED", "ADM"},
        {"BOSS", "Top1", IdentifyOutcome::NotAuthorised, "YOU ARE NOT AUTHORISED", "SUADM"},
        {"ADMIN", "SECRET", IdentifyOutcome::WrongPassword, "PASSWORD IS NOT CORRECT", ""},
        {"ADMIN", "", IdentifyOutcome::WrongPassword, "PASSWORD IS NOT CORRECT", ""},
        {"ADMIN", "secret", IdentifyOutcome::Verified, "", "SADM"},
        {"O'NEIL", "x", IdentifyOutcome::NotFound, "USER NAME NOT FOUND", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        // Each case starts from cleared process values, so a type left by an earlier row cannot
        // pass for this row's result.
        resetProcessValues();
        const IdentifyResult r = identifyUser(c.name, c.password);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(pv().ADM_USER_TYPE, c.admType);
        // ADM_USER_PASS is empty after every outcome, the verified one included.
        EXPECT_TRUE(pv().ADM_USER_PASS.isEmpty());
    }
}

TEST_F(UserMasterTest, EditBoxesShowOnlyAfterASuccessfulIdentification)
{
    FRMADM *s = open();
    EXPECT_EQ(s->windowTitle(), "USER MASTER");
    EXPECT_FALSE(box(s, "Text5")->isVisible());
    EXPECT_EQ(s->focusWidget(), box(s, "Text1"));
    // The identification password box and both new-password boxes echo as '*'.
    for (const char *name : {"TEXT2", "Text3", "Text4"}) {
        QLineEdit *b = box(s, name);
        EXPECT_EQ(b->echoMode(), QLineEdit::Password) << name;
        EXPECT_EQ(b->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, b), '*') << name;
    }
    // Typed letters become capitals in the box. The ADM clerk is refused, and the edit boxes stay
    // hidden.
    identify(s, "clerk", "Pass1");   // typed letters become capitals
    EXPECT_EQ(box(s, "Text1")->text(), "CLERK");
    EXPECT_EQ(responder.messages, QStringList({"YOU ARE NOT AUTHORISED"}));
    EXPECT_FALSE(box(s, "Text5")->isVisible());

    responder.clear();
    // identify empties the boxes itself, so the same screen can be identified again. Only the
    // verified SADM user reveals Text5 and Frame1 and sets ADM_USER_NAME.
    identify(s, "ADMIN", "secret");
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(box(s, "Text5")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(s, "Frame1")->isVisible());
    EXPECT_EQ(pv().ADM_USER_NAME, "ADMIN");
}

TEST_F(UserMasterTest, CreateUserThenDuplicateIsRefused)
{
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");
    // Option1 is chosen before the boxes are filled. The save then adds a new row for the typed
    // name rather than changing ADMIN.
    child<QRadioButton>(s, "Option1")->click();
    fillEdit(s, "nurse", "Night7", "Night7");
    EXPECT_EQ(box(s, "Text4")->text(), "Night7");   // kept as typed
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // The new user's role is stored as four blanks.
    EXPECT_EQ(db::text(readBack::scalar(db::File::App, "SELECT P_TYPE FROM USM WHERE USER_NAME = 'NURSE'")), "    ");
    // The name is stored in capitals, but the password is hashed as typed: "NIGHT7" does not
    // verify.
    EXPECT_TRUE(verifyPassword(storedHash("NURSE"), "Night7"));
    EXPECT_FALSE(verifyPassword(storedHash("NURSE"), "NIGHT7"));
    // A successful save empties the identification and hides the edit boxes, so the second save
    // below must identify again.
    EXPECT_TRUE(box(s, "Text1")->text().isEmpty());
    EXPECT_FALSE(box(s, "Text5")->isVisible());

    // The same name in other letter case.
    identify(s, "ADMIN", "secret");
    child<QRadioButton>(s, "Option1")->click();
    responder.clear();
    // setText bypasses the typing that capitalises, so "Nurse " with its trailing blank reaches
    // the duplicate check as it is, and is still refused.
    box(s, "Text5")->setText("Nurse ");
    fillEdit(s, "", "x1", "x1");
    save(s);
    EXPECT_EQ(responder.messages, QStringList({"USER NAME ALREADY EXISTS"}));
    EXPECT_EQ(usersNamed("NURSE"), 1);
    EXPECT_EQ(box(s, "Text5")->text(), "Nurse ");   // nothing emptied
}

// Calls saveUserMaster without the screen, each row leaving out or spoiling one thing. The
// messages, kept as the code words them, show what each field is checked for. A password of only
// blanks counts as empty, and a lower-case "clerk" is still a duplicate.
TEST_F(UserMasterTest, SaveChecksTheBoxesAndTheConfirmation)
{
    const struct {
        UserMasterTexts texts;
        const char *message;
    } cases[] = {
        {{"", "p", "U", "A", "A", ""}, "USER NAME shound not be empty"},
        {{"ADMIN", "", "U", "A", "A", ""}, "PASSWORD is NOT mentioned"},
        {{"ADMIN", "secret", "", "A", "A", ""}, "CHANGE USER NAME IS EMPTY"},
        {{"ADMIN", "secret", "U", "A", "", ""}, "CONFIRMED PASSWORD FIELD is empty"},
        {{"ADMIN", "secret", "U", "", "A", ""}, "CHANGE PASSWORD field is empty"},
        {{"ADMIN", "secret", "U", "abc", "ABD", ""},
         "CHANGE PASSWORD AND CONFIRMED PASSWORD NOT MATCHING PLEASE CORRECT IT"},
        {{"ADMIN", "secret", "U", "  ", "  ", ""}, "CHANGE PASSWORD field is empty"},
        {{"ADMIN", "secret", "U", "abc", "ABC", ""},
         "CHANGE PASSWORD AND CONFIRMED PASSWORD NOT MATCHING PLEASE CORRECT IT"},
        {{"ADMIN", "wrong", "U", "abc", "abc", ""}, "USER NAME AND PASSWORD NOT MATCHING: NOTHING IS CHANGED"},
        {{"ADMIN", "secret", "clerk", "abc", "abc", ""}, "USER NAME ALREADY EXISTS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const UserSaveResult r = saveUserMaster(false, c.texts);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
    }
    // After ten refused saves, ADMIN's password is unchanged.
    EXPECT_TRUE(verifyPassword(storedHash("ADMIN"), "secret"));
    EXPECT_FALSE(passwordsConfirmed("abc", "ABC"));   // letter case counts
    // Trailing blanks do not count in the confirmation, though letter case does.
    EXPECT_TRUE(passwordsConfirmed("abc ", "abc"));
}

TEST_F(UserMasterTest, ChangedPasswordLogsInThroughTheLoginWindow)
{
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");
    // Changing the password while keeping the name ADMIN updates the row instead of adding one, as
    // the count of 1 below shows.
    fillEdit(s, "ADMIN", "Lab#2027pw", "Lab#2027pw");
    save(s);
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(usersNamed("ADMIN"), 1);
    s->closeScreen();
    flushEvents();

    resetProcessValues();
    const LoginWindow login = showLogin();
    // The login checks the stored hash case-sensitively: the old password and the capitalised new
    // one are both refused, and only the exact text is accepted.
    typeLogin(login, "ADMIN", "secret");   // the old password no longer opens
    EXPECT_EQ(responder.messages, QStringList({"Incorrect Password"}));
    responder.clear();
    typeText(login.pass, "LAB#2027PW");   // nor the new one in capitals
    pressEnter(login.pass);
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList({"Incorrect Password"}));
    responder.clear();
    typeText(login.pass, "Lab#2027pw");
    pressEnter(login.pass);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(focused(), login.ok);
    // Pressing OK after the accepted password opens FRMI, with the current user and role taken
    // from the ADMIN row.
    login.ok->click();
    flushEvents();
    EXPECT_NE(screens().find<FRMI>(), nullptr);
    EXPECT_EQ(pv().CUR_USER_NAME, "ADMIN");
    EXPECT_EQ(pv().CUR_USER_TYPE, "SADM");
}

TEST_F(UserMasterTest, AdmIdentificationSetsTheBillUnlockPasswordInTheSameSave)
{
    // Marks RPTS_TY so the test can show the save changes only DPASS in RPT.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPT SET RPTS_TY = 'FOOTER'"));
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");       // edit boxes shown, footer carried
    // The refused ADM identification still sets ADM_USER_TYPE to "ADM". The edit boxes opened by
    // ADMIN stay usable, so the save below changes CLERK.
    identify(s, "CLERK", "Pass1");        // refused, but the clerk is now the user-master user
    EXPECT_EQ(pv().ADM_USER_TYPE, "ADM");
    responder.clear();
    fillEdit(s, "CLERK", "Till5", "Till5");
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // The one save writes the new hash both to CLERK's row and to RPT.DPASS.
    EXPECT_TRUE(verifyPassword(storedHash("CLERK"), "Till5"));
    const auto rpt = readBack::rows(db::File::Data, "SELECT DPASS, RPTS_TY FROM RPT");
    ASSERT_EQ(rpt.size(), 1u);
    EXPECT_TRUE(verifyPassword(db::text(rpt[0][0]), "Till5"));
    EXPECT_EQ(db::text(rpt[0][1]), "FOOTER");
}

// The unlock password follows the role the user identified here holds when
// SAVE is pressed: given another role on another counter meanwhile, his
// change is saved and the unlock password is left as it was.
TEST_F(UserMasterTest, UnlockPasswordFollowsTheIdentifiedUsersRoleAtTheSave)
{
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");
    identify(s, "CLERK", "Pass1");
    ASSERT_EQ(pv().ADM_USER_TYPE, "ADM");
    // The role changes between identification and save, as another counter might change it. The
    // save goes by this stored role, so DPASS stays empty although ADM_USER_TYPE still says ADM.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE USM SET P_TYPE = 'SADM' WHERE USER_NAME = 'CLERK'"));
    responder.clear();
    fillEdit(s, "CLERK", "Till5", "Till5");
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_TRUE(verifyPassword(storedHash("CLERK"), "Till5"));
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT DPASS FROM RPT")), "");
}

TEST_F(UserMasterTest, FailedRptUpdateLeavesTheUserUnchanged)
{
    verifiedAs("ADM", "CLERK");
    // RPT without its columns: the second statement fails, the first is undone.
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TABLE RPT"));
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TABLE RPT (OTHER TEXT)"));
    const UserSaveResult r = saveUserMaster(false, {"CLERK", "Pass1", "CLERK", "abc", "abc", ""});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith("ERROR")) << r.message.toStdString();
    EXPECT_TRUE(verifyPassword(storedHash("CLERK"), "Pass1"));
}

TEST_F(UserMasterTest, NewUserLogsInWithTheMixedCasePasswordAsTyped)
{
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");
    child<QRadioButton>(s, "Option1")->click();
    // Enter moves focus from Text5 to Text3, to Text4, then to SAVE, and Space on the focused
    // button saves, as a keyboard-only user would.
    box(s, "Text5")->setFocus();
    typeText(box(s, "Text5"), "desk");
    pressEnter(box(s, "Text5"));
    EXPECT_EQ(focused(), box(s, "Text3"));
    typeText(box(s, "Text3"), "Desk#2026");
    pressEnter(box(s, "Text3"));
    EXPECT_EQ(focused(), box(s, "Text4"));
    typeText(box(s, "Text4"), "Desk#2026");
    pressEnter(box(s, "Text4"));
    EXPECT_EQ(focused(), child<QPushButton>(s, "Command1"));
    pressKey(focused(), Qt::Key_Space);
    flushEvents();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    s->closeScreen();
    flushEvents();

    // "desk" was stored as DESK, but the password keeps its mixed case, so the capitalised one is
    // refused.
    EXPECT_EQ(logIn("DESK", "DESK#2026"), QStringList({"Incorrect Password"}));
    EXPECT_TRUE(logIn("DESK", "Desk#2026").isEmpty());
    EXPECT_EQ(pv().CUR_USER_NAME, "DESK");
}

// A new user's name typed with blanks around it is stored as the login reads
// it, and the user logs in by that name; blanks alone are no name.
TEST_F(UserMasterTest, NameTypedWithBlanksIsStoredTrimmedAndLogsIn)
{
    // The row count taken before shows that a blank name adds no row.
    const int before = readBack::scalar(db::File::App, "SELECT COUNT(*) FROM USM").toInt();
    FRMADM *s = open();
    identify(s, "ADMIN", "secret");
    child<QRadioButton>(s, "Option1")->click();
    box(s, "Text5")->setFocus();
    typeText(box(s, "Text5"), "   ");
    pressEnter(box(s, "Text5"));
    typeText(box(s, "Text3"), "Desk#2026");
    pressEnter(box(s, "Text3"));
    typeText(box(s, "Text4"), "Desk#2026");
    pressEnter(box(s, "Text4"));
    ASSERT_EQ(focused(), child<QPushButton>(s, "Command1"));
    pressKey(focused(), Qt::Key_Space);
    flushEvents();
    // Blanks alone count as an empty name, and focus returns to Text5 for another try.
    EXPECT_EQ(responder.messages, QStringList({"CHANGE USER NAME IS EMPTY"}));
    EXPECT_EQ(focused(), box(s, "Text5"));
    EXPECT_EQ(readBack::scalar(db::File::App, "SELECT COUNT(*) FROM USM").toInt(), before);

    responder.clear();
    // Selecting all makes the typing replace the blanks rather than follow them.
    box(s, "Text5")->selectAll();
    typeText(box(s, "Text5"), "  clerk one  ");
    // The box shows capitals with the blanks kept; the stored name is trimmed.
    EXPECT_EQ(box(s, "Text5")->text(), "  CLERK ONE  ");
    child<QPushButton>(s, "Command1")->setFocus();
    pressKey(focused(), Qt::Key_Space);
    flushEvents();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    // LIKE '%CLERK ONE%' would also match an untrimmed name, so one row plus the exact value below
    // shows the blanks were dropped.
    EXPECT_EQ(readBack::rows(db::File::App, "SELECT USER_NAME, P_TYPE FROM USM WHERE USER_NAME LIKE '%CLERK ONE%'").size(),
              1u);
    EXPECT_EQ(db::text(readBack::scalar(db::File::App, "SELECT USER_NAME FROM USM WHERE USER_NAME LIKE '%CLERK ONE%'")),
              "CLERK ONE");

    // The same name again, blanks and letter case aside: refused.
    identify(s, "ADMIN", "secret");
    child<QRadioButton>(s, "Option1")->click();
    fillEdit(s, " clerk one", "x1", "x1");
    save(s);
    EXPECT_EQ(responder.messages, QStringList({"USER NAME ALREADY EXISTS"}));
    EXPECT_EQ(usersNamed("CLERK ONE"), 1);
    s->closeScreen();
    flushEvents();

    // The login trims the typed name as the save did, so both spellings log in as CLERK ONE.
    for (const char *typed : {"CLERK ONE", "  CLERK ONE  "}) {
        EXPECT_TRUE(logIn(typed, "Desk#2026").isEmpty()) << typed;
        EXPECT_EQ(pv().CUR_USER_NAME, "CLERK ONE") << typed;
    }
}

// Two counters identified as ADMIN: the other counter saves first, then this
// one. A name left as read keeps the other's rename; a password (or a name)
// both changed, or the user deleted, is refused saying so, nothing changed.
TEST_F(UserMasterTest, ASaveAfterAnotherCountersChangeKeepsItOrSaysSo)
{
    // Each case rebuilds a single ADMIN row and identifies it ("mine"). Another counter may then
    // rename it, give it a new password, delete it, or leave it. Last, this counter saves with the
    // rows it read at identification, so the save can compare them against the table.
    enum class Other { Renamed, NewPassword, Deleted, Nothing };
    const struct {
        const char *what;
        Other other;
        const char *myName;     // this counter's CHANGE USER NAME
        const char *told;       // the refusal's lines; none when saved
        const char *storedName; // the row afterwards (none: no row)
        const char *password;   // that verifies it
    } cases[] = {
        {"renamed there, password here", Other::Renamed, "ADMIN", nullptr, "CHIEF", "Mine9"},
        {"password there, password here", Other::NewPassword, "ADMIN", "\nPASSWORD: CHANGED BY ANOTHER COUNTER\n",
         "ADMIN", "Theirs8"},
        {"nothing there", Other::Nothing, "ADMIN", nullptr, "ADMIN", "Mine9"},
        {"renamed there and here", Other::Renamed, "HEAD", "\nUSER NAME: STORED NOW \"CHIEF\"\n", "CHIEF", "secret"},
        {"deleted there", Other::Deleted, "ADMIN", "USER ADMIN WAS DELETED BY ANOTHER COUNTER SINCE YOU IDENTIFIED",
         nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing every SADM user and adding ADMIN again gives each case one fresh row with the
        // password "secret".
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM USM WHERE P_TYPE = 'SADM'"));
        addUser("ADMIN", "secret", "SADM");
        const IdentifyResult mine = identifyUser("ADMIN", "secret");
        ASSERT_EQ(mine.outcome, IdentifyOutcome::Verified);
        ASSERT_EQ(mine.rows.size(), 1u);
        if (c.other == Other::Deleted) {
            ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM USM WHERE USER_NAME = 'ADMIN'"));
        } else if (c.other != Other::Nothing) {
            // The other counter identifies after mine, so its save starts from the row as it
            // stands and goes through.
            const IdentifyResult theirs = identifyUser("ADMIN", "secret");
            const bool rename = c.other == Other::Renamed;
            const UserSaveResult r = saveUserMaster(false, {"ADMIN", "secret", rename ? "CHIEF" : "ADMIN",
                                                            rename ? "secret" : "Theirs8", rename ? "secret" : "Theirs8",
                                                            "", theirs.rows});
            ASSERT_TRUE(r.ok) << r.message.toStdString();
        }
        const UserSaveResult r =
            saveUserMaster(false, {"ADMIN", "secret", c.myName, "Mine9", "Mine9", "", mine.rows});
        if (c.told) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.message.contains(c.told)) << r.message.toStdString();
            // A password changed by the other counter must not be reported as a wrong
            // identification password.
            EXPECT_FALSE(r.message.contains("NOT MATCHING")) << r.message.toStdString();
            EXPECT_TRUE(r.message.endsWith("NOTHING IS CHANGED")) << r.message.toStdString();
        } else {
            EXPECT_TRUE(r.ok) << r.message.toStdString();
        }
        // The row is read back by the rowid captured at identification, so it is followed through
        // a rename. For example, the "renamed there, password here" case finds it as CHIEF,
        // verified by Mine9.
        const auto row = readBack::rows(db::File::Data, "SELECT USER_NAME, PASS FROM USM WHERE rowid = ?", {mine.rows[0].id});
        if (!c.storedName) {
            EXPECT_TRUE(row.empty());
            continue;
        }
        ASSERT_EQ(row.size(), 1u);
        EXPECT_EQ(db::text(row[0][0]), c.storedName);
        EXPECT_TRUE(verifyPassword(db::text(row[0][1]), c.password));
    }
}

// A failed statement's words are told after "ERROR ".
TEST_F(UserMasterTest, ADatabaseErrorIsToldWithItsWordsApart)
{
    verifiedAs("ADM", "CLERK");
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TABLE RPT"));
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TABLE RPT (OTHER TEXT)"));
    const UserSaveResult r = saveUserMaster(false, {"CLERK", "Pass1", "CLERK", "abc", "abc", ""});
    // Exactly one blank separates "ERROR" from the failed statement's own words.
    EXPECT_TRUE(r.message.startsWith("ERROR ")) << r.message.toStdString();
    EXPECT_FALSE(r.message.startsWith("ERROR  ")) << r.message.toStdString();
}
