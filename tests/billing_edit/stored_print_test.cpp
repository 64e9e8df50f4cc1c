// Two counters on one application folder: the bill cancel screen's PRINT
// PREVIEW of a bill it loaded before another counter changed it prints
// nothing of the copy it loaded, says what changed and shows the bill as
// stored; its next preview is the bill as stored, its lines, name and
// amounts of one state. A name typed over on the screen, which saves
// nothing, is not printed as the bill's.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_modify.h"
#include "common/screens.h"
#include "support/bill_by_keys.h"

#include <QRegularExpression>

using namespace billing;

namespace {

struct Case {
    const char *name;
    std::function<void(FRMBILLE *)> changeThere;   // bill modify's change on the other counter (none: nothing)
    std::function<void(rm *)> typedHere;           // typed over on the cancel screen (none: nothing)
    const char *told;                              // what changed, as the first preview says it (none: nothing told)
    QStringList page;                              // on the page printed next (patterns: the patient first)
    QStringList notOnPage;
    const char *total;                             // LBLTOT as the screen shows it then
};

class StoredPrint : public TwoCounters {
protected:
    rm *cancelScreenOn(const QString &number)
    {
        rm *c = openScreen<rm>();
        c->txtkot->setFocus();
        c->txtkot->setText(number);
        pressEnter(c->txtkot);
        flushEvents();
        EXPECT_TRUE(c->hasBill());
        return c;
    }
    QString lastPage() const
    {
        const QStringList files = rpt::printedPdfFiles();
        return files.isEmpty() ? QString() : pdfText(files.last());
    }
    void previewAsStored(const Case &c)
    {
        firstBill();
        rm *here = cancelScreenOn("1");
        ASSERT_EQ(here->txtname->text(), "RAVI KUMAR");
        if (c.changeThere) {
            FRMBILLE *there = openOnBill<FRMBILLE>("1");
            c.changeThere(there);
            responder.clear();
            there->Command6->click();   // PRINT PREVIEW: saved, then previewed
            flushEvents();
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            there->closeScreen();
        }
        if (c.typedHere)
            c.typedHere(here);
        present(here);
        const int pages = int(rpt::printedPdfFiles().size());
        responder.clear();
        here->Command6->click();   // PRINT PREVIEW
        flushEvents();
        if (c.told) {
            EXPECT_EQ(responder.messages,
                      QStringList{QStringLiteral("THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS LOADED %1: "
                                                 "NOTHING IS PRINTED. THE BILL IS SHOWN AS NOW STORED")
                                      .arg(c.told)});
            EXPECT_EQ(int(rpt::printedPdfFiles().size()), pages) << "nothing of the copy loaded is printed";
            EXPECT_EQ(here->LBLTOT->text(), c.total) << "the screen shows the bill as stored";
            // Enter next previews the bill as shown again.
            ASSERT_EQ(focused(), here->Command6);
            responder.clear();
            pressEnter(here->Command6);
            flushEvents();
        }
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(int(rpt::printedPdfFiles().size()), pages + 1);
        const QString page = lastPage();
        for (const QString &p : c.page)
            EXPECT_TRUE(page.contains(QRegularExpression(p))) << p.toStdString() << "\n" << page.toStdString();
        for (const QString &p : c.notOnPage)
            EXPECT_FALSE(page.contains(QRegularExpression(p))) << p.toStdString() << "\n" << page.toStdString();
        EXPECT_EQ(here->LBLTOT->text(), c.total);
        EXPECT_EQ(here->txtname->text(), c.page.first()) << "the screen shows what the page prints";
    }
};

TEST_F(StoredPrint, TheCancelScreensPreviewPrintsTheBillAsStored)
{
    const Case cases[] = {
        {"the name", [](FRMBILLE *b) { b->txtname->setText("RAVI KUMAR SINGH"); }, nullptr,
         "(ITS PATIENT OR DOCTOR DETAILS)", {"RAVI KUMAR SINGH", "TOTAL\\s+350\\.00"}, {}, "350.00"},
        {"the discount", [](FRMBILLE *b) { b->txtdisp->setText("20"); }, nullptr, "(ITS AMOUNTS)",
         {"RAVI KUMAR", "TOTAL\\s+350\\.00", "Disc\\.\\s+20\\.00", "TOTAL\\s+380\\.00", "Amount Due\\s+80\\.00"},
         {"12\\.50", "87\\.50"}, "350.00"},
        {"a test added", [](FRMBILLE *b) { addQuartz(b, 3); }, nullptr, "(ITS TESTS, ITS AMOUNTS)",
         {"RAVI KUMAR", "QUARTZ PROFILE", "COMPLETE BLOOD COUNT", "TOTAL\\s+450\\.00", "Amount Due\\s+187\\.50"}, {}, "450.00"},
        {"the name typed over here", nullptr, [](rm *c) { c->txtname->setText("SOMEONE ELSE"); }, nullptr,
         {"RAVI KUMAR", "TOTAL\\s+350\\.00", "Amount Due\\s+87\\.50"}, {"SOMEONE ELSE"}, "350.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        previewAsStored(c);
        closeScreens();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
    }
}

} // namespace
