// The layout files: every layout loads and carries the values of its design.
#include "layouts/fonts.h"
#include "layouts/report.h"

#include "layout_helpers.h"

#include <QFontMetricsF>

#include <QSet>
#include <gtest/gtest.h>

using rpt::ControlKind;
using rpt::Report;

namespace {

// Each of the 4 kinds in KINDS is combined with each of the 3 sizes in SIZES, with and without
// _WM, giving 24 laboratory layouts.
const QStringList KINDS = {"RPTCU", "RPTBIO", "RPTUS", "RPTID"};
const QStringList SIZES = {"", "_M", "_B"};

// The names come out as RPTCU, RPTCU_WM, RPTCU_M, RPTCU_M_WM, RPTCU_B, RPTCU_B_WM, then the same
// for the other kinds.
QStringList labLayouts()
{
    QStringList names;
    for (const QString &k : KINDS)
        for (const QString &s : SIZES)
            names << k + s << k + s + "_WM";
    return names;
}

} // namespace

TEST(LayoutFiles, EveryLayoutLoadsUnderItsOwnName)
{
    // The expected names only have to appear in layoutNames; every listed name is then loaded and
    // must have sections 1 to 5 and none at 0 or 6.
    const QStringList names = Report::layoutNames();
    QStringList expected = labLayouts();
    expected << "RPTBILL" << "RPTBILL2" << "RPTSALES" << "RPTSALES2";
    for (const QString &n : expected)
        EXPECT_TRUE(names.contains(n)) << n.toStdString();
    for (const QString &n : names) {
        auto r = must(n);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name(), n);
        for (int s = 1; s <= 5; ++s)
            ASSERT_NE(r->section(s), nullptr);
        EXPECT_EQ(r->section(0), nullptr);
        EXPECT_EQ(r->section(6), nullptr);
        // Control names are unique within a layout.
        QSet<QString> seen;
        for (int s = 1; s <= 5; ++s)
            for (const auto &c : r->section(s)->controls) {
                // Names are compared upper-cased, because lookup ignores case and two names
                // differing only in case could not be told apart.
                EXPECT_FALSE(seen.contains(c.name.toUpper())) << n.toStdString() << " " << c.name.toStdString();
                seen.insert(c.name.toUpper());
            }
    }
}

TEST(LayoutFiles, UnknownLayoutIsReported)
{
    QString error;
    // Loading an unknown layout fails with an error that names it.
    EXPECT_FALSE(Report::load("RPTNONE", &error));
    EXPECT_TRUE(error.contains("RPTNONE"));
    EXPECT_TRUE(Report::load("rptcu_m"));   // names match without regard to case
}

TEST(LayoutFiles, LaboratoryLayoutGeometry)
{
    struct Case {
        const char *name, *caption;
        int width, header, detail, footer;
        double font;
    };
    // The _WM variant of each layout must share its caption, width, section heights and report
    // font; sections 1 and 4 have height 0 and no controls.
    const Case cases[] = {
        {"RPTCU", "CULTURE", 11834, 5310, 225, 2985, 8.25},   {"RPTBIO", "RPTBIO", 11772, 5205, 225, 3255, 9.75},
        {"RPTUS", "RPTUS", 11834, 5085, 240, 2955, 8.25},     {"RPTID", "RPTID", 11760, 5100, 255, 3450, 8.25},
        {"RPTCU_M", "CULTURE", 11834, 5310, 285, 3015, 8.25}, {"RPTBIO_M", "RPTBIO", 11772, 5205, 285, 3015, 9.75},
        {"RPTUS_M", "RPTUS", 11834, 5085, 300, 2955, 8.25},   {"RPTID_M", "RPTID", 11760, 5100, 300, 3450, 8.25},
        {"RPTCU_B", "CULTURE", 11834, 5310, 285, 3045, 8.25}, {"RPTBIO_B", "RPTBIO", 11772, 5205, 300, 3015, 9.75},
        {"RPTUS_B", "RPTUS", 11834, 5085, 300, 3045, 8.25},   {"RPTID_B", "RPTID", 11760, 5100, 285, 3450, 8.25},
    };
    for (const Case &c : cases) {
        for (const QString &name : {QString(c.name), QString(c.name) + "_WM"}) {
            SCOPED_TRACE(name.toStdString());
            auto r = must(name);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->caption(), c.caption);
            EXPECT_EQ(r->width(), c.width);
            EXPECT_EQ(r->section(1)->height, 0);
            EXPECT_EQ(r->section(2)->height, c.header);
            EXPECT_EQ(r->section(3)->height, c.detail);
            EXPECT_EQ(r->section(4)->height, 0);
            EXPECT_EQ(r->section(5)->height, c.footer);
            EXPECT_EQ(r->reportFont().face, "Arial");
            EXPECT_DOUBLE_EQ(r->reportFont().size, c.font);
            EXPECT_TRUE(r->section(1)->controls.empty());
            EXPECT_TRUE(r->section(4)->controls.empty());
        }
    }
}

