// A long search shows its newest rows at once and lists the older ones from
// the event loop as they are read aside: it ends with exactly the whole
// listing, in order, of one state of the data; a second search or a delete
// before the rest arrived leaves only its own rows.
#include "list_fixture.h"

#include "common/progress.h"
#include "data/row_reader.h"
#include "support/held_lock.h"
#include "support/other_connection.h"
#include "support/progress_watch.h"

#include <QCoreApplication>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

using namespace textreports;

namespace {

const QString LONG_NAME = QStringLiteral("LONG LIST");

class ReportListSteps : public ReportListTest {
protected:
    // 900 visits on 900 days: three bill lines each, saved results of two
    // tests (two lines each, the name in other letter case), a descriptive
    // report every tenth day and a histopathology report every 25th.
    void SetUp() override
    {
        ReportListTest::SetUp();
        QString error;
        db::Transaction tx(db::File::Data);
        const QDate first(2021, 1, 1);
        for (int v = 0; v < VISITS; ++v) {
            const QDate day = first.addDays(v);
            const qint64 billNo = 10000 + v;
            const QString ref = QString::number(1 + v % 40);
            for (int sl = 1; sl <= 3; ++sl)
                ASSERT_TRUE(db::exec(db::File::Data,
                                     "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT, DREF, DMBN, "
                                     "USER_NAME, TIME) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                     {billNo, iso(day), LONG_NAME, sl, QStringLiteral("TEST %1").arg(sl), 100 + sl, ref,
                                      "9811111111", "DESK", "09:00:00"},
                                     &error))
                    << error.toStdString();
            for (int key : {1, 6})
                for (int line = 1; line <= 2; ++line)
                    ASSERT_TRUE(db::exec(db::File::Data,
                                         "INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, SL, "
                                         "USER_NAME, TIME, BILL_NO) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                         {ref.toLongLong(), iso(day), "Long List", QStringLiteral("TEST %1").arg(key),
                                          QStringLiteral("LINE %1").arg(line), QString::number(key), line, "LAB",
                                          "10:00:00", billNo},
                                         &error))
                        << error.toStdString();
            if (v % 10 == 0)
                descriptive(ref, day, LONG_NAME, "USG ABDOMEN", 2);
            if (v % 25 == 0)
                histopathology(ref.toLongLong(), day, LONG_NAME, 2);
        }
        ASSERT_TRUE(tx.commit(&error)) << error.toStdString();
    }

    // A listed row with the keys it keeps.
    static QString rowWithKeys(const ListRow &r)
    {
        return rowText(r)
               + QStringLiteral(" {%1 %2 %3 %4 %5 %6}")
                     .arg(int(r.source))
                     .arg(r.refNo, r.date.toString(Qt::ISODate))
                     .arg(r.billNo)
                     .arg(r.kind)
                     .arg(r.testKey);
    }
    static QStringList withKeys(const std::vector<ListRow> &rows)
    {
        QStringList out;
        for (const ListRow &r : rows)
            out << rowWithKeys(r);
        return out;
    }
    static QStringList gridRows(FRMRPL *s, int from, int to)
    {
        QStringList out;
        for (int r = from; r <= to; ++r)
            out << gridRow(s->MF3, r);
        return out;
    }
    // Lets the screen list the rest of its search.
    static void listRest(FRMRPL *s)
    {
        for (int turn = 0; turn < 1000 && s->moreToList(); ++turn)
            QCoreApplication::processEvents();
        ASSERT_FALSE(s->moreToList());
    }
    FRMRPL *search(QLineEdit *FRMRPL::*box, const QString &text)
    {
        FRMRPL *s = openScreen<FRMRPL>();
        (s->*box)->setFocus();
        (s->*box)->setText(text);
        pressEnter(s->*box);
        return s;
    }

    static constexpr int VISITS = 900;
};

} // namespace

