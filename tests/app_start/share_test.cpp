// A data file counters on other computers open over a network share: it is
// marked shared at such an open and is never turned to the write-ahead log
// where it lies while they may have it open (their locks are not seen here);
// the share is found for the file itself, links followed; a share that
// passes no locks is refused; a data file of its own (outside the
// application folder) follows the same rules.
#include "initdb_fixture.h"

#include "data/app_folder.h"
#include "data/db.h"
#include "support/other_connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace {

// The file's header says it is kept in the rollback journal (1 1) or the
// log (2 2), or the file cannot be read ("?").
QString headerJournal(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    const QByteArray head = f.read(20);
    return head.size() == 20 ? QStringLiteral("%1 %2").arg(int(head[18])).arg(int(head[19])) : "?";
}

class Share : public InitdbFolderTest {
protected:
    void SetUp() override
    {
        InitdbFolderTest::SetUp();
        // The application folder of this computer, and a folder on a share.
        ASSERT_TRUE(QDir().mkpath(local()));
        ASSERT_TRUE(QDir().mkpath(share()));
        ASSERT_EQ(initdb({local()}), 0);
        // Folders under "share" lie on a network share of the type given.
        db::setMountTypeProbe([this](const QString &folder) {
            return folder.startsWith(QFileInfo(share()).canonicalFilePath()) ? m_shareType : QStringLiteral("ext4");
        });
    }
    void TearDown() override
    {
        db::setMountTypeProbe({});
        InitdbFolderTest::TearDown();
    }
    QString local() const { return m_dir.filePath("counter"); }
    QString share() const { return m_dir.filePath("share"); }

    // The program of this computer opens its application folder, with the
    // data file `data` (its own folder's file when empty).
    bool open(const QString &data, QString *error = nullptr)
    {
        db::closeAll();
        db::setAppFolder(local());
        db::setDataPath(data);
        return db::conn(db::File::Data, error).isOpen();
    }
    // A data file in the share's folder, kept in the journal with the mark
    // given: made where it lies (the share's computer), before this
    // computer reaches it over the share.
    QString dataOnShare(const char *journal, db::Mark mark)
    {
        const QString holder = m_shareType;
        m_shareType = "ext4";
        const QString folder = QDir(share()).filePath("lab");
        EXPECT_EQ(initdb({folder}), 0);
        const QString file = QDir(folder).filePath("VARNODB.db");
        {
            OtherConnection c(file);
            EXPECT_TRUE(c.exec(QStringLiteral("PRAGMA journal_mode=%1").arg(journal)));
            EXPECT_TRUE(c.exec(QStringLiteral("PRAGMA application_id=%1").arg(db::markValue(mark))));
        }
        db::closeAll();
        m_shareType = holder;
        return file;
    }
    QString journal() { return readBack::scalar(db::File::Data, "PRAGMA journal_mode").toString().toLower(); }

    QString m_shareType = QStringLiteral("cifs");
};

// A share mounted by an automounter, as the system lists it: at `point` a
// tmpfs (the trigger) with a FUSE mount of type fuse.glusterfs (the share,
// a bindfs of `source`) on top. Needs root, /dev/fuse and bindfs.
class StackedMount {
public:
    StackedMount(const QString &source, const QString &point) : m_point(point)
    {
        if (::geteuid() != 0) {
            m_why = "the tests do not run as root";
            return;
        }
        m_tmpfs = QProcess::execute("mount", {"-t", "tmpfs", "tmpfs", point}) == 0;
        m_share = m_tmpfs && QProcess::execute("bindfs", {"-o", "subtype=glusterfs", source, point}) == 0;
        if (!m_share)
            m_why = "no tmpfs and FUSE mount can be made here";
    }
    ~StackedMount()
    {
        db::closeAll();
        for (bool mounted : {m_share, m_tmpfs})
            if (mounted && QProcess::execute("umount", {m_point}) != 0)
                QProcess::execute("umount", {"-l", m_point});
    }
    bool made() const { return m_share; }
    std::string why() const { return m_why; }

private:
    QString m_point;
    bool m_tmpfs = false, m_share = false;
    std::string m_why;
};

class StackedShare : public InitdbFolderTest {};

} // namespace

