// The bill-wise and doctor-wise dues workbooks, read back cell by cell.
#include "dues/dues_list_workbooks.h"

#include "support/workbook_capture.h"
#include "support/xlsx_reader.h"
#include "week_fixture.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// One expected cell: text (numbers as written), number or not, font size and bold.
struct Want {
    // ref points at bytes held elsewhere (a literal, or a QByteArray in refs), which must outlive
    // the Want.
    const char *ref;
    QString text;
    bool number;
    double size;
    bool bold;
};

class DuesWorkbookTest : public AppFolderTest {
protected:
    // Workbooks are captured into the temporary folder instead of being opened, and their paths
    // are collected in opened. The company name set here becomes the D1 title. The week starts 16
    // March 2026.
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(out.isValid());
        captureWorkbooks(out.path(), &opened);
        settings().D_COMP_NAME = "VARNO PATHOLOGY LAB";
        addWeek(d0);
    }
    void TearDown() override
    {
        releaseWorkbooks();
        AppFolderTest::TearDown();
    }
    void expectCells(const QString &path, const std::vector<Want> &want)
    {
        const XlsxSheet sheet = readXlsx(path);
        ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
        QStringList wanted;
        for (const Want &w : want) {
            const QString ref = QString::fromLatin1(w.ref);
            wanted << ref;
            ASSERT_TRUE(sheet.has(ref)) << w.ref;
            const XlsxCell c = sheet.cells.value(ref);
            EXPECT_EQ(c.text, w.text) << w.ref;
            EXPECT_EQ(c.isNumber, w.number) << w.ref;
            EXPECT_EQ(c.fontName.toLower(), "arial") << w.ref;
            EXPECT_EQ(c.fontSize, w.size) << w.ref;
            EXPECT_EQ(c.bold, w.bold) << w.ref;
        }
        // Every cell in the sheet must be expected, so the lists include the empty cells a row
        // writes.
        for (const QString &ref : sheet.cells.keys())
            EXPECT_TRUE(wanted.contains(ref)) << "unexpected cell " << ref.toStdString();
    }
    QTemporaryDir out;
    QStringList opened;
    const QDate d0{2026, 3, 16};
    const QDate d6{2026, 3, 22};
};

} // namespace

TEST_F(DuesWorkbookTest, BillWiseRowsAndTotals)
{
    QString path;
    // The path comes back through the out-parameter and is the one workbook captured.
    ASSERT_TRUE(dues::billWiseDuesWorkbook(d0, d6, &path));
    ASSERT_EQ(opened, QStringList{path});
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("AS21-"));
    std::vector<Want> w{
        {"D1", "VARNO PATHOLOGY LAB", false, 14, true},
        {"C2", "SALES REPORT FROM 16-Mar-2026 TO 22-Mar-2026", false, 12, true},
        {"A4", "SL", false, 10, false},
        {"B4", "BIL NO", false, 10, false},
        {"C4", "DATE", false, 10, false},
        {"D4", "PATIENT NAME", false, 10, false},
        {"E4", "AMOUNT", false, 10, false},
        {"G4", "DISCOUNT", false, 10, false},
        {"H4", "NET AMOUNT", false, 10, false},
    };
    // Bill rows start at row 6 in columns A..H, F being the doctor; bill 90, dated before the
    // range, is absent. Dates are text with a leading space. The cancelled bill shows CANCELLED as
    // text, with net 0.
    std::vector<std::vector<std::pair<QString, bool>>> rows{
        {{"1", true}, {"101", true}, {" 16/03/2026", false}, {"ANIL", false}, {"1000", true}, {"DR A", false}, {"0", true}, {"1000", true}},
        {{"2", true}, {"102", true}, {" 16/03/2026", false}, {"BINA", false}, {"103", true}, {"DR B", false}, {"2.5", true}, {"100.5", true}},
        {{"3", true}, {"103", true}, {" 17/03/2026", false}, {"CHARU", false}, {"300", true}, {"DR O'NEIL", false}, {"0", true}, {"300", true}},
        {{"4", true}, {"104", true}, {" 18/03/2026", false}, {"DEEPA", false}, {"CANCELLED", false}, {"DR A", false}, {"0", true}, {"0", true}},
        {{"5", true}, {"105", true}, {" 19/03/2026", false}, {"ESHA", false}, {"800", true}, {"DR B", false}, {"0", true}, {"800", true}},
        {{"6", true}, {"106", true}, {" 22/03/2026", false}, {"FARAH", false}, {"252.5", true}, {"", false}, {"2.5", true}, {"250", true}},
    };
    // All refs are built before any pointer is taken, so the vector does not reallocate under the
    // constData pointers held in w.
    std::vector<QByteArray> refs;
    const char *cols = "ABCDEFGH";
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            refs.push_back(QByteArray(1, cols[c]) + QByteArray::number(int(r) + 6));
    size_t k = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c, ++k)
            w.push_back({refs[k].constData(), rows[r][c].first, rows[r][c].second, 9, false});
    // Row 13 is the grand total. E13 = 1000 + 103 + 300 + 800 + 252.5 = 2455.5, the cancelled bill
    // adding nothing, and H13 = 1000 + 100.5 + 300 + 0 + 800 + 250 = 2450.5.
    const std::vector<Want> total{
        {"A13", "", false, 12, false},
        {"B13", "", false, 12, false},
        {"C13", "", false, 12, false},
        {"D13", "GRAND TOTAL", false, 12, true},
        {"E13", "2455.5", true, 12, true},
        {"G13", "5", true, 12, true},      // 2.5 + 2.5
        {"H13", "2450.5", true, 12, true},
    };
    w.insert(w.end(), total.begin(), total.end());
    expectCells(path, w);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

