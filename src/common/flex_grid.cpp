/*
 * Implements a table widget on top of a QTableView. A private model keeps the cell texts either in
 * its own row-major vector or read from a shared source with written overrides on top, plus a
 * sparse hash of per-cell styles keyed by row and column. The grid addresses cells by row and
 * column, draws leading fixed rows and columns in their own colours, keeps the cursor out of them,
 * and raises key, click, focus and cell enter/leave signals for the screen to act on. Once the
 * view scrolls away from its corner, three read-only table views over the same model are laid on
 * the viewport to keep the fixed cells in sight. A single line editor floats over a cell for
 * typing, and batches fold many changes into one repaint.
 */
#include "common/flex_grid.h"

#include "common/ui.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFont>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <vector>

namespace {

// A cell's own look. An invalid colour, false bold or empty alignment means "not set"; tidy
// removes a style once nothing in it is set, so the hash holds only cells that differ from the
// default.
struct CellStyle {
    QColor back;
    QColor fore;
    bool bold = false;
    Qt::Alignment align;
    bool empty() const { return !back.isValid() && !fore.isValid() && !bold && !align; }
};

// Packs the row into the high 32 bits and the column into the low 32, so one 64-bit key names a
// cell: row 3, column 5 gives 0x0000000300000005. The styles, the written texts and the
// accessibility cache all use it, and `>> 32` and `& 0xffffffff` unpack it. The casts through
// quint32 keep a negative column from spilling into the row half.
quint64 styleKey(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }

// Windows' button face, the fixed cells' colour.
const QColor DEFAULT_FIXED_BACK(212, 208, 200);

} // namespace

// Row-major text store with sparse cell styles.
class FlexGridModel : public QAbstractTableModel {
public:
    // Without a source, `cells` always holds nRows * nCols entries; every resize keeps that true
    // before the views are told.
    int nRows = 0;
    int nCols = 0;
    // Copies of the grid's fixed counts, set together in FlexGrid::setFixedRows/setFixedCols;
    // data() uses them to pick the fixed colours.
    int fixedRows = 1;
    int fixedCols = 1;
    // Row-major: cell (r, c) sits at r * nCols + c. Rows can therefore be appended or cut at the
    // end cheaply, while a change of column count rebuilds the whole vector.
    std::vector<QString> cells;
    // Only styled cells have an entry; the keys come from styleKey and move with rows in
    // insertRowAt/removeRowAt.
    QHash<quint64, CellStyle> styles;
    // Per-column default alignment, resized to nCols by setColumnCount; a cell's own alignment
    // wins over it.
    std::vector<Qt::Alignment> colAlign;
    QColor fixedBack = DEFAULT_FIXED_BACK;
    QColor fixedFore = QColor(Qt::black);
    // Nesting depth of FlexGrid::Batch. While it is above zero, changed() only sets batchDirty,
    // and the outermost endBatch reports the whole grid once.
    int batch = 0;
    bool batchDirty = false;
    // With a source, `cells` is empty: texts come from it, written ones from
    // `written`.
    std::shared_ptr<const FlexGridSource> source;
    // Texts set while a source is in use, keyed like styles. They win over the source's text for
    // the same cell.
    QHash<quint64, QString> written;
    int sourceRows = 0;   // the rows whose texts the source gives; the rest are empty

    // Looks first for a written override, then asks the source for rows below sourceRows, and
    // otherwise answers empty. With sourceRows 10 and nRows 12 (two rows added by setRowCount),
    // row 11 reads empty until something is written there.
    QString text(int r, int c) const
    {
        if (!source)
            return at(r, c);
        const auto it = written.constFind(styleKey(r, c));
        return it != written.constEnd() ? it.value() : r < sourceRows ? source->text(r, c) : QString();
    }
    // With a source the text goes into `written`: the source is held const and is never changed
    // through the grid.
    void setText(int r, int c, const QString &t)
    {
        if (source)
            written.insert(styleKey(r, c), t);
        else
            at(r, c) = t;
    }
    // Rows are inserted or removed, never reset, so that the view keeps its
    // column widths and row heights.
    void useSource(std::shared_ptr<const FlexGridSource> s)
    {
        // All the grid's own texts, writes and styles are dropped before the source takes over.
        // The row count then becomes the source's: a grid of 5 rows given a source of 8 inserts
        // rows 5..7. The column count stays as it is.
        const int n = std::max(0, s->rows());
        cells.clear();
        cells.shrink_to_fit();
        written.clear();
        styles.clear();
        // The source's row count was read into n before this move, because `s` is empty
        // afterwards.
        source = std::move(s);
        sourceRows = n;
        if (n > nRows) {
            beginInsertRows({}, nRows, n - 1);
            nRows = n;
            endInsertRows();
        } else if (n < nRows) {
            beginRemoveRows({}, n, nRows - 1);
            nRows = n;
            endRemoveRows();
        }
        // Rows that stayed in place now show the source's texts, so every cell is reported as
        // changed.
        allChanged();
    }
    void sourceChanged(int fromRow)
    {
        // The source changed from fromRow on. Writes in those rows are dropped so the new texts
        // show, the row count follows the source, and only the rows from fromRow down are
        // repainted. For example, fromRow 4, 10 rows before, source now 12: writes in rows 4 and
        // up are erased, rows 10 and 11 are inserted, and rows 4..11 are reported.
        const int n = std::max(0, source->rows());
        for (auto it = written.begin(); it != written.end();) {
            if (int(it.key() >> 32) >= fromRow)
                it = written.erase(it);
            else
                ++it;
        }
        if (n > nRows) {
            beginInsertRows({}, nRows, n - 1);
            nRows = sourceRows = n;
            endInsertRows();
        } else if (n < nRows) {
            beginRemoveRows({}, n, nRows - 1);
            nRows = sourceRows = n;
            // The styles of rows cut off are dropped while the rows are being removed, so a later
            // growth does not bring them back.
            dropStyles([n](int r, int) { return r >= n; });
            endRemoveRows();
        }
        // Set again for the case where the count did not change, so sourceRows afterwards always
        // equals the source's count, even after setRowCount added rows past it.
        sourceRows = n;
        // A negative fromRow is raised to 0 for the report; a fromRow at or past the last row
        // repaints nothing.
        if (fromRow < nRows)
            changed(std::max(0, fromRow), 0, nRows - 1, nCols - 1);
    }
    // The source's texts become the grid's own.
    void ownTexts()
    {
        // Copies every visible text into a fresh row-major vector, taking writes over the source
        // and empty text past sourceRows, then lets the source go. setColumnCount, insertRowAt and
        // removeRowAt call it first, because neither `written` nor the source can be shifted
        // across rows or columns.
        if (!source)
            return;
        std::vector<QString> own(size_t(nRows) * size_t(nCols));
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                own[size_t(r) * size_t(nCols) + size_t(c)] = text(r, c);
        cells.swap(own);
        source.reset();
        written.clear();
    }

    bool valid(int r, int c) const { return r >= 0 && c >= 0 && r < nRows && c < nCols; }
    // Only valid without a source and with r and c in range: the index is not checked.
    QString &at(int r, int c) { return cells[size_t(r) * size_t(nCols) + size_t(c)]; }
    const QString &at(int r, int c) const { return cells[size_t(r) * size_t(nCols) + size_t(c)]; }

