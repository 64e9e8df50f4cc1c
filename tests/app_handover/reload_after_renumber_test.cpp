// A text-report screen holds a visit while the desk gives its bill a new
// number (reference and day kept) or a new day: the save is refused with "LOAD THE VISIT
// AGAIN", and leaving the same reference again, as told, takes the bill as
// it stands now, keeps the report typed and lets it be saved.
#include "support/visit_counters.h"

#include "billing/bill_modify.h"
#include "support/bill_by_keys.h"
#include "layouts/output.h"
#include "support/previews.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString VISIT_MOVED_TOLD = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR "
                                 "DATE) OR DELETED: NOTHING IS SAVED. LOAD THE VISIT AGAIN";

// Each screen: its test, the table of its reports, the report typed, and
// the new number and the new reference the desk gives her bill (below those
// given since, so that none is the next one proposed).
const struct Case {
    const char *screen, *test, *table, *typed, *newNumber, *newRef;
} CASES[] = {
    {"descriptive", "FNAC", "PERG_DT", "BENIGN CYST", "88", "48"},
    {"histopathology", "HISTOPATH", "PERH_DT", "Lump for 2 months", "87", "47"},
};

class ReloadAfterRenumber : public VisitCounters {
protected:
    // What a test holds of the screen open on her visit.
    struct OnScreen {
        QString ref;   // her reference
        Screen *screen = nullptr;
        QLineEdit *refBox = nullptr, *name = nullptr;
        QPushButton *save = nullptr;
        std::function<QString()> typed;    // the report typed, as the screen shows it
        std::function<qint64()> billNo;    // the bill of the visit it holds
        QLineEdit *doctor = nullptr;
        QPushButton *print = nullptr;
    };

    // Mrs. MEENA RAO billed HAEMOGLOBIN and the test of `c` at the desk (with
    // `doctor` picked, when one is given), her visit loaded on the screen of
    // `c` and the report of `c` typed.
    void meenaTyped(const Case &c, OnScreen *on, const QString &doctor = {})
    {
        const bool hist = QString(c.screen) == "histopathology";
        const QString ref = billByKeys(responder, {.title = "Mrs. ", .name = "MEENA RAO", .age = "35", .unit = "Yrs./F",
                                      .tests = {"HAEMOGLOBIN", c.test}, .doctor = doctor});
        if (hist)
            ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND T_CODE = 950", {ref}), 1);
        responder.clear();
        if (hist) {
            FRMHIST *h = openAndLoad<FRMHIST>(c.test, ref);
            ASSERT_EQ(h->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            enterHistopathologyHeader(h, "BREAST LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, c.typed);
            *on = {ref, h, h->TXTREF, h->txtname, h->Command2, [h] { return h->Text1->text(); },
                   [h] { return h->currentReport().billNo; }, h->TXTDR, h->Command1};
        } else {
            FRMGN *d = openAndLoad<FRMGN>(c.test, ref);
            ASSERT_EQ(d->txtname->text(), "MEENA RAO") << responder.messages.join('|').toStdString();
            typeCell(d->MF3, 1, 2, c.typed);
            *on = {ref, d, d->TXTREF, d->txtname, d->Command2, [d] { return d->MF3->textMatrix(1, 2); },
                   [d] { return d->currentReport().billNo; }, d->TXTDR, d->Command1};
        }
    }

    // Enter on `w` with the focus: SAVE pressed, or the reference box left.
    static void enterOn(QWidget *w)
    {
        w->setFocus();
        pressEnter(w);
        flushEvents();
    }

    // SAVE by Enter refused: the visit's bill moved, nothing stored.
    void saveRefused(const Case &c, const OnScreen &on)
    {
        responder.clear();
        enterOn(on.save);
        EXPECT_EQ(responder.messages, QStringList{VISIT_MOVED_TOLD});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);
    }

    // The desk gives bill `ref` the number `number` on bill edit.
    void renumberOnBillEdit(const QString &ref, const QString &number)
    {
        auto *e = openOnBill<FRMBILLed>(ref);
        typeBillNumber(e, number);
        printBy([e] { e->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        e->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE BILL_NO = ? AND DREF = ?", {number.toLongLong(), ref}), 1);
    }

    // The desk gives bill `ref` the reference `newRef` on bill modify, and
    // bills Mr. SECOND PATIENT under `ref` for `tests`.
    void referenceGivenToAnotherPatient(const QString &ref, const QString &newRef, const QStringList &tests)
    {
        ASSERT_NO_FATAL_FAILURE(onBillModify(ref, [&newRef](FRMBILLE *m) { typeNewReference(m, newRef); }));
        FRMBILL *s = openScreen<FRMBILL>();
        typePatient(s, {"Mr. ", "SECOND PATIENT", "40", "Yrs./M", {}, {}, "GENERAL", {}});
        typeNewReference(s, ref);
        typeTests(s, tests);
        printBy([s] { s->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        s->closeScreen();
        flushEvents();
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND NAME = 'SECOND PATIENT'", {ref}), 1);
    }
};

} // namespace

TEST_F(ReloadAfterRenumber, SameReferenceLeftAgainTakesTheNewNumberAndKeepsTheReport)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.screen);
        OnScreen on;
        ASSERT_NO_FATAL_FAILURE(meenaTyped(c, &on));

        renumberOnBillEdit(on.ref, c.newNumber);

        present(on.screen);
        saveRefused(c, on);

        // As told: the reference box left again on the same reference.
        responder.clear();
        enterOn(on.refBox);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(on.typed(), c.typed);
        EXPECT_EQ(on.billNo(), QString(c.newNumber).toLongLong());
        enterOn(on.save);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND PAD = ? "
                                       "AND P_NAME = 'MEENA RAO' AND TEST_V = ?")
                            .arg(c.table),
                        {on.ref.toLongLong(), db::isoDate(QDate::currentDate()), c.test, c.typed}),
                  1);
        on.screen->closeScreen();
        flushEvents();
    }
}

