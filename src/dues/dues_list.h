#pragma once
#include <memory>
// FRMDULIST "DUES LIST": the bill summaries of a date range with what was paid
// and what is still due, the dues collected in the range and the totals;
// printed on RPTSLR, previewed on RPTDULIST.
#include "common/screens.h"
#include "dues/dues_list_compute.h"

#include <QDate>
#include <functional>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QuickDateBox;

class FRMDULIST : public Screen {
    Q_OBJECT
public:
    FRMDULIST();
    void formLoad() override;
    void formActivate() override;
    bool isChildScreen() const override { return true; }

    // Computes the list for the two date boxes and shows it (Enter in txtdt2).
    // False when the dates are no dates or the read failed (the list stays).
    bool SLRCAL();
    // PRINT: the list's rows on RPTSLR on the report printer.
    bool Command1_Click();
    // PRINT PREVIEW: the range's bill summaries on RPTDULIST.
    bool Command3_Click();
    // BILL WISE IN EXCEL / DOCTOR WISE IN EXCEL (their buttons stay hidden).
    bool Command5_Click();
    bool Command6_Click();
    // QUIT: closes the screen and shows the utilities list.
    void Command2_Click();

    // The last list shown and the row of its final TOTAL row.
    const dues::DuesList &list() const { return *m_list; }

    // Set by the shell: shows the utilities list.
    static inline std::function<void()> showUtilities;

private:
    void showList(std::shared_ptr<const dues::DuesList> list);
    void numberRows(int from);
    bool readRange(QDate *from, QDate *to);

    QLineEdit *TXTDT1 = nullptr;
    QLineEdit *txtdt2 = nullptr;
    FlexGrid *MF3 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    QPushButton *Command4 = nullptr, *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr;
    QuickDateBox *TXTRDTW = nullptr;
    QLineEdit *TXTRDTW2 = nullptr;
    QLineEdit *TEXT2 = nullptr;

    std::shared_ptr<const dues::DuesList> m_list = std::make_shared<dues::DuesList>();
    QString m_listFrom, m_listTo;
    int m_shownRows = 0;            // the grid rows the last list wrote   // the dates of the list shown, as the boxes held them
};
