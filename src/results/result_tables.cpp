#include "results/result_tables.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/db.h"
#include "results/visitload/visit_reader.h"
#include "settings/list_grid.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QHash>
#include <algorithm>

namespace results {

namespace {

QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(',');
}

QVariantList toBinds(const std::vector<QVariant> &values)
{
    QVariantList out;
    for (const QVariant &v : values)
        out << v;
    return out;
}

bool isHeadingCode(const QString &code)
{
    return code.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0
        || code.compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0;
}

// PER_DT's places of what finds a line and what a counter changes of it.
enum PerAt { AT_DESCRIPTION = 6, AT_TEST_V = 7, AT_SL = 8, AT_T_CODE = 16, AT_TS_CODE = 19, AT_DMETHOD = 28,
             AT_D_BL_YN = 30 };

QString storedText(const QVariant &v) { return visitload::detail::cellText(v).trimmed(); }

// Each row as a line of its visit: its key and what is compared.
std::vector<KeyedLine> resultLines(const std::vector<QVariantList> &rows, std::vector<ResultLineKey> *keys = nullptr)
{
    std::vector<KeyedLine> out;
    QHash<QString, int> seen;
    for (const QVariantList &r : rows) {
        ResultLineKey k;
        k.testCode = storedText(r.value(AT_TS_CODE)).toUpper();
        k.tCode = num::Val(storedText(r.value(AT_T_CODE)));
        const QString base = k.testCode + QLatin1Char('|') + QString::number(k.tCode, 'g', 15);
        k.nth = seen[base]++;
        const QString value = storedText(r.value(AT_TEST_V));
        const QString mark = num::Val(storedText(r.value(AT_D_BL_YN))) == 1 ? QStringLiteral("1") : QStringLiteral("0");
        out.push_back({base + QLatin1Char('#') + QString::number(k.nth), storedText(r.value(AT_DESCRIPTION)),
                       QStringList{value, storedText(r.value(AT_DMETHOD)), mark}, value});
        if (keys)
            keys->push_back(k);
    }
    return out;
}

} // namespace

ResultLinesLaid layResultLinesOverStored(const std::vector<QVariantList> &shown,
                                         const std::vector<QVariantList> &storedAsRead,
                                         const std::vector<QVariantList> &mine,
                                         const std::vector<QVariantList> &stored)
{
    ResultLinesLaid out;
    std::vector<ResultLineKey> mineKeys, storedKeys;
    const std::vector<KeyedLine> mineLines = resultLines(mine, &mineKeys);
    const std::vector<KeyedLine> storedLines = resultLines(stored, &storedKeys);
    const LinedUp lined = lineUpByKey(resultLines(shown), resultLines(storedAsRead), mineLines, storedLines);
    const LaidOver laid = layOverStored(lined.values);
    out.message = laid.message;
    out.storedNow = stored;
    auto indexOf = [](const std::vector<KeyedLine> &lines, const QString &key) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].key == key)
                return int(i);
        return -1;
    };
    for (int i = 0; i < lined.keys.size(); ++i) {
        const int m = indexOf(mineLines, lined.keys[i]);
        const int n = indexOf(storedLines, lined.keys[i]);
        const QVariant &kept = laid.values[size_t(i)];
        const bool mineKept = m >= 0 ? kept == mineLines[size_t(m)].content : !kept.isValid();
        if (mineKept) {
            if (m >= 0)
                out.rows.push_back(mine[size_t(m)]);
            continue;
        }
        // What another counter stored stands: kept as it is stored.
        if (n >= 0 && kept.isValid())
            out.rows.push_back(stored[size_t(n)]);
        std::optional<QVariantList> row;
        if (n >= 0 && kept.isValid())
            row = stored[size_t(n)];
        out.takenOver.emplace_back(n >= 0 ? storedKeys[size_t(n)] : mineKeys[size_t(m)], row);
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const QVariantList &a, const QVariantList &b) {
        return num::Val(storedText(a.value(AT_SL))) < num::Val(storedText(b.value(AT_SL)));
    });
    return out;
}

