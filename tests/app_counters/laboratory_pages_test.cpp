// A second counter, set up as the README's "Counters on two computers" says
// (its own application folder, its DATA FILE naming A's file over a share),
// prints every page on the laboratory's letterhead, footers and paper rules,
// as A's configuration stores them, never on those its own application
// database was made with.
#include "second_counter.h"

#include "dues/dues_receipt.h"
#include "support/other_connection.h"
#include "textreports/descriptive_print.h"
#include "textreports/descriptive_report.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class LaboratoryPages : public SecondCounter {
protected:
    void SetUp() override
    {
        SecondCounter::SetUp();
        if (HasFatalFailure())
            return;
        // A's configuration, as its CONFIGURATION stored it: plain paper.
        set(QDir(folder()).filePath("VARNODB.db"),
            "UPDATE RPTSS SET D_COMP_NAME = 'CITY CARE DIAGNOSTICS', D_COMP_AD1 = '7 MARKET ROAD', "
            "D_COMP_AD2 = 'MYSURU 570001', D_COMP_AD3 = 'PHONE 0821 246 0000', D_FT_ST1 = 'CITY CARE FOOTER ONE', "
            "D_FT_ST2 = 'CITY CARE FOOTER TWO', D_FOOTER_PRINT = 1, D_RPT_TY = 0");
        set(QDir(folder()).filePath("VARNODB.db"), "UPDATE COMPD SET RPT_TYPE = 0");
        // B's own row keeps the sample letterhead it was made with, on
        // pre-printed paper; its DATA FILE names A's file.
        set(m_b.filePath("VARNODB.db"), "UPDATE RPTSS SET D_RPT_TY = 1, D_DATA_FL = '"
                                            + QDir(share()).filePath("VARNODB.db") + "'");
        set(m_b.filePath("VARNODB.db"), "UPDATE COMPD SET RPT_TYPE = 1");
    }

    static void set(const QString &file, const QString &sql)
    {
        OtherConnection c(file);
        QSqlQuery q(c.db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // A's letterhead (`lines` of it), and nothing of B's own.
    static void expectLaboratorys(const QString &page, int lines, bool footer)
    {
        const QStringList letterhead{"CITY CARE DIAGNOSTICS", "7 MARKET ROAD", "MYSURU 570001", "PHONE 0821 246 0000"};
        for (int i = 0; i < lines; ++i)
            EXPECT_TRUE(page.contains(letterhead[i])) << letterhead[i].toStdString() << "\n" << page.toStdString();
        for (const char *own : {"SAMPLE PATHOLOGY LABORATORY", "HOSPITAL ROAD", "CHENNAI"})
            EXPECT_FALSE(page.contains(own)) << own << "\n" << page.toStdString();
        if (!footer)
            return;
        for (const char *line : {"CITY CARE FOOTER ONE", "CITY CARE FOOTER TWO"})
            EXPECT_TRUE(page.contains(line)) << line << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains("Results relate only")) << page.toStdString();
    }

};

} // namespace

// On B: the bill by keys (PRINT PREVIEW, PRINT BILL), its result report by
// keys (F10, PRINT), a descriptive report and a dues receipt.
TEST_F(LaboratoryPages, EveryPageBPrintsCarriesTheLaboratorysLetterheadAndFooter)
{
    startOn(m_b.path());
    EXPECT_EQ(settings().D_COMP_NAME, "CITY CARE DIAGNOSTICS");

    FRMBILL *bill = openScreen<FRMBILL>();
    const QString ref = bill->TXTREF->text();
    typePatient(bill, {.title = "Mr. ", .name = "BALU NAIR", .age = "40", .unit = "Yrs./M"});
    typeTests(bill, {"HAEMOGLOBIN"});
    responder.clear();
    responder.answer({true});   // PRINT BILL
    bill->Command6->click();
    flushEvents();
    bill->closeScreen();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    {
        SCOPED_TRACE("bill");
        const QString page = lastPage();
        EXPECT_TRUE(page.contains("BALU NAIR")) << page.toStdString();
        expectLaboratorys(page, 3, false);
    }

    responder.clear();
    FRMRP *r = loadByKeys(ref);
    typeValue(r->MF3, resultRow(r->MF3, "NHB"), "14.2");
    printAll(r);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    closeScreens();
    {
        SCOPED_TRACE("result report");
        const QString page = lastPage();
        EXPECT_TRUE(page.contains("BALU NAIR") && page.contains("14.2")) << page.toStdString();
        expectLaboratorys(page, 4, true);
    }

    {
        SCOPED_TRACE("descriptive report");
        textreports::DescReport d;
        d.refNo = ref;
        d.recDate = QDate::currentDate().toString("dd/MM/yyyy");
        d.title = "Mr. ";
        d.name = "BALU NAIR";
        d.age = "40";
        d.unitSex = "Yrs./M";
        d.inv = "FINE NEEDLE ASPIRATION CYTOLOGY";
        d.heading = "FINDINGS:";
        d.testName = "FNAC";
        d.lines = {{"IMPRESSION", "Benign"}, {"END", ""}};
        const rpt::RowSet rows = textreports::buildPrintRows(d, 1);
        QString error;
        ASSERT_TRUE(textreports::SAVE(rows, &error)) << error.toStdString();
        ASSERT_EQ(textreports::PRT1(d, rows, false), rpt::PrintOutcome::Done);
        const QString page = lastPage();
        EXPECT_TRUE(page.contains("Benign")) << page.toStdString();
        expectLaboratorys(page, 4, true);
    }

    {
        SCOPED_TRACE("dues receipt");
        dues::Receipt receipt;
        receipt.billNo = 1;
        receipt.ref = ref;
        receipt.billDate = QDate::currentDate();
        receipt.name = "BALU NAIR";
        receipt.net = 150;
        receipt.paidAtBilling = 50;
        receipt.thisOne = {QDate::currentDate(), 100};
        receipt.collections = {receipt.thisOne};
        ASSERT_TRUE(dues::printReceipt(receipt, false)) << responder.messages.join('|').toStdString();
        const QString page = lastPage();
        EXPECT_TRUE(page.contains("DUES RECEIPT")) << page.toStdString();
        expectLaboratorys(page, 3, false);
    }
}
