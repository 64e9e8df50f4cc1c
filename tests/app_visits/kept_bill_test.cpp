// A saved descriptive or histopathology report is held under the bill it was
// saved for, whatever the desk did to that bill and whatever other visits its
// reference names since: reopened from the report list days later, every act
// asks that very bill as it stands.
#include "support/visit_counters.h"

#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "billing/bill_grid.h"
#include "billing/bill_modify.h"
#include "common/printers.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "support/bill_by_keys.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

enum class Kind { Descriptive, Hist };
enum class Act { Save, Print, Preview, PreviewsPrint };
// What the desk did to the report's bill after the report was saved.
enum class Change { None, Renamed, Replaced, RenamedReplaced, Removed, Cancelled, Deleted };
// Another visit of the report's reference.
enum class Other {
    None,
    OlderBillOfTheTest,       // another patient's bill of the test, the day before the report's bill
    SameNameOtherDay,         // another patient of the same name, E.S.R. the day before
    ReferenceReusedNextDay    // the report's bill and report yesterday, another patient's bill of the test today
};
enum class Expect { Usual, Dropped, Cancelled, Gone };

struct Case {
    const char *what;
    bool dayAfter;   // the report saved the day after its bill
    Change change;
    Other other;
    Expect expect;
    bool legacy = false;   // saved before reports kept their bill
};

const Case CASES[] = {
    {"same day, kept", false, Change::None, Other::None, Expect::Usual},
    {"day after, kept", true, Change::None, Other::None, Expect::Usual},
    {"day after, renamed, kept", true, Change::Renamed, Other::None, Expect::Usual},
    {"same day, replaced", false, Change::Replaced, Other::None, Expect::Dropped},
    {"day after, renamed, replaced", true, Change::RenamedReplaced, Other::None, Expect::Dropped},
    {"same day, removed", false, Change::Removed, Other::None, Expect::Dropped},
    {"day after, removed", true, Change::Removed, Other::None, Expect::Dropped},
    {"same day, cancelled", false, Change::Cancelled, Other::None, Expect::Cancelled},
    {"day after, cancelled", true, Change::Cancelled, Other::None, Expect::Cancelled},
    {"same day, deleted", false, Change::Deleted, Other::None, Expect::Gone},
    {"another patient's older bill of the test, kept", false, Change::None, Other::OlderBillOfTheTest,
     Expect::Usual},
    {"another patient's older bill of the test, replaced", false, Change::Replaced, Other::OlderBillOfTheTest,
     Expect::Dropped},
    {"another patient's older bill of the test, day after, replaced", true, Change::Replaced,
     Other::OlderBillOfTheTest, Expect::Dropped},
    {"another patient of the same name the day before, day after, deleted", true, Change::Deleted,
     Other::SameNameOtherDay, Expect::Gone},
    {"reference reused next day, kept", false, Change::None, Other::ReferenceReusedNextDay, Expect::Usual},
    {"reference reused next day, replaced", false, Change::Replaced, Other::ReferenceReusedNextDay,
     Expect::Dropped},
    // Saved before reports kept their bill: read by the reference and date,
    // but only under a bill of its own patient.
    {"older report, another patient's older bill of the test, kept", false, Change::None,
     Other::OlderBillOfTheTest, Expect::Usual, true},
    {"older report, another patient's older bill of the test, replaced", false, Change::Replaced,
     Other::OlderBillOfTheTest, Expect::Dropped, true},
    {"older report, another patient of the same name the day before, day after, deleted", true, Change::Deleted,
     Other::SameNameOtherDay, Expect::Gone, true},
};

const QString NAME = "RENAME QWZ";
const QString RENAMED = "RENAMED QWZ";

