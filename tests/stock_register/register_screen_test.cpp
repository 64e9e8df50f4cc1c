// FRMSTOCK driven by keys: typed dates, the report type, DISPLAY to the
// preview (written as PDF here), and the protected settings panel.
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "stock/stock_register_screen.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/render_pdf.h"
#include "support/previews.h"

#include <QApplication>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using db::File;

namespace {

// Sends each printed report to a temporary folder as a PDF, so that pages can be read back as
// text.
class StockScreen : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The folder must exist before printing is pointed at it. Otherwise every print in the
        // test would have nowhere to go.
        ASSERT_TRUE(pdfs.isValid());
        rpt::setPrintToPdfFolder(pdfs.path());
    }
    void TearDown() override
    {
        // Printing is reset to the preview before the base fixture tears down, so later tests do
        // not write into a folder that is about to be removed.
        rpt::setPrintToPdfFolder({});
        AppFolderTest::TearDown();
    }
    // Returns day `d` of the current month as an ISO date. The tests type only a day number into
    // the date boxes and expect it completed with today's month and year. Day 28 exists in every
    // month.
    static QString day(int d)
    {
        const QDate t = QDate::currentDate();
        return db::isoDate(QDate(t.year(), t.month(), d));
    }
    QTemporaryDir pdfs;
};

} // namespace

TEST_F(StockScreen, stockThroughFormulationFromTypedDates)
{
    // KIT A is bought 10 for 100 on day 2, and 3 CBC are sold on day 3 using one KIT A each. That
    // leaves 7 at 10 each, shown as 70.00.
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR (SG_CODE, SG_NAME, GR_NAME) VALUES (1, 'KIT A', 'NOS')"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO FRMU (item, qty, rm_name, rm_qty) VALUES ('CBC', 1, 'KIT A', 1)"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, ITEM, QTY, AMOUNT) VALUES (1, ?, 'KIT A', 10, 100)",
                         {day(2)}));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, ITEM, QTY) VALUES (1, ?, 'CBC', 3)", {day(3)}));

    auto *s = openScreen<FRMSTOCK>();
    s->TXTDT1->setFocus();
    // Typing "1" and Enter completes the From box to the first of the current month in dd/MM/yyyy.
    typeText(focused(), "1");
    pressEnter(focused());
    EXPECT_EQ(db::isoDate(QDate::fromString(s->TXTDT1->text(), "dd/MM/yyyy")), day(1));
    EXPECT_EQ(focused(), s->TXTDT2);   // a date typed into From goes on to To
    typeText(focused(), "28");
    pressEnter(focused());
    // The first Enter after "28" keeps focus on To, and a second Enter moves on to DISPLAY.
    EXPECT_EQ(focused(), s->TXTDT2);
    pressEnter(focused());
    EXPECT_EQ(focused(), s->Command1);
    EXPECT_TRUE(responder.messages.isEmpty()) << "before DISPLAY";
    // Option4 picks the stock register. Clicking it leaves focus on DISPLAY.
    s->Option4->click();
    EXPECT_TRUE(s->Option4->isChecked());
    EXPECT_EQ(focused(), s->Command1);
    s->Command1->click();

    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    // One click of DISPLAY prints exactly one PDF.
    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString page = pdfText(rpt::printedPdfFiles().front(), true).all();
    EXPECT_TRUE(page.contains("STOCK DETAILS FROM " + s->TXTDT1->text())) << page.toStdString();
    EXPECT_TRUE(page.contains("KIT A"));
    EXPECT_TRUE(page.contains("70.00"));        // 7 left at 10 each
    EXPECT_FALSE(page.contains("DISPLAY 100"));  // a fresh installation shows 100 %
}

// Without Option4 the bill-wise register is used. An empty range then gives the single message NO
// DATA FOUND.
TEST_F(StockScreen, billWiseWithNothingInRangeSaysNoDataFound)
{
    auto *s = openScreen<FRMSTOCK>();
    s->Command1->click();
    EXPECT_EQ(responder.messages, QStringList{"NO DATA FOUND"});
}

