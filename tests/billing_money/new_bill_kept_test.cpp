// A bill kept on the new-bill screen after its print failed, while another
// counter cancels it or collects on it: the screen's next save never brings
// a cancelled bill's money back, and keeps what was collected in the due.
// Its header corrected there (a new number, its own reference or UHID) is
// still that one bill.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_entry.h"
#include "data/passwords.h"
#include "dues/dues_list_compute.h"
#include "sales/sales_workbooks.h"
#include "support/bill_by_keys.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

using namespace billing;

namespace {

const QString CANCELLED_HERE = QStringLiteral("THIS BILL IS CANCELLED: IT CANNOT BE SAVED AGAIN");

class NewBillKept : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        TwoCounters::TearDown();
    }

    // Bill 1 of RAVI KUMAR typed on the new-bill screen: QUARTZ PROFILE 100,
    // nothing paid. PRINT finds no printer installed: the bill is saved and
    // stays on the screen.
    FRMBILL *keptAfterAFailedPrint()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M", {}, {}, "GENERAL", {}}, "QUARTZ PROFILE");
        printBy([s] { s->Command3->click(); }, false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
        EXPECT_EQ(s->txtkot->text(), "1");
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 1);
        EXPECT_EQ(s->lbldue->text(), "100.00");
        return s;
    }

    // SUNITA DEVI typed on the new-bill screen after bill 1 (RAVI KUMAR, ref
    // 1, UHID UH1): QUARTZ PROFILE 100, 20 paid, UHID UH77, the doctor picked
    // by `doctorKeys`. PRINT finds no printer: bill 2, ref 2 is saved and
    // stays on the screen.
    FRMBILL *secondBillKept(const QString &doctorKeys = {})
    {
        firstBill();
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mrs. ", "SUNITA DEVI", "35", "Yrs./F", {}, "UH77", "GENERAL", {}, doctorKeys},
                        "QUARTZ PROFILE");
        s->txtpay->setFocus();
        s->txtpay->clear();
        typeIntoFocus("20");
        printBy([s] { s->Command3->click(); }, false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
        EXPECT_EQ(s->txtkot->text(), "2");
        EXPECT_EQ(s->TXTREF->text(), "2");
        EXPECT_EQ(storedRows("SELECT BILL_NO, DREF, NET_AMOUNT, PAYMENT, DUES FROM DSALE WHERE NAME = 'SUNITA DEVI'"),
                  QStringList{"2|2|100|20|80"});
        return s;
    }

    // What the other counter does to bill 2 meanwhile, and what the held
    // save is then told.
    struct ChangeElsewhere {
        const char *what;
        QStringList statements;
        const char *told;
    };
    static std::vector<ChangeElsewhere> changesElsewhere()
    {
        return {
            {"its age corrected",
             {"UPDATE SALES SET AGE = '36' WHERE BILL_NO = 2"},
             "THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE (ITS PATIENT OR DOCTOR DETAILS): "
             "NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED"},
            {"renumbered 7",
             {"UPDATE SALES SET BILL_NO = 7 WHERE BILL_NO = 2", "UPDATE DSALE SET BILL_NO = 7 WHERE BILL_NO = 2"},
             "THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE (ITS BILL NO, NOW 7): NOTHING IS "
             "SAVED. THE BILL IS SHOWN AS NOW STORED"},
        };
    }
    void changeElsewhere(const ChangeElsewhere &c)
    {
        OtherConnection o = other();
        for (const QString &sql : c.statements)
            ASSERT_TRUE(o.exec(sql)) << sql.toStdString();
    }

    // The day's money reports leave bill 1 out: the dues list shows it
    // CANCELLED and sums nothing of it, the bill-wise workbook totals 0.
    void expectCountedNowhere()
    {
        const QDate day = QDate::currentDate();
        const dues::DuesList list = dues::computeDuesList(day, day);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        ASSERT_EQ(list.billCount, 1);
        for (size_t i = 0; i < list.rows.size(); ++i)
            if (list.rows[i].row <= list.billCount)
                EXPECT_EQ(list.text(i, dues::COL_DUES), "CANCELLED");
        EXPECT_EQ(list.duesExact, 0);
        opened.clear();
        ASSERT_TRUE(sales::BILL_WISE_EXCEL(today(), today(), ""));
        ASSERT_EQ(opened.size(), 1);
        const XlsxSheet sheet = readXlsx(opened.last());
        EXPECT_EQ(numberAt(sheet, rowOf(sheet, 4, "GRAND TOTAL"), 5), 0);
    }

    QTemporaryDir m_books;
    QStringList opened;
};

