#pragma once
// FRMSPD: the specimen names (DSPECIMAN) on the list editor grid.
#include "settings/list_grid.h"

// Specimen names in name order, one text per row.
std::vector<QStringList> readSpecimens(QString *error);
// Replaces DSPECIMAN with the grid's names (rows whose cell is empty or one
// blank are left out) in one transaction.
bool saveSpecimens(const std::vector<QStringList> &grid, QString *error);

class FRMSPD : public LIST_GRID {
    Q_OBJECT
public:
    FRMSPD();

protected:
    std::vector<QStringList> readTable(QString *error) override { return readSpecimens(error); }
    bool writeTable(const std::vector<QStringList> &rows, QString *error, int *) override
    {
        return saveSpecimens(rows, error);
    }
};
