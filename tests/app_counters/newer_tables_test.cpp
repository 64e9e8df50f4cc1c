// A counter still on this version whose DATA FILE names a file a newer
// version of the program brought up: the start says once that this counter
// must be updated, and every save (a bill, F10 on the result screen) is
// refused with those words; nothing is written into the file.
#include "second_counter.h"

#include "app/main_menu.h"
#include "support/other_connection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class NewerTables : public SecondCounter {
protected:
    static void set(const QString &file, const QString &sql)
    {
        OtherConnection c(file);
        QSqlQuery q(c.db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }

    // What the data file holds of the visits, read past the program.
    QStringList stored() const
    {
        const QString data = QDir(folder()).filePath("VARNODB.db");
        return rowsInFile(data, "SELECT 'SALES ' || COUNT(*) || ' ' || IFNULL(MAX(rowid), 0) FROM SALES UNION ALL "
                                "SELECT 'PER_DT ' || COUNT(*) || ' ' || IFNULL(MAX(rowid), 0) FROM PER_DT UNION ALL "
                                "SELECT 'version ' || user_version FROM pragma_user_version");
    }
};

} // namespace

TEST_F(NewerTables, ACounterOnANewerDataFileSavesNothingAndSaysItMustBeUpdated)
{
    // A visit billed on A; then a newer program brought A's file up.
    startOn(folder());
    const QString ref = billVisit({"HAEMOGLOBIN"});
    closeScreens();
    db::closeAll();
    const QString data = QDir(folder()).filePath("VARNODB.db");
    set(data, QStringLiteral("PRAGMA user_version = %1").arg(db::TABLES_VERSION + 1));
    set(m_b.filePath("VARNODB.db"), "UPDATE RPTSS SET D_DATA_FL = '" + QDir(share()).filePath("VARNODB.db") + "'");
    const QStringList before = stored();
    ASSERT_EQ(before.size(), 3);
    const QString words = "THIS COUNTER MUST BE UPDATED: THE DATA FILE " + QDir(share()).filePath("VARNODB.db");

    // B starts: the main menu says it once.
    startOn(m_b.path());
    responder.clear();
    screens().show<FRMI>();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith(words)) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains("NEWER VERSION")) << responder.messages[0].toStdString();
    closeScreens();
    startOn(m_b.path());

    // A bill saved on B.
    {
        FRMBILL *bill = openScreen<FRMBILL>();
        typePatient(bill, {.title = "Mr. ", .name = "BALU NAIR", .age = "40", .unit = "Yrs./M"});
        typeTests(bill, {"HAEMOGLOBIN"});
        responder.clear();
        responder.answer({false});   // PRINT BILL: No
        bill->Command3->click();
        flushEvents();
        ASSERT_FALSE(responder.messages.isEmpty());
        EXPECT_TRUE(responder.messages.last().contains(words)) << responder.messages.join('|').toStdString();
        bill->closeScreen();
        flushEvents();
    }

    // F10 on A's visit, its value typed.
    {
        responder.clear();
        FRMRP *r = loadByKeys(ref);
        typeValue(r->MF3, resultRow(r->MF3, "NHB"), "14.2");
        responder.clear();
        r->MF3->setFocus();
        key(Qt::Key_F10);
        ASSERT_FALSE(responder.messages.isEmpty());
        EXPECT_TRUE(responder.messages.last().contains(words)) << responder.messages.join('|').toStdString();
        EXPECT_NE(focused(), r->RLIST);   // the print choice is not offered
        closeScreens();
    }
    EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
    db::closeAll();
    EXPECT_EQ(stored(), before);
}
