// SAVE and SAVEP: the rows a report becomes, refusals, replacing a report,
// and failures that leave the tables as they were.
#include "desc_fixture.h"
#include "support/render_pdf.h"
#include "support/text_report_saves.h"
#include "textreports/descriptive_print.h"
#include "textreports/descriptive_report.h"
#include "common/patient_header.h"
#include "layouts/report_names.h"

#include <tuple>

using namespace textreports;

namespace {

// Every test that calls this starts from reference 45 on today's date, and the name and doctor
// carry apostrophes so each save has to keep quotes as typed; callers overwrite only the fields
// their case needs.
DescReport report(std::initializer_list<DescLine> lines)
{
    DescReport r;
    r.refNo = "45";
    // The dd/MM/yyyy text is the form the reloads compare with, as in loadDescReport(45, "FNAC",
    // QDate::currentDate()).
    r.recDate = QDate::currentDate().toString("dd/MM/yyyy");
    r.title = "Mr. ";
    r.name = "RAVI D'SOUZA";
    r.age = "40";
    r.unitSex = "Yrs./M";
    r.specimen = "PUS";
    r.inv = "FNAC";
    r.doctor = "Dr. O'NEIL";
    r.heading = "FINDINGS:";
    r.testName = "FNAC";
    r.pickedDoctor = "O'NEIL";
    r.lines = lines;
    return r;
}

// Gathers one column of every row as text, in row order, so a whole column can be checked against
// an expected list in one comparison.
QStringList column(const rpt::RowSet &rows, const char *name)
{
    QStringList out;
    for (int i = 0; i < rows.size(); ++i)
        out << rows.value(i, name).toString();
    return out;
}

} // namespace

