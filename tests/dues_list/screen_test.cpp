// The dues list screen driven by keys: load, date entry, the list for a
// range, the grid's marking and F10.
#include "dues/dues_list.h"

#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "support/grid_panes.h"
#include "week_fixture.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QPushButton>

namespace {

// Opens FRMDULIST through the app-folder fixture and keeps pointers to the grid, the two date
// boxes and the typing box, found by object name. Every test calls open() first, because these
// pointers stay null until then.
class DuesListScreenTest : public AppFolderTest {
protected:
    FRMDULIST *open()
    {
        screen = openScreen<FRMDULIST>();
        grid = child<FlexGrid>(screen, "MF3");
        from = child<QLineEdit>(screen, "TXTDT1");
        to = child<QLineEdit>(screen, "txtdt2");
        typing = child<QuickDateBox>(screen, "TXTRDTW");
        return screen;
    }
    // Every cell of columns 1..11 below the heading row against the table.
    void expectGrid(const GridTable &table, const char *what)
    {
        // The grid always has at least 6000 rows here. Rows the table does not name must be blank
        // in columns 1..11, so the loop checks every row up to rows() - 1, not only the listed
        // ones. ASSERT stops at the first wrong cell instead of reporting thousands.
        ASSERT_GE(grid->rows(), 6000) << what;
        for (int r = 1; r < grid->rows(); ++r) {
            const auto it = table.find(r);
            // padded() fills a short row with empty strings up to eleven, so want[c - 1] is in
            // range for every c from 1 to 11.
            const QStringList want = it == table.end() ? padded({}) : padded(it->second);
            for (int c = 1; c <= 11; ++c)
                ASSERT_EQ(grid->textMatrix(r, c), want[c - 1])
                    << what << ": row " << r << " column " << c;
        }
    }
    void expectFrame()
    {
        // Column 0 holds the row numbers, so the eleven headings sit in columns 1..11 and the grid
        // has 12 columns in all.
        const QStringList headings{"Ref No.", "Date",     "Patient Name", "Gross_Amount", "Discount", "Net Amount",
                                   "Payment", "Dues",     "SALE AMOUNT",  "DUES REC",     "Amount(Refund)"};
        for (int c = 1; c <= 11; ++c)
            EXPECT_EQ(grid->textMatrix(0, c), headings[c - 1]) << c;
        // Row numbers are painted with a leading space, e.g. row 1 as " 1". Row 5999 shows that
        // the numbering runs through the whole 6000-row frame even when the list is short.
        EXPECT_EQ(grid->textMatrix(1, 0), " 1");
        EXPECT_EQ(grid->textMatrix(5999, 0), " 5999");
        EXPECT_EQ(grid->cols(), 12);
    }

    FRMDULIST *screen = nullptr;
    FlexGrid *grid = nullptr;
    QLineEdit *from = nullptr, *to = nullptr;
    QuickDateBox *typing = nullptr;
};

} // namespace

