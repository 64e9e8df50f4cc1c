// generate_data DIR YEARS [VISITS_PER_DAY]
// Fills a new application folder with YEARS years of a busy laboratory:
// about VISITS_PER_DAY visits a day on average (200 by default; fewer on
// Sundays, more early in the week, growing from year to year), 1 to 8
// distinct tests a visit from a catalogue of about 300 priced tests in groups,
// returning patients (a third of the visits, under their earlier mobile number
// and card), doctors, discounts, part payments, later collections (those of
// the oldest days also in the older dues table; none after the last day, none
// on a cancelled bill), a few cancelled bills, and visits billing the
// descriptive test FNAC or the department HISTOPATH (added to the catalogue)
// with their reports, each keeping its bill.
#include "data/app_folder.h"
#include "data/db.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// A billable catalogue line as read from BNMK's priced rows, or built for HISTOPATH, whose fields
// are copied into every bill row and saved result of a visit.
struct Test {
    std::string name, tsCode, gsCode, tsType, group, heading, place;
    double price = 0;
    long tCode = 0;
    long groupCode = 0;
};

// Given names; a new patient's name is a random entry here, a middle initial letter and a random
// surname.
const char *const FIRST[] = {
    "RAMESH", "SURESH", "ANITA", "SUNITA", "PRIYA", "RAHUL", "AMIT", "NEHA", "POOJA", "VIKAS", "KAVITA", "MANOJ",
    "DEEPAK", "SANJAY", "REKHA", "ARUN", "MEENA", "RAJESH", "LATA", "GEETA", "MOHAN", "KIRAN", "ASHA", "VIJAY",
    "SEEMA", "ANIL", "USHA", "RAVI", "AARTI", "ABHISHEK", "AJAY", "AKASH", "ALKA", "AMITA", "ANAND", "ANJALI",
    "ANKIT", "ANUP", "ARCHANA", "ASHOK", "BABITA", "BHARAT", "CHANDA", "CHETAN", "DEEPA", "DINESH", "DIVYA",
    "GANESH", "GAURAV", "GIRISH", "GOPAL", "HARISH", "HEMA", "INDU", "JAYA", "JYOTI", "KAMAL", "KAMLA", "KUSUM",
    "LALIT", "MADHU", "MAHESH", "MAMTA", "MANISH", "MANJU", "MUKESH", "NARESH", "NIDHI", "NIKHIL", "NISHA",
    "PANKAJ", "PARVATI", "PRAKASH", "PRADEEP", "PREETI", "RACHNA", "RADHA", "RAJU", "RAKESH", "RANI", "RENU",
    "RITU", "ROHIT", "SACHIN", "SANGEETA", "SANTOSH", "SAROJ", "SHANTI", "SHEELA", "SHIVANI", "SUMAN", "SUNIL",
    "SWATI", "TARUN", "UMA", "VANDANA", "VINOD", "YOGESH"};
const char *const LAST[] = {
    "SHARMA", "VERMA", "GUPTA", "SINGH", "KUMAR", "PATEL", "YADAV", "JAIN", "MISHRA", "PANDEY", "REDDY", "NAIR",
    "IYER", "DAS", "BOSE", "KHAN", "JOSHI", "MEHTA", "AGARWAL", "BANERJEE", "CHATTERJEE", "CHAUHAN", "DESAI",
    "DUBEY", "GHOSH", "KAPOOR", "KULKARNI", "MALHOTRA", "MENON", "MUKHERJEE", "NAIDU", "PILLAI", "RAO", "SAXENA",
    "SHAH", "SHUKLA", "SINHA", "SRIVASTAVA", "TIWARI", "TRIPATHI", "CHOUDHARY", "BHATT", "PATIL", "PAWAR",
    "THAKUR", "RATHORE", "SETHI", "ARORA", "BHATIA", "CHOPRA"};
// Middle initials multiply the names: about 98 x 26 x 50 of them.
constexpr int FIRST_COUNT = int(sizeof FIRST / sizeof *FIRST);
constexpr int LAST_COUNT = int(sizeof LAST / sizeof *LAST);
// Written to DNMK once and drawn with pick(12) for each visit, so the entry count and that 12 go
// together.
const char *DOCTORS[] = {"A. K. SHARMA", "S. P. GUPTA", "R. N. SINGH", "MEERA DAS", "V. K. JAIN", "P. MEHTA",
                         "N. REDDY", "K. IYER", "S. KHAN", "M. JOSHI", "A. BOSE", "R. PANDEY"};

// Owns one prepared statement and finalises it on destruction; a prepare error becomes an
// exception carrying SQLite's message.
struct Stmt {
    sqlite3_stmt *s = nullptr;
    Stmt(sqlite3 *db, const std::string &sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s); }
    // SQLITE_TRANSIENT makes SQLite copy the text, since callers often pass temporaries that die
    // before the step.
    void text(int i, const std::string &v) { sqlite3_bind_text(s, i, v.c_str(), -1, SQLITE_TRANSIENT); }
    void num(int i, double v) { sqlite3_bind_double(s, i, v); }
    void integer(int i, long long v) { sqlite3_bind_int64(s, i, v); }
    // Used only for statements that return no rows: anything other than SQLITE_DONE throws.
    void step()
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(s)));
        sqlite3_reset(s);
        // Clearing bindings makes any parameter not set before the next step insert NULL instead
        // of repeating the previous row's value.
        sqlite3_clear_bindings(s);
    }
};

std::vector<std::string> columnsOf(sqlite3 *db, const char *table)
{
    std::vector<std::string> cols;
    Stmt st(db, std::string("PRAGMA table_info(") + table + ")");
    while (sqlite3_step(st.s) == SQLITE_ROW)
        cols.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st.s, 1)));
    return cols;
}

