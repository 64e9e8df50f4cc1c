#include "sales_fixture.h"

#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "layouts/report_preview.h"
#include "sales/sale_register.h"
#include "support/keys.h"
#include "support/render_pdf.h"
#include "support/previews.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

class SaleRegisterScreenTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        insertFixture();
        sales::pickState() = sales::PickState{};
        Settings &st = settings();
        st.D_IT_BL = 1;
        st.D_SLREG_DR = 0;
        st.D_SLREG_OD_SU = 1;
        st.D_SLREG_OD_D = 0;
        st.D_SLREG_OD_IT = 1;
        st.D_PP_SHOW = -1;
        st.D_RPT_OUT = 0;
        FRMSLR::showUtilities = [this] { ++utilitiesShown; };
    }
    void TearDown() override
    {
        FRMSLR::showUtilities = {};
        closePreviews();
        SalesTest::TearDown();
    }
    static void typeDate(MaskedDateBox *box, const QString &digits)
    {
        box->setFocus();
        box->setCursorPosition(0);
        typeText(box, digits);
    }
    static QStringList entries(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // 6100 bills of one line on 02/05/2024: more than the grid's first rows.
    static void addLongDay()
    {
        db::Transaction t(db::File::Data);
        for (int i = 0; i < 6100; ++i) {
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DREF, CPER) "
                                 "VALUES (?, '2024-05-02', 'P', 1, 'UREA', 1, 150, 150, ?, 0)",
                                 {1000 + i, QString::number(i + 1)}));
        }
        ASSERT_TRUE(t.commit());
    }
    // The register opened and that day listed.
    static FRMSLR *listLongDay()
    {
        FRMSLR *s = openScreen<FRMSLR>();
        s->TXTDT1->setText("02/05/2024");
        s->TXTDT2->setText("02/05/2024");
        pressEnter(s->TXTDT2);
        return s;
    }
    int utilitiesShown = 0;
};

TEST_F(SaleRegisterScreenTest, LoadFillsListsGridAndShowsTheButtonsTheSettingsAllow)
{
    FRMSLR *s = openScreen<FRMSLR>();
    EXPECT_EQ(s->windowTitle(), "SALE REGISTER");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(s->TXTDT1->text(), today);
    EXPECT_EQ(s->TXTDT2->text(), today);
    EXPECT_EQ(entries(s->DLIST), QStringList({"", "SELF", "MEERA", "RAVI", "SITA"}));
    EXPECT_EQ(entries(s->List1), QStringList({"GLUCOSE", "HAEMOGRAM", "LIPID PROFILE", "UREA"}));
    EXPECT_EQ(entries(s->list3), QStringList({"ADMIN", "CLERK"}));
    EXPECT_FALSE(s->Frame1->isVisible());
    EXPECT_FALSE(s->Frame2->isVisible());
    EXPECT_FALSE(s->DLIST->isVisibleTo(s->Frame1));

    struct Shown {
        QPushButton *button;
        QString caption;
        bool visible;
    };
    const Shown buttons[] = {
        {s->Command2, "QUIT", true},
        {s->Command5, "BILL WISE IN EXCEL", true},
        {s->Command6, "DOCTOr/COMPANY", false},
        {s->Command7, "CLEAR EXCEL SHEET", true},
        {s->Command4, "CLEAR DATA", false},
        {s->Command8, "ORDER SLIP SUMMERY", true},
        {s->Command9, "ORDER SLIP DETAILS", false},
        {s->Command10, "ITEM WISE ORDER SLIP", true},
        {s->CMD_BL_IT, "BILL & ITEM IN  EXCEL", true},
        {s->Command1, "BILL WISE PURCHASE/EXPENSE", false},
        {s->Command3, "ITEM WISE PURCHASE/EXPENSE", false},
        {s->Command11, "PROFIT &    LOSS", false},
    };
    for (const Shown &b : buttons) {
        EXPECT_EQ(QString(b.button->text()).replace("&&", "&"), b.caption);   // "&&" shows one "&"
        EXPECT_EQ(b.button->isVisible(), b.visible) << b.caption.toStdString();
    }

    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->rows(), 6000);
    EXPECT_EQ(g->cols(), 10);
    EXPECT_EQ(g->rowTexts(0), QStringList({"", "Ref No.", "Date", "Patient Name", "SL.", "Description", "Qty", "Rate",
                                           "Amount", ""}));
    EXPECT_EQ(g->textMatrix(1, 0), "1");
    EXPECT_EQ(g->textMatrix(5999, 0), "5999");
    EXPECT_EQ(focused(), s->TXTDT1);
}

