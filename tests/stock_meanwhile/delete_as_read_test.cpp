// Every delete of a record a screen read earlier, with another counter
// between the read and the delete: the record as read is deleted; deleted
// there and its code, number or reference given to a new record, the delete
// is refused with words and the new record stays as its counter stored it;
// changed there since, the delete is refused naming what is stored now.
#include "data/db.h"
#include "stock/master_store.h"
#include "stock/purchase_store.h"
#include "support/fixture.h"
#include "textreports/report_list_data.h"

#include <functional>

using namespace stock;
using db::File;

namespace {

class DeleteAsReadTest : public AppFolderTest {};

// This screen's delete of what it read: empty when it deleted, else the
// words it refused with.
using Delete = std::function<QString()>;

QString wordsOf(Outcome o, const QString &words) { return o == Outcome::Done ? QString() : words; }

void exec(const QString &sql, const QVariantList &binds = {})
{
    QString error;
    ASSERT_TRUE(db::exec(File::Data, sql, binds, &error)) << error.toStdString();
}

struct Record {
    const char *name;
    std::function<void()> store;        // the record as the screen reads it
    std::function<Delete()> read;       // the screen reads it; its delete comes later
    std::function<void()> givenAgain;   // another counter deletes it and gives its key to a new record
    std::function<void()> changed;      // another counter changes it
    QString rowsSql;                    // what stands under its key
    QStringList afterGivenAgain, afterChanged;
    QString givenAgainWords, changedWords;
};

// ---- the masters

RawMaterial sugar() { return {1, "SUGAR", "KG", 100, 5, 2}; }

Record rawMaterial()
{
    return {"raw material",
            [] {
                exec("DELETE FROM SCHEEMR");
                ASSERT_EQ(saveRawMaterial(sugar(), nullptr), Outcome::Done);
            },
            [] {
                const auto read = findRawMaterial(1, nullptr);
                return Delete([read] {
                    QString words;
                    return wordsOf(deleteRawMaterial(1, read, &words), words);
                });
            },
            [] {
                ASSERT_EQ(deleteRawMaterial(1, findRawMaterial(1, nullptr), nullptr), Outcome::Done);
                ASSERT_EQ(saveRawMaterial({1, "SALT", "KG", 20, 0, 0}, nullptr), Outcome::Done);
            },
            [] {
                RawMaterial dearer = sugar();
                dearer.price = 150;
                ASSERT_EQ(updateRawMaterial(dearer, nullptr, findRawMaterial(1, nullptr)), Outcome::Done);
            },
            "SELECT SG_CODE, SG_NAME, PRICE FROM SCHEEMR",
            {"1|SALT|20"},
            {"1|SUGAR|150"},
            "RAW MATERIAL CODE 1 (SUGAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, AND ITS CODE NOW BELONGS TO "
            "ANOTHER RAW MATERIAL (SALT): NOTHING IS DELETED",
            "RAW MATERIAL CODE 1 (SUGAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS DELETED.\n"
            "PRICE: STORED NOW \"150\"\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE IT."};
}

Record centre()
{
    return {"collection centre",
            [] {
                exec("DELETE FROM SAMPS");
                ASSERT_EQ(saveCentre(2, "NORTH POINT", nullptr), Outcome::Done);
            },
            [] {
                const auto read = findCentre(2, nullptr);
                return Delete([read] {
                    QString words;
                    return wordsOf(deleteCentre(2, read, &words), words);
                });
            },
            [] {
                ASSERT_EQ(deleteCentre(2, findCentre(2, nullptr), nullptr), Outcome::Done);
                ASSERT_EQ(saveCentre(2, "SOUTH POINT", nullptr), Outcome::Done);
            },
            [] { ASSERT_EQ(updateCentre(2, "NORTH POINT ANNEX", nullptr, findCentre(2, nullptr)), Outcome::Done); },
            "SELECT UN_NO, UN_NAME FROM SAMPS",
            {"2|SOUTH POINT"},
            {"2|NORTH POINT ANNEX"},
            "COLLECTION CENTER CODE 2 (NORTH POINT) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS READ, AND ITS CODE NOW "
            "BELONGS TO ANOTHER COLLECTION CENTER (SOUTH POINT): NOTHING IS DELETED",
            "COLLECTION CENTER CODE 2 (NORTH POINT) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS READ: NOTHING IS "
            "DELETED.\nCOLLECTION CENTER: STORED NOW \"NORTH POINT ANNEX\"\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO "
            "DELETE IT."};
}

// ---- the purchase bill

PurchaseBill swabs(qint32 number, const char *party, float qty)
{
    PurchaseBill b;
    b.number = number;
    b.date = QDate(2026, 3, 5);
    b.party = party;
    b.lines = {{"SWAB", qty, 50, purchaseAmount(qty, 50), "PCS"}};
    b.amounts = SUNCAL(purchaseGross(b.lines), "0", "0");
    b.discountPercent = b.amounts.disp;
    return b;
}

Record purchase()
{
    return {"purchase bill",
            [] {
                exec("DELETE FROM PUR");
                exec("DELETE FROM DPUR");
                ASSERT_TRUE(savePurchase(swabs(1, "SUPPLIER ONE", 4), false, "10:00:00", nullptr));
                ASSERT_TRUE(savePurchase(swabs(2, "D'SOUZA TRADERS", 10), false, "10:00:00", nullptr));
            },
            [] {
                const auto read = loadPurchase(2, nullptr);
                return Delete([read] {
                    const PurchaseDelete r = deletePurchaseAsRead(*read);
                    return r.kind == PurchaseDelete::Deleted ? QString() : r.message;
                });
            },
            [] {
                ASSERT_EQ(deletePurchaseAsRead(*loadPurchase(2, nullptr)).kind, PurchaseDelete::Deleted);
                // The other counter's next bill takes the number: the highest plus one.
                ASSERT_EQ(nextPurchaseNumber(nullptr), 2);
                ASSERT_EQ(savePurchase(swabs(2, "SUPPLIER THREE", 1), false, "10:05:00", nullptr), 2);
            },
            [] {
                ASSERT_EQ(resavePurchase(swabs(2, "D'SOUZA TRADERS", 12), *loadPurchase(2, nullptr), "10:05:00").kind,
                          PurchaseResave::Saved);
            },
            "SELECT 'DPUR', WT_NAME, GROSS FROM DPUR WHERE BILL_NO = 2 UNION ALL "
            "SELECT 'PUR', WT_NAME, QTY FROM PUR WHERE BILL_NO = 2",
            {"DPUR|SUPPLIER THREE|50", "PUR|SUPPLIER THREE|1"},
            {"DPUR|D'SOUZA TRADERS|600", "PUR|D'SOUZA TRADERS|12"},
            "PURCHASE BILL NO 2 (D'SOUZA TRADERS) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS BROUGHT BACK, AND ITS "
            "NUMBER NOW BELONGS TO ANOTHER BILL (SUPPLIER THREE): NOTHING IS DELETED",
            "PURCHASE BILL NO 2 (D'SOUZA TRADERS) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS BROUGHT BACK: NOTHING IS "
            "DELETED.\nLINES: STORED NOW \"SWAB 12 x 50 = 600 PCS\"\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO DELETE "
            "IT."};
}

// ---- the report list's row delete: reports of reference 5 on 2 March 2026

const QString DAY = "2026-03-02";

// Bill 7 of reference 5 that day under the identity `id`.
void billOf(qint64 id, const char *name)
{
    exec("INSERT INTO DSALE (rowid, BILL_NO, BILL_DT, NAME, DREF) VALUES (?, 7, ?, ?, '5')", {id, DAY, name});
}

// A descriptive or histopathology report of two lines, kept for bill `id`.
void textReport(const char *table, qint64 id, const char *name, const char *time)
{
    for (int line = 1; line <= 2; ++line) {
        if (QLatin1String(table) == QLatin1String("PERH_DT"))
            exec("INSERT INTO PERH_DT (REF_NO, REC_DT, P_NAME, INV, TEST_V, S_CODE, PAD, USER_NAME, S_TIME, BILL_ID) "
                 "VALUES (5, ?, ?, 'BIOPSY', 'LINE', ?, 'HISTOPATH', 'LAB', ?, ?)",
                 {DAY, name, line, time, id});
        else
            exec("INSERT INTO PERG_DT (REF_NO, REC_DT, P_NAME, INV, TEST_V, S_CODE, PAD, BILL_ID) "
                 "VALUES (5, ?, ?, 'USG ABDOMEN', 'LINE', ?, 'USG ABDOMEN', ?)",
                 {DAY, name, line, id});
    }
}

// Results of bill 7's LIPID PROFILE (test key 3), two lines.
void results(const char *name, const char *time)
{
    for (int line = 1; line <= 2; ++line)
        exec("INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, INV, PAD, TS_CODE, SL, USER_NAME, TIME, BILL_NO) "
             "VALUES (5, ?, ?, 'LIPIDS', 'LIPID PROFILE', '3', ?, 'LAB', ?, 7)",
             {DAY, name, line, time});
}

// The report list's delete of its row of `source`, listed now.
Delete listedDelete(textreports::ListSource source)
{
    const textreports::ListFill fill = textreports::fillReportList(textreports::ListKey::Reference, "5");
    for (const textreports::ListRow &row : fill.rows)
        if (row.source == source)
            return [row] {
                const textreports::ListedDelete r = textreports::deleteListedReport(row);
                return r.kind == textreports::ListedDelete::Deleted ? QString() : r.message;
            };
    ADD_FAILURE() << "no row listed";
    return [] { return QStringLiteral("no row listed"); };
}

void clearVisits()
{
    for (const char *table : {"DSALE", "PER_DT", "PERG_DT", "PERH_DT"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// Each report's two lines stand under the key, with their description `inv`.
Record reportRow(const char *name, textreports::ListSource source, std::function<void(const char *, const char *)> save,
                 const char *table, const QString &inv, const QString &givenAgainWords, const QString &changedWords)
{
    return {name,
            [save] {
                clearVisits();
                billOf(40, "RAVI KUMAR");
                save("RAVI KUMAR", "10:00:00");
            },
            [source] { return listedDelete(source); },
            // Bill 7 deleted with its reports; the reference and number given
            // to SITA DEVI's new bill, whose report is saved.
            [save, table] {
                exec("DELETE FROM DSALE");
                exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
                billOf(41, "SITA DEVI");
                save("SITA DEVI", "11:00:00");
            },
            // Saved again later: its description another.
            [table] {
                exec(QStringLiteral("UPDATE %1 SET INV = 'REVIEWED'").arg(QLatin1String(table)));
            },
            QStringLiteral("SELECT P_NAME, INV FROM %1").arg(QLatin1String(table)),
            {"SITA DEVI|" + inv, "SITA DEVI|" + inv},
            {"RAVI KUMAR|REVIEWED", "RAVI KUMAR|REVIEWED"},
            givenAgainWords,
            changedWords};
}

std::vector<Record> records()
{
    using textreports::ListSource;
    const QString changedTail = "\nDESCRIPTION: STORED NOW \"REVIEWED\"\nIT IS NOW SHOWN AS STORED: DELETE AGAIN TO "
                                "DELETE IT.";
    std::vector<Record> out{rawMaterial(), centre(), purchase()};
    Record hist = reportRow(
        "histopathology report", ListSource::Histopathology,
        [](const char *name, const char *time) {
            textReport("PERH_DT", QString(name) == "RAVI KUMAR" ? 40 : 41, name, time);
        },
        "PERH_DT", "BIOPSY",
        "THE REPORT HISTOPATH OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED, AND ITS REF NO NOW BELONGS TO ANOTHER REPORT (SITA DEVI): NOTHING IS DELETED",
        "THE REPORT HISTOPATH OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED: NOTHING IS DELETED." + changedTail);
    Record desc = reportRow(
        "descriptive report", ListSource::Descriptive,
        [](const char *name, const char *time) {
            textReport("PERG_DT", QString(name) == "RAVI KUMAR" ? 40 : 41, name, time);
        },
        "PERG_DT", "USG ABDOMEN",
        "THE REPORT USG ABDOMEN OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS DELETED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED, AND ITS REF NO NOW BELONGS TO ANOTHER REPORT (SITA DEVI): NOTHING IS DELETED",
        "THE REPORT USG ABDOMEN OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED: NOTHING IS DELETED." + changedTail);
    // Saved results keep no bill identity: the new patient's results are
    // told as what is stored now.
    Record lipids = reportRow(
        "saved results", ListSource::Results, [](const char *name, const char *time) { results(name, time); },
        "PER_DT", "LIPIDS",
        "THE REPORT LIPID PROFILE OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED: NOTHING IS DELETED.\nNAME: STORED NOW \"SITA DEVI\"\nTIME: STORED NOW \"11:00:00\"\nIT IS NOW SHOWN AS "
        "STORED: DELETE AGAIN TO DELETE IT.",
        "THE REPORT LIPID PROFILE OF REF NO 5 OF 02/03/2026 (RAVI KUMAR) WAS CHANGED ON ANOTHER COUNTER SINCE IT WAS "
        "LISTED: NOTHING IS DELETED." + changedTail);
    for (Record *r : {&hist, &desc, &lipids})
        out.push_back(*r);
    return out;
}

} // namespace

TEST_F(DeleteAsReadTest, ADeleteActsOnlyOnTheRecordAsItWasRead)
{
    for (const Record &r : records()) {
        SCOPED_TRACE(r.name);
        // As read: deleted.
        r.store();
        Delete press = r.read();
        EXPECT_EQ(press(), "");
        EXPECT_TRUE(storedRows(r.rowsSql).isEmpty()) << storedRows(r.rowsSql).join(",").toStdString();

        // Deleted there and its key given to a new record: that record stays.
        r.store();
        press = r.read();
        r.givenAgain();
        EXPECT_EQ(press(), r.givenAgainWords);
        EXPECT_EQ(storedRows(r.rowsSql), r.afterGivenAgain);

        // Changed there since it was read: not deleted.
        r.store();
        press = r.read();
        r.changed();
        EXPECT_EQ(press(), r.changedWords);
        EXPECT_EQ(storedRows(r.rowsSql), r.afterChanged);
    }
}
