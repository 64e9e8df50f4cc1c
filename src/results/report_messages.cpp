// The result screen's message and link buttons: SEND SMS, the chat links,
// the report upload page, the web-mail page and the PDF program. An address
// or program that is not set makes its button say so and open nothing. On a
// visit loaded, each asks its bill as it stands first: one changed since the
// load (its patient, tests or mobile number) sends nothing, is told, and the
// screen goes on it, so that the next send goes to its number and name.
#include "common/dialogs.h"
#include "common/sms.h"
#include "common/visit_message.h"
#include "common/web_links.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "results/result_tables.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QString NOT_SET = QStringLiteral("LINK IS NOT SET");

// True when set; else the operator is told so.
bool linkSet(QPushButton *, const QString &value)
{
    if (!value.trimmed().isEmpty())
        return true;
    msg(NOT_SET);
    return false;
}

bool mobileGiven(const QLineEdit *txtmob)
{
    if (!txtmob->text().trimmed().isEmpty())
        return true;
    msg(QStringLiteral("Please Enter Mobile No."));
    return false;
}

} // namespace

bool FRMRP::billLetsSendGo()
{
    // Boxes typed with no visit loaded are the operator's own.
    if (!visit.loaded())
        return true;
    return visitBillStandsUncancelled(results::VisitAct::Send);
}

void FRMRP::SEND_Click()
{
    if (!billLetsSendGo())
        return;
    sms::SEND_Click(txtmob, TXT_MSG);
}

void FRMRP::CMDEXTR_Click()
{
    QString unread;
    const links::ReportLinks l = links::loadReportLinks(&unread);
    // Links that did not answer are told, never "NOT SET".
    if (!unread.isEmpty()) {
        msg(unread);
        return;
    }
    if (!linkSet(CMDEXTR, l.chatUrl) || !billLetsSendGo() || !mobileGiven(txtmob))
        return;
    links::startBrowser(l.chatUrl + QStringLiteral("91") + links::encoded(txtmob->text().trimmed()));
}

void FRMRP::CMDNT_Click()
{
    QString unread;
    const links::ReportLinks l = links::loadReportLinks(&unread);
    // Links that did not answer are told, never "NOT SET".
    if (!unread.isEmpty()) {
        msg(unread);
        return;
    }
    if (!linkSet(CMDNT, l.chatUrl) || !billLetsSendGo() || !mobileGiven(txtmob))
        return;
    const QString file = settings().D_QR_FL.trimmed() + TXTREF->text().trimmed() + QStringLiteral(".pdf");
    links::startBrowser(l.chatUrl + QStringLiteral("91") + links::encoded(txtmob->text().trimmed())
                        + QStringLiteral("?text=") + links::encoded(file));
}

void FRMRP::CMDUT_Click()
{
    const QString base = settings().D_QR_FL.trimmed();
    if (!linkSet(CMDUT, base) || !billLetsSendGo())
        return;
    links::startBrowser(base + QStringLiteral("rpt_upload.php?id=") + links::encoded(TXTREF->text())
                        + QStringLiteral("&fol=") + links::encoded(base));
}

void FRMRP::CMDBILL_Click()
{
    QString unread;
    const links::ReportLinks l = links::loadReportLinks(&unread);
    // Links that did not answer are told, never "NOT SET".
    if (!unread.isEmpty()) {
        msg(unread);
        return;
    }
    if (linkSet(CMDBILL, l.webmailUrl) && billLetsSendGo())
        links::startBrowser(l.webmailUrl);
}

void FRMRP::Command2_Click()
{
    QString unread;
    const links::ReportLinks l = links::loadReportLinks(&unread);
    // Links that did not answer are told, never "NOT SET".
    if (!unread.isEmpty()) {
        msg(unread);
        return;
    }
    if (linkSet(Command2, l.pdfProgram) && billLetsSendGo())
        links::startProgram(l.pdfProgram);
}
