/*
 * A word-list picker screen for one list key, which lists the words, narrows them by typing, adds
 * a word, or edits the whole list in a grid and saves it back. It shares its state with the caller
 * through pv(): WORD_PICK slots 2–4 (label, picked word, list key), TYPED_TEXT, WORD_PICKED,
 * LIST_FLAG and WORD_F8_MODE. Keys on the search box, the list and the add box pass through
 * eventFilter, and keys on the grid arrive through FlexGrid's signals. formLoad must fix
 * m_listName before fillList reads the words. UCL records m_wordsAsRead as the base that saveGrid
 * compares the edited rows against.
 */
#include "results/word_picker.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "results/result_tables.h"
#include "data/read_fault.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// These are the options typeAheadKey gets for each printable key typed in the search box, and they
// match list entries by prefix.
const TypeAheadOptions SEARCH{MatchMode::Prefix, 1, Unmatched::RestoreLastMatch};
// This is the smallest row count of the editing grid, header row included. UCL raises it to the
// word count plus 3, so 150 words give 153 rows.
const int GRID_ROWS = 100;


} // namespace

FRMWI::FRMWI()
{
    setObjectName("FRMWI");
    setWindowTitle("LIST");
    QFont f(QStringLiteral("MS Sans Serif"));
    setFont(f);
    LBLWI = placed<QLabel>(this, "LBLWI", 120, 0, 2655, 255);
    txtwi = placed<QLineEdit>(this, "txtwi", 0, 360, 2772, 372);
    txtwis = placed<QLineEdit>(this, "txtwis", 120, 720, 1335, 375);
    LISTWI = placed<QListWidget>(this, "LISTWI", 0, 1080, 2775, 2460);
    Label1 = placed<QLabel>(this, "Label1", 120, 3720, 1212, 372, QStringLiteral("F3 TO ADD"));
    Label2 = placed<QLabel>(this, "Label2", 1320, 3720, 2655, 255, QStringLiteral("F7 TO  UTILITY"));
    Label3 = placed<QLabel>(this, "Label3", 120, 4080, 1092, 372, QStringLiteral("F9 DELETE"));
    Command2 = placed<QPushButton>(this, "Command2", 1320, 4080, 852, 372, QStringLiteral("SAVE"));
    Command3 = placed<QPushButton>(this, "Command3", 2280, 4080, 732, 372, QStringLiteral("QUIT"));
    MF4 = placed<FlexGrid>(this, "MF4", 120, 4560, 4212, 2292);
    Label4 = placed<QLabel>(this, "Label4", 120, 6960, 3732, 252,
                            QStringLiteral("PRESS F10 TO ACTIVATE SAVE BUTTON"));
    MF4->editor()->setObjectName("TEXT2");
    MF4->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    // The tab order runs search box, list, add box, grid, SAVE, QUIT.
    setTabOrder(txtwis, LISTWI);
    setTabOrder(LISTWI, txtwi);
    setTabOrder(txtwi, MF4);
    setTabOrder(MF4, Command2);
    setTabOrder(Command2, Command3);
    // Only these three widgets are filtered; the grid's keys come through its own signals below.
    for (QWidget *w : {static_cast<QWidget *>(txtwis), static_cast<QWidget *>(LISTWI),
                       static_cast<QWidget *>(txtwi)})
        w->installEventFilter(this);

    connect(Command2, &QPushButton::clicked, this, &FRMWI::saveGrid);
    // QUIT neither closes the screen nor hides the grid; it only sends the focus back to the list.
    connect(Command3, &QPushButton::clicked, this, [this] { LISTWI->setFocus(); });
    connect(txtwis, &QLineEdit::textEdited, this, [this] { showSearchText(); });
    // F10 is the only way the grid's keys reach SAVE. F9 blanks the code and value of the current
    // row, and row 0, the header, is left alone.
    connect(MF4, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        if (key == Qt::Key_F10) {
            Command2->setFocus();
            *handled = true;
        } else if (key == Qt::Key_F9 && MF4->row() >= 1) {
            for (int c = 1; c <= 2; ++c)
                MF4->setTextMatrix(MF4->row(), c, QString());
            *handled = true;
        }
    });
    // Every key press on the grid is marked handled. Enter (13) moves to the next cell, Escape
    // (27) is swallowed, and any other key starts typing into the cell.
    connect(MF4, &FlexGrid::keyPress, this, [this](int code, bool *handled) {
        *handled = true;
        if (code == 13)
            gridNextCell();
        else if (code != 27)
            MF4->typeIntoCell(code);
    });
    // Enter in the cell editor stores the edited text into the cell before moving, so the move
    // does not drop the edit. Other keys stay with the editor.
    connect(MF4, &FlexGrid::editorKeyPress, this, [this](int code, bool *handled) {
        if (code != 13)
            return;
        *handled = true;
        MF4->storeEditorText();
        gridNextCell();
    });
}

