// Finding the visit, its header, dues and message, its notes, the print
// choices and the saved results put back.
#include "visit_fixture.h"

#include "common/flex_grid.h"

using namespace visitload;

TEST_F(VisitLoadTest, HeaderDuesAndMessageComeFromTheFirstLine)
{
    // A default Bill with usualLines() has reference "12" and bill number 1, as the identity
    // checks below confirm.
    Bill b;
    addBill(b, usualLines());
    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    const Header &h = r.visit.header;
    EXPECT_EQ(h.TXTRDT, "05/03/2024");
    EXPECT_EQ(h.CTM, "10:15:00");
    EXPECT_EQ(h.txtmr, "Mr. ");
    EXPECT_EQ(h.txtname, "RAM");
    EXPECT_EQ(h.txtage, "42");
    EXPECT_EQ(h.txtyfm, "Yrs./M");
    EXPECT_EQ(h.TXTDR, "DR. ASHA");
    EXPECT_EQ(h.TXTINV, "CBC");
    EXPECT_EQ(h.TXTCARD, "UH0001");
    EXPECT_EQ(h.txtmob, "9876543210");
    EXPECT_EQ(h.TXTBILL, "1");
    EXPECT_EQ(h.TXT_SALES_PER, "CITY LAB");
    EXPECT_EQ(h.TXT_QR_IMG, "/qr/12.jpg");
    EXPECT_EQ(h.dues, 150);
    // The specimen stays unset until a saved result supplies one (see
    // SavedResultsComeBackIntoTheirRowsAndHeader).
    EXPECT_FALSE(h.TXTSPECI.has_value());
    // The message is "Hi ", the name, the fixed text, then the reference followed by two spaces
    // before "is Ready".
    EXPECT_EQ(h.TXT_MSG,
              "Hi RAM Your Final Pathology Report with Lab No./Ref. No. 12  is Ready Please Collect Your Report");
    EXPECT_EQ(r.visit.identity.refText, "12");
    // The reference is kept twice: as the typed text and as its whole-number value, 12.
    EXPECT_EQ(r.visit.identity.refNo, 12);
    EXPECT_EQ(r.visit.identity.billNo, 1);
    EXPECT_EQ(r.visit.identity.billDate, b.date);
    EXPECT_EQ(r.visit.identity.card, "UH0001");
}

TEST_F(VisitLoadTest, DuesRoundHalfToEvenAndHoldMoreThan16Bits)
{
    // Half values round to the even neighbour (150.5 to 150, 151.5 to 152, -20.5 to -20), a Null
    // reads as 0, and 40000 must survive even though it is above 32767.
    const std::vector<std::pair<QVariant, qint64>> cases = {
        {150.5, 150}, {151.5, 152}, {0.4, 0}, {QVariant(), 0}, {40000.0, 40000}, {-20.5, -20}};
    qint64 billNo = 0;
    for (const auto &[stored, dues] : cases) {
        Bill b;
        // Each case gets its own bill number and reference, so each load finds only the bill added
        // in the same pass.
        b.billNo = ++billNo;
        b.ref = QString::number(billNo);
        b.dues = stored;
        addBill(b, {single(HB, 1, "HAEMOGLOBIN")});
        const LoadResult r = byReference(b.ref, b.date);
        ASSERT_EQ(r.outcome, Outcome::Loaded);
        EXPECT_EQ(r.visit.header.dues, dues) << stored.toString().toStdString();
    }
}

TEST_F(VisitLoadTest, PrintChoicesCarryTheLinesTestAndGroupCodes)
{
    Bill b;
    std::vector<Line> lines = usualLines();
    // The line's status (its RPT_REM) is copied into its print choice text, as the LIPID PROFILE
    // choice below shows.
    lines[1].status = QStringLiteral(" (------ PRINTED ------) ");
    addBill(b, lines);
    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    ASSERT_EQ(r.visit.printChoices.size(), 4u);
    // The text is the description, " : ", the line's status, then the group code and the test
    // code. For example "LIPID PROFILE : " + " (------ PRINTED ------) " + " 2 6".
    EXPECT_EQ(r.visit.printChoices[0].text, "HAEMOGLOBIN :   1 1");
    EXPECT_EQ(r.visit.printChoices[1].text, "SERUM SODIUM :   2 11");
    EXPECT_EQ(r.visit.printChoices[3].text, "LIPID PROFILE :  (------ PRINTED ------)  2 6");
    EXPECT_EQ(r.visit.printChoices[3].testCode, "6");
    EXPECT_EQ(r.visit.printChoices[3].groupCode, "2");
}

