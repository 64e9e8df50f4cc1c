/*
 * Exercises the bill edit screen and deleteBill on bills stored as bill entry stores them. The
 * fixture turns on two settings, and savedBill stores a three-line bill with reference 1 that each
 * test finds with findBill. Tests then edit grid lines and totals and save with F2, cancel with
 * CMDDEL, renumber after an unlock, look bills up by reference, date or UHID, and load a bill
 * longer than 104 lines. Failures are injected with temporary SQLite triggers that raise ABORT,
 * and dump or readBack snapshots must then match what was stored before.
 */
#include "billing_save/billing_fixture.h"

#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "common/screens.h"
#include "data/passwords.h"
#include "layouts/output.h"
#include "support/bill_by_keys.h"
#include "support/keys.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace billing;

namespace {

class BillEditTest : public BillQuartzTest {
protected:
    void SetUp() override
    {
        BillQuartzTest::SetUp();
        // After a fatal failure in the base setup, the settings are not written.
        if (HasFatalFailure())
            return;
        // D_EDFM 1 keeps the grid and the save button enabled; CancelThenNothingSavesTheBillAgain
        // checks both values.
        setSetting("D_EDFM", 1);
        setSetting("D_OTH_FLD_RPT", 1);
    }

    // A bill of three priced lines saved as bill entry saves it.
    BillDraft savedBill(const QString &name = "RAVI KUMAR", const QString &uhid = QString())
    {
        // withLipidProfile gives the draft its lines, LIPID PROFILE on the second; the totals
        // checked later (650 gross) follow from it.
        BillDraft d = newBill(name);
        withLipidProfile(d);
        if (!uhid.isEmpty())
            d.TXTUHID = uhid;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_EQ(SAVE(d).status, SaveStatus::Saved);
        return d;
    }

    FRMBILLed *open() { return openScreen<FRMBILLed>(); }

    // Columns 1 to 15 only; column 0 holds the row label, such as " 110".
    static QStringList gridLine(BillScreen *s, int r)
    {
        QStringList out;
        for (int c = 1; c <= 15; ++c)
            out << s->grid->MF2->textMatrix(r, c);
        return out;
    }

