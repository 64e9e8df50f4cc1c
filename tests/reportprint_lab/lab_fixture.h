/*
 * Builds the print rows and the header that the laboratory report tests hand to the printing
 * functions. printRows lays each ResultLine into a row whose columns follow TEMP_DT_COLUMNS. It
 * numbers S_CODE from 1 and leaves every other cell a null QVariant; numberedRows makes n such
 * lines for page-count tests. LabReportTest runs AdminPdfTest's setup, then fills a ReportHeader
 * and a PrintContext that each test adjusts, and turns on D_PATH_DET and D_FOOTER_PRINT through
 * changeSetting. Its helpers list the printed PDFs and count the pictures in one by running
 * pdfimages.
 */
#pragma once
// A fresh application folder with the settings loaded, reports written to a
// PDF folder, and print rows built with TEMP_DT's column names.
#include "common/printers.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "reportprint/lab_report.h"
#include "support/change_setting.h"
#include "support/fixture.h"
#include "support/pdf_fixture.h"
#include "support/render_pdf.h"

#include <QProcess>
#include <QTemporaryDir>

// TEMP_DT's columns, in table order.
inline const QStringList TEMP_DT_COLUMNS{
    "SPECI", "DESCRIPTION", "TEST_V", "S_CODE", "n_v", "F_TYPE", "PAT_NAME", "PAT_AGE", "SL", "DCARD",
    "REC_DT", "DMETHOD", "TS_CODE", "DREF", "TEST_GROUP_SL", "D_BL_YN", "S_TYPE", "D_SPARE", "COL_DT",
    "D_INVESTI", "SIG1_L1", "SIG1_L2", "SIG1_L3", "SIG2_L1", "DR_NAME", "FT_ST1", "FT_ST2", "FT_ST3",
    "COMP_NAME", "COMP_AD1", "COMP_AD2", "COMP_AD3", "COMP_AD4", "COMP_AD5", "TEST_GROUP", "TEST_GROUP_CODE",
    "DMBN", "RPT_NM", "D_QR_IMG", "D_SALES_PER"};

// Each field lands in one TEMP_DT column: description in DESCRIPTION, value in TEST_V, range in
// n_v, method in DMETHOD.
struct ResultLine {
    QString description, value, range, method;
};

inline rpt::RowSet printRows(const std::vector<ResultLine> &lines)
{
    rpt::RowSet rows;
    rows.columns = TEMP_DT_COLUMNS;
    int code = 0;
    for (const ResultLine &l : lines) {
        // The row is sized to the full column list so every index from column() is in range; cells
        // not set below stay null QVariants, so TS_CODE, patient and company columns print empty
        // unless a test fills them.
        std::vector<QVariant> r(static_cast<size_t>(rows.columns.size()));
        r[static_cast<size_t>(rows.column("DESCRIPTION"))] = l.description;
        r[static_cast<size_t>(rows.column("TEST_V"))] = l.value;
        r[static_cast<size_t>(rows.column("n_v"))] = l.range;
        r[static_cast<size_t>(rows.column("DMETHOD"))] = l.method;
        // Pre-increment numbers S_CODE from 1 in input order, e.g. two lines get 1 and 2.
        r[static_cast<size_t>(rows.column("S_CODE"))] = ++code;
        rows.rows.push_back(std::move(r));
    }
    return rows;
}

inline rpt::RowSet numberedRows(int n)
{
    std::vector<ResultLine> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back({QStringLiteral("TEST %1").arg(i), QStringLiteral("%1").arg(i), "1-9", "Auto"});
    return printRows(lines);
}

class LabReportTest : public AdminPdfTest {
protected:
    void SetUp() override
    {
        AdminPdfTest::SetUp();
        // HAEMOGLOBIN selects the general layout; tests that need another kind overwrite
        // context.testName.
        context.testName = "HAEMOGLOBIN";
        // The title keeps its trailing space because the name prints as title plus name, e.g. "Mr.
        // RAVI D'SOUZA".
        header.title = "Mr. ";
        header.unitSex = "Yrs./M";
        header.SIG1_LINE1 = "Dr. MEERA IYER";
        header.SIG1_LINE2 = "MD (Pathology)";
        header.SIG2_LINE1 = "Dr. K. RAO";
        set("D_PATH_DET", 1);
        set("D_FOOTER_PRINT", 1);
        header.TXTREF = "17";
        header.TXTBILL = "204";
        header.TXTRDT = "05/03/2024";
        header.txtcdt = "06/03/2024";
        header.TXTDR = "Dr. ASHA";
        header.txtname = "RAVI D'SOUZA";
        header.txtage = "42";
        header.TXTSPECI = "BLOOD";
        header.TXTCARD = "UH000777";
        header.TXTINV = "HAEMOGLOBIN,LIPID PROFILE,";
        header.CTM = "10:15:00";
    }
    // Routes through changeSetting so the change reaches the loaded settings the printing code
    // reads.
    void set(const QString &column, const QVariant &value) { changeSetting(column, value); }
    QStringList files() const { return rpt::printedPdfFiles(); }
    static int pdfImages(const QString &file)
    {
        QProcess p;
        p.start("pdfimages", {"-list", file});
        // Waits at most 30 seconds; if the tool is absent or slow, the output is empty and the
        // count falls to 0.
        p.waitForFinished(30000);
        // pdfimages -list prints two heading lines and then one line per image, so the image count
        // is the non-empty line count minus 2.
        const int lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size();
        // Clamped at 0 for the case where the tool printed nothing at all.
        return std::max(0, lines - 2);
    }
    reportprint::ReportHeader header;
    reportprint::PrintContext context;
};
