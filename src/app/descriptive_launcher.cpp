/*
 * Fills the launcher list with the catalogue's descriptive tests and opens the screen behind a
 * choice. The search box mirrors pv().CUR_TEST_NAME: searchKey edits that name key by key, and the
 * textChanged handler forces the box back to it. The static MATCH_PREFIX and MATCH_INDEX remember
 * the last line whose start matched the typed text, so a letter that matches nothing falls back to
 * that line. A chosen line's name goes into CUR_TEST_NAME before open() picks a screen, first by
 * fixed names and then by whether TSDT holds lines for the test.
 */
#include "app/descriptive_launcher.h"

#include "app/main_menu.h"
#include "app/startup.h"
#include "billing/bill_entry.h"
#include "catalogue/template_copy.h"
#include "common/dialogs.h"
#include "common/role_gate.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "settings/signatories.h"
#include "data/read_fault.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Each line is AKEY "-" TEST_NAME, and its name is the line from the third character on. For
// example, key "A" and name "LIPID" give the line "A-LIPID" and the name "LIPID". A read error is
// left in `error`, yet " -EXIT" is still appended.
std::vector<ListEntry> descriptiveEntries(QString *error)
{
    std::vector<ListEntry> out;
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT AKEY, TEST_NAME FROM TNMK WHERE RPT_TYPE = ? ORDER BY T_CODE"),
                               {QStringLiteral("Descriptive")}, error);
    for (const db::Row &r : rows) {
        if (r[0].isNull() || r[1].isNull())
            continue;
        const QString line = r[0].toString() + QLatin1Char('-') + r[1].toString();
        out.push_back({line, line.mid(2)});
    }
    out.push_back(fixedEntry(QStringLiteral(" -EXIT")));
    return out;
}

FRMRP_D::FRMRP_D()
{
    setObjectName("FRMRP_D");
    Text1 = placed<QLineEdit>(this, "Text1", 600, 720, 5535, 495);
    // Label1 is placed only when a child of that name exists.
    if (auto *label = findChild<QLabel *>("Label1"))
        placeTwips(label, 600, 360, 2000, 300);
    placeTwips(List1, 600, 1320, 5535, 6000);
    Frame1 = placed<QGroupBox>(this, "Frame1", 600, 7440, 2600, 1000, QStringLiteral("Report Type"));
    Option1 = placed<QRadioButton>(Frame1, "Option1", 120, 240, 2400, 300, QStringLiteral("On Printed Paper"));
    Option2 = placed<QRadioButton>(Frame1, "Option2", 120, 600, 2400, 300, QStringLiteral("On Plain Paper"));
    Frame2 = placed<QGroupBox>(this, "Frame2", 3300, 7440, 3400, 2200, QStringLiteral("Signature"));
    const char *names[] = {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6"};
    const char *captions[] = {" ( Technologist )", " ( Pathologist )", " ( Lab Incharge )",
                              " ( Authorised Signatory )", " None", "( Consultant Pathologist )"};
    // Pointers to the member fields let the loop store each new box in its own field.
    QCheckBox **boxes[] = {&Check1, &Check2, &Check3, &Check4, &Check5, &Check6};
    for (int i = 0; i < 6; ++i)
        *boxes[i] = placed<QCheckBox>(Frame2, names[i], 120, 240 + i * 320, 3200, 300, QString::fromLatin1(captions[i]));
    // The first four signatory ticks exclude each other.
    for (QCheckBox *b : {Check1, Check2, Check3, Check4})
        connect(b, &QCheckBox::toggled, this, [this, b](bool on) {
            // Unticking does nothing, so all four can be clear at once; Check5 and Check6 take no
            // part in the exclusion.
            if (!on)
                return;
            for (QCheckBox *other : {Check1, Check2, Check3, Check4})
                if (other != b)
                    other->setChecked(false);
        });
    // Only Option2 sends the focus to the list; Option1 leaves it where it is.
    connect(Option2, &QRadioButton::clicked, this, [this] { List1->setFocus(); });
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        // The box always shows the search text.
        const QString want = pv().CUR_TEST_NAME;
        if (Text1->text() != want) {
            QSignalBlocker block(Text1);
            Text1->setText(want);
        }
        Text1->setCursorPosition(txt::trimRight(want).size());
    });
}

void FRMRP_D::formLoad()
{
    setWindowTitle(QString());
    QString error;
    // A failed read is told, but the list still holds " -EXIT".
    setEntries(descriptiveEntries(&error));
    if (!error.isEmpty())
        msg(db::errorMessage(error));
    List1->setCurrentRow(0);
    // Blocked so that filling the box does not run the textChanged handler.
    QSignalBlocker block(Text1);
    Text1->setText(pv().CUR_TEST_NAME);
}

void FRMRP_D::formActivate()
{
    placeWindow(100, 1, 7000, 10000);
    // The box and list are moved back to their fixed tops after the window is placed.
    Text1->move(Text1->x(), twips(720));
    List1->move(List1->x(), twips(1320));
}

