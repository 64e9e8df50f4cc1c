// bench_frontdesk DIR [RUNS]
// Times the front desk's actions on the application folder DIR (made by
// generate_data) and, beside each, the bare SQLite queries that read or write
// the same rows. One line per measure: median of the action, median of the
// bare queries, and their ratio.
#include "app/bulk_sms.h"
#include "billing/bill_entry.h"
#include "billing/bill_save.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "support/http_recorder.h"
#include "support/sms_gateway.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_memory.h"
#include "gateway_sink.h"
#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 15;

double medianMs(const std::function<void()> &work, int runs = g_runs) { return bench::medianMs(work, runs); }

void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 44);
}

void bare(const QString &sql, const QVariantList &binds = {}) { bench::countRows(sql, binds); }

// The statements refNoHolder runs for a reference on a day (ISO), in its
// order, up to the first that finds a row; whether one did.
bool refHeldBare(const QString &ref, const QString &iso, qint64 heldBillId = 0)
{
    const QStringList &statements = billing::refNoHolderStatements();
    if (bench::countRows(statements[0], {ref, iso, heldBillId}) > 0)
        return true;
    const qint64 number = ref.toLongLong();
    for (qsizetype i = 1; i < statements.size(); ++i) {
        if (bench::countRows(statements[i], {number, iso, heldBillId, number}) > 0)
            return true;
    }
    return false;
}

// The statements BILLGEON runs for a day (ISO): the highest bill number and
// reference, then each reference from the next one until one is free; the
// numbers proposed.
billing::NextNumbers proposalBare(const QString &iso, int refDt)
{
    billing::NextNumbers n;
    auto highest = [](QSqlQuery q) {
        const qint64 v = q.next() && !q.value(0).isNull() ? q.value(0).toLongLong() : 0;
        q.finish();
        return v;
    };
    n.billNo = highest(readBack::run(db::File::Data, billing::HIGHEST_BILL_NO_SQL)) + 1;
    n.refNo = highest(refDt >= 1 ? readBack::run(db::File::Data, billing::HIGHEST_REF_NO_OF_DAY_SQL, {iso})
                                 : readBack::run(db::File::Data, billing::HIGHEST_REF_NO_SQL))
              + 1;
    while (refHeldBare(QString::number(n.refNo), iso))
        ++n.refNo;
    return n;
}

void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