TEST_F(VisitLoadTest, TheVisitIsFoundByReferenceAndReportingDate)
{
    // The same reference number on two days (numbers restart daily).
    Bill first;
    addBill(first, {single(HB, 1, "HAEMOGLOBIN")});
    Bill second;
    second.billNo = 2;
    second.date = first.date.addDays(1);
    second.name = "SITA";
    addBill(second, {single(LIPID, 2, "LIPID PROFILE")});

    EXPECT_EQ(byReference("12", first.date).visit.header.txtname, "RAM");
    EXPECT_EQ(byReference("12", second.date).visit.header.txtname, "SITA");
    // The reporting date is part of the key, so neither reference 12 bill matches two days after
    // the first one.
    EXPECT_EQ(byReference("12", first.date.addDays(2)).outcome, Outcome::NotFound);
    // The typed text goes in as it stands.
    EXPECT_EQ(byReference(" 12", first.date).outcome, Outcome::NotFound);
    // An empty, zero, non-numeric or negative reference does not start a search; it gives
    // NotStarted rather than NotFound.
    for (const QString &nothing : {QString(), QString("0"), QString("abc"), QString("-3")})
        EXPECT_EQ(byReference(nothing, first.date).outcome, Outcome::NotStarted) << nothing.toStdString();
    // No date in the box: nothing is found.
    Request r;
    r.refText = "12";
    // An empty date mask still searches, but no bill matches it.
    r.reportDate = "  /  /    ";
    EXPECT_EQ(readVisit(r).outcome, Outcome::NotFound);
}

// Bill 7 is three days older; of the two newer bills on the same day, the one with the higher bill
// number (9, reference 13) wins even though it was added first.
TEST_F(VisitLoadTest, ACardLoadsOnlyTheNewestBillCarryingIt)
{
    Bill older;
    older.billNo = 7;
    addBill(older, {single(HB, 1, "HAEMOGLOBIN")});
    Bill sameDayHigherNumber;
    sameDayHigherNumber.billNo = 9;
    sameDayHigherNumber.ref = "13";
    sameDayHigherNumber.date = older.date.addDays(3);
    sameDayHigherNumber.name = "NEWEST";
    addBill(sameDayHigherNumber, {single(LIPID, 2, "LIPID PROFILE")});
    Bill sameDayLowerNumber = sameDayHigherNumber;
    sameDayLowerNumber.billNo = 8;
    sameDayLowerNumber.ref = "14";
    sameDayLowerNumber.name = "LOWER NUMBER";
    addBill(sameDayLowerNumber, {single(HB, 1, "HAEMOGLOBIN")});

    const LoadResult r = byCard("UH0001");
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    EXPECT_EQ(r.visit.header.txtname, "NEWEST");
    EXPECT_EQ(r.visit.header.TXTREF, "13");
    EXPECT_EQ(r.visit.identity.billNo, 9);
    // Only the chosen bill's lines are offered: one LIPID choice, not the HAEMOGLOBIN lines of
    // bills 7 and 8.
    ASSERT_EQ(r.visit.printChoices.size(), 1u);
    EXPECT_EQ(r.visit.printChoices[0].testCode, LIPID);
    EXPECT_EQ(byCard("UH9999").outcome, Outcome::NotFound);
    // A blank card runs a search and finds nothing (NotFound), unlike a blank reference, which
    // gives NotStarted.
    EXPECT_EQ(byCard("  ").outcome, Outcome::NotFound);
}

