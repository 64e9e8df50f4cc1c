#pragma once
// Modal messages and Yes/No questions. In the program they are message boxes;
// tests install a scripted responder that records every text and answers
// questions from a queue.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QEvent;
class QObject;
class QWidget;

void msg(const QString &text);
bool ask(const QString &text);         // true for Yes; Enter answers Yes
// A question whose Yes deletes or clears stored data: Enter (the default
// button) answers No.
bool askDefaultNo(const QString &text);
// A question that letters typed meanwhile cannot answer: its buttons have no
// access keys (Tab or the arrows, then Enter or Space, or a click choose).
bool askWithoutAccessKeys(const QString &text, bool defaultYes);

// The window a message or question asked now belongs to, and the window
// whose act runs now: the active window, or, while the activation given back
// to a window after a box or a notice over it is on its way, that window.
QWidget *messageOwner();
// A box or notice over `window` went away: the activation goes back to it,
// and what is asked before the window system has given it belongs to it.
void giveActivationBack(QWidget *window);

// While one lives, a message given when `quiet` answers true is not shown:
// a screen's load that failed to read says so once, for every read after.
class QuietMessages {
public:
    explicit QuietMessages(std::function<bool()> quiet);
    ~QuietMessages();
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;
    bool quiet() const { return m_quiet(); }

private:
    std::function<bool()> m_quiet;
    QuietMessages *m_outer;
};

// One act of a key, a click, a window coming to the front, a close, a
// focus, a timer or a queued call, from its start to its end: its reads run
// under one watch (db::ReadWatch), so once one is held up by another counter,
// stopped by CANCEL or failed by the file, every later statement of the act
// (a screen it opens included) ends at once with no new notice, and the act
// shows one message: the first it gives after the fault, else the fault
// itself as it ends. An act inside it (an event of the same event loop) is
// part of it; the keys of a box or a screen that runs its own loop meanwhile
// are acts of their own. Work the act puts off (db::later), and the window
// its box or notice gives the activation back to, come back to it.
class ActGuard {
public:
    ActGuard();
    // The act `e` to `receiver` starts, or the act it comes back to.
    ActGuard(const QObject *receiver, const QEvent *e);
    ~ActGuard();
    ActGuard(const ActGuard &) = delete;
    ActGuard &operator=(const ActGuard &) = delete;
    // The act under way met a read that did not answer.
    static bool failedNow();
    // A message may be shown now: false once the act told its fault.
    static bool lets(const QString &text);
    // Work put off now runs as part of the act under way (none: as it is).
    static std::function<void()> carried(std::function<void()> work);
    // `window` is given the activation back by the act under way: its
    // coming to the front is that act's.
    static void comesBack(QWidget *window);
    struct State;
    struct Record;

private:
    explicit ActGuard(const std::shared_ptr<Record> &resumed);
    void begin(const std::shared_ptr<Record> &resumed, bool joinSameLevel, const QObject *receiver);
    State *d = nullptr;
};

// The responder used instead of message boxes (tests).
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual void message(const QString &text) = 0;
    virtual bool question(const QString &text) = 0;
    // A question with its default button; `defaultYes` false for the
    // questions of askDefaultNo.
    virtual bool questionWithDefault(const QString &text, bool defaultYes)
    {
        (void)defaultYes;
        return question(text);
    }
};

void setDialogResponder(DialogResponder *responder);   // nullptr: message boxes
DialogResponder *dialogResponder();

// Records messages; answers questions from a queue and fails (records an
// "UNEXPECTED QUESTION" entry, answers No) when the queue is empty. A queued
// Default answer is the bare Enter: the question's default button.
class ScriptedResponder : public DialogResponder {
public:
    enum class Reply { No, Yes, Default };
    QStringList messages;
    QStringList questions;
    QStringList unexpected;
    QStringList defaultNoQuestions;   // the questions asked with No as default
    std::deque<Reply> answers;

    void message(const QString &text) override { messages << text; }
    bool question(const QString &text) override { return questionWithDefault(text, true); }
    bool questionWithDefault(const QString &text, bool defaultYes) override
    {
        questions << text;
        if (!defaultYes)
            defaultNoQuestions << text;
        if (answers.empty()) {
            unexpected << text;
            return false;
        }
        const Reply a = answers.front();
        answers.pop_front();
        return a == Reply::Default ? defaultYes : a == Reply::Yes;
    }
    void answer(std::initializer_list<bool> list)
    {
        for (bool a : list)
            answers.push_back(a ? Reply::Yes : Reply::No);
    }
    // The next question answered by Enter alone.
    void answerDefault() { answers.push_back(Reply::Default); }
    void clear()
    {
        messages.clear();
        questions.clear();
        unexpected.clear();
        defaultNoQuestions.clear();
        answers.clear();
    }
};