// The visit's reference given to another patient meanwhile: leaving the old
// reference again takes nothing of the other patient; it is told where the
// visit went, and the screen holds it there with the report typed, which
// saves there.
TEST_F(ReloadAfterRenumber, OldReferenceLeftAgainNeverTakesAnotherPatientsBill)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.screen);
        OnScreen on;
        ASSERT_NO_FATAL_FAILURE(meenaTyped(c, &on));
        ASSERT_EQ(on.name->text(), "MEENA RAO") << responder.messages.join('|').toStdString();

        referenceGivenToAnotherPatient(on.ref, c.newRef, {"HAEMOGLOBIN", c.test});

        present(on.screen);
        responder.clear();
        enterOn(on.refBox);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages.front().startsWith(results::BILL_CHANGED_START + ". THIS VISIT NOW STANDS "
                                                          "UNDER REF NO " + c.newRef + " OF "))
            << responder.messages.front().toStdString();
        EXPECT_EQ(on.refBox->text(), c.newRef);
        EXPECT_EQ(on.name->text(), "MEENA RAO");
        EXPECT_EQ(on.typed(), c.typed);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);

        // Her new reference: her visit, the report typed saved under it.
        responder.clear();
        on.refBox->setFocus();
        on.refBox->clear();
        typeText(on.refBox, c.newRef);
        pressEnter(on.refBox);
        flushEvents();
        EXPECT_EQ(on.name->text(), "MEENA RAO");
        EXPECT_EQ(on.typed(), c.typed);
        enterOn(on.save);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND P_NAME = 'MEENA RAO' "
                                       "AND TEST_V = ?")
                            .arg(c.table),
                        {QString(c.newRef).toLongLong(), c.typed}),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(c.table),
                        {on.ref.toLongLong()}),
                  0);
        on.screen->closeScreen();
        flushEvents();
    }
}

