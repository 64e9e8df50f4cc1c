// A visit is its bill: when the desk gives a stored bill another reference or
// number (the new-bill screen's bill kept after a failed print, bill modify,
// bill edit), its saved results, descriptive and histopathology reports,
// notes and collections go with it, and the reference it gave up carries
// nothing of that patient to the next one billed under it.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "results/result_entry.h"
#include "sales/sales_workbooks.h"
#include "support/bill_by_keys.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"
#include "textreports/descriptive_report.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_report.h"
#include "textreports/report_list_data.h"

using namespace billing;

namespace {

// What a report screen says of a visit whose bill moved since it was loaded.
const QString VISIT_MOVED_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                 "DATE) OR DELETED: NOTHING IS SAVED. LOAD THE VISIT AGAIN";

class VisitFollowsBill : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        addHistopathDepartment();
        ASSERT_TRUE(addListTest({"HISTOPATH", "HP01", 1000, 900, 800, "950", "1", "Single", 950, 2,
                                 "HISTOPATHOLOGY", "HIS", "4", "HP", "IN SIDE"}));
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        TwoCounters::TearDown();
    }

    static inline const KeyedBill MEENA{"Mrs. ", "MEENA RAO", "35", "Yrs./F", {}, {}, "GENERAL",
                                        {"HAEMOGLOBIN", "FNAC", "HISTOPATH"}};

    // MEENA RAO typed on the new-bill screen; PRINT finds no printer: the
    // bill is saved and stays on the screen.
    FRMBILL *meenaKept()
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typePatient(s, MEENA);
        typeTests(s, MEENA.tests);
        printBy([s] { s->Command3->click(); }, false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
        return s;
    }

    // What the bench and the desk saved on the visit of `ref`: Hb 12.5 on
    // REPORT (with the visit's notes), an FNAC and a histopathology report,
    // and 30.25 collected.
    void saveVisitRows(const QString &ref)
    {
        FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
        r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "12.5");
        ASSERT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
        r->closeScreen();
        flushEvents();
        const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
        ASSERT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? AND TEST_V = '12.5'",
                        {ref.toLongLong(), billNo}),
                  1);

        textreports::DescReport d;
        d.refNo = ref;
        d.recDate = today();
        d.name = "MEENA RAO";
        d.age = "35";
        d.testName = "FNAC";
        d.lines = {{"IMPRESSION", "BENIGN CYST", "", "", "", ""}};
        QString why;
        ASSERT_EQ(textreports::SAVEP(d, &why), textreports::DescSaved::Saved) << why.toStdString();

        textreports::HistReport h;
        h.refNo = ref;
        h.recDate = today();
        h.name = "MEENA RAO";
        h.specimen = "BREAST LUMP";
        h.testName = "HISTOPATH";
        h.narratives[0] = "LUMP FOR 2 MONTHS";
        ASSERT_EQ(textreports::SAVEP(h, QTime::currentTime(), &why), textreports::SaveOutcome::Saved)
            << why.toStdString();

        collectElsewhere(billNo, 30.25, 0);
    }

    // The visit's rows found under a reference and a bill number, one text
    // per kind.
    static QStringList visitRows(const QString &ref, qint64 billNo)
    {
        const qint64 n = ref.toLongLong();
        return {
            QStringLiteral("results %1").arg(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? "
                                                   "AND TEST_V = '12.5'",
                                                   {n, billNo})),
            QStringLiteral("descriptive %1")
                .arg(count("SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ? AND PAD = 'FNAC'", {n})),
            QStringLiteral("histopathology %1")
                .arg(count("SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND PAD = 'HISTOPATH'", {n})),
            QStringLiteral("notes %1")
                .arg(count("SELECT COUNT(*) FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?", {ref, billNo})),
            QStringLiteral("collections %1")
                .arg(count("SELECT COUNT(*) FROM RECEIVE WHERE DREF = ? AND DREC_NO = ?", {ref, billNo})),
        };
    }
    // Anything of the visit left under the old reference or the old number.
    static int leftBehind(const QString &ref, qint64 billNo)
    {
        const qint64 n = ref.toLongLong();
        return count("SELECT (SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? OR BILL_NO = ?) + "
                     "(SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ?) + (SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ?) "
                     "+ (SELECT COUNT(*) FROM DNOTE_PER WHERE DREF = ? OR BILL_NO = ?) + "
                     "(SELECT COUNT(*) FROM RECEIVE WHERE DREF = ? OR DREC_NO = ?)",
                     {n, billNo, n, n, ref, billNo, ref, billNo});
    }

    // A new reference typed over the one shown, and the box left by Tab.
    static void typeNewReference(BillScreen *s, const QString &ref)
    {
        s->TXTREF->setFocus();
        s->TXTREF->selectAll();
        typeText(s->TXTREF, ref);
        pressKey(s->TXTREF, Qt::Key_Tab);
        flushEvents();
    }

    // The desk gives bill `ref` the reference `newRef` on bill modify, and saves it.
    void giveReferenceOnModify(const QString &ref, const QString &newRef)
    {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, today());
        ASSERT_TRUE(m->hasBill());
        typeNewReference(m, newRef);
        printBy([m] { m->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        m->closeScreen();
        flushEvents();
    }

    // The next patient billed under `ref` on the new-bill screen.
    void billSecondPatientUnder(const QString &ref)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typePatient(s, {"Mr. ", "SECOND PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {}});
        typeNewReference(s, ref);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        typeTests(s, MEENA.tests);
        printBy([s] { s->Command3->click(); }, true);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND NAME = 'SECOND PATIENT'", {ref}), 1);
    }

    // Every report screen and the report list on the second patient's visit
    // under `ref`: his own header, nothing of MEENA RAO.
    void expectNothingOfMeenaUnder(const QString &ref)
    {
        FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
        EXPECT_EQ(r->txtname->text(), "SECOND PATIENT");
        EXPECT_EQ(r->txtmr->text(), "Mr. ");
        EXPECT_EQ(r->txtage->text(), "40");
        EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3).trimmed(), "");
        r->closeScreen();
        flushEvents();

        pv().CUR_TEST_NAME = "FNAC";
        FRMGN *d = openScreen<FRMGN>();
        typeVisitReference(d, ref);
        EXPECT_EQ(d->txtname->text(), "SECOND PATIENT");
        for (int row = 1; row < d->MF3->rows(); ++row)
            EXPECT_NE(d->MF3->textMatrix(row, 2), "BENIGN CYST") << row;
        d->closeScreen();
        flushEvents();

        QString error;
        EXPECT_FALSE(textreports::loadHistReport(ref.toLongLong(), QDate::currentDate(), "HISTOPATH", &error));
        EXPECT_FALSE(textreports::loadDescReport(ref.toLongLong(), "FNAC", QDate::currentDate(), &error));
        const textreports::ListFill listed = textreports::fillReportList(textreports::ListKey::Reference, ref);
        for (const textreports::ListRow &row : listed.rows)
            EXPECT_NE(row.cells[3].trimmed(), "MEENA RAO");
    }

    QTemporaryDir m_books;
    QStringList opened;
};

