// One rule says a bill is cancelled: any of its lines carries the cancelled
// mark. A cancelled bill whose lines were marked otherwise since (a report
// printed over the mark) is cancelled alike on every screen, list, report
// and workbook: its money counts nowhere.
#include "billing_save/billing_fixture.h"

#include "billing/bill_cancelled.h"
#include "billing/bill_edit_store.h"
#include "dues/dues_collection.h"
#include "dues/dues_list_compute.h"
#include "report_text.h"
#include "dues/dues_list_workbooks.h"
#include "sales/item_reports.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_listing.h"
#include "sales/sales_workbooks.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"

#include <map>

using namespace billing;

namespace {

const QString PRINTED = QStringLiteral(" (------ PRINTED ------) ");

QString col(int c) { return QString(QChar('A' + c - 1)); }

class CancelledRule : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        settings().D_COMP_NAME = "LAB";
        settings().D_DISCOUNT_RPT = settings().D_CASH_RPT = 1;
        settings().D_RPT_OUT = settings().D_AGE_SEX_SALE = settings().D_OTH_FLD_RPT = 0;
        settings().D_DR_SALES_RPT = settings().D_SALES_PER_RPT = settings().D_MOB_RPT = 0;
        ASSERT_TRUE(m_out.isValid());
        captureWorkbooks(m_out.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        BillingTest::TearDown();
    }

    // A bill of Dr. RAVI (cut 10 %) with its tests and what was paid.
    qint64 save(const QString &name, const std::vector<std::pair<QString, QString>> &tests, const QString &paid)
    {
        std::vector<BillLine> lines;
        int total = 0;
        for (const auto &[test, rate] : tests) {
            lines.push_back(line(test, rate, test.left(3)));
            total += rate.toInt();
        }
        BillDraft d = newBill(name);
        d.TXTINV = "Dr. RAVI";
        d.lines = lines;
        while (d.lines.size() < 20)
            d.lines.push_back(line("", ""));
        d.LBLTOT = QString::number(total) + ".00";
        d.txtdisp = "0";
        d.TXTCOL_CH = "0";
        d.txtpay = paid;
        d.OUT_AMT = 0;
        EXPECT_EQ(applyMoney(d, false).refused, DiscountRefusal::None);
        const SaveResult r = SAVE(d);
        EXPECT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
        return r.billNo;
    }

    XlsxSheet workbook()
    {
        EXPECT_FALSE(opened.isEmpty());
        return opened.isEmpty() ? XlsxSheet{} : readXlsx(opened.last());
    }
    static QStringList rowTexts(const XlsxSheet &s, int r)
    {
        QStringList out;
        for (int c = 1; c <= 16; ++c)
            out << s.text(col(c) + QString::number(r));
        return out;
    }

    QTemporaryDir m_out;
    QStringList opened;
};

} // namespace

