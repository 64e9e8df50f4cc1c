// A visit billed at the front desk, by keys, loads for the result screen.
#include "visit_fixture.h"

using namespace visitload;

namespace {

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
    // The expected dues are four amounts added together, 1000 in all; the screen test shows the
    // same 1000 in txtdue.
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
    // Loading by reference gives 25 rows: the headings, the end-of-test marker, the lead row and
    // the closing "END" row at grid row 25.
    EXPECT_EQ(v.rows.size(), 25u);

    EXPECT_EQ(v.identity.card, "UH77");
    const LoadResult byCardResult = byCard("UH77");
    ASSERT_EQ(byCardResult.outcome, Outcome::Loaded);
    // The same bill loaded by card gives two rows fewer (23), because the card load leaves out the
    // marker rows.
    EXPECT_EQ(byCardResult.visit.rows.size(), 23u);
    // The card load fills in the reference number of the bill it found, so it matches the one the
    // front desk issued.
    EXPECT_EQ(byCardResult.visit.header.TXTREF, ref);
}

} // namespace
