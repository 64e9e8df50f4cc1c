// Saving, loading and copying catalogue tests without a window.
#include "catalogue/catalogue_store.h"
#include "data/db.h"
#include "support/blank_test_lines.h"
#include "support/fixture.h"

#include <functional>

#include <QSqlQuery>

using namespace catalogue;

namespace {

// Builds one grid row in the column order the store reads: 0 line number, 1 group, 2 description,
// 3 method, 4 value, 5 range, 6 a fixed " ", 7 unit, 8 code, 9 price, 10 short name, 11 CGS price,
// 12 lab price. The four trailing cells default to empty, so the store's own defaults for them are
// what gets tested.
LineRow line(int n, const QString &gr, const QString &desc, const QString &method, const QString &value,
             const QString &range, const QString &unit, const QString &code, const QString &price = "",
             const QString &shortName = "", const QString &cgs = "", const QString &lab = "")
{
    // The number is written as " n" with a leading blank, the same form the reload tests below
    // give renumbered rows.
    return LineRow{QString(" %1").arg(n), gr, desc, method, value, range, " ", unit, code, price, shortName, cgs, lab};
}

// An END row sets only the number and "END" in the description cell; every other cell keeps the
// row type's default.
LineRow endLine(int n) { return LineRow{QString(" %1").arg(n), "", "END"}; }

// Every row of the test's catalogue tables, as text, for before/after checks.
QStringList dumpTest(const QString &name, const QString &code)
{
    // Each row becomes one string, so two dumps compare with a plain list equality.
    QStringList out;
    // Lines are appended in call order, so TNMK rows come first, then BNMK, TSDT and DNOTE.
    auto dump = [&](const QString &sql, const QVariantList &binds) {
        for (const db::Row &r : readBack::rows(db::File::Data, sql, binds)) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? "<null>" : v.toString());
            out << cells.join("|");
        }
    };
    // ORDER BY rowid keeps the order stable between dumps; BNMK and TSDT are matched by code or by
    // name, so rows left under either one are caught.
    dump("SELECT * FROM TNMK WHERE TEST_NAME = ? ORDER BY rowid", {name});
    dump("SELECT * FROM BNMK WHERE TS_CODE = ? OR TEST_NAME = ? ORDER BY rowid", {code, name});
    dump("SELECT * FROM TSDT WHERE TS_CODE = ? OR TEST_NAME = ? ORDER BY rowid", {code, name});
    dump("SELECT * FROM DNOTE WHERE TS_CODE = ? ORDER BY rowid", {code});
    return out;
}

// Returns the first column of the query's single row as an int, which fits the COUNT(*) queries
// used here.
int count(const QString &sql, const QVariantList &binds = {})
{
    return readBack::scalar(db::File::Data, sql, binds).toInt();
}

// The tests rely on the starter catalogue the fixture provides, for example HAEMOGLOBIN under code
// 1, SERUM ELECTROLYTES under code 11 with three billable rows, and a test under code 10 with one.
class CatalogueStoreTest : public AppFolderTest {
protected:
    // A Single test under code 50 whose grid holds two lines, an END line and a fourth line below
    // END that must not be stored. The notes hold an empty middle note and an apostrophe, so
    // blanks and quoting are exercised.
    SaveRequest singleTest()
    {
        SaveRequest r;
        r.header.TCODE = "50";
        r.header.TESTDT = "MALARIA PARASITE";
        r.header.TXTTY = "Single";
        r.header.txtpr = "250";
        r.header.TXTPR_CG = "200.50";
        r.header.TXTPR_LAB = "0";
        r.header.TXTLINE = "2";
        r.header.TXT_RPT_NM = "REPORT15";
        r.header.txtrpty = "Value Based";
        r.header.txt_test_place = "IN SIDE";
        r.header.Txt_u_gp = "HAEMATOLOGY";
        r.header.TXT_GP_CODE = "1";
        r.header.TXTTEST_HD = "MALARIA PARASITE";
        r.rows = {line(1, "", "SMEAR FOR M.P.", "Giemsa stain", "Not seen", "", "", "N"),
                  line(2, "", "Patient's fever day", "History", "", "", "days", "N"), endLine(3),
                  line(4, "", "BELOW THE END", "", "", "", "", "")};
        r.notes = {"Thick and thin smears examined.", "", "Repeat if fever persists, it's advised."};
        r.userName = "ADMIN";
        r.userType = "SADM";
        r.time = QTime(10, 30, 5);
        return r;
    }
    // Keeps singleTest's report settings, notes and user, then gives code 60 and three lines.
    // "0150.50" tests number normalising, and the unpriced COMMENT line with code "SP" tests that
    // only priced lines bill.
    SaveRequest multiTest()
    {
        SaveRequest r = singleTest();
        r.header.TCODE = "60";
        r.header.TESTDT = "LIVER PANEL";
        r.header.TXTTY = "Multi";
        r.header.txtpr = "0";
        r.header.TXTTEST_HD = "LIVER FUNCTION";
        r.rows = {line(1, "", "SGOT (AST)", "IFCC", "", "40", "U/L", "N", "150", "AST", "120", "90"),
                  line(2, "", "ALKALINE PHOSPHATASE", "PNPP", "", "44-147", "U/L", "N", "0150.50", "ALP", "", ""),
                  line(3, "", "COMMENT", "", "", "", "", "SP", "", "", "", ""), endLine(4)};
        r.notes = {"Fasting sample preferred."};
        return r;
    }
};

