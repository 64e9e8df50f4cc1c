// The stock registers against a hand-computed fixture.
#include "data/db.h"
#include "stock/stock_register.h"
#include "support/fixture.h"

using namespace stock;
using db::File;

namespace {

class Registers : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        const QStringList fill{
            "INSERT INTO SCHEEMR (SG_CODE, SG_NAME, GR_NAME) VALUES (1, 'KIT A', 'NOS'), (2, 'ALCOHOL', 'ML')",
            // CBC: 10 tests take 5 KIT A and 20 ALCOHOL; one O'BRIEN TEST takes 3 ALCOHOL
            "INSERT INTO FRMU (item, qty, unit, rm_name, rm_qty) VALUES ('CBC', 10, 'NOS', 'KIT A', 5), "
            "('CBC', 10, 'NOS', 'ALCOHOL', 20), ('O''BRIEN TEST', 1, 'NOS', 'ALCOHOL', 3)",
            "INSERT INTO SALES (BILL_NO, BILL_DT, ITEM, QTY, RPT_REM) VALUES "
            "(1, '2026-02-10', 'CBC', 2, NULL), (2, '2026-03-01', 'CBC', 4, ''), (3, '2026-03-15', 'O''BRIEN TEST', 2, "
            "NULL), (4, '2026-03-20', 'CBC', 10, 'CANCELLED'), (5, '2026-04-02', 'CBC', 6, NULL)",
            "INSERT INTO PUR (BILL_NO, BILL_DT, ITEM, QTY, AMOUNT) VALUES (1, '2026-02-01', 'KIT A', 10, 100), "
            "(1, '2026-02-01', 'ALCOHOL', 100, 200), (2, '2026-03-10', 'KIT A', 10, 140), "
            "(3, '2026-04-05', 'KIT A', 50, 1000)",
            "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT) VALUES "
            "(1, '2026-02-10', 'P1', 300, 0, 300), (2, '2026-03-01', 'P2', 1000, 100, 900), "
            "(3, '2026-03-31', 'P3', 200, 0, 200), (4, '2026-03-20', 'P4', 500, 0, 500)",
        };
        for (const QString &sql : fill)
            ASSERT_TRUE(db::exec(File::Data, sql)) << sql.toStdString();
    }
    const QDate from{2026, 3, 1}, to{2026, 3, 31};
};

struct Expected {
    QString code, item, unit;
    double op, pur, sale, stock, value;
};

void expectRows(const StockRegister &reg, const std::vector<Expected> &rows)
{
    ASSERT_EQ(reg.rows.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].item.toStdString());
        const StockRow &r = reg.rows[i];
        EXPECT_EQ(r.code, rows[i].code);
        EXPECT_EQ(r.item, rows[i].item);
        EXPECT_EQ(r.unit, rows[i].unit);
        EXPECT_DOUBLE_EQ(r.op, rows[i].op);
        EXPECT_DOUBLE_EQ(r.pur, rows[i].pur);
        EXPECT_DOUBLE_EQ(r.sale, rows[i].sale);
        EXPECT_DOUBLE_EQ(r.stock, rows[i].stock);
        EXPECT_DOUBLE_EQ(r.value, rows[i].value);
    }
}

} // namespace

TEST_F(Registers, stockThroughFormulationAtFullAndHalfPercentage)
{
    QString why;
    const auto full = stockThroughFormulation(from, to, 100, &why);
    ASSERT_TRUE(full) << why.toStdString();
    // KIT A: opening 10 - 2*0.5 = 9, bought 10, used 4*0.5 = 2, stock 17 at 240/20 = 12
    // ALCOHOL: opening 100 - 2*2 = 96, used 4*2 + 2*3 = 14, stock 82 at 200/100 = 2
    expectRows(*full, {{"2", "ALCOHOL", "ML", 96, 0, 14, 82, 164}, {"1", "KIT A", "NOS", 9, 10, 2, 17, 204}});
    EXPECT_EQ(full->total, 368);
    EXPECT_EQ(stockTotalText(full->total), "368.00");

    const auto half = stockThroughFormulation(from, to, 50, &why);
    ASSERT_TRUE(half);
    expectRows(*half, {{"2", "ALCOHOL", "ML", 48, 0, 7, 41, 164}, {"1", "KIT A", "NOS", 4.5, 5, 1, 8.5, 204}});
    EXPECT_EQ(half->total, 368);
}

