#include "billing_save/billing_fixture.h"

#include "billing/bill_cancel.h"
#include "common/screens.h"
#include "common/ui.h"
#include "layouts/output.h"
#include "support/keys.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace billing;

namespace {

class BillCancelScreen : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
    }

    // A bill of `lines` priced lines whose test codes run backwards.
    void saveBill(qint64 billNo, int lines, const QString &name, const QString &charge = "50")
    {
        BillDraft d = newBill(name);
        d.TXTCOL_CH = charge;
        d.txtkot = QString::number(billNo);
        d.TXTREF = QString::number(billNo);
        d.lines.clear();
        for (int i = 1; i <= lines; ++i) {
            BillLine l = line(QStringLiteral("%1 TEST %2").arg(name).arg(i), "100");
            l[COL_T_CODE] = QString::number(100 - i);
            d.lines.push_back(l);
        }
        d.lines.push_back(line("", ""));
        d.LBLTOT = QString::number(lines * 100);
        d.txtdisp = "0";
        d.LBLDISTOT = QString::number(lines * 100 + 50);
        ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    }

    void lookUp(rm *s, const QString &number)
    {
        s->txtkot->setFocus();
        s->txtkot->setText(number);
        pressEnter(s->txtkot);
        flushEvents();
    }

};

TEST_F(BillCancelScreen, LooksUpCancelsAndPreviewsWithTheRemark)
{
    saveBill(1, 5, "FIVE");
    saveBill(2, 2, "TWO");
    rm *s = openScreen<rm>();
    EXPECT_EQ(s->windowTitle(), "CANCELL");
    EXPECT_EQ(s->grid->MF2->cols(), 10);
    EXPECT_EQ(s->grid->MF2->textMatrix(0, 5), "TS_CODE");
    EXPECT_EQ(s->grid->MF2->textMatrix(0, 6), "");
    EXPECT_EQ(s->Command3->text(), "CANCEL");
    EXPECT_EQ(focused(), s->txtkot);

    lookUp(s, "1");
    EXPECT_EQ(focused(), s->Command6);
    EXPECT_EQ(s->txtname->text(), "FIVE");
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "FIVE TEST 5");   // test-code order
    EXPECT_EQ(s->grid->MF2->textMatrix(5, 1), "FIVE TEST 1");
    // A 2-line bill after it shows two lines, nothing of the first.
    lookUp(s, "2");
    EXPECT_EQ(s->txtname->text(), "TWO");
    EXPECT_EQ(s->grid->MF2->textMatrix(2, 1), "TWO TEST 1");
    EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "");
    EXPECT_EQ(s->LBLTOT->text(), "200.00");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // CANCEL marks the lines; the amounts stay.
    responder.answer({true});
    s->Command3->click();
    EXPECT_EQ(responder.questions, QStringList{"CANCELLATION CONFIRMED"});
    EXPECT_EQ(responder.messages, QStringList{"BILL IS CANCELLED SUCCESSFULY"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 2 AND RPT_REM = 'CANCELLED' AND AMOUNT = 100"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND RPT_REM = 'CANCELLED'"), 0);

    // The preview shows the remark.
    s->Command6->click();
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString text = pdfText(rpt::printedPdfFiles()[0]);
    EXPECT_TRUE(text.contains("CANCELLED")) << text.toStdString();
    EXPECT_TRUE(text.contains("TWO TEST 1"));
    EXPECT_TRUE(text.contains(QRegularExpression("BILL No. :\\s+2\\s")));   // the bill number alone
    for (const char *absent : {"HOSPITAL ROAD", "AGE :"})
        EXPECT_FALSE(text.contains(absent)) << absent;
}

