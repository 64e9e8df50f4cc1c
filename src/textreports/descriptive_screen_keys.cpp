// Keys of the descriptive report screen: header boxes and lists, the day's
// bill list, the findings grid and its editor, the buttons.
#include "common/flex_grid.h"
#include "data/db.h"
#include "common/patient_header.h"
#include "common/pick_lists.h"
#include "common/quick_date.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "textreports/descriptive_screen.h"
#include "textreports/report_doctor_pick.h"
#include "textreports/text_report_common.h"

#include <QApplication>
#include <algorithm>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace textreports;

namespace {

// Shows a pick list above the other controls, with its first row current and the keyboard on it,
// so Enter can take a row at once.
void openList(QListWidget *list)
{
    list->show();
    list->raise();
    list->setCurrentRow(0);
    list->setFocus();
}

// Column of a line's marker. Enter in any column left of it moves one column right, and first runs
// GLCH when the line is marked "GHP". Enter in this column or any to its right goes to column 1 of
// the next line.
constexpr int MARKER_COL = 6;
constexpr int VALUE_COL = 2;   // the finding

} // namespace

// Rewrites the age-unit box with the sex marker that the title in txtmr implies, keeping the rest
// of its text. It runs when a title is taken by Enter in txtmr or from List1.
void FRMGN::titleRule()
{
    txtyfm->setText(patient::withSexMarker(txtyfm->text(), patient::sexMarkerOfTitle(txtmr->text())));
}

// Closes any open editor and puts the focused cursor on the first line's finding column
// (VALUE_COL).
void FRMGN::gridToValue()
{
    MF3->closeEditor(false);
    MF3->setCurrentCell(1, 2);
    MF3->setFocus();
}

void FRMGN::wireGrid()
{
    MF3->highlightCurrentCell(FOCUS_COLOUR, Qt::white);
    // The first focus puts the cursor on the first line's finding.
    connect(MF3, &FlexGrid::gotFocus, this, [this] {
        // m_gridStarted limits this to the first focus. When the grid gets the focus again later,
        // the cursor stays where the operator left it.
        if (!m_gridStarted) {
            m_gridStarted = true;
            MF3->setCurrentCell(1, VALUE_COL);
        }
    });
    connect(MF3, &FlexGrid::keyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        gridKeyDown(key, handled);
    });
    connect(MF3, &FlexGrid::keyPress, this, [this](int code, bool *handled) { gridKeyPress(code, handled); });
    connect(MF3, &FlexGrid::editorKeyPress, this, [this](int code, bool *handled) { editorKeyPress(code, handled); });
    connect(MF3, &FlexGrid::editorKeyDown, this, [this](int key, Qt::KeyboardModifiers, bool *handled) {
        // Down and Up take the finding and go on to the next or the previous line.
        if (key != Qt::Key_Down && key != Qt::Key_Up)
            return;
        *handled = true;
        // storeEditorText writes the editor's text into its cell and returns that cell. The clamp
        // keeps the move within rows 1 to rows()-1: with 25 rows, Down on row 24 gives clamp(25,
        // 1, 24) = 24, and Up on row 1 stays on row 1.
        const FlexGrid::Cell cell = MF3->storeEditorText();
        const int row = std::clamp(cell.row + (key == Qt::Key_Down ? 1 : -1), 1, MF3->rows() - 1);
        MF3->setCurrentCell(row, cell.col);
        MF3->setFocus();
    });
    // Leaving the open editor by Tab, a click or a shortcut keeps what it shows.
    connect(MF3, &FlexGrid::editorLeft, this, [this](bool *) { commitEditor(); });
}

void FRMGN::commitEditor()
{
    // With no editor open there is no text to keep.
    if (!MF3->editorOpen())
        return;
    // The text goes into its cell before the editor closes, so the typed finding is not lost. The
    // argument passes whether the editor still held the focus.
    MF3->setTextMatrix(MF3->editorRow(), MF3->editorCol(), MF3->editorText());
    MF3->closeEditor(MF3->editor()->hasFocus());
}

void FRMGN::gridKeyDown(int key, bool *handled)
{
    // Only these keys are taken. Any other key returns with `handled` untouched, so the grid's own
    // handling runs. F2 clears the picked doctor text, shows the doctor text again and moves to
    // the start of TXTINV. F6 clears the current cell, and F10 jumps to PRINT.
    switch (key) {
    case Qt::Key_F2:
        doctorPick->DR_TEXT.clear();
        doctorPick->showDoctorText();
        TXTINV->setCursorPosition(0);
        TXTINV->setFocus();
        break;
    case Qt::Key_F4:
        rowins();
        break;
    case Qt::Key_F6:
        MF3->setText(QString());
        break;
    case Qt::Key_F9:
        ROWDEL();
        break;
    case Qt::Key_F10:
        Command1->setFocus();
        break;
    default:
        return;
    }
    *handled = true;
}