// ASHA (250, 100 paid: 150 due) stands; DEV (LIPID PROFILE 200, HAEMOGLOBIN 100,
// 50 paid) is cancelled keeping its amounts, as the cancel screen does, and
// its lines then marked as each case says. Every reader leaves DEV's money
// out and shows it cancelled; the dues collection refuses it.
TEST_F(CancelledRule, ABillWithAnyLineCancelledIsCancelledForEveryReader)
{
    const struct {
        const char *what;
        QString first, second;   // DEV's lines' marks
    } cases[] = {
        {"every line cancelled", CANCELLED_MARK, CANCELLED_MARK},
        {"the first line printed over the mark", PRINTED, CANCELLED_MARK},
        {"the second line printed over the mark", CANCELLED_MARK, PRINTED},
    };
    const QDate day = QDate::currentDate();
    const QString from = today(), to = today();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *table : {"SALES", "DSALE", "RECEIVE"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        const qint64 asha = save("ASHA", {{"HAEMOGLOBIN", "150"}, {"LIPID PROFILE", "100"}}, "100");
        const qint64 dev = save("DEV", {{"LIPID PROFILE", "200"}, {"HAEMOGLOBIN", "100"}}, "50");
        QString error;
        ASSERT_EQ(cancelBill(loadBillByNumber(dev).bill, &error, true), 2) << error.toStdString();
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = ? WHERE BILL_NO = ? AND SL = 1",
                             {c.first, dev}));
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = ? WHERE BILL_NO = ? AND SL = 2",
                             {c.second, dev}));
        ASSERT_EQ(readBack::scalar(db::File::Data, "SELECT SUM(AMOUNT) FROM SALES WHERE BILL_NO = ?", {dev}).toInt(), 300);
        responder.clear();

        // The bill screens and the dues collection.
        const LoadResult loaded = loadBillByNumber(dev);
        EXPECT_TRUE(loaded.bill.cancelled);
        EXPECT_FALSE(loadBillByNumber(asha).bill.cancelled);
        EXPECT_EQ(billCancelled(dev, &error), std::optional<bool>(true));
        const dues::CollectResult collected = dues::collectDue(loaded.bill, "50", today());
        EXPECT_EQ(collected.status, dues::CollectStatus::Refused);
        EXPECT_EQ(collected.message, "THIS BILL IS CANCELLED: NOTHING CAN BE COLLECTED");
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM RECEIVE").toInt(), 0);

        // The dues list: DEV's due reads CANCELLED and counts in no total.
        const dues::DuesList list = dues::computeDuesList(day, day);
        ASSERT_TRUE(list.ok()) << list.error.toStdString();
        auto rows = duesBillRowsByName(list);
        EXPECT_EQ(rows["DEV"].value(dues::COL_DUES), "CANCELLED");
        EXPECT_EQ(rows["ASHA"].value(dues::COL_DUES).toDouble(), 150);
        EXPECT_EQ(list.duesExact, 15000);

        // The sale register's listing: DEV's lines at 0, marked CANCELLED.
        sales::SaleListing listing;
        ASSERT_TRUE(listing.read(*sales::readRange(from, to), "", &error)) << error.toStdString();
        QStringList devLines, total;
        for (int r = 1; r < 20; ++r) {
            if (listing.text(r, 3) == "DEV")
                devLines << listing.text(r, 5) + " " + listing.text(r, 8) + " " + listing.text(r, 9);
            if (listing.text(r, 7) == "TOTAL")
                total << listing.text(r, 8);
        }
        EXPECT_EQ(devLines, (QStringList{"LIPID PROFILE 0 CANCELLED", "HAEMOGLOBIN 0 CANCELLED"}));
        EXPECT_EQ(total, QStringList{"250"});
        // ... and of Dr. RAVI: the cut is of ASHA's 250 alone.
        ASSERT_TRUE(listing.read(*sales::readRange(from, to), "Dr. RAVI", &error));
        QStringList cut;
        for (int r = 1; r < 20; ++r)
            if (listing.text(r, 7).startsWith("Cut %") || listing.text(r, 7) == "TOTAL")
                cut << listing.text(r, 8);
        EXPECT_EQ(cut, (QStringList{"25", "225"}));

        // The item reports: DEV's tests did not sell.
        std::vector<sales::ItemSummaryRow> items;
        int64_t grand = 0;
        bool catalogueEmpty = false;
        ASSERT_TRUE(sales::itemSummaryRows(day, day, items, grand, catalogueEmpty, &error)) << error.toStdString();
        std::map<QString, QString> sold;
        for (const sales::ItemSummaryRow &i : items)
            sold[i.item] = i.qty;
        EXPECT_EQ(sold["LIPID PROFILE"], "1");
        EXPECT_EQ(sold["HAEMOGLOBIN"], "1");
        std::vector<sales::ItemDetailRow> details;
        ASSERT_TRUE(sales::itemDetailRows(day, day, "LIPID PROFILE", details, &error)) << error.toStdString();
        QStringList doctors;
        for (const sales::ItemDetailRow &d : details)
            if (d.name == "DEV" || d.name == "ASHA")
                doctors << d.name + ": " + d.doctor;
        EXPECT_EQ(doctors, (QStringList{"ASHA: Dr. RAVI", "DEV: Dr. RAVI  CANCELLED"}));

        // The bill-wise workbook: DEV at 0 with the mark; the totals ASHA's.
        opened.clear();
        ASSERT_TRUE(sales::BILL_WISE_EXCEL(from, to, ""));
        {
            const XlsxSheet s = workbook();
            const int r = rowOf(s, 4, "DEV");
            ASSERT_GT(r, 0);
            EXPECT_EQ(numberAt(s, r, 5), 0);
            EXPECT_TRUE(rowTexts(s, r).contains("CANCELLED")) << rowTexts(s, r).join('|').toStdString();
            const int t = rowOf(s, 4, "GRAND TOTAL");
            ASSERT_GT(t, 0);
            EXPECT_EQ(numberAt(s, t, 5), 250);
        }
        // The bill-and-item workbook: DEV's lines and closing row at 0.
        opened.clear();
        ASSERT_TRUE(sales::BILL_ITEM_EXCEL(from, to, "", ""));
        {
            const XlsxSheet s = workbook();
            const int first = rowOf(s, 4, "DEV");
            ASSERT_GT(first, 0);
            int close = first;
            while (close < first + 10 && s.text("E" + QString::number(close)) != "TOTAL")
                ++close;
            ASSERT_LT(close, first + 10);
            for (int r = first; r <= close; ++r)
                EXPECT_EQ(numberAt(s, r, 6), 0) << r;
            EXPECT_EQ(numberAt(s, close, 11), 0);
        }
        // The dues list's bill-wise and doctor-wise workbooks.
        opened.clear();
        ASSERT_TRUE(dues::billWiseDuesWorkbook(day, day));
        {
            const XlsxSheet s = workbook();
            const int r = rowOf(s, 4, "DEV");
            ASSERT_GT(r, 0);
            EXPECT_EQ(s.text(col(5) + QString::number(r)), "CANCELLED");
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 5), 250);
        }
        opened.clear();
        ASSERT_TRUE(dues::doctorWiseDuesWorkbook(day, day));
        {
            const XlsxSheet s = workbook();
            EXPECT_EQ(s.text(col(5) + QString::number(rowOf(s, 4, "DEV"))), "CANCELLED");
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 5), 250);
        }
        // The doctor's commission workbook and PROFIT & LOSS.
        opened.clear();
        ASSERT_TRUE(sales::DR_SALE(from, to, "Dr. RAVI", "", 10));
        {
            const XlsxSheet s = workbook();
            EXPECT_EQ(numberAt(s, rowOf(s, 4, "GRAND TOTAL"), 6), 250);
        }
        opened.clear();
        ASSERT_TRUE(sales::PROFIT_AND_LOSS(from, to));
        EXPECT_EQ(numberAt(workbook(), 10, 5), 250);
    }
}