// Saves the Single test, loads it back field by field, checks its BNMK row, then saves again to
// show that rows are replaced.
TEST_F(CatalogueStoreTest, SingleTestRoundTrip)
{
    const SaveRequest req = singleTest();
    const SaveResult res = saveTest(req);
    ASSERT_EQ(res.status, SaveStatus::Saved) << res.message.toStdString();
    EXPECT_TRUE(res.endFound);
    EXPECT_EQ(res.header.TXTPR_LAB, "0");   // a price not above 0 shows "0"

    const LoadedTest t = loadTest("MALARIA PARASITE");
    EXPECT_TRUE(t.keep.found);
    EXPECT_EQ(t.header.TCODE, "50");
    EXPECT_EQ(t.header.TXTTY, "Single");
    EXPECT_EQ(t.header.txtpr, "250");
    // The price is stored as a number, so "200.50" reads back as "200.5".
    EXPECT_EQ(t.header.TXTPR_CG, "200.5");
    EXPECT_EQ(t.header.TXTPR_LAB, "0");
    EXPECT_EQ(t.header.TXTLINE, "2");
    EXPECT_EQ(t.header.TXT_RPT_NM, "REPORT15");
    EXPECT_EQ(t.header.txtrpty, "Value Based");
    EXPECT_EQ(t.header.txt_test_place, "IN SIDE");
    EXPECT_EQ(t.header.Txt_u_gp, "HAEMATOLOGY");
    EXPECT_EQ(t.header.TXT_GP_CODE, "1");
    ASSERT_EQ(t.lines.size(), 3u);   // two lines and END; nothing below END
    EXPECT_EQ(t.lines[0][2], "SMEAR FOR M.P.");
    EXPECT_EQ(t.lines[0][3], "Giemsa stain");
    EXPECT_EQ(t.lines[0][4], "Not seen");
    // An empty range cell is stored as " ", following lineValue's rule for column 5.
    EXPECT_EQ(t.lines[0][5], " ");
    EXPECT_EQ(t.lines[0][8], "N");
    // The empty price and short-name cells come back as "0".
    EXPECT_EQ(t.lines[0][9], "0");
    EXPECT_EQ(t.lines[0][10], "0");
    EXPECT_EQ(t.lines[1][2], "Patient's fever day");
    EXPECT_EQ(t.lines[2][2], "END");
    EXPECT_EQ(t.notes[0], "Thick and thin smears examined.");
    // The empty middle note is stored and loaded as a single blank, and its position is kept.
    EXPECT_EQ(t.notes[1], " ");
    EXPECT_EQ(t.notes[2], "Repeat if fever persists, it's advised.");

    // One billable row for a Single test, with its three prices.
    const auto b = readBack::rows(db::File::Data, "SELECT TEST_NAME, PRICE, PRICE_CGS, PRICE_LAB, TS_TYPE, TS_CODE, "
                                            "DSHORT_DES, DLINE, USER_NAME, USER_PASS, TIME FROM BNMK WHERE TS_CODE = '50'");
    // The columns of b follow the SELECT: 0 name, 1 price, 2 CGS, 3 lab, 4 type, 5 code, 6 short
    // name, 7 DLINE, 8 user, 9 USER_PASS, 10 time.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0][0].toString(), "MALARIA PARASITE");
    EXPECT_DOUBLE_EQ(b[0][1].toDouble(), 250);
    EXPECT_DOUBLE_EQ(b[0][2].toDouble(), 200.5);
    EXPECT_DOUBLE_EQ(b[0][3].toDouble(), 0);
    EXPECT_EQ(b[0][6].toString(), "MALARIA PARASITE");
    // DLINE holds the header's LINES value "2" as a number.
    EXPECT_DOUBLE_EQ(b[0][7].toDouble(), 2);
    EXPECT_EQ(b[0][8].toString(), "ADMIN");
    // USER_PASS is written as empty text, not NULL, and both checks are needed to show this.
    EXPECT_TRUE(b[0][9].toString().isEmpty());
    EXPECT_FALSE(b[0][9].isNull());
    // The request's QTime(10, 30, 5) is stored as "hh:mm:ss" text.
    EXPECT_EQ(b[0][10].toString(), "10:30:05");
    // Three TSDT rows: the two lines and END. The row below END is not written, and every row has
    // an empty USER_PASS.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '50' AND USER_PASS = ''"), 3);

    // Saving it again replaces, never duplicates.
    ASSERT_EQ(saveTest(req).status, SaveStatus::Saved);
    // The counts after the second save equal those after the first. DNOTE keeps one row for code
    // 50 even though there are three notes.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TEST_NAME = 'MALARIA PARASITE'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '50'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DNOTE WHERE TS_CODE = '50'"), 1);
}

