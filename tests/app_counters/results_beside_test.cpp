// The desk saves a bill again and again while another program on the same
// folder, the bench, keeps REPORT on the visit: every line kept keeps its
// identity and the results the bench stored on it, read from the data file
// after every save, and the bench's REPORT loaded again shows them.
#include "support/visit_counters.h"

#include "billing/bill_entry.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_tables.h"
#include "support/own_process.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace billing;

namespace {

// The rows of REPORT's grid for `description` that take a value.
std::vector<int> rowsOf(FRMRP *s, const QString &description)
{
    std::vector<int> out;
    for (int r = 1; r < s->MF3->rows(); ++r)
        if (s->MF3->textMatrix(r, 1).trimmed() == description && results::takesValue(s->gridLine(r)))
            out.push_back(r);
    return out;
}

// The bench's program: its own process on the application folder args[0],
// reports printed to args[1]. One line read a command, one "> " line written
// its answer:
//   load REF             REPORT opened on today's visit REF ("loaded" or what it told)
//   type N VALUE TEST    VALUE typed on the N-th row of TEST (-1: the last)
//   f10                  F10 with every test ticked; what a first F10 told of
//                        a changed bill ("told:" and the messages)
//   shown TEST           the values on TEST's rows, by commas
int benchAct(const QStringList &args)
{
    if (args.size() < 2)
        return 2;
    db::setAppFolder(args[0]);
    resetProcessValues();
    resetSettings();
    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    ScriptedResponder told;
    setDialogResponder(&told);
    pv().CUR_USER_NAME = QStringLiteral("ADMIN");
    pv().CUR_USER_TYPE = QStringLiteral("SADM");
    adminAtResults();
    Settings &s = settings();
    s.D_PRINT_MOD = "D";
    s.D_DUE_RPT = 1;
    s.D_RPT_TY_RNTM = 0;
    s.D_BL_CL = 0;
    rpt::setPrintToPdfFolder(args[1]);
    FRMRP *r = nullptr;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList w = QString::fromStdString(line).split(' ');
        QString answer = QStringLiteral("?");
        told.clear();
        if (w[0] == "load" && w.size() == 2) {
            screens().closeAll();
            flushEvents();
            r = loadVisitByRef(told, w[1], QDate::currentDate());
            answer = r->visit.loaded() ? QStringLiteral("loaded") : told.messages.join('|');
        } else if (w[0] == "type" && w.size() >= 4 && r) {
            const std::vector<int> rows = rowsOf(r, w.mid(3).join(' '));
            const int n = w[1].toInt() < 0 ? int(rows.size()) - 1 : w[1].toInt();
            if (n >= 0 && n < int(rows.size())) {
                r->MF3->setFocus();
                r->MF3->setCurrentCell(rows[size_t(n)], 3);
                typeIntoFocus(w[2]);
                enterOnFocus();
                answer = r->MF3->textMatrix(rows[size_t(n)], 3).trimmed();
            }
        } else if (w[0] == "f10" && r) {
            const QStringList said = printEveryTestByF10Again(told, r, [] {});
            answer = "told:" + said.join('|');
        } else if (w[0] == "shown" && w.size() >= 2 && r) {
            QStringList values;
            for (const int row : rowsOf(r, w.mid(1).join(' ')))
                values << r->MF3->textMatrix(row, 3).trimmed();
            answer = values.join(',');
        }
        std::printf("> %s\n", answer.toUtf8().constData());
        std::fflush(stdout);
    }
    screens().closeAll();
    flushEvents();
    setDialogResponder(nullptr);
    db::closeAll();
    return 0;
}

const OwnProcessAct bench("bench-report", benchAct);

enum class Desk { BillEdit, BillModify };

BillScreen *openDesk(Desk d, const QString &ref)
{
    if (d == Desk::BillEdit)
        return openOnBill<FRMBILLed>(ref);
    return openOnBill<FRMBILLE>(ref);
}

// The first row after the bill's lines.
int freeRow(BillScreen *s)
{
    FlexGrid *g = s->grid->MF2;
    int r = 1;
    while (r < g->rows() - 1 && holdsTest(g->textMatrix(r, COL_TEST_NAME)))
        ++r;
    return r;
}

void typeTestOn(BillScreen *s, int row, const QString &test)
{
    FlexGrid *g = s->grid->MF2;
    g->setFocus();
    g->setCurrentCell(row, COL_TEST_NAME);
    typeTest(s, test);
    ASSERT_EQ(g->textMatrix(row, COL_TEST_NAME).trimmed(), test);
}

class ResultsBeside : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        printReportsStraight();
        ASSERT_TRUE(m_benchPdf.isValid());
        m_bench = std::make_unique<ActConversation>(QStringLiteral("bench-report"),
                                                    QStringList{folder(), m_benchPdf.path()});
    }
    void TearDown() override
    {
        m_bench.reset();
        VisitCounters::TearDown();
    }

    QString onBench(const QString &command) { return m_bench->ask(command); }

    // Read from the data file by a connection of the test's own.
    // The bill's lines as "LINE_ID:test", in SL order.
    static QStringList lineIds(const QString &ref)
    {
        return rowsInFile(db::dataPath(), QStringLiteral("SELECT LINE_ID || ':' || TRIM(ITEM) FROM SALES WHERE DREF = "
                                                         "'%1' ORDER BY SL")
                                              .arg(ref));
    }
    // The visit's stored values as "LINE_ID:value", by line.
    static QStringList values(const QString &ref)
    {
        return rowsInFile(db::dataPath(), QStringLiteral("SELECT LINE_ID || ':' || TRIM(TEST_V) FROM PER_DT WHERE "
                                                         "REF_NO = %1 AND TRIM(TEST_V) <> '' ORDER BY LINE_ID, "
                                                         "TRIM(TEST_V)")
                                              .arg(ref));
    }

    QTemporaryDir m_benchPdf;
    std::unique_ptr<ActConversation> m_bench;
};

