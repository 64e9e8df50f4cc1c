// The histopathology report saved on one counter while another counter
// stored the same visit's report, on its own connection, since this screen
// loaded it: a box or line left as read keeps what is stored now, one typed
// here is stored, the same box changed on both refuses the save naming what
// is stored now, nothing written, what was typed kept.
#include "hist_fixture.h"
#include "support/other_connection.h"
#include "textreports/hist_report.h"

#include <QSqlQuery>

namespace {

enum class Where { HistoryBox, NodesFound };

struct Case {
    const char *name;
    Where theirs;
    const char *theirText;
    Where mine;
    const char *myText;
    bool refused;
    const char *history;      // stored after the save (refused: still stored)
    const char *nodesFound;
};

const Case CASES[] = {
    {"their box, my line", Where::HistoryBox, "HISTORY A", Where::NodesFound, "3", false, "HISTORY A", "3"},
    {"their line, my box", Where::NodesFound, "3", Where::HistoryBox, "HISTORY B", false, "HISTORY B", "3"},
    {"both the box", Where::HistoryBox, "HISTORY A", Where::HistoryBox, "HISTORY B", true, "HISTORY A", ""},
};

class HistOtherCounter : public HistScreenTest {
protected:
    FRMHIST *loadVisit()
    {
        FRMHIST *s = open();
        s->TXTREF->setText("45");
        s->TXTRDT->setText(QDate(QDate::currentDate().year(), 1, 1).toString("dd/MM/yyyy"));
        s->loadVisit();
        EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA") << responder.messages.join('|').toStdString();
        s->TXTSPECI->setText("BREAST LUMP");
        return s;
    }
    static void put(FRMHIST *s, Where w, const QString &text)
    {
        if (w == Where::HistoryBox)
            s->Text1->setText(text);
        else
            s->MF3->setTextMatrix(2, 2, text);   // NODES FOUND
    }
    // The other counter's SAVE: its screen as this one loaded it, with its
    // change, stored on its own connection.
    static void storeThere(FRMHIST *s, Where w, const QString &text)
    {
        textreports::HistReport theirs = s->currentReport();
        if (w == Where::HistoryBox)
            theirs.narratives[0] = text;
        else
            theirs.lines[1].value = text;
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        for (const textreports::HistRow &row : textreports::buildHistRows(theirs)) {
            q.prepare("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, "
                      "L_AGE) VALUES (45, ?, ?, ?, ' ', ' ', ?, ?, 'HISTOPATH', ?)");
            for (const QVariant &v : QVariantList{db::isoDate(QDate(QDate::currentDate().year(), 1, 1)), theirs.name,
                                                  theirs.specimen, row.text, row.code, theirs.age})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
    }
    static QString stored(int code)
    {
        return db::text(readBack::scalar(db::File::Data, "SELECT TEST_V FROM PERH_DT WHERE REF_NO = 45 AND S_CODE = ?",
                                   {code}))
            .trimmed();
    }
};

TEST_F(HistOtherCounter, ABoxLeftAsReadKeepsWhatTheOtherCounterStored)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PERH_DT");
        FRMHIST *s = loadVisit();
        storeThere(s, c.theirs, c.theirText);
        put(s, c.mine, c.myText);
        responder.clear();
        // The three boxes hold text: the grid's line 2 is S_CODE 8.
        if (c.refused) {
            EXPECT_FALSE(s->SAVEP());
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
            EXPECT_TRUE(
                responder.messages[0].contains(QString("\nSHORT HISTORY BOX: STORED NOW \"%1\"\n").arg(c.theirText)))
                << responder.messages[0].toStdString();
            EXPECT_EQ(stored(1), c.history) << "nothing written";
            EXPECT_EQ(s->Text1->text(), c.myText) << "what was typed stays";
            responder.clear();
            EXPECT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(1), c.myText);
        } else {
            EXPECT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(1), c.history);
            EXPECT_EQ(stored(8), c.nodesFound);
            EXPECT_EQ(s->Text1->text(), c.history) << "the screen shows what is stored";
            EXPECT_EQ(s->MF3->textMatrix(2, 2), c.nodesFound);
        }
        closeScreens();
    }
}

} // namespace
