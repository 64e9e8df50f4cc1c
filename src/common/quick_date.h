#pragma once
// Date entry: the masked date box "99/99/9999" and the typed short date
// (QUICK_DATE) that is written into it.
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <optional>

// The shapes a typed date may take.
//  Full:  day in characters 1-2, month in 4-5 (else this month), year in 7-10
//         (else this year; two digits are 20yy).
//  Short: by the length n of the text - day from characters 1-2 (a leading
//         number: "7/" is 7); month (digits) from character 3 when n = 3,
//         3-4 when n = 4 or 6, 4-5 when n = 5 or 7 and more, else this
//         month; year from characters 5-6 when n = 6 (ddMMyy), from the
//         leading number of 7-10 when n is 7 or more (one or two digits take
//         2000-2029 / 1930-1999, four stand as written), else this year.
// Separators are not looked at. Nothing when it is no date.
enum class DateShapes { Full, Short };
std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today = QDate::currentDate(),
                                DateShapes shapes = DateShapes::Full);

// A dd/MM/yyyy text as a date; invalid when it is not one.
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
};

struct QuickDateOptions {
    DateShapes shapes = DateShapes::Full;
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
