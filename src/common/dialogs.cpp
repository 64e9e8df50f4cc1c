#include "common/dialogs.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QThread>

#include <chrono>

static DialogResponder *g_responder = nullptr;

// Runs a message box over the active window and gives that window the
// activation back when the box closes, so the box that had the focus (or the
// one the caller sends it to) has it again, coloured, and takes the keys.
static QPointer<QWidget> g_lastOwner;

// The window a box belongs to: the active one, or, while the activation
// given back after an earlier box or a notice is still on its way, that
// box's window. A box or notice gone keeps the activation a moment: it is
// nobody's window.
QWidget *messageOwner()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    QWidget *w = QApplication::activeWindow();
    if (w && w->isVisible()) {
        g_lastOwner = w;
        return w;
    }
    return g_lastOwner && g_lastOwner->isVisible() ? g_lastOwner.data() : nullptr;
}

void giveActivationBack(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    ActGuard::comesBack(window);
    g_lastOwner = window;
    if (QApplication::activeWindow() != window)
        window->activateWindow();
}

// The box lives on the heap: should its window go while it is open, the box
// goes with it and counts as closed by Esc (`gone`). Work put off meanwhile
// waits until it is closed.
static int runBox(QMessageBox *box, QWidget *owner, int gone)
{
    const QPointer<QWidget> window(owner);
    const QPointer<QMessageBox> held(box);
    int result = gone;
    {
        const db::BoxOpen open;
        result = box->exec();
    }
    if (!held)
        return gone;
    // The window system gives the window the activation back: the act's.
    ActGuard::comesBack(window);
    // The closed box may still be the active window until its deactivation
    // arrives; give the activation back in that case too.
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active == box)
        giveActivationBack(window);
    delete box;
    return result;
}

void setDialogResponder(DialogResponder *responder) { g_responder = responder; }
DialogResponder *dialogResponder() { return g_responder; }

static QuietMessages *g_quiet = nullptr;

QuietMessages::QuietMessages(std::function<bool()> quiet) : m_quiet(std::move(quiet)), m_outer(g_quiet)
{
    g_quiet = this;
}

QuietMessages::~QuietMessages() { g_quiet = m_outer; }

// What an act met, kept past its end for the work it put off and the
// window it gives the activation back to.
struct ActGuard::Record {
    db::Fault kind = db::Fault::None;
    QString error;
    bool told = false;
};

struct ActGuard::State {
    explicit State(std::shared_ptr<Record> r)
        : record(r ? std::move(r) : std::make_shared<Record>()), watch(db::ReadWatch::Act, record->kind, record->error)
    {
    }
    std::shared_ptr<Record> record;
    db::ReadWatch watch;
    State *outer = nullptr;
    int level = 0;
    // Where the act began: the widget its event went to.
    QPointer<QWidget> home;
    // The record holds what the act met so far.
    const std::shared_ptr<Record> &kept()
    {
        record->kind = watch.kind();
        record->error = watch.error();
        return record;
    }
};

static ActGuard::State *g_act = nullptr;

namespace {

// The screen an act gave the activation back to (the widget it began at),
// and that act: its activation, which the window system gives a moment
// later, is the act's.
struct ComingBack {
    QPointer<QWidget> home;
    std::shared_ptr<ActGuard::Record> act;
    qint64 at = 0;
};

ComingBack &comingBack()
{
    static ComingBack back;
    return back;
}

qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Long enough for the window system to give the activation back.
constexpr qint64 COMING_BACK_MS = 1500;

QWidget *widgetOf(const QObject *o)
{
    return o && o->isWidgetType() ? const_cast<QWidget *>(static_cast<const QWidget *>(o)) : nullptr;
}

std::shared_ptr<ActGuard::Record> actComingBackTo(const QObject *receiver, const QEvent *e)
{
    ComingBack &back = comingBack();
    if (!back.act)
        return {};
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The operator's own key or click: whatever came back is back.
        back = {};
        return {};
    case QEvent::WindowActivate:
    case QEvent::ActivationChange:
        break;
    default:
        return {};
    }
    if (!back.home || steadyNow() - back.at > COMING_BACK_MS) {
        back = {};
        return {};
    }
    QWidget *w = widgetOf(receiver);
    if (!w || (w != back.home && !w->isAncestorOf(back.home)))
        return {};
    return back.act;
}

} // namespace

