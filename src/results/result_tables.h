#pragma once
// Table access of result entry: the working rows TEMP_DT (print database),
// the saved results PER_DT and their notes DNOTE_PER (data database), and the
// word lists MWI. Every change of several rows is one transaction.
#include "layouts/report.h"
#include "results/visit_bill.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace results {

// Column names in table order.
const QStringList &TEMP_DT_COLUMNS();     // 40
const QStringList &PER_DT_COLUMNS();      // 31
const QStringList &DNOTE_PER_COLUMNS();   // 12

// The print database is set, opens and holds the working table.
bool printTablesReady(QString *why);

// Empties TEMP_DT and writes `rows` (columns as TEMP_DT_COLUMNS), then marks
// D_BL_YN 1 on the heading rows ("Y" and "SP", letter case aside) when
// `markHeadings`; the kept rows get the same mark. All or nothing.
bool writeWorkingRows(rpt::RowSet &rows, bool markHeadings, QString *error);

// Each TMGP group's print name and order into TEMP_DT and into the kept rows
// of that group. All or nothing.
bool applyGroupPrintNames(rpt::RowSet &rows, QString *error);

// The visit on the result screen, as its load found it. The saves and the
// print use these values, never the text of the boxes; NEXT ends the visit.
struct LoadedVisit {
    qint64 refNo = 0;
    qint64 billNo = 0;
    QDate billDate;
    qint64 billId = 0;      // the bill's identity (its DSALE row id); 0: not known
    QString card;           // card / UHID text
    qint64 dues = 0;        // T_DUE_AMT_BL
    QString CTM;            // billing time of the visit
    QString refText;        // the reference as the bill stores it
    // The bill's header and test lines as the load took them: a save or a
    // print asks the bill as it stands against them.
    BillAsShown shown;
    bool loaded() const { return refNo > 0 && billNo > 0 && billDate.isValid(); }
};

// Replaces the saved results of the visit (reference number and bill number):
// its PER_DT and DNOTE_PER rows are deleted and `perRows` (31 values each) and
// the notes row (12 values; none when empty) inserted. All or nothing. With
// `billDay`, the visit's bill must still stand under that number, reference
// and day (and, with `billId`, be that bill; else VISIT_MOVED, nothing
// saved): results saved under a reference the bill gave up meanwhile, or
// under the number and reference a deleted bill left to the next patient's,
// would be nobody's or another patient's. With a `shown` bill, its header and
// test lines must be as the load took them (else the bill-changed message,
// nothing saved).
bool replaceSavedResults(qint64 refNo, qint64 billNo, const std::vector<QVariantList> &perRows,
                         const QVariantList &notesRow, QString *error,
                         const std::optional<QDate> &billDay = std::nullopt, qint64 billId = 0,
                         const BillAsShown &shown = {});
// Whether bill `billNo` still stands under reference `refNo` (as a number) on
// `billDay`, as the visit was loaded; with `billId` (the identity the load
// read), also that it is the same bill, not one billed since under the
// number and reference of a bill deleted meanwhile. Read inside the
// caller's write transaction. False with `error` set when the read failed.
bool visitBillStands(qint64 billNo, qint64 refNo, const QDate &billDay, QString *error, qint64 billId = 0);
// What a screen holding a visit tells when the visit's bill no longer stands
// as loaded, in the words of the act refused: a save stores nothing, a print
// prints nothing, and a report that went out before the bill was seen moved
// marks no bill line; a message or link sends nothing.
enum class VisitAct { Save, Print, MarkPrinted, Send };
inline QString visitMovedMessage(VisitAct act)
{
    QString told = QStringLiteral("THE BILL OF THIS VISIT WAS CHANGED ON ANOTHER COUNTER (ITS REF NO, BILL NO OR DATE) "
                                  "OR DELETED: ");
    switch (act) {
    case VisitAct::Save:
        told += QStringLiteral("NOTHING IS SAVED");
        break;
    case VisitAct::Print:
        told += QStringLiteral("NOTHING IS PRINTED");
        break;
    case VisitAct::MarkPrinted:
        told += QStringLiteral("NO BILL LINE IS MARKED PRINTED");
        break;
    case VisitAct::Send:
        told += QStringLiteral("NOTHING IS SENT");
        break;
    }
    return told + QStringLiteral(". LOAD THE VISIT AGAIN");
}
inline const QString VISIT_MOVED = visitMovedMessage(VisitAct::Save);

// ---- word lists
// The words of a list in word order (rows without a word left out).
QStringList wordList(const QString &desc, QString *error);
// (DESC, D_VALUE) of every row of a list, in word order.
std::vector<std::pair<QString, QString>> wordRows(const QString &desc, QString *error);
// Stores the word unless the list holds it already.
bool addWord(const QString &desc, const QString &word, QString *error);
// Deletes the list and stores `rows` (each row under its own DESC). All or nothing.
bool replaceWordList(const QString &desc, const std::vector<std::pair<QString, QString>> &rows,
                     QString *error);

} // namespace results
