#pragma once
// Date entry: the masked date box "99/99/9999" and the typed short date
// (QUICK_DATE) that is written into it.
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <optional>

// The short date typed into a quick-date box: day in characters 1-2, month in
// 4-5 (else this month), year in 7-10 (else this year; two digits are
// 20yy). Separators are not looked at. Nothing when it is no date.
std::optional<QDate> QUICK_DATE(const QString &typed, const QDate &today = QDate::currentDate());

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

// A plain text box laid over a date box (masked, or a plain box holding
// dd/MM/yyyy) for a typed short date. Enter writes the date into the date
// box, hides the typed box, shows the date box and moves on to `next`; a text
// that is no date gives "DATE IS NOT CORRECT" and keeps the typed text and
// the date box's date.
class QuickDateBox : public QLineEdit {
    Q_OBJECT
public:
    QuickDateBox(QLineEdit *dateBox, QWidget *parent = nullptr);
    void setNext(QWidget *next) { m_next = next; }
    // Shows the typed box over the date box and gives it the focus.
    void open();
    // The Enter step; true when a date was taken.
    bool take(const QDate &today = QDate::currentDate());

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPointer<QLineEdit> m_dateBox;
    QPointer<QWidget> m_next;
};