// A Multi test bills per line rather than per test, and its per-line price cells survive a round
// trip.
TEST_F(CatalogueStoreTest, MultiTestRoundTripWithNotes)
{
    ASSERT_EQ(saveTest(multiTest()).status, SaveStatus::Saved);
    const LoadedTest t = loadTest("LIVER PANEL");
    EXPECT_EQ(t.header.TXTTY, "Multi");
    ASSERT_EQ(t.lines.size(), 4u);
    EXPECT_EQ(t.lines[1][9], "150.5");
    EXPECT_EQ(t.lines[0][10], "AST");
    EXPECT_EQ(t.lines[0][11], "120");
    EXPECT_EQ(t.notes[0], "Fasting sample preferred.");

    // One billable row per priced line, named by the line.
    const auto b = readBack::rows(db::File::Data, "SELECT TEST_NAME, T_CODE, PRICE, TS_TYPE, DSHORT_DES FROM BNMK "
                                            "WHERE TS_CODE = '60' ORDER BY T_CODE");
    // Only SGOT and ALP get billable rows. The COMMENT line, which has no price, gets none.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0][0].toString(), "SGOT (AST)");
    // T_CODE in BNMK is the line's number within the test.
    EXPECT_EQ(b[0][1].toInt(), 1);
    EXPECT_EQ(b[1][0].toString(), "ALKALINE PHOSPHATASE");
    EXPECT_DOUBLE_EQ(b[1][2].toDouble(), 150.5);
    EXPECT_EQ(b[1][3].toString(), "Multi");
    // No billable row is stored under the Multi test's own name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TEST_NAME = 'LIVER PANEL'"), 0);
}

// Renumbering a stored Multi test must move its BNMK, DNOTE and TSDT rows to the new code and
// leave none under the old one.
TEST_F(CatalogueStoreTest, MultiTestGivenNewCodeLeavesNothingUnderTheOldCode)
{
    LoadedTest t = loadTest("SERUM ELECTROLYTES");
    ASSERT_EQ(t.header.TCODE, "11");
    ASSERT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '11'"), 3);
    SaveRequest r;
    r.header = t.header;
    // keep is carried over from the load, as a form would do, so the save knows which stored test
    // it replaces.
    r.keep = t.keep;
    r.header.TCODE = "41";
    for (size_t i = 0; i < t.lines.size(); ++i) {
        LineRow row = t.lines[i];
        // Loaded rows are renumbered 1-based in the " n" form before being sent back.
        row[0] = QString(" %1").arg(i + 1);
        r.rows.push_back(row);
    }
    r.notes = t.notes;
    ASSERT_EQ(saveTest(r).status, SaveStatus::Saved);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '11'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DNOTE WHERE TS_CODE = '11'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '11'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '41'"), 3);
    // T_CODE is compared as the number 41, so the header row was moved as well as the detail rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'SERUM ELECTROLYTES' AND T_CODE = 41"), 1);
    // Other tests are untouched.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BNMK WHERE TS_CODE = '10'"), 1);
}

