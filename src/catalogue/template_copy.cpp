/*
 * FRMTEJ is a child screen with a code box, a grid, a spare text box and one button. Clicking the
 * button runs templateCopy for the code typed in TCODE. templateCopy asks the replace question
 * only when the test already has lines, and the click reports each of the four outcomes in a
 * message.
 */
#include "catalogue/template_copy.h"

#include "catalogue/catalogue_store.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FRMTEJ::FRMTEJ()
{
    setObjectName("FRMTEJ");
    setWindowTitle(QStringLiteral("TEST DETAILS"));
    setBackground(this, SCREEN_BACKGROUND);
    placed<QLabel>(this, nullptr, 2880, 240, 2400, 375, QStringLiteral("TEST NAME"));
    TCODE = placed<QLineEdit>(this, "TCODE", 5400, 120, 2175, 375);
    MF3 = placed<FlexGrid>(this, "MF3", 120, 720, 14295, 5535);
    // The grid is sized to 105 rows by 6 columns here; nothing in this file fills it.
    MF3->setRows(105);
    MF3->setCols(6);
    placed<QLabel>(this, nullptr, 2280, 6480, 2400, 375, QStringLiteral("F10 = SAVE"));
    text2 = placed<QLineEdit>(this, "text2", 2040, 1920, 1500, 375);
    Command1 = placed<QPushButton>(this, "Command1", 6000, 6960, 1335, 375, QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &FRMTEJ::Command1_Click);
    resize(twips(14800), twips(7900));
}

void FRMTEJ::Command1_Click()
{
    using namespace catalogue;
    const QString code = TCODE->text();
    // The lambda is the replace question templateCopy asks only when lines exist; its answer
    // separates Copied from Kept.
    const TemplateResult r =
        templateCopy(code, [] { return askDefaultNo(QStringLiteral("THIS TEST ALREADY HAS LINES. REPLACE THEM")); });
    switch (r.status) {
    case TemplateStatus::Copied:
        msg(QStringLiteral("%1 LINES COPIED").arg(r.count));
        break;
    case TemplateStatus::NoTemplate:
        msg(QStringLiteral("NO TEMPLATE LINES FOR THIS CODE"));
        break;
    case TemplateStatus::Kept:
        msg(QStringLiteral("LINES NOT COPIED"));
        break;
    case TemplateStatus::Failed:
        // Only a failure appends the error text returned by the copy.
        msg(QStringLiteral("LINES NOT COPIED\nERROR ") + r.error);
        break;
    }
}