// The rule asked about one bill, in C++ and through its SQL fragment on a
// column of the caller's, and the bills the sale register's workbooks and
// the dues list's workbooks read, however they read them: bills 1 and 2 are
// cancelled with one line printed over the mark (either order), bill 3
// stands with printed and blank lines, bill 4 is one line marked in small
// letters, bill 5 one line with no mark; number 6 is no bill's.
TEST_F(CancelledRule, EachBillIsAskedByItsOwnNumberAndMarks)
{
    const QString day = db::isoDate(QDate::currentDate());
    const struct {
        int billNo, sl, amount;
        QVariant mark;
    } lines[] = {{1, 1, 100, PRINTED}, {1, 2, 200, CANCELLED_MARK}, {2, 1, 100, CANCELLED_MARK}, {2, 2, 200, PRINTED},
                 {3, 1, 100, PRINTED},  {3, 2, 200, " "},           {4, 1, 100, "cancelled"},    {5, 1, 100, QVariant()}};
    for (const auto &l : lines)
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO SALES (BILL_NO, BILL_DT, SL, ITEM, AMOUNT, RPT_REM) VALUES (?, ?, ?, 'A', ?, ?)",
                             {l.billNo, day, l.sl, l.amount, l.mark}));
    const struct {
        qint64 billNo;
        bool cancelled;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {6, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.billNo);
        QString error;
        EXPECT_EQ(billCancelled(c.billNo, &error), std::optional<bool>(c.cancelled));
        EXPECT_EQ(error, "");
        const QVariant asked = db::scalar(
            db::File::Data,
            QStringLiteral("SELECT %1 FROM (SELECT ? AS asked_no) asked").arg(billCancelledSql("asked.asked_no")),
            {CANCELLED_MARK, c.billNo}, &error);
        EXPECT_EQ(error, "");
        EXPECT_EQ(asked.toString(), c.cancelled ? "1" : "0");
    }
    QStringList numbers;
    for (const db::Row &r : readBack::rows(db::File::Data,
                                     QStringLiteral("SELECT DISTINCT BILL_NO FROM (%1) ORDER BY 1").arg(cancelledBillNumbers()),
                                     {CANCELLED_MARK}))
        numbers << r[0].toString();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "4"}));
    for (const auto &[remark, cancelled] : std::vector<std::pair<QVariant, bool>>{
             {CANCELLED_MARK, true}, {"Cancelled", true}, {PRINTED, false}, {" ", false}, {QVariant(), false}})
        EXPECT_EQ(isCancelledMark(remark), cancelled) << remark.toString().toStdString();

    // The sale register's bills, with their lines kept, left or reused: bill
    // number, cancelled, amount in paise.
    const QStringList expected{"1 1 0", "2 1 0", "3 0 30000", "4 1 0", "5 0 10000"};
    sales::LineFilter filter;
    filter.from = filter.to = QDate::currentDate();
    for (const sales::BillLines lines : {sales::BillLines::Kept, sales::BillLines::Left, sales::BillLines::Reused}) {
        SCOPED_TRACE(int(lines));
        QStringList bills;
        QString error;
        EXPECT_TRUE(sales::forEachBill(filter, [&bills](const sales::Bill &b) {
            bills << QStringLiteral("%1 %2 %3").arg(b.billNo).arg(int(b.cancelled)).arg(b.amount);
        }, &error, lines)) << error.toStdString();
        EXPECT_EQ(bills, expected);
    }
    // The dues list's workbooks' lines, each with its bill's mark.
    QString error;
    QStringList duesLines;
    for (const dues::DuesLine &l : dues::readDuesLines(QDate::currentDate(), QDate::currentDate(),
                                                        dues::LineOrder::ByBill, &error))
        duesLines << QStringLiteral("%1 %2").arg(l.BILL_NO.toString()).arg(int(l.cancelled));
    EXPECT_EQ(error, "");
    EXPECT_EQ(duesLines, (QStringList{"1 1", "1 1", "2 1", "2 1", "3 0", "3 0", "4 1", "5 0"}));
}
