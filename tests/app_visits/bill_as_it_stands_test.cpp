// REPORT, the descriptive and the histopathology screens hold a visit while
// the desk corrects its bill on bill modify: a save, print or preview asks
// the bill as it stands, stores and prints nothing the first time, puts the
// screen on the bill (header, tests, ranges by its sex) with what was typed
// for its tests kept, and the next act stores and prints exactly that. And
// one visit shows one header on every road that loads it.
#include "support/visit_counters.h"

#include "billing/bill_grid.h"
#include "billing/bill_modify.h"
#include "layouts/output.h"
#include "support/bill_by_keys.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QListWidget>
#include <QPushButton>

namespace {

// Which screen is under test; testOf gives the bill line each screen depends on, and tableOf gives
// the table its rows are stored in.
enum class Kind { Report, Descriptive, Hist };
// The last four: one field of the bill's header corrected alone, on another
// counter's connection.
enum class Change { TestRemoved, TestReplaced, TitleAgeSex, Name, Title, Age, Sex, Doctor };
// The act pressed once before the screen takes the bill and once after.
enum class Act { Save, Print, Preview };

// Each case keys a fresh bill for SUNIL, opens one screen on it and types into it. It then changes
// the bill and checks what the screen, its table, SALES and the printed pages show.
class BillAsItStands : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        // If the base SetUp failed fatally, printReportsStraight is not run on a half-built
        // fixture.
        if (HasFatalFailure())
            return;
        printReportsStraight();
    }

    // Four tests on one bill: SGPT, FNAC and HISTOPATH are the lines the three screens lose or
    // keep, and HAEMOGLOBIN gives REPORT a second result that survives every change.
    static inline const KeyedBill SUNIL{"Mr. ", "SUNIL DAS", "45", "Yrs./M", {}, {}, "GENERAL",
                                        {"HAEMOGLOBIN", "SGPT", "FNAC", "HISTOPATH"}};

    static const char *testOf(Kind k)
    {
        return k == Kind::Report ? "SGPT" : k == Kind::Descriptive ? "FNAC" : "HISTOPATH";
    }
    static const char *tableOf(Kind k) { return k == Kind::Report ? "PER_DT" : k == Kind::Descriptive ? "PERG_DT" : "PERH_DT"; }

    // Relies on the enum's order: Title, Age, Sex and Doctor are declared after Name, so `c >=
    // Change::Title` sends exactly those four to correctElsewhere and the rest through bill
    // modify.
    void applyChange(const QString &ref, Kind k, Change c)
    {
        if (c >= Change::Title) {
            correctElsewhere(ref, c);
            return;
        }
        // The default branch is never reached, since the four single-field changes returned above.
        onBillModify(ref, [k, c](FRMBILLE *m) {
            switch (c) {
            case Change::TestRemoved:
                // An empty replacement takes the screen's test off the bill, which toldOf words as
                // TESTS REMOVED.
                replaceLine(m, testOf(k), {});
                break;
            case Change::TestReplaced:
                // E.S.R. takes the test's place; only REPORT is expected to tell of it as TESTS
                // ADDED.
                replaceLine(m, testOf(k), "E.S.R.");
                break;
            case Change::TitleAgeSex:
                // Title, age and sex change together, so the bill turns female as well as older.
                m->txtmr->setText("Mrs. ");
                m->txtage->setText("46");
                m->txtyfm->setText("Yrs./F");
                break;
            case Change::Name:
                m->txtname->setText("SUNIL DASS");
                break;
            default:
                break;
            }
        });
    }

    // One field of today's bill `ref` corrected alone on another counter.
    void correctElsewhere(const QString &ref, Change c)
    {
        // Any change other than Title, Age or Sex falls to DR_NAME. Only the four single-field
        // changes reach here.
        const char *field = c == Change::Title ? "S_NAME"
                            : c == Change::Age ? "AGE"
                            : c == Change::Sex ? "SEX"
                                               : "DR_NAME";
        const char *value = c == Change::Title ? "Mrs. "
                            : c == Change::Age ? "46"
                            : c == Change::Sex ? "Yrs./F"
                                               : "DR. R. MEHTA";
        // The UPDATE goes through another connection, so the screen learns of it only from the
        // database and not from anything in this process.
        OtherConnection desk = other();
        QSqlQuery q(desk.db());
        // The column name cannot be a bound value, so it is spliced in; it is always one of the
        // four literals above.
        q.prepare(QStringLiteral("UPDATE SALES SET %1 = ? WHERE DREF = ? AND BILL_DT = ?").arg(field));
        q.addBindValue(value);
        q.addBindValue(ref);
        // Only today's row for the reference is corrected, matched by its ISO date.
        q.addBindValue(db::isoDate(QDate::currentDate()));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // A zero row count would mean the bill was not changed, and the checks that follow would
        // pass for the wrong reason.
        ASSERT_GT(q.numRowsAffected(), 0);
    }

    // The grid row of SGPT's result line; -1 when it has none.
    static int sgptRow(FRMRP *r)
    {
        // Row 0 is skipped; the match is on column 1's text "SGPT (ALT)", the name the grid shows
        // for the SGPT line.
        for (int row = 1; row < r->MF3->rows(); ++row)
            if (r->MF3->textMatrix(row, 1) == "SGPT (ALT)")
                return row;
        return -1;
    }

};

