/*
 * Runs the search picker shared by the raw material and collection centre masters. The opener sets
 * pv().FIND_CALLER and calls showSearchPicker, and the picker lists that master's names each time
 * it is activated. Picking a name loads the matching row into the pv().FOUND_ fields and calls the
 * opener's FILLFIELDS. FIND_OPEN marks a list that can still be picked from, and m_caller records
 * the caller it was built for, so a pick is never handed to another master. Escape or closing the
 * picker empties the list and clears FIND_OPEN and CONN_OPEN.
 */
#include "stock/search_picker.h"

#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "stock/collection_centre_master.h"
#include "stock/master_store.h"
#include "stock/raw_material_master.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>

namespace {

bool isRawMaterials(const QString &caller) { return caller == QLatin1String("FRMRMA"); }
bool isCentres(const QString &caller) { return caller == QLatin1String("FRMSAMPS"); }

} // namespace

// The row is matched on its exact name, and among duplicate names the lowest rowid wins. An
// unknown caller returns false and leaves error untouched.
bool handBackRow(const QString &caller, const QString &name, QString *error)
{
    ProcessValues &p = pv();
    QString why;
    if (isRawMaterials(caller)) {
        const auto rows = db::rows(db::File::Data,
                                   "SELECT SG_CODE, SG_NAME, PRICE, TAX, GR_NAME, OD_QTY, rowid FROM SCHEEMR "
                                   "WHERE SG_NAME = ? COLLATE BINARY ORDER BY SG_NAME, rowid LIMIT 1",
                                   {name}, &why);
        if (rows.empty()) {
            if (error)
                *error = why;
            return false;
        }
        const db::Row &r = rows.front();
        p.FOUND_CODE = db::text(r[0]);
        p.FOUND_NAME = db::text(r[1]);
        p.FOUND_PRICE = float(db::number(r[2]));
        p.FOUND_TAX = float(db::number(r[3]));
        // GR_NAME is the unit that the raw material screen shows in TXTUN.
        p.FOUND_UNIT = db::text(r[4]);
        p.FOUND_MIN_QTY = float(db::number(r[5]));
        p.FOUND_ID = r[6].toLongLong();
        return true;
    }
    if (isCentres(caller)) {
        const auto rows = db::rows(db::File::Data,
                                   "SELECT UN_NO, UN_NAME, rowid FROM SAMPS WHERE UN_NAME = ? COLLATE BINARY "
                                   "ORDER BY UN_NAME, rowid LIMIT 1",
                                   {name}, &why);
        if (rows.empty()) {
            if (error)
                *error = why;
            return false;
        }
        // For a centre only the code, name and id are set; the other FOUND_ fields keep their
        // earlier values.
        p.FOUND_CODE = db::text(rows.front()[0]);
        p.FOUND_NAME = db::text(rows.front()[1]);
        p.FOUND_ID = rows.front()[2].toLongLong();
        return true;
    }
    return false;
}

FRMFIND::FRMFIND()
{
    setObjectName("FRMFIND");
    setWindowTitle(QStringLiteral("SEARCH"));
    setBackground(this, QColor(138, 255, 255));
    Label3 = placed<QLabel>(this, "Label3", 156, 0, 2352, 240, QStringLiteral("Type in the Keyword to find"));
    Label3->setFont(QFont(QStringLiteral("Tahoma"), 9));
    Label3->setStyleSheet(QStringLiteral("color: rgb(0,0,128); background: rgb(128,255,255);"));
    CmbFind = placed<QLineEdit>(this, "CmbFind", 0, 240, 6465, 375);
    fitText(Label3, Label3->text(), 4, CmbFind->geometry().right());
    CmbFindList = placed<QListView>(this, "CmbFindList", 0, 615, 6465, 3165);
    QFont bold(QStringLiteral("MS Sans Serif"), 10);
    bold.setBold(true);
    CmbFind->setFont(bold);
    CmbFindList->setFont(bold);
    CmbFindList->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
    // The list never takes the focus, so arrow keys and Escape keep reaching CmbFind's filter.
    CmbFindList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CmbFindList->setFocusPolicy(Qt::NoFocus);
    m_model = new QStringListModel(this);
    CmbFindList->setModel(m_model);
    TEXTA = new QLineEdit(this);
    TEXTA->setObjectName("TEXTA");
    TEXTA->hide();
    CmbFind->installEventFilter(this);
    connect(CmbFindList, &QListView::clicked, this, [this](const QModelIndex &i) { choose(i.row()); });
}

