/*
 * Runs the test-name list: a list grid of code, name, access key, default value and print value,
 * with an added price-list button. readTable loads the stored tests and records in m_from which
 * stored row each grid line came from. Line insert and delete keep m_from in step with the grid.
 * SAVE hands the lines, with their origins and the stored rows, to saveTestNames. After a save the
 * stored rows are read again, so the next save compares against them. If the stored rows changed
 * in the meantime, nothing is written and the grid is reloaded instead.
 */
#include "catalogue/test_name_list.h"

#include "catalogue/price_list.h"
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace catalogue;

namespace {

// These are the grid columns 1 to 5 that the line shifts and nameLines carry. Column 6 is left out
// of both.
constexpr int DATA_COLS = 5;   // code, name, key, default value, print value

ListGridSetup testNameSetup()
{
    ListGridSetup s;
    s.title = QStringLiteral("TEST ADD");
    s.dataRows = 499;
    s.dataCols = 6;   // column 6 is a spare: editable, never loaded or saved
    s.headings = {QStringLiteral("T CODE"), QStringLiteral("TEST NAME"), QStringLiteral("ACCESS KEY"),
                  QStringLiteral("DEFAULT VALUE"), QStringLiteral("PRINT VALUE"), QString()};
    s.widths = {500, 700, 2000, 1000, 3000, 3000, -1};
    // decidingCol, firstFocusCol and f9Col all point at column 2, TEST NAME.
    s.decidingCol = 2;
    s.firstFocusCol = 2;
    s.f9Cols = {};   // F9 is the line delete below
    s.f9Col = 2;
    s.endMarker = true;
    s.label1 = QRect(0, 360, 2800, 375);
    s.label2 = QRect(2880, 360, 3000, 375);
    s.label3 = QRect(6000, 360, 3000, 375);
    s.grid = QRect(240, 840, 11295, 7815);
    s.save = QRect(840, 9000, 1095, 495);
    s.quit = QRect(2160, 9000, 975, 495);
    return s;
}

} // namespace

FRMTADD::FRMTADD() : LIST_GRID(testNameSetup())
{
    setObjectName("FRMTADD");
    Label2->setText(QStringLiteral("PRESS F5 to INSERT A LINE"));
    Label3->setText(QStringLiteral("PRESS F10 TO SAVE"));
    for (QLabel *l : {Label1, Label2, Label3}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSize(8);   // each hint fits before the next one starts
        l->setFont(f);
    }
    Command1->setText(QStringLiteral("SAVE "));

    // Command3 and the hidden TEXTA are added to the base layout, and the tab order chains them
    // after TEXT2.
    Command3 = placed<QPushButton>(this, "Command3", 3480, 9000, 1815, 495, QStringLiteral("PRICE LIST"));
    connect(Command3, &QPushButton::clicked, this, &FRMTADD::PRICE_LIST);
    TEXTA = new QLineEdit(this);
    TEXTA->setObjectName("TEXTA");
    TEXTA->hide();
    setTabOrder(Command2, TEXT2);
    setTabOrder(TEXT2, Command3);
    setTabOrder(Command3, TEXTA);

    // Grid key presses reach keyDown, which takes F9, F4 and F5 and leaves the other keys to the
    // list grid.
    connect(MF3, &FlexGrid::keyDown, this,
            [this](int key, Qt::KeyboardModifiers, bool *handled) { keyDown(key, handled); });
}

std::vector<QStringList> FRMTADD::readTable(QString *error, std::vector<qint64> *)
{
    // The grid is loaded in stored order, so line i+1 starts out mapped to stored row i.
    m_stored = loadTestNames(error);
    m_from.clear();
    for (size_t i = 0; i < m_stored.size(); ++i)
        m_from.push_back(int(i));
    std::vector<QStringList> rows;
    rows.reserve(m_stored.size());
    for (const StoredTest &t : m_stored) {
        const auto cell = [&](int i) {
            const QVariant v = t.values.value(i);
            // Index 1 fills the code column and index 0 the name, swapped from stored order. A
            // null default or print value shows as a single blank.
            return v.isNull() && (i == 3 || i == 4) ? QStringLiteral(" ") : db::text(v);
        };
        rows.push_back({cell(1), cell(0), cell(2), cell(3), cell(4)});
    }
    return rows;
}

std::vector<NameLine> FRMTADD::nameLines() const
{
    std::vector<NameLine> lines;
    // Every grid row is sent, blank ones included. A row past the end of m_from carries -1 as its
    // origin.
    for (int r = 1; r < MF3->rows(); ++r)
        lines.push_back({MF3->textMatrix(r, 1), MF3->textMatrix(r, 2), MF3->textMatrix(r, 3),
                         MF3->textMatrix(r, 4), MF3->textMatrix(r, 5),
                         size_t(r - 1) < m_from.size() ? m_from[size_t(r - 1)] : -1});
    return lines;
}