TEST_F(VisitLoadTest, ACancelledBillIsRefused)
{
    Bill b;
    b.status = "CANCELLED";
    addBill(b, usualLines());
    EXPECT_EQ(byReference("12", b.date).outcome, Outcome::Cancelled);
    // Both lookups refuse the bill, and the refusal message text is fixed.
    EXPECT_EQ(byCard(b.card).outcome, Outcome::Cancelled);
    EXPECT_EQ(CANCELLED_MESSAGE, "THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT");
}

// A bill is cancelled when any of its lines carries the mark: a report
// printed over the mark of some lines does not bring the visit back.
TEST_F(VisitLoadTest, ABillWithAnyLineCancelledIsRefusedWhateverTheOtherLinesCarry)
{
    const QString printed = QStringLiteral(" (------ PRINTED ------) ");
    const struct {
        const char *what;
        QStringList marks;   // the four lines' RPT_REM
        Outcome outcome;
    } cases[] = {
        {"the first line printed, the others cancelled", {printed, "CANCELLED", "CANCELLED", "CANCELLED"},
         Outcome::Cancelled},
        {"the first line cancelled, the others printed", {"CANCELLED", printed, printed, " "}, Outcome::Cancelled},
        {"a middle line cancelled", {" ", printed, "CANCELLED", " "}, Outcome::Cancelled},
        {"the last line cancelled", {printed, " ", " ", "CANCELLED"}, Outcome::Cancelled},
        {"the mark in small letters on one line", {" ", "cancelled", " ", " "}, Outcome::Cancelled},
        {"printed and blank lines only", {printed, " ", printed, " "}, Outcome::Loaded},
    };
    qint64 billNo = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Bill b;
        b.billNo = ++billNo;
        // References 21, 22, … and cards UHC1, UHC2, … keep each case's bill apart from the
        // others.
        b.ref = QString::number(20 + billNo);
        b.card = QStringLiteral("UHC%1").arg(billNo);
        std::vector<Line> lines = usualLines();
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i].status = c.marks[int(i)];
        addBill(b, lines);
        // The "small letters" case shows that the mark is matched without regard to letter case.
        EXPECT_EQ(byReference(b.ref, b.date).outcome, c.outcome);
        EXPECT_EQ(byCard(b.card).outcome, c.outcome);
    }
}

TEST_F(VisitLoadTest, SavedNotesOfTheBillStandOverEachTestsOwn)
{
    // HAEMOGLOBIN and LIPID PROFILE have default notes; SERUM ELECTROLYTES a row of blanks.
    Bill b;
    addBill(b, {single(HB, 1, "HAEMOGLOBIN"), single(LIPID, 2, "LIPID PROFILE")});
    LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    // Note lines come from the default notes of the last line's test (LIPID PROFILE).
    EXPECT_EQ(r.visit.noteLines[0], "Fasting sample of 12 hours preferred.");   // the last line's test
    // Each note box holds a default note of a test; box 1 comes from LIPID PROFILE.
    EXPECT_EQ(r.visit.noteBoxes[1], "Ratios are calculated values.");

    // The last test without default notes: lines empty, boxes keep the earlier test's.
    ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DNOTE WHERE TS_CODE = '6'"));
    r = byReference("12", b.date);
    // The note lines then come out empty, not taken from an earlier test, while box 0 keeps
    // HAEMOGLOBIN's note.
    EXPECT_EQ(r.visit.noteLines, NoteLines{});
    EXPECT_EQ(r.visit.noteBoxes[0], "Haemoglobin estimated on an automated analyser.");

    // Saved notes of the bill, a Null among them.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DNOTE_PER VALUES ('SAVED 1', NULL, 'SAVED 3', '', '', '', '', '', '', 'SAVED 10', '12', 1)"));
    r = byReference("12", b.date);
    EXPECT_EQ(r.visit.noteLines[0], "SAVED 1");
    EXPECT_EQ(r.visit.noteLines[1], "");
    EXPECT_EQ(r.visit.noteLines[9], "SAVED 10");
    // Once the bill has saved notes, they replace both the note lines and the note boxes.
    EXPECT_EQ(r.visit.noteBoxes, r.visit.noteLines);
}

