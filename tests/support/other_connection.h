#pragma once
// Another program's connection to the same database file, for tests of what
// the program does while another counter reads or writes.
#include "data/db.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <memory>

class OtherConnection {
public:
    explicit OtherConnection(const QString &path, int busyMs = 0)
        : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", m_name);
        d.setDatabaseName(path);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        d.open();
    }
    ~OtherConnection()
    {
        {
            QSqlDatabase d = QSqlDatabase::database(m_name, false);
            if (m_query)
                m_query->finish();
            m_query.reset();
            d.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql);
    }
    // A read left open across what the program does meanwhile.
    void holdRead()
    {
        exec("BEGIN");
        m_query = std::make_unique<QSqlQuery>(db());
        m_query->exec("SELECT USER_NAME FROM USM");
        m_query->next();
    }
    void endRead()
    {
        m_query->finish();
        m_query.reset();
        exec("COMMIT");
    }
    int count(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private:
    QString m_name;
    std::unique_ptr<QSqlQuery> m_query;
};

// The file as a laboratory shares it over a network: the rollback journal,
// in which another counter's read keeps a commit out and its commit keeps
// reads out. The program's connections close first (they reopen on their
// next statement).
inline bool keepRollbackJournal(const QString &path)
{
    db::closeAll();
    return db::setDataJournal(path, db::Journal::Rollback);
}
