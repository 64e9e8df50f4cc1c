// Saved histopathology reports: one report per reference number, date and
// department, replaced whole or not at all.
#include "data/db.h"
#include "data/process_values.h"
#include "support/fixture.h"
#include "support/text_report_saves.h"
#include "textreports/hist_report.h"

#include <gtest/gtest.h>

using namespace textreports;

namespace {

// Each save goes through saveHistAsTyped with a fixed time. Rows are read back from PERH_DT in the
// data file.
class HistSave : public AppFolderTest {
protected:
    // Every report is made under reference 7 and the HISTOPATH department. Apostrophes are put in
    // the name, specimen and doctor so that quoting is exercised. The investigation is left empty.
    HistReport make(const QString &date, const QString &text)
    {
        HistReport r;
        r.refNo = "7";
        r.recDate = date;
        r.name = "MEERA D'SOUZA";
        r.age = "34 Y/F";
        r.specimen = "BREAST'S TISSUE";
        r.inv = "";
        r.doctor = "Dr. O'NEIL";
        r.testName = "HISTOPATH";
        r.pickedDoctor = "O'NEIL";
        r.narratives = {text, "", ""};
        return r;
    }
    // Returns true only for SaveOutcome::Saved. The error text is kept in lastError so assertions
    // can print it.
    bool save(const HistReport &r)
    {
        QString error;
        const bool ok = saveHistAsTyped(r, QTime(10, 0), &error) == SaveOutcome::Saved;
        lastError = error;
        return ok;
    }
    // The default query orders by date and then by S_CODE, so tests can index the rows by
    // position.
    std::vector<db::Row> stored(const char *sql = "SELECT REF_NO, REC_DT, TEST_V, S_CODE FROM PERH_DT ORDER BY REC_DT, S_CODE")
    {
        return readBack::rows(db::File::Data, QString::fromLatin1(sql));
    }
    QString lastError;
};

} // namespace

TEST_F(HistSave, ColumnsInOrderWithQuotes)
{
    // The user name and type set here are expected back in the stored row. The password set here
    // is expected to come back empty.
    pv().ADM_USER_NAME = "ADMIN";
    pv().ADM_USER_PASS = "secret";
    pv().ADM_USER_TYPE = "SADM";
    ASSERT_TRUE(save(make("07/03/2026", "it's benign"))) << lastError.toStdString();
    const auto rows = stored("SELECT * FROM PERH_DT");
    ASSERT_EQ(rows.size(), 1u);
    const db::Row &r = rows[0];
    ASSERT_EQ(r.size(), 16u);
    // All 16 columns are checked by position. The date comes back as yyyy-MM-dd, the first box's
    // S_CODE is 1, and the time is the QTime passed to the save.
    EXPECT_EQ(r[0].toLongLong(), 7);
    EXPECT_EQ(r[1].toString(), "2026-03-07");
    EXPECT_EQ(r[2].toString(), "MEERA D'SOUZA");
    EXPECT_EQ(r[3].toString(), "BREAST'S TISSUE");
    EXPECT_EQ(r[4].toString(), " ");   // an empty investigation is one blank
    EXPECT_EQ(r[5].toString(), "Dr. O'NEIL");
    EXPECT_EQ(r[6].toString(), "it's benign");
    EXPECT_EQ(r[7].toInt(), 1);
    EXPECT_EQ(r[8].toString(), "HISTOPATH");
    EXPECT_EQ(r[9].toString(), "O'NEIL");
    EXPECT_EQ(r[10].toString(), "34 Y/F");
    EXPECT_EQ(r[11].toString(), "ADMIN");
    EXPECT_EQ(r[12].toString(), "");   // the password is never stored
    EXPECT_EQ(r[13].toString(), "SADM");
    EXPECT_EQ(r[14].toString(), "10:00:00");
    EXPECT_TRUE(r[15].isNull());   // made on no bill: it keeps none
}