class KeptBill : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        printReportsStraight();
    }
    void TearDown() override
    {
        printers::useFixedPrinters(std::nullopt);
        VisitCounters::TearDown();
    }

    static QString iso(const QDate &d) { return d.toString("yyyy-MM-dd"); }
    static QString shown(const QDate &d) { return d.toString("dd/MM/yyyy"); }

    // The bill of `ref` dated `from` dated `to` instead (its lines, header and collections).
    static void moveBill(const QString &ref, const QDate &from, const QDate &to)
    {
        for (const char *sql : {"UPDATE SALES SET BILL_DT = ? WHERE DREF = ? AND BILL_DT = ?",
                                "UPDATE DSALE SET BILL_DT = ? WHERE DREF = ? AND BILL_DT = ?",
                                "UPDATE RECEIVE SET BL_DT = ? WHERE DREF = ? AND BL_DT = ?"}) {
            QString error;
            ASSERT_TRUE(db::exec(db::File::Data, sql, {iso(to), ref, iso(from)}, &error)) << error.toStdString();
        }
    }

    // The report of `test` saved on the visit of `ref` by its screen.
    void saveReportOnBill(bool hist, const QString &test, const QString &ref)
    {
        if (hist) {
            ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, "Lump for 2 months"));
        } else {
            FRMGN *d = openAndLoad<FRMGN>(test, ref);
            typeCell(d->MF3, 1, 2, "BENIGN CYST");
            ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
        }
        closeScreens();
        flushEvents();
    }

    // Enter on column 1 of the report list's report row of `kind` under
    // `ref`, the list searched by `key` (TXTREF, TXTKOT or TXTN) holding `text`.
    void reopenFromList(QLineEdit *FRMRPL::*key, const QString &text, const QString &ref, const QString &kind)
    {
        FRMRPL *list = openScreen<FRMRPL>();
        QLineEdit *box = list->*key;
        box->setFocus();
        typeText(box, text);
        pressEnter(box);
        flushEvents();
        listSaid = responder.messages;
        responder.messages.clear();
        int row = 0;
        bool reports = false;
        for (int r = 1; r < list->MF3->rows() && row == 0; ++r) {
            if (list->MF3->textMatrix(r, 3) == textreports::REPORT_DETAILS)
                reports = true;
            else if (reports && list->MF3->textMatrix(r, 4) == kind
                     && list->MF3->textMatrix(r, 1).trimmed() == ref)
                row = r;
        }
        ASSERT_GT(row, 0) << "no report row of " << kind.toStdString();
        list->MF3->setFocus();
        list->MF3->setCurrentCell(row, 1);
        pressEnter(list->MF3);
        flushEvents();
    }

    // The stored rows of the report of `ref` in `table`: name and line.
    static QStringList storedReport(const QString &table, const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT P_NAME || '|' || TEST_V FROM %1 WHERE REF_NO = %2 ORDER BY S_CODE")
                              .arg(table, QString::number(ref.toLongLong())));
    }

    void runTable(Kind k);
    // The report saved on today's bill, then (with `dropped`, after bill
    // modify replaced its test) the bill given another reference, number or day.
    enum class Move { Reference, Number, Day };
    void followBill(Kind k, Move move, bool dropped, const QString &newRef, const QString &newNumber);

    QStringList listSaid;   // what the report list's search said

    // The report of `test` on today's visit `ref` saved with `finding`.
    void saveFinding(bool hist, const QString &test, const QString &ref, const QString &finding)
    {
        if (hist) {
            ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, finding));
        } else {
            FRMGN *d = openAndLoad<FRMGN>(test, ref);
            typeCell(d->MF3, 1, 2, finding);
            ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
        }
        closeScreens();
        flushEvents();
    }
    // The patient and first finding the text screen shows for `ref` typed on
    // today; with `page`, the text of the page its PRINT (Space) printed.
    QStringList shownFor(bool hist, const QString &test, const QString &ref, QString *page = nullptr)
    {
        QStringList out;
        Screen *screen = nullptr;
        QPushButton *print = nullptr;
        if (hist) {
            FRMHIST *h = openAndLoad<FRMHIST>(test, ref);
            out << h->txtname->text() << h->Text1->text();
            screen = h;
            print = h->Command1;
        } else {
            FRMGN *d = openAndLoad<FRMGN>(test, ref);
            out << d->txtname->text() << d->MF3->textMatrix(1, 2);
            screen = d;
            print = d->Command1;
        }
        if (page) {
            const int before = printedPages();
            present(screen);
            print->setFocus();
            pressKey(print, Qt::Key_Space);
            flushEvents();
            *page = printedPages() > before ? lastPrinted() : QString();
        }
        closeScreens();
        flushEvents();
        return out;
    }
    // Bill modify finds the bill of `ref` on `day` and saves it with `change`
    // made; what it told is in `responder`.
    void modifyBill(const QString &ref, const QDate &day, const std::function<void(FRMBILLE *)> &change)
    {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, shown(day));
        ASSERT_TRUE(m->hasBill());
        change(m);
        printBy([m] { m->Command3->click(); }, true);
        m->closeScreen();
        flushEvents();
    }
    static QStringList reportRows(const QString &table)
    {
        return storedRows(QStringLiteral("SELECT REF_NO || '|' || REC_DT || '|' || PAD || '|' || P_NAME || '|' || "
                                         "TEST_V || '|' || IFNULL(BILL_ID, '') FROM %1 ORDER BY rowid")
                              .arg(table));
    }
    // References put over the ones proposed, so that no case takes another's.
    void ontoAnotherVisit(Kind k, bool otherReport, bool otherGone, const QString &palRef, const QString &otherRef,
                          const QString &freeRef);
    void backOntoOwnKey(Kind k, bool otherBillsTest, const QString &ref, const QString &awayRef);
    void ownReportsMeet(Kind k, const QString &ref);
    void heldWhileMoved(Kind k, bool byDay, bool bySave, const QString &keepRef, const QString &newRef);
};