TEST_F(SaleRegisterScreenTest, OperatorTakesADoctorAndWritesTheBillAndItemWorkbook)
{
    settings().D_RPT_OUT = 0;
    FRMSLR *s = openScreen<FRMSLR>();
    typeDate(s->TXTDT1, "01042024");
    pressEnter(s->TXTDT1);
    EXPECT_EQ(focused(), s->TXTDT2);
    typeDate(s->TXTDT2, "03042024");
    pressEnter(s->TXTDT2);
    EXPECT_TRUE(s->Frame1->isVisible());
    EXPECT_EQ(focused(), s->TXTINV);
    // The listing of the whole range: 11 lines by bill number; with no doctor
    // chosen no referrer's cut (the last line's doctor takes 7 %). The grid
    // keeps its heading row and row numbers.
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->rowTexts(0), QStringList({"", "Ref No.", "Date", "Patient Name", "SL.", "Description", "Qty", "Rate",
                                           "Amount", ""}));
    EXPECT_EQ(g->rowTexts(3), QStringList({"3", "1", "01/04/2024", "ASHA", "1", "HAEMOGRAM", "1", "200", "200", " "}));
    EXPECT_EQ(g->textMatrix(8, 9), "CANCELLED");
    EXPECT_EQ(g->textMatrix(8, 8), "0");
    EXPECT_EQ(g->textMatrix(15, 7), "Sub Total");
    EXPECT_EQ(g->textMatrix(15, 8), "2200.5");
    EXPECT_EQ(g->textMatrix(16, 7), "Cut %  0");
    EXPECT_EQ(g->textMatrix(16, 8), "0");
    EXPECT_EQ(g->textMatrix(19, 7), "TOTAL");
    EXPECT_EQ(g->textMatrix(19, 8), "2200.5");
    EXPECT_EQ(g->textMatrix(20, 1), "END");
    EXPECT_EQ(g->textMatrix(21, 0), "21");

    typeText(s->TXTINV, "av");
    EXPECT_EQ(s->TXTINV->text(), "av");
    EXPECT_TRUE(s->DLIST->isVisible());
    EXPECT_EQ(s->DLIST->currentItem()->text(), "RAVI");
    typeText(s->TXTINV, "z");   // found in no entry: refused
    EXPECT_EQ(s->TXTINV->text(), "av");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. RAVI");
    EXPECT_EQ(sales::pickState().PICK_DR_NAME, "RAVI");
    EXPECT_EQ(sales::pickState().SLR_CUT_PER, 10);
    EXPECT_FALSE(s->DLIST->isVisible());
    EXPECT_EQ(focused(), s->TXT_SALES_PER);
    // The listing of that doctor.
    EXPECT_EQ(g->textMatrix(1, 3), "Dr. RAVI");
    EXPECT_EQ(g->textMatrix(10, 7), "Sub Total");
    EXPECT_EQ(g->textMatrix(10, 8), "1700");
    EXPECT_EQ(g->textMatrix(11, 8), "170");
    EXPECT_EQ(g->textMatrix(14, 8), "1530");

    s->CMD_BL_IT->click();
    ASSERT_EQ(opened.size(), 1);
    expectOnlyWhereSaved();
    const XlsxSheet sheet = readXlsx(opened[0]);
    const std::vector<std::pair<QString, QString>> cells = {
        {"D1", "LAB"},         {"C2", "SALES REPORT BILL & ITEM WISE FROM 01/04/2024 TO 03/04/2024"},
        {"D5", "ASHA"},        {"G7", "Dr. RAVI"},
        {"D8", "CHITRA"},      {"D11", "ESWAR"},
        {"D13", "GANESH"},     {"D16", "GRAND TOTAL"},
        {"F16", "1700"},       {"H16", "37.5"},
    };
    for (const auto &[ref, text] : cells)
        EXPECT_EQ(sheet.text(ref), text) << ref.toStdString();
}

