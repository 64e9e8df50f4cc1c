// A visit is its bill: when the desk gives a stored bill another reference,
// number or day (the new-bill screen's bill kept after a failed print, bill
// modify, bill edit), its saved results, descriptive and histopathology
// reports, notes and collections go with it, and the reference it gave up
// carries nothing of that patient to the next one billed under it.
#include "support/text_report_saves.h"
#include "support/visit_counters.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "dues/record_purge.h"
#include "results/result_entry.h"
#include "sales/sales_workbooks.h"
#include "common/printers.h"
#include "layouts/report_preview.h"
#include "support/bill_by_keys.h"
#include "support/print_dialog.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"
#include "textreports/descriptive_report.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_report.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list_data.h"

using namespace billing;

namespace {

// What a report screen says of a visit whose bill moved since it was loaded.
const QString VISIT_MOVED_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                 "DATE) OR DELETED: NOTHING IS SAVED. LOAD THE VISIT AGAIN";
const QString VISIT_MOVED_PRINT_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                       "DATE) OR DELETED: NOTHING IS PRINTED. LOAD THE VISIT AGAIN";

class VisitFollowsBill : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        VisitCounters::TearDown();
    }

    static inline const KeyedBill MEENA{"Mrs. ", "MEENA RAO", "35", "Yrs./F", {}, {}, "GENERAL",
                                        {"HAEMOGLOBIN", "FNAC", "HISTOPATH"}};

    // MEENA RAO typed on the new-bill screen (with the tests of `bill`);
    // PRINT finds no printer: the bill is saved and stays on the screen.
    FRMBILL *meenaKept(const KeyedBill &bill = MEENA)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typePatient(s, bill);
        typeTests(s, bill.tests);
        printBy([s] { s->Command3->click(); }, false);
        EXPECT_EQ(responder.messages, QStringList{"NO PRINTER IS INSTALLED"});
        return s;
    }

    // What the bench and the desk saved on the visit of `ref`: Hb 12.5 on
    // REPORT (with the visit's notes), an FNAC and a histopathology report,
    // 30.25 collected, and 5 an earlier version kept as an older collection.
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
        ASSERT_EQ(saveDescAsTyped(d, &why), textreports::DescSaved::Saved) << why.toStdString();

        textreports::HistReport h;
        h.refNo = ref;
        h.recDate = today();
        h.name = "MEENA RAO";
        h.specimen = "BREAST LUMP";
        h.testName = "HISTOPATH";
        h.narratives[0] = "LUMP FOR 2 MONTHS";
        ASSERT_EQ(saveHistAsTyped(h, QTime::currentTime(), &why), textreports::SaveOutcome::Saved)
            << why.toStdString();

        collectElsewhere(billNo, 30.25, 0);
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DUES_REC (BILL_NO, BILL_DT, NAME, PAYMENT, DREF) "
                                             "VALUES (?, ?, 'MEENA RAO', 5, ?)",
                             {billNo, db::isoDate(QDate::currentDate()), ref}));
    }

    // The visit's rows found under a reference, a bill number and a day, one
    // text per kind.
    static QStringList visitRows(const QString &ref, qint64 billNo, const QDate &day)
    {
        const qint64 n = ref.toLongLong();
        const QString d = db::isoDate(day);
        return {
            QStringLiteral("results %1").arg(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? "
                                                   "AND REC_DT = ? AND TEST_V = '12.5'",
                                                   {n, billNo, d})),
            QStringLiteral("descriptive %1")
                .arg(count("SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = 'FNAC'", {n, d})),
            QStringLiteral("histopathology %1")
                .arg(count("SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND REC_DT = ? AND PAD = 'HISTOPATH'",
                           {n, d})),
            QStringLiteral("notes %1")
                .arg(count("SELECT COUNT(*) FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?", {ref, billNo})),
            QStringLiteral("collections %1")
                .arg(count("SELECT COUNT(*) FROM RECEIVE WHERE DREF = ? AND DREC_NO = ? AND BL_DT = ?",
                           {ref, billNo, d})),
            QStringLiteral("older collections %1")
                .arg(count("SELECT COUNT(*) FROM DUES_REC WHERE DREF = ? AND BILL_NO = ? AND BILL_DT = ?",
                           {ref, billNo, d})),
        };
    }
    static inline const QStringList ALL_VISIT_ROWS{"results 1",  "descriptive 1", "histopathology 1",
                                                   "notes 1",    "collections 1", "older collections 1"};
    // Anything of the visit left under the old reference or the old number.
    static int leftBehind(const QString &ref, qint64 billNo)
    {
        const qint64 n = ref.toLongLong();
        return count("SELECT (SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? OR BILL_NO = ?) + "
                     "(SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ?) + (SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ?) "
                     "+ (SELECT COUNT(*) FROM DNOTE_PER WHERE DREF = ? OR BILL_NO = ?) + "
                     "(SELECT COUNT(*) FROM RECEIVE WHERE DREF = ? OR DREC_NO = ?) + "
                     "(SELECT COUNT(*) FROM DUES_REC WHERE DREF = ? OR BILL_NO = ?)",
                     {n, billNo, n, n, ref, billNo, ref, billNo, ref, billNo});
    }
    // Anything of the visit of reference `ref` and bill `billNo` left on `day`.
    static int leftOnDay(const QString &ref, qint64 billNo, const QDate &day)
    {
        const qint64 n = ref.toLongLong();
        const QString d = db::isoDate(day);
        return count("SELECT (SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND REC_DT = ?) + "
                     "(SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ? AND REC_DT = ?) + "
                     "(SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND REC_DT = ?) + "
                     "(SELECT COUNT(*) FROM RECEIVE WHERE DREC_NO = ? AND BL_DT = ?) + "
                     "(SELECT COUNT(*) FROM DUES_REC WHERE BILL_NO = ? AND BILL_DT = ?)",
                     {n, d, n, d, n, d, billNo, d, billNo, d});
    }

    // The descriptive and histopathology screens on the visit of `ref` and
    // `day`: MEENA RAO's FNAC and histopathology reports as saved.
    void expectTextReportsOf(const QString &ref, const QDate &day)
    {
        pv().CUR_TEST_NAME = "FNAC";
        FRMGN *d = openScreen<FRMGN>();
        d->TXTRDT->setText(day.toString("dd/MM/yyyy"));
        typeVisitReference(d, ref);
        EXPECT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        EXPECT_EQ(d->MF3->textMatrix(1, 2), "BENIGN CYST");
        d->closeScreen();
        flushEvents();

        pv().CUR_TEST_NAME = "HISTOPATH";
        FRMHIST *h = openScreen<FRMHIST>();
        h->TXTRDT->setText(day.toString("dd/MM/yyyy"));
        typeVisitReference(h, ref);
        EXPECT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        EXPECT_EQ(h->TXTSPECI->text(), "BREAST LUMP");
        EXPECT_EQ(h->Text1->text(), "LUMP FOR 2 MONTHS");
        h->closeScreen();
        flushEvents();
    }

    // The desk gives bill `ref` of `day` (today when none) the reference
    // `newRef` (kept when empty) and the day `newDay` (kept when none) on
    // bill modify, and saves it.
    void giveReferenceOnModify(const QString &ref, const QString &newRef, const QDate &day = QDate(),
                               const QDate &newDay = QDate())
    {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, day.isValid() ? day.toString("dd/MM/yyyy") : today());
        ASSERT_TRUE(m->hasBill());
        if (newDay.isValid())
            typeNewDay(m, newDay);
        if (!newRef.isEmpty())
            typeNewReference(m, newRef);
        printBy([m] { m->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        m->closeScreen();
        flushEvents();
    }

    // `b` billed by keys on the new-bill screen under reference `ref` of
    // `day`; its bill number.
    qint64 billOn(const KeyedBill &b, const QDate &day, const QString &ref)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        typeNewDay(s, day);
        typeNewReference(s, ref);
        typePatient(s, b);
        typeTests(s, b.tests);
        responder.clear();
        responder.answer({false});   // PRINT BILL: No
        s->Command3->click();
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        return count("SELECT BILL_NO FROM DSALE WHERE DREF = ? AND BILL_DT = ? AND NAME = ?",
                     {ref, db::isoDate(day), b.name});
    }

    // Hb `value` saved on REPORT for the visit of `ref` and `day`.
    void saveHb(const QString &ref, const QDate &day, const QString &value)
    {
        FRMRP *r = loadVisitByRef(responder, ref, day);
        r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, value);
        ASSERT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
        r->closeScreen();
        flushEvents();
    }

    // An FNAC report of `name` saved under `ref`, dated `day`, finding `finding`.
    static void saveFnac(const QString &ref, const QDate &day, const QString &name, const QString &finding)
    {
        textreports::DescReport d;
        d.refNo = ref;
        d.recDate = day.toString("dd/MM/yyyy");
        d.name = name;
        d.testName = "FNAC";
        d.lines = {{"IMPRESSION", finding, "", "", "", ""}};
        QString why;
        ASSERT_EQ(saveDescAsTyped(d, &why), textreports::DescSaved::Saved) << why.toStdString();
    }

    // MEENA RAO's FNAC finding and histopathology history typed on the
    // descriptive and histopathology screens, her visit `ref` loaded on each.
    void typeMeenasReports(const QString &ref, FRMGN **d, FRMHIST **h)
    {
        pv().CUR_TEST_NAME = "FNAC";
        *d = openScreen<FRMGN>();
        typeVisitReference(*d, ref);
        ASSERT_EQ((*d)->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        typeCell((*d)->MF3, 1, 2, "BENIGN CYST");
        pv().CUR_TEST_NAME = "HISTOPATH";
        *h = openScreen<FRMHIST>();
        typeVisitReference(*h, ref);
        ASSERT_EQ((*h)->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
        enterHistopathologyHeader(*h, "BREAST LUMP");
        (*h)->Text1->setFocus();
        (*h)->Text1->selectAll();
        typeText((*h)->Text1, "Lump for 2 months");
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
    // under `ref`: his own header, nothing of MEENA RAO (but what is hers on
    // `herDay`, when her bill kept the reference on another day).
    void expectNothingOfMeenaUnder(const QString &ref, const QDate &herDay = QDate())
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
            if (!herDay.isValid() || row.date != herDay)
                EXPECT_NE(row.cells[3].trimmed(), "MEENA RAO") << row.date.toString().toStdString();
    }

    QTemporaryDir m_books;
    QStringList opened;
};

// On each road that saves a stored bill again, a new reference, a new
// number, a new day or some of them: every row of the visit is found under
// the bill as it now stands and nothing under what it gave up; REPORT and the
// text-report screens on the new reference and day show the saved values; a
// patient billed next under the given-up reference starts with nothing of
// hers; a purge of the day a bill left leaves its visit whole.
TEST_F(VisitFollowsBill, EveryRowOfTheVisitGoesWhereItsBillGoes)
{
    struct Case {
        const char *road;
        const char *newRef;      // empty: kept
        const char *newNumber;   // empty: kept
        int dayShift;            // days from today's bill date; 0: kept
    };
    // Bill edit finds a bill by its reference: a reference typed there looks
    // another bill up, so that screen gives a new number or day only.
    const Case cases[] = {
        // New references and numbers below those given since, so that none
        // is the next one proposed.
        {"kept", "50", "", 0},
        {"kept", "", "90", 0},
        {"kept", "49", "89", 0},
        {"modify", "48", "", 0},
        {"edit", "", "88", 0},
        {"kept", "", "", -1},
        {"kept", "47", "", -1},
        {"modify", "", "", -1},
        {"modify", "46", "", -1},
        {"edit", "", "", -1},
        {"edit", "", "87", -1},
    };
    struct Moved {
        QString ref;
        qint64 billNo;
        QDate day;
    };
    std::vector<Moved> redated;
    const QDate billedOn = QDate::currentDate();   // the day every bill here is made
    firstBill("FIRST PATIENT");   // bill 1, reference 1: MEENA's are never the first
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.road) + " ref " + c.newRef + " number " + c.newNumber + " day "
                     + std::to_string(c.dayShift));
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
        const QDate newDay = billedOn.addDays(c.dayShift);
        responder.clear();
        if (*c.newNumber)
            typeBillNumber(s, c.newNumber);
        if (c.dayShift != 0)
            typeNewDay(s, newDay);
        if (*c.newRef)
            typeNewReference(s, c.newRef);
        printBy([s] { s->Command3->click(); }, true);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND DREF = ? AND BILL_DT = ? AND "
                        "NAME = 'MEENA RAO'",
                        {newNo, newRef, db::isoDate(newDay)}),
                  1);

        EXPECT_EQ(visitRows(newRef, newNo, newDay), ALL_VISIT_ROWS);
        if (newRef != ref)
            EXPECT_EQ(leftBehind(ref, -1), 0);
        if (newNo != billNo)
            EXPECT_EQ(leftBehind("-1", billNo), 0);
        if (newDay != billedOn) {
            EXPECT_EQ(leftOnDay(ref, newNo, billedOn), 0);
            redated.push_back({newRef, newNo, newDay});
        }

        FRMRP *r = loadVisitByRef(responder, newRef, newDay);
        EXPECT_EQ(r->txtname->text(), "MEENA RAO");
        EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");
        r->closeScreen();
        flushEvents();
        expectTextReportsOf(newRef, newDay);

        if (newRef != ref || newDay != billedOn) {
            billSecondPatientUnder(ref);
            expectNothingOfMeenaUnder(ref, newRef == ref ? newDay : QDate());
        }
    }

    // The records of the day the bills left are purged: the visits now of
    // another day keep everything, their collections among them.
    ASSERT_FALSE(redated.empty());
    const dues::PurgeResult purged = dues::purgeRecords(billedOn, billedOn);
    ASSERT_TRUE(purged.ok) << purged.error.toStdString();
    for (const Moved &m : redated) {
        SCOPED_TRACE("ref " + m.ref.toStdString() + " bill " + std::to_string(m.billNo));
        EXPECT_EQ(visitRows(m.ref, m.billNo, m.day), ALL_VISIT_ROWS);
    }
}

