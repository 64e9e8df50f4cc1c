// The settings screens' save by Enter: one save, then the focus moves on so
// that the Enter that follows saves nothing more.
#include "common/printers.h"
#include "common/screens.h"
#include "settings/config_screen.h"
#include "settings/printer_setup.h"
#include "settings/super_admin.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace {

// This is the password that the super-administrator case stores and then types to unlock its
// screen.
const QString SADM_PASSWORD = QStringLiteral("K7J8F4K3V8I2L8F3E5J");

// The printers are fixed as in the printer setup tests, so that screen opens with a known list.
class SavedOnceTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        logInAs("SUADM");
        printers::useFixedPrinters(QStringList{"Laser A", "Thermal B"}, "Thermal B");
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        AppFolderTest::TearDown();
    }
};

TEST_F(SavedOnceTest, EnterAfterASaveSavesNothingMore)
{
    // Each case gives a way to open the screen ready to save, the save button's name, and the
    // expected message. An empty message means the text is not checked, as for the configuration
    // screen.
    struct Case {
        const char *screen;
        std::function<QWidget *()> open;   // the screen, ready to save
        const char *button;                // its save button
        QString saved;                     // what the save says
    };
    const Case cases[] = {
        {"configuration", [] { return static_cast<QWidget *>(openScreen<FRM_CONFO>()); }, "Command7", {}},
        {"printer setup", [] { return static_cast<QWidget *>(openScreen<FRMPRINTER>()); }, "Command1",
         "PRINTER SETUP UPDATED"},
        {"super administrator",
         [] {
             // The super-administrator screen hides its save until it is unlocked, so this opener
             // stores the password, types it and presses Enter before returning.
             EXPECT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
             auto *s = openScreen<FRMSADM>();
             QLineEdit *pass = s->box("TXTPASS");
             pass->setFocus();
             typeText(pass, SADM_PASSWORD);
             pressEnter(pass);
             EXPECT_TRUE(s->unlocked());
             return static_cast<QWidget *>(s);
         },
         "Command7", "DATA UPDATED SUCESSFULLY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        responder.clear();
        QWidget *s = c.open();
        auto *save = s->findChild<QPushButton *>(c.button);
        ASSERT_NE(save, nullptr);
        // Enter on the focused save button must give exactly one message.
        save->setFocus();
        pressEnter(focused());
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1);
        if (!c.saved.isEmpty())
            EXPECT_EQ(responder.messages[0], c.saved);
        // After the save, the focus has moved off the button but stays inside the same screen. A
        // second Enter then lands on another control and adds no message.
        EXPECT_NE(focused(), save);
        EXPECT_TRUE(s->isAncestorOf(focused()));
        pressEnter(focused());
        flushEvents();
        EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        closeScreens();
    }
}

} // namespace
