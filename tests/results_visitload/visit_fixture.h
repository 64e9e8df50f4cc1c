/*
 * Sets up the visit-load tests by writing bills and saved results straight into the data file,
 * then reading the visit back with visitload::readVisit. It can look a visit up by reference
 * number and report date, or by card text, and has helpers to read grid cells back. A test calls
 * addBill, and addSaved if it needs saved values, before byReference or byCard, because readVisit
 * reads only what those inserts left behind. BilledVisitTest bills through the front-desk keys
 * instead. It sends printing to a temporary PDF folder that it sets in SetUp and clears in
 * TearDown.
 */
#pragma once
// Bills and saved results for the visit-load tests: the starter catalogue of
// a fresh application folder, bill lines written straight into SALES, saved
// results into PER_DT and DNOTE_PER.
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "billing/bill_save.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "layouts/output.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/visitload/visit_load.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

// Starter catalogue codes.
inline const QString HB = QStringLiteral("1");           // HAEMOGLOBIN, Single, group 1
inline const QString LIPID = QStringLiteral("6");        // LIPID PROFILE, Single, group 2
inline const QString ELECTROLYTES = QStringLiteral("11");   // SERUM ELECTROLYTES, Multi, group 2

class VisitLoadTest : public AdminFolderTest {
protected:
    // Every field has a default, so a test changes only what it checks. For example,
    // byReference("12", b.date) finds an untouched Bill because ref and date match what addBill
    // writes.
    struct Bill {
        qint64 billNo = 1;
        QString ref = "12";
        QDate date = QDate(2024, 3, 5);
        QString card = "UH0001";
        QString name = "RAM";
        QString title = "Mr. ";
        QString age = "42";
        QString sex = "Yrs./M";
        QString doctor = "DR. ASHA";
        QString inv = "CBC";
        QString mobile = "  9876543210";
        // Dues and salesPerson are QVariant so a test can assign QVariant() and store Null in the
        // column.
        QVariant dues = 150.5;
        QVariant salesPerson = "CITY LAB";
        QString time = "10:15:00";
        QString status = " ";
    };

    // One SALES line of a bill: test code, type, T_CODE, group code, item.
    struct Line {
        QVariant tsCode;
        QVariant tsType;
        QVariant tCode;
        QVariant groupCode;
        QString item;
        QVariant gsCode = QStringLiteral(" ");
        QVariant dline = 1;
        QVariant status;   // none: the bill's
    };

    static Line single(const QString &code, int groupCode, const QString &item)
    {
        // T_CODE is the code read as a number, so HB "1" gives T_CODE 1. A code that is not a
        // number gives 0.
        return Line{code, QStringLiteral("Single"), code.toInt(), groupCode, item};
    }
    static Line multi(const QString &code, int tCode, int groupCode, const QString &item)
    {
        return Line{code, QStringLiteral("Multi"), tCode, groupCode, item};
    }

