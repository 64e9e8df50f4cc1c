#pragma once
// The user master FRMADM: a super-administrator identifies again, then
// creates a user or changes their own name and password (and, for an "ADM"
// identification, the bill screens' unlock password RPT.DPASS).
#include "common/screens.h"

#include <QString>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum class IdentifyOutcome { NotFound, NotAuthorised, WrongPassword, Verified, Failed };

// A user row as the identification read it.
struct UserRowRead {
    qlonglong id = 0;
    QString name;
    QString hash;
};

struct IdentifyResult {
    IdentifyOutcome outcome = IdentifyOutcome::Failed;
    QString message;   // what the screen shows (empty for Verified)
    QString rptsTy;    // RPT.RPTS_TY, read on Verified
    std::vector<UserRowRead> rows;   // Verified: the rows of the name whose password it is
};

// Looks the name up (as the login reads it, storedUserName) in USM of the
// data database and verifies the typed password against the stored hash.
// ADM_USER_NAME/TYPE are set only when the password verifies; only a "SADM"
// user with the right password passes.
IdentifyResult identifyUser(const QString &typedName, const QString &typedPassword);

struct UserMasterTexts {
    QString Text1;    // identifying user name
    QString TEXT2;    // identifying password
    QString Text5;    // new or changed user name
    QString Text3;    // new password, first entry
    QString Text4;    // new password again (the value stored)
    QString TXTRPT;   // RPT.RPTS_TY carried from the identification
    std::vector<UserRowRead> asRead;   // the identified rows as read then (none: not kept)
};

// CHECK_FIELDS: the first box with no text at all and its message; an empty
// box name when every box holds text.
struct FieldCheck {
    QString box;
    QString message;
};
FieldCheck CHECK_FIELDS(const UserMasterTexts &t);

// The confirmation test: Text4 not empty and equal to Text3 (trimmed, letter
// case counting).
bool passwordsConfirmed(const QString &Text3, const QString &Text4);

struct UserSaveResult {
    bool ok = false;
    QString message;   // refusal or error text when !ok
    QString focusBox;  // box to give the focus after a refusal
};

// The save: a new user (refused when the name exists, ignoring case), or a
// change of the identified user's name and password. The name is stored
// without the blanks typed around it; blanks alone are refused. While the
// user last verified here (ADM_USER_NAME) is stored with the role "ADM", a
// change also sets RPT.DPASS and RPTS_TY. One transaction. A change over
// rows another counter changed since they were read (`asRead`): a name left
// as read keeps the name stored; a password or name both changed, or a row
// deleted, is refused saying so, nothing written.
UserSaveResult saveUserMaster(bool newUser, const UserMasterTexts &t);

class FRMADM : public Screen {
    Q_OBJECT
public:
    FRMADM();
    void formLoad() override;
    void formActivate() override;

    void identification();   // Enter in TEXT2
    void SAVE();             // Command1

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    bool event(QEvent *e) override;

private:
    void enterIdentifyState();
    void showModeCaptions();
    void confirmationTest();
    UserMasterTexts texts() const;
    QLineEdit *box(const QString &name) const;

    QLineEdit *Text1 = nullptr;
    QLineEdit *TEXT2 = nullptr;
    QLineEdit *Text5 = nullptr;
    QLineEdit *Text3 = nullptr;
    QLineEdit *Text4 = nullptr;
    QLineEdit *TXTRPT = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    bool m_leftForDialog = false;
    std::vector<UserRowRead> m_read;   // the identified user's rows as read
};