    // The model is flat: an index with a parent has no rows or columns.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : nRows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : nCols; }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Cells are never editable through the view; typing goes through the grid's own line
        // editor.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int r = index.row();
        const int c = index.column();
        if (!valid(r, c))
            return {};
        // A cell in a fixed row or column gets fixedBack and fixedFore unless the cell has its own
        // colours.
        const bool fixed = r < fixedRows || c < fixedCols;
        // The display role is answered before the style lookup, so plain text reads cost no hash
        // lookup.
        if (role == Qt::DisplayRole)
            return text(r, c);
        // Every other role, such as tooltip, edit or check state, gets no data.
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole
            && role != Qt::TextAlignmentRole)
            return {};
        const auto it = styles.constFind(styleKey(r, c));
        const CellStyle *s = it == styles.constEnd() ? nullptr : &it.value();
        switch (role) {
        case Qt::BackgroundRole:
            if (s && s->back.isValid())
                return s->back;
            // A scrollable cell with no colour of its own returns an empty QVariant, so the view's
            // palette draws it.
            return fixed ? QVariant(fixedBack) : QVariant();
        case Qt::ForegroundRole:
            // Example for the rule below: back and fore both (200, 0, 0) give qGray 68, below 128,
            // so the text is drawn white.
            if (s && s->fore.isValid()) {
                // Text in its cell's own background colour (a marked value on
                // the current cell) would vanish: it is drawn in black or white.
                if (s->back.isValid() && s->back.rgb() == s->fore.rgb())
                    return QColor(qGray(s->back.rgb()) < 128 ? Qt::white : Qt::black);
                return s->fore;
            }
            return fixed ? QVariant(fixedFore) : QVariant();
        case Qt::FontRole:
            if (s && s->bold) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::TextAlignmentRole: {
            // The order is the cell's own alignment, then the column's, then left and vertically
            // centred.
            if (s && s->align)
                return int(s->align);
            // A column past the end of colAlign counts as having no alignment set.
            const Qt::Alignment a = size_t(c) < colAlign.size() ? colAlign[size_t(c)] : Qt::Alignment();
            return int(a ? a : (Qt::AlignLeft | Qt::AlignVCenter));
        }
        default:
            return {};
        }
    }

    // Reports a rectangle of cells to the views. Inside a batch it only notes that something
    // changed. A grid with no rows or columns reports nothing, since index() would give invalid
    // corners.
    void changed(int r1, int c1, int r2, int c2)
    {
        if (batch > 0) {
            batchDirty = true;
            return;
        }
        if (nRows == 0 || nCols == 0)
            return;
        emit dataChanged(index(r1, c1), index(r2, c2));
    }

    // Not held back by batches; endBatch and useSource use it to report the whole grid at once.
    void allChanged()
    {
        if (nRows > 0 && nCols > 0)
            emit dataChanged(index(0, 0), index(nRows - 1, nCols - 1));
    }

    // Rows change only at the end. Without a source, growing resizes the vector so the new rows
    // read empty, and shrinking cuts the last rows together with their styles.
    void setRowCount(int n)
    {
        n = std::max(0, n);
        if (n == nRows)
            return;
        if (source) {
            // The source keeps giving the texts: rows are added empty and
            // rows taken off are forgotten, no text is copied.
            if (n > nRows) {
                // Rows past sourceRows read empty through text(), so nothing has to be stored for
                // them.
                beginInsertRows({}, nRows, n - 1);
                nRows = n;
                endInsertRows();
            } else {
                beginRemoveRows({}, n, nRows - 1);
                nRows = n;
                // Lowered so that rows added again later read empty, instead of showing the
                // source's texts again.
                sourceRows = std::min(sourceRows, n);
                // Writes below the cut are erased for the same reason: a row added again starts
                // blank.
                for (auto it = written.begin(); it != written.end();) {
                    if (int(it.key() >> 32) >= n)
                        it = written.erase(it);
                    else
                        ++it;
                }
                dropStyles([n](int r, int) { return r >= n; });
                endRemoveRows();
            }
            return;
        }
        if (n > nRows) {
            beginInsertRows({}, nRows, n - 1);
            // The vector is resized before nRows changes and before endInsertRows, so the views
            // never see a count the storage does not back.
            cells.resize(size_t(n) * size_t(nCols));
            nRows = n;
            endInsertRows();
        } else {
            beginRemoveRows({}, n, nRows - 1);
            cells.resize(size_t(n) * size_t(nCols));
            nRows = n;
            dropStyles([n](int r, int) { return r >= n; });
            endRemoveRows();
        }
    }

    // Because storage is row-major, the first min(old, new) texts of each row move into a vector
    // of the new width. Three rows going from 4 to 2 columns keep columns 0 and 1 of each row;
    // going from 2 to 4 adds two empty columns to each row.
    void setColumnCount(int n)
    {
        n = std::max(0, n);
        if (n == nCols)
            return;
        // Any change of column count ends the use of a source: its texts become the grid's own
        // first.
        ownTexts();
        std::vector<QString> next(size_t(nRows) * size_t(n));
        const int keep = std::min(n, nCols);
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < keep; ++c)
                next[size_t(r) * size_t(n) + size_t(c)] = std::move(at(r, c));
        if (n > nCols) {
            beginInsertColumns({}, nCols, n - 1);
            cells.swap(next);
            nCols = n;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, n, nCols - 1);
            cells.swap(next);
            nCols = n;
            dropStyles([n](int, int c) { return c >= n; });
            endRemoveColumns();
        }
        // New columns start with no alignment of their own.
        colAlign.resize(size_t(n));
    }

    // Inserts nCols empty strings at row r's offset and moves the styles of row r and below down
    // by one row, so a style on (2,3) becomes (3,3) when inserting at 2. The range is checked by
    // FlexGrid::insertRow.
    void insertRowAt(int r)
    {
        ownTexts();
        beginInsertRows({}, r, r);
        cells.insert(cells.begin() + std::ptrdiff_t(size_t(r) * size_t(nCols)), size_t(nCols), QString());
        ++nRows;
        shiftStyles(r, +1);
        endInsertRows();
    }

    // Removes row r's texts and styles, then moves the styles below up by one row. The row's own
    // styles are dropped first, so they cannot survive beside the ones moved up into row r.
    void removeRowAt(int r)
    {
        ownTexts();
        beginRemoveRows({}, r, r);
        const auto first = cells.begin() + std::ptrdiff_t(size_t(r) * size_t(nCols));
        cells.erase(first, first + nCols);
        --nRows;
        dropStyles([r](int row, int) { return row == r; });
        shiftStyles(r + 1, -1);
        endRemoveRows();
    }

    // The predicate gets each style's row and column, unpacked from its key; styles for which it
    // answers true are erased.
    template <class Pred> void dropStyles(Pred pred)
    {
        for (auto it = styles.begin(); it != styles.end();) {
            if (pred(int(it.key() >> 32), int(it.key() & 0xffffffffu)))
                it = styles.erase(it);
            else
                ++it;
        }
    }

    // Moves the styles of rows from `from` on by `by` rows.
    void shiftStyles(int from, int by)
    {
        // A new hash is built because a key cannot be changed in place. Styles above `from` keep
        // their keys.
        QHash<quint64, CellStyle> next;
        next.reserve(styles.size());
        for (auto it = styles.cbegin(); it != styles.cend(); ++it) {
            int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xffffffffu);
            if (r >= from)
                r += by;
            next.insert(styleKey(r, c), it.value());
        }
        styles.swap(next);
    }

    // Creates an empty style when none exists (QHash operator[]), which is why every setter calls
    // tidy afterwards.
    CellStyle *styleFor(int r, int c) { return &styles[styleKey(r, c)]; }
    // Unlike styleFor, it never inserts: the getters use it and read null as "nothing set".
    const CellStyle *findStyle(int r, int c) const
    {
        const auto it = styles.constFind(styleKey(r, c));
        return it == styles.constEnd() ? nullptr : &it.value();
    }
    // Removes a style that the last setter left empty, for example bold set to false on a cell
    // with no colours, so the hash stays sparse.
    void tidy(int r, int c)
    {
        const auto it = styles.find(styleKey(r, c));
        if (it != styles.end() && it->empty())
            styles.erase(it);
    }
};


