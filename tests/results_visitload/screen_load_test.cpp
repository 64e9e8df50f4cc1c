// The result screen driven by keys: a visit billed at the front desk loads
// by its reference number and by its card, results typed and saved come back
// on the next load, refusals and failures leave the screen as it was.
#include "visit_fixture.h"

#include "results/result_entry.h"
#include "settings/notes_window.h"
#include "support/grid_keys.h"
#include "support/result_screen.h"

#include <QListWidget>
#include <QTextEdit>

using namespace visitload;

namespace {

const QColor RED(255, 100, 100);

class ScreenLoadTest : public BilledVisitTest {
protected:
    void SetUp() override
    {
        BilledVisitTest::SetUp();
        settings().D_OTH_FLD_RPT = 1;
        settings().D_NM_ED = 1;
        adminAtResults();
    }

    FRMRP *openResults()
    {
        FRMRP *s = openScreen<FRMRP>();
        grid = s->MF3;
        return s;
    }

    // Types the reference number and presses Enter, as the operator does.
    void loadByReference(FRMRP *s, const QString &ref)
    {
        s->TXTREF->setFocus();
        s->TXTREF->selectAll();
        typeText(s->TXTREF, ref);
        pressEnter(s->TXTREF);
        flushEvents();
    }

    void loadByCard(FRMRP *s, const QString &card)
    {
        s->TXTCARD->setFocus();
        s->TXTCARD->selectAll();
        typeText(s->TXTCARD, card);
        pressEnter(s->TXTCARD);
        flushEvents();
    }

    void enterValue(int row, const QString &text) { typeValue(grid, row, text); }

    QStringList listTexts(const QListWidget *list) const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Columns 1..14 of every row down to the "END" row.
    QStringList gridTexts() const
    {
        QStringList out;
        for (int r = 1; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 14; ++c)
                cells << grid->textMatrix(r, c);
            out << cells.join('|');
            if (grid->textMatrix(r, 1) == "END")
                break;
        }
        return out;
    }

    FlexGrid *grid = nullptr;
};