TEST_F(SaleRegisterScreenTest, PickersKeepTheirTextsAndTheListServesTheSalesPerson)
{
    FRMSLR *s = openScreen<FRMSLR>();
    pressEnter(s->TXTDT1);
    pressEnter(s->TXTDT2);
    responder.clear();   // nothing was billed today
    // Enter in the empty doctor box takes the empty entry and moves on.
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "");
    EXPECT_TRUE(s->DLIST->isVisible());
    EXPECT_EQ(focused(), s->TXT_SALES_PER);
    // Down claims the list for the sales person; Enter on MEERA (no cut percent).
    pressKey(s->TXT_SALES_PER, Qt::Key_Down);
    EXPECT_EQ(focused(), s->DLIST);
    EXPECT_EQ(sales::pickState().DLIST_OWNER, "SALE");
    s->DLIST->setCurrentRow(2);
    pressEnter(s->DLIST);
    EXPECT_EQ(s->TXT_SALES_PER->text(), "M.O. MEERA");
    EXPECT_EQ(sales::pickState().SLR_CUT_PER, 0);

    // The doctor box shows the entry the list took last; Backspace shortens it,
    // and a blank typed into the empty box selects SELF.
    s->TXTINV->setFocus();
    EXPECT_EQ(s->TXTINV->text(), "MEERA");
    for (int i = 0; i < 5; ++i)
        pressKey(s->TXTINV, Qt::Key_Backspace);
    EXPECT_EQ(s->TXTINV->text(), "");
    typeText(s->TXTINV, " ");
    EXPECT_EQ(s->DLIST->currentItem()->text(), "SELF");
    pressKey(s->TXTINV, Qt::Key_Backspace);
    EXPECT_EQ(s->TXTINV->text(), "");

    // Users: the list copies the chosen name.
    s->list3->setCurrentRow(1);
    EXPECT_EQ(s->TXTUSER->text(), "CLERK");

    // F10 in the grid goes to QUIT; QUIT closes and shows the utilities list.
    s->MF3->setFocus();
    pressF(s->MF3, 10);
    EXPECT_EQ(focused(), s->Command2);
    s->Command2->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMSLR>());
    EXPECT_EQ(utilitiesShown, 1);

    // Opened again: the sales-person box shows its last text.
    s = openScreen<FRMSLR>();
    s->TXT_SALES_PER->setFocus();
    EXPECT_EQ(s->TXT_SALES_PER->text(), "M.O. MEERA");
    EXPECT_EQ(s->TXTINV->text(), "");
}

// The focus passing through the user list picks nobody: the user box stays
// empty until the operator selects a user.
TEST_F(SaleRegisterScreenTest, TabThroughTheUserListLeavesTheUserBoxEmpty)
{
    FRMSLR *s = openScreen<FRMSLR>();
    s->TXTUSER->setFocus();
    s->list3->setFocus(Qt::TabFocusReason);
    flushEvents();
    EXPECT_EQ(focused(), s->list3);
    s->TXTDT1->setFocus(Qt::TabFocusReason);
    flushEvents();
    EXPECT_EQ(s->TXTUSER->text(), "");
    s->list3->setFocus(Qt::TabFocusReason);
    pressKey(s->list3, Qt::Key_Down);
    EXPECT_FALSE(s->TXTUSER->text().isEmpty());
    QListWidgetItem *clerk = s->list3->item(1);
    s->list3->setCurrentItem(clerk);
    EXPECT_EQ(s->TXTUSER->text(), "CLERK");
}

// After the month's listing, a test picked by keys in the item-wise order
// slip previews every line of it sold in the range.
TEST_F(SaleRegisterScreenTest, ItemWiseOrderSlipOfATestShowsEveryLineSold)
{
    for (int i = 0; i < 11; ++i)
        insertBill({100 + i, db::isoDate(QDate(2024, 4, 1).addDays(i * 5)), QString::number(i + 1),
                    "PATIENT " + QString::number(i + 1), "ADMIN", "Dr. RAVI", null(),
                    {{"LIPID PROFILE", 500, "IN SIDE"}}, 0, 500, " ", 10});
    FRMSLR *s = openScreen<FRMSLR>();
    typeDate(s->TXTDT1, "01042024");
    pressEnter(s->TXTDT1);
    typeDate(s->TXTDT2, "31052024");
    pressEnter(s->TXTDT2);
    flushEvents();
    s->Command10->click();
    EXPECT_EQ(focused(), s->TEXT2);
    typeText(s->TEXT2, "lip");
    pressEnter(s->TEXT2);
    EXPECT_EQ(s->TEXT2->text(), "LIPID PROFILE");
    const auto shown = shownPreviews();
    ASSERT_EQ(shown.size(), 1u);
    // The fixture's LIPID PROFILE lines of 1 to 3 April (one cancelled) and the eleven.
    EXPECT_EQ(shown[0]->report().rows().size(), 1 + 1 + 3 + 11 + 1);
    const QString text = renderPdfText(shown[0]->report(), true).all();
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(text.contains("PATIENT " + QString::number(i + 1))) << i;
}

