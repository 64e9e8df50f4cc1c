// The histopathology report saved on one counter while another counter
// stored the same visit's report, on its own connection, since this screen
// loaded it: a box or line left as read keeps what is stored now, one typed
// here is stored, the same box changed on both refuses the save naming what
// is stored now, nothing written, what was typed kept. Every box the save
// writes on the report's rows, the doctor too.
#include "hist_fixture.h"
#include "support/other_connection.h"
#include "support/report_boxes.h"
#include "textreports/hist_report.h"

#include <QSqlError>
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

// Every box the save writes on each of the report's rows.
using Box = ReportBoxCase<FRMHIST>;
const Box BOXES[] = {
    {"NAME", "P_NAME", &FRMHIST::txtname, "MEERA DSOUZA", "MEERA D SOUZA"},
    {"AGE", "L_AGE", &FRMHIST::txtage, "35", "36"},
    {"SPECIMEN", "SPECI", &FRMHIST::TXTSPECI, "LEFT BREAST LUMP", "RIGHT BREAST LUMP"},
    {"INVESTIGATION", "INV", &FRMHIST::TXTINV, "EXCISION BIOPSY", "TRUCUT BIOPSY"},
    {"DOCTOR", "DR_NAME", nullptr, "Dr. A. K. SHARMA", "Dr. MOHAN"},
};

class HistBoxesOtherCounter : public HistOtherCounter {
protected:
    void SetUp() override
    {
        HistOtherCounter::SetUp();
        addDoctor("A. K. SHARMA");
        exec("UPDATE SALES SET DR_NAME = ' SELF'");   // the visit billed to SELF
    }
    // The report saved here once, then loaded again.
    FRMHIST *loadSavedVisit()
    {
        FRMHIST *first = loadVisit();
        first->Text1->setText("HISTORY");
        EXPECT_TRUE(first->SAVEP()) << responder.messages.join('|').toStdString();
        closeScreens();
        FRMHIST *s = open();
        s->TXTREF->setText("45");
        s->TXTRDT->setText(QDate(QDate::currentDate().year(), 1, 1).toString("dd/MM/yyyy"));
        s->loadVisit();
        EXPECT_EQ(s->TXTSPECI->text(), "BREAST LUMP");
        return s;
    }
    // The other counter's SAVE of the report with box `b` changed, on its
    // own connection: every row of the report carries it.
    static void storeThere(const Box &b)
    {
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        q.prepare(QStringLiteral("UPDATE PERH_DT SET %1 = ?%2 WHERE REF_NO = 45")
                      .arg(QLatin1String(b.column), b.box ? QString() : QStringLiteral(", DR_LIST_NAME = ?")));
        q.addBindValue(QString::fromLatin1(b.theirs));
        if (!b.box)
            q.addBindValue(QString::fromLatin1(b.theirs).mid(4));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    static QStringList storedColumn(const char *column) { return ::storedColumn("PERH_DT", column); }
};

// Another counter changed one box, this screen another box and the gross
// appearance: both kept on every row, the screen showing the other's box,
// and the page printed after it naming the stored doctor.
TEST_F(HistBoxesOtherCounter, EveryBoxLeftAsReadKeepsWhatTheOtherCounterStored)
{
    const size_t n = std::size(BOXES);
    for (size_t i = 0; i < n; ++i) {
        const Box &their = BOXES[i];
        const Box &my = BOXES[(i + 1) % n];
        SCOPED_TRACE(std::string("theirs ") + their.caption + ", mine " + my.caption);
        exec("DELETE FROM PERH_DT");
        FRMHIST *s = loadSavedVisit();
        storeThere(their);
        typeMine(s, my);
        s->Text5->setText("GREY WHITE");
        responder.clear();
        EXPECT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedColumn(their.column), QStringList{their.theirs});
        EXPECT_EQ(storedColumn(my.column), QStringList{my.mine});
        EXPECT_EQ(stored(1), "HISTORY");
        EXPECT_EQ(stored(3), "GREY WHITE");
        EXPECT_EQ(shownBox(s, their), their.theirs) << "the screen shows what is stored";
        EXPECT_EQ(storedColumn("DR_NAME"), QStringList{doctorAfter(their, my)});
        if (!their.box)
            EXPECT_EQ(storedColumn("DR_LIST_NAME"), QStringList{"A. K. SHARMA"});

        const QStringList before = pdfs();
        s->Command1->click();   // PRINT
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(pdfs().size(), before.size() + 1);
        expectPageNames(pdfs().last(), "Refered by", doctorAfter(their, my));
        closeScreens();
    }
}

