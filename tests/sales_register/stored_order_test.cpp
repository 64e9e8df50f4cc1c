// The sale register's listing and the order slips keep their order whatever
// order the bill lines are stored in, and the order slips find a bill line
// under its catalogue test letter case aside.
#include "sales_fixture.h"

#include "sales/item_reports.h"
#include "sales/sale_listing.h"

using namespace sales;

namespace {

class StoredOrderTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
    }

    static void catalogue(const std::vector<std::pair<QString, double>> &tests)
    {
        for (const auto &[name, price] : tests)
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO BNMK (TEST_NAME, PRICE) VALUES (?, ?)", {name, price}));
    }

    // Four bills over three days, references starting again each day, the
    // bill numbers not in date order and the tests interleaved.
    static std::vector<FixtureBill> bills()
    {
        const QString in = "IN SIDE";
        return {
            {9, "2024-05-01", "1", "ASHA", "ADMIN", "Dr. RAVI", null(), {{"HAEMOGRAM", 200, in}, {"GLUCOSE", 100, in}},
             0, 300, " ", 10},
            {4, "2024-05-02", "1", "BALA", "ADMIN", "Dr. RAVI", null(),
             {{"LIPID PROFILE", 500, in}, {"HAEMOGRAM", 200, in}}, 0, 700, " ", 10},
            {6, "2024-05-02", "2", "CHITRA", "ADMIN", "Dr. RAVI", null(), {{"GLUCOSE", 100, in}}, 0, 100, " ", 10},
            {2, "2024-05-03", "1", "DEV", "ADMIN", "Dr. RAVI", null(),
             {{"HAEMOGRAM", 200, in}, {"LIPID PROFILE", 500, in}}, 0, 700, " ", 10},
        };
    }

    // The orders the bills are stored in, as places in bills().
    static std::vector<std::vector<int>> storedOrders() { return {{0, 1, 2, 3}, {3, 2, 1, 0}, {2, 0, 3, 1}}; }

    static QString orderName(const std::vector<int> &order)
    {
        QStringList places;
        for (int i : order)
            places << QString::number(bills()[size_t(i)].billNo);
        return "bills stored " + places.join(' ');
    }

    static void storeInOrder(const std::vector<int> &order)
    {
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        for (int i : order)
            insertBill(bills()[size_t(i)]);
    }

    // The report's data rows, each row's cells joined by "|".
    static QStringList dataRows(const rpt::Report &rep)
    {
        QStringList out;
        for (const auto &row : rep.rows().rows) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << v.toString();
            out << cells.join('|');
        }
        return out;
    }
};

} // namespace

// The listing: every line in bill-number order, each bill's lines together.
TEST_F(StoredOrderTest, ListingInBillNumberOrder)
{
    const QStringList expected = {
        "1|03/05/2024|DEV|1|HAEMOGRAM",  "1|03/05/2024|DEV|2|LIPID PROFILE",  "1|02/05/2024|BALA|1|LIPID PROFILE",
        "1|02/05/2024|BALA|2|HAEMOGRAM", "2|02/05/2024|CHITRA|1|GLUCOSE",    "1|01/05/2024|ASHA|1|HAEMOGRAM",
        "1|01/05/2024|ASHA|2|GLUCOSE",
    };
    const auto range = readRange("01/05/2024", "03/05/2024");
    ASSERT_TRUE(range);
    for (const std::vector<int> &order : storedOrders()) {
        SCOPED_TRACE(orderName(order).toStdString());
        storeInOrder(order);
        for (const QString doctor : {QString(), QString("Dr. RAVI")}) {
            SaleListing listing;
            QString error;
            ASSERT_TRUE(listing.read(*range, doctor, &error)) << error.toStdString();
            QStringList listed;
            for (int r = 3; r < 3 + listing.lineCount(); ++r)
                listed << QStringList{listing.text(r, 1), listing.text(r, 2), listing.text(r, 3), listing.text(r, 4),
                                      listing.text(r, 5)}
                              .join('|');
            EXPECT_EQ(listed, expected) << doctor.toStdString();
        }
    }
}

