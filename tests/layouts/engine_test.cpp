// Reaching controls, binding rows, formats, pictures, barcodes, report names,
// printers and the preview window.
#include "common/barcode.h"
#include "common/printers.h"
#include "layouts/display_format.h"
#include "layouts/fonts.h"
#include "layouts/report.h"
#include "layouts/report_names.h"
#include "layouts/report_preview.h"
#include "support/render_pdf.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QFontInfo>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using rpt::Report;

// Lookups by section number and control name ignore case, while the control's name member keeps
// the spelling stored in the layout; for example "lblREC" finds the label stored as "lblrec".
TEST(ControlAccess, NamesMatchWithoutRegardToCase)
{
    auto r = Report::load("RPTCU_B");
    ASSERT_TRUE(r);
    const std::pair<int, const char *> asWritten[] = {
        {5, "image1"}, {5, "lblDgr"}, {5, "lblDg2"}, {2, "lblUHID"}, {2, "lblREC"}, {2, "lbltC"},
        {2, "LBLHD1"}, {5, "lbl_FT1"}, {5, "lbl_FT2"}, {5, "lbl_FT3"}};
    const char *stored[] = {"Image1", "lbldgr", "LBLDG2", "LBLUHID", "lblrec", "LBLTC",
                            "lblhd1", "LBL_FT1", "LBL_FT2", "LBL_FT3"};
    for (size_t i = 0; i < std::size(asWritten); ++i) {
        auto c = r->control(asWritten[i].first, asWritten[i].second);
        ASSERT_TRUE(c) << asWritten[i].second;
        EXPECT_EQ(c.get()->name, stored[i]);
    }
    // Both spellings reach one label.
    r->control(5, "lbl_FT1").setCaption("first");
    EXPECT_EQ(r->control(5, "LBL_FT1").caption(), "first");
}

// Each setter returns the same accessor, so calls chain; setAlignment(1) gives Right and 2 gives
// Centre, and setBold switches the weight between 400 and 700.
TEST(ControlAccess, SetsEveryDressedProperty)
{
    auto r = Report::load("RPTID");
    ASSERT_TRUE(r);
    auto hd = r->control(2, "LBLHD1");
    hd.setCaption("CITY LAB").setVisible(false).setAlignment(1).setBold(false).setBox(10, 20, 30, 40);
    const rpt::Control *c = hd.get();
    EXPECT_EQ(c->caption, "CITY LAB");
    EXPECT_FALSE(c->visible);
    EXPECT_EQ(c->align, rpt::Align::Right);
    EXPECT_EQ(c->font->weight, 400);
    EXPECT_EQ(c->left, 10);
    EXPECT_EQ(c->top, 20);
    EXPECT_EQ(c->width, 30);
    EXPECT_EQ(c->height, 40);
    hd.setAlignment(7);   // not an alignment code: kept
    EXPECT_EQ(c->align, rpt::Align::Right);
    hd.setAlignment(2).setFontSize(20).setBold(true);
    EXPECT_EQ(c->align, rpt::Align::Centre);
    EXPECT_DOUBLE_EQ(c->font->size, 20);
    EXPECT_EQ(c->font->weight, 700);
    // A label without a font of its own turns bold in the report font.
    auto ft = r->control(5, "LBL_FT2");
    ft.setBold(true);
    // The copied font keeps the report's Arial at 8.25, so only the weight changes.
    EXPECT_EQ(ft.get()->font->face, "Arial");
    EXPECT_DOUBLE_EQ(ft.get()->font->size, 8.25);
}

// For a name absent from that section, or a section number outside the layout such as 0 or 9, the
// accessor is false, every setter does nothing, setPicture returns false and caption reads empty.
TEST(ControlAccess, UnknownNameOrSectionIsSkipped)
{
    auto r = Report::load("RPTCU");
    ASSERT_TRUE(r);
    // LBLHD1 lies in the page header, not in the report footer.
    for (auto [section, name] : {std::pair{5, "LBLHD1"}, std::pair{2, "NOSUCH"}, std::pair{9, "LINE1"},
                                 std::pair{0, "LINE1"}}) {
        auto c = r->control(section, name);
        EXPECT_FALSE(c);
        c.setCaption("x").setVisible(true).setBox(1, 2, 3, 4).setAlignment(2).setBold(true).setFontSize(9);
        EXPECT_FALSE(c.setPicture("logo.png"));
        EXPECT_EQ(c.caption(), "");
    }
    // The chained setters above never reached the real LBLHD1 in section 2, so its caption is
    // still empty and it is still hidden.
    EXPECT_EQ(r->control(2, "LBLHD1").caption(), "");
    EXPECT_FALSE(r->control(2, "LBLHD1").visible());
}

