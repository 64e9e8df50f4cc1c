#include "common/progress.h"

#include "common/dialogs.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

// The notice takes keys once it has been painted this long.
int &keysAfter()
{
    static int ms = 250;
    return ms;
}

constexpr int STEPS = 1000;

// The runs alive now, oldest first.
std::vector<ProgressRun *> &liveRuns()
{
    static std::vector<ProgressRun *> runs;
    return runs;
}

} // namespace

int ProgressRun::showAfterMs() { return showAfter(); }
void ProgressRun::setShowAfterMs(int ms) { showAfter() = std::max(0, ms); }
int ProgressRun::repaintEveryMs() { return repaintEvery(); }
void ProgressRun::setRepaintEveryMs(int ms) { repaintEvery() = std::max(0, ms); }
int ProgressRun::keysAfterMs() { return keysAfter(); }
void ProgressRun::setKeysAfterMs(int ms) { keysAfter() = std::max(0, ms); }

namespace {

// Keys and clicks given before the notice showed or while it came up are let
// go: none of them was meant for the notice (the act's own key pressed
// again, a key for what the screen shows next), so none answers it. Dropped
// while one lives.
class InputLetGo : public QObject {
public:
    InputLetGo() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputLetGo() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }
};

// Esc and the window's close button on the notice are its CANCEL: they ask
// for the cancel and never take the notice away while the work goes on. Its
// first paint is told too.
class CancelKeys : public QObject {
public:
    CancelKeys(QObject *parent, std::function<void()> asked, std::function<void()> painted)
        : QObject(parent), m_asked(std::move(asked)), m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            m_painted();
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            m_asked();
            return true;
        }
        if (e->type() == QEvent::Close) {
            e->ignore();
            m_asked();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_asked;
    std::function<void()> m_painted;
};

// A window the window system closes (Alt+F4, its title bar's close) while
// an act runs is refused: closing it would take the screens from under the
// act. The notice's own close is its CANCEL; a message's is its own.
class ClosesRefused : public QObject {
public:
    ~ClosesRefused() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() != QEvent::Close || !e->spontaneous() || !obj->isWidgetType() || qobject_cast<QDialog *>(obj))
            return false;
        e->ignore();
        return true;
    }
};

std::unique_ptr<ClosesRefused> &closesRefused()
{
    static std::unique_ptr<ClosesRefused> refused;
    return refused;
}

} // namespace

ProgressRun::ProgressRun(const QString &label, QWidget *parent)
    : m_label(label), m_parent(parent), m_started(std::make_unique<QElapsedTimer>())
{
    m_started->start();
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        m_window = parent ? parent->window() : messageOwner();
    if (liveRuns().empty() && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        closesRefused() = std::make_unique<ClosesRefused>();
        QCoreApplication::instance()->installEventFilter(closesRefused().get());
    }
    liveRuns().push_back(this);
    // The window system shows it now, while the work begins.
    waitCursor(true);
}

void ProgressRun::makeWayForMessage()
{
    for (ProgressRun *run : liveRuns())
        run->through();
}

ProgressRun::~ProgressRun()
{
    liveRuns().erase(std::remove(liveRuns().begin(), liveRuns().end(), this), liveRuns().end());
    if (liveRuns().empty())
        closesRefused().reset();
    m_letGo.reset();
    const bool keysBack = m_dialog && m_dialog->isVisible() && noticeHasKeys();
    delete m_dialog.data();
    if (keysBack)
        giveActivationBack(m_window);
    waitCursor(false);
}

bool ProgressRun::noticeHasKeys() const
{
    // A window the act opened meanwhile (a preview) keeps them.
    QWidget *active = QApplication::activeWindow();
    return !active || !active->isVisible() || active == m_dialog || active == m_window;
}

ProgressFn ProgressRun::callback()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

bool ProgressRun::cancelled() const { return m_cancelled; }

void ProgressRun::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    if (m_dialog)
        m_dialog->setLabelText(label);
}