// The mount types as the system lists them: only this computer's own disks
// may hold a file in the log; every network file system the program knows
// (NFS, Samba, the cluster file systems, kernel CephFS among them) passes
// its locks and is a share; sshfs and the other FUSE mounts (with a subtype
// or without) keep their locks on one computer, so they hold no data file.
TEST(MountKind, EachMountTypeIsReadForWhatItIs)
{
    const struct {
        const char *type;
        db::Mount kind;
    } cases[] = {
        {"ext4", db::Mount::Local},
        {"xfs", db::Mount::Local},
        {"btrfs", db::Mount::Local},
        {"tmpfs", db::Mount::Local},
        {"fuseblk", db::Mount::Local},
        {"vfat", db::Mount::Local},
        {"nfs", db::Mount::Network},
        {"nfs4", db::Mount::Network},
        {"NFS4", db::Mount::Network},
        {"cifs", db::Mount::Network},
        {"smb", db::Mount::Network},
        {"smbfs", db::Mount::Network},
        {"smb2", db::Mount::Network},
        {"smb3", db::Mount::Network},
        {"ncpfs", db::Mount::Network},
        {"9p", db::Mount::Network},
        {"afs", db::Mount::Network},
        {"coda", db::Mount::Network},
        {"ceph", db::Mount::Network},
        {"glusterfs", db::Mount::Network},
        {"lustre", db::Mount::Network},
        {"davfs", db::Mount::Network},
        {"fuse.glusterfs", db::Mount::Network},
        {"fuse.ceph-fuse", db::Mount::Network},
        {"fuse.ceph", db::Mount::Network},
        {"fuse.sshfs", db::Mount::Lockless},
        {"sshfs", db::Mount::Lockless},
        {"fuse.gvfsd-fuse", db::Mount::Lockless},
        {"fuse.rclone", db::Mount::Lockless},
        {"fuse.bindfs", db::Mount::Lockless},
        {"fuse", db::Mount::Lockless},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(db::mountKind(c.type), c.kind);
    }
}

// The file system a file lies on is its own device's, read from the mount
// list: of two mounts at one point (an automounter's trigger with the share
// on top), of a local folder bound under or over a share, with spaces in
// the names (written \040).
TEST(MountKind, TheFileSystemIsTheOneOfTheFilesOwnDevice)
{
    const QString root = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    const struct {
        const char *name;
        QString mounts;
        unsigned major, minor;
        QString type;
        db::Mount kind;
    } cases[] = {
        {"a share over the automounter's trigger",
         root + "40 22 0:45 / /mnt/nas rw,relatime shared:20 - autofs systemd-1 rw,fd=40,pgrp=1,direct\n"
                "41 40 0:52 / /mnt/nas rw,relatime shared:21 - cifs //nas/lab rw,vers=3.1.1\n",
         0, 52, "cifs", db::Mount::Network},
        {"an NFS share over autofs, no tags",
         root + "40 22 0:45 / /srv/lab rw,relatime - autofs /etc/auto.lab rw,fd=7\n"
                "41 40 0:60 / /srv/lab rw,relatime - nfs4 nas:/lab rw,vers=4.2\n",
         0, 60, "nfs4", db::Mount::Network},
        {"the trigger itself", root + "40 22 0:45 / /mnt/nas rw - autofs systemd-1 rw\n41 40 0:52 / /mnt/nas rw - cifs //nas/lab rw\n",
         0, 45, "autofs", db::Mount::Local},
        {"a local folder bound under a share",
         root + "41 22 0:52 / /mnt/nas rw shared:21 - cifs //nas/lab rw\n"
                "42 41 8:1 /home/lab /mnt/nas/local rw shared:1 - ext4 /dev/sda1 rw\n",
         8, 1, "ext4", db::Mount::Local},
        {"the share above that folder",
         root + "41 22 0:52 / /mnt/nas rw shared:21 - cifs //nas/lab rw\n"
                "42 41 8:1 /home/lab /mnt/nas/local rw shared:1 - ext4 /dev/sda1 rw\n",
         0, 52, "cifs", db::Mount::Network},
        {"a local folder bound over a share",
         root + "41 22 0:60 / /srv/lab rw - nfs4 nas:/lab rw\n"
                "43 41 8:1 /home/lab /srv/lab rw shared:1 master:4 - ext4 /dev/sda1 rw\n",
         8, 1, "ext4", db::Mount::Local},
        {"spaces in the names",
         root + "44 22 0:70 /lab\\040data /mnt/lab\\040share rw,relatime shared:30 - fuse.sshfs "
                "me@host:/lab\\040data rw,user_id=0\n",
         0, 70, "fuse.sshfs", db::Mount::Lockless},
        {"a device on no line", root, 0, 99, "", db::Mount::Local},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db::mountTypeOf(c.mounts, c.major, c.minor), c.type);
        EXPECT_EQ(db::mountKind(db::mountTypeOf(c.mounts, c.major, c.minor)), c.kind);
    }
}

