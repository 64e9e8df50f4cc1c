// The report list driven by keys: searching, reopening each kind of row in
// its own screen with its own visit and day, leaving closes the list, the
// row delete, the bill delete and the way out.
#include "list_fixture.h"

#include "billing/numbering.h"
#include "common/quick_date.h"
#include "results/result_entry.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"


using namespace textreports;

namespace {

// Replaces the screens' hooks with lambdas. The result, histopathology and descriptive screens
// close the list through closeReportList, while opening the descriptive screen, the utilities list
// and the main menu are only recorded in descriptiveOpened, handOver and shown.
class ReportListScreen : public ReportListTest {
protected:
    void SetUp() override
    {
        ReportListTest::SetUp();
        // Without these hooks, QUIT on a reopened screen would leave the list open; the tests
        // check that both screens close.
        FRMRP::closeReportList = [] { screens().close<FRMRPL>(); };
        FRMHIST::closeReportList = [] { screens().close<FRMRPL>(); };
        // Records the three values the list sets before handing over, in the order reference, day
        // and test, instead of opening a screen.
        FRMRPL::openDescriptive = [this] {
            descriptiveOpened = true;
            handOver = {pv().PICK_REF_NO, pv().PICK_KEY2, pv().CUR_TEST_NAME};
        };
        FRMRPL::showUtilities = [this] { shown << "FRMUT"; };
        FRMRPL::showMainMenu = [this] { shown << "FRMI"; };
    }
    void TearDown() override
    {
        // The lambdas capture this, so every hook is cleared before the fixture goes; a hook left
        // set would reach a fixture that no longer exists in the next test.
        FRMRP::closeReportList = nullptr;
        FRMHIST::closeReportList = nullptr;
        FRMRPL::openDescriptive = nullptr;
        FRMRPL::showUtilities = nullptr;
        FRMRPL::showMainMenu = nullptr;
        ReportListTest::TearDown();
    }
    FRMRPL *searchName(const QString &name)
    {
        FRMRPL *s = openScreen<FRMRPL>();
        s->TXTN->setFocus();
        typeText(s->TXTN, name);
        pressEnter(s->TXTN);
        // Events are not flushed here, so callers that need queued work finished flush for
        // themselves.
        return s;
    }
    // Enter on column 1 of grid row r.
    static void reopenRow(FRMRPL *s, int r)
    {
        s->MF3->setFocus();
        s->MF3->setCurrentCell(r, 1);
        pressEnter(s->MF3);
        // Flushing lets a screen opened by the Enter appear before the caller looks it up.
        flushEvents();
    }

    bool descriptiveOpened = false;
    QStringList handOver;
    QStringList shown;
};

} // namespace

TEST_F(ReportListScreen, TheScreenAsItOpens)
{
    FRMRPL *s = openScreen<FRMRPL>();
    EXPECT_EQ(s->windowTitle(), "REPORT LIST");
    EXPECT_EQ(focused(), s->Command1);
    EXPECT_EQ(s->Command1->text(), "QUIT");
    EXPECT_EQ(s->Command2->text(), "DELETE    DATA");
    EXPECT_EQ(gridRow(s->MF3, 0), "REF_NO|DATE|NAME|TYPE|DESCRIPTION|USER NAME|TIME|BILL NO");
    // One header row and 999 numbered rows.
    EXPECT_EQ(s->MF3->rows(), 1000);
    EXPECT_EQ(s->MF3->textMatrix(999, 0), " 999");
    EXPECT_FALSE(s->Command2->isHidden());
    s->closeScreen();
    flushEvents();
    // DELETE DATA shows for the fixture's SADM user and for SUADM, but stays hidden for ADM,
    // blanks and lowercase sadm, so the role must match exactly.
    for (const char *role : {"ADM", "    ", "sadm", "SUADM"}) {
        logInAs(role);
        FRMRPL *t = openScreen<FRMRPL>();
        EXPECT_EQ(t->Command2->isHidden(), std::string(role) != "SUADM") << role;
        t->closeScreen();
        flushEvents();
    }
}

