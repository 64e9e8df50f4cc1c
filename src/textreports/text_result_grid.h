#pragma once
// The result grid of the text-report screens: seven columns (line number,
// description, value, range, line type, unit, kind mark), text only. Typing
// on a line edits its value in the floating editor, or opens the word list
// the line type names; Esc on a smear line ("ESC") writes the four standard
// smear findings; a line marked "Y" is skipped by typing. F6 empties a cell,
// F9 a line's description and value, F10 goes to printing.
//
// A word picked in the word list is written once, into the line it was
// picked for, when the grid gets the focus back.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FlexGrid;

namespace textreports {

struct TextGridOptions {
    // Enter passes over the next line when the line's kind reads "J", and
    // Enter in the last column goes to the next line (the blood report).
    // Otherwise Enter in the last column stays on the line unless it is a
    // heading ("Y").
    bool jumpMark = false;
    // PageUp blanks the doctor (the blood report); otherwise key F22 does.
    bool doctorKeyIsPageUp = false;
};

class TextResultGrid : public QObject {
    Q_OBJECT
public:
    // Columns of the grid.
    static constexpr int DESCRIPTION = 1, VALUE = 2, RANGE = 3, LINE_TYPE = 4, UNIT = 5, KIND = 6;

    TextResultGrid(FlexGrid *grid, const TextGridOptions &options, QObject *parent = nullptr);

    // F10.
    std::function<void()> onPrintKey;
    // The doctor key: the screen empties its doctor and focuses its doctor box.
    std::function<void()> onDoctorBlank;
    // Shows the word-list picker for WORD_PICK slot 4 with the typed character.
    std::function<void(QChar typed)> openWordList;

    // The line the last word list was opened for (-1: none pending).
    int pickRow() const { return m_pickRow; }

    // Line-type tests on a column-4 text.
    static bool isSmearLine(const QString &lineType);
    static bool isFreeText(const QString &lineType) { return lineType == QLatin1String(" "); }
    static bool isHeading(const QString &kind);   // "Y"/"y" after leading blanks

    // The four standard findings into rows r, r + 3, r + 6, r + 7 (column 2),
    // none past the last row; the current cell ends on the last row written.
    void smearFill(int r);

private:
    void keyDown(int key, bool *handled);
    void keyPress(int code, bool *handled);
    void editorKeyPress(int code, bool *handled);
    void gotFocus();
    void enterInGrid();
    bool moveTo(int r, int c);   // false when the row is past the grid
    int lastRow() const;

    QPointer<FlexGrid> m_grid;
    TextGridOptions m_options;
    int m_pickRow = -1;
};

} // namespace textreports
