#include "settings/list_grid.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/text.h"
#include "common/ui.h"
#include "data/list_ids.h"

#include <algorithm>

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QTime>

ListScreenExits &listScreenExits()
{
    static ListScreenExits exits;
    return exits;
}

ListMerge mergeListRows(const std::vector<ListRow> &base, const std::vector<ListRow> &grid,
                        const std::vector<ListRow> &current, const std::function<QString(const QVariantList &)> &nameOf,
                        const std::vector<qint64> &baseIds, const std::vector<qint64> &currentIds)
{
    ListMerge m;
    m.replacedBy.assign(current.size(), -1);
    std::vector<bool> taken(current.size(), false);
    struct Conflict {
        int row, now;
        bool added;
        bool gone = false;
        int renamedFrom = -1;
    };
    std::vector<Conflict> conflicts;
    // Takes the first row of the table now that nothing took yet and `fits`.
    const auto takeWhere = [&](const auto &fits) {
        for (size_t j = 0; j < current.size(); ++j)
            if (!taken[j] && fits(j)) {
                taken[j] = true;
                return int(j);
            }
        return -1;
    };
    // Takes a row of the table now equal to `row`.
    const auto take = [&](const ListRow &row) {
        return row ? takeWhere([&](size_t j) { return current[j] == row; }) : -1;
    };
    const bool byId = !baseIds.empty() && baseIds.size() == base.size() && currentIds.size() == current.size();
    // Takes the row of the table now that base row i was read from: the row
    // of its id, whatever another counter made of it; without ids, one still
    // equal to it.
    // The base row each row of the table now was found as (-1: none).
    std::vector<int> readAs(current.size(), -1);
    const auto takeBase = [&](size_t i) {
        const int j = byId ? takeWhere([&](size_t j) { return currentIds[j] == baseIds[i]; }) : take(base[i]);
        if (j >= 0)
            readAs[size_t(j)] = int(i);
        return j;
    };
    const auto gridRow = [&](size_t i) { return i < grid.size() ? grid[i] : ListRow(); };
    const size_t rows = std::max(base.size(), grid.size());
    const auto isNew = [&](size_t i) { return i >= base.size() || !base[i]; };

    // The operator's changes, over the rows they were made on.
    std::vector<size_t> lost;
    for (size_t i = 0; i < base.size(); ++i) {
        if (isNew(i) || gridRow(i) == base[i])
            continue;
        const int j = takeBase(i);
        if (j < 0)
            lost.push_back(i);
        else if (current[size_t(j)] == base[i])
            m.replacedBy[size_t(j)] = int(i);
        else if (current[size_t(j)] != gridRow(i))
            // Changed (renamed, too) or deleted here and changed there.
            conflicts.push_back({int(i), j, false});
    }
    // The rows left as they were loaded keep what the table holds now.
    for (size_t i = 0; i < base.size(); ++i)
        if (!isNew(i) && gridRow(i) == base[i])
            takeBase(i);
    // A changed row another counter changed or deleted meanwhile: a conflict,
    // unless the table holds the operator's version already.
    std::vector<size_t> lostEmptied;
    for (size_t i : lost) {
        if (!gridRow(i))
            lostEmptied.push_back(i);
        else if (take(gridRow(i)) < 0)
            conflicts.push_back({int(i), -1, false, byId});
    }
    // New rows, unless others added the very same meanwhile.
    std::vector<size_t> fresh;
    for (size_t i = 0; i < rows; ++i)
        if (isNew(i) && gridRow(i) && take(gridRow(i)) < 0)
            fresh.push_back(i);
    // Readers find a row by its name: a new row under a name others added
    // meanwhile (one not in the list as read) is the operator's version of
    // their row, not a second row of that name.
    QSet<QString> readNames;
    if (nameOf)
        for (const ListRow &r : base)
            if (r)
                readNames.insert(listNameKey(nameOf(*r)));
    const auto under = [&](const QString &name) {
        return [&, name](size_t j) { return current[j] && listNameKey(nameOf(*current[j])) == name; };
    };
    // A row another counter renamed meanwhile (the operator's line for it
    // does not show its name now) stores its name as much as one it added.
    const auto renamedThere = [&](size_t j) {
        const int i = readAs[j];
        if (!nameOf || i < 0 || m.replacedBy[j] >= 0 || !current[j])
            return false;
        const QString name = listNameKey(nameOf(*current[j]));
        const ListRow mine = gridRow(size_t(i));
        return name != listNameKey(nameOf(*base[size_t(i)])) && (!mine || name != listNameKey(nameOf(*mine)));
    };
    for (size_t i : fresh) {
        int j = -1;
        if (nameOf) {
            const QString name = listNameKey(nameOf(*gridRow(i)));
            if (!readNames.contains(name)) {
                j = takeWhere(under(name));
                // Or the row renamed there to it.
                for (size_t k = 0; j < 0 && k < current.size(); ++k)
                    if (renamedThere(k) && under(name)(k))
                        j = int(k);
            }
        }
        if (j >= 0)
            m.replacedBy[size_t(j)] = int(i);
        else
            m.added.push_back(int(i));
    }
    // A row renamed to a name others added meanwhile, or renamed another row
    // to, would be a second row of that name: a conflict, the row staying as
    // stored.
    if (nameOf)
        for (size_t j = 0; j < current.size(); ++j) {
            const int i = m.replacedBy[j];
            if (i < 0 || isNew(size_t(i)) || !gridRow(size_t(i)))
                continue;
            const QString name = listNameKey(nameOf(*gridRow(size_t(i))));
            if (name == listNameKey(nameOf(*base[size_t(i)])))
                continue;
            const bool unread = !readNames.contains(name);
            const auto isUnder = under(name);
            for (size_t k = 0; k < current.size(); ++k) {
                if (k == j || !isUnder(k))
                    continue;
                if (unread && !taken[k]) {
                    m.replacedBy[j] = -1;
                    conflicts.push_back({i, int(k), true});
                    break;
                }
                if (renamedThere(k)) {
                    m.replacedBy[j] = -1;
                    conflicts.push_back({i, int(k), false, false, readAs[k]});
                    break;
                }
            }
        }
    // An emptied row that is gone was deleted by both: no conflict. Without
    // ids it is one while a row nothing accounts for may be its changed
    // version (one of its name, or any when rows have no name).
    if (!byId)
        for (size_t i : lostEmptied) {
            const QString name = nameOf ? listNameKey(nameOf(*base[i])) : QString();
            for (size_t j = 0; j < current.size(); ++j)
                if (!taken[j] && current[j] && (!nameOf || listNameKey(nameOf(*current[j])) == name)) {
                    conflicts.push_back({int(i), -1, false});
                    break;
                }
        }
    std::sort(conflicts.begin(), conflicts.end(), [](const Conflict &a, const Conflict &b) { return a.row < b.row; });
    for (const Conflict &c : conflicts) {
        m.conflicts.push_back(c.row);
        m.conflictNow.push_back(c.now);
        m.addedThere.push_back(c.added);
        m.deletedThere.push_back(c.gone);
        m.renamedFrom.push_back(c.renamedFrom);
    }
    return m;
}

