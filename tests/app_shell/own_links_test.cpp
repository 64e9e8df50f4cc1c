// The program's own files beside the data file and in the application folder
// are never reached through a symbolic link another member of the group left
// at their name: the link is refused with words that name it, and the file
// behind it keeps its bytes, mode and owner (a missing one is not made).
// The tests run as root where they can, whom no right stops.
#include "app/backup_restore.h"
#include "common/progress.h"
#include "data/own_files.h"
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileState {
    bool there = false;
    QByteArray bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const FileState &o) const
    {
        return there == o.there && bytes == o.bytes && mode == o.mode && uid == o.uid && gid == o.gid;
    }
};
FileState stateOf(const QString &path)
{
    FileState s;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.there = true;
    s.mode = st.st_mode & 07777;
    s.uid = st.st_uid;
    s.gid = st.st_gid;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        s.bytes = f.readAll();
    return s;
}
std::ostream &operator<<(std::ostream &out, const FileState &s)
{
    return out << (s.there ? "there" : "missing") << " mode " << std::oct << s.mode << std::dec << " owner " << s.uid
               << ":" << s.gid << " bytes " << s.bytes.size();
}

void linkTo(const QString &target, const QString &link)
{
    QFile::remove(link);
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
}

// The copy under way in `folder`, swapped for a link to `target` (once).
bool swapCopyForLink(const QString &folder, const QString &target)
{
    const QDir dir(folder);
    for (const QString &name : dir.entryList({".varnolab-copy-*.tmp"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString copy = dir.filePath(name);
        if (db::isLink(copy))
            continue;
        const QString made = copy + ".link";
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(made).constData()) != 0)
            return false;
        return std::rename(QFile::encodeName(made).constData(), QFile::encodeName(copy).constData()) == 0;
    }
    return false;
}

} // namespace

class OwnLinksTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        logInAs("SUADM");
        ASSERT_TRUE(m_elsewhere.isValid());
        ASSERT_TRUE(m_other.isValid());
        m_backup = QDir(m_elsewhere.path()).filePath("VARNODB.db");
        QString error;
        ASSERT_TRUE(backupDatabase(db::appDatabasePath(), m_backup, &error)) << error.toStdString();
    }
    void TearDown() override
    {
        setOnWorkAside({});
        ShellTest::TearDown();
    }
    // A file of another user (where the tests may give one): five lines, 0600.
    QString othersFile()
    {
        const QString path = QDir(m_other.path()).filePath("letters.txt");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("one\ntwo\n/\nfour\nfive\n");
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
        if (::geteuid() == 0)
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 4401, 4401), 0);
        return path;
    }
    QTemporaryDir m_elsewhere, m_other;
    QString m_backup;
};

// Each of the program's own files with a link at its name, to a file of
// another user and to a name that does not exist, and the act that reaches
// it: nothing behind the link changes or is made, and the words name the link.
TEST_F(OwnLinksTest, ALinkAtAFileOfTheProgramsOwnIsRefusedAndNamed)
{
    const QString app = db::appFolder();
    const QString data = db::appDatabasePath();
    enum Act { Open, NoteAtStart, Backup, Restore };
    struct Case {
        const char *what;
        QString link;   // empty: the copy under way, swapped for a link at the aside work `swapAt`
        Act act;
        int swapAt;     // 1: the copy written; last: it taking its name
    } cases[] = {
        {"the in-use mark, as the program opens the data file", data + "-inuse", Open, 0},
        {"the log's -wal, as the program opens the data file", data + "-wal", Open, 0},
        {"the log's -shm, as the program opens the data file", data + "-shm", Open, 0},
        {"the note of the copies, at the start", QDir(app).filePath(".varnolab-copies"), NoteAtStart, 0},
        {"the note of the copies, on START BACKUP", QDir(app).filePath(".varnolab-copies"), Backup, 0},
        {"the note of the copies, on START RESTORATION", QDir(app).filePath(".varnolab-copies"), Restore, 0},
        {"the backup's copy, as it is written", {}, Backup, 1},
        {"the backup's copy, as it takes its name", {}, Backup, 3},
        {"the restore's copy, as it is written", {}, Restore, 1},
        {"the restore's copy, as it takes its name", {}, Restore, 4},
        {"the in-use mark, on START RESTORATION", data + "-inuse", Restore, 0},
    };
    for (const Case &c : cases) {
        for (const bool missing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (missing ? ", a link to a missing name" : ", a link to a file of another"));
            closeAll();
            db::closeAll();
            const QString behind = missing ? QDir(m_other.path()).filePath("nothing-here") : othersFile();
            const FileState before = stateOf(behind);
            if (!c.link.isEmpty())
                linkTo(behind, c.link);
            int asides = 0;
            QString swapped;
            if (c.swapAt > 0) {
                const QString folder = c.act == Backup ? m_elsewhere.path() : app;
                setOnWorkAside([&asides, &c, folder, behind] {
                    if (++asides == c.swapAt)
                        swapCopyForLink(folder, behind);
                });
            }
            QString said;
            switch (c.act) {
            case Open:
                if (db::conn(db::File::App, &said).isOpen())
                    db::checkReadable(db::File::App, {"RPTSS"}, &said);
                break;
            case NoteAtStart:
                said = removeNotedLeftoverCopies(QStringLiteral("START AGAIN"));
                break;
            case Backup:
                EXPECT_FALSE(backupDatabase(data, m_backup, &said));
                break;
            case Restore:
                EXPECT_FALSE(restoreDatabase(m_backup, &said));
                break;
            }
            setOnWorkAside({});
            if (c.swapAt > 0)
                EXPECT_EQ(asides >= c.swapAt, true) << asides;
            EXPECT_EQ(stateOf(behind), before);
            EXPECT_TRUE(said.contains(" IS A SYMBOLIC LINK (TO " + behind + ") WHERE THE PROGRAM KEEPS "))
                << said.toStdString();
            EXPECT_TRUE(said.contains("REMOVE THE LINK ")) << said.toStdString();
            if (!c.link.isEmpty())
                EXPECT_TRUE(said.startsWith("THE FILE " + c.link + " IS A SYMBOLIC LINK")) << said.toStdString();
            else
                EXPECT_TRUE(said.contains("/.varnolab-copy-")) << said.toStdString();
            // What the link stood for is there again.
            if (!c.link.isEmpty())
                QFile::remove(c.link);
            const QString copies = c.act == Backup ? m_elsewhere.path() : app;
            for (const QString &name : QDir(copies).entryList({".varnolab-copy-*"}, QDir::Files | QDir::Hidden
                                                                                       | QDir::System))
                QFile::remove(QDir(copies).filePath(name));
            QFile::remove(behind);
        }
    }
    // The data is whole and the program opens it again.
    QString error;
    EXPECT_TRUE(db::checkReadable(db::File::App, {"RPTSS", "USM"}, &error)) << error.toStdString();
}
