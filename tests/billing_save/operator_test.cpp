/*
 * Drives the bill screen FRMBILL the way the front desk does, with key presses, typed text and
 * button clicks, then checks what was stored, what was printed to PDF and how the screen resets.
 * BillOperatorTest adds VITAMIN D, a doctor and a title to the masters on top of QUARTZ PROFILE,
 * and turns on three settings before each case. The responder answers the print questions in order
 * and collects every message, so each case can assert that nothing unexpected was asked or shown.
 * header(), typeTest() and toChargeBox() are the shared steps the later cases build on.
 */
#include "billing_fixture.h"

#include "billing/bill_entry.h"
#include "common/screens.h"
#include "support/keys.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

using namespace billing;

namespace {

class BillOperatorTest : public BillQuartzTest {
protected:
    void SetUp() override
    {
        BillQuartzTest::SetUp();
        // If the parent's setup failed fatally, the PDF folder or QUARTZ PROFILE is missing, so
        // the rest is skipped.
        if (HasFatalFailure())
            return;
        // VITAMIN D carries code 99901, which the grid finds when the code is typed or scanned;
        // its 1200 price and OUTSIDE place feed the total and the out amount.
        ASSERT_TRUE(addListTest({"VITAMIN D", "99901", 1200, 1000, 900, "9", "3", "Single", 9, 1, "SPECIAL", "SPL",
                                 "4", "VITD", "OUTSIDE"}));
        // This doctor lets "ram" in the doctor box complete to "Dr. RAMESH".
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('RAMESH', 'Dr.', 10)"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO GN_MAST (GN_CODE, GN_NAME, GN_SL) VALUES ('F', 'Mrs. ', 1)"));
        setSetting("D_REQ_P", 1);
        setSetting("D_BARCODE_EN", 1);
        setSetting("D_OTH_FLD_RPT", 1);
    }
};

// The front desk bills a visit, prints the bill and the long slip, and the
// screen is ready for the next patient.
TEST_F(BillOperatorTest, BillEntryToPrintedBill)
{
    // The tables are empty, so a fresh screen proposes bill 1.
    FRMBILL *s = openScreen<FRMBILL>();
    ASSERT_EQ(s->txtkot->text(), "1");
    FlexGrid *g = s->grid->MF2;

    // Enter moves focus from box to box: date, reference, mobile.
    pressEnter(s->TXTRDT);
    ASSERT_EQ(focused(), s->TXTREF);
    pressEnter(s->TXTREF);
    ASSERT_EQ(focused(), s->txtmob);
    // Once the reference is left, the UHID begins with "1", today as ddMMyyyy and the reference
    // "1", the layout BAR_CODE_CAL builds.
    EXPECT_TRUE(s->TXTUHID->text().startsWith("1" + today().left(2) + today().mid(3, 2) + today().right(4) + "1"));
    typeText(s->txtmob, "9876543210");
    pressEnter(s->txtmob);
    // Enter on the sample box leaves GENERAL in it.
    pressEnter(s->TXTSAMP);
    ASSERT_EQ(s->TXTSAMP->text(), "GENERAL");
    s->txtmr->setText("Mrs. ");
    s->txtname->setFocus();
    typeText(s->txtname, "SITA DEVI");
    pressEnter(s->txtname);
    typeText(s->txtage, "34");
    s->txtyfm->setText("Yrs./F");
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "ram");
    pressEnter(s->TXTINV);
    ASSERT_EQ(s->TXTINV->text(), "Dr. RAMESH");

    // The first key in a grid cell opens the editor TEXT2; the rest is typed there, and Enter
    // takes the matching test.
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    // Down moves to row 2, where "9" plus "9901" makes the code 99901: VITAMIN D, so the total is
    // 100 + 1200 = 1300.00.
    pressKey(g, Qt::Key_Down);
    typeText(g, "9");
    typeText(s->grid->TEXT2, "9901");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(s->LBLTOT->text(), "1300.00");

    // F2 jumps from the grid to the discount box; passing discount and charge with Enter leaves
    // both at 0, so paying 1000 leaves 300.00 due.
    pressF(g, 2);
    ASSERT_EQ(focused(), s->txtdisp);
    pressEnter(s->txtdisp);
    pressEnter(s->TXTCOL_CH);
    s->txtpay->clear();
    typeText(s->txtpay, "1000");
    pressEnter(s->txtpay);
    ASSERT_EQ(s->lbldue->text(), "300.00");

    // The three answers are used in the order the questions come; the two files that result are
    // the bill, then the long slip.
    responder.answer({true, true, true});   // PRINT BILL, slip, long slip
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.unexpected.isEmpty());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Stored.
    const auto lines = readBack::rows(db::File::Data, "SELECT SL, ITEM, AMOUNT, WT_NAME, DR_NAME, DMBN, DUHID, USER_PASS "
                                                "FROM SALES WHERE BILL_NO = 1 ORDER BY SL");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(db::text(lines[0][1]), "QUARTZ PROFILE");
    EXPECT_EQ(db::text(lines[1][1]), "VITAMIN D");
    EXPECT_EQ(lines[1][2].toDouble(), 1200);
    EXPECT_EQ(db::text(lines[0][3]), "SITA DEVI");
    EXPECT_EQ(db::text(lines[0][4]), "Dr. RAMESH");
    EXPECT_EQ(db::text(lines[0][5]), "9876543210");
    const QString uhid = db::text(lines[0][6]);
    EXPECT_FALSE(uhid.trimmed().isEmpty());
    EXPECT_EQ(db::text(lines[0][7]), "");
    const auto sum = readBack::rows(db::File::Data, "SELECT NET_AMOUNT, PAYMENT, DUES, D_OUT_AMT FROM DSALE WHERE BILL_NO = 1");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0][0].toInt(), 1300);
    EXPECT_EQ(sum[0][1].toInt(), 1000);
    EXPECT_EQ(sum[0][2].toDouble(), 300);
    // The out amount is 1200, the price of the OUTSIDE test VITAMIN D.
    EXPECT_EQ(sum[0][3].toDouble(), 1200);

    // Printed: the bill and the long slip.
    const QStringList files = rpt::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    const QString bill = pdfText(files[0]);
    for (const char *expected : {"SITA DEVI", "Dr. RAMESH", "QUARTZ PROFILE", "VITAMIN D", "1300.00", "1000",
                                 "Amount Due", "300.00"})
        EXPECT_TRUE(bill.contains(expected)) << expected << "\n" << bill.toStdString();
    EXPECT_EQ(pdfImages(files[0]), 1);   // the UHID barcode
    const QString slip = pdfText(files[1]);
    EXPECT_TRUE(slip.contains("Test Description"));
    EXPECT_TRUE(slip.contains("Mrs. SITA DEVI"));
    EXPECT_TRUE(slip.contains("VITAMIN D"));

    // Ready for the next bill.
    EXPECT_EQ(s->txtkot->text(), "2");
    EXPECT_EQ(s->TXTREF->text(), "2");
    EXPECT_EQ(s->txtname->text(), "");
    EXPECT_EQ(g->textMatrix(1, 1), "");
    EXPECT_TRUE(g->isEnabled());
}

