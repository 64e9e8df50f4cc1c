// A bill's money, one rule everywhere: bills with a discount of 12.5 billed
// by keys, collections with paise, then the dues list, the bill-wise workbook
// and the bill screen each read one discount, one net and one due per bill.
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/workbook.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "dues/dues_collection.h"
#include "dues/dues_list_compute.h"
#include "sales/sales_workbooks.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace billing;

namespace {

// The three amounts a bill is checked for, read from the bill screen, the dues list and the
// workbook in turn.
struct Figures {
    double discount = 0, net = 0, due = 0;
};

// A shown or stored amount as a number; an empty label is 0.
double amount(const QString &t) { return t.trimmed().isEmpty() ? 0 : t.toDouble(); }

// Each test runs in an admin folder with three tests priced 100, 150 and 50. Each test has the
// same price in all three price columns, so a bill's total does not depend on the patient type.
// Every workbook written is captured into a temporary folder.
class MoneyRule : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        settings().D_DIS_PER = 0;   // discounts in rupees
        settings().D_DISCOUNT_RPT = 1;
        settings().D_CASH_RPT = 1;
        // The temporary folder must exist before capture starts; `opened` gets the path of each
        // workbook written.
        ASSERT_TRUE(m_out.isValid());
        captureWorkbooks(m_out.path(), &opened);
        // Only these three tests remain, so the first letters typed in billByKeys can match
        // nothing else.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        const char *ins = "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                          "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                          "TEST_PLACE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
        // The running code gives each test distinct codes: C1/"1"/1, C2/"2"/2, C3/"3"/3.
        int code = 1;
        for (auto [name, price] : {std::pair{"HAEMOGLOBIN", 100}, {"SERUM BILIRUBIN", 150}, {"SGPT", 50}}) {
            ASSERT_TRUE(db::exec(db::File::Data, ins,
                                 {name, QString("C%1").arg(code), price, price, price, QString::number(code), "1",
                                  "Single", code, 1, "BIOCHEMISTRY", "BIO", "1", name, "IN SIDE"}));
            ++code;
        }
    }
    void TearDown() override
    {
        // The workbook capture is released before the base fixture's own tear-down runs.
        releaseWorkbooks();
        AdminFolderTest::TearDown();
    }

    // Bills a patient by keys on the new-bill screen: the tests by their
    // first letters, F2 to the money boxes, the discount and the paid amount
    // typed, PRINT answered No. Returns the reference number.
    QString billByKeys(const QString &name, const QStringList &tests, const QString &discount, const QString &paid)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        // The reference is read when the screen opens, before the bill is saved.
        const QString ref = s->TXTREF->text();
        s->TXTSAMP->setText("GENERAL");
        s->txtname->setText(name);
        FlexGrid *g = s->grid->MF2;
        g->setFocus();
        g->setCurrentCell(1, 1);
        for (const QString &t : tests) {
            // The first letter goes to the grid, which opens its editor; the rest of the name is
            // typed into that editor, and Enter takes the matched test.
            typeText(g, t.left(1));
            typeText(s->grid->TEXT2, t.mid(1));
            pressEnter(s->grid->TEXT2);
            pressKey(g, Qt::Key_Down);
        }
        pressF(g, 2);
        EXPECT_EQ(focused(), s->txtdisp);
        // The box is cleared first, so the typed discount replaces whatever the box showed.
        s->txtdisp->clear();
        typeIntoFocus(discount);
        enterOnFocus();
        EXPECT_EQ(focused(), s->TXTCOL_CH);
        // Enter leaves the charge box as it is.
        enterOnFocus();
        EXPECT_EQ(focused(), s->txtpay);
        s->txtpay->clear();
        typeIntoFocus(paid);
        enterOnFocus();
        EXPECT_EQ(focused(), s->Command6);
        // The answer is queued before the click because the print question is asked during the
        // save.
        responder.answer({false});   // PRINT BILL: No
        s->Command3->click();
        flushEvents();
        // An empty message list means the save raised no warning or error.
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        // The screen is closed so the next openScreen starts from a fresh bill.
        s->closeScreen();
        flushEvents();
        return ref;
    }

    // Writes a receipt straight into RECEIVE, bypassing the collection screen. It takes the bill
    // number and name from one bill line of the reference, and dates it today, so the dues list
    // read for today includes it.
    void collect(const QString &ref, double rupees)
    {
        const auto bill = readBack::rows(db::File::Data, "SELECT BILL_NO, WT_NAME FROM SALES WHERE DREF = ? LIMIT 1", {ref});
        // No row means the bill was never stored under this reference.
        ASSERT_EQ(bill.size(), 1u);
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?)",
                             {bill[0][0], ref, db::isoDate(QDate::currentDate()), bill[0][1], rupees}));
    }

    // The bill edit screen's figures of a bill found by its reference.
    Figures onScreen(const QString &ref)
    {
        FRMBILLed *s = openScreen<FRMBILLed>();
        s->TXTREF->setFocus();
        s->TXTREF->setText(ref);
        // Enter looks the bill up; the reference being kept afterwards shows the lookup accepted
        // it.
        pressEnter(s->TXTREF);
        EXPECT_EQ(s->TXTREF->text(), ref);
        // Read from the labels; an empty label counts as 0.
        Figures f{amount(s->lbldisamt->text()), amount(s->LBLDISTOT->text()), amount(s->lbldue->text())};
        // "Amount Due" in the form "######.00", or empty when nothing is due.
        EXPECT_TRUE(s->lbldue->text().isEmpty()
                    || QRegularExpression("^-?\\d*\\.\\d\\d$").match(s->lbldue->text()).hasMatch())
            << s->lbldue->text().toStdString();
        s->closeScreen();
        flushEvents();
        return f;
    }

    QTemporaryDir m_out;
    QStringList opened;
};

} // namespace