// ---------------------------------------------------------------- accessibility

// Assistive technology sees the grid as a table of the cells in view (the
// fixed rows and the rows shown), never every cell of a year's listing.
namespace {

// One cell's interface. It is backed by no QObject and holds the grid through a QPointer, so it
// reports itself invalid once the grid is gone or the grid has shrunk past its cell.
class FlexGridCellAccessible : public QAccessibleInterface {
public:
    FlexGridCellAccessible(FlexGrid *grid, int r, int c) : m_grid(grid), m_row(r), m_col(c) {}
    bool isValid() const override { return m_grid && m_row < m_grid->rows() && m_col < m_grid->cols(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        // Only the Name carries the cell's text; every other text is empty.
        return t == QAccessible::Name && isValid() ? m_grid->textMatrix(m_row, m_col) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // cellRect is in grid coordinates and is mapped to the screen here; a cell that is not
        // laid out gives an empty rect.
        const QRect r = m_grid->cellRect(m_row, m_col);
        return r.isEmpty() ? QRect() : QRect(m_grid->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override
    {
        if (!m_grid)
            return QAccessible::Cell;
        // The row test comes first, so the corner cells (fixed row and fixed column) count as
        // column headers.
        return m_row < m_grid->fixedRows() ? QAccessible::ColumnHeader
               : m_col < m_grid->fixedCols() ? QAccessible::RowHeader
                                             : QAccessible::Cell;
    }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.readOnly = true;
        if (!m_grid)
            return st;
        // Only scrollable cells can take focus, matching the clamp in clampToScrollable. A cell is
        // focused when it is the current cell and the grid has focus.
        st.focusable = m_row >= m_grid->fixedRows() && m_col >= m_grid->fixedCols();
        st.focused = isValid() && m_grid->hasFocus() && m_grid->row() == m_row && m_grid->col() == m_col;
        return st;
    }
    int row() const { return m_row; }
    int col() const { return m_col; }

private:
    QPointer<FlexGrid> m_grid;
    int m_row, m_col;
};

class FlexGridAccessible : public QAccessibleWidget {
public:
    // The table's children are the cells of the fixed rows and of the rows in view, numbered
    // row-major over those rows only.
    explicit FlexGridAccessible(FlexGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    // Deletes every cell interface registered through this table.
    ~FlexGridAccessible() override { forget(); }

    // For example, with 1 fixed row, rows 10..12 in view and 4 columns, there are 16 children and
    // child 5 is row 10, column 1.
    int childCount() const override { return int(shownRows().size()) * grid()->cols(); }
    QAccessibleInterface *child(int i) const override
    {
        const std::vector<int> rows = shownRows();
        const int cols = grid()->cols();
        if (i < 0 || cols <= 0 || i >= int(rows.size()) * cols)
            return nullptr;
        // The row comes from the list of shown rows and the column from the remainder.
        return cell(rows[size_t(i / cols)], i % cols);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Returns -1 for anything that is not a grid cell, and for a cell whose row has scrolled
        // out of view.
        const auto *c = dynamic_cast<const FlexGridCellAccessible *>(child);
        if (!c)
            return -1;
        const std::vector<int> rows = shownRows();
        const auto it = std::find(rows.begin(), rows.end(), c->row());
        return it == rows.end() ? -1 : int(it - rows.begin()) * grid()->cols() + c->col();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point is mapped into the grid's viewport, and the grid's own cell at that
        // spot is answered.
        const QPoint p = grid()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex idx = grid()->indexAt(p);
        return idx.isValid() ? cell(idx.row(), idx.column()) : nullptr;
    }

private:
    FlexGrid *grid() const { return static_cast<FlexGrid *>(widget()); }
    // Lists the fixed rows first, then the rows from topRow down to the one under the viewport's
    // last pixel line.
    std::vector<int> shownRows() const
    {
        FlexGrid *g = grid();
        std::vector<int> rows;
        const int fixed = std::min(g->fixedRows(), g->rows());
        for (int r = 0; r < fixed; ++r)
            rows.push_back(r);
        if (g->rows() <= fixed)
            return rows;
        // topRow already skips the rows hidden under the fixed ones; the max keeps fixed rows from
        // being listed twice.
        const int top = std::max(fixed, g->topRow());
        // rowAt gives -1 when the rows end above the viewport's bottom, and the last row is used
        // instead.
        int bottom = g->rowAt(g->viewport()->height() - 1);
        if (bottom < 0)
            bottom = g->rows() - 1;
        // Never more than a screenful, whatever the view's size.
        bottom = std::min({bottom, g->rows() - 1, top + 200});
        for (int r = top; r <= bottom; ++r)
            rows.push_back(r);
        return rows;
    }
    // Cell interfaces are cached by styleKey. A cached id whose interface no longer exists is
    // replaced by a new one.
    QAccessibleInterface *cell(int r, int c) const
    {
        const quint64 key = styleKey(r, c);
        if (const auto it = m_cells.constFind(key); it != m_cells.constEnd()) {
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(it.value()))
                return known;
        }
        // Cells scrolled away are let go now and then.
        if (m_cells.size() > 4000)
            forget();
        auto *iface = new FlexGridCellAccessible(grid(), r, c);
        // Registering hands the interface to QAccessible, which answers for it by id; the cache
        // keeps only the id.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(iface));
        return iface;
    }
    void forget() const
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }
    // Mutable so that the const child() and childAt() can fill and clear the cache.
    mutable QHash<quint64, QAccessible::Id> m_cells;
};

// The panes that keep the fixed cells in view are drawing only.
class FlexGridPaneAccessible : public QAccessibleWidget {
public:
    // The panes report no children, so the fixed cells appear only once, among the table's
    // children.
    explicit FlexGridPaneAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Pane) {}
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// The object name is how the factory tells the panes apart from any other QTableView.
const char *const PANE_NAME = "FlexGridFixedPane";

// The factory is called with an object's class name; it answers null for every object that is not
// the grid or one of its panes, so those get the default interfaces.
QAccessibleInterface *flexGridAccessible(const QString &key, QObject *object)
{
    if (key == QLatin1String("FlexGrid"))
        return new FlexGridAccessible(static_cast<FlexGrid *>(object));
    if (key == QLatin1String("QTableView") && object->objectName() == QLatin1String(PANE_NAME))
        return new FlexGridPaneAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- FlexGrid

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), m_model(new FlexGridModel)
{
    // The function-local static runs the lambda once, so the factory is installed once, when the
    // first grid is made.
    static const bool accessible = [] {
        QAccessible::installFactory(flexGridAccessible);
        return true;
    }();
    (void)accessible;
    // Parented to the grid, so the model is destroyed with it.
    m_model->setParent(this);
    setModel(m_model);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Row heights change only through code: the user cannot drag them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(twips(960));
    // The default row height follows the font; changeEvent recomputes it when the font changes,
    // unless a height was set with setDefaultRowHeightTwips.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);   // no rows yet
    // Nothing is selected; only the current index moves, and highlightCurrentCell colours it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);   // a long text is cut at the cell's edge
    setCornerButtonEnabled(false);
    // Vertical scrolling steps by whole rows, so the scroll bar value counts rows, which topRow
    // and setTopRow rely on. Horizontal scrolling goes by pixels, which scrollTo relies on when it
    // pulls a column out from under the fixed columns.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Starts with 2 rows and 2 columns, which also gives the grid a current cell.
    setRows(2);
    setCols(2);

    // The panes over the fixed rows and columns are made when the grid
    // first scrolls away from its top-left corner: until then the grid's own
    // fixed cells are in their place.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        // A column resize on the grid is copied to the three panes. A fixed column changes the
        // panes' width, so they are laid out again.
        if (!m_top)
            return;
        for (QTableView *p : {m_top, m_left, m_corner}) {
            p->setColumnHidden(c, isColumnHidden(c));
            p->setColumnWidth(c, size);
        }
        if (c < m_fixedCols)
            layoutPanes();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int r, int, int size) {
        // While setDefaultRowHeight runs, every row reports a resize; they are skipped here, and
        // syncPaneRows copies them all once afterwards.
        if (!m_top || m_settingDefaultRowHeight)
            return;
        for (QTableView *p : {m_top, m_left, m_corner}) {
            p->setRowHidden(r, isRowHidden(r));
            p->setRowHeight(r, size);
        }
        if (r < m_fixedRows)
            layoutPanes();
    });
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const { return m_model->nRows; }
int FlexGrid::cols() const { return m_model->nCols; }

// The current cell is kept unless it fell off the end. With current (9,2), 1 fixed row and 1 fixed
// column, setRows(5) moves it to (4,2). With no current cell, it goes to the first scrollable
// cell. With no rows, setCurrentCell rejects the -1 row.
void FlexGrid::setRows(int n)
{
    const int oldRow = row();
    const int oldCol = col();
    m_model->setRowCount(n);
    if (!currentIndex().isValid() || oldRow >= rows())
        setCurrentCell(std::min(std::max(oldRow, m_fixedRows), rows() - 1), std::max(oldCol, m_fixedCols));
}

// Works like setRows with the roles of rows and columns swapped; a current column past the new end
// moves to the last column.
void FlexGrid::setCols(int n)
{
    const int oldRow = row();
    const int oldCol = col();
    m_model->setColumnCount(n);
    if (!currentIndex().isValid() || oldCol >= cols())
        setCurrentCell(std::max(oldRow, m_fixedRows), std::min(std::max(oldCol, m_fixedCols), cols() - 1));
}

// Kept in both the grid and the model. Every cell is repainted, since any cell may change between
// fixed and scrollable colours, and the panes are laid out again, which makes them if the grid has
// already scrolled.
void FlexGrid::setFixedRows(int n)
{
    m_fixedRows = m_model->fixedRows = std::max(0, n);
    m_model->allChanged();
    layoutPanes();
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = m_model->fixedCols = std::max(0, n);
    m_model->allChanged();
    layoutPanes();
}

// r may equal rows() to append. A source's texts become the grid's own first.
void FlexGrid::insertRow(int r)
{
    if (r < 0 || r > rows())
        return;
    m_model->insertRowAt(r);
}

void FlexGrid::removeRow(int r)
{
    if (r < 0 || r >= rows())
        return;
    m_model->removeRowAt(r);
}

// Appends through setRowCount, so a source stays in use, and fills the new row from column 0.
void FlexGrid::addRow(const QStringList &texts)
{
    const int r = rows();
    m_model->setRowCount(r + 1);
    setRowTexts(r, texts);
}

// -1 when there is no current cell.
int FlexGrid::row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
int FlexGrid::col() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

// The column is kept, or set to the first scrollable column when there is no current cell.
void FlexGrid::setRow(int r) { setCurrentCell(r, col() < 0 ? m_fixedCols : col()); }
void FlexGrid::setCol(int c) { setCurrentCell(row() < 0 ? m_fixedRows : row(), c); }

// Positions outside the grid are ignored. NoUpdate moves only the current index, never a
// selection, and the move reaches currentChanged, which emits leaveCell and enterCell.
void FlexGrid::setCurrentCell(int r, int c)
{
    if (!m_model->valid(r, c))
        return;
    const QModelIndex idx = m_model->index(r, c);
    if (idx != currentIndex())
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

// With 1 fixed row and scroll value 5, row 5 lies under the fixed row and row 6 is answered; the
// result is clamped to the last row.
int FlexGrid::topRow() const
{
    // The rows at the top of the scrolling area lie under the fixed rows.
    return std::min(rows() - 1, verticalScrollBar()->value() + m_fixedRows);
}

// The inverse of topRow: row 6 with 1 fixed row sets value 5. Rows among the fixed ones give 0.
void FlexGrid::setTopRow(int r)
{
    if (r < 0 || r >= rows())
        return;
    const int value = std::max(0, r - m_fixedRows);
    if (verticalScrollBar()->maximum() < value)
        updateGeometries();   // the scroll range may not know the new rows yet
    verticalScrollBar()->setValue(value);
}

QString FlexGrid::textMatrix(int r, int c) const
{
    return m_model->valid(r, c) ? m_model->text(r, c) : QString();
}

// Out-of-range cells are ignored. Only the one cell is repainted, or the batch is marked.
void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    if (!m_model->valid(r, c))
        return;
    m_model->setText(r, c, text);
    m_model->changed(r, c, r, c);
}

// Texts past the last column are dropped. With 5 columns, firstCol 3 and 4 texts, columns 3 and 4
// are set and last is 4.
void FlexGrid::setRowTexts(int r, const QStringList &texts, int firstCol)
{
    if (r < 0 || r >= rows() || firstCol < 0)
        return;
    const int last = std::min(cols(), firstCol + int(texts.size())) - 1;
    for (int c = firstCol; c <= last; ++c)
        m_model->setText(r, c, texts[c - firstCol]);
    if (last >= firstCol)
        m_model->changed(r, firstCol, r, last);
}

// The same as setRowTexts down one column: texts past the last row are dropped.
void FlexGrid::setColumnTexts(int c, const QStringList &texts, int firstRow)
{
    if (c < 0 || c >= cols() || firstRow < 0)
        return;
    const int last = std::min(rows(), firstRow + int(texts.size())) - 1;
    for (int r = firstRow; r <= last; ++r)
        m_model->setText(r, c, texts[r - firstRow]);
    if (last >= firstRow)
        m_model->changed(firstRow, c, last, c);
}

// Includes the fixed columns, so index 0 is column 0's text.
QStringList FlexGrid::rowTexts(int r) const
{
    QStringList out;
    if (r < 0 || r >= rows())
        return out;
    out.reserve(cols());
    for (int c = 0; c < cols(); ++c)
        out << m_model->text(r, c);
    return out;
}

// The range is clamped to the grid: from -3 to 100 on 10 rows clears rows 0..9. Both texts and
// styles of those rows go.
void FlexGrid::clearRows(int from, int to)
{
    from = std::max(0, from);
    to = std::min(rows() - 1, to);
    if (from > to)
        return;
    for (int r = from; r <= to; ++r)
        for (int c = 0; c < cols(); ++c)
            m_model->setText(r, c, QString());
    m_model->dropStyles([from, to](int r, int) { return r >= from && r <= to; });
    m_model->changed(from, 0, to, cols() - 1);
}

// Row and column counts are kept. With a source, the source is let go and an own vector of empty
// texts takes its place.
void FlexGrid::clearAll()
{
    if (m_model->source) {
        m_model->source.reset();
        m_model->written.clear();
        m_model->cells.assign(size_t(rows()) * size_t(cols()), QString());
    }
    for (QString &s : m_model->cells)
        s.clear();
    // Every style goes, including those of fixed cells; the column alignments stay.
    m_model->styles.clear();
    m_model->changed(0, 0, rows() - 1, cols() - 1);
}

// A null source clears the grid instead. The current cell is kept as setRows keeps it, and the
// row-number column is widened to the new last row.
void FlexGrid::setSource(std::shared_ptr<const FlexGridSource> source)
{
    if (!source) {
        clearAll();
        return;
    }
    const int oldRow = row();
    const int oldCol = col();
    m_model->useSource(std::move(source));
    if (!currentIndex().isValid() || oldRow >= rows())
        setCurrentCell(std::min(std::max(oldRow, m_fixedRows), rows() - 1), std::max(oldCol, m_fixedCols));
    fitRowNumbers();
}

// Ignored when the grid has no source. The current cell is kept as in setRows.
void FlexGrid::sourceChanged(int fromRow)
{
    if (!m_model->source)
        return;
    const int oldRow = row();
    const int oldCol = col();
    // The row count is saved so that the row-number column and layout are redone only when it
    // changed.
    const int oldRows = rows();
    m_model->sourceChanged(fromRow);
    if (!currentIndex().isValid() || oldRow >= rows())
        setCurrentCell(std::min(std::max(oldRow, m_fixedRows), rows() - 1), std::max(oldCol, m_fixedCols));
    // Laid out at once, not at the next turn of the event loop: the changed
    // rows are painted with the next paint.
    if (rows() != oldRows) {
        fitRowNumbers();
        executeDelayedItemsLayout();
    }
}

// An invalid colour means no colour of the cell's own; the fixed colours are not reported here.
QColor FlexGrid::cellBackColour(int r, int c) const
{
    const CellStyle *s = m_model->findStyle(r, c);
    return s ? s->back : QColor();
}

// Passing an invalid colour clears the cell's own colour; tidy then drops the style if nothing
// else is set.
void FlexGrid::setCellBackColour(int r, int c, const QColor &colour)
{
    if (!m_model->valid(r, c))
        return;
    m_model->styleFor(r, c)->back = colour;
    m_model->tidy(r, c);
    m_model->changed(r, c, r, c);
}

QColor FlexGrid::cellForeColour(int r, int c) const
{
    const CellStyle *s = m_model->findStyle(r, c);
    return s ? s->fore : QColor();
}

void FlexGrid::setCellForeColour(int r, int c, const QColor &colour)
{
    if (!m_model->valid(r, c))
        return;
    m_model->styleFor(r, c)->fore = colour;
    m_model->tidy(r, c);
    m_model->changed(r, c, r, c);
}

bool FlexGrid::cellBold(int r, int c) const
{
    const CellStyle *s = m_model->findStyle(r, c);
    return s && s->bold;
}

void FlexGrid::setCellBold(int r, int c, bool bold)
{
    if (!m_model->valid(r, c))
        return;
    m_model->styleFor(r, c)->bold = bold;
    m_model->tidy(r, c);
    m_model->changed(r, c, r, c);
}

// An empty alignment clears the cell's own, so the column's or the default applies again.
void FlexGrid::setCellAlignment(int r, int c, Qt::Alignment a)
{
    if (!m_model->valid(r, c))
        return;
    m_model->styleFor(r, c)->align = a;
    m_model->tidy(r, c);
    m_model->changed(r, c, r, c);
}

// Only the scrollable columns are coloured. The batch turns the per-cell reports into one repaint
// of the grid.
void FlexGrid::setRowBackColour(int r, const QColor &colour)
{
    Batch b(this);
    for (int c = m_fixedCols; c < cols(); ++c)
        setCellBackColour(r, c, colour);
}

void FlexGrid::setRowForeColour(int r, const QColor &colour)
{
    Batch b(this);
    for (int c = m_fixedCols; c < cols(); ++c)
        setCellForeColour(r, c, colour);
}

void FlexGrid::setRowBold(int r, bool bold)
{
    Batch b(this);
    for (int c = m_fixedCols; c < cols(); ++c)
        setCellBold(r, c, bold);
}

// The column's default applies to every cell without an alignment of its own; an empty value falls
// back to left and vertically centred.
void FlexGrid::setColAlignment(int c, Qt::Alignment a)
{
    if (c < 0 || c >= cols())
        return;
    m_model->colAlign[size_t(c)] = a;
    m_model->changed(0, c, rows() - 1, c);
}

// The whole grid is repainted, since any cell may be a fixed one.
void FlexGrid::setFixedBackColour(const QColor &colour)
{
    m_model->fixedBack = colour;
    m_model->changed(0, 0, rows() - 1, cols() - 1);
}

void FlexGrid::setFixedForeColour(const QColor &colour)
{
    m_model->fixedFore = colour;
    m_model->changed(0, 0, rows() - 1, cols() - 1);
}

// A hidden or out-of-range column reads 0. The result is the pixel width times 15: 64 px gives
// 960.
int FlexGrid::colWidthTwips(int c) const
{
    if (c < 0 || c >= cols() || isColumnHidden(c))
        return 0;
    return columnWidth(c) * 15;
}

// A width of 0 or less hides the column rather than sizing it; a later positive width shows it
// again.
void FlexGrid::setColWidthTwips(int c, int twipsWidth)
{
    if (c < 0 || c >= cols())
        return;
    if (twipsWidth <= 0) {
        setColumnHidden(c, true);
        return;
    }
    setColumnHidden(c, false);
    setColumnWidth(c, twips(twipsWidth));
}

// Column 0 holds the row numbers. It is widened only when there is a fixed column, at least one
// scrollable row, and column 0 is shown.
void FlexGrid::fitRowNumbers()
{
    // The numbers grow downwards: the last row's is the widest.
    if (m_fixedCols > 0 && rows() > m_fixedRows && !isColumnHidden(0))
        widenToText(rows() - 1, 0);
}

// Hidden rows read 0; otherwise the pixel height times 15.
int FlexGrid::rowHeightTwips(int r) const
{
    if (r < 0 || r >= rows() || isRowHidden(r))
        return 0;
    return rowHeight(r) * 15;
}

// A height of 0 or less hides the row; a later positive height shows it again.
void FlexGrid::setRowHeightTwips(int r, int twipsHeight)
{
    if (r < 0 || r >= rows())
        return;
    if (twipsHeight <= 0) {
        setRowHidden(r, true);
        return;
    }
    setRowHidden(r, false);
    setRowHeight(r, twips(twipsHeight));
}

// The flag keeps this height through later font changes. At least 1 px.
void FlexGrid::setDefaultRowHeightTwips(int twipsHeight)
{
    m_ownRowHeight = true;
    setDefaultRowHeight(std::max(1, twips(twipsHeight)));
}

// Every row takes the new height; the flag keeps the resize handler from copying the rows to the
// panes one by one.
void FlexGrid::setDefaultRowHeight(int px)
{
    // Every row takes the new height: the panes follow once, not row by row.
    m_settingDefaultRowHeight = true;
    verticalHeader()->setDefaultSectionSize(px);
    m_settingDefaultRowHeight = false;
    syncPaneRows();
    layoutPanes();
}

// Copies the default height, hidden rows and row heights to each pane. Rows that already match are
// left alone.
void FlexGrid::syncPaneRows()
{
    if (!m_top)
        return;
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (QTableView *p : {m_top, m_left, m_corner}) {
        if (p->verticalHeader()->defaultSectionSize() != defaultHeight)
            p->verticalHeader()->setDefaultSectionSize(defaultHeight);
        for (int r = 0; r < rows(); ++r) {
            const bool hidden = isRowHidden(r);
            if (p->isRowHidden(r) != hidden)
                p->setRowHidden(r, hidden);
            if (!hidden && p->rowHeight(r) != rowHeight(r))
                p->setRowHeight(r, rowHeight(r));
        }
    }
}

// visualRect is relative to the viewport; adding the viewport's position gives grid-widget
// coordinates. A cell with no visual rect gives an empty one.
QRect FlexGrid::cellRect(int r, int c) const
{
    if (!m_model->valid(r, c))
        return {};
    const QRect v = visualRect(m_model->index(r, c));
    if (!v.isValid())
        return {};
    return v.translated(viewport()->pos());
}

// ---------------------------------------------------------------- editor

QLineEdit *FlexGrid::editor()
{
    // Made on first use as a child of the viewport, so its geometry is the cell's visual rect. The
    // event filter gives the grid its keys and its focus loss.
    if (!m_editor) {
        m_editor = new QLineEdit(viewport());
        m_editor->setFrame(false);
        m_editor->hide();
        m_editor->installEventFilter(this);
    }
    return m_editor;
}

void FlexGrid::openEditor(const QString &text)
{
    QLineEdit *ed = editor();
    // The cell is remembered here, so a later move of the current cell does not change where
    // storeEditorText writes.
    m_editRow = row();
    m_editCol = col();
    ed->setFont(font());
    ed->setText(text);
    placeEditor();
    ed->show();
    ed->raise();
    // The text cursor goes to the end of the text.
    ed->setCursorPosition(int(text.size()));
    ed->setFocus(Qt::OtherFocusReason);
}

// Empty once closed, since closeEditor clears the editor.
QString FlexGrid::editorText() const { return m_editor ? m_editor->text() : QString(); }

bool FlexGrid::editorOpen() const { return m_editor && !m_editor->isHidden(); }
// -1 while no editor is open.
int FlexGrid::editorRow() const { return editorOpen() ? m_editRow : -1; }
int FlexGrid::editorCol() const { return editorOpen() ? m_editCol : -1; }

void FlexGrid::closeEditor(bool focusGrid)
{
    // The grid takes the focus before the editor hides, so that the focus
    // does not wander to the next control of the screen.
    if (focusGrid)
        setFocus(Qt::OtherFocusReason);
    if (m_editor) {
        m_editor->hide();
        m_editor->clear();
    }
    // Reset so that editorRow and editorCol cannot name a cell after closing.
    m_editRow = m_editCol = -1;
}

bool FlexGrid::editorKeptFocus() const { return editorOpen() && m_editor->hasFocus(); }

// Called again on scrolling and geometry updates so the editor stays over its cell; without a
// visual rect it stays where it was.
void FlexGrid::placeEditor()
{
    if (!m_editor)
        return;
    if (!m_model->valid(m_editRow, m_editCol))
        return;
    const QRect rect = visualRect(m_model->index(m_editRow, m_editCol));
    if (rect.isValid())
        m_editor->setGeometry(rect);
}

// ---------------------------------------------------------------- editing helpers

void FlexGrid::typeIntoCell(int code)
{
    // Only scrollable cells can be typed into. Code 8 removes the last character of the text, code
    // 32 and above is appended, and any other code opens the editor on the text as it is. A cell
    // reading "12" and code '3' opens the editor with "123".
    if (row() < m_fixedRows || col() < m_fixedCols)
        return;
    QString t = text();
    if (code == 8)
        t.chop(1);
    else if (code >= 32)
        t += QChar(code);
    openEditor(t);
}

FlexGrid::Cell FlexGrid::storeEditorText()
{
    // Stores into the editor's cell while it is open, otherwise into the current cell, then closes
    // the editor.
    const Cell cell{editorRow() >= 0 ? editorRow() : row(), editorCol() >= 0 ? editorCol() : col()};
    setTextMatrix(cell.row, cell.col, editorText());
    closeEditor();
    return cell;
}

void FlexGrid::highlightCurrentCell(const QColor &on, const QColor &off)
{
    // Each call adds another pair of connections. Only scrollable cells are coloured: `on` on
    // entering a cell and `off` on leaving it.
    connect(this, &FlexGrid::enterCell, this, [this, on](int r, int c) {
        if (r >= m_fixedRows && c >= m_fixedCols)
            setCellBackColour(r, c, on);
    });
    connect(this, &FlexGrid::leaveCell, this, [this, off](int r, int c) {
        if (r >= m_fixedRows && c >= m_fixedCols)
            setCellBackColour(r, c, off);
    });
}

// Without a custom move, columns firstCol..lastCol are copied: firstCol 2 and lastCol 4 take
// mid(2, 3) of the source row.
void FlexGrid::moveLineTexts(int from, int to, int firstCol, int lastCol, const LineMove &move)
{
    if (move)
        move(from, to);
    else
        setRowTexts(to, rowTexts(from).mid(firstCol, lastCol - firstCol + 1), firstCol);
}

// The row count stays the same. Row r is cleared, each line below moves up one row, and the last
// row is emptied. With rows 1..5 and r = 2: 3 goes to 2, 4 to 3, 5 to 4, and row 5 is emptied.
// Fixed rows and rows past the end are refused.
bool FlexGrid::removeLineShiftUp(int r, int firstCol, int lastCol, const LineMove &move)
{
    const int last = rows() - 1;
    if (r < m_fixedRows || r > last)
        return false;
    const auto moveLine = [&](int from, int to) { moveLineTexts(from, to, firstCol, lastCol, move); };
    Batch batch(this);
    const QStringList empty(lastCol - firstCol + 1, QString());
    // When r is not the last row, this clearing is overwritten by the line moved up from r + 1.
    setRowTexts(r, empty, firstCol);
    for (int j = r + 1; j <= last; ++j)
        moveLine(j, j - 1);
    if (r < last)
        setRowTexts(last, empty, firstCol);
    return true;
}

bool FlexGrid::insertLineShiftDown(int r, int firstCol, int lastCol, const LineMove &move, bool blankIsEmpty)
{
    const int last = rows() - 1;
    if (r < m_fixedRows || r > last)
        return false;
    const auto moveLine = [&](int from, int to) { moveLineTexts(from, to, firstCol, lastCol, move); };
    Batch batch(this);
    bool lastFilled = false;
    // Looks for any text in the last row's columns; with blankIsEmpty, spaces alone count as
    // empty.
    for (int c = firstCol; c <= lastCol && !lastFilled; ++c) {
        const QString t = textMatrix(last, c);
        lastFilled = !(blankIsEmpty ? t.trimmed() : t).isEmpty();
    }
    // A filled last row grows the grid instead of being lost. With rows up to 5 filled and r = 2,
    // row 6 is added with " 6" in column 0 and row 5 moves into it.
    if (lastFilled && r < last) {
        setRows(last + 2);
        setTextMatrix(last + 1, 0, " " + QString::number(last + 1));
        moveLine(last, last + 1);
    }
    // Moves from the bottom up, so each line is copied before it is overwritten; then row r is
    // cleared for the new line.
    for (int i = last - 1; i >= r; --i)
        moveLine(i, i + 1);
    setRowTexts(r, QStringList(lastCol - firstCol + 1, QString()), firstCol);
    return true;
}

// ---------------------------------------------------------------- batches

FlexGrid::Batch::Batch(FlexGrid *grid) : m_grid(grid) { m_grid->beginBatch(); }
// The batch ends when the guard goes out of scope, on every return path.
FlexGrid::Batch::~Batch() { m_grid->endBatch(); }

void FlexGrid::beginBatch() { ++m_model->batch; }

void FlexGrid::endBatch()
{
    // Only the outermost end of nested batches reports, and then as one change of the whole grid
    // if anything changed inside.
    if (--m_model->batch > 0)
        return;
    if (m_model->batchDirty) {
        m_model->batchDirty = false;
        m_model->allChanged();
    }
}

// ---------------------------------------------------------------- events

namespace {

// Character code of a key as the original keyboard events gave it, 0 for a
// key that produces none.
int characterCode(const QKeyEvent *e)
{
    // Enter gives 13, Backspace 8, Escape 27 and Tab 9. Keys held with Ctrl, Alt or Meta give 0,
    // as does Delete (127). Otherwise the first character's code is used: Shift+a gives 65.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    default:
        break;
    }
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString t = e->text();
    if (t.isEmpty() || t[0].unicode() == 127)
        return 0;
    return t[0].unicode();
}

// Relies on Qt's F1 to F35 key codes being consecutive.
bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }

} // namespace

