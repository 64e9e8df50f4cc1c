// The front desk by keys on the new-bill screen: the typed test is the billed
// test, the row check, the bill's message and the due's form.
#include "billing/bill_entry.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "common/sms.h"
#include "support/fixture.h"
#include "support/http_recorder.h"
#include "support/keys.h"
#include "support/sms_gateway.h"
#include "support/sms_panel.h"

#include <QPushButton>
#include <QTextEdit>

#include <QListWidget>
#include <gtest/gtest.h>

using namespace billing;

namespace {

class FrontDesk : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        resetSettings();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        const char *ins = "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                          "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                          "TEST_PLACE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        int code = 1;
        for (auto [name, price, shortDes] : {std::tuple{"BLOOD SUGAR FASTING", 60, "BLOOD SUGAR FASTING"},
                                             {"BLOOD SUGAR PP", 60, "BLOOD SUGAR PP"},
                                             {"HAEMOGLOBIN", 100, "HAEMOGLOBIN"},
                                             {"SERUM BILIRUBIN", 150, "SERUM BILIRUBIN"},
                                             {"SGPT", 150, "SGPT"},
                                             {"TOTAL AND DIFFERENTIAL COUNT", 120, "TOTAL AND DIFFERENTIAL COUNT"}}) {
            QString error;
            ASSERT_TRUE(db::exec(db::File::Data, ins,
                                 {name, QString("C%1").arg(code), price, price, price, QString::number(code), "1",
                                  "Single", code, 1, "BIOCHEMISTRY", "BIO", "1", shortDes, "IN SIDE"},
                                 &error))
                << error.toStdString();
            ++code;
        }
    }

    FRMBILL *open()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        s->TXTSAMP->setText("GENERAL");
        s->txtname->setText("ASHA");
        s->grid->MF2->setFocus();
        s->grid->MF2->setCurrentCell(1, 1);
        return s;
    }

    // Types a test's name on the grid's current name cell and takes it with Enter.
    void bill(FRMBILL *s, const QString &typed)
    {
        typeText(s->grid->MF2, typed.left(1));
        typeText(s->grid->TEXT2, typed.mid(1));
        pressEnter(s->grid->TEXT2);
    }
    QString name(FRMBILL *s, int row) { return s->grid->MF2->textMatrix(row, COL_TEST_NAME); }
};

} // namespace

TEST_F(FrontDesk, TypedTestIsTheBilledTestFirstEntryIncluded)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    typeText(g, "b");
    typeText(s->grid->TEXT2, "lood sugar f");
    ASSERT_TRUE(s->grid->List1->currentItem());
    EXPECT_EQ(s->grid->List1->currentItem()->text(), "BLOOD SUGAR FASTING");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(name(s, 1), "BLOOD SUGAR FASTING");
    pressKey(g, Qt::Key_Down);
    bill(s, "blood sugar p");
    EXPECT_EQ(name(s, 2), "BLOOD SUGAR PP");
    pressKey(g, Qt::Key_Down);
    bill(s, "BLOOD SUGAR F");
    EXPECT_EQ(name(s, 3), "BLOOD SUGAR FASTING");

    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const auto rows = readBack::rows(db::File::Data, "SELECT ITEM FROM SALES ORDER BY SL");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0].toString(), "BLOOD SUGAR FASTING");
    EXPECT_EQ(rows[1][0].toString(), "BLOOD SUGAR PP");
    EXPECT_EQ(rows[2][0].toString(), "BLOOD SUGAR FASTING");
}

