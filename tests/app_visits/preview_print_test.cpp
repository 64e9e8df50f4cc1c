// A preview window left open prints the record its page was made of only
// while that record is stored as the page shows it: another counter's change
// to the visit's results, a text report, a bill or its collections since the
// preview was made leaves its Print printing nothing, says so once, and the
// screen still on that record shows it as stored now.
#include "support/visit_counters.h"

#include "billing/bill_cancel.h"
#include "billing/bill_edit.h"
#include "billing/bill_entry.h"
#include "billing/bill_modify.h"
#include "common/printers.h"
#include "dues/dues_collection.h"
#include "layouts/report_preview.h"
#include "results/result_entry.h"
#include "settings/notes_window.h"
#include "support/previews.h"
#include "support/print_dialog.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

class PreviewAtPrint : public VisitCounters {
protected:
    void SetUp() override
    {
        VisitCounters::SetUp();
        if (HasFatalFailure())
            return;
        printReportsStraight();
        setSetting("D_BILL_PP", 1);   // a bill's print opens its preview
        setSetting("D_REQ_P", 0);
    }
    void TearDown() override
    {
        closePreviews();
        // Passing nullopt drops the fixed printer list, so a test that sets one and then fails
        // cannot leave it for the next fixture.
        printers::useFixedPrinters(std::nullopt);
        VisitCounters::TearDown();
    }

    // What another counter stores, on its own connection.
    void storeThere(const QString &sql, const QVariantList &binds = {})
    {
        // The change goes through a connection of its own from other(), so the screen and preview
        // under test meet it only as a write already committed by another counter.
        OtherConnection o = other();
        QSqlQuery q(o.db());
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        // An ASSERT here ends only this helper, which is why the table wraps changeThere in
        // ASSERT_NO_FATAL_FAILURE to stop the pass.
        ASSERT_TRUE(q.exec()) << sql.toStdString() << " " << q.lastError().text().toStdString();
        // A WHERE clause that matches no row fails here, so a change that altered nothing can
        // never be mistaken for a change the preview shrugged off.
        ASSERT_GT(q.numRowsAffected(), 0) << sql.toStdString();
    }

    // The window the last print opened, nothing told on the way.
    QPointer<rpt::ReportPreview> previewOpened()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void; the caller's ASSERT_TRUE on the returned pointer stops the pass when no
        // window came.
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        // qobject_cast gives null when the last window is not a ReportPreview, so a different
        // window fails the check below as well.
        auto *p = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
        EXPECT_NE(p, nullptr);
        // The QPointer turns null if the window is destroyed, which lets callers test whether the
        // preview is still there before clicking Print.
        return p;
    }

    // A visit of MEENA RAO billed by keys with `tests`: its reference.
    QString meenaBilled(const QStringList &tests)
    {
        return billByKeys(responder, {"Mrs. ", "MEENA RAO", "35", "Yrs./F", {}, {}, "GENERAL", tests});
    }
};

// One case of the table; the loop runs each row twice, once with the record as stored and once
// after changeThere.
struct PreviewRow {
    const char *name;
    // Makes the page, the preview left open (the screen that made it in `screen`).
    std::function<QPointer<rpt::ReportPreview>()> preview;
    std::function<void()> changeThere;   // another counter's change since
    QString told;                        // what Print then says (none: it prints, the page still as stored)
    std::function<void()> shown;         // what the screen shows then
};

} // namespace