QString listNameKey(const QString &name) { return txt::trimRight(name).toCaseFolded(); }

namespace {

// A row as the operator reads it: its cells, blanks aside.
QString lineText(const QStringList &cells)
{
    QStringList parts;
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            parts << c.trimmed();
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString listConflictText(const std::vector<QStringList> &base, const std::vector<QStringList> &grid,
                         const std::vector<ListRow> &gridValues, const std::vector<QStringList> &now,
                         const ListMerge &m)
{
    constexpr size_t SHOWN = 10;
    const auto line = [&](size_t k) {
        const size_t i = size_t(m.conflicts[k]);
        const bool emptied = i >= gridValues.size() || !gridValues[i];
        QString t = lineText(base[i]) + QStringLiteral(" AS OPENED, ")
                    + (emptied ? QStringLiteral("DELETED BY YOU") : QStringLiteral("YOURS: %1").arg(lineText(grid[i])));
        const int j = m.conflictNow[k];
        if (m.addedThere[k])
            t += QStringLiteral(", ADDED BY ANOTHER COUNTER: ") + lineText(now[size_t(j)]);
        else if (m.renamedFrom[k] >= 0)
            t += QStringLiteral(", RENAMED BY ANOTHER COUNTER: ") + lineText(base[size_t(m.renamedFrom[k])])
                 + QStringLiteral(", STORED NOW: ") + lineText(now[size_t(j)]);
        else if (j >= 0)
            t += QStringLiteral(", STORED NOW: ") + lineText(now[size_t(j)]);
        else if (m.deletedThere[k])
            t += QStringLiteral(", DELETED BY ANOTHER COUNTER");
        return t + QLatin1Char('\n');
    };
    // The lines another counter changed or deleted, then those renamed here
    // to a name it added, then those renamed here to a name it renamed a
    // line to.
    enum Group { Changed, Added, Renamed };
    const auto groupOf = [&](size_t k) {
        return m.addedThere[k] ? Added : m.renamedFrom[k] >= 0 ? Renamed : Changed;
    };
    QString t;
    size_t shown = 0;
    for (const Group group : {Changed, Added, Renamed}) {
        QString lines;
        for (size_t k = 0; k < m.conflicts.size(); ++k)
            if (groupOf(k) == group && shown < SHOWN) {
                lines += line(k);
                ++shown;
            }
        if (lines.isEmpty())
            continue;
        if (t.isEmpty())
            t = QStringLiteral("THE LIST IS NOT SAVED: ");
        t += group == Added ? QStringLiteral("ANOTHER COUNTER ADDED A LINE UNDER THE NAME YOU GAVE EACH OF THESE "
                                             "LINES SINCE THIS LIST WAS OPENED, AND LEFT THESE LINES AS THEY WERE:\n")
             : group == Renamed
                 ? QStringLiteral("ANOTHER COUNTER RENAMED A LINE TO THE NAME YOU GAVE EACH OF THESE LINES SINCE "
                                  "THIS LIST WAS OPENED, AND LEFT THESE LINES AS THEY WERE:\n")
                 : QStringLiteral("ANOTHER COUNTER CHANGED OR DELETED THESE LINES SINCE THIS LIST WAS OPENED:\n");
        t += lines;
    }
    if (m.conflicts.size() > SHOWN)
        t += QStringLiteral("AND %1 MORE\n").arg(m.conflicts.size() - SHOWN);
    t += QStringLiteral("THE LIST NOW SHOWS WHAT IS STORED NOW, WITH YOUR OTHER CHANGES STILL ON IT AND NOT YET "
                        "SAVED: TYPE AGAIN WHAT YOU WANT OF THE LINES NAMED ABOVE, THEN SAVE.");
    return t;
}

ListSaveResult saveListRows(const ListTable &t, const std::vector<QStringList> &base,
                            const std::vector<qint64> &baseIds, const std::vector<QStringList> &grid)
{
    ListSaveResult out;
    if (t.check) {
        out.message = t.check(grid, &out.badRow, &out.badCol);
        if (!out.message.isEmpty()) {
            out.kind = ListSaveResult::Refused;
            return out;
        }
    }
    const auto failed = [&](const QString &why) {
        out.kind = ListSaveResult::Failed;
        out.message = t.notSaved + QLatin1Char('\n') + why;
        return out;
    };
    const auto valuesOf = [&](const std::vector<QStringList> &rows) {
        std::vector<ListRow> v;
        v.reserve(rows.size());
        for (const QStringList &cells : rows)
            v.push_back(t.values(cells));
        return v;
    };

    // The table is read and written under one write lock: nobody changes it
    // between.
    db::Transaction tx(t.file);
    if (!tx.ok())
        return failed(tx.error());
    QString why;
    std::vector<qint64> nowIds;
    std::vector<QStringList> now = t.read(&why, &nowIds);
    if (!why.isEmpty())
        return failed(why);
    const std::vector<ListRow> gridValues = valuesOf(grid);
    const std::vector<ListRow> nowValues = valuesOf(now);
    const ListMerge m = mergeListRows(valuesOf(base), gridValues, nowValues, t.name, baseIds, nowIds);
    // A line read at opening past the grid's end was deleted by the operator.
    const auto gridTexts = [&](int i) { return size_t(i) < grid.size() ? grid[size_t(i)] : QStringList(); };
    const auto gridValue = [&](int i) { return size_t(i) < gridValues.size() ? gridValues[size_t(i)] : ListRow(); };

    if (!m.conflicts.empty()) {
        out.kind = ListSaveResult::Conflict;
        out.message = listConflictText(base, grid, gridValues, now, m);
        // A line in conflict shows what is stored; the others the operator's.
        for (size_t j = 0; j < now.size(); ++j)
            out.rows.push_back(m.replacedBy[j] >= 0 ? gridTexts(m.replacedBy[j]) : now[j]);
        for (int i : m.added)
            out.rows.push_back(gridTexts(i));
        out.base = std::move(now);
        out.baseIds = std::move(nowIds);
        return out;   // rolled back: nothing written
    }

    // Each row with the rowid it has, a new row with one never given before:
    // a row keeps its id from save to save, and a deleted row's id is never
    // another's, so another counter's save finds by it that row and no other.
    QSqlDatabase database = db::conn(t.file, &why);
    const size_t unnumbered = m.added.size() + (now.size() > nowIds.size() ? now.size() - nowIds.size() : 0);
    qint64 newId = database.isOpen() ? giveListIds(database, t.table, qint64(unnumbered), &why) : 0;
    if (newId <= 0)
        return failed(why);
    std::vector<QVariantList> rows;
    for (size_t j = 0; j < now.size(); ++j) {
        const ListRow v = m.replacedBy[j] >= 0 ? gridValue(m.replacedBy[j]) : nowValues[j];
        if (v)
            rows.push_back(QVariantList{j < nowIds.size() ? QVariant(nowIds[j]) : QVariant(newId++)} + *v);
    }
    for (int i : m.added)
        rows.push_back(QVariantList{newId++} + *gridValue(i));

    const QVariantList stamp = t.stamp ? t.stamp() : QVariantList();
    if (!db::exec(t.file, QStringLiteral("DELETE FROM ") + t.table, {}, &why))
        return failed(why);
    const QStringList columns = QStringList{QStringLiteral("rowid")} + t.columns;
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db::conn(t.file));
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(t.table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        return failed(db::errorText(q.lastError()));
    for (const QVariantList &values : rows) {
        const QVariantList all = values + stamp;
        for (int i = 0; i < all.size(); ++i)
            q.bindValue(i, all[i]);
        if (!q.exec())
            return failed(db::errorText(q.lastError()));   // rolled back
    }
    if (!tx.commit(&why))
        return failed(why);
    return out;
}

QString timeOfDay() { return db::isoTime(QTime::currentTime()); }

QFont listFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSize(12);
    return f;
}

namespace {

const QColor BUTTON_COLOUR(255, 192, 128);
const QColor WHITE(255, 255, 255);

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QRect &r)
{
    auto *b = placed<QPushButton>(parent, name, r, text);
    b->setAutoDefault(true);   // Enter presses it, as Space does
    QPalette p = b->palette();
    p.setColor(QPalette::Button, BUTTON_COLOUR);
    b->setPalette(p);
    b->setAutoFillBackground(true);
    return b;
}

} // namespace