TEST_F(ReportListSteps, ListedInStepsEveryRowComesInTheOrderOfTheWholeListing)
{
    struct Case {
        const char *what;
        ListKey key;
        QString text;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"by name", ListKey::Name, "long list", [] {}},
        {"by mobile", ListKey::Mobile, "9811111111", [] {}},
        // Every visit under reference 1, one a day, as references restart
        // each day.
        {"by reference", ListKey::Reference, " 1",
         [] {
             exec("UPDATE SALES SET DREF = '1' WHERE WT_NAME = 'LONG LIST'");
             for (const char *table : {"PER_DT", "PERG_DT", "PERH_DT"})
                 exec(QStringLiteral("UPDATE %1 SET REF_NO = 1 WHERE P_NAME = 'LONG LIST' COLLATE NOCASE")
                          .arg(QLatin1String(table))
                          .toUtf8()
                          .constData());
         }},
        // Dates stored as other texts sort apart from the days they are:
        // the search lists whole again, in the same order.
        {"odd dates", ListKey::Name, "long list",
         [] {
             exec("UPDATE SALES SET BILL_DT = '30/12/2022' WHERE BILL_NO = 10100");
             exec("UPDATE SALES SET BILL_DT = NULL WHERE BILL_NO = 10200");
             exec("UPDATE PER_DT SET REC_DT = ' 2023-02-01' WHERE BILL_NO = 10050");
         }},
        {"odd dates by reference", ListKey::Reference, "1", [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const ListFill whole = fillReportList(c.key, c.text);
        ASSERT_TRUE(whole.error.isEmpty());
        ASSERT_GT(whole.rows.size(), 2700u);

        ListSearch search(c.key, c.text);
        ListSearch::Step first = search.next(2000);
        ASSERT_TRUE(search.error().isEmpty()) << search.error().toStdString();
        EXPECT_FALSE(first.replace);
        EXPECT_GE(first.rows.size(), 2000u);
        EXPECT_LT(first.rows.size(), whole.rows.size());
        EXPECT_FALSE(search.done());
        EXPECT_TRUE(search.billsFound());
        // The first rows are the newest: the head of the whole listing.
        EXPECT_EQ(withKeys(first.rows), withKeys(whole.rows).mid(0, int(first.rows.size())));

        std::vector<ListRow> listed = std::move(first.rows);
        int steps = 1;
        bool replaced = false;
        while (!search.done() && steps < 100) {
            ListSearch::Step step = search.next(500);
            ASSERT_TRUE(search.error().isEmpty()) << search.error().toStdString();
            if (step.replace) {
                listed = std::move(step.rows);
                replaced = true;
            } else {
                listed.insert(listed.end(), step.rows.begin(), step.rows.end());
            }
            ++steps;
        }
        EXPECT_TRUE(search.done());
        EXPECT_TRUE(search.billsKnown());
        EXPECT_GT(steps, 2);
        EXPECT_EQ(replaced, std::string(c.what).starts_with("odd dates"));
        EXPECT_EQ(withKeys(listed), withKeys(whole.rows));
    }
}

TEST_F(ReportListSteps, ALongSearchShowsItsNewestRowsAtOnceAndEndsWithEveryRowInOrder)
{
    const ListFill whole = fillReportList(ListKey::Name, LONG_NAME);
    const int total = int(whole.rows.size());
    QStringList expected;
    for (const ListRow &r : whole.rows)
        expected << rowText(r);
    ASSERT_EQ(expected[1], "20|19/06/2023|LONG LIST|TEST 1|101|DESK|09:00:00|10899");

    FRMRPL *s = search(&FRMRPL::TXTN, "Long List");
    // At once: the newest rows, the grid full and beyond.
    ASSERT_TRUE(s->moreToList());
    EXPECT_EQ(gridRow(s->MF3, 1), "||BILL DETAILS|||||");
    EXPECT_EQ(gridRow(s->MF3, 2), expected[1]);
    EXPECT_GE(s->MF3->rows(), 2001);
    EXPECT_LT(s->MF3->rows(), total + 1);
    const int shown = s->MF3->rows() - 1;
    EXPECT_EQ(gridRows(s, 1, shown), expected.mid(0, shown));
    EXPECT_TRUE(responder.messages.isEmpty());

    listRest(s);
    EXPECT_EQ(s->MF3->rows(), total + 1);
    EXPECT_EQ(s->MF3->textMatrix(total, 0), QStringLiteral(" %1").arg(total));
    EXPECT_EQ(gridRows(s, 1, total), expected);
    const ListRow *last = s->listedRow(total);
    ASSERT_NE(last, nullptr);
    // The oldest visit's reports end it: its results, then its texts.
    EXPECT_EQ(last->source, ListSource::Histopathology);
    EXPECT_EQ(last->date, QDate(2021, 1, 1));
    EXPECT_EQ(last->refNo, "1");
    const ListRow *results = s->listedRow(total - 2);
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->source, ListSource::Results);
    EXPECT_EQ(results->testKey, 6);
    EXPECT_EQ(results->billNo, 10000);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// A long search reads one state of the data from its first rows to its
// last: another counter's bill saved while the first rows are read (an older
// visit of the name, due in a later step) is not listed, and the listing is
// the whole listing as it stood before; the save itself does not wait.
TEST_F(ReportListSteps, ALongSearchListsOneStateOfTheDataWhateverIsSavedMeanwhile)
{
    const ListFill before = fillReportList(ListKey::Name, LONG_NAME);
    const int total = int(before.rows.size());
    bool landed = false, saved = false;
    QString why;
    db::setFirstRowHook([&] {
        landed = true;
        sqlite3 *h = nullptr;
        saved = sqlite3_open_v2(QFile::encodeName(db::dataPath()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr)
                    == SQLITE_OK
                && sqlite3_exec(h,
                                "INSERT INTO SALES (BILL_NO, BILL_DT, WT_NAME, SL, ITEM, AMOUNT, DREF, DMBN, "
                                "USER_NAME, TIME) VALUES (9999, '2020-12-31', 'LONG LIST', 1, 'TEST 9', 109, '41', "
                                "'9811111111', 'DESK', '09:00:00')",
                                nullptr, nullptr, nullptr)
                       == SQLITE_OK;
        if (!saved)
            why = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
    });
    FRMRPL *s = search(&FRMRPL::TXTN, LONG_NAME);
    ASSERT_TRUE(s->moreToList());
    listRest(s);
    db::setFirstRowHook({});
    ASSERT_TRUE(landed);
    ASSERT_TRUE(saved) << why.toStdString();
    EXPECT_EQ(s->MF3->rows(), total + 1);
    EXPECT_EQ(gridRows(s, 1, total), listing(before));
    EXPECT_FALSE(gridRows(s, 1, total).join('\n').contains("|9999"));
    // Searched again, the bill saved is listed last.
    EXPECT_EQ(int(fillReportList(ListKey::Name, LONG_NAME).rows.size()), total + 1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}

// Another counter holds the data as a search begins: its first rows are
// read aside while the wait is shown, the notice naming the other counter;
// CANCEL ends the search in the words of a cancelled wait, nothing listed.
TEST_F(ReportListSteps, FirstRowsHeldByAnotherCounterShowTheWaitAndCancelEndsIt)
{
    NoticeTimings timings;
    NoticeTimings::quick();
    db::setBusyWait(20000);
    QString label;
    // Shared over a network: a reader waits for the other counter's lock in
    // the busy wait.
    ASSERT_TRUE(keepRollbackJournal(db::dataPath()));
    FRMRPL *s = openScreen<FRMRPL>();
    s->TXTN->setFocus();
    s->TXTN->setText(LONG_NAME);
    {
        HeldLock other(db::dataPath(), HeldLock::Exclusive);
        ASSERT_TRUE(other.held());
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            QProgressDialog *d = shownNotice();
            if (!d || !label.isEmpty())
                return;
            label = d->labelText();
            auto *cancel = d->findChild<QPushButton *>();
            cancel->setFocus();
            pressKey(cancel, Qt::Key_Space);
        });
        look.start();
        pressEnter(s->TXTN);
        look.stop();
        EXPECT_FALSE(s->moreToList());
        EXPECT_EQ(gridRow(s->MF3, 1), "|||||||");
    }
    db::setBusyWait(db::BUSY_WAIT_MS);
    timings.restore();
    EXPECT_EQ(label, QStringLiteral("READING THE REPORT LIST\n") + db::HELD_BY_ANOTHER_COUNTER);
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].endsWith(db::READ_WAIT_STOPPED_TEXT)) << responder.messages[0].toStdString();
    EXPECT_EQ(shownNotice(), nullptr);
}

