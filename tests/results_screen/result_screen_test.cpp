// The result screen driven by keys, with a visit written into the grid the
// way the visit load writes it: values checked against their ranges, derived
// rows, F-keys, PRINT PREVIEW's saves, NEXT, the day's visit list, failures.
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/report_doctor_pick.h"
#include "results/result_entry.h"
#include "results/result_tables.h"
#include "results/word_picker.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/result_screen.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The fore colour the grid gives a value outside its range: the 250 typed on a 70-110 line is
// expected in it.
const QColor RED(255, 100, 100);

// One grid row as the load writes it: description, method, value, range,
// line type, unit, line code, test code, group code, line order.
struct FixtureLine {
    const char *desc, *method, *value, *range, *type, *unit, *code, *test, *group, *order;
};

// Sixteen lines for grid rows 1 to 16, numbered in the trailing comments. "SP" lines are the three
// test headings with order 0. The lipid rows 5 to 11 feed the derived-row tests, and rows 13 to 16
// are a haemogram left empty.
const FixtureLine VISIT[] = {
    {"GLUCOSE", "", "", "", " ", "", "SP", "11", "2", "0"},                            // 1
    {"Fasting", "GOD-POD", "", "70-110", " ", "mg/dl", "N", "11", "2", "1"},           // 2
    {"Post prandial", "GOD-POD", "", "70-110", " ", "mg/dl", "N", "11", "2", "2"},     // 3
    {"LIPID PROFILE", "", "", "", " ", "", "SP", "12", "2", "0"},                      // 4
    {"TOTAL CHOLESTEROL", "CHOD-PAP", "", "0-200", " ", "mg/dl", "NTO", "12", "2", "1"},   // 5
    {"TRIGLYCERIDES", "GPO", "", "0-150", " ", "mg/dl", "NT", "12", "2", "2"},         // 6
    {"HDL CHOLESTEROL", "Direct", "", "40-60", " ", "mg/dl", "NH", "12", "2", "3"},    // 7
    {"LDL CHOLESTEROL", "Calculated", "", "0-100", " ", "mg/dl", "NL", "12", "2", "4"},  // 8
    {"VLDL CHOLESTEROL", "Calculated", "", "0-40", " ", "mg/dl", "NV", "12", "2", "5"},  // 9
    {"TC/HDL RATIO", "", "", "0-5", " ", "", "NTCH", "12", "2", "6"},                  // 10
    {"LDL/HDL RATIO", "", "", "0-3.5", " ", "", "NLDHD", "12", "2", "7"},              // 11
    {"HAEMOGRAM", "", "", "", " ", "", "SP", "13", "1", "0"},                          // 12
    {"Total Leucocyte Count", "", "", "4000-11000", " ", "/cumm", "N", "13", "1", "1"},  // 13
    {"Differential count", "", "", "", " ", "", "Y", "13", "1", "2"},                  // 14
    {"Neutrophils", "", "", "40-75", " ", "%", "N", "13", "1", "3"},                   // 15
    {"Absolute counts", "", "", "", " ", "", "Y*", "13", "1", "4"},                    // 16
};
// The row just after the last VISIT line, where `loadVisit` writes END.
const int END_ROW = 17;

// Each test starts with a REPORT screen already open and `grid` pointing at its result grid (MF3).
// Tests that need list data read at open close it and reopen it themselves.
class ResultScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        loadSettings();
        // These settings are changed before `openScreen` in 562. The lipid and unit expectations
        // below depend on them.
        settings().D_LIPID_CAL = 3;
        settings().D_VL_UN = 0;   // values saved without their units
        adminAtResults();
        screen = openScreen<FRMRP>();
        grid = screen->MF3;
    }

    // What the visit load does for the fixture visit.
    void loadVisit(qint64 ref = 145, qint64 bill = 7, const QString &card = "UH01")
    {
        screen->FCLEAN();
        {
            // The batch lasts only for this block, so it ends before the visit fields are set.
            FlexGrid::Batch batch(grid);
            // Rows start at 1 because row 0 is the header row (DESCRIPTION, NORMAL VALUE).
            int r = 1;
            for (const FixtureLine &l : VISIT) {
                // The last four cells are written to columns 11 to 14. Column 13 starts empty and
                // later holds the out-of-range mark, "0" or "1".
                grid->setRowTexts(r++, {l.desc, l.method, l.value, l.range, l.type, l.unit, l.code, l.test,
                                        l.group, l.order, "Single", "1", "", "RPT"},
                                  1);
            }
            // The END line in column 1 closes the visit's rows. NextEndsTheVisit looks for it to
            // find the end of the grid.
            grid->setTextMatrix(END_ROW, 1, "END");
        }
        // The visit's bill, as billed: its results are saved only while it stands.
        if (!readBack::scalar(db::File::Data, "SELECT 1 FROM SALES WHERE BILL_NO = ?", {bill}).isValid())
            EXPECT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, DREF) VALUES (?, ?, ?, 1, ?, ?)",
                                 {bill, "2026-12-10", "RAVI D'SOUZA", "LIPID PROFILE", QString::number(ref)}));
        // The visit fields and the boxes are both set, so the save sees a loaded visit whose boxes
        // agree with it. The bill date and TXTRDT match the SALES row written above.
        screen->visit.refNo = ref;
        screen->visit.billNo = bill;
        screen->visit.billDate = QDate(2026, 12, 10);
        screen->visit.card = card;
        screen->TXTRDT->setDate(QDate(2026, 12, 10));
        screen->TXTREF->setText(QString::number(ref));
        screen->TXTBILL->setText(QString::number(bill));
        screen->TXTCARD->setText(card);
        screen->txtmr->setText("Mr. ");
        screen->txtname->setText("RAVI D'SOUZA");
        screen->txtage->setText("45");
        screen->txtyfm->setText("Yrs./M");
        screen->TXTDR->setText("Dr. A. KUMAR");
        screen->txtmob->setText("9876543210");
        // The test name NEXT uses to reload the grid: after NEXT the grid holds the lipid
        // profile's catalogue lines.
        screen->context.testName = "LIPID PROFILE";
        // The cursor starts on the first line's VALUE column (3).
        grid->setCurrentCell(1, 3);
    }

    void enterValue(int row, const QString &text) { typeValue(grid, row, text); }

    // A NULL or missing result converts to 0.
    int count(db::File f, const QString &sql) { return readBack::scalar(f, sql).toInt(); }
    // Every row of a query as text, to compare table contents.
    QStringList dump(db::File f, const QString &sql)
    {
        // NULL is written as "<null>" so it differs from an empty string. Cells are joined with
        // '|' so whole tables can be compared before and after a failed save.
        QStringList out;
        for (const auto &r : readBack::rows(f, sql)) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join('|');
        }
        return out;
    }

    FRMRP *screen = nullptr;
    FlexGrid *grid = nullptr;
};

} // namespace

