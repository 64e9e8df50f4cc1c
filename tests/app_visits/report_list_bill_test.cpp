// Every act on a visit asks its bill as it stands, on the roads beside the
// held visit: a saved report reopened from the report list after the desk
// took its test off the bill, REPORT's text message and links after the desk
// corrected the patient's mobile number or name, and a page that went out
// while the desk corrected the bill.
#include "support/visit_counters.h"

#include "billing/bill_grid.h"
#include "billing/bill_modify.h"
#include "common/printers.h"
#include "common/web_links.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "support/bill_by_keys.h"
#include "support/http_recorder.h"
#include "support/other_connection.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"
#include "support/report_links.h"
#include "support/report_visits.h"
#include "support/result_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "textreports/report_list.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

class EveryRoadAsksTheBill : public VisitCounters {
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
        FRMRP::afterPrintTableWritten = nullptr;
        links::setProgramStarter(nullptr);
        printers::useFixedPrinters(std::nullopt);
        VisitCounters::TearDown();
    }

    static inline const KeyedBill SUNIL{"Mr. ", "SUNIL DAS", "45", "Yrs./M", "9876501403", {}, "GENERAL",
                                        {"HAEMOGLOBIN", "SGPT", "FNAC", "HISTOPATH"}};

    // Enter on column 1 of the report list's row of the saved `kind` report
    // of `ref`, the list searched by the patient's name.
    void reopenFromList(const QString &ref, const QString &kind)
    {
        FRMRPL *list = openScreen<FRMRPL>();
        list->TXTN->setFocus();
        typeText(list->TXTN, "sunil das");
        pressEnter(list->TXTN);
        flushEvents();
        int row = 0;
        for (int r = 1; r < list->MF3->rows() && row == 0; ++r)
            if (list->MF3->textMatrix(r, 4) == kind && list->MF3->textMatrix(r, 1).trimmed() == ref)
                row = r;
        ASSERT_GT(row, 0) << "no row of " << kind.toStdString();
        list->MF3->setFocus();
        list->MF3->setCurrentCell(row, 1);
        pressEnter(list->MF3);
        flushEvents();
    }

    // Every stored row of the report of `ref` in `table`, as text.
    static QStringList storedReport(const QString &table, const QString &ref)
    {
        return storedRows(QStringLiteral("SELECT P_NAME || '|' || S_CODE || '|' || TEST_V FROM %1 WHERE REF_NO = %2 "
                                         "ORDER BY S_CODE")
                              .arg(table, QString::number(ref.toLongLong())));
    }
};

enum class Kind { Descriptive, Hist };
enum class Change { TestReplaced, TestRemoved };
enum class Act { Save, Print, Preview, PreviewsPrint };

} // namespace

