// A test on two lines of one visit keeps each line's value: a line of the
// result grid is known by the bill line it is of, on the load, the save, the
// other bench's save laid over it, bill modify and the page. And the bench's
// F10 on a bill corrected meanwhile keeps every box typed that the
// correction does not change, and says so. The print choice prints and marks
// the bill lines ticked, never another line of their test.
#include "support/visit_counters.h"

#include "common/printers.h"
#include "results/print_dispatch.h"
#include "results/result_tables.h"
#include "support/other_connection.h"
#include "support/previews.h"
#include "support/print_dialog.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// One shape of a visit's lines: the tests billed (in order), the result line
// both values go on (its description), which of the grid's lines of that
// description each value is typed on, and the modify grid's row of the bill
// line whose line holds the first value.
struct Shape {
    const char *name;
    QStringList tests;
    const char *line;
    int first, second;   // among the grid rows of `line`, from 0
    const char *a, *b;   // the values
    int billRowOfFirst;
};

const Shape SHAPES[] = {
    {"a test billed twice", {"HAEMOGLOBIN", "HAEMOGLOBIN"}, "HAEMOGLOBIN", 0, 1, "14", "15", 1},
    {"a group and one of its tests billed alone", {"SERUM SODIUM", "SERUM POTASSIUM"}, "SERUM POTASSIUM", 0, 1,
     "4.1", "4.6", 1},
    {"a test with its heading billed twice", {"TOTAL AND DIFFERENTIAL COUNT", "TOTAL AND DIFFERENTIAL COUNT"},
     "NEUTROPHILS", 0, 1, "60", "65", 1},
    {"a blank line between the valued lines", {"HAEMOGLOBIN", "HAEMOGLOBIN", "HAEMOGLOBIN"}, "HAEMOGLOBIN", 0, 2,
     "14", "15", 1},
};

class LineIdentity : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        printReportsStraight();
        // SERUM SODIUM billed is a group: its line brings the potassium and
        // chloride lines of SERUM ELECTROLYTES with it.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE TSDT SET GS_CODE = '1' WHERE TS_CODE = '11' AND T_CODE IN (2, 3)"));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET GS_CODE = '1' WHERE TEST_NAME = 'SERUM SODIUM'"));
    }

    QString billOf(const QStringList &tests)
    {
        responder.clear();
        return billByKeys(responder, {"Mr. ", "RAVI KUMAR", "45", "Yrs./M", "9876543210", {}, "GENERAL", tests});
    }
    FRMRP *load(const QString &ref)
    {
        closeScreens();
        rpt::setPrintToPdfFolder(m_pdf.path());
        responder.clear();
        return loadVisitByRef(responder, ref, QDate::currentDate());
    }
    static QStringList shownOn(FRMRP *s, const QString &description)
    {
        QStringList out;
        for (const int r : rowsOf(s, description))
            out << s->MF3->textMatrix(r, 3).trimmed();
        return out;
    }
    // The values stored on the line's rows, each with its bill line, in
    // bill line order.
    QStringList stored(const QString &ref, const QString &description)
    {
        return storedRows(QStringLiteral("SELECT TRIM(TEST_V) || ' @' || LINE_ID FROM PER_DT WHERE REF_NO = %1 AND "
                                         "DESCRIPTION = '%2' AND TEST_V <> ' ' ORDER BY LINE_ID")
                              .arg(ref, description));
    }
    QStringList everyRow(const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT DESCRIPTION || '|' || TEST_V || '|' || T_CODE || '|' || "
                                         "COALESCE(LINE_ID, '-') FROM PER_DT WHERE REF_NO = %1 ORDER BY LINE_ID, SL")
                              .arg(ref));
    }
    // F10, every test ticked: the page's values of the line, top to bottom.
    QStringList printed(FRMRP *s, const QString &description)
    {
        const int before = printedPages();
        responder.clear();
        printEveryTestByF10(responder, s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(printedPages(), before + 1);
        QStringList values;
        for (const QString &line : lastPrinted().split('\n')) {
            const QString l = line.simplified();
            if (l.startsWith(description + ' '))
                values << l.mid(description.size() + 1).section(' ', 0, 0);
        }
        return values;
    }
    // The other bench's F10 on the visit it loaded when `s` did (its grid
    // and what was stored then): `value` typed on grid row `row` alone.
    struct OtherBench {
        std::vector<results::GridLine> grid;
        std::vector<QVariantList> shown, stored;
        results::SavedHeader header;
        results::LoadedVisit visit;
    };
    static OtherBench benchBeside(FRMRP *s)
    {
        return {s->gridLines(), s->visit.linesShown, s->visit.linesStored, s->savedHeader(), s->visit};
    }
    static QString theirSave(const OtherBench &o, int row, const QString &value)
    {
        std::vector<results::GridLine> grid = o.grid;
        grid[size_t(row - 1)][3] = value;
        const std::vector<QVariantList> rows = results::buildSavedRows(grid, o.header);
        const std::vector<results::VisitLine> lines = results::visitLinesOf(grid);
        results::ResultLinesLaid laid;
        results::ResultLinesRead read{&o.shown, &o.stored, &laid};
        read.lines = &lines;
        QString error;
        results::replaceSavedResults(o.visit.refNo, o.visit.billNo, rows, {}, &error, o.visit.billDate,
                                     o.visit.billId, {}, read);
        return error;
    }
};