ListGridKeys::ListGridKeys(FlexGrid *grid, int firstFocusCol, QObject *parent)
    : QObject(parent), m_grid(grid), m_firstFocusCol(firstFocusCol)
{
    connect(grid, &FlexGrid::gotFocus, this, &ListGridKeys::gotFocus);
    connect(grid, &FlexGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool *handled) { keyDown(key, handled); });
    connect(grid, &FlexGrid::keyPress, this, &ListGridKeys::keyPress);
    connect(grid, &FlexGrid::editorKeyPress, this, &ListGridKeys::editorKeyPress);
    grid->highlightCurrentCell(FOCUS_COLOUR, WHITE);
}

void ListGridKeys::gotFocus()
{
    if (m_entered)
        return;
    m_entered = true;
    if (m_grid->row() == 1 && m_grid->col() == m_firstFocusCol)
        m_grid->setCellBackColour(1, m_firstFocusCol, FOCUS_COLOUR);
    else
        m_grid->setCurrentCell(1, m_firstFocusCol);
}

void ListGridKeys::moveOn(int r, int c)
{
    const int lastRow = m_grid->rows() - 1;
    if (c < m_grid->cols() - m_grid->fixedCols())
        m_grid->setCurrentCell(r, c + 1);
    else if (r < lastRow)
        m_grid->setCurrentCell(r + 1, 1);
    else
        m_grid->setCurrentCell(r, 1);
}