TEST_F(ResultScreen, OpensWithItsControlsAndGrid)
{
    EXPECT_EQ(screen->windowTitle(), "REPORT");
    for (const char *name : {"TXTRDT", "TXTREF", "txtmr", "txtname", "txtage", "txtyfm", "TXTSPECI", "txtcdt",
                             "TXTINV", "TXTCARD", "TXTDR", "TXTBILL", "txtdue", "MF3", "MF2", "TEXT2", "txts",
                             "TXTRDTW", "List1", "List2", "List3", "List6", "DLIST", "Command6", "Command3",
                             "Command5", "Command4", "Command1", "RLIST", "CMDOK", "XMD_SEL", "CMD_R_C", "Frame1",
                             "TXT_MSG", "txtmob", "SEND", "cmd_clear", "P_FILE"})
        EXPECT_NE(screen->findChild<QWidget *>(name), nullptr) << name;
    // Fifteen columns are 0 to 14, matching the fixture's writes up to column 14. The 501 rows are
    // the header row plus 500 rows, and column 0 of the last row reads "500".
    EXPECT_EQ(grid->cols(), 15);
    EXPECT_EQ(grid->rows(), 501);
    EXPECT_EQ(grid->textMatrix(0, 1), "DESCRIPTION");
    EXPECT_EQ(grid->textMatrix(0, 4), "NORMAL VALUE");
    EXPECT_EQ(grid->textMatrix(500, 0), "500");
    EXPECT_EQ(screen->TXTRDT->date(), QDate::currentDate());
    // The editor starts in overtype. EditorOvertypesUntilInsert turns it off with Insert.
    EXPECT_TRUE(pv().OVERTYPE_FLAG);
    EXPECT_FALSE(screen->Command1->isVisible());
    EXPECT_EQ(screen->TXT_MSG->toPlainText(), "TYPE YOUR MESSAGE");
    EXPECT_EQ(screen->FILL_TEXT[4], "Adequate in no.");
}