// (a test billed twice, a group and one of its tests billed alone, a test
// with its heading billed twice, a blank line between the valued lines) x
// (stored, loaded again, F10 with nothing typed, rows saved before they kept
// their line, two benches in both orders on either line, bill modify
// dropping the first line, the page).
TEST_F(LineIdentity, EachLineKeepsItsOwnValue)
{
    ASSERT_TRUE(m_pdf.isValid());
    for (const Shape &c : SHAPES) {
        SCOPED_TRACE(c.name);
        const QString line = c.line;
        const QStringList both{c.a, c.b};
        auto onLines = [&c](const QString &first, const QString &second, int count) {
            QStringList out;
            for (int i = 0; i < count; ++i)
                out << (i == c.first ? first : i == c.second ? second : QString());
            return out;
        };

        // Typed on one bench, stored on each line and printed under each.
        const QString ref = billOf(c.tests);
        FRMRP *s = load(ref);
        const std::vector<int> rows = rowsOf(s, line);
        ASSERT_GT(int(rows.size()), c.second);
        typeOn(s, rows[size_t(c.first)], c.a);
        typeOn(s, rows[size_t(c.second)], c.b);
        EXPECT_EQ(printed(s, line), both);
        const QStringList storedBoth = stored(ref, line);
        ASSERT_EQ(storedBoth.size(), 2) << storedBoth.join('|').toStdString();
        EXPECT_TRUE(storedBoth[0].startsWith(QString(c.a) + " @")) << storedBoth.join('|').toStdString();
        EXPECT_TRUE(storedBoth[1].startsWith(QString(c.b) + " @")) << storedBoth.join('|').toStdString();
        EXPECT_NE(storedBoth[0].section('@', 1), storedBoth[1].section('@', 1));

        // Loaded again: each line its own value; F10 with nothing typed
        // leaves every row as it is and prints each under its own line.
        s = load(ref);
        EXPECT_EQ(shownOn(s, line), onLines(c.a, c.b, int(rows.size())));
        const QStringList before = everyRow(ref);
        EXPECT_EQ(printed(s, line), both);
        EXPECT_EQ(everyRow(ref), before);

        // A folder saved before rows kept their bill line: a row stands for
        // the line at the grid row it was saved from, here the second line
        // alone, and takes that line with the next F10.
        {
            SCOPED_TRACE("rows saved before they kept their line");
            const QString older = billOf(c.tests);
            FRMRP *o = load(older);
            const std::vector<int> at = rowsOf(o, line);
            typeOn(o, at[size_t(c.second)], c.b);
            printed(o, line);
            const QString lineOfSecond = stored(older, line).value(0).section('@', 1);
            ASSERT_FALSE(lineOfSecond.isEmpty());
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE PER_DT SET LINE_ID = NULL WHERE REF_NO = ?",
                                 {older.toLongLong()}));
            o = load(older);
            EXPECT_EQ(shownOn(o, line), onLines("", c.b, int(at.size())));
            EXPECT_EQ(printed(o, line), QStringList{c.b});
            EXPECT_EQ(stored(older, line), QStringList{QString(c.b) + " @" + lineOfSecond});
            EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND LINE_ID IS NULL", {older.toLongLong()}),
                      0);
        }

        // Rows saved before they kept their line from grid rows that have
        // since moved (no grid row of their test at their SL): each takes
        // the first line of its test and number no other row took, in
        // their order, and keeps it with the next F10.
        {
            SCOPED_TRACE("rows saved before they kept their line, from grid rows since moved");
            const QString older = billOf(c.tests);
            FRMRP *o = load(older);
            const std::vector<int> at = rowsOf(o, line);
            typeOn(o, at[size_t(c.first)], c.a);
            typeOn(o, at[size_t(c.second)], c.b);
            printed(o, line);
            const QStringList expected{QString(c.a) + " @" + QString::number(o->visit.lineIds[size_t(at[0] - 1)]),
                                       QString(c.b) + " @" + QString::number(o->visit.lineIds[size_t(at[1] - 1)])};
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE PER_DT SET LINE_ID = NULL, SL = SL + 100 WHERE REF_NO = ?",
                                 {older.toLongLong()}));
            o = load(older);
            QStringList shown(int(at.size()));
            shown[0] = c.a;
            shown[1] = c.b;
            EXPECT_EQ(shownOn(o, line), shown);
            EXPECT_EQ(printed(o, line), both);
            EXPECT_EQ(stored(older, line), expected);
        }

        // Two benches, each typing one of the lines, in both orders, the
        // other bench on either line.
        for (const auto &[theirsFirst, theirsOnFirst] :
             {std::pair{true, true}, std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
            SCOPED_TRACE(std::string(theirsFirst ? "the other bench first" : "this bench first")
                         + (theirsOnFirst ? ", theirs the first line" : ", theirs the second line"));
            const QString visit = billOf(c.tests);
            FRMRP *mine = load(visit);
            const OtherBench o = benchBeside(mine);
            const std::vector<int> at = rowsOf(mine, line);
            ASSERT_GT(int(at.size()), c.second);
            const int theirRow = at[size_t(theirsOnFirst ? c.first : c.second)];
            const int myRow = at[size_t(theirsOnFirst ? c.second : c.first)];
            const QString theirs = theirsOnFirst ? c.a : c.b, typed = theirsOnFirst ? c.b : c.a;
            if (theirsFirst) {
                EXPECT_EQ(theirSave(o, theirRow, theirs), "");
                typeOn(mine, myRow, typed);
                EXPECT_EQ(printed(mine, line), both);
            } else {
                typeOn(mine, myRow, typed);
                EXPECT_EQ(printed(mine, line), QStringList{typed});
                EXPECT_EQ(theirSave(o, theirRow, theirs), "");
            }
            const QStringList kept = stored(visit, line);
            ASSERT_EQ(kept.size(), 2) << kept.join('|').toStdString();
            EXPECT_TRUE(kept[0].startsWith(QString(c.a) + " @")) << kept.join('|').toStdString();
            EXPECT_TRUE(kept[1].startsWith(QString(c.b) + " @")) << kept.join('|').toStdString();
            mine = load(visit);
            EXPECT_EQ(shownOn(mine, line), onLines(c.a, c.b, int(at.size())));
        }

        // Bill modify drops the first line's bill line: its result goes with
        // it, the other line keeps its own.
        closeScreens();
        onBillModify(ref, [&c](FRMBILLE *m) {
            FlexGrid *g = m->grid->MF2;
            ASSERT_EQ(g->textMatrix(c.billRowOfFirst, 1).trimmed(), c.tests[c.billRowOfFirst - 1]);
            g->setFocus();
            g->setCurrentCell(c.billRowOfFirst, 1);
            pressKey(g, Qt::Key_F7);
        });
        const QStringList left = stored(ref, line);
        ASSERT_EQ(left.size(), 1) << left.join('|').toStdString();
        EXPECT_TRUE(left[0].startsWith(QString(c.b) + " @")) << left.join('|').toStdString();
        s = load(ref);
        const QStringList shown = shownOn(s, line);
        EXPECT_EQ(shown.count(c.b), 1) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.contains(c.a)) << shown.join('|').toStdString();
        const QStringList afterModify = everyRow(ref);
        EXPECT_EQ(printed(s, line), QStringList{c.b});
        EXPECT_EQ(everyRow(ref), afterModify);
        closeScreens();
    }
}

