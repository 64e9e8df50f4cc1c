#pragma once
// Printer setup: the report and bill printers by device name, chosen from the
// installed printers or typed, stored in this counter's own RPTSS row (the
// application database's: each computer prints on its own printers).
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

// The two printer columns of this counter's own RPTSS row.
PrinterNames readPrinterNames();
// The opening's effect on the loaded settings: the stored name, or one blank
// for a Null column.
void loadPrinterSettings(const PrinterNames &names);
// SAVE of the screen that read `asRead`: an empty box gives one blank; a
// name left as read keeps what is stored now, one changed here is written,
// one another counter changed too refuses the save (nothing stored; `now`
// the names as stored now, `message` naming them). The loaded settings take
// what is stored after the commit.
struct PrinterSave {
    bool ok = false;
    bool changedMeanwhile = false;
    QString message;   // the refusal or the failure
    PrinterNames now;
};
PrinterSave savePrinterNames(const QString &kotBox, const QString &billBox, const PrinterNames &asRead);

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

    PrinterNames m_read;   // the names as read: what SAVE lays its changes over
    QListWidget *m_list = nullptr;
    QLineEdit *m_kot = nullptr;
    QLineEdit *m_bill = nullptr;
    QRadioButton *m_report = nullptr;
    QRadioButton *m_billOption = nullptr;
    QPushButton *m_save = nullptr;
};
