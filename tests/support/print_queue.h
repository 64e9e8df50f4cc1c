#pragma once
// A real print queue for tests: a cupsd of its own in a temporary folder,
// listening on a local socket, with one cups-pdf queue whose PDFs land in
// that folder. The program's print calls reach it through CUPS_SERVER.
// Stopped by its process id when the fixture goes.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class PrintQueue {
public:
    // Starts cupsd and adds the queue `name`, as the default printer unless
    // `asDefault` is false (then the print system has no default). When that
    // cannot be done here, ok() is false and why() says why (tests skip).
    explicit PrintQueue(const QString &name = QStringLiteral("VarnoLabPDF"), bool asDefault = true);
    ~PrintQueue();
    PrintQueue(const PrintQueue &) = delete;
    PrintQueue &operator=(const PrintQueue &) = delete;

    bool ok() const { return m_ok; }
    QString why() const { return m_why; }
    QString name() const { return m_name; }

    // Another cups-pdf queue on the same cupsd (its PDFs land in the same
    // folder; never made the default), and a queue taken away (lpadmin -x).
    bool addQueue(const QString &name);
    bool removeQueue(const QString &name);

    // cupsreject / cupsaccept, cupsdisable / cupsenable on the queue.
    bool reject(const QString &reason = {});
    bool accept();
    bool stop();
    bool start();

    // Jobs of the queue not finished yet, and jobs completed.
    int pendingJobs() const;
    int completedJobs() const;
    // The names (titles) of every job the queue was given, oldest first.
    QStringList jobTitles() const;
    // The titles of the jobs of every queue of this cupsd, oldest first.
    QStringList allJobTitles() const;
    // Waits until `count` PDFs were written by the queue; their paths, oldest first.
    QStringList waitForOutput(int count, int timeoutMs = 60000) const;

private:
    bool admin(const QString &program, const QStringList &args, QString *output = nullptr) const;

    QString m_name;
    QTemporaryDir m_dir;
    QString m_socket;
    QString m_pdfConfig;   // cups-pdf reads its per-queue settings from /etc/cups
    QString m_instance;    // the cups-pdf device the queues print to
    QString m_ppd;
    QByteArray m_previousServer;
    bool m_hadServer = false;
    std::unique_ptr<QProcess> m_cupsd;
    bool m_ok = false;
    QString m_why;
};