// Cancelled on another counter (as the cancel screen does, amounts kept, or
// as bill edit does, amounts 0): the next save here is refused and told, the
// screen shows the bill cancelled, and no print key after it writes the bill
// or asks to print it. It stays CANCELLED and counts in no money report.
TEST_F(NewBillKept, BillCancelledOnAnotherCounterIsNeverSavedAgain)
{
    for (const bool keepAmounts : {true, false}) {
        SCOPED_TRACE(keepAmounts ? "amounts kept" : "amounts 0");
        FRMBILL *s = keptAfterAFailedPrint();
        {
            OtherConnection o = other();
            ASSERT_TRUE(o.exec(keepAmounts ? "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"
                                           : "UPDATE SALES SET AMOUNT = 0, RPT_REM = 'CANCELLED' WHERE BILL_NO = 1"));
        }
        const QStringList stored = dump(1);
        const qsizetype printed = rpt::printedPdfFiles().size();

        printBy([s] { s->Command6->click(); }, true);
        EXPECT_EQ(responder.messages, QStringList{"THIS BILL WAS CANCELLED ON ANOTHER COUNTER: NOTHING IS SAVED"});
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        // The bill as stored, shown cancelled: its amounts 0, its lines closed.
        EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
        EXPECT_EQ(s->txtkot->text(), "1");
        EXPECT_EQ(s->grid->MF2->textMatrix(1, COL_TEST_NAME), "QUARTZ PROFILE");
        EXPECT_EQ(s->grid->MF2->textMatrix(1, COL_AMOUNT), "0");
        EXPECT_FALSE(s->grid->MF2->isEnabled());

        const struct {
            const char *key;
            std::function<void()> press;
        } roads[] = {
            {"PRINT PREVIEW", [s] { s->Command6->click(); }},
            {"PRINT", [s] { s->Command3->click(); }},
            {"Enter in the collection centre",
             [s] {
                 s->TXT_SALES_PER->setFocus();
                 pressEnter(s->TXT_SALES_PER);
             }},
            {"F2 in the collection centre",
             [s] {
                 s->TXT_SALES_PER->setFocus();
                 pressF(s->TXT_SALES_PER, 2);
             }},
            {"F2 in the discount",
             [s] {
                 s->txtdisp->setFocus();
                 pressF(s->txtdisp, 2);
             }},
            {"PRINT PREVIEW once more", [s] { s->Command6->click(); }},
        };
        for (const auto &road : roads) {
            SCOPED_TRACE(road.key);
            printBy(road.press, true);
            EXPECT_EQ(responder.messages, QStringList{CANCELLED_HERE});
            EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
            EXPECT_EQ(dump(1), stored);
            EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
        }
        EXPECT_EQ(rpt::printedPdfFiles().size(), printed);
        EXPECT_EQ(storedRows("SELECT DISTINCT RPT_REM FROM SALES WHERE BILL_NO = 1"), QStringList{"CANCELLED"});
        expectCountedNowhere();

        // The operator leaves the screen as ever.
        responder.answer({true});   // DO WANT TO QUIT
        s->Command6->setFocus();
        pressEsc(s->Command6);
        flushEvents();
        EXPECT_FALSE(s->isVisible());
        closeScreens();
        for (const char *table : {"SALES", "DSALE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        responder.clear();
    }
}

// B collects 40 of the 100 on DUES COLLECTION: A's next save is refused and
// shows the due after it, 60.00; saved then, every SALES line and the
// print database's copy store the due 60 (net - paid - collected), DSALE its
// due at billing, and the printed bill reads 60.00 due.
TEST_F(NewBillKept, CollectionOnAnotherCounterStaysInTheDue)
{
    setSetting("D_BILL_NETWORK", 1);   // PRINT PREVIEW prints through the print database
    FRMBILL *s = keptAfterAFailedPrint();
    collectElsewhere(1, 40, 60);
    printBy([s] { s->Command6->click(); }, false);
    EXPECT_EQ(responder.messages,
              QStringList{"WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED HERE "
                          "(COLLECTED THEN .00, NOW 40.00): NOTHING IS SAVED. THE BILL IS SHOWN AS NOW STORED"});
    EXPECT_EQ(s->lbldue->text(), "60.00");

    printBy([s] { s->Command6->click(); }, true);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DUE_AMT FROM SALES WHERE BILL_NO = 1"), QStringList{"60"});
    EXPECT_EQ(storedRows("SELECT NET_AMOUNT, PAYMENT, DUES FROM DSALE WHERE BILL_NO = 1"), QStringList{"100|0|100"});
    EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = 1"), 40);
    EXPECT_EQ(storedRows("SELECT DUE_AMT FROM SALES", db::File::Print), QStringList{"60"});
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(pdfText(rpt::printedPdfFiles().front()).contains("60.00"));
    EXPECT_EQ(s->txtname->text(), "");   // the next bill
}

// KEPT: bill 2 (100, 20 paid) kept after a failed print, 30 collected on it
// on another counter and its results saved on the bench. The operator
// unlocks the number: 1 (RAVI KUMAR's) is refused as ever; 9 and PRINT store
// the visit once, at 9, under its identity and its reference 2, with its
// collection, results and notes, and the due after the collection (50). The
// dues list counts two bills: dues 87.50 + 50 = 137.50, 30 collected.
TEST_F(NewBillKept, KeptBillGivenANewNumberIsThatBillRenumbered)
{
    FRMBILL *s = secondBillKept();
    const int identity = count("SELECT rowid FROM DSALE WHERE BILL_NO = 2");
    collectElsewhere(2, 30, 50);
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (2, ?, 2)",
                         {db::isoDate(QDate::currentDate())}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES ('NOTE', '2', 2)"));
    printBy([s] { s->Command3->click(); }, false);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER"))
        << responder.messages[0].toStdString();
    EXPECT_EQ(s->lbldue->text(), "50.00");
    const QStringList bill1 = dump(1);

    typeBillNumber(s, "1");
    printBy([s] { s->Command3->click(); }, true);
    EXPECT_EQ(responder.messages,
              QStringList{"BILL NO 1 BELONGS TO ANOTHER BILL (RAVI KUMAR): NOTHING IS SAVED. TYPE A FREE BILL NO"});
    EXPECT_EQ(s->focusWidget(), s->txtkot);
    EXPECT_EQ(dump(1), bill1);

    typeBillNumber(s, "9");
    printBy([s] { s->Command3->click(); }, true);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_EQ(s->txtname->text(), "");   // printed: the next bill

    EXPECT_EQ(storedRows("SELECT rowid, BILL_NO, DREF, NET_AMOUNT, PAYMENT, DUES FROM DSALE WHERE NAME = 'SUNITA DEVI'"),
              QStringList{QStringLiteral("%1|9|2|100|20|80").arg(identity)});
    EXPECT_EQ(storedRows("SELECT BILL_NO, DREF, ITEM, DUE_AMT FROM SALES WHERE WT_NAME = 'SUNITA DEVI'"),
              QStringList{"9|2|QUARTZ PROFILE|50"});
    for (const char *table : {"SALES WHERE BILL_NO", "DSALE WHERE BILL_NO", "RECEIVE WHERE DREC_NO",
                              "PER_DT WHERE BILL_NO", "DNOTE_PER WHERE BILL_NO"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 2").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 9").arg(table)), 1) << table;
    }
    EXPECT_EQ(storedRows("SELECT DREC_NO, DUES_RECE FROM RECEIVE"), QStringList{"9|30"});
    EXPECT_EQ(dump(1), bill1);

    const QDate day = QDate::currentDate();
    const dues::DuesList list = dues::computeDuesList(day, day);
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    EXPECT_EQ(list.billCount, 2);
    EXPECT_EQ(list.duesExact, 13750);
    EXPECT_EQ(list.receivedExact, 3000);
}

