// The starter test catalogue of a new installation: test groups, a handful of
// common haematology and biochemistry tests ready to bill and report, and
// template result lines for a few more.
#include "data/seed.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

namespace {

// One result line of a test. insertLines writes it as a TSDT or TSDT1 row, where an empty value,
// range, unit, code or method becomes a single space but the description and short name are stored
// as written.
struct SeedLine {
    const char *description;
    const char *method;
    const char *value;    // default value
    const char *range;    // "low-high", "high", or "lowM-highM" "M" "lowF-highF" "F"
    const char *unit;
    const char *code;     // S_TYPE line code read by the result screens
    // Only a Multi test reads these: insertTest gives a line a BNMK row of its own only when
    // prices[0] is above 0, so lines that leave them at zero are never billed alone.
    double prices[3] = {0, 0, 0};   // per-line prices (priced lines of a Multi test)
    // Stored as it stands, never blanked; in a Multi line's BNMK row it fills the place where a
    // Single test repeats its own name.
    const char *shortName = "0";
};

// One catalogue test. insertTest turns it into a TNMK row, BNMK rows, TSDT lines and a DNOTE row;
// seedCatalogue may add TSDT1 lines for it as well. The code is written both as a number and as
// text.
struct SeedTest {
    int code;
    const char *name;
    const char *key;      // one-character access key
    const char *type;     // "Single" or "Multi"
    // prices[0] is the TNMK price and the first BNMK price, and [1] and [2] fill the two later
    // BNMK price columns. A Multi test keeps these at zero and prices its lines instead.
    double prices[3];     // GENERAL, CGS, LAB
    const char *group;
    int groupCode;
    const char *heading;  // print value / test heading
    std::vector<SeedLine> lines;
    // At most ten are written to DNOTE; any beyond the tenth are dropped, and empty slots are
    // filled with a single space.
    std::vector<const char *> notes;
    const char *rptType = "Value Based";   // "Descriptive": a free-text report
    const char *dv = " ";                  // default value (a descriptive test's investigation)
};

// One TMGP row. The tests name their group by both name and code, and the entries below use the
// same pairs.
struct SeedGroup {
    const char *name;
    int code;
    const char *printName;
    // Written to TEST_GROUP_SL.
    int order;
};

const std::vector<SeedGroup> &groups()
{
    // Built once, on the first call, and returned by reference after that; the same holds for the
    // other lists below.
    static const std::vector<SeedGroup> g = {
        {"HAEMATOLOGY", 1, "HAEMATOLOGY", 1},
        {"BIOCHEMISTRY", 2, "BIOCHEMISTRY", 2},
        {"CLINICAL PATHOLOGY", 3, "CLINICAL PATHOLOGY", 3},
        {"SEROLOGY", 4, "SEROLOGY", 4},
        {"ENDOCRINOLOGY", 5, "ENDOCRINOLOGY", 5},
        {"MICROBIOLOGY", 6, "MICROBIOLOGY", 6},
    };
    return g;
}

// Tests every new installation can bill and report at once.
const std::vector<SeedTest> &starterTests()
{
    // Each of these gets full catalogue rows and TSDT1 lines from seedCatalogue. The "Y" line of
    // the count carries no method, range or unit. Test 11 is the only Multi test: its test prices
    // are zero, and its three priced lines get BNMK rows numbered 1, 2 and 3.
    static const std::vector<SeedTest> t = {
        {1, "HAEMOGLOBIN", "H", "Single", {100, 80, 60}, "HAEMATOLOGY", 1, "HAEMOGLOBIN",
         {{"HAEMOGLOBIN", "Cyanmethaemoglobin", "", "13-17M12-15F", "gm/dl", "NHB"}},
         {"Haemoglobin estimated on an automated analyser."}},
        {2, "TOTAL AND DIFFERENTIAL COUNT", "T", "Single", {200, 160, 120}, "HAEMATOLOGY", 1,
         "TOTAL AND DIFFERENTIAL COUNT",
         {{"TOTAL W.B.C. COUNT", "Impedance", "", "4000-11000", "cells/cumm", "N"},
          {"DIFFERENTIAL COUNT", " ", " ", " ", " ", "Y"},
          {"NEUTROPHILS", "Microscopy", "", "40-75", "%", "N"},
          {"LYMPHOCYTES", "Microscopy", "", "20-45", "%", "N"},
          {"EOSINOPHILS", "Microscopy", "", "1-6", "%", "N"},
          {"MONOCYTES", "Microscopy", "", "2-10", "%", "N"},
          {"BASOPHILS", "Microscopy", "", "0-1", "%", "N"}},
         {}},
        {3, "E.S.R.", "E", "Single", {100, 80, 60}, "HAEMATOLOGY", 1, "ERYTHROCYTE SEDIMENTATION RATE",
         {{"E.S.R. (1st HOUR)", "Westergren", "", "0-15M0-20F", "mm/hr", "N"}},
         {}},
        {4, "BLOOD SUGAR FASTING", "F", "Single", {60, 50, 40}, "BIOCHEMISTRY", 2, "BLOOD SUGAR",
         {{"BLOOD SUGAR (FASTING)", "GOD-POD", "", "70-110", "mg/dl", "N"}},
         {"Fasting sample collected after 8 to 10 hours of fasting."}},
        {5, "BLOOD SUGAR PP", "O", "Single", {60, 50, 40}, "BIOCHEMISTRY", 2, "BLOOD SUGAR",
         {{"BLOOD SUGAR (POST PRANDIAL)", "GOD-POD", "", "70-140", "mg/dl", "N"}},
         {"Sample collected 2 hours after a meal."}},
        {6, "LIPID PROFILE", "L", "Single", {500, 400, 300}, "BIOCHEMISTRY", 2, "LIPID PROFILE",
         {{"TOTAL CHOLESTEROL", "CHOD-PAP", "", "200", "mg/dl", "NTO"},
          {"TRIGLYCERIDES", "GPO-PAP", "", "150", "mg/dl", "NT"},
          {"HDL CHOLESTEROL", "Direct", "", "40-60", "mg/dl", "NH"},
          {"LDL CHOLESTEROL", "Calculated", "", "100", "mg/dl", "NL"},
          {"VLDL CHOLESTEROL", "Calculated", "", "6-38", "mg/dl", "NV"},
          {"TOTAL CHOLESTEROL / HDL RATIO", "Calculated", "", "3.5-5", " ", "NTCH"},
          {"LDL / HDL RATIO", "Calculated", "", "1.5-3.5", " ", "NLDHD"}},
         {"Fasting sample of 12 hours preferred.", "Ratios are calculated values."}},
        {7, "SERUM CREATININE", "C", "Single", {150, 120, 90}, "BIOCHEMISTRY", 2, "RENAL FUNCTION",
         {{"SERUM CREATININE", "Jaffe Kinetic", "", "0.7-1.3M0.6-1.1F", "mg/dl", "N"}},
         {}},
        {8, "BLOOD UREA", "M", "Single", {150, 120, 90}, "BIOCHEMISTRY", 2, "RENAL FUNCTION",
         {{"BLOOD UREA", "Urease-GLDH", "", "15-40", "mg/dl", "N"}},
         {}},
        {9, "SGPT", "G", "Single", {150, 120, 90}, "BIOCHEMISTRY", 2, "LIVER FUNCTION",
         {{"SGPT (ALT)", "IFCC", "", "40", "U/L", "N"}},
         {}},
        {10, "SERUM BILIRUBIN", "B", "Single", {200, 160, 120}, "BIOCHEMISTRY", 2, "SERUM BILIRUBIN",
         {{"TOTAL BILIRUBIN", "Diazo", "", "0.2-1.2", "mg/dl", "NTB"},
          {"DIRECT BILIRUBIN", "Diazo", "", "0.3", "mg/dl", "NDB"},
          {"INDIRECT BILIRUBIN", "Calculated", "", "0.2-0.9", "mg/dl", "NINDB"}},
         {}},
        {11, "SERUM ELECTROLYTES", "N", "Multi", {0, 0, 0}, "BIOCHEMISTRY", 2, "SERUM ELECTROLYTES",
         {{"SERUM SODIUM", "ISE Direct", "", "135-145", "mEq/L", "N", {200, 160, 120}, "Na"},
          {"SERUM POTASSIUM", "ISE Direct", "", "3.5-5.1", "mEq/L", "N", {200, 160, 120}, "K"},
          {"SERUM CHLORIDE", "ISE Direct", "", "98-107", "mEq/L", "N", {200, 160, 120}, "Cl"}},
         {}},
    };
    return t;
}

// Template lines of tests a laboratory commonly adds later (copied into TSDT
// by code from the template copy screen).
const std::vector<SeedTest> &templateTests()
{
    // seedCatalogue writes only TSDT1 lines for these, while seedOldCatalogueTests also writes
    // their TNMK, BNMK, TSDT and DNOTE rows.
    static const std::vector<SeedTest> t = {
        {101, "URINE ROUTINE", "R", "Single", {100, 80, 60}, "CLINICAL PATHOLOGY", 3, "URINE ROUTINE EXAMINATION",
         {{"PHYSICAL EXAMINATION", " ", " ", " ", " ", "Y"},
          {"COLOUR", " ", "Pale yellow", " ", " ", "N"},
          {"APPEARANCE", " ", "Clear", " ", " ", "N"},
          {"SPECIFIC GRAVITY", "Dipstick", "", "1.005-1.030", " ", "N"},
          {"CHEMICAL EXAMINATION", " ", " ", " ", " ", "Y"},
          {"REACTION (pH)", "Dipstick", "", "4.6-8", " ", "N"},
          {"ALBUMIN", "Dipstick", "Nil", " ", " ", "N"},
          {"SUGAR", "Dipstick", "Nil", " ", " ", "N"},
          {"MICROSCOPIC EXAMINATION", " ", " ", " ", " ", "Y"},
          {"PUS CELLS", "Microscopy", "", "0-5", "/hpf", "N"},
          {"EPITHELIAL CELLS", "Microscopy", "", "0-5", "/hpf", "N"},
          {"R.B.C.", "Microscopy", "Nil", " ", "/hpf", "N"}},
         {}},
        {102, "THYROID PROFILE", "Y", "Single", {600, 480, 360}, "ENDOCRINOLOGY", 5, "THYROID PROFILE",
         {{"TOTAL T3", "CLIA", "", "0.8-2", "ng/ml", "N"},
          {"TOTAL T4", "CLIA", "", "5.1-14.1", "ug/dl", "N"},
          {"TSH", "CLIA", "", "0.27-4.2", "uIU/ml", "N"}},
         {}},
        {103, "SERUM PROTEINS", "S", "Single", {250, 200, 150}, "BIOCHEMISTRY", 2, "SERUM PROTEINS",
         {{"TOTAL PROTEIN", "Biuret", "", "6.4-8.3", "g/dl", "NTP"},
          {"ALBUMIN", "BCG", "", "3.5-5.2", "g/dl", "NALB"},
          {"GLOBULIN", "Calculated", "", "2.3-3.5", "g/dl", "NGLB"},
          {"A/G RATIO", "Calculated", "", "1.1-2.2", " ", "NAGR"}},
         {}},
    };
    return t;
}

// A descriptive test, so that a first free-text report can be billed and
// written at once.
const std::vector<SeedTest> &descriptiveTests()
{
    // The last two initialisers set rptType to "Descriptive" and dv, which goes into TNMK's DV
    // column. seedCatalogue gives these tests no TSDT1 lines.
    static const std::vector<SeedTest> t = {
        {201, "FNAC", "Z", "Single", {800, 640, 480}, "CLINICAL PATHOLOGY", 3, "FNAC REPORT",
         {{"SITE OF ASPIRATION", " ", " ", " ", " ", " "},
          {"GROSS APPEARANCE", " ", " ", " ", " ", " "},
          {"MICROSCOPY", " ", " ", " ", " ", " "},
          {"IMPRESSION", " ", " ", " ", " ", " "}},
         {},
         "Descriptive",
         "FINE NEEDLE ASPIRATION CYTOLOGY"},
    };
    return t;
}

// Utilities-list entries that open a screen by their name; they are catalogue
// names only (no price, no lines), as if named on the test-name list.
struct UtilityEntry {
    // 901 to 908, apart from every seeded test code (1 to 11, 101 to 103, 201).
    int code;
    const char *name;
    const char *key;
};

const std::vector<UtilityEntry> &utilityEntries()
{
    static const std::vector<UtilityEntry> e = {
        {901, "BILL EDIT/MODIFY", "1"},   // its key opens the bill modify screen
        {902, "CANCEL BILL", "9"},
        {903, "BILL DELETE", "0"},
        {904, "DUES LIST", "8"},
        {905, "DELETE RECORDS", "R"},
        {906, "COLLECTION CENTER", "J"},
        {907, "FORMULATION", "I"},
        {908, "STOCK", "K"},
    };
    return e;
}

// One TNMK row per entry with price 0 and blank fields. It stops at the first failing insert, and
// rows already written stay.
bool insertUtilityEntries(QSqlDatabase &database, QString *error)
{
    for (const UtilityEntry &u : utilityEntries()) {
        if (!runSeedStatement(database,
                              "INSERT INTO TNMK (TEST_NAME, T_CODE, AKEY, DV, PV, TS_TYPE, PRICE, USER_NAME, USER_PASS, "
                              "USER_TYPE, TIME, TEST_GROUP, TEST_GROUP_CODE, RPT_TYPE, RPT_NM) "
                              "VALUES (?, ?, ?, ' ', ' ', ' ', 0, '', '', '', '00:00:00', ' ', '0', ' ', ' ')",
                              {QString::fromUtf8(u.name), u.code, QString::fromUtf8(u.key)}, error))
            return false;
    }
    return true;
}

// n placeholders joined by ", ": marks(3) is "?, ?, ?", and marks(0) is the empty text.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << "?";
    return m.join(", ");
}

