#pragma once
// Reading and writing the test catalogue (TNMK, BNMK, TSDT, TSDT1, DNOTE, TMGP)
// of the data database, without any window: the test editor, the template
// copy and the test-name list call these.
#include "data/db.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace catalogue {

// Result-line grid: row 0 headings, rows 1..999 lines; column 0 the line
// number, columns 1..12 the data columns.
constexpr int LINE_ROWS = 999;
constexpr int LINE_COLS = 13;
using LineRow = std::array<QString, LINE_COLS>;

const QStringList &lineHeadings();        // columns 1..12
const std::array<int, LINE_COLS> &lineColumnWidths();   // twips, column 0 included
bool isPriceColumn(int col);              // 9, 11, 12

// Messages of the save.
inline const QString MSG_CODE_NOT_POSITIVE = QStringLiteral("TEST CODE MUST BE GREATER THAN ZERO");
inline const QString MSG_CODE_NOT_NUMBER = QStringLiteral("TEST CODE MUST BE A NUMBER");
inline const QString MSG_REPORT_NAME_EMPTY = QStringLiteral("REPORT NAME IS EMPTY ");
inline const QString MSG_CODE_TAKEN = QStringLiteral(" THIS TEST CODE IS ALREADY FOR OTHER TEST");
inline const QString MSG_NAME_EMPTY = QStringLiteral("TEST NAME IS EMPTY");
inline const QString MSG_PRICE_EMPTY = QStringLiteral("THE PRICE IS EMPTY; TYPE 0 FOR NO CHARGE");

// The editor's header boxes.
struct TestHeader {
    QString TCODE, TESTDT, TXTTY, txtpr, TXTPR_CG, TXTPR_LAB, TXTLINE, TXT_RPT_NM, txtrpty, txt_test_place,
        Txt_u_gp, TXT_GP_CODE, TXTTEST_HD;
};

// Values the editor keeps from the test's TNMK row.
struct TestKeep {
    qint32 TSL = 0;
    QString TAKEY, TDV, tpv, tgn;
    bool found = false;        // the name had a TNMK row
    QString loadedCode;        // TCODE as loaded
    qint64 rowid = 0;          // the TNMK row's rowid (kept by every save)
};

struct LoadedTest {
    TestHeader header;
    TestKeep keep;
    std::vector<LineRow> lines;   // column 0 left empty
    std::array<QString, 10> notes;   // the stored notes under the loaded code
    QString readError;               // a read failed: the test is not complete
};

// Loads the test of that name (a name with no rows gives an empty test).
LoadedTest loadTest(const QString &name);
// TEST_NAME of every BNMK row in name order, of the data database or the
// older catalogue. Each read here sets `error` when it did not answer.
QStringList billableNames(db::File f, QString *error);
// Every TMGP group name, as stored.
QStringList groupNames(QString *error);
// Looks a group up by name: its stored name and code; found, none or unread.
db::Answer findGroup(const QString &name, QString *storedName, QString *code, QString *error);
// The ten stored notes of a test code (compared unchanged); empty lines when none.
std::array<QString, 10> readNotes(const QString &code, QString *error);

// ---- save

enum class SaveStatus {
    Saved,
    NameEmpty,
    CodeNotPositive,
    CodeNotNumber,
    ReportNameEmpty,
    CodeTaken,
    OutOfRange,
    ChangedMeanwhile,   // another counter changed what the operator changed: nothing written
    Failed
};

struct SaveRequest {
    TestHeader header;
    TestKeep keep;
    std::vector<LineRow> rows;   // grid rows 1..n (column 0 the row number)
    std::array<QString, 10> notes;
    QString userName, userType;  // entered-by
    QTime time;
    // The test as the screen read it: a box, line or note left as read keeps
    // what is stored now; one changed here is written; one both counters
    // changed refuses the save (ChangedMeanwhile). None: the screen's all.
    std::optional<LoadedTest> read;
};

struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString message;             // the refusal or failure text
    QString box;                 // a refusal: the control holding the value refused
    int line = 0, column = 0;    // ... and in the grid, its line and column
    bool endFound = false;       // the walk stopped at an END line
    TestHeader header;           // boxes as the save leaves them
    std::array<QString, 10> notesWritten;
    // ChangedMeanwhile: the test as stored now (the screen's new reading) and
    // what the screen shows: that, with the operator's other changes on it.
    LoadedTest stored, shown;
};

