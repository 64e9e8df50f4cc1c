// The one reading of a typed date that every date box uses: read as typed,
// day first, or refused.
#include "common/quick_date.h"

#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

namespace {

struct Typed {
    const char *typed;
    QDate date;       // what the typed box reads (invalid: refused)
    QDate wholeDate;  // what a date box holding it reads (invalid: none)
};

const QDate TODAY(2026, 4, 10);   // April has 30 days
const QDate NONE;

const Typed CASES[] = {
    // eight digits: day, month, year as typed
    {"01112026", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"31122026", QDate(2026, 12, 31), QDate(2026, 12, 31)},
    {"29022024", QDate(2024, 2, 29), QDate(2024, 2, 29)},
    // the parts apart, one or two digits to a day or month
    {"1/11/2026", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"01/11/26", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"01/11/2026", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"7/3/2024", QDate(2024, 3, 7), QDate(2024, 3, 7)},
    {"17/3/24", QDate(2024, 3, 17), QDate(2024, 3, 17)},
    {"17/03/95", QDate(1995, 3, 17), QDate(1995, 3, 17)},
    {"17/03/4", QDate(2004, 3, 17), NONE},   // a box's year is whole: two digits or four
    // two-digit years: 00-29 in this century, 30-99 in the last
    {"01/11/29", QDate(2029, 11, 1), QDate(2029, 11, 1)},
    {"01/11/30", QDate(1930, 11, 1), QDate(1930, 11, 1)},
    {"01/11/00", QDate(2000, 11, 1), QDate(2000, 11, 1)},
    {"01/11/99", QDate(1999, 11, 1), QDate(1999, 11, 1)},
    {"011129", QDate(2029, 11, 1), QDate(2029, 11, 1)},
    {"011130", QDate(1930, 11, 1), QDate(1930, 11, 1)},
    {"17-03-2024", QDate(2024, 3, 17), QDate(2024, 3, 17)},
    {"17.03.2024", QDate(2024, 3, 17), QDate(2024, 3, 17)},
    {"07 11 2023xyz", QDate(2023, 11, 7), QDate(2023, 11, 7)},   // what follows a year is not read
    {"17/03/2024 and more", QDate(2024, 3, 17), QDate(2024, 3, 17)},
    // as a masked date box holds them
    {"1 /11/2026", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"01/11/26  ", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    {"  /  /    ", NONE, NONE},
    {"05/  /    ", QDate(2026, 4, 5), NONE},
    {"05/11/    ", QDate(2026, 11, 5), NONE},
    {"05//", QDate(2026, 4, 5), NONE},   // the masked box's text() drops its blanks
    {"//", NONE, NONE},
    // short forms fill the month and year from today
    {"7", QDate(2026, 4, 7), NONE},
    {"17", QDate(2026, 4, 17), NONE},
    {" 7", QDate(2026, 4, 7), NONE},
    {"7/", QDate(2026, 4, 7), NONE},
    {"7/3", QDate(2026, 3, 7), NONE},
    {"17/3", QDate(2026, 3, 17), NONE},
    {"173", QDate(2026, 3, 17), NONE},
    {"1703", QDate(2026, 3, 17), NONE},
    {"17/03", QDate(2026, 3, 17), NONE},
    {"17/03/", QDate(2026, 3, 17), NONE},
    {"170324", QDate(2024, 3, 17), QDate(2024, 3, 17)},   // six digits: ddMMyy
    {"170395", QDate(1995, 3, 17), QDate(1995, 3, 17)},
    // a stored date
    {"2026-11-01", QDate(2026, 11, 1), QDate(2026, 11, 1)},
    // refused
    {"31022026", NONE, NONE},
    {"01110026", NONE, NONE},     // the year 26 written in four digits
    {"01/11/0026", NONE, NONE},
    {"05/11/2   ", QDate(2002, 11, 5), NONE},   // a masked box half filled holds no date
    {"29022023", NONE, NONE},
    {"0111202", NONE, NONE},      // seven digits: 1/11/202? 01/1/1202?
    {"01112", NONE, NONE},
    {"011120261", NONE, NONE},
    {"1112026", NONE, NONE},
    {"31/02/2026", NONE, NONE},
    {"13/13/2024", NONE, NONE},
    {"17/13", NONE, NONE},
    {"31", NONE, NONE},           // 31 in a month of 30 days
    {"00", NONE, NONE},
    {"0/11/2026", NONE, NONE},
    {"011/11/2026", NONE, NONE},
    {"01/011/2026", NONE, NONE},
    {"17/03/202", NONE, NONE},    // three-digit year
    {"17/03/20261", NONE, NONE},
    {"17/03/xx", NONE, NONE},
    {"ab/03/2024", NONE, NONE},
    {"ab", NONE, NONE},
    {"\x1b" "5", NONE, NONE},     // Esc typed first
    {"", NONE, NONE},
    {"2026-11", NONE, NONE},
};

} // namespace

TEST(TypedDate, ReadAsTypedOrRefused)
{
    for (const Typed &c : CASES) {
        const QString typed = QString::fromLatin1(c.typed);
        const auto d = QUICK_DATE(typed, TODAY);
        if (c.date.isValid()) {
            ASSERT_TRUE(d.has_value()) << c.typed;
            EXPECT_EQ(*d, c.date) << c.typed;
        } else {
            EXPECT_FALSE(d.has_value()) << c.typed << " gave " << d->toString("dd/MM/yyyy").toStdString();
        }
        // A box's date needs its year; the short forms stand only for today's.
        QDate whole = dateFromBox(typed);
        if (c.wholeDate.isValid() || whole.isValid())
            EXPECT_EQ(whole, c.wholeDate) << c.typed;
    }
}

TEST(TypedDate, AMaskedBoxShowsTheDateItReadsWhenLeft)
{
    MaskedDateBox box;
    box.setText("1/11/26");   // the mask holds "1 /11/26  "
    EXPECT_EQ(box.text(), "1/11/26");
    EXPECT_EQ(box.date(), QDate(2026, 11, 1));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), "01/11/2026");

    box.setText("05");        // no year: the box keeps what it holds
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.text(), "05//");
    EXPECT_FALSE(box.date().isValid());
}