// (descriptive, histopathology) x (the test replaced by E.S.R., the test
// removed on bill modify) x (SAVE, PRINT, PRINT PREVIEW, the preview's
// Print), the saved report reached from the report list: it opens to be read
// as saved, and every act that would store or print it is refused with the
// tests removed, again when tried again; nothing is stored or printed.
TEST_F(EveryRoadAsksTheBill, AReportWhoseBillDroppedItsTestOpensToBeReadAndStoresAndPrintsNothing)
{
    for (Kind k : {Kind::Descriptive, Kind::Hist})
        for (Change c : {Change::TestReplaced, Change::TestRemoved})
            for (Act a : {Act::Save, Act::Print, Act::Preview, Act::PreviewsPrint}) {
                SCOPED_TRACE(testing::Message() << (k == Kind::Hist ? "histopathology" : "descriptive")
                                                << (c == Change::TestReplaced ? ", replaced" : ", removed")
                                                << ", act " << int(a));
                responder.clear();
                const QString ref = billByKeys(responder, SUNIL);
                const QString test = k == Kind::Hist ? "HISTOPATH" : "FNAC";
                const QString table = k == Kind::Hist ? "PERH_DT" : "PERG_DT";
                // The report saved on the bill as it was.
                if (k == Kind::Descriptive) {
                    FRMGN *d = openAndLoad<FRMGN>("FNAC", ref);
                    typeCell(d->MF3, 1, 2, "BENIGN CYST");
                    ASSERT_TRUE(d->saveReport(true)) << responder.messages.join('|').toStdString();
                } else {
                    ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, "Lump for 2 months"));
                }
                closeScreens();
                flushEvents();
                const QStringList saved = storedReport(table, ref);
                ASSERT_FALSE(saved.isEmpty());

                const auto change = [&] {
                    onBillModify(ref, [&](FRMBILLE *m) {
                        replaceLine(m, test, c == Change::TestReplaced ? "E.S.R." : QString());
                    });
                };
                // The preview's Print: the preview opened on the report
                // reopened while the bill still carried the test.
                if (a != Act::PreviewsPrint)
                    ASSERT_NO_FATAL_FAILURE(change());
                responder.clear();
                ASSERT_NO_FATAL_FAILURE(reopenFromList(ref, test));
                Screen *screen = nullptr;
                FRMGN *d = screens().find<FRMGN>();
                FRMHIST *h = screens().find<FRMHIST>();
                // Opened to be read, as saved.
                if (k == Kind::Descriptive) {
                    ASSERT_NE(d, nullptr);
                    screen = d;
                    EXPECT_EQ(d->txtname->text(), "SUNIL DAS");
                    EXPECT_EQ(d->MF3->textMatrix(1, 2), "BENIGN CYST");
                } else {
                    ASSERT_NE(h, nullptr);
                    screen = h;
                    EXPECT_EQ(h->txtname->text(), "SUNIL DAS");
                    EXPECT_EQ(h->TXTSPECI->text(), "BREAST LUMP");
                    EXPECT_EQ(h->Text1->text(), "Lump for 2 months");
                }
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();

                // A word added, then the act by the key that presses it
                // (Space on PRINT, Enter elsewhere).
                if (k == Kind::Descriptive) {
                    typeCell(d->MF3, 1, 2, "REACTIVE");
                } else {
                    h->Text5->setFocus();
                    h->Text5->selectAll();
                    typeText(h->Text5, "NO GRANULOMA");
                }
                QPushButton *button = a == Act::Save    ? (d ? d->Command2 : h->Command2)
                                      : a == Act::Print ? (d ? d->Command1 : h->Command1)
                                                        : (d ? d->Command6 : h->Command6);
                const auto press = [&] {
                    present(screen);
                    button->setFocus();
                    if (a == Act::Print)
                        pressKey(button, Qt::Key_Space);
                    else
                        pressEnter(button);
                    flushEvents();
                };
                const QString pdfFolder = rpt::printToPdfFolder();
                QPointer<rpt::ReportPreview> preview;
                if (a == Act::PreviewsPrint) {
                    rpt::setPrintToPdfFolder(QString());   // the preview stays open
                    press();
                    preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
                    ASSERT_TRUE(preview) << responder.messages.join('|').toStdString();
                    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                    ASSERT_NO_FATAL_FAILURE(change());
                }
                const QStringList storedBefore = storedReport(table, ref);
                const int pagesBefore = printedPages();
                const bool saves = a == Act::Save;
                const QString told = CHANGED + " (TESTS REMOVED: " + test + "): "
                                     + (saves ? "NOTHING IS SAVED. " : "NOTHING IS PRINTED. ") + KEPT;
                for (int time = 1; time <= 2; ++time) {
                    SCOPED_TRACE(testing::Message() << "time " << time);
                    responder.clear();
                    if (preview) {
                        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
                        QTemporaryDir out;
                        ASSERT_TRUE(out.isValid());
                        const QString file = out.filePath("report.pdf");
                        const PrintDialogAnswer printing([&](int) { return file; });
                        present(preview.data());
                        preview->findChild<QPushButton *>("PRINT")->click();
                        flushEvents();
                        EXPECT_EQ(printing.dialogs(), 0);
                        EXPECT_FALSE(QFile::exists(file));
                        printers::useFixedPrinters(std::nullopt);
                    } else {
                        press();
                    }
                    EXPECT_EQ(responder.messages, QStringList{told});
                    EXPECT_EQ(storedReport(table, ref), storedBefore);
                    EXPECT_EQ(printedPages(), pagesBefore);
                    if (k == Kind::Hist)
                        EXPECT_EQ(count("SELECT COUNT(*) FROM TEMPH_DT WHERE REF_NO = ?", {ref.toLongLong()}), 0);
                }
                // What was typed stays on the screen to be read.
                if (d)
                    EXPECT_EQ(d->MF3->textMatrix(1, 2), "REACTIVE");
                else
                    EXPECT_EQ(h->Text5->text(), "NO GRANULOMA");
                if (preview)
                    preview->close();
                rpt::setPrintToPdfFolder(pdfFolder);
                closeScreens();
                flushEvents();
            }
}