TEST_F(MoneyRule, OneDiscountOneNetOneDuePerBill)
{
    struct Bill {
        const char *name;
        QStringList tests;
        const char *discount, *paid;
        std::vector<double> collections;
        Figures expected;
        QString ref;
    };
    // ASHA: 100+150+50 = 300, less 12.5 = 287.5 net, all paid. BALA: 287.5 − 100 − 87.25 − 50.25 =
    // 50 due. CHITRA: 100+150 = 250, less 12.5 = 237.5 net, 237.5 − 37.5 = 200 due.
    std::vector<Bill> bills = {
        // 300 less 12.5 paid in full: no due.
        {"ASHA", {"haem", "seru", "sgpt"}, "12.5", "287.5", {}, {12.5, 287.5, 0}},
        // Part paid, then two collections with paise.
        {"BALA", {"haem", "seru", "sgpt"}, "12.5", "100", {87.25, 50.25}, {12.5, 287.5, 50}},
        // Nothing paid at billing, one collection.
        {"CHITRA", {"haem", "seru"}, "12.5", "0", {37.5}, {12.5, 237.5, 200}},
    };
    for (Bill &b : bills) {
        b.ref = billByKeys(b.name, b.tests, b.discount, b.paid);
        for (double c : b.collections)
            collect(b.ref, c);
    }

    // Stored as typed.
    const auto stored = readBack::rows(db::File::Data, "SELECT DREF, DISCOUNT, NET_AMOUNT, PAYMENT FROM DSALE ORDER BY BILL_NO");
    // DSALE holds one row per bill.
    ASSERT_EQ(stored.size(), bills.size());
    for (size_t i = 0; i < bills.size(); ++i) {
        EXPECT_DOUBLE_EQ(stored[i][1].toDouble(), 12.5) << bills[i].name;
        EXPECT_DOUBLE_EQ(stored[i][2].toDouble(), bills[i].expected.net) << bills[i].name;
        EXPECT_DOUBLE_EQ(stored[i][3].toDouble(), amount(bills[i].paid)) << bills[i].name;
    }
    // SALES has a row per bill line; DISTINCT leaves one row per bill only if all of a bill's
    // lines carry the same payment and discounts.
    const auto paid = readBack::rows(db::File::Data, "SELECT DISTINCT DREF, PAYMENT, DISCP, DISCOUNT FROM SALES");
    ASSERT_EQ(paid.size(), bills.size());
    for (const auto &r : paid) {
        EXPECT_DOUBLE_EQ(r[2].toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(r[3].toDouble(), 12.5);
    }

    // The dues list.
    QString error;
    // The range is today only, the date of every bill and receipt here.
    const auto summaries = dues::readBillSummaries(QDate::currentDate(), QDate::currentDate(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    std::map<QString, Figures> duesList;
    for (const dues::BillSummary &s : summaries)
        duesList[s.DREF.toString()] = {amount(dues::plainText(s.DISCOUNT)), amount(dues::plainText(s.NET_AMOUNT)),
                                       static_cast<double>(s.due())};

    // The bill-wise workbook: its columns found by their headings.
    ASSERT_TRUE(sales::BILL_WISE_EXCEL(QDate::currentDate().toString("dd/MM/yyyy"),
                                       QDate::currentDate().toString("dd/MM/yyyy"), ""));
    ASSERT_EQ(opened.size(), 1);
    const XlsxSheet sheet = readXlsx(opened.last());
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // Builds a one-letter cell name, enough for columns 1 to 20 (A to T); for example, ref(4, 3)
    // is "C4".
    auto ref = [](int r, int c) { return QString(QChar('A' + c - 1)) + QString::number(r); };
    std::map<QString, int> col;
    // Headings sit on row 4; each heading text maps to its column.
    for (int c = 1; c <= 20; ++c)
        col[sheet.text(ref(4, c))] = c;
    for (const char *h : {"BIL NO", "DISCOUNT", "NET AMOUNT", "DUES"})
        ASSERT_TRUE(col.count(h)) << h;
    std::map<QString, Figures> workbook;
    // Bill rows start at row 6, one row per bill, keyed by the trimmed bill-number cell.
    for (int r = 6; r < 6 + static_cast<int>(bills.size()); ++r)
        workbook[sheet.text(ref(r, col["BIL NO"])).trimmed()] = {amount(sheet.text(ref(r, col["DISCOUNT"]))),
                                                                 amount(sheet.text(ref(r, col["NET AMOUNT"]))),
                                                                 amount(sheet.text(ref(r, col["DUES"])))};

    for (const Bill &b : bills) {
        SCOPED_TRACE(b.name);
        // Every bill must show the same expected figures on the screen, in the dues list and in
        // the workbook.
        const Figures screen = onScreen(b.ref);
        ASSERT_TRUE(duesList.count(b.ref));
        ASSERT_TRUE(workbook.count(b.ref));
        for (const auto &[where, f] : {std::pair{"bill screen", screen}, {"dues list", duesList[b.ref]},
                                       {"workbook", workbook[b.ref]}}) {
            EXPECT_DOUBLE_EQ(f.discount, b.expected.discount) << where;
            EXPECT_DOUBLE_EQ(f.net, b.expected.net) << where;
            EXPECT_DOUBLE_EQ(f.due, b.expected.due) << where;
        }
    }
}

TEST_F(MoneyRule, PaiseBeyondTheSecondDecimalAreRefusedNotChanged)
{
    FRMBILL *s = openScreen<FRMBILL>();
    s->TXTSAMP->setText("GENERAL");
    s->txtname->setText("DEV");
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(1, 1);
    // "h" matches HAEMOGLOBIN, so the bill's total is 100.
    typeText(g, "h");
    pressEnter(s->grid->TEXT2);
    pressF(g, 2);
    enterOnFocus();   // discount 0
    enterOnFocus();   // no charge
    s->txtpay->clear();
    // A third decimal is refused; the box keeps the text and the focus.
    typeIntoFocus("99.995");
    enterOnFocus();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages.last().contains("TWO DECIMALS")) << responder.messages.last().toStdString();
    EXPECT_EQ(focused(), s->txtpay);
    EXPECT_EQ(s->txtpay->text(), "99.995");
    // A total typed beyond the bill's range is refused on Enter.
    s->LBLTOT->setFocus();
    // The total is refused; a second message appears, focus stays, and the grid's total stays 100.
    s->LBLTOT->setText("2147483647");
    pressEnter(s->LBLTOT);
    EXPECT_EQ(responder.messages.size(), 2);
    EXPECT_EQ(focused(), s->LBLTOT);
    EXPECT_EQ(s->grid->BILL_TOTAL, 100);
}

// The dues collection screen works a bill's net and due out as the bill
// screens do, to the paisa: a net of 287.50 is collected as 287.50, stored so,
// and the bill edit screen then shows the same due.
TEST_F(MoneyRule, DuesCollectionKeepsTheBillScreensNetAndDue)
{
    // 300 less 12.5 with nothing paid leaves 287.5 due.
    const QString ref = billByKeys("ELA", {"haem", "seru", "sgpt"}, "12.5", "0");
    EXPECT_DOUBLE_EQ(onScreen(ref).due, 287.5);

    FRMDUECOL *s = openScreen<FRMDUECOL>();
    s->TXTREF->setFocus();
    s->TXTREF->setText(ref);
    pressEnter(s->TXTREF);
    ASSERT_TRUE(s->hasBill());
    // The collection screen shows its amounts with two decimals.
    EXPECT_EQ(s->LBLDISTOT->text(), "287.50");
    EXPECT_EQ(s->lbldue->text(), "287.50");
    EXPECT_EQ(s->LBL_DUE_NOW->text(), "287.50");
    // Reads the due stored on one bill line of the reference.
    auto storedDue = [&ref] {
        return readBack::scalar(db::File::Data, "SELECT DUE_AMT FROM SALES WHERE DREF = ? LIMIT 1", {ref}).toDouble();
    };
    struct Step {
        const char *amount;
        const char *message;   // what the screen says (its start)
        double dueAfter;
    };
    // 287.51 is one paisa over the due and 100.005 has a third decimal; both are refused and the
    // due stays 287.5. Then 287.5 − 100.25 = 187.25, and paying 187.25 leaves 0, shown as ".00".
    for (const Step &st : {Step{"287.51", "THE AMOUNT IS MORE THAN THE DUE (287.50)", 287.5},
                           Step{"100.005", "\"100.005\": AN AMOUNT HAS AT MOST TWO DECIMALS", 287.5},
                           Step{"100.25", "AMOUNT RECEIVED IS SAVED. DUE NOW 187.25", 187.25},
                           Step{"187.25", "AMOUNT RECEIVED IS SAVED. DUE NOW .00", 0}}) {
        SCOPED_TRACE(st.amount);
        responder.clear();
        s->TXTAMT->setFocus();
        s->TXTAMT->clear();
        typeIntoFocus(st.amount);
        // Two Enters take the focus from the amount to the save button.
        enterOnFocus();
        enterOnFocus();
        ASSERT_EQ(focused(), s->CMDSAVE);
        s->CMDSAVE->click();
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith(st.message)) << responder.messages[0].toStdString();
        // The stored due is checked here only after the 100.25 step; the final zero is checked
        // after the loop.
        if (st.dueAfter > 0 && st.dueAfter < 287.5)
            EXPECT_DOUBLE_EQ(storedDue(), st.dueAfter);
        // The due the screen works out from its loaded bill must follow each step, refused or
        // saved.
        EXPECT_DOUBLE_EQ(dues::dueOf(s->loaded), st.dueAfter);
    }
    EXPECT_DOUBLE_EQ(storedDue(), 0);
    s->closeScreen();
    flushEvents();
    EXPECT_DOUBLE_EQ(onScreen(ref).due, 0);
    // Only the two saved amounts reach RECEIVE: 100.25 + 187.25 = 287.5.
    EXPECT_DOUBLE_EQ(readBack::scalar(db::File::Data, "SELECT SUM(DUES_RECE) FROM RECEIVE").toDouble(), 287.5);
}

// A bill modified by Enter alone, nothing changed, stores back the net and
// dues it had: 300 less 12.5 with 100 paid stays 187.50 due.
TEST_F(MoneyRule, ModifyWalkedByEnterKeepsTheStoredMoney)
{
    const QString ref = billByKeys("FARAH", {"haem", "seru", "sgpt"}, "12.5", "100");
    // Joins the bill's total row to each of its lines, giving one row per line: three here.
    auto money = [&] {
        return readBack::rows(db::File::Data,
                        "SELECT d.NET_AMOUNT, d.DUES, s.DUE_AMT, s.PAYMENT FROM DSALE d JOIN SALES s "
                        "ON s.BILL_NO = d.BILL_NO WHERE d.DREF = ?",
                        {ref});
    };
    const auto before = money();
    ASSERT_EQ(before.size(), 3u);
    // 287.5 net less 100 paid leaves 187.5 in DUES.
    EXPECT_DOUBLE_EQ(before[0][1].toDouble(), 187.5);

    FRMBILLE *s = openScreen<FRMBILLE>();
    s->TXTREF->setFocus();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    // Enter moves the focus through the screen until it reaches the save button; the 40-press cap
    // stops the loop if the focus never gets there.
    for (int i = 0; i < 40 && focused() != s->Command6; ++i)
        enterOnFocus();
    ASSERT_EQ(focused(), s->Command6);
    // The print question is answered No before Enter saves.
    responder.answer({false});   // PRINT BILL: No
    enterOnFocus();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const auto after = money();
    // The save must leave every line's net, dues, due and payment exactly as before.
    ASSERT_EQ(after.size(), before.size());
    for (size_t r = 0; r < after.size(); ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(after[r][c].toDouble(), before[r][c].toDouble()) << r << "," << c;
}
