#include "textreports/descriptive_print.h"

#include "common/dialogs.h"
#include "common/printers.h"
#include "common/text.h"
#include "data/db.h"
#include "textreports/text_report_common.h"
#include "layouts/report.h"
#include "data/settings.h"
#include "layouts/report_names.h"
#include "reportprint/lab_report.h"
#include "data/read_fault.h"

#include <QTime>

namespace textreports {
namespace {

const QString NOT_PRINTED = QStringLiteral("REPORT IS NOT PRINTED. ");

// The header boxes the dressing prints; a descriptive report has no bill
// number, card number or visit time. The dressing prints its TXTRDT on the
// line "Date of Collection :" and its txtcdt on "Date of Reporting :": the
// receiving date typed beside "Rece Date" goes to the first, the reporting
// date to the second, so each date stands under its own caption.
reportprint::ReportHeader headerOf(const DescReport &r)
{
    reportprint::ReportHeader h;
    h.TXTREF = r.refNo;
    h.TXTRDT = r.receivedDate;
    h.txtcdt = r.recDate;
    h.TXTDR = r.doctor;
    h.title = r.title;
    h.txtname = r.name;
    h.txtage = r.age;
    h.unitSex = r.unitSex;
    h.TXTSPECI = r.specimen;
    h.TXTINV = r.inv;
    h.SIG1_LINE1 = r.sig1[0];
    h.SIG1_LINE2 = r.sig1[1];
    h.SIG2_LINE1 = r.sig2[0];
    return h;
}

// The report routine's dressing with RPTGN's differences (a picture that did
// not load is told there and stays hidden).
void dress(rpt::Report &rep, const DescReport &report)
{
    reportprint::dressLabReport(rep, rpt::LabKind::General, headerOf(report), QTime::currentTime(),
                                descriptiveDressing());
    // The findings have no method, range or UHID: their captions stay off.
    rep.control(2, QStringLiteral("Label12")).setVisible(false);
    rep.control(2, QStringLiteral("LBLNR")).setVisible(false);
    rep.control(2, QStringLiteral("Label14"))
        .setVisible(!txt::trimBlanks(rep.control(2, QStringLiteral("LBLUHID")).caption()).isEmpty());
}

} // namespace

reportprint::DressOptions descriptiveDressing()
{
    reportprint::DressOptions o;
    o.letterheadLines = 4;
    o.letterheadKeepsAlignment = true;
    o.layoutMargins = true;
    o.settingRules = false;
    o.times = false;
    o.billNoAfterRef = false;
    return o;
}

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
    dress(*rep, report);
    rep->setDocumentTitle(rpt::jobTitle(QStringLiteral("DESCRIPTIVE REPORT"), report.name));
    return rep;
}

rpt::PrintOutcome PRT1(const DescReport &report, const rpt::RowSet &rows, bool preview)
{
    QString error;
    if (!takePaperType(&error)) {
        msg(NOT_PRINTED + db::errorMessage(error));
        return rpt::PrintOutcome::Failed;
    }
    if (rows.size() == 0)
        return rpt::PrintOutcome::Nothing;
    auto rep = dressDescReport(report, rows, &error);
    if (!rep) {
        msg(NOT_PRINTED + db::errorMessage(error));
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
        msg(NOT_PRINTED + db::errorMessage(error));
        return rpt::PrintOutcome::Failed;
    }
    rpt::RowSet bound = rows;
    bound.addRow(std::vector<QVariant>(static_cast<size_t>(bound.columns.size())));
    rep->bind(std::move(bound));
    dress(*rep, report);
    rep->setDocumentTitle(rpt::jobTitle(QStringLiteral("DESCRIPTIVE REPORT"), report.name));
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