// The same box changed on both: refused naming what is stored now, nothing
// written, what was typed kept; SAVE again stores it.
TEST_F(HistBoxesOtherCounter, ABoxChangedOnBothRefusesNamingWhatIsStoredNow)
{
    for (const Box &b : BOXES) {
        SCOPED_TRACE(b.caption);
        exec("DELETE FROM PERH_DT");
        FRMHIST *s = loadSavedVisit();
        storeThere(b);
        typeMine(s, b);
        responder.clear();
        EXPECT_FALSE(s->SAVEP());
        expectRefusedFor(responder.messages, b);
        EXPECT_EQ(storedColumn(b.column), QStringList{b.theirs}) << "nothing written";
        EXPECT_EQ(shownBox(s, b), b.mine) << "what was typed stays";
        responder.clear();
        EXPECT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedColumn(b.column), QStringList{b.mine});
        closeScreens();
    }
}

// What another counter stores on the report this screen saved and left as
// read, and where the page and the stored rows show it.
struct StoredCase {
    const char *name;
    QStringList there;       // the other counter's statements on reference 45
    const char *column;      // the print row's column that carries it
    int code;                // on the print row of this S_CODE (0: every row)
    const char *value;       // as stored there
    const char *pageText;    // on the page
};

const StoredCase STORED[] = {
    {"the doctor",
     {"UPDATE PERH_DT SET DR_NAME = 'Dr. A. K. SHARMA', DR_LIST_NAME = 'A. K. SHARMA' WHERE REF_NO = 45"}, "DR_NAME",
     0, "Dr. A. K. SHARMA", "Dr. A. K. SHARMA"},
    {"the gross appearance box", {"UPDATE PERH_DT SET TEST_V = 'GROSS B' WHERE REF_NO = 45 AND S_CODE = 3"},
     "TEST_V", 3, "GROSS B", "GROSS B"},
    {"a line and its heading",
     {"INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, DR_LIST_NAME, L_AGE) "
      "SELECT REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, 'LYMPH NODES', 7, PAD, DR_LIST_NAME, L_AGE FROM PERH_DT "
      "WHERE REF_NO = 45 AND S_CODE = 1",
      "INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, DR_LIST_NAME, L_AGE) "
      "SELECT REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, '3 OF 12', 8, PAD, DR_LIST_NAME, L_AGE FROM PERH_DT "
      "WHERE REF_NO = 45 AND S_CODE = 1"},
     "TEST_V", 8, "3 OF 12", "3 OF 12"},
};

class HistStoredPage : public HistOtherCounter {
protected:
    void SetUp() override
    {
        HistOtherCounter::SetUp();
        exec("UPDATE SALES SET DR_NAME = ' SELF'");   // the visit billed to SELF
    }
    static QStringList rowsOf(const char *table)
    {
        QStringList out;
        for (const db::Row &r : readBack::rows(
                 db::File::Data, QStringLiteral("SELECT S_CODE, TEST_V, DR_NAME, USER_NAME, S_TIME FROM %1 WHERE "
                                                "REF_NO = 45 ORDER BY S_CODE")
                                     .arg(QLatin1String(table))))
            out << QStringList{db::text(r[0]), db::text(r[1]), db::text(r[2]), db::text(r[3]), db::text(r[4])}.join('|');
        return out;
    }
};

