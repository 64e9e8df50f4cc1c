#pragma once
// The login window: user name and password checked against USM of the
// application database; OK opens the main window with the main menu.
#include "common/screens.h"

#include <QString>

class QLineEdit;
class QPushButton;

// A user row as the login reads it.
struct LoginUser {
    bool found = false;
    QString readError;   // the user table could not be read
    bool damaged = false;   // ... because the file is damaged
    QString name;
    QString passHash;
    QString role;
};

// The row whose USER_NAME matches the trimmed name; an exact (case-sensitive)
// match is preferred over one that differs only in letter case.
LoginUser findLoginUser(const QString &typedName);
// True when the trimmed typed name equals the stored name exactly.
bool loginNameMatches(const QString &typedName, const QString &storedName);
// True when the trimmed typed password verifies against the stored hash.
bool loginPasswordMatches(const QString &typedPassword, const QString &storedHash);

// Said after the settings read that OK makes was held up by another
// counter: the login stays, and OK reads them again.
inline const QString SESSION_NOT_OPENED =
    QStringLiteral("NO SESSION IS OPENED ON SETTINGS NOT READ: PRESS OK TO READ THEM AGAIN");

class frmlogin : public Screen {
    Q_OBJECT
public:
    frmlogin();
    void formLoad() override;
    void formActivate() override;

    // Algorithms of the window, also used by the key and focus handlers.
    void userLookUp();
    void passwordCheck();
    void okClicked();
    void cancelClicked();
    // While the start checks the data the window takes no keys: a question
    // asked meanwhile is not answered by what is typed for the name.
    void holdKeys(bool held);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setBoxColour(QLineEdit *box, const QColor &c);
    void setButtonColour(QPushButton *b, const QColor &c);

    QLineEdit *TXTUSER = nullptr;
    QLineEdit *TXTPASS = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QString m_passHash;   // the found user's stored hash; never put in CUR_USER_PASS
    bool m_checking = false;
};
