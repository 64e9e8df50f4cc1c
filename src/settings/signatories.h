#pragma once
// FRMDR "PATHOLOGIST DETAILS": the two signature blocks of the laboratory
// reports, DOCTOR1 and DOCTOR2 (name and three designation lines each).
#include "common/screens.h"

#include <QString>
#include <array>

class QLineEdit;
class QPushButton;

using SignatoryBlock = std::array<QString, 4>;   // FIELD1..FIELD4

// What a Null field of a signatory row gives: the value it replaces stays
// (KeepsValue), an empty text (Empty) or a single blank (Blank).
enum class NullField { KeepsValue, Empty, Blank };

// The first row of DOCTOR1 into `first` and of DOCTOR2 into `second`; a table
// without a row leaves its block as it was. Every screen that shows or prints
// the signatories reads them here. False with `error` set when a read failed
// (the other table is still read).
bool readSignatories(SignatoryBlock *first, SignatoryBlock *second, NullField nullField, QString *error);
struct SignatoriesSave {
    enum Kind { Saved, Conflict, Failed } kind = Saved;
    QString message;                 // Conflict, Failed: what the operator is told
    SignatoryBlock first, second;    // Saved, Conflict: what is stored now
    bool firstThere = false, secondThere = false;   // Conflict: the blocks both changed
};
// Writes both blocks (every row of each table) in one transaction over what
// is stored now: a block left as read (`readFirst`, `readSecond`) keeps what
// another counter stored since; a block both changed refuses the save,
// nothing written, naming it and what is stored now.
SignatoriesSave updateSignatories(const SignatoryBlock &readFirst, const SignatoryBlock &readSecond,
                                  const SignatoryBlock &first, const SignatoryBlock &second);

class FRMDR : public Screen {
    Q_OBJECT
public:
    FRMDR();
    void formLoad() override;
    void formActivate() override;

    // UPDATE: both blocks stored; the screen stays open.
    bool update();
    void quit();

    QLineEdit *TXTDR1 = nullptr, *DES1 = nullptr, *DES2 = nullptr, *DES3 = nullptr;
    QLineEdit *TXTDR2 = nullptr, *DES11 = nullptr, *DES22 = nullptr, *DES33 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    std::array<QLineEdit *, 8> boxes() const;
    void show(const SignatoryBlock &first, const SignatoryBlock &second, bool showFirst, bool showSecond);
    SignatoryBlock m_readFirst, m_readSecond;   // as stored when the boxes were last filled
    bool m_closing = false;
};
