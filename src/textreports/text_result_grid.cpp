/*
 * Routes the keys of a FlexGrid holding text-report result lines. The constructor connects the
 * grid's key and focus signals to private handlers. keyPress sends a typed character by the line's
 * type: a heading is skipped, Esc on a smear line fills findings, a smear or blank-type line is
 * typed into, and any other type opens the word list. The process values' WORD_PICK slots and
 * WORD_PICKED flag, together with m_pickRow, carry a picked word back: gotFocus writes it once
 * into the row it was picked for.
 */
#include "textreports/text_result_grid.h"

#include "common/text.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "results/smear_findings.h"

#include <QLineEdit>

namespace textreports {
namespace {

using txt::trimLeft;

using txt::trimRight;

// Trims both ends, so " J " counts; isHeading trims only leading blanks.
bool isJump(const QString &kind)
{
    const QString k = kind.trimmed();
    return k == QLatin1String("J") || k == QLatin1String("j");
}

} // namespace

TextResultGrid::TextResultGrid(FlexGrid *grid, const TextGridOptions &options, QObject *parent)
    : QObject(parent), m_grid(grid), m_options(options)
{
    grid->highlightCurrentCell(FOCUS_COLOUR, QColor(Qt::white));
    connect(grid, &FlexGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool *handled) { keyDown(key, handled); });
    connect(grid, &FlexGrid::keyPress, this, [this](int code, bool *handled) { keyPress(code, handled); });
    connect(grid, &FlexGrid::editorKeyPress, this,
            [this](int code, bool *handled) { editorKeyPress(code, handled); });
    connect(grid, &FlexGrid::gotFocus, this, [this] { gotFocus(); });
}

bool TextResultGrid::isSmearLine(const QString &lineType)
{
    // Two tests: "ESC" after leading blanks in exact case, or "esc" in any case after trailing
    // blanks; so "  ESC" and "Esc " match but " Esc" does not.
    return trimLeft(lineType) == QLatin1String("ESC") || trimRight(lineType).toLower() == QLatin1String("esc");
}

bool TextResultGrid::isHeading(const QString &kind)
{
    const QString k = trimLeft(kind);
    return k == QLatin1String("Y") || k == QLatin1String("y");
}

int TextResultGrid::lastRow() const { return m_grid->rows() - 1; }

bool TextResultGrid::moveTo(int r, int c)
{
    // Fixed rows and rows past the end are refused without moving, so callers can fall back to
    // another cell.
    if (r < m_grid->fixedRows() || r > lastRow())
        return false;
    m_grid->setCurrentCell(r, c);
    return true;
}

void TextResultGrid::gotFocus()
{
    FlexGrid *g = m_grid;
    // On a fixed row nothing moves and no pending word is written.
    if (g->row() < g->fixedRows())
        return;
    g->setCurrentCell(g->row(), VALUE);
    ProcessValues &p = pv();
    // The word lands only if the picker set WORD_PICKED and the remembered row still exists;
    // clearing both keeps it from being written twice.
    if (p.WORD_PICKED && m_pickRow >= g->fixedRows() && m_pickRow <= lastRow()) {
        g->setTextMatrix(m_pickRow, VALUE, p.WORD_PICK[3]);
        p.WORD_PICKED = false;
        m_pickRow = -1;
    }
}

void TextResultGrid::keyDown(int key, bool *handled)
{
    FlexGrid *g = m_grid;
    const int r = g->row();
    switch (key) {
    case Qt::Key_F10:
        *handled = true;
        if (onPrintKey)
            onPrintKey();
        return;
    case Qt::Key_F9:
        *handled = true;
        if (r < g->fixedRows())
            return;
        g->setCurrentCell(r, DESCRIPTION);
        g->setText(QString());
        g->setCurrentCell(r, VALUE);
        g->setText(QString());
        return;
    case Qt::Key_F6:
        *handled = true;
        if (r >= g->fixedRows() && g->col() >= g->fixedCols())
            g->setText(QString());
        return;
    case Qt::Key_F22:
    case Qt::Key_PageUp:
        // Only one of the two keys acts, chosen by doctorKeyIsPageUp; the other is left unhandled
        // for the grid.
        if ((key == Qt::Key_PageUp) != m_options.doctorKeyIsPageUp)
            return;
        *handled = true;
        g->setCellBackColour(r, g->col(), QColor(Qt::white));
        if (onDoctorBlank)
            onDoctorBlank();
        return;
    default:
        return;
    }
}

