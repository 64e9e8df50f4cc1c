// The stock screen's bill-wise sale report: a bill's discount in rupees, as
// the bill screen worked it out from the percent typed, beside its net.
#include "billing_save/billing_fixture.h"
#include "layouts/report.h"
#include "stock/stock_register.h"
#include "support/render_pdf.h"

namespace {

class BillWiseDiscount : public BillingTest {};

} // namespace

TEST_F(BillWiseDiscount, TheDiscountIsInRupeesBesideTheNet)
{
    struct Bill {
        const char *name, *rate, *percent;
        double discount, net;
    };
    // 12.5 % of 750, 5 % of 250, 7.5 % of 500.
    const Bill bills[] = {
        {"ASHA", "750", "12.50", 93.75, 656.25},
        {"BALA", "250", "5", 12.5, 237.5},
        {"CHITRA", "500", "7.5", 37.5, 462.5},
    };
    for (const Bill &b : bills)
        saveBillOf(b.name, {line("LIPID PROFILE", b.rate, "LIP")},
                   {QString(b.rate) + ".00", b.percent, "0", "0", true});
    const QDate day = QDate::currentDate();
    QString why;
    const auto rows = stock::billWiseSales(day, day, 100, &why);
    ASSERT_TRUE(rows) << why.toStdString();
    ASSERT_EQ(rows->size(), std::size(bills));
    for (size_t i = 0; i < rows->size(); ++i) {
        SCOPED_TRACE(bills[i].name);
        EXPECT_EQ((*rows)[i].name, bills[i].name);
        EXPECT_DOUBLE_EQ((*rows)[i].discount, bills[i].discount);
        EXPECT_DOUBLE_EQ((*rows)[i].net, bills[i].net);
    }

    auto rep = stock::billWiseReport(*rows, "01/03/2026", "31/03/2026", 100, &why);
    ASSERT_TRUE(rep) << why.toStdString();
    const QString page = renderPdfText(*rep, true).all();
    for (const char *figure : {"93.75", "656.25", "12.50", "237.50", "37.50", "462.50", "143.75", "1356.25"})
        EXPECT_TRUE(page.contains(figure)) << figure << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains("25.00")) << page.toStdString();   // the percents added up
}

// A collection charge is no discount: the net is the gross less the discount
// plus the charge, and the discount column keeps what was taken off alone.
TEST_F(BillWiseDiscount, ACollectionChargeAddsToTheNetNotToTheDiscount)
{
    struct Bill {
        const char *name, *rate, *discount, *charge;
        bool percent;
        double discountShown, net;   // at 100 %
    };
    const Bill bills[] = {
        // 10 % of 750 off, 50 charged: 750 - 75 + 50.
        {"DEEPA", "750", "10", "50", true, 75, 725},
        // Nothing off, 4.50 charged on 95.50.
        {"ESHA", "95.50", "0", "4.50", false, 0, 100},
        // 20 rupees off, 30 charged: 400 - 20 + 30.
        {"FATIMA", "400", "20", "30", false, 20, 410},
    };
    for (const Bill &b : bills)
        saveBillOf(b.name, {line("LIPID PROFILE", b.rate, "LIP")},
                   {QString::number(QString(b.rate).toDouble(), 'f', 2), b.discount, b.charge, "0", b.percent});
    const QDate day = QDate::currentDate();
    for (const double percent : {100.0, 50.0}) {
        SCOPED_TRACE(percent);
        const double f = percent / 100;
        QString why;
        const auto rows = stock::billWiseSales(day, day, percent, &why);
        ASSERT_TRUE(rows) << why.toStdString();
        ASSERT_EQ(rows->size(), std::size(bills));
        for (size_t i = 0; i < rows->size(); ++i) {
            SCOPED_TRACE(bills[i].name);
            EXPECT_DOUBLE_EQ((*rows)[i].gross, QString(bills[i].rate).toDouble() * f);
            EXPECT_DOUBLE_EQ((*rows)[i].discount, bills[i].discountShown * f);
            EXPECT_DOUBLE_EQ((*rows)[i].net, bills[i].net * f);
        }
    }

    QString why;
    const auto rows = stock::billWiseSales(day, day, 100, &why);
    ASSERT_TRUE(rows) << why.toStdString();
    auto rep = stock::billWiseReport(*rows, "01/03/2026", "31/03/2026", 100, &why);
    ASSERT_TRUE(rep) << why.toStdString();
    const QString page = renderPdfText(*rep, true).all();
    // Gross 1245.50, discount 95, net 1235 (725 + 100 + 410).
    for (const char *figure : {"95.50", "75.00", "725.00", "410.00", "1245.50", "95.00", "1235.00"})
        EXPECT_TRUE(page.contains(figure)) << figure << "\n" << page.toStdString();
    for (const char *wrong : {"-4.50", "-10.00", "10.50"})   // the charge taken off the discount
        EXPECT_FALSE(page.contains(wrong)) << wrong << "\n" << page.toStdString();
}