    // Header values repeat on every line of a bill, so DISTINCT turns them into one value; the
    // column name is spliced into the text because SQL cannot bind an identifier.
    static QString col(qint64 billNo, const char *column)
    {
        return db::text(readBack::scalar(db::File::Data, QStringLiteral("SELECT DISTINCT %1 FROM SALES WHERE BILL_NO = ?")
                                                       .arg(QLatin1String(column)),
                                   {billNo}));
    }

};

// An operator edits a saved bill from the bill edit screen: load, add a test,
// delete a line, change the discount, F2, Yes; stored rows, then a reload.
TEST_F(BillEditTest, OperatorEditsASavedBill)
{
    savedBill();
    // Header values the screen never shows are read before the edit, so the test can check
    // afterwards that the edit save keeps them.
    const QString uhid = col(1, "DUHID"), mobile = col(1, "DMBN"), charge = col(1, "D_COL_CH"),
                  qr = col(1, "D_QR_IMG");
    FRMBILLed *s = open();
    // A fresh screen shows the next free bill number, 2, and an empty reference box.
    EXPECT_EQ(s->txtkot->text(), "2");
    EXPECT_EQ(s->TXTREF->text(), "");   // it waits for the reference of a saved bill
    EXPECT_TRUE(s->grid->MF2->isEnabled());
    findBill(s, "1");
    ASSERT_TRUE(s->hasBill());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Header boxes from the first row.
    EXPECT_EQ(s->TXTRDT->text(), today());
    EXPECT_EQ(s->txtkot->text(), "1");
    EXPECT_EQ(s->TXTREF->text(), "1");
    EXPECT_EQ(s->txtmob->text(), "9876543210");
    EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
    EXPECT_EQ(s->TXTUHID->text(), "UH1");
    EXPECT_EQ(s->txtmr->text(), "Mr. ");
    EXPECT_EQ(s->txtage->text(), "42");
    EXPECT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(pv().CUR_PAT_UNIT_SEX, "Yrs./M");
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    EXPECT_EQ(s->TXTINV->text(), "Dr. ASHA");
    EXPECT_EQ(s->TXT_SALES_PER->text(), " ");
    // 650 is 250 + 300 + 100; the bill total 690 is 650 plus the charge of 50 less the discount of
    // 10, and the due 290 is 690 less the 400 paid.
    EXPECT_EQ(s->LBLTOT->text(), "650.00");
    EXPECT_EQ(s->txtdisp->text(), "10");
    EXPECT_EQ(s->TXTCOL_CH->text(), "50");
    EXPECT_EQ(s->txtpay->text(), "400");
    EXPECT_EQ(s->LBLDISTOT->text(), "690.00");
    EXPECT_EQ(s->lbldue->text(), "290.00");
    EXPECT_EQ(s->LBL_TOT_AMT_PAID->text(), "TOTAL AMOUNT PAID  Rs.400/=");
    // Lines, columns 1 to 15 as stored.
    EXPECT_EQ(gridLine(s, 1), (QStringList{"COMPLETE BLOOD COUNT", "1", "250", "250", "T1", "G1", "Single", "7", "10",
                                           "3", "HAEMATOLOGY", " ", "0", "CBC", "IN SIDE"}));
    EXPECT_EQ(gridLine(s, 2).mid(0, 4), (QStringList{"LIPID PROFILE", "1", "300", "300"}));
    EXPECT_EQ(gridLine(s, 3), (QStringList{"ERYTHROCYTE SEDIMENTATION RATE", "1", "100", "100", "T1", "G1", "Single",
                                           "7", "10", "3", "HAEMATOLOGY", " ", "0", "ESR", "OUTSIDE"}));
    EXPECT_EQ(s->grid->MF2->textMatrix(4, 1), "");

    // Add a test on line 4, delete line 2, change the discount.
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    // Row 4 is the first empty row; typing there opens the grid's TEXT2 editor, where the name is
    // completed.
    g->setCurrentCell(4, 1);
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(g->textMatrix(4, 1), "QUARTZ PROFILE");
    EXPECT_EQ(g->textMatrix(4, 9), "10");   // the bill's cut percent
    g->setCurrentCell(2, 1);
    pressF(g, 7);
    EXPECT_EQ(g->textMatrix(2, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    // 450 is 250 + 100 + 100 once LIPID PROFILE is gone and QUARTZ PROFILE is added; with discount
    // 20, 450 + 50 - 20 = 480, and the due is 480 - 400 = 80.
    EXPECT_EQ(s->LBLTOT->text(), "450.00");
    s->txtdisp->setFocus();
    s->txtdisp->setText("20");
    pressEnter(s->txtdisp);
    EXPECT_EQ(s->LBLDISTOT->text(), "480.00");
    EXPECT_EQ(s->lbldue->text(), "80.00");

    responder.clear();
    responder.answer({true});   // PRINT BILL
    s->txtdisp->setFocus();
    // F2 saves; the one question, "PRINT BILL", is answered Yes, which gives the single PDF
    // checked below.
    pressF(s->txtdisp, 2);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Lines are stored again in grid order, numbered from 1; each line also carries the bill's
    // total, discount, payment and due.
    const auto lines = readBack::rows(db::File::Data, "SELECT SL, ITEM, AMOUNT, TOT_AMT, DISCP, PAYMENT, DUE_AMT "
                                                "FROM SALES WHERE BILL_NO = 1 ORDER BY SL");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(db::text(lines[0][1]), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(db::text(lines[1][1]), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(db::text(lines[2][1]), "QUARTZ PROFILE");
    EXPECT_EQ(lines[2][0].toInt(), 3);
    EXPECT_EQ(lines[0][3].toInt(), 450);
    EXPECT_EQ(lines[0][4].toInt(), 20);
    EXPECT_EQ(lines[0][5].toInt(), 400);
    EXPECT_DOUBLE_EQ(lines[0][6].toDouble(), 80);
    // The bill keeps a single summary row, whose figures must match the edited totals.
    const auto sum = readBack::rows(db::File::Data, "SELECT GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DUES, D_OUT_AMT FROM DSALE");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0][0].toDouble(), 450);
    EXPECT_EQ(sum[0][1].toInt(), 20);
    EXPECT_EQ(sum[0][2].toInt(), 480);
    EXPECT_EQ(sum[0][3].toInt(), 400);
    EXPECT_EQ(sum[0][4].toDouble(), 80);
    EXPECT_EQ(sum[0][5].toDouble(), 100);
    EXPECT_EQ(col(1, "DUHID"), uhid);
    EXPECT_EQ(col(1, "DMBN"), mobile);
    EXPECT_EQ(col(1, "D_COL_CH"), charge);
    EXPECT_EQ(col(1, "D_QR_IMG"), qr);
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString bill = pdfText(rpt::printedPdfFiles()[0]);
    EXPECT_TRUE(bill.contains("QUARTZ PROFILE"));
    EXPECT_FALSE(bill.contains("LIPID PROFILE"));

    // The screen is ready for the next bill; the bill reloads as stored.
    EXPECT_FALSE(s->hasBill());
    EXPECT_EQ(s->txtname->text(), "");
    findBill(s, "1");
    EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
    EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "QUARTZ PROFILE");
    EXPECT_EQ(s->txtdisp->text(), "20");
    EXPECT_EQ(s->LBLDISTOT->text(), "480.00");
}

// A cancelled bill can no longer be saved or printed from the screen, in
// either mode; the cancel itself marks the lines.
TEST_F(BillEditTest, CancelThenNothingSavesTheBillAgain)
{
    for (int edfm : {1, 0}) {
        SCOPED_TRACE(edfm);
        settings().D_EDFM = edfm;
        // Both tables are emptied each round so savedBill stores bill 1 again.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        savedBill();
        FRMBILLed *s = open();
        EXPECT_EQ(s->grid->MF2->isEnabled(), edfm == 1);
        EXPECT_EQ(s->Command3->isEnabled(), edfm == 1);
        EXPECT_TRUE(s->CMDDEL->isEnabled());
        findBill(s, "1");
        ASSERT_TRUE(s->hasBill());
        responder.clear();
        responder.answer({true});
        s->CMDDEL->click();
        EXPECT_EQ(responder.questions, QStringList{"ARE YOU SURE TO CANCEL THIS BILL"});
        EXPECT_EQ(responder.messages, QStringList{"BILL IS CAMNCELLED SUCCESSFULLY"});
        // The cancel marks all three lines and sets their amounts to 0.
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE RPT_REM = 'CANCELLED' AND AMOUNT = 0"), 3);
        const QStringList after = dump(1);

        // Every save or print path is tried on the cancelled bill: F2, Enter on the last header
        // box, and both buttons; none may ask anything, write or print.
        responder.clear();
        s->txtdisp->setFocus();
        pressF(s->txtdisp, 2);
        s->TXT_SALES_PER->setFocus();
        pressEnter(s->TXT_SALES_PER);
        s->Command3->click();
        s->Command6->click();
        flushEvents();
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        EXPECT_EQ(dump(1), after);
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

        // Loaded again, the operator is told.
        responder.clear();
        findBill(s, "1");
        EXPECT_EQ(responder.messages, QStringList{"THIS BILL IS CANCELLED"});
        // On reload the total box still reads 650.00 while the line amount shows 0.
        EXPECT_EQ(s->LBLTOT->text(), "650.00");
        EXPECT_EQ(s->grid->MF2->textMatrix(1, 4), "0");
        s->closeScreen();
        flushEvents();
    }
}

TEST_F(BillEditTest, LookUps)
{
    // Reference 1 on an earlier day and today; bill 3 is a returning patient's.
    BillDraft first = savedBill("EARLIER", "CARD-9");
    const QString earlier = QDate::currentDate().addDays(-3).toString("dd/MM/yyyy");
    // The first bill is moved three days back, so reference 1 now has one bill on that day and
    // another, with the same UHID, today.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET BILL_DT = ? WHERE BILL_NO = 1",
                         {db::isoDate(QDate::currentDate().addDays(-3))}));
    BillDraft second = newBill("TODAY");
    second.txtkot = "2";
    second.TXTREF = "1";
    second.TXTUHID = "CARD-9";
    ASSERT_EQ(SAVE(second).status, SaveStatus::Saved);

