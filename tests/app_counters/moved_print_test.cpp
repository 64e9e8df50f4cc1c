// Two counters on one application folder: the bench has a visit on the
// result screen (its print choice or its preview open) while the desk gives
// the visit's bill another reference or number, or deletes it, and bills the
// next patient under the reference given up. The report is printed and its
// bill's lines marked only while the bill stands as the visit was loaded;
// otherwise nothing is printed and no line of any bill is marked.
#include "results_screen/result_keys.h"

#include "common/printers.h"
#include "support/other_connection.h"
#include "support/print_dialog.h"
#include "support/render_pdf.h"

namespace {

// What the bench is told of a visit whose bill moved, by the act refused.
const QString MOVED = "THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR DATE) OR "
                      "DELETED: ";
const QString NOTHING_SAVED = MOVED + "NOTHING IS SAVED. LOAD THE VISIT AGAIN";
const QString NOTHING_PRINTED = MOVED + "NOTHING IS PRINTED. LOAD THE VISIT AGAIN";
const QString NOTHING_MARKED = MOVED + "NO BILL LINE IS MARKED PRINTED. LOAD THE VISIT AGAIN";
// What the bench is told of her bill whose age was corrected, by the act refused.
const QString AGED = "THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED (THE PATIENT NOW: Mrs. MEENA RAO 36 "
                     "Yrs./F): ";
const QString KEPT = ". THE SCREEN NOW SHOWS THE BILL AS IT STANDS, WHAT WAS TYPED FOR ITS TESTS KEPT";
const QString AGED_NOT_PRINTED = AGED + "NOTHING IS PRINTED" + KEPT;
const QString AGED_NOT_MARKED =
    AGED + "NO BILL LINE IS MARKED PRINTED. THE PAGE JUST PRINTED IS OF THE BILL AS IT WAS LOADED: DO NOT HAND IT OUT" + KEPT;

class MovedPrint : public ResultKeys {
protected:
    void TearDown() override
    {
        FRMRP::afterPrintTableWritten = nullptr;
        printers::useFixedPrinters(std::nullopt);
        ResultKeys::TearDown();
    }

    // What the desk changed on her bill, on its own connection, as bill
    // modify and bill delete store it (the visit's rows go with the bill);
    // or her age corrected, the bill standing.
    enum class Change { Reference, Number, Deleted, Age };
    static void changeElsewhere(qint64 billNo, Change change)
    {
        OtherConnection desk(db::dataPath(), 5000);
        ASSERT_TRUE(desk.exec("BEGIN IMMEDIATE"));
        const QString n = QString::number(billNo);
        QStringList sql;
        switch (change) {
        case Change::Reference:
            sql = {"UPDATE SALES SET DREF = '71' WHERE BILL_NO = " + n,
                   "UPDATE DSALE SET DREF = '71' WHERE BILL_NO = " + n,
                   "UPDATE PER_DT SET REF_NO = 71 WHERE BILL_NO = " + n,
                   "UPDATE DNOTE_PER SET DREF = '71' WHERE BILL_NO = " + n};
            break;
        case Change::Number:
            sql = {"UPDATE SALES SET BILL_NO = 90 WHERE BILL_NO = " + n,
                   "UPDATE DSALE SET BILL_NO = 90 WHERE BILL_NO = " + n,
                   "UPDATE PER_DT SET BILL_NO = 90 WHERE BILL_NO = " + n,
                   "UPDATE DNOTE_PER SET BILL_NO = 90 WHERE BILL_NO = " + n};
            break;
        case Change::Deleted:
            sql = {"DELETE FROM SALES WHERE BILL_NO = " + n, "DELETE FROM DSALE WHERE BILL_NO = " + n,
                   "DELETE FROM PER_DT WHERE BILL_NO = " + n, "DELETE FROM DNOTE_PER WHERE BILL_NO = " + n};
            break;
        case Change::Age:
            sql = {"UPDATE SALES SET AGE = '36' WHERE BILL_NO = " + n};
            break;
        }
        for (const QString &s : sql)
            ASSERT_TRUE(desk.exec(s)) << s.toStdString();
        ASSERT_TRUE(desk.exec("COMMIT"));
    }

    // Mr. RAVI SHAH billed by keys on the new-bill screen under reference
    // `ref` typed over the one proposed.
    void billRaviUnder(const QString &ref)
    {
        billByKeys(responder, {.title = "Mr. ",
                               .name = "RAVI SHAH",
                               .age = "40",
                               .unit = "Yrs./M",
                               .mobile = "9876500040",
                               .tests = {"HAEMOGLOBIN"},
                               .ref = ref});
        ASSERT_EQ(storedRows("SELECT DISTINCT DREF FROM SALES WHERE WT_NAME = 'RAVI SHAH'"), QStringList{ref});
    }

