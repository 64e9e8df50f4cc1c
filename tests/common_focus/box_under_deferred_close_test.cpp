// A message box held by its caller while a window of its own goes: a step put
// off with db::later (QUIT reached by its button's focus) waits until the box
// is answered, and a window deleted outright takes its box cleanly, never
// freeing the caller's box (glibc: "double free or corruption").
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/modal_keys.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *name;
    bool question;
};
const Case CASES[] = {{"message", false}, {"question", true}};

// Shown by the box, or asked with No by default.
bool tell(const Case &c)
{
    if (c.question)
        return askDefaultNo("DO WANT TO QUIT ");
    msg("REF NO SHOULD NOT EMPTY");
    return true;
}

TEST(BoxUnderDeferredClose, TheScreenClosesOnlyOnceItsBoxIsAnswered)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        QPointer<Screen> screen = new Screen;
        screen->resize(300, 200);
        auto *box = new QLineEdit(screen);
        screen->show();
        screen->activateWindow();
        flushEvents();
        box->setFocus();
        flushEvents();
        ASSERT_EQ(QApplication::activeWindow(), screen.data());

        ModalKeys keys;
        bool shownAfterBox = false;
        bool goneUnderBox = false;
        QEventLoop loop;
        QObject::connect(screen, &QObject::destroyed, [&] {
            goneUnderBox = QApplication::activeModalWidget() != nullptr;
            loop.quit();
        });
        // Inside the window's loop, as the program runs: one act puts off a
        // step that tells something (a check of the box the focus left),
        // then the QUIT its button's focus puts off.
        QTimer::singleShot(0, [&] {
            db::later(screen, [&] {
                tell(c);
                shownAfterBox = !screen.isNull() && screen->isVisible();
            });
            db::later(screen, [&] { screen->closeScreen(); });
        });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        flushEvents();

        EXPECT_EQ(keys.texts.size(), 1);
        EXPECT_TRUE(shownAfterBox) << "the screen was closed under its own box";
        EXPECT_TRUE(screen.isNull());
        EXPECT_FALSE(goneUnderBox);
    }
}

TEST(BoxUnderDeferredClose, AWindowDeletedUnderItsBoxTakesTheBoxCleanly)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        auto *window = new QWidget;
        window->resize(300, 200);
        window->show();
        window->activateWindow();
        flushEvents();
        ASSERT_EQ(QApplication::activeWindow(), window);
        QTimer::singleShot(0, window, [window] { delete window; });
        const bool answer = tell(c);
        flushEvents();
        EXPECT_EQ(answer, !c.question) << "a question gone with its window is No";
    }
}

} // namespace
