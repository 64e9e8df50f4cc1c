/*
 * Edits a product's formulation: a product box with the list wlist, a quantity box, a unit box
 * with the list LIST2, a FormulationGrid of raw-material lines, and the total. The product and
 * unit boxes type ahead through pv().NAME_TEXT/NAME_MATCH and UNIT_TEXT/UNIT_MATCH; the event
 * filter rewrites each box from those values on focus-in and after each key. loadProduct shows a
 * stored formulation, records it in m_read and sets `product`, the name whose lines are on the
 * grid. SAVE (F2 in the grid) checks the header, the product and the lines, then writes over
 * m_read, so a formulation changed elsewhere since the read comes back as a conflict.
 */
#include "stock/formulation_screen.h"

#include "common/changed_meanwhile.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/type_ahead.h"
#include "common/pick_lists.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "stock/formulation_grid.h"
#include "stock/formulation_store.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using namespace stock;

namespace {

// Colour of the grid's first cell after the lines are cleared.
const QColor PALE_YELLOW(255, 255, 200);
const QColor LIST_BACK(255, 192, 255);

// The product and unit boxes: prefix from the second entry on; a key that
// matches nothing takes the box back to its last match.
const TypeAheadOptions BOX_TYPE_AHEAD{MatchMode::Prefix, 1, Unmatched::RestoreLastMatch};

// raise() puts the list above sibling widgets placed after it, since it overlaps them.
void showList(QListWidget *list)
{
    list->show();
    list->raise();
}

} // namespace

FRMNM::FRMNM()
{
    setObjectName("FRMNM");
    setWindowTitle(QStringLiteral("FROMULATION"));
    setBackground(this, SCREEN_BACKGROUND);

    TXTNAME = placed<QLineEdit>(this, "TXTNAME", 2040, 840, 3855, 405);
    wlist = placed<QListWidget>(this, "wlist", 2040, 840 + 500, 3855, 2460);
    TXTQTY = placed<QLineEdit>(this, "TXTQTY", 6960, 960, 855, 288);
    TXTUN = placed<QLineEdit>(this, "TXTUN", 8880, 960, 1215, 288);
    grid = new FormulationGrid(this);
    placeTwips(grid->MF2, 0, 3960, 11055, 3975);
    LIST2 = placed<QListWidget>(this, "LIST2", 8880, 1320, 1215, 1425);
    placed<QLabel>(this, "Label4", 240, 960, 1695, 255, QStringLiteral("Select Product"));
    placed<QLabel>(this, "Label5", 6240, 960, 615, 255, QStringLiteral("QTY."));
    placed<QLabel>(this, "Label3", 8040, 960, 735, 255, QStringLiteral("UNIT"));
    placeTwips(grid->List1, 8520, 3960, 2415, 3570);
    placed<QLabel>(this, "Label1", 5880, 8040, 1095, 255, QStringLiteral("TOTAL"));
    lbltot = placed<QLabel>(this, "lbltot", 8280, 7920, 1215, 375);
    QFont bold = lbltot->font();
    bold.setBold(true);
    lbltot->setFont(bold);

    for (QListWidget *l : {wlist, LIST2}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Base, LIST_BACK);
        l->setPalette(p);
    }
    setTabOrder(TXTNAME, wlist);
    setTabOrder(wlist, TXTQTY);
    setTabOrder(TXTQTY, TXTUN);
    setTabOrder(TXTUN, grid->MF2);
    setTabOrder(grid->MF2, LIST2);
    for (QWidget *w : {static_cast<QWidget *>(TXTNAME), static_cast<QWidget *>(TXTQTY),
                       static_cast<QWidget *>(TXTUN), static_cast<QWidget *>(wlist), static_cast<QWidget *>(LIST2)})
        w->installEventFilter(this);

    // The grid is given I1's address, so the grid and the boxes' typing work on the same I1.
    grid->shareMatchIndex(&I1);
    // F2 in the grid saves.
    connect(grid, &LineGrid::f2Pressed, this, &FRMNM::SAVE);
    connect(grid, &LineGrid::linesTotalled, this,
            [this](float total) { lbltot->setText(linegrid::plainNumber(total)); });
    // Both lists are hidden when the grid takes the focus.
    connect(grid->MF2, &FlexGrid::gotFocus, this, [this] {
        LIST2->hide();
        wlist->hide();
    });
    enableFocusTint(this);
}

// NAME_TEXT is cleared here and on load, so a product typed on an earlier opening does not show in
// the box.
FRMNM::~FRMNM() { pv().NAME_TEXT.clear(); }

