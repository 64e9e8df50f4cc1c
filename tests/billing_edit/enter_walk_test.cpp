// The older bill screens walked by Enter alone, from the look-up to their
// last button, the focus checked at each step; the loaded patient type and
// doctor are saved back unchanged.
#include "billing_save/billing_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_modify.h"
#include "support/keys.h"

#include <QLabel>
#include <QListWidget>

using namespace billing;

namespace {

class EnterWalk : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *centre : {"CITY LAB", "CLINIC ONE"})
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SAMPS (UN_NO, UN_NAME) VALUES (1, ?)", {centre}));
        BillDraft d = newBill("MEERA");
        d.TXTINV = " SELF";
        d.TXTSAMP = "GENERAL";   // a patient type no centre of the list names
        d.txtdisp = "0";
        d.txtpay = "0";
        const SaveResult r = SAVE(d);
        ASSERT_EQ(r.status, SaveStatus::Saved);
        ref = r.refNo;
        billNo = r.billNo;
    }

    // Enter on whatever has the focus, one step per name: the focus after it.
    void walk(QWidget *screen, const QStringList &steps)
    {
        for (const QString &expected : steps) {
            enterOnFocus();
            QWidget *f = focused();
            ASSERT_TRUE(f) << "after Enter, expected " << expected.toStdString();
            EXPECT_EQ(f->objectName(), expected);
            if (f->objectName() != expected)
                return;
            EXPECT_TRUE(screen->isAncestorOf(f));
        }
    }
    QString stored(const char *column)
    {
        return db::text(readBack::scalar(db::File::Data, QStringLiteral("SELECT %1 FROM SALES WHERE BILL_NO = ? LIMIT 1")
                                                       .arg(QLatin1String(column)),
                                   {billNo}));
    }

    // Saves a bill of the title, name, age and unit-and-sex given and opens
    // it on bill modify by its reference: the focus in the patient type.
    FRMBILLE *modifyAgedBill(const char *title, const char *name, const char *age, const char *unitSex,
                             SaveResult *saved)
    {
        BillDraft d = newBill(name);
        d.txtmr = title;
        d.txtage = age;
        d.txtyfm = unitSex;
        d.TXTINV = " SELF";
        *saved = SAVE(d);
        EXPECT_EQ(saved->status, SaveStatus::Saved);
        FRMBILLE *s = openScreen<FRMBILLE>();
        EXPECT_EQ(focused(), s->TXTREF);
        typeText(s->TXTREF, saved->refNo);
        pressEnter(s->TXTREF);
        EXPECT_EQ(focused(), s->TXTSAMP);
        return s;
    }

    QString ref;
    qint64 billNo = 0;
};

} // namespace

TEST_F(EnterWalk, ModifyFromTheLookUpToThePreviewSavesTheLoadedValues)
{
    FRMBILLE *s = openScreen<FRMBILLE>();
    ASSERT_EQ(focused(), s->TXTREF);
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    ASSERT_EQ(focused(), s->TXTSAMP);
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    // Sample From keeps its loaded text; title, name, age and its unit list,
    // unit, doctor (" SELF" loaded) and on into the grid's two lines, the
    // end-of-tests row, the total, the discount, Amount Paid and PRINT PREVIEW.
    walk(s, {"txtmr", "txtname", "txtage", "List2", "txtyfm", "TXTINV", "MF2"});
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    EXPECT_EQ(s->TXTINV->text(), " SELF");
    EXPECT_EQ(s->grid->MF2->row(), 1);
    // Line 1 and line 2: quantity, rate, amount, next line; then "NO".
    walk(s, {"MF2", "MF2", "MF2", "MF2", "MF2", "MF2", "MF2", "MF2"});
    EXPECT_EQ(s->grid->MF2->row(), 3);
    walk(s, {"LBLTOT", "txtdisp", "txtpay", "Command6"});
    responder.answer({false});   // PRINT BILL: No
    enterOnFocus();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored("DSAMP"), "GENERAL");
    EXPECT_EQ(stored("DR_NAME"), " SELF");
    EXPECT_EQ(stored("WT_NAME"), "MEERA");
}

TEST_F(EnterWalk, DeleteFromItsFieldsToDelete)
{
    FRMBILLD *s = openScreen<FRMBILLD>();
    typeText(s->TXTREF, ref);
    pressEnter(s->TXTREF);
    ASSERT_EQ(focused(), s->Command6);
    // The fields' chain leads to DELETE as well.
    s->TXTSAMP->setFocus();
    walk(s, {"txtmr", "txtname", "txtage", "List2"});
    s->LBLTOT->setFocus();
    walk(s, {"txtdisp", "txtpay", "Command6"});
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    responder.answer({true});   // DELETE BILL
    enterOnFocus();
    EXPECT_EQ(responder.questions.last(), "DELETE BILL");
    EXPECT_EQ(responder.messages.last(), "BILL IS DELETED");
    EXPECT_EQ(readBack::rows(db::File::Data, "SELECT 1 FROM SALES WHERE BILL_NO = ?", {billNo}).size(), 0u);
}

