#pragma once
// The modeless preview window of a report: the pages one below the other
// (Page Down, Page Up, Ctrl+Home, Ctrl+End turn them), a Print button (print
// dialog, starting from the chosen printer) and Close.
#include "layouts/report.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QLabel;

namespace rpt {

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
