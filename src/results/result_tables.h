#pragma once
// Table access of result entry: the working rows TEMP_DT (print database),
// the saved results PER_DT and their notes DNOTE_PER (data database), and the
// word lists MWI. Every change of several rows is one transaction.
#include "layouts/report.h"
#include "results/result_save.h"
#include "results/visit_bill.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace results {

// Column names in table order.
const QStringList &TEMP_DT_COLUMNS();     // 40
const QStringList &PER_DT_COLUMNS();      // 32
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
    // The visit's saved result lines: as the grid showed them at the load
    // (the rows a save of that grid writes) and as stored then (PER_DT's
    // rows); after a save both are what it stored. A save lays the grid's
    // lines over what is stored now.
    std::vector<QVariantList> linesShown;
    std::vector<QVariantList> linesStored;
    // The header boxes every saved row carries, as the screen showed them at
    // the load (a saved row, its line blank); as stored then: the first of
    // linesStored. After a save, as the screen shows them.
    QVariantList headerShown;
    // Its ten note lines the same way: as the screen showed them at the load
    // and as DNOTE_PER stored them then (none: no row, the test's own notes
    // shown); after a save both are what it stored.
    QStringList notesShown;
    std::optional<QStringList> notesStored;
    // The bill line (its identity on the bill) each grid row was loaded for:
    // [row - 1]; 0 (or past the end): none.
    std::vector<qint64> lineIds;
    // The header boxes the load took from the bill, by their place in a
    // saved row (name, title, age, unit and sex, doctor, investigation,
    // card), as the bill gave them: what a correction of the bill changes.
    std::map<int, QString> billBoxes;
    // The boxes every print writes (`writtenAtPrint`) as the program itself
    // last put them there (the load, a print's ticked tests, a preview's
    // clearing, a save, a reload): one holding another text was typed here.
    std::map<int, QString> printBoxesPut;
    bool loaded() const { return refNo > 0 && billNo > 0 && billDate.isValid(); }
};

// A saved result line (a PER_DT row, 32 values) is found in its visit by
// one identity: its test code, its line number and the bill line it is of
// (LINE_ID: a test billed on two lines has a line on each), never by its
// place among the rows present; a heading row is never a line, whatever code
// it carries. What a counter changes of a line is its value, its method and
// its out-of-range mark. A line missing is one not saved (no value).
struct ResultLineKey {
    QString testCode;   // TS_CODE, letter case aside
    double tCode = 0;   // T_CODE
    qint64 lineId = 0;  // LINE_ID: the bill line
    int sl = 0;         // its row on the grid of the screen that saved it
    bool sameLine(const ResultLineKey &o) const
    {
        return testCode == o.testCode && tCode == o.tCode && lineId == o.lineId;
    }
};
// The key of a saved row (or of a row a save writes).
ResultLineKey resultLineKey(const QVariantList &row);
// A bill line of the visit as a print takes it (an entry of the print
// choice): its test code and its identity on the bill (SALES.LINE_ID, or its
// SL where none is stored; the line the grid rows it brings were loaded
// for). Which rows a print copies and checks and which bill lines it marks
// is answered by `ofPrintLine` alone: a row or bill line is of it when it
// carries its test code and that bill line. So a test billed on two lines
// is two lines, each printed and marked only when ticked, and a group's line
// takes only the rows it brings, not those of its test billed alone.
struct PrintLine {
    QString code;
    qint64 lineId = 0;
    bool operator==(const PrintLine &) const = default;
};
bool ofPrintLine(const PrintLine &line, const QString &rowCode, qint64 rowLineId);
// A result line of the visit on the result grid: its identity and its row.
struct VisitLine {
    ResultLineKey key;   // its `sl`: the grid row
};
// The result lines a grid holds (rows up to "END" that carry a test code and
// a bill line), in row order.
std::vector<VisitLine> visitLinesOf(const std::vector<GridLine> &grid);
// The grid row of a line (0: the grid has none).
int rowOfLine(const std::vector<VisitLine> &lines, const ResultLineKey &key);
// Saved rows without a bill line (saved before rows kept it) take the line
// of their test code and line number that `lines` shows at the grid row they
// were saved from, else the first such line no other row stands for (by
// their order); rows that keep their line come first. A row no line takes
// keeps none.
void giveRowsTheirLines(std::vector<QVariantList> &rows, const std::vector<VisitLine> &lines);
// How the grid's lines lie over the visit's lines stored now: a line left as
// read keeps what is stored (another counter's value, or its clearing); a
// line changed only here is the grid's; one both changed (to different
// values) refuses the save, `message` naming it and what is stored now (the
// lines left as read are still taken over, for the screen to show).
struct ResultLinesLaid {
    std::vector<QVariantList> rows;   // what the save stores, in line order
    // The header boxes as laid over those stored now (a saved row; the
    // boxes both changed as the screen holds them); empty: not laid.
    QVariantList header;
    // Lines kept as stored that the grid does not show: their key and the
    // stored row (none: the line is not saved, its value cleared there).
    std::vector<std::pair<ResultLineKey, std::optional<QVariantList>>> takenOver;
    QString message;                  // a refusal (empty: none): nothing is stored
    std::vector<QVariantList> storedNow;   // the lines as stored now, laid over
    // The ten note lines the same way: what the screen shows after the save
    // (or its refusal: the refused lines as typed, the others as stored now)
    // and DNOTE_PER's lines as stored now (none: no row).
    QStringList notes;
    std::optional<QStringList> notesStoredNow;
};
// The header boxes (`headerShown` as the screen showed them, `headerMine` as
// it holds them; none given: not laid) go through the same rule, box by box,
// and every row stored carries them as laid.
ResultLinesLaid layResultLinesOverStored(const std::vector<QVariantList> &shown,
                                         const std::vector<QVariantList> &storedAsRead,
                                         const std::vector<QVariantList> &mine,
                                         const std::vector<QVariantList> &stored,
                                         const QVariantList &headerShown = {}, const QVariantList &headerMine = {},
                                         const std::vector<int> *printBoxesTyped = nullptr);
