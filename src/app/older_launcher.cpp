/*
 * Form1 is a launcher list filled from the application database's catalogue. Choosing an entry
 * stores its name as the current test in the process values and opens the screen that
 * launcherTarget names for it, or ends the program when that target is "EXIT". A key that matches
 * no entry falls back to the first entry.
 */
#include "app/older_launcher.h"

#include "app/startup.h"
#include "common/dialogs.h"
#include "common/ui.h"
#include "data/process_values.h"

#include <QLabel>
#include <QListWidget>

Form1::Form1()
{
    setWindowTitle(QStringLiteral("Form1"));
    if (auto *label = findChild<QLabel *>("Label1"))
        label->move(twips(120), twips(120));
    placeTwips(List1, 2640, 1320, 2892, 4860);
}

void Form1::formLoad()
{
    QString error;
    // The entries that were read are still set when an error came back, and the operator is then
    // told of the error.
    setEntries(catalogueEntries(db::File::App, &error));
    if (!error.isEmpty())
        msg(QStringLiteral("THE TEST LIST CANNOT BE READ: ") + error);
    List1->setFocus();
}

void Form1::formActivate()
{
    placeWindow(100, 1, 13000, 10000);
    placeTwips(List1, 2640, 1320, 2892, 4860);
}

void Form1::openTarget(const QString &name)
{
    const QString target = launcherTarget(name);
    // The launcher closes itself first when it is showing, and then the run ends.
    if (target == QLatin1String("EXIT")) {
        if (isVisible())
            closeScreen();
        endProgram();
        return;
    }
    openScreenByName(target);
}

void Form1::chooseEntry(int index, ChoiceVia via)
{
    // An index outside the entries does nothing.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    const QString name = m_entries[index].name;
    pv().CUR_TEST_NAME = name;
    // Enter leaves the launcher under the screen it opens; a typed key closes it.
    if (via == ChoiceVia::TypedKey)
        closeScreen();
    openTarget(name);
}

void Form1::unmatchedKey()
{
    if (m_entries.empty())
        return;
    // The first entry opens FRMRP directly, without asking launcherTarget.
    List1->setCurrentRow(0);
    pv().CUR_TEST_NAME = m_entries.front().name;
    closeScreen();
    openScreenByName(QStringLiteral("FRMRP"));
}