// PRINT PREVIEW on the print-database route prints the copy with the amount in words.
TEST_F(BillOperatorTest, PreviewThroughThePrintDatabase)
{
    // With D_BILL_NETWORK on, the preview goes through the print database, where the amount in
    // words is stored; the preview also saves, so the number moves to 2.
    setSetting("D_BILL_NETWORK", 1);
    FRMBILL *s = openScreen<FRMBILL>();
    s->txtname->setText("ANU");
    s->TXTSAMP->setText("GENERAL");
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(s->LBLTOT->text(), "100.00");
    responder.answer({true});
    s->Command6->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(db::text(readBack::scalar(db::File::Print, "SELECT AMT_WORDS FROM SALES")), "Rupees One Hundred Only.");
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(pdfText(rpt::printedPdfFiles()[0]).contains("Rupees One Hundred Only."));
    EXPECT_EQ(s->txtkot->text(), "2");
}

// Helpers for the bill-screen cases below: a header, and a test typed into
// the name cell of the first empty line.
void header(FRMBILL *s, const QString &name)
{
    s->txtname->setText(name);
    s->TXTSAMP->setText("GENERAL");
}

void typeTest(FRMBILL *s, const QString &typed)
{
    FlexGrid *g = s->grid->MF2;
    // Rows are scanned from 1 until the first empty name cell.
    int row = 1;
    while (!g->textMatrix(row, 1).isEmpty())
        ++row;
    g->setFocus();
    g->setCurrentCell(row, 1);
    // The first character goes to the grid to open TEXT2, the rest into TEXT2, as when an operator
    // starts typing in a cell.
    typeText(g, typed.left(1));
    typeText(s->grid->TEXT2, typed.mid(1));
    pressEnter(s->grid->TEXT2);
}

// F2 from the grid, then Enter through the discount box to the charge box.
void toChargeBox(FRMBILL *s)
{
    // An ASSERT in a void helper only returns from the helper; the calling case carries on after
    // it fails.
    pressF(s->grid->MF2, 2);
    pressEnter(s->txtdisp);
    ASSERT_EQ(focused(), s->TXTCOL_CH);
}

