#pragma once
// The bill's online-report page (QR_GEN): opened in the browser program named
// by D_CROM_FL, and its QR picture written where the bill's lines say it is
// (D_QR_LO + reference number + ".jpg").
#include "common/web_links.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace billing {

// The page's address: base address + "/hms/chop.php?id=" + reference +
// "&fol=" + trimmed D_QR_FL, the two values percent-encoded. Empty when no
// base address is set (ONLINE_REPORT.BASE_URL), or when its read did not
// answer (`error` then says why).
QString onlineReportAddress(const QString &TXTREF, QString *error);

// The file the bill's QR picture goes to (relative names are in the
// application folder); empty when D_QR_LO is not set.
QString qrPicturePath(const QString &TXTREF);

// QR_GEN: writes the QR picture of the address and starts D_CROM_FL (split
// into program and arguments, the address appended as one more argument).
// Does nothing without an address; returns whether the browser started.
// An address that could not be read leaves both undone, with `error` set.
bool QR_GEN(const QString &TXTREF, QString *error);

// Tests: replaces the start of a detached program (common/web_links.h).
using links::ProgramStarter;
using links::setProgramStarter;

} // namespace billing