TEST_F(StockScreen, thePanelOpensOnlyForTheStoredPassword)
{
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("Lab#1")}));
    // SADM is logged in so that both panel buttons can show. The panel stays hidden until F10 is
    // pressed on the From date, and the password box masks what is typed.
    logInAs("SADM");
    auto *s = openScreen<FRMSTOCK>();
    EXPECT_FALSE(s->TXTPASS->isVisible());
    EXPECT_FALSE(s->Command4->isVisible());
    s->TXTDT1->setFocus();
    pressF(s->TXTDT1, 10);
    EXPECT_TRUE(s->TXTPASS->isVisible());
    EXPECT_EQ(s->TXTPASS->echoMode(), QLineEdit::Password);

    // An empty try and one in the wrong letter case each give the refusal and leave the update
    // button hidden.
    for (const char *wrong : {"", "lab#1"}) {
        responder.clear();
        s->TXTPASS->setText(wrong);
        pressEnter(s->TXTPASS);
        EXPECT_EQ(responder.messages, QStringList{"YOUR ARE NOT AUTHORISED"}) << wrong;
        EXPECT_FALSE(s->Command3->isVisible());
    }
    responder.clear();
    s->TXTPASS->setText("Lab#1");
    pressEnter(s->TXTPASS);
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(s->Command3->isVisible());
    EXPECT_TRUE(s->Command4->isVisible());
    // Unlocking puts focus on the display box. Enter there only moves focus to the update button:
    // nothing is saved and the frame stays open.
    EXPECT_EQ(focused(), s->TXTDIS);
    pressEnter(s->TXTDIS);
    EXPECT_EQ(focused(), s->Command3);
    EXPECT_TRUE(s->Frame3->isVisible());  // Enter only moves on

    // A VAT that is not a number is refused with the panel's message, and the frame stays open.
    s->TXTVAT->setText("abc");
    s->Command3->click();
    EXPECT_EQ(responder.messages, QStringList{"VAT % IS NOT A NUMBER"});
    EXPECT_TRUE(s->Frame3->isVisible());

    responder.clear();
    s->TXTVAT->setText("18");
    s->TXTDIS->setText("50");
    // The same password box takes the new unlock password. A good save closes the frame, hides the
    // clear button and stores VAT 18.
    s->TXTPASS->setText("New#2");
    s->Command3->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_FALSE(s->Frame3->isVisible());
    EXPECT_FALSE(s->Command4->isVisible());
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT VATP FROM RPT")), 18);

    // The panel then reopens only for the new password.
    pressF(s->TXTDT1, 10);
    s->TXTPASS->setText("New#2");
    pressEnter(s->TXTPASS);
    EXPECT_TRUE(s->Command3->isVisible());
}

TEST_F(StockScreen, clearDataIsForTheSuperAdministrator)
{
    ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {hashPassword("pw")}));
    // ADM can unlock and update but never sees the clear button.
    logInAs("ADM");
    auto *s = openScreen<FRMSTOCK>();
    pressF(s->TXTDT1, 10);
    s->TXTPASS->setText("pw");
    pressEnter(s->TXTPASS);
    EXPECT_TRUE(s->Command3->isVisible());
    EXPECT_FALSE(s->Command4->isVisible());
}

// A new installation stores no unlock password: every try says how to set one.
TEST_F(StockScreen, withNoPasswordStoredThePanelSaysHowToSetOne)
{
    // An empty string and NULL are both treated as no password stored.
    for (const char *stored : std::initializer_list<const char *>{"", nullptr}) {
        ASSERT_TRUE(db::exec(File::Data, "UPDATE RPT SET DPASS = ?", {stored ? QVariant(stored) : QVariant()}));
        auto *s = openScreen<FRMSTOCK>();
        pressF(s->TXTDT1, 10);
        for (const char *typed : {"", "secret"}) {
            responder.clear();
            s->TXTPASS->setText(typed);
            pressEnter(s->TXTPASS);
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].contains("USER MASTER")) << responder.messages[0].toStdString();
            EXPECT_FALSE(s->Command3->isVisible());
        }
        // Screens are closed between passes so that each pass opens a fresh FRMSTOCK.
        closeScreens();
    }
}

// Both registers' previews open a whole page wide (as far as the screen
// allows): the right-hand columns show without scrolling.
TEST_F(StockScreen, theRegisterPreviewsAreAPageWide)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SCHEEMR (SG_CODE, SG_NAME, GR_NAME) VALUES (1, 'KIT A', 'NOS')"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO FRMU (item, qty, rm_name, rm_qty) VALUES ('CBC', 1, 'KIT A', 1)"));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, ITEM, QTY) VALUES (1, ?, 'CBC', 3)", {day(1)}));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, NET_AMOUNT) "
                                     "VALUES (1, ?, 'RAVI', 300, 300)",
                         {day(1)}));
    // Clearing the PDF folder sends DISPLAY to preview windows instead of files.
    rpt::setPrintToPdfFolder({});
    auto *s = openScreen<FRMSTOCK>();
    s->TXTDT1->setText(QDate::fromString(day(1), "yyyy-MM-dd").toString("dd/MM/yyyy"));
    // The bill-wise register comes first because it is the default. Option4 is then clicked for
    // the stock register.
    for (const char *report : {"RPTSTKBILL", "RPTSTOCK"}) {
        SCOPED_TRACE(report);
        if (QString(report) == "RPTSTOCK")
            s->Option4->click();
        s->Command1->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        rpt::ReportPreview *preview = nullptr;
        // The preview is picked by an object name equal to the report's name. If several match,
        // the last one shown wins.
        for (rpt::ReportPreview *p : shownPreviews())
            if (p->objectName() == report)
                preview = p;
        ASSERT_NE(preview, nullptr);
        const int screenWide = preview->screen()->availableGeometry().width();
        // Within 16 pixels of the screen width, the preview counts as being as wide as the screen
        // allows, and a horizontal scroll bar is accepted. Narrower previews must show no
        // horizontal scroll bar.
        const bool atScreenEdge = preview->width() >= screenWide - 16;
        EXPECT_TRUE(atScreenEdge || !preview->findChild<QAbstractScrollArea *>()->horizontalScrollBar()->isVisible())
            << preview->width();
        // Each preview is closed so that the next pass finds only its own report.
        preview->close();
        flushEvents();
    }
}
