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
