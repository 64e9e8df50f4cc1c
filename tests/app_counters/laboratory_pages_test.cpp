// A second counter, set up as the README's "Counters on two computers" says
// (its own application folder, its DATA FILE naming A's file over a share),
// prints every page on the laboratory's letterhead, footers, paper rules and
// pictures, as A's configuration stores them, never on those its own
// application folder was made with.
#include "second_counter.h"

#include "dues/dues_receipt.h"
#include "support/other_connection.h"
#include "textreports/descriptive_print.h"
#include "textreports/descriptive_report.h"

#include <QImage>
#include <QProcess>
#include <QSize>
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
        // A's logo and signature, named by its CONFIGURATION, lie in A's
        // folder; B's folder holds pictures of the same names that are not
        // the laboratory's.
        picture(QDir(folder()).filePath("logo.png"), LOGO);
        picture(QDir(folder()).filePath("sign.png"), SIGNATURE);
        picture(m_b.filePath("logo.png"), OWN_LOGO);
        picture(m_b.filePath("sign.png"), OWN_SIGNATURE);
        set(QDir(folder()).filePath("VARNODB.db"),
            "UPDATE RPTSS SET D_LOGO_FL = 'logo.png', D_LOGO_PRINT = 1, D_LOGO_TOP = 100, D_LOGO_LEFT = 100, "
            "D_LOGO_WD = 900, D_LOGO_HT = 600, D_DIGIT_SIG_FL = 'sign.png', D_DIGT_SIG = 1, D_DG_TOP = 100, "
            "D_DG_LEFT = 100, D_DG_WD = 1200, D_DG_HT = 400");
    }

    static constexpr QSize LOGO{40, 30}, SIGNATURE{60, 20}, OWN_LOGO{33, 44}, OWN_SIGNATURE{77, 11};

    static void picture(const QString &file, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }

    // The sizes of the pictures on the last page printed ("40x30", ...).
    static QStringList lastPictures()
    {
        const QStringList pdfs = rpt::printedPdfFiles();
        if (pdfs.isEmpty())
            return {};
        QProcess p;
        p.start("pdfimages", {"-list", pdfs.last()});
        p.waitForFinished(30000);
        QStringList sizes;
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString &line : lines.mid(2)) {
            const QStringList cells = line.simplified().split(' ');
            if (cells.size() > 4)
                sizes << cells[3] + "x" + cells[4];
        }
        return sizes;
    }

    // The laboratory's logo and (`signature`) signature on the last page,
    // and none of the pictures of the counter's own folder.
    static void expectLaboratorysPictures(bool signature = true)
    {
        const QStringList on = lastPictures();
        const auto named = [](QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
        EXPECT_TRUE(on.contains(named(LOGO))) << on.join(' ').toStdString();
        EXPECT_EQ(on.contains(named(SIGNATURE)), signature) << on.join(' ').toStdString();
        EXPECT_FALSE(on.contains(named(OWN_LOGO)) || on.contains(named(OWN_SIGNATURE))) << on.join(' ').toStdString();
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
        expectLaboratorysPictures();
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
        expectLaboratorysPictures();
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
        expectLaboratorysPictures();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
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

// One application folder: the pictures lie beside its data file, as ever.
TEST_F(LaboratoryPages, OneFolderPrintsItsOwnPictures)
{
    startOn(folder());
    const QString ref = billVisit({"HAEMOGLOBIN"});
    FRMRP *r = loadByKeys(ref);
    typeValue(r->MF3, resultRow(r->MF3, "NHB"), "14.2");
    printAll(r);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    closeScreens();
    EXPECT_TRUE(lastPage().contains("14.2"));
    expectLaboratorysPictures();
}