TEST_F(ReportListSteps, ASecondSearchBeforeTheRestArrivedShowsOnlyItsOwnRows)
{
    for (QLineEdit *FRMRPL::*box : {&FRMRPL::TXTN, &FRMRPL::TXTREF}) {
        FRMRPL *s = search(&FRMRPL::TXTN, LONG_NAME);
        ASSERT_TRUE(s->moreToList());
        const QString text = box == &FRMRPL::TXTN ? RAVI : QStringLiteral("7");
        const ListFill own = fillReportList(box == &FRMRPL::TXTN ? ListKey::Name : ListKey::Reference, text);
        (s->*box)->setFocus();
        (s->*box)->setText(text);
        pressEnter(s->*box);
        EXPECT_FALSE(s->moreToList());
        listRest(s);
        QCoreApplication::processEvents();
        const int n = int(own.rows.size());
        EXPECT_EQ(gridRows(s, 1, n), listing(own));
        EXPECT_EQ(gridRow(s->MF3, n + 1), "|||||||");
        EXPECT_EQ(s->MF3->rows(), 1000);
        EXPECT_EQ(s->listedRow(n + 1), nullptr);
        s->closeScreen();
        flushEvents();
    }
}

TEST_F(ReportListSteps, DeletingABillBeforeTheRestArrivedListsAgainWithoutIt)
{
    FRMRPL *s = search(&FRMRPL::TXTN, LONG_NAME);
    ASSERT_TRUE(s->moreToList());
    // The oldest bill: among the rows still to come.
    s->TXTKOT->setText("10000");
    responder.answer({true});
    s->Command2->click();
    EXPECT_EQ(responder.messages, QStringList{"DATA DELETED SUCCESSFULLY"});
    listRest(s);
    const ListFill whole = fillReportList(ListKey::Name, LONG_NAME);
    const int total = int(whole.rows.size());
    EXPECT_EQ(s->MF3->rows(), total + 1);
    EXPECT_EQ(gridRows(s, 1, total), listing(whole));
    EXPECT_FALSE(gridRows(s, 1, total).join('\n').contains("|10000"));
}