    static void addBill(const Bill &b, const std::vector<Line> &lines)
    {
        // SL counts from 1 in vector order, so usualLines gives SL 1 to 4. QTY, RATE and AMOUNT
        // are fixed in the SQL at 1, 100 and 100.
        int sl = 0;
        for (const Line &l : lines) {
            QString err;
            // An ASSERT inside a void helper returns only from addBill. Lines already inserted
            // stay, and the calling test carries on unless it checks for failure.
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, DR_NAME, "
                                 "TS_CODE, GS_CODE, TS_TYPE, RPT_REM, T_CODE, TIME, DREF, S_NAME, AGE, SEX, DUE_AMT, "
                                 "DLINE, TEST_GROUP_CODE, DINV, DUHID, DMBN, D_SALES_PER, D_QR_IMG) "
                                 "VALUES (?,?,?,?,?,1,100,100,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                 {b.billNo, db::isoDate(b.date), b.name, ++sl, l.item, b.doctor, l.tsCode, l.gsCode,
                                  l.tsType, l.status.isValid() ? l.status : QVariant(b.status), l.tCode, b.time,
                                  b.ref, b.title, b.age, b.sex, b.dues, l.dline, l.groupCode, b.inv, b.card,
                                  b.mobile, b.salesPerson, QStringLiteral("/qr/") + b.ref + ".jpg"},
                                 &err))
                << err.toStdString();
        }
    }

    // The visit of the tests' operator: HAEMOGLOBIN, LIPID PROFILE and two
    // lines of SERUM ELECTROLYTES.
    static std::vector<Line> usualLines()
    {
        // Both multi lines share the ELECTROLYTES code and differ only by T_CODE 1 and 2.
        return {single(HB, 1, "HAEMOGLOBIN"), single(LIPID, 2, "LIPID PROFILE"),
                multi(ELECTROLYTES, 1, 2, "SERUM SODIUM"), multi(ELECTROLYTES, 2, 2, "SERUM POTASSIUM")};
    }

    // A saved result line (PER_DT) of a visit.
    static void addSaved(qint64 refNo, const QDate &day, qint64 billNo, const QString &tsCode, const QVariant &tCode,
                         const QVariant &value, const QVariant &method, const QVariant &flag,
                         const QVariant &speci = QStringLiteral("SERUM"), const QVariant &title = QStringLiteral("Mrs. "),
                         const QVariant &age = QStringLiteral("43"), const QVariant &unitSex = QStringLiteral("Yrs./F"))
    {
        QString err;
        // BILL_NO ties the saved line to the bill. TS_CODE and T_CODE pick the catalogue line it
        // fills.
        ASSERT_TRUE(db::exec(db::File::Data,
                             "INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, SPECI, S_NAME, AGE, L_AGE, TS_CODE, T_CODE, "
                             "TEST_V, DMETHOD, D_BL_YN, BILL_NO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             {refNo, db::isoDate(day), QStringLiteral("RAM"), speci, title, age, unitSex, tsCode, tCode,
                              value, method, flag, billNo},
                             &err))
            << err.toStdString();
    }

    static visitload::LoadResult byReference(const QString &ref, const QDate &day)
    {
        visitload::Request r;
        r.trigger = visitload::Trigger::Reference;
        r.refText = ref;
        // The report date is passed as text, so 2024-03-05 becomes "05/03/2024".
        r.reportDate = day.toString("dd/MM/yyyy");
        return visitload::readVisit(r);
    }
    static visitload::LoadResult byCard(const QString &card)
    {
        visitload::Request r;
        r.trigger = visitload::Trigger::Card;
        r.cardText = card;
        // refText and reportDate keep their Request defaults for a card lookup.
        return visitload::readVisit(r);
    }

    // Grid row r (from 1), column c.
    static QString cell(const visitload::Visit &v, int r, int c)
    {
        if (r < 1 || size_t(r) > v.rows.size())
            return QStringLiteral("<none>");
        return v.rows[size_t(r - 1)].cells[size_t(c)];
    }
    // Columns 1..14 of a row joined by "|".
    static QString rowText(const visitload::Visit &v, int r)
    {
        QStringList cells;
        // Column 0 is left out of the joined text.
        for (int c = 1; c <= 14; ++c)
            cells << cell(v, r, c);
        return cells.join('|');
    }
};

// A visit billed by keys at the front desk.
class BilledVisitTest : public VisitLoadTest {
protected:
    void SetUp() override
    {
        VisitLoadTest::SetUp();
        // The folder must exist before printing is pointed at it.
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
    void TearDown() override
    {
        // The print folder is reset to empty so it no longer names m_pdf, which is removed when
        // the fixture is destroyed.
        rpt::setPrintToPdfFolder({});
        VisitLoadTest::TearDown();
    }

    // Bills HAEMOGLOBIN, LIPID PROFILE, SERUM SODIUM and SERUM POTASSIUM for
    // SITA DEVI; returns the reference number.
    QString billUsualVisit()
    {
        // The callback checks that grid row 4, column 1 holds the fourth test typed.
        return billByKeys(responder,
                          {.title = "Mrs. ",
                           .name = "SITA DEVI",
                           .age = "34",
                           .unit = "Yrs./F",
                           .mobile = "9876543210",
                           .uhid = "UH77",
                           .tests = {"HAEMOGLOBIN", "LIPID PROFILE", "SERUM SODIUM", "SERUM POTASSIUM"}},
                          [](FlexGrid *g) { EXPECT_EQ(g->textMatrix(4, 1), "SERUM POTASSIUM"); });
    }

    QTemporaryDir m_pdf;
};
