/*
 * Sets up and tears down a fresh application folder for each test, and gives helpers that seed
 * users and read rows back. AppFolderTest::SetUp creates the folder, points the data layer at it,
 * resets process values and settings, and installs the scripted responder; TearDown undoes this in
 * reverse. AdminFolderTest adds loaded settings and a signed-in ADMIN on top, and resets the
 * settings before the base teardown runs. The three user helpers share storeUser, which writes to
 * USM in the App or Data file, and then differ only in which pv() fields they fill.
 */
#include "fixture.h"

#include "common/screens.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "data/passwords.h"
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
    // processEvents alone does not run deferred deletes posted from the current loop level, so
    // they are sent first. Three rounds also catch a delete or event that an earlier round posted.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

namespace {

void storeUser(db::File f, const QString &name, const QString &role)
{
    // Counting first lets a name already present get its role changed instead of gaining a second
    // row. ASSERT_TRUE returns from this void function on failure, so nothing is written after a
    // failed read.
    const QVariant found = readBack::scalar(f, "SELECT COUNT(*) FROM USM WHERE USER_NAME = ?", {name});
    ASSERT_TRUE(found.isValid());
    // An existing user keeps his password; only a new one gets the hash of "secret".
    if (found.toInt() > 0)
        ASSERT_TRUE(db::exec(f, "UPDATE USM SET P_TYPE = ? WHERE USER_NAME = ?", {role, name}));
    else
        ASSERT_TRUE(db::exec(f, "INSERT INTO USM (USER_NAME, PASS, P_TYPE) VALUES (?, ?, ?)",
                             {name, hashPassword(QStringLiteral("secret")), role}));
}

} // namespace

void storedAs(const QString &role, const QString &name) { storeUser(db::File::App, name, role); }

void logInAs(const QString &role, const QString &name)
{
    storeUser(db::File::App, name, role);
    pv().CUR_USER_NAME = name;
    pv().CUR_USER_TYPE = role;
}

void verifiedAs(const QString &role, const QString &name)
{
    storeUser(db::File::Data, name, role);
    pv().ADM_USER_NAME = name;
    pv().ADM_USER_TYPE = role;
}

// Rows come in the order the query gives; a query without ORDER BY has no fixed order.
QStringList storedRows(const QString &sql, db::File file)
{
    QStringList out;
    for (const db::Row &r : readBack::rows(file, sql)) {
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
    // Each probe gets a unique connection name, so it cannot clash with the program's connections
    // or with an earlier probe.
    const QString name = "vl_probe_" + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner block destroys the database handle and query before removeDatabase, which Qt
        // requires for a connection that is no longer in use.
        QSqlDatabase probe = QSqlDatabase::addDatabase("QSQLITE", name);
        probe.setDatabaseName(path);
        EXPECT_TRUE(probe.open());
        QSqlQuery q(probe);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        // Only column 0 is collected; any other columns are ignored.
        while (q.next())
            out << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

void AppFolderTest::SetUp()
{
    // QTemporaryDir can fail to create its folder, and nothing below would work without it.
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
    // Screens are closed while the responder is still installed and connections are open, because
    // closing can still show dialogs or touch the database. The connections are closed last.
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
    // Settings go back to their defaults before the base teardown, while the folder is still in
    // use.
    resetSettings();
    AppFolderTest::TearDown();
}
