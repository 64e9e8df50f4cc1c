#pragma once
// The main window: a multi-document window captioned "VARNOLAB" that holds the
// main menu and the other child screens.
#include <QMainWindow>

class QMdiArea;

class FRMMAIN : public QMainWindow {
    Q_OBJECT
public:
    FRMMAIN();
    ~FRMMAIN() override;
    QMdiArea *mdiArea() const { return m_mdi; }
    // Load: RDT_PREFILL on, main menu shown.
    void formLoad();
    // Each activation: the main menu at the top-left corner, loaded again
    // when a screen closed it.
    void formActivate();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QMdiArea *m_mdi = nullptr;
    bool m_closing = false;
};

// The open main window, or nullptr.
FRMMAIN *mainWindow();
// Opens the main window (running its load) when it is not open.
FRMMAIN *openMainWindow();
// Shows the main menu inside the main window, opening that first if needed.
void showMainMenu();
