// After a refusal that says the screen now shows the visit as stored, every
// header box and line shows what is stored and is read so: the next print,
// nothing typed, stores and prints another bench's change, and a box typed
// since is this bench's own. The investigation every print writes is never
// taken for a change typed here: two benches printing different lines of one
// visit both print again with nothing typed.
#include "result_keys.h"
#include "layouts/report_preview.h"
#include "support/other_connection.h"
#include "support/previews.h"
#include "support/render_pdf.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class ShownAsStored : public ResultKeys {
protected:
    void TearDown() override
    {
        closePreviews();
        printers::useFixedPrinters(std::nullopt);
        ResultKeys::TearDown();
    }

    // Another bench's save, on its own connection.
    static void storeThere(const QString &sql, const QVariantList &binds)
    {
        OtherConnection o(db::dataPath(), 5000);
        QSqlQuery q(o.db());
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << " " << q.lastError().text().toStdString();
        ASSERT_GT(q.numRowsAffected(), 0) << sql.toStdString();
    }

    static QStringList storedOnEveryRow(const QString &ref, const QString &column)
    {
        QStringList out;
        for (const auto &r : readBack::rows(
                 db::File::Data, "SELECT DISTINCT TRIM(" + column + ") FROM PER_DT WHERE REF_NO = ? AND TS_CODE <> '' ORDER BY 1",
                 {ref}))
            out << r[0].toString();
        return out;
    }

    // F11, every test ticked: the preview window, nothing told.
    rpt::ReportPreview *previewed(FRMRP *s)
    {
        rpt::setPrintToPdfFolder({});
        responder.clear();
        s->MF3->setFocus();
        pressF(s->MF3, 11);
        flushEvents();
        s->Command6->click();
        flushEvents();
        EXPECT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
        tick(s, everyTest);
        EXPECT_EQ(s->CMD_R_C_Click(), rpt::PrintOutcome::Done);
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        return qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    }

    // PRINT in the preview, its dialog answered: the page printed (empty:
    // none).
    QString printedFrom(rpt::ReportPreview *window)
    {
        const QString file = m_pdf.filePath(QStringLiteral("preview%1.pdf").arg(++m_pages));
        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
        {
            const PrintDialogAnswer printing([&](int) { return file; });
            present(window);
            window->findChild<QPushButton *>("PRINT")->click();
            flushEvents();
        }
        printers::useFixedPrinters(std::nullopt);
        return QFile::exists(file) ? pdfText(file, true).all() : QString();
    }

    int m_pages = 0;
};

// A box typed on the screen after the refusal.
enum class Typed { Nothing, Specimen, Age };

struct ChangedThere {
    const char *name;
    const char *column;    // PER_DT's column another bench stored
    const char *value;
    const char *caption;   // as the refusal names it
    const char *onPage;    // what the page then carries (nullptr: the box prints nowhere)
};

const ChangedThere CHANGES[] = {
    {"the doctor", "DR_NAME", "DR. A. K. SHARMA", "DOCTOR (TO)", "DR. A. K. SHARMA"},
    {"the age", "AGE", "46", "AGE", "46 Yrs"},
    {"the specimen", "SPECI", "EDTA BLOOD", "SPECIMEN", nullptr},
    {"the name", "P_NAME", "RAVI KUMAR SINGH", "NAME", "RAVI KUMAR SINGH"},
    {"a line", "TEST_V", "13.1", "HAEMOGLOBIN", "13.1"},
};

// (doctor, age, specimen, name, a line stored by another bench while this
// bench's preview stands) x (nothing typed after the refusal, another box
// typed): the Print refused, the screen shows the other bench's change, and
// the next preview's Print stores and prints it.
TEST_F(ShownAsStored, APreviewRefusedThenPrintedAgainKeepsTheOtherBenchsChange)
{
    ASSERT_TRUE(m_pdf.isValid());
    for (const ChangedThere &c : CHANGES) {
        for (const Typed typed : {Typed::Nothing, Typed::Specimen, Typed::Age}) {
            const bool specimen = QString(c.column) == "SPECI";
            if ((typed == Typed::Specimen && specimen) || (typed == Typed::Age && !specimen))
                continue;
            SCOPED_TRACE(std::string(c.name) + (typed == Typed::Nothing ? ", nothing typed" : ", a box typed"));
            closePreviews();
            closeScreens();
            responder.clear();
            const QString ref = billVisit({"HAEMOGLOBIN"});
            FRMRP *s = loadByKeys(ref);
            const int hb = resultRow(s->MF3, "NHB");
            ASSERT_GT(hb, 0);
            typeValue(s->MF3, hb, "12.5");
            QPointer<rpt::ReportPreview> window = previewed(s);
            ASSERT_TRUE(window);
            if (QString(c.column) == "TEST_V")
                storeThere("UPDATE PER_DT SET TEST_V = ? WHERE REF_NO = ? AND TRIM(TEST_V) = '12.5'",
                           {c.value, ref.toLongLong()});
            else
                storeThere(QStringLiteral("UPDATE PER_DT SET %1 = ? WHERE REF_NO = ?").arg(c.column),
                           {c.value, ref.toLongLong()});

            responder.clear();
            printRefusedBeforeAnyDialog(window->findChild<QPushButton *>("PRINT"));
            ASSERT_EQ(responder.messages.size(), 1);
            EXPECT_TRUE(responder.messages[0].contains(QString("SINCE THIS PREVIEW WAS MADE (%1): NOTHING IS PRINTED")
                                                           .arg(c.caption)))
                << responder.messages[0].toStdString();
            EXPECT_TRUE(responder.messages[0].contains("THE SCREEN NOW SHOWS THEM AS STORED"));
            const std::map<QString, QLineEdit *> boxes{
                {"DR_NAME", s->TXTDR}, {"AGE", s->txtage}, {"SPECI", s->TXTSPECI}, {"P_NAME", s->txtname}};
            const QString shown = boxes.count(c.column) ? boxes.at(c.column)->text().trimmed()
                                                        : s->MF3->textMatrix(hb, 3).trimmed();
            EXPECT_EQ(shown, c.value) << "the screen shows what is stored";
            closePreviews();

            if (typed == Typed::Specimen)
                s->TXTSPECI->setText("SERUM");
            if (typed == Typed::Age)
                s->txtage->setText("50");
            window = previewed(s);
            ASSERT_TRUE(window);
            responder.clear();
            const QString page = printedFrom(window);
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedOnEveryRow(ref, c.column), QStringList{c.value});
            if (c.onPage)
                EXPECT_TRUE(page.contains(c.onPage)) << page.toStdString();
            if (typed == Typed::Specimen)
                EXPECT_EQ(storedOnEveryRow(ref, "SPECI"), QStringList{"SERUM"});
            if (typed == Typed::Age) {
                EXPECT_EQ(storedOnEveryRow(ref, "AGE"), QStringList{"50"});
                EXPECT_TRUE(page.contains("50 Yrs")) << page.toStdString();
            }
        }
    }
}

