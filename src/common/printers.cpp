#include "common/printers.h"

#include "data/settings.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace printers {

namespace {

struct State {
    std::optional<QStringList> fixed;
    QString fixedDefault;
    QString chosen;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

QStringList installed()
{
    if (state().fixed)
        return *state().fixed;
    return QPrinterInfo::availablePrinterNames();
}

QString systemDefault()
{
    if (state().fixed)
        return state().fixed->contains(state().fixedDefault) ? state().fixedDefault : QString();
    return QPrinterInfo::defaultPrinterName();
}

bool isInstalled(const QString &deviceName)
{
    if (deviceName.isEmpty())
        return false;
    return installed().contains(deviceName, Qt::CaseSensitive);
}

QString current()
{
    if (!state().chosen.isEmpty() && isInstalled(state().chosen))
        return state().chosen;
    return systemDefault();
}

bool select(const QString &deviceName)
{
    const QStringList names = installed();
    for (const QString &n : names) {
        if (n == deviceName) {
            state().chosen = n;
            return true;
        }
    }
    return false;
}

QString reportPrinter()
{
    const QString kot = settings().d_kot_printer;
    if (isInstalled(kot))
        return kot;
    return systemDefault();
}

bool setUp(QPrinter &printer, const QString &deviceName)
{
    if (!isInstalled(deviceName))
        return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(deviceName);
    return true;
}

void useFixedPrinters(std::optional<QStringList> names, const QString &defaultName)
{
    state().fixed = std::move(names);
    state().fixedDefault = defaultName;
    state().chosen.clear();
}

} // namespace printers
