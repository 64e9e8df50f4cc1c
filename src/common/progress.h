#pragma once
// Long work and the operator: the work runs in plain functions that say how
// far they are through a callback; a screen hands them the callback of a
// ProgressRun, which puts the wait cursor up at once, shows a progress
// dialog with a CANCEL button once the work has run a moment, and keeps the
// windows painting while it goes on. Work that is one long statement runs on
// a thread of its own (dbWorkAside) while the run reports its wait.
#include "data/db.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QElapsedTimer;
class QObject;
class QWidget;

// `done` of `total` (total 0: not known). The work stops as soon as it can
// when the callback gives false (the operator cancelled), leaving nothing
// half made. An empty callback: the work runs to its end.
using ProgressFn = std::function<bool(qint64 done, qint64 total)>;

// Calls `progress` when there is one; true (go on) when there is none.
inline bool goOn(const ProgressFn &progress, qint64 done, qint64 total)
{
    return !progress || progress(done, total);
}

class ProgressRun {
public:
    // `label` is what the dialog says is being done; the dialog is modal to
    // `parent`'s window (to the application when none). The wait cursor is
    // up from here until the work is through or the run ends. As the dialog
    // goes, the activation goes back to the window of the act (`parent`'s,
    // or the one active as the run began), and a message said next is its.
    explicit ProgressRun(const QString &label, QWidget *parent = nullptr);
    ~ProgressRun();
    ProgressRun(const ProgressRun &) = delete;
    ProgressRun &operator=(const ProgressRun &) = delete;

    // The callback to hand to the work; valid while this run lives.
    ProgressFn callback();
    // One report of the work: false once the operator cancelled. The
    // windows go on painting at every report, after a cancel too, until the
    // work has stopped.
    bool step(qint64 done, qint64 total);
    bool cancelled() const;
    // Whether CANCEL is offered (it is at first): a change whose commit
    // began can no longer be stopped, and says so by a CANCEL greyed out.
    void setCancellable(bool on);
    // The dialog, once shown (null before).
    QProgressDialog *dialog() const { return m_dialog; }
    // What the dialog says; changed while it shows.
    QString label() const { return m_label; }
    void setLabel(const QString &label);

    // A message or question is about to be shown: every run's notice and
    // wait cursor make way for it, as when its work is through (they come
    // back if the work goes on a while after).
    static void makeWayForMessage();

    // How long the work runs before the dialog shows, and how often the
    // windows are repainted while it runs (tests: 0 and 0, every report).
    static int showAfterMs();
    static void setShowAfterMs(int ms);
    static int repaintEveryMs();
    static void setRepaintEveryMs(int ms);
    // How long the dialog is up on the screen before it takes a key or a
    // click (tests: 0): what was pressed before the operator could see it
    // was not meant for it.
    static int keysAfterMs();
    static void setKeysAfterMs(int ms);

private:
    void through();
    void show();
    bool noticeHasKeys() const;
    void cancelAsked();
    void waitCursor(bool on);
    void pump(bool answering);
    QString m_label;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_window;   // the window of the act
    QPointer<QProgressDialog> m_dialog;
    std::unique_ptr<QElapsedTimer> m_started;
    qint64 m_lastPump = -1;
    bool m_cancelled = false;
    bool m_cancellable = true;
    bool m_cursor = false;
    // Keys and clicks go nowhere until the dialog has been seen a moment.
    std::unique_ptr<QObject> m_letGo;
    std::unique_ptr<QElapsedTimer> m_seen;   // since the dialog first painted
};

// Runs `work` on a thread of its own while this thread reports the time
// waited (of `limitMs`; 0: not known) to `progress`, which keeps the windows
// painting. When `progress` gives false, `stop` is called once and the wait
// goes on until `work` has returned: it must return soon after `stop`.
// False when the wait was stopped.
bool waitAside(const std::function<void()> &work, const ProgressFn &progress, qint64 limitMs,
               const std::function<void()> &stop);
// Tests: called on the work's thread as each work aside begins, before the
// work (to hold it there while they watch the windows). None in the program.
void setOnWorkAside(std::function<void()> hook);

// What the notice of work aside adds while the work waits for another
// counter's lock.
using db::HELD_BY_ANOTHER_COUNTER;

// `work` (statements through db::, on connections of its own thread) run
// on a thread of its own while `run` shows the wait and keeps the windows
// painting. CANCEL stops it: its statement is interrupted (a wait for
// another counter's lock too, which the notice names while it lasts),
// every statement after is refused and a transaction it began is rolled
// back, until the commit of its transaction begins; from then on CANCEL is
// no longer offered and the work runs to its end. True when the work ran
// to its end (whatever it found); false when CANCEL stopped it.
bool dbWorkAside(ProgressRun &run, const std::function<void()> &work);

// A read held up by another counter (db::tryWhileHeld), and any statement
// of the window's thread that waits for another counter's lock (a save, a
// print's marks), shows the wait: the wait cursor at once, then, once it
// has waited a moment, a ProgressRun with the notice and CANCEL, which
// stops the wait (nothing is stored: the statement fails as held up).
void showWaitsOnScreen();