TEST_F(ReportListSteps, F9BeforeTheRestArrivedDeletesItsOwnReportAndListsAgain)
{
    // One bill and saved results on 1,100 days: the first rows end among
    // the reports.
    QString error;
    {
        db::Transaction tx(db::File::Data);
        bill(50, "3", QDate(2024, 6, 1), "ASHOK RAO", "9822222222", {{"HAEMOGLOBIN", "1", 150}});
        for (int v = 0; v < 1100; ++v)
            for (int key : {1, 6})
                ASSERT_TRUE(db::exec(db::File::Data,
                                     "INSERT INTO PER_DT (REF_NO, REC_DT, P_NAME, PAD, INV, TS_CODE, SL, USER_NAME, "
                                     "TIME, BILL_NO) VALUES (?,?,?,?,?,?,?,?,?,?)",
                                     {3, iso(QDate(2021, 6, 1).addDays(v)), "ASHOK RAO",
                                      QStringLiteral("TEST %1").arg(key), "LINE", QString::number(key), 1, "LAB",
                                      "10:00:00", 20000 + v},
                                     &error))
                    << error.toStdString();
        ASSERT_TRUE(tx.commit(&error)) << error.toStdString();
    }
    FRMRPL *s = search(&FRMRPL::TXTN, "ASHOK RAO");
    ASSERT_TRUE(s->moreToList());
    EXPECT_EQ(gridRow(s->MF3, 3), "||REPORT DETAILS|||||");
    // The newest day's first test.
    EXPECT_EQ(gridRow(s->MF3, 4), "3|04/06/2024|ASHOK RAO|TEST 1|LINE|LAB|10:00:00|21099");
    s->MF3->setFocus();
    s->MF3->setCurrentCell(4, 1);
    responder.answer({true});
    pressF(s->MF3, 9);
    EXPECT_EQ(responder.questions, QStringList{"ARE YOU SURE TO DELETE "});
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 21099"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PER_DT WHERE BILL_NO = 21099 AND TS_CODE = '6'"), 1);
    listRest(s);
    const ListFill whole = fillReportList(ListKey::Name, "ASHOK RAO");
    const int total = int(whole.rows.size());
    ASSERT_EQ(total, 3 + 2 * 1100 - 1);
    EXPECT_EQ(s->MF3->rows(), total + 1);
    EXPECT_EQ(gridRows(s, 1, total), listing(whole));
    EXPECT_EQ(gridRow(s->MF3, 4), "3|04/06/2024|ASHOK RAO|TEST 6|LINE|LAB|10:00:00|21099");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