// A positional insert of every column, with a column-name to index map.
struct Insert {
    std::vector<std::string> cols;
    std::unique_ptr<Stmt> st;
    // One placeholder per column, in table order, so a step writes every column, and those not set
    // since the last step are NULL.
    Insert(sqlite3 *db, const char *table) : cols(columnsOf(db, table))
    {
        std::string sql = std::string("INSERT INTO ") + table + " VALUES (";
        for (size_t i = 0; i < cols.size(); ++i)
            sql += i ? ",?" : "?";
        st = std::make_unique<Stmt>(db, sql + ")");
    }
    // Returns the 1-based position that SQLite parameter numbers use.
    int at(const std::string &c) const
    {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i] == c)
                return int(i) + 1;
        return 0;   // unknown column: binding index 0 is ignored by sqlite
    }
    // Setters for names the table lacks do nothing, so the same calls work on schemas that lack
    // some columns.
    void text(const std::string &c, const std::string &v)
    {
        if (int i = at(c))
            st->text(i, v);
    }
    void num(const std::string &c, double v)
    {
        if (int i = at(c))
            st->num(i, v);
    }
    void integer(const std::string &c, long long v)
    {
        if (int i = at(c))
            st->integer(i, v);
    }
    void step() { st->step(); }
};

// Runs one or several semicolon-separated statements; the error text is copied before SQLite's
// buffer is freed and then thrown.
void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : "error";
        sqlite3_free(err);
        throw std::runtime_error(e);
    }
}

// ---- the catalogue: the starter tests and about 290 more in groups
const char *const GROUPS[] = {"HAEMATOLOGY", "BIOCHEMISTRY", "CLINICAL PATHOLOGY", "SEROLOGY", "ENDOCRINOLOGY",
                              "MICROBIOLOGY"};
// addCatalogueTests cycles through these ten with (n / 30) % 10, so the count matters to the
// names.
const char *const SUBJECTS[] = {"PROFILE", "PANEL", "ASSAY", "ANTIBODY", "ANTIGEN", "LEVEL", "SCREEN", "CULTURE",
                                "INDEX", "RATIO"};
// Indexed by n % 30, so the thirty entries here and that divisor go together.
const char *const ANALYTES[] = {"VITAMIN", "FERRITIN", "AMYLASE", "LIPASE", "IRON", "CALCIUM", "PHOSPHORUS",
                                "MAGNESIUM", "URIC ACID", "CORTISOL", "PROLACTIN", "INSULIN", "HBA1C", "TROPONIN",
                                "D-DIMER", "CRP", "ASO", "RA FACTOR", "WIDAL", "DENGUE", "MALARIA", "HIV", "HBSAG",
                                "HCV", "TYPHOID", "ZINC", "COPPER", "FOLATE", "B12", "ESTRADIOL"};

// Adds priced Single tests up to `wanted` in all, each with one to three value
// lines and the END line, in the starter catalogue's groups.
void addCatalogueTests(sqlite3 *db, int wanted, std::mt19937 &rng)
{
    // Counts every BNMK row, priced or not, and finds the highest code; new codes start one above
    // it, never below 200.
    Stmt count(db, "SELECT COUNT(*), COALESCE(MAX(T_CODE), 0) FROM BNMK");
    if (sqlite3_step(count.s) != SQLITE_ROW)
        return;
    const int have = sqlite3_column_int(count.s, 0);
    long code = std::max<long>(200, long(sqlite3_column_int64(count.s, 1)) + 1);
    Insert bnmk(db, "BNMK");
    Insert tnmk(db, "TNMK");
    Insert tsdt(db, "TSDT");
    // Adds wanted − have tests, so nothing is added when the catalogue already has at least
    // `wanted` rows.
    for (int n = have; n < wanted; ++n, ++code) {
        const int g = int(rng() % 6);
        // Example: n = 45 gives ANALYTES[15] "CRP", SUBJECTS[1] "PANEL" and suffix 45 / 300 + 1 =
        // 1, making "CRP PANEL 1"; names only repeat after 3000.
        const std::string name = std::string(ANALYTES[n % 30]) + " " + SUBJECTS[(n / 30) % 10] + " "
                                 + std::to_string(n / 300 + 1);
        // Prices are multiples of 50 from 50 to 1500.
        const double price = 50.0 * double(1 + rng() % 30);
        const std::string tsCode = std::to_string(code);
        // Each test goes into three tables: TNMK, BNMK (the priced line main reads back) and TSDT
        // (its report lines).
        tnmk.text("TEST_NAME", name);
        tnmk.num("T_CODE", double(code));
        tnmk.text("AKEY", " ");
        tnmk.text("TS_TYPE", "Single");
        tnmk.num("PRICE", price);
        tnmk.text("TEST_GROUP", GROUPS[g]);
        tnmk.text("TEST_GROUP_CODE", std::to_string(g + 1));
        tnmk.text("RPT_TYPE", "Value Based");
        tnmk.text("RPT_NM", "REPORT15");
        tnmk.step();
        bnmk.text("TEST_NAME", name);
        bnmk.num("T_CODE", double(code));
        bnmk.text("TEST_CODE", " ");
        bnmk.num("PRICE", price);
        bnmk.text("TS_TYPE", "Single");
        bnmk.text("TS_CODE", tsCode);
        bnmk.text("GS_CODE", " ");
        bnmk.num("DLINE", 1);
        bnmk.text("TEST_HEADING", name);
        bnmk.text("TEST_GROUP", GROUPS[g]);
        bnmk.text("TEST_GROUP_CODE", std::to_string(g + 1));
        bnmk.text("DSHORT_DES", name);
        // The CGS and lab prices are fixed at 80% and 60% of the list price.
        bnmk.num("PRICE_CGS", price * 0.8);
        bnmk.num("PRICE_LAB", price * 0.6);
        bnmk.text("RPT_TYPE", "Value Based");
        bnmk.text("TEST_PLACE", "IN SIDE");
        bnmk.text("RPT_NM", "REPORT15");
        bnmk.step();
        // One to three value lines, and the loop runs once more for the END line.
        const int lines = 1 + int(rng() % 3);
        for (int l = 1; l <= lines + 1; ++l) {
            const bool end = l > lines;
            tsdt.text("TEST_NAME", name);
            // A single value line is described by the bare test name; with several they are
            // numbered, as in "CRP PANEL 1 2".
            tsdt.text("DESCRIPTION", end ? "END" : name + (lines > 1 ? " " + std::to_string(l) : ""));
            tsdt.text("TEST_V", " ");
            // The low bound is 10–49 and the high bound 60–159, so a range such as "23-97" always
            // runs upward.
            tsdt.text("NORMAL_R", end ? " " : std::to_string(10 + rng() % 40) + "-" + std::to_string(60 + rng() % 100));
            tsdt.text("T_TYPE", " ");
            // In TSDT, T_CODE is the line's position, 1 up to lines + 1 for END.
            tsdt.num("T_CODE", l);
            tsdt.text("F_TYPE", end ? " " : "mg/dl");
            // "N" marks value lines, which resultLines picks with LIKE 'N%'; the END line's blank
            // keeps it out.
            tsdt.text("S_TYPE", end ? " " : "N");
            tsdt.text("TS_CODE", tsCode);
            tsdt.text("GS_CODE", " ");
            tsdt.num("PRICE", 0);
            tsdt.text("TS_TYPE", "Single");
            tsdt.text("TEST_HEADING", name);
            tsdt.text("TEST_GROUP", GROUPS[g]);
            tsdt.text("TEST_GROUP_CODE", std::to_string(g + 1));
            tsdt.text("DMETHOD", end ? " " : "Analyser");
            tsdt.text("DSHORT_DES", "0");
            tsdt.text("RPT_TYPE", "Value Based");
            tsdt.text("TEST_PLACE", "IN SIDE");
            tsdt.text("RPT_NM", "REPORT15");
            tsdt.step();
        }
    }
}
// ---- end of the catalogue

