// The listing of the report list: bills and saved reports by each key, each
// visit apart, newest first; bound values; listings past 999 rows.
#include "list_fixture.h"

using namespace textreports;

namespace {

const QStringList RAVI_LISTING{
    "||BILL DETAILS|||||",
    "5|08/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|150|DESK|10:15:00|205",
    "|||HISTOPATH|900|DESK|10:15:00|205",
    "5|01/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|150|DESK|10:15:00|101",
    "|||LIPID PROFILE|99.5|DESK|10:15:00|101",
    "||REPORT DETAILS|||||",
    "5|08/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|CBC|LAB|11:00:00|205",
    "|||HISTOPATH|HISTOPATHOLOGICAL EXAMINATION|PATH|12:30:00|205",
    "5|01/03/2024|RAVI D'SOUZA|HAEMOGLOBIN|CBC|LAB|11:00:00|101",
    "|||LIPID PROFILE|LIPIDS|LAB|11:00:00|101",
    "|||USG ABDOMEN|ULTRASOUND| | |101",
};

} // namespace

TEST_F(ReportListTest, ANameWithAQuoteFindsBothVisitsApartNewestFirst)
{
    for (const char *typed : {"ravi d'souza", "RAVI D'SOUZA", "  Ravi D'Souza "}) {
        SCOPED_TRACE(typed);
        const ListFill f = fillReportList(ListKey::Name, QString::fromUtf8(typed));
        EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
        EXPECT_TRUE(f.billsFound);
        EXPECT_EQ(listing(f), RAVI_LISTING);
    }
    // Each row keeps its own visit, shown or not.
    const ListFill f = fillReportList(ListKey::Name, RAVI);
    const ListRow &lipid = f.rows[9];
    EXPECT_EQ(lipid.source, ListSource::Results);
    EXPECT_EQ(lipid.refNo, "5");
    EXPECT_EQ(lipid.date, DAY1);
    EXPECT_EQ(lipid.billNo, 101);
    EXPECT_EQ(lipid.testKey, 6);
    EXPECT_EQ(f.rows[7].source, ListSource::Histopathology);
    EXPECT_EQ(f.rows[7].date, DAY2);
    EXPECT_EQ(f.rows[10].source, ListSource::Descriptive);
    EXPECT_EQ(f.rows[10].kind, "USG ABDOMEN");
    EXPECT_EQ(f.rows[2].source, ListSource::Bill);
    EXPECT_EQ(f.rows[2].billNo, 205);
    EXPECT_EQ(f.rows[2].kind, "HISTOPATH");
}

TEST_F(ReportListTest, ReferenceBillNumberAndMobileKeys)
{
    // Reference 5 is RAVI's on two days and SITA's on a third.
    const ListFill byRef = fillReportList(ListKey::Reference, "5");
    const QStringList refRows = listing(byRef);
    ASSERT_EQ(refRows.size(), 13);
    EXPECT_EQ(refRows[5], "5|20/02/2024|SITA DEVI|HAEMOGLOBIN|150|DESK|10:15:00|90");
    EXPECT_EQ(refRows[12], "5|20/02/2024|SITA DEVI|HAEMOGLOBIN|CBC|LAB|11:00:00|90");
    EXPECT_FALSE(refRows.join('\n').contains("MOHAN"));

    // Bill 101: its lines and its visit's reports, the descriptive one too.
    EXPECT_EQ(listing(fillReportList(ListKey::BillNo, " 101 ")),
              (QStringList{"||BILL DETAILS|||||", RAVI_LISTING[3], RAVI_LISTING[4], "||REPORT DETAILS|||||",
                           RAVI_LISTING[8], RAVI_LISTING[9], RAVI_LISTING[10]}));

    // The mobile number lists bills only.
    EXPECT_EQ(listing(fillReportList(ListKey::Mobile, "9800000001")), RAVI_LISTING.mid(0, 5));
}

