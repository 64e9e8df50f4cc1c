#include "catalogue/catalogue_store.h"

#include "common/numbers.h"
#include "common/text.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <cmath>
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
    QSqlQuery q = db::run(DATA, "SELECT * FROM TNMK WHERE TEST_NAME = ?", {name}, &err);
    if (q.isActive() && q.next()) {
        t.keep.found = true;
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

SaveResult saveTest(const SaveRequest &request)
{
    SaveResult r;
    r.header = request.header;
    TestHeader &h = r.header;
    const TestKeep &keep = request.keep;

    // A refusal names the box (its control name) that holds what is wrong.
    const auto refuse = [&](SaveStatus status, const QString &message, const char *box) {
        r.status = status;
        r.message = message;
        r.box = QString::fromLatin1(box);
        return r;
    };
    if (h.TESTDT.trimmed().isEmpty())
        return refuse(SaveStatus::NameEmpty, MSG_NAME_EMPTY, "TESTDT");
    const double code = num::Val(h.TCODE);
    if (!(code > 0))
        return refuse(SaveStatus::CodeNotPositive, MSG_CODE_NOT_POSITIVE, "TCODE");
    if (h.TXT_RPT_NM.trimmed().isEmpty())
        return refuse(SaveStatus::ReportNameEmpty, MSG_REPORT_NAME_EMPTY, "TXT_RPT_NM");
    {
        SaveStatus status = SaveStatus::Saved;
        const QString why = codeProblem(h.TCODE, &status);
        if (!why.isEmpty())
            return refuse(status, why, "TCODE");
    }
    // Every number goes into a column of fixed range: text that is no plain
    // number, or a number out of the range, is refused, never read in part.
    {
        const std::pair<const char *, const QString *> boxes[] = {
            {"txtpr", &h.txtpr}, {"TXTPR_CG", &h.TXTPR_CG}, {"TXTPR_LAB", &h.TXTPR_LAB}, {"TXTLINE", &h.TXTLINE}};
        for (const auto &[box, text] : boxes) {
            const QString problem = numberBoxProblem(QString::fromLatin1(box), *text);
            if (!problem.isEmpty())
                return refuse(SaveStatus::OutOfRange, problem, box);
        }
        QString problem;
        int line = 0;
        for (const LineRow &row : request.rows) {
            ++line;
            if (isEndLine(lineValue(2, row[2])))
                break;
            for (int c : {0, 9, 11, 12}) {
                if (row[size_t(c)].trimmed().isEmpty())
                    continue;
                problem = c == 0 ? num::leadingNumberProblem(
                                       row[size_t(c)], {-num::COUNT_BOX.max, num::COUNT_BOX.max, false})
                                 : priceProblem(row[size_t(c)]);
                if (!problem.isEmpty()) {
                    r.line = line;
                    r.column = c;
                    return refuse(SaveStatus::OutOfRange,
                                  QStringLiteral("LINE %1: ").arg(line)
                                      + (c == 0 ? QString() : lineHeadings().value(c - 1) + QStringLiteral(": "))
                                      + problem,
                                  "MF3");
                }
            }
        }
    }
    QString err;
    const bool taken = codeUsedByOther(code, h.TESTDT, &err);
    if (!err.isEmpty()) {
        r.status = SaveStatus::Failed;
        r.message = err;
        return r;
    }
    if (taken)
        return refuse(SaveStatus::CodeTaken, MSG_CODE_TAKEN, "TCODE");

    const QString time = db::isoTime(request.time.isValid() ? request.time : QTime::currentTime());
    const QString codeNumber = plainNumber(code);
    const QString single = QStringLiteral("Single");
    const bool isSingle = QString(h.TXTTY).remove(' ') == single;
    const QString user = request.userName, pass = QString(""), type = request.userType;

    db::Transaction tx(DATA);
    if (!tx.ok()) {
        r.message = tx.error();
        return r;
    }
    auto exec = [&](const QString &sql, const QVariantList &binds) {
        if (!err.isEmpty())
            return false;
        return db::exec(DATA, sql, texts(binds), &err);
    };

    // A test given a new code leaves nothing of its own under the old code.
    const double oldCode = num::Val(keep.loadedCode);
    if (keep.found && oldCode > 0 && oldCode != code && !codeUsedByOther(oldCode, h.TESTDT, &err)) {
        const QString oldText = plainNumber(oldCode);
        exec("DELETE FROM BNMK WHERE TRIM(TS_CODE) = ? AND (TEST_NAME = ? OR TEST_NAME IN "
             "(SELECT DESCRIPTION FROM TSDT WHERE TEST_NAME = ?))",
             {oldText, h.TESTDT, h.TESTDT});
        exec("DELETE FROM TSDT WHERE TRIM(TS_CODE) = ? AND TEST_NAME = ?", {oldText, h.TESTDT});
        exec("DELETE FROM DNOTE WHERE TRIM(TS_CODE) = ? AND NOT EXISTS "
             "(SELECT 1 FROM TNMK WHERE T_CODE = ? AND TEST_NAME <> ?)",
             {oldText, oldCode, h.TESTDT});
    }

    exec("DELETE FROM TNMK WHERE TEST_NAME = ?", {h.TESTDT});
    exec("DELETE FROM TSDT WHERE TS_CODE = ?", {h.TCODE});
    exec("DELETE FROM TSDT WHERE TEST_NAME = ?", {h.TESTDT});
    exec("DELETE FROM BNMK WHERE TS_CODE = ?", {h.TCODE});
    exec("DELETE FROM BNMK WHERE TEST_NAME = ?", {h.TESTDT});
    exec("DELETE FROM DNOTE WHERE TS_CODE = ?", {h.TCODE});

    const double price = num::Val(h.txtpr) > 0 ? num::Val(h.txtpr) : 0;
    if (h.Txt_u_gp.isEmpty())
        h.Txt_u_gp = QStringLiteral(" ");

    exec("INSERT INTO TNMK VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {h.TESTDT, codeNumber, keep.TAKEY, keep.TDV, keep.tpv, h.TXTTY, plainNumber(price), user, pass, type, time,
          h.Txt_u_gp, h.TXT_GP_CODE, h.txtrpty, h.TXT_RPT_NM});

    const QString dline = plainNumber(num::Val(h.TXTLINE));
    const QString bnmk = QStringLiteral("INSERT INTO BNMK VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    if (isSingle) {
        for (QString *box : {&h.txtpr, &h.TXTPR_CG, &h.TXTPR_LAB}) {
            if (!(num::Val(*box) > 0))
                *box = QStringLiteral("0");
        }
        exec(bnmk, {h.TESTDT, QString::number(keep.TSL), keep.TAKEY, singleNumber(num::Val(h.txtpr)), h.TXTTY,
                    h.TCODE, QStringLiteral(" "), user, pass, type, time, dline, h.TXTTEST_HD, h.Txt_u_gp,
                    h.TXT_GP_CODE, h.TESTDT, singleNumber(num::Val(h.TXTPR_CG)),
                    singleNumber(num::Val(h.TXTPR_LAB)), h.txtrpty, h.txt_test_place, h.TXT_RPT_NM});
    }

    // The lines typed: up to the END line, else up to the last line holding
    // something; the empty lines below are no lines of the test.
    size_t lineCount = 0;
    for (size_t i = 0; i < request.rows.size(); ++i) {
        if (isEndLine(lineValue(2, request.rows[i][2]))) {
            lineCount = i + 1;
            break;
        }
        if (lineHoldsSomething(request.rows[i]))
            lineCount = i + 1;
    }
    const QString tsdt = QStringLiteral("INSERT INTO TSDT VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int index = 0;
    for (size_t i = 0; i < lineCount; ++i) {
        const LineRow &row = request.rows[i];
        ++index;
        LineRow v;
        for (int c = 1; c < LINE_COLS; ++c)
            v[c] = lineValue(c, row[c]);
        const double n = num::Val(row[0]);
        const QString lineNo = n > 0 ? plainNumber(n) : QString::number(index);
        const bool end = isEndLine(v[2]);
        if (!end && num::Val(v[9]) > 0 && !isSingle) {
            exec(bnmk, {v[2], lineNo, keep.TAKEY, v[9], h.TXTTY, codeNumber, v[1], user, pass, type, time, dline,
                        h.TXTTEST_HD, h.Txt_u_gp, h.TXT_GP_CODE, v[10], v[11], v[12], h.txtrpty, h.txt_test_place,
                        h.TXT_RPT_NM});
        }
        exec(tsdt, {h.TESTDT, v[2], v[4], v[5], v[6], lineNo, v[7], v[8], codeNumber, v[1], v[9], h.TXTTY, user,
                    pass, type, time, h.TXTTEST_HD, h.Txt_u_gp, h.TXT_GP_CODE, v[3], v[10], v[11], v[12],
                    h.txtrpty, h.txt_test_place, h.TXT_RPT_NM});
        if (end) {
            r.endFound = true;
            break;
        }
    }

    // The notes go back whether or not the lines had an END line.
    QVariantList note{h.TCODE};
    for (int k = 0; k < 10; ++k) {
        r.notesWritten[k] = noteText(request.notes[k]);
        note << r.notesWritten[k];
    }
    exec("INSERT INTO DNOTE VALUES (?,?,?,?,?,?,?,?,?,?,?)", note);

    if (!err.isEmpty() || !tx.commit(&err)) {
        r.status = SaveStatus::Failed;
        r.message = err;
        r.header = request.header;
        return r;
    }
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
    QSqlQuery q = db::run(DATA, "SELECT * FROM TNMK ORDER BY T_CODE, rowid", {}, error);
    while (q.isActive() && q.next()) {
        StoredTest t;
        for (int i = 0; i < 15; ++i)
            t.values << q.value(i);
        out.push_back(std::move(t));
    }
    // A read that stopped part way is no copy of the rows.
    if (q.isActive() && q.lastError().isValid()) {
        if (error)
            *error = db::errorText(q.lastError());
        out.clear();
    }
    return out;
}

bool isNameListEnd(const QString &name) { return name == QLatin1String("END") || name == QLatin1String("end"); }

NameSaveResult saveTestNames(const std::vector<NameLine> &lines, const std::vector<StoredTest> &stored,
                             const QString &userName, const QString &userType, const QTime &time)
{
    NameSaveResult r;
    const QString timeText = db::isoTime(time.isValid() ? time : QTime::currentTime());
    auto cell = [](const QString &s) { return s.isEmpty() ? QStringLiteral(" ") : s; };

    // Every named line's code is checked before anything is written, by the
    // test editor's rule.
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString name = cell(lines[i].name);
        if (isNameListEnd(name))
            break;
        if (name == QLatin1String(" "))
            continue;
        SaveStatus status = SaveStatus::Saved;
        const QString why = codeProblem(lines[i].code, &status);
        if (!why.isEmpty()) {
            r.refusal = QStringLiteral("LINE %1 (%2): %3").arg(i + 1).arg(name.trimmed(), why.trimmed());
            r.refusedLine = int(i) + 1;
            return r;
        }
    }

    // Which stored row each line carries: by name first, else by code.
    std::vector<const StoredTest *> carried(lines.size(), nullptr);
    std::set<const StoredTest *> used;
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const StoredTest &s : stored) {
            if (s.name() == lines[i].name) {
                carried[i] = &s;
                used.insert(&s);
                break;
            }
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        if (carried[i])
            continue;
        const QString code = plainNumber(num::Val(lines[i].code));
        for (const StoredTest &s : stored) {
            if (!used.count(&s) && plainNumber(db::number(s.values.value(1))) == code && !s.code().isEmpty()) {
                carried[i] = &s;
                used.insert(&s);
                break;
            }
        }
    }

    db::Transaction tx(DATA);
    if (!tx.ok()) {
        r.error = tx.error();
        return r;
    }
    QString err;
    if (!db::exec(DATA, "DELETE FROM TNMK", {}, &err)) {
        r.error = err;
        return r;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const NameLine &l = lines[i];
        const QString name = cell(l.name);
        if (isNameListEnd(name)) {
            r.endFound = true;
            break;
        }
        if (name == QLatin1String(" "))
            continue;
        QVariant tsType = QStringLiteral(" "), price = QStringLiteral("0"), group = QStringLiteral(" "),
                 groupCode = QStringLiteral("0"), rptType = QStringLiteral(" "), rptName = QStringLiteral(" ");
        if (const StoredTest *s = carried[i]) {
            tsType = s->values.value(5);
            price = s->values.value(6);
            group = s->values.value(11);
            groupCode = s->values.value(12);
            rptType = s->values.value(13);
            rptName = s->values.value(14);
        }
        if (!db::exec(DATA, "INSERT INTO TNMK VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      texts({name, plainNumber(num::Val(l.code)), cell(l.key), cell(l.dv), cell(l.pv), tsType, price,
                             userName, QString(""), userType, timeText, group, groupCode, rptType, rptName}),
                      &err)) {
            r.error = err;
            return r;
        }
        ++r.written;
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
