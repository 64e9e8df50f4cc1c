// Every long read of a report reads one state of the data: another counter's
// save landing while it is under way (a bill moved to an earlier or a later
// day, a test added, a bill cancelled, a dues collection, a bill carrying a
// collection moved into the range) is seen wholly or not at all. Each
// report's figures equal those it gives with nothing saved meanwhile, before
// the save or after it, each bill once and whole; and on a
// data file of this computer's own disk the save is not held by the read (it
// commits at once, without waiting).
#include "sales_fixture.h"

#include "data/row_reader.h"
#include "dues/dues_list_compute.h"
#include "dues/dues_list_print.h"
#include "sales/item_reports.h"
#include "sales/purchase_workbooks.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_listing.h"
#include "sales/sales_workbooks.h"
#include "stock/stock_register.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <functional>

using namespace sales;

namespace {

const QDate FROM(2024, 4, 1), TO(2024, 4, 3);

struct Save {
    const char *what;
    const char *sql;   // one transaction
};

const Save SAVES[] = {
    // Out of the range read, so that each report's figures change.
    {"a bill moved to an earlier day",
     "UPDATE SALES SET BILL_DT = '2024-03-31' WHERE BILL_NO = 5; "
     "UPDATE DSALE SET BILL_DT = '2024-03-31' WHERE BILL_NO = 5;"},
    {"a bill moved to a later day",
     "UPDATE SALES SET BILL_DT = '2024-04-06' WHERE BILL_NO = 1; "
     "UPDATE DSALE SET BILL_DT = '2024-04-06' WHERE BILL_NO = 1;"},
    {"a test added",
     "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, RPT_REM, USER_NAME, "
     "PAYMENT, DISCOUNT, CPER, DREF, AGE, SEX, TEST_PLACE) "
     "SELECT BILL_NO, BILL_DT, WT_NAME, 3, 'UREA', 1, 150, 150, DR_NAME, RPT_REM, USER_NAME, PAYMENT, DISCOUNT, CPER, "
     "DREF, AGE, SEX, 'IN SIDE' FROM SALES WHERE BILL_NO = 5 AND SL = 1; "
     "UPDATE DSALE SET GROSS = GROSS + 150, NET_AMOUNT = NET_AMOUNT + 150, DUES = DUES + 150 WHERE BILL_NO = 5;"},
    {"a bill cancelled", "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE BILL_NO = 5;"},
    {"a dues collection",
     "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, NAME, DUES_RECE) VALUES (5, '3', '2024-04-03', 'ESWAR', 75); "
     "UPDATE DSALE SET DUES = DUES - 75 WHERE BILL_NO = 5;"},
    // Its collection read apart from the bill would give a due no moment held.
    {"a bill with a collection moved into the range",
     "UPDATE SALES SET BILL_DT = '2024-04-02' WHERE BILL_NO = 9; "
     "UPDATE DSALE SET BILL_DT = '2024-04-02' WHERE BILL_NO = 9;"},
};

class OneState;

// A report's figures, as text: every cell or value it gives.
using Figures = QStringList;

struct Report {
    const char *what;
    std::function<Figures(OneState &)> read;
    bool showsCollections = false;
};

class OneState : public SalesTest {
public:
    void SetUp() override
    {
        SalesTest::SetUp();
        insertFixture();
        // A bill of the day before the range, with a collection on it.
        ASSERT_NO_FATAL_FAILURE(insertBill({9, "2024-03-31", "4", "ISHA", "ADMIN", "Dr. RAVI", "MEERA",
                                            {{"HAEMOGRAM", 200, "IN SIDE"}, {"GLUCOSE", 100, "IN SIDE"}}, 0, 100, " ",
                                            10}));
        ASSERT_NO_FATAL_FAILURE(receipt(9, "4", "2024-03-31", "ISHA", 50));
        // The bills' summaries, as the bill save keeps them.
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, DREF, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, "
                             "DUES, amt_refund) SELECT BILL_NO, BILL_DT, WT_NAME, DREF, SUM(AMOUNT), 0, SUM(AMOUNT), "
                             "MAX(PAYMENT), MAX(SUM(AMOUNT) - MAX(PAYMENT), 0), 0 FROM SALES GROUP BY BILL_NO",
                             {}, &error))
            << error.toStdString();
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET DISCOUNT = 0", {}, &error));
    }

    // The save, by another program's connection that waits for nothing.
    bool otherCounterSaves(const char *sql)
    {
        sqlite3 *h = nullptr;
        bool saved = sqlite3_open_v2(QFile::encodeName(db::dataPath()).constData(), &h, SQLITE_OPEN_READWRITE,
                                     nullptr)
                     == SQLITE_OK;
        sqlite3_busy_timeout(h, 0);
        saved = saved && sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        saved = saved && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        saved = saved && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!saved)
            m_saveError = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        return saved;
    }

    Figures workbook(const std::function<bool()> &write)
    {
        opened.clear();
        if (!write() || opened.size() != 1)
            return {QStringLiteral("NO WORKBOOK")};
        const XlsxSheet sheet = readXlsx(opened.last());
        Figures f;
        for (auto c = sheet.cells.constBegin(); c != sheet.cells.constEnd(); ++c)
            f << c.key() + QLatin1Char('=') + c.value().text;
        return f;
    }

    QString m_saveError;
};

