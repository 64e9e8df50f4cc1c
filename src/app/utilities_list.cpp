/*
 * Builds and drives the utilities list. catalogueEntries reads the test list, and utilityEntries
 * puts the fixed lines, the catalogue and the setting- and role-gated lines into one list; each
 * ListEntry pairs the shown line with the name that is dispatched. LauncherList shows the entries
 * and turns Enter, or a typed first character, into chooseEntry. FRMUT fills the list on load; on
 * a choice it first closes itself and then acts on decideUtility's result. Closing the list shows
 * the main menu, unless the main window is closing or the program has ended.
 */
#include "app/utilities_list.h"

#include "app/main_window.h"
#include "app/startup.h"
#include "common/dialogs.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/process_values.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>

std::vector<ListEntry> catalogueEntries(db::File f, QString *error)
{
    std::vector<ListEntry> out;
    const auto rows = db::rows(f, "SELECT AKEY, TEST_NAME FROM TNMK ORDER BY T_CODE", {}, error);
    for (const db::Row &r : rows) {
        // Rows with a null key or name are skipped. Otherwise key "H" with name "HB" gives line
        // "H-HB" and name "HB".
        if (r[0].isNull() || r[1].isNull())
            continue;
        const QString name = r[1].toString();
        out.push_back({r[0].toString() + "-" + name, name});
    }
    return out;
}

// mid(2) drops the one-character key and its separator: "U-USER MASTER" gives "USER MASTER", and "
// PURCHASE" gives "PURCHASE".
ListEntry fixedEntry(const QString &line) { return {line, line.mid(2)}; }

std::vector<ListEntry> utilityEntries(const UtilityContext &ctx, const std::vector<ListEntry> &catalogue)
{
    std::vector<ListEntry> out;
    auto add = [&out](const char *line) { out.push_back(fixedEntry(QString::fromLatin1(line))); };
    // Either caption leads to the same dispatch row, by its first or its second name.
    add(ctx.D_EDFM >= 1 ? "  BILL EDIT/MODIFY" : "  BILL CANCILLATION");
    add("  DUES COLLECTION");
    out.insert(out.end(), catalogue.begin(), catalogue.end());
    for (const char *line : {"D-DOCTOR DETAILS", "P-PATHOLOGIST DETAILS", " -SPECI MEN", " -GENDER ADD",
                             " -TEST GROUP ADD", "U-USER MASTER", "3-USER CHECK LIST", "A-ADD TEST NAME",
                             "2-SALE REGISTER", "  PURCHASE", "  PRODUCT MASTER"})
        add(line);
    // Listed for the role the screen behind the entry opens for.
    const auto opens = [&ctx](const char *screen) { return roleOpens(QString::fromLatin1(screen), ctx.role); };
    // Listing uses the role loaded once; each choice checks the role again, so a role changed
    // meanwhile is caught there.
    if (opens("FRMPRINTER"))
        add("6-PRINTER SETUP");
    // Data clear is listed on the setting alone; its role is checked only when it is chosen.
    if (dataClearOn(ctx.D_FRM_CL_SHOW))
        add("4-DATA CLEAR");
    if (opens("FRM_CONFO") && ctx.D_CNFG_SHOW >= 1)
        add("5-CONFIGURATION");
    // Backup and restore each need both the setting and their screen's role.
    if (ctx.D_BCP_SHOW >= 1) {
        if (opens("FRMBCP"))
            add("6-BACKUP DATA");
        if (opens("FRMRCP"))
            add("7-RESTORE DATA");
    }
    return out;
}