void KeptBill::runTable(Kind k)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QString word = hist ? "NO GRANULOMA" : "REACTIVE";
    const QDate today = QDate::currentDate();
    for (const Case &c : CASES)
        for (Act a : {Act::Save, Act::Print, Act::Preview, Act::PreviewsPrint}) {
            SCOPED_TRACE(testing::Message() << (hist ? "histopathology: " : "descriptive: ") << c.what << ", act "
                                            << int(a));
            responder.clear();
            const QDate billDay = c.dayAfter || c.other == Other::ReferenceReusedNextDay ? today.addDays(-1) : today;
            // The other patient billed first under the reference, the day
            // before the report's bill.
            QString ref;
            if (c.other == Other::OlderBillOfTheTest || c.other == Other::SameNameOtherDay) {
                const bool sameName = c.other == Other::SameNameOtherDay;
                ref = billByKeys(responder, {"Mr. ", sameName ? NAME : "RAMESH QWZ", sameName ? "30" : "61", "Yrs./M",
                                             {}, {}, "GENERAL", {sameName ? "E.S.R." : test}});
                ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, billDay.addDays(-1)));
            }
            KeyedBill own{"Mr. ", NAME, "45", "Yrs./M", {}, {}, "GENERAL", {"HAEMOGLOBIN", test}};
            own.ref = ref;
            ref = billByKeys(responder, own);
            const qint64 ownId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {ref, iso(today)});
            ASSERT_GT(ownId, 0);
            // The report saved today on the bill as it was.
            ASSERT_NO_FATAL_FAILURE(saveReportOnBill(hist, test, ref));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(table), {ref.toLongLong()}),
                      count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BILL_ID = ?").arg(table), {ownId}));
            if (c.legacy)
                ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET BILL_ID = NULL").arg(table)));
            if (billDay != today)
                ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, billDay));
            if (c.other == Other::ReferenceReusedNextDay) {
                ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REC_DT = ? WHERE REF_NO = ?").arg(table),
                                     {iso(billDay), ref.toLongLong()}));
                KeyedBill next{"Mr. ", "VIJAY QWZ", "40", "Yrs./M", {}, {}, "GENERAL", {test}};
                next.ref = ref;
                ASSERT_EQ(billByKeys(responder, next), ref);
            }
            switch (c.change) {
            case Change::None: break;
            case Change::Renamed:
            case Change::Replaced:
            case Change::RenamedReplaced:
            case Change::Removed:
                ASSERT_NO_FATAL_FAILURE(onBillModify(ref, billDay, [&](FRMBILLE *m) {
                    if (c.change == Change::Renamed || c.change == Change::RenamedReplaced)
                        m->txtname->setText(RENAMED);
                    if (c.change != Change::Renamed)
                        replaceLine(m, test, c.change == Change::Removed ? QString() : "E.S.R.");
                }));
                break;
            case Change::Cancelled:
                ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE rowid IN "
                                                     "(SELECT s.rowid FROM SALES s, DSALE d WHERE d.rowid = ? AND "
                                                     "s.BILL_NO = d.BILL_NO)",
                                     {ownId}));
                break;
            case Change::Deleted:
                ASSERT_TRUE(db::exec(db::File::Data,
                                     "DELETE FROM SALES WHERE BILL_NO = (SELECT BILL_NO FROM DSALE WHERE rowid = ?)",
                                     {ownId}));
                ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE WHERE rowid = ?", {ownId}));
                break;
            }
            const QStringList saved = storedReport(table, ref);
            ASSERT_FALSE(saved.isEmpty());

            // Reached by reference, bill number and name in turn (a bill
            // gone has no number to search).
            const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE rowid = ?", {ownId});
            const int road = int(a) % 3;
            const bool renamed = c.change == Change::Renamed;
            responder.clear();
            if (renamed)
                responder.answer({true});   // the bill's name as it stands
            if (road == 1 && billNo > 0)
                reopenFromList(&FRMRPL::TXTKOT, QString::number(billNo), ref, test);
            else if (road == 2)   // by the name it is listed under, its bill's
                reopenFromList(&FRMRPL::TXTN,
                               (c.change == Change::Renamed || c.change == Change::RenamedReplaced ? RENAMED : NAME)
                                   .toLower(),
                               ref, test);
            else
                reopenFromList(&FRMRPL::TXTREF, ref, ref, test);
            FRMGN *d = screens().find<FRMGN>();
            FRMHIST *h = screens().find<FRMHIST>();
            Screen *screen = hist ? static_cast<Screen *>(h) : d;
            EXPECT_NE(screen, nullptr);
            if (!screen) {   // told above; the next case
                closeScreens();
                flushEvents();
                continue;
            }
            // Held under its own bill: never another visit's patient.
            const QString patient = renamed ? RENAMED : NAME;
            EXPECT_EQ(hist ? h->txtname->text() : d->txtname->text(), patient);
            EXPECT_EQ(hist ? h->txtage->text() : d->txtage->text(), hist ? "45 Yrs./M" : "45");
            if (renamed)
                EXPECT_EQ(responder.questions.size(), 1) << responder.questions.join('|').toStdString();
            else
                EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            // A reference whose bills are all gone lists its reports alone.
            const bool noBill = billNo == 0 && road != 2 && c.other == Other::None;
            EXPECT_EQ(listSaid, noBill ? QStringList{"Bill No Not Found"} : QStringList{});

            // A word typed, then the act by its key (Space on PRINT, Enter elsewhere).
            if (hist) {
                h->Text5->setFocus();
                h->Text5->selectAll();
                typeText(h->Text5, word);
            } else {
                typeCell(d->MF3, 1, 2, word);
            }
            QPushButton *button = a == Act::Save    ? (hist ? h->Command2 : d->Command2)
                                  : a == Act::Print ? (hist ? h->Command1 : d->Command1)
                                                    : (hist ? h->Command6 : d->Command6);
            const QString pdfFolder = rpt::printToPdfFolder();
            if (a == Act::PreviewsPrint)
                rpt::setPrintToPdfFolder(QString());   // the preview stays open
            const int pagesBefore = printedPages();
            responder.clear();
            present(screen);
            button->setFocus();
            if (a == Act::Print)
                pressKey(button, Qt::Key_Space);
            else
                pressEnter(button);
            flushEvents();
            QPointer<rpt::ReportPreview> preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
            QString page;
            bool printed = false;
            if (a == Act::PreviewsPrint && preview) {
                ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
                QTemporaryDir out;
                ASSERT_TRUE(out.isValid());
                const QString file = out.filePath("report.pdf");
                const PrintDialogAnswer printing([&](int) { return file; });
                present(preview.data());
                preview->findChild<QPushButton *>("PRINT")->click();
                flushEvents();
                printed = QFile::exists(file);
                if (printed)
                    page = pdfText(file);
                printers::useFixedPrinters(std::nullopt);
                preview->close();
            } else if (a != Act::Save) {
                printed = printedPages() > pagesBefore;
                if (printed)
                    page = lastPrinted();
            }
            rpt::setPrintToPdfFolder(pdfFolder);

            // A preview saves first; refused, it is told in the print's words.
            const bool stores = a == Act::Save;
            switch (c.expect) {
            case Expect::Usual:
            case Expect::Gone:
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                {
                    // The rows every act writes (the histopathology PRINT its
                    // print rows) keep the report's bill, a gone one too; an
                    // older report takes its own bill as it is written again.
                    const QString written = hist && a == Act::Print ? QStringLiteral("TEMPH_DT") : table;
                    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(written),
                                    {ref.toLongLong()}),
                              0)
                        << "no rows in " << written.toStdString();
                    const bool keepsNone = c.legacy && c.expect == Expect::Gone;
                    const QString other = keepsNone ? "BILL_ID IS NOT NULL" : "(BILL_ID IS NULL OR BILL_ID <> ?)";
                    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND %2")
                                        .arg(written, other),
                                    keepsNone ? QVariantList{ref.toLongLong()} : QVariantList{ref.toLongLong(), ownId}),
                              0)
                        << "rows in " << written.toStdString() << " that do not keep the report's bill";
                }
                if (a == Act::Save) {
                    EXPECT_TRUE(storedReport(table, ref).join('\n').contains(patient + "|" + word))
                        << storedReport(table, ref).join('\n').toStdString();
                } else {
                    EXPECT_TRUE(printed);
                    EXPECT_TRUE(page.contains(patient)) << page.toStdString();
                    EXPECT_TRUE(page.contains(word)) << page.toStdString();
                }
                break;
            case Expect::Dropped: {
                EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
                const QString told = responder.messages.value(0);
                EXPECT_TRUE(told.startsWith(CHANGED + " (TESTS REMOVED: " + test + ")")) << told.toStdString();
                EXPECT_TRUE(told.contains(stores ? "NOTHING IS SAVED. " : "NOTHING IS PRINTED. ")) << told.toStdString();
                EXPECT_EQ(storedReport(table, ref), saved);
                EXPECT_FALSE(printed);
                // Enter next does not clear the screen.
                if (!hist)
                    EXPECT_NE(QApplication::focusWidget(), d->Command3);
                break;
            }
            case Expect::Cancelled:
                EXPECT_EQ(responder.messages, QStringList{"THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"});
                EXPECT_EQ(storedReport(table, ref), saved);
                EXPECT_FALSE(printed);
                // Enter next does not clear the screen.
                if (!hist)
                    EXPECT_NE(QApplication::focusWidget(), d->Command3);
                break;
            }
            // Never stored under another patient's name.
            for (const QString &row : storedReport(table, ref))
                EXPECT_TRUE(row.startsWith(NAME + "|") || row.startsWith(RENAMED + "|")) << row.toStdString();
            closeScreens();
            flushEvents();
        }
}

} // namespace