void FRMNM::formLoad()
{
    pv().NAME_TEXT.clear();
    QStringList problems;
    // A list whose read fails still gets what was returned; all failures are gathered into one
    // message after all three lists are read.
    auto fill = [&problems](QListWidget *list, QStringList (*read)(QString *), const char *what) {
        QString error;
        const QStringList names = read(&error);
        if (!error.isEmpty())
            problems << QString::fromLatin1(what) + QStringLiteral(": ") + error;
        list->addItems(names);
    };
    fill(grid->List1, &rawMaterialNames, "RAW MATERIALS");
    fill(LIST2, &unitNames, "UNITS");
    fill(wlist, &productNames, "PRODUCTS");
    wlist->hide();
    LIST2->hide();
    grid->List1->hide();
    TXTNAME->setFocus();
    if (!problems.isEmpty())
        msg(QStringLiteral("THE FORMULATION SCREEN COULD NOT READ ITS LISTS: ") + problems.join(QStringLiteral("; ")));
}

void FRMNM::formActivate() { placeScreen(100, 600, 11000, 9000); }

// ---------------------------------------------------------------- clearing and checks

void FRMNM::CLEAR_FIELDS()
{
    // A single space, not an empty text; CLEAR_FIELDS1 resets the rest.
    TXTNAME->setText(QStringLiteral(" "));
    CLEAR_FIELDS1();
}

void FRMNM::CLEAR_FIELDS1()
{
    // Quantity 0, unit a single space, and no lines.
    TXTQTY->setText(QStringLiteral("0"));
    TXTUN->setText(QStringLiteral(" "));
    grid->setLineTexts({});
    grid->MF2->setCellBackColour(1, 1, PALE_YELLOW);
}

bool FRMNM::CHECK_FIELDS()
{
    const HeaderCheck c = checkFormulationHeader(TXTNAME->text(), TXTQTY->text(), TXTUN->text());
    if (c.ok())
        return true;
    msg(c.message);
    // Any box name other than TXTNAME or TXTQTY sends the focus to the unit box.
    QLineEdit *box = c.box == QLatin1String("TXTNAME") ? TXTNAME : c.box == QLatin1String("TXTQTY") ? TXTQTY : TXTUN;
    box->setFocus();
    return false;
}

// ---------------------------------------------------------------- loading

void FRMNM::showFormulation(const Formulation &f)
{
    // NAME_TEXT and UNIT_TEXT are set as well, because the focus-in filter rewrites the boxes from
    // them.
    pv().NAME_TEXT = f.item;
    TXTNAME->setText(f.item);
    product = f.item;
    // The boxes and grid are emptied first, then refilled from the formulation.
    CLEAR_FIELDS1();
    TXTQTY->setText(linegrid::plainNumber(f.qty));
    pv().UNIT_TEXT = f.unit;
    TXTUN->setText(f.unit);
    std::vector<QStringList> lines;
    lines.reserve(f.lines.size());
    for (const FormulationLine &l : f.lines)
        lines.push_back({l.rawMaterial, linegrid::plainNumber(l.qty), linegrid::plainNumber(l.rate),
                         linegrid::plainNumber(l.amount), l.unit});
    grid->setLineTexts(lines);
    // The total is computed from the stored lines, not read back from the grid.
    lbltot->setText(linegrid::plainNumber(formulationTotal(f.lines)));
    // The formulation as read is the basis SAVE writes over.
    m_read = f;
    wlist->hide();
    I1 = 0;
    TXTQTY->setFocus();
}

void FRMNM::loadProduct(const QString &entry)
{
    QString error;
    // `entry` comes from the list. Example: the list stands on "ABC" while "ABCD" was typed; if
    // "ABC" has no formulation and no error came, "ABCD" is tried, and when it has one it is added
    // to the list if missing.
    auto f = loadFormulation(entry, &error);
    // The search text itself may name a product with a formulation.
    const QString typed = pv().NAME_TEXT;
    if (!f && error.isEmpty() && !typed.isEmpty() && typed != entry) {
        f = loadFormulation(typed, &error);
        if (f && wlist->findItems(typed, Qt::MatchExactly).isEmpty())
            wlist->addItem(typed);
    }
    // A read error from either attempt leaves the screen as it was.
    if (!error.isEmpty()) {
        msg(QStringLiteral("THE FORMULATION COULD NOT BE READ: ") + error);
        return;
    }
    if (f) {
        showFormulation(*f);
        return;
    }
    // A new product.
    m_read.reset();
    // A new product has no formulation as read; TOTCAL totals the emptied grid.
    TXTNAME->setText(entry);
    pv().NAME_TEXT = entry;
    product = entry;
    wlist->hide();
    CLEAR_FIELDS1();
    grid->TOTCAL();
    I1 = 0;
    TXTQTY->setFocus();
}

