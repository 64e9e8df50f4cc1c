// The data moved to another folder (a restore into a new installation, a
// copied folder) works on that folder's own files; a restore waits for the
// program to be closed elsewhere; what a cut-off copy left is cleared away.
#include "app/backup_restore.h"
#include "data/app_folder.h"
#include "shell_fixture.h"
#include "support/bill_by_keys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

QStringList pathSettings()
{
    return storedRows("SELECT D_DATA_FL, D_PRINT_FL, D_BKP_FL FROM RPTSS", db::File::App);
}

QString ownPaths(const QString &folder)
{
    const QDir d(folder);
    return QStringList{d.filePath("VARNODB.db"), d.filePath("VARNOPRN.db"), d.filePath("VARNODB-backup.db")}.join('|');
}

} // namespace

class FolderMoveTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(m_backups.isValid());
        ASSERT_TRUE(m_second.isValid());
        logInAs("SUADM");
        loadSettings();
        ASSERT_EQ(pathSettings(), QStringList{ownPaths(folder())});
        QString error;
        ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
    }
    QString backupPath() const { return QDir(m_backups.path()).filePath("VARNODB.db"); }
    // A new installation in the second folder, the program pointed at it.
    void newInstallation()
    {
        db::closeAll();
        QString error;
        ASSERT_TRUE(initApplicationFolder(m_second.path(), PASSWORD, {}, &error)) << error.toStdString();
        db::setAppFolder(m_second.path());
        loadSettings();
        logInAs("SUADM");   // the new folder's SUADM user
    }
    int billsIn(const QString &path)
    {
        const QStringList n = rowsInFile(path, "SELECT COUNT(*) FROM SALES");
        return n.isEmpty() ? -1 : n.first().toInt();
    }
    QTemporaryDir m_backups, m_second;
};

TEST_F(FolderMoveTest, RestoreIntoANewInstallationNamesItsOwnFilesAndBillsGoThere)
{
    newInstallation();
    responder.answer({true, true});   // data file, print database: this folder's
    restoreFrom(backupPath());
    ASSERT_EQ(responder.questions.size(), 3) << responder.questions.join('|').toStdString();
    EXPECT_TRUE(responder.questions[0].startsWith("ALL THE PRESENT DATA WILL BE REPLACED BY THE COPY "));
    EXPECT_TRUE(responder.questions[1].startsWith("THE DATA FILE (D_DATA_FL) NAMES "));
    EXPECT_TRUE(responder.questions[2].startsWith("THE PRINT DATABASE (D_PRINT_FL) NAMES "));
    ASSERT_EQ(responder.messages.size(), 2) << responder.messages.join('|').toStdString();
    EXPECT_EQ(responder.messages[0], "DATA RESTORED SUCCESSFULLY");
    // The old folder's backup file was never made: taken without a question.
    EXPECT_TRUE(responder.messages[1].startsWith("THE BACKUP LOCATION (D_BKP_FL) NAMED "));
    EXPECT_EQ(pathSettings(), QStringList{ownPaths(m_second.path())});
    EXPECT_EQ(db::dataPath(), QDir(m_second.path()).filePath("VARNODB.db"));

    responder.clear();
    billByKeys(responder, {.title = "Mr. ", .name = "RAVI", .age = "40", .unit = "Yrs./M", .tests = {"HAEMOGLOBIN"}});
    db::closeAll();
    EXPECT_EQ(billsIn(QDir(m_second.path()).filePath("VARNODB.db")), 1);
    EXPECT_EQ(billsIn(QDir(folder()).filePath("VARNODB.db")), 0);
}