// (the report saved the same day, the day after; the patient renamed or not;
// the test kept, replaced, removed; the bill cancelled, deleted; another
// patient's older bill of the reference carrying the test; another patient
// of the same name on the reference another day; the reference reused the
// next day) x (SAVE, PRINT, PRINT PREVIEW, the preview's Print), the report
// reached from the report list by reference, bill number and name: a kept
// test opens and prints as usual, a dropped one is refused with the tests
// removed, a cancelled bill with its words, a gone bill prints as saved.
TEST_F(KeptBill, TheDescriptiveReportIsHeldUnderItsOwnBillOnEveryAct) { runTable(Kind::Descriptive); }
TEST_F(KeptBill, TheHistopathologyReportIsHeldUnderItsOwnBillOnEveryAct) { runTable(Kind::Hist); }

void KeptBill::followBill(Kind k, Move move, bool dropped, const QString &newRef, const QString &newNumber)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QDate today = QDate::currentDate();
    responder.clear();
    const QString ref = billByKeys(responder, {"Mr. ", NAME, "45", "Yrs./M", {}, {}, "GENERAL", {"HAEMOGLOBIN", test}});
    const qint64 ownId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {ref, iso(today)});
    ASSERT_NO_FATAL_FAILURE(saveReportOnBill(hist, test, ref));
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(table), {ref.toLongLong()});
    ASSERT_GT(rows, 0);
    if (dropped)
        ASSERT_NO_FATAL_FAILURE(onBillModify(ref, today, [&](FRMBILLE *m) { replaceLine(m, test, "E.S.R."); }));

    BillScreen *s = nullptr;
    if (move == Move::Number) {
        s = openOnBill<FRMBILLed>(ref);
    } else {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, shown(today));
        s = m;
    }
    ASSERT_TRUE(static_cast<FRMBILLed *>(s)->hasBill());
    const QDate day = move == Move::Day ? today.addDays(-1) : today;
    const QString toRef = move == Move::Reference ? newRef : ref;
    if (move == Move::Number)
        typeBillNumber(s, newNumber);
    else if (move == Move::Day)
        typeNewDay(s, day);
    else
        typeNewReference(s, newRef);
    responder.clear();
    printBy([s] { s->Command3->click(); }, true);
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    s->closeScreen();
    flushEvents();
    ASSERT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND DREF = ? AND BILL_DT = ?", {ownId, toRef, iso(day)}),
              1);

    // The report went with its bill, keeping it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?").arg(table),
                    {toRef.toLongLong(), iso(day), ownId}),
              rows);
    if (toRef != ref)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(table), {ref.toLongLong()}), 0);

    // Reopened from the report list under the bill's reference now: held
    // under that bill, a kept test printed, a dropped one refused.
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(reopenFromList(&FRMRPL::TXTREF, toRef, toRef, test));
    FRMGN *d = screens().find<FRMGN>();
    FRMHIST *h = screens().find<FRMHIST>();
    Screen *screen = hist ? static_cast<Screen *>(h) : d;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(hist ? h->txtname->text() : d->txtname->text(), NAME);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    QPushButton *print = hist ? h->Command1 : d->Command1;
    const int pagesBefore = printedPages();
    present(screen);
    print->setFocus();
    pressKey(print, Qt::Key_Space);
    flushEvents();
    if (dropped) {
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages.front().startsWith(CHANGED + " (TESTS REMOVED: " + test + ")"))
            << responder.messages.front().toStdString();
        EXPECT_EQ(printedPages(), pagesBefore);
    } else {
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(printedPages(), pagesBefore + 1);
        EXPECT_TRUE(lastPrinted().contains(NAME)) << lastPrinted().toStdString();
    }
    closeScreens();
    flushEvents();
}

// Bill modify (or bill edit, for a number) gives the bill another reference,
// number or day after its report was saved, its test kept or replaced
// before: the report goes with the bill, keeping it, and is held under it.
TEST_F(KeptBill, AReportFollowsItsBillToAnotherReferenceNumberOrDay)
{
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist})
        for (Move m : {Move::Reference, Move::Number, Move::Day})
            for (bool dropped : {false, true}) {
                SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive") << ", move "
                                                << int(m) << (dropped ? ", test replaced first" : ""));
                ++n;
                // References and numbers below those given since, so that
                // none is the next one proposed.
                followBill(k, m, dropped, QString::number(90 - n), QString::number(900 - n));
                if (HasFatalFailure())
                    return;
            }
}

