#pragma once
// The program's application: every key and click is delivered inside an act
// (ActGuard, common/dialogs.h), so a read of the act that did not answer
// ends the act with one notice and one message.
#include <QApplication>

class ActApplication : public QApplication {
public:
    ActApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *e) override;
};
