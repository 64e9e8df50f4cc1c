// The protected settings panel without a window.
#include "data/db.h"
#include "data/passwords.h"
#include "stock/stock_register_panel.h"
#include "support/fixture.h"

using namespace stock;
using db::File;

namespace {
// Runs each test on the app-folder fixture, with nothing added to it.
class Panel : public AppFolderTest {};

// UPDATE on the panel as unlocked with `unlockedWith` just now.
QString update(const QString &percent, const QString &gst, const QString &password, const QString &unlockedWith)
{
    // If the unlock password does not open the panel, readPanel yields nothing and this returns
    // "NOT READ" instead of the update's message. An empty message means the update was stored.
    const auto read = readPanel(unlockedWith, nullptr);
    return read ? updatePanel(percent, gst, password, *read).message : QStringLiteral("NOT READ");
}
} // namespace

TEST_F(Panel, passwordsAreCheckedAgainstTheStoredHashAtEachTry)
{
    // With an empty stored password, neither an empty try nor a typed one unlocks the panel.
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ''"));
    EXPECT_FALSE(unlockPanel("", nullptr));  // an empty stored password unlocks nothing
    EXPECT_FALSE(unlockPanel("anything", nullptr));

    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("Secret7")}));
    struct Case {
        QString typed;
        bool opens;
    };
    // Only the exact text opens. A change of letter case or a trailing space fails, so the typed
    // password is neither trimmed nor case-folded before it is checked against the hash.
    for (const Case &c : std::vector<Case>{{"", false}, {"secret7", false}, {"Secret7 ", false}, {"Secret7", true}}) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(unlockPanel(c.typed, nullptr), c.opens);
    }
}

TEST_F(Panel, updateStoresTheValuesAndANewPasswordHashed)
{
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("old")}));
    EXPECT_EQ(update("50", "12.5", "new pass", "old"), "");
    const auto v = loadPanelValues(nullptr);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->displayPercent, 50);
    EXPECT_EQ(v->gstPercent, 12.5);
    // The stored DPASS must not be the new password as typed. The next two checks prove it is a
    // hash that opens for "new pass" and no longer for "old".
    EXPECT_NE(db::text(readBack::scalar(File::Data, "SELECT DPASS FROM RPT")), "new pass");
    EXPECT_TRUE(unlockPanel("new pass", nullptr));
    EXPECT_FALSE(unlockPanel("old", nullptr));
}

TEST_F(Panel, updateRefusesWhatIsNoNumberOrAnEmptyPasswordAndKeepsTheRow)
{
    // Starts from a known row (display 100, VAT 5, password "pw") so that each refused case can be
    // shown to leave all three unchanged.
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DDISp = 100, VATP = 5, DPASS = ?", {hashPassword("pw")}));
    struct Case {
        QString percent, gst, password, message;
    };
    // "1e20" counts as not a number rather than out of range, and "5O" has a letter O where a zero
    // would be.
    const std::vector<Case> cases{
        {"50", "abc", "pw", "VAT % IS NOT A NUMBER"},
        {"50", "", "pw", "VAT % IS NOT A NUMBER"},
        {"50", "1e20", "pw", "VAT % IS NOT A NUMBER"},
        {"50", "100.5", "pw", "VAT % IS NOT CORRECT (0 TO 100)"},
        {"5O", "5", "pw", "DISPLAY % IS NOT A NUMBER"},
        {"50", "5", "", "PASSWORD CANNOT BE EMPTY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.percent + "/" + c.gst).toStdString());
        EXPECT_EQ(update(c.percent, c.gst, c.password, "pw"), c.message);
        // After every refused case, the display and VAT figures and the unlock password are still
        // those set above.
        EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT DDISp FROM RPT")), 100);
        EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT VATP FROM RPT")), 5);
        EXPECT_TRUE(unlockPanel("pw", nullptr));
    }
    // With the settings row gone, the update reports that nothing was stored rather than failing
    // silently.
    ASSERT_TRUE(db::exec(File::Data, "DELETE FROM RPT"));
    EXPECT_EQ(update("50", "5", "new", "pw"), "THE SETTINGS ROW IS MISSING: NOTHING WAS STORED");
}

TEST_F(Panel, clearSalesEmptiesTheBillTablesOnly)
{
    // RECEIVE gets a row too, so the test can show that clearing sales leaves it alone.
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO) VALUES (1), (2)"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DSALE (BILL_NO) VALUES (1)"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO RECEIVE (DREC_NO) VALUES (1)"));
    ASSERT_TRUE(clearSales(nullptr));
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT COUNT(*) FROM SALES")), 0);
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT COUNT(*) FROM DSALE")), 0);
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT COUNT(*) FROM RECEIVE")), 1);

    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO) VALUES (3)"));
    // A temporary trigger makes every delete on DSALE abort, so clearSales fails. SALES still
    // holding its one row shows that a failed DSALE delete leaves SALES as it was.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER keep_dsale BEFORE DELETE ON DSALE "
                                     "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DSALE (BILL_NO) VALUES (3)"));
    QString why;
    EXPECT_FALSE(clearSales(&why));
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT COUNT(*) FROM SALES")), 1);
}
