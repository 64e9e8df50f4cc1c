// A descriptive report saved on an earlier day, found on the report list and
// reopened there: the screen shows that visit's report of that day and
// prints it again.
#include "desc_fixture.h"
#include "support/render_pdf.h"
#include "textreports/report_list.h"

namespace {

class DescReopen : public DescTest {
protected:
    void SetUp() override
    {
        DescTest::SetUp();
        FRMGN::closeReportList = [] { screens().close<FRMRPL>(); };
    }
    void TearDown() override
    {
        FRMGN::closeReportList = nullptr;
        DescTest::TearDown();
    }
    // Writes and prints a report by keys on the reporting date `day`.
    void writeReport(const QDate &day, const QString &finding)
    {
        FRMGN *s = open();
        s->TXTRDT->setFocus();
        s->TXTRDT->setText(day.toString("dd/MM/yyyy"));
        s->TXTREF->setFocus();
        s->TXTREF->clear();
        typeText(s->TXTREF, "45");
        pressEnter(s->TXTREF);
        flushEvents();
        typeCell(s->MF3, 1, 2, finding);
        typeCell(s->MF3, 5, 1, "END");
        s->Command1->click();
        flushEvents();
        s->Command4->click();
        flushEvents();
        ASSERT_FALSE(screens().isOpen<FRMGN>());
    }
};

} // namespace

TEST_F(DescReopen, ASavedReportReopenedFromTheReportListShowsItsTextAndPrintsIt)
{
    // Reference 45 yesterday is another patient: reference numbers restart daily.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    bill(90, yesterday, "45", 77, "ASHA NAIR");
    writeReport(yesterday, "Colloid goitre");
    writeReport(QDate::currentDate(), "Reactive lymph node");
    ASSERT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    FRMRPL *list = openScreen<FRMRPL>();
    list->TXTN->setFocus();
    typeText(list->TXTN, "asha nair");
    pressEnter(list->TXTN);
    flushEvents();
    // The bill's row, then the saved report's.
    std::vector<int> fnacRows;
    for (int r = 1; r < list->MF3->rows(); ++r)
        if (list->MF3->textMatrix(r, 4) == "FNAC")
            fnacRows.push_back(r);
    ASSERT_EQ(fnacRows.size(), 2u);
    list->MF3->setFocus();
    list->MF3->setCurrentCell(fnacRows.back(), 1);
    pressEnter(list->MF3);
    flushEvents();

    FRMGN *s = screens().find<FRMGN>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pv().PICK_KEY2, yesterday.toString("dd/MM/yyyy"));
    EXPECT_EQ(s->TXTRDT->text(), yesterday.toString("dd/MM/yyyy"));
    EXPECT_EQ(s->TXTREF->text(), "45");
    EXPECT_EQ(s->txtname->text(), "ASHA NAIR");
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "CYTOLOGY");
    EXPECT_EQ(s->MF3->textMatrix(1, 2), "Colloid goitre");
    EXPECT_EQ(s->MF3->textMatrix(2, 6), "GHP");
    // The cursor in the date box, where the screen's keys begin.
    EXPECT_EQ(focused(), s->TXTRDT);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Printed again: that patient's findings, not today's.
    typeCell(s->MF3, 5, 1, "END");
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(pdfs().size(), 3);
    const QString text = pdfText(pdfs()[2], true).all();
    EXPECT_TRUE(text.contains("ASHA NAIR")) << text.toStdString();
    EXPECT_TRUE(text.contains("Colloid goitre"));
    EXPECT_TRUE(text.contains(yesterday.toString("dd/MM/yyyy")));
    EXPECT_FALSE(text.contains("Reactive lymph node"));
    EXPECT_FALSE(text.contains("RAVI"));

    // Its QUIT closes the list too.
    s->Command4->click();
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMGN>());
    EXPECT_FALSE(screens().isOpen<FRMRPL>());
    EXPECT_FALSE(pv().FROM_RPT_LIST);
}

TEST_F(DescReopen, AListedReportWhoseBillIsGoneStillReopens)
{
    DescReopen::writeReport(QDate::currentDate(), "Kept finding");
    exec("DELETE FROM SALES");
    pv().PICK_REF_NO = "45";
    pv().PICK_KEY2 = QDate::currentDate().toString("dd/MM/yyyy");
    pv().FROM_RPT_LIST = true;
    FRMGN *s = open();
    EXPECT_EQ(s->txtname->text(), "RAVI D'SOUZA");
    EXPECT_EQ(s->MF3->textMatrix(1, 2), "Kept finding");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // A reference with neither bill nor report: told, the screen stays.
    s->Command4->click();
    flushEvents();
    pv().PICK_REF_NO = "46";
    pv().FROM_RPT_LIST = true;
    s = open();
    EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
    EXPECT_TRUE(screens().isOpen<FRMGN>());
}

// The descriptive screen already open on another visit: the report picked on
// the list replaces what it showed.
TEST_F(DescReopen, AReportPickedWhileTheScreenIsOpenReplacesWhatItShowed)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    bill(90, yesterday, "45", 77, "ASHA NAIR");
    writeReport(yesterday, "Colloid goitre");
    writeReport(QDate::currentDate(), "Reactive lymph node");

    FRMGN *before = open();
    before->TXTREF->setFocus();
    before->TXTREF->clear();
    typeText(before->TXTREF, "45");
    pressEnter(before->TXTREF);
    flushEvents();
    ASSERT_EQ(before->MF3->textMatrix(1, 2), "Reactive lymph node");

    FRMRPL *list = openScreen<FRMRPL>();
    list->TXTN->setFocus();
    typeText(list->TXTN, "asha nair");
    pressEnter(list->TXTN);
    flushEvents();
    int fnacRow = 0;
    for (int r = 1; r < list->MF3->rows(); ++r)
        if (list->MF3->textMatrix(r, 4) == "FNAC")
            fnacRow = r;
    ASSERT_GT(fnacRow, 0);
    list->MF3->setFocus();
    list->MF3->setCurrentCell(fnacRow, 1);
    pressEnter(list->MF3);
    flushEvents();

    FRMGN *s = screens().find<FRMGN>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->TXTRDT->text(), yesterday.toString("dd/MM/yyyy"));
    EXPECT_EQ(s->txtname->text(), "ASHA NAIR");
    EXPECT_EQ(s->MF3->textMatrix(1, 2), "Colloid goitre");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
