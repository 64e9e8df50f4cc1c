#pragma once
// FRMNT "NOTES": ten one-line boxes TXTNT1..TXTNT10 for the ten note lines
// NOTE_LINE1..NOTE_LINE10. Reaching the window creates it hidden with box k
// holding note line k; a box copies itself into its note line when it loses
// the focus (box 10 also on Enter). Enter in box 10 closes the window and
// reports lastLineEntered() to the screen that showed it.
//
// The lines belong to the screen that uses them: the screen that shows the
// window (the test editor) owns the boxes while they are shown; another screen
// that keeps its notes here without showing it (the result screen) fills and
// reads them through fillFor()/readFor(), which keep its lines apart while the
// boxes are shown for someone else.
#include "common/screens.h"

#include <QString>
#include <array>

class QLineEdit;

using NoteLines = std::array<QString, 10>;

class FRMNT : public Screen {
    Q_OBJECT
public:
    FRMNT();
    void formLoad() override;
    void formActivate() override;

    QLineEdit *box(int k) const;   // k = 1..10
    QString boxText(int k) const;
    void setBoxText(int k, const QString &text);

    // Shows the window with `owner`'s lines in the boxes (its own lines when
    // it filled them, else the note lines).
    static FRMNT *showFor(const QString &owner);
    // `owner`'s ten lines: into the boxes unless they are shown for another
    // screen, in which case they are kept apart.
    static void fillFor(const QString &owner, const NoteLines &lines);
    static NoteLines readFor(const QString &owner);

signals:
    void lastLineEntered();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    NoteLines boxTexts() const;
    void setBoxTexts(const NoteLines &lines);
    // The boxes change hands: the present owner's lines are kept apart.
    void takeOver(const QString &owner);

    std::array<QLineEdit *, 10> m_boxes{};
    QString m_owner;   // whose lines the boxes hold ("" = the note lines')
};
