/*
 * Shared fixture for the sales register tests. SalesTest sets the company name and hands
 * captureWorkbooks a temporary folder and the opened list, whose last path the tests read back.
 * Helpers fill the data database with the eight bills, four receipts, a price list, three DNMK
 * names and a second user. Subclasses call insertFixture and insertPurchases in their own SetUp
 * after SalesTest::SetUp. ExpectedCell and expectCells compare a read-back sheet with a complete
 * table of cells.
 */
#pragma once
// Eight bills over three days (reference numbers restart each day), one of
// them cancelled, outside tests, three discounts of 12.5, collections inside
// and outside the range, two users, two doctors and two sales persons.
#include "common/workbook.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QTemporaryDir>
#include <vector>

// One test of a bill; place is "IN SIDE" or "OUTSIDE", and only OUTSIDE amounts feed the outside
// column.
struct FixtureLine {
    QString item;
    double amount;
    QString place;
};

struct FixtureBill {
    qlonglong billNo;
    QString date;   // ISO
    // Reference number as text; it restarts each day, so "1" appears on all three days.
    QString dref;
    QString name;
    QString user;
    QString doctor;
    // A QVariant so that a bill can carry no sales person, stored as NULL through null().
    QVariant salesPerson;
    std::vector<FixtureLine> lines;
    // Given once per bill but stored on every line row of that bill.
    double discount;
    double payment;
    QString remark;
    // Stored on each line: 10 on Dr. RAVI's bills and 7 on Dr. SITA's.
    int cper;
};

class SalesTest : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        settings().D_COMP_NAME = "LAB";
        settings().D_REF_DT = 1;
        // Stops SetUp before any workbook is captured into a folder that could not be made.
        ASSERT_TRUE(m_out.isValid());
        captureWorkbooks(m_out.path(), &opened);
    }
    void TearDown() override
    {
        // Capture is released before the base fixture is torn down.
        releaseWorkbooks();
        AdminFolderTest::TearDown();
    }

    // A null of string type, so the bound parameter is stored as SQL NULL rather than as empty
    // text.
    static QVariant null() { return QVariant(QMetaType(QMetaType::QString)); }

    static std::vector<FixtureBill> fixtureBills()
    {
        // Bills 1, 3 and 5 carry the 12.5 discounts, bill 4 is the cancelled one, and bills 2 and
        // 7 have no sales person.
        const QString in = "IN SIDE", out = "OUTSIDE";
        return {
            {1, "2024-04-01", "1", "ASHA", "ADMIN", "Dr. RAVI", "MEERA",
             {{"HAEMOGRAM", 200, in}, {"LIPID PROFILE", 500, out}}, 12.5, 600, " ", 10},
            {2, "2024-04-01", "2", "BALA", "CLERK", "Dr. SITA", null(), {{"GLUCOSE", 100.5, in}}, 0, 100, " ", 7},
            {3, "2024-04-02", "1", "CHITRA", "ADMIN", "Dr. RAVI", "GOPAL",
             {{"HAEMOGRAM", 200, in}, {"GLUCOSE", 100, out}}, 12.5, 200, " ", 10},
            {4, "2024-04-02", "2", "DEV", "CLERK", "Dr. SITA", "MEERA", {{"LIPID PROFILE", 500, in}}, 0, 500,
             "CANCELLED", 7},
            {5, "2024-04-02", "3", "ESWAR", "ADMIN", "Dr. RAVI", "MEERA", {{"HAEMOGRAM", 200, in}}, 12.5, 0, " ", 10},
            {6, "2024-04-03", "1", "FATIMA", "CLERK", "Dr. SITA", "GOPAL",
             {{"HAEMOGRAM", 200, in}, {"GLUCOSE", 100, in}}, 0, 300, " ", 7},
            {7, "2024-04-03", "2", "GANESH", "ADMIN", "Dr. RAVI", null(), {{"LIPID PROFILE", 500, out}}, 0, 250, " ",
             10},
            {8, "2024-04-03", "10", "HARI", "CLERK", "Dr. SITA", "MEERA", {{"GLUCOSE", 100, in}}, 0, 100, " ", 7},
        };
    }

    static void insertBill(const FixtureBill &b)
    {
        // SL counts from 1 within each bill.
        int sl = 0;
        for (const FixtureLine &l : b.lines) {
            ++sl;
            QString error;
            // For bill 1, DUHID is "U1", DMBN "9800000011" and DINV "TESTS 1"; M_DT is the bill
            // date except on bill 2, which gets NULL. A failed insert returns from insertBill,
            // leaving later lines out.
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, "
                                 "RPT_REM, USER_NAME, PAYMENT, DISCOUNT, CPER, DREF, AGE, SEX, DUHID, DMBN, "
                                 "D_SALES_PER, TEST_PLACE, DINV, M_DT) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 {b.billNo, b.date, b.name, sl, l.item, 1, l.amount, l.amount, b.doctor, b.remark,
                                  b.user, b.payment, b.discount, b.cper, b.dref, " 30 ", "Yrs./F",
                                  "U" + QString::number(b.billNo), "98000000" + QString::number(10 + b.billNo),
                                  b.salesPerson, l.place, "TESTS " + QString::number(b.billNo),
                                  b.billNo == 2 ? null() : QVariant(b.date)},
                                 &error))
                << error.toStdString();
        }
    }

    // The amount is a QVariant, so a receipt can carry a NULL amount.
    static void receipt(qlonglong billNo, const QString &dref, const QString &date, const QString &name,
                        const QVariant &amount)
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?)",
                             {billNo, dref, date, name, amount}, &error))
            << error.toStdString();
    }

    void insertFixture()
    {
        for (const FixtureBill &b : fixtureBills())
            insertBill(b);
        receipt(99, "7", "2024-04-02", "OLD PATIENT", 150);            // a bill before the range
        receipt(5, "3", "2024-04-03", "ESWAR", 100);
        receipt(7, "2", "2024-04-03", "GANESH", QVariant(QMetaType(QMetaType::Double)));   // no amount
        receipt(3, "1", "2024-04-05", "CHITRA", 50);                   // after the range
        QString error;
        // BNMK and DNMK are emptied so that the price list and name list hold only the rows below.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK", {}, &error));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNMK", {}, &error));
        for (const auto &[name, price] : std::vector<std::pair<QString, double>>{
                 {"HAEMOGRAM", 200}, {"GLUCOSE", 100}, {"LIPID PROFILE", 500}, {"UREA", 150}}) {
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES (?, ?)", {name, price},
                                 &error));
        }
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                             {"RAVI", "Dr.", 10}, &error));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                             {"SITA", "Dr.", 7.5}, &error));
        // MEERA is in DNMK under "M.O." with a NULL CPER, while RAVI has 10 and SITA has 7.5.
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?,?,?)",
                             {"MEERA", "M.O.", QVariant(QMetaType(QMetaType::Double))}, &error));
        // CLERK goes into the App database with an empty password and type ADM.
        ASSERT_TRUE(db::exec(db::File::App, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES ('CLERK', '', 'ADM')",
                             {}, &error));
    }

    // Three purchase bills in the range (one with lines on two dates, one line
    // without an amount) and one after it.
    static void insertPurchases()
    {
        // A null double for the line without an amount.
        const QVariant none(QMetaType(QMetaType::Double));
        // Bill 2's two lines differ in date and party name, and bill 4 lies after the range.
        const std::vector<QVariantList> rows = {
            {1, "2024-04-01", "MEDI SUPPLY", 1, "REAGENT A", 1250.5},
            {1, "2024-04-01", "MEDI SUPPLY", 2, "GLOVES", 123.45},
            {2, "2024-04-02", "ELECTRICITY", 1, "POWER", 800},
            {2, "2024-04-03", "ELECTRICITY BOARD", 2, "POWER", 200},
            {3, "2024-04-03", "LAB MART", 1, "TIPS", none},
            {3, "2024-04-03", "LAB MART", 2, "SLIDES", 99.99},
            {4, "2024-04-10", "LAB MART", 1, "TIPS", 500},
        };
        for (const QVariantList &r : rows) {
            QString error;
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO PUR (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT) VALUES (?,?,?,?,?,?)", r,
                                 &error))
                << error.toStdString();
        }
    }

    // Output folder handed to captureWorkbooks; QTemporaryDir deletes it when the fixture is
    // destroyed.
    QTemporaryDir m_out;
    // Paths of the captured workbooks in order; tests clear it between runs.
    QStringList opened;

    // The workbook just written says where it is, and nothing else is said.
    void expectOnlyWhereSaved()
    {
        // Built from the last path with native separators; when nothing was opened, no message at
        // all is expected.
        const QStringList said = opened.isEmpty()
                                     ? QStringList{}
                                     : QStringList{"THE WORKBOOK WAS SAVED AS " + QDir::toNativeSeparators(opened.last())};
        EXPECT_EQ(responder.messages, said);
        // Cleared so that the next report in the same test starts without this message.
        responder.clear();
    }
};

