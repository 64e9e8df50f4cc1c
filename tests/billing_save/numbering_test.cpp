/*
 * Pins down how the next bill and reference numbers are chosen and checked. The stored() helper
 * writes one SALES line straight into the data file, so BILLGEON, nextFreeBillNo, refNoTaken and
 * uhidTaken are tested against known rows without a save. Other cases read SQLite's query plans to
 * show bill-number look-ups use the BILL_NO indexes. The last cases drive SAVE with two drafts
 * holding the same proposed number, to show that a taken number is replaced, or that nothing is
 * written when a table it reads is gone.
 */
#include "billing_fixture.h"

#include "billing/numbering.h"

using namespace billing;

namespace {

// Stores a bill line directly: bill number, ISO date, reference.
void stored(qint64 billNo, const QDate &day, const QString &ref)
{
    // The date goes in as ISO text, while the functions under test take dd/MM/yyyy, so every date
    // match below depends on that conversion.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, DREF, ITEM, AMOUNT, SL) VALUES (?, ?, ?, 'CBC', 100, 1)",
                         {billNo, db::isoDate(day), ref}));
}

TEST_F(BillingTest, NextNumbers)
{
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    const QString todayText = today.toString("dd/MM/yyyy");

    // Empty tables: 1 and 1, whatever D_REF_DT says.
    EXPECT_EQ(BILLGEON(todayText, 0).billNo, 1);
    EXPECT_EQ(BILLGEON(todayText, 0).refNo, 1);
    EXPECT_EQ(BILLGEON(todayText, 1).refNo, 1);

    // The higher reference, 15, sits on the lower bill, and 16 is expected next, so references are
    // ranked as numbers on their own: as text "9" would beat "15".
    stored(7, yesterday, "15");
    stored(8, yesterday, "9");
    const struct {
        int D_REF_DT;
        QString date;
        qint64 bill, ref;
    } cases[] = {
        {0, todayText, 9, 16},                              // highest over all dates
        {1, todayText, 9, 1},                               // a new day starts again at 1
        {1, yesterday.toString("dd/MM/yyyy"), 9, 16},       // that day's highest
        {1, "31/02/2024", 9, 1},                            // no date: reference 1
    };
    // The bill number is 9 in every row; only the reference depends on the date, and only when
    // D_REF_DT is 1.
    for (const auto &c : cases) {
        const NextNumbers n = BILLGEON(c.date, c.D_REF_DT);
        EXPECT_EQ(n.billNo, c.bill) << c.D_REF_DT << " " << c.date.toStdString();
        EXPECT_EQ(n.refNo, c.ref) << c.D_REF_DT << " " << c.date.toStdString();
    }

    // Without the second argument BILLGEON reads D_REF_DT from settings; at 1 today has no lines,
    // so the reference is 1 rather than 16.
    setSetting("D_REF_DT", 1);
    EXPECT_EQ(BILLGEON(todayText).refNo, 1);
}

// The highest bill number whatever form it was stored in: a text or blob
// counts as its leading number, a fraction as its whole part.
TEST_F(BillingTest, NextBillNumberOverStoredForms)
{
    const struct {
        const char *table;
        QVariant stored;
        qint64 next;
    } cases[] = {
        {"SALES", 41, 42},
        {"DSALE", 41, 42},
        {"SALES", 41.9, 42},
        {"SALES", QStringLiteral("57"), 58},        // stored as the number 57
        {"SALES", QStringLiteral("63A"), 64},       // a text: its leading number
        {"DSALE", QStringLiteral("63A"), 64},
        {"SALES", QStringLiteral("ABC"), 11},       // counts as 0: the 10 below holds
        {"SALES", QByteArray("99"), 100},           // a blob
        {"SALES", QVariant(), 11},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.stored.toString().toStdString());
        // Each case starts from empty tables plus bill 10, so a value that counts as 0 or null
        // leaves 11 as the answer.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        stored(10, QDate::currentDate(), "1");
        // Only BILL_NO is set in this row; the table name is formatted in and the value is bound.
        ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("INSERT INTO %1 (BILL_NO) VALUES (?)").arg(c.table),
                             {c.stored}));
        QString error;
        // The answer is the highest number over SALES and DSALE plus one, e.g. 41.9 has whole part
        // 41, giving 42; error must stay empty for every form, null included.
        EXPECT_EQ(nextFreeBillNo(&error), c.next);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