QStringList layNoteLinesOverStored(const QStringList &shown, const std::optional<QStringList> &storedAsRead,
                                   const QStringList &mine, const std::optional<QStringList> &stored,
                                   QString *message)
{
    // No row stored stands for the lines the screen showed (the test's own
    // notes): a counter storing those changed nothing.
    const QStringList &asRead = storedAsRead ? *storedAsRead : shown;
    const QStringList &now = stored ? *stored : asRead;
    std::vector<ValueVersions> values;
    for (int k = 0; k < 10; ++k)
        values.push_back({QStringLiteral("NOTE LINE %1").arg(k + 1), shown.value(k).trimmed(),
                          mine.value(k).trimmed(), now.value(k).trimmed(), now.value(k).trimmed(), false,
                          QVariant(asRead.value(k).trimmed())});
    const LaidOver laid = layOverStored(values);
    *message = laid.message;
    QStringList out;
    for (int k = 0; k < 10; ++k)
        out << (laid.values[size_t(k)] == values[size_t(k)].mine ? mine.value(k) : now.value(k));
    return out;
}

std::vector<ResultLineKey> changedResultLines(const std::vector<QVariantList> &shown,
                                              const std::vector<QVariantList> &mine)
{
    std::vector<ResultLineKey> shownKeys, mineKeys, out;
    const std::vector<KeyedLine> s = resultLines(shown, &shownKeys), m = resultLines(mine, &mineKeys);
    auto content = [](const std::vector<KeyedLine> &lines, const QString &key) {
        for (const KeyedLine &l : lines)
            if (l.key == key)
                return l.content;
        return QVariant();
    };
    for (size_t i = 0; i < m.size(); ++i)
        if (content(s, m[i].key) != m[i].content)
            out.push_back(mineKeys[i]);
    for (size_t i = 0; i < s.size(); ++i)
        if (!content(m, s[i].key).isValid())
            out.push_back(shownKeys[i]);
    return out;
}

bool readSavedRows(qint64 refNo, qint64 billNo, std::vector<QVariantList> *rows, QString *error)
{
    error->clear();
    const auto found = db::rows(db::File::Data,
                                QStringLiteral("SELECT ") + PER_DT_COLUMNS().join(QStringLiteral(", "))
                                    + QStringLiteral(" FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ? ORDER BY rowid"),
                                {refNo, billNo}, error);
    if (!error->isEmpty())
        return false;
    rows->clear();
    for (const auto &r : found) {
        QVariantList l;
        for (const QVariant &v : r)
            l << v;
        rows->push_back(l);
    }
    return true;
}

const QStringList &TEMP_DT_COLUMNS()
{
    static const QStringList cols{
        "SPECI",    "DESCRIPTION", "TEST_V",   "S_CODE",   "n_v",      "F_TYPE",   "PAT_NAME",
        "PAT_AGE",  "SL",          "DCARD",    "REC_DT",   "DMETHOD",  "TS_CODE",  "DREF",
        "TEST_GROUP_SL", "D_BL_YN", "S_TYPE",  "D_SPARE",  "COL_DT",   "D_INVESTI", "SIG1_L1",
        "SIG1_L2",  "SIG1_L3",     "SIG2_L1",  "DR_NAME",  "FT_ST1",   "FT_ST2",   "FT_ST3",
        "COMP_NAME", "COMP_AD1",   "COMP_AD2", "COMP_AD3", "COMP_AD4", "COMP_AD5", "TEST_GROUP",
        "TEST_GROUP_CODE", "DMBN",  "RPT_NM",  "D_QR_IMG", "D_SALES_PER"};
    return cols;
}

const QStringList &PER_DT_COLUMNS()
{
    static const QStringList cols{
        "REF_NO",   "REC_DT",   "P_NAME",   "SPECI",     "INV",      "DR_NAME",  "DESCRIPTION",
        "TEST_V",   "SL",       "PAD",      "DR_PICK",   "AGE",      "S_NAME",   "L_AGE",
        "NORMAL_R", "T_TYPE",   "T_CODE",   "F_TYPE",    "S_TYPE",   "TS_CODE",  "TEST_GROUP_CODE",
        "TS_TYPE",  "USER_NAME", "USER_PASS", "USER_TYPE", "TIME",   "DCARD",    "COL_DT",
        "DMETHOD",  "BILL_NO",  "D_BL_YN"};
    return cols;
}

