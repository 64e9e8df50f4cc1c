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

// The font of a control in layout units: pixel size in twips (1 pt = 20).
QFont layoutFont(const FontSpec &spec);

} // namespace rpt
