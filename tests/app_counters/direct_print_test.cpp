// Two counters on one folder, pages printed at once (no preview): each page
// is of the record as stored at its print. Another counter's change that
// lands while the print's question stands (or, where none stands, between
// the save before the print and the print) is never printed over: nothing
// prints, the words say why and the screen shows what is stored now.
#include "results_screen/result_keys.h"

#include "billing/bill_edit.h"
#include "billing/bill_modify.h"
#include "billing/bill_print.h"
#include "dues/dues_collection.h"
#include "support/other_connection.h"
#include "support/render_pdf.h"

namespace {

// Answers as the fixture's responder does; when the question `when` is
// asked, `then` runs first: another counter's act while it stands.
class WhileAsked : public DialogResponder {
public:
    // The constructor installs this object as the dialog responder at once, and the destructor
    // puts the wrapped responder back, so each switch case that builds one as a local gets the
    // hook only for its own block.
    WhileAsked(ScriptedResponder &inner, QString when, std::function<void()> then)
        : m_inner(inner), m_when(std::move(when)), m_then(std::move(then))
    {
        setDialogResponder(this);
    }
    // This restores the wrapped responder itself rather than whatever was installed before, so
    // these objects must not be nested.
    ~WhileAsked() override { setDialogResponder(&m_inner); }
    void message(const QString &text) override { m_inner.message(text); }
    // A plain question goes through questionWithDefault with Yes as its default, so the hook fires
    // whichever kind of question the screen asks.
    bool question(const QString &text) override { return questionWithDefault(text, true); }
    bool questionWithDefault(const QString &text, bool defaultYes) override
    {
        // std::exchange empties m_then before the call, so the other counter's act runs at most
        // once, even if the same question is asked again or asked from inside the act.
        if (text == m_when && m_then)
            std::exchange(m_then, nullptr)();
        // The scripted answer is given only after the act has committed, so the screen goes on
        // against data that was changed while its question stood.
        return m_inner.questionWithDefault(text, defaultYes);
    }

private:
    ScriptedResponder &m_inner;
    QString m_when;
    std::function<void()> m_then;
};

// The bill roads compare this text whole with the one message that was shown.
const QString BILL_CHANGED = "THIS BILL WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS SAVED (ITS AMOUNTS, ITS PATIENT OR "
                             "DOCTOR DETAILS): NOTHING IS PRINTED. THE BILL IS SHOWN AS NOW STORED: PRINT IT AGAIN";
// The save left 60.00 due (100 net less 40 collected); the other counter's modify cuts the net to
// 90, so 90 less 40 leaves 50.00.
const QString RECEIPT_REFUSED = "THIS BILL WAS CHANGED ON ANOTHER COUNTER MEANWHILE: NOTHING IS PRINTED. IT IS SHOWN "
                                "AGAIN AS NOW STORED (DUE NOW 50.00)";
// Only a prefix: the check adds "(HAEMOGLOBIN" and looks for the message's ending with contains().
const QString RESULTS_CHANGED = "THE RESULTS OF THIS VISIT WERE CHANGED SINCE THEY WERE SAVED FOR THIS PRINT ";

class DirectPrint : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        // If the base setup failed fatally, the print settings are left as they are and the test
        // body does not run.
        if (HasFatalFailure())
            return;
        descriptiveToPdf();
        Settings &s = settings();
        s.D_BILL_PP = 0;   // a bill prints at once
        s.D_BILL_NETWORK = 0;
        s.D_BILL_IMG = 0;
        s.D_REQ_P = 0;
        s.D_EDFM = 1;
    }
    void TearDown() override
    {
        // These hooks are static, and an ASSERT can leave a road before it clears them, so they
        // are reset here to keep them from firing in later tests.
        billing::beforeBillPrintRead = nullptr;
        FRMRP::afterSavedForPrint = nullptr;
        ResultKeys::TearDown();
    }

    // B's bill modify: the patient renamed and 10 off the net.
    static void renamedElsewhere(const QString &ref)
    {
        OtherConnection b(db::dataPath(), 5000);
        // BEGIN IMMEDIATE takes the write lock first, and both tables commit together, so no
        // reader sees SALES renamed while DSALE still has the old name and amounts.
        ASSERT_TRUE(b.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(b.exec("UPDATE SALES SET WT_NAME = 'ECHO ONE SINGH' WHERE DREF = '" + ref + "'"));
        ASSERT_TRUE(b.exec("UPDATE DSALE SET NAME = 'ECHO ONE SINGH', DISCOUNT = 10, NET_AMOUNT = 90 WHERE DREF = '"
                           + ref + "'"));
        ASSERT_TRUE(b.exec("COMMIT"));
    }
    // B's bench: the haemoglobin typed here stored over with 9.9.
    static void resultChangedElsewhere()
    {
        OtherConnection b(db::dataPath(), 5000);
        // Only the row holding the 12.5 typed on the report roads matches, and the changed case
        // then expects 9.9 to be the only value stored.
        ASSERT_TRUE(b.exec("UPDATE PER_DT SET TEST_V = '9.9' WHERE TEST_V = '12.5'"));
    }

    static QString lastPage()
    {
        const QStringList pdfs = rpt::printedPdfFiles();
        // With nothing printed this is empty, so the contains() checks fail instead of reading a
        // file that is not there.
        return pdfs.isEmpty() ? QString() : pdfText(pdfs.last()).all();
    }

    // The other counter appends SINGH to this name, so the page tells the two records apart by
    // whether it contains SINGH.
    static const inline KeyedBill ECHO{.title = "Mr. ", .name = "ECHO ONE", .age = "30", .unit = "Yrs./M",
                                       .mobile = "9876500001", .tests = {"HAEMOGLOBIN"}};
};

} // namespace

