#pragma once
// Workbooks saved into a folder of the test's own and, in place of opening
// them in a spreadsheet program, their paths gathered in a list.
#include "common/workbook.h"

#include <QString>
#include <QStringList>

inline void captureWorkbooks(const QString &folder, QStringList *opened)
{
    wb::setOutputFolder(folder);
    wb::setOpener([opened](const QString &path) {
        *opened << path;
        return true;
    });
}

// The default folder and the desktop opener again.
inline void releaseWorkbooks()
{
    wb::setOpener({});
    wb::setOutputFolder({});
}