TEST_F(ReportListScreen, SearchByNameReopensEachKindWithItsOwnVisit)
{
    // A lowercase name finds the uppercase one. The later visit is listed first (bill 205 on row
    // 2, bill 101 on row 4), and the report rows below leave reference, day and name blank.
    FRMRPL *s = searchName("ravi d'souza");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(focused(), s->TXTN);
    EXPECT_EQ(gridRow(s->MF3, 2), "5|08/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|150|DESK|10:15:00|205");
    EXPECT_EQ(gridRow(s->MF3, 4), "5|01/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|150|DESK|10:15:00|101");
    EXPECT_EQ(gridRow(s->MF3, 10), "|||LIPID PROFILE|LIPIDS|LAB|11:00:00|101");

    // The first day's lipid profile: the result screen on that visit and day.
    reopenRow(s, 10);
    FRMRP *rp = screens().find<FRMRP>();
    ASSERT_NE(rp, nullptr);
    // Reopening sets the test name, report type and day (as dd/MM/yyyy), and fills the result
    // screen from the row's own visit, not from the other day's bill.
    EXPECT_EQ(pv().CUR_TEST_NAME, "LIPID PROFILE");
    EXPECT_EQ(pv().PICK_RPT_TYPE, "LIPID PROFILE");
    EXPECT_EQ(pv().PICK_KEY2, "01/03/2024");
    EXPECT_EQ(rp->TXTREF->text(), "5");
    EXPECT_EQ(rp->TXTRDT->date(), DAY1);
    EXPECT_EQ(rp->txtname->text(), RAVI);
    // The list stays open under the result screen.
    EXPECT_TRUE(screens().isOpen<FRMRPL>());
    // Its QUIT closes the list too.
    rp->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRP>());
    EXPECT_FALSE(screens().isOpen<FRMRPL>());
    // QUIT clears FROM_RPT_LIST, which the descriptive hand-over below sets to true.
    EXPECT_FALSE(pv().FROM_RPT_LIST);

    // The second day's histopathology report, back on its screen.
    s = searchName("RAVI D'SOUZA");
    reopenRow(s, 8);
    FRMHIST *h = screens().find<FRMHIST>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->TXTREF->text(), "5");
    EXPECT_EQ(h->TXTRDT->text(), "08/03/2024");
    EXPECT_EQ(h->txtname->text(), RAVI);
    EXPECT_EQ(h->TXTSPECI->text(), "BIOPSY");
    h->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMHIST>());
    EXPECT_FALSE(screens().isOpen<FRMRPL>());

    // The descriptive report opens the descriptive screen, whatever its test.
    s = searchName("RAVI D'SOUZA");
    reopenRow(s, 11);
    EXPECT_TRUE(descriptiveOpened);
    // The day comes from the row, and the test is the PAD the descriptive helper stored, not its
    // TEST_NAME.
    EXPECT_EQ(handOver, (QStringList{"5", "01/03/2024", "USG ABDOMEN"}));
    EXPECT_TRUE(pv().FROM_RPT_LIST);
}

TEST_F(ReportListScreen, TheBillNumberAndMobileBoxesListByKeys)
{
    FRMRPL *s = openScreen<FRMRPL>();
    s->TXTKOT->setFocus();
    typeText(s->TXTKOT, "205");
    pressEnter(s->TXTKOT);
    // A bill number lists a heading, the bill's lines, a second heading, then the reports. The
    // histopathology row shows bill 205 even though its PERH_DT rows were written without a bill
    // number, and row 7 is empty because the listing ends there.
    EXPECT_EQ(gridRow(s->MF3, 1), "||BILL DETAILS|||||");
    EXPECT_EQ(gridRow(s->MF3, 2), "5|08/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|150|DESK|10:15:00|205");
    EXPECT_EQ(gridRow(s->MF3, 4), "||REPORT DETAILS|||||");
    EXPECT_EQ(gridRow(s->MF3, 6), "|||HISTOPATH|HISTOPATHOLOGICAL EXAMINATION|PATH|12:30:00|205");
    EXPECT_EQ(gridRow(s->MF3, 7), "|||||||");
    s->TXTMOB->setFocus();
    typeText(s->TXTMOB, "9800000003");
    // A mobile search replaces the earlier listing: the one-line bill 102 fills row 2 and leaves
    // row 3 empty.
    pressEnter(s->TXTMOB);
    EXPECT_EQ(gridRow(s->MF3, 2), "7|01/03/2024|MOHAN|LIPID PROFILE|400|DESK|10:15:00|102");
    EXPECT_EQ(gridRow(s->MF3, 3), "|||||||");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(ReportListScreen, GridKeysAndTheFloatingEditor)
{
    FRMRPL *s = searchName(RAVI);
    FlexGrid *g = s->MF3;
    g->setFocus();
    g->setCurrentCell(3, 2);
    // Enter off column 1 does not reopen anything; it moves down one row.
    pressEnter(g);
    EXPECT_EQ(g->row(), 4);
    EXPECT_FALSE(screens().isOpen<FRMRP>());
    g->setCurrentCell(999, 3);
    // On the last row, Enter leaves the cursor where it is.
    pressEnter(g);
    EXPECT_EQ(g->row(), 999);
    g->setCurrentCell(4, 3);
    // A typed letter opens the editor on column 8 with that letter. Enter stores it there and
    // sends the cursor back to row 1, column 1.
    typeText(g, "A");
    ASSERT_TRUE(g->editorOpen());
    EXPECT_EQ(g->col(), 8);
    EXPECT_EQ(g->editorText(), "A");
    pressEnter(g->editor());
    EXPECT_EQ(g->textMatrix(4, 8), "A");
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 1);
    // F10 hands the focus to QUIT.
    pressF(g, 10);
    EXPECT_EQ(focused(), s->Command1);
}