// Any open picker is closed first, so that formLoad runs again with the caller's current hand-over
// values.
FRMWI *FRMWI::openFresh()
{
    screens().close<FRMWI>();
    return screens().show<FRMWI>();
}

void FRMWI::formLoad()
{
    auto &p = pv();
    // The list key is read once here, and later writes to slot 4 no longer change which list is
    // used.
    m_listName = p.WORD_PICK[4];
    LBLWI->setText(p.WORD_PICK[2]);
    fillList(true);
    txtwi->hide();
    MF4->hide();
    Command2->hide();
    Command3->hide();
    m_search = {};
    m_search.typed = p.TYPED_TEXT;
    const int found = findEntry(entries(), p.TYPED_TEXT, MatchMode::Prefix, 1);
    // Only the first letter counts at opening.
    const QString first = p.TYPED_TEXT.left(1);
    // Only the first character picks the opening row. With TYPED_TEXT "BL" the first entry
    // starting with "B" is chosen; a blank first character gives -1, and row 0 is chosen.
    const int byLetter = first.trimmed().isEmpty() ? -1 : findEntry(entries(), first, MatchMode::Prefix, 1);
    Q_UNUSED(found);
    if (byLetter >= 0) {
        select(byLetter);
        // The preselected word is already placed in slot 3 before anything is picked.
        p.WORD_PICK[3] = LISTWI->item(byLetter)->text();
        m_search.matchIndex = byLetter;
    } else {
        select(0);
        m_search.matchIndex = 0;
    }
    showSearchText();
    txtwis->setFocus();
}

void FRMWI::formActivate() { placeScreen(9000, 1, 4000, 10000); }

// This is a snapshot of the list texts in display order, used as the type-ahead candidates.
QStringList FRMWI::entries() const
{
    QStringList out;
    for (int i = 0; i < LISTWI->count(); ++i)
        out << LISTWI->item(i)->text();
    return out;
}