// A trigger aborts the insert of the second line, after the first line of the new save has been
// sent. The dump equal to the one taken before shows that the whole save, the header price change
// included, is undone.
TEST_F(CatalogueStoreTest, FailureMidSaveLeavesTheStoredTestAsItWas)
{
    const QStringList before = dumpTest("HAEMOGLOBIN", "1");
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TRIGGER boom BEFORE INSERT ON TSDT WHEN NEW.DESCRIPTION = 'BOOM' "
                         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    LoadedTest t = loadTest("HAEMOGLOBIN");
    SaveRequest r;
    r.header = t.header;
    r.keep = t.keep;
    r.header.txtpr = "999";
    r.rows = {line(1, "", "HAEMOGLOBIN", "", "", "1-2", "g", "N"), line(2, "", "BOOM", "", "", "", "", ""),
              endLine(3)};
    r.notes = {"changed"};
    const SaveResult res = saveTest(r);
    EXPECT_EQ(res.status, SaveStatus::Failed);
    // The database's error text reaches the caller inside the message.
    EXPECT_TRUE(res.message.contains("forced failure"));
    EXPECT_EQ(dumpTest("HAEMOGLOBIN", "1"), before);
}

// One refused save: the code, name and report name typed, plus the expected status and the exact
// message, leading and trailing blanks included.
struct Refusal {
    const char *code;
    const char *name;
    const char *reportName;
    SaveStatus status;
    const char *message;
};

class SaveRefusalTest : public CatalogueStoreTest, public ::testing::WithParamInterface<Refusal> {};

