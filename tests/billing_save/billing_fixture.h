#pragma once
// A fresh application folder with the settings loaded, a logged-in user and a
// bill ready to save.
#include "billing/bill_money.h"
#include "billing/bill_save.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "support/change_setting.h"
#include "support/fixture.h"

#include <QDate>
#include <algorithm>
#include <QProcess>
#include <QTemporaryDir>

class BillingTest : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        pv().CUR_USER_PASS = "secret";   // must never reach a table
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        AdminFolderTest::TearDown();
    }

    static billing::BillLine line(const QString &name, const QString &rate, const QString &shortDes = "X",
                                  const QString &place = "IN SIDE")
    {
        billing::BillLine l;
        l[billing::COL_TEST_NAME] = name;
        l[billing::COL_QTY] = name.isEmpty() ? "" : "1";
        l[billing::COL_RATE] = rate;
        l[billing::COL_AMOUNT] = rate;
        if (!name.isEmpty()) {
            l[billing::COL_TS_CODE] = "T1";
            l[billing::COL_GS_CODE] = "G1";
            l[billing::COL_TS_TYPE] = "Single";
            l[billing::COL_T_CODE] = "7";
            l[billing::COL_DRCP] = "10";
            l[billing::COL_DLINE] = "3abc";
            l[billing::COL_TEST_HEADING] = "HAEMATOLOGY";
            l[billing::COL_TEST_GROUP] = "";
            l[billing::COL_T_G_CODE] = "0";
            l[billing::COL_SHORT_DES] = shortDes;
            l[billing::COL_TEST_PLACE] = place;
        }
        return l;
    }

    // The money as the operator types it on the bill screen.
    struct TypedMoney {
        QString total, discount, charge, paid;
        bool percent = false;   // the discount box takes a percent
    };

    // Saves a bill of `tests` (blank rows after them up to the grid's 20) with
    // the money typed, worked out by the screen's rule.
    billing::SaveResult saveBillOf(const QString &name, const std::vector<billing::BillLine> &tests,
                                   const TypedMoney &m)
    {
        billing::BillDraft d = newBill(name);
        d.lines = tests;
        while (d.lines.size() < 20)
            d.lines.push_back(line("", ""));
        d.LBLTOT = m.total;
        d.txtdisp = m.discount;
        d.TXTCOL_CH = m.charge;
        d.txtpay = m.paid;
        d.OUT_AMT = 0;
        EXPECT_EQ(billing::applyMoney(d, m.percent).refused, billing::DiscountRefusal::None);
        const billing::SaveResult r = billing::SAVE(d);
        EXPECT_EQ(r.status, billing::SaveStatus::Saved) << r.error.toStdString();
        return r;
    }

    // The numbers BILLGEON proposes, then a bill of two priced tests (and an
    // empty grid row between them, which the save passes over), 20 rows in
    // all.
    billing::BillDraft newBill(const QString &name = "RAVI KUMAR")
    {
        billing::BillDraft d;
        d.TXTRDT = today();
        d.TXTMDT = today();
        const billing::NextNumbers n = billing::BILLGEON(d.TXTRDT);
        d.txtkot = QString::number(n.billNo);
        d.TXTREF = QString::number(n.refNo);
        d.proposedBillNo = n.billNo;
        d.proposedRefNo = n.refNo;
        d.txtmob = "  9876543210";
        d.TXTSAMP = "GENERAL";
        d.txtmr = "Mr. ";
        d.txtname = name;
        d.txtage = "42";
        d.txtyfm = "Yrs./M";
        d.TXTUHID = "UH" + d.txtkot;
        d.TXTINV = "Dr. ASHA";
        d.TXTINVD = "CBC,ESR,";
        d.TXT_SALES_PER = "";
        d.lines.push_back(line("COMPLETE BLOOD COUNT", "250", "CBC"));
        d.lines.push_back(line("", ""));
        d.lines.push_back(line("ERYTHROCYTE SEDIMENTATION RATE", "100", "ESR", "OUTSIDE"));
        while (d.lines.size() < 20)
            d.lines.push_back(line("", ""));
        // The money through the screen's rule: 350 less 12.50 plus a charge
        // of 50 is 387.50; 300 paid leaves 87.50 due.
        d.LBLTOT = "350.00";
        d.txtdisp = "12.5";
        d.TXTCOL_CH = "50";
        d.txtpay = "300";
        billing::applyMoney(d, false);
        d.OUT_AMT = 100;
        return d;
    }

    // newBill() saved as bill `billNo`, reference `billNo`, of `day`.
    void saveDatedBill(qint64 billNo, const QDate &day, const QString &name)
    {
        billing::BillDraft d = newBill(name);
        d.txtkot = QString::number(billNo);
        d.TXTREF = QString::number(billNo);
        d.TXTRDT = day.toString("dd/MM/yyyy");
        d.TXTMDT = d.TXTRDT;
        ASSERT_EQ(billing::SAVE(d).status, billing::SaveStatus::Saved);
    }

    // LIPID PROFILE (300) in place of the empty row: net 690 (650 less 10,
    // charge 50), paid 400 at billing: 290 due.
    static void withLipidProfile(billing::BillDraft &d)
    {
        d.lines[1] = line("LIPID PROFILE", "300", "LIP");
        d.LBLTOT = "650.00";
        d.txtdisp = "10";
        d.txtpay = "400";
        billing::applyMoney(d, false);
    }

    static QString today() { return QDate::currentDate().toString("dd/MM/yyyy"); }

    // Every stored value of a bill, for before/after comparisons.
    static QStringList dump(qint64 billNo)
    {
        QStringList out;
        for (const char *sql : {"SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY SL",
                                "SELECT * FROM DSALE WHERE BILL_NO = ?"}) {
            for (const db::Row &r : readBack::rows(db::File::Data, sql, {billNo})) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << db::text(v);
                out << cells.join('|');
            }
        }
        return out;
    }

    static int count(const QString &sql, const QVariantList &binds = {})
    {
        return readBack::scalar(db::File::Data, sql, binds).toInt();
    }

    void setSetting(const QString &column, const QVariant &value) { changeSetting(column, value); }
};