// The text reports that go with a bill given another reference are those of
// its window: of its tests, dated from its day on, until a later bill under
// the same reference carries the test. Under reference 7: OTHER PATIENT
// billed three days ago (his Hb and FNAC that day), MEENA RAO two days ago
// (her Hb that day, her FNAC the day after), NEXT PATIENT today (his FNAC
// today). MEENA's bill given reference 45 takes her result and her FNAC;
// his and the next patient's stay under 7 with their own bill numbers.
TEST_F(VisitFollowsBill, AMovedBillTakesTheReportsOfItsWindowOnly)
{
    const QDate today = QDate::currentDate();
    const QDate otherDay = today.addDays(-3), herDay = today.addDays(-2), herReportDay = today.addDays(-1);
    const qint64 otherBill = billOn({"Mr. ", "OTHER PATIENT", "50", "Yrs./M", {}, {}, "GENERAL",
                                     {"HAEMOGLOBIN", "FNAC"}},
                                    otherDay, "7");
    const qint64 herBill = billOn(MEENA, herDay, "7");
    const qint64 nextBill = billOn({"Mr. ", "NEXT PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {"FNAC"}}, today, "7");
    ASSERT_GT(otherBill, 0);
    ASSERT_GT(herBill, 0);
    ASSERT_GT(nextBill, 0);
    saveHb("7", otherDay, "9.1");
    saveFnac("7", otherDay, "OTHER PATIENT", "OTHER FINDING");
    saveHb("7", herDay, "12.5");
    saveFnac("7", herReportDay, "MEENA RAO", "BENIGN CYST");
    saveFnac("7", today, "NEXT PATIENT", "NEXT FINDING");

    giveReferenceOnModify("7", "45", herDay);

    const QString fnacs = "SELECT REF_NO, REC_DT, P_NAME, TEST_V FROM PERG_DT WHERE PAD = 'FNAC' ORDER BY REC_DT";
    EXPECT_EQ(storedRows(fnacs),
              (QStringList{"7|" + db::isoDate(otherDay) + "|OTHER PATIENT|OTHER FINDING",
                           "45|" + db::isoDate(herReportDay) + "|MEENA RAO|BENIGN CYST",
                           "7|" + db::isoDate(today) + "|NEXT PATIENT|NEXT FINDING"}));
    const QString results = "SELECT REF_NO, REC_DT, BILL_NO, TEST_V FROM PER_DT WHERE TEST_V IN ('9.1', '12.5') "
                            "ORDER BY REC_DT";
    EXPECT_EQ(storedRows(results),
              (QStringList{QStringLiteral("7|%1|%2|9.1").arg(db::isoDate(otherDay)).arg(otherBill),
                           QStringLiteral("45|%1|%2|12.5").arg(db::isoDate(herDay)).arg(herBill)}));

    // On the screens: each visit with its own values.
    FRMRP *r = loadVisitByRef(responder, "7", otherDay);
    EXPECT_EQ(r->txtname->text(), "OTHER PATIENT");
    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "9.1");
    r->closeScreen();
    flushEvents();
    const struct {
        const char *ref;
        QDate day;
        const char *name, *finding;
    } visits[] = {
        {"45", herReportDay, "MEENA RAO", "BENIGN CYST"},
        {"7", today, "NEXT PATIENT", "NEXT FINDING"},
        {"7", otherDay, "OTHER PATIENT", "OTHER FINDING"},
    };
    for (const auto &v : visits) {
        SCOPED_TRACE(v.name);
        pv().CUR_TEST_NAME = "FNAC";
        FRMGN *d = openScreen<FRMGN>();
        d->TXTRDT->setText(v.day.toString("dd/MM/yyyy"));
        typeVisitReference(d, v.ref);
        EXPECT_EQ(d->txtname->text(), v.name) << responder.messages.join('|').toStdString();
        EXPECT_EQ(d->MF3->textMatrix(1, 2), v.finding);
        d->closeScreen();
        flushEvents();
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
    saveFnac(ref, QDate::currentDate(), "MEENA RAO", "BENIGN CYST");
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
    m->closeScreen();
    k->closeScreen();
    flushEvents();

    // A day alone given to a stored bill: a reference another bill or
    // another visit's report holds on that day refuses it, whether the box is
    // left or PRINT pressed; its own reports (one of its day, one dated the
    // new day, after its own) and a report of another day do not hold it. A
    // report of a later bill under the reference is that bill's, and one of
    // the new day of a test her bill lacks another visit's. Her own report of
    // the new day stays hers when a later bill carries its test after that
    // day. A new bill is not refused a reference whose report is of another
    // day.
    enum Holder {
        OtherBill,
        LeftReport,
        OwnReport,
        OwnReportOfTheNewDay,
        LaterBillsReport,
        ReportOfATestItLacks,
        ReportOfAnotherDay,
        OwnReportOfTheNewDayBeforeALaterBill
    };
    const char *holderNames[] = {"another bill",
                                 "a report left",
                                 "its own report",
                                 "its own report of the new day",
                                 "a later bill's report",
                                 "a report of the new day of a test it lacks",
                                 "a report of another day",
                                 "its own report of the new day, a later bill of its test after that day"};
    const struct {
        const char *road;   // kept, modify, edit; new: a bill typed afresh today
        Holder holder;
        bool refused;
        const char *lacks = nullptr;   // a test of MEENA's her bill goes without: the report's test
    } cases[] = {
        {"edit", OtherBill, true},
        {"modify", OtherBill, true},
        {"kept", OtherBill, true},
        {"edit", LeftReport, true},
        {"modify", LeftReport, true},
        {"kept", LeftReport, true},
        {"edit", OwnReport, false},
        {"modify", OwnReport, false},
        {"kept", OwnReport, false},
        {"modify", OwnReportOfTheNewDay, false},
        {"kept", OwnReportOfTheNewDay, false},
        {"modify", LaterBillsReport, true},
        {"modify", ReportOfATestItLacks, true, "FNAC"},
        {"kept", ReportOfATestItLacks, true, "HISTOPATH"},
        {"edit", ReportOfATestItLacks, true, "HISTOPATH"},
        {"modify", ReportOfAnotherDay, false},
        {"new", ReportOfAnotherDay, false},
        {"modify", OwnReportOfTheNewDayBeforeALaterBill, false},
    };
    const QDate billedOn = QDate::currentDate();
    // The reports left above hold today's references no longer.
    for (const char *sql : {"DELETE FROM PERG_DT WHERE P_NAME = 'OLD PATIENT'",
                            "DELETE FROM PERH_DT WHERE P_NAME = 'OLD PATIENT'"})
        ASSERT_TRUE(db::exec(db::File::Data, sql));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(std::string(c.road) + ", held by " + holderNames[c.holder]);
        const bool isNew = QLatin1String(c.road) == QLatin1String("new");
        // Each case its own day, apart from the others'; after the bill's
        // day where a report of its window is to be there.
        const bool later = c.holder == OwnReportOfTheNewDay || c.holder == LaterBillsReport
                           || c.holder == ReportOfATestItLacks || c.holder == OwnReportOfTheNewDayBeforeALaterBill;
        const QDate target = isNew ? billedOn : billedOn.addDays((later ? 1 : -1) * (10 + 2 * int(i)));
        responder.clear();
        KeyedBill her = MEENA;
        if (c.lacks)
            her.tests.removeAll(QString::fromLatin1(c.lacks));
        BillScreen *b = nullptr;
        QString held;
        if (QLatin1String(c.road) == QLatin1String("kept")) {
            b = meenaKept(her);
            held = b->TXTREF->text();
        } else if (isNew) {
            held = QString::number(60 + i);
        } else {
            held = billByKeys(responder, her);
        }
        const QString targetIso = db::isoDate(target);
        switch (c.holder) {
        case OtherBill: {
            BillDraft other = newBill("OTHER PATIENT");
            other.TXTRDT = target.toString("dd/MM/yyyy");
            other.TXTREF = held;
            ASSERT_EQ(billing::SAVE(other).status, SaveStatus::Saved);
            break;
        }
        case LeftReport:
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                                 "VALUES (?, ?, 'OLD PATIENT', 'FNAC', 1, 'OLD FINDING')",
                                 {held.toLongLong(), targetIso}));
            break;
        case OwnReport:
            saveFnac(held, billedOn, "MEENA RAO", "BENIGN CYST");
            break;
        case OwnReportOfTheNewDay:
            saveFnac(held, target, "MEENA RAO", "BENIGN CYST");
            break;
        case LaterBillsReport:
            ASSERT_GT(billOn({"Mr. ", "LATER PATIENT", "30", "Yrs./M", {}, {}, "GENERAL", {"FNAC"}},
                             target.addDays(-1), held),
                      0);
            saveFnac(held, target, "LATER PATIENT", "LATER FINDING");
            break;
        case ReportOfATestItLacks:
            ASSERT_TRUE(db::exec(db::File::Data,
                                 QStringLiteral("INSERT INTO %1 (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                                "VALUES (?, ?, 'OTHER PATIENT', ?, 1, 'OTHER FINDING')")
                                     .arg(QLatin1String(c.lacks) == QLatin1String("FNAC") ? "PERG_DT" : "PERH_DT"),
                                 {held.toLongLong(), targetIso, QString::fromLatin1(c.lacks)}));
            break;
        case ReportOfAnotherDay:
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                                 "VALUES (?, ?, 'OLD PATIENT', 'FNAC', 1, 'OLD FINDING')",
                                 {held.toLongLong(), db::isoDate(target.addDays(-1))}));
            break;
        case OwnReportOfTheNewDayBeforeALaterBill:
            saveFnac(held, target, "MEENA RAO", "BENIGN CYST");
            ASSERT_GT(billOn({"Mr. ", "LATER PATIENT", "30", "Yrs./M", {}, {}, "GENERAL", {"FNAC"}},
                             target.addDays(1), held),
                      0);
            break;
        }
        if (isNew) {
            FRMBILL *n = openScreen<FRMBILL>();
            typePatient(n, {"Mr. ", "NEW PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {}});
            b = n;
        } else if (QLatin1String(c.road) == QLatin1String("modify")) {
            auto *mo = openScreen<FRMBILLE>();
            findBill(mo, held, today());
            b = mo;
        } else if (QLatin1String(c.road) == QLatin1String("edit")) {
            b = openOnBill<FRMBILLed>(held);
        }
        if (!isNew)
            typeNewDay(b, target);
        const QStringList told = c.refused ? QStringList{REF_NO_TAKEN} : QStringList{};
        // The reference box left by Tab (bill edit looks a bill up there instead).
        if (QLatin1String(c.road) != QLatin1String("edit")) {
            responder.clear();
            if (isNew) {
                typeNewReference(b, held);
            } else {
                ASSERT_EQ(focused(), b->TXTREF);
                pressKey(b->TXTREF, Qt::Key_Tab);
                flushEvents();
            }
            EXPECT_EQ(responder.messages, told);
        }
        if (isNew)
            typeTests(b, {"HAEMOGLOBIN"});
        printBy([b] { b->Command3->click(); }, true);
        EXPECT_EQ(responder.messages, told);
        b->closeScreen();
        flushEvents();
        const QString who = isNew ? "NEW PATIENT" : "MEENA RAO";
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND BILL_DT = ? AND NAME = ?",
                        {held, targetIso, who}),
                  c.refused ? 0 : 1);
        if (c.refused)
            EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND BILL_DT = ? AND NAME = ?",
                            {held, db::isoDate(billedOn), who}),
                      1);
    }
}

