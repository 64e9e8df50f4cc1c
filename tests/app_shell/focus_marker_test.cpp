// A focused button shows it: on the main menu and on a screen of its own.
#include "app/backup_restore.h"
#include "app/main_menu.h"
#include "common/ui.h"
#include "shell_fixture.h"

#include <QImage>
#include <QPushButton>
#include <QToolButton>

namespace {

QWidget *marker(QWidget *button)
{
    return button->findChild<QWidget *>(QString::fromLatin1(FOCUS_MARKER_NAME), Qt::FindDirectChildrenOnly);
}

bool showsMarker(QWidget *button)
{
    QWidget *m = marker(button);
    if (!m || !m->isVisible())
        return false;
    // The frame is in the picture of the button, not only in its state.
    const QImage image = button->grab().toImage();
    const QColor at = image.pixelColor(image.width() / 2, 2);
    return at == FOCUS_MARKER_COLOUR;
}

} // namespace

class FocusMarkerTest : public ShellTest {};

TEST_F(FocusMarkerTest, FocusedButtonShowsItAndTheOthersDoNot)
{
    logInAs("SUADM");
    FRMBCP *s = openScreen<FRMBCP>();
    auto *start = child<QPushButton>(s, "Command1");
    auto *save = child<QPushButton>(s, "Command2");
    start->setFocus(Qt::TabFocusReason);
    flushEvents();
    EXPECT_TRUE(showsMarker(start));
    EXPECT_FALSE(showsMarker(save));
    save->setFocus(Qt::TabFocusReason);
    flushEvents();
    EXPECT_FALSE(showsMarker(start));
    EXPECT_TRUE(showsMarker(save));
    closeScreens();

    openMainWindow();
    FRMI *menu = screens().find<FRMI>();
    ASSERT_NE(menu, nullptr);
    present(menu);
    auto *utility = child<QToolButton>(menu, "CMDUT");
    utility->setFocus(Qt::TabFocusReason);
    flushEvents();
    EXPECT_TRUE(showsMarker(utility));
    EXPECT_FALSE(showsMarker(child<QToolButton>(menu, "Command1")));
}
