// bench_bill_edit DIR [RUNS]
// Times finding a saved bill on the bill edit screen on the application folder
// DIR (made by generate_data): by reference number and date, by reference
// alone, by UHID, each as the plain look-up and as the screen showing the
// bill, and the bill modify screen finding and saving a six-line bill, beside
// the bare statements each runs. It saves bills again, on a copy of DIR.
#include "billing/bill_edit.h"
#include "billing/bill_modify.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>

#include "bench_timing.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

int g_runs = 15;


void report(const QString &name, double action, double bare, const QString &note = {})
{
    bench::report(name, action, bare, note, 44);
}

void bare(const QString &sql, const QVariantList &binds = {}) { bench::countRows(sql, binds); }

// The bill's own rows and collections, as the look-up reads them.
void bareBill(qint64 billNo)
{
    bare("SELECT * FROM SALES WHERE BILL_NO = ? ORDER BY SL", {billNo});
    bare("SELECT SUM(DUES_RECE) FROM RECEIVE WHERE DREC_NO = ?", {billNo});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!bench::openAppFolder(argc, argv, "bench_bill_edit", &g_runs, bench::Folder::Copy))
        return 2;
    pv().CUR_USER_NAME = "ADMIN";
    pv().CUR_USER_TYPE = "SADM";
    settings().D_EDFM = 1;

    const auto sample = readBack::rows(db::File::Data, "SELECT BILL_NO, DREF, BILL_DT, DUHID FROM SALES WHERE BILL_NO = "
                                                 "(SELECT MAX(BILL_NO) / 2 FROM SALES)");
    const qint64 billNo = sample.empty() ? 1 : sample[0][0].toLongLong();
    const QString ref = sample.empty() ? "1" : db::text(sample[0][1]).trimmed();
    const QDate date = sample.empty() ? QDate::currentDate() : db::fromIsoDate(db::text(sample[0][2]));
    const QString day = date.toString("dd/MM/yyyy");
    const QString uhid = sample.empty() ? "0" : db::text(sample[0][3]).trimmed();
    const qint64 refNo = ref.toLongLong();

    // Each action and its bare statements by turns, so that both meet the same
    // load and disk flushes.
    auto timed = [](const QString &name, const std::function<void()> &action, const std::function<void()> &bareWork) {
        const bench::Pair pair = bench::byTurns(action, bareWork, g_runs);
        report(name, pair.action, pair.bare);
    };
    auto bareByReference = [&] {
        bare("SELECT BILL_NO FROM SALES WHERE BILL_DT = ? AND CAST(DREF AS INTEGER) = ? ORDER BY BILL_NO DESC LIMIT 1",
             {db::isoDate(date), refNo});
        bareBill(billNo);
    };
    auto bareByUhid = [&] {
        bare("SELECT BILL_NO FROM SALES WHERE TRIM(DUHID) = ? ORDER BY BILL_DT DESC, BILL_NO DESC LIMIT 1", {uhid});
        bareBill(billNo);
    };
    timed("bill edit: load by reference and date", [&] { billing::BILL_LOAD(ref, day, 1); }, bareByReference);
    timed("bill edit: load by reference alone", [&] { billing::BILL_LOAD(ref, day, 0); },
          [&] {
              bare("SELECT BILL_NO FROM SALES WHERE CAST(DREF AS INTEGER) + 0 = ? "
                   "ORDER BY BILL_DT DESC, BILL_NO DESC LIMIT 1",
                   {refNo});
              bareBill(billNo);
          });
    timed("bill edit: load by UHID", [&] { billing::BILL_LOAD_UHID(uhid); }, bareByUhid);

    // What the operator waits for: the screen finding and showing the bill.
    auto *screen = screens().show<FRMBILLed>();
    QCoreApplication::processEvents();
    settings().D_REF_DT = 1;
    timed("bill edit screen: bill shown by reference",
          [&] {
              screen->showBill(billing::BILL_LOAD(ref, day, 1), false);
              QCoreApplication::processEvents();
          },
          bareByReference);
    timed("bill edit screen: bill shown by UHID",
          [&] {
              screen->showBill(billing::BILL_LOAD_UHID(uhid), true);
              QCoreApplication::processEvents();
          },
          bareByUhid);
    screen->closeScreen();
    QCoreApplication::processEvents();

    // Bill modify: a bill of six lines found by date and reference and saved
    // again in place.
    const auto six = readBack::rows(db::File::Data, "SELECT BILL_NO, DREF, BILL_DT FROM SALES WHERE BILL_NO IN "
                                              "(SELECT BILL_NO FROM SALES GROUP BY BILL_NO HAVING COUNT(*) = 6 LIMIT 1)");
    const qint64 sixNo = six.empty() ? billNo : six[0][0].toLongLong();
    const QString sixRef = six.empty() ? ref : db::text(six[0][1]).trimmed();
    const QDate sixDate = six.empty() ? date : db::fromIsoDate(db::text(six[0][2]));
    auto *modify = screens().show<FRMBILLE>();
    QCoreApplication::processEvents();
    modify->TXTRDT->setDate(sixDate);
    modify->TXTREF->setText(sixRef);
    auto bareLookUp = [&] {
        bare("SELECT BILL_NO FROM SALES WHERE BILL_DT = ? AND CAST(DREF AS INTEGER) = ? ORDER BY BILL_NO DESC LIMIT 1",
             {db::isoDate(sixDate), sixRef.toLongLong()});
        bareBill(sixNo);
    };
    timed("bill modify: bill found and shown",
          [&] {
              modify->lookUp();
              QCoreApplication::processEvents();
          },
          bareLookUp);

    modify->SUNCAL();
    modify->fillDraft();
    const billing::LoadedBill loaded = modify->loaded;
    // The bare save writes back the rows the screen's save writes.
    db::exec(db::File::Data, "CREATE TEMP TABLE bench_sales AS SELECT * FROM SALES WHERE BILL_NO = ?", {sixNo});
    db::exec(db::File::Data, "CREATE TEMP TABLE bench_dsale AS SELECT * FROM DSALE WHERE BILL_NO = ?", {sixNo});
    auto bareSave = [&] {
        db::Transaction t(db::File::Data);
        bare("DELETE FROM SALES WHERE BILL_NO = ? AND DREF = ?", {sixNo, loaded.DREF});
        bare("DELETE FROM DSALE WHERE BILL_NO = ? AND DREF = ?", {sixNo, loaded.DREF});
        bare("INSERT INTO SALES SELECT * FROM bench_sales");
        bare("INSERT INTO DSALE SELECT * FROM bench_dsale");
        t.commit();
    };
    timed("bill modify: six-line bill saved",
          [&] {
              billing::BillDraft d = modify->draft;
              billing::replaceBill(d, loaded);
          },
          bareSave);

    // The whole wait: the bill found and shown, then saved again as shown.
    timed("bill modify: found, shown and saved",
          [&] {
              modify->lookUp();
              QCoreApplication::processEvents();
              modify->SUNCAL();
              modify->fillDraft();
              billing::BillDraft d = modify->draft;
              billing::replaceBill(d, modify->loaded);
          },
          [&] {
              bareLookUp();
              bareSave();
          });
    modify->closeScreen();
    QCoreApplication::processEvents();

    setDialogResponder(nullptr);
    return 0;
}
