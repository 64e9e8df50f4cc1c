/*
 * Deletes the records of a date range in one transaction on the data file and drives this from the
 * DELETE RECORDS screen. purgeRecords checks the dates, counts the range's bills across SALES and
 * DSALE, and deletes dependent rows before the bill tables. It commits only when every step has
 * succeeded and rolls back otherwise. FRMDELREC takes the two dates and asks for confirmation,
 * stores the shown dates in the process values, and runs purgeRecords aside under a progress
 * window. It then tells the count, the cancel or the error.
 */
#include "dues/record_purge.h"

#include "common/dialogs.h"
#include "common/progress.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"

#include <QKeyEvent>
#include <QLabel>

namespace dues {

PurgeResult purgeRecords(const QDate &from, const QDate &to)
{
    PurgeResult r;
    // An invalid date or a reversed range fails before any database work.
    if (!from.isValid() || !to.isValid() || from > to) {
        r.error = DATE_NOT_CORRECT_MESSAGE;
        return r;
    }
    const QVariantList range{db::isoDate(from), db::isoDate(to)};
    // The bills of the range, by either of their tables.
    const QString bills = QStringLiteral("SELECT BILL_NO FROM SALES WHERE BILL_DT BETWEEN ? AND ? "
                                         "UNION SELECT BILL_NO FROM DSALE WHERE BILL_DT BETWEEN ? AND ?");
    // The bill subquery binds the range once for SALES and once for DSALE, so each statement that
    // embeds it takes the dates twice.
    const QVariantList twice = range + range;
    QString err;
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        r.error = t.error();
        return r;
    }
    // The count is taken inside the transaction before anything is deleted; UNION counts a number
    // present in both tables once.
    const QVariant n = db::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM (") + bills + ")", twice, &err);
    bool ok = err.isEmpty();
    // The table list lets optional tables be deleted only where they exist; a failed read makes
    // every later step skip.
    const QStringList tables = ok ? db::tableNames(db::File::Data, &err).value_or(QStringList()) : QStringList();
    ok = ok && err.isEmpty();
    auto has = [&tables](const char *name) { return tables.contains(QLatin1String(name), Qt::CaseInsensitive); };
    // Every delete that selects through the bill subquery, including RECEIVE's, runs while SALES
    // and DSALE still hold the range's numbers; the && chain stops at the first failure and then
    // skips the commit.
    for (const char *results : {"PER_DT", "DNOTE_PER"}) {
        if (ok && has(results))
            ok = db::exec(db::File::Data,
                          QStringLiteral("DELETE FROM %1 WHERE BILL_NO IN (").arg(QLatin1String(results)) + bills + ")",
                          twice, &err);
    }
    // Descriptive reports carry the visit's date, not its bill number: those
    // dated in the range go, as the data clear takes them. Histopathology
    // reports stay: only the next save of their reference replaces them.
    if (ok && has("PERG_DT"))
        ok = db::exec(db::File::Data, "DELETE FROM PERG_DT WHERE REC_DT BETWEEN ? AND ?", range, &err);
    // Collections carry their bill's date: those of a bill deleted earlier go too.
    ok = ok
         && db::exec(db::File::Data,
                     QStringLiteral("DELETE FROM RECEIVE WHERE BL_DT BETWEEN ? AND ? OR DREC_NO IN (") + bills + ")",
                     range + twice, &err)
         && db::exec(db::File::Data, "DELETE FROM DUES_REC WHERE BILL_DT BETWEEN ? AND ?", range, &err)
         && db::exec(db::File::Data, "DELETE FROM SALES WHERE BILL_DT BETWEEN ? AND ?", range, &err)
         && db::exec(db::File::Data, "DELETE FROM DSALE WHERE BILL_DT BETWEEN ? AND ?", range, &err)
         && t.commit(&err);
    // Any failed step, the commit included, rolls the whole transaction back, so nothing is
    // deleted and only the error is returned.
    if (!ok) {
        t.rollback();
        r.error = err;
        return r;
    }
    r.ok = true;
    // The count taken before the deletes.
    r.bills = n.toInt();
    return r;
}

