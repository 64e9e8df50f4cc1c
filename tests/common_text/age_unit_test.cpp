// The age-unit list of a patient header opens on the unit the box holds.
#include "common/patient_header.h"

#include <gtest/gtest.h>

TEST(AgeUnitList, OpensOnTheUnitTheBoxHolds)
{
    const QStringList units = QStringList{" "} + patient::ageUnits();
    ASSERT_EQ(units, (QStringList{" ", "Yrs.", "Months", "Day", "Hours"}));
    struct Case {
        const char *box;
        const char *current;
    };
    const Case cases[] = {
        {"Day/F", "Day"},      {"Hours/M", "Hours"}, {"Months/F", "Months"}, {"Yrs./M", "Yrs."},
        {"/F", " "},           {"", " "},            {" Day /M", "Day"},     {"Days/F", "Day"},
        {"Yrs/M", "Yrs."},     {"hours/F", "Hours"},
    };
    for (const Case &c : cases) {
        const patient::UnitList l = patient::unitListFor(units, c.box);
        EXPECT_EQ(l.entries, units) << c.box;
        ASSERT_GE(l.current, 0) << c.box;
        ASSERT_LT(l.current, l.entries.size()) << c.box;
        EXPECT_EQ(l.entries[l.current], QString(c.current)) << c.box;
    }
    // A unit the list lacks is offered after its entries, and opened on.
    const patient::UnitList weeks = patient::unitListFor(units, "Wks/M");
    EXPECT_EQ(weeks.entries, units + QStringList{"Wks"});
    EXPECT_EQ(weeks.current, 5);
}