TEST_F(ScreenLoadTest, TheVisitLoadsTypedResultsAreSavedAndComeBack)
{
    const QString ref = billUsualVisit();
    FRMRP *s = openResults();
    loadByReference(s, ref);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // The header, dues and message are the bill's.
    EXPECT_EQ(s->txtmr->text(), "Mrs. ");
    EXPECT_EQ(s->txtname->text(), "SITA DEVI");
    EXPECT_EQ(s->txtage->text(), "34");
    EXPECT_EQ(s->txtyfm->text(), "Yrs./F");
    EXPECT_TRUE(s->ASC_SEX_F);
    EXPECT_EQ(s->txtmob->text(), "9876543210");
    EXPECT_EQ(s->TXTCARD->text(), "UH77");
    EXPECT_EQ(s->txtdue->text(), "1000");
    EXPECT_EQ(s->TXTBILL->text(), "1");
    EXPECT_FALSE(s->TXTBILL->isEnabled());
    EXPECT_TRUE(s->txtname->isEnabled());
    EXPECT_FALSE(s->MF2->isVisible());
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "Hi SITA DEVI Your Final Pathology Report with Lab No./Ref. No. " + ref
                                             + "  is Ready Please Collect Your Report");
    EXPECT_EQ(s->visit.refNo, ref.toLongLong());
    EXPECT_EQ(s->visit.billNo, 1);
    EXPECT_EQ(s->visit.billDate, QDate::currentDate());
    EXPECT_EQ(s->visit.dues, 1000);
    EXPECT_EQ(pv().CUR_PAT_UNIT_SEX, "Yrs./F");
    EXPECT_EQ(s->context.testName, "LIPID PROFILE");
    EXPECT_EQ(pv().CUR_TEST_NAME, "LIPID PROFILE");
    // The notes of the last line's test.
    EXPECT_EQ(s->context.notes[0], "Fasting sample of 12 hours preferred.");
    EXPECT_EQ(FRMNT::readFor("FRMRP")[1], "Ratios are calculated values.");
    // The tests offered for printing, with their codes.
    const QStringList choices = listTexts(s->RLIST);
    ASSERT_EQ(choices.size(), 4);
    EXPECT_EQ(choices[0], "HAEMOGLOBIN :   1 1");
    EXPECT_EQ(choices[3], "LIPID PROFILE :   2 6");
    EXPECT_EQ(s->RLIST->item(3)->data(FRMRP::TEST_CODE_ROLE).toString(), "6");
    EXPECT_EQ(s->RLIST->item(3)->data(FRMRP::GROUP_CODE_ROLE).toString(), "2");

    // The grid: headings, the end-of-test marker, the lead row, "END"; the
    // first value cell current and in focus.
    const QStringList rows = gridTexts();
    ASSERT_EQ(rows.size(), 25);
    EXPECT_EQ(grid->textMatrix(1, 1), "HAEMOGLOBIN");
    EXPECT_EQ(grid->textMatrix(1, 7), "SP");
    EXPECT_EQ(grid->textMatrix(3, 1), "HAEMOGLOBIN");
    EXPECT_EQ(grid->textMatrix(3, 4), "13-17M12-15F");
    EXPECT_EQ(grid->textMatrix(6, 10), "END");
    EXPECT_EQ(grid->textMatrix(7, 9), "2");
    EXPECT_EQ(grid->textMatrix(8, 1), "SERUM ELECTROLYTES");
    EXPECT_EQ(grid->textMatrix(10, 1), "SERUM SODIUM");
    EXPECT_EQ(grid->textMatrix(13, 1), "LIPID PROFILE");
    EXPECT_EQ(grid->textMatrix(25, 1), "END");
    EXPECT_EQ(grid->row(), 3);   // HAEMOGLOBIN, the first line that takes a value
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(focused(), grid);

    // Results typed and saved by PRINT PREVIEW.
    enterValue(3, "18.5");   // above the female range
    enterValue(15, "150");
    EXPECT_EQ(grid->textMatrix(3, 13), "1");
    s->txtmr->setText("Miss ");
    s->txtage->setText("35");
    s->TXTSPECI->setText("BLOOD");
    s->Command6->click();
    flushEvents();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_GT(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT").toInt(), 0);

    // Another visit's texts on the screen, then the visit loads again.
    s->FCLEAN();
    s->txtmr->setText("Mr. ");
    s->txtage->setText("1");
    s->TXTSPECI->clear();
    loadByReference(s, ref);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(grid->textMatrix(3, 3), "18.5");
    EXPECT_EQ(grid->textMatrix(3, 2), "Cyanmethaemoglobin");
    EXPECT_EQ(grid->textMatrix(3, 13), "1");
    EXPECT_EQ(grid->cellForeColour(3, 3), RED);
    EXPECT_TRUE(grid->cellBold(3, 3));
    EXPECT_EQ(grid->textMatrix(15, 3), "150");
    EXPECT_EQ(grid->textMatrix(15, 13), "0");
    EXPECT_FALSE(grid->cellBold(15, 3));
    EXPECT_EQ(grid->textMatrix(16, 13), "");   // nothing saved for it
    EXPECT_EQ(s->TXTSPECI->text(), "BLOOD");
    EXPECT_EQ(s->txtmr->text(), "Miss ");
    EXPECT_EQ(s->txtage->text(), "35");
    EXPECT_EQ(pv().CUR_PAT_TITLE, "Miss ");

    // The same visit by card: the same grid without the marker rows.
    loadByCard(s, "UH77");
    const QStringList byCard = gridTexts();
    ASSERT_EQ(byCard.size(), 23);
    EXPECT_EQ(grid->textMatrix(6, 9), "2");     // the lead row follows the closing row
    EXPECT_EQ(grid->textMatrix(6, 10), "");
    EXPECT_EQ(grid->textMatrix(3, 3), "18.5");
    EXPECT_EQ(grid->cellForeColour(3, 3), RED);
    EXPECT_EQ(s->TXTREF->text(), ref);
    EXPECT_EQ(grid->textMatrix(24, 1), "");

    // Leaving the reference box the card load filled loads nothing again ...
    s->TXTREF->setFocus();
    s->TXTCARD->setFocus();
    flushEvents();
    EXPECT_EQ(gridTexts().size(), 23);
    // ... a pick from the day's list does ...
    s->datamf2();
    ASSERT_EQ(s->MF2->textMatrix(1, 1), ref);
    s->MF2->setFocus();
    s->MF2->setCurrentCell(1, 1);
    pressEnter(s->MF2);
    ASSERT_EQ(focused(), s->TXTREF);
    s->TXTCARD->setFocus();
    flushEvents();
    EXPECT_EQ(gridTexts().size(), 25);
    // ... and so does a typed number.
    loadByCard(s, "UH77");
    ASSERT_EQ(gridTexts().size(), 23);
    loadByReference(s, ref);
    EXPECT_EQ(gridTexts().size(), 25);
}

