/*
 * Builds a bill's online-report address from the stored base address and the settings, writes a QR
 * picture of that address and opens it in a browser. QR_GEN runs the steps in order. Without an
 * address from onlineReportAddress nothing else is done. An empty qrPicturePath skips only the
 * picture. The browser start decides the result. A picture that could not be written is never
 * reported back to the caller.
 */
#include "billing/online_report.h"

#include "common/barcode.h"
#include "common/dialogs.h"
#include "data/db.h"
#include "data/own_files.h"
#include "data/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace billing {
namespace {

using links::encoded;

} // namespace

QString onlineReportAddress(const QString &TXTREF, QString *error)
{
    const db::Lookup<QVariant> read = db::firstValue(db::File::Data, "SELECT BASE_URL FROM ONLINE_REPORT", {});
    // A read that did not answer is told apart from a blank base address: only the first sets
    // error.
    if (read.unread()) {
        if (error)
            *error = read.error;
        return {};
    }
    QString base = db::text(read.value).trimmed();
    if (base.isEmpty())
        return {};
    // Trailing slashes are cut so the joined address has exactly one slash before "hms".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QStringLiteral("/hms/chop.php?id=") + encoded(TXTREF) + QStringLiteral("&fol=")
           + encoded(settings().D_QR_FL.trimmed());
}

QString qrPicturePath(const QString &TXTREF)
{
    const QString folder = settings().D_QR_LO.trimmed();
    if (folder.isEmpty())
        return {};
    // The folder and file name are joined with no separator, so D_QR_LO must end in one.
    QString path = folder + TXTREF.trimmed() + QStringLiteral(".jpg");
    // Backslashes become slashes before the relative test, so a folder written with backslashes is
    // still read as a path.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        path = QDir(db::appFolder()).filePath(path);
    return path;
}

bool QR_GEN(const QString &TXTREF, QString *error)
{
    const QString address = onlineReportAddress(TXTREF, error);
    if (address.isEmpty())
        return false;
    const QString picture = qrPicturePath(TXTREF);
    if (!picture.isEmpty()) {
        const QImage qr = barcode::qr(address);
        if (!qr.isNull()) {
            QDir().mkpath(QFileInfo(picture).absolutePath());
            // Written at its own name only: a link another user left there is refused.
            const int fd = db::openOwnFile(picture, O_WRONLY | O_CREAT | O_TRUNC);
            QFile file;
            // On a successful open the QFile takes the descriptor and closes it; if the open
            // fails, the descriptor is closed by hand. The picture is saved eight times larger, so
            // a 33-pixel image becomes 264 pixels a side. A refused link is told to the user only
            // when ELOOP came with a link at that name.
            if (fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
                qr.scaled(qr.width() * 8, qr.height() * 8).save(&file, "JPG", 95);
            else if (fd >= 0)
                ::close(fd);
            else if (errno == ELOOP && db::isLink(picture))
                msg(db::linkRefusedText(picture, QStringLiteral("THE QR PICTURE OF THE BILL"),
                                        QStringLiteral("PRINT THE BILL AGAIN")));
        }
    }
    // The browser is started even when no picture could be written.
    return links::startBrowser(address);
}

} // namespace billing