// Numbering and the look-ups by bill number read the one BILL_NO index of each
// table; no index on CAST(BILL_NO AS INTEGER) is kept beside it.
TEST_F(BillingTest, BillNumberLookUpsUseTheBillNumberIndex)
{
    // Runs EXPLAIN QUERY PLAN and joins the last column of each step, the detail text; any error
    // fails the calling case.
    auto plan = [](const QString &sql, const QVariantList &binds) {
        QString error;
        QStringList steps;
        for (const auto &r : db::rows(db::File::Data, "EXPLAIN QUERY PLAN " + sql, binds, &error))
            steps << db::text(r.back());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return steps.join(" | ");
    };
    const QString numbering = plan(QString::fromLatin1(HIGHEST_BILL_NO_SQL), {});
    // The numbering query must use each table's covering BILL_NO index exactly twice and must not
    // scan a table.
    EXPECT_EQ(numbering.count("USING COVERING INDEX SALES_BILL_NO "), 2) << numbering.toStdString();
    EXPECT_EQ(numbering.count("USING COVERING INDEX DSALE_BILL_NO "), 2) << numbering.toStdString();
    EXPECT_FALSE(numbering.contains("SCAN")) << numbering.toStdString();
    // The save's existence check, its delete, and the reads of a bill.
    const struct {
        const char *sql;
        QVariantList binds;
        const char *index;
    } lookUps[] = {
        {"SELECT 1 FROM SALES WHERE BILL_NO = ? UNION ALL SELECT 1 FROM DSALE WHERE BILL_NO = ? LIMIT 1", {7, 7},
         "DSALE_BILL_NO"},
        {"DELETE FROM SALES WHERE BILL_NO = ?", {7}, "SALES_BILL_NO"},
        {"DELETE FROM DSALE WHERE BILL_NO = ?", {7}, "DSALE_BILL_NO"},
        {"SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY SL", {7}, "SALES_BILL_NO"},
    };
    for (const auto &l : lookUps) {
        const QString p = plan(l.sql, l.binds);
        // Each look-up must seek its index with an equality on BILL_NO; for the UNION ALL only
        // DSALE's index is named, but neither branch may scan.
        EXPECT_TRUE(p.contains(QStringLiteral("INDEX %1 (BILL_NO=?)").arg(l.index))) << l.sql << ": "
                                                                                        << p.toStdString();
        EXPECT_FALSE(p.contains("SCAN")) << l.sql << ": " << p.toStdString();
    }
    // No index whose SQL casts BILL_NO may exist in sqlite_master.
    EXPECT_EQ(readBack::scalar(db::File::Data,
                         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%CAST(BILL_NO%'")
                  .toInt(),
              0);
}

TEST_F(BillingTest, NumbersBeyondSixteenBits)
{
    // Bill 2147483652 is past the 32-bit signed range and reference 70000 past 16 bits; both must
    // come back plus one, not wrapped.
    stored(2147483647LL + 5, QDate::currentDate(), "70000");
    const NextNumbers n = BILLGEON(today(), 0);
    EXPECT_EQ(n.billNo, 2147483647LL + 6);
    EXPECT_EQ(n.refNo, 70001);

    BillDraft d = newBill();
    EXPECT_EQ(d.txtkot, "2147483653");
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    // Two SALES lines, one per priced test of newBill; its empty grid rows are not stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ?", {2147483653LL}), 2);
}

TEST_F(BillingTest, ReferenceNumberTakenOnlyOnItsDate)
{
    const QDate day(2024, 3, 5);
    stored(1, day, "16");
    // A reference counts as taken only on its own date; the quoted text in the last case is
    // matched as a plain value and finds nothing.
    EXPECT_TRUE(refNoTaken("16", "05/03/2024"));
    EXPECT_FALSE(refNoTaken("16", "06/03/2024"));
    EXPECT_FALSE(refNoTaken("17", "05/03/2024"));
    EXPECT_FALSE(refNoTaken("16' OR '1'='1", "05/03/2024"));
}

TEST_F(BillingTest, UhidAlreadyStored)
{
    BillDraft d = newBill();
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    // newBill sets the UHID to "UH" plus the bill number, so the first save on empty tables stores
    // UH1; a blank UHID is not reported taken.
    EXPECT_TRUE(uhidTaken("UH1"));
    EXPECT_FALSE(uhidTaken("UH2"));
    EXPECT_FALSE(uhidTaken(" "));
}

TEST_F(BillingTest, UhidText)
{
    const QTime t(10, 4, 5);
    // The parts are trimmed and joined: "125", the date without slashes, "16", then hh:mm:ss.
    // Modes 0 and 2 give a null string.
    EXPECT_EQ(BAR_CODE_CAL(" 125 ", "05/03/2024", " 16", t, 1), "125050320241610:04:05");
    EXPECT_TRUE(BAR_CODE_CAL("125", "05/03/2024", "16", t, 2).isNull());
    EXPECT_TRUE(BAR_CODE_CAL("125", "05/03/2024", "16", t, 0).isNull());
}

TEST_F(BillingTest, TwoCountersRacingForOneNumber)
{
    // Both counters were shown bill 1 and reference 1.
    BillDraft first = newBill("FIRST");
    // Both drafts ask BILLGEON before either saves, so both propose bill 1 and reference 1.
    BillDraft second = newBill("SECOND");
    ASSERT_EQ(first.txtkot, "1");
    ASSERT_EQ(second.txtkot, "1");

    ASSERT_EQ(SAVE(first).status, SaveStatus::Saved);
    const QStringList firstRows = dump(1);
    // The second SAVE finds 1 taken, moves both numbers to 2, writes them back into the draft and
    // says so in one message.
    const SaveResult r = SAVE(second);
    ASSERT_EQ(r.status, SaveStatus::Saved);
    EXPECT_TRUE(r.renumbered);
    EXPECT_EQ(r.billNo, 2);
    EXPECT_EQ(second.txtkot, "2");
    EXPECT_EQ(second.TXTREF, "2");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("BILL NO 2, REF NO 2"));

    // dump compares every stored value of bill 1 before and after, so nothing of it was rewritten.
    EXPECT_EQ(dump(1), firstRows);   // the first bill is untouched
    EXPECT_EQ(db::text(readBack::scalar(db::File::Data, "SELECT NAME FROM DSALE WHERE BILL_NO = 2")), "SECOND");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = '2' AND BILL_NO = 2"), 2);
}

TEST_F(BillingTest, FailedNumberReadIsAnErrorNotBillOne)
{
    stored(7, QDate::currentDate(), "15");
    // With RECEIVE renamed, BILLGEON must report an "ERROR " message with text after it, not
    // propose bill 1.
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE RECEIVE RENAME TO RECEIVE_AWAY"));
    const NextNumbers n = BILLGEON(QDate::currentDate().toString("dd/MM/yyyy"), 0);
    EXPECT_TRUE(n.error.startsWith("ERROR ")) << n.error.toStdString();
    EXPECT_GT(n.error.size(), 6);
    QString err;
    // nextRefNo still succeeds here, so the failure comes from the RECEIVE read.
    nextRefNo(QDate::currentDate().toString("dd/MM/yyyy"), 0, &err);
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();   // SALES is still readable
}

TEST_F(BillingTest, RaceWithAFailedReadSavesNothing)
{
    // One case per read that SAVE makes to settle a taken number.
    const struct {
        const char *table;
    } cases[] = {{"SALES"}, {"RECEIVE"}};
    for (const auto &c : cases) {
        BillDraft first = newBill("FIRST");
        BillDraft second = newBill("SECOND");
        ASSERT_EQ(SAVE(first).status, SaveStatus::Saved);
        const QStringList firstRows = dump(first.savedBillNo);
        responder.messages.clear();
        const QString table = QString::fromLatin1(c.table);
        // The table is renamed after the first save, so the second SAVE meets a taken number and
        // then a failed read while settling it; it is renamed back before the checks so dump and
        // count can read it.
        ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE " + table + " RENAME TO MOVED_AWAY"));
        const SaveResult r = SAVE(second);
        ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE MOVED_AWAY RENAME TO " + table));
        EXPECT_EQ(r.status, SaveStatus::Failed) << c.table;
        ASSERT_EQ(responder.messages.size(), 1) << c.table;
        EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED. ERROR ")) << responder.messages[0].toStdString();
        // A failed save leaves the typed number and savedBillNo 0, writes no row for SECOND and
        // leaves bill 1 as it was.
        EXPECT_EQ(second.txtkot, first.txtkot) << c.table;   // the typed numbers stay
        EXPECT_EQ(second.savedBillNo, 0) << c.table;
        EXPECT_EQ(dump(first.savedBillNo), firstRows) << c.table;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'SECOND'"), 0) << c.table;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE"), 1) << c.table;
        // Clearing both tables and the messages lets the next table's case start from bill 1
        // again.
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        responder.messages.clear();
    }
}

} // namespace