TEST_F(DuesListScreenTest, OpensOnTodayThenListsTheTypedWeek)
{
    const QDate today = QDate::currentDate();
    // With d0 six days back the week ends today. The opening list (today to today) therefore holds
    // only FARAH's bill 106 and the 50 collected on bill 101 today.
    const QDate d0 = today.addDays(-6);
    addWeek(d0);
    open();
    EXPECT_EQ(screen->windowTitle(), "DUES LIST");
    EXPECT_EQ(from->text(), dmy(today));
    EXPECT_EQ(to->text(), dmy(today));
    EXPECT_EQ(focused(), from);
    expectFrame();
    const QString s6 = dmy(today);
    // FARAH's reference shows as a single space because bill 106 has no DREF. The final TOTAL adds
    // the sale total and the collections: column 11 is 250 + 50 = 300.
    expectGrid({{1, {" ", s6, "FARAH", "252.5", "2.5", "250", "250", "0", "250"}},
                {4, {"", "", "", "", "", "TOTAL", "", "", "250"}},
                {5, {"", "", "DUES COLLECTION"}},
                {6, {"1", s6, "ANIL", "1000", "0", "1000", "750", "250", "0", "50"}},
                {9, {"", "", "", "", "", "TOTAL", "", "0", "", "50", "300"}}},
               "today");
    // The list ends on its last cell, marked; the cells left are white.
    EXPECT_EQ(grid->row(), 9);
    EXPECT_EQ(grid->col(), 11);
    // The current cell is marked in (255, 100, 100).
    EXPECT_EQ(grid->cellBackColour(9, 11), QColor(255, 100, 100));

    // The whole week typed in: from-date in full and Enter goes on to the
    // to-date; Enter there lists the range.
    typeIntoFocus(d0.toString("dd/MM/yyyy"));
    // Enter after a full dd/MM/yyyy date takes it into the from-date and moves focus on to the
    // to-date.
    enterOnFocus();
    EXPECT_EQ(from->text(), dmy(d0));
    EXPECT_EQ(focused(), to);
    enterOnFocus();
    EXPECT_EQ(focused(), to);
    expectFrame();
    expectGrid(weekTable(d0), "week");
    // A listing that succeeds raises no message through the responder.
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Enter again computes the same list again.
    enterOnFocus();
    // The same range listed twice gives identical cells, so nothing from the first pass is added
    // again.
    expectGrid(weekTable(d0), "week again");

    // A shorter range leaves nothing of the week.
    to->setFocus();
    typeIntoFocus(d0.addDays(1).toString("dd/MM/yyyy"));
    // The first Enter takes the typed date into the to-date box; the second lists d0 .. d0 + 1.
    enterOnFocus();
    enterOnFocus();
    const QString s1 = dmy(d0.addDays(1));
    // ANIL's payment stays 750 = 600 at billing + 100 + 50, even though the 50 was collected on d0
    // + 6, outside the range. Only the 100 of d0 + 1 is listed as a collection. Final TOTAL: dues
    // are 250 + 50.5 + 300 = 600.5, and column 11 is the sale total 650 + 100 collected = 750.
    expectGrid({{1, {"1", dmy(d0), "ANIL", "1000", "0", "1000", "750", "250", "600"}},
                {2, {"2", dmy(d0), "BINA", "103", "2.5", "100.5", "50", "50.5", "50"}},
                {3, {"3", s1, "CHARU", "300", "0", "300", "0", "300", "0"}},
                {6, {"", "", "", "", "", "TOTAL", "", "", "650"}},
                {7, {"", "", "DUES COLLECTION"}},
                {8, {"1", s1, "ANIL", "1000", "0", "1000", "750", "250", "0", "100"}},
                {11, {"", "", "", "", "", "TOTAL", "", "600.5", "", "100", "750"}}},
               "two days");

    // An empty range gives the empty layout; the headings stay.
    from->setFocus();
    typeIntoFocus("01/01/2001");
    enterOnFocus();
    to->setFocus();
    typeIntoFocus("07/01/2001");
    enterOnFocus();
    enterOnFocus();
    expectFrame();
    // With neither bills nor collections, the TOTAL is row 2, the heading row 3 and the final
    // TOTAL row 4, with zeros in the last row's money columns.
    expectGrid(emptyTable(), "empty");
}

// The first 12 rows after opening must equal those after Enter in the to-date box on the same
// today-to-today range. The load and the reload therefore give one and the same list.
TEST_F(DuesListScreenTest, OneComputationForLoadAndReload)
{
    const QDate today = QDate::currentDate();
    addWeek(today.addDays(-6));
    open();
    std::vector<QStringList> loaded;
    for (int r = 0; r < 12; ++r)
        loaded.push_back(grid->rowTexts(r));
    to->setFocus();
    enterOnFocus();
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(grid->rowTexts(r), loaded[r]) << r;
}

TEST_F(DuesListScreenTest, AFailedReadSaysWhyAndKeepsTheList)
{
    const QDate today = QDate::currentDate();
    addWeek(today.addDays(-6));
    open();
    const QStringList before = grid->rowTexts(1);
    // Dropping DUES_REC makes the next listing fail its read.
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TABLE DUES_REC"));
    to->setFocus();
    enterOnFocus();
    // The failure gives exactly one message, starting "ERROR " and naming the table, and row 1
    // keeps the list shown before it.
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("DUES_REC")) << responder.messages[0].toStdString();
    EXPECT_EQ(grid->rowTexts(1), before);
}

