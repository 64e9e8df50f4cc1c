#pragma once
// Watches the progress dialog of a long piece of work while it runs: the
// dialog shows at once and the windows are repainted at every report of the
// work (no timing in tests). At the n-th turn of the event loop that the
// work gives, the watch notes what the dialog shows and, when asked, presses
// the operator's key on its CANCEL button.
#include "common/progress.h"
#include "support/keys.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// The progress notice shown now, if any.
inline QProgressDialog *shownNotice()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *d = qobject_cast<QProgressDialog *>(w);
        if (d && d->isVisible())
            return d;
    }
    return nullptr;
}

// The notice's timings as a watch found them, put back as it ends; the
// watch sets them to 0 (the notice at once, taking keys at once, the
// windows repainted at every report) unless it keeps the program's own.
class NoticeTimings {
public:
    NoticeTimings()
        : m_showAfter(ProgressRun::showAfterMs()), m_repaintEvery(ProgressRun::repaintEveryMs()),
          m_keysAfter(ProgressRun::keysAfterMs())
    {
    }
    static void quick()
    {
        ProgressRun::setShowAfterMs(0);
        ProgressRun::setRepaintEveryMs(0);
        ProgressRun::setKeysAfterMs(0);
    }
    void restore() const
    {
        ProgressRun::setShowAfterMs(m_showAfter);
        ProgressRun::setRepaintEveryMs(m_repaintEvery);
        ProgressRun::setKeysAfterMs(m_keysAfter);
    }

private:
    int m_showAfter, m_repaintEvery, m_keysAfter;
};

class ProgressWatch {
public:
    // `cancelAt`: the turn at which CANCEL is pressed (0: never).
    explicit ProgressWatch(int cancelAt = 0) : m_cancelAt(cancelAt)
    {
        NoticeTimings::quick();
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start();
    }
    ~ProgressWatch()
    {
        if (m_holding)
            setOnWorkAside({});
        m_timer.stop();
        m_found.restore();
    }
    ProgressWatch(const ProgressWatch &) = delete;
    ProgressWatch &operator=(const ProgressWatch &) = delete;

    // Work aside is held as it begins until the watch has seen the dialog
    // for a few turns, or, when CANCEL is to be pressed at a turn, until it
    // was pressed: the turns fall while the work runs, whatever its speed.
    void holdWorkAside()
    {
        m_holding = true;
        setOnWorkAside([this] {
            QElapsedTimer waited;   // a loop that never turns fails the test instead of hanging it
            waited.start();
            const auto due = [this] { return m_cancelAt > 0 ? m_cancelled.load() : m_seen.load() && m_turns >= 3; };
            while (!due() && waited.elapsed() < 20000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }

    // CANCEL is pressed at the first turn at which `when` holds.
    void cancelWhen(std::function<bool()> when) { m_cancelWhen = std::move(when); }

    bool seen() const { return m_seen; }          // the dialog was up and modal
    QString label() const { return m_label; }     // what it said
    bool cancelled() const { return m_cancelled; }
    int turns() const { return m_turns; }
    // The bar stood somewhere between its two ends at a turn.
    bool movedBetweenEnds() const { return m_between; }

private:
    static QProgressDialog *shown() { return shownNotice(); }
    void turn()
    {
        QProgressDialog *d = shown();
        if (!d)
            return;
        ++m_turns;
        if (d->maximum() > d->minimum() && d->value() > d->minimum() && d->value() < d->maximum())
            m_between = true;
        if (!m_seen) {
            m_seen = d->isModal();
            m_label = d->labelText();
        }
        const bool due = (m_cancelAt > 0 && m_turns == m_cancelAt) || (m_cancelWhen && m_cancelWhen());
        if (due && !m_cancelled) {
            QPushButton *cancel = d->findChild<QPushButton *>();
            if (cancel) {
                cancel->setFocus();
                pressKey(cancel, Qt::Key_Space);
                m_cancelled = true;
            }
        }
    }

    NoticeTimings m_found;
    QTimer m_timer;
    int m_cancelAt;
    std::function<bool()> m_cancelWhen;
    std::atomic<int> m_turns{0};
    std::atomic<bool> m_seen{false};
    std::atomic<bool> m_cancelled{false};
    bool m_holding = false;
    bool m_between = false;
    QString m_label;
};