billing::BillDraft sixLineBill(const QString &date, qint64 billNo, qint64 refNo)
{
    billing::BillDraft d;
    d.txtkot = QString::number(billNo);
    d.TXTRDT = date;
    d.TXTMDT = date;
    d.TXTREF = QString::number(refNo);
    d.txtmob = "9876543210";
    d.TXTSAMP = "GENERAL";
    d.txtmr = "Mr. ";
    d.txtname = "BENCH PATIENT";
    d.txtage = "40";
    d.txtyfm = "Yrs./M";
    d.TXTINV = "SELF";
    const auto tests = readBack::rows(db::File::Data,
                                "SELECT TEST_NAME, PRICE, TS_CODE, GS_CODE, TS_TYPE, T_CODE FROM BNMK "
                                "WHERE PRICE > 0 ORDER BY TEST_NAME LIMIT 6");
    double total = 0;
    int sl = 0;
    for (const auto &t : tests) {
        billing::BillLine line;
        line[0] = QString::number(++sl);
        line[billing::COL_TEST_NAME] = db::text(t[0]);
        line[billing::COL_QTY] = "1";
        line[billing::COL_RATE] = db::text(t[1]);
        line[billing::COL_AMOUNT] = db::text(t[1]);
        line[billing::COL_TS_CODE] = db::text(t[2]);
        line[billing::COL_GS_CODE] = db::text(t[3]);
        line[billing::COL_TS_TYPE] = db::text(t[4]);
        line[billing::COL_T_CODE] = db::text(t[5]);
        total += db::number(t[1]);
        d.lines.push_back(line);
    }
    d.lines.emplace_back();
    d.LBLTOT = QString::number(total);
    d.txtdisp = "0";
    d.lbldisamt = "0";
    d.TXTCOL_CH = "0";
    d.LBLDISTOT = QString::number(total);
    d.txtpay = QString::number(total);
    d.lbldue = "0";
    d.lblrefund = "0";
    d.NET_AMT = qint32(total);
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The offscreen platform's warnings would drown the figures.
    bench::showOnlyErrors();
    if (argc < 2) {
        QTextStream(stderr) << "usage: bench_frontdesk DIR [RUNS]\n";
        return 2;
    }
    if (argc > 2)
        g_runs = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    ScriptedResponder responder;
    setDialogResponder(&responder);
    // Bills are saved: the runs work on a copy of the folder.
    const QString dir = bench::copyOfAppFolder(QString::fromLocal8Bit(argv[1]));
    if (dir.isEmpty())
        return 1;

    // Program start to the login window: the program, run from the copied
    // folder, and a bare Qt window of the same kind, each a whole process
    // started and left the same way (ended once its first window is painted),
    // by turns.
    {
        const QString program = QDir(dir).filePath(QStringLiteral("varnolab"));
        QFile::remove(program);
        if (!QFile::copy(QStringLiteral(VARNOLAB_PROGRAM), program)) {
            QTextStream(stderr) << "bench_frontdesk: cannot copy the program into " << dir << "\n";
            return 1;
        }
        auto start = [](const QString &executable) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("VARNOLAB_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
            p.setProcessEnvironment(env);
            p.start(executable, {});
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                qFatal("%s did not start and end", qPrintable(executable));
        };
        const bench::Pair pair = bench::byTurns([&] { start(program); },
                                                [&] { start(QStringLiteral(BARE_WINDOW)); }, g_runs);
        report("program start to the login window", pair.action, pair.bare, QStringLiteral("(bare: a bare Qt window)"));
        // The application database's check, made once the login window is up.
        const double check = medianMs([&] {
            db::closeAll();
            db::setAppFolder(dir);
            QString error;
            if (!db::checkReadable(db::File::App, {QStringLiteral("USM"), QStringLiteral("RPTSS")}, &error))
                qFatal("%s", qPrintable(error));
        });
        const double checkBare = medianMs([&] {
            db::setAppFolder(dir);
            bare("SELECT * FROM USM");
            bare("SELECT * FROM RPTSS");
        });
        report("checking the application database after it", check, checkBare);
    }

    loadSettings();
    db::setDataPath(settings().D_DATA_FL);
    pv().CUR_USER_NAME = "ADMIN";
    pv().CUR_USER_TYPE = "SADM";
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const QString todayIso = QDate::currentDate().toString("yyyy-MM-dd");

    {
        const double action = medianMs([&] {
            auto *bill = screens().show<FRMBILL>();
            QCoreApplication::processEvents();
            bill->closeScreen();
            flush();
        });
        // The statements the screen's load runs, numbering included.
        const double bareTime = medianMs([&] {
            bare("SELECT D_PRINT_FL FROM RPTSS");
            bare("SELECT GN_NAME FROM GN_MAST ORDER BY GN_SL");
            bare("SELECT DPASS FROM RPT");
            bare("SELECT TEST_GROUP FROM TMGP ORDER BY TEST_GROUP");
            bare("SELECT TEST_NAME FROM TNMK ORDER BY T_CODE");
            bare("SELECT TEST_NAME FROM BNMK ORDER BY TEST_NAME");
            bare("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME");
            proposalBare(todayIso, settings().D_REF_DT);
        });
        report("opening bill entry (screen shown)", action, bareTime);
    }

    // Reference numbering per day is timed on the busiest day of the data.
    const auto busiest = readBack::rows(db::File::Data,
                                  "SELECT BILL_DT, COUNT(*) FROM SALES GROUP BY BILL_DT ORDER BY 2 DESC LIMIT 1");
    const QString busyIso = busiest.empty() ? todayIso : db::text(busiest[0][0]);
    const QString busyDay = db::showDate(db::fromIsoDate(busyIso));
    for (int refDt : {0, 1}) {
        const double action = medianMs([&] { billing::BILLGEON(busyDay, refDt); });
        const double bareTime = medianMs([&] { proposalBare(busyIso, refDt); });
        report(QStringLiteral("BILLGEON with D_REF_DT %1 (%2 lines that day)")
                   .arg(refDt ? "on" : "off")
                   .arg(busiest.empty() ? 0 : db::number(busiest[0][1])),
               action, bareTime);
    }

    {
        // Each run is a new bill: numbered as the screen numbers it, then saved.
        auto save = [&] {
            const billing::NextNumbers next = billing::BILLGEON(today);
            billing::BillDraft d = sixLineBill(today, next.billNo, next.refNo);
            billing::SAVE(d);
        };
        // Bare: the same statements with a fresh number each run - the
        // numbering read, the checks, and the lines and summary written in one
        // transaction with full sync, as the save does.
        const billing::NextNumbers probe = billing::BILLGEON(today);
        const billing::BillDraft sample = sixLineBill(today, probe.billNo, probe.refNo);
        const QVariantList line = billing::salesLineValues(sample, probe.billNo, QTime::currentTime()).front()
                                  << qint64(1);   // the line's identity
        QString marks;
        for (int i = 0; i < line.size(); ++i)
            marks += i ? ",?" : "?";
        auto bareSave = [&] {
            const billing::NextNumbers next = proposalBare(todayIso, settings().D_REF_DT);
            const qint64 billNo = next.billNo;
            db::Transaction t(db::File::Data);
            bare("SELECT 1 FROM SALES WHERE BILL_NO = ? UNION ALL SELECT 1 FROM DSALE WHERE BILL_NO = ? LIMIT 1",
                 {billNo, billNo});
            refHeldBare(QString::number(next.refNo), todayIso);
            QVariantList row = line;
            row[0] = billNo;
            for (int i = 0; i < 6; ++i)
                db::exec(db::File::Data, "INSERT INTO SALES VALUES (" + marks + ")", row);
            db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, BILL_DT) VALUES (?, ?)", {billNo, todayIso});
            t.commit();
        };
        // By turns: the disk's flushes fall on both alike.
        const bench::Pair pair = bench::byTurns(save, bareSave, g_runs);
        report("numbering and saving a new 6-line bill", pair.action, pair.bare);
    }

    {
        const auto sample = readBack::rows(db::File::Data,
                                     "SELECT DREF, BILL_DT, DUHID FROM SALES WHERE BILL_NO = "
                                     "(SELECT MAX(BILL_NO) / 2 FROM SALES)");
        const QString ref = sample.empty() ? "1" : db::text(sample[0][0]);
        const QDate date = sample.empty() ? QDate::currentDate() : db::fromIsoDate(db::text(sample[0][1]));
        const QString uhid = sample.empty() ? "0" : db::text(sample[0][2]);
        double action = medianMs([&] { billing::refNoTaken(ref, date.toString("dd/MM/yyyy")); });
        double bareTime = medianMs([&] { refHeldBare(ref, db::isoDate(date)); });
        report("reference number taken that day", action, bareTime);
        action = medianMs([&] { billing::uhidTaken(uhid); });
        bareTime = medianMs([&] { bare("SELECT 1 FROM SALES WHERE TRIM(DUHID) = ? LIMIT 1", {uhid.trimmed()}); });
        report("UHID taken", action, bareTime);
    }

    {
        const int runs = std::max(3, g_runs / 3);
        // The screen shown and painted with its first page of numbers.
        const double action = medianMs([&] {
            auto *sms = screens().show<FRMSMS>();
            QCoreApplication::processEvents();
            (void)sms->grab();
            sms->closeScreen();
            flush();
        }, runs);
        const double bareTime = medianMs([&] {
            bare("SELECT WT_NAME, DMBN, MIN(rowid) FROM SALES WHERE DMBN > ? GROUP BY DMBN ORDER BY DMBN LIMIT ?",
                 {QStringLiteral(""), MobileListModel::PAGE});
        }, runs);
        report("opening bulk SMS (screen shown)", action, bareTime);
        // SEND after SELECT ALL, from the key on SEND to the message: the
        // numbers of the first page are held, the rest are read as numbers
        // alone. Without a gateway the message comes before any number is
        // read; with one (a loopback server answering at once) the whole
        // list is built and posted.
        const auto numbersBare = [&] {
            bare("SELECT GW_URL, GW_KEY FROM SMS_GATEWAY");
            bare("SELECT DISTINCT DMBN FROM SALES WHERE DMBN > ? ORDER BY DMBN",
                 {db::text(readBack::scalar(db::File::Data,
                                      "SELECT DMBN FROM (SELECT DISTINCT DMBN FROM SALES WHERE DMBN > '' "
                                      "ORDER BY DMBN LIMIT ?) ORDER BY DMBN DESC LIMIT 1",
                                      {MobileListModel::PAGE}))});
        };
        const auto setGateway = [](const QString &url, const QString &key) { setSmsGateway(url, key); };
        auto *sms = screens().show<FRMSMS>();
        QCoreApplication::processEvents();
        sms->findChild<QPushButton *>("Command4")->click();   // SELECT ALL
        sms->findChild<QLineEdit *>("TXT_MSG")->setText(QStringLiteral("BENCH"));
        QPushButton *sendButton = sms->findChild<QPushButton *>("Command1");
        bench::focusForKeys(sendButton);
        const auto send = [&] {
            responder.clear();
            bench::pressKey(sendButton, Qt::Key_Space, QStringLiteral(" "));
            bench::untilPainted(sms);
        };
        setGateway(QString(), QString());
        const bench::Pair unset = bench::byTurns(send, [&] { bare("SELECT GW_URL, GW_KEY FROM SMS_GATEWAY"); }, runs);
        report("SEND after SELECT ALL, no gateway set", unset.action, unset.bare,
               QStringLiteral("(told: %1)").arg(responder.messages.join(QStringLiteral(" | "))));
        bench::Pair posted;
        int numbers = 0;
        {
            HttpRecorder gateway;
            gateway.reply(200, "ok-id");
            setGateway(gateway.baseUrl(), QStringLiteral("BENCHKEY"));
            posted = bench::byTurns(send, numbersBare, runs);
            const auto requests = gateway.requests();
            numbers = requests.empty() ? 0 : int(requests.back().body.count("%2C"));
        }
        // One more SEND for its memory, to a gateway in a process of its
        // own, so the peak is the program's alone.
        double held = 0, peak = 0;
        long long took = -1;
        {
            bench::GatewaySink sink;
            if (sink.ok()) {
                setGateway(sink.baseUrl(), QStringLiteral("BENCHKEY"));
                held = bench::residentMb();
                bench::resetPeak();
                send();
                peak = bench::peakMb();
                took = sink.received();
            }
        }
        report(QStringLiteral("SEND after SELECT ALL, posted (%1 numbers)").arg(numbers), posted.action, posted.bare,
               QStringLiteral("(told: %1; memory %2 MB before, peak %3 MB, %4 bytes posted)")
                   .arg(responder.messages.join(QStringLiteral(" | ")))
                   .arg(held, 0, 'f', 0)
                   .arg(peak, 0, 'f', 0)
                   .arg(took));
        {
            // The send list alone, as SEND builds it.
            MobileListModel m;
            m.reload();
            m.invertAll();
            MobileList list;
            QString error;
            const bench::Pair built = bench::byTurns(
                [&] {
                    list = MobileList();
                    m.tickedNumbers(list, &error);
                },
                numbersBare, runs);
            report(QStringLiteral("  the send list alone, no post (%1 numbers)").arg(list.sent), built.action,
                   built.bare);
        }
        sms->closeScreen();
        flush();
    }

    {
        QStringList texts;
        for (int c = 0; c < 8; ++c)
            texts << QStringLiteral("CELL %1").arg(c);
        const double action = medianMs([&] {
            FlexGrid grid;
            grid.setCols(8);
            {
                FlexGrid::Batch batch(&grid);
                grid.setRows(100001);
                for (int r = 1; r <= 100000; ++r)
                    grid.setRowTexts(r, texts);
            }
            // Shown and painted, as the operator sees it.
            grid.resize(1200, 800);
            grid.show();
            QCoreApplication::processEvents();
            (void)grid.grab();
        }, 5);
        const double bareTime = medianMs([&] {
            std::vector<QStringList> rows(100000, texts);
            (void)rows;
        }, 5);
        report("a FlexGrid of 100,000 rows filled, shown, painted", action, bareTime);
    }

    setDialogResponder(nullptr);
    return 0;
}