void KeptBill::ontoAnotherVisit(Kind k, bool otherReport, bool otherGone, const QString &palRef,
                                const QString &otherRef, const QString &freeRef)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    responder.clear();
    // PAL billed yesterday, his report saved today.
    KeyedBill palBill{"Mr. ", "PAL QZC", "52", "Yrs./M", {}, {}, "GENERAL", {test}};
    palBill.ref = palRef;
    const QString pal = billByKeys(responder, palBill);
    ASSERT_EQ(pal, palRef);
    const qint64 palId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {pal, iso(today)});
    ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, pal, "PALFIND"));
    ASSERT_NO_FATAL_FAILURE(moveBill(pal, today, yesterday));
    // Another patient billed today, his report saved or not yet.
    const QString name = otherReport ? "XAVIER QZC" : "YUSUF QZC";
    KeyedBill otherBill{"Mr. ", name, "33", "Yrs./M", {}, {}, "GENERAL", {test}};
    otherBill.ref = otherRef;
    const QString other = billByKeys(responder, otherBill);
    ASSERT_EQ(other, otherRef);
    if (otherReport)
        ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, other, "XAVFIND"));
    if (otherGone) {
        // BILL DELETE takes his bill and leaves his report.
        auto *del = openScreen<FRMBILLD>();
        del->TXTRDT->setDate(today);
        del->TXTREF->setFocus();
        del->TXTREF->setText(other);
        pressEnter(del->TXTREF);
        flushEvents();
        ASSERT_TRUE(del->hasBill());
        responder.clear();
        responder.answer({true});
        del->Command6->click();
        ASSERT_EQ(responder.messages, QStringList{"BILL IS DELETED"});
        del->closeScreen();
        flushEvents();
        ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ?").arg(table), {other.toLongLong()}),
                  0);
    }
    const QStringList before = reportRows(table);

    // Bill modify gives PAL's bill the other visit's reference, free yesterday.
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(pal, yesterday, [&](FRMBILLE *m) { typeNewReference(m, other); }));
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    const QString told = responder.messages.front();
    EXPECT_TRUE(told.contains("REF NO " + other + " OF " + shown(today))) << told.toStdString();
    EXPECT_TRUE(told.contains(name)) << told.toStdString();
    EXPECT_TRUE(told.contains("NOTHING IS SAVED")) << told.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND DREF = ? AND BILL_DT = ?",
                    {palId, pal, iso(yesterday)}),
              1);
    EXPECT_EQ(reportRows(table), before);

    // No key holds two patients; each patient's findings under his own name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 GROUP BY REF_NO, REC_DT, PAD "
                                   "HAVING COUNT(DISTINCT P_NAME) > 1)")
                        .arg(table)),
              0);
    auto isOther = [&] {
        const QStringList seen = shownFor(hist, test, other);
        EXPECT_EQ(seen.value(0), name);
        // His own finding, or the screen's empty report.
        if (otherReport) {
            EXPECT_EQ(seen.value(1), "XAVFIND");
            // His page: his name and finding, nothing of PAL.
            QString page;
            shownFor(hist, test, other, &page);
            EXPECT_TRUE(page.contains(name) && page.contains("XAVFIND") && !page.contains("PAL QZC")
                        && !page.contains("PALFIND"))
                << page.toStdString();
        }
        else
            EXPECT_FALSE(seen.value(1).contains("PALFIND")) << seen.value(1).toStdString();
    };
    if (!otherGone)   // his report, with no bill, is reached from the report list
        isOther();
    EXPECT_EQ(shownFor(hist, test, pal), (QStringList{"PAL QZC", "PALFIND"}));

    // A reference free on both days takes the bill and its report.
    const int palRows = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BILL_ID = ?").arg(table), {palId});
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(pal, yesterday, [&](FRMBILLE *m) { typeNewReference(m, freeRef); }));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?").arg(table),
                    {freeRef.toLongLong(), iso(today), palId}),
              palRows);
    EXPECT_EQ(shownFor(hist, test, freeRef), (QStringList{"PAL QZC", "PALFIND"}));
    if (!otherGone)
        isOther();
}

// Bill modify gives yesterday's bill, whose report was saved today, the
// reference of today's visit of another patient (his report saved, or none
// yet, or his bill deleted since and his report left): refused, naming the
// report, the key and the patient; nothing moves, and each text screen shows
// each patient's own findings. A reference free on both days takes the bill
// and its report.
TEST_F(KeptBill, AReportSavedAfterItsBillNeverGoesOntoAnotherVisit)
{
    struct Row {
        bool otherReport, otherGone;
    };
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist})
        for (Row r : {Row{true, false}, Row{false, false}, Row{true, true}}) {
            SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive")
                                            << (r.otherReport ? ", his report saved" : ", no report yet")
                                            << (r.otherGone ? ", his bill deleted" : ""));
            ++n;
            ontoAnotherVisit(k, r.otherReport, r.otherGone, QString::number(20 + 2 * n), QString::number(21 + 2 * n),
                             QString::number(95 - n));
            if (HasFatalFailure())
                return;
        }
}

void KeptBill::backOntoOwnKey(Kind k, bool otherBillsTest, const QString &ref, const QString &awayRef)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    responder.clear();
    // AMIT billed the test yesterday; GITA today under his reference, E.S.R. only.
    KeyedBill amitBill{"Mr. ", "AMIT QZB", "50", "Yrs./M", {}, {}, "GENERAL", {test}};
    amitBill.ref = ref;
    ASSERT_EQ(billByKeys(responder, amitBill), ref);
    const qint64 amitId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {ref, iso(today)});
    ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, yesterday));
    KeyedBill gitaBill{"Mrs. ", "GITA QZB", "34", "Yrs./F", {}, {}, "GENERAL", {"E.S.R."}};
    gitaBill.ref = ref;
    ASSERT_EQ(billByKeys(responder, gitaBill), ref);
    // The text screen on the reference today holds AMIT's visit and saves his report.
    ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, ref, "AMITFIND"));
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?")
                               .arg(table),
                           {ref.toLongLong(), iso(today), amitId});
    ASSERT_GT(rows, 0);

    // Bill modify gives AMIT another reference by mistake: his report goes with it.
    ASSERT_NO_FATAL_FAILURE(modifyBill(ref, yesterday, [&](FRMBILLE *m) { typeNewReference(m, awayRef); }));
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?").arg(table),
                    {awayRef.toLongLong(), iso(today), amitId}),
              rows);
    if (otherBillsTest)
        ASSERT_NO_FATAL_FAILURE(onBillModify(ref, today, [&](FRMBILLE *m) { replaceLine(m, "E.S.R.", test); }));
    const QStringList before = reportRows(table);

    // The desk puts him back on his own reference.
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(awayRef, yesterday, [&](FRMBILLE *m) { typeNewReference(m, ref); }));
    if (otherBillsTest) {
        // GITA's visit bills the test now: it would show his report.
        EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        const QString told = responder.messages.value(0);
        EXPECT_TRUE(told.contains("WOULD GO UNDER REF NO " + ref + " OF " + shown(today) + ", WHERE THE VISIT OF "
                                  "GITA QZB"))
            << told.toStdString();
        // His report keeps its own day: only another reference moves it.
        EXPECT_TRUE(told.endsWith("NOTHING IS SAVED. GIVE THE BILL ANOTHER REF NO")) << told.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND DREF = ? AND BILL_DT = ?",
                        {amitId, awayRef, iso(yesterday)}),
                  1);
        EXPECT_EQ(reportRows(table), before);
    } else {
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND DREF = ? AND BILL_DT = ?",
                        {amitId, ref, iso(yesterday)}),
                  1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?")
                            .arg(table),
                        {ref.toLongLong(), iso(today), amitId}),
                  rows);
        EXPECT_EQ(shownFor(hist, test, ref), (QStringList{"AMIT QZB", "AMITFIND"}));
    }
}

