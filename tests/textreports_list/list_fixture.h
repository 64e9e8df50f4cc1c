/*
 * Gives the report-list tests one shared data folder. SetUp loads the settings, sets the current
 * user fields, then writes bills to SALES, saved results to PER_DT, descriptive lines to PERG_DT,
 * histopathology lines to PERH_DT, notes to DNOTE_PER, summaries to DSALE and one collection to
 * RECEIVE, all through exec on the data file. The insert helpers write one row per line with fixed
 * user names and times, so listed rows can be compared as literal text. rowText, listing and
 * gridRow turn a listed row or a grid row into cells 1 to 8 joined by "|", the form the tests
 * compare against. TearDown resets the settings before the base folder is torn down.
 */
#pragma once
// RAVI D'SOUZA on two days under one reference number (reference numbers
// restart each day): bill 101 on 01/03/2024 with saved results and a
// descriptive report, bill 205 on 08/03/2024 with saved results and a
// histopathology report; beside them SITA DEVI (reference 5 on another day)
// and MOHAN (reference 7 on the first day).
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "textreports/report_list.h"
#include "textreports/report_list_data.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

inline const QDate DAY1(2024, 3, 1);
inline const QDate DAY2(2024, 3, 8);
inline const QDate DAY3(2024, 2, 20);
inline const QString RAVI = QStringLiteral("RAVI D'SOUZA");

class ReportListTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        // The settings are loaded first so the D_REF_DT value set next is not overwritten by the
        // load; resetSettings in TearDown undoes it for the next test.
        loadSettings();
        settings().D_REF_DT = 1;
        pv().CUR_USER_NAME = "ADMIN";
        pv().CUR_USER_TYPE = "SADM";
        bill(101, "5", DAY1, RAVI, "9800000001", {{"HAEMOGLOBIN", "1", 150}, {"LIPID PROFILE", "6", 99.5}});
        // The lipid profile of bill 101 is saved twice, so the first visit holds three PER_DT
        // rows; the screen tests count all three when a bill or a test is deleted.
        results(5, DAY1, 101, RAVI, {{"1", "HAEMOGLOBIN", "CBC"}, {"6", "LIPID PROFILE", "LIPIDS"},
                                     {"6", "LIPID PROFILE", "LIPIDS"}});
        descriptive("5", DAY1, RAVI, "USG ABDOMEN", 3);
        bill(205, "5", DAY2, RAVI, "9800000001", {{"HAEMOGLOBIN", "1", 150}, {"HISTOPATH", "40", 900}});
        results(5, DAY2, 205, RAVI, {{"1", "HAEMOGLOBIN", "CBC"}});
        histopathology(5, DAY2, RAVI, 4);
        bill(90, "5", DAY3, "SITA DEVI", "9800000002", {{"HAEMOGLOBIN", "1", 150}});
        results(5, DAY3, 90, "SITA DEVI", {{"1", "HAEMOGLOBIN", "CBC"}});
        bill(102, "7", DAY1, "MOHAN", "9800000003", {{"LIPID PROFILE", "6", 400}});
        results(7, DAY1, 102, "MOHAN", {{"6", "LIPID PROFILE", "LIPIDS"}});
        // Notes and summaries exist only for bills 101 and 205, keyed by BILL_NO, which the
        // bill-deletion test counts per bill.
        exec("INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)", {"FASTING", "5", 101});
        exec("INSERT INTO DNOTE_PER (DNT1, DREF, BILL_NO) VALUES (?,?,?)", {"RANDOM", "5", 205});
        exec("INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, DREF) VALUES (?,?,?,?)", {101, iso(DAY1), RAVI, "5"});
        exec("INSERT INTO DSALE (BILL_NO, BILL_DT, NAME, DREF) VALUES (?,?,?,?)", {205, iso(DAY2), RAVI, "5"});
        // A collection against bill 101 under receipt number 300.
        exec("INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) VALUES (?,?,?,?,?,?)",
             {300, "5", iso(DAY2), iso(DAY1), RAVI, 50});
    }
    void TearDown() override
    {
        resetSettings();
        AppFolderTest::TearDown();
    }

    static QString iso(const QDate &d) { return db::isoDate(d); }
    static void exec(const char *sql, const QVariantList &values = {})
    {
        QString error;
        // A failing statement fails the test with the database's own error text.
        ASSERT_TRUE(db::exec(db::File::Data, QString::fromUtf8(sql), values, &error)) << error.toStdString();
    }
    static qint64 count(const QString &sql, const QVariantList &values = {})
    {
        // A null or non-numeric scalar reads as 0 through toLongLong.
        return readBack::scalar(db::File::Data, sql, values).toLongLong();
    }

    struct BillLine {
        QString item;
        QString tsCode;
        double amount;
    };
    static void bill(qint64 billNo, const QString &ref, const QDate &day, const QString &name, const QString &mobile,
                     const std::vector<BillLine> &lines)
    {
        // SL numbers the lines of one bill from 1. Each line is one unit at its amount, with RATE
        // and AMOUNT equal, and T_CODE takes TS_CODE as an integer, e.g. "6" becomes 6.
        int sl = 0;
        for (const BillLine &l : lines)
            exec("INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, QTY, RATE, AMOUNT, TS_CODE, TS_TYPE, "
                 "T_CODE, USER_NAME, TIME, DREF, DMBN, S_NAME, AGE, SEX) VALUES (?,?,?,?,?,1,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {billNo, iso(day), name, ++sl, l.item, l.amount, l.amount, l.tsCode, "Single", l.tsCode.toInt(),
                  "DESK", "10:15:00", ref, mobile, "Mr. ", "40", "Yrs./M"});
    }
    struct SavedLine {
        QString tsCode;
        QString pad;
        QString inv;
    };
    static void results(qint64 ref, const QDate &day, qint64 billNo, const QString &name,
                        const std::vector<SavedLine> &lines)
    {
        int sl = 0;
        // Every saved line gets user LAB, time 11:00:00 and value 12, which is what a listed
        // result row shows, e.g. LIPID PROFILE|LIPIDS|LAB|11:00:00|101.
        for (const SavedLine &l : lines)
            exec("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, SL, USER_NAME, TIME, BILL_NO, "
                 "TEST_V) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                 {ref, iso(day), name, l.pad, l.inv, l.tsCode, ++sl, "LAB", "11:00:00", billNo, "12"});
    }
    static void descriptive(const QString &ref, const QDate &day, const QString &name, const QString &test, int lines)
    {
        // One PERG_DT row per report line, with S_CODE running 1 to lines. The test passed in is
        // stored as PAD while TEST_NAME stays fixed, so three lines make three rows of one report.
        for (int i = 1; i <= lines; ++i)
            exec("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, TEST_V, S_CODE, PAD, TEST_NAME) "
                 "VALUES (?,?,?,?,?,?,?,?,?)",
                 {ref, iso(day), name, "ABDOMEN", "ULTRASOUND", QStringLiteral("finding %1").arg(i), i, test, "LIVER"});
    }
    static void histopathology(qint64 ref, const QDate &day, const QString &name, int lines)
    {
        // These rows carry no bill number. PAD is always HISTOPATH, with user PATH and time
        // 12:30:00.
        for (int i = 1; i <= lines; ++i)
            exec("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, SPECI, INV, TEST_V, S_CODE, PAD, USER_NAME, S_TIME) "
                 "VALUES (?,?,?,?,?,?,?,?,?,?)",
                 {ref, iso(day), name, "BIOPSY", "HISTOPATHOLOGICAL EXAMINATION", QStringLiteral("line %1").arg(i),
                  i, "HISTOPATH", "PATH", "12:30:00"});
    }

    // Cells 1 to 8 of a listed row joined by "|".
    static QString rowText(const textreports::ListRow &r)
    {
        QStringList cells;
        // Cell 0 is left out, so the compared text holds the eight listed columns only.
        for (int c = 1; c <= 8; ++c)
            cells << r.cells[size_t(c)];
        return cells.join('|');
    }
    static QStringList listing(const textreports::ListFill &f)
    {
        QStringList out;
        for (const auto &r : f.rows)
            out << rowText(r);
        return out;
    }
    static QString gridRow(FlexGrid *g, int r)
    {
        QStringList cells;
        // Column 0 of the grid holds the row number (" 999" on row 999), so only columns 1 to 8
        // are read, matching rowText.
        for (int c = 1; c <= 8; ++c)
            cells << g->textMatrix(r, c);
        return cells.join('|');
    }
};
