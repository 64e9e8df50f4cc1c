// Clearing old data: whole tables, a date range, the plan shown, failures.
#include "data/db.h"
#include "stock/data_clear.h"
#include "support/fixture.h"

using namespace stock;
using db::File;

namespace {

// Fixture data around a 1–31 March 2026 range: rows just before, on each end and just after, plus
// a doctor name with a doubled quote.
class DataClear : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        const QStringList fill{
            "INSERT INTO DNMK (DR_NAME) VALUES ('DR A'), ('DR O''NEIL')",
            // bills on 28 Feb (before), 1 Mar and 31 Mar (the range's ends), 1 Apr (after)
            "INSERT INTO SALES (BILL_NO, BILL_DT) VALUES (1, '2026-02-28'), (2, '2026-03-01'), (3, '2026-03-31'), "
            "(4, '2026-04-01')",
            "INSERT INTO DSALE (BILL_NO, BILL_DT) VALUES (1, '2026-02-28'), (2, '2026-03-01'), (3, '2026-03-31'), "
            "(4, '2026-04-01')",
            "INSERT INTO RECEIVE (DREC_NO, BL_DT) VALUES (1, '2026-02-28'), (2, '2026-03-15'), (3, '2026-04-01')",
            "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (10, '2026-02-28', 1), (11, '2026-03-01', 2), "
            "(11, '2026-03-01', 2), (12, '2026-04-01', 4)",
            "INSERT INTO DNOTE_PER (DREF, BILL_NO) VALUES ('10', 1), ('11', 2), ('12', 4)",
            "INSERT INTO PUR (BILL_NO, ITEM) VALUES (1, 'GLOVES')",
            "INSERT INTO DPUR (BILL_NO) VALUES (1)",
            "INSERT INTO SCHEEMR (SG_CODE, SG_NAME) VALUES (1, 'GLOVES')",
        };
        // Each insert is asserted on its own, with the failing SQL printed.
        for (const QString &sql : fill)
            ASSERT_TRUE(db::exec(File::Data, sql)) << sql.toStdString();
    }

    // A ClearChoice for March with the three group flags given; the fourth field is true here and
    // false in the total test, matching date-wise versus total clearing.
    static ClearChoice march(bool doctors, bool bills, bool reports)
    {
        return {doctors, bills, reports, true, QDate(2026, 3, 1), QDate(2026, 3, 31)};
    }

    // One "TABLE:count" string per table, so a single comparison shows whether any of the nine
    // tables changed.
    static QStringList snapshot()
    {
        QStringList out;
        for (const char *t : {"DNMK", "SALES", "DSALE", "RECEIVE", "PER_DT", "DNOTE_PER", "PUR", "DPUR", "SCHEEMR"})
            out << QString(t) + ":" + storedRows(QString("SELECT COUNT(*) FROM %1").arg(t)).join(',');
        return out;
    }
};

} // namespace

// Bills 2 and 3 (1 Mar, 31 Mar) go while 1 and 4 stay, so both range ends are included; RECEIVE
// loses only 15 Mar; both PER_DT rows of ref 11 go, and DNOTE_PER loses note '11' with them.
TEST_F(DataClear, dateWiseThinsBillsResultsNotesAndCollectionsInTheRangeEndsIncluded)
{
    QString why;
    ASSERT_TRUE(clearData(march(true, true, true), &why)) << why.toStdString();
    EXPECT_EQ(storedRows("SELECT COUNT(*) FROM DNMK"), QStringList{"0"});  // always whole
    EXPECT_EQ(storedRows("SELECT BILL_NO FROM SALES ORDER BY 1"), (QStringList{"1", "4"}));
    EXPECT_EQ(storedRows("SELECT BILL_NO FROM DSALE ORDER BY 1"), (QStringList{"1", "4"}));
    EXPECT_EQ(storedRows("SELECT DREC_NO FROM RECEIVE ORDER BY 1"), (QStringList{"1", "3"}));
    EXPECT_EQ(storedRows("SELECT REF_NO FROM PER_DT ORDER BY 1"), (QStringList{"10", "12"}));
    EXPECT_EQ(storedRows("SELECT DREF FROM DNOTE_PER ORDER BY 1"), (QStringList{"10", "12"}));
    for (const char *t : {"PUR", "DPUR", "SCHEEMR"})
        EXPECT_EQ(storedRows(QString("SELECT COUNT(*) FROM %1").arg(t)), QStringList{"0"}) << t;
}

// Total mode with only the reports flag empties PER_DT and DNOTE_PER and the three purchase
// tables; DNMK, SALES, DSALE and RECEIVE keep every row.
TEST_F(DataClear, totalEmptiesTheTickedGroupsAndAlwaysThePurchases)
{
    ASSERT_TRUE(clearData({false, false, true, false, {}, {}}, nullptr));
    EXPECT_EQ(snapshot(), (QStringList{"DNMK:2", "SALES:4", "DSALE:4", "RECEIVE:3", "PER_DT:0", "DNOTE_PER:0",
                                       "PUR:0", "DPUR:0", "SCHEEMR:0"}));
}

// The plan lists tables in a fixed order with dd/MM/yyyy dates; purchase tables are always cleared
// whole.
TEST_F(DataClear, thePlanNamesEveryTableItTouches)
{
    QString why;
    const QStringList plan = clearPlan(march(false, true, true), &why);
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    const QStringList expected{"SALES - bill lines from 01/03/2026 to 31/03/2026",
                               "DSALE - bills from 01/03/2026 to 31/03/2026",
                               "RECEIVE - collections of dues from 01/03/2026 to 31/03/2026",
                               "DNOTE_PER - report notes of the results removed",
                               "PER_DT - saved results from 01/03/2026 to 31/03/2026",
                               "PERG_DT - saved descriptive reports from 01/03/2026 to 31/03/2026",
                               "PUR - all purchase lines",
                               "DPUR - all purchase bills",
                               "SCHEEMR - all raw materials"};
    EXPECT_EQ(plan, expected);
    // A stored file that holds the issues table lists it too.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TABLE RMOUT (ITEM TEXT)"));
    EXPECT_EQ(clearPlan({}, nullptr).last(), "RMOUT - all raw-material issues");
    EXPECT_TRUE(clearQuestion(plan).contains("PUR - all purchase lines"));
}

TEST_F(DataClear, badDatesAndAFailingDeleteLeaveEverythingAsItWas)
{
    const QStringList before = snapshot();
    struct Case {
        const char *what;
        ClearChoice choice;
        QString message;
    };
    const std::vector<Case> cases{
        {"no From date", {false, true, false, true, QDate(), QDate(2026, 3, 31)}, "DATE IS NOT CORRECT"},
        {"From after To", {false, true, false, true, QDate(2026, 4, 1), QDate(2026, 3, 31)},
         "FROM DATE IS AFTER TO DATE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        // Each bad choice fails with its exact message and leaves every table's count as before.
        EXPECT_FALSE(clearData(c.choice, &why));
        EXPECT_EQ(why, c.message);
        EXPECT_EQ(snapshot(), before);
    }
    // A temporary trigger aborts DPUR deletes; the snapshot still matching proves the other
    // tables' deletes are undone with it.
    ASSERT_TRUE(db::exec(File::Data, "CREATE TEMP TRIGGER keep_pur BEFORE DELETE ON DPUR "
                                     "BEGIN SELECT RAISE(ABORT, 'purchase bills are locked'); END"));
    QString why;
    EXPECT_FALSE(clearData(march(true, true, true), &why));
    EXPECT_TRUE(why.contains("purchase bills are locked")) << why.toStdString();
    EXPECT_EQ(snapshot(), before);
}
