#pragma once
// The pick lists of the bill screens.
//
// DOC_PICK: the referring-doctor box and the sales-person (collection centre)
// box over one list of " SELF" and the DNMK names; Enter looks the entry up in
// DNMK and takes title, name and cut percent; F3 in the list asks for the
// doctor quick add.
//
// SAMP_PICK: a box over a short list (patient types, collection centres, test
// groups) with a prefix type-ahead; Enter takes the list's current entry.
//
// Both keep the box showing the typed text and nothing else.
#include "common/type_ahead.h"
#include "data/db.h"

#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

// One DNMK row as the pickers take it.
struct DoctorRow {
    QString fullName;   // title, one blank, name (the name alone without a title)
    QString name;       // DR_NAME
    int16_t cper = 0;   // CPER rounded; 0 when empty or no number
};

// "SELECT ... FROM DNMK WHERE DR_NAME = ?": the first row, none, or unread
// (the read held up, stopped or failed: `error` says why, never "none").
db::Lookup<DoctorRow> findDoctor(const QString &name);
// The DNMK row a doctor text names: its title and name (DoctorRow::fullName,
// as a bill or a report stores its doctor), else its name alone; nothing for
// any other text (" SELF", a doctor no longer listed); unread when the read
// did not answer.
db::Lookup<DoctorRow> doctorOfText(const QString &text);
// " SELF" and every DNMK name (trailing blanks cut) in name order; unread
// when the read did not answer.
db::Lookup<QStringList> doctorListEntries();

// Shows `list` under `box` (same left edge and width, its own height).
void placeListUnder(QListWidget *list, QWidget *box);
// The texts of every entry of `list` in order (none without a list).
QStringList listEntries(const QListWidget *list);
// Shows the age-unit `list` holding `entries` (and the unit the
// unit-and-sex text holds when none of them counts alike) with that unit
// current, and gives it the focus: Enter keeps the patient's unit.
void showUnitList(QListWidget *list, const QStringList &entries, const QString &unitSex);

class DOC_PICK : public QObject {
    Q_OBJECT
public:
    DOC_PICK(QListWidget *list, QLineEdit *doctorBox, QLineEdit *salesBox, QObject *parent = nullptr);

    // Fills the list afresh from DNMK; a list that could not be read keeps
    // what it showed and is told (false).
    bool load();
    // The screen's one match index (shared with its other pick lists).
    void shareMatchIndex(int *matchIndex) { m_matchIndex = matchIndex; }
    // The sales-person Enter and F2 act only while this says the bill date holds.
    void setDateCheck(std::function<bool()> check) { m_dateValid = std::move(check); }

    // Doctor side: the text the doctor box shows and the DR_NAME picked
    // (without its title), this screen's own.
    QString DR_TEXT;
    QString PICK_DR_NAME;
    int16_t DR_CPER = 0;
    bool PICK_ACCEPTED = false;
    QString PICK_OWNER;        // "SALE" or "DOCTOR"
    QString SALES_PER_TEXT;
    QString SALE_LAST_TEXT;
    // The box holds text typed as a search, not a doctor (or collection
    // centre) taken from the list: the save refuses it. The first key typed
    // on a taken name starts a new search.
    bool doctorTyped = false;
    bool salesTyped = false;

    // A new bill: no doctor, no cut percent, no sales person.
    void resetForBill();
    // The doctor quick add finished: the new doctor (his text and his name
    // as stored) is taken, and is in the list from now on.
    void takeQuickAdd(const QString &doctorText, const QString &doctorName);
    // Writes the values into the boxes.
    void refreshBoxes();

signals:
    void doctorTaken(bool showGroups);   // the grid takes over (line 1)
    void salesTaken();                   // the discount step
    void salesSaveAndPrint();            // Enter in the sales-person box
    void salesPrintPreview();            // F2 in the sales-person box
    void quickAddRequested();            // F3 in the list
    void quitAsked();                    // Esc

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    bool doctorKey(QKeyEvent *e);
    bool salesKey(QKeyEvent *e);
    bool listKey(QKeyEvent *e);
    void typeAhead(QString &value, bool &typed, QLineEdit *box, QKeyEvent *e);
    void showText(QLineEdit *box, const QString &value);
    QString currentEntry() const;
    QStringList entries() const;
    void showList();

    QPointer<QListWidget> m_list;
    QPointer<QLineEdit> m_doctor;
    QPointer<QLineEdit> m_sales;
    int m_ownMatchIndex = 0;
    int *m_matchIndex = &m_ownMatchIndex;
    std::function<bool()> m_dateValid;
};

struct SampPickOptions {
    TypeAheadOptions typeAhead{MatchMode::Prefix, 1, Unmatched::RestoreLastMatch};
    bool enterTakesEntry = true;   // false: the screen handles Enter (enterPressed)
    // When set, Enter in a box holding text takes the list's entry only when
    // this knows it; otherwise the box keeps its text (a loaded value that no
    // list entry names stays as it was).
    std::function<bool(const QString &)> entryKnown;
};

class SAMP_PICK : public QObject {
    Q_OBJECT
public:
    // `text` is the typed text the box shows, the screen's own (its
    // COL_CENTER_TEXT for the patient-type box).
    SAMP_PICK(QLineEdit *box, QListWidget *list, QString *text, const SampPickOptions &options,
              QObject *parent = nullptr);
    void shareMatchIndex(int *matchIndex) { m_matchIndex = matchIndex; }
    QString lastMatch;
    bool EMPTY_ENTER_SEEN = false;
    // Takes the list's current entry as the typed text.
    void takeCurrent();
    void refreshBox();

signals:
    void taken();           // Enter took an entry: move on
    void enterPressed();    // Enter, when the screen handles it
    void f3Pressed();
    void quitAsked();

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    QPointer<QLineEdit> m_box;
    QPointer<QListWidget> m_list;
    QString *m_text;
    SampPickOptions m_options;
    int m_ownMatchIndex = 0;
    int *m_matchIndex = &m_ownMatchIndex;
};
