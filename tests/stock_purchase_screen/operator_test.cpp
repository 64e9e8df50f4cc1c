// A purchase bill as the store keeper enters it: from the utilities list's
// PURCHASE line, party, two raw materials typed, quantity, rate, F2,
// discount, GST, Enter; then the bill brought back by its number. And the
// stock that bill leaves, from a catalogue test "STOCK".
#include "app/main_window.h"
#include "app/startup.h"
#include "app/utilities_list.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "layouts/output.h"
#include "stock/purchase_screen.h"
#include "stock/stock_register_screen.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/program_fixture.h"
#include "support/render_pdf.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Seeds three raw materials priced 2, 40 and 3, sets the stored GST percent to 12, and stores bill
// 7, so the purchase screen offers 8 as the next number.
class PurchaseOperatorTest : public ProgramTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The program-ended state is cleared both before and after each test, so neither test sees
        // it set by the other.
        resetProgramEnded();
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SCHEEMR VALUES (1, 'ALCOHOL', 'ML', 2, 0, 0), "
                                             "(2, 'ALBUMIN REAGENT', 'ML', 40, 0, 0), (3, 'ACID', 'ML', 3, 0, 0)"));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE RPT SET VATP = 12"));
        // Bill 7 also serves the stock test: its one ACID at 3 is the quantity held before the
        // month.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, SL, ITEM, QTY, AMOUNT) VALUES "
                                             "(7, '2026-01-02', 1, 'ACID', 1, 3)"));
    }
    void TearDown() override
    {
        closeAll();
        resetProgramEnded();
        AppFolderTest::TearDown();
    }
};

} // namespace

TEST_F(PurchaseOperatorTest, fromThePurchaseLineToASavedBillAndBack)
{
    logInAs("ADM");
    openMainWindow();
    FRMUT *list = screens().show<FRMUT>();
    present(list);
    QListWidget *box = child<QListWidget>(list, "List1");
    ASSERT_TRUE(chooseLine(box, "  PURCHASE"));

    FRMPUR *s = screens().find<FRMPUR>();
    ASSERT_NE(s, nullptr);
    present(s);
    EXPECT_EQ(screens().find<FRMUT>(), nullptr);
    // One past the highest stored bill number, 7.
    EXPECT_EQ(s->txtkot->text(), "8");
    EXPECT_EQ(focused(), s->txtkot);

    enterOnFocus();   // to the date
    enterOnFocus();   // to the party
    typeIntoFocus("CITY REAGENTS");
    enterOnFocus();
    ASSERT_EQ(focused(), s->MF2);

    // "al" selects ALBUMIN REAGENT, "c" more selects ALCOHOL; 3 at 2.25.
    typeIntoFocus("alc");
    EXPECT_EQ(s->List1->currentItem()->text(), "ALCOHOL");
    enterOnFocus();
    // Picking fills quantity 1 and rate 2 from the SCHEEMR price, so the amount is 2.
    EXPECT_EQ(s->MF2->rowTexts(1).mid(1), QStringList({"ALCOHOL", "1", "2", "2", "ML"}));
    typeIntoFocus("3");
    enterOnFocus();
    typeIntoFocus("2.25");
    enterOnFocus();
    EXPECT_EQ(s->MF2->textMatrix(1, 4), "7");   // 6.75 + 0.1 rounds to 7
    enterOnFocus();
    enterOnFocus();
    // The first entry is found by typing too.
    typeIntoFocus("ac");
    EXPECT_EQ(s->List1->currentItem()->text(), "ACID");
    enterOnFocus();
    typeIntoFocus("10");
    // The rate is left at ACID's price 3, so the amount is 30; the next three Enters pass RATE,
    // AMOUNT and UNIT.
    enterOnFocus();
    enterOnFocus();
    enterOnFocus();
    enterOnFocus();
    // Gross is 7 plus 30.
    EXPECT_EQ(s->lbltot->text(), "37");
    // F2 leaves the grid for the discount box.
    pressF(focused(), 2);
    flushEvents();
    ASSERT_EQ(focused(), s->TXTDISP);
    typeIntoFocus("10");
    enterOnFocus();
    ASSERT_EQ(focused(), s->TXTTXP);
    // The GST box shows the percent stored in RPT by SetUp.
    EXPECT_EQ(s->TXTTXP->text(), "12");
    // Enter in the GST box saves the bill.
    enterOnFocus();

    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // After the save, the number moves on to 9 and focus returns to the date.
    EXPECT_EQ(s->txtkot->text(), "9");
    EXPECT_EQ(focused(), s->txtdt);
    EXPECT_EQ(s->TXTTXP->text(), "12");
    // 37 less 3.7 is 33.3, 33; GST 4.44 is 4: 37.
    const auto head = readBack::rows(db::File::Data, "SELECT WT_NAME, GROSS, DISCOUNT, SV_AMT, NET_AMOUNT FROM DPUR "
                                               "WHERE BILL_NO = 8");
    // Bill 8 must have exactly one head row.
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(db::text(head[0][0]), "CITY REAGENTS");
    EXPECT_DOUBLE_EQ(db::number(head[0][1]), 37);
    EXPECT_NEAR(db::number(head[0][2]), 3.7, 1e-6);
    EXPECT_DOUBLE_EQ(db::number(head[0][3]), 4);
    EXPECT_DOUBLE_EQ(db::number(head[0][4]), 37);

    // Back in the number box: 8 and Enter bring the bill back.
    s->txtkot->setFocus();
    // Selecting first makes the typed 8 replace the 9.
    s->txtkot->selectAll();
    typeIntoFocus("8");
    enterOnFocus();
    EXPECT_EQ(s->TXTNAME->text(), "CITY REAGENTS");
    // The stored amount 7 comes back rounded, beside the typed quantity and rate.
    EXPECT_EQ(s->MF2->rowTexts(1).mid(1), QStringList({"ALCOHOL", "3", "2.25", "7", "ML"}));
    EXPECT_EQ(s->MF2->rowTexts(2).mid(1), QStringList({"ACID", "10", "3", "30", "ML"}));
    EXPECT_EQ(s->LBLNETAMT->text(), "37.00");
}