// The desk gives her bill the day before: leaving the reference again is
// told so, holds the visit on its new day with the report typed, and hands
// it on with that day, so a screen opened next never looks for her under
// today's reference.
TEST_F(ReloadAfterRenumber, ReDatedBillLeftAgainIsHandedOnWithItsNewDay)
{
    const QDate today = QDate::currentDate(), yesterday = today.addDays(-1);
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.screen);
        OnScreen on;
        ASSERT_NO_FATAL_FAILURE(meenaTyped(c, &on));
        ASSERT_EQ(pv().PICK_REF_DT, today);

        ASSERT_NO_FATAL_FAILURE(onBillModify(on.ref, [&](FRMBILLE *m) { typeNewDay(m, yesterday); }));
        ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {on.ref, db::isoDate(yesterday)}),
                  1);

        present(on.screen);
        responder.clear();
        enterOn(on.refBox);
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages.front().startsWith(results::BILL_CHANGED_START + ". THIS VISIT NOW STANDS "
                                                          "UNDER REF NO " + on.ref + " OF " +
                                                          yesterday.toString("dd/MM/yyyy")))
            << responder.messages.front().toStdString();
        EXPECT_EQ(on.typed(), c.typed);
        EXPECT_EQ(pv().PICK_REF_NO, on.ref);
        EXPECT_EQ(pv().PICK_REF_DT, yesterday);
        responder.clear();
        on.screen->closeScreen();
        flushEvents();
    }
}

