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

// The program's current printer: the one last chosen with select(), else the
// system default. Empty when no printer is installed.
QString current();
// Makes the first installed printer of exactly that name the current printer.
// False (current printer unchanged) when no installed printer has the name.
bool select(const QString &deviceName);

// The printer reports go to: d_kot_printer when it names an installed
// printer, else the system default; empty when no printer is installed.
QString reportPrinter();

// Points `printer` at the installed printer of that device name. False when
// none has it (the printer is left as it was).
bool setUp(QPrinter &printer, const QString &deviceName);

// Tests: a fixed list of installed printers and a default in place of the
// system's. std::nullopt goes back to the system's printers. Also forgets the
// current printer.
void useFixedPrinters(std::optional<QStringList> names, const QString &defaultName = {});

} // namespace printers