TEST_F(PurchaseOperatorTest, stockRegisterFromACatalogueTestNamedStock)
{
    // Printing is sent to a temporary folder as PDF files, and the setting is cleared again once
    // the page is read.
    QTemporaryDir pdfs;
    ASSERT_TRUE(pdfs.isValid());
    rpt::setPrintToPdfFolder(pdfs.path());
    const QDate t = QDate::currentDate();
    // Dates fall on days of the current month, so they sit inside the range 1 to 28 typed below.
    const auto day = [&](int d) { return db::isoDate(QDate(t.year(), t.month(), d)); };
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TNMK WHERE TEST_NAME = 'STOCK'"));
    // The STOCK catalogue test, keyed K, is what puts the "K-STOCK" line in the utilities list.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY) VALUES ('STOCK', 902, 'K')"));
    // Two CBC tests use one ACID, so the four CBC sold below use 2.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO FRMU (item, qty, rm_name, rm_qty) VALUES ('CBC', 2, 'ACID', 1)"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, SL, ITEM, QTY, AMOUNT) VALUES "
                                         "(8, ?, 1, 'ACID', 20, 60)",
                         {day(2)}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, ITEM, QTY) VALUES (1, ?, 'CBC', 4)",
                         {day(3)}));
    logInAs("ADM");
    openMainWindow();
    FRMUT *list = screens().show<FRMUT>();
    present(list);
    QListWidget *box = child<QListWidget>(list, "List1");
    ASSERT_TRUE(chooseLine(box, "K-STOCK"));

    FRMSTOCK *s = screens().find<FRMSTOCK>();
    ASSERT_NE(s, nullptr);
    present(s);
    s->TXTDT1->setFocus();
    typeIntoFocus("1");
    enterOnFocus();   // the date taken, on to To
    typeIntoFocus("28");
    enterOnFocus();
    enterOnFocus();
    s->Option4->click();
    // Clicking Option4 must leave focus on Command1, whose Enter prints the register.
    ASSERT_EQ(focused(), s->Command1);
    pressEnter(focused());
    flushEvents();

    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // Exactly one PDF must have been printed.
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString page = pdfText(rpt::printedPdfFiles().front(), true).all().simplified();
    rpt::setPrintToPdfFolder({});
    EXPECT_TRUE(page.contains("STOCK DETAILS FROM " + s->TXTDT1->text())) << page.toStdString();
    // ACID: 1 held before the month, 20 bought, 4 tests use 2: 19 left at
    // 63 / 21 = 3 each.
    EXPECT_TRUE(page.contains("3 ACID 1.00 20.00 2.00 19.00 ML 57.00")) << page.toStdString();
    // ACID is the only raw material with any movement, so its 57 is the whole total.
    EXPECT_TRUE(page.contains("TOTAL 57.00"));
    EXPECT_FALSE(page.contains("DISPLAY"));
}
