#include "catalogue/catalogue_store.h"

#include "common/changed_meanwhile.h"
#include "common/numbers.h"
#include "data/list_ids.h"
#include "settings/list_grid.h"
#include "common/text.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace catalogue {
namespace {

const db::File DATA = db::File::Data;

using txt::trimLeft;
using txt::trimRight;

QString blankIfNull(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : db::text(v); }

// A stored number shown as plain decimals (1000000, not 1e+06), so that the
// box's own check takes it back; a text as it stands.
QString shownNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return plainNumber(v.toDouble());
    default:
        return db::text(v);
    }
}
QString shownNumberOrBlank(const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : shownNumber(v); }

// Value of a record's column by name (Null when absent).
QVariant field(const QSqlQuery &q, const char *name) { return q.record().value(QLatin1String(name)); }

// One TSDT row as grid columns 1..12.
LineRow lineFromQuery(const QSqlQuery &q)
{
    LineRow r;
    r[1] = blankIfNull(field(q, "GS_CODE"));
    r[2] = db::text(field(q, "DESCRIPTION"));
    r[3] = blankIfNull(field(q, "DMETHOD"));
    r[4] = db::text(field(q, "TEST_V"));
    r[5] = db::text(field(q, "NORMAL_R"));
    r[6] = blankIfNull(field(q, "T_TYPE"));
    r[7] = blankIfNull(field(q, "F_TYPE"));
    r[8] = blankIfNull(field(q, "S_TYPE"));
    r[9] = shownNumberOrBlank(field(q, "PRICE"));
    r[10] = blankIfNull(field(q, "DSHORT_DES"));
    r[11] = shownNumberOrBlank(field(q, "PRICE_CGS"));
    r[12] = shownNumberOrBlank(field(q, "PRICE_LAB"));
    return r;
}

// Texts are written as texts: a null text becomes the empty text.
QVariantList texts(QVariantList binds)
{
    for (QVariant &v : binds) {
        if (v.typeId() == QMetaType::QString && v.isNull())
            v = QString("");
    }
    return binds;
}

QString noteText(const QString &s) { return s.trimmed().isEmpty() ? QStringLiteral(" ") : s; }

// True when any TSDT line under the code (compared as a number) belongs to a
// test other than `name`.
bool codeUsedByOther(double code, const QString &name, QString *error)
{
    QString err;
    QSqlQuery q = db::run(DATA, "SELECT DISTINCT TS_CODE, TEST_NAME FROM TSDT", {}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    const QString own = trimLeft(name);
    while (q.next()) {
        if (num::Val(db::text(q.value(0))) != code)
            continue;
        const QString other = trimLeft(db::text(q.value(1)));
        if (!other.isEmpty() && other != own)
            return true;
    }
    return false;
}

// Digits with at most one decimal point, blanks around: what the catalogue's
// codes and prices are typed as ("35O", "1e3", "-5" and "0x10" are not).
bool plainNumberText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\+?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    return re.match(text.trimmed()).hasMatch();
}

// A price or count box of the catalogue: empty reads as 0; anything else
// must be a plain number in the column's range. Empty when taken, else why.
QString plainBoxProblem(const QString &text, const num::BoxRange &range)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (!plainNumberText(t)) {
        // A sign is no number here, but the message says what the range is.
        QString why;
        if (num::boxNumber(t, range, &why) || why.contains(QLatin1String("IS NOT A NUMBER")))
            return QStringLiteral("\"%1\" IS NOT A NUMBER").arg(t);
        return why;
    }
    // Digits too many for any number are out of the range like the others.
    if (!std::isfinite(t.toDouble()))
        return QStringLiteral("\"%1\" IS OUT OF RANGE (%2 TO %3)")
            .arg(t, QString::number(range.min, 'f', 0), QString::number(range.max, 'f', 0));
    QString why;
    num::boxNumber(t, range, &why);
    return why;
}

// A price: a plain number of the money range, to the paisa at most.
QString priceProblem(const QString &text)
{
    const QString why = plainBoxProblem(text, num::MONEY_BOX);
    if (why.isEmpty() && !text.trimmed().isEmpty() && !num::wholePaise(text.trimmed().toDouble()))
        return num::paiseProblem(text);
    return why;
}

// A test code: a whole number from 1 up, typed as digits. Empty when taken.
QString codeProblem(const QString &text, SaveStatus *status)
{
    const double code = num::Val(text);
    if (!(code > 0)) {
        *status = SaveStatus::CodeNotPositive;
        return MSG_CODE_NOT_POSITIVE;
    }
    if (!plainNumberText(text)) {
        *status = SaveStatus::CodeNotNumber;
        return MSG_CODE_NOT_NUMBER;
    }
    QString why;
    if (!num::boxNumber(text, num::COUNT_BOX, &why)) {
        *status = SaveStatus::OutOfRange;
        return QStringLiteral("TEST CODE: ") + why;
    }
    return {};
}

} // namespace

const QStringList &lineHeadings()
{
    static const QStringList h = {"Gr Code", "DESCRIPTION", "Method", "VALUE", "NORMAL VALUE", "TYPE",
                                  "UNIT", "SCROLL", "PRICE (GEN)", "Short Name", "PRICE (CGS)", "PRICE (LAB)"};
    return h;
}

const std::array<int, LINE_COLS> &lineColumnWidths()
{
    static const std::array<int, LINE_COLS> w = {500, 700, 4000, 1500, 2000, 2000, 700, 1000, 700, 1500, 2000,
                                                 1500, 1500};
    return w;
}

bool isPriceColumn(int col) { return col == 9 || col == 11 || col == 12; }