TEST_F(DuesListScreenTest, TheGridGrowsForALongList)
{
    const QDate today = QDate::currentDate();
    {
        db::Transaction t(db::File::Data);
        // There are 6100 bills of today, each net 10 with 4 paid, which is more than the 6000-row
        // frame. They are inserted inside one transaction and committed together.
        for (int i = 0; i < 6100; ++i)
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                                 "VALUES (?, ?, 'P', 10, 0, 10, 4, ?)",
                                 {1000 + i, db::isoDate(today), QString::number(i + 1)}));
        ASSERT_TRUE(t.commit());
    }
    open();
    // The grid grows to 6106 rows (0..6105). Column 9 of the TOTAL is 6100 × 4 = 24400, and the
    // final TOTAL's dues are 6100 × (10 − 4) = 36600. With no collections the final TOTAL directly
    // follows the heading.
    EXPECT_EQ(grid->rows(), 6106);   // bills 1..6100, TOTAL 6103, heading 6104, final TOTAL 6105
    EXPECT_EQ(grid->textMatrix(6100, 1), "6100");
    EXPECT_EQ(grid->textMatrix(6100, 0), " 6100");
    EXPECT_EQ(grid->textMatrix(6103, 9), "24400");
    EXPECT_EQ(grid->textMatrix(6105, 8), "36600");
    EXPECT_EQ(grid->textMatrix(6105, 0), " 6105");
}

// The screen opens on today's short list, then a long range is typed: the
// row numbers painted at the left are those of the rows shown, down to the
// final TOTAL.
TEST_F(DuesListScreenTest, TheRowNumbersAtTheEndOfALongListAreTheRowsOwn)
{
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    {
        db::Transaction t(db::File::Data);
        for (int i = 0; i < 6140; ++i) {
            // The first 40 bills are dated today, numbered from 100000; the other 6100 are dated
            // yesterday, numbered from 1040. The opening list is short and the two-day list long.
            const bool ofToday = i < 40;
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                                 "VALUES (?, ?, 'P', 10, 0, 10, 4, ?)",
                                 {ofToday ? 100000 + i : 1000 + i, db::isoDate(ofToday ? today : yesterday),
                                  QString::number(i + 1)}));
        }
        ASSERT_TRUE(t.commit());
    }
    open();
    // Today's list has bills at rows 1..40, TOTAL at 43, heading at 44 and final TOTAL at 45; row
    // 45 is the current row after opening.
    ASSERT_EQ(grid->row(), 45);   // today: 40 bills, TOTAL, heading, final TOTAL
    const int bottom = grid->viewport()->height() - 2;
    // At the foot of the viewport, the row painted in the fixed column must be the grid's own row
    // there.
    EXPECT_EQ(fixedColumnRowAt(grid, bottom), grid->rowAt(bottom));

    from->setFocus();
    typeIntoFocus(dmy(yesterday));
    enterOnFocus();
    enterOnFocus();
    ASSERT_EQ(focused(), to);
    // With the typed date taken and focus on the to-date, Enter lists yesterday to today.
    enterOnFocus();
    ASSERT_EQ(grid->rows(), 6146);   // 6140 bills, TOTAL 6143, heading 6144, final TOTAL 6145
    ASSERT_EQ(grid->row(), 6145);
    EXPECT_EQ(grid->textMatrix(6145, 6), "TOTAL");
    // Pending events are processed before pixels are mapped to rows, so the view has settled on
    // the final TOTAL.
    flushEvents();
    EXPECT_EQ(grid->rowAt(bottom), 6145);
    // Three heights are checked: just below the heading row, the middle and the foot. At each, the
    // fixed column shows the same row as the grid and paints its number as " N".
    for (int y : {grid->rowHeight(0) + 2, grid->viewport()->height() / 2, bottom}) {
        const int shown = grid->rowAt(y);
        EXPECT_EQ(fixedColumnRowAt(grid, y), shown) << "at " << y;
        EXPECT_EQ(grid->textMatrix(fixedColumnRowAt(grid, y), 0), QStringLiteral(" %1").arg(shown)) << "at " << y;
    }
    // The bill number and date stay in view beside the rows.
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
}