QString purgeQuestion(const QDate &from, const QDate &to)
{
    // Both dates are shown in the display form used on the screens.
    return QStringLiteral("DELETE THE BILLS FROM %1 TO %2 WITH THEIR SAVED RESULTS, REPORT NOTES AND COLLECTIONS OF "
                          "DUES, AND THE SAVED DESCRIPTIVE REPORTS OF THOSE DATES? THE HISTOPATHOLOGY REPORTS ARE KEPT")
        .arg(db::showDate(from), db::showDate(to));
}

} // namespace dues

// Lays the screen out in twips and filters key presses on both date boxes so that Enter and Escape
// go through eventFilter.
FRMDELREC::FRMDELREC()
{
    setObjectName(QStringLiteral("FRMDELREC"));
    setWindowTitle(QStringLiteral("DELETE RECORDS"));
    placeTwips(this, 2000, 2000, 7000, 3000);
    setBackground(this, SCREEN_BACKGROUND);
    placed<QLabel>(this, "Label1", 240, 400, 1500, 300, QStringLiteral("FROM DATE"));
    TXTDT1 = placed<MaskedDateBox>(this, "TXTDT1", 1800, 360, 1575, 405);
    placed<QLabel>(this, "Label2", 3600, 400, 1000, 300, QStringLiteral("TO DATE"));
    TXTDT2 = placed<MaskedDateBox>(this, "TXTDT2", 4680, 360, 1575, 405);
    Command1 = placed<QPushButton>(this, "Command1", 1800, 1400, 1575, 495, QStringLiteral("DELETE"));
    Command2 = placed<QPushButton>(this, "Command2", 3600, 1400, 1575, 495, QStringLiteral("QUIT"));
    setTabOrder(TXTDT1, TXTDT2);
    setTabOrder(TXTDT2, Command1);
    setTabOrder(Command1, Command2);
    for (QWidget *w : std::initializer_list<QWidget *>{TXTDT1, TXTDT2})
        w->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &FRMDELREC::deleteRecords);
    connect(Command2, &QPushButton::clicked, this, [this] { closeScreen(); });
    enableFocusTint(this);
}

void FRMDELREC::formLoad()
{
    // Both dates start at today, which makes the default range a single day.
    TXTDT1->setDate(QDate::currentDate());
    TXTDT2->setDate(QDate::currentDate());
    TXTDT1->setFocus();
}

void FRMDELREC::deleteRecords()
{
    // Returns without acting when takeDateRange gives no range.
    const auto range = takeDateRange(TXTDT1, TXTDT2);
    if (!range)
        return;
    const QDate from = range->from, to = range->to;
    // Nothing is deleted unless the operator answers yes.
    if (!askDefaultNo(dues::purgeQuestion(from, to)))
        return;
    // The shown dates are stored in the process values before the delete, whatever its outcome.
    pv().RPT_FROM_DT = db::showDate(from);
    pv().RPT_TO_DT = db::showDate(to);
    // A month of ten years takes seconds: the deletes run aside while the
    // windows paint; CANCEL stops them before the commit, and nothing goes.
    dues::PurgeResult r;
    bool whole = true;
    {
        ProgressRun run(QStringLiteral("DELETING THE RECORDS"), this);
        whole = dbWorkAside(run, [&r, from, to] { r = dues::purgeRecords(from, to); });
    }
    // Success is checked first. A run stopped before it finished is then told as a cancel, since
    // the commit never ran; any other failure is told with its reason.
    if (r.ok) {
        msg(QStringLiteral("%1 BILLS DELETED").arg(r.bills));
        return;
    }
    if (!whole) {
        msg(dues::PURGE_CANCELLED);
        return;
    }
    msg(QStringLiteral("RECORDS ARE NOT DELETED. ") + db::errorMessage(r.error));
}

bool FRMDELREC::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Enter moves from the first date to the second, and from the second to DELETE; Escape
        // closes the screen; every other event goes on to Screen's filter.
        if (isEnterKey(k->key())) {
            if (obj == TXTDT1)
                TXTDT2->setFocus();
            else
                Command1->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            closeScreen();
            return true;
        }
    }
    return Screen::eventFilter(obj, e);
}
