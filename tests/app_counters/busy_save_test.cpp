// Two counters on one data file: a bill saved while another counter reads.
#include "support/other_connection.h"
#include "billing/bill_entry.h"
#include "billing/bill_grid.h"
#include "common/flex_grid.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Another counter's connection to the data file.
class OtherCounter {
public:
    explicit OtherCounter(const QString &path) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", m_name);
        d.setDatabaseName(path);
        d.open();
    }
    ~OtherCounter()
    {
        m_read.reset();
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    void holdRead()
    {
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec("BEGIN");
        m_read = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_name, false));
        m_read->exec("SELECT BILL_NO FROM DSALE");
        m_read->next();
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec("SELECT COUNT(*) FROM SALES");
    }
    void endRead()
    {
        m_read->finish();
        m_read.reset();
        QSqlQuery(QSqlDatabase::database(m_name, false)).exec("COMMIT");
    }
    QStringList storedBills()
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.exec("SELECT DREF, COUNT(*) FROM SALES GROUP BY DREF ORDER BY DREF");
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString();
        return out;
    }

private:
    QString m_name;
    std::unique_ptr<QSqlQuery> m_read;
};

class BusySaveTest : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        db::setBusyWait(300);
        // A file shared over a network: another counter's read keeps a
        // commit out.
        ASSERT_TRUE(keepRollbackJournal(db::appDatabasePath()));
        ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    }
    void TearDown() override
    {
        db::setBusyWait(db::BUSY_WAIT_MS);
        AdminFolderTest::TearDown();
    }
};

} // namespace

TEST_F(BusySaveTest, EveryBillToldSavedIsStoredAndABusyOneStaysOnScreen)
{
    OtherCounter other(db::appDatabasePath());
    FRMBILL *s = openScreen<FRMBILL>();
    const QString ref = s->TXTREF->text();
    typeOneTestBill(s, KeyedBill{"Mr. ", "ANIL", "40", "Yrs./M"}, "HAEMOGLOBIN");
    FlexGrid *g = s->grid->MF2;

    // The other counter reads across the save's commit.
    other.holdRead();
    s->Command3->click();
    flushEvents();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].startsWith("BILL IS NOT SAVED.")) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.messages[0].contains(db::BUSY_TEXT)) << responder.messages[0].toStdString();
    EXPECT_TRUE(responder.questions.isEmpty());   // no PRINT BILL for a bill not saved
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    // The bill is still on the screen to be saved again.
    EXPECT_EQ(s->txtname->text(), "ANIL");
    EXPECT_EQ(g->textMatrix(1, billing::COL_TEST_NAME), "HAEMOGLOBIN");
    other.endRead();

    responder.clear();
    responder.answer({false});   // PRINT BILL: No
    s->Command3->click();
    flushEvents();
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.questions, QStringList{"PRINT BILL"});
    s->closeScreen();
    flushEvents();
    responder.clear();

    // The next bill goes through the same connection.
    const QString second = billByKeys(responder, {.title = "Mrs. ", .name = "SITA", .age = "30", .unit = "Yrs./F",
                                                  .tests = {"HAEMOGLOBIN"}});
    EXPECT_FALSE(db::inTransaction(db::File::Data));
    // Read by another program while this one still runs: both are in the file.
    EXPECT_EQ(other.storedBills(), (QStringList{ref + ":1", second + ":1"}));
}