// The places in a saved row of the header boxes laid over, and what the
// operator calls each. Those every print writes itself (the investigation:
// the tests it ticked) are never another counter's change on a page, and a
// save compares them only where typed here (`printBoxesTyped`; none given:
// each compared as any box); one not typed is written as the screen holds it.
std::vector<int> savedHeaderPlaces();
QString savedHeaderCaption(int at);
bool writtenAtPrint(int at);
// The lines of `mine` (rows a save writes) not as in `shown`: those the
// operator changed, a line gone from `mine` among them.
std::vector<ResultLineKey> changedResultLines(const std::vector<QVariantList> &shown,
                                              const std::vector<QVariantList> &mine);
// `rows` with the lines of `keys` as `earlier` holds them (none there: left
// out): a reload keeps what the screen read of the lines it keeps as typed.
std::vector<QVariantList> withLinesOf(const std::vector<QVariantList> &rows, const std::vector<QVariantList> &earlier,
                                      const std::vector<ResultLineKey> &keys);
// The visit's saved rows (reference and bill) as stored now, in row order.
bool readSavedRows(qint64 refNo, qint64 billNo, std::vector<QVariantList> *rows, QString *error);
// Its ten note lines (DNOTE_PER) as stored now; none when no row is stored.
bool readSavedNotes(qint64 refNo, qint64 billNo, std::optional<QStringList> *notes, QString *error);
// What of a visit's saved results `paged` (rows as stored when a page was
// made) reads otherwise in `now`, as the operator calls it: each result line
// of the bill lines `onPage` whose value, method or mark changed (a line
// added or gone among them) and each header box the rows carry but those
// every print writes (a page prints its own ticked tests there).
QStringList resultsChangedSince(const std::vector<QVariantList> &paged, const std::vector<QVariantList> &now,
                                const std::vector<PrintLine> &onPage);
// A save's result lines over those another counter stored since the load:
// `shown` and `storedAsRead` as the visit holds them (linesShown,
// linesStored). The save then stores the lines laid over what is stored
// now, and `laid` gets them (its rows what is stored after the save); with
// a `laid.message` nothing is written.
struct ResultLinesRead {
    const std::vector<QVariantList> *shown = nullptr;
    const std::vector<QVariantList> *storedAsRead = nullptr;
    ResultLinesLaid *laid = nullptr;
    // The note lines (DNT1..DNT10) as the visit holds them (notesShown,
    // notesStored); none: the notes row is written as given.
    const QStringList *notesShown = nullptr;
    const std::optional<QStringList> *notesStoredAsRead = nullptr;
    // The header boxes as the visit holds them (headerShown) and as the
    // screen holds them now; none: each row written as given.
    const QVariantList *headerShown = nullptr;
    const QVariantList *headerMine = nullptr;
    // Of the boxes every print writes, those typed here (none: each as any box).
    const std::vector<int> *printBoxesTyped = nullptr;
    // The visit's result lines on the screen: rows stored now that do not
    // carry their line take it by them (giveRowsTheirLines).
    const std::vector<VisitLine> *lines = nullptr;
};
// The ten note lines laid over DNOTE_PER's as stored now (none: no row): a
// line left as read keeps what is stored, one changed only here is `mine`'s,
// one both changed is named in `message`
// (empty: none). Lines compared trimmed.
QStringList layNoteLinesOverStored(const QStringList &shown, const std::optional<QStringList> &storedAsRead,
                                   const QStringList &mine, const std::optional<QStringList> &stored,
                                   QString *message);

// Replaces the saved results of the visit (reference number and bill number):
// its PER_DT and DNOTE_PER rows are deleted and `perRows` (32 values each) and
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
                         const BillAsShown &shown = {}, const ResultLinesRead &read = {});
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
// The list editor's save: its lines (line i loaded from `asRead` row i,
// lines past them new; none: a blank line) laid over the list as it stands
// now, as the list editors merge rows: a word another counter added,
// changed or removed meanwhile stays so; a line changed here that another
// counter changed or removed refuses the save, `error` naming it and what is
// stored now, nothing written. All or nothing; true when stored.
using WordLine = std::optional<std::pair<QString, QString>>;
bool saveWordList(const QString &desc, const std::vector<std::pair<QString, QString>> &asRead,
                  const std::vector<WordLine> &lines, QString *error);

} // namespace results
