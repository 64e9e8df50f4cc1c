// FRMCLEAN driven as the operator would: ticks, DATE WISE, dates, CLEAR DATA.
#include "common/quick_date.h"
#include "data/db.h"
#include "stock/data_clear_screen.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

using db::File;

namespace {

// Fixture with the SADM login, two SALES bills (28 Feb and 10 Mar) and one PUR line, so a March
// range splits the bills while purchases stay whole.
class ClearScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        logInAs("SADM");   // the role data clear is for
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT) VALUES (1, '2026-02-28'), "
                                         "(2, '2026-03-10')"));
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, ITEM) VALUES (1, 'GLOVES')"));
    }
    // Reads COUNT(*) through readBack::scalar and converts it with db::number, so a table's row
    // count can be compared as a plain int.
    static int count(const char *table)
    {
        return int(db::number(readBack::scalar(File::Data, QString("SELECT COUNT(*) FROM %1").arg(table))));
    }
};

} // namespace

TEST_F(ClearScreen, dateWiseBillsAfterOneQuestionListingTheTables)
{
    auto *s = openScreen<FRMCLEAN>();
    EXPECT_FALSE(s->TXTDT1->isVisible());
    // Ticking Check2 and choosing Option2 (DATE WISE) is what shows the date boxes; TXTDT1 was
    // hidden before these clicks.
    s->Check2->click();
    s->Option2->click();
    EXPECT_TRUE(s->TXTDT1->isVisible());
    s->TXTDT1->setDate(QDate(2026, 3, 1));
    s->TXTDT2->setDate(QDate(2026, 3, 31));

    // The queued No answers the one confirmation question, so the click deletes nothing and shows
    // no message.
    responder.answer({false});
    s->Command2->click();
    EXPECT_EQ(count("SALES"), 2);  // No keeps everything
    EXPECT_TRUE(responder.messages.isEmpty());

    responder.answer({true});
    s->Command2->click();
    // Two questions: the refused one from the first click plus this one, and the last must list
    // every table the clear touches.
    ASSERT_EQ(responder.questions.size(), 2);
    for (const char *t : {"SALES", "DSALE", "RECEIVE", "PUR", "DPUR", "SCHEEMR"})
        EXPECT_TRUE(responder.questions.last().contains(QString(t) + " - ")) << t;
    EXPECT_EQ(responder.messages, QStringList{"DATA IS CLEANED"});
    // Of 28 Feb and 10 Mar, only the 10 Mar bill falls in 1–31 March, leaving one SALES row; PUR
    // is emptied though it has no date.
    EXPECT_EQ(count("SALES"), 1);
    EXPECT_EQ(count("PUR"), 0);
}

TEST_F(ClearScreen, fromAfterToAndAFailedDeleteAreReportedWithNothingGone)
{
    auto *s = openScreen<FRMCLEAN>();
    s->Check2->click();
    s->Option2->click();
    s->TXTDT1->setDate(QDate(2026, 4, 1));
    s->TXTDT2->setDate(QDate(2026, 3, 1));
    // From after To is refused before any question is asked.
    s->Command2->click();
    EXPECT_EQ(responder.messages, QStringList{"FROM DATE IS AFTER TO DATE"});
    EXPECT_TRUE(responder.questions.isEmpty());

    responder.clear();
    s->TXTDT1->setDate(QDate(2026, 3, 1));
    s->TXTDT2->setDate(QDate(2026, 3, 31));
    // The trigger aborts every PUR delete; the single message carries its RAISE text and SALES
    // still holds 2 rows, so the failure undoes the deletes made with it.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TRIGGER keep_pur BEFORE DELETE ON PUR "
                                     "BEGIN SELECT RAISE(ABORT, 'purchases are locked'); END"));
    responder.answer({true});
    s->Command2->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("purchases are locked"));
    EXPECT_FALSE(responder.messages.contains("DATA IS CLEANED"));
    EXPECT_EQ(count("SALES"), 2);
    EXPECT_EQ(count("PUR"), 1);
}