// A loaded bill paints no cell of the rows below its lines; its preview
// shows the collection charge with its figure, or no caption for it.
TEST_F(BillCancelScreen, LoadPaintsNoEmptyRowAndPreviewShowsTheChargeWithItsFigure)
{
    saveBill(1, 2, "CHARGED");
    saveBill(2, 2, "PLAIN", "0");
    rm *s = openScreen<rm>();
    int previews = 0;
    for (const auto &[number, charge] : {std::pair{"1", "Collection Charge\\s+50\\s"}, {"2", ""}}) {
        lookUp(s, number);
        const FlexGrid *g = s->grid->MF2;
        for (int r = 3; r < 12; ++r)
            for (int c = 1; c < g->cols(); ++c)
                EXPECT_NE(g->cellBackColour(r, c), FOCUS_COLOUR) << number << " row " << r << " col " << c;
        s->Command6->click();
        ASSERT_EQ(rpt::printedPdfFiles().size(), ++previews);
        const QString text = pdfText(rpt::printedPdfFiles().last());
        if (*charge)
            EXPECT_TRUE(text.contains(QRegularExpression(charge))) << text.toStdString();
        else
            EXPECT_FALSE(text.contains("Collection Charge")) << text.toStdString();
    }
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// A date typed into the date box is read as a short date and written into
// it; Enter there goes on to the name.
TEST_F(BillCancelScreen, TypedDate)
{
    rm *s = openScreen<rm>();
    s->TXTRDT->setFocus();
    typeText(s->TXTRDT, "0");
    ASSERT_TRUE(s->TXTRDTW->isVisible());
    EXPECT_FALSE(s->TXTRDT->isVisible());
    typeText(s->TXTRDTW, "5-03-2024");
    pressEnter(s->TXTRDTW);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(s->TXTRDT->text(), "05/03/2024");
    EXPECT_TRUE(s->TXTRDT->isVisible());
    EXPECT_EQ(focused(), s->txtname);
    responder.clear();
    s->TXTRDT->setFocus();
    typeText(s->TXTRDT, "3");
    typeText(s->TXTRDTW, "1/02/2024");
    pressEnter(s->TXTRDTW);
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(s->TXTRDT->text(), "05/03/2024");
    s->TXTRDTW->setText("");
    typeText(s->TXTRDTW, "01/01/2025");
    pressEnter(s->TXTRDTW);
    EXPECT_EQ(s->TXTRDT->text(), "01/01/2025");
    pressEnter(s->TXTRDT);
    EXPECT_EQ(focused(), s->txtname);
}

// The paid amount of a found bill shows with two decimals, in the box and
// on the preview.
TEST_F(BillCancelScreen, PaidAmountShowsWithTwoDecimals)
{
    for (const auto &[paid, shown] : {std::pair{"500", "500.00"}, {"0", ".00"}}) {
        BillDraft d = newBill("PAID");
        d.txtpay = paid;
        ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
        rm *s = openScreen<rm>();
        lookUp(s, d.txtkot);
        EXPECT_EQ(s->txtpay->text(), QString(shown)) << paid;
        s->Command6->click();
        ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
        const QString text = pdfText(rpt::printedPdfFiles().last());
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Amount Paid\\s+%1\\s").arg(QRegularExpression::escape(shown)))))
            << paid << text.toStdString();
        s->close();
        flushEvents();
    }
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(BillCancelScreen, NumberNotFoundCannotBeCancelled)
{
    saveBill(1, 3, "KEEP");
    const QStringList before = dump(1);
    rm *s = openScreen<rm>();
    lookUp(s, "1");
    for (const char *number : {"9", "0 OR 1=1", ""}) {
        responder.clear();
        lookUp(s, number);
        EXPECT_EQ(responder.messages, QStringList{"BILL/REG. NO NOT FOUND"}) << number;
        EXPECT_EQ(s->txtname->text(), "") << number;
        EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "") << number;
        responder.clear();
        responder.answer({true});
        s->Command3->click();
        EXPECT_TRUE(responder.questions.isEmpty()) << number;
        EXPECT_EQ(responder.messages, QStringList{"CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"}) << number;
        responder.clear();
    }
    EXPECT_EQ(dump(1), before);

    // A failing cancel changes nothing and says why.
    lookUp(s, "1");
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_rm BEFORE UPDATE ON SALES "
                                         "BEGIN SELECT RAISE(ABORT, 'busy'); END"));
    responder.clear();
    responder.answer({true});
    s->Command3->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT CANCELLED. ERROR "));
    EXPECT_EQ(dump(1), before);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_rm"));
}

// The bill-number box typed over and CANCEL or PRINT PREVIEW pressed before
// its look-up ran (a click away from the box): the typed bill is looked up
// and shown, once, and nothing is cancelled or previewed; the bill shown
// before is never the one cancelled.
TEST_F(BillCancelScreen, TypedOverNumberIsLookedUpBeforeAnyCancel)
{
    saveBill(1, 2, "FIRST");
    saveBill(2, 3, "SECOND");
    rm *s = openScreen<rm>();
    for (const bool focusMoved : {false, true}) {
        for (const char *button : {"Command3", "Command6"}) {
            SCOPED_TRACE(std::string(button) + (focusMoved ? " focus moved" : ""));
            lookUp(s, "1");
            ASSERT_EQ(s->txtname->text(), "FIRST");
            QPushButton *b = s->findChild<QPushButton *>(button);
            s->txtkot->setFocus();
            s->txtkot->setText("2");
            if (focusMoved)
                b->setFocus();   // the look-up is put off to the loop's next turn
            responder.clear();
            responder.answer({true});
            const qsizetype previews = rpt::printedPdfFiles().size();
            b->click();
            flushEvents();
            EXPECT_TRUE(responder.questions.isEmpty());
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(s->txtname->text(), "SECOND");
            EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "SECOND TEST 1");
            EXPECT_EQ(rpt::printedPdfFiles().size(), previews);
            EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE RPT_REM = 'CANCELLED'"), 0);
        }
    }
    // A number not found, typed over and clicked away from: said once.
    s->txtkot->setFocus();
    s->txtkot->setText("9");
    s->Command3->setFocus();
    responder.clear();
    responder.answer({true});
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"BILL/REG. NO NOT FOUND"});
    EXPECT_TRUE(responder.questions.isEmpty());

    // The bill looked up is the one CANCEL then marks.
    lookUp(s, "2");
    responder.clear();
    responder.answer({true});
    s->Command3->click();
    EXPECT_EQ(responder.messages, QStringList{"BILL IS CANCELLED SUCCESSFULY"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 2 AND RPT_REM = 'CANCELLED'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1 AND RPT_REM = 'CANCELLED'"), 0);
}

} // namespace