void FlexGrid::keyPressEvent(QKeyEvent *e)
{
    // Keys the editor left alone bubble up here; they are not the grid's.
    if (m_editor && m_editor->hasFocus()) {
        // Ignoring the event lets it go on to the grid's parent.
        e->ignore();
        return;
    }
    bool handled = false;
    // The screen sees the raw key first. Only when it leaves the key unhandled is the character
    // code offered through keyPress, and only for keys that have one.
    emit keyDown(e->key(), e->modifiers(), &handled);
    if (!handled) {
        const int code = characterCode(e);
        if (code)
            emit keyPress(code, &handled);
    }
    if (handled) {
        e->accept();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Only movement keys reach the table view, whose moves pass through moveCursor and so stay
        // out of the fixed cells.
        QTableView::keyPressEvent(e);
        return;
    default:
        // Every other key is ignored, so it goes on to the parent widgets.
        e->ignore();
    }
}

bool FlexGrid::eventFilter(QObject *obj, QEvent *e)
{
    // Only the panes' viewports are examined here; the panes share the grid's model, so their
    // indexes name the same rows and columns.
    for (QTableView *p : {m_top, m_left, m_corner}) {
        if (!p || obj != p->viewport())
            continue;
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex idx = p->indexAt(static_cast<QMouseEvent *>(e)->position().toPoint());
            // A click on a pane takes the focus to the grid, which can close an editor or keep it
            // open through editorLeft.
            setFocus(Qt::MouseFocusReason);
            if (editorKeptFocus())
                return true;
            if (idx.isValid()) {
                if (e->type() == QEvent::MouseButtonPress)
                    emit cellClicked(idx.row(), idx.column());
                else
                    emit cellDoubleClicked(idx.row(), idx.column());
            }
            // Pane clicks are always consumed, so a pane never moves its own current index.
            return true;
        }
        if (e->type() == QEvent::Wheel) {
            // The wheel over a pane scrolls the grid, and the panes then follow its scroll bars.
            QCoreApplication::sendEvent(viewport(), e);
            return true;
        }
        return false;
    }
    // The screen sees editor keys the same way as grid keys: editorKeyDown first, then
    // editorKeyPress with a character code.
    if (obj == m_editor && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        bool handled = false;
        emit editorKeyDown(k->key(), k->modifiers(), &handled);
        if (!handled) {
            const int code = characterCode(k);
            if (code)
                emit editorKeyPress(code, &handled);
        }
        // Function keys the screen did not take do nothing in the editor.
        return handled || isFunctionKey(k->key());
    }
    // Only focus taken by Tab, Backtab, a click or a shortcut asks the screen; other losses, such
    // as the window going to the back, leave the editor open as it is.
    if (obj == m_editor && e->type() == QEvent::FocusOut && editorOpen()) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason
            || why == Qt::ShortcutFocusReason) {
            bool keepOpen = false;
            emit editorLeft(&keepOpen);
            if (keepOpen && editorOpen()) {
                // The focus comes back before it reached the other control.
                m_editor->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }
    return QTableView::eventFilter(obj, e);
}

