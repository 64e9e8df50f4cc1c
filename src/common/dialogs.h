#pragma once
// Modal messages and Yes/No questions. In the program they are message boxes;
// tests install a scripted responder that records every text and answers
// questions from a queue.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

void msg(const QString &text);
bool ask(const QString &text);   // true for Yes

// The responder used instead of message boxes (tests).
class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual void message(const QString &text) = 0;
    virtual bool question(const QString &text) = 0;
};

void setDialogResponder(DialogResponder *responder);   // nullptr: message boxes
DialogResponder *dialogResponder();

// Records messages; answers questions from a queue and fails (records an
// "UNEXPECTED QUESTION" entry, answers No) when the queue is empty.
class ScriptedResponder : public DialogResponder {
public:
    QStringList messages;
    QStringList questions;
    QStringList unexpected;
    std::deque<bool> answers;

    void message(const QString &text) override { messages << text; }
    bool question(const QString &text) override
    {
        questions << text;
        if (answers.empty()) {
            unexpected << text;
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void answer(std::initializer_list<bool> list) { answers.insert(answers.end(), list); }
    void clear()
    {
        messages.clear();
        questions.clear();
        unexpected.clear();
        answers.clear();
    }
};