// Every key that reaches the grid is consumed. Enter (code 13) closes the editor and moves the
// cursor. Any other character is typed into the current cell.
void FRMGN::gridKeyPress(int code, bool *handled)
{
    *handled = true;
    const int row = MF3->row();
    const int col = MF3->col();
    if (code == 13) {
        MF3->closeEditor(false);
        if (col < MARKER_COL) {
            // Example: Enter on row 3, column 2, with row 3 marked "GHP" runs GLCH over all lines,
            // then the cursor goes to (3, 3).
            if (MF3->textMatrix(row, MARKER_COL).trimmed() == QLatin1String("GHP"))
                GLCH();
            MF3->setCurrentCell(row, col + 1);
        } else {
            // The cursor stays on the last line when Enter is pressed on it.
            MF3->setCurrentCell(std::min(row + 1, MF3->rows() - 1), 1);
        }
        return;
    }
    MF3->typeIntoCell(code);
}

void FRMGN::editorKeyPress(int code, bool *handled)
{
    // Only Enter is taken from the open editor; every other key is left to the editor. The move
    // matches Enter on the grid, but without the GLCH step.
    if (code != 13)
        return;
    *handled = true;
    const FlexGrid::Cell cell = MF3->storeEditorText();
    if (cell.col < MARKER_COL)
        MF3->setCurrentCell(cell.row, cell.col + 1);
    else
        MF3->setCurrentCell(std::min(cell.row + 1, MF3->rows() - 1), 1);
    MF3->setFocus();
}

void FRMGN::rowins()
{
    const int row = MF3->row();
    // The cursor moves to the row only when the grid made room for a line there; otherwise it
    // stays where it was.
    if (MF3->insertLineShiftDown(row, 1, 2))
        MF3->setCurrentCell(row, 1);
}

void FRMGN::ROWDEL()
{
    const int row = MF3->row();
    // As with rowins, the cursor is placed only when a line was actually removed.
    if (MF3->removeLineShiftUp(row, 1, 2))
        MF3->setCurrentCell(row, 2);
}

// Gathers each line's finding (column 2) and marker below row 0, so entry i stands for grid row
// i+1. glchValues fills the findings. Only cells whose value changed are written back, all within
// one Batch of the grid.
void FRMGN::GLCH()
{
    std::vector<QString> values, markers;
    for (int r = 1; r < MF3->rows(); ++r) {
        values.push_back(MF3->textMatrix(r, 2));
        markers.push_back(MF3->textMatrix(r, MARKER_COL));
    }
    const std::vector<QString> filled = glchValues(values, markers);
    FlexGrid::Batch batch(MF3);
    for (size_t i = 0; i < filled.size(); ++i)
        if (filled[i] != values[i])
            MF3->setTextMatrix(int(i) + 1, 2, filled[i]);
}

