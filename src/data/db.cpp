#include "data/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

static void initDataResources() { Q_INIT_RESOURCE(data); }

namespace db {
namespace {

struct State {
    QString appFolder;
    QString dataPath;
    QString printPath;
    QHash<QString, int> savepointDepth;
    int savepointSerial = 0;
};

State &state()
{
    static State s;
    return s;
}

QString canonical(const QString &path)
{
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

QString pathOf(File f)
{
    switch (f) {
    case File::App: return appDatabasePath();
    case File::Old: return oldCatalogPath();
    case File::Data: return dataPath();
    case File::Print: return printPath();
    }
    return {};
}

const char *connectionName(File f)
{
    switch (f) {
    case File::App: return "vl_app";
    case File::Data: return "vl_data";
    case File::Print: return "vl_print";
    case File::Old: return "vl_old";
    }
    return "vl_app";
}

// Data and Print share a connection with an earlier file when they name it.
File effectiveFile(File f)
{
    if (f == File::Data && canonical(dataPath()) == canonical(appDatabasePath()))
        return File::App;
    if (f == File::Print) {
        const QString p = canonical(printPath());
        if (p == canonical(appDatabasePath()))
            return File::App;
        if (p == canonical(dataPath()))
            return effectiveFile(File::Data);
    }
    return f;
}

// Why a file cannot be used although it opened: cut off (shorter than the
// pages its header counts), its schema does not read, or it holds no table
// at all. Empty when sound.
QString damageOf(QSqlDatabase &database, const QString &path);

// Adds the tables and indexes of the file's schema that it lacks (a file made
// by an earlier version), in one transaction. `error` says what failed.
bool bringUpToDate(QSqlDatabase &database, File f, QString *error);

} // namespace

void setAppFolder(const QString &folder)
{
    closeAll();
    state().appFolder = QDir(folder).absolutePath();
    state().dataPath.clear();
    state().printPath.clear();
}

QString appFolder() { return state().appFolder; }
QString appDatabasePath() { return QDir(state().appFolder).filePath("VARNODB.db"); }
QString oldCatalogPath() { return QDir(state().appFolder).filePath("VARNODBF.db"); }

void setDataPath(const QString &path) { state().dataPath = path; }
void setPrintPath(const QString &path) { state().printPath = path; }
QString dataPath() { return state().dataPath.trimmed().isEmpty() ? appDatabasePath() : state().dataPath; }
QString printPath() { return state().printPath; }

QSqlDatabase conn(File f, QString *error)
{
    f = effectiveFile(f);
    const QString path = pathOf(f);
    const QString name = connectionName(f);
    if (path.trimmed().isEmpty()) {
        if (error)
            *error = f == File::Print ? QStringLiteral("NO PRINT DATABASE IS SET")
                                      : QStringLiteral("NO DATABASE FILE IS SET");
        return {};
    }
    QSqlDatabase database;
    if (QSqlDatabase::contains(name)) {
        database = QSqlDatabase::database(name, false);
        if (database.databaseName() != path) {
            database.close();
            database.setDatabaseName(path);
        }
    } else {
        database = QSqlDatabase::addDatabase("QSQLITE", name);
        database.setDatabaseName(path);
    }
    if (database.isOpen())
        return database;
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("DATABASE FILE NOT FOUND: %1").arg(QDir::toNativeSeparators(path));
        return {};
    }
    database.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
    if (!database.open()) {
        if (error)
            *error = QStringLiteral("CANNOT OPEN DATABASE %1: %2").arg(path, database.lastError().text());
        return {};
    }
    QSqlQuery pragma(database);
    pragma.exec("PRAGMA foreign_keys=OFF");
    // Safe on power loss: FULL with the rollback journal, NORMAL with WAL.
    const bool wal = pragma.exec("PRAGMA journal_mode") && pragma.next()
                     && pragma.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0;
    pragma.finish();
    pragma.exec(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
    pragma.finish();
    state().savepointDepth.remove(name);
    // A damaged file is named before anything is written to it; a sound one
    // made by an earlier version gains what was added since.
    const QString damage = damageOf(database, path);
    QString why;
    if (!damage.isEmpty() || !bringUpToDate(database, f, &why)) {
        if (error)
            *error = !damage.isEmpty() ? unreadableFile(f, damage)
                                       : QStringLiteral("THE DATABASE FILE %1 CANNOT BE BROUGHT UP TO DATE: %2")
                                             .arg(QDir::toNativeSeparators(path), why);
        database.close();
        return {};
    }
    return database;
}

bool isOpen(File f)
{
    const QString name = connectionName(effectiveFile(f));
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

void closeAll()
{
    for (File f : {File::App, File::Data, File::Print, File::Old}) {
        const QString name = connectionName(f);
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase d = QSqlDatabase::database(name, false);
                d.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    state().savepointDepth.clear();
}

QString unreadableFile(File f, const QString &fault)
{
    return QStringLiteral("THE DATABASE FILE %1 CANNOT BE READ: %2")
        .arg(QDir::toNativeSeparators(pathOf(effectiveFile(f))), fault);
}

bool checkReadable(File f, const QStringList &tables, QString *error)
{
    auto fail = [&](const QString &fault) {
        if (error)
            *error = unreadableFile(f, fault);
        return false;
    };
    QString err;
    QSqlDatabase database = conn(f, &err);
    if (!database.isOpen()) {
        if (error)
            *error = err;
        return false;
    }
    // Cut off, unreadable schema, or no table at all.
    const QString damage = damageOf(database, pathOf(effectiveFile(f)));
    if (!damage.isEmpty())
        return fail(damage);
    // The tables read at start must read through.
    for (const QString &table : tables) {
        // Table names come from the program, never from input.
        rows(f, QStringLiteral("SELECT * FROM %1").arg(table), {}, &err);
        if (!err.isEmpty())
            return fail(err);
    }
    return true;
}

bool usePrintDatabaseFromSettings(QString *error)
{
    QString err;
    const QVariant v = scalar(File::Data, "SELECT D_PRINT_FL FROM RPTSS", {}, &err);
    const QString path = text(v).trimmed();
    if (path.isEmpty()) {
        if (error)
            *error = err.isEmpty() ? QStringLiteral("NO PRINT DATABASE IS SET") : err;
        return false;
    }
    setPrintPath(path);
    return true;
}

QSqlQuery run(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QString err;
    QSqlDatabase database = conn(f, &err);
    if (!database.isOpen()) {
        if (error)
            *error = err;
        return QSqlQuery();
    }
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return QSqlQuery();
    }
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return QSqlQuery();
    }
    return q;
}

bool exec(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QString err;
    QSqlQuery q = run(f, sql, binds, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

QVariant scalar(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q = run(f, sql, binds, error);
    if (q.isActive() && q.next())
        return q.value(0);
    // No row because the read failed (a damaged page) is a failure.
    if (q.isActive() && q.lastError().isValid() && error)
        *error = q.lastError().text();
    return {};
}

std::vector<Row> rows(File f, const QString &sql, const QVariantList &binds, QString *error)
{
    std::vector<Row> out;
    QSqlQuery q = run(f, sql, binds, error);
    if (!q.isActive())
        return out;
    const int n = q.record().count();
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.push_back(q.value(i));
        out.push_back(std::move(r));
    }
    // A read that stopped on a damaged page returns nothing, with its error.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        out.clear();
    }
    return out;
}

QString text(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return v.toString();
}

double number(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

QString isoDate(const QDate &d) { return d.isValid() ? d.toString("yyyy-MM-dd") : QString(); }
QDate fromIsoDate(const QString &s) { return QDate::fromString(s.left(10), "yyyy-MM-dd"); }
QString isoTime(const QTime &t) { return t.isValid() ? t.toString("HH:mm:ss") : QString(); }
QString showDate(const QDate &d) { return d.isValid() ? d.toString("dd/MM/yyyy") : QString(); }

namespace {

QString resourceText(const char *name)
{
    initDataResources();
    QFile f(QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The statements of a schema text, comment lines dropped.
QStringList statementsOf(const QString &sql)
{
    QStringList kept;
    for (const QString &line : sql.split('\n')) {
        if (!line.trimmed().startsWith("--"))
            kept << line;
    }
    QStringList out;
    for (const QString &s : kept.join('\n').split(';', Qt::SkipEmptyParts)) {
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    }
    return out;
}

const QStringList &schemaStatements()
{
    static const QStringList statements = statementsOf(resourceText(":/data/schema.sql"));
    return statements;
}

const QStringList &printSchemaStatements()
{
    static const QStringList statements = statementsOf(resourceText(":/data/print_schema.sql"));
    return statements;
}

// Every statement in one transaction: all of them or none.
bool runSchema(QSqlDatabase database, const QStringList &statements, QString *error)
{
    QSqlQuery q(database);
    if (!q.exec("BEGIN")) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QString &s : statements) {
        if (!q.exec(s)) {
            if (error)
                *error = QStringLiteral("%1\n%2").arg(q.lastError().text(), s);
            q.finish();
            q.exec("ROLLBACK");
            return false;
        }
    }
    q.finish();
    if (!q.exec("COMMIT")) {
        if (error)
            *error = q.lastError().text();
        q.exec("ROLLBACK");
        return false;
    }
    return true;
}

QString damageOf(QSqlDatabase &database, const QString &path)
{
    QSqlQuery q(database);
    q.setForwardOnly(true);
    if (!q.exec("PRAGMA page_count") || !q.next()) {
        const QString fault = q.lastError().text();
        return fault.trimmed().isEmpty() ? QStringLiteral("NOT A DATABASE") : fault;
    }
    const qint64 pages = q.value(0).toLongLong();
    q.finish();
    if (!q.exec("PRAGMA page_size") || !q.next())
        return q.lastError().text();
    const qint64 expected = pages * q.value(0).toLongLong();
    q.finish();
    // With a write-ahead log the newest pages may still be in the log.
    const bool wal = q.exec("PRAGMA journal_mode") && q.next()
                     && q.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0;
    q.finish();
    const qint64 size = QFileInfo(path).size();
    if (!wal && size < expected)
        return QStringLiteral("THE FILE IS TRUNCATED (%1 OF %2 BYTES)").arg(size).arg(expected);
    if (!q.exec("SELECT type, name, sql FROM sqlite_master"))
        return q.lastError().text();
    int tables = 0;
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("table"))
            ++tables;
    }
    // A read that stopped on a damaged page ends with its error.
    if (q.lastError().isValid())
        return q.lastError().text();
    // An empty file (a copy that failed) is no database of the program's.
    return tables == 0 ? QStringLiteral("THE FILE HOLDS NO TABLES") : QString();
}

bool bringUpToDate(QSqlDatabase &database, File f, QString *error)
{
    return runSchema(database, f == File::Print ? printSchemaStatements() : schemaStatements(), error);
}

} // namespace

QString schemaText() { return resourceText(":/data/schema.sql"); }
QString printSchemaText() { return resourceText(":/data/print_schema.sql"); }

bool createSchema(QSqlDatabase database, QString *error) { return runSchema(database, schemaStatements(), error); }
bool createPrintSchema(QSqlDatabase database, QString *error)
{
    return runSchema(database, printSchemaStatements(), error);
}

Transaction::Transaction(File f) : m_file(f)
{
    QSqlDatabase database = conn(f, &m_error);
    if (!database.isOpen())
        return;
    const QString name = database.connectionName();
    const int depth = state().savepointDepth.value(name, 0);
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("SAVEPOINT vl_%1").arg(depth))) {
        m_error = q.lastError().text();
        return;
    }
    state().savepointDepth[name] = depth + 1;
    m_begun = true;
}

