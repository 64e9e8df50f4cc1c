// The descriptive report saved on one counter while another counter stored
// the same visit's report, on its own connection, since this screen loaded
// it: a line or box left as read keeps what is stored now, one typed here is
// stored, the same one changed on both refuses the save naming what is
// stored now, nothing written, what was typed kept.
#include "desc_fixture.h"
#include "common/text.h"
#include "support/other_connection.h"
#include "support/report_boxes.h"

#include <QSqlError>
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

class DescOtherCounterBase : public DescTest {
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
using DescOtherCounter = DescOtherCounterBase;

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

// Every box the save writes on each of the report's rows.
using Box = ReportBoxCase<FRMGN>;
const Box BOXES[] = {
    {"TITLE", "S_NAME", &FRMGN::txtmr, "Mrs.", "Ms."},
    {"NAME", "P_NAME", &FRMGN::txtname, "RAVI DSOUZA", "RAVI D SOUZA"},
    {"AGE", "AGE", &FRMGN::txtage, "41", "42"},
    {"UNIT/SEX", "L_AGE", &FRMGN::txtyfm, "Yrs./F", "Mths./M"},
    {"SPECIMEN", "SPECI", &FRMGN::TXTSPECI, "LEFT BREAST LUMP", "RIGHT BREAST LUMP"},
    {"INVESTIGATION", "INV", &FRMGN::TXTINV, "FNAC OF LUMP", "FNAC OF NODE"},
    {"DOCTOR", "DR_NAME", nullptr, "Dr. M. JOSHI", "Dr. SUNIL"},
};

class DescBoxesOtherCounter : public DescOtherCounterBase {
protected:
    void SetUp() override
    {
        DescOtherCounterBase::SetUp();
        addDoctor("M. JOSHI");
        exec("UPDATE SALES SET DR_NAME = ' SELF'");   // the visit billed to SELF
    }
    // The other counter's SAVE of the report as this screen loaded it, box
    // `b` changed and its SITE line typed, on its own connection.
    static void storeThere(FRMGN *s, const Box &b)
    {
        textreports::DescReport r = s->currentReport();
        QString picked = r.pickedDoctor;
        if (!b.box) {
            r.doctor = b.theirs;
            picked = QString::fromLatin1(b.theirs).mid(4);
        } else {
            const std::pair<const char *, QString textreports::DescReport::*> fields[] = {
                {"S_NAME", &textreports::DescReport::title},  {"P_NAME", &textreports::DescReport::name},
                {"AGE", &textreports::DescReport::age},       {"L_AGE", &textreports::DescReport::unitSex},
                {"SPECI", &textreports::DescReport::specimen}, {"INV", &textreports::DescReport::inv}};
            for (const auto &[column, f] : fields)
                if (QLatin1String(column) == QLatin1String(b.column))
                    r.*f = b.theirs;
        }
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        const char *descriptions[] = {"CYTOLOGY", "HBA1C", "ESTIMATED AVERAGE GLUCOSE", "IMPRESSION"};
        for (int l = 1; l <= 4; ++l) {
            q.prepare("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, DR_NAME, TEST_V, S_CODE, PAD, "
                      "DR_PICK, TEST_NAME, AGE, S_NAME, L_AGE, S_TYPE) VALUES (45, ?, ?, ?, ?, ?, ?, ?, 'FNAC', ?, ?, "
                      "?, ?, ?, ' ')");
            for (const QVariant &v :
                 QVariantList{db::isoDate(QDate::currentDate()), r.name, txt::orBlank(r.specimen), txt::orBlank(r.inv),
                              r.doctor, l == 1 ? QStringLiteral("SITE: LEFT BREAST") : QStringLiteral(" "), l, picked,
                              QString::fromLatin1(descriptions[l - 1]), r.age, txt::orBlank(r.title), r.unitSex})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    static QStringList stored(const char *column) { return storedColumn("PERG_DT", column); }
};

// Another counter changed one box, this screen another box and a line: both
// kept on every row, the screen showing the other's box, and the page printed
// after it naming the stored doctor.
TEST_F(DescBoxesOtherCounter, EveryBoxLeftAsReadKeepsWhatTheOtherCounterStored)
{
    const size_t n = std::size(BOXES);
    for (size_t i = 0; i < n; ++i) {
        const Box &their = BOXES[i];
        const Box &my = BOXES[(i + 1) % n];
        SCOPED_TRACE(std::string("theirs ") + their.caption + ", mine " + my.caption);
        exec("DELETE FROM PERG_DT");
        FRMGN *s = openOnVisit();
        s->MF3->setTextMatrix(5, 1, "END");
        storeThere(s, their);
        typeMine(s, my);
        s->MF3->setTextMatrix(4, 2, "GREY WHITE");
        responder.clear();
        s->Command2->click();   // SAVE
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(stored(their.column), QStringList{their.theirs});
        EXPECT_EQ(stored(my.column), QStringList{my.mine});
        EXPECT_EQ(storedLine(1), "SITE: LEFT BREAST");
        EXPECT_EQ(storedLine(4), "GREY WHITE");
        EXPECT_EQ(shownBox(s, their), their.theirs) << "the screen shows what is stored";
        EXPECT_EQ(stored("DR_NAME"), QStringList{doctorAfter(their, my)});
        if (!their.box)
            EXPECT_EQ(stored("DR_PICK"), QStringList{"M. JOSHI"});

        const QStringList before = pdfs();
        s->Command1->click();   // PRINT
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(pdfs().size(), before.size() + 1);
        expectPageNames(pdfs().last(), "Referred by", doctorAfter(their, my));
        closeScreens();
    }
}

// The same box changed on both: refused naming what is stored now, nothing
// written, what was typed kept; SAVE again stores it.
TEST_F(DescBoxesOtherCounter, ABoxChangedOnBothRefusesNamingWhatIsStoredNow)
{
    for (const Box &b : BOXES) {
        SCOPED_TRACE(b.caption);
        exec("DELETE FROM PERG_DT");
        FRMGN *s = openOnVisit();
        s->MF3->setTextMatrix(5, 1, "END");
        storeThere(s, b);
        typeMine(s, b);
        responder.clear();
        s->Command2->click();   // SAVE
        expectRefusedFor(responder.messages, b);
        EXPECT_EQ(stored(b.column), QStringList{b.theirs}) << "nothing written";
        EXPECT_EQ(shownBox(s, b), b.mine) << "what was typed stays";
        responder.clear();
        s->Command2->click();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(stored(b.column), QStringList{b.mine});
        closeScreens();
    }
}

// What another counter stores on the report this screen saved and left as
// read, and where the page and the print rows show it.
struct StoredCase {
    const char *name;
    const char *there;    // the other counter's statement on reference 45
    const char *column;   // the print row's column that carries it
    const char *value;    // as stored there
};

const StoredCase STORED[] = {
    {"the doctor", "UPDATE PERG_DT SET DR_NAME = 'Dr. SUNIL', DR_PICK = 'SUNIL' WHERE REF_NO = 45", "DR_NAME",
     "Dr. SUNIL"},
    {"the specimen", "UPDATE PERG_DT SET SPECI = 'LEFT BREAST LUMP' WHERE REF_NO = 45", "SPECI", "LEFT BREAST LUMP"},
    {"a line", "UPDATE PERG_DT SET TEST_V = 'SITE: LEFT BREAST' WHERE REF_NO = 45 AND S_CODE = 1", "TEST_V",
     "SITE: LEFT BREAST"},
};

// This screen saved the report; another counter then stored the doctor, a
// box or a line on it; this screen, nothing typed since, prints or previews:
// the page and the print rows carry what is stored, and the screen shows it.
TEST_F(DescOtherCounter, APrintOfTheReportLeftAsReadCarriesWhatIsStoredNow)
{
    for (const StoredCase &c : STORED) {
        for (const bool preview : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (preview ? ", PRINT PREVIEW" : ", PRINT"));
            exec("DELETE FROM PERG_DT");
            FRMGN *s = openOnVisit();
            s->MF3->setTextMatrix(4, 2, "GREY WHITE");
            s->MF3->setTextMatrix(5, 1, "END");
            ASSERT_TRUE(s->saveReport(true)) << responder.messages.join('|').toStdString();
            {
                OtherConnection o(db::dataPath(), 5000);
                ASSERT_TRUE(o.exec(c.there));
            }
            const QStringList before = pdfs();
            responder.clear();
            (preview ? s->Command6 : s->Command1)->click();
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(pdfs().size(), before.size() + 1);
            const QString page = pdfText(pdfs().last(), true).all();
            EXPECT_TRUE(page.contains(c.value)) << page.toStdString();
            EXPECT_TRUE(page.contains("GREY WHITE")) << page.toStdString();
            EXPECT_EQ(storedColumn("PERG_DT", c.column).filter(c.value).size(), 1) << "stored as they stored it";
            QStringList printed;
            for (const db::Row &r : rows(QStringLiteral("SELECT DISTINCT TRIM(%1) FROM TEMPG_DT WHERE TRIM(%1) <> ''")
                                             .arg(QLatin1String(c.column))
                                             .toUtf8()
                                             .constData(),
                                         db::File::Print))
                printed << db::text(r[0]);
            EXPECT_TRUE(printed.contains(c.value)) << printed.join('|').toStdString();
            EXPECT_TRUE(QStringList({s->TXTDR->text(), s->TXTSPECI->text(), s->MF3->textMatrix(1, 2)}).contains(c.value))
                << "the screen shows what is stored";
            closeScreens();
        }
    }
}

// The report this screen saved was deleted on another counter since: SAVE,
// and PRINT that saves first, is refused, nothing written or printed, what was
// typed kept; SAVE again stores it as a new report.
TEST_F(DescOtherCounter, ASaveOfAReportDeletedThereIsRefusedAndWritesNothing)
{
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "PRINT" : "SAVE");
        exec("DELETE FROM PERG_DT");
        FRMGN *s = openOnVisit();
        s->MF3->setTextMatrix(1, 2, "LEFT BREAST");
        s->MF3->setTextMatrix(5, 1, "END");
        ASSERT_TRUE(s->saveReport(true)) << responder.messages.join('|').toStdString();
        {
            OtherConnection o(db::dataPath(), 5000);
            ASSERT_TRUE(o.exec("DELETE FROM PERG_DT WHERE REF_NO = 45"));
        }
        s->MF3->setTextMatrix(4, 2, "BENIGN");
        const QStringList before = pdfs();
        responder.clear();
        (print ? s->Command1 : s->Command2)->click();
        flushEvents();
        EXPECT_EQ(responder.messages,
                  QStringList{QStringLiteral("THIS REPORT WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS "
                                             "%1. THE SCREEN KEEPS WHAT YOU TYPED: SAVE AGAIN TO STORE IT AS A NEW "
                                             "REPORT.")
                                  .arg(print ? "SAVED OR PRINTED" : "SAVED")});
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PERG_DT").toInt(), 0) << "nothing written";
        EXPECT_EQ(pdfs(), before) << "nothing printed";
        EXPECT_EQ(s->MF3->textMatrix(1, 2), "LEFT BREAST") << "what was typed stays";
        EXPECT_EQ(s->MF3->textMatrix(4, 2), "BENIGN");
        responder.clear();
        s->Command2->click();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedLine(1), "LEFT BREAST");
        EXPECT_EQ(storedLine(4), "BENIGN");
        closeScreens();
    }
}

} // namespace
