// The result tables: columns in their order, indexes, and writes that are all
// or nothing.
#include "data/db.h"
#include "results/result_tables.h"
#include "results/visit_bill.h"
#include "support/fixture.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace {

// Field names come from the connection's record for the table, in the table's column order; a
// table the connection lacks gives an empty record and so an empty list.
QStringList columnsOf(db::File f, const QString &table)
{
    QStringList out;
    const QSqlRecord r = db::conn(f).record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

// Index names come from sqlite_master in the order SQLite returns them, which is why the tests
// below ask only whether a name is contained.
QStringList indexesOf(db::File f, const QString &table)
{
    QStringList out;
    for (const auto &r : readBack::rows(f, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", {table}))
        out << r[0].toString();
    return out;
}

// Each test starts from a fresh app folder with the print database opened from the settings, where
// TEMP_DT lives; if it cannot be opened, the test stops with the reason.
class ResultTables : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        QString why;
        ASSERT_TRUE(db::usePrintDatabaseFromSettings(&why)) << why.toStdString();
    }
};

} // namespace

// Each list is compared whole and in order, both against the live tables and against the column
// lists the results code writes by, so a column added, dropped or moved on either side fails here.
TEST_F(ResultTables, ColumnsInTheirOrder)
{
    const QStringList perDt{"REF_NO", "REC_DT", "P_NAME", "SPECI", "INV", "DR_NAME", "DESCRIPTION", "TEST_V",
                            "SL", "PAD", "DR_PICK", "AGE", "S_NAME", "L_AGE", "NORMAL_R", "T_TYPE", "T_CODE",
                            "F_TYPE", "S_TYPE", "TS_CODE", "TEST_GROUP_CODE", "TS_TYPE", "USER_NAME",
                            "USER_PASS", "USER_TYPE", "TIME", "DCARD", "COL_DT", "DMETHOD", "BILL_NO", "D_BL_YN",
                            "LINE_ID"};
    EXPECT_EQ(columnsOf(db::File::Data, "PER_DT"), perDt);
    const QStringList notes{"DNT1", "DNT2", "DNT3", "DNT4", "DNT5", "DNT6", "DNT7", "DNT8", "DNT9", "DNT10",
                            "DREF", "BILL_NO"};
    EXPECT_EQ(columnsOf(db::File::Data, "DNOTE_PER"), notes);
    EXPECT_EQ(columnsOf(db::File::Data, "MWI"), (QStringList{"DESC", "D_VALUE"}));
    const QStringList temp{"SPECI", "DESCRIPTION", "TEST_V", "S_CODE", "n_v", "F_TYPE", "PAT_NAME", "PAT_AGE",
                           "SL", "DCARD", "REC_DT", "DMETHOD", "TS_CODE", "DREF", "TEST_GROUP_SL", "D_BL_YN",
                           "S_TYPE", "D_SPARE", "COL_DT", "D_INVESTI", "SIG1_L1", "SIG1_L2", "SIG1_L3", "SIG2_L1",
                           "DR_NAME", "FT_ST1", "FT_ST2", "FT_ST3", "COMP_NAME", "COMP_AD1", "COMP_AD2",
                           "COMP_AD3", "COMP_AD4", "COMP_AD5", "TEST_GROUP", "TEST_GROUP_CODE", "DMBN", "RPT_NM",
                           "D_QR_IMG", "D_SALES_PER"};
    EXPECT_EQ(columnsOf(db::File::Print, "TEMP_DT"), temp);
    EXPECT_EQ(results::TEMP_DT_COLUMNS(), temp);
    EXPECT_EQ(results::PER_DT_COLUMNS(), perDt);
    EXPECT_EQ(results::DNOTE_PER_COLUMNS(), notes);
}

// The last plan row's last field is SQLite's detail text, which names the index when the REF_NO
// and REC_DT lookup uses it.
TEST_F(ResultTables, VisitLookupsUseIndexes)
{
    EXPECT_TRUE(indexesOf(db::File::Data, "PER_DT").contains("PER_DT_REF_NO_REC_DT"));
    EXPECT_TRUE(indexesOf(db::File::Data, "PER_DT").contains("PER_DT_BILL_NO"));
    EXPECT_TRUE(indexesOf(db::File::Data, "DNOTE_PER").contains("DNOTE_PER_BILL_NO"));
    const auto plan = readBack::rows(db::File::Data,
                               "EXPLAIN QUERY PLAN SELECT * FROM PER_DT WHERE REF_NO = ? AND REC_DT = ?",
                               {145, "2026-12-10"});
    ASSERT_FALSE(plan.empty());
    EXPECT_TRUE(plan.back().back().toString().contains("PER_DT_REF_NO_REC_DT"));
}

