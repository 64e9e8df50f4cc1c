#pragma once
// The program's application: every event that can reach the data (a key, a
// click, a window coming to the front, a close, a focus, a timer, a queued
// call) is delivered inside an act (ActGuard, common/dialogs.h), so a read
// of the act that did not answer ends the act with one notice and one
// message; work it puts off (db::later) runs as part of it.
#include <QApplication>

class ActApplication : public QApplication {
public:
    ActApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *e) override;
};
