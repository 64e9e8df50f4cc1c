// The test editor and the test-name list saved on one counter while another
// counter saved the same test or list since the screen was opened: what the
// screen left as read keeps the other's change, what only it changed is
// written, what both changed refuses the save naming what is stored now, and
// nothing is written then.
#include "catalogue/catalogue_store.h"
#include "catalogue/test_editor.h"
#include "catalogue/test_name_list.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/list_screens.h"

#include <QLineEdit>
#include <QPushButton>
#include <functional>

using namespace catalogue;

namespace {

// Runs one scalar query on the data file and fails the current test if the query reports an error.
// The value is returned through db::text, so callers compare plain strings such as "130" or a
// stored range.
QString text(const QString &sql, const QVariantList &binds = {})
{
    QString error;
    const QVariant v = db::scalar(db::File::Data, sql, binds, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return db::text(v);
}

// Every catalogue row of a test, for "nothing was written".
QStringList dump(const QString &name)
{
    QStringList out;
    for (const char *sql : {"SELECT * FROM TNMK WHERE TEST_NAME = ? ORDER BY rowid",
                            "SELECT * FROM BNMK WHERE TEST_NAME = ? OR TS_CODE IN (SELECT T_CODE FROM TNMK WHERE "
                            "TEST_NAME = ?) ORDER BY rowid",
                            "SELECT * FROM TSDT WHERE TEST_NAME = ? ORDER BY rowid",
                            "SELECT * FROM DNOTE WHERE TS_CODE IN (SELECT T_CODE FROM TNMK WHERE TEST_NAME = ?)"}) {
        QString error;
        const QString q = QString::fromLatin1(sql);
        // The BNMK query has two placeholders, one for the name and one for the T_CODE subquery,
        // so the binds are chosen by counting '?': two gives {name, name} and one gives {name}.
        // DNOTE rows are reached only through TNMK's T_CODE for that name.
        const QVariantList binds = q.count('?') == 2 ? QVariantList{name, name} : QVariantList{name};
        for (const db::Row &r : db::rows(db::File::Data, q, binds, &error)) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? "<null>" : v.toString());
            // Each row becomes one pipe-joined string with NULL written as "<null>", so a NULL and
            // an empty text compare as different. The whole list is compared before and after a
            // refused save.
            out << cells.join('|');
        }
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    return out;
}

// A save of the test as the screen holds it, read as `read`.
SaveRequest requestFrom(const LoadedTest &read)
{
    SaveRequest r;
    r.header = read.header;
    r.keep = read.keep;
    // Line numbers are rewritten from the position as " 1", " 2", …, so the first column matches
    // the grid's numbering whatever the loaded lines held.
    for (size_t i = 0; i < read.lines.size(); ++i) {
        LineRow row = read.lines[i];
        row[0] = QString(" %1").arg(i + 1);
        r.rows.push_back(row);
    }
    r.notes = read.notes;
    // The save is made as user OTHER of type ADMIN. r.read keeps the whole loaded snapshot, which
    // is the state the save is judged against.
    r.userName = "OTHER";
    r.userType = "ADMIN";
    r.read = read;
    return r;
}

// The other counter opens the test, changes it and saves.
void otherCounterSaves(const QString &name, const std::function<void(SaveRequest &)> &change)
{
    // The other counter reads fresh, after this screen opened, so its snapshot is current and its
    // save has to come back Saved. A failed ASSERT here leaves only this helper, not the calling
    // test.
    const LoadedTest read = loadTest(name);
    ASSERT_TRUE(read.readError.isEmpty());
    SaveRequest r = requestFrom(read);
    change(r);
    const SaveResult res = saveTest(r);
    ASSERT_EQ(res.status, SaveStatus::Saved) << res.message.toStdString();
}

// Editor helpers shared by the parameterised editor cases, the new-test cases and the name-list
// cases.
class MeanwhileTest : public ListScreenTest {
public:
    FRMTEJE *openEditor(const QString &name)
    {
        openTestEditor(name);
        return present(screens().find<FRMTEJE>());
    }
    void typeBox(QLineEdit *box, const QString &t)
    {
        box->setFocus();
        box->selectAll();
        typeText(box, t);
    }
    void typeCell(FRMTEJE *e, int row, int col, const QString &t)
    {
        // F6 empties the cell first, so the typed text replaces the stored value instead of being
        // added to it. The first character, typed on the grid, opens the TEXT2 editor; the rest
        // goes into TEXT2 and Enter commits it.
        e->MF3->setFocus();
        e->MF3->setCurrentCell(row, col);
        pressF(e->MF3, 6);   // empties the cell
        typeText(e->MF3, t.left(1));
        typeText(e->TEXT2, t.mid(1));
        pressEnter(e->TEXT2);
    }
    void saveByF10(FRMTEJE *e)
    {
        // Clears earlier messages and queues one Yes for the save question. flushEvents lets a
        // closing editor finish before the caller checks which screens are open.
        responder.clear();
        responder.answer({true});
        e->MF3->setFocus();
        pressF(e->MF3, 10);
        flushEvents();
    }
};

const QString RANGE_READ = "13-17M12-15F", RANGE_THERE = "13-18M12-16F", RANGE_HERE = "12-17";
const char *const NOTE_READ = "Haemoglobin estimated on an automated analyser.";

// One scenario: the other counter's change saved first, this screen's typing, whether this
// screen's save goes through, and the stored values expected afterwards either way.
struct EditorCase {
    const char *name;
    std::function<void(SaveRequest &)> there;   // the other counter's change, saved first
    std::function<void(MeanwhileTest *, FRMTEJE *)> here;
    bool saved;
    const char *price;   // BNMK's price after
    QString range;       // line 1's NORMAL_R after
    const char *note;    // DNOTE's first note after
    QString words;       // a refusal names this
};

std::vector<EditorCase> editorCases()
{
    const auto price = [](const char *p) { return [p](SaveRequest &r) { r.header.txtpr = p; }; };
    const auto range = [](const QString &t) { return [t](SaveRequest &r) { r.rows[0][5] = t; }; };
    const auto note = [](SaveRequest &r) { r.notes[0] = "FASTING SAMPLE"; };
    const auto typePrice = [](const char *p) {
        return [p](MeanwhileTest *t, FRMTEJE *e) { t->typeBox(e->txtpr, p); };
    };
    const auto typeRange = [](const QString &v) {
        return [v](MeanwhileTest *t, FRMTEJE *e) { t->typeCell(e, 1, 5, v); };
    };
    // In "price typed as read", the typed "100.0" equals the read "100", so it counts as
    // unchanged: the other's 130 stays and the save succeeds. "same price both" has both sides
    // choose 120, so nothing conflicts. Only "price both" and "range both" are refused; each
    // leaves the other's value stored, and the price stays at the read 100 when only the range
    // collided.
    return {
        {"range there, price here", range(RANGE_THERE), typePrice("120"), true, "120", RANGE_THERE, NOTE_READ, {}},
        {"price there, range here", price("130"), typeRange(RANGE_HERE), true, "130", RANGE_HERE, NOTE_READ, {}},
        {"note there, price here", note, typePrice("120"), true, "120", RANGE_READ, "FASTING SAMPLE", {}},
        {"price typed as read", price("130"), typePrice("100.0"), true, "130", RANGE_READ, NOTE_READ, {}},
        {"same price both", price("120"), typePrice("120"), true, "120", RANGE_READ, NOTE_READ, {}},
        {"price both", price("130"), typePrice("120"), false, "130", RANGE_READ, NOTE_READ,
         "RATE (GEN): STORED NOW \"130\""},
        {"range both", range(RANGE_THERE), typeRange(RANGE_HERE), false, "100", RANGE_THERE, NOTE_READ,
         "LINE 1: STORED NOW \"HAEMOGLOBIN Cyanmethaemoglobin " + RANGE_THERE},
    };
}

// Gives gtest the case name for failure output, since the test names themselves are only the
// index.
void PrintTo(const EditorCase &c, std::ostream *os) { *os << c.name; }

class EditorMeanwhile : public MeanwhileTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorMeanwhile, KeepsWhatAnotherCounterSavedSinceTheEditorOpened)
{
    const EditorCase &c = GetParam();
    {
        FRMTEJE *e = openEditor("HAEMOGLOBIN");
        ASSERT_EQ(e->txtpr->text(), "100");
        // Saved after the editor has loaded, so the editor's read snapshot is now out of date.
        otherCounterSaves("HAEMOGLOBIN", c.there);
        // Taken after the other's save and before this screen's, so a refused save can be shown to
        // have written nothing.
        const QStringList stored = dump("HAEMOGLOBIN");
        c.here(this, e);
        saveByF10(e);
        EXPECT_EQ(text("SELECT PRICE FROM BNMK WHERE TEST_NAME = 'HAEMOGLOBIN'"), c.price);
        EXPECT_EQ(text("SELECT PRICE FROM TNMK WHERE TEST_NAME = 'HAEMOGLOBIN'"), c.price);
        EXPECT_EQ(text("SELECT NORMAL_R FROM TSDT WHERE TEST_NAME = 'HAEMOGLOBIN' AND T_CODE = 1"), c.range);
        // DNOTE keys the test by its code as text, so HAEMOGLOBIN's code 1 is matched as '1'.
        EXPECT_EQ(text("SELECT DNT1 FROM DNOTE WHERE TS_CODE = '1'"), c.note);
        if (c.saved) {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_FALSE(screens().isOpen<FRMTEJE>());
            return;
        }
        // Refused: nothing written, the words name what is stored now, and
        // the screen shows it, the typed work elsewhere kept.
        EXPECT_EQ(dump("HAEMOGLOBIN"), stored);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"))
            << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].contains(c.words)) << responder.messages[0].toStdString();
        ASSERT_TRUE(screens().isOpen<FRMTEJE>());
        // After a refusal the screen is reloaded with what is stored now, so the box shows the
        // other counter's value.
        EXPECT_EQ(e->txtpr->text(), c.price);
        EXPECT_EQ(e->MF3->textMatrix(1, 5), c.range);
        // The next save, nothing typed again, writes nothing of the other's over.
        saveByF10(e);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(text("SELECT PRICE FROM BNMK WHERE TEST_NAME = 'HAEMOGLOBIN'"), c.price);
        EXPECT_EQ(text("SELECT NORMAL_R FROM TSDT WHERE TEST_NAME = 'HAEMOGLOBIN' AND T_CODE = 1"), c.range);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorMeanwhile, ::testing::ValuesIn(editorCases()),
                         [](const auto &info) { return std::to_string(info.index); });