// Each refused save must leave HAEMOGLOBIN's rows and the total TSDT row count unchanged.
TEST_P(SaveRefusalTest, ChangesNothing)
{
    const Refusal p = GetParam();
    const QStringList before = dumpTest("HAEMOGLOBIN", "1");
    const int tsdt = count("SELECT COUNT(*) FROM TSDT");
    SaveRequest r = singleTest();
    r.header.TCODE = p.code;
    r.header.TESTDT = p.name;
    r.header.TXT_RPT_NM = p.reportName;
    // The request is otherwise singleTest's, so only the three changed boxes can cause the
    // refusal.
    const SaveResult res = saveTest(r);
    EXPECT_EQ(res.status, p.status);
    EXPECT_EQ(res.message, QString(p.message));
    EXPECT_EQ(dumpTest("HAEMOGLOBIN", "1"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT"), tsdt);
}

// Refusals differ by input. "0", "-3" and "abc" are not positive. "12ab" starts with digits, so it
// is refused as not a number. Report-name blanks count as empty. Code 1 is HAEMOGLOBIN's, so "01"
// matches it by value. "haemoglobin" in lower case is treated as a different test and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRefusalTest,
    ::testing::Values(Refusal{"0", "X", "R", SaveStatus::CodeNotPositive, "TEST CODE MUST BE GREATER THAN ZERO"},
                      Refusal{"-3", "X", "R", SaveStatus::CodeNotPositive, "TEST CODE MUST BE GREATER THAN ZERO"},
                      Refusal{"abc", "X", "R", SaveStatus::CodeNotPositive, "TEST CODE MUST BE GREATER THAN ZERO"},
                      Refusal{"50", "X", "   ", SaveStatus::ReportNameEmpty, "REPORT NAME IS EMPTY "},
                      Refusal{"12ab", "X", "R", SaveStatus::CodeNotNumber, "TEST CODE MUST BE A NUMBER"},
                      Refusal{"1", "NEW TEST", "R", SaveStatus::CodeTaken, " THIS TEST CODE IS ALREADY FOR OTHER TEST"},
                      Refusal{"01", "NEW TEST", "R", SaveStatus::CodeTaken, " THIS TEST CODE IS ALREADY FOR OTHER TEST"},
                      Refusal{"1", "haemoglobin", "R", SaveStatus::CodeTaken,
                              " THIS TEST CODE IS ALREADY FOR OTHER TEST"}));

// Numbers beyond their column's range are refused with a message and nothing
// is stored (a 20-digit code once came back as -2147483648).
TEST_F(CatalogueStoreTest, OutOfRangeNumbersAreRefused)
{
    // Each case changes one number in an otherwise valid request and names the box prefix the
    // message must start with.
    struct Case {
        const char *what;
        std::function<void(SaveRequest &)> set;
        const char *messageStart;
    };
    // 2147483648 is one past the largest signed 32-bit value, so the code column refuses it just
    // as it refuses a 20-digit code. The price, lines and line-price cases use lengths far beyond
    // any column.
    const Case cases[] = {
        {"20-digit code", [](SaveRequest &r) { r.header.TCODE = "99999999999999999999"; }, "TEST CODE: "},
        {"code past 32 bits", [](SaveRequest &r) { r.header.TCODE = "2147483648"; }, "TEST CODE: "},
        {"general price", [](SaveRequest &r) { r.header.txtpr = "9999999999999"; }, "RATE (GEN): "},
        {"lab price", [](SaveRequest &r) { r.header.TXTPR_LAB = QString(40, '9'); }, "RATE (LAB): "},
        {"lines", [](SaveRequest &r) { r.header.TXTLINE = "1" + QString(40, '0'); }, "LINES: "},
        {"line price", [](SaveRequest &r) { r.rows[0][9] = QString(400, '9'); }, "LINE 1: "},
    };
    const QStringList before = dumpTest("HAEMOGLOBIN", "1");
    const int tsdt = count("SELECT COUNT(*) FROM TSDT");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SaveRequest r = singleTest();
        r.header.TESTDT = "NEW TEST";
        // A new name and a free code 77 leave the out-of-range box as the only reason to refuse.
        r.header.TCODE = "77";
        c.set(r);
        const SaveResult res = saveTest(r);
        EXPECT_EQ(res.status, SaveStatus::OutOfRange);
        EXPECT_TRUE(res.message.startsWith(c.messageStart)) << res.message.toStdString();
        EXPECT_TRUE(res.message.contains("OUT OF RANGE")) << res.message.toStdString();
        // Checked inside the loop, so a case that stored the header before refusing would fail
        // here.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'NEW TEST'"), 0);
    }
    EXPECT_EQ(dumpTest("HAEMOGLOBIN", "1"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT"), tsdt);

    // A code stored out of range earlier loads as stored, not wrapped.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE TNMK SET T_CODE = ? WHERE TEST_NAME = 'HAEMOGLOBIN'",
                         {QStringLiteral("99999999999999999999")}));
    EXPECT_EQ(loadTest("HAEMOGLOBIN").header.TCODE, "1e+20");   // SQLite keeps it as a real
}

// Without an END line the lines written end at the last one holding
// something; an empty line between typed ones stays a line.
TEST_F(CatalogueStoreTest, GridWithoutEndLineStillWritesTheNotes)
{
    // The grid is rebuilt as five lines, the last two empty and none of them END.
    SaveRequest r = singleTest();
    r.rows.clear();
    const QStringList typed = {"FIRST LINE", "", "LAST LINE", "", ""};
    for (int i = 1; i <= typed.size(); ++i)
        r.rows.push_back(line(i, "", typed[i - 1], "", "", "", "", ""));
    const SaveResult res = saveTest(r);
    ASSERT_EQ(res.status, SaveStatus::Saved);
    // endFound is false, yet the save still succeeds.
    EXPECT_FALSE(res.endFound);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '50'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '50' AND T_CODE = 3 AND DESCRIPTION = 'LAST LINE'"), 1);
    // The notes from singleTest are still stored, even though no END line came before them.
    EXPECT_EQ(readNotes("50", nullptr)[0], "Thick and thin smears examined.");
    // The empty line is written with blanks, prices 0 and short name "0".
    const auto e = readBack::rows(db::File::Data, "SELECT DESCRIPTION, PRICE, DSHORT_DES FROM TSDT WHERE TS_CODE = '50' "
                                            "AND T_CODE = 2");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0][0].toString(), " ");
    EXPECT_DOUBLE_EQ(e[0][1].toDouble(), 0);
    EXPECT_EQ(e[0][2].toString(), "0");
}

