#pragma once
// Sets one settings column by its name, as the settings screen stores it.
#include "data/settings.h"

#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

inline void changeSetting(const QString &column, const QVariant &value)
{
    const SettingColumn *c = settingColumn(column);
    ASSERT_TRUE(c) << column.toStdString();
    ASSERT_TRUE(setSettingValue(settings(), *c, value));
}