// A folder of the program before bill lines and results kept their line
// (LINE_ID blank in SALES and PER_DT): bill modify dropping the first of a
// test's lines takes that line's result with it, as the result grid finds
// it, and the other line keeps its own, loaded and printed under it.
TEST_F(LineIdentity, AnOlderFoldersResultsFollowTheirLinesThroughBillModify)
{
    ASSERT_TRUE(m_pdf.isValid());
    for (const Shape &c : SHAPES) {
        SCOPED_TRACE(c.name);
        const QString line = c.line;
        const QString ref = billOf(c.tests);
        FRMRP *s = load(ref);
        const std::vector<int> rows = rowsOf(s, line);
        ASSERT_GT(int(rows.size()), c.second);
        typeOn(s, rows[size_t(c.first)], c.a);
        typeOn(s, rows[size_t(c.second)], c.b);
        EXPECT_EQ(printed(s, line), (QStringList{c.a, c.b}));
        closeScreens();
        // The bill line the second value is on, by its place on the bill.
        const QString lineOfSecond = stored(ref, line).value(1).section('@', 1);
        const QString slOfSecond =
            storedRows(QStringLiteral("SELECT SL FROM SALES WHERE DREF = '%1' AND LINE_ID = %2").arg(ref, lineOfSecond))
                .value(0);
        ASSERT_FALSE(slOfSecond.isEmpty());
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE PER_DT SET LINE_ID = NULL WHERE REF_NO = ?", {ref.toLongLong()}));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET LINE_ID = NULL WHERE DREF = ?", {ref}));

        onBillModify(ref, [&c](FRMBILLE *m) {
            FlexGrid *g = m->grid->MF2;
            ASSERT_EQ(g->textMatrix(c.billRowOfFirst, 1).trimmed(), c.tests[c.billRowOfFirst - 1]);
            g->setFocus();
            g->setCurrentCell(c.billRowOfFirst, 1);
            pressKey(g, Qt::Key_F7);
        });
        EXPECT_EQ(stored(ref, line), QStringList{QString(c.b) + " @" + slOfSecond});
        s = load(ref);
        const QStringList shown = shownOn(s, line);
        EXPECT_EQ(shown.count(c.b), 1) << shown.join('|').toStdString();
        EXPECT_FALSE(shown.contains(c.a)) << shown.join('|').toStdString();
        EXPECT_EQ(printed(s, line), QStringList{c.b});
        closeScreens();
    }
}

