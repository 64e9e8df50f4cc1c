#include "fixture.h"

#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QStringList storedRows(const QString &sql, db::File file)
{
    QStringList out;
    for (const db::Row &r : db::rows(file, sql)) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << db::text(v);
        out << cells.join('|');
    }
    return out;
}

QStringList rowsInFile(const QString &path, const QString &sql)
{
    QStringList out;
    const QString name = "vl_probe_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", name);
        probe.setDatabaseName(path);
        EXPECT_TRUE(probe.open());
        QSqlQuery q(probe);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

void AppFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QString error;
    ASSERT_TRUE(initApplicationFolder(m_dir.path(), PASSWORD, {}, &error)) << error.toStdString();
    db::setAppFolder(m_dir.path());
    resetProcessValues();
    resetSettings();
    setDialogResponder(&responder);
}

void AppFolderTest::closeScreens()
{
    screens().closeAll();
    flushEvents();
}

void AppFolderTest::TearDown()
{
    closeScreens();
    setDialogResponder(nullptr);
    db::closeAll();
}

void AdminFolderTest::SetUp()
{
    AppFolderTest::SetUp();
    loadSettings();
    pv().CUR_USER_NAME = QStringLiteral("ADMIN");
    pv().CUR_USER_TYPE = QStringLiteral("SADM");
}

void AdminFolderTest::TearDown()
{
    resetSettings();
    AppFolderTest::TearDown();
}