ActGuard::ActGuard() { begin({}, true, nullptr); }

ActGuard::ActGuard(const QObject *receiver, const QEvent *e) { begin(actComingBackTo(receiver, e), true, receiver); }

ActGuard::ActGuard(const std::shared_ptr<Record> &resumed) { begin(resumed, false, nullptr); }

void ActGuard::begin(const std::shared_ptr<Record> &resumed, bool joinSameLevel, const QObject *receiver)
{
    const int level = QThread::currentThread()->loopLevel();
    if (joinSameLevel && g_act && g_act->level == level)
        return;   // an event sent inside the act is part of it
    // An act taken up again while it still runs goes on as itself.
    for (State *s = g_act; resumed && s; s = s->outer) {
        if (s->record == resumed)
            return;
    }
    d = new State(resumed);
    d->outer = g_act;
    d->level = level;
    QWidget *home = widgetOf(receiver);
    d->home = home ? home : QApplication::focusWidget();
    g_act = d;
}

ActGuard::~ActGuard()
{
    if (!d)
        return;
    if (d->watch.failed() && !d->record->told)
        msg(d->watch.error());
    d->kept();
    g_act = d->outer;
    delete d;
}

bool ActGuard::failedNow() { return db::ReadWatch::ended() != nullptr; }

bool ActGuard::lets(const QString &)
{
    if (!g_act || !g_act->watch.failed())
        return true;
    if (g_act->record->told)
        return false;
    g_act->record->told = true;
    return true;
}

std::function<void()> ActGuard::carried(std::function<void()> work)
{
    if (!g_act)
        return work;
    return [act = g_act->kept(), work = std::move(work)] {
        const ActGuard again(act);
        work();
    };
}

void ActGuard::comesBack(QWidget *window)
{
    if (!g_act || !window)
        return;
    QWidget *home = g_act->home && g_act->home->window() == window ? g_act->home.data() : window;
    comingBack() = {home, g_act->kept(), steadyNow()};
}

void msg(const QString &text)
{
    if (g_quiet && g_quiet->quiet())
        return;
    // Inside the wait of a statement for another counter no box opens: the
    // statement could not end until it closed. It is shown once the wait is
    // over, as part of the act that gave it.
    if (db::windowWaiting()) {
        db::later(nullptr, [text] { msg(text); });
        return;
    }
    // An act whose read did not answer says so once.
    if (!ActGuard::lets(text))
        return;
    // No message shows under a wait cursor or behind a progress notice.
    ProgressRun::makeWayForMessage();
    if (g_responder) {
        g_responder->message(text);
        return;
    }
    QWidget *owner = messageOwner();
    runBox(new QMessageBox(QMessageBox::NoIcon, QStringLiteral("VARNOLAB"), text, QMessageBox::Ok, owner), owner,
           QMessageBox::Ok);
}

static bool question(const QString &text, bool defaultYes, bool accessKeys = true)
{
    ProgressRun::makeWayForMessage();
    if (g_responder)
        return g_responder->questionWithDefault(text, defaultYes);
    QWidget *owner = messageOwner();
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("VARNOLAB"), text,
                                QMessageBox::Yes | QMessageBox::No, owner);
    if (!accessKeys) {
        // A caption without '&' takes the button's access key away.
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Yes"));
        box->button(QMessageBox::No)->setText(QStringLiteral("No"));
    }
    box->setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    return runBox(box, owner, QMessageBox::No) == QMessageBox::Yes;
}

bool ask(const QString &text) { return question(text, true); }

bool askDefaultNo(const QString &text) { return question(text, false); }

bool askWithoutAccessKeys(const QString &text, bool defaultYes) { return question(text, defaultYes, false); }
