// The descriptive report saved on one counter while another counter stored
// the same visit's report, on its own connection, since this screen loaded
// it: a line left as read keeps what is stored now, a line typed here is
// stored, the same line changed on both refuses the save naming what is
// stored now, nothing written, what was typed kept.
#include "desc_fixture.h"
#include "support/other_connection.h"

#include <QSqlQuery>

namespace {

struct Case {
    const char *name;
    const char *savedBefore;   // line 1 saved here before the load (nullptr: nothing saved)
    int theirLine;             // the line the other counter stores
    const char *theirs;
    int myLine;                // the line typed here
    const char *mine;
    bool refused;
    const char *line1, *line4;   // stored after the save (refused: still stored)
};

const Case CASES[] = {
    {"their line 1, my line 4", nullptr, 1, "LEFT BREAST", 4, "GREY WHITE", false, "LEFT BREAST", "GREY WHITE"},
    {"saved; their line 1, my line 4", "FIRST", 1, "LEFT BREAST", 4, "GREY WHITE", false, "LEFT BREAST",
     "GREY WHITE"},
    {"saved; their line 4, my line 1", "FIRST", 4, "GREY WHITE", 1, "LEFT BREAST", false, "LEFT BREAST",
     "GREY WHITE"},
    {"both line 1", nullptr, 1, "LEFT BREAST", 1, "RIGHT BREAST", true, "LEFT BREAST", ""},
    {"saved; both line 1", "FIRST", 1, "LEFT BREAST", 1, "RIGHT BREAST", true, "LEFT BREAST", ""},
};

class DescOtherCounter : public DescTest {
protected:
    QString storedLine(int line)
    {
        return db::text(readBack::scalar(db::File::Data, "SELECT TEST_V FROM PERG_DT WHERE REF_NO = 45 AND S_CODE = ?",
                                   {line}))
            .trimmed();
    }
    // The other counter's SAVE of its report, on its own connection: its
    // line `line` typed, the others as the catalogue gives them, or, over a
    // saved report, that line alone changed.
    static void storeThere(int line, const QString &value)
    {
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        q.prepare("SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = 45");
        ASSERT_TRUE(q.exec() && q.next());
        if (q.value(0).toInt() > 0) {
            q.prepare("UPDATE PERG_DT SET TEST_V = ? WHERE REF_NO = 45 AND S_CODE = ?");
            q.addBindValue(value);
            q.addBindValue(line);
            ASSERT_TRUE(q.exec());
            return;
        }
        const char *descriptions[] = {"CYTOLOGY", "HBA1C", "ESTIMATED AVERAGE GLUCOSE", "IMPRESSION"};
        for (int l = 1; l <= 4; ++l) {
            q.prepare("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, "
                      "TEST_NAME, AGE, S_NAME, L_AGE, S_TYPE) VALUES (45, ?, 'RAVI D''SOUZA', ' ', ' ', "
                      "'Dr. ANAND RAO', ?, ?, 'FNAC', ?, '40', ' ', 'Yrs./M', ' ')");
            q.addBindValue(db::isoDate(QDate::currentDate()));
            q.addBindValue(l == line ? value : QStringLiteral(" "));
            q.addBindValue(l);
            q.addBindValue(QString::fromLatin1(descriptions[l - 1]));
            ASSERT_TRUE(q.exec());
        }
    }
};

TEST_F(DescOtherCounter, ALineLeftAsReadKeepsWhatTheOtherCounterStored)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PERG_DT");
        if (c.savedBefore) {
            FRMGN *first = openOnVisit();
            first->MF3->setTextMatrix(1, 2, c.savedBefore);
            first->MF3->setTextMatrix(5, 1, "END");
            ASSERT_TRUE(first->saveReport(true)) << responder.messages.join('|').toStdString();
            closeScreens();
        }
        FRMGN *s = openOnVisit();
        s->MF3->setTextMatrix(5, 1, "END");
        storeThere(c.theirLine, c.theirs);
        s->MF3->setTextMatrix(c.myLine, 2, c.mine);
        responder.clear();
        s->Command2->click();   // SAVE
        if (c.refused) {
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
            EXPECT_TRUE(responder.messages[0].contains(QString("\nCYTOLOGY: STORED NOW \"%1\"\n").arg(c.theirs)))
                << responder.messages[0].toStdString();
            EXPECT_EQ(storedLine(1), c.line1);
            EXPECT_EQ(storedLine(4), c.line4) << "nothing written";
            EXPECT_EQ(s->MF3->textMatrix(1, 2), c.mine) << "what was typed stays";
            // Told, SAVE again stores what the screen shows.
            responder.clear();
            s->Command2->click();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedLine(1), c.mine);
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedLine(1), c.line1);
            EXPECT_EQ(storedLine(4), c.line4);
            EXPECT_EQ(s->MF3->textMatrix(1, 2), c.line1) << "the screen shows what is stored";
            EXPECT_EQ(s->MF3->textMatrix(4, 2), c.line4);
        }
        closeScreens();
    }
}

} // namespace