// One expected cell: reference, text, font name, size and weight.
struct ExpectedCell {
    QString ref;
    QString text;
    QString font = "Arial";
    double size = 10;
    bool bold = false;
    // Marks a cell that must be stored as a number; its text is then compared as a double.
    bool number = false;
};

// Compares every cell of the sheet with the table: the same cells, no more.
inline void expectCells(const XlsxSheet &sheet, const std::vector<ExpectedCell> &expected)
{
    // Stops the comparison at once if the reader reported a problem.
    ASSERT_TRUE(sheet.ok || sheet.error.isEmpty()) << sheet.error.toStdString();
    QStringList missing;
    for (const ExpectedCell &e : expected) {
        if (!sheet.has(e.ref)) {
            missing << e.ref;
            continue;
        }
        const XlsxCell c = sheet.cells.value(e.ref);
        // Values are compared as numbers only when both sides are numeric; otherwise the texts are
        // compared, and the isNumber check below reports the type mismatch.
        if (e.number && c.isNumber)
            EXPECT_EQ(c.text.toDouble(), e.text.toDouble()) << e.ref.toStdString() << " " << c.text.toStdString();
        else
            EXPECT_EQ(c.text, e.text) << e.ref.toStdString();
        EXPECT_EQ(c.fontName, e.font) << e.ref.toStdString();
        EXPECT_EQ(c.fontSize, e.size) << e.ref.toStdString();
        EXPECT_EQ(c.bold, e.bold) << e.ref.toStdString();
        EXPECT_EQ(c.isNumber, e.number) << e.ref.toStdString() << " " << e.text.toStdString();
    }
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << missing.join(' ').toStdString();
    QStringList extra;
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) {
        bool known = false;
        // Any cell not in the table counts as extra, even one holding empty text, which is why the
        // tables list the blank cells a report writes.
        for (const ExpectedCell &e : expected)
            known = known || e.ref == it.key();
        if (!known)
            extra << it.key() + "=" + it.value().text;
    }
    EXPECT_TRUE(extra.isEmpty()) << "extra: " << extra.join(' ').toStdString();
}

