/*
 * Keeps one process-wide printer state: an optional fixed list of printers with its own default,
 * and the printer picked with select(). When the fixed list is set, installed() and
 * systemDefault() read it; otherwise they ask Qt's printer info. current() falls back from the
 * picked printer to the default, and the report and bill printers fall back from their stored
 * setting to current(). Queue questions and PDF jobs go to the print system through its library,
 * which is bound on first use.
 */
#include "common/printers.h"

#include "data/lazy_library.h"
#include "data/settings.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

namespace printers {

namespace {

// fixed set means a test list replaces the system's printers; chosen empty means nothing was
// picked with select().
struct State {
    std::optional<QStringList> fixed;
    QString fixedDefault;
    QString chosen;
};

State &state()
{
    // Function-local static: built on the first call and shared by every function here.
    static State s;
    return s;
}


// The print system's functions, its library opened when a queue is first
// asked about or a job first sent.
struct Cups {
    decltype(cupsGetNamedDest) *getNamedDest = nullptr;
    decltype(cupsGetOption) *getOption = nullptr;
    decltype(cupsFreeDests) *freeDests = nullptr;
    decltype(cupsAddOption) *addOption = nullptr;
    decltype(cupsPrintFile2) *printFile2 = nullptr;
    decltype(cupsFreeOptions) *freeOptions = nullptr;
    decltype(cupsLastErrorString) *lastErrorString = nullptr;
    bool ready = false;
    QString error;
};

// Binds every function once through lazyApi; callers test ready before calling any pointer, and
// error holds the reason when binding failed.
const Cups &cupsApi()
{
    return lazyApi<Cups>(CUPS_SONAME, [](LazyLibrary &l, Cups &f) {
        return l.bindAll(f.getNamedDest, "cupsGetNamedDest",
                         f.getOption, "cupsGetOption",
                         f.freeDests, "cupsFreeDests",
                         f.addOption, "cupsAddOption",
                         f.printFile2, "cupsPrintFile2",
                         f.freeOptions, "cupsFreeOptions",
                         f.lastErrorString, "cupsLastErrorString");
    });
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
    // The fixed default counts only when the fixed list holds it; with a list of {"A"} and default
    // "B", the result is empty.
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

QString notInstalledMessage(const QString &deviceName)
{
    return QStringLiteral("The printer \"%1\" is not installed. CHOOSE ONE ON THE PRINTER SETUP SCREEN.")
        .arg(deviceName);
}

QString current()
{
    // A picked printer that is no longer installed is passed over, so the result falls back to the
    // system default without clearing chosen.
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

namespace {

QString storedOrCurrent(const QString &stored)
{
    // A name of blanks only counts as unset; any other stored name is returned as it is, even when
    // it is not installed.
    if (!stored.trimmed().isEmpty())
        return stored;
    return current();
}

} // namespace

QString reportPrinter() { return storedOrCurrent(settings().d_kot_printer); }
QString billPrinter() { return storedOrCurrent(settings().d_bill_printer); }

QueueState queueState(const QString &deviceName)
{
    QueueState q;
    if (state().fixed) {
        // With a fixed list the print system is never asked: an installed name is reported known
        // and accepting, any other name neither.
        q.known = q.accepting = isInstalled(deviceName);
        return q;
    }
    if (deviceName.isEmpty())
        return q;
    const Cups &api = cupsApi();
    if (!api.ready)
        return q;
    const QByteArray name = deviceName.toUtf8();
    cups_dest_t *dest = api.getNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest)
        return q;
    auto option = [&api, dest](const char *key) {
        return QString::fromUtf8(api.getOption(key, dest->num_options, dest->options));
    };
    q.known = true;
    const QString accepting = option("printer-is-accepting-jobs");
    // A queue that reports no accepting value is taken as accepting.
    q.accepting = accepting.isEmpty() || accepting == QLatin1String("true") || accepting == QLatin1String("1");
    q.stopped = option("printer-state") == QLatin1String("5");
    q.message = option("printer-state-message").trimmed();
    // The option texts were already copied into q, so the destination can be freed here.
    api.freeDests(1, dest);
    return q;
}

int submitPdf(const QString &deviceName, const QString &pdfPath, const QString &title, QString *error)
{
    const Cups &api = cupsApi();
    if (!api.ready) {
        if (error)
            *error = QStringLiteral("The printer \"%1\" took no job: the print system cannot be reached (%2)")
                         .arg(deviceName, api.error);
        return 0;
    }
    const QByteArray name = deviceName.toUtf8();
    const QByteArray file = QFile::encodeName(pdfPath);
    const QByteArray docTitle = title.toUtf8();
    cups_option_t *options = nullptr;
    // count is the option total after adding, and the same count is given to both the print call
    // and the free.
    const int count = api.addOption("document-format", "application/pdf", 0, &options);
    const int job = api.printFile2(CUPS_HTTP_DEFAULT, name.constData(), file.constData(), docTitle.constData(),
                                   count, options);
    api.freeOptions(count, options);
    // error is filled only when the caller passed a place for it; a negative job id is returned as
    // 0 like a refused job.
    if (job <= 0 && error) {
        const QString said = QString::fromUtf8(api.lastErrorString());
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
    // Forgets the picked printer, because a name picked from the previous list may not exist in
    // the new one.
    state().chosen.clear();
}

} // namespace printers
