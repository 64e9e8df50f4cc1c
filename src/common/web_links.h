#pragma once
// Starting the browser and outside programs: always a program and an argument
// list, never a shell command line. The browser is D_CROM_FL (split into its
// program and arguments) with the address as one more argument.
#include <QString>
#include <QStringList>
#include <functional>

namespace links {

// Tests: replaces the start of a detached program. nullptr restores it.
using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
void setProgramStarter(ProgramStarter starter);

// Starts `program` detached with `arguments`; false when it did not start.
bool startProgram(const QString &program, const QStringList &arguments = {});

// Starts D_CROM_FL on `address`; false when no browser is set or it did not start.
bool startBrowser(const QString &address);

// Query value encoding: every byte but ASCII letters, digits and "-._~" as
// "%" and two upper-case hex digits.
QString encoded(const QString &value);

// The result screen's link values (REPORT_LINKS of the data database): the
// chat service's link address, the web-mail page and the PDF program. They
// are saved with the configuration (settings/config_fields.h).
struct ReportLinks {
    QString chatUrl, webmailUrl, pdfProgram;
};
ReportLinks loadReportLinks(QString *error);

} // namespace links