// Kept: a report whose bill is gone altogether (the record purge keeps the
// histopathology reports of the bills it deletes) opens, prints and saves as
// saved; a cancelled bill's report is refused as the load refuses it.
TEST_F(EveryRoadAsksTheBill, AReportWhoseBillIsGonePrintsAsSavedACancelledOnesIsRefused)
{
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "gone");
        responder.clear();
        const QString ref = billByKeys(responder, SUNIL);
        ASSERT_NO_FATAL_FAILURE(saveHistopathology(ref, "Lump for 2 months"));
        closeScreens();
        flushEvents();
        if (cancelled) {
            ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE DREF = ?", {ref}));
        } else {
            for (const char *sql : {"DELETE FROM SALES WHERE DREF = ?", "DELETE FROM DSALE WHERE DREF = ?"})
                ASSERT_TRUE(db::exec(db::File::Data, sql, {ref}));
        }
        ASSERT_NO_FATAL_FAILURE(reopenFromList(ref, "HISTOPATH"));
        FRMHIST *h = screens().find<FRMHIST>();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->Text1->text(), "Lump for 2 months");
        h->Text5->setFocus();
        h->Text5->selectAll();
        typeText(h->Text5, "NO GRANULOMA");
        const int pagesBefore = printedPages();
        responder.clear();
        h->Command1->setFocus();
        pressKey(h->Command1, Qt::Key_Space);
        flushEvents();
        if (cancelled) {
            EXPECT_EQ(responder.messages, QStringList{"THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"});
            EXPECT_EQ(printedPages(), pagesBefore);
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(printedPages(), pagesBefore + 1);
            const QString page = lastPrinted();
            EXPECT_TRUE(page.contains("SUNIL DAS")) << page.toStdString();
            EXPECT_TRUE(page.contains("Lump for 2 months")) << page.toStdString();
            EXPECT_TRUE(page.contains("NO GRANULOMA")) << page.toStdString();
            responder.clear();
            h->Command2->setFocus();
            pressEnter(h->Command2);
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(count("SELECT COUNT(*) FROM PERH_DT WHERE REF_NO = ? AND TEST_V = 'NO GRANULOMA'",
                            {ref.toLongLong()}),
                      1);
        }
        closeScreens();
        flushEvents();
    }
}

namespace {

enum class Corrected { Mobile, Name, Both, NameOverOwnNumber };
enum class Sender { SendSms, Chat, ChatWithFile, Upload, WebMail, PdfTool };

} // namespace

