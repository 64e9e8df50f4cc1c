// Questions whose Yes deletes or clears stored data: a bare Enter answers No
// and nothing is deleted, in the real message box and in the scripted one.
#include "billing/bill_delete.h"
#include "billing_save/billing_fixture.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "dues/record_purge.h"
#include "stock/data_clear_screen.h"
#include "stock/purchase_screen.h"
#include "stock/stock_register_screen.h"
#include "support/keys.h"
#include "support/modal_keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using db::File;

namespace {

// Stores one sales bill, one raw material and purchase bill 1 of LAB MART dated today, then
// snapshots every table. Each test compares against that snapshot to show nothing was deleted.
class DestructiveQuestions : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        billing::BillDraft d = newBill(QStringLiteral("PATIENT ONE"));
        ASSERT_EQ(billing::SAVE(d).status, billing::SaveStatus::Saved);
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR VALUES (1, 'GLOVES', 'BOX', 9, 0, 0)"));
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT) "
                                         "VALUES (1, ?, 'LAB MART', 1, 'GLOVES', 2, 9, 18)",
                             {db::isoDate(QDate::currentDate())}));
        ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DPUR (BILL_NO, BILL_DT, WT_NAME, GROSS, NET_AMOUNT) "
                                         "VALUES (1, ?, 'LAB MART', 18, 18)",
                             {db::isoDate(QDate::currentDate())}));
        before = everything();
    }
    void TearDown() override
    {
        closeScreens();
        BillingTest::TearDown();
    }
    // Each table becomes one line of all its rows, so any deleted or changed row anywhere makes
    // the list differ.
    static QStringList everything()
    {
        QStringList out;
        for (const char *t : {"SALES", "DSALE", "PUR", "DPUR", "SCHEEMR", "DNMK", "PER_DT"})
            out << QString(t) + ":" + storedRows(QString("SELECT * FROM %1").arg(t)).join('/');
        return out;
    }

    // Each screen brought to its question; `press` presses the button that asks.
    FRMCLEAN *dataClear()
    {
        // Ticks Check1 to Check3 before Command2 is pressed.
        auto *s = openScreen<FRMCLEAN>();
        s->Check1->setChecked(true);
        s->Check2->setChecked(true);
        s->Check3->setChecked(true);
        return s;
    }
    // Types 1 in the bill-number box without Enter. DELETE looks the number up itself, which is
    // why its question names LAB MART.
    FRMPUR *purchase()
    {
        auto *s = openScreen<FRMPUR>();
        s->txtkot->setFocus();
        s->txtkot->selectAll();
        typeIntoFocus("1");
        return s;
    }
    // Enter in the reference box loads bill 1; hasBill confirms DELETE has a bill to ask about.
    FRMBILLD *billDelete()
    {
        auto *s = openScreen<FRMBILLD>();
        s->TXTREF->setFocus();
        s->TXTREF->setText("1");
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_TRUE(s->hasBill());
        return s;
    }
    // Space presses the focused button. flushEvents lets the question and any reply be processed
    // before the test checks anything.
    static void press(QPushButton *b)
    {
        b->setFocus();
        pressKey(b, Qt::Key_Space);
        flushEvents();
    }

    QStringList before;
};

} // namespace

// With real message boxes, ask returns true and askDefaultNo returns false, matching the default
// buttons that ModalKeys records, Yes and No.
TEST_F(DestructiveQuestions, enterInTheRealBoxAnswersYesOnlyWhereNothingIsDeleted)
{
    ModalKeys keys;
    EXPECT_TRUE(ask("PRINT BILL"));
    EXPECT_FALSE(askDefaultNo("DELETE BILL"));
    EXPECT_EQ(keys.texts, QStringList({"PRINT BILL", "DELETE BILL"}));
    EXPECT_EQ(keys.defaultButtons, QStringList({"Yes", "No"}));
}

// Each ModalKeys sits in its own block so that it records only one screen's question. Screens are
// closed between blocks.
TEST_F(DestructiveQuestions, enterInTheRealBoxDeletesNothing)
{
    {
        ModalKeys keys;
        press(dataClear()->Command2);
        ASSERT_EQ(keys.texts.size(), 1);
        EXPECT_EQ(keys.defaultButtons, QStringList({"No"}));
    }
    closeScreens();
    {
        ModalKeys keys;
        press(purchase()->Command5);
        EXPECT_EQ(keys.texts, QStringList({"DELETE PURCHASE BILL NO 1 OF LAB MART ?"}));
        EXPECT_EQ(keys.defaultButtons, QStringList({"No"}));
    }
    closeScreens();
    FRMBILLD *bd = billDelete();
    {
        ModalKeys keys;
        press(bd->Command6);
        EXPECT_EQ(keys.texts, QStringList({"DELETE BILL"}));
        EXPECT_EQ(keys.defaultButtons, QStringList({"No"}));
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(DestructiveQuestions, aBareEnterOnEachQuestionDeletesNothing)
{
    // A known DPASS and the SADM login let the register screen's password step pass, so Command4
    // reaches its question.
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("pw")}));
    logInAs("SADM");
    struct Case {
        const char *what;
        std::function<void()> ask;
    };
    const std::vector<Case> cases{
        {"data clear", [this] { press(dataClear()->Command2); }},
        {"purchase delete", [this] { press(purchase()->Command5); }},
        {"register clear data",
         [] {
             auto *s = openScreen<FRMSTOCK>();
             pressF(s->TXTDT1, 10);
             s->TXTPASS->setText("pw");
             pressEnter(s->TXTPASS);
             press(s->Command4);
         }},
        {"bill delete", [this] { press(billDelete()->Command6); }},
        {"record purge",
         [] {
             auto *s = openScreen<FRMDELREC>();
             press(s->Command1);
         }},
    };
    // answerDefault makes the scripted responder take each question's default. Every case must ask
    // exactly one question, marked default No, with nothing unexpected and all tables unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        responder.clear();
        responder.answerDefault();
        c.ask();
        EXPECT_EQ(responder.questions.size(), 1);
        EXPECT_EQ(responder.defaultNoQuestions, responder.questions);
        EXPECT_TRUE(responder.unexpected.isEmpty());
        EXPECT_EQ(everything(), before);
        closeScreens();
    }
}
