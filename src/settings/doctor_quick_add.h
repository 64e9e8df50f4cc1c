#pragma once
// FRMDA "DOCTOR MASTER": adds one referring doctor to DNMK while a bill, a
// report or the sale register is being filled, and hands the new doctor over
// (also through DR_TEXT and PICK_DR_NAME). Every doctor pick that opens it
// takes the new doctor one way: openDoctorQuickAdd.
#include "common/screens.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

// The doctor the quick add created: the text a doctor box shows for him
// (title, blank, name) and his name as stored in DNMK.
struct AddedDoctor {
    QString text;
    QString name;
};

struct QuickAddOutcome {
    enum Kind { Empty, Exists, Failed, Added } kind = Empty;
    QString error;
    AddedDoctor doctor;   // Added: the new doctor
};

// The add: an empty name (trailing blanks removed) sets DR_TEXT to " " and
// writes nothing; a name already in DNMK (letter case and trailing blanks
// aside) is refused; otherwise the row is inserted with the name without
// trailing blanks, the title as given, the entered-by values and CPER 0, and
// DR_TEXT / PICK_DR_NAME take the new doctor.
QuickAddOutcome quickAddDoctor(const QString &name, const QString &title);


class FRMDA;
// Opens the quick add for a doctor pick of `receiver`: once the quick add has
// added a doctor and closed, `take` gets him (a quick add left without an
// addition hands nothing). Null when the quick add could not open.
FRMDA *openDoctorQuickAdd(QObject *receiver, std::function<void(const AddedDoctor &)> take);

class FRMDA : public Screen {
    Q_OBJECT
public:
    FRMDA();
    void formActivate() override;

    // Enter in the title box.
    void addDoctor();

signals:
    // A doctor was added (the quick add closes next).
    void doctorAdded(const AddedDoctor &doctor);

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