TEST_F(ReportListTest, KeysThatAreNoNumberAboveZeroOrInjectionFindNothing)
{
    for (const char *typed : {"", "0", "-3", "0 OR 1=1", "abc"}) {
        SCOPED_TRACE(typed);
        for (ListKey key : {ListKey::Reference, ListKey::BillNo}) {
            const ListFill f = fillReportList(key, QString::fromUtf8(typed));
            EXPECT_FALSE(f.searched);
            EXPECT_TRUE(f.rows.empty());
            EXPECT_TRUE(f.error.isEmpty());
        }
    }
    // Searched, but bound: nothing matches.
    for (ListKey key : {ListKey::Reference, ListKey::BillNo, ListKey::Name, ListKey::Mobile}) {
        const ListFill f = fillReportList(key, "1 OR 1=1");
        EXPECT_TRUE(f.rows.empty());
        EXPECT_FALSE(f.billsFound);
        EXPECT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    }
    EXPECT_TRUE(fillReportList(ListKey::Name, "' OR '1'='1").rows.empty());
    EXPECT_TRUE(fillReportList(ListKey::Name, "RAVI").rows.empty());   // the whole name only
}

TEST_F(ReportListTest, EdgeCasesOfTheListedValues)
{
    // Reports without a bill line; Null values; "12A" and "12" are one test.
    exec("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, BILL_NO) VALUES (?,?,?,?,?,?,?)",
         {QVariant(), iso(DAY1), "NOBILL", "X", "Y", "12A", 500});
    exec("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, BILL_NO) VALUES (?,?,?,?,?,?,?)",
         {QVariant(), iso(DAY1), "NOBILL", "X", "Y", "12", 500});
    exec("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, BILL_NO) VALUES (?,?,?,?,?,?,?)",
         {QVariant(), iso(DAY1), "NOBILL", "EMPTY CODE", "Z", QVariant(), 500});
    const ListFill f = fillReportList(ListKey::Name, "nobill");
    EXPECT_FALSE(f.billsFound);
    EXPECT_EQ(listing(f), (QStringList{"||REPORT DETAILS|||||", "0|01/03/2024|NOBILL|EMPTY CODE|Z| | |500",
                                       "|||X|Y| | |500"}));
    // A bill line with Null cells.
    exec("INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, ITEM, AMOUNT, DREF) VALUES (?,?,?,?,?,?)",
         {777, QVariant(), "BLANKS", QVariant(), 12345.678, "9"});
    EXPECT_EQ(listing(fillReportList(ListKey::Name, "BLANKS")),
              (QStringList{"||BILL DETAILS|||||", "9| |BLANKS| |12345.68| | |777"}));
}

TEST_F(ReportListTest, EveryRowOfALongListingIsKept)
{
    QString error;
    db::Transaction tx(db::File::Data);
    for (int i = 1; i <= 1200; ++i)
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT, DREF) VALUES (?,?,?,?,?,?,?)",
                             {1000 + i / 3, iso(DAY1.addDays(i / 3)), "LONG LIST", i, QStringLiteral("T%1").arg(i), 10,
                              QString::number(5000 + i / 3)},
                             &error));
    ASSERT_TRUE(tx.commit(&error));
    const ListFill f = fillReportList(ListKey::Name, "LONG LIST");
    ASSERT_EQ(f.rows.size(), 1201u);
    // Newest first: the last bill's lines lead.
    EXPECT_EQ(f.rows[1].billNo, 1400);
    EXPECT_EQ(f.rows[1200].billNo, 1000);

    FRMRPL *s = openScreen<FRMRPL>();
    s->TXTN->setFocus();
    typeText(s->TXTN, "long list");
    pressEnter(s->TXTN);
    EXPECT_GE(s->MF3->rows(), 1202);
    EXPECT_EQ(s->MF3->textMatrix(1201, 0), " 1201");
    EXPECT_EQ(s->MF3->textMatrix(1201, 8), "1000");
    // A shorter search empties the grid first.
    s->TXTREF->setFocus();
    typeText(s->TXTREF, "7");
    pressEnter(s->TXTREF);
    EXPECT_EQ(gridRow(s->MF3, 2), "7|01/03/2024|MOHAN|LIPID PROFILE|400|DESK|10:15:00|102");
    EXPECT_EQ(gridRow(s->MF3, 6), "|||||||");
    EXPECT_EQ(s->MF3->rows(), 1000);
}