// Each case goes through the same path: buildPrintRows, SAVE into the print table TEMPG_DT, then
// saveDescAsTyped into PERG_DT, which is read back in S_CODE order.
TEST_F(DescTest, PrintRowsAndSavedRowsFollowTheGrid)
{
    struct Case {
        const char *what;
        std::vector<DescLine> lines;
        // With 1 the rows end with a "------End of Report------" row; with 0 they do not, as the
        // third case shows (only the heading and "A").
        int D_END_RPT;
        QStringList names;      // TEMPG_DT TEST_NAME
        QStringList values;     // TEMPG_DT TEST_V
        QStringList codes;      // TEMPG_DT S_CODE
        QStringList saved;      // PERG_DT TEST_V in S_CODE order
    };
    // Second case traced: "  Cells'  " loses only its trailing blanks; a value without a unit
    // gains one trailing blank ("many "), while "5.2" with unit "mg/dl" becomes "5.2 mg/dl"; " end
    // " still ends the report, so "after" never appears. The heading row and the first line both
    // have S_CODE 1, and the end row takes the next code, 6. In PERG_DT the blank line is stored
    // as " " and the all-blank value "   " as "".
    const Case cases[] = {
        {"END on line 1", {{"END", "x"}, {"A", "1"}}, 1, {"FINDINGS:", " "}, {" ", "------End of Report------"},
         {"1", "1"}, {}},
        {"END on line 6, a blank line, value with and without unit, quotes",
         {{"  Cells'  ", "many", "", "", "", ""},
          {"Sugar", "5.2", "", "", "mg/dl", ""},
          {"", "", "", "", "", ""},
          {"Note", "it's fine ", "", "", "", ""},
          {"Blanks", "   ", "", "", "", ""},
          {" end ", "", "", "", "", ""},
          {"after", "x", "", "", "", ""}},
         1,
         {"FINDINGS:", "  Cells'", "Sugar", " ", "Note", "Blanks", " "},
         {" ", "many ", "5.2 mg/dl", "", "it's fine ", "", "------End of Report------"},
         {"1", "1", "2", "3", "4", "5", "6"},
         {"many", "5.2", " ", "it's fine", ""}},
        {"no end line when D_END_RPT is 0", {{"A", "1"}, {"END", ""}}, 0, {"FINDINGS:", "A"}, {" ", "1 "}, {"1", "1"},
         {"1"}},
        {"END in other letter case is a line", {{"eNd", "v"}}, 1, {}, {}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The report is built empty and then given the case's lines, because each case holds its
        // lines in a vector rather than an initializer list.
        DescReport r = report({});
        r.lines = c.lines;
        const rpt::RowSet rows = buildPrintRows(r, c.D_END_RPT);
        // An empty names list marks the "eNd" case; it only checks that a marker in another letter
        // case is kept as an ordinary line.
        if (c.names.isEmpty()) {
            // 24-line rule without a marker: the heading and every line.
            EXPECT_EQ(rows.size(), 2);
            EXPECT_EQ(rows.value(1, "TEST_NAME").toString(), "eNd");
            continue;
        }
        EXPECT_EQ(column(rows, "TEST_NAME"), c.names);
        EXPECT_EQ(column(rows, "TEST_V"), c.values);
        EXPECT_EQ(column(rows, "S_CODE"), c.codes);
        EXPECT_EQ(rows.value(0, "PAT_NAME").toString(), "Mr. RAVI D'SOUZA");
        EXPECT_EQ(rows.value(0, "PAT_AGE").toString(), "40 Yrs./M");
        // SAVE reports its failure through the error text, which is printed if the assertion
        // fails.
        QString error;
        ASSERT_TRUE(SAVE(rows, &error)) << error.toStdString();
        // The table holds exactly this case's rows on every pass, so SAVE leaves no rows from the
        // earlier cases behind.
        EXPECT_EQ(readBack::rows(db::File::Print, "SELECT * FROM TEMPG_DT").size(), size_t(rows.size()));
        QString message;
        // Each case saves the same reference, test and date; the comparison below proves that only
        // this case's lines remain in PERG_DT.
        ASSERT_EQ(saveDescAsTyped(r, &message), DescSaved::Saved) << message.toStdString();
        QStringList saved;
        for (const auto &row : rows_("SELECT TEST_V FROM PERG_DT ORDER BY S_CODE"))
            saved << db::text(row[0]);
        EXPECT_EQ(saved, c.saved);
    }
    // Quotes of the header are stored as typed.
    const auto header = rows_("SELECT DR_NAME, DR_PICK, P_NAME FROM PERG_DT");
    ASSERT_FALSE(header.empty());
    EXPECT_EQ(db::text(header[0][0]), "Dr. O'NEIL");
    EXPECT_EQ(db::text(header[0][1]), "O'NEIL");
    EXPECT_EQ(db::text(header[0][2]), "RAVI D'SOUZA");
}

TEST_F(DescTest, ResaveReplacesAndRefusalsChangeNothing)
{
    // The sixth field of each line is its marker; the read-back below finds "GHP" and "GHA" in
    // S_TYPE.
    DescReport r = report({{"A", "1", "", "", "", "GHP"}, {"B", "2", "", "", "", "GHA"}, {"END", ""}});
    QString message;
    ASSERT_EQ(saveDescAsTyped(r, &message), DescSaved::Saved);
    // "045" must count as the same visit: the read-back finds REF_NO stored as the number 45 and
    // two rows, not four.
    r.refNo = "045";   // the same visit
    r.lines[0].value = "9";
    ASSERT_EQ(saveDescAsTyped(r, &message), DescSaved::Saved);
    const auto saved = rows_("SELECT REF_NO, TEST_V, S_TYPE FROM PERG_DT ORDER BY S_CODE");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0][0].toLongLong(), 45);
    EXPECT_EQ(db::text(saved[0][1]), "9");
    EXPECT_EQ(db::text(saved[0][2]), "GHP");
    EXPECT_EQ(db::text(saved[1][2]), "GHA");

    // The two refusals differ in what is blank; each returns Refused with its own message and
    // writes nothing. The changed value of noName is checked below to be absent, with the first
    // line still "9".
    DescReport noRef = r;
    noRef.refNo = " ";
    EXPECT_EQ(saveDescAsTyped(noRef, &message), DescSaved::Refused);
    EXPECT_EQ(message, "REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
    DescReport noName = r;
    noName.name = "  ";
    noName.lines[0].value = "changed";
    EXPECT_EQ(saveDescAsTyped(noName, &message), DescSaved::Refused);
    EXPECT_EQ(message, "NAME IS NOT MENTIONED ");
    EXPECT_EQ(rows_("SELECT TEST_V FROM PERG_DT ORDER BY S_CODE").size(), 2u);
    EXPECT_EQ(db::text(rows_("SELECT TEST_V FROM PERG_DT ORDER BY S_CODE")[0][0]), "9");

    // The reload gives the markers back as their text.
    const auto back = loadDescReport(45, "FNAC", QDate::currentDate(), &message);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->lines.size(), 2u);
    EXPECT_EQ(back->lines[0].marker, "GHP");
    EXPECT_EQ(back->pickedDoctor, "O'NEIL");
}

