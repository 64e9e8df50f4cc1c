/*
 * Screen for clearing old data: three tick boxes pick doctors, bills and previous reports, and
 * TOTAL or DATE WISE picks the whole tables or a date range. CLEAR DATA gathers these into a
 * ClearChoice, checks the dates, asks a question that lists the plan, and runs stock::clearData
 * away from the window thread behind a progress window. The role gate for FRMCLEAN is passed
 * before anything is read and again together with the question.
 */
#include "stock/data_clear_screen.h"

#include "common/dialogs.h"
#include "common/progress.h"
#include "common/quick_date.h"
#include "common/role_gate.h"
#include "common/ui.h"
#include "stock/data_clear.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace stock;

FRMCLEAN::FRMCLEAN()
{
    setObjectName("FRMCLEAN");
    setWindowTitle(QString());
    auto *frame = placed<QGroupBox>(this, "Frame1", 240, 240, 5400, 6000, QStringLiteral("OPTION"));
    Check1 = placed<QCheckBox>(frame, "Check1", 360, 480, 3000, 375, QStringLiteral("DOCTOR DETAILS"));
    Check2 = placed<QCheckBox>(frame, "Check2", 360, 1080, 3000, 375, QStringLiteral("BILL"));
    Check3 = placed<QCheckBox>(frame, "Check3", 360, 1680, 3000, 375, QStringLiteral("PREVIOUS REPORT"));
    auto *inner = placed<QGroupBox>(frame, "Frame2", 360, 2280, 4680, 2280, QStringLiteral("Privious Report"));
    Option1 = placed<QRadioButton>(inner, "Option1", 240, 360, 1800, 375, QStringLiteral("TOTAL"));
    Option2 = placed<QRadioButton>(inner, "Option2", 2280, 360, 2000, 375, QStringLiteral("DATE WISE"));
    lbld1 = placed<QLabel>(inner, "lbld1", 240, 1080, 800, 375, QStringLiteral("FROM"));
    TXTDT1 = placed<MaskedDateBox>(inner, "TXTDT1", 1080, 1080, 1500, 375);
    lbld2 = placed<QLabel>(inner, "lbld2", 240, 1680, 800, 375, QStringLiteral("TO"));
    TXTDT2 = placed<MaskedDateBox>(inner, "TXTDT2", 1080, 1680, 1500, 375);
    Command2 = placed<QPushButton>(frame, "Command2", 1560, 4920, 2280, 555, QStringLiteral("CLEAR DATA"));
    connect(Option1, &QRadioButton::clicked, this, [this] { showDates(false); });
    connect(Option2, &QRadioButton::clicked, this, [this] { showDates(true); });
    connect(Command2, &QPushButton::clicked, this, &FRMCLEAN::clearData);
    enableFocusTint(this);
}

void FRMCLEAN::formLoad()
{
    // Both dates start at today with TOTAL chosen, so the date boxes begin hidden.
    TXTDT1->setDate(QDate::currentDate());
    TXTDT2->setDate(QDate::currentDate());
    Option1->setChecked(true);
    showDates(false);
}

void FRMCLEAN::formActivate() { placeScreen(1, 1, 6000, 6900); }

void FRMCLEAN::showDates(bool dateWise)
{
    for (QWidget *w : std::initializer_list<QWidget *>{lbld1, lbld2, TXTDT1, TXTDT2})
        w->setVisible(dateWise);
}

void FRMCLEAN::clearData()
{
    // The role check comes before the boxes are read or the data file is touched.
    if (!roleLetsThrough(QStringLiteral("FRMCLEAN")))
        return;
    ClearChoice c;
    c.doctors = Check1->isChecked();
    c.bills = Check2->isChecked();
    c.reports = Check3->isChecked();
    c.dateWise = Option2->isChecked();
    c.from = TXTDT1->date();
    c.to = TXTDT2->date();
    if (const QString why = checkClear(c); !why.isEmpty()) {
        msg(why);
        (c.from.isValid() ? TXTDT2 : TXTDT1)->setFocus();
        return;
    }
    QString why;
    const QStringList plan = clearPlan(c, &why);
    // Only a failure to list the tables stops here; an empty plan still goes on to the question.
    if (!why.isEmpty()) {
        msg(QStringLiteral("DATA NOT CLEANED. ") + why);
        return;
    }
    if (!askThenRoleLetsThrough(QStringLiteral("FRMCLEAN"), clearQuestion(plan)))
        return;
    // A month of ten years takes seconds: the deletes run aside while the
    // windows paint; CANCEL stops them before the commit, and nothing goes.
    bool cleaned = false, whole = true;
    {
        ProgressRun run(QStringLiteral("CLEARING THE DATA"), this);
        // `whole` false means CANCEL stopped the run; `cleaned` false with `whole` true means a
        // step failed and `why` holds its reason.
        whole = dbWorkAside(run, [&] { cleaned = stock::clearData(c, &why); });
    }
    if (cleaned)
        msg(QStringLiteral("DATA IS CLEANED"));
    else
        msg(whole ? QStringLiteral("DATA NOT CLEANED. ") + why : CLEAR_CANCELLED);
}
