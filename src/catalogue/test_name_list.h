#pragma once
// FRMTADD "TEST ADD": every test of TNMK as one line (code, name, access key,
// default value, print value) on the list grid, with line delete (F9), line
// insert (F4), SAVE, QUIT and the PRICE LIST workbook.
#include "catalogue/catalogue_store.h"
#include "settings/list_grid.h"

class QLineEdit;

class FRMTADD : public LIST_GRID {
    Q_OBJECT
public:
    FRMTADD();

    // Lays the grid's changes over TNMK as it stands (one transaction). A save that meets the
    // end line leaves the screen open; one without an end line closes it and
    // shows the main menu. False (with a message) when nothing was written.
    bool SAVE() override;
    void ROWDEL();
    void rowins();
    void PRICE_LIST();

    // The grid's lines (columns 1..5) from row 1 to the last row.
    std::vector<catalogue::NameLine> nameLines() const;

    QPushButton *Command3 = nullptr;
    QLineEdit *TEXTA = nullptr;

protected:
    std::vector<QStringList> readTable(QString *error, std::vector<qint64> *ids) override;

private:
    void keyDown(int key, bool *handled);

    std::vector<catalogue::StoredTest> m_stored;   // TNMK as loaded
    std::vector<int> m_from;   // per grid line (from row 1): the m_stored row it was loaded from, -1 new
    bool m_done = false;
};