// F10 refused for a line both benches changed, on a screen loaded after
// another bench stored its doctor and name (the load shows the bill's): every
// box not typed shows what is stored, and the F10 after stores and prints it.
TEST_F(ShownAsStored, AnF10RefusedShowsEveryBoxAsStored)
{
    descriptiveToPdf();
    const QString ref = billVisit({"HAEMOGLOBIN"});
    FRMRP *s = loadByKeys(ref);
    const int hb = resultRow(s->MF3, "NHB");
    ASSERT_GT(hb, 0);
    typeValue(s->MF3, hb, "12.5");
    printAll(s);
    ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    storeThere("UPDATE PER_DT SET DR_NAME = 'DR. A. K. SHARMA', P_NAME = 'RAVI KUMAR SINGH' WHERE REF_NO = ?",
               {ref.toLongLong()});
    closeScreens();
    s = loadByKeys(ref);
    typeValue(s->MF3, hb, "12.9");
    storeThere("UPDATE PER_DT SET TEST_V = '13.1' WHERE REF_NO = ? AND TRIM(TEST_V) = '12.5'", {ref.toLongLong()});
    responder.clear();
    s->MF3->setFocus();
    key(Qt::Key_F10);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("HAEMOGLOBIN: STORED NOW \"13.1\""))
        << responder.messages[0].toStdString();
    EXPECT_EQ(s->TXTDR->text().trimmed(), "DR. A. K. SHARMA");
    EXPECT_EQ(s->txtname->text().trimmed(), "RAVI KUMAR SINGH");
    EXPECT_EQ(s->MF3->textMatrix(hb, 3).trimmed(), "12.9") << "what was typed stays";
    const int before = int(rpt::printedPdfFiles().size());
    responder.clear();
    printAll(s);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    ASSERT_EQ(int(rpt::printedPdfFiles().size()), before + 1);
    const QString page = pdfText(rpt::printedPdfFiles().last(), true).all();
    EXPECT_EQ(storedOnEveryRow(ref, "DR_NAME"), QStringList{"DR. A. K. SHARMA"});
    EXPECT_EQ(storedOnEveryRow(ref, "P_NAME"), QStringList{"RAVI KUMAR SINGH"});
    EXPECT_EQ(storedOnEveryRow(ref, "TEST_V"), QStringList{"12.9"});
    EXPECT_TRUE(page.contains("DR. A. K. SHARMA")) << page.toStdString();
    EXPECT_TRUE(page.contains("RAVI KUMAR SINGH")) << page.toStdString();
}

// Two benches on one visit with HAEMOGLOBIN billed twice: this one prints
// both lines, the other only the first (its print writes the investigation
// as its tick), then each prints again by F10 with nothing typed: both print,
// nothing refused.
TEST_F(ShownAsStored, TwoBenchesPrintingDifferentLinesBothPrintAgain)
{
    descriptiveToPdf();
    const QString ref = billVisit({"HAEMOGLOBIN", "HAEMOGLOBIN"});
    FRMRP *s = loadByKeys(ref);
    std::vector<int> rows;
    for (int r = 1; r < s->MF3->rows(); ++r)
        if (s->MF3->textMatrix(r, 7).trimmed() == "NHB")
            rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);
    typeValue(s->MF3, rows[0], "12");
    typeValue(s->MF3, rows[1], "13");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int before = int(rpt::printedPdfFiles().size());
        responder.clear();
        printAll(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(int(rpt::printedPdfFiles().size()), before + 1);
        EXPECT_EQ(s->TXTINV->text(), "HAEMOGLOBIN ,HAEMOGLOBIN ");
        // The other bench's F10 after its print of the first line alone.
        storeThere("UPDATE PER_DT SET INV = 'HAEMOGLOBIN ' WHERE REF_NO = ?", {ref.toLongLong()});
    }
    EXPECT_EQ(storedOnEveryRow(ref, "TEST_V"), (QStringList{"12", "13"}));
}

} // namespace