TEST_F(DuesWorkbookTest, DoctorWiseGroupsEveryDoctorOfTheRange)
{
    QString path;
    ASSERT_TRUE(dues::doctorWiseDuesWorkbook(d0, d6, &path));
    ASSERT_EQ(opened, QStringList{path});
    std::vector<Want> w{
        {"D1", "VARNO PATHOLOGY LAB", false, 14, true},
        {"C2", "SALES REPORT FROM 16-Mar-2026 TO 22-Mar-2026", false, 12, true},
        {"A4", "SL", false, 10, false},
        {"B4", "BILL NO", false, 10, false},
        {"C4", "DATE", false, 10, false},
        {"D4", "PATIENT NAME", false, 10, false},
        {"E4", "AMOUNT", false, 10, false},
        {"F4", "DOCTOR NAME", false, 10, false},
    };
    struct BillRow {
        int row;
        const char *serial, *bill, *date, *name, *amount, *doctor;
        bool amountIsNumber;
    };
    // There is one group per doctor, FARAH's empty doctor first, with the serial restarting at 1
    // in each group. A group's Sub Total sits two rows below its last bill, and the next group
    // starts two rows below that.
    const BillRow bills[] = {
        {6, "1", "106", " 22/03/2026", "FARAH", "252.5", "", true},
        {10, "1", "101", " 16/03/2026", "ANIL", "1000", "DR A", true},
        {11, "2", "104", " 18/03/2026", "DEEPA", "CANCELLED", "DR A", false},
        {15, "1", "102", " 16/03/2026", "BINA", "103", "DR B", true},
        {16, "2", "105", " 19/03/2026", "ESHA", "800", "DR B", true},
        {20, "1", "103", " 17/03/2026", "CHARU", "300", "DR O'NEIL", true},
    };
    std::vector<QByteArray> refs;
    // Space is reserved up front so push_back never reallocates while earlier constData pointers
    // are held in w; the 64 refs made here fit in 200.
    refs.reserve(200);
    auto ref = [&refs](char col, int row) {
        refs.push_back(QByteArray(1, col) + QByteArray::number(row));
        return refs.back().constData();
    };
    for (const BillRow &b : bills) {
        w.push_back({ref('A', b.row), b.serial, true, 9, false});
        w.push_back({ref('B', b.row), b.bill, true, 9, false});
        w.push_back({ref('C', b.row), b.date, false, 9, false});
        w.push_back({ref('D', b.row), b.name, false, 9, false});
        w.push_back({ref('E', b.row), b.amount, b.amountIsNumber, 9, false});
        w.push_back({ref('F', b.row), b.doctor, false, 9, false});
    }
    // Sub totals: DR B is 103 + 800 = 903, and DR A is 1000 with the cancelled bill adding
    // nothing. The four add up to the 2455.5 of row 24.
    const std::pair<int, const char *> subTotals[] = {{8, "252.5"}, {13, "1000"}, {18, "903"}, {22, "300"}};
    for (const auto &[row, amount] : subTotals) {
        for (char c : {'A', 'B', 'C', 'F'})
            w.push_back({ref(c, row), "", false, 10, false});
        w.push_back({ref('D', row), "Sub Total", false, 10, true});
        w.push_back({ref('E', row), amount, true, 10, true});
    }
    for (char c : {'A', 'B', 'C', 'F'})
        w.push_back({ref(c, 24), "", false, 10, false});
    w.push_back({"D24", "GRAND TOTAL", false, 12, true});
    w.push_back({"E24", "2455.5", true, 12, true});   // the sub totals add up to it
    expectCells(path, w);
}

TEST_F(DuesWorkbookTest, EmptyRangeWritesNoFileAndAFailedReadIsReported)
{
    // An empty range writes and opens nothing and says NO DATA FOUND once for each workbook.
    EXPECT_FALSE(dues::billWiseDuesWorkbook(QDate(2001, 1, 1), QDate(2001, 1, 7)));
    EXPECT_FALSE(dues::doctorWiseDuesWorkbook(QDate(2001, 1, 1), QDate(2001, 1, 7)));
    EXPECT_EQ(responder.messages, QStringList({"NO DATA FOUND", "NO DATA FOUND"}));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    responder.clear();
    // Renaming SALES makes the read fail: one ERROR message and no file written.
    ASSERT_TRUE(db::exec(db::File::Data, "ALTER TABLE SALES RENAME TO SALES_AWAY"));
    EXPECT_FALSE(dues::billWiseDuesWorkbook(d0, d6));
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}
