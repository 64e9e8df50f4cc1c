#pragma once
// Printer setup: the report and bill printers by device name, chosen from the
// installed printers or typed, stored in the data database's RPTSS row.
#include "common/screens.h"

#include <QString>

class QLineEdit;
class QListWidget;
class QRadioButton;
class QPushButton;

struct PrinterNames {
    QString kot;            // D_KOT_PRINTER as the box shows it (Null: empty)
    QString bill;           // D_BILL_PRINTER
    bool kotNull = false;
    bool billNull = false;
    bool rowFound = false;
    QString error;
};

// The two printer columns of the data database's RPTSS row.
PrinterNames readPrinterNames();
// The opening's effect on the loaded settings: the stored name, or one blank
// for a Null column.
void loadPrinterSettings(const PrinterNames &names);
// SAVE: an empty box gives one blank; both names are stored, and the loaded
// settings take them only after the row was stored. False with `error` set
// when nothing was stored.
bool savePrinterNames(const QString &kotBox, const QString &billBox, QString *error);

class FRMPRINTER : public Screen {
    Q_OBJECT
public:
    explicit FRMPRINTER(QWidget *parent = nullptr);
    void formLoad() override;
    void formActivate() override;

    // SelectPrinter: the installed printer of that name becomes current.
    static bool SelectPrinter(const QString &deviceName);
    bool Command1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;   // Esc or Ctrl+F4 closes the screen

private:
    void listEnter();

    QListWidget *m_list = nullptr;
    QLineEdit *m_kot = nullptr;
    QLineEdit *m_bill = nullptr;
    QRadioButton *m_report = nullptr;
    QRadioButton *m_billOption = nullptr;
    QPushButton *m_save = nullptr;
};