TEST_F(ReportListTest, TwoBillsUnderOneReferenceOnOneDayKeepTheirOwnNamesAndReports)
{
    // Reference 9 given twice on one day; only ASHA's visit has a report, a
    // descriptive one and no saved results.
    bill(300, "9", DAY3, "ASHA", "9800000009", {{"HAEMOGLOBIN", "1", 150}});
    bill(301, "9", DAY3, "USHA", "9800000010", {{"LIPID PROFILE", "6", 400}});
    descriptive("9", DAY3, "ASHA", "USG ABDOMEN", 2);
    const QString ashaBill = "9|20/02/2024|ASHA|HAEMOGLOBIN|150|DESK|10:15:00|300";
    const QString report = "9|20/02/2024|ASHA|USG ABDOMEN|ULTRASOUND| | |";
    EXPECT_EQ(listing(fillReportList(ListKey::Reference, "9")),
              (QStringList{"||BILL DETAILS|||||", "9|20/02/2024|USHA|LIPID PROFILE|400|DESK|10:15:00|301", ashaBill,
                           "||REPORT DETAILS|||||", report}));
    // By the bill number: the visit's descriptive report too.
    const ListFill byBill = fillReportList(ListKey::BillNo, "300");
    EXPECT_EQ(listing(byBill), (QStringList{"||BILL DETAILS|||||", ashaBill, "||REPORT DETAILS|||||", report}));
    ASSERT_EQ(byBill.rows.size(), 4u);
    EXPECT_EQ(byBill.rows[3].source, ListSource::Descriptive);
    EXPECT_EQ(byBill.rows[3].date, DAY3);
}

// References restart each day: AMIT's bill 301 of 01/12 and GITA's bill 302
// of 02/12 both stand under reference 1, and AMIT's results and
// histopathology report were saved on 02/12, beside GITA's. Each report is
// listed under its own bill and patient, by every key and by the listing in
// steps; a report whose bill is gone under the name it was saved with.
TEST_F(ReportListTest, ReportsOfTwoVisitsOfOneReferenceAndDayStandUnderTheirOwnBills)
{
    const QDate dec1(2026, 12, 1), dec2(2026, 12, 2);
    bill(301, "1", dec1, "AMIT", "9811111111", {{"HAEMOGLOBIN", "1", 150}, {"HISTOPATH", "40", 900}});
    bill(302, "1", dec2, "GITA QZ", "9822222222", {{"HAEMOGLOBIN", "1", 150}, {"FNAC", "201", 800}});
    exec("INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, DREF) VALUES (?,?,?,?)", {301, iso(dec1), "AMIT", "1"});
    exec("INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, DREF) VALUES (?,?,?,?)", {302, iso(dec2), "GITA QZ", "1"});
    const qint64 amit = count("SELECT rowid FROM DSALE WHERE BILL_NO = 301");
    const qint64 gita = count("SELECT rowid FROM DSALE WHERE BILL_NO = 302");
    results(1, dec2, 302, "GITA QZ", {{"1", "HAEMOGLOBIN", "CBC"}});
    results(1, dec2, 301, "AMIT", {{"1", "HAEMOGLOBIN", "CBC"}});
    descriptive("1", dec2, "GITA QZ", "FNAC", 2);
    histopathology(1, dec2, "AMIT", 2);
    descriptive("1", dec2, "RAJU", "USG ABDOMEN", 1);
    exec("UPDATE PERG_DT SET BILL_ID = ? WHERE PAD = 'FNAC'", {gita});
    exec("UPDATE PERH_DT SET BILL_ID = ? WHERE REF_NO = 1", {amit});
    exec("UPDATE PERG_DT SET BILL_ID = 999 WHERE P_NAME = 'RAJU'");   // a bill since deleted

    const QString amitBill[] = {"1|01/12/2026|AMIT|HAEMOGLOBIN|150|DESK|10:15:00|301",
                                "|||HISTOPATH|900|DESK|10:15:00|301"};
    const QString gitaReports[] = {"1|02/12/2026|GITA QZ|HAEMOGLOBIN|CBC|LAB|11:00:00|302",
                                   "|||FNAC|ULTRASOUND| | |302"};
    const QString amitReports[] = {"1|02/12/2026|AMIT|HAEMOGLOBIN|CBC|LAB|11:00:00|301",
                                   "|||HISTOPATH|HISTOPATHOLOGICAL EXAMINATION|PATH|12:30:00|301"};
    const QString raju = "1|02/12/2026|RAJU|USG ABDOMEN|ULTRASOUND| | |";
    const QStringList byRef{"||BILL DETAILS|||||",
                            "1|02/12/2026|GITA QZ|HAEMOGLOBIN|150|DESK|10:15:00|302",
                            "|||FNAC|800|DESK|10:15:00|302",
                            amitBill[0],
                            amitBill[1],
                            "||REPORT DETAILS|||||",
                            gitaReports[0],
                            gitaReports[1],
                            amitReports[0],
                            amitReports[1],
                            raju};
    EXPECT_EQ(listing(fillReportList(ListKey::Reference, "1")), byRef);
    // The screen's listing in steps lists the same.
    ListSearch search(ListKey::Reference, "1");
    ListFill stepped;
    while (!search.done()) {
        ListSearch::Step step = search.next(2);
        if (step.replace)
            stepped.rows.clear();
        for (ListRow &r : step.rows)
            stepped.rows.push_back(std::move(r));
    }
    EXPECT_EQ(listing(stepped), byRef);

    const QStringList amitOnly{"||BILL DETAILS|||||", amitBill[0], amitBill[1],
                               "||REPORT DETAILS|||||", amitReports[0], amitReports[1]};
    EXPECT_EQ(listing(fillReportList(ListKey::Name, "amit")), amitOnly);
    EXPECT_EQ(listing(fillReportList(ListKey::BillNo, "301")), amitOnly);
    EXPECT_EQ(listing(fillReportList(ListKey::BillNo, "302")),
              (QStringList{byRef[0], byRef[1], byRef[2], "||REPORT DETAILS|||||", gitaReports[0], gitaReports[1]}));
    EXPECT_EQ(listing(fillReportList(ListKey::Name, "RAJU")), (QStringList{"||REPORT DETAILS|||||", raju}));
}

