// A visit billed at the front desk, by keys, loads for the result screen.
#include "visit_fixture.h"

#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "billing/bill_save.h"
#include "common/flex_grid.h"
#include "layouts/output.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace visitload;

namespace {

class BilledVisitTest : public VisitLoadTest {
protected:
    void SetUp() override
    {
        VisitLoadTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        VisitLoadTest::TearDown();
    }

    // Bills HAEMOGLOBIN, LIPID PROFILE, SERUM SODIUM and SERUM POTASSIUM for
    // SITA DEVI; returns the reference number.
    QString billUsualVisit()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        const QString ref = s->TXTREF->text();
        FlexGrid *g = s->grid->MF2;
        s->txtmr->setText("Mrs. ");
        s->txtname->setText("SITA DEVI");
        s->txtage->setText("34");
        s->txtyfm->setText("Yrs./F");
        s->txtmob->setText("9876543210");
        s->TXTUHID->setText("UH77");
        s->TXTSAMP->setText("GENERAL");
        g->setFocus();
        g->setCurrentCell(1, 1);
        for (const char *name : {"HAEMOGLOBIN", "LIPID PROFILE", "SERUM SODIUM", "SERUM POTASSIUM"}) {
            const QString n = QString::fromLatin1(name);
            typeText(g, n.left(1));
            typeText(s->grid->TEXT2, n.mid(1));
            pressEnter(s->grid->TEXT2);
            pressKey(g, Qt::Key_Down);
        }
        EXPECT_EQ(g->textMatrix(4, 1), "SERUM POTASSIUM");
        responder.answer({false});   // PRINT BILL: No
        s->Command3->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        return ref;
    }

    QTemporaryDir m_pdf;
};

TEST_F(BilledVisitTest, ABillFromTheFrontDeskLoadsByReferenceNumberAndByCard)
{
    const QString ref = billUsualVisit();
    const QDate today = QDate::currentDate();
    const LoadResult r = byReference(ref, today);
    ASSERT_EQ(r.outcome, Outcome::Loaded) << r.error.toStdString();
    const Visit &v = r.visit;
    EXPECT_EQ(v.header.txtname, "SITA DEVI");
    EXPECT_EQ(v.header.txtmr, "Mrs. ");
    EXPECT_EQ(v.header.TXTRDT, today.toString("dd/MM/yyyy"));
    EXPECT_EQ(v.header.txtmob, "9876543210");
    EXPECT_EQ(v.header.dues, 500 + 100 + 200 + 200);
    ASSERT_EQ(v.printChoices.size(), 4u);
    EXPECT_TRUE(v.printChoices[0].text.startsWith("HAEMOGLOBIN : ")) << v.printChoices[0].text.toStdString();
    // Headings, the end-of-test marker, the lead row and the end row.
    EXPECT_EQ(cell(v, 1, COL_DESCRIPTION), "HAEMOGLOBIN");
    EXPECT_EQ(cell(v, 3, COL_DESCRIPTION), "HAEMOGLOBIN");
    EXPECT_EQ(cell(v, 6, COL_T_CODE), "END");
    EXPECT_EQ(cell(v, 8, COL_DESCRIPTION), "SERUM ELECTROLYTES");
    EXPECT_EQ(cell(v, 10, COL_DESCRIPTION), "SERUM SODIUM");
    EXPECT_EQ(cell(v, 11, COL_DESCRIPTION), "SERUM POTASSIUM");
    EXPECT_EQ(cell(v, 13, COL_DESCRIPTION), "LIPID PROFILE");
    EXPECT_EQ(cell(v, 25, COL_DESCRIPTION), "END");
    EXPECT_EQ(v.rows.size(), 25u);

    EXPECT_EQ(v.identity.card, "UH77");
    const LoadResult byCardResult = byCard("UH77");
    ASSERT_EQ(byCardResult.outcome, Outcome::Loaded);
    EXPECT_EQ(byCardResult.visit.rows.size(), 23u);
    EXPECT_EQ(byCardResult.visit.header.TXTREF, ref);
}

} // namespace
