/*
 * Feeds a checkable Qt list view with the distinct DMBN numbers of SALES, read in pages of PAGE
 * lines, each page starting after the last number already read, so scrolling pulls more in through
 * canFetchMore and fetchMore. Ticks are not stored per line: a number is ticked when the
 * invert-all flag differs from its membership in the toggled set, so invertAll turns every line,
 * read or unread, by flipping one flag. reload fills the first page and clears the ticks;
 * tickedNumbers then gathers the ticked numbers into a MobileList, reading the unread rest when
 * invert-all is on.
 */
#include "app/mobile_list_model.h"

#include "data/db.h"
#include "data/row_reader.h"

#include <QSqlError>
#include <QSqlQuery>

bool readMobilePage(const QString &after, int limit, std::vector<MobileLine> &out, QString *error)
{
    // MIN(rowid) makes WT_NAME that of the number's first stored line; the
    // (DMBN, WT_NAME) index serves the groups in order, so a page reads only
    // its own rows. "DMBN > ''" leaves out empty and Null numbers.
    QString err;
    // The key is the last number read: "DMBN > ?" with "9876543210" starts the page at the next
    // greater number. A null `after` is bound as an empty string, so the first page starts below
    // every non-empty number.
    QSqlQuery q = db::run(db::File::Data,
                          "SELECT WT_NAME, DMBN, MIN(rowid) FROM SALES WHERE DMBN > ? "
                          "GROUP BY DMBN ORDER BY DMBN LIMIT ?",
                          {after.isNull() ? QStringLiteral("") : after, limit}, &err);
    if (!q.isActive()) {
        if (error)
            *error = err;
        return false;
    }
    // Lines are appended to `out`, which is never cleared here, so each caller passes an empty
    // vector.
    while (q.next()) {
        const QString mobile = db::text(q.value(1));
        out.push_back({db::text(q.value(0)) + "  " + mobile, mobile});
    }
    // An error met while stepping leaves the lines read so far in `out` but reports failure; the
    // callers here then discard the page.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

MobileListModel::MobileListModel(QObject *parent) : QAbstractListModel(parent) {}

// Views drop every row between the begin and end of the reset, and the ticks and the invert flag
// go with the lines.
bool MobileListModel::reload(QString *error)
{
    beginResetModel();
    m_lines.clear();
    m_toggled.clear();
    m_invertAll = false;
    m_error.clear();
    m_atEnd = false;
    std::vector<MobileLine> page;
    if (readMobilePage(QString(), PAGE, page, &m_error)) {
        m_lines = std::move(page);
        // A short page ends the fetching. With 1500 lines, 1500 < 2000 sets m_atEnd. A page of
        // exactly 2000 leaves it false, and the next fetch reads an empty page and sets it then.
        m_atEnd = int(m_lines.size()) < PAGE;
    } else {
        // A failed read ends the fetching, so views stop calling fetchMore on a read that fails.
        m_atEnd = true;
    }
    endResetModel();
    if (error)
        *error = m_error;
    return m_error.isEmpty();
}

int MobileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant MobileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_lines.size()))
        return {};
    const MobileLine &l = m_lines[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return l.line;
    if (role == Qt::CheckStateRole)
        return isTicked(l.mobile) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::UserRole)
        return l.mobile;
    return {};
}

bool MobileListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the tick can be set. Setting the state a line already has emits nothing but still
    // returns true.
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= int(m_lines.size()))
        return false;
    const QString &mobile = m_lines[size_t(index.row())].mobile;
    const bool want = value.toInt() == Qt::Checked;
    if (want != isTicked(mobile)) {
        // Both removing and inserting flip isTicked, because it compares membership with
        // m_invertAll.
        if (m_toggled.contains(mobile))
            m_toggled.remove(mobile);
        else
            m_toggled.insert(mobile);
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags MobileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

bool MobileListModel::canFetchMore(const QModelIndex &parent) const { return !parent.isValid() && !m_atEnd; }

void MobileListModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    std::vector<MobileLine> page;
    // Pages are ordered by DMBN, so the last line's number is the key for the next page.
    const QString after = m_lines.empty() ? QString() : m_lines.back().mobile;
    // The rows already shown stay, m_error keeps the message for loadError, and fetching stops.
    if (!readMobilePage(after, PAGE, page, &m_error)) {
        m_atEnd = true;
        return;
    }
    m_atEnd = int(page.size()) < PAGE;
    if (page.empty())
        return;
    const int first = int(m_lines.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    m_lines.insert(m_lines.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    endInsertRows();
}

void MobileListModel::invertAll()
{
    // The toggled set is kept, so lines toggled before stay the exceptions: with A toggled,
    // inverting ticks every line but A.
    m_invertAll = !m_invertAll;
    if (!m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1), {Qt::CheckStateRole});
}

bool MobileListModel::tickedNumbers(MobileList &out, QString *error) const
{
    // Numbers are appended to `out`, which is not cleared first.
    for (const MobileLine &l : m_lines) {
        if (isTicked(l.mobile))
            out.add(l.mobile.toUtf8());
    }
    // Without invert-all, unread numbers cannot be ticked because setData toggles only lines that
    // were read. At the end, every line is already in m_lines.
    if (!m_invertAll || m_atEnd)
        return true;
    // Every number not yet read is ticked too: the rest of the numbers alone,
    // in list order, without the names the list would show, each taken as
    // the bytes the database holds.
    QSet<QByteArray> toggled;
    for (const QString &mobile : m_toggled)
        toggled.insert(mobile.toUtf8());
    // This read starts after the last line read and keeps the pages' order, so no number is added
    // twice.
    db::RowReader q(db::File::Data, QStringLiteral("SELECT DISTINCT DMBN FROM SALES WHERE DMBN > ? ORDER BY DMBN"),
                    {m_lines.empty() ? QStringLiteral("") : m_lines.back().mobile});
    while (q.next()) {
        const QByteArrayView mobile = q.utf8View(0);
        // fromRawData wraps the view's bytes for the lookup without a copy; an empty toggled set
        // skips the lookup.
        if (toggled.isEmpty() || !toggled.contains(QByteArray::fromRawData(mobile.data(), mobile.size())))
            out.add(mobile);
    }
    // A failed read reports its error, and the numbers already added stay in `out`.
    if (!q.ok()) {
        if (error)
            *error = q.error();
        return false;
    }
    return true;
}

void MobileList::add(QByteArrayView stored)
{
    // " 9876543210 " trims to ten digits and is appended as "919876543210,"; "98765" or
    // "+919876543210" count as skipped. Every number sent is followed by a comma, the last one
    // too.
    const QByteArrayView number = stored.trimmed();
    bool digits = number.size() == 10;
    for (qsizetype i = 0; digits && i < number.size(); ++i)
        digits = number[i] >= '0' && number[i] <= '9';
    if (!digits) {
        ++skipped;
        return;
    }
    mobiles.append("91", 2).append(number.data(), number.size()).append(',');
    ++sent;
}