// Routes keys on the header boxes, their lists and the bill grid MF2. True consumes the key; false
// lets the control handle it. toButtons sends F10 to PRINT and F11 to PRINT PREVIEW.
bool FRMGN::headerKey(QObject *obj, QKeyEvent *k)
{
    ProcessValues &p = pv();
    const int key = k->key();
    const bool enter = isEnterKey(k);
    auto toButtons = [&]() {
        if (key == Qt::Key_F10) {
            Command1->setFocus();
            return true;
        }
        if (key == Qt::Key_F11) {
            Command6->setFocus();
            return true;
        }
        return false;
    };

    if (obj == TXTRDT) {
        if (key == Qt::Key_Up)
            TXTREF->setFocus();
        else if (key == Qt::Key_Down)
            txtname->setFocus();
        else if (key == Qt::Key_F7) {
            // F7 empties the date and turns off the date prefill flag in the process values.
            p.RDT_PREFILL = false;
            TXTRDT->clearDate();
        } else if (key == Qt::Key_Escape)
            ES_CALL2();
        else if (enter) {
            // Enter fills the day's bill list for the date shown and moves to it.
            datamf2();
            MF2->setFocus();
        } else
            return false;
        return true;
    }
    if (obj == TXTREF) {
        if (enter) {
            MF3->setCurrentCell(1, VALUE_COL);
            MF3->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) {
            // Down is held on TXTREF while the specimen box reads "HISTROPATH" and no reference
            // has been typed.
            const bool wait = TXTSPECI->text() == QLatin1String("HISTROPATH") && TXTREF->text().isEmpty();
            if (!wait)
                TXTRDT->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            leave();
            return true;
        }
        // overtypeBox runs first, and the false return still lets the key reach the box.
        overtypeBox(TXTREF, k);
        return false;
    }
    if (obj == txtmr) {
        if (enter) {
            titleRule();
            txtname->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            TXTRDT->setFocus();
            return true;
        }
        if (toButtons())
            return true;
        // Typing or Backspace in the title box opens the title list.
        if (isTypedCharacter(k) || key == Qt::Key_Backspace)
            openList(List1);
        return false;
    }
    if (obj == List1) {
        if (!enter)
            return false;
        // Enter in List1 takes its current row, if there is one, then hides the list and applies
        // the title's sex marker.
        if (QListWidgetItem *item = List1->currentItem())
            txtmr->setText(item->text());
        List1->hide();
        titleRule();
        txtname->setFocus();
        return true;
    }
    if (obj == txtname) {
        if (enter)
            txtage->setFocus();
        else if (key == Qt::Key_Up)
            TXTRDT->setFocus();
        else if (key == Qt::Key_Down)
            TXTSPECI->setFocus();
        else {
            overtypeBox(txtname, k);
            return false;
        }
        return true;
    }
    if (obj == txtage) {
        // Enter on the age opens the unit list against the unit text shown now.
        if (enter)
            showUnitList(List2, AGE_UNITS, txtyfm->text());
        else if (key == Qt::Key_Up)
            txtname->setFocus();
        else if (toButtons())
            return true;
        else {
            overtypeBox(txtage, k);
            return false;
        }
        return true;
    }
    if (obj == List2) {
        if (enter) {
            if (QListWidgetItem *item = List2->currentItem())
                txtyfm->setText(patient::withUnit(txtyfm->text(), item->text()));
            List2->hide();
            txtyfm->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            txtyfm->setFocus();
            return true;
        }
        return false;
    }
    if (obj == txtyfm) {
        if (enter) {
            TXTSPECI->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            txtage->setFocus();
            return true;
        }
        if (toButtons())
            return true;
        if (isTypedCharacter(k) || key == Qt::Key_Backspace)
            showUnitList(List2, AGE_UNITS, txtyfm->text());
        return false;
    }
    if (obj == TXTSPECI || obj == TXTINV)
        return specimenInvestigationKey(obj, k, txtname, TXTSPECI, TXTINV, TXTDR, doctorPick);
    if (obj == MF2) {
        if (key == Qt::Key_Escape) {
            ES_CALL2();
            return true;
        }
        if (enter) {
            // Enter on a bill row copies its column-1 reference into TXTREF. Leaving TXTREF
            // afterwards loads that visit through the focus-out path.
            MF2->setCol(1);
            TXTREF->setText(MF2->textMatrix(MF2->row(), 1));
            TXTREF->setFocus();
            return true;
        }
        return false;
    }
    return false;
}

bool FRMGN::eventFilter(QObject *obj, QEvent *e)
{
    // The quit check runs first, ahead of the focus and key handling below.
    if (quitOnFocus(this, obj, e, Command4, m_leaving, [this] { quit(); }))
        return false;
    if (e->type() == QEvent::FocusOut && !m_leaving && isVisible()) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // A focus loss caused by switching windows or by a popup is not a move within the screen,
        // so it loads nothing.
        const bool withinScreen = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        if (obj == TXTRDT && withinScreen && QApplication::focusWidget() != MF2) {
            // The list follows the date; the box the operator went to keeps the focus.
            datamf2();
        } else if (obj == TXTREF && withinScreen) {
            // The load is deferred through db::later. m_leaving is checked again when it runs, so
            // a screen that began leaving in the meantime loads no visit.
            db::later(this, [this] {
                if (!m_leaving)
                    loadVisit();
            });
        }
    }
    if (e->type() != QEvent::KeyPress)
        return Screen::eventFilter(obj, e);
    auto *k = static_cast<QKeyEvent *>(e);
    // On a button, only "q" or "Q" on SAVE is taken, and it moves to QUIT. Every other key is left
    // to the button.
    if (auto *button = qobject_cast<QPushButton *>(obj)) {
        const QString t = k->text();
        if (button == Command2 && (t == QLatin1String("q") || t == QLatin1String("Q"))) {
            Command4->setFocus();
            return true;
        }
        return false;
    }
    // All remaining keys go to headerKey.
    return headerKey(obj, k);
}