// Two programs on one file in the rollback journal: R on another computer
// opens it over the share, H on the computer whose disk holds it. R's open
// marks the file shared; H, alone as far as it can see (R's lock is not
// seen here), keeps the rollback journal, and both counters' bills are
// stored. So too for a file marked local that was carried onto the share.
TEST_F(Share, AFileOpenedOverAShareIsMarkedThenAndKeepsTheRollbackJournalWhereItLies)
{
    for (const db::Mark before : {db::Mark::None, db::Mark::Local}) {
        SCOPED_TRACE(before == db::Mark::None ? "no mark" : "marked local");
        QTemporaryDir fresh(m_dir.filePath("hold-XXXXXX"));
        // H's application folder holds the file; the share reaches the same
        // file (a second name of it, in a folder the test declares a share).
        ASSERT_EQ(initdb({fresh.filePath("h")}), 0);
        const QString file = QDir(fresh.filePath("h")).filePath("VARNODB.db");
        {
            OtherConnection c(file);
            ASSERT_TRUE(c.exec("PRAGMA journal_mode=delete"));
            ASSERT_TRUE(c.exec(QStringLiteral("PRAGMA application_id=%1").arg(db::markValue(before))));
        }
        ASSERT_TRUE(QDir().mkpath(QDir(share()).filePath(QFileInfo(fresh.path()).fileName())));
        const QString overShare = QDir(share()).filePath(QFileInfo(fresh.path()).fileName() + "/VARNODB.db");
        ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(overShare).constData()), 0);

        // R opens it over the share: marked there and then.
        QString error;
        ASSERT_TRUE(open(overShare, &error)) << error.toStdString();
        EXPECT_EQ(journal(), "delete");
        EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);
        db::closeAll();

        // R stays open (its lock unseen here); H starts on its own disk.
        OtherConnection r(overShare, 2000);
        db::setAppFolder(fresh.filePath("h"));
        ASSERT_TRUE(db::conn(db::File::Data, &error).isOpen()) << error.toStdString();
        EXPECT_EQ(journal(), "delete");
        EXPECT_EQ(headerJournal(file), "1 1");
        ASSERT_TRUE(r.exec("INSERT INTO DSALE (BILL_NO, DREF, NAME) VALUES (1, '1', 'REMOTE ONE')"));
        ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DSALE (BILL_NO, DREF, NAME) VALUES (2, '2', 'LOCAL TWO')"));
        ASSERT_TRUE(r.exec("INSERT INTO DSALE (BILL_NO, DREF, NAME) VALUES (3, '3', 'REMOTE THREE')"));
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT GROUP_CONCAT(NAME, ',') FROM (SELECT NAME FROM DSALE "
                                             "ORDER BY BILL_NO)")
                      .toString(),
                  "REMOTE ONE,LOCAL TWO,REMOTE THREE");
        EXPECT_EQ(r.count("SELECT COUNT(*) FROM DSALE WHERE NAME = 'LOCAL TWO'"), 1);
        db::closeAll();
        // H starting again keeps it so.
        db::setAppFolder(fresh.filePath("h"));
        ASSERT_TRUE(db::conn(db::File::Data, &error).isOpen()) << error.toStdString();
        EXPECT_EQ(journal(), "delete");
        EXPECT_EQ(readBack::scalar(db::File::Data, "PRAGMA integrity_check").toString(), "ok");
        db::closeAll();
    }
}