    FRMBILLed *s = open();
    // D_REF_DT 0: the most recent bill of the reference, never lines of two.
    settings().D_REF_DT = 0;
    findBill(s, "1");
    EXPECT_EQ(s->txtname->text(), "TODAY");
    // Row 3 empty and ESR on row 2: only the later bill's two lines appear, none of the earlier
    // bill's.
    EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "");
    EXPECT_EQ(s->grid->MF2->textMatrix(2, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    // D_REF_DT 1: the reference on the typed date.
    settings().D_REF_DT = 1;
    findBill(s, "1", earlier);
    EXPECT_EQ(s->txtname->text(), "EARLIER");
    EXPECT_EQ(s->txtkot->text(), "1");
    // "012" is reference 12, not found here: the screen says so.
    responder.clear();
    // "012" must be taken as reference 12, not as 12 after dropping the zero nor as reference 1;
    // the message repeats the reference as typed along with the date.
    findBill(s, "012", earlier);
    EXPECT_FALSE(s->hasBill());
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "");
    EXPECT_EQ(responder.messages, QStringList{"NO BILL WITH REF NO. 012 ON " + earlier});
    EXPECT_EQ(focused(), s->TXTREF);

    // A UHID carried by two bills: the most recent.
    s->TXTUHID->setFocus();
    s->TXTUHID->setText("CARD-9");
    pressEnter(s->TXTUHID);
    EXPECT_EQ(s->txtname->text(), "TODAY");
    EXPECT_TRUE(s->hasBill());

    // No match, a quote, a condition typed as a reference: nothing loaded.
    for (const char *uhid : {"NONE", "X' OR '1'='1"}) {
        responder.clear();
        s->TXTUHID->setText(uhid);
        pressEnter(s->TXTUHID);
        EXPECT_EQ(responder.messages, QStringList{"BARCODE NOT FOUND"}) << uhid;
        EXPECT_FALSE(s->hasBill()) << uhid;
    }
    settings().D_REF_DT = 0;
    responder.clear();
    // A condition typed as a reference loads nothing, and an empty reference is refused with focus
    // kept on the box.
    findBill(s, "0 OR 1=1");
    EXPECT_FALSE(s->hasBill());
    findBill(s, "");
    EXPECT_EQ(responder.messages.last(), "REF NO SHOULD NOT EMPTY");
    EXPECT_EQ(focused(), s->TXTREF);
    // A save without a bill loaded is refused.
    responder.clear();
    // With no bill loaded, the save button gives the same check message as the cancel screen.
    s->Command3->click();
    EXPECT_EQ(responder.messages, QStringList{"CHECK BILL NO, DATE, NAME,TOTAL AMOUNT"});
}