// Her bill corrected on bill modify (doctor, name or age) while her report,
// typed and saved, stays on the screen: leaving the reference again takes the
// bill's header as it stands, as the load of any visit does, and keeps the
// report typed; walked by Enter through the header and the doctor list, the
// save stores and the page prints the bill's header.
TEST_F(ReloadAfterRenumber, HeldVisitLeftAgainTakesTheBillsHeaderAsItStands)
{
    const QString SHARMA = "Dr. A. K. SHARMA", BRAO = "Dr. B. RAO";
    const struct Correction {
        const char *what;
        QLineEdit *FRMBILLE::*box;   // the box retyped on bill modify (none: nothing changed)
        const char *typed;
        QString doctor, name, age;   // the bill's header after it
    } corrections[] = {
        {"doctor corrected", &FRMBILLE::TXTINV, "b. rao", BRAO, "MEENA RAO", "35"},
        {"name corrected", &FRMBILLE::txtname, "MEENA R. IYER", SHARMA, "MEENA R. IYER", "35"},
        {"age corrected", &FRMBILLE::txtage, "53", SHARMA, "MEENA RAO", "53"},
        {"nothing changed", nullptr, "", SHARMA, "MEENA RAO", "35"},
    };
    setSetting("D_PRINT_MOD", "D");
    for (const Case &c : CASES) {
        const bool hist = QString(c.screen) == "histopathology";
        for (const Correction &k : corrections) {
            SCOPED_TRACE(std::string(c.screen) + ", " + k.what);
            for (const char *table : {"DNMK", "PERG_DT", "PERH_DT"})
                ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
            for (const char *doctor : {"A. K. SHARMA", "B. RAO"})
                ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES (?, 'Dr.', 10)",
                                     {doctor}));
            OnScreen on;
            ASSERT_NO_FATAL_FAILURE(meenaTyped(c, &on, "sharma"));
            ASSERT_EQ(on.doctor->text(), SHARMA);
            enterOn(on.save);
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND DR_NAME = ?").arg(c.table),
                            {on.ref.toLongLong(), SHARMA}),
                      count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)));

            if (k.box) {
                ASSERT_NO_FATAL_FAILURE(onBillModify(on.ref, [&k](FRMBILLE *m) {
                    QLineEdit *box = m->*k.box;
                    box->setFocus();
                    box->selectAll();
                    typeText(box, k.typed);
                    pressEnter(box);
                    flushEvents();
                }));
                ASSERT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND DR_NAME = ? AND WT_NAME = ? AND AGE = ?",
                                {on.ref, k.doctor, k.name, k.age}),
                          2);
            }

            // Back on the open screen: the reference left again, the header
            // walked by Enter to the doctor list and Enter there, SAVE, PRINT.
            // The saved report's name or age that differs from the bill's is
            // asked about: Enter takes the bill's.
            present(on.screen);
            responder.clear();
            const bool headerDiffers = k.name != QString("MEENA RAO") || k.age != QString("35");
            if (headerDiffers)
                responder.answers.push_back(ScriptedResponder::Reply::Default);
            enterOn(on.refBox);
            EXPECT_EQ(responder.questions.size(), headerDiffers ? 1 : 0) << responder.questions.join('|').toStdString();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(on.doctor->text(), k.doctor);
            EXPECT_EQ(on.name->text(), k.name);
            EXPECT_EQ(on.typed(), c.typed);
            const QString ageColumn = hist ? "L_AGE" : "AGE";
            const QString age = hist ? k.age + " Yrs./F" : k.age;
            const QString referredBy = hist ? "Refered by" : "Referred by";
            const auto storedHeader = [&] {
                return storedRows(QStringLiteral("SELECT DISTINCT DR_NAME || '|' || P_NAME || '|' || %1 FROM %2 "
                                                 "WHERE REF_NO = %3")
                                      .arg(ageColumn, c.table, on.ref));
            };
            const auto lastPageNamesTheBill = [&] {
                const QString page = ::pdfText(rpt::printedPdfFiles().last(), true).all().simplified();
                EXPECT_TRUE(page.contains(
                    QRegularExpression(referredBy + " (: )?" + QRegularExpression::escape(k.doctor))))
                    << page.toStdString();
                EXPECT_TRUE(page.contains(k.name)) << page.toStdString();
                EXPECT_TRUE(page.contains(age)) << page.toStdString();
                EXPECT_TRUE(page.contains(c.typed)) << page.toStdString();
            };
            QListWidget *list = nullptr;
            if (hist) {
                auto *h = static_cast<FRMHIST *>(on.screen);
                EXPECT_EQ(h->txtage->text(), age);
                // PRINT PREVIEW of the report reloaded: a header the bill
                // changed is stored before it is previewed.
                const int previewedBefore = int(rpt::printedPdfFiles().size());
                h->Command6->click();
                flushEvents();
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(storedHeader(), QStringList{k.doctor + "|" + k.name + "|" + age});
                ASSERT_EQ(int(rpt::printedPdfFiles().size()), previewedBefore + 1);
                lastPageNamesTheBill();
                closePreviews();
                present(h);
                for (QLineEdit *box : {h->TXTRDT, h->txtname, h->txtage, h->TXTSPECI, h->TXTINV})
                    enterOn(box);
                list = h->DLIST;
            } else {
                auto *d = static_cast<FRMGN *>(on.screen);
                EXPECT_EQ(d->txtage->text(), k.age);
                d->txtmr->setFocus();
                for (int i = 0; i < 7 && focused() != d->DLIST; ++i) {
                    enterOnFocus();
                    flushEvents();
                }
                list = d->DLIST;
            }
            ASSERT_EQ(focused(), list);
            pressEnter(list);
            flushEvents();
            EXPECT_EQ(on.doctor->text(), k.doctor);
            const int printedBefore = int(rpt::printedPdfFiles().size());
            enterOn(on.save);
            on.print->click();
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

            EXPECT_EQ(storedHeader(), QStringList{k.doctor + "|" + k.name + "|" + age});
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND TEST_V = ?").arg(c.table),
                            {on.ref.toLongLong(), c.typed}),
                      1);
            ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
            lastPageNamesTheBill();
            on.screen->closeScreen();
            flushEvents();
        }
    }
}
