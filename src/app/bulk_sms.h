#pragma once
// Bulk text messages FRMSMS: the distinct mobile numbers of the bill lines in
// a tick list, one message posted to the SMS gateway for every ticked number.
#include "app/mobile_list_model.h"
#include "common/screens.h"

#include <QString>
#include <QStringList>
#include <vector>

class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;

// The row boxes' check: the leading numbers, rounded to 16 bits. Empty when
// the send may go on, else the message to show.
QString checkRowNumbers(const QString &TXTF, const QString &TXTTO);

class FRMSMS : public Screen {
    Q_OBJECT
public:
    FRMSMS();
    void formLoad() override;
    void formActivate() override;

    void SEND();          // Command1
    void clearMessage();  // Command3
    void selectAll();     // Command4
    MobileListModel *numbers() const { return m_numbers; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;   // Esc leaves

private:
    QListView *List1 = nullptr;
    MobileListModel *m_numbers = nullptr;
    QLineEdit *TXTF = nullptr;
    QLineEdit *TXTTO = nullptr;
    QLineEdit *TXT_FNT = nullptr;
    QListWidget *FN_LIST = nullptr;
    QLineEdit *TXT_MSG = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
};