// Report::load builds a new instance each time, so captions, images, visibility and margins
// changed on the first report, which is gone at the end of its scope, do not show up in the
// second.
TEST(ControlAccess, EveryLoadIsAFreshInstance)
{
    {
        auto r = Report::load("RPTBILL");
        ASSERT_TRUE(r);
        r->control(5, "lbldr").setCaption("Amount Due");
        r->control(5, "lbldrm").setCaption("150");
        r->control(2, "IMG1").setImage(QImage(4, 4, QImage::Format_RGB32)).setVisible(false);
        r->setMargins(1, 2, 3, 4);
    }
    auto again = Report::load("RPTBILL");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->control(5, "lbldr").caption(), "");
    EXPECT_EQ(again->control(5, "lbldrm").caption(), "");
    EXPECT_TRUE(again->control(2, "IMG1").get()->picture.isNull());
    EXPECT_TRUE(again->control(2, "IMG1").visible());
    EXPECT_EQ(again->margins().left, 0);
}

// setMargins takes top, left, right, bottom in that order, as the four reads below show.
TEST(ControlAccess, MarginsInTheOrderTheCodeSetsThem)
{
    auto r = Report::load("RPTUS");
    ASSERT_TRUE(r);
    r->setMargins(100, 200, 300, 400);
    EXPECT_EQ(r->margins().top, 100);
    EXPECT_EQ(r->margins().left, 200);
    EXPECT_EQ(r->margins().right, 300);
    EXPECT_EQ(r->margins().bottom, 400);
}

// Points the application folder at a temporary folder holding a 20 by 10 pics/logo.png and
// restores the previous folder afterwards.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = db::appFolder();
        db::setAppFolder(m_dir.path());
        QDir(m_dir.path()).mkpath("pics");
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(m_dir.filePath("pics/logo.png")));
    }
    void TearDown() override { db::setAppFolder(m_previous); }
    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(PictureTest, LoadsRelativeToTheApplicationFolder)
{
    auto r = Report::load("RPTCU");
    ASSERT_TRUE(r);
    auto img = r->control(2, "IMG3");
    img.setVisible(true);
    // A backslash in the path reaches the same file as a forward slash, and a picture that loads
    // leaves the control visible.
    EXPECT_TRUE(img.setPicture("pics\\logo.png"));
    EXPECT_TRUE(img.visible());
    EXPECT_EQ(img.get()->picture.size(), QSize(20, 10));
    EXPECT_TRUE(r->control(5, "image1").setVisible(true).setPicture("pics/logo.png"));
}

// A counter whose data file lies in another folder takes the laboratory's
// pictures from there, not a picture of the same name in its own folder.
TEST_F(PictureTest, LoadsFromTheFolderOfTheDataFile)
{
    // The laboratory's logo is 30 by 15, so its size tells it apart from the 20 by 10 logo in the
    // application folder.
    QTemporaryDir laboratory;
    QDir(laboratory.path()).mkpath("pics");
    QImage img(30, 15, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(laboratory.filePath("pics/logo.png")));
    // Relative picture paths now resolve against the folder of this data file, not against the
    // application folder.
    db::setDataPath(laboratory.filePath("VARNODB.db"));
    auto r = Report::load("RPTCU");
    ASSERT_TRUE(r);
    auto logo = r->control(2, "IMG3");
    EXPECT_TRUE(logo.setPicture("pics\\logo.png"));
    EXPECT_EQ(logo.get()->picture.size(), QSize(30, 15));
    // An absolute path is accepted as it stands.
    EXPECT_TRUE(r->control(5, "image1").setPicture(laboratory.filePath("pics/logo.png")));
    // The data path is cleared so that later tests resolve pictures against the application folder
    // again.
    db::setDataPath({});
}

TEST_F(PictureTest, MissingFileHidesThePicture)
{
    auto r = Report::load("RPTCU");
    ASSERT_TRUE(r);
    // A missing file, an empty name and a folder each fail, hide the control even though it was
    // just made visible, and leave its picture null.
    for (const char *file : {"pics/none.png", "", "pics"}) {
        auto img = r->control(2, "IMG3");
        img.setVisible(true);
        EXPECT_FALSE(img.setPicture(file)) << file;
        EXPECT_FALSE(img.visible());
        EXPECT_TRUE(img.get()->picture.isNull());
    }
}