// A new test under a name or code another counter stored since the editor
// opened takes neither.
TEST_F(MeanwhileTest, NewTestNeverTakesANameOrCodeStoredMeanwhile)
{
    // Both requests read FERRITIN before either save, while it is not yet stored. Each therefore
    // saves as a new test with the code given.
    const auto newTest = [](const QString &name, const QString &code) {
        SaveRequest r;
        r.header = {code, name, "Single", "400", "0", "0", "1", "REPORT1", "Value Based", "IN SIDE", "BIOCHEMISTRY",
                    "2", name};
        r.rows = {LineRow{" 1", "", name, "CLIA", "", "30-400", " ", "ng/ml", "N"}, LineRow{" 2", "", "END"}};
        r.read = loadTest(name);
        return r;
    };
    // Both open FERRITIN, a new test; the other saves it under code 70.
    SaveRequest mine = newTest("FERRITIN", "71");
    SaveRequest theirs = newTest("FERRITIN", "70");
    ASSERT_EQ(saveTest(theirs).status, SaveStatus::Saved);
    const QStringList stored = dump("FERRITIN");
    const SaveResult res = saveTest(mine);
    // Same name and a different code: refused as changed meanwhile, naming the stored code 70. The
    // returned screen state shows 70.
    EXPECT_EQ(res.status, SaveStatus::ChangedMeanwhile);
    EXPECT_TRUE(res.message.contains("T CODE: STORED NOW \"70\"")) << res.message.toStdString();
    EXPECT_EQ(dump("FERRITIN"), stored);
    EXPECT_EQ(res.shown.header.TCODE, "70");

    // VITAMIN D stored under code 80 meanwhile: a new test typed with 80 is refused.
    SaveRequest vitamin = newTest("VITAMIN D", "80");
    SaveRequest other = newTest("ZINC", "80");
    ASSERT_EQ(saveTest(vitamin).status, SaveStatus::Saved);
    // Code 80 now belongs to another name, which gives the distinct CodeTaken status, and nothing
    // of ZINC is written.
    EXPECT_EQ(saveTest(other).status, SaveStatus::CodeTaken);
    EXPECT_TRUE(dump("ZINC").isEmpty());
}

