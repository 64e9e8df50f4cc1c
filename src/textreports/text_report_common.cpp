#include "textreports/text_report_common.h"

#include "common/screens.h"
#include "data/process_values.h"

#include <QRegularExpression>

namespace textreports {

std::optional<qint64> typedRefNumber(const QString &refNo)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*\\d{1,15}\\s*$"));
    if (!whole.match(refNo).hasMatch())
        return std::nullopt;
    return refNo.trimmed().toLongLong();
}

QDate typedReportDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

QString refDateNameRefusal(const QString &refNo, const QString &recDate, const QString &name)
{
    if (refNo.trimmed().isEmpty() || recDate.trimmed().isEmpty() || !typedRefNumber(refNo)
        || !typedReportDate(recDate).isValid())
        return QStringLiteral("REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
    if (name.trimmed().isEmpty())
        return QStringLiteral("NAME IS NOT MENTIONED ");
    return {};
}

void leaveReportScreen(Screen *screen, bool &leaving, const std::function<void()> &closeReportList,
                       const std::function<void()> &closeUtilities, const std::function<void()> &showMainMenu)
{
    if (leaving)
        return;
    leaving = true;
    ProcessValues &p = pv();
    if (p.FROM_RPT_LIST) {
        if (closeReportList)
            closeReportList();
        if (closeUtilities)
            closeUtilities();
    }
    p.FROM_RPT_LIST = false;
    screen->closeScreen();
    if (showMainMenu)
        showMainMenu();
}

} // namespace textreports