// A file in the rollback journal with no mark (made by an earlier version,
// or a backup put back) is not turned to the log by a program on its own
// disk: a program on another computer may have it open. --data-local turns
// it, and it is then kept in the log.
TEST_F(Share, AFileWithNoMarkKeepsTheRollbackJournalUntilMarkedLocal)
{
    const QString file = QDir(local()).filePath("VARNODB.db");
    db::closeAll();
    {
        OtherConnection c(file);
        ASSERT_TRUE(c.exec("PRAGMA journal_mode=delete"));
        ASSERT_TRUE(c.exec("PRAGMA application_id=0"));
    }
    QString error;
    ASSERT_TRUE(open({}, &error)) << error.toStdString();
    EXPECT_EQ(journal(), "delete");
    db::closeAll();
    EXPECT_EQ(headerJournal(file), "1 1");
    EXPECT_EQ(db::markOnDisk(file), db::Mark::None);

    QString printed;
    ASSERT_EQ(initdb({"--data-local", file}, &printed), 0) << printed.toStdString();
    ASSERT_TRUE(open({}, &error)) << error.toStdString();
    EXPECT_EQ(journal(), "wal");
    db::closeAll();
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Local);
}

// A file kept in the log by an earlier version (no mark) stays in the log on
// its own disk and is marked local, so that a backup of it put back goes
// back to the log too.
TEST_F(Share, AFileInTheLogWithNoMarkStaysInTheLogAndIsMarkedLocal)
{
    const QString file = QDir(local()).filePath("VARNODB.db");
    db::closeAll();
    {
        OtherConnection c(file);
        ASSERT_TRUE(c.exec("PRAGMA journal_mode=wal"));
        ASSERT_TRUE(c.exec("PRAGMA application_id=0"));
    }
    QString error;
    ASSERT_TRUE(open({}, &error)) << error.toStdString();
    EXPECT_EQ(journal(), "wal");
    db::closeAll();
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Local);
}

// varnolab-initdb marks the folder's file for where it makes it: over a
// share it keeps the rollback journal; on this disk it goes to the log at
// its first open, as before; on a share that passes no locks nothing is made.
TEST_F(Share, AFolderMadeOverAShareIsMadeMarkedShared)
{
    const QString made = QDir(share()).filePath("made");
    QString printed;
    ASSERT_EQ(initdb({made}, &printed), 0) << printed.toStdString();
    const QString file = QDir(made).filePath("VARNODB.db");
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);
    EXPECT_EQ(headerJournal(file), "1 1");
    QString error;
    ASSERT_TRUE(open(file, &error)) << error.toStdString();
    EXPECT_EQ(journal(), "delete");
    db::closeAll();

    // Marked as it is made, before any program opens it.
    const QString bare = QDir(share()).filePath("bare");
    ASSERT_TRUE(initApplicationFolder(bare, "PASSWORD1", {}, &error)) << error.toStdString();
    EXPECT_EQ(db::markOnDisk(QDir(bare).filePath("VARNODB.db")), db::Mark::Shared);

    // The counter's own folder, made on this disk.
    EXPECT_EQ(db::markOnDisk(QDir(local()).filePath("VARNODB.db")), db::Mark::Local);
    EXPECT_EQ(headerJournal(QDir(local()).filePath("VARNODB.db")), "2 2");

    m_shareType = "fuse.sshfs";
    const QString overSsh = QDir(share()).filePath("ssh");
    EXPECT_EQ(initdb({overSsh}, &printed), 1);
    EXPECT_TRUE(printed.contains("PASSES NO FILE LOCKS")) << printed.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(overSsh).filePath("VARNODB.db")));
}

// The share is found for the file a link leads to: a data file named
// through a link on this disk to a file on a share is the share's: kept in
// the log it is not opened; kept in the rollback journal it is opened,
// marked shared, and the in-use mark lies beside the file itself.
TEST_F(Share, ALinkOnThisDiskToAFileOnAShareIsTheShares)
{
    const QString file = dataOnShare("wal", db::Mark::Local);
    const QString link = QDir(local()).filePath("DATA-LINK.db");
    ASSERT_TRUE(QFile::link(file, link));

    QString error;
    EXPECT_FALSE(open(link, &error));
    EXPECT_TRUE(error.contains("IS KEPT IN THE WRITE-AHEAD LOG")) << error.toStdString();
    QString printed;
    EXPECT_EQ(initdb({"--data-local", link}, &printed), 1);
    EXPECT_EQ(initdb({"--data-shared", link}, &printed), 1);
    EXPECT_TRUE(printed.contains("KEPT IN THE WRITE-AHEAD LOG")) << printed.toStdString();
    EXPECT_EQ(headerJournal(file), "2 2");

    // On the computer that holds it, then through the link again.
    m_shareType = "ext4";
    ASSERT_EQ(initdb({"--data-shared", file}, &printed), 0) << printed.toStdString();
    m_shareType = "nfs4";
    QFile::remove(file + "-inuse");
    ASSERT_TRUE(open(link, &error)) << error.toStdString();
    EXPECT_EQ(journal(), "delete");
    EXPECT_TRUE(QFile::exists(file + "-inuse"));
    EXPECT_FALSE(QFile::exists(link + "-inuse"));
    db::closeAll();
    EXPECT_EQ(headerJournal(file), "1 1");
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);
}