void ProgressRun::waitCursor(bool on)
{
    if (on == m_cursor || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    m_cursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void ProgressRun::setCancellable(bool on)
{
    m_cancellable = on;
    if (m_dialog) {
        if (auto *cancel = m_dialog->findChild<QPushButton *>())
            cancel->setEnabled(m_cancellable && !m_cancelled);
    }
}

void ProgressRun::cancelAsked()
{
    if (!m_cancellable || m_cancelled)
        return;
    m_cancelled = true;
    // The notice stays until the work has stopped; CANCEL was taken.
    setCancellable(m_cancellable);
}

void ProgressRun::show()
{
    // What was typed or clicked before the notice showed, or while it came
    // up, goes nowhere: it is let go until the notice has been seen a moment.
    m_letGo = std::make_unique<InputLetGo>();
    m_seen.reset();
    QCoreApplication::processEvents();
    if (keysAfter() == 0)
        m_letGo.reset();
    if (m_dialog) {
        m_dialog->show();
        return;
    }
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
    // CANCEL asks the work to stop; the notice stays up until it has.
    // (its own connection is made by name)
    QObject::disconnect(m_dialog, SIGNAL(canceled()), m_dialog, SLOT(cancel()));
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { cancelAsked(); });
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { cancelAsked(); });
    m_dialog->installEventFilter(new CancelKeys(m_dialog, [this] { cancelAsked(); }, [this] {
        if (m_seen)
            return;
        m_seen = std::make_unique<QElapsedTimer>();
        m_seen->start();
    }));
    setCancellable(m_cancellable);
    m_dialog->setValue(0);
    m_dialog->show();
}

void ProgressRun::pump(bool answering)
{
    if (m_letGo && m_seen && m_seen->elapsed() >= keysAfter())
        m_letGo.reset();
    if (answering) {
        // The dialog is modal: only it takes the operator's keys and clicks.
        QCoreApplication::processEvents();
        return;
    }
    // Painting only: a key or click waits until the work is done.
    InputLetGo letGo;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressRun::through()
{
    if (m_dialog && m_dialog->isVisible()) {
        // The keys go back to the screen whose act it was, before anything
        // is said over it.
        const bool keysBack = noticeHasKeys();
        m_dialog->hide();
        if (keysBack)
            giveActivationBack(m_window);
    }
    waitCursor(false);
    // What is said next takes its keys.
    m_letGo.reset();
    // More work after it is a new wait: its notice shows once it runs on.
    m_started->restart();
    m_lastPump = -1;
}

bool ProgressRun::step(qint64 done, qint64 total)
{
    // The work is through: the dialog and the cursor make way for what is
    // said next.
    if (total > 0 && done >= total) {
        through();
        return !m_cancelled;
    }
    waitCursor(true);
    const qint64 now = m_started->elapsed();
    const bool due = (!m_dialog || !m_dialog->isVisible()) && now >= showAfter();
    const qint64 every = repaintEvery();
    if (!due && (m_lastPump >= 0 ? now - m_lastPump < every : now < every))
        return !m_cancelled;
    if (due)
        show();
    m_lastPump = now;
    if (m_dialog) {
        if (total > 0) {
            if (m_dialog->maximum() != STEPS)
                m_dialog->setRange(0, STEPS);
            m_dialog->setValue(int(std::clamp<qint64>(done * STEPS / total, 0, STEPS)));
        } else if (m_dialog->maximum() != 0) {
            m_dialog->setRange(0, 0);   // how much is left is not known
        }
    }
    // After a cancel too: the windows paint until the work has stopped.
    pump(m_dialog != nullptr);
    return !m_cancelled;
}

namespace {
std::function<void()> &onWorkAside()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setOnWorkAside(std::function<void()> hook) { onWorkAside() = std::move(hook); }

bool waitAside(const std::function<void()> &work, const ProgressFn &progress, qint64 limitMs,
               const std::function<void()> &stop)
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    const std::function<void()> hook = onWorkAside();
    std::thread aside([&] {
        if (hook)
            hook();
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

void showWaitsOnScreen()
{
    db::setWaitShown([](const QString &notice) -> db::WaitStep {
        // The wait cursor at once, the notice with CANCEL once it runs on.
        // Over the window whose act waits.
        auto run = std::make_shared<ProgressRun>(notice, messageOwner());
        return [run](qint64 waited, qint64 limit) { return run->step(waited, limit); };
    });
}