QString ListGridKeys::refusal(int r, int c, const QString &after) const
{
    return cellCheck ? cellCheck(r, c, m_grid->textMatrix(r, c), after) : QString();
}

void ListGridKeys::keyDown(int key, bool *handled)
{
    if (screenKeyDown && screenKeyDown(key)) {
        *handled = true;
        return;
    }
    if (key == Qt::Key_F6) {
        *handled = true;
        const QString why = refusal(m_grid->row(), m_grid->col(), QString());
        if (!why.isEmpty()) {
            msg(why);
            return;
        }
        m_grid->setText(QString());
    }
}

void ListGridKeys::keyPress(int code, bool *handled)
{
    *handled = true;
    if (code == 13) {
        moveOn(m_grid->row(), m_grid->col());
        return;
    }
    const int r = m_grid->row();
    const int c = m_grid->col();
    if (r < m_grid->fixedRows() || c < m_grid->fixedCols())
        return;
    const bool onEndMarker = m_endMarkerCol > 0 && c == m_endMarkerCol
                             && m_grid->textMatrix(r, c) == QLatin1String("END");
    if (code == 8) {
        // The end line keeps its word; F6 or F9 remove it.
        if (!onEndMarker) {
            // A cell that may not be emptied is edited in the editor: it
            // keeps its text until Enter stores what the editor holds.
            if (!refusal(r, c, QString()).isEmpty()) {
                m_grid->typeIntoCell(8);
                return;
            }
            QString t = m_grid->text();
            t.chop(1);
            m_grid->setText(t);
        }
        return;
    }
    if (onEndMarker && code >= 32) {
        // A new entry on the end line; the end line moves down.
        m_grid->setText(QString());
        if (r + 1 < m_grid->rows() && m_grid->textMatrix(r + 1, c).isEmpty())
            m_grid->setTextMatrix(r + 1, c, QStringLiteral("END"));
    }
    m_grid->typeIntoCell(code);
}