void FlexGrid::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    // A grid given focus without a current cell starts at the first scrollable cell.
    if (!currentIndex().isValid())
        setCurrentCell(m_fixedRows, m_fixedCols);
    emit gotFocus();
}

void FlexGrid::focusOutEvent(QFocusEvent *e)
{
    QTableView::focusOutEvent(e);
    emit lostFocus();
}

void FlexGrid::mousePressEvent(QMouseEvent *e)
{
    // A click takes the focus from an open editor, which keeps its cell.
    setFocus(Qt::MouseFocusReason);
    // editorLeft answered keepOpen while the focus moved, so the click is swallowed and the editor
    // stays on its cell.
    if (editorKeptFocus()) {
        e->accept();
        return;
    }
    const QModelIndex idx = indexAt(e->position().toPoint());
    // A click on a fixed cell does not move the current cell, but it is still reported through
    // cellClicked.
    if (idx.isValid() && (idx.row() < m_fixedRows || idx.column() < m_fixedCols)) {
        e->accept();
    } else {
        QTableView::mousePressEvent(e);
    }
    if (idx.isValid())
        emit cellClicked(idx.row(), idx.column());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    if (idx.isValid())
        emit cellDoubleClicked(idx.row(), idx.column());
    // Always accepted and never passed to the table view, so a double click only raises the
    // signal.
    e->accept();
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // leaveCell comes before enterCell, so highlightCurrentCell clears the old cell before marking
    // the new one.
    if (previous.isValid())
        emit leaveCell(previous.row(), previous.column());
    if (current.isValid())
        emit enterCell(current.row(), current.column());
}