TEST_F(ResultTables, SavedResultsReplaceAllOrNothing)
{
    // One value per PER_DT column, 32 in all, blanks as a single space: index 0 is REF_NO, 1
    // REC_DT, 7 TEST_V, 8 SL, 16 T_CODE and 29 BILL_NO, as in the column list above.
    auto perRow = [](qint64 ref, qint64 bill, const QString &value) {
        QVariantList v;
        for (int i = 0; i < 32; ++i)
            v << QString(" ");
        v[0] = ref;
        v[1] = "2026-12-10";
        v[7] = value;
        v[8] = 1;
        v[16] = 1;
        v[29] = bill;
        return v;
    };
    // Ten note texts for DNT1 to DNT10, then DREF "145" and BILL_NO 7, matching DNOTE_PER's twelve
    // columns.
    QVariantList notes;
    for (int i = 0; i < 10; ++i)
        notes << QString("note %1").arg(i + 1);
    notes << "145" << 7;
    QString err;
    // The apostrophe in the value must go through the write unchanged.
    ASSERT_TRUE(results::replaceSavedResults(145, 7, {perRow(145, 7, "D'SOUZA 1")}, notes, &err))
        << err.toStdString();
    ASSERT_TRUE(results::replaceSavedResults(146, 8, {perRow(146, 8, "other")}, {}, &err));
    // Saved again: the earlier rows of that visit go, other visits stay.
    ASSERT_TRUE(results::replaceSavedResults(145, 7, {perRow(145, 7, "12"), perRow(145, 7, "13")}, notes, &err));
    // Visit 145 now holds its two new rows only, visit 146 keeps its one, and bill 7 keeps one
    // note row rather than two.
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 145").toInt(), 2);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 146").toInt(), 1);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DNOTE_PER WHERE BILL_NO = 7").toInt(), 1);

    // A failing insert leaves the earlier rows exactly as they were.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TRIGGER refuse BEFORE INSERT ON PER_DT WHEN NEW.TEST_V = 'bad' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts the second insert after the first has gone in, so "14" must vanish with
    // it and the delete of "12" and "13" must be undone, with the error text passed back.
    EXPECT_FALSE(results::replaceSavedResults(145, 7, {perRow(145, 7, "14"), perRow(145, 7, "bad")}, notes, &err));
    EXPECT_TRUE(err.contains("refused"));
    // Text order puts "12" before "13".
    const auto kept = readBack::rows(db::File::Data, "SELECT TEST_V FROM PER_DT WHERE REF_NO = 145 ORDER BY TEST_V");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0][0].toString(), "12");
    EXPECT_EQ(kept[1][0].toString(), "13");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DNOTE_PER WHERE BILL_NO = 7").toInt(), 1);
}