Transaction::~Transaction()
{
    if (m_begun && !m_done)
        rollback();
}

bool Transaction::commit(QString *error)
{
    if (!m_begun || m_done) {
        if (error)
            *error = m_error.isEmpty() ? QStringLiteral("NO TRANSACTION") : m_error;
        return false;
    }
    QSqlDatabase database = conn(m_file);
    const QString name = database.connectionName();
    const int depth = state().savepointDepth.value(name, 1) - 1;
    QSqlQuery q(database);
    if (!q.exec(QStringLiteral("RELEASE vl_%1").arg(depth))) {
        m_error = q.lastError().text();
        if (error)
            *error = m_error;
        rollback();
        return false;
    }
    state().savepointDepth[name] = depth;
    m_done = true;
    return true;
}

void Transaction::rollback()
{
    if (!m_begun || m_done)
        return;
    QSqlDatabase database = conn(m_file);
    const QString name = database.connectionName();
    const int depth = state().savepointDepth.value(name, 1) - 1;
    QSqlQuery q(database);
    q.exec(QStringLiteral("ROLLBACK TO vl_%1").arg(depth));
    q.exec(QStringLiteral("RELEASE vl_%1").arg(depth));
    state().savepointDepth[name] = depth;
    m_done = true;
}

} // namespace db
