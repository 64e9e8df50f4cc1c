/*
 * Runs a private CUPS server as a child process, rooted in a temporary folder, whose queues use
 * the cups-pdf backend to write PDF files there, so tests can print for real. The constructor
 * checks its prerequisites in turn and, on the first failure, stores the reason in m_why and
 * returns with m_ok false. Once the server's socket appears, CUPS_SERVER and the library's server
 * point at it, so the program under test, the library calls here and the admin tools all reach it.
 * Queue control runs those tools through admin(); job counts and titles come from the library;
 * waitForOutput polls the output folder. The destructor stops the server, restores the environment
 * and removes the cups-pdf settings file from /etc/cups.
 */
#include "print_queue.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True when the write did not fail; an empty text also gives true.
    return f.write(text.toUtf8()) >= 0;
}

int jobCount(const QString &queue, int which)
{
    cups_job_t *jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    // The 0 asks for every user's jobs; `which` picks active or completed ones. An error returns
    // -1, which the clamp reports as no jobs.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 0, which);
    cupsFreeJobs(n, jobs);
    return std::max(n, 0);
}

} // namespace

PrintQueue::PrintQueue(const QString &name, bool asDefault) : m_name(name)
{
    const QString cupsd = QStringLiteral("/usr/sbin/cupsd");
    const QString backend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    // The first missing file stops the setup, and its path is the reason.
    for (const QString &needed : {cupsd, backend, ppd})
        if (!QFileInfo::exists(needed)) {
            m_why = needed + QStringLiteral(" is missing (scripts/setup installs cups and printer-driver-cups-pdf)");
            return;
        }
    if (geteuid() != 0) {
        m_why = QStringLiteral("a cupsd of its own with the cups-pdf backend needs root");
        return;
    }
    if (QStandardPaths::findExecutable("lpadmin").isEmpty()) {
        m_why = QStringLiteral("lpadmin is missing");
        return;
    }
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    // Filters run as the lp user: the folders must be reachable to it.
    const QString d = m_dir.path();
    QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                 | QFileDevice::ExeOther);
    for (const char *sub : {"conf", "spool", "cache", "state", "log", "tmp", "out", "pdfspool"})
        QDir(d).mkpath(sub);
    ::chmod(QFile::encodeName(d + "/tmp").constData(), 01777);

    // The server listens on this socket file, so it is reached through the folder and not through
    // a network port.
    m_socket = d + QStringLiteral("/cups.sock");
    // No authentication and every request allowed, so the admin tools need no credentials.
    writeFile(d + "/conf/cupsd.conf", QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                                     "DefaultAuthType None\n"
                                                     "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                     "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                                     "  </Limit>\n</Policy>\n")
                                          .arg(m_socket));
    writeFile(d + "/conf/cups-files.conf",
              QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                             "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                             "PageLog %1/log/page_log\nPrintcap %1/printcap\nSystemGroup root\n")
                  .arg(d));
    // cups-pdf takes a queue's settings from /etc/cups/cups-pdf-<queue>.conf.
    const QString instance = QStringLiteral("vltest%1").arg(QCoreApplication::applicationPid());
    // The process id keeps concurrent runs apart: pid 4242 gives vltest4242, the file
    // /etc/cups/cups-pdf-vltest4242.conf and the device cups-pdf:/vltest4242.
    m_instance = instance;
    m_ppd = ppd;
    m_pdfConfig = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instance);
    if (!writeFile(m_pdfConfig, QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\n").arg(d))) {
        m_why = QStringLiteral("cannot write %1").arg(m_pdfConfig);
        // Cleared so the destructor does not remove a file this object did not write.
        m_pdfConfig.clear();
        return;
    }

    m_cupsd = std::make_unique<QProcess>();
    m_cupsd->setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd->setStandardOutputFile(d + "/log/cupsd.out");
    // -f keeps cupsd in the foreground, so this QProcess holds the server's own process and the
    // destructor can stop it.
    m_cupsd->start(cupsd, {"-f", "-c", d + "/conf/cupsd.conf", "-s", d + "/conf/cups-files.conf"});
    if (!m_cupsd->waitForStarted(10000)) {
        m_why = QStringLiteral("cupsd did not start: ") + m_cupsd->errorString();
        return;
    }
    // Up to 100 checks 50 ms apart, 5 s in all.
    for (int i = 0; i < 100 && !QFileInfo::exists(m_socket); ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(m_socket)) {
        m_why = QStringLiteral("cupsd made no socket");
        return;
    }

    // The program and the admin commands reach this cupsd.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    // The earlier value and whether it existed are kept for the destructor to put back.
    m_previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(m_socket));
    // The environment variable does not redirect library calls in this process that have already
    // chosen a server; cupsSetServer does.
    cupsSetServer(QFile::encodeName(m_socket).constData());

    QString out;
    // -E enables the queue and accepts jobs. m_ok is set only after the queue, and the default
    // when asked, were made.
    if (!admin("lpadmin", {"-p", m_name, "-E", "-v", "cups-pdf:/" + instance, "-P", ppd}, &out)
        || (asDefault && !admin("lpadmin", {"-d", m_name}, &out))) {
        m_why = QStringLiteral("lpadmin failed: ") + out;
        return;
    }
    m_ok = true;
}

