#pragma once
// The bulk-message list: every distinct mobile number of the bill lines, read
// from the database a page at a time as the list is scrolled, with the ticks
// held here (a flag for "every line inverted" and the lines toggled since).
#include <QAbstractListModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The numbers a send goes to, as the gateway takes them: "91", the ten digits
// and "," for each ticked number, built as bytes in one pass.
struct MobileList {
    QByteArray mobiles;
    int sent = 0;
    int skipped = 0;   // ticked numbers that are not ten digits
    // Adds a ticked number as stored (UTF-8): it is sent when it is ten
    // digits once the outer blanks are removed, else skipped.
    void add(QByteArrayView stored);
    int ticked() const { return sent + skipped; }
};

struct MobileLine {
    QString line;     // WT_NAME, two blanks, DMBN
    QString mobile;   // DMBN as stored
};

// Up to `limit` lines of distinct DMBN after `after` (text order), each with
// the name of the number's first stored line. False (error set) when the read
// failed.
bool readMobilePage(const QString &after, int limit, std::vector<MobileLine> &out, QString *error = nullptr);

class MobileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int PAGE = 2000;

    explicit MobileListModel(QObject *parent = nullptr);

    // Empties the list and reads its first page. False (error set) when the
    // read failed.
    bool reload(QString *error = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    const MobileLine &line(int row) const { return m_lines[size_t(row)]; }
    bool isTicked(const QString &mobile) const { return m_invertAll != m_toggled.contains(mobile); }
    // Inverts every tick, read or not yet read.
    void invertAll();
    // The ticked numbers in list order, added to `out`, reading the rest of
    // the list (the numbers alone) when every line was inverted. False
    // (error set) when a read failed.
    bool tickedNumbers(MobileList &out, QString *error = nullptr) const;
    QString loadError() const { return m_error; }

private:
    std::vector<MobileLine> m_lines;
    bool m_atEnd = false;
    bool m_invertAll = false;
    QSet<QString> m_toggled;
    QString m_error;
};