TEST(LayoutFiles, EveryAddressedControlIsInItsSection)
{
    // Every control named here must be found in the page header (section 2) or the report footer
    // (section 5) of all 24 layouts.
    const QStringList header = {"IMG3", "LINE1", "LINE2", "LINE3", "LBLHD1", "LBLHD2", "LBLHD3", "LBLHD4",
                                "LBLHD5", "lblr", "lblref", "lblREC", "lbldt", "lbltC", "lblto", "lbldr",
                                "lbln", "RPTAGE", "lblsp", "lblUHID", "lblinv"};
    const QStringList footer = {"LINE4", "lblpn", "lblDgr", "lblDg2", "image1", "lbl_FT1", "LBL_FT2",
                                "lbl_FT3", "LBL_LAB_INCH"};
    for (const QString &name : labLayouts()) {
        SCOPED_TRACE(name.toStdString());
        auto r = must(name);
        ASSERT_TRUE(r);
        for (const QString &c : header)
            EXPECT_TRUE(r->control(2, c)) << c.toStdString();
        for (const QString &c : footer)
            EXPECT_TRUE(r->control(5, c)) << c.toStdString();
        // Layouts with a method column have Label12 and Text4 and four detail controls; the _WM
        // layouts lack both and have three.
        const bool method = !name.endsWith("_WM");
        EXPECT_EQ(bool(r->find("Label12")), method);
        EXPECT_EQ(bool(r->find("Text4")), method);
        EXPECT_EQ(r->section(3)->controls.size(), method ? 4u : 3u);
    }
}

TEST(LayoutFiles, KindDifferences)
{
    // Name of the hidden title, of the Investigation colon, Reg. No. and UHID shown.
    struct Case {
        const char *kind, *title, *colon;
        bool uhid, letterhead, signatories;
        int text1Width, text2Left, text2Width;
        const char *text2Face;
    };
    // Each row gives, per kind, the hidden title and colon names, which of the UHID, letterhead
    // and signatory labels show, and the widths, positions and face of Text1 and Text2.
    const Case cases[] = {
        {"RPTCU", "Label11", "Label6", false, false, false, 3495, 6100, 3150, "Times New Roman"},
        {"RPTBIO", "Label11", "Label6", false, true, true, 3500, 6100, 3153, "Calibri"},
        {"RPTUS", "Label5", "Label6", true, true, true, 3500, 6100, 3153, "Times New Roman"},
        {"RPTID", "Label6", "Label1", false, true, false, 10871, 5669, 5415, "Times New Roman"},
    };
    for (const Case &c : cases) {
        for (const QString &size : SIZES) {
            const QString name = QString(c.kind) + size;
            SCOPED_TRACE(name.toStdString());
            auto r = must(name);
            ASSERT_TRUE(r);
            auto title = r->control(2, c.title);
            ASSERT_TRUE(title);
            EXPECT_EQ(title.caption(), "LABORATORY INVESTIGATION REPORT");
            EXPECT_FALSE(title.visible());
            EXPECT_EQ(r->control(2, c.colon).caption(), ":");
            // The Investigation colon sits at top 3834 in every kind and size.
            EXPECT_EQ(r->control(2, c.colon).get()->top, 3834);
            EXPECT_EQ(r->control(2, "Label14").visible(), c.uhid);
            EXPECT_EQ(r->control(2, "LBLUHID").visible(), c.uhid);
            EXPECT_FALSE(r->control(2, "IMG4").visible());
            EXPECT_FALSE(r->control(2, "IMG3").visible());
            EXPECT_FALSE(r->control(5, "Image1").visible());
            for (const char *hd : {"lblhd1", "LBLHD2", "LBLHD3", "LBLHD4", "LBLHD5"})
                EXPECT_EQ(r->control(2, hd).visible(), c.letterhead) << hd;
            EXPECT_EQ(r->control(5, "lblpn").visible(), c.signatories);
            EXPECT_EQ(r->control(5, "lbldgr").visible(), c.signatories);
            EXPECT_TRUE(r->control(5, "LBLDG2").visible());
            EXPECT_EQ(r->control(5, "LBLDG2").caption(), "Signature");
            // The detail fields are DESCRIPTION, TEST_V, n_v and DMETHOD; only base names are
            // loaded here, so Text4 is always present.
            const auto *t1 = r->control(3, "Text1").get();
            const auto *t2 = r->control(3, "Text2").get();
            EXPECT_EQ(t1->width, c.text1Width);
            EXPECT_EQ(t2->left, c.text2Left);
            EXPECT_EQ(t2->width, c.text2Width);
            EXPECT_EQ(t2->font->face, c.text2Face);
            EXPECT_EQ(t1->field, "DESCRIPTION");
            EXPECT_EQ(t2->field, "TEST_V");
            EXPECT_EQ(r->control(3, "Text3").get()->field, "n_v");
            EXPECT_EQ(r->control(3, "Text4").get()->field, "DMETHOD");
            for (const char *ft : {"LBL_FT1", "LBL_FT2", "LBL_FT3"}) {
                const auto *f = r->control(5, ft).get();
                EXPECT_EQ(f->font->face, "Arial");
                EXPECT_DOUBLE_EQ(f->font->size, 8.25);
                EXPECT_FALSE(f->visible);
            }
        }
    }
}