void TextResultGrid::enterInGrid()
{
    FlexGrid *g = m_grid;
    const int r = g->row();
    const int c = g->col();
    const int lastCol = g->cols() - g->fixedCols();
    if (m_options.jumpMark) {
        // A "J" line moves two rows, in the same column or, from the last column, to the value
        // column; past the grid it stays on this line's value.
        const int step = isJump(g->textMatrix(r, KIND)) ? 2 : 1;
        if (c < lastCol)
            moveTo(r + step, c);
        else if (!moveTo(r + step, VALUE))
            moveTo(r, VALUE);
        return;
    }
    if (c < lastCol) {
        moveTo(r + 1, c);
        return;
    }
    // Without jump marks, the last column leads to the next line's value only from a heading;
    // otherwise back to this line's value.
    const int target = isHeading(g->textMatrix(r, KIND)) ? r + 1 : r;
    if (!moveTo(target, VALUE))
        moveTo(r, VALUE);
}

void TextResultGrid::smearFill(int r)
{
    FlexGrid *g = m_grid;
    const auto &texts = results::smearFindings();
    // Findings 0 to 3 go to these row offsets; writing stops at the first row past the grid.
    const int offsets[] = {0, 3, 6, 7};
    int last = r;
    for (int i = 0; i < 4; ++i) {
        const int row = r + offsets[i];
        if (row > lastRow())
            break;
        g->setTextMatrix(row, VALUE, texts[size_t(i)]);
        last = row;
    }
    g->setCurrentCell(last, VALUE);
}

void TextResultGrid::keyPress(int code, bool *handled)
{
    FlexGrid *g = m_grid;
    const int r = g->row();
    // Tab (9) and keys on fixed rows stay unhandled for the grid.
    if (r < g->fixedRows() || code == 9)
        return;
    *handled = true;
    if (code == 13) {
        enterInGrid();
        return;
    }
    const int c = g->col();
    if (isHeading(g->textMatrix(r, g->cols() - 1))) {
        moveTo(r + 1, c);
        return;
    }
    const QString lineType = g->textMatrix(r, g->cols() - 3);
    ProcessValues &p = pv();
    if (isSmearLine(lineType) && code == 27) {
        smearFill(r);
        return;
    }
    // Typing directly drops any pending pick, so the next focus gain writes nothing over the typed
    // text.
    if (isSmearLine(lineType) || isFreeText(lineType)) {
        p.WORD_PICKED = false;
        m_pickRow = -1;
        g->setCurrentCell(r, VALUE);
        g->typeIntoCell(code);
        return;
    }
    // The word list reads the line type from slot 4; m_pickRow tells gotFocus where the picked
    // word goes.
    p.WORD_PICK[4] = lineType;
    p.WORD_PICKED = false;
    g->setCurrentCell(r, VALUE);
    g->setCellBackColour(r, VALUE, QColor(Qt::white));
    m_pickRow = r;
    if (openWordList)
        openWordList(QChar(code));
}

void TextResultGrid::editorKeyPress(int code, bool *handled)
{
    if (code != 13)
        return;
    *handled = true;
    FlexGrid *g = m_grid;
    // The editor's text is committed first; Enter then moves down, or from the last column to the
    // same row's range, and a pending word is applied.
    const FlexGrid::Cell cell = g->storeEditorText();
    const int lastCol = g->cols() - g->fixedCols();
    if (cell.col < lastCol)
        moveTo(cell.row + 1, cell.col);
    else
        moveTo(cell.row, RANGE);
    gotFocus();
}

} // namespace textreports