TEST_F(FrontDesk, RowCheckOnlyBelowAnEmptyLine)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    bill(s, "haem");
    pressKey(g, Qt::Key_Down);
    bill(s, "sgpt");
    pressKey(g, Qt::Key_Down);
    ASSERT_EQ(g->row(), 3);
    // Line 3: "bl", Down into the list, Up twice to its first entry, Enter.
    typeText(g, "b");
    typeText(s->grid->TEXT2, "l");
    pressKey(s->grid->TEXT2, Qt::Key_Down);
    ASSERT_EQ(focused(), s->grid->List1);
    pressKey(s->grid->List1, Qt::Key_Up);
    pressKey(s->grid->List1, Qt::Key_Up);
    pressEnter(s->grid->List1);
    EXPECT_EQ(name(s, 3), "BLOOD SUGAR FASTING");
    // The list's Enter goes on to line 4: a key there is a test name, not a gap.
    ASSERT_EQ(g->row(), 4);
    typeText(g, "e");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(s->grid->TEXT2->isVisible());
    pressEsc(s->grid->TEXT2);
    // Two lines further down, line 5 holds no test: the key is refused there.
    g->setCurrentCell(6, 1);
    typeText(g, "s");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_EQ(responder.messages.last(), "INVALID SL.NO4");
    EXPECT_EQ(g->row(), 5);
    EXPECT_EQ(name(s, 4), "");
}

TEST_F(FrontDesk, MessageListsTheTestsTheBillHolds)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    typeText(s->txtname, "");
    s->txtname->setFocus();
    pressEnter(s->txtname);   // the greeting
    g->setFocus();
    g->setCurrentCell(1, 1);
    for (const char *t : {"haem", "serum", "sgpt", "total"}) {
        bill(s, t);
        pressKey(g, Qt::Key_Down);
    }
    // F7 removes SERUM BILIRUBIN; HAEMOGLOBIN on line 1 is replaced.
    g->setCurrentCell(2, 1);
    pressKey(g, Qt::Key_F7);
    g->setCurrentCell(1, 1);
    g->setTextMatrix(1, COL_TEST_NAME, "");
    bill(s, "blood sugar f");
    EXPECT_EQ(name(s, 1), "BLOOD SUGAR FASTING");
    const QString greeting = "Hi ASHA thanks for choosing  your Lab Id/ Ref. No. 1 - ";
    EXPECT_EQ(s->TXT_MSG->toPlainText(), greeting + "BLOOD SUGAR FASTING, SGPT, TOTAL AND DIFFERENTIAL COUNT");
    responder.answer({false});
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT ITEM FROM SALES").size(), 3u);
}

// The patient's name corrected after the tests were billed: Enter in the name
// box writes the greeting again, and the tests still follow it.
TEST_F(FrontDesk, CorrectedNameKeepsTheTestsInTheMessage)
{
    FRMBILL *s = open();
    FlexGrid *g = s->grid->MF2;
    s->txtname->setFocus();
    pressEnter(s->txtname);   // the greeting
    g->setFocus();
    g->setCurrentCell(1, 1);
    bill(s, "haem");
    pressKey(g, Qt::Key_Down);
    bill(s, "sgpt");
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "Hi ASHA thanks for choosing  your Lab Id/ Ref. No. 1 - HAEMOGLOBIN, SGPT");

    s->txtname->setFocus();
    s->txtname->selectAll();
    typeText(s->txtname, "ASHA DEVI");
    pressEnter(s->txtname);
    EXPECT_EQ(s->TXT_MSG->toPlainText(),
              "Hi ASHA DEVI thanks for choosing  your Lab Id/ Ref. No. 1 - HAEMOGLOBIN, SGPT");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// SEND SMS with the message box emptied by CLEAR MESSAGE BOX, or holding
// blanks alone: nothing is posted and the operator is told; a message with
// text goes out once.
TEST_F(FrontDesk, SendSmsPostsNoEmptyMessage)
{
    HttpRecorder gateway;
    gateway.reply(200, "3763646c3058313530393138");
    ASSERT_TRUE(setSmsGateway(gateway.baseUrl(), "KEY0123456789"));
    FRMBILL *s = open();
    s->txtmob->setText("9876543210");
    s->cmd_clear->click();
    ASSERT_EQ(s->TXT_MSG->toPlainText(), "");
    expectBlankMessagesNotSent(s, responder, gateway);
    responder.clear();
    s->TXT_MSG->setPlainText("Hi ASHA");
    s->SEND->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{" MESSAGE SEND SUCCESSFULLY"});
    EXPECT_EQ(gateway.requests().size(), 1u);
}
