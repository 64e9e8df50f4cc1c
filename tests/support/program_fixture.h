#pragma once
// For tests that run the whole program (they link vl_app): the application
// folder of AppFolderTest, and everything closed again after the test.
#include "app/main_window.h"
#include "support/fixture.h"

class ProgramTest : public AppFolderTest {
protected:
    // Closes every screen and the main window; closing the utilities list
    // shows the main menu, so this runs until nothing is left.
    void closeAll()
    {
        for (int i = 0; i < 3; ++i)
            closeScreens();
        if (FRMMAIN *m = mainWindow())
            m->close();
        flushEvents();
        closeScreens();
    }
};
