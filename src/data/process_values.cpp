/*
 * Holds values passed between screens in one shared ProcessValues reached through pv(). A
 * hand-over names the visit a screen should open. Either it is a plain visit (reference and bill
 * day), or a report-list row, which also sets FROM_RPT_LIST and its day in PICK_KEY2.
 */
#include "data/process_values.h"

QString &ProcessValues::noteLine(int n)
{
    QString *lines[] = {&NOTE_LINE1, &NOTE_LINE2, &NOTE_LINE3, &NOTE_LINE4, &NOTE_LINE5,
                        &NOTE_LINE6, &NOTE_LINE7, &NOTE_LINE8, &NOTE_LINE9, &NOTE_LINE10};
    // Shared by every out-of-range call and cleared each time, so anything written through it is
    // lost.
    static QString outOfRange;
    if (n < 1 || n > 10) {
        outOfRange.clear();
        return outOfRange;
    }
    return *lines[n - 1];
}

void ProcessValues::handOverVisit(const QString &refNo, const QDate &billDay)
{
    // PICK_KEY2 is the list row's day only while the list's hand-over stands.
    PICK_REF_NO = refNo;
    PICK_REF_DT = billDay;
    FROM_RPT_LIST = false;
}

void ProcessValues::handOverReportRow(const QString &refNo, const QString &rowDay)
{
    // A report row hands over a null bill day.
    restoreHandOver({refNo, QDate(), true, rowDay});
}

ProcessValues::HandOver ProcessValues::handOver() const
{
    return {PICK_REF_NO, PICK_REF_DT, FROM_RPT_LIST, FROM_RPT_LIST ? PICK_KEY2 : QString()};
}

void ProcessValues::restoreHandOver(const HandOver &h)
{
    handOverVisit(h.refNo, h.billDay);
    if (h.fromReportList) {
        FROM_RPT_LIST = true;
        PICK_KEY2 = h.rowDay;
    }
}

ProcessValues::HandOver ProcessValues::takeHandOver()
{
    const HandOver h = handOver();
    // Only a report-list hand-over is cleared; a plain visit's stays for later reads.
    if (h.fromReportList)
        handOverVisit(QString(), QDate());
    return h;
}

ProcessValues &pv()
{
    static ProcessValues values;
    return values;
}

// Assigning into the same object keeps references from pv() valid.
void resetProcessValues() { pv() = ProcessValues{}; }