TEST_F(EnterWalk, CancelFromTheNumberToCancel)
{
    rm *s = openScreen<rm>();
    ASSERT_EQ(focused(), s->txtkot);
    typeText(s->txtkot, QString::number(billNo));
    walk(s, {"Command6"});   // the look-up fills the screen on the way
    flushEvents();
    EXPECT_EQ(s->TXTSAMP->text(), "GENERAL");
    // The fields: date, name, Sample From, the doctor list, the grid; F2 to
    // the discount, Amount Paid, PRINT PREVIEW, then CANCEL.
    s->TXTRDT->setFocus();
    walk(s, {"txtname", "TXTSAMP", "DLIST", "MF2"});
    pressF(s->grid->MF2, 2);
    ASSERT_EQ(focused(), s->txtdisp);
    walk(s, {"txtpay", "Command6", "Command3"});   // Enter on PRINT PREVIEW previews
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    responder.answer({true});   // CANCELLATION CONFIRMED
    enterOnFocus();
    EXPECT_EQ(responder.questions.last(), "CANCELLATION CONFIRMED");
    EXPECT_EQ(stored("RPT_REM"), "CANCELLED");
}

TEST_F(EnterWalk, CancelScreenCaptions)
{
    rm *s = openScreen<rm>();
    typeText(s->txtkot, QString::number(billNo));
    enterOnFocus();
    flushEvents();
    for (auto [name, caption] : {std::pair{"LBLDIS_C", "Disc."},
                                 {"Label23", "PRESS F10 TO GO FOR SAVE "},
                                 {"Label24", "PRESS F9 TO DELETE A LINE"},
                                 {"Label16", "Sample From"}}) {
        auto *l = child<QLabel>(s, name);
        EXPECT_EQ(l->text(), caption) << name;
        // Whole, not cut.
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << name;
    }
}

// A baby's bill in days and one in months, modified by Enter alone through
// the header: the unit list opens on the stored unit and Enter keeps it.
TEST_F(EnterWalk, ModifyByEnterKeepsTheAgeUnit)
{
    const struct {
        const char *title, *name, *age, *unitSex, *unit;
    } bills[] = {{"Baby ", "BABY OF SUNITA", "5", "Day/F", "Day"},
                 {"Mrs. ", "KAVYA", "8", "Months/F", "Months"},
                 {"Mr. ", "ARJUN", "3", "Hours/M", "Hours"}};
    for (const auto &b : bills) {
        SCOPED_TRACE(b.name);
        SaveResult saved;
        FRMBILLE *s = modifyAgedBill(b.title, b.name, b.age, b.unitSex, &saved);
        ASSERT_FALSE(HasFailure());
        walk(s, {"txtmr", "txtname", "txtage", "List2"});
        ASSERT_TRUE(s->List2->currentItem());
        EXPECT_EQ(s->List2->currentItem()->text(), b.unit);
        walk(s, {"txtyfm"});
        EXPECT_EQ(s->txtyfm->text(), b.unitSex);
        walk(s, {"TXTINV", "MF2"});
        s->LBLTOT->setFocus();
        walk(s, {"txtdisp", "txtpay", "Command6"});
        responder.answer({false});   // PRINT BILL: No
        enterOnFocus();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const auto units = readBack::rows(db::File::Data, "SELECT DISTINCT SEX, AGE FROM SALES WHERE BILL_NO = ?",
                                    {saved.billNo});
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(db::text(units[0][0]), b.unitSex);
        EXPECT_EQ(db::text(units[0][1]), b.age);
        s->closeScreen();
        flushEvents();
        responder.clear();
    }
}

