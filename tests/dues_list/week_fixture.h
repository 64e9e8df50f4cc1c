#pragma once
// A week of bills for the dues list: six bills (one cancelled, one with a
// Null payment, part payments), collections of 100 then 50 on one bill and
// one in the week on an older bill, recorded through dues collection, and one
// DUES_REC row.
#include "billing/bill_edit_store.h"
#include "data/db.h"
#include "dues/dues_collection.h"
#include "data/settings.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>

inline QString dmy(const QDate &d) { return d.toString("dd/MM/yyyy"); }

struct SaleLine {
    qlonglong billNo;
    QDate date;
    QString name;
    QVariant amount;
    QString doctor;
    QVariant discount;
    QString remark;
};

inline void addBill(qlonglong billNo, const QDate &date, const QVariant &dref, const QString &name,
                    const QVariant &gross, const QVariant &discount, const QVariant &net, const QVariant &payment,
                    const QVariant &refund = 0)
{
    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DSALE (BILL_NO, BILL_DT, TIME, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DUES, "
                         "amt_refund, DREF) VALUES (?, ?, '10:00:00', ?, ?, ?, ?, ?, 0, ?, ?)",
                         {billNo, db::isoDate(date), name, gross, discount, net, payment, refund, dref}, &error))
        << error.toStdString();
}

inline void addLine(const SaleLine &l)
{
    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, AMOUNT, DR_NAME, DISCOUNT, RPT_REM) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {l.billNo, db::isoDate(l.date), l.name, l.amount, l.doctor, l.discount,
                          l.remark.isEmpty() ? QVariant() : QVariant(l.remark)},
                         &error))
        << error.toStdString();
}

// A collection recorded through dues collection (FRMDUECOL's save): the bill
// loaded by its number, the amount and the date as typed.
inline void collect(qlonglong billNo, const QDate &on, double amount)
{
    const billing::LoadResult found = billing::loadBillByNumber(billNo);
    ASSERT_EQ(found.status, billing::LoadStatus::Found) << found.error.toStdString();
    const dues::CollectResult r = dues::collectDue(found.bill, QString::number(amount), dmy(on));
    ASSERT_EQ(r.status, dues::CollectStatus::Saved) << r.message.toStdString();
}

// The bill-line columns dues collection reads: reference, total, paid at
// billing and the due.
inline void billLineMoney(qlonglong billNo, const QString &dref, double total, double paid)
{
    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "UPDATE SALES SET DREF = ?, TOT_AMT = ?, PAYMENT = ?, DUE_AMT = ? WHERE BILL_NO = ?",
                         {dref, total, paid, total - paid, billNo}, &error))
        << error.toStdString();
}

// The week d0 .. d0 + 6; bill 90 is dated a week before d0.
inline void addWeek(const QDate &d0)
{
    const QDate d1 = d0.addDays(1), d2 = d0.addDays(2), d3 = d0.addDays(3), d4 = d0.addDays(4),
                d6 = d0.addDays(6), old = d0.addDays(-6);
    addBill(90, old, "9", "GOPAL", 1000, 0, 1000, 200);
    addLine({90, old, "GOPAL", 1000, "DR A", 0, {}});

    addBill(101, d0, "1", "ANIL", 1000, 0, 1000, 600, QVariant());
    addLine({101, d0, "ANIL", 600, "DR A", 0, {}});
    addLine({101, d0, "ANIL", 400, "DR A", 0, {}});

    addBill(102, d0, "2", "BINA", 103, 2.5, 100.5, 50);
    addLine({102, d0, "BINA", 103, "DR B", 2.5, {}});

    addBill(103, d1, "3", "CHARU", 300, 0, 300, QVariant());
    addLine({103, d1, "CHARU", 300, "DR O'NEIL", 0, {}});

    // Cancelled from bill edit: the lines keep no amount and carry the mark.
    addBill(104, d2, "4", "DEEPA", 400, 0, 400, 400, 7);
    addLine({104, d2, "DEEPA", 0, "DR A", 0, "CANCELLED"});

    addBill(105, d3, "5", "ESHA", 800, 0, 800, 300);
    addLine({105, d3, "ESHA", 500, "DR B", 0, {}});
    addLine({105, d3, "ESHA", 300, "DR B", 0, {}});

    addBill(106, d6, QVariant(), "FARAH", 252.5, 2.5, 250, 250);
    addLine({106, d6, "FARAH", 252.5, "", 2.5, {}});

    billLineMoney(101, "1", 1000, 600);
    billLineMoney(90, "9", 1000, 200);
    collect(101, d1, 100);
    collect(101, d6, 50);
    collect(90, d3, 300);

    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO DUES_REC (BILL_NO, BILL_DT, NAME, GROSS, DISCOUNT, NET_AMOUNT, PAYMENT, DREF) "
                         "VALUES (105, ?, 'ESHA', 800, 0, 800, 200, '5')",
                         {db::isoDate(d4)}, &error))
        << error.toStdString();
}

// Expected grid rows: row -> the texts of columns 1..11 (missing ones empty).
using GridTable = std::map<int, QStringList>;

// The week's list (d0 .. d0 + 6).
inline GridTable weekTable(const QDate &d0)
{
    const QString s0 = dmy(d0), s1 = dmy(d0.addDays(1)), s2 = dmy(d0.addDays(2)), s3 = dmy(d0.addDays(3)),
                  s4 = dmy(d0.addDays(4)), s6 = dmy(d0.addDays(6));
    return {
        {1, {"1", s0, "ANIL", "1000", "0", "1000", "750", "250", "600"}},
        {2, {"2", s0, "BINA", "103", "2.5", "100.5", "50", "50.5", "50"}},
        {3, {"3", s1, "CHARU", "300", "0", "300", "0", "300", "0"}},
        {4, {"4", s2, "DEEPA", "400", "0", "400", "400", "CANCELLED", "400"}},
        {5, {"5", s3, "ESHA", "800", "0", "800", "500", "300", "300"}},
        {6, {" ", s6, "FARAH", "252.5", "2.5", "250", "250", "0", "250"}},
        {9, {"", "", "", "", "", "TOTAL", "", "", "1200"}},
        {10, {"", "", "DUES COLLECTION"}},
        {11, {"9", s3, "GOPAL", "1000", "0", "1000", "500", "500", "0", "300"}},
        {12, {"1", s1, "ANIL", "1000", "0", "1000", "750", "250", "0", "100"}},
        {13, {"1", s6, "ANIL", "1000", "0", "1000", "750", "250", "0", "50"}},
        {14, {"5", s4, "ESHA", "800", "0", "800", "500", "300", "0", "200"}},
        {17, {"", "", "", "", "", "TOTAL", "", "900.5", "", "650", "1850"}},
    };
}

// A range without bills or collections.
inline GridTable emptyTable()
{
    return {
        {2, {"", "", "", "", "", "TOTAL", "", "", ""}},
        {3, {"", "", "DUES COLLECTION"}},
        {4, {"", "", "", "", "", "TOTAL", "", "0", "", "0", "0"}},
    };
}

// The texts of columns 1..11 of a table row, padded to eleven.
inline QStringList padded(QStringList cells)
{
    while (cells.size() < 11)
        cells << QString();
    return cells;
}
