// What the layouts print, read back from the PDF: the captions the laboratory
// expects word for word, where words land on the page and how margins move
// them, a reference text per layout family, and the once-said warning of a
// page wider than the paper.
#include "common/dialogs.h"
#include "layouts/output.h"
#include "layouts/report.h"
#include "layouts/report_preview.h"
#include "support/render_pdf.h"
#include "layout_helpers.h"
#include "sample_rows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rpt::Report;

namespace {

using Word = PdfWord;

// Every word of page 1 with its box.
std::vector<Word> words(const Report &r)
{
    // Keeps only the words that the PDF rendering of the whole report places on page 1. The check
    // for an empty result makes a layout that printed nothing on that page fail here, not later in
    // a lookup.
    std::vector<Word> out;
    for (const Word &w : renderPdfWords(r))
        if (w.page == 1)
            out.push_back(w);
    EXPECT_FALSE(out.empty());
    return out;
}

// Returns the first word whose text matches exactly, so a word printed twice is found at its first
// place. The pointer points into `ws` and stays valid only while that vector lives.
const Word *findWord(const std::vector<Word> &ws, const QString &text)
{
    for (const Word &w : ws)
        if (w.text == text)
            return &w;
    return nullptr;
}

// A laboratory layout with its letterhead, patient block and footers dressed
// as a print run does, and `rows` result rows.
void dressLab(Report &r, int rows = 3)
{
    // Row numbers `i` start at 1, so `value(i - 1, "ROW")` gives the four test names in order and
    // "ROW" from the fifth row on. Every column not named here gets the range text "13-17".
    r.bind(sampleRows(r, rows, [](const QString &col, int i) {
        const QString c = col.toUpper();
        if (c == "DESCRIPTION")
            return QVariant(QStringList{"HAEMOGLOBIN", "TOTAL CHOLESTEROL", "TRIGLYCERIDES", "HDL"}.value(i - 1, "ROW"));
        if (c == "DMETHOD")
            return QVariant("Cyanmeth");
        if (c == "TEST_V")
            return QVariant(QStringLiteral("%1 gm/dl").arg(10 + i));
        return QVariant(QStringLiteral("13-17"));
    }));
    // Margins are in twips (20 to a point). The later margin test shows that the first argument
    // moves words down and the second moves them right, so 720 puts the page 36 pt down and 36
    // puts it 1.8 pt in.
    r.setMargins(720, 36, 36, 720);
    // Four letterhead labels, LBLHD1 to LBLHD4, get one line each and are switched on, since the
    // tests look for "CITYPATHOLOGYLAB" in the printout.
    for (int i = 1; i <= 4; ++i)
        r.control(2, QStringLiteral("LBLHD%1").arg(i))
            .setCaption(QStringList{"CITY PATHOLOGY LAB", "12 HOSPITAL ROAD", "CHENNAI 600020", "PHONE 2400"}[i - 1])
            .setVisible(true);
    // Section 2 carries the patient block and section 5 the signature and footer labels. Only the
    // footers need `setVisible(true)` here.
    r.control(2, "lbln").setCaption("Mr. RAVI D'SOUZA");
    r.control(2, "RPTAGE").setCaption("42 Yrs./M");
    r.control(2, "lbldt").setCaption("05/03/2024 10:15");
    r.control(2, "lblrec").setCaption("05/03/2024");
    r.control(2, "lbldr").setCaption("Dr. ASHA");
    r.control(2, "lblref").setCaption("17/204");
    r.control(2, "lblsp").setCaption("BLOOD");
    r.control(2, "lblinv").setCaption("HAEMOGLOBIN,LIPID PROFILE");
    r.control(2, "lblUHID").setCaption("UH000777");
    r.control(5, "lblpn").setCaption("Dr. MEERA").setVisible(true);
    r.control(5, "lblDgr").setCaption("MD (Pathology)").setVisible(true);
    r.control(5, "LBL_FT1").setCaption("Results relate only to the sample tested.").setVisible(true);
}

// Kind × size × the optional "_WM" suffix in the test below gives 4 × 3 × 2 = 24 layout names,
// such as "RPTCU_B_WM".
const QStringList KINDS{"RPTCU", "RPTBIO", "RPTUS", "RPTID"};
const QStringList SIZES{"", "_M", "_B"};

} // namespace