// A test deleted on another counter since the editor read it, and its name
// given to a new test there: the editor's save (which writes under the
// name) leaves that test as its counter stored it.
TEST_F(MeanwhileTest, ATestWhoseNameWentToANewTestIsNotSavedOver)
{
    const auto newTest = [](const QString &code, const char *price) {
        SaveRequest r;
        r.header = {code, "FERRITIN", "Single", price, "0", "0", "1", "REPORT1", "Value Based", "IN SIDE",
                    "BIOCHEMISTRY", "2", "FERRITIN"};
        r.rows = {LineRow{" 1", "", "FERRITIN", "CLIA", "", "30-400", " ", "ng/ml", "N"}, LineRow{" 2", "", "END"}};
        r.read = loadTest("FERRITIN");
        return r;
    };
    ASSERT_EQ(saveTest(newTest("70", "400")).status, SaveStatus::Saved);
    // This snapshot of code 70 is what this editor holds; it is taken before the other counter's
    // delete.
    const LoadedTest read = loadTest("FERRITIN");
    ASSERT_TRUE(read.keep.found);
    // The other counter deletes FERRITIN from the test list and adds it anew
    // under code 75.
    QString error;
    std::vector<StoredTest> stored = loadTestNames(&error);
    std::vector<NameLine> lines;
    // Every stored test except FERRITIN is kept, with its original index as the position, so the
    // save removes only FERRITIN. Passing `stored` as the read state makes the save current.
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i].name() != "FERRITIN")
            lines.push_back({stored[i].code(), stored[i].name(), db::text(stored[i].values[2]),
                             db::text(stored[i].values[3]), db::text(stored[i].values[4]), int(i)});
    const NameSaveResult gone = saveTestNames(lines, stored, "OTHER", "ADMIN", QTime(9, 0));
    ASSERT_TRUE(gone.ok) << (gone.error + gone.refusal).toStdString();
    ASSERT_EQ(saveTest(newTest("75", "400")).status, SaveStatus::Saved);
    const QStringList theirs = dump("FERRITIN");

    SaveRequest mine = requestFrom(read);
    mine.header.txtpr = "500";
    const SaveResult res = saveTest(mine);
    EXPECT_EQ(res.status, SaveStatus::ChangedMeanwhile);
    EXPECT_EQ(res.message, "TEST CODE 70 (FERRITIN) WAS DELETED ON ANOTHER COUNTER SINCE THIS SCREEN WAS OPENED, AND "
                           "ITS NAME NOW BELONGS TO ANOTHER TEST (CODE 75): NOTHING WAS SAVED. THE SCREEN NOW SHOWS "
                           "THAT TEST");
    EXPECT_EQ(dump("FERRITIN"), theirs);
    // CAST keeps the check independent of how the real PRICE value is formatted as text.
    EXPECT_EQ(text("SELECT T_CODE || '|' || CAST(PRICE AS INTEGER) FROM TNMK WHERE TEST_NAME = 'FERRITIN'"), "75|400");
    EXPECT_EQ(res.shown.header.TCODE, "75");
}