void FRMNM::productEnter()
{
    // The first Enter on an empty box only opens the list on its first row; once EMPTY_ENTER_SEEN
    // is set, Enter loads the list's item.
    if (TXTNAME->text().isEmpty() && !EMPTY_ENTER_SEEN) {
        showList(wlist);
        wlist->setCurrentRow(0);
        EMPTY_ENTER_SEEN = true;
        return;
    }
    // The list's current item is loaded, not the box text; with no current item the entry is
    // empty.
    loadProduct(wlist->currentItem() ? wlist->currentItem()->text() : QString());
}

// ---------------------------------------------------------------- saving

void FRMNM::SAVE()
{
    if (!CHECK_FIELDS())
        return;
    // The lines belong to the product loaded or started from the list, and
    // only a test of the price list has bill lines to consume them.
    if (TXTNAME->text() != product) {
        msg(QStringLiteral("\"%1\" IS NOT THE PRODUCT ON THE GRID: PRESS ENTER IN THE PRODUCT BOX TO CHOOSE IT")
                .arg(TXTNAME->text()));
        TXTNAME->setFocus();
        return;
    }
    QString error;
    bool known = false;
    // A false return means the test list could not be read; `known` separately says whether the
    // product is a test.
    if (!isBillableTest(product, &known, &error)) {
        msg(QStringLiteral("THE TEST LIST COULD NOT BE READ: ") + error);
        return;
    }
    if (!known) {
        msg(QStringLiteral("\"%1\" IS NOT A TEST OF THE PRICE LIST: CHOOSE THE PRODUCT FROM THE LIST").arg(product));
        TXTNAME->setFocus();
        return;
    }
    linegrid::GridTable table(grid->MF2);
    int badRow = 0;
    Formulation f;
    // `badRow` gets the number of a line that has a value but no raw material, and stays 0 when
    // there is none.
    f.lines = formulationLines(table, &badRow);
    if (badRow > 0) {
        msg(QStringLiteral("LINE %1 HOLDS A VALUE BUT NO RAW MATERIAL: FILL IN THE RAW MATERIAL OR DELETE THE LINE (F7)")
                .arg(badRow));
        grid->MF2->setCurrentCell(badRow, 1);
        grid->MF2->setFocus();
        return;
    }
    f.item = product;
    // A quantity that does not read as a number is stored as 0.
    f.qty = float(TXTQTY->text().trimmed().toDouble());
    f.unit = TXTUN->text();
    // The save compares m_read with what is stored now: Saved, Conflict, or any other kind, which
    // is a failure with a message.
    const FormulationSave saved = saveFormulationOver(f, m_read);
    if (saved.kind == FormulationSave::Conflict) {
        // What is stored now, with the operator's other changes on it.
        showFormulation(saved.shown);
        // The next F2 is then compared against the formulation as stored now, not the older read.
        m_read = saved.now;
        msg(saved.message + shownAgainText(QStringLiteral("PRESS F2 IN THE GRID")));
        return;
    }
    if (saved.kind != FormulationSave::Saved) {
        msg(QStringLiteral("THE FORMULATION WAS NOT SAVED: ") + saved.message);
        return;
    }
    // The product stays chosen: a save from here on is over what this one wrote.
    m_read = saved.written;
    // The focus-in that follows rewrites the product box from pv().NAME_TEXT.
    CLEAR_FIELDS();
    TXTNAME->setFocus();
}

// ---------------------------------------------------------------- keys

bool FRMNM::productKey(int key, const QString &text)
{
    ProcessValues &p = pv();
    if (isEnterKey(key)) {
        productEnter();
        return true;
    }
    // Down moves the list's selection one past I1 and moves the focus into the list only when the
    // list is shown.
    if (key == Qt::Key_Down) {
        if (I1 + 1 < wlist->count())
            wlist->setCurrentRow(I1 + 1);
        if (wlist->isVisible())
            wlist->setFocus();
        return true;
    }
    // Up is swallowed so it does not move the cursor.
    if (key == Qt::Key_Up)
        return true;
    // The typing state lives in pv() and I1; each key works on a copy, which is written back
    // below.
    TypeAheadState st{p.NAME_TEXT, p.NAME_MATCH, I1};
    if (key == Qt::Key_Backspace) {
        typeAheadBackspace(st, true);
    } else if (!text.isEmpty() && text[0].isPrint()) {
        const TypeAheadResult r = typeAheadKey(listEntries(wlist), st, text[0], BOX_TYPE_AHEAD);
        if (r.select >= 0)
            wlist->setCurrentRow(r.select);
    } else {
        // Other keys go to Screen::eventFilter.
        return false;
    }
    // After Backspace or a printable key the list is shown, and the box is rewritten from the
    // typed text with the cursor at the end.
    showList(wlist);
    p.NAME_TEXT = st.typed;
    p.NAME_MATCH = st.lastMatch;
    I1 = st.matchIndex;
    TXTNAME->setText(p.NAME_TEXT);
    TXTNAME->setCursorPosition(TXTNAME->text().size());
    return true;
}