// PRINT clicked while the cursor is still in the reference box, on a new
// bill and on a bill kept after a failed print, under a reference another
// bill holds on the bill's day: the refusal is told once.
TEST_F(VisitFollowsBill, PrintClickedFromAHeldReferenceTellsItOnce)
{
    const QDate day = QDate::currentDate().addDays(-3);
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept bill" : "new bill");
        responder.clear();
        FRMBILL *b = kept ? meenaKept() : openScreen<FRMBILL>();
        if (!kept) {
            typePatient(b, MEENA);
            typeTests(b, MEENA.tests);
        }
        const QString held = kept ? b->TXTREF->text() : QStringLiteral("70");
        BillDraft other = newBill("OTHER PATIENT");
        other.TXTRDT = day.toString("dd/MM/yyyy");
        other.TXTREF = held;
        ASSERT_EQ(billing::SAVE(other).status, SaveStatus::Saved);
        typeNewDay(b, day);
        if (!kept) {
            b->TXTREF->setFocus();
            b->TXTREF->selectAll();
            typeText(b->TXTREF, held);
        }
        ASSERT_EQ(focused(), b->TXTREF);
        printBy(
            [b] {
                b->Command3->setFocus(Qt::MouseFocusReason);   // the click's press
                b->Command3->click();
            },
            true);
        EXPECT_EQ(responder.messages, QStringList{REF_NO_TAKEN});
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_DT = ? AND NAME = 'MEENA RAO'", {db::isoDate(day)}), 0);
        b->closeScreen();
        flushEvents();
    }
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

