#include "stock/stock_register_panel.h"

#include "common/numbers.h"
#include "data/db.h"
#include "data/passwords.h"

#include <cmath>

namespace stock {

using db::File;

namespace {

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
    if (!rows.empty()) {
        v.displayPercent = db::number(rows.front()[0]);
        v.gstPercent = db::number(rows.front()[1]);
    }
    return v;
}

bool unlockPanel(const QString &typed, QString *error)
{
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
    return !rows.empty() && !db::text(rows.front()[0]).isEmpty();
}

QString updatePanel(const QString &percentText, const QString &gstText, const QString &password)
{
    const auto percent = strictPercent(percentText);
    if (!percent)
        return QStringLiteral("DISPLAY % IS NOT A NUMBER");
    const auto gst = strictPercent(gstText);
    if (!gst)
        return QStringLiteral("VAT % IS NOT A NUMBER");
    // The purchase screen takes this as its GST percent.
    if (*gst > num::PERCENT_BOX.max)
        return QStringLiteral("VAT % IS NOT CORRECT (0 TO 100)");
    if (password.isEmpty())
        return QStringLiteral("PASSWORD CANNOT BE EMPTY");
    QString why;
    db::Transaction t(File::Data);
    if (!t.ok())
        return t.error();
    QSqlQuery q = db::run(File::Data, "UPDATE RPT SET DDISp = ?, DPASS = ?, VATP = ?",
                          {*percent, hashPassword(password), *gst}, &why);
    if (!q.isActive())
        return why;
    if (q.numRowsAffected() < 1)
        return QStringLiteral("THE SETTINGS ROW IS MISSING: NOTHING WAS STORED");
    if (!t.commit(&why))
        return why;
    return {};
}

bool clearSales(QString *error)
{
    db::Transaction t(File::Data);
    if (!t.ok()) {
        if (error)
            *error = t.error();
        return false;
    }
    return db::exec(File::Data, "DELETE FROM SALES", {}, error) && db::exec(File::Data, "DELETE FROM DSALE", {}, error)
           && t.commit(error);
}

} // namespace stock
