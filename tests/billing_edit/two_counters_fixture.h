#pragma once
// Two counters on one application folder: the bill screens and the other
// counter's own connection to the data file.
#include "billing_save/billing_fixture.h"

#include "billing/bill_edit.h"
#include "common/flex_grid.h"
#include "common/printers.h"
#include "support/keys.h"
#include "support/other_connection.h"

#include <functional>

class TwoCounters : public BillQuartzTest {
protected:
    void SetUp() override
    {
        BillQuartzTest::SetUp();
        if (HasFatalFailure())
            return;
        setSetting("D_EDFM", 1);
        // The other counter's user edits bills as his role lets him.
        storedAs("SADM", "COUNTER B");
    }

    // Bill 1 of RAVI KUMAR: CBC 250 and ESR 100, 12.50 off, charge 50, 300
    // paid: net 387.50, 87.50 due.
    billing::SaveResult firstBill(const QString &name = "RAVI KUMAR")
    {
        billing::BillDraft d = newBill(name);
        const billing::SaveResult r = billing::SAVE(d);
        EXPECT_EQ(r.status, billing::SaveStatus::Saved);
        return r;
    }

    // Adds QUARTZ PROFILE on the row after the loaded lines, by keys.
    static void addQuartz(BillScreen *s, int row)
    {
        FlexGrid *g = s->grid->MF2;
        g->setFocus();
        g->setCurrentCell(row, 1);
        typeText(g, "q");
        typeText(s->grid->TEXT2, "uartz");
        pressEnter(s->grid->TEXT2);
        ASSERT_EQ(g->textMatrix(row, 1), "QUARTZ PROFILE");
    }

    static QStringList items(qint64 billNo)
    {
        return storedRows(QStringLiteral("SELECT ITEM FROM SALES WHERE BILL_NO = %1 ORDER BY SL").arg(billNo));
    }

    // A print command run by `press` (a button or a key), Yes to PRINT BILL,
    // with the bill printer there (the print lands as a PDF) or not
    // installed (the print fails and the bill stays on the screen). What it
    // told is in `responder`.
    void printBy(const std::function<void()> &press, bool printerThere)
    {
        rpt::setPrintToPdfFolder(printerThere ? m_pdf.path() : QString());
        printers::useFixedPrinters(printerThere ? std::nullopt : std::optional<QStringList>(QStringList{}));
        responder.clear();
        responder.answer({true});   // PRINT BILL
        press();
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
    }

    // The other counter's own connection to the data file.
    OtherConnection other() { return OtherConnection(db::dataPath(), 5000); }

    // The other counter collects `amount` on bill `billNo` (as DUES
    // COLLECTION stores it), leaving `dueAfter` on its lines.
    void collectElsewhere(qint64 billNo, double amount, double dueAfter)
    {
        OtherConnection o = other();
        ASSERT_TRUE(o.exec("BEGIN IMMEDIATE"));
        QSqlQuery q(o.db());
        q.prepare("INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                  "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, WT_NAME, ? FROM SALES WHERE BILL_NO = ? LIMIT 1");
        q.addBindValue(amount);
        q.addBindValue(billNo);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        q.prepare("UPDATE SALES SET DUE_AMT = ? WHERE BILL_NO = ?");
        q.addBindValue(dueAfter);
        q.addBindValue(billNo);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(o.exec("COMMIT"));
    }
};
