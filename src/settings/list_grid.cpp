#include "settings/list_grid.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTime>

ListScreenExits &listScreenExits()
{
    static ListScreenExits exits;
    return exits;
}

bool rewriteTable(db::File file, const QString &deleteSql, const QString &insertSql,
                  const std::vector<QVariantList> &rows, QString *error)
{
    db::Transaction tx(file);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    QString why;
    if (!db::exec(file, deleteSql, {}, &why)) {
        if (error)
            *error = why;
        return false;
    }
    QSqlQuery q(db::conn(file));
    if (!q.prepare(insertSql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    for (const QVariantList &values : rows) {
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;   // the transaction rolls back
        }
    }
    return tx.commit(error);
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

LIST_GRID::LIST_GRID(const ListGridSetup &setup, QWidget *parent) : Screen(parent), m_setup(setup)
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

void LIST_GRID::formLoad()
{
    QString error;
    const std::vector<QStringList> table = readTable(&error);
    const int n = int(table.size());
    // A longer table than the grid's rows makes the grid longer: a save must
    // never drop rows it did not show.
    const int dataRows = std::max(m_setup.dataRows, n + 1);
    {
        FlexGrid::Batch batch(MF3);
        MF3->setRows(dataRows + 1);
        for (int r = 1; r <= dataRows; ++r)
            MF3->setTextMatrix(r, 0, " " + QString::number(r));
        MF3->setRowTexts(0, m_setup.headings, 1);
        for (int r = 0; r < n; ++r)
            MF3->setRowTexts(r + 1, table[size_t(r)].mid(0, m_setup.dataCols), 1);
        if (m_setup.endMarker)
            MF3->setTextMatrix(n + 1, m_setup.decidingCol, QStringLiteral("END"));
    }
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

bool LIST_GRID::writeTable(const std::vector<QStringList> &, QString *error, int *)
{
    if (error)
        *error = QStringLiteral("THIS LIST IS NOT SAVED HERE");
    return false;
}

bool LIST_GRID::SAVE()
{
    if (m_closing)
        return false;
    if (MF3->editorOpen())
        MF3->closeEditor(false);
    QString error;
    int badRow = 0;
    refusedColumn = 0;
    if (!writeTable(gridRows(), &error, &badRow)) {
        msg(error);
        if (badRow > 0) {
            const int c = refusedColumn > 0         ? refusedColumn
                          : m_setup.refusedCol > 0 ? m_setup.refusedCol
                                                   : std::max(MF3->col(), 1);
            MF3->setCurrentCell(badRow, c);
            MF3->setFocus();
            // The refused text stands selected in the editor: what is typed
            // next replaces it, and Enter stores it.
            MF3->openEditor(MF3->textMatrix(badRow, c));
            MF3->editor()->selectAll();
        }
        return false;
    }
    m_closing = true;
    closeScreen();
    if (listScreenExits().showMainMenu)
        listScreenExits().showMainMenu();
    return true;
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