    // The remark of every bill line, by patient.
    static QStringList remarks()
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT WT_NAME, ITEM, RPT_REM FROM SALES ORDER BY rowid"))
            out << r[0].toString() + " " + r[1].toString()
                       + (r[2].toString() == results::PRINTED_MARK ? " printed" : "");
        return out;
    }

    // Mrs. MEENA RAO billed HAEMOGLOBIN and LIPID PROFILE (reference 1), her
    // visit loaded on REPORT and Hb 12.5 typed.
    FRMRP *meenaOnReport()
    {
        const QString ref = billByKeys(responder, {.title = "Mrs. ",
                                                   .name = "MEENA RAO",
                                                   .age = "35",
                                                   .unit = "Yrs./F",
                                                   .mobile = "9876500035",
                                                   .tests = {"HAEMOGLOBIN", "LIPID PROFILE"}});
        EXPECT_EQ(ref, "1");
        responder.clear();
        FRMRP *s = loadByKeys(ref);
        typeValue(s->MF3, resultRow(s->MF3, "NHB"), "12.5");
        return s;
    }

    static bool haemoglobin(const QString &line) { return line.startsWith("HAEMOGLOBIN"); }
};

} // namespace

// Her bill changed on another counter at each point of REPORT's print (and
// RAVI SHAH billed under her reference when it was given up): the print is
// refused in the words of the act, nothing is printed (but the report that
// went out before the change was seen), and no line of either bill is marked.
// Her age corrected meanwhile, her preview open or her page going out, is
// refused the same way, as a bill changed since it was loaded.
TEST_F(MovedPrint, AReportOfAVisitWhoseBillMovedIsNotPrintedAndMarksNoLine)
{
    enum When { BeforeF10, ChoiceOpen, PreviewOpen, DialogOpen, GoingOut };
    const struct {
        const char *what;
        When when;
        Change change;
        bool ravi;   // RAVI SHAH billed next under her reference 1
    } roads[] = {
        {"her preview open, her reference moved to 71, RAVI under 1, Print", PreviewOpen, Change::Reference, true},
        {"her preview open, her bill renumbered, Print", PreviewOpen, Change::Number, false},
        {"her preview open, her bill deleted, Print", PreviewOpen, Change::Deleted, false},
        {"her preview open, her bill deleted and RAVI billed next under her number and reference, Print",
         PreviewOpen, Change::Deleted, true},
        {"F10 after her bill was deleted and RAVI billed next under her number and reference", BeforeF10,
         Change::Deleted, true},
        {"her preview open, Print, her reference moved while the print dialog is open", DialogOpen,
         Change::Reference, false},
        {"F10, her reference moved, RAVI under 1, Enter (DESCRIPTIVE)", ChoiceOpen, Change::Reference, true},
        {"F10, her bill renumbered, Enter", ChoiceOpen, Change::Number, false},
        {"F10 after her reference moved and RAVI billed under 1", BeforeF10, Change::Reference, true},
        {"F10, Enter, her reference moved while the report goes out, RAVI under 1", GoingOut, Change::Reference,
         true},
        {"her preview open, her age corrected, Print", PreviewOpen, Change::Age, false},
        {"F10, Enter, her age corrected while the report goes out", GoingOut, Change::Age, false},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.what);
        for (const char *table : {"SALES", "DSALE", "PER_DT", "DNOTE_PER"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(table)));
        descriptiveToPdf();
        if (road.when == PreviewOpen || road.when == DialogOpen)
            rpt::setPrintToPdfFolder(QString());   // the preview stays open
        const int printedBefore = int(rpt::printedPdfFiles().size());

        FRMRP *s = meenaOnReport();
        const qint64 billNo = s->visit.billNo;
        ASSERT_GT(billNo, 0);
        auto deskChanges = [&] {
            changeElsewhere(billNo, road.change);
            if (road.ravi)
                billRaviUnder("1");
        };

        QStringList told;
        switch (road.when) {
        case BeforeF10:
            deskChanges();
            present(s);
            responder.clear();
            s->MF3->setFocus();
            key(Qt::Key_F10);
            EXPECT_NE(focused(), s->RLIST);   // the print choice is not offered
            // Nothing of hers is saved under the reference, whoever's bill holds it now.
            EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PER_DT WHERE REF_NO = 1"), QStringList{"0"});
            told = {NOTHING_SAVED};
            break;
        case ChoiceOpen:
            ASSERT_NO_FATAL_FAILURE(choiceByF10(s, haemoglobin));
            deskChanges();
            present(s);
            s->RLIST->setFocus();
            responder.clear();
            key(Qt::Key_Return);
            told = {NOTHING_PRINTED};
            break;
        case PreviewOpen: {
            rpt::ReportPreview *preview = previewByF11(s, haemoglobin);
            ASSERT_TRUE(preview);
            deskChanges();
            present(preview);
            auto *print = preview->findChild<QPushButton *>("PRINT");
            ASSERT_TRUE(print);
            responder.clear();
            printRefusedBeforeAnyDialog(print);
            EXPECT_EQ(responder.messages, QStringList{road.change == Change::Age ? AGED_NOT_PRINTED : NOTHING_PRINTED});
            // A print from the window that went out all the same marks nothing.
            responder.clear();
            emit preview->printed();
            told = {road.change == Change::Age ? AGED_NOT_MARKED : NOTHING_MARKED};
            preview->close();
            flushEvents();
            break;
        }
        case DialogOpen: {
            rpt::ReportPreview *preview = previewByF11(s, haemoglobin);
            ASSERT_TRUE(preview);
            present(preview);
            printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
            QTemporaryDir out;
            ASSERT_TRUE(out.isValid());
            const QString file = out.filePath("preview.pdf");
            {
                // The desk changes her bill while the operator chooses where to print.
                const PrintDialogAnswer printing([&](int) {
                    deskChanges();
                    return file;
                });
                responder.clear();
                preview->findChild<QPushButton *>("PRINT")->click();
                flushEvents();
                EXPECT_EQ(printing.dialogs(), 1);
            }
            printers::useFixedPrinters(std::nullopt);
            EXPECT_FALSE(QFile::exists(file));
            told = {NOTHING_PRINTED};
            preview->close();
            flushEvents();
            break;
        }
        case GoingOut:
            FRMRP::afterPrintTableWritten = [billNo, &road] { changeElsewhere(billNo, road.change); };
            ASSERT_NO_FATAL_FAILURE(choiceByF10(s, haemoglobin));
            responder.clear();
            key(Qt::Key_Return);
            FRMRP::afterPrintTableWritten = nullptr;
            // It went out before the change was seen.
            EXPECT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
            EXPECT_EQ(responder.messages, QStringList{road.change == Change::Age ? AGED_NOT_MARKED : NOTHING_MARKED});
            responder.clear();
            if (road.ravi)
                billRaviUnder("1");
            break;
        }
        EXPECT_EQ(responder.messages, told);
        if (road.when != GoingOut)
            EXPECT_EQ(int(rpt::printedPdfFiles().size()), printedBefore);
        QStringList expected;
        if (road.change != Change::Deleted)
            expected << "MEENA RAO HAEMOGLOBIN" << "MEENA RAO LIPID PROFILE";
        if (road.ravi)
            expected << "RAVI SHAH HAEMOGLOBIN";
        EXPECT_EQ(remarks(), expected);
        responder.clear();
        closeScreens();
        flushEvents();
    }
}

