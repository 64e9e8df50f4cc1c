#pragma once
// Statements of the raw-material master (SCHEEMR) and the collection-centre
// master (SAMPS): numbering, look-up, save, update and delete. Every value is
// bound; every change runs in one transaction of the data database.
#include <QString>
#include <optional>
#include <vector>

namespace stock {

// The shortest text of a single-precision value: 12.50 -> "12.5", 007 -> "7".
QString singleText(double v);
// The value that text stands for, as it is stored (0.17, not 0.1700000018).
inline double storedSingle(double v) { return singleText(v).toDouble(); }

// Which master table a set of statements works on.
enum class Master { RawMaterials, CollectionCentres };

// The highest stored code plus 1. None (with `error` set) when the table
// cannot be read or the highest code leaves no free 32-bit code.
std::optional<int> nextCode(Master m, QString *error);

// A code typed into a code box: a whole number from 1 to the 32-bit limit.
std::optional<int> readCode(const QString &text, QString *message = nullptr);

struct RawMaterial {
    int code = 0;
    QString name;
    QString unit;
    double price = 0;
    double tax = 0;
    double minQty = 0;
    // The row's identity, its rowid: kept for life and never given to
    // another row, not even after a delete (0: not read from the table).
    qint64 id = 0;
};

// GivenAgain: the row read was deleted on another counter and its code
// given to a new row, which is left as it is (`error` says so).
enum class Outcome { Done, NameTaken, CodeTaken, NoSuchCode, ChangedMeanwhile, GivenAgain, Failed };

// A new row's rowid for `table` (SCHEEMR, SAMPS, DPUR), never given before,
// inside the caller's write transaction; none with `error` set on failure.
std::optional<qint64> newRowId(const char *table, QString *error);

// The row of a code; none when no row has it. A failed read sets `error`.
std::optional<RawMaterial> findRawMaterial(int code, QString *error);
// The name held by a code of another row (for the duplicate checks).
bool nameHeldElsewhere(Master m, const QString &name, std::optional<int> exceptCode, bool *held, QString *error);

// Adds a raw material. Refused when any row holds the name, or the code
// (CodeTaken: `holder`, when given, gets the name stored under it).
Outcome saveRawMaterial(const RawMaterial &r, QString *error, QString *holder = nullptr);
// Changes the row of r.code; refused when another code holds the name.
// `read`: the row as the screen read it (none: every box counts as
// changed), found again by its identity. A box left as read keeps what is
// stored now; one both counters changed refuses the whole update
// (ChangedMeanwhile: `error` names what is stored now, `storedNow` gets the
// row as stored now). A row deleted meanwhile is not written: NoSuchCode,
// or GivenAgain when its code is another row's now.
Outcome updateRawMaterial(const RawMaterial &r, QString *error, const std::optional<RawMaterial> &read = std::nullopt,
                          RawMaterial *storedNow = nullptr);
// Deletes the raw material of `code` the screen read (`read`), found again
// by its identity, and only as read: one changed on another counter since
// is not deleted (ChangedMeanwhile: `error` names what is stored now,
// `storedNow` gets it); one deleted there: NoSuchCode (`error` says so), or
// GivenAgain when its code is another row's now, which is kept. Without a
// read of that code, a row stored under it is one the screen never showed:
// ChangedMeanwhile, `storedNow` that row; no row: NoSuchCode.
Outcome deleteRawMaterial(int code, const std::optional<RawMaterial> &read, QString *error,
                          RawMaterial *storedNow = nullptr);

// Collection centres.
struct Centre {
    int code = 0;
    QString name;
    qint64 id = 0;   // its identity, as a raw material's
};
std::optional<Centre> findCentre(int code, QString *error);
// Refused when the name or the code is already held.
Outcome saveCentre(int code, const QString &name, QString *error);
// Renames the centre of `code`, by the rule a raw material's UPDATE follows:
// `read` the centre as the screen read it (none: the name counts as
// changed); the name left as read keeps what is stored now, renamed on both
// counters refuses (ChangedMeanwhile, `storedNow`); refused when another
// code holds the name; deleted meanwhile: NoSuchCode or GivenAgain.
Outcome updateCentre(int code, const QString &name, QString *error, const std::optional<Centre> &read,
                     Centre *storedNow = nullptr);
// Deletes the centre of `code` as read, by the rule a raw material's
// DELETE follows.
Outcome deleteCentre(int code, const std::optional<Centre> &read, QString *error, Centre *storedNow = nullptr);

// Names of a master in name order, as the search picker lists them (rows
// without a name left out).
std::vector<QString> masterNames(Master m, QString *error);

} // namespace stock