// What the screen tells of the change, in the words of the act.
QString toldOf(Kind k, Change c, Act a)
{
    // Same mapping as testOf, kept here because this free function has no access to the fixture's
    // helpers.
    const QString test = k == Kind::Report ? "SGPT" : k == Kind::Descriptive ? "FNAC" : "HISTOPATH";
    QStringList what;
    // A removed or replaced line is told as removed on every screen; only REPORT also names the
    // replacement as added.
    if (c == Change::TestRemoved || c == Change::TestReplaced)
        what << "TESTS REMOVED: " + test;
    if (c == Change::TestReplaced && k == Kind::Report)
        what << "TESTS ADDED: E.S.R.";
    // Each header change is told as the whole header now on the bill. Title changes, for example,
    // give "Mrs. SUNIL DAS 45 Yrs./M", with the age and sex left as keyed.
    if (c == Change::TitleAgeSex)
        what << "THE PATIENT NOW: Mrs. SUNIL DAS 46 Yrs./F";
    if (c == Change::Name)
        what << "THE PATIENT NOW: Mr. SUNIL DASS 45 Yrs./M";
    if (c == Change::Title)
        what << "THE PATIENT NOW: Mrs. SUNIL DAS 45 Yrs./M";
    if (c == Change::Age)
        what << "THE PATIENT NOW: Mr. SUNIL DAS 46 Yrs./M";
    if (c == Change::Sex)
        what << "THE PATIENT NOW: Mr. SUNIL DAS 45 Yrs./F";
    if (c == Change::Doctor)
        what << "THE PATIENT NOW: Mr. SUNIL DAS 45 Yrs./M, REFERRED BY DR. R. MEHTA";
    // REPORT names what it kept of what was typed since its last save (PRINT
    // saved it at F10, before the desk's change).
    QString kept;
    // With the test gone, the SGPT value typed on its line is named as not kept; otherwise both
    // typed results are named as kept.
    if (k == Kind::Report && a != Act::Print)
        kept = c == Change::TestRemoved || c == Change::TestReplaced
                   ? "\nKEPT AS TYPED HERE: HAEMOGLOBIN\nTYPED ON A LINE THE BILL NO LONGER CARRIES, NOT KEPT: SGPT (ALT)"
                   : "\nKEPT AS TYPED HERE: HAEMOGLOBIN, SGPT (ALT)";
    // The act's own word is used: Save says nothing is saved, while Print and Preview say nothing
    // is printed. CHANGED and KEPT are shared phrases from the support headers.
    return CHANGED + " (" + what.join("; ") + "): " + (a == Act::Save ? "NOTHING IS SAVED. " : "NOTHING IS PRINTED. ")
           + KEPT + kept;
}

} // namespace

