// The preview window by keys: it takes the keys when it opens, and a print
// leaves no Enter ready to print again.
#include "common/printers.h"
#include "layouts/report.h"
#include "layouts/report_preview.h"
#include "support/keys.h"
#include "support/print_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<rpt::Report> billReport()
{
    auto r = rpt::Report::load("RPTBILL");
    if (r)
        r->bind(rpt::RowSet{{"SL", "ITEM"}, {{1, "CBC"}}});
    return r;
}

void pressOnFocused(int key)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    pressKey(w, key);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

} // namespace

// Esc pressed while the new preview is in front closes the preview, not the
// window behind it.
TEST(PreviewKeys, NewPreviewTakesTheKeys)
{
    QWidget behind;
    auto *box = new QLineEdit(&behind);
    behind.show();
    behind.activateWindow();
    box->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), box);

    QPointer<QWidget> w = rpt::showPreview(billReport(), "No Such Printer");
    ASSERT_TRUE(w);
    // It asks for the keys itself, not waiting for a window manager to give them.
    EXPECT_EQ(w->focusWidget(), w->findChild<QPushButton *>("PRINT"));
    settle();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->window(), w.data());
    pressOnFocused(Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(behind.isVisible());
}

// Enter on Print prints once; a second Enter closes the window instead of
// printing another copy.
TEST(PreviewKeys, EnterAfterAPrintPrintsNoSecondCopy)
{
    QTemporaryDir dir;
    printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
    // The print dialog is answered by sending the job to a file.
    const PrintDialogAnswer printing([&](int n) { return dir.filePath(QStringLiteral("bill-%1.pdf").arg(n)); });

    QPointer<QWidget> w = rpt::showPreview(billReport(), "Front Desk");
    ASSERT_TRUE(w);
    int printed = 0;
    QObject::connect(qobject_cast<rpt::ReportPreview *>(w.data()), &rpt::ReportPreview::printed, [&] { ++printed; });
    settle();
    ASSERT_EQ(QApplication::focusWidget(), w->findChild<QPushButton *>("PRINT"));
    pressOnFocused(Qt::Key_Return);
    settle();
    EXPECT_EQ(printing.dialogs(), 1);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("bill-1.pdf")));
    w->activateWindow();   // the window coming back after the dialog, as a window manager does
    settle();
    pressOnFocused(Qt::Key_Return);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(printing.dialogs(), 1);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(w.isNull());
    if (w)
        w->close();
    printers::useFixedPrinters(std::nullopt);
}

// Three previews open: closing the front one brings the middle one forward,
// and closing that the first.
TEST(PreviewKeys, ClosingTheFrontPreviewBringsTheOneBeneathForward)
{
    QPointer<QWidget> first = rpt::showPreview(billReport(), "No Such Printer");
    settle();
    QPointer<QWidget> middle = rpt::showPreview(billReport(), "No Such Printer");
    settle();
    QPointer<QWidget> front = rpt::showPreview(billReport(), "No Such Printer");
    settle();
    ASSERT_TRUE(first && middle && front);
    ASSERT_EQ(QApplication::activeWindow(), front.data());
    pressOnFocused(Qt::Key_Escape);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(front.isNull());
    EXPECT_EQ(QApplication::activeWindow(), middle.data());
    pressOnFocused(Qt::Key_Escape);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(middle.isNull());
    EXPECT_EQ(QApplication::activeWindow(), first.data());
    if (first)
        first->close();
}