TEST(DisplayFormat, Patterns)
{
    struct Case {
        QVariant value;
        const char *format, *expected;
    };
    // Examples: "0" rounds 2.5 to 3; "#" places drop a zero integer part, so 0 gives ".00";
    // "#,##,###.00" groups 1234567.5 as 12,34,567.50; text that is not a number, such as "-" or
    // "abc", comes back unchanged; dates are read from either yyyy-MM-dd or dd/MM/yyyy; "mm" and
    // upper-case "DD-MMM-YYYY" still give day and month; an empty format writes a number in its
    // shortest form.
    const Case cases[] = {
        {QVariant(5.0), "0", "5"},
        {QVariant(2.5), "0", "3"},
        {QVariant("7"), "0", "7"},
        {QVariant(150), "0.00", "150.00"},
        {QVariant(12.345), "0.00", "12.35"},
        {QVariant("-3.5"), "0.00", "-3.50"},
        {QVariant(1500), "#,##0.00", "1,500.00"},
        {QVariant(5), "#,##0.00", "5.00"},
        {QVariant(1234567.891), "#,##0.00", "1,234,567.89"},
        {QVariant(-1500), "#,##0.00", "-1,500.00"},
        {QVariant(350), "######.00", "350.00"},
        {QVariant(0), "######.00", ".00"},
        {QVariant(0.5), "#######.00", ".50"},
        {QVariant(1234567.5), "#,##,###.00", "12,34,567.50"},
        {QVariant("-"), "#,##0.00", "-"},
        {QVariant("abc"), "0.00", "abc"},
        {QVariant(""), "0.00", ""},
        {QVariant(QVariant::fromValue(nullptr)), "0.00", ""},
        {QVariant("2024-03-05"), "dd. MM. yy", "05. 03. 24"},
        {QVariant("05/03/2024"), "dd. MM. yy", "05. 03. 24"},
        {QVariant(QDate(2024, 3, 5)), "dd/mm/yyyy", "05/03/2024"},
        {QVariant("2024-03-05"), "DD-MMM-YYYY", "05-Mar-2024"},
        {QVariant("-"), "dd. MM. yy", "-"},
        {QVariant(12.5), "", "12.5"},
        {QVariant(3.0), "", "3"},
        {QVariant("  text as stored "), "", "  text as stored "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rpt::formatValue(c.value, c.format), c.expected)
            << c.value.toString().toStdString() << " / " << c.format;
    // An invalid QVariant formats as an empty string.
    EXPECT_EQ(rpt::formatValue(QVariant(), "0.00"), "");
}

TEST(Rows, BindFromAQueryWithColumnsInAnyCase)
{
    {
        // A named connection lets it be removed at the end; the inner scope destroys every
        // QSqlQuery and QSqlDatabase handle first, as QSqlDatabase::removeDatabase expects.
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "rpt_rows");
        d.setDatabaseName(":memory:");
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("CREATE TABLE T (S_CODE INTEGER, DESCRIPTION TEXT, N_V TEXT)"));
        ASSERT_TRUE(q.prepare("INSERT INTO T VALUES (?, ?, ?)"));
        for (int i = 1; i <= 3; ++i) {
            q.addBindValue(i);
            q.addBindValue(QString("row %1").arg(i));
            q.addBindValue(QVariant());
            ASSERT_TRUE(q.exec());
        }
        QSqlQuery sel(d);
        ASSERT_TRUE(sel.exec("SELECT * FROM T ORDER BY S_CODE DESC"));
        auto r = Report::load("RPTCU");
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->bind(sel));
        EXPECT_EQ(r->rows().size(), 3);
        // Rows keep the query's order, so with ORDER BY S_CODE DESC row 0 is S_CODE 3, "row 3".
        EXPECT_EQ(r->rows().value(0, "description").toString(), "row 3");
        // Column lookup ignores case: "n_v" finds N_V, the third column, index 2.
        EXPECT_EQ(r->rows().column("n_v"), 2);
        // A NULL cell reads as a null value, while an unknown column or a row past the end gives
        // an invalid QVariant.
        EXPECT_TRUE(r->rows().value(0, "n_v").isNull());
        EXPECT_FALSE(r->rows().value(0, "TEST_V").isValid());
        EXPECT_FALSE(r->rows().value(5, "DESCRIPTION").isValid());
        // A query that was never executed has nothing to bind, so bind returns false.
        QSqlQuery idle(d);
        EXPECT_FALSE(r->bind(idle));
    }
    QSqlDatabase::removeDatabase("rpt_rows");
}