// (REPORT, descriptive, histopathology) x (test removed, replaced, title,
// age and sex, name) x (save, print, preview) on the held visit; and on
// REPORT the title, the age, the sex or the doctor corrected alone.
TEST_F(BillAsItStands, FirstActStoresNothingAndTakesTheBillTheNextStoresIt)
{
    // Unused except for the void cast at the end of each round.
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    // 72 combinations, of which the non-REPORT screens skip the four single-field changes, leaving
    // 54 that run.
    for (Kind k : {Kind::Report, Kind::Descriptive, Kind::Hist})
        for (Change c : {Change::TestRemoved, Change::TestReplaced, Change::TitleAgeSex, Change::Name, Change::Title,
                         Change::Age, Change::Sex, Change::Doctor})
            for (Act a : {Act::Save, Act::Print, Act::Preview}) {
                if (c >= Change::Title && k != Kind::Report)
                    continue;
                SCOPED_TRACE(testing::Message() << "screen " << int(k) << " change " << int(c) << " act " << int(a));
                // The three header flags: TitleAgeSex sets all three, and Title, Age or Sex alone
                // sets just one.
                const bool mrs = c == Change::TitleAgeSex || c == Change::Title;
                const bool older = c == Change::TitleAgeSex || c == Change::Age;
                const bool female = c == Change::TitleAgeSex || c == Change::Sex;
                // Every combination starts from a new bill, so one round's stored rows cannot leak
                // into another's counts.
                responder.clear();
                const QString ref = billByKeys(responder, SUNIL);
                const bool testGone = c == Change::TestRemoved || c == Change::TestReplaced;
                const QString table = tableOf(k);
                // With no argument the filter is "1 = 1", so all of the reference's rows in the
                // screen's table are counted; a filter narrows that count.
                auto stored = [&](const QString &where = "1 = 1") {
                    return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND %2").arg(table, where),
                                 {ref.toLongLong()});
                };
                // act is the first press, which must store nothing; actAgain is the press after
                // the screen has taken the bill.
                std::function<void()> act, actAgain;
                Screen *screen = nullptr;
                FRMRP *r = nullptr;
                FRMGN *d = nullptr;
                FRMHIST *h = nullptr;
                if (k == Kind::Report) {
                    r = loadVisitByRef(responder, ref, QDate::currentDate());
                    screen = r;
                    // "N" types into the SGPT row, which the next line checks as 35 in column 3.
                    typeResult(r, "NHB", "12.5");
                    typeResult(r, "N", "35");
                    ASSERT_EQ(r->MF3->textMatrix(sgptRow(r), 3), "35");
                    // PRINT and PRINT PREVIEW: the choice opened before the desk's change.
                    auto press = [r](int key) {
                        r->MF3->setFocus();
                        pressF(r->MF3, key);
                        flushEvents();
                    };
                    if (a != Act::Save) {
                        // F10 opens PRINT and F11 opens PRINT PREVIEW. Frame1 must be showing, or
                        // the act later would press into nothing; the messages are dumped to
                        // explain why.
                        press(a == Act::Print ? 10 : 11);
                        ASSERT_TRUE(r->Frame1->isVisible()) << responder.messages.join('|').toStdString();
                    }
                    // On Print or Preview the choice is already open, so the first act is ticking
                    // every test and printing.
                    act = [this, r, a, press] {
                        if (a == Act::Save)
                            press(10);
                        else
                            printEveryTestTicked(responder, r);
                    };
                    actAgain = [this, r, a, press] {
                        // After the screen reloads the bill the choice is closed, so it is opened
                        // again. If Frame1 does not show, the preview path is waiting on Enter.
                        press(a == Act::Preview ? 11 : 10);
                        if (!r->Frame1->isVisible())
                            enterOnFocus();   // on PRINT PREVIEW
                        flushEvents();
                        printEveryTestTicked(responder, r);
                    };
                } else if (k == Kind::Descriptive) {
                    d = openAndLoad<FRMGN>("FNAC", ref);
                    screen = d;
                    typeCell(d->MF3, 1, 2, "BENIGN CYST");
                    // Command2 saves, Command1 prints and Command6 previews, on both text screens
                    // alike.
                    QPushButton *b = a == Act::Save ? d->Command2 : a == Act::Print ? d->Command1 : d->Command6;
                    // The same press serves both acts. A button labelled PRINT is pressed with
                    // Space and the others with Enter.
                    act = actAgain = [b] {
                        b->setFocus();
                        if (b->text() == "PRINT")
                            pressKey(b, Qt::Key_Space);
                        else
                            pressEnter(b);
                        flushEvents();
                    };
                } else {
                    h = openAndLoad<FRMHIST>("HISTOPATH", ref);
                    screen = h;
                    enterHistopathologyHeader(h, "BREAST LUMP");
                    // selectAll makes the typed text replace whatever Text1 held, so the later
                    // check sees exactly this string.
                    h->Text1->setFocus();
                    h->Text1->selectAll();
                    typeText(h->Text1, "Lump for 2 months");
                    QPushButton *b = a == Act::Save ? h->Command2 : a == Act::Print ? h->Command1 : h->Command6;
                    act = actAgain = [b] {
                        b->setFocus();
                        if (b->text() == "PRINT")
                            pressKey(b, Qt::Key_Space);
                        else
                            pressEnter(b);
                        flushEvents();
                    };
                }
                // The SALES rows already marked PRINTED, counted before the change so the first
                // act can be shown to add none.
                const int printedMarks =
                    count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND RPT_REM LIKE '%PRINTED%'", {ref});

                // A result saved on a line the desk removes goes with it.
                ASSERT_NO_FATAL_FAILURE(applyChange(ref, k, c));
                // Counted after the change, because a removed line's saved result leaves with it.
                const int storedBefore = stored();
                const int pagesBefore = printedPages();
                // The screen is brought forward so the key presses reach it.
                present(screen);
                responder.clear();
                act();
                // Exactly one message, the change told in the act's words, and no question to
                // answer.
                EXPECT_EQ(responder.messages, QStringList{toldOf(k, c, a)});
                EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
                EXPECT_EQ(stored(), storedBefore);
                EXPECT_EQ(printedPages(), pagesBefore);
                EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND RPT_REM LIKE '%PRINTED%'", {ref}),
                          printedMarks);

                // The screen on the bill as it stands, what was typed kept.
                if (r) {
                    // sgptRow gives -1 when the line is gone, so a positive row means the test is
                    // still on the screen.
                    EXPECT_EQ(sgptRow(r) > 0, !testGone);
                    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");
                    EXPECT_EQ(r->txtname->text(), c == Change::Name ? "SUNIL DASS" : "SUNIL DAS");
                    EXPECT_EQ(r->txtmr->text(), mrs ? "Mrs. " : "Mr. ");
                    EXPECT_EQ(r->txtage->text(), older ? "46" : "45");
                    EXPECT_EQ(r->txtyfm->text(), female ? "Yrs./F" : "Yrs./M");
                    // 12.5 is out of the male range 13-17, inside the female 12-15.
                    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 13),
                              female ? "0" : "1");
                    if (!testGone)
                        EXPECT_EQ(r->MF3->textMatrix(sgptRow(r), 3), "35");
                } else if (d) {
                    EXPECT_EQ(d->MF3->textMatrix(1, 2), "BENIGN CYST");
                    // The header is checked only while the screen's own test is still on the bill.
                    if (!testGone) {
                        EXPECT_EQ(d->txtname->text(), c == Change::Name ? "SUNIL DASS" : "SUNIL DAS");
                        EXPECT_EQ(d->txtmr->text(), mrs ? "Mrs. " : "Mr. ");
                        EXPECT_EQ(d->txtage->text(), older ? "46" : "45");
                        EXPECT_EQ(d->txtyfm->text(), female ? "Yrs./F" : "Yrs./M");
                    }
                } else {
                    EXPECT_EQ(h->Text1->text(), "Lump for 2 months");
                    if (!testGone) {
                        EXPECT_EQ(h->txtname->text(), c == Change::Name ? "SUNIL DASS" : "SUNIL DAS");
                        // The histopathology screen shows age and sex in one field. Only
                        // TitleAgeSex reaches it with both flags set, since Age and Sex alone are
                        // skipped off REPORT.
                        EXPECT_EQ(h->txtage->text(), older && female ? "46 Yrs./F" : "45 Yrs./M");
                    }
                }

                // The next act stores and prints what the screen shows.
                responder.clear();
                actAgain();
                // A text screen whose test left the bill refuses the second act and stores and
                // prints nothing.
                if (k != Kind::Report && testGone) {
                    EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
                    EXPECT_EQ(stored(), storedBefore);
                    EXPECT_EQ(printedPages(), pagesBefore);
                } else {
                    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                    EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
                    const QString name = c == Change::Name ? "SUNIL DASS" : "SUNIL DAS";
                    // The histopathology screen keeps age with sex, as in "46 Yrs./F", and stores
                    // it in L_AGE. The others store the bare age in AGE.
                    const QString age = k == Kind::Hist ? (older && female ? "46 Yrs./F" : "45 Yrs./M")
                                                        : (older ? "46" : "45");
                    if (k == Kind::Report) {
                        // One SGPT row when the line stays and none when it was removed or
                        // replaced. The subquery takes the first TS_CODE named SGPT.
                        EXPECT_EQ(stored("TS_CODE = (SELECT TS_CODE FROM TSDT WHERE TEST_NAME = 'SGPT' LIMIT 1)"),
                                  testGone ? 0 : 1);
                        // Exactly one row carries 12.5 under the header now on the bill: name,
                        // age, sex and title.
                        EXPECT_EQ(stored(QStringLiteral("TEST_V = '12.5' AND P_NAME = '%1' AND AGE = '%2' AND L_AGE = '%3' "
                                                        "AND S_NAME = '%4'")
                                             .arg(name, age, female ? "Yrs./F" : "Yrs./M", mrs ? "Mrs. " : "Mr. ")),
                                  1);
                        if (c == Change::Doctor)
                            EXPECT_EQ(stored("TEST_V = '12.5' AND DR_NAME = 'DR. R. MEHTA'"), 1);
                    } else if (a == Act::Save || a == Act::Preview || k == Kind::Descriptive) {
                        EXPECT_GT(stored(QStringLiteral("P_NAME = '%1'").arg(name)), 0);
                        // No row of the reference may keep any other name.
                        EXPECT_EQ(stored(QStringLiteral("P_NAME <> '%1'").arg(name)), 0);
                        if (k == Kind::Hist)
                            EXPECT_GT(stored(QStringLiteral("L_AGE = '%1'").arg(age)), 0);
                        else
                            EXPECT_GT(stored(QStringLiteral("AGE = '%1'").arg(age)), 0);
                    }
                    // A page is expected for Print on every screen, and for Preview only on
                    // REPORT.
                    if (a == Act::Print || (k == Kind::Report && a == Act::Preview)) {
                        EXPECT_EQ(printedPages(), pagesBefore + 1);
                        const QString page = lastPrinted();
                        EXPECT_TRUE(page.contains(name)) << page.toStdString();
                        // When the name changed, "SUNIL DAS " with its trailing space is sought,
                        // so "SUNIL DASS" does not match it. Otherwise "SUNIL DASS" must not
                        // appear.
                        EXPECT_FALSE(page.contains(c == Change::Name ? "SUNIL DAS " : "SUNIL DASS"))
                            << page.toStdString();
                        if (k == Kind::Report) {
                            EXPECT_EQ(page.contains("SGPT"), !testGone) << page.toStdString();
                            // The female range prints only when the bill is female, in either
                            // spacing.
                            EXPECT_EQ(page.contains("12 - 15") || page.contains("12-15"), female)
                                << page.toStdString();
                        }
                    }
                }
                // Screens are closed each round so the next combination opens its own.
                closeScreens();
                flushEvents();
                (void)today;
            }
}