QString plainNumber(double v)
{
    if (!std::isfinite(v))
        return QStringLiteral("0");
    QString s = QString::number(v, 'f', 6);
    if (s.contains('.')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString singleNumber(double v)
{
    const float f = static_cast<float>(v);
    return plainNumber(QString::number(f, 'g', 7).toDouble());
}

QString lineValue(int col, const QString &cell)
{
    const bool empty = cell.isEmpty() || ((col == 1 || col == 6) && cell.trimmed().isEmpty());
    switch (col) {
    case 1:
    case 2:
    case 3:
        return empty ? QStringLiteral(" ") : trimRight(cell);
    case 4:
    case 5:
    case 8:
        return empty ? QStringLiteral(" ") : cell.trimmed();
    case 6:
    case 7:
        return empty ? QStringLiteral(" ") : cell;
    case 9:
    case 11:
    case 12:
        return empty ? QStringLiteral("0") : singleNumber(num::Val(cell));
    case 10:
        return empty ? QStringLiteral("0") : cell;
    default:
        return cell;
    }
}

bool isEndLine(const QString &description)
{
    const QString d = description.trimmed();
    return d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end");
}

// ---------------------------------------------------------------- reading

LoadedTest loadTest(const QString &name)
{
    LoadedTest t;
    t.header.TESTDT = name;
    // Each read is checked: a part that failed is not "no such row".
    const auto failed = [&t](const QSqlQuery &q, const QString &runError) {
        if (!t.readError.isEmpty())
            return true;
        if (!runError.isEmpty())
            t.readError = runError;
        else if (q.lastError().isValid())
            t.readError = q.lastError().text();
        return !t.readError.isEmpty();
    };
    QString err;
    QSqlQuery q = db::run(DATA, "SELECT rowid AS ROW_ID, * FROM TNMK WHERE TEST_NAME = ? ORDER BY rowid", {name}, &err);
    if (q.isActive() && q.next()) {
        t.keep.found = true;
        t.keep.rowid = field(q, "ROW_ID").toLongLong();
        // A stored code beyond the column's range is shown as stored, never wrapped.
        const QVariant storedCode = field(q, "T_CODE");
        const auto code = num::toInt32(storedCode);
        t.keep.TSL = code ? *code : 0;
        t.keep.TAKEY = db::text(field(q, "AKEY"));
        t.keep.TDV = blankIfNull(field(q, "DV"));
        t.keep.tpv = blankIfNull(field(q, "PV"));
        t.header.TCODE = code ? QString::number(*code) : db::text(storedCode);
        t.header.TXTTY = db::text(field(q, "TS_TYPE"));
        t.header.TXTTEST_HD = t.keep.tpv;
        t.keep.tgn = db::text(field(q, "TEST_GROUP"));
        t.header.TXT_RPT_NM = db::text(field(q, "RPT_NM"));
    }
    if (failed(q, err))
        return t;
    t.keep.loadedCode = t.header.TCODE;

    q = db::run(DATA, "SELECT * FROM BNMK WHERE TRIM(TS_CODE) = ? ORDER BY rowid", {t.header.TCODE.trimmed()}, &err);
    if (q.isActive() && q.next()) {
        t.header.txtpr = shownNumber(field(q, "PRICE"));
        t.header.TXTLINE = shownNumber(field(q, "DLINE"));
        const QVariant cg = field(q, "PRICE_CGS"), lab = field(q, "PRICE_LAB");
        t.header.TXTPR_CG = cg.isNull() ? QStringLiteral("0") : shownNumber(cg);
        t.header.TXTPR_LAB = lab.isNull() ? QStringLiteral("0") : shownNumber(lab);
        t.header.txtrpty = db::text(field(q, "RPT_TYPE"));
        t.header.txt_test_place = db::text(field(q, "TEST_PLACE"));
    }
    if (failed(q, err))
        return t;

    q = db::run(DATA, "SELECT * FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE, rowid", {name}, &err);
    bool first = true;
    while (q.isActive() && q.next()) {
        if (first) {
            first = false;
            t.header.TXTTY = db::text(field(q, "TS_TYPE"));
            t.keep.tgn = db::text(field(q, "TEST_GROUP"));
            t.header.Txt_u_gp = t.keep.tgn;
            t.header.TXT_GP_CODE = db::text(field(q, "TEST_GROUP_CODE"));
            t.header.txtrpty = db::text(field(q, "RPT_TYPE"));
        }
        t.lines.push_back(lineFromQuery(q));
    }
    if (failed(q, err))
        return t;
    t.notes = readNotes(t.header.TCODE, &t.readError);
    return t;
}

namespace {

// The first column of every row; `error` set (in the operator's words) when
// the read did not answer.
QStringList firstColumn(db::File f, const QString &sql, QString *error)
{
    QString err;
    const auto rows = db::rows(f, sql, {}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = db::unreadText(f, err);
        return {};
    }
    QStringList names;
    for (const db::Row &r : rows)
        names << db::text(r[0]);
    return names;
}

} // namespace

QStringList billableNames(db::File f, QString *error)
{
    return firstColumn(f, QStringLiteral("SELECT TEST_NAME FROM BNMK ORDER BY TEST_NAME"), error);
}

QStringList groupNames(QString *error)
{
    return firstColumn(DATA, QStringLiteral("SELECT TEST_GROUP FROM TMGP ORDER BY rowid"), error);
}

db::Answer findGroup(const QString &name, QString *storedName, QString *code, QString *error)
{
    const db::Lookup<db::Row> r = db::firstRow(
        DATA, QStringLiteral("SELECT TEST_GROUP, TEST_GROUP_CODE FROM TMGP WHERE TEST_GROUP = ? ORDER BY rowid"), {name});
    if (r.unread() && error)
        *error = r.error;
    if (!r.found())
        return r.answer;
    if (storedName)
        *storedName = db::text(r.value[0]);
    if (code)
        *code = db::text(r.value[1]);
    return db::Answer::Found;
}

std::array<QString, 10> readNotes(const QString &code, QString *error)
{
    std::array<QString, 10> notes;
    QString err;
    QSqlQuery q = db::run(DATA, "SELECT * FROM DNOTE WHERE TS_CODE = ? ORDER BY rowid", {code}, &err);
    if (q.isActive() && q.next()) {
        for (int k = 0; k < 10; ++k)
            notes[k] = db::text(q.record().value(QStringLiteral("DNT%1").arg(k + 1)));
    } else if (err.isEmpty() && q.lastError().isValid()) {
        err = db::errorText(q.lastError());
    }
    if (!err.isEmpty() && error)
        *error = db::unreadText(DATA, err);
    return notes;
}

// ---------------------------------------------------------------- saving

QString numberBoxProblem(const QString &box, const QString &text)
{
    if (box == QLatin1String("TCODE")) {
        SaveStatus status = SaveStatus::Saved;
        return codeProblem(text, &status);
    }
    const struct {
        const char *box, *caption;
        num::BoxRange range;
        bool price;
    } boxes[] = {{"txtpr", "RATE (GEN)", num::MONEY_BOX, true},
                 {"TXTPR_CG", "RATE (CGS)", num::MONEY_BOX, true},
                 {"TXTPR_LAB", "RATE (LAB)", num::MONEY_BOX, true},
                 {"TXTLINE", "LINES", num::SINGLE_BOX, false}};
    for (const auto &b : boxes) {
        if (box == QLatin1String(b.box)) {
            // A price left empty would charge 0 without a word: 0 is typed.
            const QString problem =
                b.price && text.trimmed().isEmpty() ? MSG_PRICE_EMPTY
                : b.price                           ? priceProblem(text)
                                                    : plainBoxProblem(text, b.range);
            return problem.isEmpty() ? problem : QString::fromLatin1(b.caption) + ": " + problem;
        }
    }
    return {};
}

bool isPriceBox(const QString &box)
{
    return box == QLatin1String("txtpr") || box == QLatin1String("TXTPR_CG") || box == QLatin1String("TXTPR_LAB");
}

QString priceCellProblem(int line, int col, const QString &before, const QString &typed)
{
    if (!isPriceColumn(col) || !typed.trimmed().isEmpty())
        return {};
    // An empty cell left empty changes nothing.
    if (before.trimmed().isEmpty() && typed.isEmpty())
        return {};
    return QStringLiteral("LINE %1: %2: ").arg(line).arg(lineHeadings().value(col - 1)) + MSG_PRICE_EMPTY;
}

bool lineHoldsSomething(const LineRow &row)
{
    for (int c = 1; c < LINE_COLS; ++c) {
        const QString t = row[size_t(c)].trimmed();
        if (t.isEmpty())
            continue;
        // What an empty line is stored and loaded as: prices 0, short name "0".
        if (c == 10 && t == QLatin1String("0"))
            continue;
        if (isPriceColumn(c) && num::strictNumber(t) == 0.0)
            continue;
        return true;
    }
    return false;
}

namespace {

// The lines a save writes: up to the END line, else up to the last line
// holding something; the empty lines below are no lines of the test.
std::vector<LineRow> linesOfTest(const std::vector<LineRow> &rows)
{
    size_t count = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (isEndLine(lineValue(2, rows[i][2]))) {
            count = i + 1;
            break;
        }
        if (lineHoldsSomething(rows[i]))
            count = i + 1;
    }
    return {rows.begin(), rows.begin() + std::ptrdiff_t(count)};
}

// A line as the save writes it, blanks aside: two lines alike are one line
// (a value stored empty reads back as one blank).
QString lineKey(const LineRow &row)
{
    QStringList cells;
    for (int c = 1; c < LINE_COLS; ++c) {
        const QString &cell = row[size_t(c)];
        cells << lineValue(c, cell.trimmed().isEmpty() ? QString() : cell).trimmed();
    }
    return cells.join(QChar(0x1f));
}

// A line as the operator reads it.
QString lineShown(const LineRow &row)
{
    QStringList parts;
    for (int c = 1; c < LINE_COLS; ++c) {
        const QString t = row[size_t(c)].trimmed();
        if (!t.isEmpty() && !(c == 10 && t == QLatin1String("0")) && !(isPriceColumn(c) && num::strictNumber(t) == 0.0))
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

// A number box compared by its number ("120" and "120.0" are one price);
// text that is no number as it stands.
QString numberKey(const QString &text)
{
    return plainNumberText(text) ? plainNumber(num::Val(text)) : text.trimmed();
}

struct TestOver {
    TestHeader header;
    std::vector<LineRow> lines;
    std::array<QString, 10> notes;
    QString conflicts;   // the refusal (empty: none)
    LoadedTest shown;    // what the screen shows after a refusal
};

// The operator's changes of the test since `read` laid over the test as
// stored now: the one rule of a screen writing back what it read.
TestOver layTestOver(const LoadedTest &read, const SaveRequest &mine, const LoadedTest &now)
{
    struct Box {
        const char *caption;
        QString TestHeader::*box;
        bool number;
    };
    static const Box boxes[] = {
        {"T CODE", &TestHeader::TCODE, true},          {"TEST TYPE", &TestHeader::TXTTY, false},
        {"RATE (GEN)", &TestHeader::txtpr, true},      {"RATE (CGS)", &TestHeader::TXTPR_CG, true},
        {"RATE (LAB)", &TestHeader::TXTPR_LAB, true},  {"LINES", &TestHeader::TXTLINE, true},
        {"RPT NM", &TestHeader::TXT_RPT_NM, false},    {"Report Type", &TestHeader::txtrpty, false},
        {"Test Done In", &TestHeader::txt_test_place, false}, {"Under Group", &TestHeader::Txt_u_gp, false},
        {"GROUP CODE", &TestHeader::TXT_GP_CODE, false}, {"TEST HEAD", &TestHeader::TXTTEST_HD, false},
    };
    std::vector<ValueVersions> versions;
    // What the save writes of each: the operator's text or the stored one.
    std::vector<std::pair<QString, QString>> texts;
    const auto add = [&](const QString &caption, const QString &r, const QString &m, const QString &n,
                         const QString &rk, const QString &mk, const QString &nk, const QString &shown) {
        versions.push_back({caption, rk, mk, nk, shown});
        texts.emplace_back(m, n);
        Q_UNUSED(r);
    };
    const auto blankText = [](const QString &t) { return txt::trimRight(t); };
    for (const Box &b : boxes) {
        const QString &r = read.header.*b.box, &m = mine.header.*b.box, &n = now.header.*b.box;
        const auto key = [&](const QString &t) { return b.number ? numberKey(t) : blankText(t); };
        add(QString::fromLatin1(b.caption), r, m, n, key(r), key(m), key(n), n.trimmed());
    }
    const size_t boxCount = versions.size();
    const std::vector<LineRow> readLines = linesOfTest(read.lines), myLines = linesOfTest(mine.rows),
                               nowLines = linesOfTest(now.lines);
    const size_t lineCount = std::max({readLines.size(), myLines.size(), nowLines.size()});
    const auto lineAt = [](const std::vector<LineRow> &l, size_t i) { return i < l.size() ? lineKey(l[i]) : QString(); };
    for (size_t i = 0; i < lineCount; ++i) {
        const QString shown = i < nowLines.size() ? lineShown(nowLines[i]) : QStringLiteral("NO LINE");
        versions.push_back({QStringLiteral("LINE %1").arg(i + 1), lineAt(readLines, i), lineAt(myLines, i),
                            lineAt(nowLines, i), shown});
    }
    for (int k = 0; k < 10; ++k) {
        const auto key = [](const QString &t) { return noteText(t).trimmed(); };
        add(QStringLiteral("NOTE %1").arg(k + 1), read.notes[size_t(k)], mine.notes[size_t(k)],
            now.notes[size_t(k)], key(read.notes[size_t(k)]), key(mine.notes[size_t(k)]),
            key(now.notes[size_t(k)]), now.notes[size_t(k)].trimmed());
    }
    const LaidOver laid = layOverStored(versions);

    TestOver out;
    out.conflicts = laid.message;
    // Each value: the operator's where he changed it (and nobody else did),
    // else the one stored now.
    const auto changedHere = [&](size_t i) { return versions[i].mine != versions[i].read; };
    const auto conflicted = [&](size_t i) {
        return std::find(laid.conflicts.begin(), laid.conflicts.end(), i) != laid.conflicts.end();
    };
    const auto takeMine = [&](size_t i) { return changedHere(i) && !conflicted(i); };
    out.header = mine.header;
    for (size_t i = 0; i < boxCount; ++i)
        out.header.*boxes[i].box = takeMine(i) ? texts[i].first : texts[i].second;
    for (size_t i = 0; i < lineCount; ++i) {
        const std::vector<LineRow> &from = takeMine(boxCount + i) ? myLines : nowLines;
        if (i < from.size())
            out.lines.push_back(from[i]);
    }
    const size_t noteFirst = boxCount + lineCount;
    for (size_t k = 0; k < 10; ++k)
        out.notes[k] = takeMine(noteFirst + k) ? texts[boxCount + k].first : texts[boxCount + k].second;

    if (!out.conflicts.isEmpty()) {
        out.shown = now;
        out.shown.header = out.header;
        out.shown.notes = out.notes;
        out.shown.lines = out.lines;
        for (LineRow &l : out.shown.lines)
            l[0].clear();
    }
    return out;
}

} // namespace

namespace {

// The save's statements, run while none has failed: the first failure
// stays in `err`.
struct TestWriter {
    QString err;
    bool exec(const QString &sql, const QVariantList &binds)
    {
        if (!err.isEmpty())
            return false;
        return db::exec(DATA, sql, texts(binds), &err);
    }
};

// A refusal of the save, naming the box (its control name) that holds what
// is wrong.
bool refuseSave(SaveResult &r, SaveStatus status, const QString &message, const char *box)
{
    r.status = status;
    r.message = message;
    r.box = QString::fromLatin1(box);
    return true;
}

// The boxes and lines as typed, checked before anything is read: true with
// the refusal in `r` (its box, and in the grid its line and column).
// Every number goes into a column of fixed range: text that is no plain
// number, or a number out of the range, is refused, never read in part.
bool refusedAsTyped(const SaveRequest &request, SaveResult &r)
{
    const TestHeader &h = request.header;
    if (h.TESTDT.trimmed().isEmpty())
        return refuseSave(r, SaveStatus::NameEmpty, MSG_NAME_EMPTY, "TESTDT");
    if (!(num::Val(h.TCODE) > 0))
        return refuseSave(r, SaveStatus::CodeNotPositive, MSG_CODE_NOT_POSITIVE, "TCODE");
    if (h.TXT_RPT_NM.trimmed().isEmpty())
        return refuseSave(r, SaveStatus::ReportNameEmpty, MSG_REPORT_NAME_EMPTY, "TXT_RPT_NM");
    SaveStatus status = SaveStatus::Saved;
    if (const QString why = codeProblem(h.TCODE, &status); !why.isEmpty())
        return refuseSave(r, status, why, "TCODE");
    const std::pair<const char *, const QString *> boxes[] = {
        {"txtpr", &h.txtpr}, {"TXTPR_CG", &h.TXTPR_CG}, {"TXTPR_LAB", &h.TXTPR_LAB}, {"TXTLINE", &h.TXTLINE}};
    for (const auto &[box, text] : boxes) {
        const QString problem = numberBoxProblem(QString::fromLatin1(box), *text);
        if (!problem.isEmpty())
            return refuseSave(r, SaveStatus::OutOfRange, problem, box);
    }
    int line = 0;
    for (const LineRow &row : request.rows) {
        ++line;
        if (isEndLine(lineValue(2, row[2])))
            break;
        for (int c : {0, 9, 11, 12}) {
            if (row[size_t(c)].trimmed().isEmpty())
                continue;
            const QString problem =
                c == 0 ? num::leadingNumberProblem(row[size_t(c)], {-num::COUNT_BOX.max, num::COUNT_BOX.max, false})
                       : priceProblem(row[size_t(c)]);
            if (!problem.isEmpty()) {
                r.line = line;
                r.column = c;
                return refuseSave(r, SaveStatus::OutOfRange,
                                  QStringLiteral("LINE %1: ").arg(line)
                                      + (c == 0 ? QString() : lineHeadings().value(c - 1) + QStringLiteral(": "))
                                      + problem,
                                  "MF3");
            }
        }
    }
    return false;
}

// What the save writes: the boxes, lines and notes, and what it keeps of
// the test as stored.
struct TestToWrite {
    TestHeader &header;
    std::vector<LineRow> lines;
    std::array<QString, 10> notes;
    TestKeep keep;
};

// The test laid over what is stored now, read inside the save's
// transaction: a box, line or note left as read keeps what is stored, and
// what stands under the test now is what the save replaces. False with `r`
// set: the read failed, or another counter renamed or deleted the test or
// changed what was changed here.
bool layOverStoredTest(const SaveRequest &request, TestToWrite &w, SaveResult &r)
{
    TestHeader &h = w.header;
    const LoadedTest now = loadTest(h.TESTDT);
    if (!now.readError.isEmpty()) {
        r.status = SaveStatus::Failed;
        r.message = now.readError;
        r.header = request.header;
        return false;
    }
    if (request.read) {
        if (request.read->keep.found && !now.keep.found) {
            r.status = SaveStatus::ChangedMeanwhile;
            r.message = QStringLiteral("NOTHING WAS SAVED: ANOTHER COUNTER RENAMED OR DELETED THE TEST \"%1\" "
                                       "SINCE THIS SCREEN WAS OPENED; IT IS NO LONGER IN THE TEST LIST.")
                            .arg(h.TESTDT.trimmed());
            r.stored = now;
            r.shown = now;
            return false;
        }
        // Deleted there and its name given to a new test: that test is not
        // written over (the save deletes and writes under the name).
        if (request.read->keep.found && request.read->keep.rowid > 0 && now.keep.rowid != request.read->keep.rowid) {
            r.status = SaveStatus::ChangedMeanwhile;
            r.message = givenAgainText(QStringLiteral("TEST CODE %1").arg(request.read->header.TCODE.trimmed()),
                                       h.TESTDT, QStringLiteral("SINCE THIS SCREEN WAS OPENED"), QStringLiteral("NAME"),
                                       QStringLiteral("TEST"),
                                       QStringLiteral("CODE %1").arg(now.header.TCODE.trimmed()),
                                       QStringLiteral("NOTHING WAS SAVED. THE SCREEN NOW SHOWS THAT TEST"));
            r.stored = now;
            r.shown = now;
            return false;
        }
        TestOver over = layTestOver(*request.read, request, now);
        if (!over.conflicts.isEmpty()) {
            r.status = SaveStatus::ChangedMeanwhile;
            r.message = over.conflicts + shownAgainText(QStringLiteral("F10"));
            r.stored = now;
            r.shown = std::move(over.shown);
            return false;   // rolled back: nothing written
        }
        const QString name = h.TESTDT;
        h = over.header;
        h.TESTDT = name;
        w.lines = std::move(over.lines);
        w.notes = over.notes;
        // The test list's values of the test are as stored now.
        w.keep.TSL = now.keep.TSL;
        w.keep.TAKEY = now.keep.TAKEY;
        w.keep.TDV = now.keep.TDV;
        w.keep.tpv = now.keep.tpv;
    }
    w.keep.found = now.keep.found;
    w.keep.loadedCode = now.keep.loadedCode;
    w.keep.rowid = now.keep.rowid;
    return true;
}

// The rows the test is written over deleted: those of its name and code,
// and, for a test given a new code, what it left under the old code.
void clearStoredTest(const TestHeader &h, const TestKeep &keep, double code, TestWriter &out)
{
    const double oldCode = num::Val(keep.loadedCode);
    if (keep.found && oldCode > 0 && oldCode != code && !codeUsedByOther(oldCode, h.TESTDT, &out.err)) {
        const QString oldText = plainNumber(oldCode);
        out.exec("DELETE FROM BNMK WHERE TRIM(TS_CODE) = ? AND (TEST_NAME = ? OR TEST_NAME IN "
                 "(SELECT DESCRIPTION FROM TSDT WHERE TEST_NAME = ?))",
                 {oldText, h.TESTDT, h.TESTDT});
        out.exec("DELETE FROM TSDT WHERE TRIM(TS_CODE) = ? AND TEST_NAME = ?", {oldText, h.TESTDT});
        out.exec("DELETE FROM DNOTE WHERE TRIM(TS_CODE) = ? AND NOT EXISTS "
                 "(SELECT 1 FROM TNMK WHERE T_CODE = ? AND TEST_NAME <> ?)",
                 {oldText, oldCode, h.TESTDT});
    }
    out.exec("DELETE FROM TNMK WHERE TEST_NAME = ?", {h.TESTDT});
    out.exec("DELETE FROM TSDT WHERE TS_CODE = ?", {h.TCODE});
    out.exec("DELETE FROM TSDT WHERE TEST_NAME = ?", {h.TESTDT});
    out.exec("DELETE FROM BNMK WHERE TS_CODE = ?", {h.TCODE});
    out.exec("DELETE FROM BNMK WHERE TEST_NAME = ?", {h.TESTDT});
    out.exec("DELETE FROM DNOTE WHERE TS_CODE = ?", {h.TCODE});
}

// Who saved the test, and when.
struct EnteredBy {
    QString user, pass, type, time;
};

// The test's TNMK row, under the rowid it keeps (the test list finds it by
// it) or a new one.
void writeTestRow(TestHeader &h, const TestKeep &keep, double code, const EnteredBy &by, TestWriter &out)
{
    const double price = num::Val(h.txtpr) > 0 ? num::Val(h.txtpr) : 0;
    if (h.Txt_u_gp.isEmpty())
        h.Txt_u_gp = QStringLiteral(" ");
    qint64 rowid = keep.found ? keep.rowid : 0;
    if (rowid <= 0 && out.err.isEmpty()) {
        QSqlDatabase database = db::conn(DATA, &out.err);
        rowid = database.isOpen() ? giveListIds(database, QStringLiteral("TNMK"), 1, &out.err) : 0;
        if (rowid <= 0 && out.err.isEmpty())
            out.err = QStringLiteral("NO ROW ID COULD BE GIVEN TO THE TEST");
    }
    out.exec("INSERT INTO TNMK (rowid, TEST_NAME, T_CODE, AKEY, DV, PV, TS_TYPE, PRICE, USER_NAME, USER_PASS, "
             "USER_TYPE, TIME, TEST_GROUP, TEST_GROUP_CODE, RPT_TYPE, RPT_NM) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
             {rowid, h.TESTDT, plainNumber(code), keep.TAKEY, keep.TDV, keep.tpv, h.TXTTY, plainNumber(price), by.user,
              by.pass, by.type, by.time, h.Txt_u_gp, h.TXT_GP_CODE, h.txtrpty, h.TXT_RPT_NM});
}

const QString BNMK_INSERT = QStringLiteral("INSERT INTO BNMK VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

// A single test's one bill line, its prices 0 where none is above 0.
void writeSingleBillLine(TestHeader &h, const TestKeep &keep, const EnteredBy &by, TestWriter &out)
{
    for (QString *box : {&h.txtpr, &h.TXTPR_CG, &h.TXTPR_LAB}) {
        if (!(num::Val(*box) > 0))
            *box = QStringLiteral("0");
    }
    out.exec(BNMK_INSERT,
             {h.TESTDT, QString::number(keep.TSL), keep.TAKEY, singleNumber(num::Val(h.txtpr)), h.TXTTY, h.TCODE,
              QStringLiteral(" "), by.user, by.pass, by.type, by.time, plainNumber(num::Val(h.TXTLINE)), h.TXTTEST_HD,
              h.Txt_u_gp, h.TXT_GP_CODE, h.TESTDT, singleNumber(num::Val(h.TXTPR_CG)),
              singleNumber(num::Val(h.TXTPR_LAB)), h.txtrpty, h.txt_test_place, h.TXT_RPT_NM});
}

// The lines, numbered in their order, up to and with an END line: each a
// TSDT row, and of a test that is not single, a priced line a bill line
// too. True when an END line stopped them.
bool writeLines(const TestHeader &h, const TestKeep &keep, const std::vector<LineRow> &lines, double code,
                bool isSingle, const EnteredBy &by, TestWriter &out)
{
    const QString codeNumber = plainNumber(code);
    const QString dline = plainNumber(num::Val(h.TXTLINE));
    const QString tsdt = QStringLiteral("INSERT INTO TSDT VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int index = 0;
    for (const LineRow &row : lines) {
        ++index;
        LineRow v;
        for (int c = 1; c < LINE_COLS; ++c)
            v[c] = lineValue(c, row[c]);
        const QString lineNo = QString::number(index);
        const bool end = isEndLine(v[2]);
        if (!end && num::Val(v[9]) > 0 && !isSingle) {
            out.exec(BNMK_INSERT, {v[2], lineNo, keep.TAKEY, v[9], h.TXTTY, codeNumber, v[1], by.user, by.pass,
                                   by.type, by.time, dline, h.TXTTEST_HD, h.Txt_u_gp, h.TXT_GP_CODE, v[10], v[11],
                                   v[12], h.txtrpty, h.txt_test_place, h.TXT_RPT_NM});
        }
        out.exec(tsdt, {h.TESTDT, v[2], v[4], v[5], v[6], lineNo, v[7], v[8], codeNumber, v[1], v[9], h.TXTTY,
                        by.user, by.pass, by.type, by.time, h.TXTTEST_HD, h.Txt_u_gp, h.TXT_GP_CODE, v[3], v[10],
                        v[11], v[12], h.txtrpty, h.txt_test_place, h.TXT_RPT_NM});
        if (end)
            return true;
    }
    return false;
}

// The notes' DNOTE row; `written` gets them as written.
void writeNotes(const TestHeader &h, const std::array<QString, 10> &notes, std::array<QString, 10> &written,
                TestWriter &out)
{
    QVariantList note{h.TCODE};
    for (int k = 0; k < 10; ++k) {
        written[k] = noteText(notes[k]);
        note << written[k];
    }
    out.exec("INSERT INTO DNOTE VALUES (?,?,?,?,?,?,?,?,?,?,?)", note);
}

} // namespace

SaveResult saveTest(const SaveRequest &request)
{
    SaveResult r;
    r.header = request.header;
    if (refusedAsTyped(request, r))
        return r;
    // What is read from here on holds until the commit: nobody writes between.
    db::Transaction tx(DATA);
    if (!tx.ok()) {
        r.message = tx.error();
        return r;
    }
    TestToWrite w{r.header, linesOfTest(request.rows), request.notes, request.keep};
    if (!layOverStoredTest(request, w, r))
        return r;
    TestHeader &h = w.header;
    const auto failedWith = [&](const QString &why) {
        r.status = SaveStatus::Failed;
        r.message = why;
        r.header = request.header;
        return r;
    };
    const double code = num::Val(h.TCODE);   // as laid over
    TestWriter out;
    const bool taken = codeUsedByOther(code, h.TESTDT, &out.err);
    if (!out.err.isEmpty())
        return failedWith(out.err);
    if (taken) {
        refuseSave(r, SaveStatus::CodeTaken, MSG_CODE_TAKEN, "TCODE");
        return r;
    }

    const EnteredBy by{request.userName, QString(""), request.userType,
                       db::isoTime(request.time.isValid() ? request.time : QTime::currentTime())};
    const bool isSingle = QString(h.TXTTY).remove(' ') == QStringLiteral("Single");
    clearStoredTest(h, w.keep, code, out);
    writeTestRow(h, w.keep, code, by, out);
    if (isSingle)
        writeSingleBillLine(h, w.keep, by, out);
    r.endFound = writeLines(h, w.keep, w.lines, code, isSingle, by, out);
    // The notes go back whether or not the lines had an END line.
    writeNotes(h, w.notes, r.notesWritten, out);

    if (!out.err.isEmpty() || !tx.commit(&out.err))
        return failedWith(out.err);
    r.status = SaveStatus::Saved;
    return r;
}

// ---------------------------------------------------------------- copying

CopiedLines copyLines(db::File source, const QString &name)
{
    CopiedLines c;
    QString err;
    // A read that did not answer copies nothing and says why.
    const auto unread = [&](const QSqlQuery &q) {
        if (err.isEmpty() && q.isActive() && q.lastError().isValid())
            err = db::errorText(q.lastError());
        if (err.isEmpty())
            return false;
        c.error = db::unreadText(source, err);
        return true;
    };
    QSqlQuery q = db::run(source, "SELECT * FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE, rowid", {name}, &err);
    bool any = q.isActive() && q.next();
    if (!any && unread(q))
        return c;
    if (!any) {
        q = db::run(source, "SELECT * FROM TSDT WHERE DESCRIPTION = ? ORDER BY T_CODE, rowid", {name}, &err);
        any = q.isActive() && q.next();
        if (!any && unread(q))
            return c;
    }
    if (!any)
        return c;
    c.TS_TYPE = db::text(field(q, "TS_TYPE"));
    const QVariant group = field(q, "TEST_GROUP"), groupCode = field(q, "TEST_GROUP_CODE");
    if (!group.isNull())
        c.TEST_GROUP = db::text(group);
    if (!groupCode.isNull())
        c.TEST_GROUP_CODE = db::text(groupCode);
    do {
        c.lines.push_back(lineFromQuery(q));
    } while (q.next());
    if (unread(q))
        c.lines.clear();
    return c;
}

// ---------------------------------------------------------------- template copy

TemplateResult templateCopy(const QString &code, const std::function<bool()> &replace)
{
    TemplateResult r;
    QString err;
    const QVariant templates = db::scalar(DATA, "SELECT COUNT(*) FROM TSDT1 WHERE TS_CODE = ?", {code}, &err);
    if (!templates.isValid()) {
        r.error = err;
        return r;
    }
    if (templates.toInt() == 0) {
        r.status = TemplateStatus::NoTemplate;
        return r;
    }
    // The test's lines: by its code, or under a test name the template carries.
    const QVariant existing = db::scalar(
        DATA,
        "SELECT COUNT(*) FROM TSDT WHERE TS_CODE = ? OR TEST_NAME IN (SELECT TEST_NAME FROM TSDT1 WHERE TS_CODE = ?)",
        {code, code}, &err);
    if (!existing.isValid()) {
        r.error = err;
        return r;
    }
    const bool hasLines = existing.toInt() > 0;
    if (hasLines && !(replace && replace())) {
        r.status = TemplateStatus::Kept;
        return r;
    }
    db::Transaction tx(DATA);
    if (!tx.ok()) {
        r.error = tx.error();
        return r;
    }
    if (hasLines
        && !db::exec(DATA,
                     "DELETE FROM TSDT WHERE TS_CODE = ? OR TEST_NAME IN (SELECT TEST_NAME FROM TSDT1 WHERE TS_CODE = ?)",
                     {code, code}, &err)) {
        r.error = err;
        return r;
    }
    QSqlQuery q = db::run(DATA, "INSERT INTO TSDT SELECT * FROM TSDT1 WHERE TS_CODE = ?", {code}, &err);
    if (!q.isActive() && !err.isEmpty()) {
        r.error = err;
        return r;
    }
    const int count = q.numRowsAffected();
    if (!tx.commit(&err)) {
        r.error = err;
        return r;
    }
    r.status = TemplateStatus::Copied;
    r.count = count;
    return r;
}

// ---------------------------------------------------------------- test-name list

QString StoredTest::name() const { return values.size() > 0 ? db::text(values[0]) : QString(); }
QString StoredTest::code() const { return values.size() > 1 ? db::text(values[1]) : QString(); }

std::vector<StoredTest> loadTestNames(QString *error)
{
    std::vector<StoredTest> out;
    QString err;
    QSqlQuery q = db::run(DATA, "SELECT rowid, * FROM TNMK ORDER BY T_CODE, rowid", {}, &err);
    while (err.isEmpty() && q.isActive() && q.next()) {
        StoredTest t;
        t.rowid = q.value(0).toLongLong();
        for (int i = 1; i <= 15; ++i)
            t.values << q.value(i);
        out.push_back(std::move(t));
    }
    if (err.isEmpty() && q.lastError().isValid())
        err = db::errorText(q.lastError());
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return {};
    }
    return out;
}

bool isNameListEnd(const QString &name) { return name == QLatin1String("END") || name == QLatin1String("end"); }

namespace {

QString nameCell(const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; }

// A line of the test list as the grid shows it.
QStringList nameTexts(const NameLine &l) { return {l.code, l.name, l.key, l.dv, l.pv}; }
NameLine storedLine(const StoredTest &t, int from)
{
    const auto cell = [&](int i) {
        const QVariant v = t.values.value(i);
        return v.isNull() && (i == 3 || i == 4) ? QStringLiteral(" ") : db::text(v);
    };
    return {cell(1), cell(0), cell(2), cell(3), cell(4), from};
}
// A line as the save writes it (name, code, key, default, print value);
// none for a line without a name.
ListRow nameRow(const NameLine &l)
{
    const QString name = nameCell(l.name);
    if (name == QLatin1String(" "))
        return std::nullopt;
    return QVariantList{name, plainNumber(num::Val(l.code)), nameCell(l.key), nameCell(l.dv), nameCell(l.pv)};
}

} // namespace

NameSaveResult saveTestNames(const std::vector<NameLine> &given, const std::vector<StoredTest> &stored,
                             const QString &userName, const QString &userType, const QTime &time)
{
    NameSaveResult r;
    const QString timeText = db::isoTime(time.isValid() ? time : QTime::currentTime());

    // The lines up to the end line; every named line's code is checked
    // before anything is written, by the test editor's rule.
    std::vector<NameLine> lines;
    for (size_t i = 0; i < given.size(); ++i) {
        const QString name = nameCell(given[i].name);
        if (isNameListEnd(name)) {
            r.endFound = true;
            break;
        }
        lines.push_back(given[i]);
        if (name == QLatin1String(" "))
            continue;
        SaveStatus status = SaveStatus::Saved;
        const QString why = codeProblem(given[i].code, &status);
        if (!why.isEmpty()) {
            r.refusal = QStringLiteral("LINE %1 (%2): %3").arg(i + 1).arg(name.trimmed(), why.trimmed());
            r.refusedLine = int(i) + 1;
            return r;
        }
    }

    // The rows as loaded, and the grid in their order: line k loaded from
    // row i stands at i; new lines follow.
    std::vector<ListRow> base;
    std::vector<QStringList> baseTexts;
    std::vector<qint64> baseIds;
    for (size_t i = 0; i < stored.size(); ++i) {
        const NameLine l = storedLine(stored[i], int(i));
        base.push_back(nameRow(l));
        baseTexts.push_back(nameTexts(l));
        baseIds.push_back(stored[i].rowid);
    }
    std::vector<int> lineAt(stored.size(), -1);   // grid index -> line (1 up: the grid line), -1 none
    std::vector<bool> placed(lines.size(), false);
    for (size_t k = 0; k < lines.size(); ++k) {
        const int from = lines[k].from;
        if (from >= 0 && size_t(from) < stored.size() && lineAt[size_t(from)] < 0) {
            lineAt[size_t(from)] = int(k);
            placed[k] = true;
        }
    }
    for (size_t k = 0; k < lines.size(); ++k)
        if (!placed[k])
            lineAt.push_back(int(k));
    std::vector<ListRow> grid;
    std::vector<QStringList> gridTexts;
    for (const int k : lineAt) {
        grid.push_back(k < 0 ? ListRow() : nameRow(lines[size_t(k)]));
        gridTexts.push_back(k < 0 ? QStringList() : nameTexts(lines[size_t(k)]));
    }

    db::Transaction tx(DATA);
    if (!tx.ok()) {
        r.error = tx.error();
        return r;
    }
    QString err;
    // TNMK as it stands, under the write lock.
    const std::vector<StoredTest> now = loadTestNames(&err);
    if (!err.isEmpty()) {
        r.error = err;
        return r;
    }
    std::vector<ListRow> current;
    std::vector<QStringList> nowTexts;
    std::vector<qint64> nowIds;
    for (size_t j = 0; j < now.size(); ++j) {
        const NameLine l = storedLine(now[j], int(j));
        current.push_back(nameRow(l));
        nowTexts.push_back(nameTexts(l));
        nowIds.push_back(now[j].rowid);
    }
    const ListMerge m = mergeListRows(base, grid, current,
                                      [](const QVariantList &v) { return v.value(0).toString(); }, baseIds, nowIds);
    if (!m.conflicts.empty()) {
        r.changedMeanwhile = true;
        r.refusal = listConflictText(baseTexts, gridTexts, grid, nowTexts, m);
        r.stored = now;
        for (size_t j = 0; j < now.size(); ++j) {
            const int i = m.replacedBy[j];
            NameLine l = i >= 0 && lineAt[size_t(i)] >= 0 ? lines[size_t(lineAt[size_t(i)])] : storedLine(now[j], 0);
            l.from = int(j);
            r.shown.push_back(l);
        }
        for (const int i : m.added) {
            NameLine l = lines[size_t(lineAt[size_t(i)])];
            l.from = -1;
            r.shown.push_back(l);
        }
        return r;   // rolled back: nothing written
    }

    // A code given here to a line must not be one another counter gave a
    // test since the list was read: two tests would share it.
    {
        std::map<qint64, size_t> readById;
        for (size_t i = 0; i < stored.size(); ++i)
            readById[baseIds[i]] = i;
        std::map<QString, QString> givenThere;   // code -> the test another counter gave it
        for (size_t j = 0; j < now.size(); ++j) {
            if (m.replacedBy[j] >= 0 || !current[j])
                continue;
            const auto it = readById.find(nowIds[j]);
            const bool same = it != readById.end() && base[it->second]
                              && base[it->second]->value(1) == current[j]->value(1);
            if (!same)
                givenThere[current[j]->value(1).toString()] = current[j]->value(0).toString().trimmed();
        }
        const auto refuseCode = [&](int i) {
            const int k = lineAt[size_t(i)];
            if (k < 0 || !grid[size_t(i)])
                return false;
            const bool read = size_t(i) < base.size() && base[size_t(i)]
                              && base[size_t(i)]->value(1) == grid[size_t(i)]->value(1);
            const auto it = givenThere.find(grid[size_t(i)]->value(1).toString());
            if (read || it == givenThere.end())
                return false;
            r.refusal = QStringLiteral("LINE %1 (%2): ANOTHER COUNTER GAVE THE CODE %3 TO THE TEST %4 SINCE THIS LIST "
                                       "WAS OPENED; NOTHING WAS SAVED. GIVE THIS TEST ANOTHER CODE.")
                            .arg(k + 1)
                            .arg(nameCell(lines[size_t(k)].name).trimmed(), grid[size_t(i)]->value(1).toString(),
                                 it->second);
            r.refusedLine = k + 1;
            return true;
        };
        for (size_t j = 0; j < now.size(); ++j)
            if (m.replacedBy[j] >= 0 && refuseCode(m.replacedBy[j]))
                return r;
        for (const int i : m.added)
            if (refuseCode(i))
                return r;
    }

    // Rows another counter left as they were, or changed where the operator
    // did not, stay as stored; the operator's rows are written over the
    // row they came from, keeping its other values.
    for (size_t j = 0; j < now.size(); ++j) {
        const int i = m.replacedBy[j];
        if (i < 0)
            continue;
        const ListRow &v = grid[size_t(i)];
        const bool ok = v ? db::exec(DATA,
                                     "UPDATE TNMK SET TEST_NAME = ?, T_CODE = ?, AKEY = ?, DV = ?, PV = ?, "
                                     "USER_NAME = ?, USER_PASS = ?, USER_TYPE = ?, TIME = ? WHERE rowid = ?",
                                     texts(*v + QVariantList{userName, QString(""), userType, timeText, nowIds[j]}),
                                     &err)
                          : db::exec(DATA, "DELETE FROM TNMK WHERE rowid = ?", {nowIds[j]}, &err);
        if (!ok) {
            r.error = err;
            return r;
        }
        ++r.written;
    }
    if (!m.added.empty()) {
        QSqlDatabase database = db::conn(DATA, &err);
        qint64 id = database.isOpen() ? giveListIds(database, QStringLiteral("TNMK"), qint64(m.added.size()), &err) : 0;
        if (id <= 0) {
            r.error = err.isEmpty() ? QStringLiteral("NO ROW ID COULD BE GIVEN TO THE NEW TESTS") : err;
            return r;
        }
        for (const int i : m.added) {
            const QVariantList &v = *grid[size_t(i)];
            if (!db::exec(DATA,
                          "INSERT INTO TNMK (rowid, TEST_NAME, T_CODE, AKEY, DV, PV, TS_TYPE, PRICE, USER_NAME, "
                          "USER_PASS, USER_TYPE, TIME, TEST_GROUP, TEST_GROUP_CODE, RPT_TYPE, RPT_NM) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                          texts(QVariantList{id++} + v
                                + QVariantList{QStringLiteral(" "), QStringLiteral("0"), userName, QString(""),
                                               userType, timeText, QStringLiteral(" "), QStringLiteral("0"),
                                               QStringLiteral(" "), QStringLiteral(" ")}),
                          &err)) {
                r.error = err;
                return r;
            }
            ++r.written;
        }
    }
    if (!tx.commit(&err)) {
        r.error = err;
        return r;
    }
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------- price list

std::vector<PriceRow> priceListRows(QString *error)
{
    std::vector<PriceRow> rows;
    QSqlQuery q = db::run(DATA, "SELECT TEST_NAME, PRICE FROM BNMK WHERE PRICE > ? ORDER BY TEST_NAME, rowid", {0},
                          error);
    while (q.isActive() && q.next())
        rows.push_back({db::text(q.value(0)), q.value(1)});
    return rows;
}

} // namespace catalogue
