#include "billing/bill_edit_store.h"
#include "dues/dues_collection.h"

#include <gtest/gtest.h>

// A bill of 800 with a discount of 12.5 is stored with the net 787.5 (the
// discount as typed); 500 paid at billing and 287.5 collected later pay it in
// full. The collection screen must read the same net and leave no due.
TEST(DuesPaidInFull, DiscountWithPaiseLeavesNoDue)
{
    billing::LoadedBill b;
    b.BILL_NO = 2;
    b.TOT_AMT = 800;
    b.DISCP = 12.5;
    b.DISCOUNT = 12.5;
    b.PAYMENT = 500;
    b.collected = 287.5;
    EXPECT_DOUBLE_EQ(static_cast<double>(dues::netOf(b)), 787.5);
    EXPECT_DOUBLE_EQ(dues::dueOf(b), 0.0);
}
