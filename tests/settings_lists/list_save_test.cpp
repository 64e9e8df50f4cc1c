// The list editor's SAVE while other counters write the same table: what the
// operator changed is written, what others added or changed since the list
// was read is kept, and a line both changed is refused with nothing written.
#include "common/flex_grid.h"
#include "data/process_values.h"
#include "list_support.h"
#include "settings/doctor_quick_add.h"
#include "settings/doctors_list.h"
#include "settings/genders_list.h"
#include "settings/specimens_list.h"
#include "support/keys.h"
#include "support/other_connection.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString NOT_SAVED =
    "THE LIST IS NOT SAVED: ANOTHER COUNTER CHANGED OR DELETED THESE LINES SINCE THIS LIST WAS OPENED:";
const QString ADDED_THERE = "THE LIST IS NOT SAVED: ANOTHER COUNTER ADDED A LINE UNDER THE NAME YOU GAVE EACH OF "
                            "THESE LINES SINCE THIS LIST WAS OPENED, AND LEFT THESE LINES AS THEY WERE:\n";
const QString RENAMED_THERE = "THE LIST IS NOT SAVED: ANOTHER COUNTER RENAMED A LINE TO THE NAME YOU GAVE EACH OF "
                              "THESE LINES SINCE THIS LIST WAS OPENED, AND LEFT THESE LINES AS THEY WERE:\n";
const QString NOW_SHOWN = "THE LIST NOW SHOWS WHAT IS STORED NOW, WITH YOUR OTHER CHANGES STILL ON IT AND NOT YET "
                          "SAVED: TYPE AGAIN WHAT YOU WANT OF THE LINES NAMED ABOVE, THEN SAVE.";

// The other counter's SAVE of the list as it reads it, edited by `edit`.
void saveAsAnotherCounter(ListTable (*table)(), const std::function<void(std::vector<QStringList> &)> &edit)
{
    const ListTable t = table();
    QString error;
    std::vector<qint64> ids;
    const std::vector<QStringList> read = t.read(&error, &ids);
    std::vector<QStringList> grid = read;
    edit(grid);
    const ListSaveResult r = saveListRows(t, read, ids, grid);
    ASSERT_EQ(r.kind, ListSaveResult::Saved) << r.message.toStdString();
}

class ListSaveTest : public ListScreenTest {
protected:
    // Another counter's statement, on a connection of its own.
    void otherCounter(const QString &sql)
    {
        OtherConnection other(db::dataPath(), 5000);
        ASSERT_TRUE(other.exec(sql)) << sql.toStdString();
    }
    // The current cell moved by arrow keys, as the operator does.
    static void goTo(FlexGrid *g, int row, int col)
    {
        while (g->row() < row)
            pressKey(g, Qt::Key_Down);
        while (g->row() > row)
            pressKey(g, Qt::Key_Up);
        while (g->col() < col)
            pressKey(g, Qt::Key_Right);
        while (g->col() > col)
            pressKey(g, Qt::Key_Left);
    }
    // The text typed on a cell and stored by Enter.
    static void type(FlexGrid *g, int row, int col, const QString &text)
    {
        goTo(g, row, col);
        typeText(g, text.left(1));
        typeText(g->editor(), text.mid(1));
        pressEnter(g->editor());
    }
    // F6 empties the cell, then the text is typed.
    static void retype(FlexGrid *g, int row, int col, const QString &text)
    {
        goTo(g, row, col);
        pressF(g, 6);
        type(g, row, col, text);
    }
    // F10 and Space on SAVE.
    static void save(LIST_GRID *s)
    {
        pressF(s->MF3, 10);
        ASSERT_EQ(focused(), s->Command1);
        pressKey(s->Command1, Qt::Key_Space);
        flushEvents();
    }
    static QStringList shown(FlexGrid *g, int rows)
    {
        QStringList out;
        for (int r = 1; r <= rows; ++r)
            out << g->rowTexts(r).mid(1).join('|');
        return out;
    }
    static QStringList doctors()
    {
        return storedRows("SELECT SN, DR_NAME, CPER FROM DNMK ORDER BY DR_NAME, CPER");
    }
};

using Edit = std::function<void(FlexGrid *)>;

struct DoctorCase {
    const char *what;
    Edit edit;
    QStringList stored;      // DNMK after SAVE
    QStringList reshown;     // refused: what the grid shows then (empty: saved)
};

