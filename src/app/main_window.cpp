#include "app/main_window.h"
#include "app/screen_links.h"

#include "app/main_menu.h"
#include "common/screens.h"
#include "common/ui.h"
#include "data/process_values.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace {

QPointer<FRMMAIN> g_main;

} // namespace

FRMMAIN::FRMMAIN()
{
    linkScreens();
    setObjectName("FRMMAIN");
    setWindowTitle("VARNOLAB");
    setAttribute(Qt::WA_DeleteOnClose);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName("MDIAREA");
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_mdi);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        resize(s->availableGeometry().size());
    else
        resize(1280, 800);
}

FRMMAIN::~FRMMAIN()
{
    if (screens().mdiArea() == m_mdi)
        screens().setMdiArea(nullptr);
}

void FRMMAIN::formLoad()
{
    pv().RDT_PREFILL = true;
    screens().show<FRMI>();
}

void FRMMAIN::formActivate()
{
    if (m_closing)
        return;
    FRMI *menu = screens().find<FRMI>();
    if (!menu) {
        // A screen shown on the way back (the utilities list after a screen's
        // QUIT) stays in front with the focus; the menu comes back under it.
        QMdiSubWindow *front = m_mdi->currentSubWindow();
        menu = screens().show<FRMI>();
        if (front && front->isVisible() && front->widget() != menu)
            m_mdi->setActiveSubWindow(front);
        if (!menu)
            return;   // not opened: it said why
    }
    if (auto *frame = qobject_cast<QMdiSubWindow *>(menu->parentWidget()))
        frame->move(twips(1), twips(1));
}

bool FRMMAIN::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        formActivate();
    return QMainWindow::event(e);
}

void FRMMAIN::closeEvent(QCloseEvent *e)
{
    m_closing = true;
    m_mdi->closeAllSubWindows();
    QMainWindow::closeEvent(e);
}

FRMMAIN *mainWindow() { return g_main.data(); }

FRMMAIN *openMainWindow()
{
    if (g_main)
        return g_main;
    g_main = new FRMMAIN();
    screens().setMdiArea(g_main->mdiArea());
    // Like a multi-document program, it opens filling the screen.
    g_main->showMaximized();
    g_main->activateWindow();
    g_main->formLoad();
    return g_main;
}

void showMainMenu()
{
    if (!g_main)
        openMainWindow();   // its load shows the main menu
    else
        screens().show<FRMI>();
}