TEST_F(ScreenLoadTest, RefusalsEmptyTheScreenFailuresLeaveIt)
{
    Bill cancelled;
    cancelled.billNo = 5;
    cancelled.ref = "5";
    cancelled.date = QDate::currentDate();
    cancelled.status = "CANCELLED";
    addBill(cancelled, {single(HB, 1, "HAEMOGLOBIN")});
    Bill b;
    b.billNo = 6;
    b.ref = "6";
    b.date = QDate::currentDate();
    addBill(b, usualLines());
    settings().D_NM_ED = 0;

    FRMRP *s = openResults();
    loadByReference(s, "6");
    ASSERT_EQ(grid->textMatrix(25, 1), "END");
    EXPECT_FALSE(s->txtname->isEnabled());
    const QStringList loaded = gridTexts();

    // A cancelled bill: its message, and no visit shown (the earlier one's
    // header and rows are gone).
    const auto showsNoVisit = [&] {
        EXPECT_FALSE(s->visit.loaded());
        EXPECT_EQ(grid->textMatrix(1, 1), "");
        EXPECT_EQ(s->txtname->text(), "");
        EXPECT_EQ(s->TXTDR->text(), "");
        EXPECT_EQ(s->TXTBILL->text(), "");
    };
    loadByReference(s, "5");
    EXPECT_EQ(responder.messages, QStringList{"THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"});
    showsNoVisit();

    // No such visit: silent, and no visit shown.
    responder.clear();
    loadByReference(s, "6");
    ASSERT_EQ(gridTexts(), loaded);
    loadByReference(s, "77");
    EXPECT_TRUE(responder.messages.isEmpty());
    showsNoVisit();
    loadByReference(s, "6");
    ASSERT_EQ(gridTexts(), loaded);

    // The saved results cannot be read: one "ERROR " message, nothing changed.
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE PER_DT RENAME TO PER_DT_AWAY"));
    s->txtname->setText("TYPED NAME");
    grid->setTextMatrix(3, 3, "13.1");
    const QStringList typed = gridTexts();
    loadByReference(s, "6");
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_EQ(gridTexts(), typed);
    EXPECT_EQ(s->txtname->text(), "TYPED NAME");
}

TEST_F(ScreenLoadTest, ReferenceBoxKeys)
{
    FRMRP *s = openResults();
    s->TXTREF->setFocus();
    flushEvents();
    EXPECT_EQ(s->TXTREF->palette().color(QPalette::Base), RED);
    // Overtype: a typed digit replaces the one after the caret.
    ASSERT_TRUE(pv().OVERTYPE_FLAG);
    s->TXTREF->setText("123");
    EXPECT_EQ(s->TXTREF->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(pv().PICK_REF_NO, "");   // typing hands nothing over; a loaded visit is
    s->TXTREF->setCursorPosition(0);
    typeText(s->TXTREF, "9");
    EXPECT_EQ(s->TXTREF->text(), "923");
    s->TXTREF->setCursorPosition(3);
    typeText(s->TXTREF, "4");
    EXPECT_EQ(s->TXTREF->text(), "9234");

    // Esc asks the quit question; No stays.
    responder.answer({false});
    pressEsc(s->TXTREF);
    EXPECT_EQ(responder.questions, QStringList{"DO WANT TO QUIT "});
    // F11 goes to PRINT PREVIEW, Down to the date.
    s->TXTREF->setFocus();
    pressF(s->TXTREF, 11);
    EXPECT_EQ(focused(), s->Command6);
    s->TXTREF->setFocus();
    pressKey(s->TXTREF, Qt::Key_Down);
    EXPECT_EQ(focused(), s->TXTRDT);
    // A histopathology specimen and no number: Enter and Down stay.
    s->TXTSPECI->setText("HISTROPATH");
    s->TXTREF->clear();
    s->TXTREF->setFocus();
    pressEnter(s->TXTREF);
    pressKey(s->TXTREF, Qt::Key_Down);
    EXPECT_EQ(focused(), s->TXTREF);
    // Any text: Enter goes to the first value cell.
    typeText(s->TXTREF, "1");
    pressEnter(s->TXTREF);
    EXPECT_EQ(focused(), grid);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->col(), 3);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(ScreenLoadTest, AReferenceNumberAbove32767SavesAndComesBack)
{
    Bill b;
    b.billNo = 90000;
    b.ref = "40000";
    b.date = QDate::currentDate();
    addBill(b, {single(HB, 1, "HAEMOGLOBIN")});
    FRMRP *s = openResults();
    loadByReference(s, "40000");
    ASSERT_EQ(s->visit.refNo, 40000);
    enterValue(3, "14.5");   // within the male range
    s->Command6->click();
    flushEvents();
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    s->FCLEAN();
    loadByReference(s, "40000");
    EXPECT_EQ(grid->textMatrix(3, 3), "14.5");
    EXPECT_EQ(grid->textMatrix(3, 13), "0");
}

} // namespace
