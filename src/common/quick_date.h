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

// A date box's text as a date: QUICK_DATE's reading, the year included
// (a masked box's "05/  /    " is no date). Invalid when it is not one.
QDate dateFromBox(const QString &text);

// The masked date box: mask "99/99/9999", shows and takes dd/MM/yyyy.
class MaskedDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateBox(QWidget *parent = nullptr);
    void setDate(const QDate &d);
    QDate date() const;          // invalid when the box holds no date
    bool hasValidDate() const { return date().isValid(); }
    void clearDate();            // the empty mask "  /  /    "

protected:
    void focusOutEvent(QFocusEvent *e) override;
};

struct QuickDateOptions {
    // After a date is taken the focus stays in the date box (else: `next`).
    bool stayInDateBox = false;
    // The focus leaving the typed box ends the typing: the date box shows
    // again with its date.
    bool endOnFocusLoss = false;
};

// A plain text box laid over a date box for a typed short date. Enter
// writes the date into the date box, hides the typed box, shows the date box
// and moves on to `next`; a text that is no date gives "DATE IS NOT CORRECT"
// and keeps the typed text and the date box's date.
//
// The date box is a masked date box, or a plain text box holding dd/MM/yyyy.
// One typed box may serve several plain boxes: a character typed into a
// served box opens the typed box over it, starting with that character.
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
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void endTyping();

    QPointer<QLineEdit> m_dateBox;
    QPointer<QWidget> m_next;
    QuickDateOptions m_options;
    bool m_taking = false;
};