int entryForKey(const std::vector<ListEntry> &entries, const QString &typed)
{
    // A typed text that is longer than one character after trimming never equals a one-character
    // prefix, so it gives -1.
    const QString key = txt::trimSpaceRight(typed).toLower();
    if (key.isEmpty())
        return -1;
    // The search starts at index 1, so the first entry can never be chosen by a key. The first
    // match wins: with both listed, "6" picks PRINTER SETUP, not BACKUP DATA.
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].line.left(1).toLower() == key)
            return static_cast<int>(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------

LauncherList::LauncherList()
{
    setBackground(this, SCREEN_BACKGROUND);
    auto *label = new QLabel(QStringLiteral("TEST NAME"), this);
    label->setObjectName("Label1");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->adjustSize();
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setFont(QFont(QStringLiteral("MS Sans Serif"), 12));
    // The filter routes List1's keys to eventFilter before the list handles them.
    List1->installEventFilter(this);
    enableFocusTint(this);
}

// m_entries and the list's rows stay index-aligned; chooseEntry reads m_entries by row index.
void LauncherList::setEntries(std::vector<ListEntry> entries)
{
    m_entries = std::move(entries);
    List1->clear();
    for (const ListEntry &e : m_entries)
        List1->addItem(e.line);
    if (!m_entries.empty())
        List1->setCurrentRow(0);
}

void LauncherList::placeWindow(int left, int top, int width, int height)
{
    QWidget *w = this;
    // Inside an MDI frame the frame is moved, not the screen within it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        w = frame;
    placeTwips(w, left, top, width, height);
}

bool LauncherList::eventFilter(QObject *watched, QEvent *e)
{
    if (watched != List1 || e->type() != QEvent::KeyPress)
        return Screen::eventFilter(watched, e);
    auto *k = static_cast<QKeyEvent *>(e);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no current row is still consumed, and nothing is chosen.
        if (List1->currentRow() >= 0)
            chooseEntry(List1->currentRow(), ChoiceVia::Enter);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Navigation keys go on to the list itself.
        return false;
    default:
        break;
    }
    // Keys without text, such as bare modifiers or function keys, pass through untouched.
    if (k->text().isEmpty())
        return false;
    const int index = entryForKey(m_entries, k->text());
    if (index < 0) {
        // An unmatched key is consumed and goes to unmatchedKey, not to the list's own search.
        unmatchedKey();
        return true;
    }
    List1->setCurrentRow(index);
    chooseEntry(index, ChoiceVia::TypedKey);
    return true;
}

// ---------------------------------------------------------------------------

FRMUT::FRMUT()
{
    setWindowTitle(QStringLiteral("UTILITIES"));
    // Watching the main window lets eventFilter see its Close before this list's close arrives.
    if (FRMMAIN *m = mainWindow())
        m->installEventFilter(this);
    if (auto *label = findChild<QLabel *>("Label1"))
        label->move(twips(600), twips(120));
    placeTwips(List1, 2760, 600, 3615, 8460);
}

void FRMUT::formLoad()
{
    QString error;
    const auto catalogue = catalogueEntries(db::File::Data, &error);
    // Listed by the role as stored now; each choice asks it again.
    UtilityContext ctx = UtilityContext::current();
    ctx.role = loggedInRole().roleOrNone();
    setEntries(utilityEntries(ctx, catalogue));
    // The error is shown after the list is filled, so the fixed entries stay usable when the
    // catalogue read fails.
    if (!error.isEmpty())
        msg(QStringLiteral("THE TEST LIST CANNOT BE READ: ") + error);
    List1->setFocus();
}

void FRMUT::formActivate()
{
    placeWindow(100, 1, 12000, 10000);
    placeTwips(List1, 2760, 600, 3615, 8460);
}

void FRMUT::chooseEntry(int index, ChoiceVia via)
{
    // Guards against indexes outside m_entries.
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    const QString name = m_entries[index].name;
    pv().CUR_TEST_NAME = name;
    // Fresh settings and a fresh role callback, taken at the moment of choice.
    const UtilityContext ctx = UtilityContext::current();
    // Closing shows the main menu; whatever opens next lies over it.
    closeScreen();
    // The decision is made after closing, so a refusal message or the newly opened screen appears
    // over the main menu.
    const UtilityDecision d = decideUtility(name, ctx, via);
    if (d.kind == UtilityDecision::Refuse)
        msg(d.message);
    else if (d.kind == UtilityDecision::Open)
        openScreenByName(d.target);
}

bool FRMUT::eventFilter(QObject *watched, QEvent *e)
{
    // The flag is set on any Close event seen, and closeEvent then skips showing the main menu.
    if (e->type() == QEvent::Close && watched == mainWindow())
        m_mainClosing = true;
    if (watched == List1 && e->type() == QEvent::KeyPress) {
        // Esc (or Ctrl+F4) leaves the list as closing it does.
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Escape || (k->key() == Qt::Key_F4 && (k->modifiers() & Qt::ControlModifier))) {
            closeScreen();
            return true;
        }
    }
    return LauncherList::eventFilter(watched, e);
}

void FRMUT::closeEvent(QCloseEvent *e)
{
    // The base class decides the acceptance first; the main menu is shown only when the close went
    // through.
    LauncherList::closeEvent(e);
    // Leaving the list shows the main menu, unless the run is ending.
    if (e->isAccepted() && !m_mainClosing && !programEnded())
        showMainMenu();
}