// Enter on the title leaves its sex mark alone in the unit-and-sex box; the
// bill saved straight from the name box, the unit list never opened, stores
// the loaded bill's age unit with the mark.
TEST_F(EnterWalk, ModifySavedWithTheMarkAloneKeepsTheLoadedUnit)
{
    const struct {
        const char *title, *name, *age, *unitSex, *mark;
    } bills[] = {{"Baby ", "BABY OF SUNITA", "5", "Day/F", "/F"},
                 {"Mrs. ", "KAVYA", "8", "Months/F", "/F"},
                 {"Mr. ", "ARJUN", "3", "Hours/M", "/M"}};
    for (const auto &b : bills) {
        SCOPED_TRACE(b.unitSex);
        SaveResult saved;
        FRMBILLE *s = modifyAgedBill(b.title, b.name, b.age, b.unitSex, &saved);
        ASSERT_FALSE(HasFailure());
        walk(s, {"txtmr", "txtname"});
        ASSERT_EQ(s->txtyfm->text(), b.mark);
        s->Command6->click();   // PRINT PREVIEW
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const auto units =
            readBack::rows(db::File::Data, "SELECT DISTINCT SEX FROM SALES WHERE BILL_NO = ?", {saved.billNo});
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(db::text(units[0][0]), b.unitSex);
        s->closeScreen();
        flushEvents();
        responder.clear();
    }
}

// Another unit chosen from the list takes the place of the stored one.
TEST_F(EnterWalk, ModifyChangesTheAgeUnitByTheList)
{
    BillDraft d = newBill("BABY OF RANI");
    d.txtmr = "Baby ";
    d.txtage = "5";
    d.txtyfm = "Day/F";
    const SaveResult saved = SAVE(d);
    ASSERT_EQ(saved.status, SaveStatus::Saved);
    FRMBILLE *s = openScreen<FRMBILLE>();
    typeText(s->TXTREF, saved.refNo);
    pressEnter(s->TXTREF);
    s->txtage->setFocus();
    pressEnter(s->txtage);
    ASSERT_EQ(focused(), s->List2);
    s->List2->setCurrentRow(1);   // "Months"
    pressEnter(s->List2);
    EXPECT_EQ(s->txtyfm->text(), "Months/F");
}

namespace {

// A baby's bill modified through the header: Enter in the title box leaves
// the title's sex mark alone in the unit-and-sex box, and the unit list opens
// on the stored unit. However the list is left - Up back to the box, Esc then
// a click on the doctor box, or Enter - the unit the screen held is stored
// with the mark, never the mark alone.
TEST_F(EnterWalk, ModifyKeepsTheAgeUnitHoweverTheUnitListIsLeft)
{
    enum class Leave { Up, EscThenClick, Enter };
    const struct {
        const char *title, *name, *age, *unitSex, *mark;
    } bills[] = {{"Baby ", "BABY OF SUNITA", "5", "Day/F", "/F"},
                 {"Mrs. ", "KAVYA", "8", "Months/F", "/F"},
                 {"Mr. ", "ARJUN", "3", "Hours/M", "/M"}};
    for (const auto &b : bills) {
        for (Leave leave : {Leave::Up, Leave::EscThenClick, Leave::Enter}) {
            SCOPED_TRACE(std::string(b.unitSex) + " " + std::to_string(int(leave)));
            SaveResult saved;
            FRMBILLE *s = modifyAgedBill(b.title, b.name, b.age, b.unitSex, &saved);
            ASSERT_FALSE(HasFailure());
            walk(s, {"txtmr", "txtname"});
            EXPECT_EQ(s->txtyfm->text(), b.mark);   // the title's mark in place of the whole text
            walk(s, {"txtage", "List2"});
            switch (leave) {
            case Leave::Up:
                pressKey(s->List2, Qt::Key_Up);
                ASSERT_EQ(focused(), s->txtyfm);
                EXPECT_EQ(s->txtyfm->text(), b.unitSex);
                walk(s, {"TXTINV", "MF2"});
                break;
            case Leave::EscThenClick:
                pressEsc(s->List2);   // nothing here but the name box answers Esc
                ASSERT_EQ(focused(), s->List2);
                s->TXTINV->setFocus(Qt::MouseFocusReason);
                flushEvents();
                EXPECT_EQ(s->txtyfm->text(), b.unitSex);
                walk(s, {"MF2"});
                break;
            case Leave::Enter:
                walk(s, {"txtyfm"});
                EXPECT_EQ(s->txtyfm->text(), b.unitSex);
                walk(s, {"TXTINV", "MF2"});
                break;
            }
            s->LBLTOT->setFocus();
            walk(s, {"txtdisp", "txtpay", "Command6"});
            enterOnFocus();   // PRINT PREVIEW
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            const auto units = readBack::rows(db::File::Data, "SELECT DISTINCT SEX FROM SALES WHERE BILL_NO = ?",
                                        {saved.billNo});
            ASSERT_EQ(units.size(), 1u);
            EXPECT_EQ(db::text(units[0][0]), b.unitSex);
            s->closeScreen();
            flushEvents();
            responder.clear();
        }
    }
}

} // namespace
