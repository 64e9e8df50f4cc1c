#pragma once
// FRMTEJE "UTILITY": the test master editor. One catalogue test: its header
// boxes, the result-line grid MF3 with the floating editor TEXT2, the notes
// (FRMNT), copying lines from another test, and the save (F10/F2).
#include "catalogue/catalogue_store.h"
#include "common/screens.h"
#include "common/type_ahead.h"

#include <QHash>
#include <array>

class FlexGrid;
class ListGridKeys;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Opens the test editor on a test (the utilities list's choice of a test).
void openTestEditor(const QString &testName);

class FRMTEJE : public Screen {
    Q_OBJECT
public:
    FRMTEJE();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // The save of the test on screen; true when it was written. Shows the
    // refusal or failure and keeps the editor open otherwise.
    bool SAVE();
    // Closes the editor and shows the main menu.
    void EX();
    // Line delete (F9) and line insert (F5) at the current line.
    void ROWDEL();
    void rowins();

    // The ten note lines the save writes: the notes window's boxes while it
    // is open for this editor, else the notes this editor holds for the test.
    std::array<QString, 10> notesToSave() const;

    // Controls, named as on the form.
    QLineEdit *TCODE, *TESTDT, *TXTTY, *txtpr, *TXTPR_CG, *TXTPR_LAB, *TXTLINE, *TXT_RPT_NM, *txtrpty,
        *txt_test_place, *Txt_u_gp, *TXT_GP_CODE, *TXTF, *TXTMFRTO, *TXTTEST_HD;
    QListWidget *List1, *rptlist, *List3, *list_u_gp, *List2;
    QPushButton *CMDNT;
    QGroupBox *Frame1, *Frame2;
    QRadioButton *Option1, *Option2, *Option3, *Option4;
    FlexGrid *MF3;
    QLineEdit *TEXT2;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void buildGrid();
    void fillFromLoad(const catalogue::LoadedTest &t);
    void setGroupText(const QString &name);   // tgn first, then the box
    void focusGrid(int row, int col);

    // Header entry.
    bool headerKey(QLineEdit *box, QKeyEvent *k);
    void pickFromList(QListWidget *list, QLineEdit *box);
    void groupKey(QKeyEvent *k, bool *consumed);
    bool groupLookup(bool fromBox);

    // Grid keys of the editor's own (the list editor's keys do the rest):
    // true when the key was taken.
    bool MF3_KeyDown(int key);
    void moveLine(int from, int to);
    void saveSequence();

    // Notes.
    void CMDNT_Click();

    // Copying lines.
    void fillTestList(bool older);
    void copySelected(bool fromSearchBox);
    void TXTF_Key(QKeyEvent *k, bool *consumed);
    db::File copySource() const;

    // A price box refused empty shows again the price it held.
    void keepPrice(QLineEdit *box);
    void restoreKeptPrice(QLineEdit *box);

    catalogue::LoadedTest m_read;               // the test as this screen read it: what its save lays over
    catalogue::TestKeep m_keep;
    QHash<QLineEdit *, QString> m_keptPrices;   // last price each price box held
    QString tgnx;
    TypeAheadState m_groupSearch;
    TypeAheadState m_copySearch;
    std::array<QString, 10> m_notes;   // the test's notes as this editor holds them
    bool m_notesShown = false;          // the notes window was shown for this editor
    ListGridKeys *m_gridKeys = nullptr;
    bool m_closing = false;
    QString m_loadError;                // the load failed: no save
    bool m_settingGroup = false;
};