// On each road that saves a stored bill again, a new reference, a new number
// or both: every row of the visit is found under the bill as it now stands
// and nothing under what it gave up; REPORT on the new reference shows the
// saved result; a patient billed next under the given-up reference starts
// with nothing of hers.
TEST_F(VisitFollowsBill, EveryRowOfTheVisitGoesWhereItsBillGoes)
{
    struct Case {
        const char *road;
        const char *newRef;      // empty: kept
        const char *newNumber;   // empty: kept
    };
    const Case cases[] = {
        // New references and numbers below those given since, so that none
        // is the next one proposed.
        {"kept", "50", ""},
        {"kept", "", "90"},
        {"kept", "49", "89"},
        {"modify", "48", ""},
        {"edit", "", "88"},
    };
    firstBill("FIRST PATIENT");   // bill 1, reference 1: MEENA's are never the first
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.road) + " ref " + c.newRef + " number " + c.newNumber);
        responder.clear();
        BillScreen *s = nullptr;
        QString ref;
        qint64 billNo = 0;
        if (QLatin1String(c.road) == QLatin1String("kept")) {
            s = meenaKept();
            ref = s->TXTREF->text();
            billNo = s->txtkot->text().toLongLong();
            saveVisitRows(ref);
            // The collection made meanwhile is told, and the bill shown as stored.
            printBy([s] { s->Command3->click(); }, false);
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].startsWith("WHAT WAS COLLECTED ON THIS BILL CHANGED"))
                << responder.messages[0].toStdString();
        } else {
            ref = billByKeys(responder, MEENA);
            billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
            saveVisitRows(ref);
            if (QLatin1String(c.road) == QLatin1String("modify")) {
                auto *m = openScreen<FRMBILLE>();
                findBill(m, ref, today());
                s = m;
            } else {
                s = openOnBill<FRMBILLed>(ref);
            }
            ASSERT_TRUE(static_cast<FRMBILLed *>(s)->hasBill());
        }
        const QString newRef = *c.newRef ? QString(c.newRef) : ref;
        const qint64 newNo = *c.newNumber ? QString(c.newNumber).toLongLong() : billNo;
        responder.clear();
        if (*c.newNumber)
            typeBillNumber(s, c.newNumber);
        if (*c.newRef)
            typeNewReference(s, c.newRef);
        printBy([s] { s->Command3->click(); }, true);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND DREF = ? AND NAME = 'MEENA RAO'",
                        {newNo, newRef}),
                  1);

        EXPECT_EQ(visitRows(newRef, newNo),
                  (QStringList{"results 1", "descriptive 1", "histopathology 1", "notes 1", "collections 1"}));
        if (newRef != ref)
            EXPECT_EQ(leftBehind(ref, -1), 0);
        if (newNo != billNo)
            EXPECT_EQ(leftBehind("-1", billNo), 0);

        FRMRP *r = loadVisitByRef(responder, newRef, QDate::currentDate());
        EXPECT_EQ(r->txtname->text(), "MEENA RAO");
        EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");
        r->closeScreen();
        flushEvents();

        if (newRef != ref) {
            billSecondPatientUnder(ref);
            expectNothingOfMeenaUnder(ref);
        }
    }
}