QModelIndex FlexGrid::clampToScrollable(QModelIndex index) const
{
    if (!index.isValid())
        return index;
    // For example, with 1 fixed row, Up from row 1 gives row 0, which is raised back to 1. The min
    // keeps the index valid in a grid that has only fixed rows.
    int r = std::max(index.row(), std::min(m_fixedRows, rows() - 1));
    int c = std::max(index.column(), std::min(m_fixedCols, cols() - 1));
    return m_model->index(r, c);
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers mods)
{
    return clampToScrollable(QTableView::moveCursor(action, mods));
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The first scroll away from the corner makes the panes.
    if (!m_top)
        layoutPanes();   // makes the panes once the grid scrolled away
    if (editorOpen())
        placeEditor();
}

void FlexGrid::updateGeometries()
{
    // Every relayout of the view also lays out the panes and moves the editor with its cell.
    QTableView::updateGeometries();
    layoutPanes();
    if (editorOpen())
        placeEditor();
}

void FlexGrid::changeEvent(QEvent *e)
{
    QTableView::changeEvent(e);
    // The panes take the grid's font, and the default row height follows it unless the grid was
    // given its own.
    if (e->type() == QEvent::FontChange) {
        for (QTableView *p : {m_top, m_left, m_corner})
            if (p)
                p->setFont(font());
        if (!m_ownRowHeight)
            setDefaultRowHeight(fontMetrics().height() + 6);
        else
            layoutPanes();
    }
}