PrintQueue::~PrintQueue()
{
    if (m_cupsd && m_cupsd->state() != QProcess::NotRunning) {
        m_cupsd->terminate();   // SIGTERM to this cupsd's own process id
        if (!m_cupsd->waitForFinished(10000)) {
            m_cupsd->kill();
            m_cupsd->waitForFinished(5000);
        }
    }
    if (!m_socket.isEmpty()) {
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_previousServer);
        else
            qunsetenv("CUPS_SERVER");
        // A null server puts the library back on its default.
        cupsSetServer(m_hadServer ? m_previousServer.constData() : nullptr);
    }
    if (!m_pdfConfig.isEmpty())
        QFile::remove(m_pdfConfig);
}

bool PrintQueue::admin(const QString &program, const QStringList &args, QString *output) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Output is collected even on failure, to serve as the reason; success needs a normal exit
    // with code 0 within 30 s.
    const bool done = p.waitForFinished(30000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrintQueue::addQueue(const QString &name)
{
    // Every queue uses the same backend instance, so all PDFs land in the same out folder.
    return m_ok && admin("lpadmin", {"-p", name, "-E", "-v", "cups-pdf:/" + m_instance, "-P", m_ppd});
}

bool PrintQueue::removeQueue(const QString &name) { return m_ok && admin("lpadmin", {"-x", name}); }

// The queue keeps existing but refuses new jobs until accept(); stop() and start() instead hold
// and resume printing while jobs still queue. None of these four checks m_ok.
bool PrintQueue::reject(const QString &reason)
{
    QStringList args;
    if (!reason.isEmpty())
        args << "-r" << reason;
    return admin("cupsreject", args << m_name);
}
bool PrintQueue::accept() { return admin("cupsaccept", {m_name}); }
bool PrintQueue::stop() { return admin("cupsdisable", {m_name}); }
bool PrintQueue::start() { return admin("cupsenable", {m_name}); }

int PrintQueue::pendingJobs() const { return jobCount(m_name, CUPS_WHICHJOBS_ACTIVE); }
int PrintQueue::completedJobs() const { return jobCount(m_name, CUPS_WHICHJOBS_COMPLETED); }

namespace {

// The titles of the jobs of `queue` (every queue when null), oldest first.
QStringList titlesOf(const char *queue)
{
    cups_job_t *jobs = nullptr;
    // Every state of job; a null title becomes an empty string.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, QString>> byId;
    for (int i = 0; i < n; ++i)
        byId.emplace_back(jobs[i].id, QString::fromUtf8(jobs[i].title ? jobs[i].title : ""));
    cupsFreeJobs(n, jobs);
    // Sorting by job id, which the server hands out in increasing order, puts the oldest first.
    std::sort(byId.begin(), byId.end());
    QStringList titles;
    for (const auto &[id, title] : byId)
        titles << title;
    return titles;
}

} // namespace

QStringList PrintQueue::jobTitles() const { return titlesOf(m_name.toUtf8().constData()); }
QStringList PrintQueue::allJobTitles() const { return titlesOf(nullptr); }

QStringList PrintQueue::waitForOutput(int count, int timeoutMs) const
{
    const QDir out(m_dir.path() + "/out");
    const qint64 end = QDateTime::currentMSecsSinceEpoch() + timeoutMs;
    QStringList files;
    do {
        files.clear();
        // A file counts once the job that writes it has finished.
        if (pendingJobs() == 0)
            for (const QFileInfo &f : out.entryInfoList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed))
                files << f.absoluteFilePath();
        if (files.size() >= count)
            return files;
        QThread::msleep(100);
    } while (QDateTime::currentMSecsSinceEpoch() < end);
    return files;
}