TEST_F(HistSave, SameReferenceOnTwoDatesKeepsBothAndResaveReplaces)
{
    ASSERT_TRUE(save(make("07/03/2026", "first day")));
    ASSERT_TRUE(save(make("08/03/2026", "second day")));
    // Saving 08/03 again replaces that day's report instead of adding to it, so there are two rows
    // and the second holds the newer text.
    ASSERT_TRUE(save(make("08/03/2026", "second day again")));
    auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2].toString(), "first day");
    EXPECT_EQ(rows[1][2].toString(), "second day again");

    // Another department under the same number and date is another report.
    HistReport other = make("07/03/2026", "culture");
    // Only the department differs from the 07/03 report, yet a third row is stored beside it.
    other.testName = "CULTURE";
    ASSERT_TRUE(save(other));
    EXPECT_EQ(stored().size(), 3u);

    QString error;
    // Loads by reference, date and department. Only the HISTOPATH report's single row comes back,
    // with its date in dd/MM/yyyy form.
    const auto back = loadHistReport(7, QDate(2026, 3, 7), "HISTOPATH", &error);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header.name, "MEERA D'SOUZA");
    EXPECT_EQ(back->header.recDate, "07/03/2026");
    ASSERT_EQ(back->rows.size(), 1u);
    EXPECT_EQ(back->rows[0].text, "first day");
    // A date with no report gives an empty result and leaves error empty, so not finding a report
    // is not an error.
    EXPECT_FALSE(loadHistReport(7, QDate(2026, 3, 9), "HISTOPATH", &error));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(HistSave, RefusedInsertKeepsTheStoredReport)
{
    ASSERT_TRUE(save(make("07/03/2026", "kept")));
    // The trigger aborts any insert whose TEST_V is boom, which here is the grid line saved after
    // the first box.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TRIGGER refuse BEFORE INSERT ON PERH_DT WHEN NEW.TEST_V = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    HistReport r = make("07/03/2026", "replaced");
    r.lines = {{"A", "boom", " "}};
    // The save fails, and the test expects the earlier row to remain. Removing the stored report
    // and inserting the new one must therefore succeed or fail together.
    EXPECT_FALSE(save(r));
    EXPECT_TRUE(lastError.contains("disk full")) << lastError.toStdString();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2].toString(), "kept");
}

// PRINT's save writes the print rows with the saved rows, of its own key
// only; a save without a print leaves them.
TEST_F(HistSave, PrintRowsReplaceTheirOwnKeyOnly)
{
    HistReport a = make("07/03/2026", "a");
    HistReport b = make("07/03/2026", "b");
    b.refNo = "8";
    QString error;
    // Saving a, b and then a again under the Print act leaves two print rows. The second print of
    // a replaces a's own rows and leaves b's alone.
    for (const HistReport &r : {a, b, a})
        ASSERT_EQ(saveHistAsTyped(r, QTime(10, 0), &error, results::VisitAct::Print, true), SaveOutcome::Saved)
            << error.toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM TEMPH_DT").toInt(), 2);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PERH_DT").toInt(), 2);
    a.narratives[0] = "a again";
    // A save without the Print act leaves a's print row with its earlier text a.
    ASSERT_EQ(saveHistAsTyped(a, QTime(10, 0), &error), SaveOutcome::Saved) << error.toStdString();
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT TEST_V FROM TEMPH_DT WHERE REF_NO = 7").toString(), "a");
}

TEST_F(HistSave, SavepRefusesOrStoresWithTheFirstBoxTime)
{
    QString message;
    HistReport r = make("07/03/2026", "history");
    r.narratives[2] = "diagnosis";
    r.lines = {{"A", "v", " "}};
    // The history box takes code 1, the diagnosis box code 5 and line v code 7, and all three rows
    // get 09:05:07.
    EXPECT_EQ(saveHistAsTyped(r, QTime(9, 5, 7), &message), SaveOutcome::Saved) << message.toStdString();
    auto rows = stored("SELECT S_CODE, S_TIME FROM PERH_DT ORDER BY S_CODE");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto &row : rows)
        EXPECT_EQ(row[1].toString(), "09:05:07");
    EXPECT_EQ(rows[2][0].toInt(), 7);

    // With the first box blank only two rows are stored. The test expects the first remaining row,
    // the diagnosis, to have an empty time.
    r.narratives[0] = "   ";
    EXPECT_EQ(saveHistAsTyped(r, QTime(10, 0), &message), SaveOutcome::Saved);
    rows = stored("SELECT S_CODE, S_TIME FROM PERH_DT ORDER BY S_CODE");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toString(), "");

    r.name = " ";
    // A blank name refuses the save with its message, and the two stored rows stay as they were.
    EXPECT_EQ(saveHistAsTyped(r, QTime(10, 0), &message), SaveOutcome::Refused);
    EXPECT_EQ(message, "NAME IS NOT MENTIONED ");
    EXPECT_EQ(stored().size(), 2u);
}
