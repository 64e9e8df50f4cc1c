#pragma once
#include <QApplication>
#include <QStringList>

// Points the data layer at the application folder (the program file's folder),
// shows the login window and runs the event loop.
int runVarnolab(QApplication &app);

// The first window of a run: the login window, or with the option
// --super-admin-settings the super-administrator settings screen (behind its
// own password). A damaged application database is named first.
void openStartScreen(const QStringList &arguments);
bool superAdminSettingsAsked(const QStringList &arguments);

// Closes every screen and the main window and ends the run.
void endProgram(int exitCode = 0);
// The application database is damaged: says so once, with the way out, and
// ends the run.
void endOnDamagedData();
// True once the run was ended (CANCEL at the login, QUIT on the main menu).
bool programEnded();
// Tests start a new run in the same process (the event loop no longer told to end).
void resetProgramEnded();
