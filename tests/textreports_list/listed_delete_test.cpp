// F9 on a listed descriptive or histopathology report deletes it only as it
// was listed, compared whole: changed on another counter since in any box or
// line (even where the row shows the same name, description, user and time)
// it is refused, nothing deleted, and F9 again deletes what the list shows.
#include "list_fixture.h"

#include "support/text_report_saves.h"
#include "textreports/descriptive_report.h"
#include "textreports/hist_report.h"

#include <functional>

using namespace textreports;

namespace {

const QDate DAY(2024, 4, 1);
const QTime FIRST(10, 0, 0), LATER(10, 5, 0);

// One report of each kind for reference 45 on DAY, as the screens hold it.
DescReport descReport()
{
    DescReport r;
    r.refNo = "45";
    r.recDate = DAY.toString("dd/MM/yyyy");
    r.name = RAVI;
    r.age = "40";
    r.testName = "FNAC";
    r.specimen = "BREAST";
    r.inv = "FINE NEEDLE ASPIRATION CYTOLOGY";
    r.lines = {{"SITE", "LEFT BREAST", {}, {}, {}, {}},
               {"GROSS APPEARANCE", "", {}, {}, {}, {}},
               {"IMPRESSION", "BENIGN", {}, {}, {}, {}}};
    return r;
}

HistReport histReport()
{
    HistReport r;
    r.refNo = "45";
    r.recDate = DAY.toString("dd/MM/yyyy");
    r.name = RAVI;
    r.age = "40";
    r.testName = "HISTOPATH";
    r.specimen = "BREAST LUMP";
    r.inv = "HISTOPATHOLOGICAL EXAMINATION";
    r.narratives = {"HISTORY A", "GROSS A", "MICRO A"};
    r.lines = {{"NODES FOUND", "2", " "}, {"MARGINS", "", " "}};
    return r;
}

// What each case does: to the report saved first, then on another counter
// once it is listed (the report it stores then, at `when`).
struct Case {
    const char *name;
    std::function<void(DescReport &)> descFirst, descThen;
    std::function<void(HistReport &)> histFirst, histThen;
    QTime when;
    bool deletedThere;   // deleted on the other counter before it saves
    bool changed;
};

const auto same = [](auto &) {};

const Case CASES[] = {
    {"unchanged", same, same, same, same, LATER, false, false},
    {"a box changed", same, [](DescReport &r) { r.specimen = "LEFT BREAST"; }, same,
     [](HistReport &r) { r.narratives[1] = "GROSS B"; }, LATER, false, true},
    {"a line added", same, [](DescReport &r) { r.lines[1].value = "GREY WHITE"; }, same,
     [](HistReport &r) { r.lines[1].value = "FREE"; }, LATER, false, true},
    {"saved with an empty first box",
     [](DescReport &r) { r.lines[0].value.clear(); }, [](DescReport &r) { r.lines[2].value = "MALIGNANT"; },
     [](HistReport &r) { r.narratives[0].clear(); }, [](HistReport &r) { r.narratives[2] = "MICRO B"; }, LATER,
     false, true},
    {"two saves within one second", same, [](DescReport &r) { r.lines[2].value = "MALIGNANT"; }, same,
     [](HistReport &r) { r.narratives[2] = "MICRO B"; }, FIRST, false, true},
    {"deleted and saved again", same, [](DescReport &r) { r.lines[1].value = "GREY WHITE"; }, same,
     [](HistReport &r) { r.narratives[1] = "GROSS B"; }, LATER, true, true},
};

class ListedDeleteTest : public ReportListTest {
protected:
    // The list of reference 45 searched by keys.
    FRMRPL *listReference()
    {
        FRMRPL *s = openScreen<FRMRPL>();
        s->TXTREF->setFocus();
        typeText(s->TXTREF, "45");
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        return s;
    }
    // F9 on the listed row of `source`, answered Yes.
    void pressF9On(FRMRPL *s, ListSource source)
    {
        int at = 0;
        for (int r = 1; r < s->MF3->rows() && !at; ++r)
            if (const ListRow *row = s->listedRow(r); row && row->source == source)
                at = r;
        ASSERT_GT(at, 0) << "not listed";
        s->MF3->setFocus();
        s->MF3->setCurrentCell(at, 1);
        responder.answer({true});
        pressF(s->MF3, 9);
        flushEvents();
    }
};

} // namespace

TEST_F(ListedDeleteTest, F9DeletesATextReportOnlyAsItWasListed)
{
    pv().ADM_USER_NAME = "PATH";
    bill(301, "45", DAY, RAVI, "9800000009", {{"FNAC", "77", 500}, {"HISTOPATH", "40", 900}});
    for (const bool hist : {false, true}) {
        const char *table = hist ? "PERH_DT" : "PERG_DT";
        const QString rowsSql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = 45").arg(table);
        const ListSource source = hist ? ListSource::Histopathology : ListSource::Descriptive;
        for (const Case &c : CASES) {
            SCOPED_TRACE(std::string(table) + ": " + c.name);
            exec(qPrintable(QStringLiteral("DELETE FROM %1 WHERE REF_NO = 45").arg(table)));
            QString message;
            DescReport desc = descReport();
            HistReport histo = histReport();
            if (hist) {
                c.histFirst(histo);
                ASSERT_EQ(saveHistAsTyped(histo, FIRST, &message), SaveOutcome::Saved) << message.toStdString();
            } else {
                c.descFirst(desc);
                ASSERT_EQ(saveDescAsTyped(desc, &message), DescSaved::Saved) << message.toStdString();
            }
            FRMRPL *s = listReference();

            // Another counter, meanwhile.
            if (c.deletedThere)
                exec(qPrintable(QStringLiteral("DELETE FROM %1").arg(table)));
            if (hist) {
                c.histThen(histo);
                ASSERT_EQ(saveHistAsTyped(histo, c.when, &message), SaveOutcome::Saved) << message.toStdString();
            } else {
                c.descThen(desc);
                ASSERT_EQ(saveDescAsTyped(desc, &message), DescSaved::Saved) << message.toStdString();
            }
            const qint64 stored = count(rowsSql);
            ASSERT_GT(stored, 0);

            responder.clear();
            pressF9On(s, source);
            if (!c.changed) {
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(count(rowsSql), 0);
            } else {
                EXPECT_EQ(responder.messages.size(), 1);
                const QString told = responder.messages.value(0);
                EXPECT_TRUE(told.startsWith(
                    QStringLiteral("THE REPORT %1 OF REF NO 45 OF 01/04/2024 (RAVI D'SOUZA) WAS CHANGED ON ANOTHER "
                                   "COUNTER SINCE IT WAS LISTED: NOTHING IS DELETED.\n")
                        .arg(hist ? "HISTOPATH" : "FNAC")))
                    << told.toStdString();
                EXPECT_TRUE(told.endsWith("IT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE IT."));
                EXPECT_EQ(count(rowsSql), stored) << "nothing deleted";
                // Listed again as stored: F9 deletes it.
                responder.clear();
                pressF9On(s, source);
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(count(rowsSql), 0);
            }
            closeScreens();
        }
    }
}
