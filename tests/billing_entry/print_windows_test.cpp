// The bill screen by keys as the front desk uses it: with requisition slips
// on, the bill's preview and then the slip's stand in front in turn, and the
// screen takes the focus back only when the last is closed; the collection
// centre is reached and filled by keys; Tab leaves the message box.
#include "billing/bill_entry.h"
#include "common/printers.h"
#include "data/db.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "support/bill_by_keys.h"
#include "support/change_setting.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"
#include "support/previews.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using namespace billing;

namespace {

class BillWindows : public AdminFolderTest {
protected:
    void TearDown() override
    {
        closePreviews();
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
        AdminFolderTest::TearDown();
    }

    // The bill screen with a patient and one test billed by keys on the grid.
    FRMBILL *billOneTest()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M"}, "HAEMOGLOBIN");
        flushEvents();
        return s;
    }

    static rpt::ReportPreview *shownPreview(const QString &layout)
    {
        for (rpt::ReportPreview *p : shownPreviews())
            if (p->objectName() == layout)
                return p;
        return nullptr;
    }
    static void pressOnFocused(int key)
    {
        ASSERT_TRUE(QApplication::focusWidget());
        pressKey(QApplication::focusWidget(), key);
        flushEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        flushEvents();
    }
};

TEST_F(BillWindows, SlipsOnEachPreviewInFrontInTurnThenTheScreen)
{
    changeSetting("D_BILL_PP", 1);   // the bill shows before it prints
    changeSetting("D_REQ_P", 1);     // the slips are offered
    printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
    QTemporaryDir out;
    // The print dialog of a preview is answered by printing to a file.
    const PrintDialogAnswer printing([&](int) { return out.filePath("bill.pdf"); });

    FRMBILL *s = billOneTest();
    const QString ref = s->TXTREF->text();
    responder.clear();
    responder.answer({true, true, true});   // PRINT BILL, PRINT Requisition Slip, LONG REQUISITION
    s->Command3->setFocus();
    pressEnter(s->Command3);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList({"PRINT BILL", "PRINT Requisition Slip", "LONG REQUISITION"}));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DISTINCT WT_NAME FROM SALES WHERE DREF = '" + ref + "'"),
              QStringList{"RAVI KUMAR"});

    // The slip's preview stands over the bill's; both are named for what they hold.
    QPointer<rpt::ReportPreview> bill = shownPreview("RPTBILL");
    QPointer<rpt::ReportPreview> slip = shownPreview("RPTSALES");
    ASSERT_TRUE(bill);
    ASSERT_TRUE(slip);
    EXPECT_EQ(bill->windowTitle(), "BILL - RAVI KUMAR");
    EXPECT_EQ(slip->windowTitle(), "REQUISITION SLIP - RAVI KUMAR");
    EXPECT_EQ(QApplication::activeWindow(), slip.data());
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), slip.data());

    // The slip closed, the bill's preview comes to the front, not the screen.
    pressOnFocused(Qt::Key_Escape);
    EXPECT_TRUE(slip.isNull());
    ASSERT_TRUE(bill);
    EXPECT_EQ(QApplication::activeWindow(), bill.data());
    ASSERT_TRUE(QApplication::focusWidget());
    ASSERT_EQ(QApplication::focusWidget()->window(), bill.data());

    // The bill printed from its preview.
    ASSERT_EQ(QApplication::focusWidget(), bill->findChild<QPushButton *>("PRINT"));
    pressOnFocused(Qt::Key_Return);
    EXPECT_EQ(printing.dialogs(), 1);
    ASSERT_TRUE(QFile::exists(out.filePath("bill.pdf")));
    const QString text = pdfText(out.filePath("bill.pdf")).all();
    EXPECT_TRUE(text.contains("RAVI KUMAR")) << text.toStdString();
    EXPECT_TRUE(text.contains("HAEMOGLOBIN")) << text.toStdString();

    // Only once the last preview is closed does the screen take the focus,
    // in the date box of the next bill.
    bill->activateWindow();   // back after the dialog, as a window manager does
    flushEvents();
    pressOnFocused(Qt::Key_Escape);
    EXPECT_TRUE(bill.isNull());
    EXPECT_TRUE(shownPreviews().empty());
    EXPECT_EQ(QApplication::activeWindow(), s);
    EXPECT_EQ(focused(), s->TXTRDT);
    EXPECT_NE(s->TXTREF->text(), ref);
    EXPECT_TRUE(s->txtname->text().isEmpty());
}