// FNAC and PAP SMEAR on one visit: saving FNAC again replaces FNAC's
// report only; PAP SMEAR's stays as it was saved.
TEST_F(DescTest, ResavingOneTestKeepsTheVisitsOtherReport)
{
    DescReport pap = report({{"ADEQUACY", "SATISFACTORY"}, {"END", ""}});
    pap.testName = "PAP SMEAR";
    pap.inv = "PAP SMEAR";
    DescReport fnac = report({{"CYTOLOGY", "BENIGN"}, {"END", ""}});
    QString message;
    ASSERT_EQ(saveDescAsTyped(pap, &message), DescSaved::Saved) << message.toStdString();
    ASSERT_EQ(saveDescAsTyped(fnac, &message), DescSaved::Saved) << message.toStdString();
    fnac.lines[0].value = "REACTIVE";
    ASSERT_EQ(saveDescAsTyped(fnac, &message), DescSaved::Saved) << message.toStdString();
    const auto saved = rows_("SELECT PAD, TEST_V FROM PERG_DT ORDER BY PAD, S_CODE");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(db::text(saved[0][0]), "FNAC");
    EXPECT_EQ(db::text(saved[0][1]), "REACTIVE");
    EXPECT_EQ(db::text(saved[1][0]), "PAP SMEAR");
    EXPECT_EQ(db::text(saved[1][1]), "SATISFACTORY");
    // The PAP SMEAR reload has only its own one line, none of the FNAC lines saved after it.
    const auto back = loadDescReport(45, "PAP SMEAR", QDate::currentDate(), &message);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->lines.size(), 1u);
}

TEST_F(DescTest, OneReferenceOnTwoDaysLoadsEachDaysBillAndReport)
{
    const QDate day1 = QDate::currentDate().addDays(-2);
    const QDate day2 = QDate::currentDate().addDays(-1);
    // With D_REF_DT set, a reference is looked up together with the date, so the same reference on
    // two days finds two different bills.
    settings().D_REF_DT = 1;
    bill(201, day1, "7", 77, "FIRST PATIENT");
    // The bill is stored with reference "007", yet findBillLine(7, ...) finds it, so stored
    // references are matched as numbers.
    bill(202, day2, "007", 77, "SECOND PATIENT");
    QString error;
    EXPECT_EQ(findBillLine(7, "77", day1, &error)->name, "FIRST PATIENT");
    EXPECT_EQ(findBillLine(7, "77", day2, &error)->name, "SECOND PATIENT");
    // A date with no bill of its own gives the newest bill on or before it; a date before the
    // first bill gives none.
    EXPECT_EQ(findBillLine(7, "77", QDate::currentDate(), &error)->name, "SECOND PATIENT");   // newest before
    EXPECT_FALSE(findBillLine(7, "77", day1.addDays(-1), &error));
    EXPECT_FALSE(findBillLine(7, "12", day1, &error));
    // A bill that is not found is not an error: the error text stays empty.
    EXPECT_TRUE(error.isEmpty());

    DescReport first = report({{"A", "one"}});
    first.refNo = "7";
    first.recDate = day1.toString("dd/MM/yyyy");
    first.name = "FIRST PATIENT";
    DescReport second = report({{"A", "two"}});
    second.refNo = "7";
    second.recDate = day2.toString("dd/MM/yyyy");
    second.name = "SECOND PATIENT";
    QString message;
    ASSERT_EQ(saveDescAsTyped(first, &message), DescSaved::Saved);
    ASSERT_EQ(saveDescAsTyped(second, &message), DescSaved::Saved);

    // On the screen: each reporting date loads its own.
    FRMGN *s = open();
    // The date is set before the reference because Enter in the reference box loads the visit for
    // whatever date is shown; events are flushed before the name and first grid value are checked.
    for (const auto &[day, name, value] : {std::tuple{day1, "FIRST PATIENT", "one"},
                                           std::tuple{day2, "SECOND PATIENT", "two"}}) {
        s->TXTRDT->setText(day.toString("dd/MM/yyyy"));
        s->TXTREF->setFocus();
        s->TXTREF->setText("7");
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_EQ(s->txtname->text(), name);
        EXPECT_EQ(s->MF3->textMatrix(1, 2), value);
    }
}

