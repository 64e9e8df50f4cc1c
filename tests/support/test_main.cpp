#include "common/act_application.h"
#include "common/ui.h"
#include "support/own_process.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A test may ask for the offscreen platform with options (a screen size).
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen:")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VARNOLAB_FAST_HASH", "1");
    ActApplication app(argc, argv);
    // Started again to run one act in a process of its own.
    if (const int code = runActIfAsked(argc, argv); code >= 0)
        return code;
    installEnterPressesButtons();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
