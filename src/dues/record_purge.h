#pragma once
// FRMDELREC: record purge. Every bill dated within two dates goes, with its
// saved results and notes, its collections, the range's dues bills and
// descriptive reports, in one transaction.
#include "common/quick_date.h"
#include "common/screens.h"

#include <QDate>
#include <QPushButton>
#include <QString>

namespace dues {

struct PurgeResult {
    bool ok = false;
    int bills = 0;     // bills deleted
    QString error;     // why it failed (nothing was deleted)
};

// Deletes the bills dated from `from` to `to` (both included): SALES, DSALE,
// their PER_DT and DNOTE_PER rows, the descriptive reports (PERG_DT) dated in
// the range, their RECEIVE rows and those of any bill dated in the range, and
// the DUES_REC rows dated in the range. Histopathology reports (PERH_DT) stay.
PurgeResult purgeRecords(const QDate &from, const QDate &to);

// What DELETE says when CANCEL stopped the deletes before their commit.
inline const QString PURGE_CANCELLED = QStringLiteral("THE DELETE IS CANCELLED: NO RECORD IS DELETED");

// The question DELETE asks: what goes, and what stays.
QString purgeQuestion(const QDate &from, const QDate &to);

} // namespace dues

class FRMDELREC : public Screen {
    Q_OBJECT
public:
    FRMDELREC();
    void formLoad() override;
    // Command1 "DELETE".
    void deleteRecords();

    MaskedDateBox *TXTDT1 = nullptr, *TXTDT2 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
};
