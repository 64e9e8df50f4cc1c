#pragma once
// FRMFIND "SEARCH": a modeless picker over the raw materials or the
// collection centres (FIND_CALLER "FRMRMA" or "FRMSAMPS"). A choice sets the
// FOUND_* values and fills the opener's boxes; Esc hides it.
#include "common/screens.h"

class QLabel;
class QLineEdit;
class QListView;
class QStringListModel;

class FRMFIND : public Screen {
    Q_OBJECT
public:
    FRMFIND();
    void formActivate() override;

    // Rebuilds the list for FIND_CALLER.
    void rebuild();
    // The operator chose the entry at `row` of the list.
    void choose(int row);
    // Esc: empties the list and hides the picker.
    void escape();

    QLabel *Label3 = nullptr;
    QLineEdit *CmbFind = nullptr;          // the edit field of the picker
    QListView *CmbFindList = nullptr;      // the list always shown beneath it
    QLineEdit *TEXTA = nullptr;            // the table listed, never visible

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QStringListModel *m_model = nullptr;
    QString m_caller;   // the list shown was built for this caller
};

// Shows the picker for the screen at `opener` (its left and top in pixels).
void showSearchPicker(const QString &caller, QWidget *opener);

// Sets the FOUND_* values from the first row (in name order) whose name is
// exactly `name`; a Null column gives an empty text or 0. False when no row
// has the name or the read failed (`error` set).
bool handBackRow(const QString &caller, const QString &name, QString *error);