// The desk removes one of a test's two lines while REPORT holds the visit:
// F10 stores and prints nothing, says which line went, and the screen shows
// the bill as it stands; the next F10 stores the line kept alone.
TEST_F(LineIdentity, OneOfTwoLinesRemovedMeanwhileRefusesTheF10)
{
    ASSERT_TRUE(m_pdf.isValid());
    const QString ref = billOf({"HAEMOGLOBIN", "HAEMOGLOBIN"});
    const QString linesBilled = QStringLiteral("SELECT LINE_ID FROM SALES WHERE DREF = '%1' ORDER BY SL").arg(ref);
    const QStringList billed = storedRows(linesBilled);
    ASSERT_EQ(billed.size(), 2);
    FRMRP *s = load(ref);
    const std::vector<int> at = rowsOf(s, "HAEMOGLOBIN");
    ASSERT_EQ(int(at.size()), 2);
    typeOn(s, at[0], "14");
    typeOn(s, at[1], "15");

    onBillModify(ref, [](FRMBILLE *m) {
        FlexGrid *g = m->grid->MF2;
        g->setFocus();
        g->setCurrentCell(2, 1);
        pressKey(g, Qt::Key_F7);
    });
    const QStringList left = storedRows(linesBilled);
    ASSERT_EQ(left.size(), 1);
    const QString gone = billed[0] == left[0] ? billed[1] : billed[0];

    const int pages = printedPages();
    responder.clear();
    s->MF3->setFocus();
    pressF(s->MF3, 10);
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith(CHANGED + " (TESTS REMOVED: ONE LINE OF HAEMOGLOBIN): "))
        << responder.messages[0].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ?", {ref.toLongLong()}), 0) << "nothing stored";
    EXPECT_EQ(printedPages(), pages);
    EXPECT_EQ(int(rowsOf(s, "HAEMOGLOBIN").size()), 1);

    printed(s, "HAEMOGLOBIN");
    const QVariantList onGone{ref.toLongLong(), gone.toLongLong()};
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND LINE_ID = ?", onGone), 0);
    const QStringList kept = stored(ref, "HAEMOGLOBIN");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0], "14 @" + left[0]);
    closeScreens();
}