// ---- saved results of past visits (PER_DT, DNOTE_PER)
struct ResultLine {
    // One TSDT value line, carried unchanged into each PER_DT row saved for it.
    std::string description, range, tType, unit, sType, groupCode, tsType, method;
    long tCode = 0;
};

// The value lines of every catalogue test, by test code, in line order.
std::map<std::string, std::vector<ResultLine>> resultLines(sqlite3 *db)
{
    // Keyed by the test's TS_CODE text; the ORDER BY keeps each test's lines in T_CODE order.
    std::map<std::string, std::vector<ResultLine>> out;
    Stmt st(db, "SELECT TS_CODE, T_CODE, DESCRIPTION, NORMAL_R, T_TYPE, F_TYPE, S_TYPE, TEST_GROUP_CODE, TS_TYPE, "
                "DMETHOD FROM TSDT WHERE S_TYPE LIKE 'N%' ORDER BY TS_CODE, T_CODE");
    // A NULL column comes back as an empty string.
    auto col = [&](int i) {
        const unsigned char *t = sqlite3_column_text(st.s, i);
        return std::string(t ? reinterpret_cast<const char *>(t) : "");
    };
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        ResultLine l;
        l.tCode = sqlite3_column_int64(st.s, 1);
        l.description = col(2);
        l.range = col(3);
        l.tType = col(4);
        l.unit = col(5);
        l.sType = col(6);
        l.groupCode = col(7);
        l.tsType = col(8);
        l.method = col(9);
        out[col(0)].push_back(l);
    }
    return out;
}

// A visit's results as the result screen saves them: one PER_DT row per
// value line of each billed test, and the visit's notes row.
struct SavedVisit {
    // The tests pairs point into main's tests vector and the catalogue line map, which outlive
    // every write.
    long long billNo = 0;
    std::string ref, iso, name, title, age, sex, doctor, time, uhid;
    std::vector<std::pair<const Test *, const std::vector<ResultLine> *>> tests;
};

void writeSavedResults(Insert &per, Insert &notes, const SavedVisit &v, std::mt19937 &rng)
{
    // Each test takes two numbers for its heading rows, then one per written line. Example: a test
    // with two lines gets SL 3 and 4, and a following one-line test gets 7.
    int sl = 0;
    for (const auto &[test, lines] : v.tests) {
        sl += 2;   // the test's heading rows
        for (const ResultLine &l : *lines) {
            // A multi test's bill line stands for one of its lines.
            if (test->tsType == "Multi" && l.tCode != test->tCode)
                continue;
            // About one line in seven is flagged through D_BL_YN.
            const bool high = rng() % 7 == 0;
            // ref holds the day's visit number in digits, so stod always parses it.
            per.num("REF_NO", std::stod(v.ref));
            per.text("REC_DT", v.iso);
            per.text("P_NAME", v.name);
            per.text("SPECI", "BLOOD");
            per.text("INV", "");
            per.text("DR_NAME", v.doctor);
            per.text("DESCRIPTION", l.description);
            // Values run from 10 to 199, independent of the line's normal range.
            per.text("TEST_V", std::to_string(10 + rng() % 190));
            per.num("SL", ++sl);
            per.text("PAD", test->name);
            per.text("DR_PICK", v.doctor);
            per.text("AGE", v.age);
            per.text("S_NAME", v.title);
            per.text("L_AGE", v.sex);
            per.text("NORMAL_R", l.range);
            per.text("T_TYPE", l.tType);
            per.num("T_CODE", double(l.tCode));
            per.text("F_TYPE", l.unit);
            per.text("S_TYPE", l.sType);
            per.text("TS_CODE", test->tsCode);
            per.text("TEST_GROUP_CODE", l.groupCode);
            per.text("TS_TYPE", l.tsType);
            per.text("USER_NAME", "ADMIN");
            per.text("USER_PASS", "");
            per.text("USER_TYPE", "SADM");
            per.text("TIME", v.time);
            per.text("DCARD", v.uhid);
            per.text("COL_DT", v.iso);
            per.text("DMETHOD", l.method);
            per.num("BILL_NO", double(v.billNo));
            per.text("D_BL_YN", high ? "1" : "0");
            per.step();
        }
    }
    // DNT1 gets the note text and DNT2 to DNT10 a blank each; one notes row per visit, after its
    // result lines.
    notes.text("DNT1", "Results relate to the sample received.");
    for (int i = 2; i <= 10; ++i)
        notes.text("DNT" + std::to_string(i), " ");
    notes.text("DREF", v.ref);
    notes.num("BILL_NO", double(v.billNo));
    notes.step();
}
// ---- end of saved results