// REPORT holds Mr. SUNIL DAS (mobile 9876501403) while the desk corrects
// his mobile number, his name or both on bill modify: SEND SMS and each link
// sends nothing the first time, says why once, and puts the mobile box and
// the message on the bill; the next press sends to the bill's number and
// name. A number the operator typed himself stays his.
TEST_F(EveryRoadAsksTheBill, ASendAfterTheDeskCorrectedTheBillGoesToItsNumberAndName)
{
    HttpRecorder gateway;
    gateway.reply(200, "3763646c3058313530393138");
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = ?, GW_KEY = ?",
                         {gateway.baseUrl(), "KEY0123456789"}));
    std::vector<QStringList> started;
    links::setProgramStarter([&started](const QString &p, const QStringList &a) {
        started.push_back(QStringList{p} + a);
        return true;
    });
    settings().D_CROM_FL = "/usr/bin/chromium";
    settings().D_QR_FL = "https://lab.example.org/reports/";
    storeReportLinks("https://wa.example.com/", "https://mail.example.com/start", "/usr/bin/pdfarranger");

    for (Corrected c : {Corrected::Mobile, Corrected::Name, Corrected::Both, Corrected::NameOverOwnNumber})
        for (Sender how : {Sender::SendSms, Sender::Chat, Sender::ChatWithFile, Sender::Upload, Sender::WebMail,
                           Sender::PdfTool}) {
            SCOPED_TRACE(testing::Message() << "corrected " << int(c) << " sender " << int(how));
            responder.clear();
            const QString ref = billByKeys(responder, SUNIL);
            FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
            ASSERT_EQ(r->txtmob->text(), "9876501403");
            const bool own = c == Corrected::NameOverOwnNumber;
            if (own)
                r->txtmob->setText("9000000001");
            const bool mobile = c == Corrected::Mobile || c == Corrected::Both;
            const bool name = c != Corrected::Mobile;
            ASSERT_NO_FATAL_FAILURE(onBillModify(ref, [&](FRMBILLE *m) {
                if (mobile)
                    m->txtmob->setText("9876509999");
                if (name)
                    m->txtname->setText("SUNIL DASS");
            }));
            ASSERT_EQ(storedRows(QStringLiteral("SELECT DISTINCT TRIM(DMBN) || ' ' || WT_NAME FROM SALES WHERE DREF = '%1'")
                                     .arg(ref)),
                      QStringList{QString(mobile ? "9876509999" : "9876501403") + (name ? " SUNIL DASS" : " SUNIL DAS")});
            const QString number = own ? "9000000001" : mobile ? "9876509999" : "9876501403";
            const QString patient = name ? "SUNIL DASS" : "SUNIL DAS";

            QPushButton *button = how == Sender::SendSms        ? r->SEND
                                  : how == Sender::Chat         ? r->CMDEXTR
                                  : how == Sender::ChatWithFile ? r->CMDNT
                                  : how == Sender::Upload       ? r->CMDUT
                                  : how == Sender::WebMail      ? r->CMDBILL
                                                                : r->Command2;
            const size_t posts = gateway.requests().size();
            started.clear();
            present(r);
            responder.clear();
            button->click();
            flushEvents();
            QStringList what;
            if (name)
                what << "THE PATIENT NOW: Mr. SUNIL DASS 45 Yrs./M";
            if (mobile)
                what << "THE MOBILE NO. NOW: 9876509999";
            EXPECT_EQ(responder.messages,
                      QStringList{CHANGED + " (" + what.join("; ") + "): NOTHING IS SENT. " + KEPT});
            EXPECT_EQ(gateway.requests().size(), posts);
            EXPECT_TRUE(started.empty());
            // The screen on the bill as it stands.
            EXPECT_EQ(r->txtmob->text(), number);
            EXPECT_EQ(r->txtname->text(), patient);
            EXPECT_EQ(r->TXT_MSG->toPlainText(), "Hi " + patient + " Your Final Pathology Report with Lab No./Ref. No. "
                                                     + ref + "  is Ready Please Collect Your Report");

            // The next press sends what the screen now shows.
            responder.clear();
            present(r);
            button->click();
            flushEvents();
            switch (how) {
            case Sender::SendSms: {
                EXPECT_EQ(responder.messages, QStringList{" MESSAGE SEND SUCCESSFULLY"});
                EXPECT_EQ(gateway.requests().size(), posts + 1);
                const auto fields = HttpRecorder::formFields(gateway.requests().back().body);
                if (fields.size() != 5u) {
                    ADD_FAILURE() << "not a form of five fields";
                    break;
                }
                EXPECT_EQ(fields[1].second, "91" + number.toLatin1());
                EXPECT_TRUE(fields[2].second.startsWith("Hi+SUNIL+" + QByteArray(name ? "DASS" : "DAS") + "+Your"))
                    << fields[2].second.toStdString();
                break;
            }
            case Sender::Chat:
            case Sender::ChatWithFile:
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(started.size(), 1u);
                EXPECT_TRUE(started.back().last().startsWith("https://wa.example.com/91" + number))
                    << started.back().join(' ').toStdString();
                break;
            case Sender::Upload:
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(started.size(), 1u);
                EXPECT_TRUE(started.back().last().contains("rpt_upload.php?id=" + ref))
                    << started.back().join(' ').toStdString();
                break;
            case Sender::WebMail:
            case Sender::PdfTool:
                EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
                EXPECT_EQ(started.size(), 1u);
                break;
            }
            closeScreens();
            flushEvents();
        }
}

