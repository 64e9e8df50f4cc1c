#pragma once
// The formulations (FRMU) without a window: the amount rule, the lines a grid
// holds, the header check, loading and saving a product's rows.
#include "billing/bill_arithmetic.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace stock {

// Quantity x rate in single precision, rounded to two decimals through
// "######.00" (2 x 12.5 = 25, 3 x 3.333 = 10, 0.5 x 0.333 = 0.17).
float formulationAmount(float qty, float rate);

struct FormulationLine {
    QString rawMaterial;
    float qty = 0;
    float rate = 0;
    float amount = 0;
    QString unit;
    bool operator==(const FormulationLine &) const = default;
};

struct Formulation {
    QString item;
    float qty = 0;
    QString unit;
    std::vector<FormulationLine> lines;
};

// Grid columns of a formulation line.
inline constexpr billing::LineColumns FORMULATION_COLUMNS{1, 2, 3, 4, 0, 0};
inline constexpr int FORMULATION_UNIT_COL = 5;

// The lines of a grid: rows from 1 down to the first without a raw material;
// a QTY., RATE or AMOUNT cell without a number counts 0. A row below the
// lines that still holds a value makes `badRow` that row (no lines then).
std::vector<FormulationLine> formulationLines(const billing::CellTable &grid, int *badRow);
// The total of the lines' amounts.
float formulationTotal(const std::vector<FormulationLine> &lines);

// The header check before a save: "" when the product may be saved, else the
// message and the box that gets the focus ("TXTNAME", "TXTQTY", "TXTUN").
struct HeaderCheck {
    QString message;
    QString box;
    bool ok() const { return message.isEmpty(); }
};
HeaderCheck checkFormulationHeader(const QString &product, const QString &qtyText, const QString &unitText);

// True when a billable test (BNMK) carries the name; a failed read sets `error`.
bool isBillableTest(const QString &name, bool *known, QString *error);

// A product's stored rows in the order they were written; none when it has
// no formulation (a failed read sets `error`).
std::optional<Formulation> loadFormulation(const QString &item, QString *error);
// Saves the product's formulation over what another counter stored since
// the screen read it (`read`; none: the product had none then): a box or
// line left as read keeps what is stored now, one changed only here is
// written, one both changed refuses the save and nothing is written. The
// rows are replaced in one transaction; on failure the old rows stay.
struct FormulationSave {
    enum Kind { Saved, Conflict, Failed } kind = Failed;
    QString message;                  // Conflict: what both changed and what is stored now; Failed: why
    std::optional<Formulation> now;   // Conflict: as stored now (the screen's new reading)
    Formulation shown;                // Conflict: stored now with the operator's other changes
    Formulation written;              // Saved: as written (the screen's new reading)
};
FormulationSave saveFormulationOver(const Formulation &f, const std::optional<Formulation> &read);

// The lists of the formulation screen: billable test names (every BNMK row,
// in name order), raw-material names (SCHEEMR) and units (UNM), each
// in name order. A failed read sets `error`.
QStringList productNames(QString *error);
QStringList rawMaterialNames(QString *error);
QStringList unitNames(QString *error);

// A raw material picked from the list: the row of that name, else (when
// `byCode`) of that code. A PRICE without a number reads as 0.
struct PickedRawMaterial {
    QString name;
    float price = 0;
    QString unit;
};
std::optional<PickedRawMaterial> pickRawMaterial(const QString &entry, bool byCode, QString *error);

} // namespace stock
