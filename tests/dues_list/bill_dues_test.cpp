// A bill's dues: exact in paise, then whole rupees once (a half to even), so
// the dues list and the workbooks owe what the bill screens show.
#include "dues/bill_dues.h"

#include <gtest/gtest.h>

TEST(BillDues, ExactThenWholeRupeesOnce)
{
    struct Case {
        long long net, pay, collected, dues;
    };
    const Case cases[] = {
        {100000, 60000, 0, 400},      // 1000 - 600
        {100000, 60000, 25000, 150},  // and 100 + 150 collected
        {28750, 10050, 0, 187},       // 287.50 - 100.50: no paise left, none added
        {28750, 28750, 0, 0},         // paid in full
        {35500, 0, 4050, 314},        // 314.50: a half to even
        {48750, 30000, 0, 188},       // 187.50: a half to even
        {10000, 12000, 0, -20},       // paid over the net
    };
    for (const Case &c : cases)
        EXPECT_EQ(dues::billDues(c.net, c.pay, c.collected), c.dues) << c.net << " " << c.pay << " " << c.collected;
}