// A data file of its own (outside the application folder) on a share:
// kept in the log it is refused with the command to run where it lies (the
// application database still opens); marked local in the rollback journal
// it keeps the rollback journal and is marked shared; --data-local is
// refused for it; on a share that passes no locks it is not opened at all.
TEST_F(Share, ADataFileOfItsOwnOnAShareFollowsTheShareRules)
{
    {
        SCOPED_TRACE("kept in the log");
        const QString file = dataOnShare("wal", db::Mark::Local);
        QString error;
        EXPECT_FALSE(open(file, &error));
        EXPECT_TRUE(error.startsWith("THE DATA FILE " + file + " IS KEPT IN THE WRITE-AHEAD LOG"))
            << error.toStdString();
        EXPECT_TRUE(error.contains("varnolab-initdb --data-shared " + file)) << error.toStdString();
        EXPECT_TRUE(db::conn(db::File::App).isOpen());
        EXPECT_EQ(headerJournal(file), "2 2");
        db::closeAll();
        QDir(QFileInfo(file).absolutePath()).removeRecursively();
    }
    {
        SCOPED_TRACE("marked local, in the rollback journal");
        const QString file = dataOnShare("delete", db::Mark::Local);
        QString error;
        ASSERT_TRUE(open(file, &error)) << error.toStdString();
        EXPECT_EQ(journal(), "delete");
        db::closeAll();
        EXPECT_EQ(headerJournal(file), "1 1");
        EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);

        QString printed;
        EXPECT_EQ(initdb({"--data-local", file}, &printed), 1);
        EXPECT_TRUE(printed.contains("LIES ON A NETWORK SHARE")) << printed.toStdString();
        EXPECT_EQ(headerJournal(file), "1 1");
        EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);

        m_shareType = "fuse.sshfs";
        EXPECT_FALSE(open(file, &error));
        EXPECT_TRUE(error.startsWith("THE DATA FILE " + file + " LIES ON A SHARE THAT PASSES NO FILE LOCKS")) << error.toStdString();
        EXPECT_EQ(initdb({"--data-shared", file}, &printed), 1);
        EXPECT_TRUE(printed.contains("PASSES NO FILE LOCKS")) << printed.toStdString();
        EXPECT_TRUE(db::conn(db::File::App).isOpen());
    }
}

// A share mounted over an automounter's trigger at one point is the share,
// whatever the first mount listed there: varnolab-initdb makes its file
// there marked shared in the rollback journal, and --data-local is refused.
TEST_F(StackedShare, AShareOnTopOfATriggerIsTheShare)
{
    const QString source = m_dir.filePath("nas");
    const QString point = m_dir.filePath("mnt");
    ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(point));
    db::setMountTypeProbe({});
    StackedMount mount(source, point);
    if (!mount.made())
        GTEST_SKIP() << mount.why();

    const QString folder = QDir(point).filePath("lab");
    QString printed;
    ASSERT_EQ(initdb({folder}, &printed), 0) << printed.toStdString();
    const QString file = QDir(folder).filePath("VARNODB.db");
    EXPECT_EQ(db::placeOf(file), db::Mount::Network);
    EXPECT_EQ(db::markOnDisk(file), db::Mark::Shared);
    EXPECT_EQ(headerJournal(file), "1 1");
    db::closeAll();
    EXPECT_EQ(initdb({"--data-local", file}, &printed), 1);
    EXPECT_TRUE(printed.contains("LIES ON A NETWORK SHARE")) << printed.toStdString();
    EXPECT_EQ(headerJournal(file), "1 1");
}