void KeptBill::ownReportsMeet(Kind k, const QString &ref)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QDate today = QDate::currentDate();
    const QDate day = today.addDays(-3);
    responder.clear();
    KeyedBill b{"Mr. ", "TWICE QZB", "44", "Yrs./M", {}, {}, "GENERAL", {test}};
    b.ref = ref;
    ASSERT_EQ(billByKeys(responder, b), ref);
    ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, ref, "TWICEFIND"));
    // Billed three days ago: its reports stand at its day and the day after.
    ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, day));
    const qint64 last = count(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(table));
    ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REC_DT = ? WHERE REF_NO = ?").arg(table),
                         {iso(day), ref.toLongLong()}));
    ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("INSERT INTO %1 SELECT * FROM %1 WHERE REF_NO = ?").arg(table),
                         {ref.toLongLong()}));
    ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REC_DT = ? WHERE rowid > ?").arg(table),
                         {iso(day.addDays(1)), last}));
    const QStringList before = reportRows(table);

    // Given the day after: both would meet there.
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(ref, day, [&](FRMBILLE *m) { typeNewDay(m, day.addDays(1)); }));
    EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    const QString told = responder.messages.value(0);
    EXPECT_TRUE(told.startsWith("TWO " + test)) << told.toStdString();
    EXPECT_TRUE(told.contains("WOULD GO UNDER REF NO " + ref + " OF " + shown(day.addDays(1)) + ": NOTHING IS SAVED"))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith("GIVE THE BILL A DATE BEFORE " + shown(day.addDays(1)))) << told.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {ref, iso(day)}), 1);
    EXPECT_EQ(reportRows(table), before);

    // As advised, the day before: its report of its day goes with it, the later one stays.
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(ref, day, [&](FRMBILLE *m) { typeNewDay(m, day.addDays(-1)); }));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT REC_DT) FROM %1 WHERE REF_NO = ? AND REC_DT IN (?, ?)")
                        .arg(table),
                    {ref.toLongLong(), iso(day.addDays(-1)), iso(day.addDays(1))}),
              2);
}

// Bill modify puts a bill it moved by mistake back onto its own reference,
// where its report stands beside another patient's visit of that day: taken
// with its report, shown as his on the text screen, while that visit does
// not bill the test; refused while it does (that visit would show the
// report). A bill whose own reports stand at its day and the day after,
// given the day after: refused, nothing moved; given the day before, as
// advised, taken.
TEST_F(KeptBill, AMovedBillGoesBackOntoItsOwnKeyUnlessAnotherVisitWouldShowItsReport)
{
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist}) {
        for (bool otherBillsTest : {false, true}) {
            SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive")
                                            << (otherBillsTest ? ", the other visit bills the test" : ""));
            ++n;
            backOntoOwnKey(k, otherBillsTest, QString::number(30 + n), QString::number(80 + n));
            if (HasFatalFailure())
                return;
        }
        SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive")
                                        << ", its own reports meet");
        ownReportsMeet(k, QString::number(50 + ++n));
        if (HasFatalFailure())
            return;
    }
}

void KeptBill::heldWhileMoved(Kind k, bool byDay, bool bySave, const QString &keepRef, const QString &newRef)
{
    const bool hist = k == Kind::Hist;
    const QString test = hist ? "HISTOPATH" : "FNAC";
    const QString table = hist ? "PERH_DT" : "PERG_DT";
    const QDate today = QDate::currentDate();
    responder.clear();
    KeyedBill keepBill{"Mr. ", "KEEP QZC", "41", "Yrs./M", {}, {}, "GENERAL", {test}};
    keepBill.ref = keepRef;
    const QString keep = billByKeys(responder, keepBill);
    ASSERT_EQ(keep, keepRef);
    const qint64 keepId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {keep, iso(today)});
    // The bench saves KEEPFIND and types more, the screen left open.
    FRMGN *d = nullptr;
    FRMHIST *h = nullptr;
    if (hist) {
        ASSERT_NO_FATAL_FAILURE(saveHistopathology(keep, "KEEPFIND", &h));
        h->Text1->setFocus();
        h->Text1->selectAll();
        typeText(h->Text1, "KEEPFIND AMENDED");
    } else {
        d = openAndLoad<FRMGN>(test, keep);
        typeCell(d->MF3, 1, 2, "KEEPFIND");
        ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
        typeCell(d->MF3, 1, 2, "KEEPFIND AMENDED");
    }
    auto typed = [&] { return hist ? h->Text1->text() : d->MF3->textMatrix(1, 2); };
    QLineEdit *refBox = hist ? h->TXTREF : d->TXTREF;
    QLineEdit *dateBox = hist ? h->TXTRDT : static_cast<QLineEdit *>(d->TXTRDT);

    // The desk gives the bill another reference or day.
    const QDate toDay = byDay ? today.addDays(-1) : today;
    const QString toRef = byDay ? keep : newRef;
    responder.clear();
    ASSERT_NO_FATAL_FAILURE(modifyBill(keep, today, [&](FRMBILLE *m) {
        if (byDay)
            typeNewDay(m, toDay);
        else
            typeNewReference(m, newRef);
    }));
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QStringList moved = reportRows(table);
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND BILL_ID = ?").arg(table),
                    {toRef.toLongLong(), iso(toDay), keepId}),
              0);

    // SAVE, or the reference left again: refused, told where the visit
    // went, held there with what was typed.
    responder.clear();
    present(hist ? static_cast<Screen *>(h) : d);
    if (bySave) {
        EXPECT_FALSE(hist ? h->SAVEP() : d->saveReport(true));
    } else {
        refBox->setFocus();
        pressEnter(refBox);
        flushEvents();
    }
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    const QString told = responder.messages.front();
    EXPECT_TRUE(told.contains("REF NO " + toRef + " OF " + shown(toDay))) << told.toStdString();
    if (bySave)
        EXPECT_TRUE(told.contains("NOTHING IS SAVED")) << told.toStdString();
    EXPECT_EQ(reportRows(table), moved);
    EXPECT_EQ(refBox->text(), toRef);
    EXPECT_EQ(dateBox->text(), shown(toDay));
    EXPECT_EQ(typed(), "KEEPFIND AMENDED");
    EXPECT_EQ(hist ? h->txtname->text() : d->txtname->text(), "KEEP QZC");

    // SAVE again stores it there: one report of the bill, none under the old key.
    responder.clear();
    EXPECT_TRUE(hist ? h->SAVEP() : d->saveReport(true)) << responder.messages.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT REF_NO, REC_DT FROM %1 WHERE BILL_ID = ?)")
                        .arg(table),
                    {keepId}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ? AND TEST_V LIKE "
                                   "'%AMENDED%' AND BILL_ID = ?")
                        .arg(table),
                    {toRef.toLongLong(), iso(toDay), keepId}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_NO = ? AND REC_DT = ?").arg(table),
                    {keep.toLongLong(), iso(today)}),
              0);
    closeScreens();
    flushEvents();
}

