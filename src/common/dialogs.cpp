#include "common/dialogs.h"
#include "common/progress.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QThread>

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

struct ActGuard::State {
    db::ReadWatch watch{db::ReadWatch::Own};
    State *outer = nullptr;
    int level = 0;
    bool told = false;
};

static ActGuard::State *g_act = nullptr;

ActGuard::ActGuard()
{
    const int level = QThread::currentThread()->loopLevel();
    if (g_act && g_act->level == level)
        return;   // a key sent inside the act is part of it
    d = new State;
    d->outer = g_act;
    d->level = level;
    g_act = d;
}

ActGuard::~ActGuard()
{
    if (!d)
        return;
    if (d->watch.failed() && !d->told)
        msg(d->watch.error());
    g_act = d->outer;
    delete d;
}

bool ActGuard::failedNow() { return g_act && g_act->watch.failed(); }

bool ActGuard::lets(const QString &)
{
    if (!g_act || !g_act->watch.failed())
        return true;
    if (g_act->told)
        return false;
    g_act->told = true;
    return true;
}

void msg(const QString &text)
{
    if (g_quiet && g_quiet->quiet())
        return;
    // An act whose read did not answer says so once.
    if (!ActGuard::lets(text))
        return;
    // Inside the wait of a statement for another counter no box opens: the
    // statement could not end until it closed. It is shown once the wait is over.
    if (db::windowWaiting()) {
        db::later(nullptr, [text] { msg(text); });
        return;
    }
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
