/*
 * Reads and writes the protected settings kept in the RPT table, using its first row, and empties
 * the bill tables. Loading, unlocking, checking for a password and reading each run their own
 * query. updatePanel checks the typed boxes, then opens a transaction and reads RPT again. It
 * merges what the screen read at unlock, what was typed and what is stored now through
 * layOverStored, and writes only when nothing conflicts. clearSales deletes both bill tables in
 * one transaction.
 */
#include "stock/stock_register_panel.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "data/passwords.h"

#include <cmath>

namespace stock {

using db::File;

namespace {

// Accepts trimmed text that parses as a finite number from 0 to 999999. The result is rounded
// through float, the same precision that the `single` lambda in updatePanel gives the values it
// compares.
std::optional<double> strictPercent(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 999999)
        return std::nullopt;
    return double(float(v));
}

} // namespace

std::optional<PanelValues> loadPanelValues(QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data, "SELECT DDISp, VATP FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    PanelValues v;
    // With no RPT row, the defaults of 70 and 0 are kept.
    if (!rows.empty()) {
        v.displayPercent = db::number(rows.front()[0]);
        v.gstPercent = db::number(rows.front()[1]);
    }
    return v;
}

bool unlockPanel(const QString &typed, QString *error)
{
    // An empty box is refused before any read.
    if (typed.isEmpty())
        return false;
    QString why;
    const auto rows = db::rows(File::Data, "SELECT DPASS FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return !rows.empty() && verifyPassword(db::text(rows.front()[0]), typed);
}

std::optional<bool> panelPasswordIsSet(QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data, "SELECT DPASS FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    // True only when a row exists and its DPASS is not empty.
    return !rows.empty() && !db::text(rows.front()[0]).isEmpty();
}

std::optional<PanelRead> readPanel(const QString &typed, QString *error)
{
    QString why;
    const auto rows = db::rows(File::Data, "SELECT DDISp, VATP, DPASS FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    PanelRead r;
    // unlockedWith is kept even when RPT has no row.
    r.unlockedWith = typed;
    if (!rows.empty()) {
        r.values.displayPercent = db::number(rows.front()[0]);
        r.values.gstPercent = db::number(rows.front()[1]);
        r.passwordHash = db::text(rows.front()[2]);
    }
    return r;
}

PanelUpdate updatePanel(const QString &percentText, const QString &gstText, const QString &password,
                        const PanelRead &read)
{
    PanelUpdate out;
    const auto percent = strictPercent(percentText);
    if (!percent) {
        out.message = QStringLiteral("DISPLAY % IS NOT A NUMBER");
        return out;
    }
    const auto gst = strictPercent(gstText);
    if (!gst) {
        out.message = QStringLiteral("VAT % IS NOT A NUMBER");
        return out;
    }
    // The purchase screen takes this as its GST percent.
    if (*gst > num::PERCENT_BOX.max) {
        out.message = QStringLiteral("VAT % IS NOT CORRECT (0 TO 100)");
        return out;
    }
    if (password.isEmpty()) {
        out.message = QStringLiteral("PASSWORD CANNOT BE EMPTY");
        return out;
    }
    QString why;
    // The transaction holds the re-read and the write together. Every early return below leaves it
    // uncommitted.
    db::Transaction t(File::Data);
    if (!t.ok()) {
        out.message = t.error();
        return out;
    }
    const auto rows = db::rows(File::Data, "SELECT DDISp, VATP, DPASS FROM RPT", {}, &why);
    if (!why.isEmpty()) {
        out.message = why;
        return out;
    }
    if (rows.empty()) {
        out.message = QStringLiteral("THE SETTINGS ROW IS MISSING: NOTHING WAS STORED");
        return out;
    }
    PanelRead &now = out.now;
    now.values.displayPercent = db::number(rows.front()[0]);
    now.values.gstPercent = db::number(rows.front()[1]);
    now.passwordHash = db::text(rows.front()[2]);
    now.unlockedWith = read.unlockedWith;
    // Values are compared at single precision, so a stored value and the same number typed again
    // count as unchanged.
    const auto single = [](double v) { return QVariant(double(float(v))); };
    const auto shown = [](double v) { return QString::number(v, 'g', 7); };
    // The password: left as it unlocked the panel, typed anew here; changed
    // there when the stored one no longer is what was read or opens with it.
    const int asRead = 0, typedHere = 1, changedThere = 2;
    // A box that still holds the unlocking password counts as left as read.
    const bool passwordTyped = password != read.unlockedWith;
    // A hash that differs from the one read still counts as unchanged when it opens with the
    // unlocking password. For example, the same password stored again by another counter gives
    // asRead.
    const bool stillOpens = now.passwordHash == read.passwordHash
                            || (!read.unlockedWith.isEmpty() && verifyPassword(now.passwordHash, read.unlockedWith));
    const LaidOver laid = layOverStored({
        {QStringLiteral("DISPLAY %"), single(read.values.displayPercent), single(*percent),
         single(now.values.displayPercent), shown(now.values.displayPercent)},
        {QStringLiteral("VAT %"), single(read.values.gstPercent), single(*gst), single(now.values.gstPercent),
         shown(now.values.gstPercent)},
        {QStringLiteral("PASSWORD"), asRead, passwordTyped ? typedHere : asRead, stillOpens ? asRead : changedThere,
         QString(), true},
    });
    if (!laid.conflicts.empty()) {
        out.conflict = true;
        out.message = laid.message + shownAgainText(QStringLiteral("UPDATE"));
        return out;   // rolled back: nothing written
    }
    // The password is written only when typed here, hashed.
    QSqlQuery q = passwordTyped ? db::run(File::Data, "UPDATE RPT SET DDISp = ?, VATP = ?, DPASS = ?",
                                          {laid.values[0], laid.values[1], hashPassword(password)}, &why)
                                : db::run(File::Data, "UPDATE RPT SET DDISp = ?, VATP = ?",
                                          {laid.values[0], laid.values[1]}, &why);
    if (!q.isActive()) {
        out.message = why;
        return out;
    }
    // A failed commit reports its reason while `now` stays filled.
    if (!t.commit(&why))
        out.message = why;
    return out;
}

bool clearSales(QString *error)
{
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    // The && chain stops at the first failed delete, so DSALE is not touched and nothing is
    // committed.
    return db::exec(File::Data, "DELETE FROM SALES", {}, error) && db::exec(File::Data, "DELETE FROM DSALE", {}, error)
           && t.commit(error);
}

} // namespace stock