const QStringList &DNOTE_PER_COLUMNS()
{
    static const QStringList cols{"DNT1", "DNT2", "DNT3", "DNT4", "DNT5",  "DNT6",
                                  "DNT7", "DNT8", "DNT9", "DNT10", "DREF", "BILL_NO"};
    return cols;
}

bool printTablesReady(QString *why)
{
    if (!db::usePrintDatabaseFromSettings(why))
        return false;
    QString err;
    QSqlDatabase database = db::conn(db::File::Print, &err);
    if (!database.isOpen()) {
        *why = err;
        return false;
    }
    if (database.record(QStringLiteral("TEMP_DT")).count() != TEMP_DT_COLUMNS().size()) {
        *why = QStringLiteral("THE PRINT DATABASE HAS NO WORKING RESULT TABLE");
        return false;
    }
    return true;
}

bool writeWorkingRows(rpt::RowSet &rows, bool markHeadings, QString *error)
{
    const QString insert = QStringLiteral("INSERT INTO TEMP_DT VALUES(%1)").arg(placeholders(40));
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    if (!db::exec(db::File::Print, QStringLiteral("DELETE FROM TEMP_DT"), {}, error))
        return false;
    for (const auto &row : rows.rows)
        if (!db::exec(db::File::Print, insert, toBinds(row), error))
            return false;
    if (markHeadings) {
        for (const char *code : {"Y", "SP"})
            if (!db::exec(db::File::Print, QStringLiteral("UPDATE TEMP_DT SET D_BL_YN = 1 WHERE S_TYPE = ?"),
                          {QString::fromLatin1(code)}, error))
                return false;
    }
    if (!t.commit(error))
        return false;
    if (markHeadings) {
        const int sType = rows.column(QStringLiteral("S_TYPE"));
        const int mark = rows.column(QStringLiteral("D_BL_YN"));
        for (auto &row : rows.rows)
            if (isHeadingCode(row[sType].toString()))
                row[mark] = 1;
    }
    return true;
}

bool applyGroupPrintNames(rpt::RowSet &rows, QString *error)
{
    error->clear();
    const auto groups = db::rows(db::File::Data,
                                 QStringLiteral("SELECT TEST_GROUP_CODE, TEST_GROUP_PRINT_NAME, TEST_GROUP_SL "
                                                "FROM TMGP ORDER BY TEST_GROUP_CODE"),
                                 {}, error);
    if (!error->isEmpty())
        return false;
    db::Transaction t(db::File::Print);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    for (const auto &g : groups) {
        if (g[0].isNull())
            continue;
        if (!db::exec(db::File::Print,
                      QStringLiteral("UPDATE TEMP_DT SET TEST_GROUP = ?, TEST_GROUP_SL = ? WHERE TEST_GROUP_CODE = ?"),
                      {db::text(g[1]), qint64(db::number(g[2])), qint64(db::number(g[0]))}, error))
            return false;
    }
    if (!t.commit(error))
        return false;
    const int code = rows.column(QStringLiteral("TEST_GROUP_CODE"));
    const int name = rows.column(QStringLiteral("TEST_GROUP"));
    const int order = rows.column(QStringLiteral("TEST_GROUP_SL"));
    for (const auto &g : groups) {
        if (g[0].isNull())
            continue;
        const qint64 c = qint64(db::number(g[0]));
        for (auto &row : rows.rows) {
            if (row[code].toLongLong() == c) {
                row[name] = db::text(g[1]);
                row[order] = qint64(db::number(g[2]));
            }
        }
    }
    return true;
}