// "" becomes " ", while " " and any other text are kept as they are.
QString blankIfEmpty(const char *s)
{
    const QString t = QString::fromUtf8(s);
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// TSDT / TSDT1 rows of a test: its lines, then the END line.
enum class LineTable { TSDT, TSDT1 };

// Writes the 26 positional values of each line, then an END line. TSDT and TSDT1 take the same
// values in the same order.
bool insertLines(QSqlDatabase &database, LineTable table, const SeedTest &t, QString *error)
{
    const QString sql = table == LineTable::TSDT ? QStringLiteral("INSERT INTO TSDT VALUES (") + marks(26) + ")"
                                                 : QStringLiteral("INSERT INTO TSDT1 VALUES (") + marks(26) + ")";
    const QString code = QString::number(t.code);
    int n = 0;
    auto row = [&](const SeedLine &l) {
        ++n;
        return QVariantList{QString::fromUtf8(t.name), QString::fromUtf8(l.description), blankIfEmpty(l.value),
                            blankIfEmpty(l.range), QStringLiteral(" "), n, blankIfEmpty(l.unit),
                            blankIfEmpty(l.code), code, QStringLiteral(" "), l.prices[0],
                            QString::fromUtf8(t.type), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("00:00:00"),
                            QString::fromUtf8(t.heading), QString::fromUtf8(t.group), QString::number(t.groupCode),
                            blankIfEmpty(l.method), QString::fromUtf8(l.shortName), l.prices[1], l.prices[2],
                            QString::fromUtf8(t.rptType), QStringLiteral("IN SIDE"), QStringLiteral("REPORT15")};
    };
    for (const SeedLine &l : t.lines) {
        if (!runSeedStatement(database, sql, row(l), error))
            return false;
    }
    // The END row has a blank code, zero prices and the default short name "0".
    const SeedLine end{"END", " ", " ", " ", " ", " "};
    return runSeedStatement(database, sql, row(end), error);
}

// Writes in the order TNMK, BNMK, TSDT, DNOTE and returns false at the first failure. Rows written
// before that failure stay unless a caller's transaction or savepoint undoes them.
bool insertTest(QSqlDatabase &database, const SeedTest &t, QString *error)
{
    const QString name = QString::fromUtf8(t.name);
    const QString key = QString::fromUtf8(t.key);
    const QString type = QString::fromUtf8(t.type);
    const QString code = QString::number(t.code);
    const QString group = QString::fromUtf8(t.group);
    const QString groupCode = QString::number(t.groupCode);
    const QString heading = QString::fromUtf8(t.heading);
    const QString time = QStringLiteral("00:00:00");
    // Fifteen values, matching the fifteen columns insertUtilityEntries names: dv, then the
    // heading, type and prices[0], three empty user fields, time, group, group code, report type
    // and "REPORT15".
    if (!runSeedStatement(database, "INSERT INTO TNMK VALUES (" + marks(15) + ")",
                          {name, t.code, key, QString::fromUtf8(t.dv), heading, type, t.prices[0], QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           time, group, groupCode, QString::fromUtf8(t.rptType), QStringLiteral("REPORT15")},
                          error))
        return false;
    const QString bnmk = "INSERT INTO BNMK VALUES (" + marks(21) + ")";
    // A Single test has one BNMK row under its own name and numeric code, with its name repeated
    // in the short-name place.
    if (type == QLatin1String("Single")) {
        if (!runSeedStatement(database, bnmk,
                              {name, t.code, key, t.prices[0], type, code, QStringLiteral(" "), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                               time, 1, heading, group, groupCode, name, t.prices[1], t.prices[2], QString::fromUtf8(t.rptType),
                               QStringLiteral("IN SIDE"), QStringLiteral("REPORT15")},
                              error))
            return false;
    } else {
        int n = 0;
        for (const SeedLine &l : t.lines) {
            ++n;
            if (l.prices[0] <= 0)
                continue;
            if (!runSeedStatement(database, bnmk,
                                  {QString::fromUtf8(l.description), n, key, l.prices[0], type, code, QStringLiteral(" "),
                                   QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), time, 1, heading, group, groupCode,
                                   QString::fromUtf8(l.shortName), l.prices[1], l.prices[2], QString::fromUtf8(t.rptType),
                                   QStringLiteral("IN SIDE"), QStringLiteral("REPORT15")},
                                  error))
                return false;
        }
    }
    if (!insertLines(database, LineTable::TSDT, t, error))
        return false;
    // The test code as text, then ten note slots. LIPID PROFILE fills two and gets eight " ".
    QVariantList note{code};
    for (int i = 0; i < 10; ++i)
        note << (i < int(t.notes.size()) ? QString::fromUtf8(t.notes[i]) : QStringLiteral(" "));
    return runSeedStatement(database, "INSERT INTO DNOTE VALUES (" + marks(11) + ")", note, error);
}

