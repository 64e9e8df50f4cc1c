// The benchmark data looks like a laboratory's: distinct tests on a bill,
// patients who come back under the same mobile number and card, a catalogue
// of a few hundred tests, collections in both dues tables, each kept once,
// none after the last day or on a cancelled bill, the older table's only in
// the oldest days, text reports only of a test their bill carries, with
// the age it shows.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

qint64 count(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0).toLongLong() : -1;
}

TEST(GeneratedData, HasTheShapeOfALaboratorysData)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("app");
    QProcess generator;
    generator.start(QStringLiteral(GENERATE_DATA), {folder, "0.25", "40"});
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shape");
    db.setDatabaseName(folder + "/VARNODB.db");
    ASSERT_TRUE(db.open());
    const qint64 bills = count(db, "SELECT COUNT(*) FROM DSALE");
    ASSERT_GT(bills, 2000);

    EXPECT_GE(count(db, "SELECT COUNT(*) FROM BNMK WHERE PRICE > 0"), 290);
    EXPECT_GE(count(db, "SELECT COUNT(DISTINCT TEST_GROUP) FROM BNMK WHERE PRICE > 0"), 5);
    // No test twice on one bill; bills of one to eight tests.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM (SELECT BILL_NO, ITEM FROM SALES GROUP BY BILL_NO, ITEM "
                        "HAVING COUNT(*) > 1)"), 0);
    EXPECT_EQ(count(db, "SELECT MAX(n) FROM (SELECT COUNT(*) n FROM SALES GROUP BY BILL_NO)"), 8);
    // A bill's gross is the sum of its lines, on the bill and on each line,
    // a text test given a bill of eight included.
    const QString billAndLines = "FROM DSALE d JOIN (SELECT BILL_NO, BILL_DT, SUM(AMOUNT) LINES, MIN(TOT_AMT) LO, "
                                 "MAX(TOT_AMT) HI FROM SALES GROUP BY BILL_NO, BILL_DT) s "
                                 "ON s.BILL_NO = d.BILL_NO AND s.BILL_DT = d.BILL_DT";
    EXPECT_EQ(count(db, "SELECT COUNT(*) " + billAndLines), bills);
    EXPECT_EQ(count(db, "SELECT COUNT(*) " + billAndLines
                            + " WHERE ROUND(d.GROSS - s.LINES, 2) <> 0 OR s.LO <> d.GROSS OR s.HI <> d.GROSS"),
              0);
    // About a third of the visits by patients seen before: same mobile, card and name.
    const qint64 returning = count(db, "SELECT COUNT(*) - COUNT(DISTINCT DMBN) FROM (SELECT DISTINCT BILL_NO, DMBN "
                                       "FROM SALES)");
    EXPECT_GT(returning, bills / 5);
    EXPECT_LT(returning, bills / 2);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM (SELECT DMBN FROM SALES GROUP BY DMBN "
                        "HAVING COUNT(DISTINCT DUHID) > 1 OR COUNT(DISTINCT WT_NAME) > 1)"), 0);
    // Collections in both dues tables, each kept once: no bill has the same
    // collection in both, and no bill was collected on beyond its net.
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM RECEIVE"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM DUES_REC"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM DUES_REC y JOIN RECEIVE r ON r.DREC_NO = y.BILL_NO"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM DSALE d WHERE d.NET_AMOUNT - d.PAYMENT "
                        "- COALESCE((SELECT SUM(DUES_RECE) FROM RECEIVE r WHERE r.DREC_NO = d.BILL_NO), 0) "
                        "- COALESCE((SELECT SUM(PAYMENT) FROM DUES_REC y WHERE y.BILL_NO = d.BILL_NO), 0) < 0"), 0);
    // No collection is dated after the last day the data holds, none was
    // made on a cancelled bill, and the older dues table holds only the
    // oldest days' collections (the first third), as a table nothing writes
    // any more; RECEIVE goes on after them.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM RECEIVE WHERE REC_DT > (SELECT MAX(BILL_DT) FROM DSALE)"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM RECEIVE r WHERE r.DREC_NO IN "
                        "(SELECT BILL_NO FROM SALES WHERE RPT_REM = 'CANCELLED')"), 0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM DUES_REC y WHERE y.BILL_NO IN "
                        "(SELECT BILL_NO FROM SALES WHERE RPT_REM = 'CANCELLED')"), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM SALES WHERE RPT_REM = 'CANCELLED'"), 0);
    const QString thirdOfTheDays = "(SELECT julianday(MIN(BILL_DT)) + (julianday(MAX(BILL_DT)) "
                                   "- julianday(MIN(BILL_DT))) / 3 FROM DSALE)";
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM DUES_REC WHERE julianday(BILL_DT) > " + thirdOfTheDays), 0);
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM RECEIVE r JOIN DSALE d ON d.BILL_NO = r.DREC_NO "
                        "WHERE julianday(d.BILL_DT) > " + thirdOfTheDays), 0);
    // Descriptive and histopathology reports as their screens save them: of
    // a test the report's bill carries, under its reference, day and patient,
    // keeping the bill (BILL_ID).
    for (const char *table : {"PERG_DT", "PERH_DT"}) {
        SCOPED_TRACE(table);
        EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM %1 r WHERE NOT EXISTS (SELECT 1 FROM DSALE d JOIN "
                                           "SALES s ON s.BILL_NO = d.BILL_NO WHERE d.rowid = r.BILL_ID AND "
                                           "s.ITEM = r.PAD AND CAST(d.DREF AS INTEGER) = r.REF_NO AND "
                                           "d.BILL_DT = r.REC_DT AND s.WT_NAME = r.P_NAME)")
                                .arg(table)),
                  0);
    }
    // A histopathology report carries the age its bill shows (age and unit
    // in one box), so its screen opens on it without asking whose header
    // stands; the department is offered by REPORT's launcher under its key.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM PERH_DT r JOIN DSALE d ON d.rowid = r.BILL_ID JOIN SALES s ON "
                        "s.BILL_NO = d.BILL_NO AND s.ITEM = r.PAD WHERE r.L_AGE IS NOT TRIM(s.AGE) || ' ' || "
                        "TRIM(s.SEX)"),
              0);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'HISTOPATH' AND TRIM(AKEY) <> '' AND "
                        "RPT_TYPE = 'Descriptive'"),
              1);
    // Volume varies by weekday: Sundays are lighter than Mondays.
    EXPECT_LT(count(db, "SELECT COUNT(*) FROM DSALE WHERE strftime('%w', BILL_DT) = '0'"),
              count(db, "SELECT COUNT(*) FROM DSALE WHERE strftime('%w', BILL_DT) = '1'") * 2 / 3);
    db.close();
}

} // namespace
