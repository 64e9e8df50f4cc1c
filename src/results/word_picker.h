#pragma once
// FRMWI "LIST": the word-list picker of the result grids. The caller puts the
// list key (a line type) into WORD_PICK slot 4, clears WORD_PICKED, puts the
// typed character into TYPED_TEXT and shows the picker without waiting. The
// picker lists the MWI words of that key; typing narrows the choice, Enter
// picks, F3 adds a word, F7 edits the whole list. A pick is handed back in
// WORD_PICK slot 3 with WORD_PICKED (and LIST_FLAG) set, and the picker closes;
// the caller places the word when its grid gets the focus back.
#include "common/screens.h"
#include "common/type_ahead.h"

#include <QString>
#include <utility>
#include <vector>

class FlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FRMWI : public Screen {
    Q_OBJECT
public:
    FRMWI();
    void formLoad() override;
    void formActivate() override;

    // Opens the picker afresh for the caller's hand-over values.
    static FRMWI *openFresh();

    QLabel *LBLWI = nullptr;
    QLineEdit *txtwi = nullptr;    // add box
    QLineEdit *txtwis = nullptr;   // search box
    QListWidget *LISTWI = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QPushButton *Command2 = nullptr;   // SAVE
    QPushButton *Command3 = nullptr;   // QUIT
    FlexGrid *MF4 = nullptr;

    // The steps behind the keys.
    void pick();          // the highlighted entry goes back
    void addWord();       // Enter in the add box
    void UCL();           // builds the editing grid
    void saveGrid();      // SAVE

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void fillList(bool sorted);
    void select(int index);
    void showSearchText();
    void showAddBox();
    void openGrid();
    void gridNextCell();
    QStringList entries() const;

    TypeAheadState m_search;   // typed = TYPED_TEXT while the picker is open
    // The list the picker was opened for (WORD_PICK slot 4 as it opened): its
    // words are shown, added and saved whatever another screen writes there
    // meanwhile.
    QString m_listName;
    // The list's rows as the grid was loaded with them (line i from row i).
    std::vector<std::pair<QString, QString>> m_wordsAsRead;
};