// A report left under a reference by an earlier version (its bill given
// another reference or deleted then) holds the reference that day: the desk
// is told, and a bill of this screen is not refused its own reference by its
// own report.
TEST_F(VisitFollowsBill, AReportLeftUnderAReferenceHoldsIt)
{
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                         "VALUES (5, ?, 'OLD PATIENT', 'FNAC', 1, 'OLD FINDING')",
                         {db::isoDate(QDate::currentDate())}));
    FRMBILL *s = openScreen<FRMBILL>();
    typePatient(s, {"Mr. ", "NEW PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {}});
    responder.clear();
    typeNewReference(s, "5");
    EXPECT_EQ(responder.messages, QStringList{"REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"});
    EXPECT_EQ(focused(), s->TXTREF);
    // However the box is left: PRINT clicked with the reference typed.
    typeTests(s, {"HAEMOGLOBIN"});
    s->TXTREF->setText("5");
    responder.clear();
    printBy([s] { s->Command3->click(); }, true);
    EXPECT_EQ(responder.messages, QStringList{"REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = '5'"), 0);
    s->closeScreen();
    flushEvents();

    // The reference proposed gives way to the next free one when a report
    // holds it.
    s = openScreen<FRMBILL>();
    const QString proposed = s->TXTREF->text();
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                         "VALUES (?, ?, 'OLD PATIENT', 'HISTOPATH', 1, 'OLD LINE')",
                         {proposed.toLongLong(), db::isoDate(QDate::currentDate())}));
    typePatient(s, {"Mr. ", "NEXT PATIENT", "41", "Yrs./M", {}, {}, "GENERAL", {}});
    typeTests(s, {"HAEMOGLOBIN"});
    responder.clear();
    printBy([s] { s->Command3->click(); }, true);
    const QString next = QString::number(proposed.toLongLong() + 1);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].endsWith(", REF NO " + next)) << responder.messages[0].toStdString();
    EXPECT_EQ(storedRows("SELECT DREF FROM DSALE WHERE NAME = 'NEXT PATIENT'"),
              QStringList{next});
    s->closeScreen();
    flushEvents();

    // The kept bill's own FNAC report, saved on its reference.
    FRMBILL *k = meenaKept();
    const QString ref = k->TXTREF->text();
    textreports::DescReport d;
    d.refNo = ref;
    d.recDate = today();
    d.name = "MEENA RAO";
    d.testName = "FNAC";
    d.lines = {{"IMPRESSION", "BENIGN CYST", "", "", "", ""}};
    QString why;
    ASSERT_EQ(textreports::SAVEP(d, &why), textreports::DescSaved::Saved) << why.toStdString();
    responder.clear();
    typeNewReference(k, ref);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Bill modify refuses a reference a report holds.
    printBy([k] { k->Command3->click(); }, true);
    auto *m = openScreen<FRMBILLE>();
    findBill(m, ref, today());
    ASSERT_TRUE(m->hasBill());
    responder.clear();
    typeNewReference(m, "5");
    EXPECT_EQ(responder.messages, QStringList{"REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"});
    EXPECT_EQ(focused(), m->TXTREF);
    responder.clear();
    printBy([m] { m->Command3->click(); }, true);
    EXPECT_EQ(responder.messages, QStringList{"REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = '5'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ? AND P_NAME = 'MEENA RAO'", {ref.toLongLong()}), 1);
}