TEST_F(VisitLoadTest, SavedResultsComeBackIntoTheirRowsAndHeader)
{
    Bill b;
    addBill(b, usualLines());
    // Haemoglobin saved out of range, the lipid's HDL in range, potassium with a Null flag.
    addSaved(12, b.date, b.billNo, HB, 1, "18.5", "Analyser", "1", "WHOLE BLOOD", "Mrs. ", "43", "Yrs./F");
    addSaved(12, b.date, b.billNo, LIPID, 3, "45", "Direct", "0", QVariant(), QVariant(), QVariant(), QVariant());
    addSaved(12, b.date, b.billNo, ELECTROLYTES, 2, QVariant(), "Flame", QVariant());
    // Not this visit: another day, another reference number.
    addSaved(12, b.date.addDays(1), b.billNo, HB, 1, "99", "X", "1");
    addSaved(13, b.date, b.billNo, LIPID, 1, "99", "X", "1");

    const LoadResult r = byReference("12", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    const Visit &v = r.visit;
    // cell() counts grid rows from 1 and v.rows counts from 0, so grid row 3 is rows[2]. A saved
    // flag "1" marks it out of range.
    EXPECT_EQ(cell(v, 3, COL_VALUE), "18.5");
    EXPECT_EQ(cell(v, 3, COL_METHOD), "Analyser");
    EXPECT_EQ(cell(v, 3, COL_FLAG), "1");
    EXPECT_TRUE(v.rows[2].outOfRange);
    // A Null saved value keeps the catalogue's blank, and a Null saved flag comes back as "0".
    EXPECT_EQ(cell(v, 11, COL_VALUE), " ");        // Null saved value: the catalogue's
    EXPECT_EQ(cell(v, 11, COL_METHOD), "Flame");
    EXPECT_EQ(cell(v, 11, COL_FLAG), "0");
    EXPECT_FALSE(v.rows[10].outOfRange);
    EXPECT_EQ(cell(v, 17, COL_VALUE), "45");       // HDL
    EXPECT_EQ(cell(v, 17, COL_FLAG), "0");
    // Rows without a saved result carry no flag of their own.
    EXPECT_EQ(cell(v, 15, COL_VALUE), " ");
    // A row with no saved result has an empty flag, which is different from the "0" of a saved
    // in-range value.
    EXPECT_EQ(cell(v, 15, COL_FLAG), "");
    EXPECT_FALSE(v.rows[14].outOfRange);
    EXPECT_EQ(cell(v, 18, COL_FLAG), "");
    // Header: the haemoglobin's saved row; the lipid's Nulls leave it.
    EXPECT_EQ(v.header.TXTSPECI.value_or("<none>"), "WHOLE BLOOD");
    EXPECT_EQ(v.header.txtmr, "Mrs. ");
    EXPECT_EQ(v.header.txtage, "43");
    EXPECT_EQ(v.header.txtyfm, "Yrs./F");
    EXPECT_EQ(v.header.txtname, "RAM");
}

TEST_F(VisitLoadTest, ReferenceNumbersAbove32767RestoreTheirResults)
{
    Bill b;
    b.ref = "40000";
    addBill(b, {single(HB, 1, "HAEMOGLOBIN")});
    addSaved(40000, b.date, b.billNo, HB, 1, "12.5", "Analyser", "0");
    // 40000 - 65536 = -25536, which is what 40000 becomes when held in 16 signed bits. The
    // reference must match the stored 40000 exactly and not this wrapped value.
    addSaved(40000 - 65536, b.date, b.billNo, HB, 1, "WRONG", "WRONG", "1");
    const LoadResult r = byReference("40000", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    EXPECT_EQ(r.visit.identity.refNo, 40000);
    EXPECT_EQ(cell(r.visit, 3, COL_VALUE), "12.5");
}

TEST_F(VisitLoadTest, AReferenceThatIsNoWholeNumberRestoresNoOtherVisitsResults)
{
    Bill b;
    b.ref = "12A";
    addBill(b, {single(HB, 1, "HAEMOGLOBIN")});
    addSaved(12, b.date, b.billNo, HB, 1, "OTHER VISIT", "X", "1");
    const LoadResult r = byReference("12A", b.date);
    ASSERT_EQ(r.outcome, Outcome::Loaded);
    // "12A" gives no whole-number reference, so the saved results of visit 12 are not matched.
    EXPECT_FALSE(r.visit.identity.refNo.has_value());
    EXPECT_EQ(cell(r.visit, 3, COL_VALUE), " ");
    EXPECT_EQ(cell(r.visit, 3, COL_FLAG), "");
}

TEST_F(VisitLoadTest, AnUnreadableTableFailsTheWholeLoad)
{
    Bill b;
    addBill(b, usualLines());
    // Hiding the saved-results table makes the load fail, report the table's name in the error,
    // and leave no rows.
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE PER_DT RENAME TO PER_DT_AWAY"));
    const LoadResult r = byReference("12", b.date);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_TRUE(r.error.contains("PER_DT")) << r.error.toStdString();
    EXPECT_TRUE(r.visit.rows.empty());
    // The table gets its name back so that only SALES is missing for the card load that follows.
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE PER_DT_AWAY RENAME TO PER_DT"));
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES RENAME TO SALES_AWAY"));
    EXPECT_EQ(byCard("UH0001").outcome, Outcome::Failed);
}

TEST(VisitGridFill, RowsGrowTheGridAndEachRowKeepsItsOwnLook)
{
    FlexGrid grid;
    grid.setCols(15);
    // The grid starts smaller than the 620 rows to be filled, and it is full of an earlier visit's
    // text, colour and bold.
    grid.setRows(501);
    // An earlier visit: texts everywhere, red and bold values.
    for (int r = 1; r <= 500; ++r) {
        for (int c = 1; c <= 14; ++c)
            grid.setTextMatrix(r, c, "OLD");
        grid.setCellForeColour(r, COL_VALUE, QColor(255, 100, 100));
        grid.setCellBold(r, COL_VALUE, true);
    }
    std::vector<GridRow> rows(620);
    rows[0].cells[COL_DESCRIPTION] = "FIRST";
    rows[1].cells[COL_VALUE] = "250";
    rows[1].cells[COL_FLAG] = "1";
    rows[1].outOfRange = true;
    rows[619].cells[COL_DESCRIPTION] = "END";
    fillResultGrid(grid, rows);
    // The grid grows to 620 data rows plus row 0; column 0 shows each row's number as text.
    EXPECT_EQ(grid.rows(), 621);
    EXPECT_EQ(grid.textMatrix(600, 0), "600");
    EXPECT_EQ(grid.textMatrix(1, COL_DESCRIPTION), "FIRST");
    // Cells with no text in the new row are emptied, not left showing "OLD".
    EXPECT_EQ(grid.textMatrix(1, COL_RPT_NM), "");
    EXPECT_EQ(grid.textMatrix(620, COL_DESCRIPTION), "END");
    EXPECT_EQ(grid.textMatrix(2, COL_VALUE), "250");
    // Only a row marked out of range gets the red, bold value; every other row drops the earlier
    // look (no colour, not bold).
    EXPECT_EQ(grid.cellForeColour(2, COL_VALUE), QColor(255, 100, 100));
    EXPECT_TRUE(grid.cellBold(2, COL_VALUE));
    for (int r : {1, 3, 400}) {
        EXPECT_FALSE(grid.cellForeColour(r, COL_VALUE).isValid()) << r;
        EXPECT_FALSE(grid.cellBold(r, COL_VALUE)) << r;
        EXPECT_EQ(grid.textMatrix(r, COL_TS_TYPE), "") << r;
    }
    // After filling, the current cell is the value column of the first row.
    EXPECT_EQ(grid.row(), 1);
    EXPECT_EQ(grid.col(), COL_VALUE);
}