TEST_F(ResultScreen, ValuesAreCheckedGroupedAndDerived)
{
    loadVisit();
    // 95 lies inside 70-110, so mark "0" and not bold. Enter then moves down one row and stays in
    // column 3.
    enterValue(2, "95");
    EXPECT_EQ(grid->textMatrix(2, 3), "95");
    EXPECT_EQ(grid->textMatrix(2, 13), "0");
    EXPECT_FALSE(grid->cellBold(2, 3));
    EXPECT_EQ(grid->row(), 3);   // Enter moves down the VALUE column
    EXPECT_EQ(grid->col(), 3);
    // 250 is above 110, so the mark is "1" and the cell turns bold and red.
    enterValue(3, "250");
    EXPECT_EQ(grid->textMatrix(3, 13), "1");
    EXPECT_TRUE(grid->cellBold(3, 3));
    EXPECT_EQ(grid->cellForeColour(3, 3), RED);

    // Lipid profile: the inputs typed, Enter on the LDL row fills the rest.
    enterValue(5, "200");
    enterValue(6, "150");
    enterValue(7, "50");
    grid->setCurrentCell(8, 3);
    pressEnter(grid);
    EXPECT_EQ(grid->textMatrix(8, 3), "120");
    EXPECT_EQ(grid->textMatrix(9, 3), "30");
    EXPECT_EQ(grid->textMatrix(10, 3), "4");
    EXPECT_EQ(grid->textMatrix(11, 3), "2.4");
    EXPECT_EQ(grid->textMatrix(8, 13), "1");   // 120 above 0-100
    EXPECT_EQ(grid->textMatrix(9, 13), "0");
    // Row 12, the HAEMOGRAM heading, is the row after the last derived row (11).
    EXPECT_EQ(grid->row(), 12);                // the row after LDL/HDL

    // The count is grouped, and the "Y*" row reads it with its comma.
    enterValue(13, "7500");
    // 7500 is shown with a thousands separator. The "Y*" row at 16 still reads it back as 7500
    // into `tlc`.
    EXPECT_EQ(grid->textMatrix(13, 3), "7,500");
    grid->setCurrentCell(16, 3);
    pressEnter(grid);
    EXPECT_FLOAT_EQ(screen->tlc, 7500);
    EXPECT_EQ(grid->row(), 17);

    // F12 flips the mark; F9 empties the value.
    grid->setCurrentCell(2, 3);
    pressF(grid, 12);
    EXPECT_EQ(grid->textMatrix(2, 13), "1");
    EXPECT_TRUE(grid->cellBold(2, 3));
    pressF(grid, 12);
    EXPECT_EQ(grid->textMatrix(2, 13), "0");
    EXPECT_FALSE(grid->cellBold(2, 3));
    // The cursor starts in column 2 to show that F9 also moves it to the VALUE column.
    grid->setCurrentCell(15, 2);
    grid->setTextMatrix(15, 3, "62");
    pressF(grid, 9);
    EXPECT_EQ(grid->textMatrix(15, 3), "");
    EXPECT_EQ(grid->col(), 3);

    // A key typed on a heading row goes to the next line that takes a value.
    grid->setCurrentCell(4, 3);
    typeText(grid, "x");
    EXPECT_TRUE(grid->editorOpen());
    EXPECT_EQ(grid->editorRow(), 5);
    EXPECT_EQ(grid->editorText(), "x");
    EXPECT_EQ(grid->row(), 5);
    EXPECT_EQ(grid->textMatrix(4, 3), "");
}

TEST_F(ResultScreen, EscAnsweredNoStoresNothing)
{
    loadVisit();
    // The queued answer "no" goes to the quit question. The exact question text, with its trailing
    // space, is checked, and the grid and screen stay as they were.
    responder.answer({false});
    grid->setCurrentCell(2, 3);
    grid->setFocus();
    pressEsc(grid);
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    EXPECT_FALSE(grid->editorOpen());
    EXPECT_EQ(grid->textMatrix(2, 3), "");
    EXPECT_TRUE(screens().isOpen<FRMRP>());
}