// PRINT PREVIEW and PRINT on a bill without a priced line: refused, nothing
// written, and the number stays for the next bill.
TEST_F(BillOperatorTest, EmptyBillIsRefusedWithNothingWritten)
{
    FRMBILL *s = openScreen<FRMBILL>();
    header(s, "ANU");
    // Preview and print both refuse: one message, no question, no row, and the number and the name
    // are kept.
    for (QPushButton *b : {s->Command6, s->Command3}) {
        responder.clear();
        b->click();
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1) << b->objectName().toStdString();
        EXPECT_EQ(responder.messages[0], "THE BILL HAS NO TEST WITH AN AMOUNT: NOTHING IS SAVED");
        EXPECT_TRUE(responder.questions.isEmpty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 0);
        EXPECT_EQ(s->txtkot->text(), "1");
        EXPECT_EQ(s->txtname->text(), "ANU");
    }
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

    // With a test the same bill saves under number 1.
    typeTest(s, "quartz");
    responder.clear();
    // Both questions answered no: nothing is printed, yet the bill is saved and the number moves
    // to 2.
    responder.answer({false, false});   // PRINT BILL, slip
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 1"), 1);
    EXPECT_EQ(s->txtkot->text(), "2");
}

// The collection charge belongs to one bill: the next bill starts at 0.
TEST_F(BillOperatorTest, CollectionChargeIsResetForEachBill)
{
    FRMBILL *s = openScreen<FRMBILL>();
    header(s, "FIRST");
    typeTest(s, "quartz");
    toChargeBox(s);
    // The charge box starts at "0"; typed text replaces it, and Enter shows 50.00 in the label.
    EXPECT_EQ(s->TXTCOL_CH->text(), "0");
    typeText(s->TXTCOL_CH, "50");
    EXPECT_EQ(s->TXTCOL_CH->text(), "50");
    pressEnter(s->TXTCOL_CH);
    EXPECT_EQ(s->LBLCOL_CH->text(), "50.00");
    responder.answer({false, false});
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 1"), 1);
    EXPECT_EQ(db::number(readBack::scalar(db::File::Data, "SELECT DISTINCT D_COL_CH FROM SALES WHERE BILL_NO = 1")), 50);

    // After a save the charge box is back to "0" with its label and TXT_SALES_PER empty, so the
    // second bill stores charge 0 and net 100, QUARTZ PROFILE alone.
    EXPECT_EQ(s->TXTCOL_CH->text(), "0");
    EXPECT_EQ(s->LBLCOL_CH->text(), "");
    EXPECT_EQ(s->TXT_SALES_PER->text(), "");
    header(s, "SECOND");
    typeTest(s, "quartz");
    responder.answer({false, false});
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(db::number(readBack::scalar(db::File::Data, "SELECT DISTINCT D_COL_CH FROM SALES WHERE BILL_NO = 2")), 0);
    EXPECT_EQ(db::number(readBack::scalar(db::File::Data, "SELECT NET_AMOUNT FROM DSALE WHERE BILL_NO = 2")), 100);
}

// Typing into the paid box replaces its "0": 500 is stored and printed as 500.
TEST_F(BillOperatorTest, PaidTypedOverTheZeroIsFiveHundred)
{
    FRMBILL *s = openScreen<FRMBILL>();
    header(s, "PAYER");
    typeTest(s, "quartz");
    toChargeBox(s);
    pressEnter(s->TXTCOL_CH);
    ASSERT_EQ(focused(), s->txtpay);
    ASSERT_EQ(s->txtpay->text(), "0");
    typeText(s->txtpay, "500");
    EXPECT_EQ(s->txtpay->text(), "500");
    pressEnter(s->txtpay);
    // A refund of 500 − 100 = 400.00 shows that the typed text replaced the "0".
    EXPECT_EQ(s->lblrefund->text(), "400.00");
    responder.answer({true, false});   // PRINT BILL yes, no slip
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(db::number(readBack::scalar(db::File::Data, "SELECT PAYMENT FROM DSALE WHERE BILL_NO = 1")), 500);
    ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
    const QString bill = pdfText(rpt::printedPdfFiles()[0]);
    // The printed Amount Paid line must end in 500, and "0500" must appear nowhere on the bill.
    const QString paidLine = bill.split('\n').filter("Amount Paid").value(0);
    EXPECT_TRUE(paidLine.simplified().endsWith("Amount Paid 500")) << bill.toStdString();
    EXPECT_FALSE(bill.contains("0500"));
}