// A box typed on REPORT while the desk corrected the visit's bill: the F10
// told of the correction keeps it unless the correction changed that very
// box, and says which; one another counter stored meanwhile is refused by
// the lines' rule at the next F10, and the one after stores what was typed.
struct BoxCase {
    const char *name;
    const char *column;        // PER_DT's column of the box typed
    const char *typed;
    const char *billColumn;    // the bill's correction: SALES's column and value
    const char *billValue;
    const char *theirs;        // stored meanwhile on the box by another bench (nullptr: nothing)
    const char *line;          // typed on HAEMOGLOBIN too (nullptr: left as read)
    const char *told;          // what the refusal ends with
    const char *storedAfter;   // the box as stored after the next F10s
};

const BoxCase BOXES[] = {
    {"specimen typed, mobile corrected", "SPECI", "URINE", "DMBN", "9123456780", nullptr, "13.5",
     "\nKEPT AS TYPED HERE: SPECIMEN, HAEMOGLOBIN", "URINE"},
    {"age typed, doctor corrected", "AGE", "46", "DR_NAME", "DR. R. MEHTA", nullptr, "13.5",
     "\nKEPT AS TYPED HERE: AGE, HAEMOGLOBIN", "46"},
    {"age typed, age corrected", "AGE", "46", "AGE", "50", nullptr, "13.5",
     "\nKEPT AS TYPED HERE: HAEMOGLOBIN\nAS THE BILL NOW READS, NOT AS TYPED HERE: AGE", "50"},
    {"specimen typed, stored meanwhile, mobile corrected", "SPECI", "URINE", "DMBN", "9123456780", "SERUM", nullptr,
     "\nKEPT AS TYPED HERE: SPECIMEN", "URINE"},
    {"specimen and a line typed, stored meanwhile, mobile corrected", "SPECI", "URINE", "DMBN", "9123456780",
     "SERUM", "13.5", "\nKEPT AS TYPED HERE: SPECIMEN, HAEMOGLOBIN", "URINE"},
};

