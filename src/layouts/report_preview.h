#pragma once
// The modeless preview window of a report: the pages one below the other, a
// Print button (print dialog, starting from the chosen printer) and Close.
#include "layouts/report.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QScrollArea;

namespace rpt {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    // `printerName`: the printer this output is for (empty: none named);
    // `failureHeading` begins what a refused print says.
    ReportPreview(std::unique_ptr<Report> report, const QString &printerName, QWidget *parent = nullptr,
                  const QString &failureHeading = {});
    ~ReportPreview() override;

    const Report &report() const { return *m_report; }
    int pageCount() const;
    // Asked before each print from this window, and again once its print
    // dialog is answered: false prints nothing (the check told the operator
    // why).
    void setPrintCheck(std::function<bool()> check) { m_printCheck = std::move(check); }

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

private:
    std::unique_ptr<Report> m_report;
    QString m_printerName;
    QString m_failureHeading;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pages = nullptr;
    std::function<bool()> m_printCheck;
};

} // namespace rpt