// The fixed captions every laboratory layout prints, word for word; the
// method heading only where the method column is, "Reg. No." only on the
// urine-and-stool layouts, the hidden title never.
TEST(PrintedText, LaboratoryLayoutsPrintTheirFixedCaptions)
{
    // Captions are compared after `squeeze`, so their inner runs of spaces, as in "Ref No.
    // :", need not match the PDF's spacing.
    const QStringList always{"Patient Name", "Age/Sex :", "Date of Collection :", "Date of Reporting :", "Ref. by",
                             "Ref No.               :", "Specimen", "Investigation", "Test Description",
                             "Results/ Unit", "Ref Range", "Signature"};
    for (const QString &kind : KINDS)
        for (const QString &size : SIZES)
            for (const QString &method : {QString(), QStringLiteral("_WM")}) {
                const QString name = kind + size + method;
                SCOPED_TRACE(name.toStdString());
                auto r = must(name);
                ASSERT_TRUE(r);
                dressLab(*r);
                const PdfText pdf = renderPdfText(*r);
                ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
                EXPECT_EQ(pdf.pageCount(), 1);
                const QString text = squeeze(pdf.all());
                for (const QString &caption : always)
                    EXPECT_TRUE(text.contains(squeeze(caption))) << caption.toStdString();
                EXPECT_EQ(text.contains("Method"), method.isEmpty());
                EXPECT_EQ(text.contains("Cyanmeth"), method.isEmpty());
                // After squeezing, "Reg. No." reads "Reg.No.". It must appear exactly when the
                // kind is RPTUS.
                EXPECT_EQ(text.contains("Reg.No."), kind == "RPTUS");
                EXPECT_FALSE(text.contains("LABORATORYINVESTIGATIONREPORT"));
                EXPECT_TRUE(text.contains("Mr.RAVID'SOUZA"));
                EXPECT_TRUE(text.contains("CITYPATHOLOGYLAB"));
            }
}

TEST(PrintedText, BillsAndSlipsPrintTheirFixedCaptions)
{
    // Each bill and slip layout is paired with the captions it must print. They are bound with two
    // sample rows only, without the laboratory dressing.
    const std::vector<std::pair<QString, QStringList>> layouts{
        {"RPTBILL",
         {"PATHOLOGY BILL /  RECEIPT", "BILL No. :", "Date :", "Name of the Patient    :", "Doctor  Name    :", "Sl.",
          "Description", "Qty.", "Rate", "Amount", "TOTAL", "Collection Charge", "Amount Paid"}},
        {"RPTBILL2", {"BILL NO.", "Date :", "Name of the Patient    :", "Doctor  Name    :", "sl.", "Description",
                      "Qty.", "Rate", "Amount", "TOTAL", "Collection Charge", "Amount Paid"}},
        {"RPTSALES", {"REF./ID No", "Date", "Name", "Time :", "Test Description"}},
        {"RPTSALES2", {"REF./ID No", "Date", "Name", "Time :"}},
    };
    for (const auto &[name, captions] : layouts) {
        SCOPED_TRACE(name.toStdString());
        auto r = must(name);
        ASSERT_TRUE(r);
        r->bind(sampleRows(*r, 2));
        const PdfText pdf = renderPdfText(*r);
        ASSERT_TRUE(pdf.error.isEmpty()) << pdf.error.toStdString();
        const QString text = squeeze(pdf.all());
        for (const QString &caption : captions)
            EXPECT_TRUE(text.contains(squeeze(caption))) << caption.toStdString();
    }
    // Preview window titles.
    EXPECT_EQ(must("RPTSALES2")->caption(), "REQUISITION");
    EXPECT_EQ(must("RPTBILL2")->caption(), "BILL");
    EXPECT_EQ(must("RPTCU")->caption(), "CULTURE");
    EXPECT_EQ(must("RPTID")->caption(), "RPTID");
}