// lineValue maps a cell to its stored text by column. Col 1 is trimmed at the end and becomes " "
// when empty. Col 2 keeps leading blanks and drops trailing ones. Col 4 is trimmed on both sides.
// Cols 5 and 7 become " " when empty. Col 6 is kept as typed unless it is all blanks. Price
// columns read their leading number, so "12ab" gives "12", "" gives "0" and col 11 "abc" gives
// "0".
TEST(CatalogueLineValues, CellsBecomeStoredValues)
{
    struct Case {
        int col;
        const char *cell;
        const char *stored;
    } cases[] = {{1, "", " "},       {1, "   ", " "},      {1, "A1  ", "A1"},       {2, "  Hb  ", "  Hb"},
                 {4, "  5.0 ", "5.0"}, {5, "", " "},       {6, "  ", " "},          {6, " x ", " x "},
                 {7, "", " "},       {8, " N ", "N"},      {9, "", "0"},            {9, "0150.50", "150.5"},
                 {9, "12ab", "12"},  {10, "", "0"},        {11, "abc", "0"},        {12, "99.99", "99.99"}};
    for (const Case &c : cases)
        EXPECT_EQ(lineValue(c.col, c.cell), QString(c.stored)) << c.col << " '" << c.cell << "'";
    // isEndLine ignores surrounding blanks and accepts "END", "End" or "end", but not other mixes
    // of case such as "eND".
    EXPECT_TRUE(isEndLine(" END "));
    EXPECT_TRUE(isEndLine("End"));
    EXPECT_TRUE(isEndLine("end"));
    EXPECT_FALSE(isEndLine("eND"));
}

// A test stored with the blank rows of its whole grid (as saved before the
// save stopped at the last line) loads with them; saved again, only its
// lines are stored.
TEST_F(CatalogueStoreTest, TestStoredWithBlankRowsIsSavedWithItsLinesOnly)
{
    // The test is first saved with a single line, and older-style blank rows are then added below
    // it.
    SaveRequest r = singleTest();
    r.rows = {line(1, "", "SMEAR FOR M.P.", "Giemsa stain", "Not seen", "", "", "N")};
    ASSERT_EQ(saveTest(r).status, SaveStatus::Saved);
    // The blank rows an older save wrote below the line.
    ASSERT_TRUE(storeOlderBlankLines("MALARIA PARASITE", "50"));
    const LoadedTest t = loadTest("MALARIA PARASITE");
    // 999 rows load: the one line plus the blank rows stored after it.
    ASSERT_EQ(t.lines.size(), 999u);
    EXPECT_TRUE(lineHoldsSomething(t.lines[0]));
    EXPECT_FALSE(lineHoldsSomething(t.lines[1]));   // prices "0" and short name "0" are nothing
    SaveRequest again = singleTest();
    again.header = t.header;
    again.keep = t.keep;
    again.rows.clear();
    // The loaded grid, blank rows included, is sent back as it was loaded, renumbered 1-based.
    for (size_t i = 0; i < t.lines.size(); ++i) {
        LineRow row = t.lines[i];
        row[0] = QString(" %1").arg(i + 1);
        again.rows.push_back(row);
    }
    ASSERT_EQ(saveTest(again).status, SaveStatus::Saved);
    // Only the one real line survives the second save, because the blank rows hold nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TEST_NAME = 'MALARIA PARASITE'"), 1);
}

// What a grid line holds: blanks, a price of 0 and the short name "0" are nothing.
TEST(CatalogueLineValues, LineHoldsSomething)
{
    // Each case fills one cell of an otherwise empty row. Blanks, a zero price (" 0.00 " included)
    // and a short name of "0" count as nothing. A line number, a code, or a price that is not a
    // plain zero, such as "35O", counts.
    const struct {
        int col;
        const char *cell;
        bool holds;
    } cases[] = {{2, "", false},   {2, "   ", false}, {2, "Hb", true}, {1, " 3 ", true},  {8, "N", true},
                 {9, "0", false},  {9, " 0.00 ", false}, {9, "150", true}, {9, "35O", true}, {10, "0", false},
                 {10, "Hb", true}, {11, "0", false},  {12, "5", true}};
    for (const auto &c : cases) {
        LineRow row;
        // Column 0 is set in every case, and the case with column 1 " 3 " shows that the number
        // column alone already holds something.
        row[0] = " 1";
        row[size_t(c.col)] = c.cell;
        EXPECT_EQ(lineHoldsSomething(row), c.holds) << c.col << " '" << c.cell << "'";
    }
}