TEST_F(FolderMoveTest, DataPlacedElsewhereOnPurposeIsKept)
{
    // The laboratory keeps its data in a file of its own name; and answers
    // No for the print database.
    const QString shared = QDir(m_backups.path()).filePath("LABDATA.db");
    ASSERT_TRUE(QFile::copy(db::appDatabasePath(), shared));
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_DATA_FL = ?", {shared}));
    QString error;
    ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
    newInstallation();
    responder.answer({false});
    restoreFrom(backupPath());
    EXPECT_EQ(responder.questions.size(), 2) << responder.questions.join('|').toStdString();
    const QDir old(folder()), here(m_second.path());
    const QString kept = QStringList{shared, old.filePath("VARNOPRN.db"), here.filePath("VARNODB-backup.db")}.join('|');
    EXPECT_EQ(pathSettings(), QStringList{kept});
    // Asked once: the next start leaves the kept settings alone.
    responder.clear();
    closeAll();
    openStartScreen({});
    flushEvents();   // the start checks run once the login window is painted
    EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
}

TEST_F(FolderMoveTest, ACopiedFolderWhoseOldFolderIsGoneTakesItsOwnFilesAtStartAndSaysSo)
{
    db::closeAll();
    const QDir here(m_second.path());
    for (const char *name : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
        ASSERT_TRUE(QFile::copy(QDir(folder()).filePath(name), here.filePath(name)));
    for (const char *name : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
        ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(name)));
    db::setAppFolder(m_second.path());
    openStartScreen({});
    flushEvents();   // the start checks run once the login window is painted
    EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join('|').toStdString();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    for (const char *setting : {"D_DATA_FL", "D_PRINT_FL", "D_BKP_FL"})
        EXPECT_TRUE(responder.messages[0].contains(setting)) << setting;
    EXPECT_EQ(pathSettings(), QStringList{ownPaths(m_second.path())});
}

TEST_F(FolderMoveTest, RestoreIsRefusedWhileTheProgramHasTheDataOpenElsewhere)
{
    db::closeAll();
    const QByteArray before = fileHash(db::appDatabasePath());
    {
        const db::FileInUse otherCounter(db::appDatabasePath());
        ASSERT_TRUE(otherCounter.held());
        restoreFrom(backupPath());
        ASSERT_EQ(responder.messages.size(), 1);
        EXPECT_TRUE(responder.messages[0].startsWith(
            "DATA RESTORATION FAILED: THE DATA IS OPEN IN THE PROGRAM ON ANOTHER COUNTER"))
            << responder.messages[0].toStdString();
        closeScreens();
        db::closeAll();
        EXPECT_EQ(fileHash(db::appDatabasePath()), before);
    }
    // Closed there: the restore goes through.
    responder.clear();
    restoreFrom(backupPath());
    EXPECT_EQ(responder.messages, QStringList{"DATA RESTORED SUCCESSFULLY"});
}

TEST_F(FolderMoveTest, WhatACutOffCopyLeftIsRemovedByTheNextCopyAndTheNextStart)
{
    auto leave = [](const QString &folder) {
        QStringList made;
        for (const char *name : {".varnolab-copy-AbC123.tmp", ".varnolab-copy-AbC123.tmp-journal"}) {
            QFile f(QDir(folder).filePath(name));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            made << f.fileName();
        }
        return made;
    };
    auto anyLeft = [](const QStringList &files) {
        return std::any_of(files.begin(), files.end(), [](const QString &f) { return QFile::exists(f); });
    };
    QStringList inBackups = leave(m_backups.path());
    QString error;
    ASSERT_TRUE(backupDatabase(db::appDatabasePath(), backupPath(), &error)) << error.toStdString();
    EXPECT_FALSE(anyLeft(inBackups));

    QStringList inFolder = leave(folder());
    inBackups = leave(m_backups.path());
    ASSERT_TRUE(db::exec(db::File::App, "UPDATE RPTSS SET D_BKP_FL = ?", {backupPath()}));
    closeAll();
    db::closeAll();
    openStartScreen({});
    flushEvents();   // the start checks run once the login window is painted
    EXPECT_FALSE(anyLeft(inFolder));
    EXPECT_FALSE(anyLeft(inBackups));
    EXPECT_TRUE(QFile::exists(backupPath()));
}
