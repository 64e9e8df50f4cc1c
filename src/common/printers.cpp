#include "common/printers.h"

#include "data/settings.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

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
    if (!kot.trimmed().isEmpty())
        return kot;
    return current();
}

QueueState queueState(const QString &deviceName)
{
    QueueState q;
    if (state().fixed) {
        q.known = q.accepting = isInstalled(deviceName);
        return q;
    }
    if (deviceName.isEmpty())
        return q;
    const QByteArray name = deviceName.toUtf8();
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return q;
    auto option = [dest](const char *key) {
        return QString::fromUtf8(cupsGetOption(key, dest->num_options, dest->options));
    };
    q.known = true;
    const QString accepting = option("printer-is-accepting-jobs");
    q.accepting = accepting.isEmpty() || accepting == QLatin1String("true") || accepting == QLatin1String("1");
    q.stopped = option("printer-state") == QLatin1String("5");
    q.message = option("printer-state-message").trimmed();
    cupsFreeDests(1, dest);
    return q;
}

int submitPdf(const QString &deviceName, const QString &pdfPath, const QString &title, QString *error)
{
    const QByteArray name = deviceName.toUtf8();
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray docTitle = title.toUtf8();
    cups_option_t *options = nullptr;
    const int count = cupsAddOption("document-format", "application/pdf", 0, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(), docTitle.constData(),
                                   count, options);
    cupsFreeOptions(count, options);
    if (job <= 0 && error) {
        const QString said = QString::fromUtf8(cupsLastErrorString());
        *error = QStringLiteral("The printer \"%1\" took no job: %2")
                     .arg(deviceName, said.isEmpty() ? QStringLiteral("no answer from the print system") : said);
    }
    return job > 0 ? job : 0;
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