TEST(LayoutFiles, TypeSizeDifferences)
{
    struct Case {
        const char *name;
        double detail, hd1, hd3;
        const char *hdFace;
        int img[4];
    };
    // Detail text grows from 9.75 to 11.25 to 12 across no suffix, _M and _B, and LBLHD1 from 18
    // to 24; the four numbers are Image1's left, top, width and height.
    const Case cases[] = {
        {"RPTCU", 9.75, 18, 11.25, "Times New Roman", {8300, 450, 2010, 700}},
        {"RPTCU_M", 11.25, 24, 12, "Times New Roman", {8504, 450, 2000, 705}},
        {"RPTCU_B", 12, 24, 12, "Times New Roman", {8504, 450, 2000, 705}},
        {"RPTBIO", 9.75, 18, 11.25, "Times New Roman", {7937, 450, 2000, 705}},
        {"RPTBIO_M", 11.25, 24, 12, "Arial Narrow", {8504, 450, 2000, 705}},
        {"RPTBIO_B", 12, 24, 12, "Arial Narrow", {7937, 450, 2000, 705}},
        {"RPTUS", 9.75, 18, 11.25, "Times New Roman", {8300, 450, 2010, 700}},
        {"RPTUS_M", 11.25, 24, 12, "Times New Roman", {8300, 450, 2010, 700}},
        {"RPTUS_B", 12, 24, 12, "Times New Roman", {8300, 450, 2010, 700}},
        {"RPTID", 9.75, 18, 11.25, "Times New Roman", {8300, 1000, 2010, 700}},
        {"RPTID_M", 11.25, 24, 12, "Times New Roman", {7937, 1017, 2000, 705}},
        {"RPTID_B", 12, 24, 12, "Times New Roman", {8300, 1000, 2010, 700}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = must(c.name);
        ASSERT_TRUE(r);
        for (const char *t : {"Text1", "Text2", "Text3", "Text4"}) {
            const auto *ctl = r->control(3, t).get();
            EXPECT_DOUBLE_EQ(ctl->font->size, c.detail) << t;
            EXPECT_TRUE(ctl->canGrow);
        }
        const auto *hd1 = r->control(2, "LBLHD1").get();
        EXPECT_EQ(hd1->font->face, "Times New Roman");
        EXPECT_DOUBLE_EQ(hd1->font->size, c.hd1);
        EXPECT_EQ(hd1->font->weight, 700);
        EXPECT_TRUE(hd1->canGrow);
        EXPECT_EQ(r->control(2, "LBLHD2").get()->font->face, c.hdFace);
        EXPECT_DOUBLE_EQ(r->control(2, "LBLHD2").get()->font->size, 14.25);
        EXPECT_EQ(r->control(2, "LBLHD3").get()->font->face, c.hdFace);
        EXPECT_DOUBLE_EQ(r->control(2, "LBLHD3").get()->font->size, c.hd3);
        EXPECT_DOUBLE_EQ(r->control(2, "LBLHD4").get()->font->size, c.hd3);
        EXPECT_DOUBLE_EQ(r->control(2, "LBLHD5").get()->font->size, 11.25);
        const auto *img = r->control(5, "Image1").get();
        EXPECT_EQ(img->left, c.img[0]);
        EXPECT_EQ(img->top, c.img[1]);
        EXPECT_EQ(img->width, c.img[2]);
        EXPECT_EQ(img->height, c.img[3]);
        // The patient block keeps its design in every size.
        EXPECT_DOUBLE_EQ(r->control(2, "lbln").get()->font->size, 11.25);
        EXPECT_DOUBLE_EQ(r->control(2, "Label2").get()->font->size, 12);
        EXPECT_EQ(r->control(2, "lblr").caption(), "Ref No.               :");
    }
}

TEST(LayoutFiles, GeneralLayoutsLowerTheFooterRows)
{
    // In the RPTID layouts of all three sizes the footer rows sit at the same tops, from lblpn at
    // 1634 down to LBL_FT3 at 3200.
    for (const QString &size : SIZES) {
        auto r = must("RPTID" + size);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->control(5, "lblpn").get()->top, 1634);
        EXPECT_EQ(r->control(5, "lbldgr").get()->top, 1934);
        EXPECT_EQ(r->control(5, "LBL_LAB_INCH").get()->top, 1934);
        EXPECT_EQ(r->control(5, "LINE4").get()->top, 2634);
        EXPECT_EQ(r->control(5, "LBL_FT1").get()->top, 2701);
        EXPECT_EQ(r->control(5, "LBL_FT2").get()->top, 2934);
        EXPECT_EQ(r->control(5, "LBL_FT3").get()->top, 3200);
        EXPECT_EQ(r->control(5, "LBLDG2").get()->top, 2318);
    }
}

