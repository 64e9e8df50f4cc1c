#include "billing_save/billing_fixture.h"

#include "billing/bill_modify.h"
#include "common/screens.h"
#include "layouts/output.h"
#include "support/bill_by_keys.h"
#include "support/keys.h"
#include "support/render_pdf.h"

#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace billing;

namespace {

class BillModifyScreen : public BillQuartzTest {
protected:
    FRMBILLE *open() { return openScreen<FRMBILLE>(); }

    void lookUp(FRMBILLE *s, const QString &ref, const QString &date = QString())
    {
        s->TXTRDT->setText(date.isEmpty() ? today() : date);
        s->TXTREF->setFocus();
        s->TXTREF->setText(ref);
        pressEnter(s->TXTREF);
        flushEvents();
    }

    // Every column of a bill's rows, by name.
    static std::vector<QVariantMap> rowsOf(const char *table, qint64 billNo)
    {
        std::vector<QVariantMap> out;
        QSqlQuery q = readBack::run(db::File::Data,
                              QStringLiteral("SELECT * FROM %1 WHERE BILL_NO = ? ORDER BY rowid").arg(table), {billNo});
        while (q.next()) {
            QVariantMap m;
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i), q.value(i));
            out.push_back(m);
        }
        return out;
    }

    // The columns of `now` that differ from `before`, leaving out `changed`.
    static QStringList dumpOtherThan(const QVariantMap &now, const QVariantMap &before, const QStringList &changed)
    {
        QStringList out;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!changed.contains(it.key()) && db::text(now.value(it.key())) != db::text(it.value()))
                out << it.key() + "=" + db::text(now.value(it.key()));
        return out;
    }

};