TEST_F(SaleRegisterScreenTest, TestPickerRunsTheDetailsAndTheSummaryButtonShowsItsPreview)
{
    FRMSLR *s = openScreen<FRMSLR>();
    typeDate(s->TXTDT1, "01042024");
    typeDate(s->TXTDT2, "03042024");
    s->Command10->click();
    EXPECT_TRUE(s->Frame2->isVisible());
    EXPECT_EQ(focused(), s->TEXT2);
    typeText(s->TEXT2, "glu");
    EXPECT_EQ(s->TEXT2->text(), "glu");
    EXPECT_EQ(s->List1->currentItem()->text(), "GLUCOSE");
    pressEnter(s->TEXT2);
    EXPECT_EQ(s->TEXT2->text(), "GLUCOSE");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    auto shown = shownPreviews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->report().name(), "RPTITEMD");
    EXPECT_EQ(shown[0]->report().rows().size(), 7);   // heading, dashes, four lines, dashes

    s->Command8->click();
    shown = shownPreviews();
    ASSERT_EQ(shown.size(), 2u);
    bool summary = false;
    for (auto *p : shown)
        summary = summary || (p->report().name() == "RPTITEM" && p->report().rows().size() == 5);
    EXPECT_TRUE(summary);
}

TEST_F(SaleRegisterScreenTest, ListingLongerThanTheGridGrowsIt)
{
    ASSERT_NO_FATAL_FAILURE(addLongDay());
    FRMSLR *s = listLongDay();
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->textMatrix(6102, 1), "6100");
    EXPECT_EQ(g->textMatrix(6104, 8), "915000");
    EXPECT_EQ(g->textMatrix(6108, 7), "TOTAL");
    EXPECT_EQ(g->textMatrix(6109, 1), "END");
    EXPECT_GE(g->rows(), 6110);
}

TEST_F(SaleRegisterScreenTest, AfterTheListingATestsDetailsPrintAndNoFrameCoversTheGrid)
{
    FRMSLR *s = openScreen<FRMSLR>();
    typeDate(s->TXTDT1, "01042024");
    pressEnter(s->TXTDT1);
    ASSERT_EQ(focused(), s->TXTDT2);
    typeDate(s->TXTDT2, "03042024");
    pressEnter(s->TXTDT2);
    ASSERT_EQ(focused(), s->TXTINV);
    typeText(s->TXTINV, "ravi");
    pressEnter(s->TXTINV);
    EXPECT_EQ(s->TXTINV->text(), "Dr. RAVI");
    FlexGrid *g = s->MF3;
    EXPECT_EQ(g->textMatrix(1, 3), "Dr. RAVI");
    EXPECT_EQ(g->textMatrix(0, 7), "Rate");
    EXPECT_EQ(g->textMatrix(0, 8), "Amount");
    EXPECT_EQ(g->textMatrix(3, 0), "3");

    // The doctor frame lies beside the grid, its boxes inside it, and all of
    // it inside the window (the whole of it where a small display scrolls it).
    const QRect window = s->content()->rect();
    const QRect frame = s->Frame1->geometry();
    EXPECT_FALSE(frame.intersects(g->geometry()));
    EXPECT_TRUE(window.contains(frame)) << frame.right() << " " << window.right();
    for (QWidget *w : std::initializer_list<QWidget *>{s->TXTINV, s->TXT_SALES_PER, s->DLIST})
        EXPECT_TRUE(s->Frame1->rect().contains(w->geometry())) << w->objectName().toStdString();
    EXPECT_TRUE(window.contains(g->geometry()));

    // "ITEM WISE ORDER SLIP" by keys: its frame with the test box.
    s->Command10->setFocus();
    pressKey(s->Command10, Qt::Key_Space);
    ASSERT_TRUE(s->Frame2->isVisible());
    ASSERT_TRUE(s->TEXT2->isVisible());
    ASSERT_EQ(focused(), s->TEXT2);
    typeText(s->TEXT2, "lipid");
    EXPECT_EQ(s->List1->currentItem()->text(), "LIPID PROFILE");
    pressEnter(s->TEXT2);
    EXPECT_EQ(s->TEXT2->text(), "LIPID PROFILE");
    const auto shown = shownPreviews();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->report().name(), "RPTITEMD");
    const PdfText pdf = renderPdfText(shown[0]->report());
    ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
    for (const char *name : {"LIPID PROFILE", "ASHA", "DEV", "GANESH"})
        EXPECT_EQ(pdf.count(name), 1) << name;
    EXPECT_EQ(pdf.count("HAEMOGRAM"), 0);
}