// Stops at the first failing group insert.
bool seedGroups(QSqlDatabase &database, QString *error)
{
    for (const SeedGroup &g : groups()) {
        if (!runSeedStatement(database, "INSERT INTO TMGP (TEST_GROUP, TEST_GROUP_CODE, TEST_GROUP_PRINT_NAME, TEST_GROUP_SL) "
                                        "VALUES (?, ?, ?, ?)",
                              {QString::fromUtf8(g.name), g.code, QString::fromUtf8(g.printName), g.order}, error))
            return false;
    }
    return true;
}

} // namespace

// Writes, in order, the groups, the starter tests (full rows, then TSDT1), the template tests
// (TSDT1 only), the descriptive tests (full rows only) and the utility entries. It opens no
// savepoint of its own, so a failure leaves earlier rows to the caller's transaction.
bool seedCatalogue(QSqlDatabase &database, QString *error)
{
    if (!seedGroups(database, error))
        return false;
    for (const SeedTest &t : starterTests()) {
        // Because of the short-circuit, TSDT1 lines are written only after insertTest succeeds.
        if (!insertTest(database, t, error) || !insertLines(database, LineTable::TSDT1, t, error))
            return false;
    }
    for (const SeedTest &t : templateTests()) {
        if (!insertLines(database, LineTable::TSDT1, t, error))
            return false;
    }
    for (const SeedTest &t : descriptiveTests()) {
        if (!insertTest(database, t, error))
            return false;
    }
    return insertUtilityEntries(database, error);
}