TEST_F(Registers, cancelledLinesBeforeInAndAfterTheRangeConsumeNothing)
{
    // A cancelled line before the range (its item in other letter case), one
    // in it and one after the To date: the figures stay those of the fixture.
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT, ITEM, QTY, RPT_REM) VALUES "
                                     "(6, '2026-02-20', 'cbc', 8, 'CANCELLED'), (7, '2026-03-25', 'O''BRIEN TEST', "
                                     "5, 'CANCELLED'), (8, '2026-04-10', 'CBC', 8, 'CANCELLED')"));
    QString why;
    const auto reg = stockThroughFormulation(from, to, 100, &why);
    ASSERT_TRUE(reg) << why.toStdString();
    expectRows(*reg, {{"2", "ALCOHOL", "ML", 96, 0, 14, 82, 164}, {"1", "KIT A", "NOS", 9, 10, 2, 17, 204}});
}

// The range's first and last days belong to it: a standing bill dated on
// the To date sells, and a cancelled bill dated on either end sells nothing
// whichever of its lines a print wrote over. Bill 11 (CBC 2) stands on the
// To date; bills 9 and 10 there and 12 on the From date are cancelled, one
// line printed over the mark.
TEST_F(Registers, billsOnTheRangesEndsCountAsTheirMarksSay)
{
    const QString printed = QStringLiteral(" (------ PRINTED ------) ");
    ASSERT_TRUE(db::exec(File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, SL, ITEM, QTY, RPT_REM) VALUES "
                         "(11, '2026-03-31', 1, 'CBC', 2, ' '), "
                         "(9, '2026-03-31', 1, 'CBC', 10, ?), (9, '2026-03-31', 2, 'CBC', 10, 'CANCELLED'), "
                         "(10, '2026-03-31', 1, 'CBC', 10, 'CANCELLED'), (10, '2026-03-31', 2, 'CBC', 10, ?), "
                         "(12, '2026-03-01', 1, 'CBC', 8, ?), (12, '2026-03-01', 2, 'CBC', 8, 'CANCELLED')",
                         {printed, printed, printed}));
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT) VALUES "
                                     "(11, '2026-03-31', 'P11', 80, 0, 80), (9, '2026-03-31', 'P9', 600, 0, 600), "
                                     "(10, '2026-03-31', 'P10', 700, 0, 700), (12, '2026-03-01', 'P12', 400, 0, 400)"));
    QString why;
    const auto reg = stockThroughFormulation(from, to, 100, &why);
    ASSERT_TRUE(reg) << why.toStdString();
    // CBC sold in the range 4 + 2: KIT A used 3, stock 16 at 12; ALCOHOL used
    // 12 + 6 = 18, stock 78 at 2.
    expectRows(*reg, {{"2", "ALCOHOL", "ML", 96, 0, 18, 78, 156}, {"1", "KIT A", "NOS", 9, 10, 3, 16, 192}});
    EXPECT_EQ(reg->total, 348);

    const auto bills = billWiseSales(from, to, 100, &why);
    ASSERT_TRUE(bills) << why.toStdString();
    std::vector<std::pair<qint64, double>> listed;
    for (const BillWiseRow &r : *bills)
        listed.emplace_back(r.billNo, r.net);
    EXPECT_EQ(listed, (std::vector<std::pair<qint64, double>>{{2, 900}, {3, 200}, {11, 80}}));
}

// The total under the stock values is the sum of the values as the page
// shows them, to the paisa.
TEST_F(Registers, stockTotalIsTheSumOfTheShownValuesToThePaisa)
{
    struct Case {
        bool cbcUsesBoth;
        const char *purchases;
        double total;
        const char *shown;
    };
    // Nothing used: 10.5 and 11.3 stand as bought. 8 of each bought at 1 in
    // all, with CBC using half a unit of each (1 before the range, 2 in it):
    // 5 stay at 0.125, a value of 0.625 shown as 0.63 twice.
    const Case cases[] = {
        {false, "(1, '2026-03-02', 'KIT A', 1, 10.5), (1, '2026-03-02', 'ALCOHOL', 1, 11.3)", 21.8, "21.80"},
        {true, "(1, '2026-03-02', 'KIT A', 8, 1), (1, '2026-03-02', 'ALCOHOL', 8, 1)", 1.26, "1.26"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchases);
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM FRMU"));
        ASSERT_TRUE(db::exec(File::Data, "DELETE FROM PUR"));
        if (c.cbcUsesBoth) {
            ASSERT_TRUE(db::exec(File::Data, "INSERT INTO FRMU (item, qty, unit, rm_name, rm_qty) VALUES "
                                             "('CBC', 10, 'NOS', 'KIT A', 5), ('CBC', 10, 'NOS', 'ALCOHOL', 5)"));
        }
        ASSERT_TRUE(db::exec(File::Data, QStringLiteral("INSERT INTO PUR (BILL_NO, BILL_DT, ITEM, QTY, AMOUNT) VALUES ")
                                             + c.purchases));
        const auto reg = stockThroughFormulation(from, to, 100, nullptr);
        ASSERT_TRUE(reg);
        EXPECT_DOUBLE_EQ(reg->total, c.total);
        EXPECT_EQ(stockTotalText(reg->total), QString(c.shown));
    }
    EXPECT_EQ(stockTotalText(1200000), "1,200,000.00");
}

