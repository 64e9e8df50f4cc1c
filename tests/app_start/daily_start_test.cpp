// scripts/run while the program is already open from the application folder:
// a second program starts to its Login, whether the build changed or not, and
// the one open goes on with its own file.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace {

bool writeScript(const QString &path, const QByteArray &body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("#!/bin/sh\n" + body) < 0)
        return false;
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class DailyStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDir root(m_dir.path());
        for (const char *sub : {"build/tools", "bin"})
            ASSERT_TRUE(root.mkpath(sub));
        // The build scripts/run makes is taken as done: the programs of this
        // build stand in for it, and cmake changes nothing.
        ASSERT_TRUE(QFile::copy(VARNOLAB_PROGRAM, buildProgram()));
        ASSERT_TRUE(QFile::copy(VARNOLAB_INITDB, root.filePath("build/tools/varnolab-initdb")));
        ASSERT_TRUE(writeScript(root.filePath("bin/cmake"), "exit 0\n"));
        // No package is installed from a test.
        for (const char *tool : {"apt-get", "sudo"})
            ASSERT_TRUE(writeScript(root.filePath(QStringLiteral("bin/") + tool),
                                    "echo \"$0: a test installs no package\" >&2\nexit 1\n"));
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("PATH", root.filePath("bin") + ':' + m_env.value("PATH"));
        m_env.insert("VARNOLAB_BUILD", root.filePath("build"));
        m_env.insert("VARNOLAB_APP", appFolder());
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.remove("VARNOLAB_QUIT_WHEN_SHOWN");
    }

    QString buildProgram() const { return QDir(m_dir.path()).filePath("build/varnolab"); }
    QString appFolder() const { return QDir(m_dir.path()).filePath("app"); }
    QString appProgram() const { return QDir(appFolder()).filePath("varnolab"); }

    // scripts/run started; with `untilLogin` the program ends once its first
    // window is painted.
    void start(QProcess &p, bool untilLogin) const
    {
        QProcessEnvironment env = m_env;
        if (untilLogin)
            env.insert("VARNOLAB_QUIT_WHEN_SHOWN", "1");
        p.setProcessEnvironment(env);
        p.start(QDir(qEnvironmentVariable("VARNOLAB_TEST_SOURCE")).filePath("scripts/run"), {});
    }

    // Waits until scripts/run has become the program of the application folder.
    bool runsFromAppFolder(const QProcess &p) const
    {
        const QString exe = QStringLiteral("/proc/%1/exe").arg(p.processId());
        QDeadlineTimer deadline(120000);
        while (!deadline.hasExpired()) {
            if (p.state() != QProcess::Running)
                return false;
            if (QFileInfo(exe).symLinkTarget() == appProgram())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

// A rebuild between the two starts is the case that wrote over the open program.
TEST_F(DailyStartTest, SecondStartWhileTheFirstIsOpenReachesLogin)
{
    QProcess first;
    start(first, false);
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(runsFromAppFolder(first)) << first.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo::exists(QDir(appFolder()).filePath("VARNODB.db")));

    struct Case {
        const char *what;
        bool rebuilt;   // the build differs from the program in the folder
    };
    const Case cases[] = {{"the same build", false}, {"a new build", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ino_t before = inodeOf(appProgram());
        if (c.rebuilt) {
            QFile build(buildProgram());
            ASSERT_TRUE(build.open(QIODevice::Append));
            ASSERT_EQ(build.write("\n", 1), 1);
        }
        QProcess second;
        start(second, true);
        ASSERT_TRUE(second.waitForFinished(120000));
        const QString said = QString::fromLocal8Bit(second.readAllStandardError());
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0) << said.toStdString();   // its Login was shown
        EXPECT_FALSE(said.contains("busy", Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_EQ(inodeOf(appProgram()) != before, c.rebuilt);
        QFile built(buildProgram()), installed(appProgram());
        ASSERT_TRUE(built.open(QIODevice::ReadOnly) && installed.open(QIODevice::ReadOnly));
        EXPECT_TRUE(built.readAll() == installed.readAll());
        EXPECT_EQ(first.state(), QProcess::Running);
    }
    // Nothing half-copied is left beside the program.
    EXPECT_EQ(QDir(appFolder()).entryList({".varnolab-new*"}, QDir::Files | QDir::Hidden), QStringList());

    first.kill();
    EXPECT_TRUE(first.waitForFinished());
}

} // namespace