bool FRMTADD::SAVE()
{
    if (m_done)
        return false;
    if (MF3->editorOpen())
        MF3->closeEditor(false);
    const NameSaveResult res =
        saveTestNames(nameLines(), m_stored, pv().ADM_USER_NAME, pv().ADM_USER_TYPE, QTime::currentTime());
    if (res.changedMeanwhile) {
        // Nothing was written: the list shows TNMK as it stands with the
        // operator's other changes on it.
        m_stored = res.stored;
        // base takes as many leading rows as there are stored tests, paired with their row ids,
        // while rows holds every shown line. The cursor row is clamped to the grid before and
        // after the reload.
        std::vector<QStringList> base, rows;
        std::vector<qint64> ids;
        for (const StoredTest &t : m_stored)
            ids.push_back(t.rowid);
        m_from.clear();
        for (const NameLine &l : res.shown) {
            rows.push_back({l.code, l.name, l.key, l.dv, l.pv});
            m_from.push_back(l.from);
        }
        for (size_t j = 0; j < m_stored.size() && j < rows.size(); ++j)
            base.push_back(rows[j]);
        const int r = std::clamp(MF3->row(), 1, MF3->rows() - 1);
        showRows(base, ids, rows);
        MF3->setCurrentCell(std::min(r, MF3->rows() - 1), 2);
        MF3->setFocus();
        msg(res.refusal);
        return false;
    }
    if (!res.refusal.isEmpty()) {
        // Nothing was written: the code cell refused takes the focus.
        msg(res.refusal);
        MF3->setCurrentCell(res.refusedLine, 1);
        MF3->setFocus();
        return false;
    }
    if (!res.ok) {
        msg(QStringLiteral("TEST NAMES ARE NOT SAVED\nERROR ") + res.error);
        return false;
    }
    // What is stored now is what a later save lays its changes over.
    QString error;
    // readTable also resets m_stored and m_from to the newly stored state.
    std::vector<QStringList> rows = readTable(&error, nullptr);
    if (!error.isEmpty()) {
        msg(QStringLiteral("THE TEST NAMES WERE SAVED BUT CANNOT BE READ AGAIN; CLOSE THE LIST AND OPEN IT AGAIN\n")
            + error);
        // m_done makes any later SAVE on this closed screen return false at once.
        m_done = true;
        closeScreen();
        if (listScreenExits().showMainMenu)
            listScreenExits().showMainMenu();
        return true;
    }
    // When saveTestNames reports endFound, the list stays open on the reloaded rows. Otherwise the
    // screen closes to the main menu.
    if (res.endFound) {
        std::vector<qint64> ids;
        for (const StoredTest &t : m_stored)
            ids.push_back(t.rowid);
        showRows(rows, ids, rows);
        return true;
    }
    m_done = true;
    closeScreen();
    if (listScreenExits().showMainMenu)
        listScreenExits().showMainMenu();
    return true;
}

void FRMTADD::keyDown(int key, bool *handled)
{
    if (key == Qt::Key_F9) {
        ROWDEL();
        *handled = true;
    } else if (key == Qt::Key_F4 || key == Qt::Key_F5) {   // F5 as the hint says
        rowins();
        *handled = true;
    }
}

void FRMTADD::ROWDEL()
{
    const int r = MF3->row();
    // Only columns 1 to DATA_COLS shift, so the spare sixth column stays in place.
    if (MF3->removeLineShiftUp(r, 1, DATA_COLS)) {
        // The lines below keep the rows they were loaded from.
        if (size_t(r - 1) < m_from.size())
            m_from.erase(m_from.begin() + (r - 1));
        MF3->setCurrentCell(r, 2);
    }
}

void FRMTADD::rowins()
{
    const int r = MF3->row();
    // For example, inserting at row 3 puts -1 at m_from[2] and shifts the later origins down by
    // one. m_from can then be one longer than the grid's data rows, which the trim below removes.
    if (MF3->insertLineShiftDown(r, 1, DATA_COLS)) {
        if (size_t(r - 1) <= m_from.size())
            m_from.insert(m_from.begin() + (r - 1), -1);
        // The line pushed out of the grid's end is gone.
        if (m_from.size() > size_t(MF3->rows() - 1))
            m_from.resize(size_t(MF3->rows() - 1));
        MF3->setCurrentCell(r, 1);
    }
}

void FRMTADD::PRICE_LIST()
{
    TEXTA->setText(QStringLiteral("BNMK"));
    catalogue::PRICE_LIST();
    // A further Enter must not write another workbook: the focus goes back
    // to the list, where Enter writes nothing.
    MF3->setFocus();
}