// Reference numbers start again each day: saving one visit's results again
// leaves another day's visit of the same reference number (its own bill)
// as it was, results and notes.
TEST_F(ResultTables, SavingAVisitKeepsAnotherDaysVisitOfTheSameReference)
{
    // Same row shape as in the test above, but REF_NO is fixed at 1 while the day and bill vary,
    // as on two days whose numbering started again.
    auto perRow = [](qint64 bill, const QString &day, const QString &value) {
        QVariantList v;
        for (int i = 0; i < 32; ++i)
            v << QString(" ");
        v[0] = 1;
        v[1] = day;
        v[7] = value;
        v[8] = 1;
        v[16] = 1;
        v[29] = bill;
        return v;
    };
    // Ten copies of the text, then DREF "1" and the bill, so each note row is told apart by its
    // bill.
    auto notes = [](qint64 bill, const QString &text) {
        QVariantList n;
        for (int i = 0; i < 10; ++i)
            n << text;
        return n << "1" << bill;
    };
    QString err;
    // Yesterday's visit: reference 1, bill 7; today's: reference 1, bill 8.
    ASSERT_TRUE(results::replaceSavedResults(1, 7, {perRow(7, "2026-12-09", "YESTERDAY")}, notes(7, "Y"), &err))
        << err.toStdString();
    ASSERT_TRUE(results::replaceSavedResults(1, 8, {perRow(8, "2026-12-10", "TODAY")}, notes(8, "T"), &err))
        << err.toStdString();
    ASSERT_TRUE(results::replaceSavedResults(1, 8, {perRow(8, "2026-12-10", "TODAY AGAIN")}, notes(8, "T2"), &err))
        << err.toStdString();
    // Only bill 8's rows are replaced: bill 7 keeps yesterday's value and note though both share
    // reference 1.
    EXPECT_EQ(storedRows("SELECT BILL_NO, REC_DT, TEST_V FROM PER_DT ORDER BY BILL_NO"),
              (QStringList{"7|2026-12-09|YESTERDAY", "8|2026-12-10|TODAY AGAIN"}));
    EXPECT_EQ(storedRows("SELECT BILL_NO, DNT1 FROM DNOTE_PER ORDER BY BILL_NO"), (QStringList{"7|Y", "8|T2"}));
}

TEST_F(ResultTables, WordListsKeepQuotesAndStoreOnce)
{
    QString err;
    // The second "E. coli" adds nothing, and wordList returns the CULT words sorted, so three
    // words come back in alphabetical order.
    ASSERT_TRUE(results::addWord("CULT", "Staph. aureus", &err)) << err.toStdString();
    ASSERT_TRUE(results::addWord("CULT", "E. coli", &err));
    ASSERT_TRUE(results::addWord("CULT", "E. coli", &err));
    ASSERT_TRUE(results::addWord("CULT", "Gram's stain", &err));
    ASSERT_TRUE(results::addWord("OTHER", "x", &err));
    EXPECT_EQ(results::wordList("CULT", &err), (QStringList{"E. coli", "Gram's stain", "Staph. aureus"}));
    const auto asRead = results::wordRows("CULT", &err);
    ASSERT_EQ(asRead.size(), 3u);
    // The changes pair with the rows as read: the first becomes "Absent" in CULT, the second moves
    // to the list " ", and after the nullopt the third is no longer listed; OTHER's word is
    // untouched.
    ASSERT_TRUE(results::saveWordList("CULT", asRead,
                                      {std::pair<QString, QString>{"CULT", "Absent"},
                                       std::pair<QString, QString>{" ", "moved"}, std::nullopt},
                                      &err))
        << err.toStdString();
    EXPECT_EQ(results::wordList("CULT", &err), QStringList{"Absent"});
    EXPECT_EQ(results::wordList(" ", &err), QStringList{"moved"});
    EXPECT_EQ(results::wordList("OTHER", &err), QStringList{"x"});
}

// What the operator is told of a bill changed since its load: the doctor as
// the bill names him, title and all, once.
TEST(BillChangedMessage, NamesTheBillsDoctorAsStored)
{
    // Both bills must be known for a change to be reported; each header is title, name, age, age
    // unit and doctor.
    results::BillAsShown loaded, now;
    loaded.known = now.known = true;
    loaded.header = {"Mr. ", "GOPAL IYER", "50", "Yrs./M", "Dr. A. K. SHARMA"};
    now.header = {"Mrs. ", "GOPAL IYENGAR", "51", "Yrs./F", "Dr. B. RAO"};
    // The message joins the new title and name directly, since the title carries its own trailing
    // space, then age with unit and the doctor as stored, giving "Mrs. GOPAL IYENGAR 51 Yrs./F,
    // REFERRED BY Dr. B. RAO".
    const QString said = results::billChangedMessage(results::billChange(loaded, now), results::VisitAct::Save);
    EXPECT_EQ(said, results::BILL_CHANGED_START
                        + " (THE PATIENT NOW: Mrs. GOPAL IYENGAR 51 Yrs./F, REFERRED BY Dr. B. RAO): NOTHING IS SAVED. "
                          "THE SCREEN NOW SHOWS THE BILL AS IT STANDS, WHAT WAS TYPED FOR ITS TESTS KEPT");
}