// The desk's correction lands between REPORT's page and its mark (the check
// before the page passed, the mark finds the change): the page is told as
// one of the bill as loaded not to be handed out, no line is marked, and the
// screen goes on the bill as it stands, what was typed for its tests kept;
// the next print is of the bill as it stands. Printed at once, and from a
// preview that went out.
TEST_F(EveryRoadAsksTheBill, APageThatWentOutAsTheDeskCorrectedTheBillPutsTheScreenOnTheBill)
{
    for (const bool fromPreview : {false, true}) {
        SCOPED_TRACE(fromPreview ? "from the preview" : "printed at once");
        responder.clear();
        const QString ref = billByKeys(responder, SUNIL);
        const qint64 billNo = count("SELECT BILL_NO FROM DSALE WHERE DREF = ?", {ref});
        FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
        typeResult(r, "NHB", "12.5");
        typeResult(r, "N", "35");
        // The other counter saves him as Mrs., 46, F with SGPT removed.
        const auto deskCorrects = [billNo] {
            OtherConnection desk(db::dataPath(), 5000);
            ASSERT_TRUE(desk.exec("BEGIN IMMEDIATE"));
            const QString n = QString::number(billNo);
            for (const QString &sql : {"UPDATE SALES SET S_NAME = 'Mrs. ', AGE = '46', SEX = 'Yrs./F' WHERE BILL_NO = " + n,
                                       "DELETE FROM SALES WHERE ITEM = 'SGPT' AND BILL_NO = " + n})
                ASSERT_TRUE(desk.exec(sql)) << sql.toStdString();
            ASSERT_TRUE(desk.exec("COMMIT"));
        };
        const int pagesBefore = printedPages();
        const QString pdfFolder = rpt::printToPdfFolder();
        if (fromPreview) {
            rpt::setPrintToPdfFolder(QString());   // the preview stays open
            printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
            r->MF3->setFocus();
            pressF(r->MF3, 11);   // to PRINT PREVIEW, Enter on it
            enterOnFocus();
            flushEvents();
            printEveryTestTicked(responder, r);
            auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
            ASSERT_TRUE(preview) << responder.messages.join('|').toStdString();
            ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            // Its Print passed the check, the page went out; the mark finds the change.
            deskCorrects();
            responder.clear();
            emit preview->printed();
            preview->close();
            flushEvents();
            printers::useFixedPrinters(std::nullopt);
            rpt::setPrintToPdfFolder(pdfFolder);
        } else {
            FRMRP::afterPrintTableWritten = deskCorrects;
            printEveryTestByF10(responder, r);
            FRMRP::afterPrintTableWritten = nullptr;
            // The page of the bill as loaded went out.
            ASSERT_EQ(printedPages(), pagesBefore + 1);
            const QString page = lastPrinted();
            EXPECT_TRUE(page.contains("Mr. SUNIL DAS")) << page.toStdString();
            EXPECT_TRUE(page.contains("SGPT")) << page.toStdString();
        }
        EXPECT_EQ(responder.messages,
                  QStringList{CHANGED + " (TESTS REMOVED: SGPT; THE PATIENT NOW: Mrs. SUNIL DAS 46 Yrs./F): NO BILL LINE "
                                        "IS MARKED PRINTED. THE PAGE JUST PRINTED IS OF THE BILL AS IT WAS LOADED: DO "
                                        "NOT HAND IT OUT. "
                              + KEPT});
        EXPECT_EQ(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND RPT_REM LIKE '%PRINTED%'", {ref}), 0);
        // The screen on the bill as it stands, what was typed kept.
        EXPECT_EQ(r->txtmr->text(), "Mrs. ");
        EXPECT_EQ(r->txtage->text(), "46");
        EXPECT_EQ(r->txtyfm->text(), "Yrs./F");
        EXPECT_LT(resultRow(r->MF3, "N"), 0);
        EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");
        for (int i = 0; i < r->RLIST->count(); ++i)
            EXPECT_FALSE(r->RLIST->item(i)->text().contains("SGPT")) << r->RLIST->item(i)->text().toStdString();

        // The next print is of the bill as it stands, and marks its lines.
        responder.clear();
        const int pages = printedPages();
        printEveryTestByF10(responder, r);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        ASSERT_EQ(printedPages(), pages + 1);
        const QString page = lastPrinted();
        EXPECT_TRUE(page.contains("Mrs. SUNIL DAS")) << page.toStdString();
        EXPECT_FALSE(page.contains("SGPT")) << page.toStdString();
        EXPECT_GT(count("SELECT COUNT(*) FROM SALES WHERE DREF = ? AND RPT_REM LIKE '%PRINTED%'", {ref}), 0);
        closeScreens();
        flushEvents();
    }
}

// The desk corrects only the mobile number while REPORT holds the visit: F10
// stores nothing the first time, says so once and puts the bill's number in
// the mobile box; the next F10 stores the results.
TEST_F(EveryRoadAsksTheBill, AMobileCorrectedOnlyIsAChangeOfTheBillForASave)
{
    const QString ref = billByKeys(responder, SUNIL);
    FRMRP *r = loadVisitByRef(responder, ref, QDate::currentDate());
    typeResult(r, "NHB", "12.5");
    ASSERT_NO_FATAL_FAILURE(onBillModify(ref, [](FRMBILLE *m) { m->txtmob->setText("9876509999"); }));
    const auto stored = [&] {
        return count("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = ? AND TEST_V = '12.5'", {ref.toLongLong()});
    };
    present(r);
    responder.clear();
    r->MF3->setFocus();
    pressF(r->MF3, 10);
    flushEvents();
    EXPECT_EQ(responder.messages,
              QStringList{CHANGED + " (THE MOBILE NO. NOW: 9876509999): NOTHING IS SAVED. " + KEPT
                          + "\nKEPT AS TYPED HERE: HAEMOGLOBIN"});
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(r->txtmob->text(), "9876509999");
    EXPECT_EQ(r->MF3->textMatrix(resultRow(r->MF3, "NHB"), 3), "12.5");

    responder.clear();
    r->MF3->setFocus();
    pressF(r->MF3, 10);
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(r->Frame1->isVisible());
}
