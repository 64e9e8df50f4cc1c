// PRINT and PRINT PREVIEW of the histopathology screen by keys: Enter on
// PRINT goes on to SAVE and prints nothing, so the Enter that follows a
// preview does not print the report again; and an Enter held down on PRINT
// PREVIEW previews once, printing nothing.
#include "hist_fixture.h"
#include "common/printers.h"
#include "layouts/report_preview.h"
#include "support/print_dialog.h"
#include "support/previews.h"

#include <QApplication>
#include <QPointer>

namespace {

class HistPrintKeys : public HistScreenTest {
protected:
    void TearDown() override
    {
        closePreviews();
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
        HistScreenTest::TearDown();
    }

    // The screen on MEERA D'SOUZA's visit, loaded by keys, with the specimen
    // and a finding typed.
    FRMHIST *loadedVisit()
    {
        FRMHIST *s = open();
        typeText(s->TXTREF, "45");
        pressEnter(s->TXTREF);
        flushEvents();   // leaving the reference box loads the visit
        EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA") << responder.messages.join('|').toStdString();
        typeText(s->TXTSPECI, "BREAST LUMP");
        s->Text3->setFocus();
        s->Text3->selectAll();
        typeText(s->Text3, "Benign cyst");
        return s;
    }

    static int printRows()
    {
        return readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM TEMPH_DT WHERE REF_NO = 45").toInt();
    }
};

} // namespace

TEST_F(HistPrintKeys, EnterOnPrintGoesToSaveAndPrintsNothing)
{
    FRMHIST *s = loadedVisit();
    s->MF3->setFocus();
    pressF(s->MF3, 10);   // PRESS F10 TO GO IN PRINT MODE
    ASSERT_EQ(focused(), s->Command1);

    pressEnter(s->Command1);
    flushEvents();
    EXPECT_EQ(focused(), s->Command2);
    EXPECT_EQ(pdfs().size(), 0);
    EXPECT_EQ(printRows(), 0);

    // Space on PRINT prints it once and goes on to SAVE.
    s->Command1->setFocus();
    pressKey(s->Command1, Qt::Key_Space);
    flushEvents();
    EXPECT_EQ(focused(), s->Command2);
    EXPECT_EQ(pdfs().size(), 1);
    EXPECT_GT(printRows(), 0);

    // PRINT PREVIEW leaves the focus on PRINT; the next Enter goes on to
    // SAVE without printing a second copy.
    s->Command6->setFocus();
    pressEnter(s->Command6);
    flushEvents();
    ASSERT_EQ(pdfs().size(), 2);   // the preview, written as a file here
    ASSERT_EQ(focused(), s->Command1);
    pressEnter(s->Command1);
    flushEvents();
    EXPECT_EQ(focused(), s->Command2);
    EXPECT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(HistPrintKeys, AHeldEnterOnPrintPreviewOnlyPreviews)
{
    rpt::setPrintToPdfFolder({});
    printers::useFixedPrinters(QStringList{"Lab Printer"}, "Lab Printer");
    QTemporaryDir out;
    // A print dialog that opens is answered by printing to a file.
    const PrintDialogAnswer printing([&](int n) { return out.filePath(QStringLiteral("hist-%1.pdf").arg(n)); });

    FRMHIST *s = loadedVisit();
    s->Command6->setFocus();
    holdKeyOnFocus(Qt::Key_Return, 8);

    QPointer<rpt::ReportPreview> preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(focused(), preview->findChild<QPushButton *>("PRINT"));
    EXPECT_EQ(printing.dialogs(), 0);
    EXPECT_FALSE(QFile::exists(out.filePath("hist-1.pdf")));
    // Nothing behind the preview was pressed: the visit is still on the screen.
    EXPECT_EQ(s->TXTREF->text(), "45");
    EXPECT_EQ(s->txtname->text(), "MEERA D'SOUZA");
    EXPECT_EQ(printRows(), 0);

    // The next Enter is the operator's own: it prints, once.
    pressEnter(focused());
    flushEvents();
    EXPECT_EQ(printing.dialogs(), 1);
    EXPECT_TRUE(QFile::exists(out.filePath("hist-1.pdf")));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