// The list is rebuilt on each activation, so it follows the current FIND_CALLER.
void FRMFIND::formActivate() { rebuild(); }

void FRMFIND::rebuild()
{
    const QString caller = pv().FIND_CALLER;
    stock::Master m;
    if (isRawMaterials(caller)) {
        m = stock::Master::RawMaterials;
    } else if (isCentres(caller)) {
        m = stock::Master::CollectionCentres;
    } else {
        m_model->setStringList({});
        CmbFind->clear();
        return;
    }
    QString error;
    const auto names = stock::masterNames(m, &error);
    if (!error.isEmpty()) {
        // Unread is not empty: the list read before for this master stays.
        if (caller != m_caller) {
            m_model->setStringList({});
            pv().FIND_OPEN = false;
        }
        msg(QStringLiteral("THE NAMES COULD NOT BE READ: %1").arg(error));
        return;
    }
    m_model->setStringList({});
    CmbFind->clear();
    TEXTA->setText(m == stock::Master::RawMaterials ? QStringLiteral("SCHEEMR") : QStringLiteral("SAMPS"));
    m_caller = caller;
    QStringList list;
    list.reserve(int(names.size()));
    for (const QString &n : names)
        list << n;
    m_model->setStringList(list);
    // An empty master leaves FIND_OPEN false, so choose takes nothing from it.
    pv().FIND_OPEN = !list.isEmpty();
}

void FRMFIND::choose(int row)
{
    // FIND_CALLER may have changed since the last rebuild, so a list built for another caller is
    // ignored.
    if (!pv().FIND_OPEN || row < 0 || row >= m_model->rowCount())
        return;
    const QString caller = pv().FIND_CALLER;
    if (caller != m_caller)
        return;
    const QString name = m_model->index(row).data().toString();
    CmbFind->setText(name);
    // If the name is no longer found, the picker stays open with FIND_OPEN still set, so another
    // name can be picked.
    if (!handBackRow(caller, name, nullptr))
        return;
    pv().FIND_OPEN = false;
    // A master closed meanwhile takes nothing.
    if (isRawMaterials(caller)) {
        if (auto *opener = screens().find<FRMRMA>())
            opener->FILLFIELDS();
    } else if (auto *opener = screens().find<frmuna>()) {
        opener->FILLFIELDS();
    }
    hide();
}

void FRMFIND::escape()
{
    m_model->setStringList({});
    pv().FIND_OPEN = false;
    pv().CONN_OPEN = false;
    hide();
}

void FRMFIND::closeEvent(QCloseEvent *e)
{
    m_model->setStringList({});
    pv().FIND_OPEN = false;
    pv().CONN_OPEN = false;
    Screen::closeEvent(e);
}

bool FRMFIND::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == CmbFind && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Escape) {
            escape();
            return true;
        }
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && m_model->rowCount() > 0) {
            const int current = CmbFindList->currentIndex().row();
            // With no current row (-1), Down goes to 0 and Up is clamped to 0, and at either end
            // the row stays put. Each arrow press chooses its row at once, which hands the row
            // back and hides the picker.
            int next = key == Qt::Key_Down ? current + 1 : current - 1;
            next = std::clamp(next, 0, m_model->rowCount() - 1);
            CmbFindList->setCurrentIndex(m_model->index(next));
            choose(next);
            return true;
        }
    }
    return Screen::eventFilter(obj, e);
}

void showSearchPicker(const QString &, QWidget *opener)
{
    auto *picker = screens().show<FRMFIND>();
    if (!picker)
        return;
    // The caller name is not used. The picker opens 4000 by 900 twips from the opener window's
    // top-left corner, or from 0,0 when there is no opener.
    const QPoint at = opener ? opener->window()->geometry().topLeft() : QPoint();
    picker->setGeometry(at.x() + twips(4000), at.y() + twips(900), twips(7000), twips(5000));
    picker->raise();
    picker->activateWindow();
    picker->CmbFind->setFocus();
}