// Results an earlier version left under a reference whose bill it moved
// elsewhere are that bill's: the next patient billed under the reference
// sees nothing of them on REPORT, and his own result, saved, is what his
// visit shows again.
TEST_F(VisitFollowsBill, ResultsLeftUnderAGivenUpReferenceAreNotTheNextPatients)
{
    firstBill("FIRST PATIENT");
    const QString ref = billByKeys(responder, MEENA);
    saveVisitRows(ref);
    const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
    // Only the bill was moved; its text reports an earlier version left are
    // not the case here.
    for (const char *sql : {"UPDATE SALES SET DREF = '60' WHERE BILL_NO = ?",
                            "UPDATE DSALE SET DREF = '60' WHERE BILL_NO = ?"})
        ASSERT_TRUE(db::exec(db::File::Data, sql, {billNo}));
    for (const char *sql : {"DELETE FROM PERG_DT", "DELETE FROM PERH_DT"})
        ASSERT_TRUE(db::exec(db::File::Data, sql));
    billSecondPatientUnder(ref);
    expectNothingOfMeenaUnder(ref);

    FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
    r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "9.1");
    ASSERT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
    r->closeScreen();
    flushEvents();
    r = loadVisitByRef(responder, ref, QDate::currentDate());
    EXPECT_EQ(r->txtname->text(), "SECOND PATIENT");
    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "9.1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = ? AND TEST_V = '12.5'", {billNo}), 1);
}

// REPORT holds a visit while the desk gives its bill another reference, or
// another counter deletes it: the bench's save is refused and stores nothing
// under the reference given up; loaded again under its new reference, the
// visit saves.
TEST_F(VisitFollowsBill, ResultsOfAVisitWhoseBillMovedMeanwhileAreRefused)
{
    const QString ref = billByKeys(responder, MEENA);
    const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
    FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
    r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "12.5");

    giveReferenceOnModify(ref, "48");

    responder.clear();
    EXPECT_FALSE(r->saveForPrint(false));
    EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = ?", {billNo}), 0);

    // Back on REPORT, the visit loaded again under its new reference.
    ASSERT_EQ(openScreen<FRMRP>(), r);
    ::typeReference(r, "48");
    ASSERT_TRUE(r->visit.loaded());
    r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "12.5");
    responder.clear();
    EXPECT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 48 AND BILL_NO = ? AND TEST_V = '12.5'", {billNo}),
              1);

    // Deleted on another counter meanwhile.
    {
        OtherConnection o = other();
        ASSERT_TRUE(o.exec("DELETE FROM SALES WHERE DREF = '48'"));
    }
    responder.clear();
    EXPECT_FALSE(r->saveForPrint(false));
    EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
}