// This screen saved the report; another counter then stored a box, the
// doctor or a line on it; this screen, nothing typed since, prints or
// previews: the page and the print rows carry what is stored, the saved rows
// stay as the other counter stored them (nothing written again), and the
// screen shows it.
TEST_F(HistStoredPage, APrintOfTheReportLeftAsReadCarriesWhatIsStoredNow)
{
    for (const StoredCase &c : STORED) {
        for (const bool preview : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preview ? ", PRINT PREVIEW" : ", PRINT"));
            exec("DELETE FROM PERH_DT");
            exec("DELETE FROM TEMPH_DT");
            FRMHIST *s = loadVisit();
            s->Text1->setText("HISTORY A");
            ASSERT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
            {
                OtherConnection o(db::dataPath(), 5000);
                for (const QString &sql : c.there)
                    ASSERT_TRUE(o.exec(sql)) << sql.toStdString();
            }
            const QStringList stored = rowsOf("PERH_DT");
            const QStringList before = pdfs();
            responder.clear();
            (preview ? s->Command6 : s->Command1)->click();
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(pdfs().size(), before.size() + 1);
            const QString page = pdfText(pdfs().last(), true).all();
            EXPECT_TRUE(page.contains(c.pageText)) << page.toStdString();
            EXPECT_TRUE(page.contains("HISTORY A")) << page.toStdString();
            if (QLatin1String(c.column) == QLatin1String("DR_NAME"))
                EXPECT_FALSE(page.contains("SELF")) << page.toStdString();
            if (c.code == 3)
                EXPECT_FALSE(page.contains("GROSS APPEARANCE")) << page.toStdString();
            EXPECT_EQ(rowsOf("PERH_DT"), stored) << "the stored report is not written again";
            if (!preview) {
                EXPECT_EQ(storedColumn("TEMPH_DT", "S_CODE").size(), stored.size());
                const QString where = c.code ? QStringLiteral(" AND S_CODE = %1").arg(c.code) : QString();
                EXPECT_EQ(readBack::rows(db::File::Data, QStringLiteral("SELECT DISTINCT %1 FROM TEMPH_DT WHERE "
                                                                        "REF_NO = 45%2")
                                                             .arg(QLatin1String(c.column), where))
                              .size(),
                          1u);
                EXPECT_EQ(db::text(readBack::scalar(db::File::Data,
                                                    QStringLiteral("SELECT %1 FROM TEMPH_DT WHERE REF_NO = 45%2")
                                                        .arg(QLatin1String(c.column), where)))
                              .trimmed(),
                          c.value);
            }
            EXPECT_TRUE(QStringList({s->TXTDR->text(), s->Text5->text(), s->MF3->textMatrix(2, 2)})
                            .contains(c.value))
                << "the screen shows what is stored";
            closeScreens();
        }
    }
}

// The report this screen saved was deleted on another counter since: SAVE,
// PRINT and PRINT PREVIEW, which save first, are refused, nothing written,
// what was typed kept; SAVE again stores it as a new report.
TEST_F(HistOtherCounter, ASaveOfAReportDeletedThereIsRefusedAndWritesNothing)
{
    const results::VisitAct acts[] = {results::VisitAct::Save, results::VisitAct::Print};
    for (const results::VisitAct act : acts) {
        SCOPED_TRACE(act == results::VisitAct::Save ? "SAVE" : "PRINT");
        exec("DELETE FROM PERH_DT");
        FRMHIST *s = loadVisit();
        s->Text5->setText("GROSS B");
        ASSERT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
        {
            OtherConnection o(db::dataPath(), 5000);
            ASSERT_TRUE(o.exec("DELETE FROM PERH_DT WHERE REF_NO = 45"));
        }
        s->Text3->setText("MICRO B");
        responder.clear();
        EXPECT_FALSE(s->SAVEP(act, act == results::VisitAct::Print));
        EXPECT_EQ(responder.messages,
                  QStringList{QStringLiteral("THIS REPORT WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS "
                                             "%1. THE SCREEN KEEPS WHAT YOU TYPED: SAVE AGAIN TO STORE IT AS A NEW "
                                             "REPORT.")
                                  .arg(act == results::VisitAct::Save ? "SAVED" : "SAVED OR PRINTED")});
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PERH_DT").toInt(), 0) << "nothing written";
        EXPECT_EQ(s->Text5->text(), "GROSS B") << "what was typed stays";
        EXPECT_EQ(s->Text3->text(), "MICRO B");
        responder.clear();
        EXPECT_TRUE(s->SAVEP()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(stored(3), "GROSS B");
        EXPECT_EQ(stored(5), "MICRO B");
        closeScreens();
    }
}

} // namespace