// Without slips the one preview is in front and the screen follows it.
TEST_F(BillWindows, OnePreviewThenTheScreen)
{
    changeSetting("D_BILL_PP", 1);
    FRMBILL *s = billOneTest();
    responder.clear();
    responder.answer({true});   // PRINT BILL
    s->Command3->setFocus();
    pressEnter(s->Command3);
    flushEvents();
    QPointer<rpt::ReportPreview> bill = shownPreview("RPTBILL");
    ASSERT_TRUE(bill);
    EXPECT_EQ(QApplication::activeWindow(), bill.data());
    pressOnFocused(Qt::Key_Escape);
    EXPECT_TRUE(bill.isNull());
    EXPECT_EQ(QApplication::activeWindow(), s);
    EXPECT_EQ(focused(), s->TXTRDT);
}

// On a new installation the collection centre is on the Tab road from the
// amount paid to the print buttons; a centre typed there is the bill's.
TEST_F(BillWindows, CollectionCentreReachedAndFilledByKeys)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('CITY CARE CENTRE', '', 0)"));
    FRMBILL *s = openScreen<FRMBILL>();   // the doctor list is read at load
    typeOneTestBill(s, KeyedBill{"Mr. ", "RAVI KUMAR", "42", "Yrs./M"}, "HAEMOGLOBIN");
    FlexGrid *g = s->grid->MF2;
    flushEvents();
    const QString ref = s->TXTREF->text();

    pressF(g, 2);   // to the money boxes
    flushEvents();
    ASSERT_EQ(focused(), s->txtdisp);
    pressTab(s->txtdisp);
    flushEvents();
    ASSERT_EQ(focused(), s->txtpay);
    pressTab(s->txtpay);
    flushEvents();
    ASSERT_EQ(focused(), s->TXT_SALES_PER);
    // Shift+Tab from PRINT PREVIEW comes back to it too.
    pressTab(s->TXT_SALES_PER);
    flushEvents();
    ASSERT_EQ(focused(), s->Command6);
    pressKey(s->Command6, Qt::Key_Backtab, Qt::ShiftModifier);
    flushEvents();
    ASSERT_EQ(focused(), s->TXT_SALES_PER);

    typeText(s->TXT_SALES_PER, "city");
    flushEvents();
    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    pressEnter(s->TXT_SALES_PER);
    flushEvents();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT DISTINCT D_SALES_PER FROM SALES WHERE DREF = '" + ref + "'"),
              QStringList{"CITY CARE CENTRE"});
}

// Tab in the message box moves on and leaves the message as it was.
TEST_F(BillWindows, TabLeavesTheMessageBox)
{
    FRMBILL *s = billOneTest();
    const QString message = s->TXT_MSG->toPlainText();
    ASSERT_TRUE(message.startsWith("Hi "));
    s->TXT_MSG->setFocus();
    flushEvents();
    ASSERT_EQ(focused(), s->TXT_MSG);
    pressTab(s->TXT_MSG);
    flushEvents();
    EXPECT_NE(focused(), s->TXT_MSG);
    EXPECT_EQ(s->TXT_MSG->toPlainText(), message);
    EXPECT_FALSE(s->TXT_MSG->toPlainText().contains('\t'));
}

} // namespace

namespace {

// The amount due follows the amount paid however the paid box is left: Tab,
// Shift+Tab or a click elsewhere, as Enter does (300 paid on 579.50).
TEST_F(BillWindows, AmountDueFollowsThePaidBoxHoweverItIsLeft)
{
    const struct {
        const char *how;
        std::function<void(FRMBILL *)> leave;
    } ways[] = {
        {"Tab", [](FRMBILL *s) { pressTab(s->txtpay); }},
        {"Shift+Tab", [](FRMBILL *s) { pressKey(s->txtpay, Qt::Key_Backtab, Qt::ShiftModifier); }},
        {"click", [](FRMBILL *s) { s->txtdisp->setFocus(Qt::MouseFocusReason); }},
        {"Enter", [](FRMBILL *s) { pressEnter(s->txtpay); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        FRMBILL *s = billOneTest();
        s->LBLTOT->setFocus();
        s->LBLTOT->setText("600");
        pressEnter(s->LBLTOT);
        ASSERT_EQ(focused(), s->txtdisp);
        s->txtdisp->selectAll();
        typeText(s->txtdisp, "20.5");
        pressEnter(s->txtdisp);
        ASSERT_EQ(s->lbldue->text(), "579.50");
        s->txtpay->setFocus();
        s->txtpay->selectAll();
        typeText(s->txtpay, "300");
        EXPECT_EQ(s->lbldue->text(), "579.50");   // not yet left
        w.leave(s);
        flushEvents();
        EXPECT_NE(focused(), s->txtpay);
        EXPECT_EQ(s->lbldue->text(), "279.50");
        EXPECT_EQ(s->LBLDISTOT->text(), "579.50");
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
    }
}

} // namespace