void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The table view knows nothing of the panes over the fixed cells, so the scroll is corrected
    // afterwards.
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A scrolling cell must not end under the fixed rows or columns.
    const QRect r = visualRect(index);
    // Row 7 with 1 fixed row sets value 6, which places row 7 just under the fixed row.
    if (index.row() >= m_fixedRows && r.top() < fixedHeight())
        verticalScrollBar()->setValue(std::max(0, index.row() - m_fixedRows));
    // The shortfall is scrolled back in pixels: a fixed width of 80 and a cell left edge at 30
    // move the bar back by 50.
    if (index.column() >= m_fixedCols && r.left() < fixedWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (fixedWidth() - r.left()));
}

QTableView *FlexGrid::makePane()
{
    // Each pane views the grid's own model, so it shows the same texts and styles. It takes no
    // focus and has no scroll bars of its own; followScroll sets its position.
    auto *p = new QTableView(this);
    p->setObjectName(QLatin1String(PANE_NAME));
    p->setModel(m_model);
    p->setFocusPolicy(Qt::NoFocus);
    p->horizontalHeader()->hide();
    p->verticalHeader()->hide();
    p->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    p->verticalHeader()->setMinimumSectionSize(1);
    p->horizontalHeader()->setMinimumSectionSize(0);
    p->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    p->setFrameShape(QFrame::NoFrame);
    p->setSelectionMode(QAbstractItemView::NoSelection);
    p->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p->setWordWrap(false);
    p->setTextElideMode(Qt::ElideNone);
    p->setFont(font());
    // Clicks and the wheel on the pane reach the grid through eventFilter.
    p->viewport()->installEventFilter(this);
    // Hidden until layoutPanes sizes it and shows it.
    p->hide();
    return p;
}