TEST_F(LineIdentity, TheBillChangedKeepsEveryBoxTypedThatItsCorrectionLeaves)
{
    ASSERT_TRUE(m_pdf.isValid());
    for (const BoxCase &c : BOXES) {
        SCOPED_TRACE(c.name);
        const QString ref = billOf({"HAEMOGLOBIN"});
        FRMRP *s = load(ref);
        typeOn(s, rowsOf(s, "HAEMOGLOBIN").front(), "14");
        printed(s, "HAEMOGLOBIN");
        s = load(ref);
        if (c.line)
            typeOn(s, rowsOf(s, "HAEMOGLOBIN").front(), c.line);
        const QString hb = c.line ? c.line : "14";
        QLineEdit *box = QString(c.column) == "SPECI" ? s->TXTSPECI : s->txtage;
        box->setText(c.typed);
        {
            OtherConnection desk = other();
            QSqlQuery q(desk.db());
            if (c.theirs) {
                q.prepare(QStringLiteral("UPDATE PER_DT SET %1 = ? WHERE REF_NO = ?").arg(c.column));
                q.addBindValue(QString(c.theirs));
                q.addBindValue(ref.toLongLong());
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
            q.prepare(QStringLiteral("UPDATE SALES SET %1 = ? WHERE DREF = ? AND BILL_DT = ?").arg(c.billColumn));
            q.addBindValue(QString(c.billValue));
            q.addBindValue(ref);
            q.addBindValue(db::isoDate(QDate::currentDate()));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        auto storedBox = [&] {
            return storedRows(QStringLiteral("SELECT DISTINCT TRIM(%1) FROM PER_DT WHERE REF_NO = %2").arg(c.column, ref));
        };
        const QStringList storedBefore = storedBox();
        responder.clear();
        s->MF3->setFocus();
        pressF(s->MF3, 10);
        flushEvents();
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith(CHANGED)) << responder.messages[0].toStdString();
        EXPECT_TRUE(responder.messages[0].endsWith(KEPT + c.told)) << responder.messages[0].toStdString();
        EXPECT_EQ(storedBox(), storedBefore) << "nothing stored";
        EXPECT_EQ(box->text(), c.storedAfter);
        EXPECT_EQ(s->MF3->textMatrix(rowsOf(s, "HAEMOGLOBIN").front(), 3), hb);
        if (c.theirs) {
            // Both changed: the lines' rule refuses, naming the box.
            responder.clear();
            s->MF3->setFocus();
            pressF(s->MF3, 10);
            flushEvents();
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].contains(QString("\nSPECIMEN: STORED NOW \"%1\"\n").arg(c.theirs)))
                << responder.messages[0].toStdString();
            EXPECT_EQ(storedBox(), QStringList{c.theirs});
            EXPECT_EQ(box->text(), c.typed);
        }
        printed(s, "HAEMOGLOBIN");
        EXPECT_EQ(storedBox(), QStringList{c.storedAfter});
        EXPECT_EQ(stored(ref, "HAEMOGLOBIN").value(0).section(' ', 0, 0), hb);
        closeScreens();
    }
}

// The print choice: each entry is one bill line. A value typed on grid row
// `index` (from 0) of the lines of `description`.
struct Typed {
    const char *description;
    int index;
    const char *value;
};
enum class Road { Ok, Descriptive, PreviewPrint };
struct TickCase {
    const char *name;
    QStringList tests;
    std::vector<Typed> typed;
    std::vector<int> ticked;   // the entries ticked
    Road road;
    QStringList rows;          // the print rows ("DESCRIPTION VALUE"), in page order
    QString investigation;
    QStringList marks;         // the bill's lines, a printed one with " printed"
    // A value another counter stores on a line not ticked while the
    // preview is open (description, index, value); the page still prints.
    std::optional<Typed> changedThere = std::nullopt;
};