// A line added and saved, a result stored on it by the bench, then the bill
// still shown saved again with nothing changed (DISCOUNT, Enter, Enter,
// PRINT): bill modify printing, then bill edit on the same bill with no bill
// printer (the print fails and keeps the bill).
TEST_F(ResultsBeside, AResultOnAnAddedLineStaysThroughEverySaveOfTheBillShown)
{
    struct Added {
        Desk desk;
        const char *test;
        const char *onReport;   // its line on REPORT
        const char *lineId;
        const char *value;
        bool printer;
        int saves;
    };
    const Added added[] = {
        {Desk::BillModify, "SGPT", "SGPT (ALT)", "4", "40", true, 3},
        {Desk::BillEdit, "E.S.R.", "E.S.R. (1st HOUR)", "5", "44", false, 2},
    };
    const QString ref = billByKeys(responder, {"Mr. ", "RAVI KUMAR", "45", "Yrs./M", "9876543210", {}, "GENERAL",
                                               {"HAEMOGLOBIN", "E.S.R.", "BLOOD UREA"}});
    QStringList stored;
    for (const Added &a : added) {
        SCOPED_TRACE(a.test);
        BillScreen *s = openDesk(a.desk, ref);
        typeTestOn(s, freeRow(s), a.test);
        if (HasFatalFailure())
            return;
        const QString line = QStringLiteral("%1:%2").arg(a.lineId, a.test);
        for (int n = 1; n <= a.saves; ++n) {
            SCOPED_TRACE(QStringLiteral("save %1").arg(n).toStdString());
            if (n > 1) {
                s->txtdisp->setFocus();
                pressEnter(s->txtdisp);
                if (QWidget *next = QApplication::focusWidget())
                    pressEnter(next);
            }
            printBy([s] { s->Command3->click(); }, a.printer);
            if (a.printer)
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            else
                EXPECT_TRUE(responder.messages.join('|').contains("NO PRINTER IS INSTALLED"))
                    << responder.messages.join('|').toStdString();
            ASSERT_TRUE(s->isVisible());
            EXPECT_TRUE(lineIds(ref).contains(line)) << lineIds(ref).join(' ').toStdString();
            if (n == 1) {
                ASSERT_EQ(onBench("load " + ref), "loaded");
                ASSERT_EQ(onBench(QStringLiteral("type -1 %1 %2").arg(a.value, a.onReport)), a.value);
                EXPECT_EQ(onBench("f10"), "told:");
                stored << QStringLiteral("%1:%2").arg(a.lineId, a.value);
            }
            EXPECT_EQ(values(ref), stored);
        }
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(onBench("load " + ref), "loaded");
        EXPECT_TRUE(onBench(QStringLiteral("shown %1").arg(a.onReport)).endsWith(a.value));
    }
}

// HAEMOGLOBIN twice, 14 and 15 stored by the bench, REPORT left loaded there;
// on the desk one of the lines typed over with E.S.R. and given HAEMOGLOBIN
// back, then saved: the same lines, both values, and the bench's F10 with
// nothing typed told of no test removed or added, storing nothing new.
TEST_F(ResultsBeside, ALineTypedOverAndGivenItsTestBackKeepsItsResult)
{
    struct Retyped {
        Desk desk;
        int row;
    };
    for (const Retyped &t : {Retyped{Desk::BillModify, 1}, Retyped{Desk::BillEdit, 2}}) {
        SCOPED_TRACE(t.desk == Desk::BillEdit ? "bill edit" : "bill modify");
        const QString ref = billByKeys(responder, {"Mr. ", "RAVI KUMAR", "45", "Yrs./M", "9876543210", {}, "GENERAL",
                                                   {"HAEMOGLOBIN", "HAEMOGLOBIN"}});
        ASSERT_EQ(onBench("load " + ref), "loaded");
        ASSERT_EQ(onBench("type 0 14 HAEMOGLOBIN"), "14");
        ASSERT_EQ(onBench("type 1 15 HAEMOGLOBIN"), "15");
        EXPECT_EQ(onBench("f10"), "told:");
        const QStringList ids = lineIds(ref);
        ASSERT_EQ(ids, (QStringList{"1:HAEMOGLOBIN", "2:HAEMOGLOBIN"}));
        ASSERT_EQ(values(ref), (QStringList{"1:14", "2:15"}));
        ASSERT_EQ(onBench("load " + ref), "loaded");   // the bench's REPORT, loaded before

        BillScreen *s = openDesk(t.desk, ref);
        typeTestOn(s, t.row, "E.S.R.");
        typeTestOn(s, t.row, "HAEMOGLOBIN");
        if (HasFatalFailure())
            return;
        printBy([s] { s->Command3->click(); }, true);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(lineIds(ref), ids);
        EXPECT_EQ(values(ref), (QStringList{"1:14", "2:15"}));

        const QString told = onBench("f10");
        EXPECT_TRUE(told.startsWith("told:"));
        EXPECT_FALSE(told.contains("TESTS REMOVED")) << told.toStdString();
        EXPECT_FALSE(told.contains("TESTS ADDED")) << told.toStdString();
        EXPECT_EQ(values(ref), (QStringList{"1:14", "2:15"}));
        closeScreens();
        responder.clear();
    }
}

} // namespace