// A slip in a test name takes the entry matched so far; a scanned code that
// is no test is still "BARCODE NOT FOUND".
TEST_F(BillOperatorTest, TypingSlipTakesTheMatchedTestScannedCodeIsChecked)
{
    FRMBILL *s = openScreen<FRMBILL>();
    header(s, "SLIP");
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    // "h" plus "aem" selects a list entry containing HAEM; the extra "x" matches nothing, but
    // Enter still takes that entry without a message.
    typeText(g, "h");
    typeText(s->grid->TEXT2, "aem");
    ASSERT_TRUE(s->grid->List1->currentItem());
    const QString matched = s->grid->List1->currentItem()->text();
    ASSERT_TRUE(matched.contains("HAEM")) << matched.toStdString();
    typeText(s->grid->TEXT2, "x");
    pressEnter(s->grid->TEXT2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(g->textMatrix(1, 1), matched);

    // "qu" matches QUARTZ PROFILE, "99" after it is part of a code.
    for (const char *scanned : {"qu99", "77777"}) {
        responder.clear();
        // Each unknown code gives exactly one message and leaves row 2 empty.
        typeTest(s, scanned);
        ASSERT_EQ(responder.messages.size(), 1) << scanned;
        EXPECT_EQ(responder.messages[0], "BARCODE NOT FOUND") << scanned;
        EXPECT_EQ(g->textMatrix(2, 1), "") << scanned;
    }
    // A known code is found whole.
    responder.clear();
    typeTest(s, "99901");
    EXPECT_EQ(g->textMatrix(2, 1), "VITAMIN D");
}

// Each number box and cell refuses what its column cannot hold: a message,
// the bill kept on the screen, nothing stored.
TEST_F(BillOperatorTest, OutOfRangeBoxesAreRefused)
{
    // The cases mix text too long to hold, negative values and non-numbers ("5OO" uses the letter
    // O).
    const QString twenty = "99999999999999999999";
    struct Case {
        const char *box;   // a money box, or "QTY" / "RATE" / "AMOUNT" of line 1
        QString text;
    };
    const std::vector<Case> cases = {
        {"txtpay", twenty}, {"txtpay", "-500"}, {"txtpay", "5OO"}, {"TXTCOL_CH", twenty}, {"TXTCOL_CH", "1e39"},
        {"txtdisp", "1e39"}, {"txtdisp", "-10"}, {"LBLTOT", twenty},
        {"QTY", twenty}, {"QTY", "-2"}, {"RATE", twenty}, {"RATE", "-100"}, {"AMOUNT", "1e39"}, {"AMOUNT", "-1"},
        {"QTY", "10000"}, {"RATE", "99999999"},   // 1 x 99999999 is fine alone, with another line too much
        {"TXTREF", twenty}, {"TXTREF", "7X"},
    };
    FRMBILL *s = openScreen<FRMBILL>();
    FlexGrid *g = s->grid->MF2;
    for (const Case &c : cases) {
        const std::string what = std::string(c.box) + " " + c.text.toStdString();
        // Each case starts from a cleared screen with fresh numbers and two QUARTZ PROFILE lines
        // totalling 200.00.
        s->CLEAR_FIELDS();
        s->BILLGEON();
        header(s, "RANGE");
        typeTest(s, "quartz");
        typeTest(s, "quartz");
        ASSERT_EQ(s->LBLTOT->text(), "200.00") << what;
        responder.clear();
        const QString box = QString::fromLatin1(c.box);
        // Columns 2, 3 and 4 are QTY, RATE and AMOUNT; 0 means a named line edit.
        const int col = box == "QTY" ? 2 : box == "RATE" ? 3 : box == "AMOUNT" ? 4 : 0;
        if (col) {
            g->setFocus();
            g->setCurrentCell(1, col);
            typeText(g, c.text.left(1));
            ASSERT_TRUE(s->grid->TEXT2->isVisible()) << what;
            typeText(s->grid->TEXT2, c.text.mid(1));
            pressEnter(s->grid->TEXT2);
            ASSERT_EQ(responder.messages.size(), 1) << what;
            // A refused cell keeps its value (quantity 1, rate and amount 100) and the total stays
            // 200.00; Escape then closes the editor for the next case.
            EXPECT_EQ(g->textMatrix(1, col), col == 4 ? "100" : col == 3 ? "100" : "1") << what;
            EXPECT_EQ(s->LBLTOT->text(), "200.00") << what;
            pressKey(s->grid->TEXT2, Qt::Key_Escape);
        } else {
            auto *w = s->findChild<QLineEdit *>(box);
            ASSERT_TRUE(w) << what;
            w->setText(c.text);
            // LBLTOT is not entered with Enter; in every other box Enter refuses with one message
            // and keeps both the focus and the text.
            if (box != "LBLTOT") {
                w->setFocus();
                pressEnter(w);
                ASSERT_EQ(responder.messages.size(), 1) << what;
                EXPECT_EQ(focused(), w) << what;
                EXPECT_EQ(w->text(), c.text) << what;
                responder.clear();
            }
            // Print then refuses with one message and asks no question.
            s->Command3->click();
            flushEvents();
            ASSERT_EQ(responder.messages.size(), 1) << what;
            EXPECT_TRUE(responder.questions.isEmpty()) << what;
        }
        // Whatever was refused, nothing reached either table.
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 0) << what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 0) << what;
    }
}

} // namespace
