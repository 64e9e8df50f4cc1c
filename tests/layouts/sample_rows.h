#pragma once
// Rows for a layout's detail band: one column per bound field.
#include "layouts/report.h"

#include <functional>

// Each bound field gets value(field, row number from 1).
inline rpt::RowSet sampleRows(rpt::Report &report, int count,
                              const std::function<QVariant(const QString &, int)> &value = {})
{
    rpt::RowSet rows;
    for (const rpt::Control &c : report.section(3)->controls)
        if (c.kind == rpt::ControlKind::Text && rows.column(c.field) < 0)
            rows.columns << c.field;
    for (int i = 1; i <= count; ++i) {
        std::vector<QVariant> row;
        for (const QString &col : rows.columns)
            row.push_back(value ? value(col, i) : QVariant(QStringLiteral("%1-%2").arg(col.toLower()).arg(i)));
        rows.rows.push_back(row);
    }
    return rows;
}