// ---------------------------------------------------------------- the test-name list

// The other counter's save of the list: its lines as loaded, changed.
void otherCounterSavesNames(const std::function<void(std::vector<NameLine> &)> &change)
{
    QString error;
    const std::vector<StoredTest> stored = loadTestNames(&error);
    ASSERT_TRUE(error.isEmpty());
    std::vector<NameLine> lines;
    // The lines are built as loaded, in stored order, before `change` edits them, so only the
    // change differs from what is stored.
    for (size_t i = 0; i < stored.size(); ++i)
        lines.push_back({stored[i].code(), stored[i].name(), db::text(stored[i].values[2]),
                         db::text(stored[i].values[3]), db::text(stored[i].values[4]), int(i)});
    change(lines);
    const NameSaveResult res = saveTestNames(lines, stored, "OTHER", "ADMIN", QTime(9, 0));
    ASSERT_TRUE(res.ok) << (res.error + res.refusal).toStdString();
}

// The line of the list screen showing a test.
int lineOf(FRMTADD *s, const QString &name)
{
    // Row 0 holds the headings, so the search starts at 1; -1 means no line shows that name.
    for (int r = 1; r < s->MF3->rows(); ++r)
        if (s->MF3->textMatrix(r, 2) == name)
            return r;
    return -1;
}
int endLine(FRMTADD *s) { return lineOf(s, "END"); }

struct NameCase {
    const char *name;
    std::function<void(std::vector<NameLine> &)> there;
    std::function<void(FRMTADD *)> here;
    bool saved;
    QStringList rows;     // TNMK rows after, as "name|code|DV|price"
    QString words;        // a refusal names this
};