TEST(ReportNames, LaboratoryLayoutByTestNameSizeAndMethod)
{
    struct Case {
        const char *test;
        int size;
        bool method;
        const char *layout;
    };
    // The trimmed test name picks the kind (exact "CULTURE" gives RPTCU, lower-case "culture"
    // falls to RPTID), size 10 adds nothing, 12 adds _B, and 9, 11 and 14 add _M; a false method
    // flag adds _WM, so CBC at 14 without method gives RPTID_M_WM.
    const Case cases[] = {
        {"CULTURE", 10, true, "RPTCU"},        {" CULTURE ", 10, true, "RPTCU"},
        {"culture", 10, true, "RPTID"},        {"BIOCHEM", 11, true, "RPTBIO_M"},
        {"URINE", 12, true, "RPTUS_B"},        {"STOOL", 12, false, "RPTUS_B_WM"},
        {"LIPID PROFILE", 10, false, "RPTID_WM"}, {"CBC", 9, true, "RPTID_M"},
        {"CBC", 14, false, "RPTID_M_WM"},      {"BIOCHEM", 10, false, "RPTBIO_WM"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rpt::labLayoutName(c.test, c.size, c.method), c.layout) << c.test << " " << c.size;
}

TEST(ReportNames, PrintDatabaseRouteNames)
{
    struct Case {
        const char *report, *test;
        int size;
        bool method;
        const char *layout;
    };
    // The report name is trimmed and read without regard to case; for REPORT names the _WM ending
    // follows the name rather than the flag, so REPORT15 with true gives RPTCU_WM and REPORT15_M
    // with false gives RPTCU; names ending _G or _G_BG give RPTGN; other names come back
    // upper-cased.
    const Case cases[] = {
        {"RPTBILL", "", 10, true, "RPTBILL"},
        {"REPORT15", "CULTURE", 10, true, "RPTCU_WM"},
        {"REPORT15_M", "CULTURE", 10, false, "RPTCU"},
        {"REPORT6_M", "BIOCHEM", 12, false, "RPTBIO_B"},
        {"REPORT15_BG_C_DES", "URINE", 11, true, "RPTUS_M_WM"},
        {"REPORT6_DES", "CBC", 10, true, "RPTID_WM"},
        {"REPORT15_G", "", 10, true, "RPTGN"},
        {"REPORT6_G_BG", "", 12, true, "RPTGN"},
        {"rptsales2", "", 10, true, "RPTSALES2"},
        {"  HAEMOGRAM_C", "CBC", 12, true, "RPTID_B"},
        {"WIDAL_B", "CBC", 10, false, "RPTID_WM"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rpt::layoutForReportName(c.report, c.test, c.size, c.method), c.layout) << c.report;
}

TEST(Barcode, Code128AndQr)
{
    QString error;
    // A Code 128 image of "UH000123" must be more than 60 pixels wide and black at the left edge
    // halfway down; empty text gives a null image and fills error.
    const QImage bar = barcode::code128("UH000123", &error);
    ASSERT_FALSE(bar.isNull()) << error.toStdString();
    EXPECT_GT(bar.width(), 60);
    EXPECT_EQ(bar.pixelColor(0, bar.height() / 2), QColor(Qt::black));   // starts with a bar
    const QImage qr = barcode::qr("https://example.test/hms/chop.php?id=12");
    ASSERT_FALSE(qr.isNull());
    // A QR image is square.
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_TRUE(barcode::code128("", &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(Printing, PrinterThatIsNotInstalledIsReported)
{
    auto r = Report::load("RPTBILL");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"SL", "ITEM"}, {{1, "CBC"}}});
    QString error;
    EXPECT_FALSE(r->print("No Such Printer 42", &error));
    EXPECT_TRUE(error.contains("No Such Printer 42")) << error.toStdString();

    // Replaces the installed printers with one named "Front Desk" and no default; passing
    // std::nullopt at the end restores the real list.
    printers::useFixedPrinters(QStringList{"Front Desk"}, QString());
    error.clear();
    EXPECT_FALSE(r->print("front desk", &error));   // device names match exactly
    EXPECT_TRUE(error.contains("front desk"));
    error.clear();
    EXPECT_FALSE(r->print(QString(), &error));      // no default printer
    EXPECT_FALSE(error.isEmpty());
    printers::useFixedPrinters(std::nullopt);
}

TEST(Preview, ModelessWindowTitledByTheLayoutOwnsItsReport)
{
    auto r = Report::load("RPTSALES2");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"ITEM"}, {{"CBC"}, {"ESR"}}});
    // showPreview takes the report; the QPointer turns null once the window is deleted, which the
    // test forces after close by running the deferred deletes.
    QPointer<QWidget> w = rpt::showPreview(std::move(r), "No Such Printer");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowTitle(), "REQUISITION");
    EXPECT_TRUE(w->findChild<QPushButton *>("PRINT"));
    auto *preview = qobject_cast<rpt::ReportPreview *>(w.data());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->pageCount(), 1);
    EXPECT_EQ(preview->report().name(), "RPTSALES2");
    w->grab();   // paints through the same path as the printer
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    // Without a report no window is opened.
    EXPECT_EQ(rpt::showPreview(nullptr), nullptr);
}