// Words land where the layout puts them, inside the page margins, and move
// by exactly the margin's change.
TEST(PrintedText, WordsSitAtTheirPlacesAndFollowTheMargins)
{
    auto r = must("RPTCU");
    ASSERT_TRUE(r);
    dressLab(*r);
    // These positions are taken before the margins change and serve as the base for the shift
    // checked below.
    const auto before = words(*r);
    // "Test Description" heading: Label2 at 270, 4454 in the page header.
    const Word *heading = findWord(before, "Test");
    ASSERT_TRUE(heading);
    // Twips become points by dividing by 20: (36 + 270) / 20 = 15.3 pt from the left edge.
    EXPECT_NEAR(heading->xMin, (36 + 270) / 20.0, 1.5);
    // (720 + 4454) / 20 = 258.7 pt from the top. The wider tolerance allows for where the font's
    // box begins above the text.
    EXPECT_NEAR(heading->yMin, (720 + 4454) / 20.0, 3.0);
    // The collection date at 9450 ends inside the A4 page (595 pt).
    const Word *date = findWord(before, "05/03/2024");
    ASSERT_TRUE(date);
    // (36 + 9450) / 20 = 474.3 pt, and the date must still end inside the page.
    EXPECT_NEAR(date->xMin, (36 + 9450) / 20.0, 1.5);
    // 595.3 pt is the width of A4, so no word may run past the right edge of the paper.
    for (const Word &w : before)
        EXPECT_LE(w.xMax, 595.3) << w.text.toStdString();

    // Adding 1440 twips to the first margin moves every word 1440 / 20 = 72 pt down. Adding 720 to
    // the second moves it 36 pt right.
    r->setMargins(720 + 1440, 36 + 720, 36, 720);
    const auto after = words(*r);
    for (const QString &text : {"Test", "05/03/2024", "Mr.", "HAEMOGLOBIN", "Signature"}) {
        const Word *a = findWord(before, text);
        const Word *b = findWord(after, text);
        ASSERT_TRUE(a && b) << text.toStdString();
        EXPECT_NEAR(b->xMin - a->xMin, 36.0, 0.5) << text.toStdString();
        EXPECT_NEAR(b->yMin - a->yMin, 72.0, 0.5) << text.toStdString();
    }
}

