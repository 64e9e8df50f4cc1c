#pragma once
#include <QApplication>

// Points the data layer at the application folder (the program file's folder),
// shows the login window and runs the event loop.
int runVarnolab(QApplication &app);

// Closes every screen and the main window and ends the run.
void endProgram();
// True once the run was ended (CANCEL at the login, QUIT on the main menu).
bool programEnded();
// Tests start a new run in the same process.
void resetProgramEnded();
