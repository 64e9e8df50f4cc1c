#pragma once
// Super-administrator settings: file locations and switches of the
// configuration record, each shown from and written to its home (this
// counter's own row for its files, folders and programs; the data file's row
// for the laboratory's switches), unlocked by a password whose Argon2id hash
// is kept in SADM_PASS of the application database.
#include "common/screens.h"

#include <QHash>
#include <QString>
#include <vector>

class QLineEdit;
class QPushButton;

enum class SadmKind { Text, Number, Single };

struct SadmBox {
    const char *name;
    const char *caption;
    const char *column;        // column shown; nullptr for the password
    SadmKind kind;
    const char *initial;       // text before the load
    bool visibleBefore;        // shown before the password
    bool shownOnLeave;         // shown when the password is accepted on leaving the box
    int column_;               // 0 left, 1 right, 2 bottom row
    int row;
    int tab;
};

const std::vector<SadmBox> &sadmBoxes();

// The stored hash; empty when none is set (nothing unlocks) or when it could
// not be read (`error` says why: never taken as a wrong password).
QString superAdminPasswordHash(QString *error);
bool checkSuperAdminPassword(const QString &typed, QString *error);
// Stores the hash of a new password. Refuses an empty password.
bool setSuperAdminPassword(const QString &password, QString *error = nullptr);

using SadmTexts = QHash<QString, QString>;

// Whether the box's setting is the laboratory's (kept in the data file).
bool sadmBoxIsLaboratorys(const SadmBox &b);

// The load: each box's text from its setting's home. This counter's own row
// not read: `error`. The data file's row not read: `laboratoryError` (or
// `error` when null), and the laboratory's boxes keep their initial texts.
SadmTexts loadSuperAdmin(QString *error = nullptr, QString *laboratoryError = nullptr);
// UPDATE: empty text boxes become " ", empty number boxes "0" (and a negative
// BR too) in `texts`; a number box that does not hold a number is refused
// with a message and nothing is stored. The loaded settings are not changed.
// With `asRead` (the boxes as the screen read them) a box left as read keeps
// what is stored now, one changed here is written, and one another counter
// changed too refuses the save: nothing is written, `stored` holds the
// boxes as stored now and `showStored` the boxes that show them now (those
// left as read and those both changed). Only the columns whose value changes
// are written. With `laboratoryUnread` (the data file's row could not be
// read as the screen opened) only this counter's own boxes are saved.
struct SadmSaveResult {
    bool ok = false;
    QString message;
    QString badBox;
    bool changedMeanwhile = false;
    SadmTexts stored;
    QStringList showStored;
};
SadmSaveResult saveSuperAdmin(SadmTexts &texts, const SadmTexts *asRead = nullptr, bool laboratoryUnread = false);

class FRMSADM : public Screen {
    Q_OBJECT
public:
    explicit FRMSADM(QWidget *parent = nullptr);
    void formLoad() override;
    void formActivate() override;

    QLineEdit *box(const QString &name) const { return m_boxes.value(name); }
    bool unlocked() const { return m_unlocked; }
    bool Command7_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void passwordEnter();
    void passwordLeave();
    void unlock(bool all);

    QHash<QString, QLineEdit *> m_boxes;
    SadmTexts m_read;        // the boxes as read: what UPDATE lays its changes over
    QString m_readError;     // the read failed: nothing is saved
    QString m_laboratoryUnread;   // the data file's row failed: only this counter's own boxes are saved
    QPushButton *m_update = nullptr;
    bool m_unlocked = false;
};