QString money(int64_t paise) { return QString::number(paise); }

const Report REPORTS[] = {
    {"the listing",
     [](OneState &) {
         SaleListing listing;
         QString error;
         Figures f;
         if (!listing.read(DateRange{"01/04/2024", "03/04/2024", FROM, TO}, "", &error))
             return Figures{error};
         for (int r = 0; r < listing.rows(); ++r)
             for (int c = 1; c < 10; ++c)
                 f << listing.text(r, c);
         return f;
     }},
    {"BILL WISE", [](OneState &t) { return t.workbook([] { return BILL_WISE_EXCEL("01/04/2024", "03/04/2024", ""); }); },
     true},
    {"BILL AND ITEM",
     [](OneState &t) { return t.workbook([] { return BILL_ITEM_EXCEL("01/04/2024", "03/04/2024", "", ""); }); }},
    {"DOCTOR WISE",
     [](OneState &t) {
         return t.workbook([] { return DR_SALE("01/04/2024", "03/04/2024", "Dr. RAVI", "", 10); });
     }},
    {"COMPANY WISE",
     [](OneState &t) { return t.workbook([] { return D_LIC_SALE("01/04/2024", "03/04/2024", "", "MEERA"); }); }},
    {"PROFIT AND LOSS",
     [](OneState &) {
         ProfitLoss pl;
         QString error;
         if (!fetchProfitLoss(FROM, TO, pl, &error))
             return Figures{error};
         return Figures{money(pl.sale), money(pl.purchase)};
     }},
    {"ORDER SLIP SUMMERY",
     [](OneState &) {
         std::vector<ItemSummaryRow> rows;
         int64_t total = 0;
         bool empty = false;
         QString error;
         if (!itemSummaryRows(FROM, TO, rows, total, empty, &error))
             return Figures{error};
         Figures f{money(total)};
         for (const ItemSummaryRow &r : rows)
             f << r.item + '|' + r.qty + '|' + r.rate + '|' + r.amount;
         return f;
     }},
    {"ORDER SLIP DETAILS",
     [](OneState &) {
         std::vector<ItemDetailRow> rows;
         QString error;
         if (!itemDetailRows(FROM, TO, "", rows, &error))
             return Figures{error};
         Figures f;
         for (const ItemDetailRow &r : rows)
             f << r.refNo + '|' + r.billDate + '|' + r.name + '|' + r.doctor;
         return f;
     }},
    {"the dues list",
     [](OneState &) {
         const dues::DuesList list = dues::computeDuesList(FROM, TO);
         if (!list.ok())
             return Figures{list.error};
         Figures f{QString::number(list.saleExact), QString::number(list.duesExact),
                   QString::number(list.receivedExact), QString::number(list.grandExact)};
         for (size_t i = 0; i < list.rows.size(); ++i)
             f << list.cells(i).join('|');
         return f;
     },
     true},
    {"the dues list print",
     [](OneState &) {
         const dues::DuesPreview p = dues::duesPreview(FROM, TO);
         if (!p.error.isEmpty())
             return Figures{p.error};
         return Figures{money(p.gross), money(p.discount), money(p.net), money(p.paid), money(p.due),
                        QString::number(p.rows.size())};
     },
     true},
    {"the stock register's bill-wise sale",
     [](OneState &) {
         QString error;
         const auto rows = stock::billWiseSales(FROM, TO, 100, &error);
         if (!rows)
             return Figures{error};
         Figures f;
         for (const stock::BillWiseRow &r : *rows)
             f << QStringLiteral("%1|%2|%3|%4|%5|%6")
                      .arg(r.billNo)
                      .arg(r.date.toString(Qt::ISODate), r.name)
                      .arg(r.gross)
                      .arg(r.discount)
                      .arg(r.net);
         return f;
     }},
};

