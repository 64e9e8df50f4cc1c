#pragma once
// Date entry: the masked date box "99/99/9999" and the typed short date
// (QUICK_DATE) that is written into it.
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <optional>

// A date as the operator typed it, day first; nothing when it is no date.
//  Digits only, by their number: 1-2 the day (this month and year), 3 ddM,
//  4 ddMM, 6 ddMMyy, 8 ddMMyyyy; other counts are refused.
//  Fields apart ("1/11/2026", "01-11-26", "7.3"): day, then month (else this
//  month), then year (else this year); blanks, "/", "-" and "." part them.
//  A day or month has one or two digits, a year one, two or four (one or two
//  take 2000-2029 / 1930-1999); what follows a year is not read. A stored
//  yyyy-MM-dd reads too.
std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today = QDate::currentDate());

// A date box's text as a date: QUICK_DATE's reading, the year included and
// of two or four digits (a masked box's "05/  /    " or "05/11/2   " is no
// date). Invalid when it is not one.
QDate dateFromBox(const QString &text);

// The one refusal of a date or a range of dates.
inline const QString DATE_NOT_CORRECT_MESSAGE = QStringLiteral("DATE IS NOT CORRECT");

// Two dates read as a range, From then To.
struct FromTo {
    QDate from, to;
};

// The range of two date boxes' texts: nothing when either holds no date or
// From is later than To.
std::optional<FromTo> readFromTo(const QString &fromBox, const QString &toBox);

// The range of two date boxes as they stand when a command runs over it: a
// date refused as its box was left (by the click on that command's button),
// a box that holds no date, or From later than To is refused: "DATE IS NOT
// CORRECT" is said once, the focus goes to the box at fault and nothing is
// returned.
std::optional<FromTo> takeDateRange(QLineEdit *fromBox, QLineEdit *toBox);

// A box that holds a date as text. The focus coming in or a click selects
// the whole date, so that a date typed next replaces it; a drag or a double
// click selects a part as usual. A digit typed right after a whole date
// (its year in four digits) begins a new date.
class DateTextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// The masked date box: mask "99/99/9999", shows and takes dd/MM/yyyy. A digit
// typed where the box has no room left starts the date afresh instead of
// being dropped.
class MaskedDateBox : public DateTextBox {
    Q_OBJECT
public:
    explicit MaskedDateBox(QWidget *parent = nullptr);
    void setDate(const QDate &d);
    QDate date() const;          // invalid when the box holds no date
    bool hasValidDate() const { return date().isValid(); }
    void clearDate();            // the empty mask "  /  /    "

protected:
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

struct QuickDateOptions {
    // After a date is taken the focus stays in the date box (else: `next`).
    bool stayInDateBox = false;
    // Kept for callers; the focus leaving the typed box always ends the
    // typing (see QuickDateBox).
    bool endOnFocusLoss = false;
    // After a date is taken, Enter goes on in the date box as if pressed
    // there (the date box moves on or acts on the new date at the first Enter).
    bool enterGoesOn = false;
};

// A plain text box laid over a date box for a typed short date. Enter
// writes the date into the date box, hides the typed box, shows the date box
// and moves on to `next`; a text that is no date gives "DATE IS NOT CORRECT"
// and keeps the typed text and the date box's date.
//
// The date box is a masked date box, or a plain text box holding dd/MM/yyyy.
// One typed box may serve several plain boxes: a character typed into a
// served box opens the typed box over it, starting with that character;
// Backspace, Delete, Cut and Paste open it holding the box's date and edit
// that; other keys (Ctrl+A, the arrows, Esc) reach the box as in any box.
//
// Leaving the typed box by Tab, Shift+Tab, a click or a shortcut takes a typed date (Tab then moves on); a text
// that is no date is refused aloud and the date box shows its date again, with the focus, and a button clicked
// to leave it runs nothing (takeDateRange). The program moving the focus elsewhere takes a date or ends the typing the same way,
// without a word. A digit typed after a whole date, refused or not, begins a new one.
class QuickDateBox : public QLineEdit {
    Q_OBJECT
public:
    QuickDateBox(QLineEdit *dateBox, QWidget *parent = nullptr);
    explicit QuickDateBox(const QuickDateOptions &options, QWidget *parent = nullptr);
    void setNext(QWidget *next) { m_next = next; }
    void setOptions(const QuickDateOptions &options) { m_options = options; }
    // Shows the typed box over the date box and gives it the focus.
    void open();
    // Every character but Enter and Tab typed into `dateBox` opens the typed box over it.
    void serve(QLineEdit *dateBox);
    // Opens the typed box over `dateBox` (hidden meanwhile) holding `typed`.
    void openOver(QLineEdit *dateBox, const QString &typed);
    QLineEdit *dateBox() const { return m_dateBox; }
    // The Enter step; true when a date was taken.
    bool take(const QDate &today = QDate::currentDate());

signals:
    // A date was written into `dateBox` (the focus has moved as the options say).
    void dateTaken(QLineEdit *dateBox);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void endTyping();
    // Writes the typed date into the date box and shows it; false (and
    // nothing changed) when the text is no date.
    bool writeDate(const QDate &today);
    void refuse();

    QPointer<QLineEdit> m_dateBox;
    QPointer<QWidget> m_next;
    QuickDateOptions m_options;
    bool m_taking = false;
};
