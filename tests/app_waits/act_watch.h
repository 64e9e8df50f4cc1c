#pragma once
// What the operator sees while a long act runs, watched at every turn of the
// event loop (no timing): whether the wait cursor is up, whether the
// progress notice shows, and how often the loop turned and the notice
// painted with it up. Work the act runs aside is held as it begins until the
// loop has turned a few more times with the notice up, so the windows are
// seen painting while that work runs, whatever the machine's speed; the
// work the act steps through on the window's thread turns the loop at every
// step. The notice shows at once, takes keys at once, and the windows are
// repainted at every report while one lives, unless the watch keeps the
// program's own timings; as it ends it puts back the timings it found.
#include "common/progress.h"
#include "support/progress_watch.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

class ActWatch : public QObject {
public:
    // How many turns with the notice up work aside is held for.
    static constexpr int HELD_TURNS = 3;

    enum Timings { Quick, ProgramsOwn };

    explicit ActWatch(Timings timings = Quick)
    {
        if (timings == Quick)
            NoticeTimings::quick();
        m_since.start();
        QCoreApplication::instance()->installEventFilter(this);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
        m_timer.start();
        setOnWorkAside([this] { hold(); });
    }
    ~ActWatch() override
    {
        setOnWorkAside({});
        m_timer.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        m_found.restore();
    }
    ActWatch(const ActWatch &) = delete;
    ActWatch &operator=(const ActWatch &) = delete;

    // Turns of the loop with the notice up, and with the wait cursor too.
    int noticeTurns() const { return m_noticeTurns; }
    int cursorTurns() const { return m_cursorTurns; }
    int noticePaints() const { return m_paints; }
    // Milliseconds from the watch's start to the first turn with a notice
    // up (-1: none).
    qint64 noticeAfterMs() const { return m_noticeAfter; }
    // How often a notice went away.
    int noticeHides() const { return m_hides; }
    QString label() const { return m_label; }
    // Pieces of work aside held, and whether one waited in vain for the loop.
    int held() const { return m_held; }
    bool heldInVain() const { return m_inVain; }

    // The notice shown now, if any.
    static QProgressDialog *notice() { return shownNotice(); }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && obj->isWidgetType()
            && qobject_cast<QProgressDialog *>(static_cast<QWidget *>(obj)->window()))
            ++m_paints;
        if (e->type() == QEvent::Hide && qobject_cast<QProgressDialog *>(obj))
            ++m_hides;
        return false;
    }

private:
    void turn()
    {
        QProgressDialog *d = notice();
        if (!d)
            return;
        if (m_label.isEmpty())
            m_label = d->labelText();
        if (m_noticeAfter < 0)
            m_noticeAfter = m_since.elapsed();
        ++m_noticeTurns;
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++m_cursorTurns;
    }
    // On the work's thread: until the loop has turned with the notice up.
    void hold()
    {
        ++m_held;
        const int from = m_noticeTurns;
        QElapsedTimer waited;   // only so that a loop that never turns fails the test instead of hanging it
        waited.start();
        while (m_noticeTurns < from + HELD_TURNS && waited.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_noticeTurns < from + HELD_TURNS)
            m_inVain = true;
    }

    NoticeTimings m_found;
    QElapsedTimer m_since;
    qint64 m_noticeAfter = -1;
    QTimer m_timer;
    std::atomic<int> m_noticeTurns{0};
    std::atomic<int> m_cursorTurns{0};
    std::atomic<int> m_held{0};
    std::atomic<bool> m_inVain{false};
    int m_paints = 0;
    int m_hides = 0;
    QString m_label;
};
