// Reference numbers start again each day: the results of one day's visit,
// saved and saved again, leave another day's visit of the same reference
// number as it was.
#include "result_keys.h"

namespace {

QStringList savedHaemoglobin()
{
    QStringList out;
    for (const auto &r : readBack::rows(db::File::Data, "SELECT REF_NO, BILL_NO, REC_DT, TEST_V FROM PER_DT "
                                                  "WHERE DESCRIPTION = 'HAEMOGLOBIN' AND TEST_V <> ' ' ORDER BY BILL_NO"))
        out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join('|');
    return out;
}

} // namespace

TEST_F(ResultKeys, SavingAVisitKeepsAnotherDaysVisitOfTheSameReference)
{
    settings().D_REF_DT = 1;
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    // Yesterday's visit: billed, then dated the day before.
    const QString first = billVisit();
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET BILL_DT = ? WHERE BILL_NO = 1", {db::isoDate(yesterday)}));
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DSALE SET BILL_DT = ? WHERE BILL_NO = 1", {db::isoDate(yesterday)}));
    const QString second = billVisit();
    ASSERT_EQ(second, first);   // today's numbers start again

    auto saveValue = [this](const QDate &day, const QString &ref, const QString &value) {
        FRMRP *s = loadVisitByRef(responder, ref, day);
        typeValue(s->MF3, resultRow(s->MF3, "NHB"), value);
        click(s->Command6);   // PRINT PREVIEW saves
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        responder.clear();
        closeScreens();
    };
    saveValue(yesterday, first, "11");
    saveValue(today, second, "14");
    saveValue(today, second, "15");
    const QString y = db::isoDate(yesterday), t = db::isoDate(today);
    EXPECT_EQ(savedHaemoglobin(), (QStringList{first + "|1|" + y + "|11", second + "|2|" + t + "|15"}));

    // Yesterday's saved again: today's stays.
    saveValue(yesterday, first, "12");
    EXPECT_EQ(savedHaemoglobin(), (QStringList{first + "|1|" + y + "|12", second + "|2|" + t + "|15"}));
}
