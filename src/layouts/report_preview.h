#pragma once
// The modeless preview window of a report: the pages one below the other, a
// Print button (print dialog, starting from the chosen printer) and Close.
#include "layouts/report.h"

#include <QWidget>
#include <memory>

class QLabel;
class QScrollArea;

namespace rpt {

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(std::unique_ptr<Report> report, const QString &printerName, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const Report &report() const { return *m_report; }
    int pageCount() const;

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
    QScrollArea *m_scroll = nullptr;
    QLabel *m_pages = nullptr;
};

} // namespace rpt
