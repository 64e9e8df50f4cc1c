// The preview window by keys: it takes the keys when it opens, and a print
// leaves no Enter ready to print again.
#include "common/printers.h"
#include "layouts/report.h"
#include "layouts/report_preview.h"
#include "support/keys.h"
#include "support/print_dialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScrollBar>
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

void pressOnFocused(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    pressKey(w, key, mods);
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

// A report longer than a widget can be tall (about 14,800 pages) is paged
// to its last page by keys and by the scroll bar.
TEST(PreviewKeys, EveryPageOfALongReportIsReached)
{
    auto r = rpt::Report::load("RPTSALES");
    ASSERT_TRUE(r);
    r->section(3)->height = 14000;   // one row a page
    const int pages = 15500;
    rpt::RowSet rows{{"ITEM"}, {}};
    rows.rows.reserve(pages);
    for (int i = 1; i <= pages; ++i)
        rows.addRow({QStringLiteral("ROW %1").arg(i)});
    r->bind(std::move(rows));
    QPointer<QWidget> w = rpt::showPreview(std::move(r), "No Such Printer");
    auto *preview = qobject_cast<rpt::ReportPreview *>(w.data());
    ASSERT_TRUE(preview);
    settle();
    ASSERT_EQ(preview->pageCount(), pages);
    EXPECT_EQ(preview->pagesInView().first, 0);

    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        int first, last;   // pages in view after the key; -1: not checked
    } steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, 1, -1},
        {Qt::Key_PageDown, Qt::NoModifier, 2, -1},
        {Qt::Key_PageUp, Qt::NoModifier, 1, -1},
        {Qt::Key_End, Qt::ControlModifier, pages - 1, pages - 1},   // the top of the last page
        {Qt::Key_PageUp, Qt::NoModifier, pages - 2, -1},
        {Qt::Key_PageDown, Qt::NoModifier, -1, pages - 1},
        {Qt::Key_Home, Qt::ControlModifier, 0, -1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.mods).toString().toStdString());
        pressOnFocused(step.key, step.mods);
        settle();
        const auto [first, last] = preview->pagesInView();
        if (step.first >= 0)
            EXPECT_EQ(first, step.first);
        if (step.last >= 0)
            EXPECT_EQ(last, step.last);
    }

    auto *view = preview->findChild<QAbstractScrollArea *>();
    ASSERT_TRUE(view);
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(preview->pagesInView().second, pages - 1);
    // From below a page's top, Page Up goes to its top, not past it.
    pressOnFocused(Qt::Key_PageUp, Qt::NoModifier);
    settle();
    EXPECT_EQ(preview->pagesInView().first, pages - 1);
    bar->setValue(bar->maximum() / 2);
    settle();
    EXPECT_NEAR(preview->pagesInView().first, pages / 2, 2);
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