// The descriptive and histopathology screens hold the visit while the desk
// gives its bill another reference: their SAVE and PRINT are refused, and
// nothing is filed or printed under the reference given up.
TEST_F(VisitFollowsBill, TextReportsOfAVisitWhoseBillMovedMeanwhileAreRefused)
{
    const QString ref = billByKeys(responder, MEENA);
    pv().CUR_TEST_NAME = "FNAC";
    FRMGN *d = openScreen<FRMGN>();
    typeVisitReference(d, ref);
    ASSERT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
    typeCell(d->MF3, 1, 2, "BENIGN CYST");
    pv().CUR_TEST_NAME = "HISTOPATH";
    FRMHIST *h = openScreen<FRMHIST>();
    typeVisitReference(h, ref);
    ASSERT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
    enterHistopathologyHeader(h, "BREAST LUMP");
    h->Text1->setFocus();
    h->Text1->selectAll();
    typeText(h->Text1, "Lump for 2 months");

    giveReferenceOnModify(ref, "48");

    const int printed = int(rpt::printedPdfFiles().size());
    const std::pair<Screen *, QPushButton *> presses[] = {
        {d, d->Command2}, {d, d->Command1}, {h, h->Command2}, {h, h->Command1}};   // SAVE, PRINT
    for (const auto &[screen, button] : presses) {
        SCOPED_TRACE(screen->objectName().toStdString() + " " + button->text().toStdString());
        present(screen);
        responder.clear();
        button->setFocus();
        pressEnter(button);
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERG_DT"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERH_DT"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TEMPH_DT"), 0);
    EXPECT_EQ(int(rpt::printedPdfFiles().size()), printed);
}

// The sale workbooks name a collection by its bill's reference as it
// stands now, also one stored under the reference its bill had before.
TEST_F(VisitFollowsBill, WorkbooksNameACollectionByItsBillsReferenceNow)
{
    firstBill("FIRST PATIENT");
    const QString ref = billByKeys(responder, MEENA);
    const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
    collectElsewhere(billNo, 30.25, 0);
    giveReferenceOnModify(ref, "41");
    // A collection an earlier version left under the reference its bill gave up.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO RECEIVE (DREC_NO, DREF, REC_DT, BL_DT, NAME, DUES_RECE) "
                                         "VALUES (?, ?, ?, ?, 'MEENA RAO', 10)",
                         {billNo, ref, db::isoDate(QDate::currentDate()), db::isoDate(QDate::currentDate())}));
    billSecondPatientUnder(ref);

    for (const bool itemWise : {false, true}) {
        opened.clear();
        ASSERT_TRUE(itemWise ? sales::BILL_ITEM_EXCEL(today(), today(), "", "")
                             : sales::BILL_WISE_EXCEL(today(), today(), ""));
        ASSERT_EQ(opened.size(), 1);
        const XlsxSheet sheet = readXlsx(opened.last());
        const int title = rowOf(sheet, 3, "DUES COLLECTION FROM " + today() + " TO " + today());
        ASSERT_GT(title, 0) << itemWise;
        QStringList collections;
        for (int r = title + 2; !sheet.text(cellRef(r, 1)).isEmpty(); ++r)
            collections << sheet.text(cellRef(r, 2)) + "|" + sheet.text(cellRef(r, 4)) + "|"
                               + sheet.text(cellRef(r, 9));
        EXPECT_EQ(collections, (QStringList{"41|MEENA RAO|30.25", "41|MEENA RAO|10"})) << itemWise;
    }
}

} // namespace