// The per-line value of one cell as the save writes it (text or number text).
QString lineValue(int col, const QString &cell);
// True when a description ends the lines ("END", "End", "end").
bool isEndLine(const QString &description);
// Plain decimal text of a number (150, 12.5); single: through single precision.
QString plainNumber(double v);
QString singleNumber(double v);

// The check of one number box of the test editor, by its control name
// (TCODE, txtpr, TXTPR_CG, TXTPR_LAB, TXTLINE): empty when its text is taken,
// else the refusal naming the box. A price box empty or of blanks is refused
// ("0" is a price); an empty LINES box reads as 0.
QString numberBoxProblem(const QString &box, const QString &text);
// txtpr, TXTPR_CG, TXTPR_LAB.
bool isPriceBox(const QString &box);
// The check of a price cell of line `line` about to take `typed` in place of
// `before`: empty when taken, else the refusal naming the line and column.
// An empty or blank price is refused; an empty cell left empty is no change.
QString priceCellProblem(int line, int col, const QString &before, const QString &typed);
// True when a grid line holds anything but blanks (a price of 0 and the
// short name "0" of a stored empty line count as nothing).
bool lineHoldsSomething(const LineRow &row);

// Writes the test as one transaction: checks, lays the screen's changes over
// the test as stored now (see SaveRequest::read), deletes under name and
// code, then the TNMK, BNMK, TSDT and DNOTE rows; the TNMK row keeps its rowid. The lines written end at the END
// line, else at the last line holding something. Nothing changes unless it
// is Saved.
SaveResult saveTest(const SaveRequest &request);

// ---- copying lines from another test

struct CopiedLines {
    std::vector<LineRow> lines;   // column 0 empty
    std::optional<QString> TS_TYPE, TEST_GROUP, TEST_GROUP_CODE;   // from the first row; unset when Null
    QString error;   // the read did not answer: nothing is copied
};
// Lines of the test of that name, else the lines of that description.
CopiedLines copyLines(db::File source, const QString &name);

// ---- template copy

enum class TemplateStatus { Copied, NoTemplate, Kept, Failed };
struct TemplateResult {
    TemplateStatus status = TemplateStatus::Failed;
    int count = 0;
    QString error;
};
// Appends TSDT1's lines of the code to TSDT. When the test already has lines,
// `replace` is asked; Yes replaces them, No keeps them and copies nothing.
TemplateResult templateCopy(const QString &code, const std::function<bool()> &replace);

// ---- test-name list

struct NameLine {
    QString code, name, key, dv, pv;   // grid columns 1..5
    int from = -1;                     // the stored row (index) the line was loaded from; -1 a new line
};
// A TNMK row as loaded (15 values in table order) and its rowid.
struct StoredTest {
    QVariantList values;
    qint64 rowid = 0;
    QString name() const;
    QString code() const;
};
std::vector<StoredTest> loadTestNames(QString *error);
bool isNameListEnd(const QString &name);   // "END" or "end"

struct NameSaveResult {
    bool ok = false;
    bool endFound = false;
    int written = 0;
    QString error;
    QString refusal;       // a line refused before anything was written
    int refusedLine = 0;   // ... its line (1 up)
    // Another counter changed or deleted a line changed here (`refusal`
    // names them, nothing written): TNMK as stored now, and the lines the
    // screen shows: those, with the operator's other changes on them.
    bool changedMeanwhile = false;
    std::vector<StoredTest> stored;
    std::vector<NameLine> shown;
};
// Lays the lines up to the end line over TNMK as it stands, as one
// transaction, by the one rule of the lists (mergeListRows): a line left as
// loaded keeps what is stored now, a line changed, added or emptied here is
// written, one another counter changed too refuses the save. A line changed
// here keeps the test editor's values of its row as stored now; a new line
// takes a rowid never given before. A named line whose code is not a whole
// number from 1 up, or whose code another counter gave a test since the
// list was read, is refused, and nothing is written.
NameSaveResult saveTestNames(const std::vector<NameLine> &lines, const std::vector<StoredTest> &stored,
                             const QString &userName, const QString &userType, const QTime &time);

// ---- price list

struct PriceRow {
    QString name;
    QVariant price;
};
std::vector<PriceRow> priceListRows(QString *error = nullptr);

} // namespace catalogue