TEST_F(ResultScreen, PrintPreviewSavesTheVisit)
{
    loadVisit();
    enterValue(2, "95");
    enterValue(3, "250");
    enterValue(5, "200");
    enterValue(6, "150");
    enterValue(7, "50");
    grid->setCurrentCell(8, 3);
    pressEnter(grid);
    // Frame1 is hidden first so that 735 proves the save itself showed it.
    screen->Frame1->hide();
    screen->Command6->setFocus();
    pressF(screen->TXTREF, 11);
    screen->Command6->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(screen->Frame1->isVisible());
    EXPECT_TRUE(screen->context.preview);
    EXPECT_EQ(screen->TXTINV->text(), "");

    // Working rows: the two headings, the values, in grid order.
    const auto temp = readBack::rows(db::File::Print,
                               "SELECT S_CODE, DESCRIPTION, TEST_V, S_TYPE, D_BL_YN, PAT_NAME, PAT_AGE, DREF, "
                               "TS_CODE, TEST_GROUP, TEST_GROUP_SL, SL FROM TEMP_DT ORDER BY S_CODE");
    ASSERT_EQ(temp.size(), 12u);   // GLUCOSE, 2 values, LIPID PROFILE, 7 lines, HAEMOGRAM
    EXPECT_EQ(temp[0][1].toString(), "GLUCOSE");
    EXPECT_EQ(temp[0][3].toString(), "SP");
    // D_BL_YN is 1 on a heading. On a value line it copies the out-of-range mark: 0 for 95 and 1
    // for 250.
    EXPECT_EQ(temp[0][4].toInt(), 1);
    EXPECT_EQ(temp[1][2].toString(), "95");
    EXPECT_EQ(temp[1][4].toInt(), 0);
    EXPECT_EQ(temp[2][2].toString(), "250");
    EXPECT_EQ(temp[2][4].toInt(), 1);
    // The patient name joins title and name. The age joins age and unit with one space.
    EXPECT_EQ(temp[1][5].toString(), "Mr. RAVI D'SOUZA");
    EXPECT_EQ(temp[1][6].toString(), "45 Yrs./M");
    EXPECT_EQ(temp[1][7].toString(), "145");
    EXPECT_EQ(temp[1][8].toString(), "11");
    EXPECT_EQ(temp[4][2].toString(), "200");
    EXPECT_EQ(temp[7][2].toString(), "120");
    EXPECT_EQ(temp[11][1].toString(), "HAEMOGRAM");
    // On every row the S_CODE equals the SL.
    for (const auto &r : temp)
        EXPECT_EQ(r[0].toInt(), r[11].toInt());
    // Group print names from TMGP.
    const auto group2 = readBack::rows(db::File::Data, "SELECT TEST_GROUP_PRINT_NAME, TEST_GROUP_SL FROM TMGP "
                                                 "WHERE TEST_GROUP_CODE = 2");
    // Checked only when TMGP has a group 2 row; the group names are read from TMGP.
    if (!group2.empty()) {
        EXPECT_EQ(temp[1][9].toString(), group2[0][0].toString());
        EXPECT_EQ(temp[1][10].toInt(), group2[0][1].toInt());
    }
    // The rows kept for the print step are the rows written.
    ASSERT_EQ(screen->workingRows.size(), 12);
    EXPECT_EQ(screen->workingRows.columns.size(), 40);
    EXPECT_EQ(screen->workingRows.value(2, "TEST_V").toString(), "250");
    EXPECT_EQ(screen->workingRows.value(0, "D_BL_YN").toInt(), 1);
    EXPECT_EQ(screen->workingRows.value(1, "TEST_GROUP").toString(), temp[1][9].toString());
    EXPECT_EQ(screen->NAME_LINE, "Mr. RAVI D'SOUZA");

    // Saved results: every line with a value, headings with values too.
    const auto per = readBack::rows(db::File::Data,
                              "SELECT REF_NO, BILL_NO, P_NAME, DESCRIPTION, TEST_V, SL, T_CODE, D_BL_YN, USER_PASS, "
                              "USER_NAME, REC_DT, TS_CODE FROM PER_DT ORDER BY SL");
    // There are 9 rows: 95, 250 and the seven lipid lines. Headings have no value and are not
    // saved, so per[5] is LDL with T_CODE 4, its line order.
    ASSERT_EQ(per.size(), 9u);   // 95, 250, seven lipid lines
    EXPECT_EQ(per[0][0].toLongLong(), 145);
    EXPECT_EQ(per[0][1].toLongLong(), 7);
    EXPECT_EQ(per[0][2].toString(), "RAVI D'SOUZA");
    EXPECT_EQ(per[0][4].toString(), "95");
    EXPECT_EQ(per[1][7].toString(), "1");
    // The saved row carries an empty USER_PASS and the ADMIN user name. REC_DT is the bill date in
    // ISO form.
    EXPECT_EQ(per[0][8].toString(), "");
    EXPECT_EQ(per[0][9].toString(), "ADMIN");
    EXPECT_EQ(per[0][10].toString(), "2026-12-10");
    EXPECT_EQ(per[5][3].toString(), "LDL CHOLESTEROL");
    EXPECT_EQ(per[5][4].toString(), "120");
    EXPECT_EQ(per[5][6].toInt(), 4);
    // One DNOTE_PER row is written for the visit, keyed by the reference as text.
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM DNOTE_PER WHERE BILL_NO = 7 AND DREF = '145'"), 1);

    // Saved again: the same rows, no duplicates.
    screen->Command6->click();
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM PER_DT"), 9);
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM DNOTE_PER"), 1);
    EXPECT_EQ(count(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT"), 12);
}

TEST_F(ResultScreen, CardJoinsTheReferenceOnce)
{
    // With this setting on, the save joins the card to REF NO as "145/UH01". Two saves must not
    // join it twice. TEMP_DT carries the joined text, while PER_DT keeps the numeric REF_NO 145
    // with the single typed value.
    settings().D_UHID_MRJ = 1;
    loadVisit();
    enterValue(2, "95");
    screen->Command6->click();
    screen->Command6->click();
    EXPECT_EQ(screen->TXTREF->text(), "145/UH01");
    EXPECT_EQ(count(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT WHERE DREF = '145/UH01'"),
              count(db::File::Print, "SELECT COUNT(*) FROM TEMP_DT"));
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 145 AND BILL_NO = 7"), 1);
}

TEST_F(ResultScreen, ReferenceAbove32767Saves)
{
    // 40000 and 40001 are above 32767, the largest 16-bit signed value. The save must store them
    // with no message.
    loadVisit(40000, 40001);
    enterValue(2, "95");
    screen->Command6->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 40000 AND BILL_NO = 40001"), 1);
}

TEST_F(ResultScreen, FailedSavesLeaveTheEarlierRows)
{
    loadVisit();
    enterValue(2, "95");
    screen->Command6->click();
    ASSERT_TRUE(responder.messages.isEmpty());
    const QStringList perBefore = dump(db::File::Data, "SELECT * FROM PER_DT ORDER BY SL");

    enterValue(3, "250");
    // The trigger aborts only the insert of the new 250. The whole PER_DT save must then leave the
    // table exactly as after the first save, and the SQLite message must reach the "ERROR " text.
    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TRIGGER refuse_per BEFORE INSERT ON PER_DT WHEN NEW.TEST_V = '250' "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    screen->Frame1->hide();
    screen->Command6->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR "));
    EXPECT_TRUE(responder.messages[0].contains("disk full"));
    EXPECT_FALSE(screen->Frame1->isVisible());
    EXPECT_EQ(dump(db::File::Data, "SELECT * FROM PER_DT ORDER BY SL"), perBefore);

    // The working rows of that attempt were written; a failing rewrite keeps them.
    const QStringList tempBefore = dump(db::File::Print, "SELECT * FROM TEMP_DT ORDER BY S_CODE");
    // There are five rows: the three headings, 95 and 250. The failed attempt had already written
    // TEMP_DT before PER_DT refused.
    ASSERT_EQ(tempBefore.size(), 5);   // three headings, 95, 250
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_per"));
    // Now the print file's insert fails instead. TEMP_DT must keep the previous attempt's rows,
    // PER_DT must stay unchanged, and Frame1 must stay hidden.
    ASSERT_TRUE(db::exec(db::File::Print, "CREATE TRIGGER refuse_temp BEFORE INSERT ON TEMP_DT WHEN NEW.TEST_V = '250' "
                                          "BEGIN SELECT RAISE(ABORT, 'print file locked'); END"));
    responder.clear();
    screen->Command6->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR "));
    EXPECT_EQ(dump(db::File::Print, "SELECT * FROM TEMP_DT ORDER BY S_CODE"), tempBefore);
    EXPECT_EQ(dump(db::File::Data, "SELECT * FROM PER_DT ORDER BY SL"), perBefore);
    EXPECT_FALSE(screen->Frame1->isVisible());
}

TEST_F(ResultScreen, NextEndsTheVisit)
{
    loadVisit();
    enterValue(2, "95");
    enterValue(3, "250");
    screen->Command3->click();
    flushEvents();
    // NEXT unloads the visit, clears the name and its hand-over, and puts the focus on the name
    // box.
    EXPECT_FALSE(screen->visit.loaded());
    EXPECT_EQ(screen->txtname->text(), "");
    EXPECT_EQ(pv().CUR_PAT_NAME, "");
    EXPECT_TRUE(screen->txtname->hasFocus());
    // The lipid profile's catalogue lines, then END; nothing of the last patient below.
    EXPECT_EQ(grid->textMatrix(1, 1), "TOTAL CHOLESTEROL");
    int end = 1;
    while (end < 500 && grid->textMatrix(end, 1) != "END")
        ++end;
    ASSERT_LT(end, 500);
    for (int r = 1; r < end; ++r) {
        EXPECT_EQ(grid->textMatrix(r, 13), "") << r;
        EXPECT_FALSE(grid->cellBold(r, 3)) << r;
    }
    // Rows from just past END down to row 19 must be empty, so nothing of the 17-row fixture visit
    // remains.
    for (int r = end + 1; r <= END_ROW + 2; ++r)
        EXPECT_EQ(grid->textMatrix(r, 1), "") << r;
    EXPECT_EQ(screen->DLIST->item(0)->text(), " ");

    // No visit: the saved-results save refuses and deletes nothing.
    const int saved = count(db::File::Data, "SELECT COUNT(*) FROM PER_DT");
    screen->txtname->setText("NEXT PATIENT");
    screen->Command6->click();
    // With no visit the save is refused with this exact text, double space included, and PER_DT
    // keeps its count.
    EXPECT_EQ(responder.messages, QStringList{"REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"});
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM PER_DT"), saved);
}

TEST_F(ResultScreen, PrintPreviewRefusesABadDate)
{
    loadVisit();
    // With an empty date the save stops at the date check. Nothing reaches TEMP_DT or PER_DT.
    screen->TXTRDT->clearDate();
    screen->Command6->click();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(readBack::printCount("SELECT COUNT(*) FROM TEMP_DT"), 0);
    EXPECT_EQ(count(db::File::Data, "SELECT COUNT(*) FROM PER_DT"), 0);
}

TEST_F(ResultScreen, DaysVisitListShowsEachBillOnce)
{
    {
        // Bill 1 gets three SALES lines and bills 2 to 2001 one each, all on the same day. Bill
        // 5000 is on the next day. The list must show each bill once, so row 2 is PATIENT 2 and
        // row 2001 is PATIENT 2001.
        db::Transaction t(db::File::Data);
        const QString sql = "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, DREF, ITEM) VALUES (?, ?, ?, ?, ?)";
        for (int b = 1; b <= 2001; ++b)
            for (int line = 0; line < (b == 1 ? 3 : 1); ++line)
                ASSERT_TRUE(db::exec(db::File::Data, sql, {b, "2026-12-10", QString("PATIENT %1").arg(b),
                                                           QString::number(b), "TEST"}));
        ASSERT_TRUE(db::exec(db::File::Data, sql, {5000, "2026-12-11", "OTHER DAY", "1", "TEST"}));
        ASSERT_TRUE(t.commit());
    }
    screen->TXTRDT->setDate(QDate(2026, 12, 10));
    screen->TXTRDT->setFocus();
    pressEnter(screen->TXTRDT);
    FlexGrid *list = screen->MF2;
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->textMatrix(0, 1), "REF. NO");
    EXPECT_EQ(list->textMatrix(1, 3), "PATIENT 1");
    EXPECT_EQ(list->textMatrix(2, 3), "PATIENT 2");
    EXPECT_EQ(list->textMatrix(2001, 3), "PATIENT 2001");
    EXPECT_EQ(list->textMatrix(1, 2), "10/12/2026");
    list->setCurrentCell(2, 3);
    // Enter on the second line puts its reference "2" in REF NO. After the load PICK_REF_NO is
    // empty again.
    pressEnter(list);
    EXPECT_EQ(screen->TXTREF->text(), "2");
    EXPECT_EQ(pv().PICK_REF_NO, "");   // handed over once a visit loads
    EXPECT_TRUE(screen->TXTREF->hasFocus());

    // A day without bills: empty, no headings.
    screen->TXTRDT->setDate(QDate(2026, 12, 12));
    screen->TXTRDT->setFocus();
    pressEnter(screen->TXTRDT);
    EXPECT_EQ(list->textMatrix(0, 1), "");
    EXPECT_EQ(list->textMatrix(1, 1), "");
}

TEST_F(ResultScreen, CollectionDateTypedShort)
{
    const QDate today = QDate::currentDate();
    screen->txtcdt->setFocus();
    // The first digit opens TXTRDTW holding "1". With "53" added, "153" is read as 15 March of the
    // current year.
    typeText(screen->txtcdt, "1");
    ASSERT_TRUE(screen->TXTRDTW->isVisible());
    EXPECT_EQ(screen->TXTRDTW->text(), "1");
    typeText(screen->TXTRDTW, "53");
    pressEnter(screen->TXTRDTW);
    EXPECT_EQ(screen->txtcdt->date(), QDate(today.year(), 3, 15));
    EXPECT_TRUE(screen->TXTINV->hasFocus() || screen->txtcdt->isVisible());
    screen->txtcdt->setFocus();
    // "15/13" has month 13, so the date is refused. The typed text stays and txtcdt keeps 15
    // March.
    typeText(screen->txtcdt, "1");
    typeText(screen->TXTRDTW, "5/13");
    pressEnter(screen->TXTRDTW);
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(screen->TXTRDTW->text(), "15/13");
    EXPECT_EQ(screen->txtcdt->date(), QDate(today.year(), 3, 15));
}

TEST_F(ResultScreen, FemaleFlagFollowsTheSexBox)
{
    loadVisit();
    // The range has a male part, 13.0-17.0, and a female part, 12.0-15.5. 12.5 is low for a man
    // (mark 1) but inside the female part (mark 0) once the sex box reads F. Leading spaces in the
    // box do not matter.
    grid->setTextMatrix(3, 4, "13.0-17.0M12.0-15.5F");
    enterValue(3, "12.5");
    EXPECT_EQ(grid->textMatrix(3, 13), "1");
    screen->txtyfm->setText("  Yrs./F");
    enterValue(3, "12.5");
    EXPECT_EQ(grid->textMatrix(3, 13), "0");
}

TEST_F(ResultScreen, WordListLineOpensThePickerAndPlacesTheWord)
{
    QString err;
    ASSERT_TRUE(results::addWord("URINE", "Pale yellow", &err));
    ASSERT_TRUE(results::addWord("URINE", "Amber", &err));
    ASSERT_TRUE(results::addWord("URINE", "Plenty", &err));
    loadVisit();
    // Column 5 names the word list. Both "Pale yellow" and "Plenty" start with "p", and "Pale
    // yellow" is the one expected current.
    grid->setTextMatrix(15, 5, "URINE");   // the neutrophil line takes words here
    grid->setCurrentCell(15, 3);
    grid->setFocus();
    typeText(grid, "p");
    FRMWI *picker = screens().find<FRMWI>();
    ASSERT_NE(picker, nullptr);
    present(picker);
    EXPECT_EQ(picker->txtwis->text(), "p");
    EXPECT_EQ(picker->LISTWI->currentItem()->text(), "Pale yellow");
    pressEnter(picker->txtwis);
    // Enter writes the word into the value and closes the picker. The cursor moves to the next
    // row's VALUE column.
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMWI>());
    EXPECT_EQ(grid->textMatrix(15, 3), "Pale yellow");
    EXPECT_EQ(grid->row(), 16);
    EXPECT_EQ(grid->col(), 3);
}

TEST_F(ResultScreen, EscRowFillsTheBloodPicture)
{
    loadVisit();
    // Row 5's line code becomes "ESC". Esc on it, with the quit question answered no, fills rows
    // 5, 8, 11 and 12 with the blood picture texts. Row 11 gets the same text as FILL_TEXT[4].
    grid->setTextMatrix(5, 7, "ESC");
    responder.answer({false});
    grid->setCurrentCell(5, 3);
    grid->setFocus();
    pressEsc(grid);
    EXPECT_EQ(grid->textMatrix(5, 3), "Normocytic and normochromic . No immature cell seen");
    EXPECT_EQ(grid->textMatrix(8, 3), "TLC within normal limit. No immature cell seen");
    EXPECT_EQ(grid->textMatrix(11, 3), "Adequate in no.");
    EXPECT_EQ(grid->textMatrix(12, 3), "None found");
    EXPECT_EQ(grid->row(), 12);
}

TEST_F(ResultScreen, DifferentialMustAddUpTo100)
{
    loadVisit();
    // Five differential rows above a "*" row.
    const char *values[] = {"62.5", "30.1", "5.2", "2.2", "0"};
    // The five rows sum to 62.5 + 30.1 + 5.2 + 2.2 + 0 = 100, so Enter on the "*" row at 10 passes
    // and moves to row 11.
    for (int k = 0; k < 5; ++k) {
        grid->setTextMatrix(5 + k, 3, values[k]);
        grid->setTextMatrix(5 + k, 7, "N");
    }
    grid->setTextMatrix(10, 7, "*");
    grid->setCurrentCell(10, 3);
    grid->setFocus();
    pressEnter(grid);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(grid->row(), 11);
    // Now 62.5 + 30.1 + 5.2 + 1 + empty = 98.8. The message names that sum and the cursor returns
    // to row 5, the first differential row.
    grid->setTextMatrix(9, 3, "");
    grid->setTextMatrix(8, 3, "1");
    grid->setCurrentCell(10, 3);
    pressEnter(grid);
    EXPECT_EQ(responder.messages, QStringList{"Your Differenetial Count must be 100, not 98.8"});
    EXPECT_EQ(grid->row(), 5);
}

TEST_F(ResultScreen, SpecimenTypeAheadAndEnter)
{
    for (const char *s : {"BLOOD", "SERUM", "STOOL", "URINE"})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSPECIMAN (DSP_NAME) VALUES (?)", {s}));
    // The specimens are written first, then the screen is reopened, so the specimen list holds
    // them.
    screens().close<FRMRP>();
    flushEvents();
    screen = openScreen<FRMRP>();
    grid = screen->MF3;
    screen->TXTSPECI->setFocus();
    // "s" picks SERUM, the first specimen starting with s. "st" moves on to STOOL while the focus
    // stays in the box.
    typeText(screen->TXTSPECI, "s");
    EXPECT_EQ(screen->List6->currentItem()->text(), "SERUM");
    typeText(screen->TXTSPECI, "t");
    EXPECT_EQ(screen->List6->currentItem()->text(), "STOOL");
    EXPECT_TRUE(screen->TXTSPECI->hasFocus());
    pressEnter(screen->TXTSPECI);
    EXPECT_EQ(screen->TXTSPECI->text(), "STOOL");
    EXPECT_FALSE(screen->List6->isVisible());
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(ResultScreen, DoctorPickedFromTheList)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('A KUMAR', 'Dr.', 10)"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('B RAO', 'Dr.', 10)"));
    // The doubled quote in the SQL stores K D'SOUZA. The name must survive the list pick and come
    // back with its title, as "Dr. K D'SOUZA".
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('K D''SOUZA', 'Dr.', 10)"));
    screens().close<FRMRP>();
    flushEvents();
    screen = openScreen<FRMRP>();
    screen->TXTDR->setFocus();
    typeText(screen->TXTDR, "k");
    EXPECT_TRUE(screen->DLIST->hasFocus());
    EXPECT_EQ(screen->DLIST->currentItem()->text(), "K D'SOUZA");
    pressEnter(screen->DLIST);
    EXPECT_EQ(screen->TXTDR->text(), "Dr. K D'SOUZA");
    EXPECT_EQ(screen->doctorPick->PICK_DR_NAME, "K D'SOUZA");
    EXPECT_TRUE(screen->MF3->hasFocus());
    // F3 in the list needs a verified "ADM".
    screen->DLIST->show();
    screen->DLIST->setFocus();
    // F3 in the doctor list is refused here, and the refusal message is checked.
    pressF(screen->DLIST, 3);
    EXPECT_EQ(responder.messages, QStringList{"You  are not Authorised"});
}