TEST_F(BillEditTest, BillOfMoreThan104LinesLoadsWhole)
{
    BillDraft d = newBill("LONG");
    d.lines.clear();
    // 110 lines of 10 each make the 1100 total.
    for (int i = 1; i <= 110; ++i)
        d.lines.push_back(line(QStringLiteral("TEST %1").arg(i), "10", "T"));
    d.LBLTOT = "1100.00";
    d.txtdisp = "0";
    d.LBLDISTOT = "1150.00";
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    FRMBILLed *s = open();
    findBill(s, "1");
    // 110 lines, one empty row below them and the header row make at least 112 rows.
    ASSERT_GE(s->grid->MF2->rows(), 112);
    EXPECT_EQ(s->grid->MF2->textMatrix(110, 1), "TEST 110");
    EXPECT_EQ(s->grid->MF2->textMatrix(110, 0), " 110");
    EXPECT_EQ(s->grid->MF2->textMatrix(111, 1), "");
    EXPECT_EQ(s->LBLTOT->text(), "1100.00");
}

// The bill number changed after the unlock: onto another bill's number it is
// refused; onto a free one the bill moves and one bill remains.
TEST_F(BillEditTest, Renumbering)
{
    savedBill("FIRST");
    BillDraft other = newBill("OTHER");
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);   // bill 2
    const QStringList before = dump(1) + dump(2);
    FRMBILLed *s = open();
    // The stored password hash is set so unlockBillNumber with "open" enables the bill number box.
    pv().DPASS = hashPassword("open");
    findBill(s, "1");
    ASSERT_FALSE(s->txtkot->isEnabled());
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());
    s->txtkot->setText("2");
    responder.clear();
    s->Command3->click();
    flushEvents();
    // Moving onto bill 2's number is refused before anything is written, as the dumps show.
    EXPECT_EQ(responder.messages, QStringList{"BILL NO 2 BELONGS TO ANOTHER BILL: NOTHING IS SAVED"});
    EXPECT_EQ(dump(1) + dump(2), before);

    s->txtkot->setText("7");
    responder.clear();
    // The save goes through; the later question is answered No.
    responder.answer({false});
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 7"), 3);
    // Two summaries remain, bill 2's and the moved bill 7's, with bill 1's rows gone entirely.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 2);
}