bool replaceSavedResults(qint64 refNo, qint64 billNo, const std::vector<QVariantList> &perRows,
                         const QVariantList &notesRow, QString *error, const std::optional<QDate> &billDay,
                         qint64 billId, const BillAsShown &shown, const ResultLinesRead &read)
{
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    if (billDay && !visitBillStands(billNo, refNo, *billDay, error, billId)) {
        if (error->isEmpty())
            *error = VISIT_MOVED;
        return false;
    }
    if (billDay && shown.known) {
        const auto now = billAsItStands(billNo, error, shown.onlyCode);
        if (!now)
            return false;
        if (const BillChange change = billChange(shown, *now); change.any()) {
            *error = billChangedMessage(change, VisitAct::Save);
            return false;
        }
    }
    std::vector<QVariantList> laidRows;
    const std::vector<QVariantList> *toWrite = &perRows;
    QVariantList laidNotes;
    const QVariantList *notesToWrite = &notesRow;
    QString notesRefused;
    if (read.notesShown && read.notesStoredAsRead && notesRow.size() == 12) {
        // The note lines another counter stored since the load stay too.
        QString err;
        const auto found = db::rows(db::File::Data,
                                    QStringLiteral("SELECT DNT1, DNT2, DNT3, DNT4, DNT5, DNT6, DNT7, DNT8, DNT9, "
                                                   "DNT10 FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ? "
                                                   "ORDER BY rowid LIMIT 1"),
                                    {QString::number(refNo), billNo}, &err);
        if (!err.isEmpty()) {
            *error = err;
            return false;
        }
        std::optional<QStringList> now;
        if (!found.empty()) {
            now = QStringList();
            for (const QVariant &v : found.front())
                *now << db::text(v);
        }
        QStringList mine;
        for (int k = 0; k < 10; ++k)
            mine << notesRow.value(k).toString();
        const QStringList notes =
            layNoteLinesOverStored(*read.notesShown, *read.notesStoredAsRead, mine, now, &notesRefused);
        for (const QString &line : notes)
            laidNotes << line;
        laidNotes << notesRow.value(10) << notesRow.value(11);
        notesToWrite = &laidNotes;
        if (read.laid) {
            read.laid->notes = notes;
            read.laid->notesStoredNow = now;
        }
    }
    if (read.shown && read.storedAsRead) {
        // The lines another counter stored since the load stay; the same
        // line changed on both refuses the save.
        std::vector<QVariantList> now;
        if (!readSavedRows(refNo, billNo, &now, error))
            return false;
        ResultLinesLaid laid = layResultLinesOverStored(*read.shown, *read.storedAsRead, perRows, now);
        if (read.laid) {
            laid.notes = read.laid->notes;
            laid.notesStoredNow = read.laid->notesStoredNow;
        }
        if (!notesRefused.isEmpty())
            laid.message = laid.message.isEmpty() ? notesRefused
                                                  : laid.message + notesRefused.section(QLatin1Char('\n'), 1);
        if (!laid.message.isEmpty()) {
            *error = laid.message;
            if (read.laid)
                *read.laid = std::move(laid);
            return false;
        }
        laidRows = laid.rows;
        toWrite = &laidRows;
        if (read.laid)
            *read.laid = std::move(laid);
    } else if (!notesRefused.isEmpty()) {
        *error = notesRefused;
        if (read.laid)
            read.laid->message = notesRefused;
        return false;
    }
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM PER_DT WHERE REF_NO = ? AND BILL_NO = ?"),
                  {refNo, billNo}, error)
        || !db::exec(db::File::Data, QStringLiteral("DELETE FROM DNOTE_PER WHERE DREF = ? AND BILL_NO = ?"),
                     {QString::number(refNo), billNo}, error))
        return false;
    const QString insert = QStringLiteral("INSERT INTO PER_DT VALUES(%1)").arg(placeholders(31));
    for (const QVariantList &row : *toWrite)
        if (!db::exec(db::File::Data, insert, row, error))
            return false;
    if (!notesToWrite->isEmpty()
        && !db::exec(db::File::Data, QStringLiteral("INSERT INTO DNOTE_PER VALUES(%1)").arg(placeholders(12)),
                     *notesToWrite, error))
        return false;
    return t.commit(error);
}

bool visitBillStands(qint64 billNo, qint64 refNo, const QDate &billDay, QString *error, qint64 billId)
{
    QString err;
    const QVariant stands =
        db::scalar(db::File::Data,
                   QStringLiteral("SELECT 1 FROM SALES WHERE BILL_NO = ? AND CAST(DREF AS INTEGER) = ? AND BILL_DT = ? "
                                  "AND (? = 0 OR EXISTS (SELECT 1 FROM DSALE WHERE DSALE.rowid = ? AND "
                                  "DSALE.BILL_NO = SALES.BILL_NO)) LIMIT 1"),
                   {billNo, refNo, db::isoDate(billDay), billId, billId}, &err);
    if (error)
        *error = err;
    return err.isEmpty() && stands.isValid();
}

