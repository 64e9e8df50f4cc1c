#pragma once
// FRMDRE "DOCTOR DETAILS MODIFY": the referring doctors and collection
// centres (DNMK) on the list editor grid.
#include "settings/list_grid.h"

// DNMK rows in name order as grid texts: SN, DR_NAME, CPER; their rowids in `ids`.
std::vector<QStringList> readDoctors(QString *error, std::vector<qint64> *ids = nullptr);
// The refusal of a grid of doctors (SN, DR_NAME, CPER texts), naming the
// line (`badRow` from 1, `badCol` the grid column): a name of more blanks
// only, or a percent that is not a number from 0 to 100. Empty when it may be
// saved.
QString checkDoctors(const std::vector<QStringList> &grid, int *badRow = nullptr, int *badCol = nullptr);
// The values a grid row is written with: DR_NAME, SN (" " when empty), CPER
// (single precision, 0 when empty). Nothing for a row without a name (an
// empty cell or one blank).
std::optional<QVariantList> doctorValues(const QStringList &cells);
// DNMK as the list editor keeps it; every row a save writes carries who
// entered it (the password column empty) and the one time of that save.
ListTable doctorsTable();

class FRMDRE : public LIST_GRID {
    Q_OBJECT
public:
    FRMDRE();
};
