#pragma once
// FRMDRE "DOCTOR DETAILS MODIFY": the referring doctors and collection
// centres (DNMK) on the list editor grid.
#include "settings/list_grid.h"

// DNMK rows in name order as grid texts: SN, DR_NAME, CPER.
std::vector<QStringList> readDoctors(QString *error);
// The DNMK rows a save writes for grid rows (SN, DR_NAME, CPER texts): rows
// without a name (an empty cell or one blank) are left out; an empty title is
// " ", an empty percent 0. A name of more blanks only, or a percent that is
// not a number, refuses the save
// (`badRow` from 1, `badCol` the grid column refused).
bool doctorRowsFromGrid(const std::vector<QStringList> &grid, const QString &time,
                        std::vector<QVariantList> *rows, QString *error, int *badRow, int *badCol = nullptr);
// Replaces DNMK with the grid's doctors in one transaction.
bool saveDoctors(const std::vector<QStringList> &grid, QString *error, int *badRow, int *badCol = nullptr);

class FRMDRE : public LIST_GRID {
    Q_OBJECT
public:
    FRMDRE();

protected:
    std::vector<QStringList> readTable(QString *error) override { return readDoctors(error); }
    bool writeTable(const std::vector<QStringList> &rows, QString *error, int *badRow) override
    {
        return saveDoctors(rows, error, badRow, &refusedColumn);
    }
};