void FRMWI::fillList(bool sorted)
{
    Q_UNUSED(sorted);
    LISTWI->clear();
    QString error;
    // On a read error the list stays empty, because it was cleared just above.
    const QStringList words = results::wordList(m_listName, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    LISTWI->addItems(words);
}

void FRMWI::select(int index)
{
    // An out-of-range index is ignored, so stepping past the last row, or selecting row 0 of an
    // empty list, does nothing.
    if (index >= 0 && index < LISTWI->count())
        LISTWI->setCurrentRow(index);
}

void FRMWI::showSearchText()
{
    // The box mirrors the shared TYPED_TEXT rather than its own text, with the cursor put at the
    // end.
    txtwis->setText(pv().TYPED_TEXT);
    txtwis->setCursorPosition(txtwis->text().size());
}

void FRMWI::showAddBox()
{
    txtwi->show();
    txtwi->setFocus();
}

void FRMWI::pick()
{
    auto &p = pv();
    QListWidgetItem *item = LISTWI->currentItem();
    p.WORD_PICK[3] = item ? item->text() : QString();
    // LIST_FLAG comes back false only when WORD_F8_MODE is on and the pick was made from the list
    // itself.
    p.LIST_FLAG = !(p.WORD_F8_MODE && LISTWI->hasFocus());
    p.WORD_PICKED = true;
    closeScreen();
}

void FRMWI::addWord()
{
    const QString word = txtwi->text();
    // A single space is not added. On a failed add the screen stays open and shows the error.
    if (word == QLatin1String(" "))
        return;
    QString error;
    if (!results::addWord(m_listName, word, &error)) {
        msg(db::errorMessage(error));
        return;
    }
    pv().WORD_PICKED = true;
    pv().WORD_PICK[3] = word;
    closeScreen();
}

void FRMWI::UCL()
{
    auto &p = pv();
    // These grid headings overwrite slot 2, which formLoad used for the list label.
    p.WORD_PICK[1] = "CODE";
    p.WORD_PICK[2] = "VALUE";
    QString error;
    const auto rows = results::wordRows(m_listName, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    m_wordsAsRead = rows;
    FlexGrid::Batch batch(MF4);
    const int n = static_cast<int>(rows.size());
    // A long list makes the grid longer, so that SAVE writes back every word.
    MF4->setRows(std::max(GRID_ROWS, n + 3));
    MF4->setCols(3);
    MF4->setFixedRows(1);
    MF4->setFixedCols(1);
    // Old contents are cleared, so a reload after SAVE shows only the stored rows.
    MF4->clearRows(1, MF4->rows() - 1);
    for (int r = 1; r < MF4->rows(); ++r)
        MF4->setTextMatrix(r, 0, QStringLiteral(" %1").arg(r));
    MF4->setTextMatrix(0, 1, p.WORD_PICK[1]);
    MF4->setTextMatrix(0, 2, p.WORD_PICK[2]);
    MF4->setColWidthTwips(0, 500);
    MF4->setColWidthTwips(1, 600);
    MF4->setColWidthTwips(2, 2500);
    for (int k = 0; k < n; ++k) {
        MF4->setTextMatrix(k + 1, 1, rows[k].first);
        MF4->setTextMatrix(k + 1, 2, rows[k].second);
    }
    // The END marker sits one blank row below the last word. With 3 words, rows 1–3 hold them, row
    // 4 is blank and END is in row 5; with no words it takes row 1. The grid size keeps this row
    // inside the grid.
    const int endRow = n == 0 ? 1 : n + 2;
    MF4->setTextMatrix(endRow, 1, QStringLiteral("END"));
    MF4->setCurrentCell(endRow, 1);
}

void FRMWI::openGrid()
{
    UCL();
    MF4->show();
    Command2->show();
    Command3->show();
    MF4->setFocus();
}

// The cursor moves from the code column to the value column, and from the value column to the code
// column of the next row. On the last row it stays where it is.
void FRMWI::gridNextCell()
{
    int r = MF4->row(), c = MF4->col();
    if (c < 2) {
        c = 2;
    } else if (r + 1 < MF4->rows()) {
        ++r;
        c = 1;
    }
    MF4->setCurrentCell(r, c);
    MF4->setFocus();
}

// Rows are read from row 1 until an END marker in any of three casings. Empty cells count as a
// single space.
void FRMWI::saveGrid()
{
    std::vector<results::WordLine> rows;
    for (int r = 1; r < MF4->rows(); ++r) {
        QString code = MF4->textMatrix(r, 1);
        QString word = MF4->textMatrix(r, 2);
        if (code.isEmpty())
            code = " ";
        if (word.isEmpty())
            word = " ";
        if (code == "END" || code == "End" || code == "end")
            break;
        // A word without a code belongs to the list being edited.
        if (code == " " && word != " ")
            code = m_listName;
        // Line by line, so that each stands against the word it was loaded with.
        rows.push_back(code != " " || word != " " ? results::WordLine(std::pair{code, word}) : std::nullopt);
    }
    QString error;
    if (!results::saveWordList(m_listName, m_wordsAsRead, rows, &error)) {
        // A message beginning "NOTHING WAS SAVED" is shown as it stands; any other error goes
        // through db::errorMessage.
        msg(error.startsWith(QLatin1String("NOTHING WAS SAVED")) ? error : db::errorMessage(error));
        return;
    }
    // The grid shows the list as stored now, the base of its next save.
    UCL();
    // The list is reloaded so that it matches the saved words, and its top entry is selected.
    fillList(false);
    select(0);
    LISTWI->setFocus();
}

bool FRMWI::eventFilter(QObject *obj, QEvent *e)
{
    // Returning false lets the focus change go ahead after the box has been refreshed.
    if (e->type() == QEvent::FocusIn && obj == txtwis) {
        showSearchText();
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    auto &p = pv();
    if (obj == txtwis) {
        // Alt opens the add box as well as F3.
        if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_Alt) {
            showAddBox();
            return true;
        }
        if (k->key() == Qt::Key_F7) {
            openGrid();
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            // Down steps from the last type-ahead match, not from the list's current row.
            select(m_search.matchIndex + 1);
            LISTWI->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            if (m_search.matchIndex > 0) {
                select(m_search.matchIndex - 1);
                LISTWI->setFocus();
            }
            return true;
        }
        if (isEnterKey(k)) {
            // With nothing typed, Enter goes to the top of the list. In F8 mode the picker closes
            // with nothing picked; otherwise the current entry is picked.
            if (p.TYPED_TEXT.isEmpty()) {
                select(0);
                LISTWI->setFocus();
            } else if (p.WORD_F8_MODE) {
                p.LIST_FLAG = false;
                p.WORD_PICKED = false;
                closeScreen();
            } else {
                pick();
            }
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            typeAheadBackspace(m_search);
            p.TYPED_TEXT = m_search.typed;
            showSearchText();
            return true;
        }
        const QString t = k->text();
        if (!t.isEmpty() && t[0].isPrint()) {
            // The search first reloads typed from the shared TYPED_TEXT, then writes the result
            // back to it.
            m_search.typed = p.TYPED_TEXT;
            const TypeAheadResult r = typeAheadKey(entries(), m_search, t[0], SEARCH);
            p.TYPED_TEXT = m_search.typed;
            select(r.select);
            showSearchText();
            return true;
        }
        return false;
    }
    if (obj == LISTWI) {
        if (isEnterKey(k)) {
            pick();
            return true;
        }
        if (k->key() == Qt::Key_F3) {
            showAddBox();
            return true;
        }
        if (k->key() == Qt::Key_F7) {
            openGrid();
            return true;
        }
        const QString t = k->text();
        // A printable key in the list only moves the focus to the search box, and the key itself
        // is consumed rather than typed.
        if (!t.isEmpty() && t[0].isPrint()) {
            txtwis->setFocus();
            return true;
        }
        return false;
    }
    if (obj == txtwi && isEnterKey(k)) {
        addWord();
        return true;
    }
    return Screen::eventFilter(obj, e);
}
