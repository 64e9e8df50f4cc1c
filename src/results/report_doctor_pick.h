#pragma once
// The doctor pick of the report screens (result entry, descriptive,
// histopathology and blood report): a doctor box that always shows the
// pick's DR_TEXT and a list of the DNMK names (" SELF" before them where the
// screen has it). Typing searches the list; Enter in the box looks DR_TEXT up
// in DNMK; Enter in the list takes its entry; F3 opens the doctor quick add,
// whose new doctor the pick takes as the quick add hands it over. Each screen
// holds its own pick: what another screen types or picks never reaches it.
// The screens differ by the options.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLineEdit;
class QListWidget;

namespace results {

struct DoctorPickOptions {
    bool wholeTextSearch = true;   // typed text matched as a whole; else its first letter only
    bool selfEntry = true;         // " SELF" before the names
    bool f3InList = true;          // F3 in the list opens the quick add; else F3 in the box
    bool pickSetsName = true;      // list Enter and scrolling set PICK_DR_NAME
    bool f12Clears = true;         // F12 in the box empties the doctor
    bool emptyEnterMovesOn = false;   // Enter on an empty box also moves on (onConfirmed, else onChosen)
    bool letterStartsSearch = false;  // a letter typed after a doctor text starts a new text
    bool entrySetsUnknownName = false;   // a picked entry not in DNMK (" SELF") is PICK_DR_NAME too
    bool unmatchedStaysInBox = false;    // no match: the focus stays in the box; else the list opens on its first entry
    bool backspaceEmpties = false;       // Backspace empties the doctor text; else it takes off the last letter
    QString quickAddRole;                // the user type the quick add needs ("ADM"); empty: every user
    bool hideWhenLeft = false;           // the list hides once the focus moves on to another control
                                         // of the window than the box, the list and keepListFor()
};

class ReportDoctorPick : public QObject {
    Q_OBJECT
public:
    ReportDoctorPick(QLineEdit *box, QListWidget *list, const DoctorPickOptions &options,
                     QObject *parent = nullptr);

    // Fills the list from DNMK (trailing blanks cut, name order). A read
    // that fails leaves the list as it was (" SELF" alone on an empty one)
    // and returns false.
    bool load();
    // Enter in the investigation box: brings in a quick-added doctor, or
    // opens the list on PICK_DR_NAME.
    void enterFromInvestigation();
    // A visit loaded: the doctor it carries (its bill's, as the bill stands
    // now) becomes the box's text and the pick, and the list, read again,
    // stands on him, so that Enter through the header keeps him. A doctor
    // the list cannot show (renamed or removed since the bill) stays too:
    // Enter in the list opened on him keeps him, unless the operator moves
    // to another entry first.
    void takeLoadedDoctor(const QString &doctorText);
    // The box shows DR_TEXT.
    void showDoctorText();
    // Another box that searches the list: the focus there keeps it shown.
    void keepListFor(QWidget *w) { m_keepFor.push_back(w); }
    QStringList entries() const;

    // Where the focus goes.
    std::function<void()> onChosen;      // a doctor was taken from the list (and by Enter in the box
                                         // when onConfirmed is not set)
    std::function<void()> onConfirmed;   // Enter in the box
    std::function<void()> onUp;          // Up in the box

    // The doctor text the box shows, and the DNMK name (no title) of the
    // doctor picked last from the list.
    QString DR_TEXT;
    QString PICK_DR_NAME;

    // Type-ahead state of the box.
    QString DR_MATCH_TEXT;
    int LIST_MATCH_POS = 0;
    bool PICK_ACCEPTED = false;   // the quick add was opened from the list

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool boxKey(int key, const QString &text);
    bool listKey(int key);
    void lookUpTyped();
    void pickFromList();
    void typeAhead(QChar c);
    void openQuickAdd();
    void showList();
    void select(int index);

    QPointer<QLineEdit> m_box;
    QPointer<QListWidget> m_list;
    DoctorPickOptions m_options;
    QList<QPointer<QWidget>> m_keepFor;
    bool m_settingText = false;
    bool m_selecting = false;
    QString m_unlistedDoctor;    // the loaded doctor when the list cannot show him
    bool m_keepOnEnter = false;  // the list opened on him without an entry: Enter keeps him
};

} // namespace results
