// An Enter held down on a button presses it once: the keyboard's repeats
// press neither the button the act moved the focus to nor the same button
// again, also when the platform does not mark them as repeats.
#include "common/ui.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(HeldEnter, PressesTheFocusedButtonOnce)
{
    const struct {
        const char *name;
        bool movesOn;   // the first button's act gives the focus to the second
        bool marked;    // the platform marks the keyboard's repeats as such
    } cases[] = {
        {"the act moves the focus to another button", true, true},
        {"the act leaves the focus on its button", false, true},
        {"the focus moves on, the repeats unmarked", true, false},
        {"the focus stays, the repeats unmarked", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_unique<QWidget>();
        auto *print = new QPushButton("PRINT", screen.get());
        auto *save = new QPushButton("SAVE", screen.get());
        auto *l = new QVBoxLayout(screen.get());
        l->addWidget(print);
        l->addWidget(save);
        int printed = 0;
        int saved = 0;
        QObject::connect(print, &QPushButton::clicked, [&] {
            ++printed;
            if (c.movesOn)
                save->setFocus();
        });
        QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
        screen->show();
        screen->activateWindow();
        flushEvents();
        print->setFocus();
        flushEvents();
        ASSERT_EQ(focused(), print);

        holdKeyOnFocus(Qt::Key_Return, 5, c.marked);
        EXPECT_EQ(printed, 1);
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(focused(), c.movesOn ? save : print);

        // Each new press is an Enter of its own.
        enterOnFocus();
        EXPECT_EQ(printed + saved, 2);
    }
}