// One reference text per family: the page as pdftotext -layout reads it.
// VARNOLAB_UPDATE_REFERENCE=1 writes the files afresh (look at them before
// committing).
TEST(PrintedText, EachFamilyPrintsItsReferenceText)
{
    // The reference files are read from the source tree, so without that path the test is skipped
    // rather than failed.
    const QString source = qEnvironmentVariable("VARNOLAB_TEST_SOURCE");
    if (source.isEmpty())
        GTEST_SKIP() << "VARNOLAB_TEST_SOURCE is not set";
    const QDir refs(source + "/tests/layouts/reference");
    // In update mode each text is written and the loop moves on with `continue`, so nothing is
    // compared in that run.
    const bool update = qEnvironmentVariableIntValue("VARNOLAB_UPDATE_REFERENCE") == 1;
    for (const QString &name : {"RPTCU", "RPTBIO", "RPTUS", "RPTID", "RPTBILL", "RPTSALES"}) {
        SCOPED_TRACE(name.toStdString());
        auto r = must(name);
        ASSERT_TRUE(r);
        // Bills and slips get plain sample rows and a 200-twip second margin. The laboratory
        // layouts get the full `dressLab` dressing.
        if (name.startsWith("RPTBILL") || name.startsWith("RPTSALES")) {
            r->bind(sampleRows(*r, 2));
            r->setMargins(0, 200, 0, 0);
        } else {
            dressLab(*r);
        }
        // The `true` argument asks for the layout-preserving text that the reference files hold.
        QString text = renderPdfText(*r, true).all();
        // Trailing blanks carry no meaning.
        text.replace(QRegularExpression("[ \\t]+\\n"), "\n");
        const QString path = refs.filePath(QString(name) + ".txt");
        if (update) {
            QDir().mkpath(refs.path());
            QFile f(path);
            // `Truncate` keeps an older, longer file from leaving a tail after the new text.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        // Comparing as `std::string` lets gtest print both texts when they differ.
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
    }
}

// A layout wider than the paper with its margins is said once, and still prints.
TEST(PrintedText, TooWideForThePaperIsSaidOncePerLayout)
{
    // The scripted responder collects the messages that would otherwise open as dialogs, so the
    // test can count them.
    ScriptedResponder responder;
    setDialogResponder(&responder);
    QTemporaryDir dir;
    // Printing goes to PDF files in the temporary folder, which `printedPdfFiles` lists
    // afterwards.
    rpt::setPrintToPdfFolder(dir.path());
    // The same layout is sent out twice. The width warning is expected on the first run only,
    // while both runs must still print.
    for (int run = 0; run < 2; ++run) {
        auto r = must("RPTCU");
        ASSERT_TRUE(r);
        dressLab(*r);
        r->setMargins(720, 720, 720, 720);   // 11834 + 1440 > 11906
        EXPECT_EQ(rpt::sendOut(std::move(r), false, {}), rpt::PrintOutcome::Done);
    }
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("RPTCU"));
    EXPECT_TRUE(responder.messages[0].contains("WIDER THAN THE PAPER"));
    // Two files show that the warning did not stop either print.
    EXPECT_EQ(rpt::printedPdfFiles().size(), 2);

    // Margins that fit say nothing.
    responder.clear();
    auto fits = must("RPTID");
    dressLab(*fits);
    // An empty `widthProblem` text means the layout fits the A4 width with its margins.
    EXPECT_TRUE(fits->widthProblem(QPageSize(QPageSize::A4)).isEmpty());
    EXPECT_EQ(rpt::sendOut(std::move(fits), false, {}), rpt::PrintOutcome::Done);
    EXPECT_TRUE(responder.messages.isEmpty());
    // The PDF folder and the responder are process-wide settings, so they are reset for the tests
    // that follow.
    rpt::setPrintToPdfFolder({});
    setDialogResponder(nullptr);
}

TEST(PrintedText, EscClosesThePreviewWindow)
{
    auto r = must("RPTSALES2");
    ASSERT_TRUE(r);
    r->bind(sampleRows(*r, 1));
    QPointer<QWidget> w = rpt::showPreview(std::move(r));
    ASSERT_TRUE(w);
    // The key is sent straight to the window, with no need for it to hold focus.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    // Closing deletes the window later, so deferred deletes are flushed before the `QPointer` is
    // checked for null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
}

// The layout tool lists its layouts with no display at all.
TEST(PrintedText, RenderToolListsLayoutsWithoutADisplay)
{
    // The tool is looked for beside the test binary's directory. A build without it skips the
    // test.
    const QString tool = QCoreApplication::applicationDirPath() + "/../tools/varnolab-render-layout";
    if (!QFile::exists(tool))
        GTEST_SKIP() << "no " << tool.toStdString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, the tool must run with no window system at all to exit
    // with 0.
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(v);
    p.setProcessEnvironment(env);
    p.start(tool, {"--list"});
    // The process gets at most 30 seconds (30000 ms) to finish.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The tool prints one layout name per line. Empty lines are dropped.
    const QStringList names = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(names.contains("RPTCU_B_WM"));
    EXPECT_TRUE(names.contains("RPTBILL"));
}
