#pragma once
// Windows faces named by the layouts, drawn with installed metric-compatible
// faces (fonts-liberation, fonts-crosextra-carlito, fonts-urw-base35,
// fonts-dejavu: scripts/setup installs them).
#include "layouts/report.h"

#include <QFont>
#include <QStringList>

namespace rpt {

// Installed faces to try for a Windows face, best first.
QStringList substituteFaces(const QString &windowsFace);

// A screen control's font for a Windows face at a point size: named by the
// installed faces that stand in for it (those the reports print with), so
// the font database finds it at once instead of searching for a stand-in.
QFont screenFont(const QString &windowsFace, qreal pointSize);

// The font of a control in layout units: pixel size in twips (1 pt = 20).
QFont layoutFont(const FontSpec &spec);

} // namespace rpt
