#pragma once
// FRMSPD: the specimen names (DSPECIMAN) on the list editor grid.
#include "settings/list_grid.h"

// Specimen names in name order, one text per row; their rowids in `ids`.
std::vector<QStringList> readSpecimens(QString *error, std::vector<qint64> *ids = nullptr);
// The value a grid row is written with: the name as typed; nothing when the
// cell is empty or one blank.
std::optional<QVariantList> specimenValues(const QStringList &cells);
// DSPECIMAN as the list editor keeps it.
ListTable specimensTable();

class FRMSPD : public LIST_GRID {
    Q_OBJECT
public:
    FRMSPD();
};