// Each road runs twice, first unchanged and then with another counter's change, on fresh tables
// each time.
TEST_F(DirectPrint, EveryPagePrintedAtOnceIsOfTheRecordAsStoredAtItsPrint)
{
    enum Road { NewBill, Slip, BillEdit, BillModify, DuesReceipt, ReportOk, ReportDescriptive };
    const struct {
        const char *what;
        Road road;
    } roads[] = {
        {"new bill, PRINT", NewBill},
        {"new bill, PRINT, the long requisition slip", Slip},
        {"bill edit, PRINT", BillEdit},
        {"bill modify, PRINT", BillModify},
        {"dues collection, 40 collected, PRINT RECEIPT", DuesReceipt},
        {"REPORT, F10, OK", ReportOk},
        {"REPORT, F10, DESCRIPTIVE", ReportDescriptive},
    };
    for (const auto &road : roads) {
        for (const bool changed : {false, true}) {
            SCOPED_TRACE(std::string(road.what) + (changed ? ", changed on another counter" : ", unchanged"));
            // Clearing all four tables makes each pass start alone, so the stored-rows check can
            // expect exactly one value.
            for (const char *table : {"SALES", "DSALE", "PER_DT", "DNOTE_PER"})
                ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
            settings().D_REQ_P = road.road == Slip ? 1 : 0;
            responder.clear();
            // The printed list grows across passes, so pages are counted from this point.
            const int printedBefore = int(rpt::printedPdfFiles().size());
            QString ref;
            QLineEdit *name = nullptr;   // the screen's name box, after the print
            QStringList told;
            // When unchanged this does nothing, so both passes take exactly the same path through
            // the screen.
            auto bSaves = [&] {
                if (changed)
                    renamedElsewhere(ref);
            };

            switch (road.road) {
            case NewBill:
            case Slip: {
                FRMBILL *s = openScreen<FRMBILL>();
                ref = s->TXTREF->text();
                typePatient(s, ECHO);
                typeTests(s, ECHO.tests);
                name = s->txtname;
                // On the Slip road the change lands while the slip's question stands, after the
                // bill page has gone out, so the changed pass expects one page.
                const WhileAsked b(responder, road.road == Slip ? "PRINT Requisition Slip" : "PRINT BILL", bSaves);
                responder.answer({true});   // PRINT BILL
                if (road.road == Slip)
                    responder.answer({true, true});   // the slip, long
                s->Command3->click();
                flushEvents();
                break;
            }
            case BillEdit: {
                ref = billByKeys(responder, ECHO);
                FRMBILLed *s = openOnBill<FRMBILLed>(ref);
                name = s->txtname;
                const WhileAsked b(responder, "PRINT BILL", bSaves);
                responder.answer({true});
                s->Command3->click();
                flushEvents();
                break;
            }
            case BillModify: {
                ref = billByKeys(responder, ECHO);
                FRMBILLE *s = openOnBill<FRMBILLE>(ref);
                name = s->txtname;
                // Bill modify asks no question before its print, so the change is made through the
                // hook that runs as the page's data is read.
                billing::beforeBillPrintRead = bSaves;   // no question stands: as the page is made
                s->Command3->click();
                flushEvents();
                billing::beforeBillPrintRead = nullptr;
                break;
            }
            case DuesReceipt: {
                ref = billByKeys(responder, ECHO);
                FRMDUECOL *s = openScreen<FRMDUECOL>();
                name = s->txtname;
                s->TXTREF->setFocus();
                s->TXTREF->setText(ref);
                pressEnter(s->TXTREF);
                flushEvents();
                s->TXTAMT->setFocus();
                typeText(s->TXTAMT, "40");
                pressEnter(s->TXTAMT);
                pressEnter(s->TXTRECDT);
                pressKey(focused(), Qt::Key_Space);   // SAVE
                flushEvents();
                ASSERT_EQ(responder.messages, QStringList{"AMOUNT RECEIVED IS SAVED. DUE NOW 60.00"});
                responder.clear();
                ASSERT_EQ(focused(), s->CMDPRINT);
                // The change is committed after the receipt is saved and before its PRINT is
                // pressed.
                bSaves();   // while the receipt waits to be printed
                pressKey(focused(), Qt::Key_Space);
                flushEvents();
                break;
            }
            case ReportOk:
            case ReportDescriptive: {
                ref = billByKeys(responder, ECHO);
                FRMRP *s = loadByKeys(ref);
                typeValue(s->MF3, resultRow(s->MF3, "NHB"), "12.5");
                ASSERT_NO_FATAL_FAILURE(choiceByF10(s, everyTest));
                // changed is captured by value, so the hook does not depend on the loop variable
                // after this pass.
                FRMRP::afterSavedForPrint = [changed] {
                    if (changed)
                        resultChangedElsewhere();
                };
                (road.road == ReportOk ? s->CMDOK : s->CMD_R_C)->click();
                flushEvents();
                FRMRP::afterSavedForPrint = nullptr;
                break;
            }
            }

            const int printed = int(rpt::printedPdfFiles().size()) - printedBefore;
            const bool report = road.road == ReportOk || road.road == ReportDescriptive;
            if (!changed) {
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                // The Slip road prints two pages, the bill and then the slip; every other road
                // prints one.
                ASSERT_EQ(printed, road.road == Slip ? 2 : 1);
                const QString page = lastPage();
                EXPECT_TRUE(page.contains("ECHO ONE")) << page.toStdString();
                EXPECT_FALSE(page.contains("SINGH")) << page.toStdString();
                if (report)
                    EXPECT_TRUE(page.contains("12.5")) << page.toStdString();
                else if (road.road == DuesReceipt)
                    EXPECT_TRUE(page.contains("60.00")) << page.toStdString();
                else if (road.road != Slip)
                    EXPECT_TRUE(page.contains("100.00")) << page.toStdString();
            } else if (report) {
                // Nothing of the results as saved for this print goes out.
                EXPECT_EQ(printed, 0);
                ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
                EXPECT_TRUE(responder.messages[0].startsWith(RESULTS_CHANGED + "(HAEMOGLOBIN")
                            && responder.messages[0].contains("NOTHING IS PRINTED. THE SCREEN NOW SHOWS THEM AS "
                                                              "STORED: PRINT IT AGAIN"))
                    << responder.messages[0].toStdString();
                EXPECT_EQ(storedRows("SELECT TEST_V FROM PER_DT WHERE TEST_V <> ''"), QStringList{"9.9"});
            } else {
                // The bill printed before the change (the slip road) went out;
                // nothing after it.
                EXPECT_EQ(printed, road.road == Slip ? 1 : 0);
                // The screen must have reloaded the stored record, which is why its name box now
                // shows the renamed patient.
                EXPECT_EQ(responder.messages, QStringList{road.road == DuesReceipt ? RECEIPT_REFUSED : BILL_CHANGED});
                ASSERT_TRUE(name);
                EXPECT_EQ(name->text(), "ECHO ONE SINGH");
            }
            // This is checked after both the unchanged and the changed pass.
            EXPECT_TRUE(responder.unexpected.isEmpty()) << responder.unexpected.join('|').toStdString();
            // Screens are closed between passes so that the next pass opens its own screen on the
            // freshly cleared tables.
            closeScreens();
            flushEvents();
        }
    }
}
