// REPORT's F10 on a visit whose results another counter stored, on its own
// connection, between this screen's load and its save: a line left as read
// keeps what is stored now (and the page prints it), a line typed here is
// stored, the same line changed on both refuses the save naming what is
// stored now, nothing written, what was typed kept.
#include "result_keys.h"
#include "settings/notes_window.h"
#include "support/other_connection.h"
#include "support/render_pdf.h"

namespace {

// What the other counter stores on HAEMOGLOBIN (or, `onSugar`, on the sugar).
enum class There { Stores, Clears, Nothing };

struct Case {
    const char *name;
    const char *before;   // HAEMOGLOBIN saved here before the load ("" none)
    There there;
    const char *theirs;   // their value
    bool onSugar;         // their change is on the sugar line
    const char *hb;       // typed here on HAEMOGLOBIN (nullptr: left as read)
    const char *sugar;    // typed here on the sugar (nullptr: left as read)
    // Expected: refused (naming `storedHb`), the stored values, the screen's.
    bool refused;
    const char *storedHb;     // "" none
    const char *storedSugar;  // "" none
    const char *shownHb;
    // Note line 1: stored there (nullptr: the notes left alone), typed here
    // (nullptr: left as read), and stored after this save (or its refusal).
    const char *theirNote = nullptr;
    const char *myNote = nullptr;
    const char *storedNote = nullptr;
};

const Case CASES[] = {
    {"their line, mine another", "", There::Stores, "14.2", false, nullptr, "95", false, "14.2", "95", "14.2"},
    {"their correction, mine another", "12.0", There::Stores, "14.2", false, nullptr, "97", false, "14.2", "97", "14.2"},
    {"their clearing, mine another", "12.0", There::Clears, "", false, nullptr, "97", false, "", "97", ""},
    {"mine a correction, theirs another", "12.0", There::Stores, "97", true, "14.2", nullptr, false, "14.2", "97",
     "14.2"},
    {"the same line, two values", "", There::Stores, "14.2", false, "13.0", "95", true, "14.2", "", "13.0"},
    {"the same line, one value", "", There::Stores, "14.2", false, "14.2", nullptr, false, "14.2", "", "14.2"},
    {"their note, mine a result", "", There::Nothing, "", false, "14.2", nullptr, false, "14.2", "", "14.2",
     "FASTING 12 HOURS", nullptr, "FASTING 12 HOURS"},
    {"the same note line, two texts", "", There::Nothing, "", false, "14.2", "95", true, "", "", "14.2",
     "FASTING 12 HOURS", "NOT FASTING", "FASTING 12 HOURS"},
};

class OtherCounterResults : public ResultKeys {
protected:
    QString stored(const QString &ref, const char *code)
    {
        return readBack::scalar(db::File::Data, "SELECT TEST_V FROM PER_DT WHERE REF_NO = ? AND TRIM(S_TYPE) = ?",
                          {ref, code})
            .toString()
            .trimmed();
    }
    QString storedNote(const QString &ref)
    {
        QString err;
        const QVariant v = db::scalar(db::File::Data, "SELECT DNT1 FROM DNOTE_PER WHERE DREF = ?", {ref}, &err);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        return v.toString().trimmed();
    }
    static QString shownNote() { return FRMNT::readFor(FRMRP::notesOwner())[0].trimmed(); }
    // The other counter's save of one line, on its own connection.
    static void storeThere(FRMRP *s, int row, const QString &description, const QString &code, const Case &c)
    {
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        if (c.theirNote) {
            q.prepare("DELETE FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?");
            q.addBindValue(QString::number(s->visit.refNo));
            q.addBindValue(s->visit.billNo);
            ASSERT_TRUE(q.exec());
            q.prepare("INSERT INTO DNOTE_PER VALUES (?, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ?, ?)");
            q.addBindValue(QString(c.theirNote));
            q.addBindValue(QString::number(s->visit.refNo));
            q.addBindValue(s->visit.billNo);
            ASSERT_TRUE(q.exec());
        }
        if (c.there == There::Nothing)
            return;
        if (c.there == There::Clears) {
            q.prepare("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND TRIM(S_TYPE) = ?");
            q.addBindValue(s->visit.refNo);
            q.addBindValue(s->visit.billNo);
            q.addBindValue(code);
            ASSERT_TRUE(q.exec());
            return;
        }
        q.prepare("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND TRIM(S_TYPE) = ?");
        q.addBindValue(s->visit.refNo);
        q.addBindValue(s->visit.billNo);
        q.addBindValue(code);
        ASSERT_TRUE(q.exec());
        q.prepare("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, DESCRIPTION, TEST_V, SL, T_CODE, S_TYPE, TS_CODE, "
                  "BILL_NO, D_BL_YN, DMETHOD) VALUES (?, ?, 'RAVI KUMAR', ?, ?, ?, ?, ?, ?, ?, '0', ?)");
        for (const QVariant &v : QVariantList{s->visit.refNo, db::isoDate(s->visit.billDate), description,
                                              QString(c.theirs), row, s->MF3->textMatrix(row, 10).toInt(), code,
                                              s->MF3->textMatrix(row, 8), s->visit.billNo,
                                              s->MF3->textMatrix(row, 2)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    // F10, every test ticked, DESCRIPTIVE to a PDF: the printed text.
    QString printed(FRMRP *s)
    {
        const int before = int(rpt::printedPdfFiles().size());
        printAll(s);
        EXPECT_EQ(int(rpt::printedPdfFiles().size()), before + 1);
        return rpt::printedPdfFiles().isEmpty() ? QString() : pdfText(rpt::printedPdfFiles().last(), true).all();
    }
    static QString printedLine(const QString &printed, const QString &description)
    {
        for (const QString &line : printed.split('\n'))
            if (line.simplified().startsWith(description + ' '))
                return line.simplified();
        return {};
    }
};

TEST_F(OtherCounterResults, ALineLeftAsReadKeepsWhatTheOtherCounterStored)
{
    descriptiveToPdf();
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        const QString ref = billByKeys(responder, {.title = "Mr. ",
                                                   .name = "RAVI KUMAR",
                                                   .age = "45",
                                                   .unit = "Yrs./M",
                                                   .mobile = "9876543210",
                                                   .tests = {"HAEMOGLOBIN", "BLOOD SUGAR FASTING"}});
        responder.clear();
        FRMRP *s = loadByKeys(ref);
        if (*c.before) {
            typeValue(s->MF3, resultRow(s->MF3, "NHB"), c.before);
            printed(s);
            closeScreens();
            s = loadByKeys(ref);   // this counter's load: the saved value on it
        }
        const int hb = resultRow(s->MF3, "NHB");
        const int sugar = resultRow(s->MF3, "N");
        ASSERT_GT(hb, 0);
        ASSERT_GT(sugar, 0);
        if (c.onSugar)
            storeThere(s, sugar, "BLOOD SUGAR (FASTING)", "N", c);
        else
            storeThere(s, hb, "HAEMOGLOBIN", "NHB", c);
        if (c.hb)
            typeValue(s->MF3, hb, c.hb);
        if (c.sugar)
            typeValue(s->MF3, sugar, c.sugar);
        if (c.myNote) {
            NoteLines notes = FRMNT::readFor(FRMRP::notesOwner());
            notes[0] = c.myNote;
            FRMNT::fillFor(FRMRP::notesOwner(), notes);
        }
        responder.clear();
        if (c.refused) {
            s->MF3->setFocus();
            key(Qt::Key_F10);
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED"));
            const QString named = c.myNote ? QString("\nNOTE LINE 1: STORED NOW \"%1\"\n").arg(c.theirNote)
                                           : QString("\nHAEMOGLOBIN: STORED NOW \"%1\"\n").arg(c.storedHb);
            EXPECT_TRUE(responder.messages[0].contains(named)) << responder.messages[0].toStdString();
            if (c.myNote) {
                EXPECT_EQ(storedNote(ref), c.storedNote);
                EXPECT_EQ(shownNote(), c.myNote) << "what was typed stays";
            }
            EXPECT_EQ(stored(ref, "NHB"), c.storedHb);
            EXPECT_EQ(stored(ref, "N"), c.storedSugar) << "nothing written";
            EXPECT_EQ(s->MF3->textMatrix(hb, 3), c.shownHb) << "what was typed stays";
            EXPECT_EQ(s->MF3->textMatrix(sugar, 3), c.sugar);
            // Told, F10 again stores what the screen shows.
            responder.clear();
            const QString page = printed(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(ref, "NHB"), c.hb);
            EXPECT_EQ(stored(ref, "N"), c.sugar);
            if (c.myNote)
                EXPECT_EQ(storedNote(ref), c.myNote);
            EXPECT_EQ(printedLine(page, "HAEMOGLOBIN"), QString("HAEMOGLOBIN %1 gm/dl 13-17").arg(c.hb));
        } else {
            const QString page = printed(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(ref, "NHB"), c.storedHb);
            EXPECT_EQ(stored(ref, "N"), c.storedSugar);
            EXPECT_EQ(s->MF3->textMatrix(hb, 3), c.shownHb) << "the screen shows what is stored";
            if (c.theirNote) {
                EXPECT_EQ(storedNote(ref), c.storedNote);
                EXPECT_EQ(shownNote(), c.storedNote) << "the notes show what is stored";
            }
            EXPECT_EQ(printedLine(page, "HAEMOGLOBIN"),
                      *c.storedHb ? QString("HAEMOGLOBIN %1 gm/dl 13-17").arg(c.storedHb) : QString())
                << page.toStdString();
        }
        closeScreens();
    }
}

// This screen printed the visit (its results saved); another counter then
// stored a correction of a line and a line this screen left empty; this
// screen, nothing typed since, prints by F10 or previews by F11: the page
// carries what is stored, and so does the screen.
TEST_F(OtherCounterResults, APrintOfResultsLeftAsReadCarriesWhatIsStoredNow)
{
    descriptiveToPdf();
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "F11" : "F10");
        const QString ref = billByKeys(responder, {.title = "Mr. ",
                                                   .name = "RAVI KUMAR",
                                                   .age = "45",
                                                   .unit = "Yrs./M",
                                                   .mobile = "9876543210",
                                                   .tests = {"HAEMOGLOBIN", "BLOOD SUGAR FASTING"}});
        responder.clear();
        FRMRP *s = loadByKeys(ref);
        const int hb = resultRow(s->MF3, "NHB");
        const int sugar = resultRow(s->MF3, "N");
        ASSERT_GT(hb, 0);
        ASSERT_GT(sugar, 0);
        typeValue(s->MF3, hb, "12.0");
        printed(s);
        ASSERT_EQ(stored(ref, "NHB"), "12.0");
        storeThere(s, hb, "HAEMOGLOBIN", "NHB", {"", "", There::Stores, "14.2"});
        storeThere(s, sugar, "BLOOD SUGAR (FASTING)", "N", {"", "", There::Stores, "95"});
        responder.clear();
        QString page;
        if (preview) {
            const int before = int(rpt::printedPdfFiles().size());
            previewByF11(s, everyTest);
            ASSERT_EQ(int(rpt::printedPdfFiles().size()), before + 1);
            page = pdfText(rpt::printedPdfFiles().last(), true).all();
        } else {
            page = printed(s);
        }
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(printedLine(page, "HAEMOGLOBIN"), "HAEMOGLOBIN 14.2 gm/dl 13-17") << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression("BLOOD SUGAR \\(FASTING\\)\\s+95\\s"))) << page.toStdString();
        EXPECT_EQ(stored(ref, "NHB"), "14.2");
        EXPECT_EQ(stored(ref, "N"), "95");
        EXPECT_EQ(s->MF3->textMatrix(hb, 3), "14.2") << "the screen shows what is stored";
        EXPECT_EQ(s->MF3->textMatrix(sugar, 3), "95");
        closeScreens();
    }
}

} // namespace