// ---- saved descriptive and histopathology reports (PERG_DT, PERH_DT)
// A few visits a day bill a descriptive test (FNAC) or the department
// HISTOPATH, and most of those have its report, as its screen saves it: one
// row per line, keeping its bill (BILL_ID).
bool hasTable(sqlite3 *db, const char *table) { return !columnsOf(db, table).empty(); }

// The department HISTOPATH as a laboratory keeps it: a catalogue name with
// its investigation and print name, a comment line and a priced bill line,
// under the next free catalogue number. Added after the priced tests were
// read, so that the other visits draw their tests as before.
Test addHistopathDepartment(sqlite3 *db)
{
    // One past the highest T_CODE in either table, so the new entry clashes with neither.
    Stmt next(db, "SELECT MAX(c) FROM (SELECT MAX(T_CODE) c FROM TNMK UNION ALL SELECT MAX(T_CODE) FROM BNMK)");
    const long code = sqlite3_step(next.s) == SQLITE_ROW ? long(sqlite3_column_int64(next.s, 0)) + 1 : 950;
    Test t;
    t.name = "HISTOPATH";
    t.price = 1000;
    t.tsCode = std::to_string(code);
    t.gsCode = " ";
    t.tsType = "Single";
    t.tCode = code;
    t.group = "HISTOPATHOLOGY";
    t.heading = "HISTOPATHOLOGY";
    t.groupCode = 7;
    t.place = "IN SIDE";
    Insert tnmk(db, "TNMK");
    tnmk.text("TEST_NAME", t.name);
    tnmk.integer("T_CODE", code);
    tnmk.text("AKEY", "X");   // the key REPORT's launcher offers it under
    tnmk.text("DV", "HISTOPATHOLOGICAL EXAMINATION");
    tnmk.text("PV", "HISTOPATHOLOGY REPORT");
    tnmk.text("TS_TYPE", "Single");
    tnmk.num("PRICE", t.price);
    tnmk.text("TEST_GROUP", t.group);
    tnmk.text("TEST_GROUP_CODE", std::to_string(t.groupCode));
    tnmk.text("RPT_TYPE", "Descriptive");
    tnmk.text("RPT_NM", "REPORT15");
    tnmk.step();
    // A single TSDT line whose blank S_TYPE keeps it out of the value lines that resultLines
    // selects.
    Insert tsdt(db, "TSDT");
    tsdt.text("TEST_NAME", t.name);
    tsdt.integer("T_CODE", 1);
    tsdt.text("DESCRIPTION", "COMMENT");
    tsdt.text("TS_CODE", t.tsCode);
    tsdt.text("S_TYPE", " ");
    tsdt.step();
    // Its price is above zero, so it is billable once added; main only reads the priced tests
    // before calling this, which keeps HISTOPATH out of the random draws.
    Insert bnmk(db, "BNMK");
    bnmk.text("TEST_NAME", t.name);
    bnmk.integer("T_CODE", code);
    bnmk.text("TEST_CODE", "X");
    bnmk.num("PRICE", t.price);
    bnmk.text("TS_TYPE", t.tsType);
    bnmk.text("TS_CODE", t.tsCode);
    bnmk.text("GS_CODE", t.gsCode);
    bnmk.num("DLINE", 1);
    bnmk.text("TEST_HEADING", t.heading);
    bnmk.text("TEST_GROUP", t.group);
    bnmk.text("TEST_GROUP_CODE", std::to_string(t.groupCode));
    bnmk.text("DSHORT_DES", t.name);
    bnmk.num("PRICE_CGS", t.price * 0.8);
    bnmk.num("PRICE_LAB", t.price * 0.6);
    bnmk.text("TEST_PLACE", t.place);
    bnmk.text("RPT_TYPE", "Descriptive");
    bnmk.text("RPT_NM", "REPORT15");
    bnmk.step();
    return t;
}

// The lines of a descriptive test's template, as its screen saves them.
std::vector<std::string> templateLines(sqlite3 *db, const std::string &test)
{
    // Lines come in T_CODE order with END left out; a test without TSDT rows gives an empty list.
    std::vector<std::string> out;
    Stmt st(db, "SELECT DESCRIPTION FROM TSDT WHERE TEST_NAME = ? AND DESCRIPTION <> 'END' ORDER BY T_CODE");
    st.text(1, test);
    while (sqlite3_step(st.s) == SQLITE_ROW) {
        const unsigned char *t = sqlite3_column_text(st.s, 0);
        out.emplace_back(t ? reinterpret_cast<const char *>(t) : "");
    }
    return out;
}