// Sums the shown fixed rows' heights; hidden rows add nothing.
int FlexGrid::fixedHeight() const
{
    int h = 0;
    for (int r = 0; r < std::min(m_fixedRows, rows()); ++r)
        if (!isRowHidden(r))
            h += rowHeight(r);
    return h;
}

int FlexGrid::fixedWidth() const
{
    int w = 0;
    for (int c = 0; c < std::min(m_fixedCols, cols()); ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

// The top pane follows horizontal scrolling, the left pane follows vertical scrolling, and the
// corner never scrolls. The left pane steps by rows like the grid, so their rows line up.
void FlexGrid::makePanes()
{
    m_top = makePane();
    m_left = makePane();
    m_corner = makePane();
    m_left->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { followScroll(); });
    syncPaneRows();
}

void FlexGrid::followScroll()
{
    if (!m_top)
        return;
    // A pane learns of rows or columns added to the grid only when its own
    // layout runs: its scroll range is brought up to date first, so that it
    // is not held at the grid's former end.
    auto follow = [](QTableView *pane, QScrollBar *own, int value) {
        // The pane's bar of the same orientation as the grid's bar is moved.
        QScrollBar *bar = own->orientation() == Qt::Vertical ? pane->verticalScrollBar() : pane->horizontalScrollBar();
        if (bar->maximum() < value)
            QMetaObject::invokeMethod(pane, "updateGeometries", Qt::DirectConnection);
        // If the pane's range is still short, it takes the grid's maximum, so the value below is
        // not cut off.
        if (bar->maximum() < value)
            bar->setMaximum(own->maximum());
        bar->setValue(value);
    };
    follow(m_top, horizontalScrollBar(), horizontalScrollBar()->value());
    follow(m_left, verticalScrollBar(), verticalScrollBar()->value());
}

void FlexGrid::layoutPanes()
{
    // Until the grid has scrolled away from its corner with some fixed rows or columns, there are
    // no panes: the grid's own fixed cells are still in place.
    if (!m_top) {
        const bool scrolled = (m_fixedRows > 0 && verticalScrollBar()->value() > 0)
                              || (m_fixedCols > 0 && horizontalScrollBar()->value() > 0);
        if (!scrolled)
            return;
        makePanes();
    }
    const QRect vp = viewport()->geometry();
    // Both sizes are clipped to the viewport. With fixed rows of 20 + 20 px in a 300×200 viewport,
    // the top pane is 300×40.
    const int h = std::min(fixedHeight(), vp.height());
    const int w = std::min(fixedWidth(), vp.width());
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    // Each pane takes the grid's default row height and its column widths and hidden columns.
    for (QTableView *p : {m_top, m_left, m_corner}) {
        if (p->verticalHeader()->defaultSectionSize() != defaultHeight)
            p->verticalHeader()->setDefaultSectionSize(defaultHeight);
        for (int c = 0; c < cols(); ++c) {
            p->setColumnHidden(c, isColumnHidden(c));
            if (p->columnWidth(c) != columnWidth(c))
                p->setColumnWidth(c, columnWidth(c));
        }
    }
    m_top->setVisible(h > 0);
    m_left->setVisible(w > 0);
    // The corner is shown only when there are both fixed rows and fixed columns to cover.
    m_corner->setVisible(h > 0 && w > 0);
    m_top->setGeometry(vp.x(), vp.y(), vp.width(), h);
    m_left->setGeometry(vp.x(), vp.y(), w, vp.height());
    m_corner->setGeometry(vp.x(), vp.y(), w, h);
    // Runs after the new geometry, so the panes' scroll ranges match before they follow.
    followScroll();
    // The corner is raised over the top and left panes, which overlap there and would otherwise
    // show scrolled cells.
    m_corner->raise();
}