// The number typed and PRINT: unchanged elsewhere, the bill is stored at 7
// under its identity and its own reference 2, nothing told. Changed on
// another counter after the number was typed, the save is refused with what
// changed, nothing is stored at 7, and the bill is shown as stored now;
// typed again there, the new number is taken.
TEST_F(NewBillKept, KeptBillIsRenumberedOnlyAsItWasSavedHere)
{
    std::vector<ChangeElsewhere> changes = changesElsewhere();
    changes.insert(changes.begin(), ChangeElsewhere{"nothing changed", {}, nullptr});
    for (const ChangeElsewhere &c : changes) {
        SCOPED_TRACE(c.what);
        FRMBILL *s = secondBillKept();
        const int identity = count("SELECT rowid FROM DSALE WHERE NAME = 'SUNITA DEVI'");
        typeBillNumber(s, "7");
        changeElsewhere(c);
        const QStringList stored = storedRows("SELECT * FROM SALES ORDER BY BILL_NO, SL");
        printBy([s] { s->Command3->click(); }, true);
        if (!c.told) {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedRows("SELECT rowid, BILL_NO, DREF FROM DSALE WHERE NAME = 'SUNITA DEVI'"),
                      QStringList{QStringLiteral("%1|7|2").arg(identity)});
            EXPECT_EQ(storedRows("SELECT DISTINCT BILL_NO, DREF FROM SALES WHERE WT_NAME = 'SUNITA DEVI'"),
                      QStringList{"7|2"});
        } else {
            EXPECT_EQ(responder.messages, QStringList{c.told});
            EXPECT_EQ(storedRows("SELECT * FROM SALES ORDER BY BILL_NO, SL"), stored);
            EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'SUNITA DEVI'"), 1);
            const qint64 numberNow = count("SELECT BILL_NO FROM DSALE WHERE NAME = 'SUNITA DEVI'");
            EXPECT_EQ(s->txtkot->text(), QString::number(numberNow));
            EXPECT_EQ(s->txtname->text(), "SUNITA DEVI");

            typeBillNumber(s, "9");
            printBy([s] { s->Command3->click(); }, true);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedRows("SELECT rowid, BILL_NO, DREF FROM DSALE WHERE NAME = 'SUNITA DEVI'"),
                      QStringList{QStringLiteral("%1|9|2").arg(identity)});
            EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE WT_NAME = 'SUNITA DEVI' AND BILL_NO <> 9"), 0);
        }

        closeScreens();
        for (const char *table : {"SALES", "DSALE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        responder.clear();
    }
}

