#pragma once
// Small helpers of the layout tests.
#include "layouts/report.h"

#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// The text with every space and line break taken out.
inline QString squeeze(QString s)
{
    s.remove(QRegularExpression("\\s"));
    return s;
}

// The layout of that name, loaded; a failed load fails the test.
inline std::unique_ptr<rpt::Report> must(const QString &name)
{
    QString error;
    auto r = rpt::Report::load(name, &error);
    EXPECT_TRUE(r) << name.toStdString() << ": " << error.toStdString();
    return r;
}
