#include "billing/amount_words.h"
#include "support/fixture.h"
#include "data/db.h"

namespace {

class AmountWordsTest : public AppFolderTest {};

TEST_F(AmountWordsTest, WordsForEveryAmount)
{
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {0, "Zero"},
        {5, "Five"},
        {45, "Forty Five"},
        {99, "Ninety Nine"},
        {100, "One Hundred"},
        {1050, "One Thousand Fifty"},
        {1250, "One Thousand Two Hundred Fifty"},
        {100000, "One lakh"},
        {1234567, "Twelve lakh Thirty Four Thousand Five Hundred Sixty Seven"},
        {10000000, "One Crore"},
        {123456789, "Twelve Crore Thirty Four lakh Fifty Six Thousand Seven Hundred Eighty Nine"},
        {10.5, "Ten and Fifty Paise"},
        {0.75, "Seventy Five Paise"},
        {-20, "Minus Twenty"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(billing::NTOWORD(c.amount).toStdString(), c.words) << c.amount;
}

TEST_F(AmountWordsTest, WordsComeFromNum)
{
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE NUM SET num2 = 'Panch' WHERE num1 = 5"));
    EXPECT_EQ(billing::NTOWORD(505).toStdString(), "Panch Hundred Panch");
}

} // namespace