void ListGridKeys::editorKeyPress(int code, bool *handled)
{
    if (code != 13)
        return;
    *handled = true;
    const int r = m_grid->editorRow() >= 0 ? m_grid->editorRow() : m_grid->row();
    const int c = m_grid->editorCol() >= 0 ? m_grid->editorCol() : m_grid->col();
    const QString why = refusal(r, c, m_grid->editorText());
    if (!why.isEmpty()) {
        // Refused: the cell keeps its text and stays the current one.
        msg(why);
        m_grid->closeEditor();
        m_grid->setCurrentCell(r, c);
        return;
    }
    const FlexGrid::Cell cell = m_grid->storeEditorText();
    moveOn(cell.row, cell.col);
}

LIST_GRID::LIST_GRID(const ListGridSetup &setup, ListTable table, QWidget *parent)
    : Screen(parent), m_setup(setup), m_table(std::move(table))
{
    setWindowTitle(setup.title);
    setBackground(this, SCREEN_BACKGROUND);
    const QFont font = listFont();

    Label1 = placed<QLabel>(this, "Label1", setup.label1, QStringLiteral("PRESS F9 TO DELETE A LINE"));
    Label2 = placed<QLabel>(this, "Label2", setup.label2, QStringLiteral("PRESS F6 TO DELETE A WORD"));
    Label3 = placed<QLabel>(this, "Label3", setup.label3, QStringLiteral("PRESS F10 TO QUIT FROM WINDOW"));

    MF3 = placed<FlexGrid>(this, "MF3", setup.grid);
    MF3->setFont(font);
    MF3->setFixedRows(1);
    MF3->setFixedCols(1);
    MF3->setCols(setup.dataCols + 1);
    MF3->setRows(setup.dataRows + 1);

    TEXT2 = MF3->editor();
    TEXT2->setObjectName("TEXT2");
    TEXT2->setFont(font);

    Command1 = makeButton(this, "Command1", QStringLiteral("SAVE"), setup.save);
    Command2 = makeButton(this, "Command2", QStringLiteral("QUIT"), setup.quit);
    if (setup.quitBeforeSave) {
        setTabOrder(MF3, Command2);
        setTabOrder(Command2, Command1);
    } else {
        setTabOrder(MF3, Command1);
        setTabOrder(Command1, Command2);
    }
    Command1->installEventFilter(this);
    Command2->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, [this] { SAVE(); });
    connect(Command2, &QPushButton::clicked, this, [this] { quit(); });
    m_keys = new ListGridKeys(MF3, setup.firstFocusCol, this);
    if (setup.endMarker)
        m_keys->setEndMarkerCol(setup.decidingCol);
    m_keys->screenKeyDown = [this](int key) { return MF3_KeyDown(key); };
}

void LIST_GRID::showRows(std::vector<QStringList> base, std::vector<qint64> baseIds,
                         const std::vector<QStringList> &rows)
{
    m_base = std::move(base);
    m_baseIds = std::move(baseIds);
    const int n = int(rows.size());
    // A longer table than the grid's rows makes the grid longer: a save must
    // never drop rows it did not show.
    const int dataRows = std::max(m_setup.dataRows, n + 1);
    FlexGrid::Batch batch(MF3);
    MF3->setRows(dataRows + 1);
    MF3->clearRows(0, dataRows);
    for (int r = 1; r <= dataRows; ++r)
        MF3->setTextMatrix(r, 0, " " + QString::number(r));
    MF3->setRowTexts(0, m_setup.headings, 1);
    for (int r = 0; r < n; ++r)
        MF3->setRowTexts(r + 1, rows[size_t(r)].mid(0, m_setup.dataCols), 1);
    if (m_setup.endMarker)
        MF3->setTextMatrix(n + 1, m_setup.decidingCol, QStringLiteral("END"));
}