// REPORT holds a visit while the desk gives its bill another reference or
// another day, or another counter deletes it: the bench's save is refused
// and stores nothing under the reference or day given up; loaded again under
// its new reference and day, the visit saves.
TEST_F(VisitFollowsBill, ResultsOfAVisitWhoseBillMovedMeanwhileAreRefused)
{
    const QDate today = QDate::currentDate();
    const struct {
        const char *newRef;   // empty: kept
        int dayShift;         // 0: kept
    } cases[] = {{"48", 0}, {"", -1}};
    QString ref;
    qint64 billNo = 0;
    FRMRP *r = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("ref ") + c.newRef + " day " + std::to_string(c.dayShift));
        ref = billByKeys(responder, MEENA);
        billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
        r = loadVisitByRef(responder, ref, today);
        r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "12.5");

        const QDate newDay = today.addDays(c.dayShift);
        giveReferenceOnModify(ref, c.newRef, today, c.dayShift ? newDay : QDate());
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND BILL_DT = ?", {billNo, db::isoDate(newDay)}),
                  1);

        responder.clear();
        EXPECT_FALSE(r->saveForPrint(false));
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
        EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = ?", {billNo}), 0);

        // Back on REPORT, the visit loaded again under its new reference and day.
        ref = *c.newRef ? QString(c.newRef) : ref;
        ASSERT_EQ(openScreen<FRMRP>(), r);
        r->TXTRDT->setDate(newDay);
        ::typeReference(r, ref);
        ASSERT_TRUE(r->visit.loaded());
        r->MF3->setTextMatrix(resultRow(r->MF3, "NHB"), 3, "12.5");
        responder.clear();
        EXPECT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND REC_DT = ? AND BILL_NO = ? AND "
                        "TEST_V = '12.5'",
                        {ref.toLongLong(), db::isoDate(newDay), billNo}),
                  1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = ? AND REC_DT <> ?", {billNo, db::isoDate(newDay)}),
                  0);
    }

    // Deleted on another counter meanwhile.
    {
        OtherConnection o = other();
        QSqlQuery q(o.db());
        q.prepare("DELETE FROM SALES WHERE BILL_NO = ?");
        q.addBindValue(billNo);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    responder.clear();
    EXPECT_FALSE(r->saveForPrint(false));
    EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
}