// DNMK holds A. K. SHARMA 10 and B. RAO 5 when the list opens; then the
// quick add on BILL adds R. MEHTA and another counter sets B. RAO's cut to 7.
TEST_F(ListSaveTest, DoctorsSaveKeepsWhatOthersWroteMeanwhile)
{
    const DoctorCase cases[] = {
        {"nothing changed", [](FlexGrid *) {},
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0"}, {}},
        {"a percent edited", [](FlexGrid *g) { retype(g, 1, 3, "12"); },
         {"Dr.|A. K. SHARMA|12", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0"}, {}},
        {"a row emptied with F9", [](FlexGrid *g) { goTo(g, 1, 2); pressF(g, 9); },
         {"Dr.|B. RAO|7", "Dr.|R. MEHTA|0"}, {}},
        {"a new row typed",
         [](FlexGrid *g) {
             retype(g, 3, 1, "Prof.");
             retype(g, 3, 2, "C. NAIR");
             retype(g, 3, 3, "4");
         },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7", "Prof.|C. NAIR|4", "Dr.|R. MEHTA|0"}, {}},
        {"the same percent changed by both",
         [](FlexGrid *g) {
             retype(g, 1, 3, "12");
             retype(g, 2, 3, "6");
         },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0"},
         {"Dr.|A. K. SHARMA|12", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0", "||"}},
        {"a row emptied that another counter changed",
         [](FlexGrid *g) {
             retype(g, 1, 3, "12");
             goTo(g, 2, 2);
             pressF(g, 9);
         },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0"},
         {"Dr.|A. K. SHARMA|12", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0", "||"}},
    };
    for (const DoctorCase &c : cases) {
        SCOPED_TRACE(c.what);
        closeScreens();
        responder.clear();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNMK"));
        for (const auto &[name, cper] : {std::pair{"A. K. SHARMA", 10}, {"B. RAO", 5}})
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO DNMK (DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                                 "VALUES (?, 'Dr.', 'DESK2', '', 'USER', '09:00:00', ?)",
                                 {name, cper}));
        pv().ADM_USER_NAME = "DESK2";
        FRMDRE *s = openScreen<FRMDRE>();
        FlexGrid *g = s->MF3;
        ASSERT_EQ(shown(g, 2), (QStringList{"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5"}));

        ASSERT_EQ(quickAddDoctor("R. MEHTA", "Dr.").kind, QuickAddOutcome::Added);
        otherCounter("UPDATE DNMK SET CPER = 7 WHERE DR_NAME = 'B. RAO'");

        pv().ADM_USER_NAME = "DESK1";
        c.edit(g);
        save(s);
        EXPECT_EQ(doctors(), c.stored);
        if (c.reshown.isEmpty()) {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_FALSE(screens().isOpen<FRMDRE>());
            EXPECT_EQ(storedRows("SELECT DISTINCT USER_NAME FROM DNMK"), QStringList{"DESK1"});
            continue;
        }
        // Refused: nothing written; the lines named; the grid shows the
        // table as it stands with the operator's other change still on it.
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith(NOT_SAVED)) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].contains("Dr. B. RAO 5 AS OPENED")) << responder.messages[0].toStdString();
        EXPECT_EQ(storedRows("SELECT DISTINCT USER_NAME FROM DNMK"), QStringList{"DESK2"});
        ASSERT_TRUE(screens().isOpen<FRMDRE>());
        EXPECT_EQ(shown(g, 4), c.reshown);
        // A second SAVE writes that change and keeps the others'.
        responder.clear();
        save(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(doctors(), (QStringList{"Dr.|A. K. SHARMA|12", "Dr.|B. RAO|7", "Dr.|R. MEHTA|0"}));
        EXPECT_FALSE(screens().isOpen<FRMDRE>());
    }
}

// Specimens: another counter adds SPUTUM while the operator empties URINE and
// types PUS.
TEST_F(ListSaveTest, SpecimensSaveKeepsANameAddedMeanwhile)
{
    for (const char *name : {"URINE", "BLOOD"})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSPECIMAN VALUES (?)", {name}));
    FRMSPD *s = openScreen<FRMSPD>();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(shown(g, 2), (QStringList{"BLOOD", "URINE"}));
    otherCounter("INSERT INTO DSPECIMAN VALUES ('SPUTUM')");
    goTo(g, 2, 1);
    pressF(g, 9);
    retype(g, 3, 1, "PUS");
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DSP_NAME FROM DSPECIMAN ORDER BY DSP_NAME"),
              (QStringList{"BLOOD", "PUS", "SPUTUM"}));
}

// Genders: another counter adds Ms. and moves Master to 40 while the operator
// types a gender on the END row; then a name both changed is refused.
TEST_F(ListSaveTest, GendersSaveKeepsWhatOthersWroteMeanwhile)
{
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(g->textMatrix(4, 2), "Master");
    ASSERT_EQ(g->textMatrix(7, 2), "END");
    otherCounter("INSERT INTO GN_MAST VALUES ('F', 'Ms.', 8)");
    otherCounter("UPDATE GN_MAST SET GN_SL = 40 WHERE GN_NAME = 'Master'");
    type(g, 7, 2, "Dr.");
    type(g, 7, 3, "7");
    type(g, 7, 1, "D");
    EXPECT_EQ(g->textMatrix(8, 2), "END");
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList after = {"M|Mr. |1",   "F|Mrs. |2", "F|Miss |3", "M|Md. |6",
                               "D|Dr.|7",    "F|Ms.|8",   "M|Master|40"};
    const QString query = "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST WHERE GN_SL <> 5 ORDER BY GN_SL";
    EXPECT_EQ(storedRows(query), after);

    // Both change Dr.'s number: refused, the table as it stands shown.
    s = openScreen<FRM_GNAD>();
    g = s->MF3;
    ASSERT_EQ(g->textMatrix(6, 2), "Dr.");
    otherCounter("UPDATE GN_MAST SET GN_SL = 9 WHERE GN_NAME = 'Dr.'");
    retype(g, 6, 3, "10");
    save(s);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith(NOT_SAVED)) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("D Dr. 7 AS OPENED, YOURS: D Dr. 10")) << responder.messages[0].toStdString();
    EXPECT_EQ(storedRows("SELECT GN_SL FROM GN_MAST WHERE GN_NAME = 'Dr.'"), QStringList{"9"});
    EXPECT_EQ(g->rowTexts(6).mid(1), (QStringList{"F", "Ms.", "8"}));
    EXPECT_EQ(g->rowTexts(7).mid(1), (QStringList{"D", "Dr.", "9"}));
    EXPECT_EQ(g->textMatrix(9, 2), "END");
}

// The gender list ended early by keys: END typed over line 3's name keeps the
// two lines above it and drops the rest.
TEST_F(ListSaveTest, GendersEndedEarlyByTheirEndLineSave)
{
    FRM_GNAD *s = openScreen<FRM_GNAD>();
    FlexGrid *g = s->MF3;
    ASSERT_EQ(g->textMatrix(7, 2), "END");
    retype(g, 3, 2, "END");
    save(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY GN_SL"),
              (QStringList{"M|Mr. |1", "F|Mrs. |2"}));
    EXPECT_FALSE(screens().isOpen<FRM_GNAD>());
    EXPECT_EQ(mainMenuShown, 1);
}

// SAVE of each list over what another connection wrote after the list was
// read: a grid shorter than the list read drops the lines past its end; a
// line the operator adds under a name another counter added meanwhile (case
// and trailing blanks aside) is that line, not a second one of the name; a
// line both deleted is no conflict.
TEST_F(ListSaveTest, SaveOverOthersAddsDeletesAndShorterGrids)
{
    using Grid = std::vector<QStringList>;
    struct List {
        ListTable (*table)();
        QStringList start;   // the table when the list is read
        const char *stored;  // the rows read back
    };
    const auto doctor = [](const char *name, int cper) {
        return QStringLiteral("INSERT INTO DNMK (DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                              "VALUES ('%1', 'Dr.', 'DESK2', '', 'USER', '09:00:00', %2)")
            .arg(QLatin1String(name))
            .arg(cper);
    };
    const List doctors{doctorsTable,
                       {"DELETE FROM DNMK", doctor("A. K. SHARMA", 10), doctor("B. RAO", 5)},
                       "SELECT SN, DR_NAME, CPER FROM DNMK ORDER BY DR_NAME, CPER"};
    const List specimens{specimensTable,
                         {"DELETE FROM DSPECIMAN", "INSERT INTO DSPECIMAN VALUES ('BLOOD')",
                          "INSERT INTO DSPECIMAN VALUES ('URINE')"},
                         "SELECT DSP_NAME FROM DSPECIMAN ORDER BY DSP_NAME"};
    const List genders{gendersTable,
                       {"DELETE FROM GN_MAST", "INSERT INTO GN_MAST VALUES ('M', 'Mr.', 1)",
                        "INSERT INTO GN_MAST VALUES ('F', 'Mrs.', 2)", "INSERT INTO GN_MAST VALUES ('F', 'Miss', 3)"},
                       "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY GN_SL, GN_NAME"};
    const QString mehta = doctor("R. MEHTA", 0);
    const QString sputum = "INSERT INTO DSPECIMAN VALUES ('SPUTUM')";
    const QString ms = "INSERT INTO GN_MAST VALUES ('F', 'Ms.', 8)";
    const auto add = [](QStringList row) { return [row](Grid &g) { g.push_back(row); }; };
    // What another counter does after the read: a statement, or an act of
    // the program (the quick add, its list's SAVE).
    struct Other {
        Other(const char *sql) : sql(QString::fromLatin1(sql)) {}
        Other(const QString &sql) : sql(sql) {}
        Other(std::function<void()> act) : act(std::move(act)) {}
        QString sql;
        std::function<void()> act;
    };
    const auto quickAdd = [](const char *name) {
        return Other([name] { ASSERT_EQ(quickAddDoctor(name, "Dr.").kind, QuickAddOutcome::Added); });
    };
    // The other counter's SAVE of the list as it reads it, edited.
    const auto otherSave = [](ListTable (*table)(), std::function<void(Grid &)> edit) {
        return Other([table, edit] { saveAsAnotherCounter(table, edit); });
    };
    // The last line read deleted there (its rowid the table's highest), then
    // a line added there: by the quick add, or in the same SAVE.
    const Other raoGone = otherSave(doctorsTable, [](Grid &g) { g.resize(1); });
    const Other raoGoneRoyAdded =
        otherSave(doctorsTable, [](Grid &g) {
            g[1] = {"", "", "5"};
            g.push_back({"Dr.", "S. ROY", "0"});
        });
    const Other urineGoneSputumAdded = otherSave(specimensTable, [](Grid &g) {
        g[1] = {""};
        g.push_back({"SPUTUM"});
    });
    const Other missGoneMsAdded =
        otherSave(gendersTable, [](Grid &g) {
            g[2] = {"", "", "3"};
            g.push_back({"F", "Ms.", "8"});
        });
    // A line renamed there to a name not in the list as read.
    const Other sharmaRenamedMehta = otherSave(doctorsTable, [](Grid &g) { g[0][1] = "R. MEHTA"; });
    const Other urineRenamedSputum = otherSave(specimensTable, [](Grid &g) { g[1][0] = "SPUTUM"; });
    const Other missRenamedMs = otherSave(gendersTable, [](Grid &g) { g[2][1] = "Ms."; });
    struct Case {
        const char *what;
        const List &list;
        std::vector<Other> others;          // another counter, after the read
        std::function<void(Grid &)> edit;   // the operator, on the rows read
        QStringList stored;
        ListSaveResult::Kind kind = ListSaveResult::Saved;
        QString said;                       // a line of SAVE's message
        QStringList again;                  // refused: the table after SAVE again on what the list then shows
    };
    const Case cases[] = {
        // A grid shorter than the list read.
        {"doctors: the grid ends after line 1", doctors, {mehta}, [](Grid &g) { g.resize(1); },
         {"Dr.|A. K. SHARMA|10", "Dr.|R. MEHTA|0"}},
        {"specimens: the grid ends after line 1", specimens, {sputum}, [](Grid &g) { g.resize(1); },
         {"BLOOD", "SPUTUM"}},
        {"genders: END typed on line 3", genders, {ms}, [](Grid &g) { g.resize(2); },
         {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|8"}},
        // A name another counter added meanwhile, added by the operator.
        {"doctors: as typed", doctors, {mehta}, add({"Dr.", "R. MEHTA", "10"}),
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|R. MEHTA|10"}},
        {"doctors: in other case", doctors, {mehta}, add({"Dr.", "r. mehta", "10"}),
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|r. mehta|10"}},
        {"doctors: with a trailing blank", doctors, {mehta}, add({"Dr.", "R. MEHTA ", "10"}),
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|R. MEHTA |10"}},
        {"doctors: typed twice by the operator", doctors, {mehta},
         [](Grid &g) {
             g.push_back({"Dr.", "R. MEHTA", "10"});
             g.push_back({"Dr.", "R. MEHTA", "12"});
         },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|R. MEHTA|10", "Dr.|R. MEHTA|12"}},
        {"specimens: as typed", specimens, {sputum}, add({"SPUTUM"}), {"BLOOD", "SPUTUM", "URINE"}},
        {"specimens: in other case", specimens, {sputum}, add({"Sputum"}), {"BLOOD", "Sputum", "URINE"}},
        {"specimens: with a trailing blank", specimens, {sputum}, add({"SPUTUM "}), {"BLOOD", "SPUTUM ", "URINE"}},
        {"genders: as typed", genders, {ms}, add({"F", "Ms.", "4"}), {"M|Mr.|1", "F|Mrs.|2", "F|Miss|3", "F|Ms.|4"}},
        {"genders: in other case", genders, {ms}, add({"F", "MS.", "4"}), {"M|Mr.|1", "F|Mrs.|2", "F|Miss|3", "F|MS.|4"}},
        {"genders: with a trailing blank", genders, {ms}, add({"F", "Ms. ", "4"}),
         {"M|Mr.|1", "F|Mrs.|2", "F|Miss|3", "F|Ms. |4"}},
        // A line both deleted.
        {"doctors: B. RAO deleted by both", doctors, {"DELETE FROM DNMK WHERE DR_NAME = 'B. RAO'"},
         [](Grid &g) { g[1] = {"", "", "5"}; }, {"Dr.|A. K. SHARMA|10"}},
        {"specimens: URINE deleted by both", specimens, {"DELETE FROM DSPECIMAN WHERE DSP_NAME = 'URINE'"},
         [](Grid &g) { g[1] = {""}; }, {"BLOOD"}},
        {"genders: Miss deleted by both", genders, {"DELETE FROM GN_MAST WHERE GN_NAME = 'Miss'"},
         [](Grid &g) { g[2] = {"", "", "3"}; }, {"M|Mr.|1", "F|Mrs.|2"}},
        // A line changed on one side only.
        {"doctors: a cut changed on each side", doctors, {"UPDATE DNMK SET CPER = 7 WHERE DR_NAME = 'B. RAO'"},
         [](Grid &g) { g[0][2] = "12"; }, {"Dr.|A. K. SHARMA|12", "Dr.|B. RAO|7"}},
        {"specimens: one renamed on each side", specimens,
         {"UPDATE DSPECIMAN SET DSP_NAME = 'PUS' WHERE DSP_NAME = 'BLOOD'"}, [](Grid &g) { g[1][0] = "URINE 24H"; },
         {"PUS", "URINE 24H"}},
        {"genders: a number changed on each side", genders, {"UPDATE GN_MAST SET GN_SL = 9 WHERE GN_NAME = 'Miss'"},
         [](Grid &g) { g[1][2] = "5"; }, {"M|Mr.|1", "F|Mrs.|5", "F|Miss|9"}},
        // Deleted by the operator, changed by the other: still refused.
        {"doctors: B. RAO deleted here, changed there", doctors, {"UPDATE DNMK SET CPER = 7 WHERE DR_NAME = 'B. RAO'"},
         [](Grid &g) { g[1] = {"", "", "5"}; }, {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7"}, ListSaveResult::Conflict,
         "Dr. B. RAO 5 AS OPENED, DELETED BY YOU, STORED NOW: Dr. B. RAO 7\n",
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|7"}},
        // Deleted by the operator, renamed by the other: refused, the rename named.
        {"doctors: B. RAO deleted here, renamed there", doctors,
         {"UPDATE DNMK SET DR_NAME = 'B. RAO-MENON' WHERE DR_NAME = 'B. RAO'"}, [](Grid &g) { g[1] = {"", "", "5"}; },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO-MENON|5"}, ListSaveResult::Conflict,
         "Dr. B. RAO 5 AS OPENED, DELETED BY YOU, STORED NOW: Dr. B. RAO-MENON 5\n",
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO-MENON|5"}},
        {"specimens: URINE deleted here, renamed there", specimens,
         {"UPDATE DSPECIMAN SET DSP_NAME = 'URINE 24H' WHERE DSP_NAME = 'URINE'"}, [](Grid &g) { g[1] = {""}; },
         {"BLOOD", "URINE 24H"}, ListSaveResult::Conflict, "URINE AS OPENED, DELETED BY YOU, STORED NOW: URINE 24H\n",
         {"BLOOD", "URINE 24H"}},
        {"genders: Miss deleted here, renamed there", genders,
         {"UPDATE GN_MAST SET GN_NAME = 'Ms' WHERE GN_NAME = 'Miss'"}, [](Grid &g) { g[2] = {"", "", "3"}; },
         {"M|Mr.|1", "F|Mrs.|2", "F|Ms|3"}, ListSaveResult::Conflict,
         "F Miss 3 AS OPENED, DELETED BY YOU, STORED NOW: F Ms 3\n", {"M|Mr.|1", "F|Mrs.|2", "F|Ms|3"}},
        // Renamed by the operator to a name the other added: never two rows of
        // it, the first SAVE nor the next.
        {"doctors: B. RAO renamed to a name added there", doctors, {mehta}, [](Grid &g) { g[1][1] = "R. MEHTA"; },
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|R. MEHTA|0"}, ListSaveResult::Conflict,
         ADDED_THERE + "Dr. B. RAO 5 AS OPENED, YOURS: Dr. R. MEHTA 5, ADDED BY ANOTHER COUNTER: Dr. R. MEHTA 0\n",
         {"Dr.|A. K. SHARMA|10", "Dr.|B. RAO|5", "Dr.|R. MEHTA|0"}},
        {"specimens: URINE renamed to a name added there", specimens, {sputum}, [](Grid &g) { g[1][0] = "sputum"; },
         {"BLOOD", "SPUTUM", "URINE"}, ListSaveResult::Conflict,
         ADDED_THERE + "URINE AS OPENED, YOURS: sputum, ADDED BY ANOTHER COUNTER: SPUTUM\n",
         {"BLOOD", "SPUTUM", "URINE"}},
        {"genders: Miss renamed to a name added there", genders, {ms}, [](Grid &g) { g[2][1] = "Ms."; },
         {"M|Mr.|1", "F|Mrs.|2", "F|Miss|3", "F|Ms.|8"}, ListSaveResult::Conflict,
         ADDED_THERE + "F Miss 3 AS OPENED, YOURS: F Ms. 3, ADDED BY ANOTHER COUNTER: F Ms. 8\n",
         {"M|Mr.|1", "F|Mrs.|2", "F|Miss|3", "F|Ms.|8"}},
        // Another line renamed there to the name the operator gives a line:
        // refused, each of the two doctors keeping his row and his cut; the
        // rename there stands.
        {"doctors: A. K. SHARMA renamed there, B. RAO renamed here, to one name", doctors, {sharmaRenamedMehta},
         [](Grid &g) { g[1][1] = "r. mehta"; }, {"Dr.|B. RAO|5", "Dr.|R. MEHTA|10"}, ListSaveResult::Conflict,
         RENAMED_THERE
             + "Dr. B. RAO 5 AS OPENED, YOURS: Dr. r. mehta 5, RENAMED BY ANOTHER COUNTER: Dr. A. K. SHARMA 10, "
               "STORED NOW: Dr. R. MEHTA 10\n",
         {"Dr.|B. RAO|5", "Dr.|R. MEHTA|10"}},
        {"specimens: URINE renamed there, BLOOD renamed here, to one name", specimens, {urineRenamedSputum},
         [](Grid &g) { g[0][0] = "SPUTUM"; }, {"BLOOD", "SPUTUM"}, ListSaveResult::Conflict,
         RENAMED_THERE + "BLOOD AS OPENED, YOURS: SPUTUM, RENAMED BY ANOTHER COUNTER: URINE, STORED NOW: SPUTUM\n",
         {"BLOOD", "SPUTUM"}},
        {"genders: Miss renamed there, Mrs. renamed here, to one name", genders, {missRenamedMs},
         [](Grid &g) { g[1][1] = "Ms. "; }, {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|3"}, ListSaveResult::Conflict,
         RENAMED_THERE + "F Mrs. 2 AS OPENED, YOURS: F Ms. 2, RENAMED BY ANOTHER COUNTER: F Miss 3, STORED NOW: F Ms. 3\n",
         {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|3"}},
        // Two lines renamed here to the name of a line both changed: only
        // that line is refused; nobody renamed a line there.
        {"genders: Mr. renumbered there and renamed here, Mrs. and Miss renamed here to its name", genders,
         {"UPDATE GN_MAST SET GN_SL = 9 WHERE GN_NAME = 'Mr.'"},
         [](Grid &g) {
             g[0][1] = "Mx.";
             g[1][1] = "Mr.";
             g[2][1] = "Mr.";
         },
         {"F|Mrs.|2", "F|Miss|3", "M|Mr.|9"}, ListSaveResult::Conflict,
         NOT_SAVED + "\nM Mr. 1 AS OPENED, YOURS: M Mx. 1, STORED NOW: M Mr. 9\n" + NOW_SHOWN,
         {"F|Mr.|2", "F|Mr.|3", "M|Mr.|9"}},
        // A line renamed there to the name of a line the operator adds: one
        // row, as when it was added there.
        {"doctors: A. K. SHARMA renamed there, the name added here", doctors, {sharmaRenamedMehta},
         add({"Dr.", "R. MEHTA", "5"}), {"Dr.|B. RAO|5", "Dr.|R. MEHTA|5"}},
        {"doctors: A. K. SHARMA renamed there, the name added here as it stands there", doctors, {sharmaRenamedMehta},
         add({"Dr.", "R. MEHTA", "10"}), {"Dr.|B. RAO|5", "Dr.|R. MEHTA|10"}},
        {"doctors: A. K. SHARMA renamed there, deleted here and the name added here", doctors, {sharmaRenamedMehta},
         [](Grid &g) {
             g[0] = {"", "", "10"};
             g.push_back({"Dr.", "R. MEHTA", "5"});
         },
         {"Dr.|B. RAO|5", "Dr.|R. MEHTA|10"}, ListSaveResult::Conflict,
         "Dr. A. K. SHARMA 10 AS OPENED, DELETED BY YOU, STORED NOW: Dr. R. MEHTA 10\n",
         {"Dr.|B. RAO|5", "Dr.|R. MEHTA|5"}},
        {"specimens: URINE renamed there, the name added here", specimens, {urineRenamedSputum}, add({"Sputum"}),
         {"BLOOD", "Sputum"}},
        {"genders: Miss renamed there, the name added here", genders, {missRenamedMs}, add({"F", "MS.", "4"}),
         {"M|Mr.|1", "F|Mrs.|2", "F|MS.|4"}},
        // The last line read deleted there and a line added there after it:
        // the added line is an addition, never the line read, whose deletion
        // stands; one row per name.
        {"doctors: B. RAO deleted there, R. KUMAR quick-added there and added here", doctors,
         {raoGone, quickAdd("R. KUMAR")}, add({"Dr.", "R. KUMAR", "5"}), {"Dr.|A. K. SHARMA|10", "Dr.|R. KUMAR|5"}},
        {"doctors: B. RAO deleted there and here, R. KUMAR quick-added there", doctors,
         {raoGone, quickAdd("R. KUMAR")}, [](Grid &g) { g[1] = {"", "", "5"}; },
         {"Dr.|A. K. SHARMA|10", "Dr.|R. KUMAR|0"}},
        {"doctors: B. RAO deleted there and changed here, R. KUMAR quick-added there", doctors,
         {raoGone, quickAdd("R. KUMAR")}, [](Grid &g) { g[1][2] = "7"; }, {"Dr.|A. K. SHARMA|10", "Dr.|R. KUMAR|0"},
         ListSaveResult::Conflict, NOT_SAVED + "\nDr. B. RAO 5 AS OPENED, YOURS: Dr. B. RAO 7, DELETED BY ANOTHER COUNTER\n",
         {"Dr.|A. K. SHARMA|10", "Dr.|R. KUMAR|0"}},
        {"doctors: B. RAO deleted and S. ROY added in one SAVE there, S. ROY added here", doctors, {raoGoneRoyAdded},
         add({"Dr.", "S. ROY", "5"}), {"Dr.|A. K. SHARMA|10", "Dr.|S. ROY|5"}},
        {"doctors: B. RAO deleted and S. ROY added in one SAVE there, B. RAO deleted here", doctors,
         {raoGoneRoyAdded}, [](Grid &g) { g[1] = {"", "", "5"}; }, {"Dr.|A. K. SHARMA|10", "Dr.|S. ROY|0"}},
        {"specimens: URINE deleted and SPUTUM added in one SAVE there, SPUTUM added here", specimens,
         {urineGoneSputumAdded}, add({"SPUTUM"}), {"BLOOD", "SPUTUM"}},
        {"specimens: URINE deleted and SPUTUM added in one SAVE there, URINE deleted here", specimens,
         {urineGoneSputumAdded}, [](Grid &g) { g[1] = {""}; }, {"BLOOD", "SPUTUM"}},
        {"specimens: URINE deleted and SPUTUM added in one SAVE there, URINE renamed here", specimens,
         {urineGoneSputumAdded}, [](Grid &g) { g[1][0] = "URINE 24H"; }, {"BLOOD", "SPUTUM"},
         ListSaveResult::Conflict, NOT_SAVED + "\nURINE AS OPENED, YOURS: URINE 24H, DELETED BY ANOTHER COUNTER\n",
         {"BLOOD", "SPUTUM"}},
        {"genders: Miss deleted and Ms. added in one SAVE there, Ms. added here", genders, {missGoneMsAdded},
         add({"F", "Ms.", "4"}), {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|4"}},
        {"genders: Miss deleted and Ms. added in one SAVE there, Miss deleted here", genders, {missGoneMsAdded},
         [](Grid &g) { g[2] = {"", "", "3"}; }, {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|8"}},
        {"genders: Miss deleted and Ms. added in one SAVE there, Miss renumbered here", genders, {missGoneMsAdded},
         [](Grid &g) { g[2][2] = "5"; }, {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|8"}, ListSaveResult::Conflict,
         NOT_SAVED + "\nF Miss 3 AS OPENED, YOURS: F Miss 5, DELETED BY ANOTHER COUNTER\n",
         {"M|Mr.|1", "F|Mrs.|2", "F|Ms.|8"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &sql : c.list.start)
            ASSERT_TRUE(db::exec(db::File::Data, sql)) << sql.toStdString();
        const ListTable t = c.list.table();
        QString error;
        std::vector<qint64> ids;
        const Grid base = t.read(&error, &ids);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (const Other &o : c.others) {
            if (o.act)
                o.act();
            else
                otherCounter(o.sql);
        }
        Grid grid = base;
        c.edit(grid);
        const ListSaveResult r = saveListRows(t, base, ids, grid);
        EXPECT_EQ(r.kind, c.kind) << r.message.toStdString();
        if (c.said.isEmpty())
            EXPECT_EQ(r.message, QString());
        else
            EXPECT_TRUE(r.message.startsWith("THE LIST IS NOT SAVED: ") && r.message.contains(c.said)
                        && r.message.endsWith(NOW_SHOWN))
                << r.message.toStdString();
        EXPECT_EQ(storedRows(QString::fromLatin1(c.list.stored)), c.stored);
        if (r.kind != ListSaveResult::Conflict)
            continue;
        // SAVE again with nothing retyped: what the list then shows is stored.
        const ListSaveResult again = saveListRows(t, r.base, r.baseIds, r.rows);
        EXPECT_EQ(again.kind, ListSaveResult::Saved) << again.message.toStdString();
        EXPECT_EQ(storedRows(QString::fromLatin1(c.list.stored)), c.again);
    }
}

// After a refused SAVE the list shows the table as it stands with the
// operator's other changes; SAVE again stores what it shows, one row per
// name, none lost. Each list opens with four lines; meanwhile another
// counter's SAVE deletes the first, renames the third and adds a line after
// the last (the doctors' by the quick add). The operator renames the second
// line to the name added there (or deletes the third) and changes the fourth.
TEST_F(ListSaveTest, SaveAgainAfterARefusalStoresWhatTheListShows)
{
    using Grid = std::vector<QStringList>;
    struct List {
        const char *what;
        std::function<LIST_GRID *()> open;
        QStringList start;
        std::function<void()> meanwhile;
        int nameCol, changeCol;   // grid columns
        QString addedName, change;
        QString renamedLine, deletedLine;   // the refusal's line of each case
        QStringList shown;                  // the list after the refusal, and stored after SAVE again
        const char *stored;
    };
    const auto otherSave = saveAsAnotherCounter;
    const auto doctor = [](const char *name, int cper) {
        return QStringLiteral("INSERT INTO DNMK (DR_NAME, SN, USER_NAME, USER_PASS, USER_TYPE, TIME, CPER) "
                              "VALUES ('%1', 'Dr.', 'DESK2', '', 'USER', '09:00:00', %2)")
            .arg(QLatin1String(name))
            .arg(cper);
    };
    const List lists[] = {
        {"doctors", [] { return openScreen<FRMDRE>(); },
         {"DELETE FROM DNMK", doctor("A. K. SHARMA", 10), doctor("B. RAO", 5), doctor("C. NAIR", 4),
          doctor("D. SEN", 3)},
         [&] {
             otherSave(doctorsTable, [](Grid &g) {
                 g[2][1] = "C. NAIR-MENON";
                 g[0] = {"", "", "10"};
             });
             ASSERT_EQ(quickAddDoctor("R. MEHTA", "Dr.").kind, QuickAddOutcome::Added);
         },
         2, 3, "r. mehta", "6",
         ADDED_THERE + "Dr. B. RAO 5 AS OPENED, YOURS: Dr. r. mehta 5, ADDED BY ANOTHER COUNTER: Dr. R. MEHTA 0\n",
         "Dr. C. NAIR 4 AS OPENED, DELETED BY YOU, STORED NOW: Dr. C. NAIR-MENON 4\n",
         {"Dr.|B. RAO|5", "Dr.|C. NAIR-MENON|4", "Dr.|D. SEN|6", "Dr.|R. MEHTA|0"},
         "SELECT SN, DR_NAME, CPER FROM DNMK ORDER BY DR_NAME"},
        {"specimens", [] { return openScreen<FRMSPD>(); },
         {"DELETE FROM DSPECIMAN", "INSERT INTO DSPECIMAN VALUES ('BLOOD')", "INSERT INTO DSPECIMAN VALUES ('PUS')",
          "INSERT INTO DSPECIMAN VALUES ('SERUM')", "INSERT INTO DSPECIMAN VALUES ('STOOL')"},
         [&] {
             otherSave(specimensTable, [](Grid &g) {
                 g[2][0] = "SERUM PLAIN";
                 g[0] = {""};
                 g.push_back({"URINE"});
             });
         },
         1, 1, "urine", "STOOL OCCULT",
         ADDED_THERE + "PUS AS OPENED, YOURS: urine, ADDED BY ANOTHER COUNTER: URINE\n",
         "SERUM AS OPENED, DELETED BY YOU, STORED NOW: SERUM PLAIN\n",
         {"PUS", "SERUM PLAIN", "STOOL OCCULT", "URINE"}, "SELECT DSP_NAME FROM DSPECIMAN ORDER BY DSP_NAME"},
        {"genders", [] { return openScreen<FRM_GNAD>(); },
         {"DELETE FROM GN_MAST", "INSERT INTO GN_MAST VALUES ('M', 'Mr.', 1)",
          "INSERT INTO GN_MAST VALUES ('F', 'Mrs.', 2)", "INSERT INTO GN_MAST VALUES ('F', 'Miss', 3)",
          "INSERT INTO GN_MAST VALUES ('M', 'Master', 4)"},
         [&] {
             otherSave(gendersTable, [](Grid &g) {
                 g[2][1] = "Kumari";
                 g[0] = {"", "", "1"};
                 g.push_back({"F", "Baby", "9"});
             });
         },
         2, 3, "BABY", "6", ADDED_THERE + "F Mrs. 2 AS OPENED, YOURS: F BABY 2, ADDED BY ANOTHER COUNTER: F Baby 9\n",
         "F Miss 3 AS OPENED, DELETED BY YOU, STORED NOW: F Kumari 3\n",
         {"F|Mrs.|2", "F|Kumari|3", "M|Master|6", "F|Baby|9"},
         "SELECT GN_CODE, GN_NAME, GN_SL FROM GN_MAST ORDER BY GN_SL"},
    };
    for (const List &l : lists)
        for (const bool renamed : {true, false}) {
            SCOPED_TRACE(std::string(l.what) + (renamed ? ": renamed to a name added there" : ": deleted here, renamed there"));
            closeScreens();
            responder.clear();
            for (const QString &sql : l.start)
                ASSERT_TRUE(db::exec(db::File::Data, sql)) << sql.toStdString();
            LIST_GRID *s = l.open();
            FlexGrid *g = s->MF3;
            l.meanwhile();
            if (renamed) {
                retype(g, 2, l.nameCol, l.addedName);
            } else {
                goTo(g, 3, l.nameCol);
                pressF(g, 9);
            }
            retype(g, 4, l.changeCol, l.change);
            const QStringList before = storedRows(l.stored);
            save(s);
            ASSERT_EQ(responder.messages.size(), 1);
            const QString said = responder.messages[0];
            EXPECT_TRUE(said.contains(renamed ? l.renamedLine : l.deletedLine) && said.endsWith(NOW_SHOWN))
                << said.toStdString();
            EXPECT_EQ(storedRows(l.stored), before);
            ASSERT_TRUE(s->isVisible());
            EXPECT_EQ(shown(g, 4), l.shown);

            responder.clear();
            save(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedRows(l.stored), l.shown);
        }
}

// How the operator's changes lie over the table as it stands, a row being
// one value here.
TEST(ListMergeTest, ChangesLaidOverTheTableAsItStands)
{
    const auto rows = [](std::initializer_list<const char *> names) {
        std::vector<ListRow> out;
        for (const char *n : names)
            out.push_back(*n ? ListRow(QVariantList{QString(n)}) : ListRow());
        return out;
    };
    struct Case {
        const char *what;
        std::vector<ListRow> base, grid, current;
        std::vector<int> replacedBy, added, conflicts;
    };
    const Case cases[] = {
        {"others added the same new row", rows({"A"}), rows({"A", "B"}), rows({"A", "B"}), {-1, -1}, {}, {}},
        {"both made the same change", rows({"A"}), rows({"A2"}), rows({"A2"}), {-1}, {}, {}},
        {"one of two equal rows changed, the other deleted elsewhere", rows({"A", "A"}), rows({"A", "A2"}),
         rows({"A"}), {1}, {}, {}},
        {"a row emptied that others changed", rows({"A", "B"}), rows({"", "B"}), rows({"A3", "B"}), {-1, -1}, {},
         {0}},
        {"a name typed on a row stored without one", rows({""}), rows({"C"}), rows({""}), {-1}, {0}, {}},
        {"a row both deleted", rows({"A", "B"}), rows({"", "B"}), rows({"B"}), {-1}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ListMerge m = mergeListRows(c.base, c.grid, c.current);
        EXPECT_EQ(m.replacedBy, c.replacedBy);
        EXPECT_EQ(m.added, c.added);
        EXPECT_EQ(m.conflicts, c.conflicts);
    }
}

} // namespace

// A row another counter renamed, found by its id: its new name is stored
// there, as one it added. Read K (id 1) and M (id 2); the table holds Z
// (id 1) and M now.
TEST(ListMergeTest, ARowRenamedThereCountsUnderItsNewName)
{
    const auto rows = [](std::initializer_list<const char *> names) {
        std::vector<ListRow> out;
        for (const char *n : names)
            out.push_back(*n ? ListRow(QVariantList{QString(n)}) : ListRow());
        return out;
    };
    const auto nameOf = [](const QVariantList &v) { return v[0].toString(); };
    struct Case {
        const char *what;
        std::vector<ListRow> grid;
        std::vector<int> replacedBy, added, conflicts, renamedFrom;
    };
    const Case cases[] = {
        {"M renamed here to it", rows({"K", "z"}), {-1, -1}, {}, {1}, {0}},
        {"M renamed here to it, K changed here too", rows({"K2", "Z"}), {-1, -1}, {}, {0, 1}, {-1, 0}},
        {"K emptied here, M renamed here to it", rows({"", "Z"}), {-1, -1}, {}, {0, 1}, {-1, 0}},
        {"M renamed here to another name", rows({"K", "Y"}), {-1, 1}, {}, {}, {}},
        {"added here", rows({"K", "M", "z"}), {2, -1}, {}, {}, {}},
        {"K emptied here, added here", rows({"", "M", "Z"}), {2, -1}, {}, {0}, {-1}},
        {"K renamed here to it too", rows({"Z", "M"}), {-1, -1}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ListMerge m = mergeListRows(rows({"K", "M"}), c.grid, rows({"Z", "M"}), nameOf, {1, 2}, {1, 2});
        EXPECT_EQ(m.replacedBy, c.replacedBy);
        EXPECT_EQ(m.added, c.added);
        EXPECT_EQ(m.conflicts, c.conflicts);
        EXPECT_EQ(m.renamedFrom, c.renamedFrom);
    }
}