TEST_F(ReportListScreen, AMissingBillIsToldAndAFailedReadSaysWhy)
{
    FRMRPL *s = openScreen<FRMRPL>();
    s->TXTMOB->setFocus();
    // A mobile number with no bill is reported as a missing bill.
    typeText(s->TXTMOB, "123");
    pressEnter(s->TXTMOB);
    EXPECT_EQ(responder.messages, QStringList{"Bill No Not Found"});
    responder.clear();
    // Dropping PERH_DT makes the name search fail: one message starting with ERROR is shown and
    // row 1 is left empty.
    exec("DROP TABLE PERH_DT");
    s->TXTN->setFocus();
    typeText(s->TXTN, RAVI);
    pressEnter(s->TXTN);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_EQ(gridRow(s->MF3, 1), "|||||||");
}

TEST_F(ReportListScreen, F9DeletesExactlyTheReportOfItsRowForPrivilegedRoles)
{
    // Counts all of PERG_DT, which holds only the three lines of the one descriptive report.
    const auto descriptiveRows = [] { return count("SELECT COUNT(*) FROM PERG_DT"); };
    // ADM is refused before any question and nothing is deleted.
    logInAs("ADM");
    FRMRPL *s = searchName(RAVI);
    s->MF3->setFocus();
    s->MF3->setCurrentCell(11, 1);
    pressF(s->MF3, 9);
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(responder.messages, QStringList{"YOU ARE NOT AUTHORISED"});
    EXPECT_EQ(descriptiveRows(), 3);
    responder.clear();
    s->closeScreen();
    flushEvents();

    logInAs("SADM");
    s = searchName(RAVI);
    s->MF3->setFocus();
    s->MF3->setCurrentCell(11, 1);
    responder.answer({true});
    pressF(s->MF3, 9);
    // SADM is asked once and, on Yes, all three lines of the report go. The four histopathology
    // lines stay, and the relisted row 11 is empty.
    EXPECT_EQ(responder.questions, QStringList{"ARE YOU SURE TO DELETE "});
    EXPECT_EQ(descriptiveRows(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERH_DT"), 4);
    EXPECT_EQ(gridRow(s->MF3, 11), "|||||||");   // listed again without it

    // A results row: that visit's test only.
    s->MF3->setCurrentCell(10, 1);
    ASSERT_EQ(gridRow(s->MF3, 10), "|||LIPID PROFILE|LIPIDS|LAB|11:00:00|101");
    responder.answer({true});
    pressF(s->MF3, 9);
    // Deleting the first visit's lipid profile removes both of its saved rows, so bill 101 goes
    // from three PER_DT rows to one (haemoglobin), while bill 102's TS_CODE 6 row stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 101"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE TS_CODE = '6'"), 1);   // MOHAN's stays
    // Bill rows and headings delete nothing and ask nothing.
    responder.clear();
    // Bills 205 and 101 fill rows 2 to 5, so row 1 is the first heading, row 2 a bill line and row
    // 6 the second heading. None of them asks anything, and SALES keeps its 2+2+1+1 = 6 rows.
    for (int r : {1, 2, 6})
    {
        s->MF3->setCurrentCell(r, 1);
        pressF(s->MF3, 9);
    }
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 6);
}

TEST_F(ReportListScreen, F9OnADescriptiveReportKeepsTheSameReportOfAnotherDay)
{
    // USG ABDOMEN under reference 5 on both days.
    descriptive("5", DAY2, RAVI, "USG ABDOMEN", 2);
    FRMRPL *s = searchName(RAVI);
    int day1 = 0;
    // The row is found through listedRow, since the two days' reports of one test and reference
    // are listed apart.
    for (int r = 1; r < s->MF3->rows() && !day1; ++r) {
        const ListRow *row = s->listedRow(r);
        if (row && row->source == ListSource::Descriptive && row->date == DAY1)
            day1 = r;
    }
    ASSERT_GT(day1, 0);
    s->MF3->setFocus();
    s->MF3->setCurrentCell(day1, 1);
    responder.answer({true});
    pressF(s->MF3, 9);
    // Only the first day's rows of that test go; the second day's two lines stay.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERG_DT WHERE REC_DT = ?", {iso(DAY1)}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERG_DT WHERE REC_DT = ?", {iso(DAY2)}), 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(ReportListScreen, DeleteDataRemovesOneBillWithItsResultsAndNotes)
{
    // Per-bill counts in SALES, DSALE, PER_DT and DNOTE_PER. For bill 101 the fixture gives
    // 2,1,3,1, the 3 coming from the twice-saved lipid profile.
    const auto snapshot = [](qint64 bill) {
        QStringList out;
        for (const char *t : {"SALES", "DSALE", "PER_DT", "DNOTE_PER"})
            out << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BILL_NO = ?").arg(t), {bill}));
        return out.join(',');
    };
    // Counts of the tables the bill delete must leave alone: RECEIVE, PERG_DT and PERH_DT.
    const auto others = [] {
        return QStringList{QString::number(count("SELECT COUNT(*) FROM RECEIVE")),
                           QString::number(count("SELECT COUNT(*) FROM PERG_DT")),
                           QString::number(count("SELECT COUNT(*) FROM PERH_DT"))}
            .join(',');
    };
    ASSERT_EQ(snapshot(101), "2,1,3,1");
    ASSERT_EQ(others(), "1,3,4");
    FRMRPL *s = searchName(RAVI);

    // Refused before anything is asked: not a whole number above 0.
    for (const char *typed : {"1 OR 1=1", "", "0", "-101", "10.5"}) {
        responder.clear();
        s->TXTKOT->setText(QString::fromUtf8(typed));
        s->Command2->setFocus();
        // Space on the focused button presses it, as a click does.
        pressKey(s->Command2, Qt::Key_Space);
        EXPECT_TRUE(responder.questions.isEmpty()) << typed;
        EXPECT_EQ(responder.messages, QStringList{"BILL NO SHOULD BE A WHOLE NUMBER ABOVE 0"}) << typed;
        EXPECT_EQ(focused(), s->TXTKOT) << typed;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES"), 6);

    // No: nothing.
    responder.clear();
    s->TXTKOT->setText("101");
    // The answer is No, so nothing is told or deleted.
    responder.answer({false});
    s->Command2->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(snapshot(101), "2,1,3,1");

    // A trigger refusing the summary's delete: every table as it was.
    exec("CREATE TRIGGER KEEP_DSALE BEFORE DELETE ON DSALE BEGIN SELECT RAISE(ABORT, 'summary locked'); END");
    responder.clear();
    responder.answer({true});
    s->Command2->click();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    // The trigger aborts the DSALE delete after Yes, and the counts in all four tables are
    // unchanged, so no table keeps a partial delete.
    EXPECT_EQ(snapshot(101), "2,1,3,1");
    exec("DROP TRIGGER KEEP_DSALE");

    responder.clear();
    responder.answer({true});
    s->Command2->click();
    EXPECT_EQ(responder.messages, QStringList{"DATA DELETED SUCCESSFULLY"});
    EXPECT_EQ(snapshot(101), "0,0,0,0");
    // The rows of bill 205 and the receipt and report counts are unchanged.
    EXPECT_EQ(snapshot(205), "2,1,1,1");
    EXPECT_EQ(others(), "1,3,4");
    // The search ran again: bill 101 is gone from the grid.
    EXPECT_EQ(gridRow(s->MF3, 4), "||REPORT DETAILS|||||");

    // Again: nothing left to delete.
    responder.clear();
    responder.answer({true});
    s->Command2->click();
    // With bill 101 gone, the same number is now reported as not found.
    EXPECT_EQ(responder.messages, QStringList{"Bill No Not Found"});

    // The next bill number passes over the collection's receipt number.
    EXPECT_EQ(billing::nextFreeBillNo(), 301);
}

TEST_F(ReportListScreen, QuitShowsTheUtilitiesListToItsRolesOnly)
{
    for (const char *role : {"ADM", "SADM", "SUADM", "USER", "sadm"}) {
        logInAs(role);
        shown.clear();
        FRMRPL *s = openScreen<FRMRPL>();
        s->Command1->click();
        flushEvents();
        EXPECT_FALSE(screens().isOpen<FRMRPL>());
        // Only exact ADM, SADM and SUADM get the utilities list on QUIT; USER and lowercase sadm
        // go to the main menu. The list closes either way.
        const bool utilities = std::string(role) == "ADM" || std::string(role) == "SADM" || std::string(role) == "SUADM";
        EXPECT_EQ(shown, QStringList{utilities ? "FRMUT" : "FRMI"}) << role;
    }
}

TEST_F(ReportListScreen, ADescriptiveRowOpensTheDescriptiveScreenOnItsDay)
{
    // Clearing this hook lets the real descriptive screen open. Its own closeReportList hook is
    // set here and cleared at the end, since TearDown does not clear it.
    FRMRPL::openDescriptive = nullptr;
    FRMGN::closeReportList = [] { screens().close<FRMRPL>(); };
    FRMRPL *s = searchName(RAVI);
    reopenRow(s, 11);
    FRMGN *gn = screens().find<FRMGN>();
    ASSERT_NE(gn, nullptr);
    EXPECT_EQ(pv().CUR_TEST_NAME, "USG ABDOMEN");
    EXPECT_EQ(gn->TXTREF->text(), "5");
    // The descriptive screen takes reference 5 and the first day from the row.
    EXPECT_EQ(gn->TXTRDT->date(), DAY1);
    gn->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
    EXPECT_FALSE(screens().isOpen<FRMRPL>());
    EXPECT_FALSE(pv().FROM_RPT_LIST);
    FRMGN::closeReportList = nullptr;
}

// A result row picked while the result screen is already open on another
// day's visit: the screen shows the visit and day picked.
TEST_F(ReportListScreen, ARowPickedWhileItsScreenIsOpenLoadsThatVisit)
{
    FRMRPL *s = searchName("RAVI D'SOUZA");
    reopenRow(s, 10);
    FRMRP *first = screens().find<FRMRP>();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->TXTRDT->date(), DAY1);

    // Row 2 is the haemoglobin line of bill 205. Picking it while the result screen is still open
    // on the first visit reloads that screen with the second day.
    reopenRow(s, 2);
    FRMRP *rp = screens().find<FRMRP>();
    ASSERT_NE(rp, nullptr);
    EXPECT_EQ(pv().CUR_TEST_NAME, "HAEMOGLOBIN");
    EXPECT_EQ(rp->TXTRDT->date(), DAY2);
    EXPECT_EQ(rp->TXTREF->text(), "5");
    EXPECT_EQ(rp->txtname->text(), RAVI);
    EXPECT_TRUE(screens().isOpen<FRMRPL>());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(ReportListScreen, AReferenceOrBillNumberThatIsNotANumberIsToldSo)
{
    struct Case {
        // box is a pointer to a member, so one loop can type into either the reference box or the
        // bill box.
        QLineEdit *FRMRPL::*box;
        const char *typed;
        const char *message;   // nullptr: nothing said
    };
    const Case cases[] = {
        {&FRMRPL::TXTREF, "ABC", "REF NO. SHOULD BE A NUMBER"},
        {&FRMRPL::TXTREF, "5A", "REF NO. SHOULD BE A NUMBER"},
        {&FRMRPL::TXTREF, "0 OR 1=1", "REF NO. SHOULD BE A NUMBER"},
        {&FRMRPL::TXTKOT, "BILL", "BILL NO SHOULD BE A NUMBER"},
        {&FRMRPL::TXTKOT, "101X", "BILL NO SHOULD BE A NUMBER"},
        // Nothing typed, 0 or below: the search passes over them silently.
        {&FRMRPL::TXTREF, "", nullptr},
        {&FRMRPL::TXTREF, "0", nullptr},
        {&FRMRPL::TXTKOT, "-3", nullptr},
    };
    FRMRPL *s = searchName(RAVI);
    ASSERT_EQ(gridRow(s->MF3, 1), "||BILL DETAILS|||||");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        responder.clear();
        QLineEdit *box = s->*c.box;
        box->setFocus();
        // Cleared first, since the previous case left its text in the box.
        box->clear();
        typeText(box, QString::fromUtf8(c.typed));
        pressEnter(box);
        // Only text that is not a number is reported; empty, 0 and negative values are silent. In
        // every case the focus and the typed text stay.
        EXPECT_EQ(responder.messages, c.message ? QStringList{c.message} : QStringList{});
        EXPECT_EQ(focused(), box);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        // No earlier listing is left under the refusal.
        EXPECT_EQ(gridRow(s->MF3, 1), "|||||||");
        // The box is searched again once mended.
        box->setText(box == s->TXTREF ? "7" : "102");
        responder.clear();
        pressEnter(box);
        // Reference 7 and bill 102 both list the same single bill on row 2.
        EXPECT_EQ(gridRow(s->MF3, 2), "7|01/03/2024|MOHAN|LIPID PROFILE|400|DESK|10:15:00|102");
        EXPECT_TRUE(responder.messages.isEmpty());
    }
}

TEST_F(ReportListScreen, QuitHoldsTheFirstFocusAndTabWalksTheScreensOrder)
{
    for (const char *role : {"SADM", "ADM"}) {
        SCOPED_TRACE(role);
        logInAs(role);
        FRMRPL *s = openScreen<FRMRPL>();
        ASSERT_EQ(focused(), s->Command1);
        // Tab goes from QUIT through DELETE DATA, the grid, then the bill, mobile, name and
        // reference boxes, and back to QUIT; ADM skips the hidden DELETE DATA.
        std::vector<QWidget *> order{s->Command2, s->MF3, s->TXTKOT, s->TXTMOB, s->TXTN, s->TXTREF, s->Command1};
        if (std::string(role) == "ADM")   // DELETE    DATA is not shown
            order.erase(order.begin());
        for (QWidget *next : order) {
            pressTab(focused());
            EXPECT_EQ(focused(), next) << next->objectName().toStdString() << " expected, "
                                       << (focused() ? focused()->objectName().toStdString() : "none");
        }
        // Back the same way.
        pressKey(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        // Shift+Tab from QUIT goes back to the reference box.
        EXPECT_EQ(focused(), s->TXTREF);
        s->closeScreen();
        flushEvents();
    }
}

TEST_F(ReportListScreen, EscAsksToLeaveAndEnterOnQuitLeaves)
{
    logInAs("SADM");
    FRMRPL *s = searchName(RAVI);
    // Esc asks the same question on the button, both boxes and the grid, and No keeps the list
    // open.
    for (QWidget *w : std::initializer_list<QWidget *>{s->Command1, s->TXTN, s->TXTREF, s->MF3}) {
        SCOPED_TRACE(w->objectName().toStdString());
        responder.clear();
        w->setFocus();
        responder.answer({false});
        pressEsc(w);
        flushEvents();
        EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
        ASSERT_TRUE(screens().isOpen<FRMRPL>());
    }
    responder.clear();
    s->Command1->setFocus();
    responder.answer({true});
    // Yes closes the list and, for SADM, shows the utilities list.
    pressEsc(s->Command1);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRPL>());
    EXPECT_EQ(shown, QStringList{"FRMUT"});

    // Opened and Enter at once: QUIT has the focus and leaves.
    shown.clear();
    responder.clear();
    s = openScreen<FRMRPL>();
    ASSERT_EQ(focused(), s->Command1);
    // Enter on QUIT right after opening leaves without any question.
    pressEnter(s->Command1);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMRPL>());
    EXPECT_EQ(shown, QStringList{"FRMUT"});
    EXPECT_TRUE(responder.questions.isEmpty());
}
