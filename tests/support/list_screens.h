#pragma once
// Tests of the list screens: their exits count what they show.
#include "settings/list_grid.h"
#include "support/fixture.h"

class ListScreenTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        listScreenExits().showMainMenu = [this] { ++mainMenuShown; };
        listScreenExits().showUtilities = [this] { ++utilitiesShown; };
    }
    void TearDown() override
    {
        AppFolderTest::TearDown();
        listScreenExits() = {};
    }
    int mainMenuShown = 0;
    int utilitiesShown = 0;
};