// ORDER SLIP DETAILS: a block per test in test-name order, each holding that
// test's lines, by date; ORDER SLIP SUMMERY: a row per test in the same order.
TEST_F(StoredOrderTest, OrderSlipsTestByTestInNameOrder)
{
    catalogue({{"LIPID PROFILE", 500}, {"GLUCOSE", 100}, {"HAEMOGRAM", 200}});
    const QString d10(10, '-'), d50(50, '-');
    const QString dashes = QStringList{d10, d10, d50, d50}.join('|');
    const auto heading = [](const QString &test) { return "||" + test + "|"; };
    const QStringList details = {
        heading("GLUCOSE"),       dashes, "1|2024-05-01|ASHA|Dr. RAVI", "2|2024-05-02|CHITRA|Dr. RAVI", dashes,
        heading("HAEMOGRAM"),     dashes, "1|2024-05-01|ASHA|Dr. RAVI", "1|2024-05-02|BALA|Dr. RAVI",
        "1|2024-05-03|DEV|Dr. RAVI", dashes,
        heading("LIPID PROFILE"), dashes, "1|2024-05-02|BALA|Dr. RAVI", "1|2024-05-03|DEV|Dr. RAVI",   dashes,
    };
    const QStringList summary = {"|GLUCOSE|2|100|200", "|HAEMOGRAM|3|200|600", "|LIPID PROFILE|2|500|1000",
                                 "|------------|-----|----|-----", "|TOTAL|-----|----|1800"};
    for (const std::vector<int> &order : storedOrders()) {
        SCOPED_TRACE(orderName(order).toStdString());
        storeInOrder(order);
        responder.clear();
        std::unique_ptr<rpt::Report> rep;
        ITCAL_D("01/05/2024", "03/05/2024", "", &rep);
        ASSERT_TRUE(rep);
        EXPECT_EQ(dataRows(*rep), details);
        rep.reset();
        ITCAL("01/05/2024", "03/05/2024", &rep);
        ASSERT_TRUE(rep);
        EXPECT_EQ(dataRows(*rep), summary);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    }
}

// A bill line is counted under its catalogue test whatever the letter case
// it was stored in; the slips show the catalogue's name.
TEST_F(StoredOrderTest, OrderSlipsFindALineUnderItsTestLetterCaseAside)
{
    struct Case {
        QString catalogued;
        QStringList stored;
        QString summaryRow;
    };
    const Case cases[] = {
        {"HAEMOGLOBIN", {"haemoglobin"}, "|HAEMOGLOBIN|1|150|150"},
        {"HAEMOGLOBIN", {"HAEMOGLOBIN", "haemoglobin", "Haemoglobin"}, "|HAEMOGLOBIN|3|150|450"},
        {"Lipid Profile", {"LIPID PROFILE", "lipid profile"}, "|Lipid Profile|2|150|300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.join(',').toStdString());
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM BNMK"));
        catalogue({{c.catalogued, 150}});
        QStringList lines;
        qlonglong billNo = 0;
        for (const QString &item : c.stored) {
            ++billNo;
            insertBill({billNo, "2024-05-01", QString::number(billNo), "P" + QString::number(billNo), "ADMIN",
                        "Dr. RAVI", null(), {{item, 150, "IN SIDE"}}, 0, 150, " ", 10});
            lines << QString::number(billNo) + "|2024-05-01|P" + QString::number(billNo) + "|Dr. RAVI";
        }
        responder.clear();
        std::unique_ptr<rpt::Report> rep;
        ITCAL("01/05/2024", "01/05/2024", &rep);
        ASSERT_TRUE(rep);
        const QStringList summary = dataRows(*rep);
        EXPECT_EQ(summary.value(0), c.summaryRow);
        EXPECT_EQ(summary.size(), 3);   // the test, the dashes and TOTAL

        // The details list every such line under the catalogue's name.
        rep.reset();
        ITCAL_D("01/05/2024", "01/05/2024", "", &rep);
        ASSERT_TRUE(rep);
        const QStringList details = dataRows(*rep);
        EXPECT_EQ(details.value(0), "||" + c.catalogued + "|");
        EXPECT_EQ(details.mid(2, int(lines.size())), lines);
        EXPECT_EQ(details.size(), lines.size() + 3);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    }
}