// Her preview open while the desk bills RAVI SHAH under the next reference
// and another bill stands under her reference that day (left by an earlier
// version): Print in her preview prints her page and marks the ticked
// test's line of her own bill only.
TEST_F(MovedPrint, APreviewWhoseBillStandsPrintsAndMarksItsOwnBillsLinesOnly)
{
    descriptiveToPdf();
    rpt::setPrintToPdfFolder(QString());   // the preview stays open
    FRMRP *s = meenaOnReport();
    const qint64 billNo = s->visit.billNo;
    rpt::ReportPreview *preview = previewByF11(s, haemoglobin);
    ASSERT_TRUE(preview);

    billRaviUnder("2");
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, TS_CODE, DREF, RPT_REM) "
                         "SELECT 77, BILL_DT, 'OLD PATIENT', 1, ITEM, TS_CODE, DREF, ' ' FROM SALES "
                         "WHERE BILL_NO = ? AND ITEM = 'HAEMOGLOBIN'",
                         {billNo}));

    printers::useFixedPrinters(QStringList{"Lab Laser"}, "Lab Laser");
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const PrintDialogAnswer printing([&](int n) { return out.filePath(QString("preview-%1.pdf").arg(n)); });
    present(preview);
    responder.clear();
    preview->findChild<QPushButton *>("PRINT")->click();
    flushEvents();
    EXPECT_EQ(printing.dialogs(), 1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const PdfText page = pdfText(out.filePath("preview-1.pdf"));
    ASSERT_TRUE(page.error.isEmpty()) << page.error.toStdString();
    EXPECT_EQ(page.count("MEENA RAO"), 1) << page.all().toStdString();
    EXPECT_EQ(page.count("RAVI SHAH"), 0);
    EXPECT_EQ(remarks(), (QStringList{"MEENA RAO HAEMOGLOBIN printed", "MEENA RAO LIPID PROFILE",
                                      "RAVI SHAH HAEMOGLOBIN", "OLD PATIENT HAEMOGLOBIN"}));
    preview->close();
    flushEvents();
}