// A report is found by the name the list shows it under, its bill's: bill 205
// renamed, its results and the text reports it keeps are listed under the new
// name alone, by the whole listing and by the listing in steps alike.
TEST_F(ReportListTest, ANameFindsTheReportsOfABillUnderTheBillsNameAfterItWasRenamed)
{
    descriptive("5", DAY2, RAVI, "FNAC", 1);
    for (const char *table : {"PERG_DT", "PERH_DT"})
        exec(qPrintable(QStringLiteral("UPDATE %1 SET BILL_ID = (SELECT rowid FROM DSALE WHERE BILL_NO = 205) "
                                       "WHERE REC_DT = ?")
                            .arg(QLatin1String(table))),
             {iso(DAY2)});
    exec("UPDATE SALES SET WT_NAME = 'RAVI KUMAR' WHERE BILL_NO = 205");
    exec("UPDATE DSALE SET NAME = 'RAVI KUMAR' WHERE BILL_NO = 205");
    auto stepped = [](const QString &name) {
        ListSearch search(ListKey::Name, name);
        ListFill f;
        while (!search.done()) {
            ListSearch::Step step = search.next(2);
            if (step.replace)
                f.rows.clear();
            for (ListRow &r : step.rows)
                f.rows.push_back(std::move(r));
        }
        EXPECT_TRUE(search.error().isEmpty()) << search.error().toStdString();
        return f;
    };
    const QStringList renamed{
        "||BILL DETAILS|||||",
        "5|08/03/2024|RAVI KUMAR|HAEMOGLOBIN|150|DESK|10:15:00|205",
        "|||HISTOPATH|900|DESK|10:15:00|205",
        "||REPORT DETAILS|||||",
        "5|08/03/2024|RAVI KUMAR|HAEMOGLOBIN|CBC|LAB|11:00:00|205",
        "|||FNAC|ULTRASOUND| | |205",
        "|||HISTOPATH|HISTOPATHOLOGICAL EXAMINATION|PATH|12:30:00|205",
    };
    const QStringList kept{RAVI_LISTING[0], RAVI_LISTING[3], RAVI_LISTING[4], RAVI_LISTING[5],
                           RAVI_LISTING[8], RAVI_LISTING[9], RAVI_LISTING[10]};
    for (const char *typed : {"ravi kumar", " RAVI KUMAR "}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(listing(fillReportList(ListKey::Name, typed)), renamed);
        EXPECT_EQ(listing(stepped(typed)), renamed);
    }
    EXPECT_EQ(listing(fillReportList(ListKey::Name, RAVI)), kept);
    EXPECT_EQ(listing(stepped(RAVI)), kept);
    // Matched whole: a part of the name finds nothing.
    EXPECT_TRUE(fillReportList(ListKey::Name, "RAVI").rows.empty());
}