// Each GHA line gets an estimate worked from the nearest GHP value above it. Values outside the
// table's range (3.9, 13) and text ("NIL") give an empty estimate, and the old GHA text is
// replaced. Lines with no marker pass through unchanged.
TEST_F(DescTest, EstimatedAverageGlucoseByTable)
{
    const struct {
        const char *hba1c;
        const char *estimate;
    } cases[] = {{"4", "54.4"}, {"6", "115.71"}, {"7.5", "159.38"}, {"10", "250."}, {"3.9", ""}, {"13", ""},
                 {"NIL", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hba1c);
        const auto v = glchValues({"x", c.hba1c, "old", "y"}, {" ", "GHP", "GHA", ""});
        EXPECT_EQ(v[1], c.hba1c);
        EXPECT_EQ(v[2], c.estimate);
        EXPECT_EQ(v[3], "y");
    }
    // A GHA line without a GHP line above it stays empty.
    EXPECT_EQ(glchValues({"180", "7"}, {"GHA", "GHP"})[0], "");
    // Each GHA line takes the nearest GHP above it.
    const auto two = glchValues({"4", "", "13", ""}, {"GHP", "GHA", "GHP", "GHA"});
    EXPECT_EQ(two[1], "54.4");
    EXPECT_EQ(two[3], "");
}

