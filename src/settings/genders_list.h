#pragma once
// FRM_GNAD "GENDER ADD": the genders the bill screens offer (GN_MAST) on the
// list editor grid, with the "END" row that ends the list.
#include "settings/list_grid.h"

// GN_MAST rows in GN_SL order as grid texts: GN_CODE, GN_NAME, GN_SL.
std::vector<QStringList> readGenders(QString *error);
// The GN_MAST rows a save writes: every grid row given (the rows above the
// "END" row) that holds a name, an empty code as " ", GN_SL the leading number when above 0,
// else 0. A number beyond the column's range is refused: `problem` says why
// and `badRow` (1..) names the row; no rows are returned then.
std::vector<QVariantList> genderRowsFromGrid(const std::vector<QStringList> &grid, QString *problem = nullptr,
                                             int *badRow = nullptr);
// Replaces GN_MAST with those rows in one transaction.
bool saveGenders(const std::vector<QStringList> &grid, QString *error, int *badRow = nullptr);

class FRM_GNAD : public LIST_GRID {
    Q_OBJECT
public:
    FRM_GNAD();

protected:
    std::vector<QStringList> readTable(QString *error) override { return readGenders(error); }
    bool writeTable(const std::vector<QStringList> &rows, QString *error, int *badRow) override
    {
        return saveGenders(rows, error, badRow);
    }
};