namespace {

// How the visit reaches the screen again: loaded fresh, its reference typed again on the held
// screen, or handed over from elsewhere.
enum class Road { Fresh, HeldAgain, HandedOver };
// Whether the saved header matches the bill, and if not, whether the question is answered by
// taking the bill's header or keeping the saved one.
enum class Saved { SameAsBill, DiffersYes, DiffersNo };

// The text screen `held` of `test` on today's visit `ref` again by `road`:
// handed over, loaded fresh, or the held visit's reference typed again.
template <class S> S *reopened(Road road, const char *test, const QString &ref, S *held)
{
    // The test name is set before the hand-over so the screen opened next picks up this visit's
    // test.
    if (road == Road::HandedOver) {
        pv().CUR_TEST_NAME = test;
        pv().handOverVisit(ref, QDate::currentDate());
        S *s = openScreen<S>();
        flushEvents();
        return s;
    }
    if (road == Road::Fresh)
        return openAndLoad<S>(test, ref);
    // The held screen stays open with its saved report, and its reference is typed again. The same
    // pointer comes back.
    present(held);
    typeVisitReference(held, ref);
    return held;
}

} // namespace

// (the three screens) x (fresh load, held visit loaded again, hand-over) x
// (saved header equal to the bill's, differing and the bill's taken, differing
// and the saved kept): the question only when they differ; the header shown,
// stored and its range by the answer.
TEST_F(BillAsItStands, OneHeaderOnEveryRoadAskedOnlyWhenSavedAndBillDiffer)
{
    // 27 combinations, each saving a report under the bill's original header before anything
    // changes.
    for (Kind k : {Kind::Report, Kind::Descriptive, Kind::Hist})
        for (Road road : {Road::Fresh, Road::HeldAgain, Road::HandedOver})
            for (Saved saved : {Saved::SameAsBill, Saved::DiffersYes, Saved::DiffersNo}) {
                SCOPED_TRACE(testing::Message() << "screen " << int(k) << " road " << int(road) << " saved "
                                                << int(saved));
                responder.clear();
                const QString ref = billByKeys(responder, SUNIL);
                const QString table = tableOf(k);
                FRMRP *r = nullptr;
                FRMGN *d = nullptr;
                FRMHIST *h = nullptr;
                // The report saved under the bill's header as it was.
                if (k == Kind::Report) {
                    r = loadVisitByRef(responder, ref, QDate::currentDate());
                    typeResult(r, "NHB", "12.5");
                    ASSERT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
                } else if (k == Kind::Descriptive) {
                    d = openAndLoad<FRMGN>("FNAC", ref);
                    typeCell(d->MF3, 1, 2, "BENIGN CYST");
                    ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
                } else {
                    ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, "Lump", &h));
                }
                // The query is built for AGE = '45'. On the histopathology screen the condition
                // becomes L_AGE = '45 Yrs./M', its combined form.
                ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND AGE = '45'")
                                    .arg(k == Kind::Hist ? "PERH_DT" : table)
                                    .replace("AGE = '45'", k == Kind::Hist ? "L_AGE = '45 Yrs./M'" : "AGE = '45'"),
                                {ref.toLongLong()}),
                          0);
                const bool differs = saved != Saved::SameAsBill;
                // Only the differing cases correct the bill, to Mrs., 46 and Yrs./F.
                if (differs)
                    ASSERT_NO_FATAL_FAILURE(applyChange(ref, k, Change::TitleAgeSex));
                // HeldAgain needs its screen left open, so the held pointer stays valid. The other
                // roads start from closed screens.
                if (road != Road::HeldAgain) {
                    closeScreens();
                    flushEvents();
                }
                responder.clear();
                // The answer is queued before loading, because the question is asked while the
                // visit loads. Default takes the bill's header and No keeps the saved one.
                if (differs)
                    responder.answers.push_back(saved == Saved::DiffersYes ? ScriptedResponder::Reply::Default
                                                                           : ScriptedResponder::Reply::No);
                // The visit loaded again by the road.
                if (k == Kind::Report) {
                    if (road == Road::HandedOver) {
                        // REPORT is handed over by its report row for today, then its screen is
                        // opened.
                        pv().handOverReportRow(ref, today());
                        r = openScreen<FRMRP>();
                        flushEvents();
                    } else if (road == Road::Fresh) {
                        r = loadVisitByRef(responder, ref, QDate::currentDate());
                    } else {
                        present(r);
                        typeReference(r, ref);
                    }
                    ASSERT_TRUE(r->visit.loaded());
                } else if (k == Kind::Descriptive) {
                    d = reopened(road, "FNAC", ref, d);
                } else {
                    h = reopened(road, "HISTOPATH", ref, h);
                }
                // The histopathology header has no title, so both texts drop "Mr." and "Mrs.".
                const QString savedText = k == Kind::Hist ? "SUNIL DAS 45 Yrs./M" : "Mr. SUNIL DAS 45 Yrs./M";
                const QString billText = k == Kind::Hist ? "SUNIL DAS 46 Yrs./F" : "Mrs. SUNIL DAS 46 Yrs./F";
                const QString question = QStringLiteral("THE SAVED REPORT READS %1, THE BILL NOW READS %2. TAKE THE "
                                                        "BILL'S AS IT STANDS? (NO: KEEP THE SAVED REPORT'S)")
                                             .arg(savedText, billText);
                // The question comes only when the saved and bill headers differ; nothing else is
                // said or asked.
                EXPECT_EQ(responder.questions, differs ? QStringList{question} : QStringList{});
                EXPECT_TRUE(responder.unexpected.isEmpty()) << responder.unexpected.join('|').toStdString();
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                // Only DiffersYes takes the bill's female header. SameAsBill and DiffersNo both
                // leave the saved male 45.
                const bool female = saved == Saved::DiffersYes;

                // What the screen shows, stores and prints follows the answer.
                responder.clear();
                if (r) {
                    EXPECT_EQ(r->txtmr->text(), female ? "Mrs. " : "Mr. ");
                    EXPECT_EQ(r->txtage->text(), female ? "46" : "45");
                    EXPECT_EQ(r->txtyfm->text(), female ? "Yrs./F" : "Yrs./M");
                    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");
                    // The query expects one 12.5 row under the answered header, with D_BL_YN 0
                    // when the bill's header was taken and 1 otherwise.
                    ASSERT_TRUE(r->saveForPrint(false)) << responder.messages.join('|').toStdString();
                    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND TEST_V = '12.5' AND S_NAME = ? "
                                    "AND AGE = ? AND L_AGE = ? AND D_BL_YN = ?",
                                    {ref.toLongLong(), female ? "Mrs. " : "Mr. ", female ? "46" : "45",
                                     female ? "Yrs./F" : "Yrs./M", female ? 0 : 1}),
                              1);
                } else if (d) {
                    EXPECT_EQ(d->txtmr->text(), female ? "Mrs. " : "Mr. ");
                    EXPECT_EQ(d->txtage->text(), female ? "46" : "45");
                    EXPECT_EQ(d->txtyfm->text(), female ? "Yrs./F" : "Yrs./M");
                    EXPECT_EQ(d->MF3->textMatrix(1, 2), "BENIGN CYST");
                    ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
                    EXPECT_GT(count("SELECT COUNT(*) FROM PERG_DT WHERE REF_NO = ? AND S_NAME = ? AND AGE = ? "
                                    "AND L_AGE = ?",
                                    {ref.toLongLong(), female ? "Mrs. " : "Mr. ", female ? "46" : "45",
                                     female ? "Yrs./F" : "Yrs./M"}),
                              0);
                } else {
                    EXPECT_EQ(h->txtage->text(), female ? "46 Yrs./F" : "45 Yrs./M");
                    EXPECT_EQ(h->Text1->text(), "Lump");
                    // SAVEP stores the histopathology report, and its rows must then carry the age
                    // and sex shown.
                    ASSERT_TRUE(h->SAVEP()) << responder.messages.join('|').toStdString();
                    EXPECT_GT(count("SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND L_AGE = ?",
                                    {ref.toLongLong(), female ? "46 Yrs./F" : "45 Yrs./M"}),
                              0);
                }
                // The name never changed, so no row of any screen may carry another one.
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND P_NAME <> 'SUNIL DAS'")
                                    .arg(table),
                                {ref.toLongLong()}),
                          0);
                closeScreens();
                flushEvents();
            }
}