TEST(Preview, OpensAtTheLayoutsSizeButNeverLargerThanTheScreen)
{
    struct Case {
        const char *layout;
        int width;   // pixels the layout asks for; 0: a whole page wide
    };
    // A width of 0 stands for a layout a whole page wide, whose window size is checked against the
    // screen instead.
    for (const Case &c : {Case{"RPTSALES2", 681}, Case{"RPTBILL", 681}, Case{"RPTCU_B", 0}}) {
        SCOPED_TRACE(c.layout);
        auto r = Report::load(c.layout);
        ASSERT_TRUE(r);
        QPointer<QWidget> w = rpt::showPreview(std::move(r));
        ASSERT_TRUE(w);
        const QRect screen = w->screen()->availableGeometry();
        EXPECT_LE(w->width(), screen.width());
        EXPECT_LE(w->height(), screen.height());   // RPTBILL asks for 1264
        if (c.width > 0)
            EXPECT_EQ(w->width(), std::min(c.width, screen.width() - 16));
        else {   // a page wide, as far as the screen allows
            auto *scroll = w->findChild<QAbstractScrollArea *>();
            ASSERT_TRUE(scroll);
            // A page-wide window either fills the screen width less 16 or is wide enough that the
            // page needs no horizontal scrolling.
            EXPECT_TRUE(w->width() == screen.width() - 16 || scroll->horizontalScrollBar()->maximum() == 0)
                << w->width();
        }
        w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(Printing, PrinterDeviceUsesTheSamePaintPath)
{
    auto r = Report::load("RPTBILL");
    ASSERT_TRUE(r);
    r->bind(rpt::RowSet{{"SL", "ITEM", "QTY", "RATE", "AMOUNT"}, {{1, "LIPID PROFILE", 1, 600, 600}}});
    r->control(5, "LBLFOR").setCaption("For CITY LAB");
    QTemporaryDir dir;
    // A high-resolution PDF printer at full page goes through the same render call a real printer
    // would, so the text it writes can be read back.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("printed.pdf"));
    printer.setFullPage(true);
    QString error;
    ASSERT_TRUE(r->render(printer, &error)) << error.toStdString();
    const PdfText printed = pdfText(dir.filePath("printed.pdf"));
    EXPECT_TRUE(printed.all().contains("LIPID PROFILE"));
    EXPECT_TRUE(printed.all().contains("600.00"));
    EXPECT_TRUE(printed.all().contains("For CITY LAB"));
}

TEST(Fonts, WindowsFacesDrawWithInstalledSubstitutes)
{
    for (const char *face : {"Times New Roman", "Arial", "Arial Narrow", "Calibri", "Bookman Old Style",
                             "MS Sans Serif"}) {
        rpt::FontSpec spec;
        spec.face = face;
        // substituteFaces lists the installed faces that may stand in for a Windows face; its
        // first entry must be the one actually used.
        const QStringList faces = rpt::substituteFaces(face);
        QString used = QFontInfo(rpt::layoutFont(spec)).family();
        used.remove(QRegularExpression(" \\[.*\\]$"));   // "URW Bookman [urw]": the foundry
        EXPECT_TRUE(faces.contains(used)) << face << " -> " << used.toStdString();
        // The metric-compatible face itself is installed (scripts/setup), not a fallback.
        EXPECT_EQ(used, faces.first()) << face;
    }
    rpt::FontSpec spec;
    // A point is 20 twips, so 9.75 points give a pixel size of 195.
    spec.size = 9.75;
    EXPECT_EQ(rpt::layoutFont(spec).pixelSize(), 195);   // twips
}