TEST_F(DuesListScreenTest, ControlsPlacesAndHiddenButtons)
{
    open();
    // Command4..7 and both typing boxes are hidden, yet the two Excel buttons keep their captions.
    // Column 3 is 3000 twips wide, column 9 at least 1800.
    for (const char *name : {"Command4", "Command5", "Command6", "Command7", "TXTRDTW", "TXTRDTW2"})
        EXPECT_FALSE(child<QWidget>(screen, name)->isVisible()) << name;
    for (const char *name : {"Command1", "Command2", "Command3", "TEXT2", "TXTDT1", "txtdt2", "MF3"})
        EXPECT_TRUE(child<QWidget>(screen, name)->isVisible()) << name;
    EXPECT_EQ(child<QPushButton>(screen, "Command1")->text(), "PRINT");
    EXPECT_EQ(child<QPushButton>(screen, "Command2")->text(), "QUIT");
    EXPECT_EQ(child<QPushButton>(screen, "Command3")->text(), "PRINT PREVIEW");
    EXPECT_EQ(child<QPushButton>(screen, "Command5")->text(), "BILL WISE IN EXCEL");
    EXPECT_EQ(child<QPushButton>(screen, "Command6")->text(), "DOCTOR WISE IN EXCEL");
    EXPECT_EQ(grid->colWidthTwips(3), 3000);
    EXPECT_GE(grid->colWidthTwips(9), 1800);   // wider where its heading needs it

    // Tab order: the date boxes, the grid, ...
    from->setFocus();
    flushEvents();
    // Tab moves from the from box to the to box without opening the typing box, which opens on
    // typing.
    pressTab(from);
    flushEvents();
    EXPECT_EQ(focused(), to);
    EXPECT_FALSE(typing->isVisible());
    pressTab(to);
    flushEvents();
    EXPECT_EQ(focused(), grid);
    // ... QUIT, TEXT2 (the hidden boxes passed over), back to TXTDT1.
    QWidget *quit = child<QWidget>(screen, "Command2");
    quit->setFocus();
    flushEvents();
    // From QUIT, Tab passes over the hidden boxes to TEXT2 and then wraps round to TXTDT1.
    pressTab(quit);
    flushEvents();
    EXPECT_EQ(focused(), child<QWidget>(screen, "TEXT2"));
    pressTab(focused());
    flushEvents();
    EXPECT_EQ(focused(), from);
}

TEST_F(DuesListScreenTest, TypedDatesOpenOverTheBoxAndStayThere)
{
    open();
    const QDate today = QDate::currentDate();

    // "5" Enter in the from-date box: the 5th of this month, and the first
    // Enter goes on to the to-date.
    from->setFocus();
    // A key typed into a date box opens the typing box over it with the same geometry, hides the
    // date box and takes focus.
    typeIntoFocus("5");
    EXPECT_TRUE(typing->isVisible());
    EXPECT_FALSE(from->isVisible());
    EXPECT_EQ(typing->geometry(), from->geometry());
    EXPECT_EQ(focused(), typing);
    EXPECT_EQ(typing->text(), "5");
    enterOnFocus();
    // A day alone takes the current year and month: "5" gives the 5th of this month.
    EXPECT_EQ(from->text(), dmy(QDate(today.year(), today.month(), 5)));
    EXPECT_TRUE(from->isVisible());
    EXPECT_FALSE(typing->isVisible());
    EXPECT_EQ(focused(), to);

    // A shape that is no date: the message, the typed text kept, the box still open.
    const QString before = to->text();
    to->setFocus();
    // "17/13" has month 13: the message shows, the typed text stays and the to-date keeps its
    // date.
    typeIntoFocus("17/13");
    EXPECT_EQ(typing->geometry(), to->geometry());
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_TRUE(typing->isVisible());
    EXPECT_EQ(focused(), typing);
    EXPECT_EQ(typing->text(), "17/13");
    EXPECT_FALSE(to->isVisible());
    EXPECT_EQ(to->text(), before);

    // Leaving the typing box ends the typing, said again: the date box shows
    // its date again.
    responder.clear();
    // Tab out of the open box gives the message again, closes the box and shows the to-date with
    // its old date and the focus.
    pressTab(typing);
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(focused(), to);
    EXPECT_FALSE(typing->isVisible());
    EXPECT_TRUE(to->isVisible());
    EXPECT_EQ(to->text(), before);

    // Typing into one box, then the other: the first shows again.
    from->setFocus();
    typeIntoFocus("1");
    // Focus moving to the other box closes the from box's typing, so from shows again; the typing
    // box then reopens over the to-date.
    to->setFocus();   // a click
    flushEvents();
    EXPECT_TRUE(from->isVisible());
    typeIntoFocus("2");
    EXPECT_EQ(typing->geometry(), to->geometry());
    EXPECT_TRUE(from->isVisible());
    enterOnFocus();
    // "2" then Enter gives the 2nd of this month in the to-date.
    EXPECT_EQ(to->text(), dmy(QDate(today.year(), today.month(), 2)));
}