// A histopathology report saved, its bill's age and sex corrected, the report
// reopened on each road and the bill's header taken at the question: PRINT
// PREVIEW stores the header it shows, and no row keeps the old one.
TEST_F(BillAsItStands, AReopenedHistopathologyReportPreviewedOnTheBillsHeaderStoresIt)
{
    // One round per road, each on a new bill with a saved histopathology report.
    for (Road road : {Road::Fresh, Road::HeldAgain, Road::HandedOver}) {
        SCOPED_TRACE(testing::Message() << "road " << int(road));
        responder.clear();
        const QString ref = billByKeys(responder, SUNIL);
        FRMHIST *h = nullptr;
        ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, "Lump", &h));
        // The reference's histopathology rows under a given combined age and sex.
        auto kept = [&ref](const char *age) {
            return count("SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND L_AGE = ?", {ref.toLongLong(), age});
        };
        ASSERT_GT(kept("45 Yrs./M"), 0);
        ASSERT_NO_FATAL_FAILURE(applyChange(ref, Kind::Hist, Change::TitleAgeSex));
        // HeldAgain keeps the screen open so the saved report stays on it while the bill changes.
        if (road != Road::HeldAgain) {
            closeScreens();
            flushEvents();
        }
        responder.clear();
        // The queued default answer takes the bill's header at the question.
        responder.answerDefault();   // the bill's header
        h = reopened(road, "HISTOPATH", ref, h);
        EXPECT_EQ(responder.questions,
                  QStringList{"THE SAVED REPORT READS SUNIL DAS 45 Yrs./M, THE BILL NOW READS SUNIL DAS 46 Yrs./F. TAKE "
                              "THE BILL'S AS IT STANDS? (NO: KEEP THE SAVED REPORT'S)"});
        ASSERT_EQ(h->txtage->text(), "46 Yrs./F");
        EXPECT_EQ(h->Text1->text(), "Lump");

        responder.clear();
        // Command6 is PRINT PREVIEW, pressed with Enter.
        h->Command6->setFocus();
        pressEnter(h->Command6);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        // After the preview, rows exist under the bill's header, and none of the reference's rows
        // keep the old one.
        EXPECT_GT(kept("46 Yrs./F"), 0);
        EXPECT_EQ(kept("45 Yrs./M"), 0);
        closeScreens();
        flushEvents();
    }
}