bool FRMRP_D::hasLines(const QString &name)
{
    QString error;
    const QVariant found =
        db::scalar(db::File::Data, QStringLiteral("SELECT COUNT(*) FROM TSDT WHERE TEST_NAME = ?"), {name}, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        // A failed read counts as no lines, so open() falls through to its last case.
        return false;
    }
    return found.toInt() > 0;
}

void FRMRP_D::showUtilities()
{
    if (!roleLetsThrough(loggedInRole(), utilityAllowed, QStringLiteral("You  are not Authorised")))
        return;
    screens().show<FRMUT>();
}

void FRMRP_D::open(const QString &name, bool viaKey)
{
    const QString t = txt::trimBlanks(name);
    // From an access key the name must be exactly "BILL"; from Enter, blanks around it are
    // allowed. The fixed names are checked before TSDT, so a test named GENERAL never reaches
    // hasLines. An unmatched name chosen by Enter does nothing; chosen by key, the name itself is
    // shown.
    if (viaKey ? name == QLatin1String("BILL") : t == QLatin1String("BILL")) {
        closeScreen();
        screens().show<FRMBILL>();
    } else if (t == QLatin1String("UTILITY")) {
        showUtilities();
    } else if (t == QLatin1String("EXIT")) {
        closeScreen();
    } else if (t == QLatin1String("HISTOPATH")) {
        openScreenByName(QStringLiteral("FRMHIST"));
    } else if (t == QLatin1String("GENERAL")) {
        openScreenByName(QStringLiteral("FRMGN"));
    } else if (hasLines(name)) {
        openScreenByName(QStringLiteral("FRMGN"));
    } else if (viaKey) {
        msg(name);
    }
}

void FRMRP_D::chooseEntry(int index, ChoiceVia via)
{
    // An index outside the entries is ignored.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    const QString name = m_entries[index].name;
    pv().CUR_TEST_NAME = name;
    if (via == ChoiceVia::Enter) {
        open(name, false);
        return;
    }
    // Chosen by its access key: the launcher closes first, except for
    // UTILITY refused or opened over it.
    closeScreen();
    open(name, true);
}

void FRMRP_D::unmatchedKey()
{
    // An unmatched key resets the selection and the handed-over name to the first line, then
    // closes.
    List1->setCurrentRow(0);
    if (!m_entries.empty())
        pv().CUR_TEST_NAME = m_entries[0].name;
    closeScreen();
}

bool FRMRP_D::eventFilter(QObject *watched, QEvent *e)
{
    // Keys in the search box go to searchKey first; those it declines go on to LauncherList.
    if (watched == Text1 && e->type() == QEvent::KeyPress && searchKey(static_cast<QKeyEvent *>(e)))
        return true;
    return LauncherList::eventFilter(watched, e);
}

bool FRMRP_D::searchKey(QKeyEvent *k)
{
    auto &p = pv();
    List1->show();
    switch (k->key()) {
    case Qt::Key_Down:
        List1->setCurrentRow(MATCH_INDEX);
        List1->setFocus();
        return true;
    case Qt::Key_F3:
        closeScreen();
        screens().show<FRMTEJ>();
        return true;
    case Qt::Key_F6:
        closeScreen();
        showUtilities();
        return true;
    case Qt::Key_F7:
        closeScreen();
        screens().show<FRMDR>();
        return true;
    case Qt::Key_Escape:
        if (ask(QStringLiteral("EXIT"))) {
            closeScreen();
            endProgram();
        }
        return true;
    case Qt::Key_Return:
    // Enter only selects the first line; it does not open anything.
    case Qt::Key_Enter:
        List1->setCurrentRow(0);
        return true;
    case Qt::Key_Backspace: {
        // The length comes from the trimmed name but the cut from the untrimmed one: "LIPID"
        // becomes "LIPI". MATCH_INDEX is kept.
        const int n = txt::trimBlanks(p.CUR_TEST_NAME).size();
        p.CUR_TEST_NAME = n > 0 ? p.CUR_TEST_NAME.left(n - 1) : QString();
        MATCH_PREFIX = p.CUR_TEST_NAME;
        Text1->setText(p.CUR_TEST_NAME);
        return true;
    }
    default:
        break;
    }
    // Keys without printable text, such as Tab or Up, are declined.
    if (k->text().isEmpty() || !k->text()[0].isPrint())
        return false;
    p.CUR_TEST_NAME += k->text();
    const QString wanted = txt::trimRight(p.CUR_TEST_NAME).toLower();
    const int n = wanted.size();
    for (int i = 1; i < List1->count(); ++i) {
        if (m_entries[i].line.left(n).toLower() == wanted) {
            List1->setCurrentRow(i);
            MATCH_PREFIX = p.CUR_TEST_NAME.left(n);
            MATCH_INDEX = i;
            Text1->setText(p.CUR_TEST_NAME);
            return true;
        }
    }
    // No match puts the selection back on the last match, clamped into the list: MATCH_INDEX 12
    // with 5 lines gives 4. The typed letter is dropped by restoring MATCH_PREFIX.
    List1->setCurrentRow(std::clamp(MATCH_INDEX, 0, std::max(0, List1->count() - 1)));
    p.CUR_TEST_NAME = MATCH_PREFIX;
    Text1->setText(p.CUR_TEST_NAME);
    return true;
}