// The bench holds a saved report with more typed when the desk gives its
// bill another reference or day: SAVE, or the reference left again (CHANGE,
// Enter), is refused, says where the visit went and holds it there with what
// was typed; SAVE again stores it there, the bill's one report of the test.
TEST_F(KeptBill, AScreenOnAMovedBillFollowsItWithWhatWasTyped)
{
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist})
        for (bool byDay : {false, true})
            for (bool bySave : {true, false}) {
                SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive")
                                                << (byDay ? ", another day" : ", another reference")
                                                << (bySave ? ", SAVE" : ", reference left again"));
                ++n;
                heldWhileMoved(k, byDay, bySave, QString::number(40 + n), QString::number(70 + n));
                if (HasFatalFailure())
                    return;
            }
}

// A bill whose report was filed on a later day, loaded on yet another day
// (no report there, nothing moved): leaving the reference again stays on it
// without a word, and SAVE, PRINT and PRINT PREVIEW there are refused, naming
// where the bill's report is filed: a bill keeps one report of a test, and
// no page of a second one is printed.
TEST_F(KeptBill, AVisitLoadedOnAnotherDayThanItsReportKeepsOneReport)
{
    const QDate today = QDate::currentDate();
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist}) {
        const bool hist = k == Kind::Hist;
        SCOPED_TRACE(hist ? "histopathology" : "descriptive");
        const QString test = hist ? "HISTOPATH" : "FNAC";
        const QString table = hist ? "PERH_DT" : "PERG_DT";
        KeyedBill b{"Mr. ", "ONCE QZC", "38", "Yrs./M", {}, {}, "GENERAL", {test}};
        b.ref = QString::number(60 + ++n);
        responder.clear();
        ASSERT_EQ(billByKeys(responder, b), b.ref);
        ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, b.ref, "ONCEFIND"));
        // Billed two days ago, reported yesterday.
        ASSERT_NO_FATAL_FAILURE(moveBill(b.ref, today, today.addDays(-2)));
        ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REC_DT = ? WHERE REF_NO = ?").arg(table),
                             {iso(today.addDays(-1)), b.ref.toLongLong()}));
        const QStringList before = reportRows(table);
        const QStringList printRows = reportRows("TEMPH_DT");

        // Loaded today: its bill, no report.
        FRMGN *d = nullptr;
        FRMHIST *h = nullptr;
        if (hist) {
            h = openAndLoad<FRMHIST>(test, b.ref);
            enterHistopathologyHeader(h, "LUMP");
            h->Text1->setFocus();
            h->Text1->selectAll();
            typeText(h->Text1, "TODAYFIND");
        } else {
            d = openAndLoad<FRMGN>(test, b.ref);
            typeCell(d->MF3, 1, 2, "TODAYFIND");
        }
        QLineEdit *refBox = hist ? h->TXTREF : d->TXTREF;
        QLineEdit *dateBox = hist ? h->TXTRDT : static_cast<QLineEdit *>(d->TXTRDT);
        ASSERT_EQ(hist ? h->txtname->text() : d->txtname->text(), "ONCE QZC");
        present(hist ? static_cast<Screen *>(h) : d);
        responder.clear();
        refBox->setFocus();
        pressEnter(refBox);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(dateBox->text(), shown(today));

        // SAVE, PRINT (Space) and PRINT PREVIEW (Enter) in turn.
        for (Act a : {Act::Save, Act::Print, Act::Preview}) {
            SCOPED_TRACE(testing::Message() << "act " << int(a));
            const int pages = printedPages();
            responder.clear();
            if (a == Act::Save) {
                EXPECT_FALSE(hist ? h->SAVEP() : d->saveReport(true));
            } else {
                QPushButton *button = a == Act::Print ? (hist ? h->Command1 : d->Command1)
                                                      : (hist ? h->Command6 : d->Command6);
                present(hist ? static_cast<Screen *>(h) : d);
                button->setFocus();
                if (a == Act::Print)
                    pressKey(button, Qt::Key_Space);
                else
                    pressEnter(button);
                flushEvents();
            }
            EXPECT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
            const QString nothing = a == Act::Save ? "NOTHING IS SAVED" : "NOTHING IS PRINTED";
            EXPECT_TRUE(responder.messages.value(0).contains("FILED UNDER REF NO " + b.ref + " OF " +
                                                             shown(today.addDays(-1)) + ": " + nothing))
                << responder.messages.join('|').toStdString();
            EXPECT_EQ(printedPages(), pages);
            EXPECT_EQ(reportRows(table), before);
            EXPECT_EQ(reportRows("TEMPH_DT"), printRows);
            EXPECT_EQ(refBox->text(), b.ref);
            EXPECT_EQ(dateBox->text(), shown(today));
            EXPECT_EQ(hist ? h->Text1->text() : d->MF3->textMatrix(1, 2), "TODAYFIND");
        }
        closeScreens();
        flushEvents();
    }
}

// A report of another bill filed under a visit's reference and day (as
// bill modify once filed one): the report list searched by that visit's
// bill number lists the visit's own report, never the other bill's.
TEST_F(KeptBill, TheReportListByBillNumberListsOnlyTheBillsOwnReports)
{
    for (Kind k : {Kind::Descriptive, Kind::Hist}) {
        const bool hist = k == Kind::Hist;
        SCOPED_TRACE(hist ? "histopathology" : "descriptive");
        const QString test = hist ? "HISTOPATH" : "FNAC";
        const QString table = hist ? "PERH_DT" : "PERG_DT";
        KeyedBill yusuf{"Mr. ", "YUSUF QZC", "29", "Yrs./M", {}, {}, "GENERAL", {test}};
        KeyedBill quinn{"Mr. ", "QUINN QZC", "47", "Yrs./M", {}, {}, "GENERAL", {test}};
        yusuf.ref = hist ? "52" : "51";
        quinn.ref = hist ? "54" : "53";
        responder.clear();
        ASSERT_EQ(billByKeys(responder, yusuf), yusuf.ref);
        ASSERT_EQ(billByKeys(responder, quinn), quinn.ref);
        ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, quinn.ref, "QUINNFIND"));
        // QUINN's report filed under YUSUF's reference and day.
        ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REF_NO = ? WHERE REF_NO = ?").arg(table),
                             {yusuf.ref.toLongLong(), quinn.ref.toLongLong()}));
        const qint64 yusufNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {yusuf.ref});

        FRMRPL *list = openScreen<FRMRPL>();
        list->TXTKOT->setFocus();
        typeText(list->TXTKOT, QString::number(yusufNo));
        pressEnter(list->TXTKOT);
        flushEvents();
        bool reports = false;
        QStringList listed;
        for (int r = 1; r < list->MF3->rows(); ++r) {
            if (list->MF3->textMatrix(r, 3) == textreports::REPORT_DETAILS)
                reports = true;
            else if (reports && !list->MF3->textMatrix(r, 1).trimmed().isEmpty())
                listed << list->MF3->textMatrix(r, 1).trimmed() + "|" + list->MF3->textMatrix(r, 3).trimmed() + "|"
                              + list->MF3->textMatrix(r, 4).trimmed();
        }
        EXPECT_FALSE(listed.join('\n').contains("QUINN")) << listed.join('\n').toStdString();
        EXPECT_FALSE(listed.join('\n').contains(test)) << listed.join('\n').toStdString();
        closeScreens();
        flushEvents();
    }
}

