// The focus colouring: the box with the focus is light red, every other box
// white, also when the focus comes back after a real message box closed.
#include "common/dialogs.h"
#include "common/ui.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/modal_keys.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QColor base(const QLineEdit *b) { return b->palette().color(QPalette::Base); }

struct TwoBoxes {
    TwoBoxes()
    {
        screen->setObjectName("SCREEN");
        first = new QLineEdit(screen.get());
        second = new QLineEdit(screen.get());
        auto *l = new QVBoxLayout(screen.get());
        l->addWidget(first);
        l->addWidget(second);
        enableFocusTint(screen.get());
        screen->show();
        screen->activateWindow();
        flushEvents();
        first->setFocus();
        flushEvents();
    }
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
};

TEST(FocusTint, TheFocusedBoxIsLightRedAndTheOthersWhite)
{
    TwoBoxes s;
    EXPECT_EQ(base(s.first), QColor(255, 100, 100));
    pressTab(s.first);
    flushEvents();
    EXPECT_EQ(base(s.first), QColor(Qt::white));
    EXPECT_EQ(base(s.second), QColor(255, 100, 100));
}

// A message box takes the focus; when it closes, the box that gets the focus
// back, or the box a refusal sends the focus to, is light red again, also
// after a question followed at once by a message.
TEST(FocusTint, BoxIsLightRedAgainAfterAMessageBoxCloses)
{
    struct Case {
        const char *name;
        bool questionFirst;
        bool moveFocus;
    };
    for (const Case &c : {Case{"message, focus back on the same box", false, false},
                          Case{"message, focus sent to another box", false, true},
                          Case{"question then message, focus sent to another box", true, true}}) {
        SCOPED_TRACE(c.name);
        TwoBoxes s;
        ASSERT_TRUE(s.first->hasFocus());
        {
            ModalKeys keys;
            if (c.questionFirst)
                EXPECT_TRUE(ask(QStringLiteral("SAVE TEST")));
            msg(QStringLiteral("REPORT NAME IS EMPTY "));
            EXPECT_EQ(keys.texts.size(), c.questionFirst ? 2 : 1);
        }
        if (c.moveFocus)
            s.second->setFocus();
        flushEvents();
        QLineEdit *focused = c.moveFocus ? s.second : s.first;
        QLineEdit *other = c.moveFocus ? s.first : s.second;
        EXPECT_EQ(QApplication::focusWidget(), focused);
        EXPECT_EQ(base(focused), QColor(255, 100, 100));
        EXPECT_EQ(base(other), QColor(Qt::white));
    }
}

} // namespace