// Writes the groups and the starter and template tests with full rows and TSDT1 lines, but not the
// descriptive tests or the utility entries. In SQLite, a SAVEPOINT outside a transaction begins
// one, and inside a transaction it nests.
bool seedOldCatalogueTests(QSqlDatabase &database, QString *error)
{
    // One unit of work whether or not the caller has begun one.
    if (!runSeedStatement(database, "SAVEPOINT seed_old_catalogue", {}, error))
        return false;
    bool ok = seedGroups(database, error);
    // After the first failure ok stays false, so the loops go on but run no statement.
    for (const auto *list : {&starterTests(), &templateTests()}) {
        for (const SeedTest &t : *list) {
            if (ok)
                ok = insertTest(database, t, error) && insertLines(database, LineTable::TSDT1, t, error);
        }
    }
    if (!ok) {
        // ROLLBACK TO undoes the work but keeps the savepoint open, so RELEASE has to follow. Both
        // get nullptr so that error keeps the first failure's text.
        runSeedStatement(database, "ROLLBACK TO seed_old_catalogue", {}, nullptr);
        runSeedStatement(database, "RELEASE seed_old_catalogue", {}, nullptr);
        return false;
    }
    // The release commits when the savepoint began the transaction itself.
    return runSeedStatement(database, "RELEASE seed_old_catalogue", {}, error);
}
