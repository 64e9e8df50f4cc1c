#include "textreports/descriptive_print.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/report_names.h"
#include "reportprint/lab_report.h"

namespace textreports {
namespace {

const QString NOT_PRINTED = QStringLiteral("REPORT IS NOT PRINTED. ");

bool on(int setting) { return setting >= 1; }

QString spaceTrimmed(const QString &s)
{
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

void setLetterhead(rpt::Report &rep)
{
    const Settings &s = settings();
    const QString lines[] = {s.D_COMP_NAME, s.D_COMP_AD1, s.D_COMP_AD2, s.D_COMP_AD3};
    for (int i = 0; i < 4; ++i) {
        rpt::ControlRef label = rep.control(2, QStringLiteral("LBLHD%1").arg(i + 1));
        if (on(s.D_RPT_TY)) {   // pre-printed letterhead paper
            label.setVisible(false);
            continue;
        }
        label.setCaption(lines[i]).setVisible(true);
        if (on(s.D_HD_ALIN))
            label.setAlignment(rpt::Align::Centre);
    }
    rep.control(2, QStringLiteral("LINE1")).setVisible(true);
}

void setLogo(rpt::Report &rep)
{
    const Settings &s = settings();
    rpt::ControlRef logo = rep.control(2, QStringLiteral("IMG3"));
    if (s.D_LOGO_FL.isEmpty() || !on(s.D_LOGO_PRINT)) {
        logo.setVisible(false);
        return;
    }
    logo.setVisible(true).setBox(s.D_LOGO_LEFT, s.D_LOGO_TOP, s.D_LOGO_WD, s.D_LOGO_HT);
    if (!logo.setPicture(s.D_LOGO_FL))
        msg(QStringLiteral("THE LOGO PICTURE \"%1\" COULD NOT BE LOADED; THE REPORT PRINTS WITHOUT IT.")
                .arg(s.D_LOGO_FL));
}

void setPatientBlock(rpt::Report &rep, const DescReport &r)
{
    auto label = [&rep](const char *name) { return rep.control(2, QLatin1String(name)); };
    const bool hasRef = !r.refNo.trimmed().isEmpty();
    label("lblr").setCaption(hasRef ? QStringLiteral("Ref No.") : QString());
    label("lblref").setCaption(hasRef ? r.refNo : QString());
    label("lblrec").setCaption(r.receivedDate);
    label("lbldt").setCaption(r.recDate);
    label("LBLTC").setCaption(QString());
    const bool hasDoctor = !r.doctor.trimmed().isEmpty();
    label("lblto").setCaption(hasDoctor ? QStringLiteral("Referred by") : QString());
    label("lbldr").setCaption(hasDoctor ? r.doctor : QString());
    label("lbln").setCaption(spaceTrimmed(pv().CUR_PAT_TITLE) + QLatin1Char(' ') + r.name);
    label("RPTAGE").setCaption(r.age + QLatin1Char(' ') + spaceTrimmed(pv().CUR_PAT_UNIT_SEX));
    label("lblsp").setCaption(r.specimen);
    label("lblinv").setCaption(r.inv);
}

void setFooter(rpt::Report &rep)
{
    const Settings &s = settings();
    reportprint::setSignatoriesAndFooters(rep);
    rep.control(5, QStringLiteral("LINE4")).setVisible(false);
    rpt::ControlRef signature = rep.control(5, QStringLiteral("Image1"));
    if (on(s.D_DIGT_SIG) && !signature.visible())
        msg(QStringLiteral("THE SIGNATURE PICTURE \"%1\" COULD NOT BE LOADED; THE REPORT PRINTS WITHOUT IT.")
                .arg(s.D_DIGIT_SIG_FL));
}

} // namespace

bool takePaperType(QString *error)
{
    const auto rows = db::rows(db::File::Data, QStringLiteral("SELECT RPT_TYPE FROM COMPD"), {}, error);
    if (error && !error->isEmpty())
        return false;
    if (!rows.empty() && !rows.front()[0].isNull())
        settings().D_RPT_TY = static_cast<int16_t>(db::number(rows.front()[0]));
    return true;
}

std::unique_ptr<rpt::Report> dressDescReport(const DescReport &report, const rpt::RowSet &rows, QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTGN"), error);
    if (!rep)
        return rep;
    rpt::RowSet bound = rows;
    bound.addRow(std::vector<QVariant>(static_cast<size_t>(bound.columns.size())));   // a blank last band
    rep->bind(std::move(bound));
    setLetterhead(*rep);
    setLogo(*rep);
    setPatientBlock(*rep, report);
    setFooter(*rep);
    return rep;
}

rpt::PrintOutcome PRT1(const DescReport &report, const rpt::RowSet &rows, bool preview)
{
    QString error;
    if (!takePaperType(&error)) {
        msg(NOT_PRINTED + QStringLiteral("ERROR ") + error);
        return rpt::PrintOutcome::Failed;
    }
    if (rows.size() == 0)
        return rpt::PrintOutcome::Nothing;
    auto rep = dressDescReport(report, rows, &error);
    if (!rep) {
        msg(NOT_PRINTED + QStringLiteral("ERROR ") + error);
        return rpt::PrintOutcome::Failed;
    }
    return rpt::sendOut(std::move(rep), preview, printers::reportPrinter(), NOT_PRINTED);
}

rpt::PrintOutcome printThroughPrintDatabase(const DescReport &report, const rpt::RowSet &rows)
{
    const Settings &s = settings();
    const QString layout = rpt::layoutForReportName(descReportName(s.D_RPT_TY, s.D_BG), report.testName);
    QString error;
    auto rep = rpt::Report::load(layout, &error);
    if (!rep) {
        msg(NOT_PRINTED + QStringLiteral("ERROR ") + error);
        return rpt::PrintOutcome::Failed;
    }
    rpt::RowSet bound = rows;
    bound.addRow(std::vector<QVariant>(static_cast<size_t>(bound.columns.size())));
    rep->bind(std::move(bound));
    setLetterhead(*rep);
    setLogo(*rep);
    setPatientBlock(*rep, report);
    setFooter(*rep);
    rep->setMargins(s.DTPM, s.DlFM, s.DrTM, s.DftM);
    const bool toPdf = !rpt::printToPdfFolder().isEmpty();
    if (!toPdf && (s.d_kot_printer.isEmpty() || !printers::isInstalled(s.d_kot_printer))) {
        msg(NOT_PRINTED + QStringLiteral("ERROR ")
            + (s.d_kot_printer.isEmpty() ? QStringLiteral("NO REPORT PRINTER IS SET. CHOOSE ONE ON THE PRINTER SETUP SCREEN.")
                                         : rpt::whyNoJob(s.d_kot_printer)));
        return rpt::PrintOutcome::Failed;
    }
    return rpt::sendOut(std::move(rep), false, s.d_kot_printer, NOT_PRINTED);
}

bool previewsOnLayout(const QString &D_PRINT_MOD) { return D_PRINT_MOD == QLatin1String("D"); }

} // namespace textreports
