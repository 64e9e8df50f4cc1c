#pragma once
// Installed printers, the program's current printer and the printer chosen by
// device name. Device names are compared exactly, letter case included.
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;

namespace printers {

// Device names of the installed printers, in the system's order.
QStringList installed();
// The system's default printer, or an empty text when there is none.
QString systemDefault();
bool isInstalled(const QString &deviceName);
// What the operator is told of a printer named for an output that the print
// system does not have: its name, and where another is chosen.
QString notInstalledMessage(const QString &deviceName);

// The program's current printer: the one last chosen with select(), else the
// system default. Empty when no printer is installed.
QString current();
// Makes the first installed printer of exactly that name the current printer.
// False (current printer unchanged) when no installed printer has the name.
bool select(const QString &deviceName);

// The printer reports and the print-database bill go to: d_kot_printer when
// it is set (installed or not: a printer named but missing is reported by
// name, never replaced), else the current printer; empty when neither.
QString reportPrinter();
// The printer the bill screens print on: d_bill_printer by the same rule.
QString billPrinter();

// What the print system says of a queue now.
struct QueueState {
    bool known = false;       // the print system has a queue of that name
    bool accepting = false;   // it takes new jobs
    bool stopped = false;     // it holds jobs until it is started again
    QString message;          // the queue's state message, when it has one
};
QueueState queueState(const QString &deviceName);

// Sends a PDF file to the queue as one job titled `title`. The job's id, or 0
// with `error` set to what the print system said.
int submitPdf(const QString &deviceName, const QString &pdfPath, const QString &title, QString *error);

// Points `printer` at the installed printer of that device name. False when
// none has it (the printer is left as it was).
bool setUp(QPrinter &printer, const QString &deviceName);

// Tests: a fixed list of installed printers and a default in place of the
// system's. std::nullopt goes back to the system's printers. Also forgets the
// current printer.
void useFixedPrinters(std::optional<QStringList> names, const QString &defaultName = {});

} // namespace printers