struct Case {
    const Report *report;
    const Save *save;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Report &r : REPORTS)
        for (const Save &s : SAVES)
            all.push_back({&r, &s});
    return all;
}

std::string nameOf(const std::string &text)
{
    std::string name;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

class OneStateTable : public OneState, public ::testing::WithParamInterface<Case> {};

} // namespace

// The save lands as the report's read steps to its first row: the report's
// figures are those of the data before it or after it, never a mix.
TEST_P(OneStateTable, TheReportReadsTheDataBeforeOrAfterTheSaveWhole)
{
    const Report &report = *GetParam().report;
    const Save &save = *GetParam().save;
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PUR (BILL_NO, BILL_DT, SL, ITEM, AMOUNT) VALUES "
                                         "(1, '2024-04-02', 1, 'REAGENT', 800)"));
    const Figures before = report.read(*this);
    bool saved = false, landed = false;
    db::setFirstRowHook([&] {
        landed = true;
        saved = otherCounterSaves(save.sql);
    });
    const Figures during = report.read(*this);
    db::setFirstRowHook({});
    ASSERT_TRUE(landed) << "the report read no row";
    // Not held by the read: it committed with no wait at all.
    ASSERT_TRUE(saved) << m_saveError.toStdString();
    const Figures after = report.read(*this);
    if (&save != &SAVES[4] || report.showsCollections)
        ASSERT_NE(before, after) << "the save changes nothing the report shows";
    EXPECT_TRUE(during == before || during == after)
        << "during:\n" << during.join('\n').toStdString() << "\nbefore:\n" << before.join('\n').toStdString()
        << "\nafter:\n" << after.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachReportAndSave, OneStateTable, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return nameOf(info.param.report->what) + "_" + nameOf(info.param.save->what);
                         });

// With nothing saved meanwhile the figures are the stored sums: the listing's
// TOTAL and the profit and loss's sale are the amounts of the bills not
// cancelled.
TEST_F(OneState, WithNothingSavedTheFiguresAreTheStoredSums)
{
    const double stored = readBack::scalar(db::File::Data,
                                     "SELECT SUM(AMOUNT) FROM SALES WHERE BILL_DT BETWEEN '2024-04-01' AND '2024-04-03' "
                                     "AND BILL_NO NOT IN (SELECT BILL_NO FROM SALES WHERE RPT_REM = 'CANCELLED')")
                              .toDouble();
    SaleListing listing;
    QString error;
    ASSERT_TRUE(listing.read(DateRange{"01/04/2024", "03/04/2024", FROM, TO}, "", &error));
    bool found = false;
    for (int r = 0; r < listing.rows(); ++r) {
        if (listing.text(r, 7) == "TOTAL") {
            EXPECT_EQ(listing.text(r, 8).toDouble(), stored);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    ProfitLoss pl;
    ASSERT_TRUE(fetchProfitLoss(FROM, TO, pl, &error));
    EXPECT_EQ(pl.sale, toPaise(stored));
}