TEST_F(ResultScreen, EscAnsweredYesCloses)
{
    // With the quit question answered yes, Esc from any box closes the screen.
    responder.answer({true});
    screen->txtname->setFocus();
    pressEsc(screen->txtname);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRP>());
}

TEST_F(ResultScreen, EditorOvertypesUntilInsert)
{
    loadVisit();
    grid->setTextMatrix(2, 7, "OV");
    grid->setTextMatrix(2, 3, "150");
    grid->setCurrentCell(2, 3);
    grid->setFocus();
    // The cursor is placed on the 5 of "150", so overtyping 7 gives "170".
    typeText(grid, "x");   // an "OV" line opens the editor on its text, the key not entered
    ASSERT_TRUE(grid->editorOpen());
    QLineEdit *ed = grid->editor();
    EXPECT_EQ(ed->text(), "150");
    ed->setCursorPosition(1);
    typeText(ed, "7");
    EXPECT_EQ(ed->text(), "170");
    // Shift+Insert leaves overtype on. Insert alone turns it off, so "2" at position 1 is inserted
    // to give "1270".
    pressKey(ed, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(pv().OVERTYPE_FLAG);
    pressKey(ed, Qt::Key_Insert);
    EXPECT_FALSE(pv().OVERTYPE_FLAG);
    ed->setCursorPosition(1);
    typeText(ed, "2");
    EXPECT_EQ(ed->text(), "1270");
    pressEnter(ed);
    // On Enter the value is grouped as "1,270" and marked, because 1270 is above 70-110.
    EXPECT_EQ(grid->textMatrix(2, 3), "1,270");
    EXPECT_EQ(grid->textMatrix(2, 13), "1");
}

TEST_F(ResultScreen, SearchBoxFindsALine)
{
    loadVisit();
    grid->setFocus();
    pressF(grid, 5);
    ASSERT_TRUE(screen->txts->isVisible());
    // "hdl" matches HDL CHOLESTEROL on row 7, the first of the lines holding HDL. The cursor lands
    // on its column 2 and the search box hides.
    typeText(screen->txts, "hdl");
    pressEnter(screen->txts);
    EXPECT_EQ(grid->row(), 7);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_FALSE(screen->txts->isVisible());
}

TEST_F(ResultScreen, NameBoxOvertypesAndKeepsTheHandOver)
{
    screen->txtname->setText("ABC");
    screen->txtname->setFocus();
    screen->txtname->setCursorPosition(0);
    // With the cursor at 0, "X" replaces "A". The hand-over CUR_PAT_NAME follows each change,
    // including F6 clearing the box.
    typeText(screen->txtname, "X");
    EXPECT_EQ(screen->txtname->text(), "XBC");
    EXPECT_EQ(pv().CUR_PAT_NAME, "XBC");
    pressF(screen->txtname, 6);
    EXPECT_EQ(screen->txtname->text(), "");
    EXPECT_EQ(pv().CUR_PAT_NAME, "");
    // Unit and sex picked from the two lists.
    screen->txtyfm->setFocus();
    typeText(screen->txtyfm, "x");
    ASSERT_TRUE(screen->List2->hasFocus());
    // Row 2 of the unit list and row 1 of the sex list give "Months/F". They also set the female
    // flag and move the focus to the specimen box.
    screen->List2->setCurrentRow(2);
    pressEnter(screen->List2);
    ASSERT_TRUE(screen->List3->hasFocus());
    screen->List3->setCurrentRow(1);
    pressEnter(screen->List3);
    EXPECT_EQ(screen->txtyfm->text(), "Months/F");
    EXPECT_EQ(pv().CUR_PAT_UNIT_SEX, "Months/F");
    EXPECT_TRUE(screen->ASC_SEX_F);
    EXPECT_TRUE(screen->TXTSPECI->hasFocus());
}

TEST_F(ResultScreen, TriggerRowsUseTheHeaderAndSettings)
{
    settings().D_HB_P = 1;
    // With D_HB_P on and factor 14.5, the HBC row appends 12.5 / 14.5 × 100 = 86.21 % to the value
    // above it. A second Enter leaves the text as it is, so the percent is not appended twice.
    settings().D_HB_CNVF = 14.5f;
    settings().D_EGFR = 3;
    loadVisit();
    // Haemoglobin percent on the line above an "HBC" row.
    grid->setTextMatrix(2, 7, "NHB");
    grid->setTextMatrix(3, 7, "HBC");
    enterValue(2, "12.5");
    grid->setCurrentCell(3, 3);
    pressEnter(grid);
    EXPECT_EQ(grid->textMatrix(2, 3), "12.5  gm/dl    86.21 %");
    EXPECT_EQ(grid->row(), 4);
    pressEnter(grid);   // on the heading row: down one
    grid->setCurrentCell(3, 3);
    pressEnter(grid);   // pressed again: nothing appended
    EXPECT_EQ(grid->textMatrix(2, 3), "12.5  gm/dl    86.21 %");

    // eGFR of the age box (a female patient) from weight and creatinine.
    const char *codes[] = {"NGAG", "NGWT", "NGC", "NGGFR"};
    for (int k = 0; k < 4; ++k)
        grid->setTextMatrix(5 + k, 7, codes[k]);
    // The AGE line takes 45 from the age box. With the female sex, weight 70 and creatinine 1.2,
    // the eGFR row is expected at 65.4. That is below 90-120, so it is marked, and the cursor
    // returns to row 5, where the four rows start.
    grid->setTextMatrix(5, 6, "Yrs");   // the AGE line counts in years
    grid->setTextMatrix(8, 4, "90-120");
    screen->txtyfm->setText("Yrs./F");
    enterValue(6, "70");
    enterValue(7, "1.2");
    grid->setCurrentCell(8, 3);
    pressEnter(grid);
    EXPECT_EQ(grid->textMatrix(5, 3), "45");
    EXPECT_EQ(grid->textMatrix(8, 3), "65.4");
    EXPECT_EQ(grid->textMatrix(8, 13), "1");
    EXPECT_EQ(grid->row(), 5);   // the window start
}

TEST_F(ResultScreen, InvestigationBoxAsSecondDoctorBox)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('A KUMAR', 'Dr.', 12.5)"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('S MEHTA', 'Dr.', 10)"));
    // With D_DR_ED on, the investigation box searches doctors too. "eh" is found inside "S MEHTA",
    // not only at its start. The pick fills the title and name and takes that doctor's CPER, 10,
    // rather than A KUMAR's 12.5.
    settings().D_DR_ED = 1;
    screens().close<FRMRP>();
    flushEvents();
    screen = openScreen<FRMRP>();
    screen->TXTINV->setFocus();
    typeText(screen->TXTINV, "eh");   // inside "S MEHTA"
    EXPECT_EQ(screen->DLIST->currentItem()->text(), "S MEHTA");
    EXPECT_TRUE(screen->TXTINV->hasFocus());
    pressEnter(screen->TXTINV);
    EXPECT_EQ(screen->TXTINV->text(), "Dr. S MEHTA");
    EXPECT_EQ(screen->doctorPick->PICK_DR_NAME, "S MEHTA");
    EXPECT_EQ(screen->DR_CPER, 10);
    // With the setting off it is a plain box.
    settings().D_DR_ED = 0;
    screen->TXTINV->clear();
    typeText(screen->TXTINV, "CBC, LFT");
    pressEnter(screen->TXTINV);
    EXPECT_EQ(screen->TXTINV->text(), "CBC, LFT");
}