// On the kept bill Enter through the reference box takes its own reference
// and goes on to the mobile number, and through the UHID box its own UHID
// on to the doctor; RAVI KUMAR's reference and UHID are refused there as on
// any bill. So they are after another counter changed the bill (its
// identity finds it wherever its number is now); PRINT is then refused with
// what changed.
TEST_F(NewBillKept, KeptBillsOwnReferenceAndUhidAreNotAnotherBills)
{
    setSetting("D_OTH_FLD_RPT", 1);   // the UHID box is shown
    std::vector<ChangeElsewhere> changes = changesElsewhere();
    changes.insert(changes.begin(), ChangeElsewhere{"nothing changed", {}, nullptr});
    for (const ChangeElsewhere &c : changes) {
        SCOPED_TRACE(c.what);
        FRMBILL *s = secondBillKept();
        ASSERT_TRUE(s->TXTUHID->isVisible());
        changeElsewhere(c);
        const struct {
            QLineEdit *box;
            const char *own, *others, *refused;
            QWidget *next;
        } boxes[] = {
            {s->TXTREF, "2", "1", "REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO", s->txtmob},
            {s->TXTUHID, "UH77", "UH1", "BARCODE IS ALREADY EXSIST", s->TXTINV},
        };
        for (const auto &b : boxes) {
            SCOPED_TRACE(b.box->objectName().toStdString());
            responder.clear();
            b.box->setFocus();
            b.box->setText(b.others);
            pressEnter(b.box);
            flushEvents();
            EXPECT_EQ(responder.messages, QStringList{b.refused});
            EXPECT_EQ(focused(), b.box);

            responder.clear();
            b.box->setText(b.own);
            pressEnter(b.box);
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(focused(), b.next);
        }

        printBy([s] { s->Command3->click(); }, true);
        if (c.told) {
            EXPECT_EQ(responder.messages, QStringList{c.told});
            EXPECT_EQ(s->txtname->text(), "SUNITA DEVI");
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(s->txtname->text(), "");   // printed: the next bill
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'SUNITA DEVI'"), 1);
        EXPECT_EQ(storedRows("SELECT DISTINCT DREF, DUHID FROM SALES WHERE WT_NAME = 'SUNITA DEVI'"),
                  QStringList{"2|UH77"});

        closeScreens();
        for (const char *table : {"SALES", "DSALE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        responder.clear();
    }
}

} // namespace

// The kept bill's header walked again by keys: its patient type and the
// doctor picked on it (Dr. A. K. SHARMA) stay as the boxes show them, and the
// next save stores them so.
TEST_F(NewBillKept, KeptBillKeepsItsPatientTypeAndDoctorThroughItsBoxes)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('A. K. SHARMA', 'Dr.', 20)"));
    FRMBILL *s = secondBillKept("sharma");
    const QStringList kept{"GENERAL|Dr. A. K. SHARMA"};
    ASSERT_EQ(storedRows("SELECT DSAMP, DR_NAME FROM SALES WHERE BILL_NO = 2"), kept);
    s->txtmob->setFocus();
    pressTab(s->txtmob);
    ASSERT_EQ(focused(), s->TXTSAMP);
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    pressTab(s->TXTSAMP);
    s->TXTINV->setFocus();
    flushEvents();
    EXPECT_EQ(s->TXTINV->text(), "Dr. A. K. SHARMA");
    pressEnter(s->TXTINV);   // on to the grid
    EXPECT_EQ(s->TXTINV->text(), "Dr. A. K. SHARMA");
    responder.clear();
    printBy([s] { s->Command3->click(); }, false);
    EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
    EXPECT_EQ(storedRows("SELECT DSAMP, DR_NAME FROM SALES WHERE BILL_NO = 2"), kept);
}

// The unlock password is asked each time: what was typed for the first
// unlock is not in the box at the next F10, and an empty box unlocks nothing.
TEST_F(NewBillKept, UnlockPasswordIsTypedAgainEachTime)
{
    FRMBILL *s = secondBillKept();
    pv().DPASS = hashPassword("open");
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());
    s->txtname->setFocus();
    pressKey(s->txtname, Qt::Key_F10);
    EXPECT_EQ(s->TXTPASS->text(), "");
    responder.clear();
    pressEnter(s->TXTPASS);
    EXPECT_EQ(responder.messages, QStringList{"YOUR ARE NOT AUTHORISED"});
    typeText(s->TXTPASS, "wrong");
    pressEnter(s->TXTPASS);
    EXPECT_EQ(s->TXTPASS->text(), "");
}
