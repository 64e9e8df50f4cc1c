#pragma once
// The report preview windows a test's prints opened.
#include "layouts/report_preview.h"

#include <QApplication>
#include <vector>

// The preview windows shown now.
inline std::vector<rpt::ReportPreview *> shownPreviews()
{
    std::vector<rpt::ReportPreview *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<rpt::ReportPreview *>(w); p && p->isVisible())
            out.push_back(p);
    return out;
}

// Closes every preview window left open.
inline void closePreviews()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<rpt::ReportPreview *>(w))
            w->close();
}