// The report of `test` on the visit of the bill of identity `billId`: the
// histopathology screen's narrative rows, or the descriptive screen's
// template lines (`lines`) with a finding each.
void writeTextReport(Insert &rows, const Test &test, bool histopathology, const std::vector<std::string> &lines,
                     const SavedVisit &v, long long billId, std::mt19937 &rng)
{
    // A histopathology report gets 4 to 9 narrative lines; a descriptive one gets exactly one row
    // per template line, so lines[i − 1] below stays in range.
    const int count = histopathology ? 4 + int(rng() % 6) : int(lines.size());
    for (int i = 1; i <= count; ++i) {
        rows.num("REF_NO", std::stod(v.ref));
        rows.text("REC_DT", v.iso);
        rows.text("P_NAME", v.name);
        rows.text("SPECI", histopathology ? "BIOPSY" : "NECK SWELLING");
        rows.text("INV", histopathology ? "HISTOPATHOLOGICAL EXAMINATION" : "FINE NEEDLE ASPIRATION CYTOLOGY");
        rows.text("DR_NAME", v.doctor);
        rows.text("TEST_V", "Finding line " + std::to_string(i) + " of the report.");
        // S_CODE numbers the report's rows from 1.
        rows.num("S_CODE", i);
        rows.text("PAD", test.name);
        rows.text("TEST_NAME", histopathology ? "LINE " + std::to_string(i) : lines[size_t(i - 1)]);
        rows.text("AGE", v.age);
        rows.text("S_NAME", v.title);
        // The descriptive screen keeps the age and its unit apart; the
        // histopathology screen one age box, as the bill shows it.
        rows.text("L_AGE", histopathology ? v.age + " " + v.sex : v.sex);
        rows.text("S_TYPE", "0");
        rows.text("DR_LIST_NAME", v.doctor);
        rows.text("USER_NAME", "ADMIN");
        rows.text("USER_PASS", "");
        rows.text("USER_TYPE", "SADM");
        rows.text("S_TIME", v.time);
        // BILL_ID holds the DSALE row id that main captured for this bill, not the bill number.
        rows.integer("BILL_ID", billId);
        rows.step();
    }
}
// ---- end of saved descriptive and histopathology reports

} // namespace

