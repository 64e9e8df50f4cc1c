#pragma once
// The utilities list FRMUT: fixed entries and the catalogue's tests; Enter or
// a typed access key closes the list and opens the screen behind the entry.
#include "app/utilities_dispatch.h"
#include "common/screens.h"
#include "data/db.h"

#include <QString>
#include <vector>

class QListWidget;

// One line of a launcher list and the name it hands over.
struct ListEntry {
    QString line;   // as shown: access key, "-" or a blank, name
    QString name;   // CUR_TEST_NAME when chosen
};

// The catalogue's tests as AKEY "-" TEST_NAME in T_CODE order; a test whose
// key or name is Null is left out. The name handed over is the test's name.
std::vector<ListEntry> catalogueEntries(db::File f, QString *error = nullptr);

// A fixed entry: its name is its text from the third character on.
ListEntry fixedEntry(const QString &line);

// Every entry of the utilities list for that role and those settings.
std::vector<ListEntry> utilityEntries(const UtilityContext &ctx, const std::vector<ListEntry> &catalogue);

// The entry a typed key picks: the first from the second on whose first
// character equals the typed one ignoring case; -1 when none (a blank never
// matches).
int entryForKey(const std::vector<ListEntry> &entries, const QString &typed);

// Shared by the utilities list and the older launcher: the list box and the
// "TEST NAME" label, Enter and typed keys.
class LauncherList : public Screen {
    Q_OBJECT
public:
    LauncherList();
    const std::vector<ListEntry> &entries() const { return m_entries; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void setEntries(std::vector<ListEntry> entries);
    // Places the window (in its MDI frame when it has one).
    void placeWindow(int left, int top, int width, int height);
    virtual void chooseEntry(int index, ChoiceVia via) = 0;
    // A typed key that picks no entry.
    virtual void unmatchedKey() {}

    QListWidget *List1 = nullptr;
    std::vector<ListEntry> m_entries;
};

class FRMUT : public LauncherList {
    Q_OBJECT
public:
    FRMUT();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void chooseEntry(int index, ChoiceVia via) override;

private:
    bool m_mainClosing = false;
};
