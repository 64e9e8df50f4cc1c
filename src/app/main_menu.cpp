#include "app/main_menu.h"

#include "app/bulk_sms.h"
#include "app/descriptive_launcher.h"
#include "app/main_window.h"
#include "app/menu_pictures.h"
#include "app/startup.h"
#include "app/utilities_list.h"
#include "billing/bill_entry.h"
#include "catalogue/test_name_list.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "settings/doctors_list.h"
#include "textreports/report_list.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <functional>

namespace {

const QColor BUTTON_GREEN(192, 255, 192);
const char *const NOT_AVAILABLE = "SCREEN NOT AVAILABLE YET";

// Screens of other areas: each function gives what shows the screen (false
// when it could not be opened), or an empty function while that screen is
// not part of the program yet.
using Opener = std::function<bool()>;

template <class T> Opener opener()
{
    return [] { return screens().show<T>() != nullptr; };
}

Opener billEntryScreen() { return opener<FRMBILL>(); }
Opener resultEntryScreen() { return opener<FRMRP>(); }
Opener descriptiveLauncherScreen() { return opener<FRMRP_D>(); }
Opener utilitiesListScreen() { return opener<FRMUT>(); }
Opener doctorsListScreen() { return opener<FRMDRE>(); }
Opener testNameListScreen() { return opener<FRMTADD>(); }
Opener reportListScreen() { return opener<FRMRPL>(); }
Opener bulkSmsScreen() { return opener<FRMSMS>(); }

} // namespace

bool utilityAllowed(const QString &role) { return opensUtilities(role); }
bool bulkSmsAllowed(const QString &role) { return roleOpens(QStringLiteral("FRMSMS"), role); }
bool reportButtonShown(int D_RPT_BTN) { return D_RPT_BTN >= 1; }

FRMI::FRMI()
{
    setObjectName("FRMI");
    setWindowTitle("VARNOLAB");
    setBackground(this, SCREEN_BACKGROUND);

    Image2 = placed<QLabel>(this, "Image2", 2520, 0, 9465, 8505);
    Image2->setPixmap(menuBackground(twips(9465), twips(8505)));

    Command1 = button("Command1", "BILL", "bill", 720, 120, 1225, 700);
    Command2 = button("Command2", "REPORT", "analyser", 720, 1080, 1215, 700);
    CMDUT = button("CMDUT", "UTILITY", "utility", 720, 2160, 1215, 700);
    Command4 = button("Command4", "QUIT", "quit", 720, 3120, 1215, 700);
    Command3 = button("Command3", "DOCTOR DETAILS", "doctor", 12240, 120, 2055, 675);
    Command5 = button("Command5", "ADD TEST", "addtest", 12240, 1080, 2055, 700);
    Command6 = button("Command6", "SEARCH", "search", 12240, 2280, 2055, 700);
    Command7 = button("Command7", "BULK SMS", "sms", 12240, 3360, 2055, 675);
    QWidget *order[] = {Command1, Command2, CMDUT, Command4, Command3, Command5, Command6, Command7};
    for (int i = 0; i + 1 < 8; ++i)
        setTabOrder(order[i], order[i + 1]);

    Frame1 = placed<QGroupBox>(this, "Frame1", 6000, 8520, 2295, 1215, "Report Type");
    Option1 = placed<QRadioButton>(Frame1, "Option1", 120, 300, 2000, 300, "On Printed Paper");
    Option2 = placed<QRadioButton>(Frame1, "Option2", 120, 720, 2000, 300, "On Plain Paper");

    connect(Command1, &QToolButton::clicked, this, &FRMI::Command1_Click);
    connect(Command2, &QToolButton::clicked, this, &FRMI::Command2_Click);
    connect(CMDUT, &QToolButton::clicked, this, &FRMI::CMDUT_Click);
    connect(Command4, &QToolButton::clicked, this, &FRMI::Command4_Click);
    connect(Command3, &QToolButton::clicked, this, &FRMI::Command3_Click);
    connect(Command5, &QToolButton::clicked, this, &FRMI::Command5_Click);
    connect(Command6, &QToolButton::clicked, this, &FRMI::Command6_Click);
    connect(Command7, &QToolButton::clicked, this, &FRMI::Command7_Click);
    connect(Option1, &QRadioButton::clicked, this, &FRMI::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &FRMI::Option2_Click);
}