TEST_F(DuesListScreenTest, F10InTheGridGoesToQuit)
{
    open();
    grid->setFocus();
    flushEvents();
    // Moving the current cell marks the new cell in (255, 100, 100) and returns the old one to
    // white.
    grid->setCurrentCell(2, 3);
    EXPECT_EQ(grid->cellBackColour(2, 3), QColor(255, 100, 100));
    grid->setCurrentCell(3, 3);
    EXPECT_EQ(grid->cellBackColour(2, 3), QColor(255, 255, 255));
    // F10 in the grid moves focus to QUIT and leaves the screen open.
    pressF(grid, 10);
    flushEvents();
    EXPECT_EQ(focused(), child<QWidget>(screen, "Command2"));
    EXPECT_NE(screens().find<FRMDULIST>(), nullptr);
}

TEST_F(DuesListScreenTest, QuitClosesOnClickOnly)
{
    open();
    bool shown = false;
    // showUtilities is a static hook run when the screen closes by the click. The lambda captures
    // the local shown by reference, so the hook is reset to nullptr before shown goes out of
    // scope.
    FRMDULIST::showUtilities = [&] { shown = true; };
    QPushButton *quit = child<QPushButton>(screen, "Command2");
    quit->setFocus();
    flushEvents();
    // Focus on QUIT alone does not close the screen; only the click does.
    EXPECT_NE(screens().find<FRMDULIST>(), nullptr);
    quit->click();
    flushEvents();
    EXPECT_EQ(screens().find<FRMDULIST>(), nullptr);
    EXPECT_TRUE(shown);
    FRMDULIST::showUtilities = nullptr;
}

TEST_F(DuesListScreenTest, EveryShapeTypedIntoTheFromDate)
{
    open();
    const QDate today = QDate::currentDate();
    const int y = today.year(), m = today.month();
    struct Case {
        QString typed;
        QDate expected;   // invalid: "DATE IS NOT CORRECT"
    };
    // Worked shapes: "173" reads as day 17, month 3, and "170324" as 17/03/2024. A one-digit year
    // "4" gives 2004, a two-digit "24" gives 2024, and "-" separates like "/". An invalid QDate
    // marks the rejected shapes: a non-numeric year, 31 April, 31 February and the seven digits
    // "0111202".
    const Case cases[] = {
        {"7", QDate(y, m, 7)},
        {"17", QDate(y, m, 17)},
        {"7/3", QDate(y, 3, 7)},
        {"173", QDate(y, 3, 17)},
        {"7/03", QDate(y, 3, 7)},
        {"1703", QDate(y, 3, 17)},
        {"17/03", QDate(y, 3, 17)},
        {"170324", QDate(2024, 3, 17)},
        {"17/03/4", QDate(2004, 3, 17)},
        {"17/03/24", QDate(2024, 3, 17)},
        {"17-03-2024", QDate(2024, 3, 17)},
        {"7/3/2024", QDate(2024, 3, 7)},
        {"17/3", QDate(y, 3, 17)},
        {"01112026", QDate(2026, 11, 1)},
        {"1/11/2026", QDate(2026, 11, 1)},
        {"01/11/26", QDate(2026, 11, 1)},
        {"17/03/xx", QDate()},
        {"31/04/2024", QDate()},
        {"31022026", QDate()},
        {"0111202", QDate()},
    };
    for (const Case &c : cases) {
        responder.clear();
        // The from text is read afresh for each case, since every accepted case changes it.
        const QString before = from->text();
        from->setFocus();
        flushEvents();
        typeIntoFocus(c.typed);
        ASSERT_TRUE(typing->isVisible()) << c.typed.toStdString();
        enterOnFocus();
        if (c.expected.isValid()) {
            EXPECT_TRUE(responder.messages.isEmpty()) << c.typed.toStdString();
            EXPECT_EQ(from->text(), dmy(c.expected)) << c.typed.toStdString();
            EXPECT_TRUE(from->isVisible()) << c.typed.toStdString();
            EXPECT_EQ(focused(), to) << c.typed.toStdString();   // the first Enter goes on
        } else {
            EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"}) << c.typed.toStdString();
            // A rejected date leaves the from text as it was and keeps focus in the open typing
            // box.
            EXPECT_EQ(from->text(), before) << c.typed.toStdString();
            EXPECT_EQ(focused(), typing) << c.typed.toStdString();
            // Leaving the typing box shows the date box again, date unchanged.
            pressTab(typing);
            flushEvents();
            EXPECT_TRUE(from->isVisible()) << c.typed.toStdString();
            EXPECT_FALSE(typing->isVisible()) << c.typed.toStdString();
            EXPECT_EQ(from->text(), before) << c.typed.toStdString();
        }
    }
}
