#pragma once
// The modeless preview window of a report: the pages one below the other
// (Page Down, Page Up, Ctrl+Home, Ctrl+End turn them), a Print button (print
// dialog, starting from the chosen printer) and Close.
#include "layouts/report.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

namespace rpt {

// What a preview's page of a stored record (a visit's results, a report, a
// bill, a receipt) finds of that record read again at its Print.
struct RecordNow {
    enum Kind {
        AsPaged,   // stored as the page shows it: it prints
        Changed,   // stored otherwise now
        Gone,      // no longer stored
        Unread     // the read failed
    } kind = AsPaged;
    // Changed and Gone: what happened, ending "NOTHING IS PRINTED"; Unread:
    // why the read failed.
    QString words;
};

// What the screen that made the page shows once the record changed: the
// words that say so (before "PREVIEW IT AGAIN") and what follows them.
struct ShownAsStored {
    QString sentence;
    QString more;
};

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // `printerName`: the printer this output is for (empty: none named);
    // `failureHeading` begins what a refused print says.
    // The pages are laid out as it is made, reporting to `progress`; when
    // that stops them the window holds none (stopped()).
    ReportPreview(std::unique_ptr<Report> report, const QString &printerName, QWidget *parent = nullptr,
                  const QString &failureHeading = {}, const ProgressFn &progress = {});
    ~ReportPreview() override;

    const Report &report() const { return *m_report; }
    int pageCount() const;
    // The first and last page (from 0) showing in the window; -1 when none.
    std::pair<int, int> pagesInView() const;
    bool stopped() const { return m_stopped; }
    // Asked, each after the one given before it, before each print from this
    // window and again once its print dialog is answered: the first false
    // prints nothing (that check told the operator why).
    void addPrintCheck(std::function<bool()> check) { m_printChecks.push_back(std::move(check)); }
    // A print check of the stored record this window's page was made of
    // (printWhileAsPaged).
    void addRecordCheck(std::function<RecordNow()> readAgain,
                        std::function<std::optional<ShownAsStored>()> showStored);

public slots:
    void printReport();

signals:
    // The report went to a printer or a file from this window.
    void printed();

protected:
    void keyPressEvent(QKeyEvent *event) override;   // Esc closes the window
    void closeEvent(QCloseEvent *event) override;

private:
    void leaveOpenPreviews();
    bool printChecksPass() const;

private:
    std::unique_ptr<Report> m_report;
    QString m_printerName;
    QString m_failureHeading;
    QWidget *m_view = nullptr;   // the pages
    QLabel *m_pages = nullptr;
    std::vector<std::function<bool()>> m_printChecks;
    bool m_stopped = false;
};

inline const QString SINCE_PREVIEW = QStringLiteral("SINCE THIS PREVIEW WAS MADE");
// The words of a record changed since its page was made (`since`, a
// preview's by default): `happened` ("THIS REPORT WAS CHANGED") and what
// changed of it (none named: nothing in brackets), ending "NOTHING IS PRINTED".
QString changedSincePreview(const QString &happened, const QStringList &changes = {},
                            const QString &since = SINCE_PREVIEW);

inline const QString PREVIEW_IT_AGAIN = QStringLiteral("PREVIEW IT AGAIN");
inline const QString PRINT_IT_AGAIN = QStringLiteral("PRINT IT AGAIN");

// The one check of a page of a stored record at its print, with or without a
// preview: inside one read of the data file, `readAgain` compares what the
// page is (or is to be) made of with the record as stored now, and a page
// still to be made reads its rows in that same read. As paged: true.
// Otherwise nothing is printed and one message says so: `readAgain`'s words,
// then, where `showStored` shows the record as stored now, its sentence, and
// `again` (what to do: preview or print it again); unread, `failureHeading`
// and why.
bool printsAsPaged(const std::function<RecordNow()> &readAgain,
                   const std::function<std::optional<ShownAsStored>()> &showStored, const QString &failureHeading,
                   const QString &again);

// The preview window `preview` (a ReportPreview; none: nothing to do) of a
// page made of a stored record prints only while the record stands as the
// page shows it: `readAgain` compares what the page was made of with the
// record as stored now, inside one read of the data file, before the
// window's Print and again once its print dialog is answered. Otherwise
// nothing is printed and one message says so: `readAgain`'s words, then,
// where `showStored` (the screen that made the page, while it still holds
// that record) shows the record as stored now, its sentence, and that the
// page is to be previewed again.
void printWhileAsPaged(QWidget *preview, std::function<RecordNow()> readAgain,
                       std::function<std::optional<ShownAsStored>()> showStored = {});

// While one lives, every preview window opened gets `check` among its print
// checks: the act that opened the window is asked again at the window's Print.
class PreviewsCheckAtPrint {
public:
    explicit PreviewsCheckAtPrint(std::function<bool()> check);
    ~PreviewsCheckAtPrint();
    PreviewsCheckAtPrint(const PreviewsCheckAtPrint &) = delete;
    PreviewsCheckAtPrint &operator=(const PreviewsCheckAtPrint &) = delete;
};

// While one lives, every preview window opened asks the role the door opens
// for (roleLetsThrough(door)) at its Print, as the screen's own buttons do.
class PreviewsAskRole : public PreviewsCheckAtPrint {
public:
    explicit PreviewsAskRole(const QString &door);
};

} // namespace rpt
