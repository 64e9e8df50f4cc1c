#pragma once
// The main menu: the home screen inside the main window. Each load reads the
// configuration record into the loaded settings.
#include "common/screens.h"

#include <QString>

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;

// Role tests, exact: the role a button opens for.
bool utilityAllowed(const QString &role);    // "ADM", "SADM", "SUADM"
bool bulkSmsAllowed(const QString &role);    // "SADM"
// REPORT is shown at 1 or more.
bool reportButtonShown(int D_RPT_BTN);

class FRMI : public Screen {
    Q_OBJECT
public:
    FRMI();
    bool isChildScreen() const override { return true; }
    // Tells a settings read that failed itself, and is the way on; but it
    // never opens on settings not read at all (a read held up by another
    // counter before any read of this run).
    bool opensUnread() const override { return !m_unread; }
    void formLoad() override;
    void formActivate() override;

    // Button handlers.
    void Command1_Click();   // BILL
    void Command2_Click();   // REPORT
    void CMDUT_Click();      // UTILITY
    void Command4_Click();   // QUIT
    void Command3_Click();   // DOCTOR DETAILS
    void Command5_Click();   // ADD TEST
    void Command6_Click();   // SEARCH
    void Command7_Click();   // BULK SMS
    void Option1_Click();    // On Printed Paper
    void Option2_Click();    // On Plain Paper

private:
    bool m_unread = false;
    QToolButton *button(const char *name, const QString &label, const QString &picture, int left, int top,
                        int width, int height);

    QToolButton *Command1 = nullptr;
    QToolButton *Command2 = nullptr;
    QToolButton *CMDUT = nullptr;
    QToolButton *Command4 = nullptr;
    QToolButton *Command3 = nullptr;
    QToolButton *Command5 = nullptr;
    QToolButton *Command6 = nullptr;
    QToolButton *Command7 = nullptr;
    QLabel *Image2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option1 = nullptr;
    QRadioButton *Option2 = nullptr;
};
