#pragma once
// Bulk text messages FRMSMS: the distinct mobile numbers of the bill lines in
// a tick list, one message posted to the SMS gateway for every ticked number.
#include "common/screens.h"

#include <QString>
#include <QStringList>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

struct MobileLine {
    QString line;     // WT_NAME, two blanks, DMBN
    QString mobile;   // DMBN as stored
};

// One line per distinct DMBN of SALES in DMBN order, with the name of the
// first row returned for it.
std::vector<MobileLine> mobileLines(QString *error = nullptr);

// A stored mobile number the gateway takes: ten digits once the outer blanks
// are removed.
bool isMobileNumber(const QString &stored);

struct MobileList {
    QString mobiles;   // "91" + number + "," for each number sent
    int sent = 0;
    int skipped = 0;   // ticked numbers that are not ten digits
};
MobileList buildMobileList(const QStringList &tickedNumbers);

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

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QListWidget *List1 = nullptr;
    QLineEdit *TXTF = nullptr;
    QLineEdit *TXTTO = nullptr;
    QLineEdit *TXT_FNT = nullptr;
    QListWidget *FN_LIST = nullptr;
    QLineEdit *TXT_MSG = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
};