void LIST_GRID::formLoad()
{
    QString error;
    std::vector<qint64> ids;
    std::vector<QStringList> table = readTable(&error, &ids);
    showRows(table, std::move(ids), table);
    for (size_t c = 0; c < m_setup.widths.size(); ++c)
        if (m_setup.widths[c] >= 0)
            MF3->setColWidthTwips(int(c), m_setup.widths[c]);
    MF3->widenToHeadings();
    if (!error.isEmpty()) {
        // Saving a list that was not read whole would lose the rest.
        Command1->setEnabled(false);
        msg(QStringLiteral("THE LIST COULD NOT BE READ\n") + error);
    }
    m_keys->reset();
    MF3->setFocus();
}

void LIST_GRID::formActivate()
{
    placeWindowTwips(this, 1, 1, 16000, 10000);
}

bool LIST_GRID::MF3_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_F10:
        Command1->setFocus();
        return true;
    case Qt::Key_F9:
        for (int c : m_setup.f9Cols)
            MF3->setTextMatrix(MF3->row(), c, QString());
        MF3->setCol(m_setup.f9Col);
        return true;
    default:
        return false;
    }
}

std::vector<QStringList> LIST_GRID::gridRows() const
{
    std::vector<QStringList> out;
    out.reserve(size_t(MF3->rows()));
    for (int r = 1; r < MF3->rows(); ++r) {
        if (m_setup.endMarker && MF3->textMatrix(r, m_setup.decidingCol) == QLatin1String("END"))
            break;
        out.push_back(MF3->rowTexts(r).mid(1, m_setup.dataCols));
    }
    return out;
}

bool LIST_GRID::SAVE()
{
    if (m_closing)
        return false;
    if (MF3->editorOpen())
        MF3->closeEditor(false);
    ListSaveResult result = saveListRows(m_table, m_base, m_baseIds, gridRows());
    switch (result.kind) {
    case ListSaveResult::Saved:
        m_closing = true;
        closeScreen();
        if (listScreenExits().showMainMenu)
            listScreenExits().showMainMenu();
        return true;
    case ListSaveResult::Failed:
        msg(result.message);
        return false;
    case ListSaveResult::Conflict: {
        // The table as it stands, the operator's other changes still to save.
        const int r = std::clamp(MF3->row(), 1, MF3->rows() - 1);
        const int c = std::max(MF3->col(), 1);
        showRows(std::move(result.base), std::move(result.baseIds), result.rows);
        const int row = std::min(r, MF3->rows() - 1);
        MF3->setCurrentCell(row, c);
        MF3->setCellBackColour(row, c, FOCUS_COLOUR);
        MF3->setFocus();
        msg(result.message);
        return false;
    }
    case ListSaveResult::Refused:
        break;
    }
    msg(result.message);
    if (result.badRow > 0) {
        const int c = result.badCol > 0         ? result.badCol
                      : m_setup.refusedCol > 0 ? m_setup.refusedCol
                                               : std::max(MF3->col(), 1);
        MF3->setCurrentCell(result.badRow, c);
        MF3->setFocus();
        // The refused text stands selected in the editor: what is typed
        // next replaces it, and Enter stores it.
        MF3->openEditor(MF3->textMatrix(result.badRow, c));
        MF3->editor()->selectAll();
    }
    return false;
}

void LIST_GRID::quit()
{
    if (m_closing)
        return;
    m_closing = true;
    closeScreen();
    if (listScreenExits().showUtilities)
        listScreenExits().showUtilities();
}

bool LIST_GRID::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == Command2 && e->type() == QEvent::FocusIn) {
        // QUIT acts as soon as it receives the focus.
        if (isVisible() && !m_closing)
            quit();
        return false;
    }
    if (obj == Command1 && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        if (t == QLatin1String("q") || t == QLatin1String("Q")) {
            Command2->setFocus();
            return true;
        }
    }
    return Screen::eventFilter(obj, e);
}
