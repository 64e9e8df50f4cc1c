// A counter left open while a copy is renamed over the data file (a backup
// put back by hand): the acts that run aside on a connection of their own,
// DELETE RECORDS and the data clear, are refused in the moved-file words and
// the file now at the name keeps every bill.
#include "common/quick_date.h"
#include "data/db.h"
#include "dues/record_purge.h"
#include "stock/data_clear_screen.h"
#include "support/fixture.h"
#include "support/other_connection.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace {

QByteArray digestOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

class ReplacedDataFile : public AdminFolderTest {};

} // namespace

TEST_F(ReplacedDataFile, APurgeOrDataClearAsideIsRefusedAndTheFileInPlaceKeepsItsBills)
{
    // Each screen opened on the file as it was, and its act pressed once the copy is in place.
    const struct {
        const char *what;
        std::function<std::function<void()>()> open;
    } acts[] = {
        {"DELETE RECORDS",
         []() -> std::function<void()> {
             auto *s = openScreen<FRMDELREC>();
             s->TXTDT1->setDate(QDate(2026, 3, 1));
             s->TXTDT2->setDate(QDate(2026, 3, 31));
             return [s] { s->Command1->click(); };
         }},
        {"the data clear, the bills between two dates",
         []() -> std::function<void()> {
             auto *s = openScreen<FRMCLEAN>();
             s->Check2->click();
             s->Option2->click();
             s->TXTDT1->setDate(QDate(2026, 3, 1));
             s->TXTDT2->setDate(QDate(2026, 3, 31));
             return [s] { s->Command2->click(); };
         }},
    };
    const QString file = db::appDatabasePath();
    for (const auto &a : acts) {
        SCOPED_TRACE(a.what);
        closeScreens();
        ASSERT_TRUE(keepRollbackJournal(file));
        logInAs("SADM");
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM SALES"));
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM DSALE"));
        for (int bill : {1, 2, 3}) {
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT) VALUES (?, '2026-03-10')", {bill}));
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO SALES (BILL_NO, BILL_DT) VALUES (?, '2026-03-10')", {bill}));
        }
        // The copy put back later, taken now; the program then opens the file.
        db::closeAll();
        QFile::remove(file + ".copy");
        ASSERT_TRUE(QFile::copy(file, file + ".copy"));
        QString error;
        ASSERT_EQ(db::scalar(db::File::Data, "SELECT COUNT(*) FROM DSALE", {}, &error).toInt(), 3)
            << error.toStdString();
        const std::function<void()> press = a.open();
        ASSERT_EQ(std::rename(QFile::encodeName(file + ".copy").constData(), QFile::encodeName(file).constData()), 0);
        const QByteArray inPlace = digestOf(file);

        responder.clear();
        responder.answer({true, true, true});
        press();
        flushEvents();
        const QString words = "THE DATA FILE " + file + " WAS REPLACED OR MOVED SINCE THE PROGRAM OPENED IT: "
                                                         "NOTHING IS SAVED. CLOSE THE PROGRAM AND START IT AGAIN";
        ASSERT_FALSE(responder.messages.isEmpty());
        EXPECT_TRUE(responder.messages.last().endsWith(words)) << responder.messages.join('|').toStdString();
        EXPECT_EQ(digestOf(file), inPlace);
        EXPECT_FALSE(QFile::exists(file + "-journal"));
        EXPECT_EQ(rowsInFile(file, "SELECT COUNT(*) FROM DSALE"), QStringList{"3"});
        EXPECT_EQ(rowsInFile(file, "SELECT COUNT(*) FROM SALES"), QStringList{"3"});
        closeScreens();
        db::closeAll();   // the program started again on the file put back
    }
}