TEST_F(DescTest, PrintRoutesByModePaperAndBackground)
{
    // Only the exact mode "D" previews on the layout; lower case "d" and "D " with a trailing
    // blank do not.
    for (const char *mode : {"D", "d", "D "})
        EXPECT_EQ(previewsOnLayout(mode), QString(mode) == "D") << mode;
    const struct {
        int type, bg;
        const char *name;
    } names[] = {{0, 0, "REPORT15_G"}, {0, 1, "REPORT15_G_BG"}, {2, 0, "REPORT6_G"}, {-1, 5, "REPORT15_G_BG"},
                 {1, 1, "REPORT6_G_BG"}};
    for (const auto &n : names) {
        EXPECT_EQ(descReportName(n.type, n.bg), n.name);
        EXPECT_EQ(rpt::layoutForReportName(n.name, "FNAC"), "RPTGN");
    }
    // The screen: PRINT PREVIEW with "d" prints through the print database's
    // route; with no PDF folder and no report printer the operator is told.
    settings().D_PRINT_MOD = "d";
    settings().d_kot_printer = "NO SUCH PRINTER";
    FRMGN *s = openOnVisit();
    s->MF3->setTextMatrix(1, 2, "Seen");
    s->Command6->click();
    ASSERT_EQ(pdfs().size(), 1);
    EXPECT_TRUE(pdfs()[0].contains("RPTGN"));
    EXPECT_TRUE(responder.messages.isEmpty());
    rpt::setPrintToPdfFolder({});
    s->Command6->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("REPORT IS NOT PRINTED. ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("NO SUCH PRINTER"));
}

TEST_F(DescTest, FailuresKeepEarlierRowsAndPrintNothing)
{
    FRMGN *s = openOnVisit();
    s->MF3->setTextMatrix(1, 2, "first");
    // END on the fifth line leaves four lines, which is the row count checked after the save.
    s->MF3->setTextMatrix(5, 1, "END");
    s->Command2->click();
    ASSERT_EQ(rows_("SELECT * FROM PERG_DT").size(), 4u);
    const size_t printRows = readBack::rows(db::File::Print, "SELECT * FROM TEMPG_DT").size();

    // The trigger aborts the insert of the third line. The tests then check that the failed save
    // shows an "ERROR " message, prints nothing and leaves all four earlier rows, "first"
    // included.
    exec("CREATE TRIGGER refuse_perg BEFORE INSERT ON PERG_DT WHEN NEW.S_CODE = 3 "
         "BEGIN SELECT RAISE(ABORT, 'line refused'); END");
    s->MF3->setTextMatrix(1, 2, "second");
    s->Command1->click();
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages.value(0).startsWith("ERROR ")) << responder.messages.value(0).toStdString();
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(db::text(rows_("SELECT TEST_V FROM PERG_DT WHERE S_CODE = 1")[0][0]), "first");
    EXPECT_EQ(rows_("SELECT * FROM PERG_DT").size(), 4u);
    exec("DROP TRIGGER refuse_perg");

    responder.clear();
    // This trigger is created in the print database and aborts the second print row. Both the
    // print table's earlier row count and PERG_DT's "first" are expected to survive.
    exec("CREATE TRIGGER refuse_print BEFORE INSERT ON TEMPG_DT WHEN NEW.S_CODE = 2 "
         "BEGIN SELECT RAISE(ABORT, 'print row refused'); END",
         {}, db::File::Print);
    s->Command1->click();
    EXPECT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages.value(0).startsWith("ERROR "));
    EXPECT_TRUE(pdfs().isEmpty());
    EXPECT_EQ(readBack::rows(db::File::Print, "SELECT * FROM TEMPG_DT").size(), printRows);
    EXPECT_EQ(db::text(rows_("SELECT TEST_V FROM PERG_DT WHERE S_CODE = 1")[0][0]), "first");
}

TEST_F(DescTest, ThePrintShowsTheRowsOfItsOwnSave)
{
    DescReport r = report({{"Cells", "seen"}, {"END", ""}});
    const rpt::RowSet rows = buildPrintRows(r, 1);
    QString error;
    ASSERT_TRUE(SAVE(rows, &error));
    // Another workstation rewrites the shared print table before this print.
    exec("DELETE FROM TEMPG_DT", {}, db::File::Print);
    exec("INSERT INTO TEMPG_DT (TEST_NAME, TEST_V, S_CODE, PAT_NAME) VALUES ('OTHER PATIENT LINE', 'x', 1, 'OTHER')",
         {}, db::File::Print);
    pv().CUR_PAT_TITLE = "Mr. ";
    ASSERT_EQ(PRT1(r, rows, false), rpt::PrintOutcome::Done);
    ASSERT_EQ(pdfs().size(), 1);
    const QString text = pdfText(pdfs()[0]).all();
    EXPECT_TRUE(text.contains("Mr. RAVI D'SOUZA"));
    EXPECT_TRUE(text.contains("Cells"));
    EXPECT_FALSE(text.contains("OTHER"));
}