// A bill test whose prints land as PDF files in a temporary folder.
class BillPdfTest : public BillingTest {
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }

    // Adds one test to the test list: name, code, the three prices, TS/GS
    // codes, type, T_CODE, DLINE, heading, group, group code, short name, place.
    static bool addListTest(const QVariantList &values)
    {
        return db::exec(db::File::Data,
                        "INSERT INTO BNMK (TEST_NAME, TEST_CODE, PRICE, PRICE_CGS, PRICE_LAB, TS_CODE, GS_CODE, "
                        "TS_TYPE, T_CODE, DLINE, TEST_HEADING, TEST_GROUP, TEST_GROUP_CODE, DSHORT_DES, "
                        "TEST_PLACE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        values);
    }
    static QVariantList quartzProfile()
    {
        return {"QUARTZ PROFILE", "QZ01", 100, 90, 80, "5", "1", "Single", 5, 2, "BIOCHEMISTRY", "BIO", "3", "QZ",
                "IN SIDE"};
    }

    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Text of a printed PDF, columns side by side.
    static QString pdfText(const QString &file) { return run("pdftotext", {"-layout", file, "-"}); }
    // Pictures on the page (the barcode is drawn as one).
    static int pdfImages(const QString &file)
    {
        const QStringList lines = run("pdfimages", {"-list", file}).split('\n', Qt::SkipEmptyParts);
        return std::max(0, static_cast<int>(lines.size()) - 2);   // two heading lines
    }

    QTemporaryDir m_pdf;
};

// The same, with QUARTZ PROFILE in the test list.
class BillQuartzTest : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(addListTest(quartzProfile()));
    }
};
