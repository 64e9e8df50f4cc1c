#pragma once
// The stock register screen's protected settings: the unlock check, the
// display percentage, purchase GST and unlock password of RPT, and the
// clearing of the bill tables. Plain functions over the data database.
#include <QString>
#include <optional>

namespace stock {

struct PanelValues {
    double displayPercent = 70;  // RPT.DDISp (70 when RPT has no row)
    double gstPercent = 0;       // RPT.VATP
};
// The values the panel and the registers use; none with `error` set when
// RPT cannot be read.
std::optional<PanelValues> loadPanelValues(QString *error);

// True when `typed` matches the stored RPT.DPASS (read now, not at load).
// An empty box or an empty stored password unlocks nothing. A failed read
// is false with `error` set.
bool unlockPanel(const QString &typed, QString *error);

// Whether RPT holds an unlock password at all; none with `error` set when
// RPT cannot be read.
std::optional<bool> panelPasswordIsSet(QString *error);
// What the panel tells the operator when no unlock password is stored.
inline const char *const NO_PANEL_PASSWORD =
    "NO PASSWORD IS SET FOR THESE SETTINGS. AN ADM USER SETS IT BY CHANGING HIS PASSWORD IN THE USER MASTER";

// The panel as the screen read it when it was unlocked.
struct PanelRead {
    PanelValues values;
    QString passwordHash;   // RPT.DPASS
    QString unlockedWith;   // the password typed to unlock it
};
// Reads the panel for an unlocking by `typed`; none with `error` set when
// RPT cannot be read.
std::optional<PanelRead> readPanel(const QString &typed, QString *error);
// UPDATE: a percentage or GST that is no number is refused; the password is
// stored hashed and may not be empty; a missing RPT row is reported. Over
// what another counter stored since the panel was read: a box
// left as read (the password box still holding the password that unlocked
// it) keeps what is stored now, one changed only here is written, one both
// changed refuses the update with words naming what is stored now
// (`conflict` set, `now` the panel as stored now), nothing written.
struct PanelUpdate {
    QString message;   // "" when stored, else why (the panel stays open)
    bool conflict = false;
    PanelRead now;
};
PanelUpdate updatePanel(const QString &percentText, const QString &gstText, const QString &password,
                        const PanelRead &read);

// CLEAR DATA: empties SALES and DSALE in one transaction.
bool clearSales(QString *error);
// What CLEAR DATA says when CANCEL stopped it before its commit.
inline const QString BILLS_CLEAR_CANCELLED = QStringLiteral("THE CLEAR IS CANCELLED: NO BILL IS DELETED");

} // namespace stock