// An operator finds a bill saved with a UHID, mobile, collection charge and a
// percent discount, changes it and previews it; what the screen has no box for
// is kept.
TEST_F(BillModifyScreen, OperatorModifiesAndPreviewsABill)
{
    setSetting("D_DIS_PER", 1);
    BillDraft d = newBill();
    d.txtdisp = "10";
    d.DIS_AMT = 35;
    d.lbldisamt = "35.00";
    d.LBLDISTOT = "365.00";
    d.lbldue = "65.00";
    d.TXTSAMP = "CGS";   // tests added here take PRICE_CGS
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    BillDraft other = newBill("OTHER PATIENT");
    ASSERT_EQ(SAVE(other).status, SaveStatus::Saved);
    const auto salesBefore = rowsOf("SALES", 1);
    const auto dsaleBefore = rowsOf("DSALE", 1);
    const QStringList otherBefore = dump(2);
    ASSERT_EQ(salesBefore.size(), 2u);   // the empty row is not written

    FRMBILLE *s = open();
    EXPECT_EQ(s->windowTitle(), "BILL EDIT/ MODIFY");
    EXPECT_FALSE(s->txtkot->isEnabled());
    EXPECT_FALSE(s->TXTCOL_CH->isVisible());
    lookUp(s, "1");
    ASSERT_TRUE(s->hasBill());
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(s->txtkot->text(), "1");
    EXPECT_EQ(s->txtname->text(), "RAVI KUMAR");
    EXPECT_EQ(s->txtdisp->text(), "10");
    FlexGrid *g = s->grid->MF2;
    EXPECT_EQ(g->textMatrix(1, 1), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(g->textMatrix(2, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(g->textMatrix(3, 1), "NO");
    EXPECT_EQ(g->rows(), 105);
    EXPECT_EQ(g->cols(), 10);
    // 10 % of 350, not 10 rupees; the stored charge of 50 counts.
    EXPECT_EQ(s->lbldisamt->text(), "35.00");
    EXPECT_EQ(s->LBLDISTOT->text(), "365.00");

    // Add a test over the end row, delete the first line.
    g->setFocus();
    g->setCurrentCell(3, 1);
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(g->textMatrix(3, 1), "QUARTZ PROFILE");
    g->setCurrentCell(1, 1);
    pressF(g, 7);
    EXPECT_EQ(g->textMatrix(1, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(g->textMatrix(2, 1), "QUARTZ PROFILE");
    EXPECT_EQ(g->textMatrix(2, 3), "90");   // its CGS price
    // Two of the first test.
    g->setCurrentCell(1, 2);
    typeText(g, "2");
    pressEnter(s->grid->TEXT2);
    EXPECT_EQ(g->textMatrix(1, 4), "200");
    s->SUNCAL();
    EXPECT_EQ(s->LBLTOT->text(), "290.00");
    EXPECT_EQ(s->lbldisamt->text(), "29.00");

    responder.clear();
    s->Command6->click();   // PRINT PREVIEW
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    const auto sales = rowsOf("SALES", 1);
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(db::text(sales[0]["ITEM"]), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(db::text(sales[1]["ITEM"]), "QUARTZ PROFILE");
    EXPECT_EQ(sales[0]["QTY"].toInt(), 2);
    EXPECT_EQ(sales[0]["AMOUNT"].toInt(), 200);
    EXPECT_EQ(sales[0]["TOT_AMT"].toInt(), 290);
    for (const auto &row : sales) {   // entered by the logged-in user
        EXPECT_EQ(db::text(row["USER_NAME"]), "ADMIN");
        EXPECT_EQ(db::text(row["USER_PASS"]), "");
    }
    // The kept line keeps its unseen columns, the new line takes them from
    // the test list; the header columns without a box stay as stored.
    for (const char *c : {"DLINE", "TEST_HEADING", "TEST_GROUP", "TEST_GROUP_CODE", "DSH_DES", "TEST_PLACE"})
        EXPECT_EQ(sales[0][c], salesBefore[1][c]) << c;
    EXPECT_EQ(db::text(sales[1]["TEST_HEADING"]), "BIOCHEMISTRY");
    EXPECT_EQ(db::text(sales[1]["DSH_DES"]), "QZ");
    EXPECT_EQ(db::text(sales[1]["TEST_PLACE"]), "IN SIDE");
    for (const auto &row : sales)
        for (const char *c : {"DUHID", "DMBN", "D_COL_CH", "D_SALES_PER", "M_DT", "D_QR_IMG", "DREF",
                              "WT_NAME", "BILL_DT"})
            EXPECT_EQ(db::text(row[c]), db::text(salesBefore[0][c])) << c;
    EXPECT_EQ(db::text(sales[0]["DINV"]), "ESR,QZ,");   // the investigations follow the lines
    const auto dsale = rowsOf("DSALE", 1);
    ASSERT_EQ(dsale.size(), 1u);
    EXPECT_EQ(dsale[0]["GROSS"].toDouble(), 290);
    EXPECT_EQ(dumpOtherThan(dsale[0], dsaleBefore[0], {"GROSS", "NET_AMOUNT", "DUES", "amt_refund", "D_OUT_AMT",
                                                        "BILL_TIME", "D_TIME", "TIME"}),
              QStringList{});
    EXPECT_EQ(dump(2), otherBefore);

    ASSERT_EQ(rpt::printedPdfFiles().size(), 1);
    const QString bill = pdfText(rpt::printedPdfFiles()[0]);
    EXPECT_TRUE(bill.contains("QUARTZ PROFILE"));
    EXPECT_TRUE(bill.contains("ERYTHROCYTE SEDIMENTATION RATE"));
    EXPECT_FALSE(bill.contains("COMPLETE BLOOD COUNT"));
    // Clear of a printer's unprintable edge: nothing within half an inch of the page's left side.
    const auto words = pdfWords(rpt::printedPdfFiles()[0]);
    ASSERT_FALSE(words.empty());
    for (const PdfWord &w : words)
        EXPECT_GE(w.xMin, 36.0) << w.text.toStdString();

    // Cleared for the next bill; the bill reloads as saved.
    EXPECT_FALSE(s->hasBill());
    EXPECT_EQ(s->txtname->text(), "");
    lookUp(s, "1");
    ASSERT_TRUE(s->hasBill());
    EXPECT_TRUE(g->isEnabled());
    EXPECT_EQ(g->textMatrix(1, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    EXPECT_EQ(g->textMatrix(2, 1), "QUARTZ PROFILE");
    EXPECT_EQ(g->textMatrix(3, 1), "NO");
    EXPECT_EQ(s->txtdisp->text(), "10");
    EXPECT_EQ(s->lbldisamt->text(), "29.00");
    EXPECT_EQ(g->textMatrix(1, 2), "2");
}

// Look-ups and the check on leaving the reference box.
TEST_F(BillModifyScreen, LookUpsAndReferenceCheck)
{
    BillDraft first = newBill("O'BRIEN");
    ASSERT_EQ(SAVE(first).status, SaveStatus::Saved);
    BillDraft second = newBill("SECOND");
    ASSERT_EQ(SAVE(second).status, SaveStatus::Saved);
    const QStringList before = dump(1) + dump(2);
    FRMBILLE *s = open();
    const QString yesterday = QDate::currentDate().addDays(-1).toString("dd/MM/yyyy");
    struct Case {
        const char *what, *ref;
        QString date;
        QStringList messages;
        QString name;
    } cases[] = {
        {"a reference under another date", "1", yesterday, {"REF NO NOT FOUND"}, ""},
        {"a quote", "1' OR '1'='1", today(), {"REF NO NOT FOUND"}, ""},
        {"0 OR 1=1", "0 OR 1=1", today(), {"REF NO NOT FOUND"}, ""},
        {"a quote in the name", "1", today(), {}, "O'BRIEN"},
    };
    for (const Case &c : cases) {
        responder.clear();
        s->txtname->clear();
        lookUp(s, c.ref, c.date);
        EXPECT_EQ(responder.messages, c.messages) << c.what;
        EXPECT_EQ(s->txtname->text(), c.name) << c.what;
    }
    // Leaving the box with another bill's reference, then with none.
    responder.clear();
    s->TXTREF->setFocus();
    s->TXTREF->setText("2");
    s->txtname->setFocus(Qt::MouseFocusReason);   // the operator clicks away
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"});
    EXPECT_EQ(focused(), s->TXTREF);
    responder.clear();
    s->TXTREF->setText("");
    s->txtname->setFocus(Qt::MouseFocusReason);   // the operator clicks away
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"REF NO SHOULD NOT EMPTY"});
    EXPECT_EQ(focused(), s->TXTREF);
    EXPECT_EQ(dump(1) + dump(2), before);
}

// Bad boxes, an "END" test and a failing write change nothing or end only
// the lines; the reason is shown.
TEST_F(BillModifyScreen, RefusalsAndFailuresChangeNothing)
{
    BillDraft bill = newBill();
    ASSERT_EQ(SAVE(bill).status, SaveStatus::Saved);
    const QStringList before = dump(1);
    FRMBILLE *s = open();
    lookUp(s, "1");
    ASSERT_TRUE(s->hasBill());

    responder.clear();
    s->txtpay->setText("ABC");
    s->Command6->click();
    flushEvents();
    EXPECT_FALSE(responder.messages.isEmpty());
    EXPECT_EQ(dump(1), before);
    EXPECT_TRUE(s->hasBill());
    s->txtpay->setText("300");

    // A discount typed as letters, a bill date that is no date.
    const struct {
        QLineEdit *box;
        const char *text;
        const char *message;   // empty: any reason
    } bad[] = {
        {s->txtdisp, "1O", ""},
        {s->TXTRDT, "31/02/2024", "DATE IS NOT CORRECT"},
    };
    for (const auto &b : bad) {
        const QString was = b.box->text();
        b.box->setText(b.text);
        for (QPushButton *button : {s->Command3, s->Command6}) {
            responder.clear();
            button->click();
            flushEvents();
            ASSERT_EQ(responder.messages.size(), 1) << b.text;
            if (*b.message)
                EXPECT_EQ(responder.messages[0], b.message);
            EXPECT_EQ(dump(1), before) << b.text;
            EXPECT_TRUE(s->hasBill());
        }
        b.box->setText(was);
    }
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());

    ASSERT_TRUE(db::exec(db::File::Data, "CREATE TEMP TRIGGER refuse_dsale BEFORE INSERT ON DSALE "
                                         "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    responder.clear();
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("disk refused"));
    EXPECT_EQ(dump(1), before);
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());   // nothing stale printed
    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse_dsale"));

    // "END" ends the lines, never the save: the summary is written.
    s->grid->MF2->setTextMatrix(2, 1, "END");
    responder.clear();
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = 1"), 1);
    // PRINT leaves the bill on the screen, ready to be saved again.
    EXPECT_TRUE(s->hasBill());
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
}

// One bill at a time: a reference and date carried by two bills shows the
// newer bill alone; a bill of more than 103 lines loads whole and is saved
// back whole, its unseen columns kept.
TEST_F(BillModifyScreen, OneBillWholeAndAlone)
{
    BillDraft older = newBill("OLDER");
    ASSERT_EQ(SAVE(older).status, SaveStatus::Saved);
    BillDraft twin = newBill("TWIN");
    twin.lines.resize(1);
    twin.lines.push_back(line("", ""));
    twin.LBLTOT = "250.00";
    ASSERT_EQ(SAVE(twin).status, SaveStatus::Saved);
    // The same reference on the same day, as an earlier version let a bill
    // take it.
    for (const char *table : {"SALES", "DSALE"})
        ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET DREF = '1' WHERE BILL_NO = 2").arg(table)));
    ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = '1'"), 3);
    FRMBILLE *s = open();
    lookUp(s, "1");
    EXPECT_EQ(s->txtkot->text(), "2");
    EXPECT_EQ(s->txtname->text(), "TWIN");
    EXPECT_EQ(s->grid->MF2->textMatrix(1, 1), "COMPLETE BLOOD COUNT");
    EXPECT_EQ(s->grid->MF2->textMatrix(2, 1), "NO");
    EXPECT_EQ(s->grid->MF2->textMatrix(3, 1), "");
    EXPECT_EQ(s->LBLTOT->text(), "250.00");

    BillDraft d = newBill("LONG");
    d.TXTREF = "5";
    d.lines.clear();
    for (int i = 1; i <= 110; ++i) {
        BillLine l = line(QStringLiteral("TEST %1").arg(i), "10", QStringLiteral("T%1").arg(i));
        l[COL_DLINE] = QString::number(i);
        d.lines.push_back(l);
    }
    d.LBLTOT = "1100.00";
    d.txtdisp = "0";
    d.LBLDISTOT = "1150.00";
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);
    const qint64 bill = d.savedBillNo;
    const QStringList others = dump(1) + dump(2);
    lookUp(s, "5");
    ASSERT_TRUE(s->hasBill());
    FlexGrid *g = s->grid->MF2;
    ASSERT_GE(g->rows(), 112);
    EXPECT_EQ(g->textMatrix(110, 1), "TEST 110");
    EXPECT_EQ(g->textMatrix(111, 1), "NO");
    EXPECT_EQ(s->LBLTOT->text(), "1100.00");
    responder.clear();
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ?", {bill}), 110);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE BILL_NO = ? AND DLINE = SL AND DSH_DES = 'T' || SL", {bill}),
              110);
    EXPECT_EQ(dump(1) + dump(2), others);
}

} // namespace

namespace {

// A bill made with R. MEHTA (cut 20 %) whose doctor is corrected on modify to
// A. K. SHARMA (cut 10 %): every line carries the new doctor's cut, a line
// marked with F12 (at billing or now) keeps its mark, and a line added after
// the change takes the same cut; one doctor and one cut are stored.
TEST_F(BillModifyScreen, CorrectedDoctorTakesTheLinesWithHisCut)
{
    for (const auto &[name, cut] : {std::pair{"R. MEHTA", 20}, std::pair{"A. K. SHARMA", 10}})
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?, 'Dr.', ?)",
                             {name, cut}));
    BillDraft d = newBill("MOHAN");
    d.TXTINV = "Dr. R. MEHTA";
    d.lines[0][COL_DRCP] = "20";
    d.lines[1] = line("LIPID PROFILE", "300", "LIP");
    d.lines[1][COL_DRCP] = "20";
    d.lines[2][COL_DRCP] = "1";   // marked with F12 at billing
    d.LBLTOT = "650.00";
    d.txtdisp = "0";
    d.txtpay = "0";
    applyMoney(d, false);
    ASSERT_EQ(SAVE(d).status, SaveStatus::Saved);

    FRMBILLE *s = open();
    lookUp(s, "1");
    ASSERT_TRUE(s->hasBill());
    FlexGrid *g = s->grid->MF2;
    ASSERT_EQ(g->textMatrix(3, 1), "ERYTHROCYTE SEDIMENTATION RATE");
    // F12 marks the second line now.
    g->setFocus();
    g->setCurrentCell(2, 1);
    pressF(g, 12);
    ASSERT_EQ(g->textMatrix(2, 9), "1");

    // The doctor box retyped: A. K. SHARMA taken from the list.
    s->TXTINV->setFocus();
    typeText(s->TXTINV, "sharma");
    pressEnter(s->TXTINV);
    flushEvents();
    EXPECT_EQ(s->TXTINV->text(), "Dr. A. K. SHARMA");
    EXPECT_EQ(g->textMatrix(1, 9), "10");
    EXPECT_EQ(g->textMatrix(2, 9), "1");
    EXPECT_EQ(g->textMatrix(3, 9), "1");

    // A test added after the change.
    ASSERT_EQ(g->textMatrix(4, 1), "NO");
    g->setFocus();
    g->setCurrentCell(4, 1);
    typeText(g, "q");
    typeText(s->grid->TEXT2, "uartz");
    pressEnter(s->grid->TEXT2);
    ASSERT_EQ(g->textMatrix(4, 1), "QUARTZ PROFILE");
    EXPECT_EQ(g->textMatrix(4, 9), "10");

    responder.clear();
    s->Command6->click();   // PRINT PREVIEW
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(storedRows("SELECT ITEM, DR_NAME, CPER FROM SALES WHERE BILL_NO = 1 ORDER BY SL"),
              (QStringList{"COMPLETE BLOOD COUNT|Dr. A. K. SHARMA|10", "LIPID PROFILE|Dr. A. K. SHARMA|1",
                           "ERYTHROCYTE SEDIMENTATION RATE|Dr. A. K. SHARMA|1", "QUARTZ PROFILE|Dr. A. K. SHARMA|10"}));
}

} // namespace