// A report written days after its bill keeps the day it was written however
// the bill is dated: bill modify refuses a day past it, naming the report,
// its day and the date that keeps it, and nothing moves; a day before it
// takes the bill, there and back, the report staying where it was written.
TEST_F(KeptBill, AReportWrittenAfterItsBillKeepsItsDayWhereverTheBillGoes)
{
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist}) {
        const bool hist = k == Kind::Hist;
        SCOPED_TRACE(hist ? "histopathology" : "descriptive");
        const QString test = hist ? "HISTOPATH" : "FNAC";
        const QString table = hist ? "PERH_DT" : "PERG_DT";
        const QString kind = hist ? "HISTOPATHOLOGY REPORT" : "REPORT";
        const QDate today = QDate::currentDate();
        const QDate billDay = today.addDays(-3), written = today.addDays(-2);
        responder.clear();
        KeyedBill amit{"Mr. ", "AMIT QZD", "52", "Yrs./M", {}, {}, "GENERAL", {test}};
        amit.ref = QString::number(61 + n++);
        ASSERT_EQ(billByKeys(responder, amit), amit.ref);
        const qint64 amitId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {amit.ref, iso(today)});
        ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, amit.ref, "AMITFIND"));
        ASSERT_NO_FATAL_FAILURE(moveBill(amit.ref, today, billDay));
        ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("UPDATE %1 SET REC_DT = ? WHERE BILL_ID = ?").arg(table),
                             {iso(written), amitId}));
        const QStringList before = reportRows(table);
        ASSERT_FALSE(before.isEmpty());

        for (const QDate &to : {today.addDays(-1), today}) {
            SCOPED_TRACE(shown(to).toStdString());
            responder.clear();
            ASSERT_NO_FATAL_FAILURE(modifyBill(amit.ref, billDay, [&](FRMBILLE *m) { typeNewDay(m, to); }));
            EXPECT_EQ(responder.messages,
                      QStringList{"THE " + test + " " + kind + " OF THIS BILL, DATED " + shown(written)
                                  + ", WOULD LOSE ITS DAY WITH THE BILL ON " + shown(to)
                                  + ": NOTHING IS SAVED. GIVE THE BILL A DATE ON OR BEFORE " + shown(written)});
            EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND BILL_DT = ?", {amitId, iso(billDay)}), 1);
            EXPECT_EQ(reportRows(table), before);
        }
        // As advised, and back.
        for (const auto &[from, to] : {std::pair{billDay, billDay.addDays(-1)}, std::pair{billDay.addDays(-1), billDay}}) {
            SCOPED_TRACE(shown(to).toStdString());
            responder.clear();
            ASSERT_NO_FATAL_FAILURE(modifyBill(amit.ref, from, [&](FRMBILLE *m) { typeNewDay(m, to); }));
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND BILL_DT = ?", {amitId, iso(to)}), 1);
            EXPECT_EQ(reportRows(table), before);
        }
    }
}

// Two bills of the test under one reference on two days, the later one's
// report written two days after it: that bill given a day before the other
// bill's is refused, as the other's visit would then show its report; the
// report stays its own patient's.
TEST_F(KeptBill, ABillMovedBehindAnotherBillOfItsTestKeepsItsReport)
{
    int n = 0;
    for (Kind k : {Kind::Descriptive, Kind::Hist}) {
        const bool hist = k == Kind::Hist;
        SCOPED_TRACE(hist ? "histopathology" : "descriptive");
        const QString test = hist ? "HISTOPATH" : "FNAC";
        const QString table = hist ? "PERH_DT" : "PERG_DT";
        const QDate today = QDate::currentDate();
        const QString ref = QString::number(71 + n++);
        responder.clear();
        KeyedBill first{"Mr. ", "FIRST QZD", "33", "Yrs./M", {}, {}, "GENERAL", {test}};
        first.ref = ref;
        ASSERT_EQ(billByKeys(responder, first), ref);
        ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, today.addDays(-3)));
        KeyedBill second{"Mrs. ", "SECOND QZD", "41", "Yrs./F", {}, {}, "GENERAL", {test}};
        second.ref = ref;
        ASSERT_EQ(billByKeys(responder, second), ref);
        const qint64 secondId = count("SELECT rowid FROM DSALE WHERE DREF = ? AND BILL_DT = ?", {ref, iso(today)});
        ASSERT_NO_FATAL_FAILURE(moveBill(ref, today, today.addDays(-2)));
        ASSERT_NO_FATAL_FAILURE(saveFinding(hist, test, ref, "SECONDFIND"));
        ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BILL_ID = ? AND REC_DT = ?").arg(table),
                        {secondId, iso(today)}),
                  0);
        const QStringList before = reportRows(table);

        responder.clear();
        ASSERT_NO_FATAL_FAILURE(
            modifyBill(ref, today.addDays(-2), [&](FRMBILLE *m) { typeNewDay(m, today.addDays(-4)); }));
        ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(responder.messages[0].contains("WHERE THE VISIT OF FIRST QZD (REF NO " + ref + " OF "
                                                   + shown(today.addDays(-3)) + ") WOULD SHOW IT"))
            << responder.messages[0].toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM DSALE WHERE rowid = ? AND BILL_DT = ?", {secondId, iso(today.addDays(-2))}),
                  1);
        EXPECT_EQ(reportRows(table), before);
        EXPECT_EQ(shownFor(hist, test, ref), (QStringList{"SECOND QZD", "SECONDFIND"}));
    }
}