TEST_F(DescTest, LetterheadAndPicturesFollowTheSettings)
{
    DescReport r = report({{"Cells", "seen"}});
    settings().D_COMP_NAME = "VARNO LABORATORY";
    settings().D_COMP_AD1 = "MAIN ROAD";
    settings().D_COMP_AD4 = "FOURTH LINE";
    settings().D_DIGT_SIG = 1;
    settings().D_DIGIT_SIG_FL = "missing.jpg";
    // A single COMPD row with RPT_TYPE 0 shows the letterhead labels with the settings' text. The
    // fourth address line stays hidden and out of the PDF even though D_COMP_AD4 is set.
    exec("DELETE FROM COMPD");
    exec("INSERT INTO COMPD (RPT_TYPE) VALUES (0)");
    QString error;
    auto rep = dressDescReport(r, buildPrintRows(r, 1), &error);
    ASSERT_TRUE(rep) << error.toStdString();
    EXPECT_EQ(rep->control(2, "LBLHD1").caption(), "VARNO LABORATORY");
    EXPECT_EQ(rep->control(2, "LBLHD2").caption(), "MAIN ROAD");
    EXPECT_TRUE(rep->control(2, "LINE1").visible());
    EXPECT_FALSE(rep->control(5, "LINE4").visible());
    EXPECT_EQ(rep->control(2, "LBLTC").caption(), ":");
    // The signature picture file fails to load, so the picture is hidden and exactly one message
    // is shown.
    EXPECT_FALSE(rep->control(5, "Image1").visible());
    EXPECT_EQ(responder.messages.size(), 1);   // the picture that did not load
    const QString text = renderPdfText(*rep).all();
    EXPECT_TRUE(text.contains("VARNO LABORATORY"));
    EXPECT_FALSE(text.contains("FOURTH LINE"));

    // takePaperType copies COMPD's RPT_TYPE into D_RPT_TY. With 1 the letterhead caption is hidden
    // but LINE1 still shows.
    exec("UPDATE COMPD SET RPT_TYPE = 1");
    ASSERT_TRUE(takePaperType(&error));
    EXPECT_EQ(settings().D_RPT_TY, 1);
    rep = dressDescReport(r, buildPrintRows(r, 1), &error);
    EXPECT_FALSE(rep->control(2, "LBLHD1").visible());
    EXPECT_TRUE(rep->control(2, "LINE1").visible());
}

TEST(PatientHeaderRules, TitleChangesOnlyTheSexAndAUnitNeverStacks)
{
    // Titles are matched exactly: "Master" gives "/M" but "Master " gives nothing, and "mr. " in
    // lower case gives nothing.
    EXPECT_EQ(patient::sexMarkerOfTitle("Mr. "), "/M");
    EXPECT_EQ(patient::sexMarkerOfTitle("Master"), "/M");
    EXPECT_EQ(patient::sexMarkerOfTitle("Md. "), "/M");
    for (const char *t : {"Mrs. ", "Miss ", "Baby "})
        EXPECT_EQ(patient::sexMarkerOfTitle(t), "/F");
    for (const char *t : {" ", "Mohd. ", "Master ", "Sister ", "mr. "})
        EXPECT_EQ(patient::sexMarkerOfTitle(t), "");
    // withSexMarker swaps only the "/x" part and keeps the unit; an empty marker leaves the text
    // unchanged.
    EXPECT_EQ(patient::withSexMarker("Yrs./F", "/M"), "Yrs./M");
    EXPECT_EQ(patient::withSexMarker("", "/F"), "/F");
    EXPECT_EQ(patient::withSexMarker("Yrs./F", ""), "Yrs./F");
    EXPECT_EQ(patient::withUnit("/M", "Yrs."), "Yrs./M");
    EXPECT_EQ(patient::withUnit("", "Days"), "Days");
    // withUnit replaces the unit before the marker, so a unit never stacks onto an old one.
    EXPECT_EQ(patient::withUnit("Yrs./M", "Months"), "Months/M");   // replaced, never "MonthsYrs./M"
    EXPECT_EQ(patient::withUnit("Day/F", "Day"), "Day/F");
    // unitOf keeps the age and unit and drops the sex marker; a bare marker gives an empty unit.
    EXPECT_EQ(patient::unitOf("8 Months/F"), "8 Months");
    EXPECT_EQ(patient::unitOf("/F"), "");
}
