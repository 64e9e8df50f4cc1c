// A bill saved again from the bill edit and bill modify screens follows what
// is stored now: another counter's collection made while it was open, and,
// when its number is changed, its collections, results and notes move with
// it, so that its due, the dues list and the workbooks read as before.
#include "billing_save/billing_fixture.h"
#include "report_text.h"

#include "billing/bill_edit.h"
#include "billing/bill_edit_store.h"
#include "billing/bill_modify.h"
#include "data/passwords.h"
#include "dues/dues_collection.h"
#include "dues/dues_list_compute.h"
#include "sales/sales_workbooks.h"
#include "support/bill_by_keys.h"
#include "support/keys.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <map>

using namespace billing;

namespace {

class SavedBill : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        setSetting("D_EDFM", 1);
        ASSERT_TRUE(m_out.isValid());
        captureWorkbooks(m_out.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        BillPdfTest::TearDown();
    }

    // A bill of one test of 100, nothing paid.
    SaveResult hundredUnpaid(const QString &name)
    {
        return saveBillOf(name, {line("COMPLETE BLOOD COUNT", "100", "CBC")}, {"100.00", "0", "0", "0"});
    }

    // The other counter collects on bill `billNo` through a connection of its
    // own, as its dues collection stores it.
    static void otherCounterCollects(qint64 billNo, double amount, double dueAfter)
    {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other_counter");
            other.setDatabaseName(db::dataPath());
            ASSERT_TRUE(other.open());
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
            q.prepare("INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                      "SELECT BILL_NO, DREF, BILL_DT, BILL_DT, WT_NAME, ? FROM SALES WHERE BILL_NO = ? LIMIT 1");
            q.addBindValue(amount);
            q.addBindValue(billNo);
            ASSERT_TRUE(q.exec());
            q.prepare("UPDATE SALES SET DUE_AMT = ? WHERE BILL_NO = ?");
            q.addBindValue(dueAfter);
            q.addBindValue(billNo);
            ASSERT_TRUE(q.exec());
            ASSERT_TRUE(q.exec("COMMIT"));
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase("other_counter");
    }

    // The due each line of a bill stores.
    static QStringList dueAmounts(qint64 billNo)
    {
        QStringList out;
        for (const db::Row &r : readBack::rows(db::File::Data, "SELECT DISTINCT DUE_AMT FROM SALES WHERE BILL_NO = ?", {billNo}))
            out << db::text(r[0]);
        return out;
    }

    QStringList printedBills() const
    {
        QStringList out;
        for (const QString &f : QDir(m_pdf.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
            out << pdfText(QDir(m_pdf.path()).filePath(f));
        return out;
    }

    XlsxSheet workbook()
    {
        EXPECT_FALSE(opened.isEmpty());
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }

    QTemporaryDir m_out;
    QStringList opened;
};

// Counter A has bill 1 (100, nothing paid) open on the bill edit or the bill
// modify screen; counter B collects on it; A saves without changing
// anything: refused and told, the screen shows the bill as stored now. Saved
// again, the stored due is the net less paid less what is collected, and the
// printed bill says so.
TEST_F(SavedBill, EditAfterAnotherCountersCollectionIsRefusedThenKeepsIt)
{
    const struct {
        bool modify;
        double collected;
        const char *collectedText, *dueText;
        double due;
    } cases[] = {
        {false, 100, "100.00", ".00", 0},
        {false, 40, "40.00", "60.00", 60},
        {true, 100, "100.00", ".00", 0},
        {true, 40, "40.00", "60.00", 60},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.modify ? "modify " : "edit ") + c.collectedText);
        const SaveResult bill = hundredUnpaid(QStringLiteral("PATIENT %1").arg(++n));
        BillScreen *s = nullptr;
        if (c.modify)
            s = openOnBill<FRMBILLE>(bill.refNo);
        else
            s = openOnBill<FRMBILLed>(bill.refNo);
        ASSERT_EQ(s->lbldue->text(), "100.00");
        otherCounterCollects(bill.billNo, c.collected, 100 - c.collected);

        const QStringList stored = dump(bill.billNo);
        responder.clear();
        s->Command3->click();
        flushEvents();
        const QString told = QStringLiteral("WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE IT WAS "
                                            "LOADED (COLLECTED THEN .00, NOW %1): NOTHING IS SAVED. THE BILL IS SHOWN "
                                            "AS NOW STORED")
                                 .arg(c.collectedText);
        EXPECT_EQ(responder.messages, QStringList{told});
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        EXPECT_EQ(dump(bill.billNo), stored);
        EXPECT_EQ(s->lbldue->text(), c.due > 0 ? QString(c.dueText) : QString());
        EXPECT_TRUE(printedBills().isEmpty());

        responder.clear();
        if (!c.modify)
            responder.answer({true});   // PRINT BILL
        s->Command3->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(dueAmounts(bill.billNo), QStringList{QString::number(c.due)});
        EXPECT_EQ(count("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = ?", {bill.billNo}), int(c.collected));
        // The due at billing stays as it was.
        EXPECT_EQ(count("SELECT DUES FROM DSALE WHERE BILL_NO = ?", {bill.billNo}), 100);
        EXPECT_EQ(loadBillByNumber(bill.billNo).bill.figures().due(), qint64(c.due * 100));
        // The bill printed with the due as stored.
        const QStringList printed = printedBills();
        ASSERT_FALSE(printed.isEmpty());
        const QString text = printed.last();
        if (c.due > 0) {
            EXPECT_TRUE(text.contains("Amount Due")) << text.toStdString();
            EXPECT_TRUE(text.contains(c.dueText)) << text.toStdString();
        } else {
            EXPECT_FALSE(text.contains("Amount Due")) << text.toStdString();
        }
        // The modify screen keeps the bill: its due label as stored.
        if (c.modify)
            EXPECT_EQ(s->lbldue->text(), c.due > 0 ? QString(c.dueText) : QString());
        s->closeScreen();
        flushEvents();
        for (const QString &f : QDir(m_pdf.path()).entryList({"*.pdf"}, QDir::Files))
            QFile::remove(QDir(m_pdf.path()).filePath(f));
    }
}

// With nothing collected meanwhile, the save says nothing more.
TEST_F(SavedBill, EditSavedWithNothingCollectedMeanwhileIsQuiet)
{
    const SaveResult bill = hundredUnpaid("QUIET");
    dues::CollectResult r = dues::collectDue(loadBillByNumber(bill.billNo).bill, "30", today());
    ASSERT_EQ(r.status, dues::CollectStatus::Saved);
    FRMBILLed *s = openOnBill<FRMBILLed>(bill.refNo);
    EXPECT_EQ(s->lbldue->text(), "70.00");
    responder.clear();
    responder.answer({false});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(dueAmounts(bill.billNo), QStringList{"70"});
}

// A bill cancelled or deleted on another counter while it was open here is
// not saved over: the operator is told and the stored rows stay.
TEST_F(SavedBill, EditOfABillCancelledOrDeletedMeanwhileIsRefused)
{
    const struct {
        const char *meanwhile, *told;
    } cases[] = {
        {"UPDATE SALES SET AMOUNT = 0, RPT_REM = 'CANCELLED' WHERE BILL_NO = ?",
         "THIS BILL WAS CANCELLED ON ANOTHER COUNTER: NOTHING IS SAVED"},
        {"DELETE FROM SALES WHERE BILL_NO = ?",
         "BILL NO %1 (GONE %2) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS LOADED: NOTHING IS SAVED"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        const SaveResult bill = hundredUnpaid(QStringLiteral("GONE %1").arg(++n));
        const QString told =
            QString(c.told).contains('%') ? QString(c.told).arg(bill.billNo).arg(n) : QString(c.told);
        FRMBILLed *s = openOnBill<FRMBILLed>(bill.refNo);
        ASSERT_TRUE(db::exec(db::File::Data, c.meanwhile, {bill.billNo}));
        const QStringList stored = dump(bill.billNo);
        responder.clear();
        s->Command3->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{told});
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
        EXPECT_EQ(dump(bill.billNo), stored);
        s->closeScreen();
        flushEvents();
    }
}

// Bill 1 (690 net, 400 paid) with a collection of 90 in RECEIVE, one of 50
// kept in the older dues table, saved results and a note, is moved to bill
// number 7 by the unlock: everything that names it moves, and its due, the
// dues list and the bill-wise workbook read as before.
TEST_F(SavedBill, RenumberedBillTakesItsCollectionsResultsAndNotes)
{
    setSetting("D_REF_DT", 0);
    BillDraft d = newBill("RENU");
    withLipidProfile(d);
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);   // bill 1, reference 1
    BillDraft other = newBill("OTHER");
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);   // bill 2
    const dues::CollectResult c = dues::collectDue(loadBillByNumber(1).bill, "90", today());
    ASSERT_EQ(c.status, dues::CollectStatus::Saved) << c.message.toStdString();
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DUES_REC (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                         "SELECT BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, 50, DREF FROM DSALE "
                         "WHERE BILL_NO = 1"));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PER_DT (REF_NO, REC_DT, BILL_NO) VALUES (1, ?, 1)",
                         {db::isoDate(QDate::currentDate())}));
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES ('N', '1', 1)"));
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DUE_AMT = 150 WHERE BILL_NO = 1"));
    // A deleted bill's collection keeps number 9: that number is not free.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                         "VALUES (9, '9', ?, ?, 'GONE', 5)",
                         {db::isoDate(QDate::currentDate()), db::isoDate(QDate::currentDate())}));

    const QDate day = QDate::currentDate();
    // The list's rows by their texts (the row numbers left out): bill rows by
    // name, collection rows in order.
    auto listed = [&day] {
        const dues::DuesList list = dues::computeDuesList(day, day);
        EXPECT_TRUE(list.ok()) << list.error.toStdString();
        QStringList out;
        for (size_t i = 0; i < list.rows.size(); ++i)
            out << list.cells(i).mid(1).join('|');
        out.sort();
        out << QString::number(list.duesExact) << QString::number(list.receivedExact)
            << QString::number(list.collectionCount);
        return out;
    };
    auto workbookRow = [this] {
        opened.clear();
        EXPECT_TRUE(sales::BILL_WISE_EXCEL(today(), today(), QString()));
        const XlsxSheet s = workbook();
        QStringList out;
        for (int r = 5; r < 40; ++r) {
            if (s.text("D" + QString::number(r)) != "RENU")
                continue;
            for (char c = 'A'; c <= 'P'; ++c)
                if (c != 'A' && c != 'B')   // the bill number and serial are the bill's own
                    out << s.text(QString(QChar(c)) + QString::number(r));
        }
        return out;
    };
    const QStringList listBefore = listed();
    const QStringList workbookBefore = workbookRow();
    ASSERT_FALSE(workbookBefore.isEmpty());
    const BillFigures before = loadBillByNumber(1).bill.figures();
    ASSERT_EQ(before.due(), 15000);   // 690 - 400 - 90 - 50

    FRMBILLed *s = openOnBill<FRMBILLed>("1");
    pv().DPASS = hashPassword("open");
    unlockBillNumber(s, "open");
    ASSERT_TRUE(s->txtkot->isEnabled());

    // Onto the number a kept collection names: refused, nothing moves.
    s->txtkot->setText("9");
    responder.clear();
    s->Command3->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"BILL NO 9 BELONGS TO ANOTHER BILL: NOTHING IS SAVED"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE WHERE DREC_NO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 9"), 0);

    s->txtkot->setText("7");
    responder.clear();
    responder.answer({false});   // PRINT BILL
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    for (const char *table : {"SALES WHERE BILL_NO", "DSALE WHERE BILL_NO", "RECEIVE WHERE DREC_NO",
                              "DUES_REC WHERE BILL_NO", "PER_DT WHERE BILL_NO", "DNOTE_PER WHERE BILL_NO"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 1").arg(table)), 0) << table;
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 = 7").arg(table)), 0) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE WHERE DREC_NO = 9"), 1);
    const BillFigures after = loadBillByNumber(7).bill.figures();
    EXPECT_EQ(after.due(), before.due());
    EXPECT_EQ(after.collected, before.collected);
    EXPECT_EQ(dueAmounts(7), QStringList{"150"});
    EXPECT_EQ(listed(), listBefore);
    EXPECT_EQ(workbookRow(), workbookBefore);
}

} // namespace
