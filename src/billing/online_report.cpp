#include "billing/online_report.h"

#include "common/barcode.h"
#include "data/db.h"
#include "data/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace billing {
namespace {

ProgramStarter &starter()
{
    static ProgramStarter s;
    return s;
}

QString encoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

} // namespace

void setProgramStarter(ProgramStarter s) { starter() = std::move(s); }

QString onlineReportAddress(const QString &TXTREF)
{
    QString base = db::text(db::scalar(db::File::Data, "SELECT BASE_URL FROM ONLINE_REPORT")).trimmed();
    if (base.isEmpty())
        return {};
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
    QString path = folder + TXTREF.trimmed() + QStringLiteral(".jpg");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        path = QDir(db::appFolder()).filePath(path);
    return path;
}

bool QR_GEN(const QString &TXTREF)
{
    const QString address = onlineReportAddress(TXTREF);
    if (address.isEmpty())
        return false;
    const QString picture = qrPicturePath(TXTREF);
    if (!picture.isEmpty()) {
        const QImage qr = barcode::qr(address);
        if (!qr.isNull()) {
            QDir().mkpath(QFileInfo(picture).absolutePath());
            qr.scaled(qr.width() * 8, qr.height() * 8).save(picture, "JPG", 95);
        }
    }
    QStringList args = QProcess::splitCommand(settings().D_CROM_FL.trimmed());
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    args << address;
    if (starter())
        return starter()(program, args);
    return QProcess::startDetached(program, args);
}

} // namespace billing