TEST_F(Registers, anEmptyMasterGivesNoRows)
{
    ASSERT_TRUE(db::exec(File::Data, "DELETE FROM SCHEEMR"));
    const auto reg = stockThroughFormulation(from, to, 100, nullptr);
    ASSERT_TRUE(reg);
    EXPECT_TRUE(reg->rows.empty());
}

TEST_F(Registers, billWiseSalesScaledWithoutCancelledBills)
{
    QString why;
    const auto rows = billWiseSales(from, to, 70, &why);
    ASSERT_TRUE(rows) << why.toStdString();
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].billNo, 2);
    EXPECT_DOUBLE_EQ((*rows)[0].gross, 700);
    EXPECT_DOUBLE_EQ((*rows)[0].discount, 70);
    EXPECT_DOUBLE_EQ((*rows)[0].net, 630);
    EXPECT_EQ((*rows)[1].billNo, 3);
    EXPECT_DOUBLE_EQ((*rows)[1].net, 140);
    EXPECT_EQ(percentNote(70), "DISPLAY 70 %");
    EXPECT_EQ(percentNote(100), "");
    EXPECT_EQ(billWiseHeading("01/03/2026", "31/03/2026"), "BILL WISE DETAILS FROM 01/03/2026 TO  31/03/2026");
    EXPECT_EQ(stockHeading("01/03/2026", "31/03/2026"), "STOCK DETAILS FROM 01/03/2026 TO  31/03/2026");
}

TEST_F(Registers, aFreshInstallationShowsRegistersAtFullPercentage)
{
    EXPECT_EQ(db::number(readBack::scalar(File::Data, "SELECT DDISp FROM RPT")), 100);
}

#include "layouts/report.h"
#include <QRegularExpression>
#include "support/render_pdf.h"

TEST_F(Registers, previewsCarryHeadingPercentageRowsAndTotal)
{
    const auto reg = stockThroughFormulation(from, to, 50, nullptr);
    ASSERT_TRUE(reg);
    QString why;
    auto rep = stockReport(*reg, "01/03/2026", "31/03/2026", 50, &why);
    ASSERT_TRUE(rep) << why.toStdString();
    const QString page = renderPdfText(*rep, true).all();
    EXPECT_TRUE(page.contains(QRegularExpression("STOCK DETAILS FROM 01/03/2026 TO +31/03/2026"))) << page.toStdString();
    EXPECT_TRUE(page.contains("DISPLAY 50 %"));
    EXPECT_TRUE(page.contains("ALCOHOL"));
    EXPECT_TRUE(page.contains("368.00"));

    const auto bills = billWiseSales(from, to, 70, nullptr);
    ASSERT_TRUE(bills);
    auto billRep = billWiseReport(*bills, "01/03/2026", "31/03/2026", 70, &why);
    ASSERT_TRUE(billRep) << why.toStdString();
    const QString billPage = renderPdfText(*billRep, true).all();
    EXPECT_TRUE(billPage.contains(QRegularExpression("BILL WISE DETAILS FROM 01/03/2026 TO +31/03/2026"))) << billPage.toStdString();
    EXPECT_TRUE(billPage.contains("DISPLAY 70 %"));
    EXPECT_TRUE(billPage.contains("630.00"));
    EXPECT_FALSE(billPage.contains("P4"));  // the cancelled bill
}

// The bill-wise register's totals are the sums of the figures its lines
// show: two bills of 100 with 0.25 off (net 99.75) at 50 % show 0.13 and
// 49.88 each, so 0.26 and 99.76 under them.
TEST_F(Registers, billWiseTotalsAreTheSumsOfTheShownLines)
{
    ASSERT_TRUE(db::exec(File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT) VALUES "
                                     "(21, '2026-05-10', 'Q1', 100, 0.25, 99.75), "
                                     "(22, '2026-05-10', 'Q2', 100, 0.25, 99.75)"));
    const QDate day{2026, 5, 10};
    QString why;
    const auto bills = billWiseSales(day, day, 50, &why);
    ASSERT_TRUE(bills) << why.toStdString();
    ASSERT_EQ(bills->size(), 2u);
    auto rep = billWiseReport(*bills, "10/05/2026", "10/05/2026", 50, &why);
    ASSERT_TRUE(rep) << why.toStdString();
    const QString page = renderPdfText(*rep, true).all();
    EXPECT_EQ(page.count("0.13"), 2) << page.toStdString();
    EXPECT_EQ(page.count("49.88"), 2) << page.toStdString();
    for (const char *total : {"100.00", "0.26", "99.76"})
        EXPECT_TRUE(page.contains(total)) << total << "\n" << page.toStdString();
}
