#pragma once
// The reads behind one visit load: the bill lines, the catalogue, the saved
// results and notes. Each read binds its values; each catalogue read is made
// once per load. The first failed read stops the load (failed() and error()).
#include "results/result_tables.h"
#include "results/visitload/visit_load.h"

#include <QHash>
#include <QVariant>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace visitload::detail {

// The columns each read takes: bill lines, catalogue lines, notes.
extern const QString SALES_COLUMNS;
extern const QString TSDT_COLUMNS;
extern const QString NOTE_COLUMNS;

// Text of a stored value: Null gives the empty text, a whole number its digits.
QString cellText(const QVariant &v);
// A stored whole number (rounded, a half to even); none for Null or no number.
std::optional<qint64> wholeNumber(const QVariant &v);
// A stored number; none for Null or no number.
std::optional<double> storedNumber(const QVariant &v);

// One SALES line of the visit.
struct BillLine {
    QVariant ITEM, RPT_REM, TS_CODE, TS_TYPE, T_CODE, GS_CODE, DLINE, TEST_GROUP_CODE;
    QVariant DUE_AMT, D_QR_IMG, BILL_DT, TIME, S_NAME, WT_NAME, AGE, SEX, DR_NAME, DINV, DUHID, DMBN,
        BILL_NO, D_SALES_PER, DREF;
    QVariant LINE_ID;   // the line's identity on the bill (its SL where none is stored)
};

// One TSDT result line.
struct CatalogueRow {
    QVariant TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE, TS_CODE, TEST_GROUP_CODE,
        T_CODE, TS_TYPE, DMETHOD, RPT_NM, GS_CODE;
};

// What a saved result line puts back.
struct SavedLine {
    QVariant TEST_V, DMETHOD, D_BL_YN;
};
// What the first saved row of a test puts back into the header.
struct SavedHeader {
    QVariant SPECI, S_NAME, AGE, L_AGE;
};

// A test master row: found, and its print value (Null: none).
struct PrintValue {
    bool found = false;
    std::optional<QString> PV;
};

class Reader {
public:
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The visit's lines, in TEST_GROUP_CODE, T_CODE order.
    std::vector<BillLine> linesByReference(const QString &ref, const QDate &day);
    std::vector<BillLine> linesByCard(const QString &card);

    // TSDT rows of a test code, and of a test name, in T_CODE order.
    const std::vector<CatalogueRow> &rowsOfCode(const QString &code);
    const std::vector<CatalogueRow> &rowsOfName(const QString &name);
    PrintValue printValue(const QString &testName);
    // DNOTE of a test code; none when the test has no default notes.
    std::optional<NoteLines> defaultNotes(const QString &code);
    // The identity of bill `billNo` (its DSALE row id); 0 when it has no
    // DSALE row.
    qint64 billIdentity(qint64 billNo);
    // DNOTE_PER of a bill; none when none were saved.
    std::optional<NoteLines> savedNotes(qint64 billNo);

    // Every saved row of the visit (PER_DT by reference number and date,
    // of its own bill only: rows another bill left under the reference are
    // not its), read once; the header by test code.
    void readSavedResults(std::optional<qint64> refNo, const QDate &day, qint64 billNo);
    const SavedHeader *savedHeader(const QString &testCode) const;
    // Every PER_DT row of the visit's reference and bill, whatever its date,
    // as that one read found them (columns as PER_DT_COLUMNS): what a save
    // of the visit lays its lines over. Rows saved before rows kept their
    // bill line take it from `lines` (results::giveRowsTheirLines).
    const std::vector<QVariantList> &savedRows() const { return m_savedRows; }
    void giveSavedRowsTheirLines(const std::vector<results::VisitLine> &lines);
    // The saved line of the visit's date with that identity; none: not saved.
    std::optional<SavedLine> savedLine(const results::ResultLineKey &key) const;

private:
    std::vector<QVariantList> select(const QString &sql, const QVariantList &binds);
    std::vector<BillLine> billLines(const QString &sql, const QVariantList &binds);
    std::vector<CatalogueRow> catalogueRows(const QString &sql, const QVariantList &binds);

    QString m_error;
    QHash<QString, std::vector<CatalogueRow>> m_byCode;
    QHash<QString, std::vector<CatalogueRow>> m_byName;
    QHash<QString, PrintValue> m_printValues;
    QHash<QString, std::optional<NoteLines>> m_defaultNotes;
    QHash<QString, SavedHeader> m_savedHeaders;
    std::vector<QVariantList> m_savedRows;
    QString m_day;   // the visit's date, as stored
    // The visit date's saved lines by identity: their place in m_savedRows.
    std::map<std::tuple<QString, double, qint64>, size_t> m_savedLines;
};

} // namespace visitload::detail