std::vector<NameCase> nameCases()
{
    const auto add = [](const char *code, const char *name) {
        // A new line with an empty third field and blank fourth and fifth fields; the defaults
        // show as a blank in the expected TNMK rows.
        return [=](std::vector<NameLine> &l) { l.push_back({code, name, "", " ", " "}); };
    };
    const auto setDv = [](const char *dv) {
        return [=](std::vector<NameLine> &l) {
            for (NameLine &n : l)
                if (n.name == "HAEMOGLOBIN")
                    n.dv = dv;
        };
    };
    // The list lines are left as they are. The other counter's change is a price saved through the
    // editor, which the list save must not undo.
    const auto editorPrice = [](std::vector<NameLine> &) {
        otherCounterSaves("HAEMOGLOBIN", [](SaveRequest &r) { r.header.txtpr = "150"; });
    };
    // Typed on the screen: a line added above END, or a cell of a test's line.
    const auto typeAt = [](FRMTADD *s, int row, int col, const QString &t) {
        FlexGrid *g = s->MF3;
        g->setFocus();
        g->setCurrentCell(row, col);
        pressF(g, 6);
        typeText(g, t.left(1));
        typeText(s->TEXT2, t.mid(1));
        pressEnter(s->TEXT2);
    };
    const auto typeNew = [=](const char *code, const char *name) {
        return [=](FRMTADD *s) {
            const int r = endLine(s);
            // The name is typed first on the END line, which pushes END down one row. Row r then
            // holds the new line, and its code is typed there.
            typeAt(s, r, 2, name);
            typeAt(s, r, 1, code);
        };
    };
    const auto typeDv = [=](const char *dv) {
        return [=](FRMTADD *s) { typeAt(s, lineOf(s, "HAEMOGLOBIN"), 4, dv); };
    };
    // The rows are "name|code|DV|price" from TNMK. In the refused cases the other counter's stored
    // value is kept: DV 14, or code 200 for VITAMIN D with no FERRITIN row.
    return {
        {"two new tests", add("200", "VITAMIN D"), typeNew("201", "FERRITIN"), true,
         {"FERRITIN|201| |0.0", "HAEMOGLOBIN|1| |100.0", "VITAMIN D|200| |0.0"}, {}},
        {"the editor's price there, a default here", editorPrice, typeDv("13.5"), true,
         {"HAEMOGLOBIN|1|13.5|150.0"}, {}},
        {"a default there, a new test here", setDv("14"), typeNew("201", "FERRITIN"), true,
         {"FERRITIN|201| |0.0", "HAEMOGLOBIN|1|14|100.0"}, {}},
        {"a default both", setDv("14"), typeDv("13.5"), false, {"HAEMOGLOBIN|1|14|100.0"},
         "STORED NOW: 1 HAEMOGLOBIN H 14"},
        {"a new test under a code given meanwhile", add("200", "VITAMIN D"), typeNew("200", "FERRITIN"), false,
         {"HAEMOGLOBIN|1| |100.0", "VITAMIN D|200| |0.0"},
         "ANOTHER COUNTER GAVE THE CODE 200 TO THE TEST VITAMIN D"},
    };
}

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class NameListMeanwhile : public MeanwhileTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameListMeanwhile, MergesWhatAnotherCounterSavedSinceTheListOpened)
{
    // COALESCE shows a NULL DV as "<null>". Sorting by name makes the list comparable with the
    // expected rows.
    const QString rows = "SELECT TEST_NAME || '|' || T_CODE || '|' || COALESCE(DV, '<null>') || '|' || PRICE FROM TNMK WHERE TEST_NAME IN "
                         "('HAEMOGLOBIN', 'FERRITIN', 'VITAMIN D') ORDER BY TEST_NAME";
    const NameCase &c = GetParam();
    {
        FRMTADD *s = openScreen<FRMTADD>();
        ASSERT_GT(lineOf(s, "HAEMOGLOBIN"), 0);
        otherCounterSavesNames(c.there);
        // Counted after the other counter's save, so a refused save must leave the TNMK count at
        // exactly this value.
        const QString before = text("SELECT COUNT(*) FROM TNMK");
        c.here(s);
        responder.clear();
        // Command1 is the list's SAVE button; flushEvents lets the save and any message finish.
        s->Command1->click();
        flushEvents();
        QString error;
        QStringList after;
        for (const db::Row &r : db::rows(db::File::Data, rows, {}, &error))
            after << r[0].toString();
        ASSERT_TRUE(error.isEmpty());
        EXPECT_EQ(after, c.rows);
        if (c.saved) {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            return;
        }
        EXPECT_EQ(text("SELECT COUNT(*) FROM TNMK"), before);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].contains(c.words)) << responder.messages[0].toStdString();
    }
}

// Each case is named by its index; PrintTo supplies the readable name in messages.
INSTANTIATE_TEST_SUITE_P(Cases, NameListMeanwhile, ::testing::ValuesIn(nameCases()),
                         [](const auto &info) { return std::to_string(info.index); });

} // namespace