int main(int argc, char **argv)
{
    // The application object is set up before any Qt date or string work.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc < 3) {
        err << "usage: generate_data DIR YEARS [VISITS_PER_DAY]\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    // YEARS may be fractional; text that is not a number reads as 0.
    const double years = QString::fromLocal8Bit(argv[2]).toDouble();
    const int visitsPerDay = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 200;
    QString error;
    // Failing to set up the folder prints the reason and exits with status 1, before any database
    // work.
    if (!initApplicationFolder(dir, "bench", {}, &error)) {
        err << "generate_data: " << error << "\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();

    sqlite3 *db = nullptr;
    const QByteArray path = QDir(dir).absoluteFilePath("VARNODB.db").toLocal8Bit();
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) {
        err << "cannot open " << path << "\n";
        return 1;
    }
    try {
        // WAL, no sync and a cache of about 200,000 KiB (a negative size is in KiB) speed the bulk
        // load; the journal mode is switched back at the end.
        exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF; PRAGMA cache_size=-200000");

        {
            // A fixed seed kept apart from the visit generator gives the same catalogue on every
            // run.
            std::mt19937 catalogueRng(300);
            exec(db, "BEGIN");
            addCatalogueTests(db, 300, catalogueRng);
            exec(db, "COMMIT");
        }
        std::vector<Test> tests;
        {
            // Only priced rows are billable; they are read after the catalogue is filled and
            // before HISTOPATH is added.
            Stmt st(db, "SELECT TEST_NAME, PRICE, TS_CODE, GS_CODE, TS_TYPE, T_CODE, TEST_GROUP, "
                        "TEST_HEADING, TEST_GROUP_CODE, TEST_PLACE FROM BNMK WHERE PRICE > 0");
            auto col = [&](int i) {
                const unsigned char *t = sqlite3_column_text(st.s, i);
                return std::string(t ? reinterpret_cast<const char *>(t) : "");
            };
            while (sqlite3_step(st.s) == SQLITE_ROW) {
                Test t;
                t.name = col(0);
                t.price = sqlite3_column_double(st.s, 1);
                t.tsCode = col(2);
                t.gsCode = col(3);
                t.tsType = col(4);
                t.tCode = sqlite3_column_int64(st.s, 5);
                t.group = col(6);
                t.heading = col(7);
                t.groupCode = sqlite3_column_int64(st.s, 8);
                t.place = col(9);
                tests.push_back(t);
            }
        }
        if (tests.empty())
            throw std::runtime_error("the starter catalogue has no priced tests");

        exec(db, "BEGIN");
        {
            // Each doctor gets SN "DR." and CPER 10, the same CPER that bills later use for a
            // named doctor.
            Insert doctor(db, "DNMK");
            for (const char *d : DOCTORS) {
                doctor.text("DR_NAME", d);
                doctor.text("SN", "DR.");
                doctor.num("CPER", 10);
                doctor.step();
            }
        }
        exec(db, "COMMIT");

        // A fixed seed makes the visits repeat for the same arguments on the same day, since the
        // date range depends on today.
        std::mt19937 rng(20261212);
        // pick(n) returns a number from 0 to n − 1.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        // Each insert is prepared once and reused for every row of its table.
        Insert sales(db, "SALES");
        Insert dsale(db, "DSALE");
        Insert receive(db, "RECEIVE");
        Insert duesRec(db, "DUES_REC");
        Insert perDt(db, "PER_DT");
        Insert dnotePer(db, "DNOTE_PER");
        // Read before HISTOPATH is added, so the map holds only the value lines of the catalogue
        // tests.
        const auto catalogueLines = resultLines(db);
        // Its own seed lets the text reports be drawn without shifting any draw of rng.
        std::mt19937 textRng(19);
        // The report tables are optional; without one, its reports are skipped.
        std::unique_ptr<Insert> perhDt, pergDt;
        if (hasTable(db, "PERH_DT"))
            perhDt = std::make_unique<Insert>(db, "PERH_DT");
        if (hasTable(db, "PERG_DT"))
            pergDt = std::make_unique<Insert>(db, "PERG_DT");
        // The text reports' tests: the department HISTOPATH and the
        // catalogue's descriptive test, each with the lines its screen saves.
        exec(db, "BEGIN");
        const Test histopath = addHistopathDepartment(db);
        exec(db, "COMMIT");
        // Points at the last priced test named FNAC, if there is one.
        const Test *descriptive = nullptr;
        for (const Test &t : tests)
            if (t.name == "FNAC")
                descriptive = &t;
        const std::vector<std::string> descriptiveLines = descriptive ? templateLines(db, descriptive->name)
                                                                      : std::vector<std::string>{};
        // Without template lines there is nothing to report, so textKind 1 then bills no extra
        // test.
        if (descriptiveLines.empty())
            descriptive = nullptr;
        long long savedRows = 0;
        // Purchases: a few bills a day of reagents, consumables and expenses.
        Insert purchase(db, "PUR");
        static const char *const PARTIES[] = {"MEDI SUPPLY", "LAB MART", "CITY REAGENTS", "ELECTRICITY BOARD"};
        static const char *const ITEMS[] = {"REAGENT KIT", "GLOVES", "TIPS", "SLIDES", "VACUTAINER", "POWER BILL"};
        long long purchaseNo = 0;

        // Ends yesterday. Example: YEARS 2 gives 730 days, so first is 729 days before last, both
        // included.
        const QDate last = QDate::currentDate().addDays(-1);
        const QDate first = last.addDays(-qint64(years * 365.25) + 1);
        // At least 1, so the growth and the dues cutoff never divide by zero on a one-day run.
        const double span = std::max<qint64>(1, first.daysTo(last));
        // The older dues table was given up after the first third of the
        // days: later collections are in RECEIVE only.
        const QDate duesRecUntil = first.addDays(qint64(span / 3));
        // Patients seen before: a third of the visits come back under the
        // same name, mobile number and card.
        struct Patient {
            std::string name, mobile, uhid, age;
            bool female = false;
        };
        std::vector<Patient> patients;
        // The pool holds at most 200,000 patients; once it is full, each new patient overwrites a
        // random slot.
        const size_t patientPool = 200000;
        long long billNo = 0;
        long long lines = 0;
        QString month;
        // One transaction per calendar month: a change of month commits and begins again, and the
        // first day commits this empty BEGIN.
        exec(db, "BEGIN");
        for (QDate day = first; day <= last; day = day.addDays(1)) {
            if (day.toString("yyyy-MM") != month) {
                exec(db, "COMMIT");
                exec(db, "BEGIN");
                month = day.toString("yyyy-MM");
            }
            const std::string iso = day.toString("yyyy-MM-dd").toStdString();
            // Two to four purchase bills a day, each with one to four lines, numbered across the
            // whole run.
            for (int p = 0, bills = 2 + pick(3); p < bills; ++p) {
                ++purchaseNo;
                const char *party = PARTIES[pick(4)];
                for (int l = 1, n = 1 + pick(4); l <= n; ++l) {
                    const double qty = 1 + pick(10);
                    const double rate = 50 + pick(950);
                    purchase.num("BILL_NO", double(purchaseNo));
                    purchase.text("BILL_DT", iso);
                    purchase.text("TIME", "10:00:00");
                    purchase.num("TBL_NO", 1);
                    purchase.text("WT_NAME", party);
                    purchase.num("SL", l);
                    purchase.num("ICODE", 0);
                    purchase.text("ITEM", ITEMS[pick(6)]);
                    purchase.num("QTY", qty);
                    purchase.num("RATE", rate);
                    purchase.num("AMOUNT", qty * rate);
                    purchase.num("TAX", 0);
                    purchase.text("UNIT", "NOS");
                    purchase.step();
                }
            }
            // Volume by weekday (Sunday light), growing from 0.75 to 1.25 of
            // the average over the years, with some day-to-day noise.
            static const double WEEKDAY[] = {1.15, 1.1, 1.05, 1.0, 1.0, 1.1, 0.45};
            // Rises linearly from 0.75 on the first day to 1.25 on the last.
            const double growth = 0.75 + 0.5 * double(first.daysTo(day)) / span;
            // Example: 200 a day on a Monday halfway through (growth 1.0) gives 230, times 0.9–1.1
            // noise, so 207 to 253 visits; never fewer than 1.
            const int dayVisits = std::max(1, int(std::lround(visitsPerDay * WEEKDAY[day.dayOfWeek() - 1] * growth
                                                              * (0.9 + 0.2 * double(pick(1000)) / 1000.0))));
            for (int v = 1; v <= dayVisits; ++v) {
                ++billNo;
                // The visit reference restarts at 1 each day.
                const std::string ref = std::to_string(v);
                Patient patient;
                // With a pool to draw from, one visit in three reuses a patient whole: name,
                // mobile number, card, age and sex.
                if (!patients.empty() && pick(3) == 0) {
                    patient = patients[size_t(pick(int(patients.size())))];
                } else {
                    patient.name = std::string(FIRST[pick(FIRST_COUNT)]) + " " + char('A' + pick(26)) + ". "
                                   + LAST[pick(LAST_COUNT)];
                    patient.female = pick(2);
                    patient.age = std::to_string(1 + pick(85));
                    // A first digit of 6–9 followed by nine digits from 100000000 up, ten digits
                    // in all.
                    patient.mobile = std::to_string(6 + pick(4)) + std::to_string(100000000 + pick(899999999));
                    // The card joins the bill number, the date as ddMMyyyy and the day's
                    // reference, as digits.
                    patient.uhid = std::to_string(billNo) + day.toString("ddMMyyyy").toStdString() + ref;
                    if (patients.size() < patientPool)
                        patients.push_back(patient);
                    else
                        patients[size_t(pick(int(patientPool)))] = patient;
                }
                const std::string &name = patient.name;
                const bool female = patient.female;
                const std::string sex = female ? "Yrs./F" : "Yrs./M";
                const std::string &age = patient.age;
                const std::string &mobile = patient.mobile;
                const std::string &uhid = patient.uhid;
                // One visit in five is SELF; the rest name a doctor with the "DR. " prefix.
                const std::string doctor = pick(5) == 0 ? "SELF" : std::string("DR. ") + DOCTORS[pick(12)];
                // The hour spreads the day's visits from 08 to 19. Example with 200 visits: v = 1
                // gives 8 + 12/201 = 8, v = 200 gives 8 + 2400/201 = 19.
                const std::string time = QStringLiteral("%1:%2:%3").arg(8 + v * 12 / (dayVisits + 1), 2, 10, QChar('0'))
                                             .arg(pick(60), 2, 10, QChar('0')).arg(pick(60), 2, 10, QChar('0'))
                                             .toStdString();
                // About one bill in 400 is cancelled.
                const bool cancelled = pick(400) == 0;
                // One to eight tests, capped at the catalogue size so the distinct draw below can
                // always finish.
                const int count = std::min(1 + pick(8), int(tests.size()));
                double gross = 0;
                std::vector<const Test *> chosen;
                // A repeated test is drawn again, so a bill never lists a test twice.
                while (int(chosen.size()) < count) {
                    const Test *t = &tests[pick(int(tests.size()))];
                    if (std::find(chosen.begin(), chosen.end(), t) != chosen.end())
                        continue;
                    chosen.push_back(t);
                    gross += t->price;
                }
                // One visit in forty bills the histopathology, one the
                // descriptive test (its last test given up for it on a bill
                // of eight). Drawn on their own generator: the other draws
                // stay as they were.
                const unsigned textKind = textRng() % 40;
                const Test *textTest = textKind == 0 ? &histopath : textKind == 1 ? descriptive : nullptr;
                // The lines drawn from rng; lines beyond them take their printed flag from
                // textRng, so rng's sequence is the same whether or not a text test was added.
                const int drawnLines = int(chosen.size());
                if (textTest && std::find(chosen.begin(), chosen.end(), textTest) == chosen.end()) {
                    // A bill already at eight keeps eight lines: the last drawn test and its price
                    // give way to the text test.
                    if (chosen.size() == 8) {
                        gross -= chosen.back()->price;
                        chosen.back() = textTest;
                    } else {
                        chosen.push_back(textTest);
                    }
                    gross += textTest->price;
                }
                // One bill in ten gets 10% off, rounded to whole units. Example: gross 1250 gives
                // 125 off and a net of 1125.
                const int discp = pick(10) == 0 ? 10 : 0;
                const double discount = std::round(gross * discp / 100.0);
                const double net = gross - discount;
                const int payKind = pick(20);
                // Of twenty bills, 14 are paid in full, 5 half (rounded) and 1 not at all.
                // Example: net 1125 paid half is round(562.5) = 563, leaving 562 due.
                const double paid = payKind < 14 ? net : payKind < 19 ? std::round(net / 2) : 0;
                const double dues = net - paid;
                // One SALES row per test; the bill's totals, payment and dues repeat on every row.
                for (int i = 0; i < int(chosen.size()); ++i) {
                    const Test &t = *chosen[i];
                    sales.num("BILL_NO", double(billNo));
                    sales.text("BILL_DT", iso);
                    sales.text("WT_NAME", name);
                    sales.num("SL", i + 1);
                    sales.text("ITEM", t.name);
                    sales.num("QTY", 1);
                    sales.num("RATE", t.price);
                    sales.num("AMOUNT", t.price);
                    sales.text("DR_NAME", doctor);
                    sales.text("TS_CODE", t.tsCode);
                    sales.text("GS_CODE", t.gsCode);
                    sales.text("TS_TYPE", t.tsType);
                    // Two lines in three are marked printed with "P".
                    const int printed = i < drawnLines ? pick(3) : int(textRng() % 3);
                    // A cancelled bill marks every line CANCELLED instead.
                    sales.text("RPT_REM", cancelled ? "CANCELLED" : (printed ? "P" : " "));
                    sales.num("T_CODE", double(t.tCode));
                    sales.text("USER_NAME", "ADMIN");
                    sales.text("USER_PASS", "");
                    sales.text("USER_TYPE", "SADM");
                    sales.text("TIME", time);
                    sales.num("PAYMENT", paid);
                    sales.num("DISCP", discp);
                    sales.num("DISCOUNT", discount);
                    sales.text("DSAMP", "GENERAL");
                    // SELF visits carry CPER 0, and named doctors carry the 10 their DNMK rows
                    // hold.
                    sales.num("CPER", doctor == "SELF" ? 0 : 10);
                    sales.text("DREF", ref);
                    sales.text("S_NAME", female ? "Mrs. " : "Mr. ");
                    sales.text("AGE", age);
                    sales.text("SEX", sex);
                    sales.num("TOT_AMT", gross);
                    sales.num("DUE_AMT", dues);
                    sales.text("TEST_GROUP", t.group);
                    sales.num("TEST_GROUP_CODE", double(t.groupCode));
                    sales.text("TEST_HEADING", t.heading);
                    sales.text("DUHID", uhid);
                    sales.text("DMBN", mobile);
                    sales.num("D_COL_CH", 0);
                    sales.text("D_SALES_PER", "");
                    sales.text("M_DT", iso);
                    sales.text("TEST_PLACE", t.place);
                    sales.step();
                    ++lines;
                }
                // A bill summary row: DSALE, and DUES_REC for a collection.
                auto summary = [&](Insert &row, double payment, double left) {
                    row.num("BILL_NO", double(billNo));
                    row.text("BILL_DT", iso);
                    row.text("TIME", time);
                    row.text("NAME", name);
                    row.num("GROSS", gross);
                    row.num("DISCOUNT", discount);
                    row.num("NET_AMOUNT", net);
                    row.num("PAYMENT", payment);
                    row.num("DUES", left);
                    row.num("amt_refund", 0);
                    row.text("DREF", ref);
                    row.text("M_DT", iso);
                    row.num("D_OUT_AMT", 0);
                    row.step();
                };
                summary(dsale, paid, dues);
                // Read right after the DSALE insert, before the result and report inserts below
                // change the last row id.
                const long long billId = sqlite3_last_insert_rowid(db);
                // Most past visits have their results saved.
                if (!cancelled && pick(20) != 0) {
                    SavedVisit saved{billNo, ref, iso, name, female ? "Mrs. " : "Mr. ", age, sex, doctor, time, uhid, {}};
                    for (const Test *t : chosen) {
                        // A test with no value lines in the map, such as HISTOPATH, gets no PER_DT
                        // rows.
                        const auto it = catalogueLines.find(t->tsCode);
                        if (it != catalogueLines.end())
                            saved.tests.emplace_back(t, &it->second);
                    }
                    writeSavedResults(perDt, dnotePer, saved, rng);
                    // Counts visits with saved results, not rows.
                    ++savedRows;
                    // The text test's report, on its own generator too.
                    if (textTest == &histopath && perhDt)
                        writeTextReport(*perhDt, histopath, true, {}, saved, billId, textRng);
                    else if (textTest && textTest == descriptive && pergDt)
                        writeTextReport(*pergDt, *descriptive, false, descriptiveLines, saved, billId, textRng);
                }
                // Half the bills that still owe get a collection.
                if (dues > 0 && pick(2) == 0) {
                    // A collection is kept once: most in RECEIVE, some of the
                    // oldest in the older dues table instead. None is made on
                    // a cancelled bill, none after the last day.
                    const bool older = pick(4) == 0 && day < duesRecUntil;
                    // Collected one to twenty days after the bill.
                    const QDate collected = day.addDays(1 + pick(20));
                    // A collection falling after yesterday is not recorded, and neither is one on
                    // a cancelled bill.
                    if (cancelled || (!older && collected > last)) {
                        // The bill stays due.
                    } else if (older) {
                        // The DUES_REC row repeats the bill's date and figures, with the whole due
                        // as payment and nothing left.
                        summary(duesRec, dues, 0);
                    } else {
                        // RECEIVE records the collection under the bill number and its own
                        // collection date.
                        receive.num("DREC_NO", double(billNo));
                        receive.text("DREF", ref);
                        receive.text("REC_DT", collected.toString("yyyy-MM-dd").toStdString());
                        receive.text("BL_DT", iso);
                        receive.text("NAME", name);
                        receive.num("DUES_RECE", dues);
                        receive.step();
                    }
                }
            }
        }
        // Closes the last month's transaction.
        exec(db, "COMMIT");
        // Stock: the purchased items as raw materials, and formulations for
        // the billable tests (each consumes two or three of them).
        {
            exec(db, "BEGIN");
            // Stock is only written into an empty SCHEEMR, so materials already in the folder are
            // kept.
            Stmt count(db, "SELECT COUNT(*) FROM SCHEEMR");
            const bool none = sqlite3_step(count.s) == SQLITE_ROW && sqlite3_column_int64(count.s, 0) == 0;
            // Resetting finishes the count's read before the inserts that follow.
            sqlite3_reset(count.s);
            if (none) {
                Stmt material(db, "INSERT INTO SCHEEMR (SG_CODE, SG_NAME, GR_NAME, PRICE, TAX, OD_QTY) "
                                  "VALUES (?, ?, 'NOS', 100, 0, 0)");
                // The six purchase items become raw materials with codes 1 to 6.
                for (int i = 0; i < 6; ++i) {
                    material.integer(1, i + 1);
                    material.text(2, ITEMS[i]);
                    material.step();
                }
                std::vector<std::string> products;
                {
                    // Read after HISTOPATH was added, so it gets formulations too.
                    Stmt tests(db, "SELECT DISTINCT TEST_NAME FROM BNMK WHERE PRICE > 0 ORDER BY TEST_NAME");
                    while (sqlite3_step(tests.s) == SQLITE_ROW)
                        products.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(tests.s, 0)));
                }
                Stmt formula(db, "INSERT INTO FRMU (item, qty, unit, rm_name, rm_qty, rm_RATE, rm_amount, rm_unIT) "
                                 "VALUES (?, ?, 'NOS', ?, ?, 10, 10, 'NOS')");
                for (const std::string &product : products) {
                    // Two or three formula lines per test; pick(5) chooses from the first five
                    // items only, leaving out the power bill.
                    for (int m = 0, n = 2 + pick(2); m < n; ++m) {
                        formula.text(1, product);
                        formula.num(2, 1 + pick(10));
                        formula.text(3, ITEMS[pick(5)]);
                        formula.num(4, 1 + pick(5));
                        formula.step();
                    }
                }
            }
            exec(db, "COMMIT");
        }
        // Gathers query planner statistics over the freshly loaded tables.
        exec(db, "ANALYZE");
        // Leaving WAL mode folds the write-ahead log back into the single database file.
        exec(db, "PRAGMA journal_mode=DELETE");
        out << "generated " << billNo << " bills, " << lines << " bill lines, " << savedRows
            << " visits with saved results in " << dir << " ("
            << timer.elapsed() / 1000.0 << " s)\n";
    } catch (const std::exception &e) {
        err << "generate_data: " << e.what() << "\n";
        // On an error the database is closed and the program exits with status 1.
        sqlite3_close(db);
        return 1;
    }
    sqlite3_close(db);
    return 0;
}
