/*
 * Launches outside programs and the browser as a program plus an argument list, and reads the
 * result screen's link values. setProgramStarter replaces detached starting through a
 * function-local static that startProgram consults first; startBrowser builds its call from the
 * D_CROM_FL setting.
 */
#include "common/web_links.h"

#include "data/db.h"
#include "data/settings.h"

#include <QProcess>
#include <QUrl>

namespace links {
namespace {

ProgramStarter &starter()
{
    static ProgramStarter s;
    return s;
}

} // namespace

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

bool startProgram(const QString &program, const QStringList &arguments)
{
    // A blank or whitespace-only program name is refused before any starter is asked.
    if (program.trimmed().isEmpty())
        return false;
    if (starter())
        return starter()(program, arguments);
    return QProcess::startDetached(program, arguments);
}

bool startBrowser(const QString &address)
{
    // splitCommand honours quotes, so a setting of `browser --new-window` gives program `browser`
    // and arguments `--new-window` then the address; an empty setting gives no list and false.
    QStringList args = QProcess::splitCommand(settings().D_CROM_FL.trimmed());
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    args << address;
    return startProgram(program, args);
}

QString encoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

ReportLinks loadReportLinks(QString *error)
{
    ReportLinks l;
    QString err;
    // Only the first row is read; with no rows every field stays empty, and on a query error the
    // empty links are returned with the message.
    const auto rows =
        db::rows(db::File::Data, QStringLiteral("SELECT CHAT_URL, WEBMAIL_URL, PDF_PROGRAM FROM REPORT_LINKS"), {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = db::unreadText(db::File::Data, err);
        return l;
    }
    if (!rows.empty()) {
        l.chatUrl = db::text(rows[0][0]).trimmed();
        l.webmailUrl = db::text(rows[0][1]).trimmed();
        l.pdfProgram = db::text(rows[0][2]).trimmed();
    }
    return l;
}

} // namespace links
