/*
 * Fills a BillDraft field by field and asks BILLGEON for today's next bill and reference numbers.
 * It then runs applyMoney and SAVE on the draft. A refused discount or a failed save is recorded
 * as a non-fatal test failure, and the SaveResult is still returned.
 */
#pragma once
// A bill of today saved as the new-bill screen saves it: its numbers, money
// and rows through the billing functions. One test, 250 billed, 100 paid.
#include "billing/bill_money.h"
#include "billing/bill_save.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>

inline billing::SaveResult saveTodaysBill(const QString &name, const QString &mobile = QStringLiteral("9876543210"))
{
    using namespace billing;
    BillDraft d;
    d.TXTRDT = QDate::currentDate().toString("dd/MM/yyyy");
    d.TXTMDT = d.TXTRDT;
    // The same pair is written both as the typed numbers and as the proposed ones, so the save
    // meets no change of number.
    const NextNumbers n = BILLGEON(d.TXTRDT);
    d.txtkot = QString::number(n.billNo);
    d.TXTREF = QString::number(n.refNo);
    d.proposedBillNo = n.billNo;
    d.proposedRefNo = n.refNo;
    d.txtmob = mobile;
    d.TXTSAMP = QStringLiteral("GENERAL");
    d.txtmr = QStringLiteral("Mr. ");
    d.txtname = name;
    d.txtage = QStringLiteral("42");
    d.txtyfm = QStringLiteral("Yrs./M");
    d.TXTINV = QStringLiteral("Dr. ASHA");
    BillLine l;
    l[COL_TEST_NAME] = QStringLiteral("COMPLETE BLOOD COUNT");
    l[COL_QTY] = QStringLiteral("1");
    l[COL_RATE] = QStringLiteral("250");
    l[COL_AMOUNT] = QStringLiteral("250");
    l[COL_TS_CODE] = QStringLiteral("T1");
    l[COL_GS_CODE] = QStringLiteral("G1");
    l[COL_TS_TYPE] = QStringLiteral("Single");
    l[COL_T_CODE] = QStringLiteral("7");
    l[COL_SHORT_DES] = QStringLiteral("CBC");
    l[COL_TEST_PLACE] = QStringLiteral("IN SIDE");
    d.lines.push_back(l);
    // After the one test line the draft is padded with empty lines up to 20 rows.
    while (d.lines.size() < 20)
        d.lines.push_back(BillLine{});
    // The total matches the one line: quantity 1 at rate 250.
    d.LBLTOT = QStringLiteral("250.00");
    d.txtdisp = QStringLiteral("0");
    d.TXTCOL_CH = QStringLiteral("0");
    d.txtpay = QStringLiteral("100");
    // A refusal here does not stop the save below from running.
    EXPECT_EQ(applyMoney(d, false).refused, DiscountRefusal::None);
    const SaveResult r = SAVE(d);
    EXPECT_EQ(r.status, SaveStatus::Saved) << r.error.toStdString();
    return r;
}
