#pragma once
// FRMRP_D: the descriptive-report launcher. It lists the catalogue's
// descriptive tests and " -EXIT"; Enter or a typed access key hands the name
// over in CUR_TEST_NAME and opens its screen. The search box narrows the list
// as letters are typed; F3, F6 and F7 open the test details, the utilities
// list and the pathologist details.
#include "app/utilities_list.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The launcher's lines: the descriptive tests as AKEY "-" TEST_NAME in T_CODE
// order (a Null key or name leaves the test out), then " -EXIT".
std::vector<ListEntry> descriptiveEntries(QString *error = nullptr);

class FRMRP_D : public LauncherList {
    Q_OBJECT
public:
    FRMRP_D();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // The search state the launchers share; nothing resets it on opening.
    static inline QString MATCH_PREFIX;
    static inline int MATCH_INDEX = 0;

    QLineEdit *Text1 = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr;
    QRadioButton *Option1 = nullptr, *Option2 = nullptr;
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr,
              *Check6 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void chooseEntry(int index, ChoiceVia via) override;
    void unmatchedKey() override;

private:
    bool searchKey(QKeyEvent *k);
    // Opens the screen behind a name; `viaKey`: chosen by its access key.
    void open(const QString &name, bool viaKey);
    // True when the test has result lines (a failed read is told).
    bool hasLines(const QString &name);
    void showUtilities();
};
