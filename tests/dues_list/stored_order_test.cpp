// The dues list keeps its bills and its collections in bill-number order
// whatever order they are stored in.
#include "dues/dues_list_compute.h"

#include "week_fixture.h"

namespace {

// Adds nothing to AppFolderTest.
class DuesListOrderTest : public AppFolderTest {};

// Four bills over three days, references starting again each day and the
// bill numbers not in date order; three collections of the range, likewise.
// Bill rows show their dues, collection rows the amount collected.
TEST_F(DuesListOrderTest, BillsAndCollectionsInBillNumberOrder)
{
    // The bill numbers fall as the dates rise (9 on d0, 4 and 6 on d1, 2 on d2), and DREF restarts
    // at "1" each day. Neither date nor reference order gives bill-number order.
    const QDate d0(2024, 5, 1), d1 = d0.addDays(1), d2 = d0.addDays(2);
    struct Bill {
        qlonglong billNo;
        QDate day;
        QString ref, name;
        double net, paid;
    };
    const std::vector<Bill> bills = {
        {9, d0, "1", "ASHA", 1000, 600},
        {4, d1, "1", "BALA", 500, 100},
        {6, d1, "2", "CHITRA", 300, 300},
        {2, d2, "1", "DEV", 800, 0},
    };
    struct Received {
        qlonglong billNo;
        QDate on, billDate;
        QString ref, name;
        double amount;
    };
    // Each collection carries its own date and its bill's date; ASHA's 100 is collected on d2 for
    // a bill of d0.
    const std::vector<Received> received = {
        {4, d1, d1, "1", "BALA", 50},
        {9, d2, d0, "1", "ASHA", 100},
        {2, d2, d2, "1", "DEV", 200},
    };
    // The places in `bills` and in `received` in the order they are stored.
    struct Case {
        std::vector<int> bills, received;
    };
    // Each case is a storage order: as written, reversed, and mixed.
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2}},
        {{3, 2, 1, 0}, {2, 1, 0}},
        {{2, 0, 3, 1}, {1, 2, 0}},
    };
    const QString s0 = dmy(d0), s1 = dmy(d1), s2 = dmy(d2);
    // Dues are net less paid less collections: DEV 800 − 0 − 200 = 600, BALA 500 − 100 − 50 = 350,
    // ASHA 1000 − 600 − 100 = 300, CHITRA paid in full gives 0. The order is by bill number 2, 4,
    // 6, 9.
    const QStringList billRows = {"1|" + s2 + "|DEV|600", "1|" + s1 + "|BALA|350", "2|" + s1 + "|CHITRA|0",
                                  "1|" + s0 + "|ASHA|300"};
    // Collection rows show the collection date, not the bill's, so ASHA's row carries d2. The
    // order is by bill number 2, 4, 9.
    const QStringList collectionRows = {"1|" + s2 + "|DEV|200", "1|" + s1 + "|BALA|50", "1|" + s2 + "|ASHA|100"};
    for (const Case &c : cases) {
        QStringList stored;
        for (int i : c.bills)
            stored << QString::number(bills[size_t(i)].billNo);
        stored << "collections";
        for (int i : c.received)
            stored << QString::number(received[size_t(i)].billNo);
        SCOPED_TRACE(("bills stored " + stored.join(' ')).toStdString());
        // Both tables are emptied, so each case lists only its own rows.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM RECEIVE"));
        for (int i : c.bills) {
            const Bill &b = bills[size_t(i)];
            // Gross equals net with no discount; only net and paid enter the dues.
            addBill(b.billNo, b.day, b.ref, b.name, b.net, 0, b.net, b.paid);
        }
        for (int i : c.received) {
            const Received &r = received[size_t(i)];
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                 "VALUES (?,?,?,?,?,?)",
                                 {r.billNo, r.ref, db::isoDate(r.on), db::isoDate(r.billDate), r.name, r.amount}));
        }

        const dues::DuesList list = dues::computeDuesList(d0, d2);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        QStringList listedBills, listedCollections;
        for (size_t i = 0; i < list.rows.size(); ++i) {
            const auto row = [&](int money) {
                return QStringList{list.text(i, dues::COL_REF), list.text(i, dues::COL_DATE),
                                   list.text(i, dues::COL_NAME), list.text(i, money)}
                    .join('|');
            };
            // TOTAL, heading and blank rows are of other kinds and are skipped.
            if (list.rows[i].kind == dues::DuesListRow::Kind::Bill)
                listedBills << row(dues::COL_DUES);
            else if (list.rows[i].kind == dues::DuesListRow::Kind::Collection)
                listedCollections << row(dues::COL_DUES_REC);
        }
        EXPECT_EQ(listedBills, billRows);
        EXPECT_EQ(listedCollections, collectionRows);
    }
}

} // namespace
