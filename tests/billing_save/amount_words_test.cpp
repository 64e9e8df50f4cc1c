/*
 * Checks that billing::NTOWORD spells an amount in words: rupees grouped in thousands, lakhs and
 * crores, paise after "and" or alone when under a rupee, and a leading Minus for negatives. Paise
 * come out as typed even when the double or float holding them sits just below the typed value,
 * and the words are read from the NUM table, so changing a row there changes what is spelled.
 */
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

// Amounts whose paise are not exact in binary (4.35 is held as 4.34999...)
// say the paise typed, never one less.
TEST_F(AmountWordsTest, PaiseAreTheTypedOnes)
{
    // The float case widens a single-precision 4.35 to double, carrying its larger error; the
    // paise must still read Thirty Five.
    const struct {
        double amount;
        const char *words;
    } cases[] = {
        {4.35, "Four and Thirty Five Paise"},
        {95.50, "Ninety Five and Fifty Paise"},
        {0.29, "Twenty Nine Paise"},
        {1.15, "One and Fifteen Paise"},
        {100.07, "One Hundred and Seven Paise"},
        {0.57, "Fifty Seven Paise"},
        {1.13, "One and Thirteen Paise"},
        {445.55, "Four Hundred Forty Five and Fifty Five Paise"},
        {1234.56, "One Thousand Two Hundred Thirty Four and Fifty Six Paise"},
        {99999.99, "Ninety Nine Thousand Nine Hundred Ninety Nine and Ninety Nine Paise"},
        {static_cast<float>(4.35), "Four and Thirty Five Paise"},   // a single-precision net
        {-4.35, "Minus Four and Thirty Five Paise"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(billing::NTOWORD(c.amount).toStdString(), c.words) << c.amount;
}

TEST_F(AmountWordsTest, WordsComeFromNum)
{
    // Both 5s in 505, the one before Hundred and the units, must come out as Panch, so each is
    // read from the changed row.
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE NUM SET num2 = 'Panch' WHERE num1 = 5"));
    EXPECT_EQ(billing::NTOWORD(505).toStdString(), "Panch Hundred Panch");
}

} // namespace