QStringList wordList(const QString &desc, QString *error)
{
    QStringList out;
    for (const auto &r : wordRows(desc, error))
        out << r.second;
    return out;
}

std::vector<std::pair<QString, QString>> wordRows(const QString &desc, QString *error)
{
    error->clear();
    std::vector<std::pair<QString, QString>> out;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT \"DESC\", D_VALUE FROM MWI WHERE \"DESC\" = ? "
                                              "AND D_VALUE IS NOT NULL ORDER BY D_VALUE"),
                               {desc}, error);
    for (const auto &r : rows)
        out.emplace_back(db::text(r[0]), db::text(r[1]));
    return out;
}

bool addWord(const QString &desc, const QString &word, QString *error)
{
    error->clear();
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    const auto found = db::rows(db::File::Data,
                                QStringLiteral("SELECT 1 FROM MWI WHERE \"DESC\" = ? AND D_VALUE = ?"),
                                {desc, word}, error);
    if (!error->isEmpty())
        return false;
    if (found.empty()
        && !db::exec(db::File::Data, QStringLiteral("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)"),
                     {desc, word}, error))
        return false;
    return t.commit(error);
}

bool saveWordList(const QString &desc, const std::vector<std::pair<QString, QString>> &asRead,
                  const std::vector<WordLine> &lines, QString *error)
{
    auto row = [](const QString &code, const QString &word) { return ListRow(QVariantList{code, word}); };
    std::vector<ListRow> base, grid, current;
    for (const auto &r : asRead)
        base.push_back(row(r.first, r.second));
    for (const WordLine &l : lines)
        grid.push_back(l ? row(l->first, l->second) : ListRow());
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    const auto now = wordRows(desc, error);
    if (!error->isEmpty())
        return false;
    for (const auto &r : now)
        current.push_back(row(r.first, r.second));
    const ListMerge m = mergeListRows(base, grid, current);
    if (!m.conflicts.empty()) {
        QString told = QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER CHANGED WHAT YOU CHANGED SINCE THIS SCREEN "
                                      "WAS OPENED:\n");
        for (size_t k = 0; k < m.conflicts.size(); ++k) {
            const int at = m.conflictNow[k];
            told += QStringLiteral("LINE %1: ").arg(m.conflicts[k] + 1)
                    + (at >= 0 ? QStringLiteral("STORED NOW \"%1\"\n").arg(now[size_t(at)].second)
                               : QStringLiteral("CHANGED OR REMOVED BY ANOTHER COUNTER\n"));
        }
        *error = told;
        return false;
    }
    std::vector<std::pair<QString, QString>> out;
    auto put = [&out](const ListRow &r) {
        if (r)
            out.emplace_back(r->value(0).toString(), r->value(1).toString());
    };
    for (size_t j = 0; j < current.size(); ++j)
        put(m.replacedBy[j] >= 0 ? grid[size_t(m.replacedBy[j])] : current[j]);
    for (const int i : m.added)
        put(grid[size_t(i)]);
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM MWI WHERE \"DESC\" = ?"), {desc}, error))
        return false;
    for (const auto &r : out)
        if (!db::exec(db::File::Data, QStringLiteral("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)"),
                      {r.first, r.second}, error))
            return false;
    return t.commit(error);
}

bool replaceWordList(const QString &desc, const std::vector<std::pair<QString, QString>> &rows,
                     QString *error)
{
    db::Transaction t(db::File::Data);
    if (!t.ok()) {
        *error = t.error();
        return false;
    }
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM MWI WHERE \"DESC\" = ?"), {desc}, error))
        return false;
    for (const auto &r : rows)
        if (!db::exec(db::File::Data, QStringLiteral("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?, ?)"),
                      {r.first, r.second}, error))
            return false;
    return t.commit(error);
}

} // namespace results