bool FRMNM::unitKey(int key, const QString &text)
{
    ProcessValues &p = pv();
    if (isEnterKey(key)) {
        // The unit the typing selected in the list, not the letters typed.
        if (!TXTUN->text().isEmpty() && LIST2->isVisible() && LIST2->currentItem()) {
            p.UNIT_TEXT = LIST2->currentItem()->text();
            p.UNIT_MATCH = p.UNIT_TEXT;
            TXTUN->setText(p.UNIT_TEXT);
            LIST2->hide();
        }
        // With a unit the focus goes to the first grid cell, with GRID_ROW and GRID_COL set to
        // match; with none the unit list opens on its first row.
        if (!TXTUN->text().isEmpty()) {
            grid->GRID_ROW = 1;
            grid->GRID_COL = 1;
            grid->MF2->setCurrentCell(1, 1);
            grid->MF2->setFocus();
        } else {
            showList(LIST2);
            LIST2->setCurrentRow(0);
        }
        return true;
    }
    if (key == Qt::Key_Down) {
        // On from the unit selected in the list.
        const int next = LIST2->currentRow() + 1;
        if (next < LIST2->count())
            LIST2->setCurrentRow(next);
        showList(LIST2);
        LIST2->setFocus();
        return true;
    }
    if (key == Qt::Key_Up)
        return true;
    // The unit box uses the same I1 as the product box and the grid.
    TypeAheadState st{p.UNIT_TEXT, p.UNIT_MATCH, I1};
    if (key == Qt::Key_Backspace) {
        typeAheadBackspace(st, true);
    } else if (!text.isEmpty() && text[0].isPrint()) {
        const TypeAheadResult r = typeAheadKey(listEntries(LIST2), st, text[0], BOX_TYPE_AHEAD);
        if (r.select >= 0)
            LIST2->setCurrentRow(r.select);
    } else {
        return false;
    }
    showList(LIST2);
    p.UNIT_TEXT = st.typed;
    p.UNIT_MATCH = st.lastMatch;
    I1 = st.matchIndex;
    TXTUN->setText(p.UNIT_TEXT);
    TXTUN->setCursorPosition(TXTUN->text().size());
    return true;
}

bool FRMNM::eventFilter(QObject *obj, QEvent *e)
{
    // On focus-in each box is rewritten from its pv() text, which keeps the box and the typing
    // state the same.
    if (e->type() == QEvent::FocusIn) {
        if (obj == TXTNAME) {
            TXTNAME->setText(pv().NAME_TEXT);
            TXTNAME->setCursorPosition(TXTNAME->text().size());
        } else if (obj == TXTUN) {
            TXTUN->setText(pv().UNIT_TEXT);
            TXTUN->setCursorPosition(TXTUN->text().size());
        }
    }
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() == Qt::Key_Escape) {
        // Esc in a list goes back to its box; in a box it closes the screen.
        if (obj == wlist || obj == LIST2) {
            static_cast<QWidget *>(obj)->hide();
            (obj == wlist ? TXTNAME : TXTUN)->setFocus();
        } else {
            closeScreen();
        }
        return true;
    }
    // Keys that productKey does not take go to Screen's filter.
    if (obj == TXTNAME)
        return productKey(k->key(), k->text()) || Screen::eventFilter(obj, e);
    if (obj == TXTUN)
        return unitKey(k->key(), k->text()) || Screen::eventFilter(obj, e);
    // In the quantity box and the lists only Enter is handled here.
    if (!isEnterKey(k->key()))
        return Screen::eventFilter(obj, e);
    // Enter in the quantity box moves on to the unit box.
    if (obj == TXTQTY) {
        TXTUN->setFocus();
        return true;
    }
    // Enter in the product list loads its current item, with an empty entry when nothing is
    // selected.
    if (obj == wlist) {
        const QString entry = wlist->currentItem() ? wlist->currentItem()->text() : QString();
        pv().NAME_TEXT = entry;
        TXTNAME->setText(entry);
        wlist->hide();
        loadProduct(entry);
        return true;
    }
    // The chosen unit goes into UNIT_TEXT; the focus-in on the unit box then shows it.
    if (obj == LIST2) {
        if (LIST2->currentItem())
            pv().UNIT_TEXT = LIST2->currentItem()->text();
        LIST2->hide();
        TXTUN->setFocus();
        return true;
    }
    return Screen::eventFilter(obj, e);
}
