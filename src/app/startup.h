#pragma once
#include <QApplication>

// Points the data layer at the application folder (the program file's folder),
// shows the login window and runs the event loop.
int runVarnolab(QApplication &app);