namespace {

// Walks the accessibility tree below `iface`: the nodes seen, and the first
// node of that role and name.
int walk(QAccessibleInterface *iface, QAccessible::Role role, const QString &name, QAccessibleInterface **found,
         int limit)
{
    if (!iface || limit <= 0)
        return 0;
    if (!*found && iface->role() == role && iface->text(QAccessible::Name) == name)
        *found = iface;
    int seen = 1;
    for (int i = 0, n = iface->childCount(); i < n && seen < limit; ++i)
        seen += walk(iface->child(i), role, name, found, limit - seen);
    return seen;
}

} // namespace

TEST_F(SaleRegisterScreenTest, AssistiveTechnologySeesTheGridsShownRowsOnly)
{
    ASSERT_NO_FATAL_FAILURE(addLongDay());
    FRMSLR *s = listLongDay();
    ASSERT_GE(s->MF3->rows(), 6110);

    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(s->MF3);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    const int shown = grid->childCount();
    EXPECT_GT(shown, 10 * 5);
    EXPECT_LE(shown, 10 * 202);
    EXPECT_EQ(grid->child(1)->text(QAccessible::Name), "Ref No.");
    EXPECT_EQ(grid->child(1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(grid->indexOfChild(grid->child(13)), 13);
    // Scrolled down: the rows then shown.
    s->MF3->setTopRow(6000);
    EXPECT_EQ(grid->child(10)->text(QAccessible::Name), "6000");
    EXPECT_EQ(grid->child(11)->text(QAccessible::Name), "5998");
    EXPECT_EQ(grid->child(11)->role(), QAccessible::Cell);

    // QUIT is found through the screen's tree without meeting every cell.
    QAccessibleInterface *quit = nullptr;
    const int seen = walk(QAccessible::queryAccessibleInterface(s), QAccessible::Button, "QUIT", &quit, 100000);
    ASSERT_TRUE(quit);
    EXPECT_LT(seen, 5000);
}

TEST_F(SaleRegisterScreenTest, AShorterListingStartsAtItsFirstRow)
{
    ASSERT_NO_FATAL_FAILURE(addLongDay());
    FRMSLR *s = listLongDay();
    FlexGrid *g = s->MF3;
    // The operator reads down the long day.
    g->setFocus();
    g->setCurrentCell(3944, 1);
    pressKey(g, Qt::Key_Down);
    ASSERT_GE(g->topRow(), 3900);

    // Then lists the fixture's first days: a few lines.
    typeDate(s->TXTDT1, "01042024");
    pressEnter(s->TXTDT1);
    typeDate(s->TXTDT2, "03042024");
    pressEnter(s->TXTDT2);
    ASSERT_EQ(g->textMatrix(1, 3), QString());   // no doctor chosen
    ASSERT_FALSE(g->textMatrix(3, 1).isEmpty());
    EXPECT_EQ(g->topRow(), 1);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->textMatrix(3944, 1), QString());
}

// Each workbook button pressed by Enter writes one workbook; the focus then
// waits in the first date, so the Enter that follows writes nothing more.
// A button that wrote nothing keeps the focus.
TEST_F(SaleRegisterScreenTest, EnterAfterAWorkbookWritesNoSecondOne)
{
    settings().D_SLREG_DR = 1;
    settings().D_PP_SHOW = 1;
    insertPurchases();
    struct Case {
        const char *button;
        const char *doctor;   // the doctor/company box
        bool company;         // SALES PERSON chosen
    };
    const Case cases[] = {
        {"Command5", "", false},  {"CMD_BL_IT", "", false}, {"Command6", "Dr. RAVI", false},
        {"Command6", "Dr. RAVI", true}, {"Command7", "", false}, {"Command1", "", false},
        {"Command3", "", false},  {"Command11", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.company ? " company" : ""));
        opened.clear();
        responder.clear();
        FRMSLR *s = openScreen<FRMSLR>();
        s->TXTDT1->setText("01/04/2024");
        s->TXTDT2->setText("03/04/2024");
        s->TXTINV->setText(QString::fromLatin1(c.doctor));
        (c.company ? s->Option4 : s->Option2)->setChecked(true);
        auto *button = child<QPushButton>(s, c.button);
        button->setFocus();
        pressEnter(focused());
        flushEvents();
        ASSERT_EQ(opened.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_EQ(focused(), s->TXTDT1);
        pressEnter(focused());
        flushEvents();
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        s->closeScreen();
    }

    // A range without bills writes nothing: the button keeps the focus.
    opened.clear();
    responder.clear();
    FRMSLR *s = openScreen<FRMSLR>();
    s->TXTDT1->setText("01/01/2020");
    s->TXTDT2->setText("01/01/2020");
    s->Command5->setFocus();
    pressEnter(focused());
    flushEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(responder.messages, QStringList{"NO DATA FOUND"});
    EXPECT_EQ(focused(), s->Command5);
}
