// REPORT's F10 beside another bench's save of the same visit: each line is
// found by its own identity, never by a heading row the save writes before a
// test's first valued line (it carries that line's code less one) nor by a
// plain line of the test; the header boxes every row carries go through the
// same rule, and the page names the doctor as stored. What was typed here,
// over a blank line or a stored value, stays through the bill-changed reload.
#include "result_keys.h"
#include "results/report_doctor_pick.h"
#include "results/result_save.h"
#include "support/other_connection.h"
#include "support/render_pdf.h"

namespace {

// The one test billed in every case; its catalogue lines are replaced at the start of each case,
// so the grid rows depend on the case's plainLine.
const QString COUNT = "TOTAL AND DIFFERENTIAL COUNT";

// One value typed on the line of a description.
struct Typed {
    // A null line means nothing is typed: every loop over Typed values skips it, and the last
    // case's theirs uses this to have no other bench at all.
    const char *line = nullptr;
    const char *value = nullptr;
};

// One race between this screen's F10 and the other bench's save of the same visit, with the
// outcome expected for each line.
struct LineCase {
    const char *name;
    // When true, a SMEAR line is inserted at index 2 of the catalogue, after DIFFERENTIAL COUNT
    // and before NEUTROPHILS, so a line with no code sits between the heading and the first valued
    // line.
    bool plainLine;       // SMEAR, a line with no code, between the heading and NEUTROPHILS
    Typed theirs;         // the other bench's line
    Typed mine, mine2;    // typed here
    // False cases apply their save only after this screen stored its values, through
    // replaceSavedResults with the lines read at load.
    bool theirsFirst;     // their save lands before this F10; else after it, by the same rule
    bool billChanged;     // the bill's mobile corrected meanwhile: F10 told, the screen reloaded
    // Set only where both sides typed the same line; the message must then name it exactly once
    // with ": STORED NOW".
    const char *refused;  // the one line named (nullptr: both kept)
    // Used only by the last case: the value is stored and the visit reloaded, so the value typed
    // later overwrites a stored value instead of a blank.
    Typed before = {};    // stored here by F10 and the visit loaded again before the rest
};

// The first seven cases put theirs and mine on different lines and expect both kept. The "both the
// first line" cases give NEUTROPHILS to both sides and expect it refused, with LYMPHOCYTES as a
// second line of mine.
const LineCase LINE_CASES[] = {
    {"theirs the first line, mine the next", false, {"NEUTROPHILS", "60"}, {"LYMPHOCYTES", "30"}, {}, true, false,
     nullptr},
    {"theirs the next line, mine the first", false, {"LYMPHOCYTES", "30"}, {"NEUTROPHILS", "60"}, {}, true, false,
     nullptr},
    {"mine first, theirs the first line after", false, {"NEUTROPHILS", "60"}, {"LYMPHOCYTES", "30"}, {}, false,
     false, nullptr},
    {"mine first, theirs the next line after", false, {"LYMPHOCYTES", "30"}, {"NEUTROPHILS", "60"}, {}, false,
     false, nullptr},
    {"theirs the plain line, mine the first line", true, {"SMEAR", "ADEQUATE"}, {"NEUTROPHILS", "60"}, {}, true,
     false, nullptr},
    {"theirs the first line, mine the plain line", true, {"NEUTROPHILS", "60"}, {"SMEAR", "ADEQUATE"}, {}, true,
     false, nullptr},
    {"mine first, theirs the plain line after", true, {"SMEAR", "ADEQUATE"}, {"NEUTROPHILS", "60"}, {}, false,
     false, nullptr},
    {"both the first line", false, {"NEUTROPHILS", "60"}, {"NEUTROPHILS", "55"}, {"LYMPHOCYTES", "30"}, true,
     false, "NEUTROPHILS"},
    {"mine first, both the first line", false, {"NEUTROPHILS", "60"}, {"NEUTROPHILS", "55"}, {"LYMPHOCYTES", "30"},
     false, false, "NEUTROPHILS"},
    {"bill changed: theirs the first line, mine the next", false, {"NEUTROPHILS", "60"}, {"LYMPHOCYTES", "30"}, {},
     true, true, nullptr},
    {"bill changed: theirs the next line, mine the first", false, {"LYMPHOCYTES", "30"}, {"NEUTROPHILS", "60"}, {},
     true, true, nullptr},
    {"bill changed: theirs the plain line, mine the first line", true, {"SMEAR", "ADEQUATE"},
     {"NEUTROPHILS", "60"}, {}, true, true, nullptr},
    {"bill changed: both the first line", false, {"NEUTROPHILS", "60"}, {"NEUTROPHILS", "55"},
     {"LYMPHOCYTES", "30"}, true, true, "NEUTROPHILS"},
    // No other bench: mine a correction typed over a stored value.
    {"bill changed: mine typed over the stored first line", false, {}, {"NEUTROPHILS", "55"}, {}, true, true,
     nullptr, {"NEUTROPHILS", "60"}},
};

// Helpers that build and store the other bench's rows over the open screen and read back what
// PER_DT and the printed page hold.
class OtherBench : public ResultKeys {
protected:
    // Row 0 is never searched; the first row whose column 1, trimmed, equals the description wins,
    // and -1 means no such row.
    static int rowOf(FRMRP *s, const QString &description)
    {
        for (int r = 1; r < s->MF3->rows(); ++r)
            if (s->MF3->textMatrix(r, 1).trimmed() == description)
                return r;
        return -1;
    }
    // Rows whose TEST_V is a single space are filtered out, so a line with no value reads back as
    // an empty string.
    QString stored(const QString &ref, const QString &description)
    {
        return readBack::scalar(db::File::Data,
                                "SELECT TEST_V FROM PER_DT WHERE REF_NO = ? AND DESCRIPTION = ? AND TEST_V <> ' '",
                                {ref, description})
            .toString()
            .trimmed();
    }
    // What the other bench's save writes: the rows of this screen's grid
    // with its own values, laid over what is stored now as it read it.
    static std::vector<QVariantList> theirRows(FRMRP *s, const std::vector<Typed> &typed,
                                               const std::function<void(results::SavedHeader &)> &header = {})
    {
        // A copy of the screen's grid, so clearing and setting values here never touches the
        // screen.
        std::vector<results::GridLine> grid = s->gridLines();
        // Column 3 is emptied on every line, so their save carries only the values given in typed
        // and none typed on this screen.
        for (results::GridLine &g : grid)
            g[3] = QString();
        for (const Typed &t : typed)
            if (t.line)
                grid[size_t(rowOf(s, t.line) - 1)][3] = t.value;
        results::SavedHeader h = s->savedHeader();
        // Lets a header case change one field of the header before the rows are built.
        if (header)
            header(h);
        return results::buildSavedRows(grid, h);
    }
    // Their save landing on its own connection over a visit nothing was
    // stored for.
    static void storeThere(FRMRP *s, const std::vector<QVariantList> &rows)
    {
        // A second connection to the data file, so their save is written by a writer other than
        // the screen's.
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        // Deleting first makes their rows replace whatever is stored for this reference and bill.
        q.prepare("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ?");
        q.addBindValue(s->visit.refNo);
        q.addBindValue(s->visit.billNo);
        ASSERT_TRUE(q.exec());
        for (const QVariantList &r : rows) {
            // One placeholder per value: a row of 3 gives "?, " repeated twice plus "?". With no
            // column list, the row's order must match the table's columns.
            q.prepare("INSERT INTO PER_DT VALUES (" + QString("?, ").repeated(int(r.size()) - 1) + "?)");
            for (const QVariant &v : r)
                q.addBindValue(v);
            // ASSERT in a void helper ends only this helper; the calling test goes on and later
            // checks fail instead.
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    QString printed(FRMRP *s)
    {
        // The PDF count is taken before and after printAll, and exactly one new file is expected.
        const int before = int(rpt::printedPdfFiles().size());
        printAll(s);
        EXPECT_EQ(int(rpt::printedPdfFiles().size()), before + 1) << responder.messages.join('|').toStdString();
        // When no single new file appeared, an empty page is returned, so the page checks fail
        // without indexing a missing file.
        return rpt::printedPdfFiles().size() == before + 1 ? pdfText(rpt::printedPdfFiles().last(), true).all()
                                                              : QString();
    }
    // simplified() collapses the page's spacing, so a line laid out as "NEUTROPHILS    60  %"
    // matches "NEUTROPHILS 60".
    static bool printsLine(const QString &page, const QString &description, const QString &value)
    {
        for (const QString &line : page.split('\n'))
            if (line.simplified().startsWith(description + ' ' + value))
                return true;
        return false;
    }
};

TEST_F(OtherBench, EachLineIsFoundByItsOwnIdentity)
{
    descriptiveToPdf();
    for (const LineCase &c : LINE_CASES) {
        SCOPED_TRACE(c.name);
        // Each case starts with no screen open and no messages, so nothing said in one case is
        // counted in the next.
        closeScreens();
        responder.clear();
        std::vector<CatalogueLine> lines{{"TOTAL W.B.C. COUNT", "4000-11000", "cells/cumm", "N"},
                                         {"DIFFERENTIAL COUNT", " ", " ", "Y"},
                                         {"NEUTROPHILS", "40-75", "%", "N"},
                                         {"LYMPHOCYTES", "20-45", "%", "N"},
                                         {"EOSINOPHILS", "1-6", "%", "N"}};
        // Index 2 places SMEAR just before NEUTROPHILS.
        if (c.plainLine)
            lines.insert(lines.begin() + 2, {"SMEAR", " ", " ", " "});
        relineTest(COUNT, lines);
        const QString ref = billVisit({COUNT});
        FRMRP *s = loadByKeys(ref);
        ASSERT_GT(rowOf(s, "NEUTROPHILS"), 0);
        // A first F10 stores the earlier value, and the reload makes that value part of what the
        // screen read at load.
        if (c.before.line) {
            typeValue(s->MF3, rowOf(s, c.before.line), c.before.value);
            responder.clear();
            printed(s);
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(stored(ref, c.before.line), c.before.value);
            closeScreens();
            s = loadByKeys(ref);
            ASSERT_EQ(s->MF3->textMatrix(rowOf(s, c.before.line), 3).trimmed(), c.before.value);
        }
        // Snapshots of the lines shown and stored at load. The late-save branch passes them so
        // their save reads the visit as it was before this screen's F10.
        const std::vector<QVariantList> shownAtLoad = s->visit.linesShown, storedAtLoad = s->visit.linesStored;
        // Built before anything of mine is typed, so their rows carry their value alone.
        const std::vector<QVariantList> theirs = theirRows(s, {c.theirs});
        if (c.theirsFirst) {
            if (c.theirs.line)
                storeThere(s, theirs);
            // Correcting the bill's mobile makes this screen's next F10 report the bill as changed
            // and reload.
            if (c.billChanged)
                ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DMBN = '9123456780' WHERE BILL_NO = ?",
                                     {s->visit.billNo}));
        }
        // Mine is typed only after their save has landed, which is what makes the later F10 a
        // race.
        for (const Typed &t : {c.mine, c.mine2})
            if (t.line)
                typeValue(s->MF3, rowOf(s, t.line), t.value);
        responder.clear();
        // The first F10 only reports the changed bill; the checks show that the reload keeps typed
        // values and shows the stored ones.
        if (c.billChanged) {
            s->MF3->setFocus();
            key(Qt::Key_F10);
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith(results::BILL_CHANGED_START)) << responder.messages[0].toStdString();
            EXPECT_EQ(s->MF3->textMatrix(rowOf(s, c.mine.line), 3), c.mine.value) << "what was typed stays";
            if (!c.refused && c.theirs.line)
                EXPECT_EQ(s->MF3->textMatrix(rowOf(s, c.theirs.line), 3), c.theirs.value) << "what is stored shows";
            responder.clear();
        }
        // Both changed the same line and theirs landed first: F10 is refused and nothing is
        // written, until a second F10 stores what the screen shows.
        if (c.theirsFirst && c.refused) {
            s->MF3->setFocus();
            key(Qt::Key_F10);
            ASSERT_EQ(responder.messages.size(), 1);
            const QString told = responder.messages[0];
            EXPECT_TRUE(told.startsWith("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED")) << told.toStdString();
            // Each refused line takes its own line of the message: the name, then the value stored
            // now in quotes.
            EXPECT_TRUE(told.contains(QString("\n%1: STORED NOW \"%2\"\n").arg(c.refused, c.theirs.value)))
                << told.toStdString();
            EXPECT_EQ(told.count(": STORED NOW \""), 1) << "only the line both changed: " << told.toStdString();
            EXPECT_EQ(stored(ref, c.theirs.line), c.theirs.value) << "nothing written";
            EXPECT_EQ(stored(ref, c.mine2.line), "");
            EXPECT_EQ(s->MF3->textMatrix(rowOf(s, c.mine.line), 3), c.mine.value) << "what was typed stays";
            responder.clear();
            // Told, F10 again stores what the screen shows.
            const QString page = printed(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(stored(ref, c.mine.line), c.mine.value);
            EXPECT_EQ(stored(ref, c.mine2.line), c.mine2.value);
            EXPECT_TRUE(printsLine(page, c.mine.line, c.mine.value)) << page.toStdString();
            closeScreens();
            continue;
        }
        // Lines that differ: one F10 stores mine beside theirs, and both print.
        const QString page = printed(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        if (c.theirsFirst) {
            if (c.theirs.line) {
                EXPECT_EQ(stored(ref, c.theirs.line), c.theirs.value);
                EXPECT_TRUE(printsLine(page, c.theirs.line, c.theirs.value)) << page.toStdString();
            }
            EXPECT_EQ(stored(ref, c.mine.line), c.mine.value);
            EXPECT_TRUE(printsLine(page, c.mine.line, c.mine.value)) << page.toStdString();
        } else {
            // Their save, read before this one, lands after it by the same rule.
            results::ResultLinesLaid laid;
            const results::ResultLinesRead read{&shownAtLoad, &storedAtLoad, &laid};
            QString error;
            const bool saved = results::replaceSavedResults(s->visit.refNo, s->visit.billNo, theirs, {}, &error,
                                                            s->visit.billDate, s->visit.billId, {}, read);
            // Here the stored-now value in their refusal is mine, since mine landed first.
            if (c.refused) {
                EXPECT_FALSE(saved);
                EXPECT_TRUE(error.contains(QString("\n%1: STORED NOW \"%2\"\n").arg(c.refused, c.mine.value)))
                    << error.toStdString();
                EXPECT_EQ(error.count(": STORED NOW \""), 1) << error.toStdString();
                EXPECT_EQ(stored(ref, c.mine.line), c.mine.value);
                EXPECT_EQ(stored(ref, c.mine2.line), c.mine2.value);
                closeScreens();
                continue;
            }
            EXPECT_TRUE(saved) << error.toStdString();
            if (!saved)
                continue;
            EXPECT_EQ(stored(ref, c.theirs.line), c.theirs.value);
            EXPECT_EQ(stored(ref, c.mine.line), c.mine.value);
        }
        // What is stored loads: each value on its line, nothing on the others.
        closeScreens();
        s = loadByKeys(ref);
        // After a reload, each line shows only the value meant for it. EOSINOPHILS is never typed
        // and must stay empty; a null field converts to an empty string and matches no line.
        for (const char *line : {"NEUTROPHILS", "LYMPHOCYTES", "EOSINOPHILS"}) {
            const QString want = line == QString(c.theirs.line)    ? c.theirs.value
                                 : line == QString(c.mine.line)   ? c.mine.value
                                 : line == QString(c.before.line) ? c.before.value
                                                                  : "";
            EXPECT_EQ(s->MF3->textMatrix(rowOf(s, line), 3).trimmed(), want) << line;
        }
        closeScreens();
    }
}

// A header box changed on the other bench's save, another box (or the same)
// changed here.
enum class Box { Investigation, Age, Specimen, Doctor };

struct HeaderCase {
    const char *name;
    // An index into a saved row, checked against the results::AT_* values and used with
    // PER_DT_COLUMNS to read the stored column.
    int theirAt;              // the box of their save (its place in a saved row)
    const char *theirValue;
    Box mine;
    const char *myValue;
    const char *refused;      // the box named (nullptr: both kept)
    // The page is searched for this text only when it is set.
    const char *printed;      // on the page printed after (nullptr: the box prints nowhere)
    // My box stored by an F10 before their save, and then left as that
    // save read it: theirs is kept, nothing refused.
    bool mineSavedFirst = false;
};

// The cases change different boxes on each side, except the doctor case (both sides, refused) and
// the specimen saved first, where their value is expected to win.
const HeaderCase HEADER_CASES[] = {
    {"their doctor, my investigation", results::AT_DR_NAME, "DR. M. JOSHI", Box::Investigation, "ROUTINE", nullptr,
     "DR. M. JOSHI"},
    {"their specimen, my age", results::AT_SPECI, "EDTA BLOOD", Box::Age, "46", nullptr, "46 Yrs"},
    {"their age, my specimen", results::AT_AGE, "50", Box::Specimen, "SERUM", nullptr, "50 Yrs"},
    {"their doctor, my doctor", results::AT_DR_NAME, "DR. M. JOSHI", Box::Doctor, "DR. A. K. SHARMA",
     "DOCTOR (TO)", "DR. A. K. SHARMA"},
    {"my specimen saved, then theirs", results::AT_SPECI, "EDTA BLOOD", Box::Specimen, "SERUM", nullptr, nullptr,
     true},
};

TEST_F(OtherBench, HeaderBoxesKeepWhatTheOtherBenchStored)
{
    descriptiveToPdf();
    for (const HeaderCase &c : HEADER_CASES) {
        SCOPED_TRACE(c.name);
        closeScreens();
        responder.clear();
        const QString ref = billVisit({COUNT});
        FRMRP *s = loadByKeys(ref);
        QString column;
        // Besides filling the box, it records the PER_DT column that the box is stored in, for the
        // checks after the save.
        auto typeMine = [&] {
            switch (c.mine) {
            case Box::Investigation:
                s->TXTINV->setText(c.myValue);
                column = "INV";
                break;
            case Box::Age:
                s->txtage->setText(c.myValue);
                column = "AGE";
                break;
            case Box::Specimen:
                s->TXTSPECI->setText(c.myValue);
                column = "SPECI";
                break;
            case Box::Doctor:
                // The doctor text is set on the pick, and showDoctorText shows it in TXTDR.
                s->doctorPick->DR_TEXT = c.myValue;
                s->doctorPick->showDoctorText();
                column = "DR_NAME";
                break;
            }
        };
        // My specimen is stored first together with NEUTROPHILS 60, so their rows, which carry the
        // same line, differ from what is stored only in their specimen.
        if (c.mineSavedFirst) {
            // Saved with the line their save then reads.
            typeMine();
            typeValue(s->MF3, rowOf(s, "NEUTROPHILS"), "60");
            printed(s);
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            responder.clear();
        }
        // Their rows carry NEUTROPHILS 60 and one header field replaced, picked by its index in
        // the saved row.
        storeThere(s, theirRows(s, {{"NEUTROPHILS", "60"}}, [&c](results::SavedHeader &h) {
                       switch (c.theirAt) {
                       case results::AT_DR_NAME: h.doctor = c.theirValue; break;
                       case results::AT_SPECI: h.SPECI = c.theirValue; break;
                       case results::AT_AGE: h.age = c.theirValue; break;
                       default: break;
                       }
                   }));
        // A line their save does not touch, typed here after their save, so both value lines must
        // end up stored.
        typeValue(s->MF3, rowOf(s, "LYMPHOCYTES"), "30");
        if (!c.mineSavedFirst)
            typeMine();
        const QString theirColumn = results::PER_DT_COLUMNS()[c.theirAt];
        // DISTINCT TRIM over every row of the reference: a one-element list means every row
        // carries the same header value.
        auto storedOnEveryRow = [&ref](const QString &col) {
            QStringList out;
            for (const auto &r : readBack::rows(db::File::Data, "SELECT DISTINCT TRIM(" + col
                                                                    + ") FROM PER_DT WHERE REF_NO = ?",
                                                {ref}))
                out << r[0].toString();
            return out;
        };
        responder.clear();
        // Only the doctor case is refused. Its message names DOCTOR (TO), and the box keeps what
        // was typed here.
        if (c.refused) {
            s->MF3->setFocus();
            key(Qt::Key_F10);
            ASSERT_EQ(responder.messages.size(), 1);
            const QString told = responder.messages[0];
            EXPECT_TRUE(told.contains(QString("\n%1: STORED NOW \"%2\"\n").arg(c.refused, c.theirValue)))
                << told.toStdString();
            EXPECT_EQ(told.count(": STORED NOW \""), 1) << told.toStdString();
            EXPECT_EQ(storedOnEveryRow(theirColumn), QStringList{c.theirValue}) << "nothing written";
            EXPECT_EQ(s->TXTDR->text(), c.myValue) << "what was typed stays";
            responder.clear();
            // Told, F10 again stores what the screen shows.
            const QString page = printed(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedOnEveryRow(column), QStringList{c.myValue});
            EXPECT_TRUE(page.contains(c.printed)) << page.toStdString();
        } else {
            const QString page = printed(s);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedOnEveryRow(theirColumn), QStringList{c.theirValue});
            // When mine was saved first, their later save of the same column wins, so the specimen
            // column holds their value.
            EXPECT_EQ(storedOnEveryRow(column), QStringList{c.mineSavedFirst ? c.theirValue : c.myValue});
            EXPECT_EQ(stored(ref, "NEUTROPHILS"), "60");
            EXPECT_EQ(stored(ref, "LYMPHOCYTES"), "30");
            if (c.printed)
                EXPECT_TRUE(page.contains(c.printed)) << page.toStdString();
            if (c.mineSavedFirst)
                EXPECT_EQ(s->TXTSPECI->text().trimmed(), c.theirValue) << "the screen shows what is stored";
            // The doctor box shows their doctor exactly when their save changed the doctor, and
            // otherwise does not.
            EXPECT_EQ(s->TXTDR->text().trimmed() == "DR. M. JOSHI", c.theirAt == results::AT_DR_NAME)
                << "the screen shows the doctor as stored";
        }
        closeScreens();
    }
}

} // namespace
