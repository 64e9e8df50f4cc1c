// A bill line keeps its identity and its results through every grid edit
// and every save of the bill shown, on the three screens that save a bill
// over the one stored: the new-bill screen that kept its bill after a failed
// print, bill edit and bill modify. A row keeps the line it came from until
// it is removed, whatever is typed over it meanwhile; at the save the same
// test is that line, another test a new one. The bench's REPORT loaded
// before the change stores nothing new at its F10.
#include "support/visit_counters.h"

#include "billing/bill_entry.h"
#include "results/result_tables.h"

#include <QHash>

using namespace billing;

namespace {

enum class Desk { NewBillKept, BillEdit, BillModify };

const char *deskName(Desk d)
{
    switch (d) {
    case Desk::NewBillKept:
        return "the new-bill screen keeping its bill";
    case Desk::BillEdit:
        return "bill edit";
    case Desk::BillModify:
        return "bill modify";
    }
    return "";
}

const QStringList TESTS{"HAEMOGLOBIN", "HAEMOGLOBIN", "E.S.R.", "BLOOD UREA"};
// Each bill line as stored, in order: its test and the values saved on it.
const QStringList AS_BILLED{"HAEMOGLOBIN:14", "HAEMOGLOBIN:15", "E.S.R.:20", "BLOOD UREA:30"};

// The grid's rows by keys.
FlexGrid *gridOf(BillScreen *s) { return s->grid->MF2; }

void f7On(BillScreen *s, int row)
{
    FlexGrid *g = gridOf(s);
    g->setFocus();
    g->setCurrentCell(row, COL_TEST_NAME);
    pressKey(g, Qt::Key_F7);
}

void typeOver(BillScreen *s, int row, const QString &test)
{
    FlexGrid *g = gridOf(s);
    g->setFocus();
    g->setCurrentCell(row, COL_TEST_NAME);
    typeTest(s, test);
    ASSERT_EQ(g->textMatrix(row, COL_TEST_NAME).trimmed(), test);
}

// The first row after the lines (an empty row, or bill modify's "NO").
int freeRow(BillScreen *s)
{
    FlexGrid *g = gridOf(s);
    int r = 1;
    while (r < g->rows() - 1 && holdsTest(g->textMatrix(r, COL_TEST_NAME)))
        ++r;
    return r;
}

struct Edit {
    const char *name;
    std::function<void(BillScreen *)> keys;
    QStringList after;   // the bill's lines after the save, as AS_BILLED
};

const Edit EDITS[] = {
    {"the money boxes only", [](BillScreen *s) { s->txtdisp->setText("5"); }, AS_BILLED},
    {"Delete and Backspace in a name and a quantity cell",
     [](BillScreen *s) {
         FlexGrid *g = gridOf(s);
         g->setFocus();
         for (const int col : {int(COL_TEST_NAME), int(COL_QTY)}) {
             g->setCurrentCell(1, col);
             pressKey(g, Qt::Key_Delete);
             pressKey(g, Qt::Key_Backspace);
         }
         ASSERT_EQ(g->textMatrix(1, COL_TEST_NAME).trimmed(), "HAEMOGLOBIN");
     },
     AS_BILLED},
    {"a quantity changed",
     [](BillScreen *s) {
         FlexGrid *g = gridOf(s);
         g->setFocus();
         g->setCurrentCell(2, COL_QTY);
         typeText(g, "2");
         pressEnter(s->grid->TEXT2);
         ASSERT_EQ(g->textMatrix(2, COL_QTY), "2");
     },
     AS_BILLED},
    {"F7 on the second line", [](BillScreen *s) { f7On(s, 2); },
     {"HAEMOGLOBIN:14", "E.S.R.:20", "BLOOD UREA:30"}},
    {"F7 on the first line, the others moved up", [](BillScreen *s) { f7On(s, 1); },
     {"HAEMOGLOBIN:15", "E.S.R.:20", "BLOOD UREA:30"}},
    {"its own test typed over a line", [](BillScreen *s) { typeOver(s, 1, "HAEMOGLOBIN"); }, AS_BILLED},
    {"another test typed over a line and its own given back",
     [](BillScreen *s) {
         typeOver(s, 2, "E.S.R.");
         typeOver(s, 2, "HAEMOGLOBIN");
     },
     AS_BILLED},
    {"another test typed over a line", [](BillScreen *s) { typeOver(s, 3, "SGPT"); },
     {"HAEMOGLOBIN:14", "HAEMOGLOBIN:15", "SGPT:", "BLOOD UREA:30"}},
    {"a line added", [](BillScreen *s) { typeOver(s, freeRow(s), "SGPT"); },
     {"HAEMOGLOBIN:14", "HAEMOGLOBIN:15", "E.S.R.:20", "BLOOD UREA:30", "SGPT:"}},
    {"a test removed and added on another row",
     [](BillScreen *s) {
         f7On(s, 1);
         typeOver(s, freeRow(s), "HAEMOGLOBIN");
     },
     {"HAEMOGLOBIN:15", "E.S.R.:20", "BLOOD UREA:30", "HAEMOGLOBIN:"}},
    {"every line removed and added back",
     [](BillScreen *s) {
         for (int i = 0; i < 4; ++i)
             f7On(s, 1);
         for (int i = 0; i < 4; ++i)
             typeOver(s, i + 1, TESTS[i]);
     },
     {"HAEMOGLOBIN:", "HAEMOGLOBIN:", "E.S.R.:", "BLOOD UREA:"}},
};

class SavedAgain : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        printReportsStraight();
    }

    // Each line of the bill of `ref` in SL order: its test and the values
    // saved on it.
    static QStringList linesWithValues(const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT TRIM(S.ITEM) || ':' || COALESCE((SELECT GROUP_CONCAT(TRIM(P.TEST_V), "
                                         "',') FROM PER_DT P WHERE P.REF_NO = %1 AND P.LINE_ID = S.LINE_ID AND "
                                         "TRIM(P.TEST_V) <> ''), '') FROM SALES S WHERE S.DREF = '%1' ORDER BY S.SL")
                              .arg(ref));
    }
    // The bill's lines as "LINE_ID:test", in SL order.
    static QStringList lineIds(const QString &ref)
    {
        return storedRows(
            QStringLiteral("SELECT LINE_ID || ':' || TRIM(ITEM) FROM SALES WHERE DREF = '%1' ORDER BY SL").arg(ref));
    }
    // Values saved on no line of the bill.
    static int valuesOffTheBill(const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT COUNT(*) FROM PER_DT P WHERE P.REF_NO = %1 AND TRIM(P.TEST_V) <> '' "
                                         "AND NOT EXISTS (SELECT 1 FROM SALES S WHERE S.DREF = '%1' AND S.LINE_ID = "
                                         "P.LINE_ID)")
                              .arg(ref))
            .value(0)
            .toInt();
    }

    FRMRP *report(const QString &ref)
    {
        rpt::setPrintToPdfFolder(m_pdf.path());
        return loadVisitByRef(responder, ref, QDate::currentDate());
    }
    // F10 on REPORT, every test ticked; a first F10 told that the bill
    // changed stores nothing and shows the bill as it stands. What that
    // first F10 told.
    QStringList f10(FRMRP *s, const QString &ref)
    {
        rpt::setPrintToPdfFolder(m_pdf.path());
        const QStringList before = linesWithValues(ref);
        responder.clear();
        const QStringList told = printEveryTestByF10Again(responder, s, [&] {
            EXPECT_FALSE(responder.messages.isEmpty());
            EXPECT_EQ(linesWithValues(ref), before) << "stored at the F10 told of the change";
        });
        return told;
    }

    // The bill of TESTS on `desk`, its results typed on REPORT: the screen
    // that saves it again (for bill edit and modify opened on it).
    BillScreen *billed(Desk desk, QString *ref)
    {
        BillScreen *s = nullptr;
        if (desk == Desk::NewBillKept) {
            auto *n = openScreen<FRMBILL>();
            *ref = n->TXTREF->text();
            typePatient(n, {"Mr. ", "RAVI KUMAR", "45", "Yrs./M", "9876543210", {}, "GENERAL", {}});
            typeTests(n, TESTS);
            printBy([n] { n->Command3->click(); }, false);
            EXPECT_TRUE(n->isVisible());
            s = n;
        } else {
            *ref = billByKeys(responder, {"Mr. ", "RAVI KUMAR", "45", "Yrs./M", "9876543210", {}, "GENERAL", TESTS});
        }
        FRMRP *r = report(*ref);
        const std::vector<int> hb = rowsOf(r, "HAEMOGLOBIN");
        EXPECT_EQ(hb.size(), 2u);
        if (hb.size() != 2)
            return nullptr;
        typeOn(r, hb[0], "14");
        typeOn(r, hb[1], "15");
        typeOn(r, rowsOf(r, "E.S.R. (1st HOUR)").front(), "20");
        typeOn(r, rowsOf(r, "BLOOD UREA").front(), "30");
        f10(r, *ref);
        r->closeScreen();
        flushEvents();
        EXPECT_EQ(linesWithValues(*ref), AS_BILLED);
        if (desk == Desk::BillEdit)
            s = openOnBill<FRMBILLed>(*ref);
        else if (desk == Desk::BillModify)
            s = openOnBill<FRMBILLE>(*ref);
        return s;
    }

    // PRINT on the screen: bill modify prints and keeps the bill; the two
    // others keep it after the print failed.
    void save(Desk desk, BillScreen *s)
    {
        printBy([s] { s->Command3->click(); }, desk == Desk::BillModify);
        EXPECT_TRUE(s->isVisible());
    }
};

