/*
 * Builds the histopathology page on the RPTHS layout and sends it out. dressHistReport loads a
 * fresh layout, binds the printed lines as TEST_V and S_CODE rows, and sets the job title, the
 * margins from settings and the captions of section 2. printHistReport stops at once when there
 * are no rows, dresses the page with today's date, tells the operator when the layout fails, and
 * otherwise hands the page to rpt::sendOut for preview or the report printer. histTitle chooses
 * the title caption.
 */
#include "textreports/hist_print.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "data/db.h"
#include "textreports/text_report_common.h"
#include "data/settings.h"
#include "layouts/report.h"
#include "data/read_fault.h"

namespace textreports {

QString histTitle(const QString &testName, const QString &printValue, const QString &specimen)
{
    // Example: test "CYTOLOGY" with specimen "FLUID" falls through to "REPORT ON EXAMINATION OF
    // FLUID". The two fixed titles end with a space.
    if (testName == QLatin1String("HISTOPATH"))
        return printValue;
    if (testName == QLatin1String("CULTURE"))
        return QStringLiteral("REPORT ON BACTERIOLOGICAL EXAMINATION ");
    if (testName == QLatin1String("GENERAL"))
        return QStringLiteral("REPORT ON PATHOLOGICAL EXAMINATION ");
    return QStringLiteral("REPORT ON EXAMINATION OF ") + specimen;
}

std::unique_ptr<rpt::Report> dressHistReport(const HistReport &report, const QString &printValue,
                                             const std::vector<HistRow> &rows, const QDate &today,
                                             QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTHS"), error);
    // A layout that fails to load is returned as null; `error` carries what the load reported.
    if (!rep)
        return rep;
    rpt::RowSet set;
    set.columns = QStringList{QStringLiteral("TEST_V"), QStringLiteral("S_CODE")};
    for (const HistRow &row : rows)
        set.addRow({row.text, row.code});
    rep->bind(std::move(set));
    rep->setDocumentTitle(rpt::jobTitle(QStringLiteral("HISTOPATHOLOGY REPORT"), report.name));
    const Settings &s = settings();
    rep->setMargins(s.DTPM, s.DlFM, s.DrTM, s.DftM);

    // A reference of spaces only counts as none. It blanks both the caption and the value, so no
    // bare "Ref No." prints. The doctor is treated the same way.
    const bool hasRef = !report.refNo.trimmed().isEmpty();
    rep->control(2, QStringLiteral("lblr")).setCaption(hasRef ? QStringLiteral("Ref No.") : QString());
    rep->control(2, QStringLiteral("lblref")).setCaption(hasRef ? report.refNo : QString());
    rep->control(2, QStringLiteral("lbldt")).setCaption(db::showDate(today));
    const bool hasDoctor = !report.doctor.trimmed().isEmpty();
    rep->control(2, QStringLiteral("lblto")).setCaption(hasDoctor ? QStringLiteral("Refered by") : QString());
    rep->control(2, QStringLiteral("lbldr")).setCaption(hasDoctor ? report.doctor : QString());
    rep->control(2, QStringLiteral("lbln")).setCaption(report.name);
    rep->control(2, QStringLiteral("RPTAGE")).setCaption(report.age);
    rep->control(2, QStringLiteral("lblsp")).setCaption(report.specimen);
    rep->control(2, QStringLiteral("lblinv")).setCaption(report.inv);
    rep->control(2, QStringLiteral("lblrp")).setCaption(histTitle(report.testName, printValue, report.specimen));
    return rep;
}

rpt::PrintOutcome printHistReport(const HistReport &report, const QString &printValue,
                                  const std::vector<HistRow> &rows, bool preview)
{
    if (rows.empty())
        return rpt::PrintOutcome::Nothing;
    QString error;
    auto rep = dressHistReport(report, printValue, rows, QDate::currentDate(), &error);
    if (!rep) {
        msg(db::errorMessage(error));
        return rpt::PrintOutcome::Failed;
    }
    return rpt::sendOut(std::move(rep), preview, printers::reportPrinter());
}

} // namespace textreports