namespace {

// A test added on bill modify takes the price of the bill's own list, as
// bill edit takes it on the same bill: GENERAL, CGS and LAB bills.
TEST_F(BillModifyScreen, AddedTestIsPricedFromTheBillsList)
{
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE BNMK SET PRICE = 100, PRICE_CGS = 80, PRICE_LAB = 60 "
                                         "WHERE TEST_NAME = 'HAEMOGLOBIN'"));
    const struct {
        const char *list, *price;
    } bills[] = {{"GENERAL", "100"}, {"CGS", "80"}, {"LAB", "60"}};
    for (const auto &b : bills) {
        SCOPED_TRACE(b.list);
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        BillDraft d = newBill("GITA");
        d.TXTSAMP = b.list;
        d.lines.assign(20, line("", ""));
        d.lines[0] = line("COMPLETE BLOOD COUNT", "250", "CBC");
        d.LBLTOT = "250.00";
        d.txtdisp = "0";
        d.TXTCOL_CH = "0";
        d.txtpay = "0";
        d.OUT_AMT = 0;
        applyMoney(d, false);
        const SaveResult saved = SAVE(d);
        ASSERT_EQ(saved.status, SaveStatus::Saved);
        const QString sql = QStringLiteral("SELECT ITEM, RATE, AMOUNT, DSAMP FROM SALES WHERE BILL_NO = %1 ORDER BY SL")
                                .arg(saved.billNo);
        const QStringList expected{QStringLiteral("COMPLETE BLOOD COUNT|250|250|%1").arg(b.list),
                                   QStringLiteral("HAEMOGLOBIN|%1|%1|%2").arg(b.price, b.list)};

        // Bill modify: HAEMOGLOBIN typed over the end-of-tests row.
        FRMBILLE *s = open();
        lookUp(s, saved.refNo);
        ASSERT_TRUE(s->hasBill());
        FlexGrid *g = s->grid->MF2;
        ASSERT_EQ(g->textMatrix(2, 1), "NO");
        g->setFocus();
        g->setCurrentCell(2, 1);
        typeTest(s, "haemoglobin");
        ASSERT_EQ(g->textMatrix(2, 1), "HAEMOGLOBIN");
        EXPECT_EQ(g->textMatrix(2, 3), b.price);
        responder.clear();
        s->Command6->click();   // PRINT PREVIEW
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedRows(sql), expected);
        s->closeScreen();
        flushEvents();

        // Bill edit on the same bill, HAEMOGLOBIN taken off and added again.
        setSetting("D_EDFM", 1);
        FRMBILLed *e = openScreen<FRMBILLed>();
        e->TXTREF->setFocus();
        e->TXTREF->setText(saved.refNo);
        pressEnter(e->TXTREF);
        flushEvents();
        ASSERT_TRUE(e->hasBill());
        g = e->grid->MF2;
        ASSERT_EQ(g->textMatrix(2, 1), "HAEMOGLOBIN");
        g->setFocus();
        g->setCurrentCell(2, 1);
        pressF(g, 7);
        ASSERT_EQ(g->textMatrix(2, 1), "");
        typeTest(e, "haemoglobin");
        ASSERT_EQ(g->textMatrix(2, 1), "HAEMOGLOBIN");
        EXPECT_EQ(g->textMatrix(2, 3), b.price);
        responder.clear();
        responder.answer({false});   // PRINT BILL: No
        e->Command3->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedRows(sql), expected);
        e->closeScreen();
        flushEvents();
    }
}

} // namespace
