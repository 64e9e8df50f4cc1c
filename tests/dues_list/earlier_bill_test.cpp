// A bill kept by the earlier version (no net stored) with a percent discount,
// a collection charge and a part collection: the dues list's grid, its
// printed list and its preview take the bill's net as the bill screens do,
// the total less the discount in rupees plus the charge.
#include "billing_save/billing_fixture.h"

#include "billing/bill_edit.h"
#include "billing/bill_edit_store.h"
#include "common/flex_grid.h"
#include "dues/dues_collection.h"
#include "dues/dues_list.h"
#include "support/keys.h"
#include "support/render_pdf.h"

#include <QDir>
#include <QPushButton>

using namespace billing;

namespace {

class EarlierBillDues : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        settings().D_COMP_NAME = "LAB";
        settings().D_DIS_PER = 1;   // the discount box takes a percent
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());

        // 320 and 100 of tests, 12.5 % off (52.50), a charge of 30, 100 paid:
        // through the bill screen's money rule and the bill save.
        const SaveResult r = saveBillOf("MEERA", {line("LIPID PROFILE", "320", "LIP"), line("GLUCOSE", "100", "GLU")},
                                        {"420.00", "12.5", "30", "100", true});
        ASSERT_EQ(r.status, SaveStatus::Saved);
        billNo = r.billNo;
        ref = r.refNo;

        // Kept as the earlier version kept it: no net on the summary row.
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DSALE SET NET_AMOUNT = NULL WHERE BILL_NO = ?", {billNo}));

        // 80.50 collected later through dues collection.
        const LoadResult found = loadBillByNumber(billNo);
        ASSERT_EQ(found.status, LoadStatus::Found) << found.error.toStdString();
        const dues::CollectResult c = dues::collectDue(found.bill, "80.50", today());
        ASSERT_EQ(c.status, dues::CollectStatus::Saved) << c.message.toStdString();
        responder.clear();
    }

    QString pdfOf(const QString &layout) const
    {
        const QStringList files = QDir(m_pdf.path()).entryList({layout + "-*.pdf"}, QDir::Files, QDir::Name);
        EXPECT_EQ(files.size(), 1) << layout.toStdString();
        if (files.size() != 1)
            return {};
        const PdfText t = pdfText(QDir(m_pdf.path()).filePath(files[0]), true);
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        return t.all();
    }
    static QStringList lines(const QString &text)
    {
        QStringList out;
        for (QString l : text.split('\n')) {
            l = l.simplified();
            if (!l.isEmpty())
                out << l;
        }
        return out;
    }

    qint64 billNo = 0;
    QString ref;
    QTemporaryDir m_pdf;
};

} // namespace

// Worked out by hand: net 420 - 52.50 + 30 = 397.50; paid 100 + 80.50 =
// 180.50; due 397.50 - 180.50 = 217.00. In whole rupees (a half to the even
// rupee): paid 180, due 217, the collection 80.
TEST_F(EarlierBillDues, GridPrintAndPreviewShowTheBillScreensNetAndDue)
{
    const QString day = today();
    const QString printedDay = QDate::currentDate().toString("dd. MM. yy");

    // The bill screens show 52.50 off, a net of 397.50 and 217.00 due.
    {
        FRMBILLed *b = openScreen<FRMBILLed>();
        b->TXTREF->setFocus();
        b->TXTREF->setText(ref);
        pressEnter(b->TXTREF);
        flushEvents();
        EXPECT_EQ(b->lbldisamt->text(), "52.50");
        EXPECT_EQ(b->LBLDISTOT->text(), "397.50");
        EXPECT_EQ(b->lbldue->text(), "217.00");
        b->closeScreen();
        flushEvents();
        FRMDUECOL *c = openScreen<FRMDUECOL>();
        c->TXTREF->setFocus();
        c->TXTREF->setText(ref);
        pressEnter(c->TXTREF);
        flushEvents();
        ASSERT_TRUE(c->hasBill());
        EXPECT_EQ(c->lbldisamt->text(), "52.50");
        EXPECT_EQ(c->LBLDISTOT->text(), "397.50");
        EXPECT_EQ(c->LBL_COLLECTED->text(), "80.50");
        EXPECT_EQ(c->LBL_DUE_NOW->text(), "217.00");
        c->closeScreen();
        flushEvents();
    }

    // The dues list opens on today's bills and collections.
    FRMDULIST *screen = openScreen<FRMDULIST>();
    FlexGrid *grid = child<FlexGrid>(screen, "MF3");
    const std::map<int, QStringList> expected{
        {1, {ref, day, "MEERA", "420", "52.5", "397.5", "180.5", "217", "100", "", ""}},
        {4, {"", "", "", "", "", "TOTAL", "", "", "100", "", ""}},
        {5, {"", "", "DUES COLLECTION", "", "", "", "", "", "", "", ""}},
        {6, {ref, day, "MEERA", "420", "52.5", "397.5", "180.5", "217", "0", "80.5", ""}},
        {9, {"", "", "", "", "", "TOTAL", "", "217", "", "80.5", "180.5"}},
    };
    for (int r = 1; r <= 10; ++r) {
        const auto it = expected.find(r);
        for (int c = 1; c <= 11; ++c)
            EXPECT_EQ(grid->textMatrix(r, c).toStdString(),
                      (it == expected.end() ? QString() : it->second[c - 1]).toStdString())
                << "row " << r << " column " << c;
    }

    // PRINT and PRINT PREVIEW by keys.
    for (const char *button : {"Command1", "Command3"}) {
        QPushButton *b = child<QPushButton>(screen, button);
        b->setFocus();
        pressKey(b, Qt::Key_Space);
        flushEvents();
    }
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Printed: the payment and dues to the paisa; the TOTAL the dues above.
    const QStringList printed = lines(pdfOf("RPTSLR"));
    for (const QString &l : {ref + " " + printedDay + " MEERA 420 52.5 397.5 180.50 217.00", QString("TOTAL 217.00")})
        EXPECT_TRUE(printed.contains(l)) << l.toStdString() << "\n" << printed.join('\n').toStdString();
    EXPECT_EQ(printed.count(ref + " " + printedDay + " MEERA 420 52.5 397.5 180.50 217.00"), 2)
        << "the bill row and its collection row";

    // Previewed: the row and the totals of its six figures.
    const QStringList previewed = lines(pdfOf("RPTDULIST"));
    EXPECT_TRUE(previewed.contains(ref + " " + day + " MEERA 420.00 52.50 397.50 180.50 217.00 0.00"))
        << previewed.join('\n').toStdString();
    ASSERT_FALSE(previewed.isEmpty());
    EXPECT_EQ(previewed.last(), "TOTAL 420 52.50 397.50 180.50 217 0") << previewed.join('\n').toStdString();
}