const TickCase TICKS[] = {
    {"a test billed twice, its first line ticked",
     {"HAEMOGLOBIN", "HAEMOGLOBIN"}, {{"HAEMOGLOBIN", 0, "14"}, {"HAEMOGLOBIN", 1, "15"}}, {0}, Road::Ok,
     {"HAEMOGLOBIN 14"}, "HAEMOGLOBIN ", {"HAEMOGLOBIN printed", "HAEMOGLOBIN"}},
    {"a test billed twice, its second line ticked (DESCRIPTIVE)",
     {"HAEMOGLOBIN", "HAEMOGLOBIN"}, {{"HAEMOGLOBIN", 0, "14"}, {"HAEMOGLOBIN", 1, "15"}}, {1}, Road::Descriptive,
     {"HAEMOGLOBIN 15"}, "HAEMOGLOBIN ", {"HAEMOGLOBIN", "HAEMOGLOBIN printed"}},
    {"a test billed twice, its first line ticked, printed from the preview while the other line changed there",
     {"HAEMOGLOBIN", "HAEMOGLOBIN"}, {{"HAEMOGLOBIN", 0, "14"}, {"HAEMOGLOBIN", 1, "15"}}, {0}, Road::PreviewPrint,
     {"HAEMOGLOBIN 14"}, "HAEMOGLOBIN ", {"HAEMOGLOBIN printed", "HAEMOGLOBIN"}, Typed{"HAEMOGLOBIN", 1, "16"}},
    {"a test billed twice, both lines ticked",
     {"HAEMOGLOBIN", "HAEMOGLOBIN"}, {{"HAEMOGLOBIN", 0, "14"}, {"HAEMOGLOBIN", 1, "15"}}, {0, 1}, Road::Ok,
     {"HAEMOGLOBIN 14", "HAEMOGLOBIN 15"}, "HAEMOGLOBIN ,HAEMOGLOBIN ",
     {"HAEMOGLOBIN printed", "HAEMOGLOBIN printed"}},
    {"a group ticked, one of its tests billed alone",
     {"SERUM SODIUM", "SERUM POTASSIUM"},
     {{"SERUM SODIUM", 0, "140"}, {"SERUM POTASSIUM", 0, "4.1"}, {"SERUM POTASSIUM", 1, "4.6"}}, {0}, Road::Ok,
     {"SERUM SODIUM 140", "SERUM POTASSIUM 4.1"}, "SERUM SODIUM ", {"SERUM SODIUM printed", "SERUM POTASSIUM"}},
    {"the test billed alone ticked, its group not (preview)",
     {"SERUM SODIUM", "SERUM POTASSIUM"},
     {{"SERUM SODIUM", 0, "140"}, {"SERUM POTASSIUM", 0, "4.1"}, {"SERUM POTASSIUM", 1, "4.6"}}, {1},
     Road::PreviewPrint, {"SERUM POTASSIUM 4.6"}, "SERUM POTASSIUM ", {"SERUM SODIUM", "SERUM POTASSIUM printed"}},
    {"a test on one line ticked beside another",
     {"HAEMOGLOBIN", "SERUM POTASSIUM"}, {{"HAEMOGLOBIN", 0, "14"}, {"SERUM POTASSIUM", 0, "4.6"}}, {0}, Road::Ok,
     {"HAEMOGLOBIN 14"}, "HAEMOGLOBIN ", {"HAEMOGLOBIN printed", "SERUM POTASSIUM"}},
    {"a test with its heading billed twice, its second line ticked",
     {"TOTAL AND DIFFERENTIAL COUNT", "TOTAL AND DIFFERENTIAL COUNT"},
     {{"NEUTROPHILS", 0, "60"}, {"NEUTROPHILS", 1, "65"}}, {1}, Road::Ok, {"DIFFERENTIAL COUNT", "NEUTROPHILS 65"},
     "TOTAL AND DIFFERENTIAL COUNT ", {"TOTAL AND DIFFERENTIAL COUNT", "TOTAL AND DIFFERENTIAL COUNT printed"}},
    {"two tests each on one line, both ticked (DESCRIPTIVE)",
     {"HAEMOGLOBIN", "SERUM POTASSIUM"}, {{"HAEMOGLOBIN", 0, "14"}, {"SERUM POTASSIUM", 0, "4.6"}}, {0, 1},
     Road::Descriptive, {"HAEMOGLOBIN 14", "SERUM POTASSIUM 4.6"}, "HAEMOGLOBIN ,SERUM POTASSIUM ",
     {"HAEMOGLOBIN printed", "SERUM POTASSIUM printed"}},
};

