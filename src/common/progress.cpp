#include "common/progress.h"

#include "data/read_fault.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

int &showAfter()
{
    static int ms = 500;
    return ms;
}

// The windows are repainted (and the dialog answers) at this interval.
int &repaintEvery()
{
    static int ms = 40;
    return ms;
}

constexpr int STEPS = 1000;

} // namespace

int ProgressRun::showAfterMs() { return showAfter(); }
void ProgressRun::setShowAfterMs(int ms) { showAfter() = std::max(0, ms); }
int ProgressRun::repaintEveryMs() { return repaintEvery(); }
void ProgressRun::setRepaintEveryMs(int ms) { repaintEvery() = std::max(0, ms); }

ProgressRun::ProgressRun(const QString &label, QWidget *parent)
    : m_label(label), m_parent(parent), m_started(std::make_unique<QElapsedTimer>())
{
    m_started->start();
}

ProgressRun::~ProgressRun() { delete m_dialog; }

ProgressFn ProgressRun::callback()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

bool ProgressRun::cancelled() const { return m_cancelled; }

void ProgressRun::show()
{
    QWidget *window = m_parent ? m_parent->window() : nullptr;
    m_dialog = new QProgressDialog(m_label, QStringLiteral("CANCEL"), 0, STEPS, window);
    m_dialog->setObjectName(QStringLiteral("PROGRESS"));
    m_dialog->setWindowTitle(window && !window->windowTitle().isEmpty() ? window->windowTitle()
                                                                         : QStringLiteral("VARNOLAB"));
    // Wide enough for its caption beside the title bar's buttons.
    m_dialog->setMinimumWidth(
        std::max(m_dialog->sizeHint().width(),
                 m_dialog->fontMetrics().horizontalAdvance(m_dialog->windowTitle()) + 160));
    // Nothing else takes a key or a click while the work runs.
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { m_cancelled = true; });
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { m_cancelled = true; });
    m_dialog->setValue(0);
    m_dialog->show();
}

bool ProgressRun::step(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    // The work is through: the dialog makes way for what is said next.
    if (total > 0 && done >= total) {
        if (m_dialog && m_dialog->isVisible())
            m_dialog->hide();
        return true;
    }
    const qint64 now = m_started->elapsed();
    const bool due = (!m_dialog && now >= showAfter()) || (m_dialog && !m_dialog->isVisible());
    const qint64 every = repaintEvery();
    if (!due && (m_lastPump >= 0 ? now - m_lastPump < every : now < every))
        return true;
    if (!m_dialog && due)
        show();
    else if (due)
        m_dialog->show();
    m_lastPump = now;
    if (m_dialog) {
        if (total > 0) {
            if (m_dialog->maximum() != STEPS)
                m_dialog->setRange(0, STEPS);
            m_dialog->setValue(int(std::clamp<qint64>(done * STEPS / total, 0, STEPS)));
        } else if (m_dialog->maximum() != 0) {
            m_dialog->setRange(0, 0);   // how much is left is not known
        }
        // The dialog is modal: only it takes the operator's keys and clicks.
        QCoreApplication::processEvents();
    } else {
        // Painting only: a key or click waits until the work is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_cancelled;
}

bool waitAside(const std::function<void()> &work, const ProgressFn &progress, qint64 limitMs,
               const std::function<void()> &stop)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread aside([&] {
        work();
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });
    QElapsedTimer waited;
    waited.start();
    bool stopped = false;
    std::unique_lock lock(mutex);
    while (!done) {
        // Reported at a short beat, so the dialog shows in time and the
        // windows paint; never as through before the work has returned.
        ended.wait_for(lock, std::chrono::milliseconds(10));
        if (done)
            break;
        lock.unlock();
        const qint64 now = waited.elapsed();
        const bool goes = goOn(progress, limitMs > 0 ? std::min(now, limitMs - 1) : now, limitMs);
        if (!goes && !stopped) {
            stopped = true;
            stop();
        }
        lock.lock();
    }
    lock.unlock();
    aside.join();
    return !stopped;
}

namespace {

// The wait cursor and the dialog of one held-up read.
class HeldUpRead {
public:
    explicit HeldUpRead(const QString &notice) : m_run(notice)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HeldUpRead() { QApplication::restoreOverrideCursor(); }
    HeldUpRead(const HeldUpRead &) = delete;
    HeldUpRead &operator=(const HeldUpRead &) = delete;
    bool step(qint64 waited, qint64 limit) { return m_run.step(waited, limit); }

private:
    ProgressRun m_run;
};

} // namespace

void showWaitsOnScreen()
{
    db::setWaitShown([](const QString &notice) -> db::WaitStep {
        auto read = std::make_shared<HeldUpRead>(notice);
        return [read](qint64 waited, qint64 limit) { return read->step(waited, limit); };
    });
}