TEST(LayoutFiles, BillLayouts)
{
    auto bill = must("RPTBILL");
    auto bill2 = must("RPTBILL2");
    ASSERT_TRUE(bill && bill2);
    EXPECT_EQ(bill->caption(), "DataReport2");
    EXPECT_EQ(bill2->caption(), "BILL");
    EXPECT_EQ(bill->width(), 8085);
    EXPECT_EQ(bill2->width(), 10290);
    EXPECT_EQ(bill->section(2)->height, 3900);
    EXPECT_EQ(bill2->section(2)->height, 3630);
    EXPECT_EQ(bill->section(3)->height, 200);
    EXPECT_EQ(bill->section(5)->height, 2485);
    EXPECT_EQ(bill2->section(5)->height, 3352);
    EXPECT_EQ(bill2->margins().right, 500);
    EXPECT_EQ(bill->previewWidth(), 10215);
    EXPECT_EQ(bill->previewHeight(), 18960);

    EXPECT_EQ(bill->control(2, "lblr").caption(), "BILL No. :");
    EXPECT_EQ(bill2->control(2, "lblr").caption(), "BILL NO.");
    EXPECT_EQ(bill2->control(2, "Label5").caption(), "sl.");
    EXPECT_EQ(bill->control(2, "LBL_BARCODE").get()->barcode, rpt::BarcodeKind::Code128);
    // These controls exist in RPTBILL but are absent from RPTBILL2.
    for (const char *gone : {"IMG2", "LBLHD1", "LBLHD2", "LBLHD3", "LBLHD4", "Label7", "LBL_BARCODE"})
        EXPECT_FALSE(bill2->find(gone)) << gone;
    EXPECT_TRUE(bill2->find("IMG1"));

    struct Detail {
        const char *name, *field, *format;
        int left1, left2;
    };
    // left1 is the position in RPTBILL and left2 in RPTBILL2, which is each shifted 567 to the
    // right: 0 becomes 567 and 4800 becomes 5367.
    const Detail details[] = {{"Text2", "SL", "", 0, 567},
                              {"Text1", "ITEM", "", 600, 1167},
                              {"Text3", "QTY", "0", 4800, 5367},
                              {"Text4", "RATE", "0.00", 5600, 6167},
                              {"Text5", "AMOUNT", "0.00", 6500, 7067}};
    for (const Detail &d : details) {
        EXPECT_EQ(bill->control(3, d.name).get()->field, d.field);
        EXPECT_EQ(bill->control(3, d.name).get()->format, d.format);
        EXPECT_EQ(bill->control(3, d.name).get()->left, d.left1);
        EXPECT_EQ(bill2->control(3, d.name).get()->left, d.left2);
    }
    EXPECT_TRUE(bill->control(3, "Text1").get()->canGrow);
    // Every label in RPTBILL's report footer is right-aligned.
    for (const auto &c : bill->section(5)->controls)
        if (c.kind == ControlKind::Label)
            EXPECT_EQ(c.align, rpt::Align::Right) << c.name.toStdString();
    EXPECT_EQ(bill->control(5, "LBLFOR").get()->font->size, 9.75);
    EXPECT_EQ(bill2->control(5, "LBLFOR").get()->font->size, 8.25);
    EXPECT_EQ(bill2->control(5, "LBLFOR").get()->top, 2500);
    EXPECT_EQ(bill2->control(5, "lbldisamt").get()->font->face, "Arial Narrow");
    EXPECT_EQ(bill2->control(5, "lbldisamt").get()->font->weight, 400);
    EXPECT_EQ(bill2->control(5, "lblpay").get()->font->weight, 700);
}

