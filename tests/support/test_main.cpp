#include "common/ui.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A test may ask for the offscreen platform with options (a screen size).
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VARNOLAB_FAST_HASH", "1");
    QApplication app(argc, argv);
    installEnterPressesButtons();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