// A price box empty or of blanks is refused naming the box, nothing stored;
// "0" is a price.
TEST_F(CatalogueStoreTest, EmptyPriceBoxesAreRefused)
{
    // A pointer to a member picks which of the three header price boxes each case blanks.
    const struct {
        const char *named;
        QString TestHeader::*box;
    } boxes[] = {{"RATE (GEN)", &TestHeader::txtpr}, {"RATE (CGS)", &TestHeader::TXTPR_CG},
                 {"RATE (LAB)", &TestHeader::TXTPR_LAB}};
    const QStringList before = dumpTest("MALARIA PARASITE", "50");
    for (const auto &b : boxes) {
        for (const char *typed : {"", "   "}) {
            SCOPED_TRACE(std::string(b.named) + " '" + typed + "'");
            SaveRequest r = singleTest();
            r.header.*b.box = typed;
            const SaveResult res = saveTest(r);
            EXPECT_EQ(res.status, SaveStatus::OutOfRange);
            // An empty price box is refused with status OutOfRange and the message "BOX NAME: "
            // followed by MSG_PRICE_EMPTY.
            EXPECT_EQ(res.message, QString(b.named) + ": " + MSG_PRICE_EMPTY);
            EXPECT_EQ(dumpTest("MALARIA PARASITE", "50"), before);
            // res.box names the refused box, and typing "0" into that box raises no problem.
            EXPECT_EQ(numberBoxProblem(res.box, "0"), "");
        }
    }
    EXPECT_EQ(numberBoxProblem("TXTLINE", ""), "");   // an empty LINES box is 0 lines
    // priceCellProblem takes the line, the column, the cell's previous text and the typed text.
    // Clearing a price cell that held "120" is refused, naming the line and column 11 as CGS or
    // column 9 as GEN.
    EXPECT_EQ(priceCellProblem(3, 11, "120", " "), "LINE 3: PRICE (CGS): " + MSG_PRICE_EMPTY);
    EXPECT_EQ(priceCellProblem(3, 9, "120", ""), "LINE 3: PRICE (GEN): " + MSG_PRICE_EMPTY);
    EXPECT_EQ(priceCellProblem(3, 9, "", ""), "");     // an empty cell left empty
    EXPECT_EQ(priceCellProblem(3, 9, "120", "0"), "");
    EXPECT_EQ(priceCellProblem(3, 2, "Hb", ""), "");   // not a price
}

TEST_F(CatalogueStoreTest, CopyLinesFromEitherCatalogue)
{
    // A test only the older catalogue holds.
    CopiedLines old = copyLines(db::File::Old, "THYROID PROFILE");
    ASSERT_EQ(old.lines.size(), 4u);
    EXPECT_EQ(old.lines[0][2], "TOTAL T3");
    // The group is optional in the result and is filled when the source row has one.
    EXPECT_EQ(old.TEST_GROUP.value_or(""), "ENDOCRINOLOGY");
    EXPECT_TRUE(copyLines(db::File::Data, "THYROID PROFILE").lines.empty());

    // A priced line of a Multi test is found by its description.
    CopiedLines byLine = copyLines(db::File::Data, "SERUM SODIUM");
    // A name that is a priced line of a Multi test yields that one line, with its price and the
    // Multi type.
    ASSERT_EQ(byLine.lines.size(), 1u);
    EXPECT_EQ(byLine.TS_TYPE.value_or(""), "Multi");
    EXPECT_EQ(byLine.lines[0][9], "200");
}

TEST_F(CatalogueStoreTest, TemplateCopyRefusesOrReplacesExistingLines)
{
    int asked = 0;
    // With no lines yet under 102, the copy goes ahead without calling the callback. r.count is
    // the number of lines copied.
    TemplateResult r = templateCopy("102", [&] { ++asked; return false; });
    EXPECT_EQ(r.status, TemplateStatus::Copied);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(asked, 0);

    // Lines now exist, so the callback is asked, and its false answer keeps the four stored lines.
    r = templateCopy("102", [&] { ++asked; return false; });
    EXPECT_EQ(r.status, TemplateStatus::Kept);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '102'"), 4);

    // A true answer replaces the lines, so the count stays 4 rather than doubling to 8.
    r = templateCopy("102", [&] { ++asked; return true; });
    EXPECT_EQ(r.status, TemplateStatus::Copied);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSDT WHERE TS_CODE = '102'"), 4);

    // The code is not trimmed, so " 102" finds no template. A quote in the code returns NoTemplate
    // rather than a database error, and an empty callback is accepted.
    EXPECT_EQ(templateCopy(" 102", {}).status, TemplateStatus::NoTemplate);   // compared as typed
    EXPECT_EQ(templateCopy("O'Brien", {}).status, TemplateStatus::NoTemplate);
}