// (a test billed twice: one line ticked, the other, both; a group and one of
// its tests billed alone: each ticked; a test on one line) x (OK, DESCRIPTIVE,
// the preview's Print): the print rows, the page, the investigation and the
// bill lines marked printed, as the list shows them when loaded again.
TEST_F(LineIdentity, ThePrintChoicePrintsAndMarksOnlyTheLinesTicked)
{
    ASSERT_TRUE(m_pdf.isValid());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QStringList described{"HAEMOGLOBIN", "SERUM SODIUM", "SERUM POTASSIUM", "SERUM CHLORIDE", "NEUTROPHILS"};
    // The page's lines of those descriptions with their value.
    auto valuesOn = [&described](const QString &page) {
        QStringList values;
        for (const QString &line : page.split('\n')) {
            const QString l = line.simplified();
            for (const QString &d : described)
                if (l.startsWith(d + ' '))
                    values << d + ' ' + l.mid(d.size() + 1).section(' ', 0, 0);
        }
        return values;
    };
    for (const TickCase &c : TICKS) {
        SCOPED_TRACE(c.name);
        const QString ref = billOf(c.tests);
        FRMRP *s = load(ref);
        ASSERT_EQ(s->RLIST->count(), c.tests.size());
        for (const Typed &t : c.typed) {
            const std::vector<int> at = rowsOf(s, t.description);
            ASSERT_GT(int(at.size()), t.index) << t.description;
            typeOn(s, at[size_t(t.index)], t.value);
        }
        const bool preview = c.road == Road::PreviewPrint;
        rpt::setPrintToPdfFolder(preview ? QString() : m_pdf.path());
        responder.clear();
        s->MF3->setFocus();
        if (preview) {
            pressF(s->MF3, 11);
            pressEnter(focused());
        } else {
            pressF(s->MF3, 10);
        }
        flushEvents();
        ASSERT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
        for (const int i : c.ticked)
            s->RLIST->item(i)->setCheckState(Qt::Checked);
        EXPECT_EQ(c.road == Road::Descriptive ? s->CMD_R_C_Click() : s->CMDOK_Click(), rpt::PrintOutcome::Done);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

        QStringList rows;   // the rows copied, each value without its unit
        for (const auto &r : readBack::rows(db::File::Print,
                                            "SELECT TRIM(DESCRIPTION), TRIM(TEST_V) FROM TEMP_DT_PRINT WHERE "
                                            "TRIM(COALESCE(TS_CODE, '')) <> '' ORDER BY CAST(S_CODE AS INTEGER)"))
            rows << (r[0].toString() + ' ' + r[1].toString().section(' ', 0, 0)).trimmed();
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(storedRows("SELECT DISTINCT D_INVESTI FROM TEMP_DT_PRINT WHERE TRIM(COALESCE(TS_CODE, '')) <> ''",
                             db::File::Print),
                  QStringList{c.investigation});
        EXPECT_EQ(s->TXTINV->text(), c.investigation);
        const QString marked = QStringLiteral("SELECT ITEM || CASE WHEN RPT_REM = '%1' THEN ' printed' ELSE '' END "
                                              "FROM SALES WHERE DREF = '%2' ORDER BY SL")
                                   .arg(results::PRINTED_MARK, ref);
        QString page;
        if (preview) {
            auto *window = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(storedRows(marked).join('|').contains("printed")) << "nothing marked before its Print";
            if (c.changedThere) {
                const int row = rowsOf(s, c.changedThere->description)[size_t(c.changedThere->index)];
                OtherConnection there = other();
                QSqlQuery q(there.db());
                q.prepare("UPDATE PER_DT SET TEST_V = ? WHERE REF_NO = ? AND SL = ?");
                q.addBindValue(QString(c.changedThere->value));
                q.addBindValue(ref.toLongLong());
                q.addBindValue(row);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
                ASSERT_EQ(q.numRowsAffected(), 1);
            }
            printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
            const QString file = out.filePath(QStringLiteral("%1.pdf").arg(ref));
            {
                const PrintDialogAnswer printing([&](int) { return file; });
                responder.clear();
                present(window);
                window->findChild<QPushButton *>("PRINT")->click();
                flushEvents();
                EXPECT_EQ(printing.dialogs(), 1);
            }
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            printers::useFixedPrinters(std::nullopt);
            EXPECT_TRUE(QFile::exists(file)) << "printed";
            if (QFile::exists(file))
                page = pdfText(file);
            closePreviews();
        } else {
            page = lastPrinted();
        }
        QStringList valued;
        for (const QString &r : c.rows)
            if (r.contains(' ') && described.contains(r.section(' ', 0, -2)))
                valued << r;
        EXPECT_EQ(valuesOn(page), valued);
        EXPECT_EQ(storedRows(marked), c.marks);

        // Loaded again, the list shows the mark on the lines printed only.
        s = load(ref);
        QStringList listed;
        for (int i = 0; i < s->RLIST->count(); ++i)
            listed << s->RLIST->item(i)->text().section(':', 0, 0).trimmed()
                          + (s->RLIST->item(i)->text().contains(results::PRINTED_MARK) ? " printed" : "");
        EXPECT_EQ(listed, c.marks);
        closeScreens();
    }
    rpt::setPrintToPdfFolder(m_pdf.path());
}

} // namespace