TEST(LayoutFiles, RequisitionSlips)
{
    auto slip = must("RPTSALES");
    auto slip2 = must("RPTSALES2");
    ASSERT_TRUE(slip && slip2);
    EXPECT_EQ(slip->caption(), "DataReport2");
    EXPECT_EQ(slip2->caption(), "REQUISITION");
    EXPECT_EQ(slip->width(), 3750);
    EXPECT_EQ(slip->section(1)->height, 6);
    EXPECT_EQ(slip->section(2)->height, 1149);
    EXPECT_EQ(slip2->section(2)->height, 1155);
    EXPECT_EQ(slip->section(3)->height, 225);
    EXPECT_EQ(slip2->section(3)->height, 0);
    EXPECT_EQ(slip->section(5)->height, 210);
    EXPECT_EQ(slip2->margins().right, 500);
    EXPECT_EQ(slip->previewHeight(), 15120);
    EXPECT_EQ(slip2->previewHeight(), 18960);
    EXPECT_EQ(slip->control(3, "Text3").get()->field, "ITEM");
    EXPECT_TRUE(slip->control(2, "lbln").get()->canGrow);
    EXPECT_TRUE(slip->control(2, "Label6"));
    EXPECT_FALSE(slip2->find("Label6"));
    EXPECT_TRUE(slip2->section(3)->controls.empty());
    ASSERT_TRUE(slip2->control(2, "LBL_TEST_D"));
    EXPECT_FALSE(slip2->control(2, "LBL_TEST_D").get()->canGrow);
    // Every label in the RPTSALES page header uses Arial at 9.75.
    for (const auto &c : slip->section(2)->controls)
        if (c.kind == ControlKind::Label)
            EXPECT_EQ(c.font->face + " " + QString::number(c.font->size), "Arial 9.75");
}

TEST(LayoutFiles, EveryFixedCaptionFitsItsBoxWidth)
{
    // The slip's "Time :" label is drawn 594 wide (up to the time value) so
    // that its colon is not cut off.
    for (const QString &name : Report::layoutNames()) {
        auto r = must(name);
        ASSERT_TRUE(r);
        for (int s = 1; s <= 5; ++s)
            for (const auto &c : r->section(s)->controls) {
                // Labels that can grow are skipped, as are blank captions and controls that are
                // not labels.
                if (c.kind != ControlKind::Label || c.caption.trimmed().isEmpty() || c.canGrow)
                    continue;
                // The caption is measured with the same font the layout draws with, whose pixel
                // size carries twips, so the advance can be compared with the box width in twips.
                const double needed = QFontMetricsF(rpt::layoutFont(*c.font)).horizontalAdvance(c.caption.trimmed());
                // One twip (1/1440 inch) allows for rounding in the glyph advances.
                EXPECT_LE(needed, c.width + 1.0) << name.toStdString() << " " << c.name.toStdString();
            }
    }
}