TEST_F(PreviewAtPrint, APreviewPrintsItsRecordOnlyAsStoredWhenItsPageWasMade)
{
    // Raw pointers captured by reference: each preview lambda stores the screen it opened here,
    // and the row's shown check reads that same screen after the refusal.
    FRMRP *report = nullptr;
    FRMGN *desc = nullptr;
    FRMHIST *hist = nullptr;
    FRMBILL *newBill = nullptr;
    rm *cancel = nullptr;
    FRMDUECOL *dues = nullptr;
    QString ref;
    // Kept from before the dues save, so collectElsewhere later works on the bill the receipt was
    // made for.
    qint64 billNo = 0;
    // Queried on each call, so it follows ref as every preview lambda reassigns it; count is used
    // to read the single BILL_NO value.
    auto billOf = [&ref] { return count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref}); };
    // Both SALES and DSALE get the new name, and each storeThere must change at least one row, so
    // a bill lacking either table's row fails here rather than at Print.
    auto renamed = [&] {
        storeThere("UPDATE SALES SET WT_NAME = 'MEENA RANI' WHERE BILL_NO = ?", {billOf()});
        storeThere("UPDATE DSALE SET NAME = 'MEENA RANI' WHERE BILL_NO = ?", {billOf()});
    };
    // Shared opening of the bill rows' message; each row appends its own ending, which differs by
    // whether the screen reloads the bill.
    const QString billRenamed = "THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE THIS PREVIEW WAS MADE (ITS PATIENT OR "
                                "DOCTOR DETAILS): NOTHING IS PRINTED. ";

    // REPORT: HAEMOGLOBIN 12.5 typed, F11, every test ticked: its preview.
    auto haemoglobinPreviewed = [&] {
        ref = meenaBilled({"HAEMOGLOBIN"});
        report = loadVisitByRef(responder, ref, QDate::currentDate());
        typeResult(report, "NHB", "12.5");
        report->MF3->setFocus();
        // F11 moves focus to the preview button, and the Enter on whatever is focused presses it.
        pressF(report->MF3, 11);
        pressEnter(focused());
        flushEvents();
        printEveryTestTicked(responder, report);
        return previewOpened();
    };

    // Rows whose told is empty must print even after their change, such as the investigation text
    // another bench's print writes.
    const PreviewRow rows[] = {
        {"REPORT's F11 preview",
         haemoglobinPreviewed,
         [&] { storeThere("UPDATE PER_DT SET TEST_V = '13.1' WHERE TEST_V = '12.5'"); },
         "THE RESULTS OF THIS VISIT WERE CHANGED SINCE THIS PREVIEW WAS MADE (HAEMOGLOBIN): NOTHING IS PRINTED. "
         "THE SCREEN NOW SHOWS THEM AS STORED: PREVIEW IT AGAIN",
         [&] { EXPECT_EQ(report->MF3->textMatrix(resultRow(report->MF3, "NHB"), 3).trimmed(), "13.1"); }},
        {"REPORT's F11 preview, another bench's print of the same results",
         haemoglobinPreviewed,
         // Its print writes the tests it ticked as the investigation.
         [&] { storeThere("UPDATE PER_DT SET INV = 'HAEMOGLOBIN,' WHERE REF_NO = ?", {ref.toLongLong()}); }, {},
         [] {}},
        {"REPORT's F11 preview, note lines changed there",
         haemoglobinPreviewed,
         [&] { storeThere("UPDATE DNOTE_PER SET DNT1 = 'FASTING 12 HOURS' WHERE DREF = ?", {ref}); },
         "THE RESULTS OF THIS VISIT WERE CHANGED SINCE THIS PREVIEW WAS MADE (NOTE LINES): NOTHING IS PRINTED. "
         "THE SCREEN NOW SHOWS THEM AS STORED: PREVIEW IT AGAIN",
         [] { EXPECT_EQ(FRMNT::readFor(FRMRP::notesOwner())[0].trimmed(), "FASTING 12 HOURS"); }},
        {"the descriptive preview",
         [&] {
             ref = meenaBilled({"FNAC"});
             desc = openAndLoad<FRMGN>("FNAC", ref);
             typeCell(desc->MF3, 1, 2, "BENIGN CYST");
             desc->Command6->setFocus();
             pressEnter(desc->Command6);
             flushEvents();
             return previewOpened();
         },
         [&] { storeThere("UPDATE PERG_DT SET TEST_V = 'MALIGNANT' WHERE TEST_V = 'BENIGN CYST'"); },
         "THIS REPORT WAS CHANGED SINCE THIS PREVIEW WAS MADE (SITE OF ASPIRATION): NOTHING IS PRINTED. THE SCREEN NOW "
         "SHOWS THE REPORT AS STORED: PREVIEW IT AGAIN",
         [&] { EXPECT_EQ(desc->MF3->textMatrix(1, 2), "MALIGNANT"); }},
        {"the histopathology preview",
         [&] {
             ref = meenaBilled({"HISTOPATH"});
             hist = openAndLoad<FRMHIST>("HISTOPATH", ref);
             enterHistopathologyHeader(hist, "BREAST LUMP");
             hist->Text1->setFocus();
             hist->Text1->selectAll();
             typeText(hist->Text1, "LUMP FOR 2 MONTHS");
             hist->Command6->setFocus();
             pressEnter(hist->Command6);
             flushEvents();
             return previewOpened();
         },
         [&] { storeThere("UPDATE PERH_DT SET TEST_V = 'LUMP FOR 3 MONTHS' WHERE TEST_V = 'LUMP FOR 2 MONTHS'"); },
         "THIS REPORT WAS CHANGED SINCE THIS PREVIEW WAS MADE (SHORT HISTORY BOX): NOTHING IS PRINTED. THE SCREEN "
         "NOW SHOWS THE REPORT AS STORED: PREVIEW IT AGAIN",
         [&] { EXPECT_EQ(hist->Text1->text(), "LUMP FOR 3 MONTHS"); }},
        {"the new bill's preview",
         [&] {
             newBill = openScreen<FRMBILL>();
             ref = newBill->TXTREF->text();
             typePatient(newBill, {"Mrs. ", "MEENA RAO", "35", "Yrs./F", {}, {}, "GENERAL", {}});
             typeTests(newBill, {"HAEMOGLOBIN"});
             responder.answer({true});   // PRINT BILL
             newBill->Command3->click();
             flushEvents();
             return previewOpened();
         },
         renamed, billRenamed + "PREVIEW IT AGAIN",
         // The screen went on to the next bill.
         [&] { EXPECT_EQ(newBill->txtname->text().trimmed(), ""); }},
        {"bill modify's preview",
         [&] {
             ref = meenaBilled({"HAEMOGLOBIN"});
             auto *m = openOnBill<FRMBILLE>(ref);
             m->txtage->setText("36");
             m->Command6->click();
             flushEvents();
             return previewOpened();
         },
         renamed, billRenamed + "PREVIEW IT AGAIN", [] {}},
        {"BILL EDIT's preview",
         [&] {
             ref = meenaBilled({"HAEMOGLOBIN"});
             auto *e = openOnBill<FRMBILLed>(ref);
             responder.answer({true});   // PRINT BILL
             e->Command6->click();
             flushEvents();
             return previewOpened();
         },
         [&] { collectElsewhere(billOf(), 20, 0); },
         "WHAT WAS COLLECTED ON THIS BILL CHANGED ON ANOTHER COUNTER SINCE THIS PREVIEW WAS MADE (COLLECTED THEN "
         ".00, NOW 20.00): NOTHING IS PRINTED. PREVIEW IT AGAIN",
         [] {}},
        {"BILL CANCEL's preview",
         [&] {
             ref = meenaBilled({"HAEMOGLOBIN"});
             cancel = openOnBill<rm>(ref);
             cancel->Command6->click();
             flushEvents();
             return previewOpened();
         },
         renamed, billRenamed + "THE BILL IS SHOWN AS NOW STORED: PREVIEW IT AGAIN",
         [&] { EXPECT_EQ(cancel->txtname->text(), "MEENA RANI"); }},
        {"the dues receipt's preview",
         [&] {
             ref = meenaBilled({"HAEMOGLOBIN"});
             billNo = billOf();
             dues = openScreen<FRMDUECOL>();
             dues->TXTREF->setFocus();
             dues->TXTREF->setText(ref);
             pressEnter(dues->TXTREF);
             flushEvents();
             dues->TXTAMT->setFocus();
             typeText(dues->TXTAMT, "10");
             pressEnter(dues->TXTAMT);
             pressEnter(dues->TXTRECDT);
             pressKey(focused(), Qt::Key_Space);   // SAVE
             flushEvents();
             // The 10 typed here must be saved as exactly one receipt before the preview; clearing
             // the responder keeps that save's messages out of previewOpened's empty-message
             // check.
             EXPECT_EQ(count("SELECT COUNT(*) FROM RECEIVE WHERE DREC_NO = ?", {billNo}), 1);
             responder.clear();
             dues->CMDPREVIEW->click();
             flushEvents();
             return previewOpened();
         },
         [&] { collectElsewhere(billNo, 20, 0); },
         "THIS BILL WAS COLLECTED ON ANOTHER COUNTER SINCE THIS PREVIEW WAS MADE (DUE NOW 70.00): NOTHING IS "
         "PRINTED. THE BILL IS SHOWN AS NOW STORED: PREVIEW IT AGAIN",
         [&] { EXPECT_EQ(dues->LBL_COLLECTED->text(), "30.00"); }},
    };

    // One folder for every pass; file names carry the row name and 0 or 1 for changed, so
    // QFile::exists never sees a PDF left by an earlier pass.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const PreviewRow &row : rows) {
        // The unchanged pass runs first and must print, which proves that the refusal in the
        // second pass comes from the change and not from the screen.
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (changed ? ", changed there" : ", as stored"));
            responder.clear();
            rpt::setPrintToPdfFolder(QString());   // the preview stays open
            QPointer<rpt::ReportPreview> preview = row.preview();
            ASSERT_TRUE(preview);
            if (changed)
                ASSERT_NO_FATAL_FAILURE(row.changeThere());
            // Set after the change but before Print, and cleared again at the end of each pass.
            printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
            const QString file = out.filePath(QStringLiteral("%1-%2.pdf").arg(row.name).arg(changed));
            {
                // Answers each print dialog with this pass's path and counts the dialogs; the
                // inner block releases it before the file is checked.
                const PrintDialogAnswer printing([&](int) { return file; });
                responder.clear();
                present(preview.data());
                preview->findChild<QPushButton *>("PRINT")->click();
                flushEvents();
                // A refused pass must open no dialog at all (0); every other pass opens exactly
                // one.
                EXPECT_EQ(printing.dialogs(), changed && !row.told.isEmpty() ? 0 : 1);
            }
            // Only a changed pass of a row with a message is refused; the second row's changed
            // pass still prints.
            const bool refused = changed && !row.told.isEmpty();
            EXPECT_EQ(QFile::exists(file), !refused) << "printed";
            if (refused) {
                // Exactly one message, so the refusal is said once and never repeated.
                EXPECT_EQ(responder.messages, QStringList{row.told});
                row.shown();
            } else {
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            }
            printers::useFixedPrinters(std::nullopt);
            // Previews and screens are closed after each pass, so the next pass opens fresh ones
            // and the captured pointers are set again by its preview lambda.
            closePreviews();
            closeScreens();
            flushEvents();
        }
    }
}
