#pragma once
// FRMDA "DOCTOR MASTER": adds one referring doctor to DNMK while a bill or a
// report is being filled, and hands the new doctor over through DR_TEXT and
// PICK_DR_NAME. The screen that opened it takes the doctor from those values
// at that moment (doctorAdded) or when it gets the focus back.
#include "common/screens.h"

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;

struct QuickAddOutcome {
    enum Kind { Empty, Exists, Failed, Added } kind = Empty;
    QString error;
};

// The add: an empty name (trailing blanks removed) sets DR_TEXT to " " and
// writes nothing; a name already in DNMK (letter case and trailing blanks
// aside) is refused; otherwise the row is inserted with the name without
// trailing blanks, the title as given, the entered-by values and CPER 0, and
// DR_TEXT / PICK_DR_NAME take the new doctor.
QuickAddOutcome quickAddDoctor(const QString &name, const QString &title);


class FRMDA : public Screen {
    Q_OBJECT
public:
    FRMDA();
    void formActivate() override;

    // Enter in the title box.
    void addDoctor();

signals:
    // A doctor was added: DR_TEXT and PICK_DR_NAME hand him over now.
    void doctorAdded();

public:
    QLabel *Label1 = nullptr;
    QLineEdit *TXTD = nullptr;
    QLineEdit *txtsn = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label2 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void pickFirstTitle();
};