TEST_F(CatalogueStoreTest, NameListSaveKeepsEveryOtherTestsHeaderValues)
{
    // The stored list, including utilities-list entries, seeds a NameLine per test. Each line
    // passes its index in stored as its last field.
    const std::vector<StoredTest> stored = loadTestNames(nullptr);
    const size_t n = stored.size();   // the starter tests and the utilities-list entries
    ASSERT_GE(n, 11u);
    const auto before = readBack::rows(db::File::Data, "SELECT TEST_NAME, TS_TYPE, PRICE, TEST_GROUP, TEST_GROUP_CODE, "
                                                 "RPT_TYPE, RPT_NM FROM TNMK ORDER BY T_CODE");
    std::vector<NameLine> lines;
    for (size_t i = 0; i < stored.size(); ++i)
        lines.push_back({stored[i].code(), stored[i].name(), db::text(stored[i].values[2]),
                         db::text(stored[i].values[3]), db::text(stored[i].values[4]), int(i)});
    lines[0].dv = "13.5";                      // an edited default value
    lines[1].name = "TC & DC";                 // a renamed test keeps its row's values
    // A line without a name is skipped and does not shift the lines after it.
    lines.insert(lines.begin() + 3, NameLine{"", "", "x", "y", "z"});   // no name: skipped
    lines.push_back({"999", "Widal's test", "W", "", ""});   // a new test
    // END ends the list, so the AFTER END line is not saved even though it has code 13.
    lines.push_back({"", "END", "", "", ""});
    lines.push_back({"13", "AFTER END", "", "", ""});

    const NameSaveResult res = saveTestNames(lines, stored, "ADMIN", "SADM", QTime(9, 0));
    ASSERT_TRUE(res.ok) << res.error.toStdString();
    EXPECT_TRUE(res.endFound);
    EXPECT_EQ(res.written, 3);   // the two lines changed and the new one

    const auto after = readBack::rows(db::File::Data, "SELECT TEST_NAME, TS_TYPE, PRICE, TEST_GROUP, TEST_GROUP_CODE, "
                                                "RPT_TYPE, RPT_NM FROM TNMK ORDER BY T_CODE");
    // The only row added is the new test, and columns 1 to 6 of every earlier row, the edited ones
    // included, stay as stored.
    ASSERT_EQ(after.size(), n + 1);
    for (size_t i = 0; i < before.size(); ++i) {
        for (size_t c = 1; c < 7; ++c)
            EXPECT_EQ(after[i][c].toString(), before[i][c].toString()) << i << "," << c;
    }
    EXPECT_EQ(after[1][0].toString(), "TC & DC");
    EXPECT_EQ(after[n][0].toString(), "Widal's test");
    // The new test gets " " as its type and 0 as its price.
    EXPECT_EQ(after[n][1].toString(), " ");
    EXPECT_DOUBLE_EQ(after[n][2].toDouble(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE DV = '13.5' AND TEST_NAME = 'HAEMOGLOBIN'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE TEST_NAME = 'AFTER END'"), 0);
    // Only the rows written carry this save's name; the others stay as stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK WHERE USER_PASS = '' AND USER_NAME = 'ADMIN'"), 3);
}

// A trigger aborts the insert of the second name. The TNMK row count afterwards equals the loaded
// list's size, so no row was dropped or doubled.
TEST_F(CatalogueStoreTest, NameListSaveFailureKeepsTheList)
{
    const std::vector<StoredTest> stored = loadTestNames(nullptr);
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TRIGGER boom BEFORE INSERT ON TNMK WHEN NEW.TEST_NAME = 'BOOM' "
                                         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    const NameSaveResult res =
        saveTestNames({{"1", "HAEMOGLOBIN", "H", "", ""}, {"2", "BOOM", "", "", ""}}, stored, "", "", {});
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNMK"), int(stored.size()));
}

} // namespace
