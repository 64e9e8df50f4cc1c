#pragma once
// FRM_GNAD "GENDER ADD": the genders the bill screens offer (GN_MAST) on the
// list editor grid, with the "END" row that ends the list.
#include "settings/list_grid.h"

// GN_MAST rows in GN_SL order as grid texts: GN_CODE, GN_NAME, GN_SL; their rowids in `ids`.
std::vector<QStringList> readGenders(QString *error, std::vector<qint64> *ids = nullptr);
// The refusal of a grid of genders (the rows above the "END" row), naming
// the line (`badRow` from 1): an SL NO beyond the column's range. Empty when
// it may be saved.
QString checkGenders(const std::vector<QStringList> &grid, int *badRow = nullptr, int *badCol = nullptr);
// The values a grid row is written with: an empty code as " ", the name,
// GN_SL the leading number when above 0, else 0. Nothing for a row without
// a name.
std::optional<QVariantList> genderValues(const QStringList &cells);
// GN_MAST as the list editor keeps it.
ListTable gendersTable();

class FRM_GNAD : public LIST_GRID {
    Q_OBJECT
public:
    FRM_GNAD();
};