QToolButton *FRMI::button(const char *name, const QString &label, const QString &picture, int left, int top,
                          int width, int height)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(label);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const int side = qMax(16, twips(height) - 22);
    b->setIcon(QIcon(menuPicture(picture, side)));
    b->setIconSize(QSize(side, side));
    placeTwips(b, left, top, width, height);
    QPalette p = b->palette();
    p.setColor(QPalette::Button, BUTTON_GREEN);
    b->setPalette(p);
    b->setAutoFillBackground(true);
    return b;
}

void FRMI::formLoad()
{
    // The options start on printed paper and stay hidden; the record then
    // sets the paper type in force.
    Option1->setChecked(true);
    Option1_Click();
    Frame1->hide();

    const SettingsReadResult r = loadSettings();
    m_unread = settingsUnread(r);
    if (m_unread)
        return;   // not opened: the reason is told as it goes
    pv().CONN_OPEN = false;
    db::setDataPath(settings().D_DATA_FL);
    Command2->setVisible(reportButtonShown(settings().D_RPT_BTN));

    const QString problem = settingsLoadMessage(r);
    if (!problem.isEmpty())
        msg(problem);
    // A data file the load could not read is told once, by the load's message.
    QString error;
    if (r.error.isEmpty() && !settings().D_DATA_FL.trimmed().isEmpty() && !db::conn(db::File::Data, &error).isOpen())
        msg(error);
    // Tables brought up to this version, or of a newer one: told once a run.
    if (const QString notice = db::takeVersionNotice(); !notice.isEmpty())
        msg(notice);
}

void FRMI::formActivate()
{
    placeScreen(100, 1, 20000, 10000);
}

// Closes the menu, then shows the screen; a screen not built yet is only
// reported.
static void closeMenuAndOpen(FRMI *menu, const Opener &open)
{
    if (!open) {
        msg(NOT_AVAILABLE);
        return;
    }
    menu->closeScreen();
    // A screen that could not read its data has said so: the menu comes back.
    if (!open())
        showMainMenu();
}

void FRMI::Command1_Click() { closeMenuAndOpen(this, billEntryScreen()); }

void FRMI::Command2_Click()
{
    if (Command2->isHidden())
        return;
    Opener open = resultEntryScreen();
    const bool launcher = settings().D_RPT_SINGLE >= 1 && ask("DESCRIPTIVE REPORT");
    if (launcher)
        open = descriptiveLauncherScreen();
    if (!open) {
        msg(NOT_AVAILABLE);
        return;
    }
    // The result screen opened from here is handed no test: what a launcher
    // or the report list picked last served another screen. One already open
    // only comes forward with its own.
    if (!launcher && !screens().isOpen<FRMRP>())
        pv().CUR_TEST_NAME.clear();
    open();
}

void FRMI::CMDUT_Click()
{
    if (!roleLetsThrough(QStringLiteral("FRMUT")))
        return;
    closeMenuAndOpen(this, utilitiesListScreen());
}

void FRMI::Command4_Click()
{
    closeScreen();
    endProgram();
}

void FRMI::Command3_Click() { closeMenuAndOpen(this, doctorsListScreen()); }

void FRMI::Command5_Click() { closeMenuAndOpen(this, testNameListScreen()); }

void FRMI::Command6_Click()
{
    const Opener open = reportListScreen();
    if (!open) {
        msg(NOT_AVAILABLE);
        return;
    }
    open();
}

void FRMI::Command7_Click()
{
    if (!roleLetsThrough(QStringLiteral("FRMSMS")))
        return;
    closeMenuAndOpen(this, bulkSmsScreen());
}

void FRMI::Option1_Click()
{
    Option1->setChecked(true);
    Option2->setChecked(false);
    settings().D_RPT_TY = 1;
}

void FRMI::Option2_Click()
{
    Option2->setChecked(true);
    Option1->setChecked(false);
    settings().D_RPT_TY = 0;
}