// A failing statement in the edit save or the cancel leaves every table as
// it was and says why; no "PRINT BILL" follows.
TEST_F(BillEditTest, FailuresChangeNothing)
{
    savedBill();
    const QStringList before = dump(1);
    FRMBILLed *s = open();
    findBill(s, "1");
    // The trigger refuses any insert into DSALE, so the edit save fails part-way; the message must
    // carry the trigger's text, no print question may follow, the stored rows must match the dump
    // and the bill stays loaded.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_dsale BEFORE INSERT ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    responder.clear();
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED. ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("disk refused"));
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(dump(1), before);
    EXPECT_TRUE(s->hasBill());
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_dsale"));

    // The cancel is refused at its first update of SALES; the dump must still match.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_cancel BEFORE UPDATE ON SALES "
                                         "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    responder.clear();
    responder.answer({true});
    s->CMDDEL->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT CANCELLED. ERROR "));
    EXPECT_EQ(dump(1), before);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_cancel"));
}

} // namespace

namespace {

// Deleting a bill takes its results under every reporting date, its notes,
// lines and summary; other bills and its collections stay, and its number is
// not given to a later bill.
TEST_F(BillEditTest, DeleteBillKeepsCollectionsAndItsNumber)
{
    savedBill("FIRST");
    BillDraft second = newBill("SECOND");
    ASSERT_EQ(SAVE(second).status, SaveStatus::Saved);   // bill 2, reference 2
    const QStringList other = dump(1);
    for (const auto &[bill, ref] : {std::pair{1, 1}, std::pair{2, 2}}) {
        for (const char *day : {"2024-01-01", "2024-01-05"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (?,?,?)",
                                 {ref, day, bill}));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)",
                             {"N", QString::number(ref), bill}));
    }
    // A collection for bill 2, which must survive the delete.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (2,'2','','','',50)"));

    const LoadedBill bill = loadBillByNumber(2).bill;
    QString error;
    // deleteBill returns 2 here, the bill's two priced lines, and -1 on failure with the reason in
    // error.
    EXPECT_EQ(deleteBill(bill, &error), 2);   // its two priced lines
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DNOTE_PER WHERE BILL_NO = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 1"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DNOTE_PER WHERE BILL_NO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE WHERE DREC_NO = 2"), 1);
    EXPECT_EQ(dump(1), other);
    // Bill 2's number is not reused: the next free number stays 3.
    EXPECT_EQ(nextFreeBillNo(), 3);

    // A failure deletes nothing.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_delete BEFORE DELETE ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'held'); END"));
    // Aborting the DSALE delete must leave bill 1's lines, summary and results all in place.
    EXPECT_EQ(deleteBill(loadBillByNumber(1).bill, &error), -1);
    EXPECT_TRUE(error.contains("held"));
    EXPECT_EQ(dump(1), other);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 1"), 2);
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_delete"));
}

} // namespace

// The screen opens with an empty reference box: the reference typed is the
// one looked up, and one without a bill is named.
TEST_F(BillEditTest, ReferenceTypedIntoTheEmptyBoxIsLookedUp)
{
    // Four bills with references 1 to 4.
    for (const char *name : {"FIRST", "SECOND", "THIRD", "FOURTH"})
        savedBill(name);
    settings().D_REF_DT = 0;
    FRMBILLed *s = open();
    ASSERT_EQ(focused(), s->TXTREF);
    EXPECT_EQ(s->TXTREF->text(), "");
    typeText(s->TXTREF, "264");
    pressEnter(s->TXTREF);
    // With D_REF_DT 0 the message names the reference only, without a date.
    EXPECT_EQ(responder.messages, QStringList{"NO BILL WITH REF NO. 264"});
    EXPECT_EQ(focused(), s->TXTREF);
    EXPECT_FALSE(s->hasBill());
    responder.clear();
    // The box is cleared first, since typeText adds to what is there.
    s->TXTREF->clear();
    typeText(s->TXTREF, "4");
    pressEnter(s->TXTREF);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_TRUE(s->hasBill());
    EXPECT_EQ(s->txtname->text(), "FOURTH");
    // A found bill moves focus to the grid for editing.
    EXPECT_EQ(focused(), s->grid->MF2);
}