// (the new-bill screen keeping its bill, bill edit, bill modify) x (each
// edit the grid allows) x (one, two and three saves of the bill shown, the
// bench's F10 after each): the lines kept hold their identity and values,
// a dropped line's values are gone, a line given another test or added is a
// new line, and a value stored on a line added after the first save stays.
TEST_F(SavedAgain, EveryLineKeepsItsResultsThroughEveryEditAndSave)
{
    ASSERT_TRUE(m_pdf.isValid());
    for (const Desk desk : {Desk::NewBillKept, Desk::BillEdit, Desk::BillModify}) {
        for (const Edit &e : EDITS) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(deskName(desk), e.name).toStdString());
            QString ref;
            BillScreen *s = billed(desk, &ref);
            ASSERT_NE(s, nullptr);
            QHash<QString, QString> testOfId;
            for (const QString &l : lineIds(ref))
                testOfId.insert(l.section(':', 0, 0), l.section(':', 1));
            FRMRP *bench = report(ref);   // loaded before the change
            e.keys(s);
            if (HasFatalFailure())
                return;
            QStringList expected = e.after;
            QStringList ids;
            for (int n = 1; n <= 3; ++n) {
                SCOPED_TRACE(QStringLiteral("save %1").arg(n).toStdString());
                save(desk, s);
                EXPECT_EQ(linesWithValues(ref), expected);
                EXPECT_EQ(valuesOffTheBill(ref), 0);
                if (n == 1) {
                    // A line keeps an identity it had only with its own test.
                    ids = lineIds(ref);
                    for (const QString &l : ids) {
                        const QString id = l.section(':', 0, 0);
                        if (testOfId.contains(id))
                            EXPECT_EQ(testOfId.value(id), l.section(':', 1)) << l.toStdString();
                    }
                } else {
                    EXPECT_EQ(lineIds(ref), ids);
                }
                const QStringList told = f10(bench, ref);
                EXPECT_EQ(linesWithValues(ref), expected) << "the bench's F10 with nothing typed";
                if (e.after == AS_BILLED) {
                    // Every line kept: the bench is told of no test removed or added.
                    EXPECT_FALSE(told.join('|').contains("TESTS REMOVED")) << told.join('|').toStdString();
                    EXPECT_FALSE(told.join('|').contains("TESTS ADDED")) << told.join('|').toStdString();
                }
                const int sgpt = int(expected.indexOf("SGPT:"));
                if (n == 1 && sgpt >= 0) {
                    // A value stored on the line the save added.
                    typeOn(bench, rowsOf(bench, "SGPT (ALT)").front(), "40");
                    f10(bench, ref);
                    expected[sgpt] = "SGPT:40";
                    EXPECT_EQ(linesWithValues(ref), expected);
                }
            }
            closeScreens();
            responder.clear();
        }
    }
}

} // namespace