// The descriptive and histopathology screens hold the visit while the desk
// gives its bill another reference, or deletes it and bills the next patient
// under its number and reference: their SAVE and PRINT are refused, and
// nothing is filed or printed under the reference given up or on his visit;
// each refusal says so in the words of the act refused. A bill given another
// reference is followed there: the refusal says where, and the screen holds
// the visit there with what was typed.
TEST_F(VisitFollowsBill, TextReportsOfAVisitWhoseBillMovedMeanwhileAreRefused)
{
    enum class Change { Reference, DeletedAndBilledAgain };
    for (const Change change : {Change::Reference, Change::DeletedAndBilledAgain}) {
        SCOPED_TRACE(change == Change::Reference ? "reference 48" : "deleted, the next patient under her number");
        responder.clear();
        const QString ref = billByKeys(responder, MEENA);
        const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ? AND NAME = 'MEENA RAO'", {ref});
        FRMGN *d = nullptr;
        FRMHIST *h = nullptr;
        ASSERT_NO_FATAL_FAILURE(typeMeenasReports(ref, &d, &h));

        if (change == Change::Reference) {
            giveReferenceOnModify(ref, "48");
        } else {
            {
                OtherConnection o = other();
                for (const char *sql : {"DELETE FROM SALES WHERE BILL_NO = ?", "DELETE FROM DSALE WHERE BILL_NO = ?"}) {
                    QSqlQuery q(o.db());
                    q.prepare(sql);
                    q.addBindValue(billNo);
                    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
                }
            }
            billSecondPatientUnder(ref);
            ASSERT_EQ(count("SELECT BILL_NO FROM DSALE WHERE DREF = ? AND NAME = 'SECOND PATIENT'", {ref}), billNo);
        }

        const int printed = int(rpt::printedPdfFiles().size());
        // SAVE and PRINT by the key that presses each (Enter on the
        // histopathology PRINT only goes on to SAVE).
        const struct {
            Screen *screen;
            QPushButton *button;
            int key;
            const QString &told;
        } presses[] = {{d, d->Command2, Qt::Key_Return, VISIT_MOVED_TOLD},
                       {d, d->Command1, Qt::Key_Return, VISIT_MOVED_PRINT_TOLD},
                       {h, h->Command2, Qt::Key_Return, VISIT_MOVED_TOLD},
                       {h, h->Command1, Qt::Key_Space, VISIT_MOVED_PRINT_TOLD}};
        for (const auto &[screen, button, key, told] : presses) {
            SCOPED_TRACE(screen->objectName().toStdString() + " " + button->text().toStdString());
            // Followed to its new reference, each screen's first act only is refused.
            const bool followed = change == Change::Reference;
            if (followed && button->text() != "PRINT")
                continue;
            present(screen);
            responder.clear();
            button->setFocus();
            pressKey(button, key);
            flushEvents();
            if (followed) {
                ASSERT_EQ(responder.messages.size(), 1);
                EXPECT_TRUE(responder.messages.front().startsWith(told + ". THIS VISIT NOW STANDS UNDER REF NO 48 OF "))
                    << responder.messages.front().toStdString();
                EXPECT_EQ(screen->findChild<QLineEdit *>("TXTREF")->text(), "48");
            } else {
                EXPECT_EQ(responder.messages, QStringList{told});
            }
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM PERG_DT"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM PERH_DT"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TEMPH_DT"), 0);
        EXPECT_EQ(int(rpt::printedPdfFiles().size()), printed);
        closeScreens();
        flushEvents();
    }
}

// Their PRINT PREVIEW opened while the bill stood: Print in the preview
// prints while it stands, and once the desk gave the bill another reference,
// cancelled it, or corrected the patient's name on another counter, it
// prints nothing and says why.
TEST_F(VisitFollowsBill, TextReportPreviewsPrintOnlyWhileTheVisitsBillStands)
{
    const struct {
        const char *name;
        bool cancel;
        const char *told;
        const char *newName = nullptr;   // the name corrected on another counter
    } changes[] = {
        {"another reference", false,
         "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR DATE) OR DELETED: NOTHING IS "
         "PRINTED. LOAD THE VISIT AGAIN"},
        {"cancelled", true, "THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"},
        {"the name corrected", false,
         "THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED (THE PATIENT NOW: Mrs. MEENA RANI 35 Yrs./F): "
         "NOTHING IS PRINTED. THE SCREEN NOW SHOWS THE BILL AS IT STANDS, WHAT WAS TYPED FOR ITS TESTS KEPT",
         "MEENA RANI"},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        responder.clear();
        const QString ref = billByKeys(responder, MEENA);
        FRMGN *d = nullptr;
        FRMHIST *h = nullptr;
        ASSERT_NO_FATAL_FAILURE(typeMeenasReports(ref, &d, &h));

        const QString pdfFolder = rpt::printToPdfFolder();
        rpt::setPrintToPdfFolder(QString());   // the previews stay open
        std::vector<QPointer<rpt::ReportPreview>> previews;
        for (const auto &[screen, button] :
             {std::pair<Screen *, QPushButton *>{d, d->Command6}, {h, h->Command6}}) {
            present(screen);
            responder.clear();
            button->setFocus();
            pressEnter(button);
            flushEvents();
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            previews.emplace_back(qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow()));
            ASSERT_TRUE(previews.back());
        }
        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        for (const auto &preview : previews) {
            present(preview.data());
            const PrintDialogAnswer printing([&](int n) { return out.filePath(QString("standing-%1.pdf").arg(n)); });
            responder.clear();
            preview->findChild<QPushButton *>("PRINT")->click();
            flushEvents();
            EXPECT_EQ(printing.dialogs(), 1);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        }

        if (change.cancel) {
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE DREF = ?", {ref}));
        } else if (change.newName) {
            OtherConnection desk = other();
            for (const char *sql :
                 {"UPDATE SALES SET WT_NAME = ? WHERE DREF = ?", "UPDATE DSALE SET NAME = ? WHERE DREF = ?"}) {
                QSqlQuery q(desk.db());
                q.prepare(sql);
                q.addBindValue(change.newName);
                q.addBindValue(ref);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
        } else {
            giveReferenceOnModify(ref, "48");
        }
        for (const auto &preview : previews) {
            present(preview.data());
            const NoModalDialog noDialog;
            responder.clear();
            preview->findChild<QPushButton *>("PRINT")->click();
            flushEvents();
            EXPECT_TRUE(noDialog.opened.isEmpty());
            EXPECT_EQ(responder.messages, QStringList{change.told});
            preview->close();
        }
        // Their screens show the patient as the bill now names her.
        if (change.newName) {
            EXPECT_EQ(d->txtname->text(), change.newName);
            EXPECT_EQ(h->txtname->text(), change.newName);
        }
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
        rpt::setPrintToPdfFolder(pdfFolder);
        closeScreens();
        flushEvents();
    }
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
