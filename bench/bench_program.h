#pragma once
// The program as the operator has it before a screen is timed, shared by the
// benchmark programs that open screens in the main window.
#include "app/main_window.h"
#include "common/ui.h"

#include "bench_timing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyleFactory>
#include <QWindow>

namespace bench {

// Its style, the main window up with the main menu, painted.
inline void openMainWindowAsTheProgramDoes()
{
    if (QStyle *fusion = QStyleFactory::create("Fusion"))
        QApplication::setStyle(fusion);
    installEnterPressesButtons();
    FRMMAIN *main = openMainWindow();
    untilPainted(main, [main] { return main->windowHandle() && main->windowHandle()->isExposed(); });
    (void)main->grab();
    QCoreApplication::processEvents();
}

} // namespace bench
