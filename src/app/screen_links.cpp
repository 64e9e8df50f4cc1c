#include "app/screen_links.h"

#include "app/main_window.h"
#include "app/utilities_list.h"
#include "billing/bill_entry.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "dues/dues_list.h"
#include "settings/list_grid.h"
#include "textreports/descriptive_screen.h"
#include "stock/collection_centre_master.h"
#include "textreports/hist_screen.h"
#include "results/result_entry.h"
#include "textreports/report_list.h"

#include <QApplication>
#include <QListWidget>

void linkScreens()
{
    // The utilities list is a child window: the main window opens around it
    // when a screen of its own was left after the main window was closed.
    auto utilities = [] {
        FRMMAIN *main = mainWindow() ? mainWindow() : openMainWindow();
        FRMUT *list = screens().show<FRMUT>();
        if (!list)
            return;   // it could not read the data: told
        // The list comes to the front with the focus, whichever window the
        // operator left.
        main->raise();
        main->activateWindow();
        if (auto *box = list->findChild<QListWidget *>(QStringLiteral("List1")))
            box->setFocus();
    };
    listScreenExits().showMainMenu = [] { showMainMenu(); };
    listScreenExits().showUtilities = utilities;
    FRMBILL::showMainMenu = [] { showMainMenu(); };
    FRMBILL::showUtilities = utilities;
    FRMBILL::showCollectionCentres = [] {
        // The bill screen whose box had F3: where that box holds the patient
        // type, a saved centre must not replace it.
        const BillScreen *bill = nullptr;
        for (QObject *o = QApplication::focusWidget(); o && !bill; o = o->parent())
            bill = qobject_cast<BillScreen *>(o);
        auto *centres = screens().show<frmuna>();
        if (centres)
            centres->handsNameBack = !bill || bill->profile.centresFromSamps;
        return static_cast<Screen *>(centres);
    };
    FRMDULIST::showUtilities = utilities;

    // Histopathology report screen.
    FRMHIST::showMainMenu = [] { showMainMenu(); };
    FRMHIST::closeUtilities = [] { screens().close<FRMUT>(); };

    // Descriptive report screen.
    FRMGN::showMainMenu = [] { showMainMenu(); };
    FRMGN::closeUtilities = [] { screens().close<FRMUT>(); };

    // Report list: QUIT shows the utilities list or the main menu; a report
    // reopened from it closes it (and the utilities list) when left.
    FRMRPL::showUtilities = utilities;
    FRMRPL::showMainMenu = [] { showMainMenu(); };
    const auto closeReportList = [] {
        screens().close<FRMRPL>();
        screens().close<FRMUT>();
    };
    FRMRP::closeReportList = closeReportList;
    FRMHIST::closeReportList = [] { screens().close<FRMRPL>(); };
    FRMGN::closeReportList = [] { screens().close<FRMRPL>(); };
}
