#pragma once
// Reports of the sales register read back as text.
#include "dues/dues_list_compute.h"
#include "dues/dues_list_print.h"
#include "support/render_pdf.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Runs of white space made one blank.
inline QString squeeze(const QString &s) { return QString(s).replace(QRegularExpression("\\s+"), " ").trimmed(); }

// The bill rows of a computed dues list, by patient name.
inline std::map<QString, QStringList> duesBillRowsByName(const dues::DuesList &list)
{
    std::map<QString, QStringList> rows;
    for (size_t i = 0; i < list.rows.size(); ++i)
        if (list.rows[i].row <= list.billCount)
            rows[list.text(i, dues::COL_NAME)] = list.cells(i);
    return rows;
}

// The dues list printed from its rows, read back from the PDF; empty, with a
// test failure, when it cannot be made.
inline QString printedDuesList(const dues::DuesList &list, const QString &from, const QString &to)
{
    std::vector<QStringList> grid(size_t(list.lastRow), QStringList(dues::DUES_COLS, QString()));
    for (size_t i = 0; i < list.rows.size(); ++i)
        grid[size_t(list.rows[i].row - 1)] = list.cells(i);
    QString error;
    auto printed = dues::duesListReport(dues::listPrintRows(grid), from, to, &error);
    EXPECT_TRUE(printed) << error.toStdString();
    return printed ? squeeze(renderPdfText(*printed, true).all()) : QString();
}
