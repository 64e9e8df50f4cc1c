// A text-report screen holds a visit while the desk gives its bill a new
// number (reference and day kept): the save is refused with "LOAD THE VISIT
// AGAIN", and leaving the same reference again, as told, takes the bill as
// it stands now, keeps the report typed and lets it be saved.
#include "billing_edit/two_counters_fixture.h"

#include "support/bill_by_keys.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QPushButton>

namespace {

const QString VISIT_MOVED_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                 "DATE) OR DELETED: NOTHING IS SAVED. LOAD THE VISIT AGAIN";

class ReloadAfterRenumber : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        addHistopathDepartment();
        ASSERT_TRUE(addListTest({"HISTOPATH", "HP01", 1000, 900, 800, "950", "1", "Single", 950, 2,
                                 "HISTOPATHOLOGY", "HIS", "4", "HP", "IN SIDE"}));
    }

    // The desk gives bill `ref` the number `number` on bill edit.
    void renumberOnBillEdit(const QString &ref, const QString &number)
    {
        auto *e = openOnBill<FRMBILLed>(ref);
        typeBillNumber(e, number);
        printBy([e] { e->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        e->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND DREF = ?", {number.toLongLong(), ref}), 1);
    }
};

} // namespace

TEST_F(ReloadAfterRenumber, SameReferenceLeftAgainTakesTheNewNumberAndKeepsTheReport)
{
    const struct Case {
        const char *screen, *test, *table, *typed;
    } cases[] = {
        {"descriptive", "FNAC", "PERG_DT", "BENIGN CYST"},
        {"histopathology", "HISTOPATH", "PERH_DT", "Lump for 2 months"},
    };
    // New numbers below those given since, so that none is the next one proposed.
    const char *numbers[] = {"88", "87"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.screen);
        const bool hist = QString(c.screen) == "histopathology";
        const QString ref = billByKeys(responder, {.title = "Mrs. ", .name = "MEENA RAO", .age = "35",
                                                   .unit = "Yrs./F", .tests = {"HAEMOGLOBIN", c.test}});
        if (hist)
            ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND T_CODE = 950", {ref}), 1);
        responder.clear();
        pv().CUR_TEST_NAME = c.test;
        pv().PICK_REF_NO.clear();

        Screen *screen;
        QLineEdit *refBox;
        QPushButton *save;
        std::function<QString()> typed;
        if (hist) {
            FRMHIST *h = openScreen<FRMHIST>();
            typeVisitReference(h, ref);
            ASSERT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            enterHistopathologyHeader(h, "BREAST LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, c.typed);
            screen = h, refBox = h->TXTREF, save = h->Command2;
            typed = [h] { return h->Text1->text(); };
        } else {
            FRMGN *d = openScreen<FRMGN>();
            typeVisitReference(d, ref);
            ASSERT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            typeCell(d->MF3, 1, 2, c.typed);
            screen = d, refBox = d->TXTREF, save = d->Command2;
            typed = [d] { return d->MF3->textMatrix(1, 2); };
        }

        renumberOnBillEdit(ref, numbers[i]);

        present(screen);
        responder.clear();
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);

        // As told: the reference box left again on the same reference.
        responder.clear();
        refBox->setFocus();
        pressEnter(refBox);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(typed(), c.typed);
        EXPECT_EQ(hist ? static_cast<FRMHIST *>(screen)->currentReport().billNo
                       : static_cast<FRMGN *>(screen)->currentReport().billNo,
                  QString(numbers[i]).toLongLong());
        save->setFocus();
        pressEnter(save);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND PAD = ? "
                                       "AND P_NAME = 'MEENA RAO' AND TEST_V = ?")
                            .arg(c.table),
                        {ref.toLongLong(), db::isoDate(QDate::currentDate()), c.test, c.typed}),
                  1);
        screen->closeScreen();
        flushEvents();
    }
}
