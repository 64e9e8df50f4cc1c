// The department template loader: each button replaces its department's
// result lines in the catalogue, all or nothing.
#include "data/db.h"
#include "support/fixture.h"
#include "textreports/template_loader.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace textreports;

namespace {

class TemplateLoader : public AppFolderTest {
protected:
    // Empties the catalogue table TSDT in the data file, so each test counts only the lines its
    // own clicks write.
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TSDT"));
    }
    // Inserts one row into the named template table in the App file. The table name is formatted
    // into the SQL and the six values are bound.
    void templateRow(const char *table, const QVariantList &values)
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::App,
                             QStringLiteral("INSERT INTO %1 (DES, RES, NORMAL, HLP, UNIT, REM) VALUES (?,?,?,?,?,?)")
                                 .arg(QLatin1String(table)),
                             values, &error))
            << error.toStdString();
    }
    // Reads one department's catalogue lines ordered by T_CODE, so the indexes below follow the
    // template order.
    std::vector<db::Row> lines(const char *department)
    {
        return readBack::rows(db::File::Data,
                        "SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, F_TYPE, S_TYPE FROM TSDT "
                        "WHERE TEST_NAME = ? ORDER BY T_CODE",
                        {department});
    }
    // Finds a loader button by its caption, or returns nullptr if no button has it.
    QPushButton *button(FRMAUTOENT *s, const char *caption)
    {
        for (QPushButton *b : s->buttons)
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }
};

} // namespace

TEST_F(TemplateLoader, NewInstallationHasEmptyTemplates)
{
    for (const char *t : {"BIOENT", "BONENT", "CSFENT", "CULENT", "SEMENT", "STLENT", "URENT", "WIDENT"})
        EXPECT_EQ(readBack::scalar(db::File::App, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(), 0)
            << t;
}

TEST_F(TemplateLoader, ButtonsReplaceTheirDepartmentsLines)
{
    templateRow("CSFENT", {"PROTEIN", "40", "15-45", " ", "mg/dl", " "});
    // The second template row has only a description; all its other cells are Null.
    templateRow("CSFENT", {"O'BRIEN CELLS", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
    auto *s = openScreen<FRMAUTOENT>();
    EXPECT_EQ(s->windowTitle(), "AUTOENT");
    QStringList captions;
    for (QPushButton *b : s->buttons)
        captions << b->text();
    EXPECT_EQ(captions, (QStringList{"BIOENT", "BLDENT", "BONENT", "CSFENT", "CULTENT", "HISTROENT", "SEMENT",
                                     "STLENT", "URENT", "WIDENT"}));
    button(s, "CSFENT")->click();
    // Clicking twice still leaves two lines, because each click replaces the department's lines
    // instead of adding to them.
    button(s, "CSFENT")->click();
    // The CSFENT button files its lines under the department name C.S.F, not under its caption.
    const auto rows = lines("C.S.F");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "PROTEIN");
    EXPECT_EQ(rows[0][4].toInt(), 1);
    EXPECT_EQ(rows[0][5].toString(), "mg/dl");
    EXPECT_EQ(rows[1][0].toString(), "O'BRIEN CELLS");
    // The Null cells of the second template row are stored as a single blank in each of these
    // columns.
    for (int c : {1, 2, 3, 5, 6})
        EXPECT_EQ(rows[1][size_t(c)].toString(), " ");
    EXPECT_EQ(rows[1][4].toInt(), 2);
    EXPECT_TRUE(responder.messages.isEmpty());

    // The BLDENT and HISTROENT templates are empty here, and clicking them adds no lines and shows
    // no message.
    button(s, "BLDENT")->click();
    button(s, "HISTROENT")->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM TSDT").toInt(), 2);
}

TEST_F(TemplateLoader, BioentSaysTransferredOnlyAfterSuccess)
{
    QString error;
    ASSERT_TRUE(db::exec(db::File::Data,
                         "INSERT INTO TSDT (TEST_NAME, DESCRIPTION, T_CODE) VALUES ('BIOCHEM', 'OLD SUGAR', 1)"));
    auto *s = openScreen<FRMAUTOENT>();
    // An empty template keeps the lines.
    button(s, "BIOENT")->click();
    EXPECT_EQ(lines("BIOCHEM").size(), 1u);
    EXPECT_FALSE(responder.messages.contains("DATA IS TRANSFERED"));

    templateRow("BIOENT", {"SUGAR", "", "70-110", " ", "mg/dl", " "});
    templateRow("BIOENT", {"UREA", "", "15-40", " ", "mg/dl", " "});
    // The trigger refuses the second template row, UREA, after SUGAR would already have been
    // written.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TRIGGER refuse BEFORE INSERT ON TSDT WHEN NEW.DESCRIPTION = 'UREA' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    responder.clear();
    button(s, "BIOENT")->click();
    // The failure gives a single ERROR message, and the old line is still the only one, so nothing
    // from the failed transfer stays.
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("ERROR ")) << responder.messages[0].toStdString();
    const auto kept = lines("BIOCHEM");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][0].toString(), "OLD SUGAR");

    ASSERT_TRUE(db::exec(db::File::Data, "DROP TRIGGER refuse"));
    responder.clear();
    button(s, "BIOENT")->click();
    button(s, "BIOENT")->click();
    // Each successful click shows the transfer message once, and the two template lines replace
    // the old one.
    EXPECT_EQ(responder.messages, (QStringList{"DATA IS TRANSFERED", "DATA IS TRANSFERED"}));
    const auto now = lines("BIOCHEM");
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0][0].toString(), "SUGAR");
    EXPECT_EQ(now[1][0].toString(), "UREA");
}
