#pragma once
// A screen's save over what another counter stored since the screen read it:
// each value as the screen read it, as it holds it now and as stored now. A
// value the operator left as read keeps what is stored; one he changed is
// his; one both changed (to different values) refuses the whole save.
//
// The screens that write back what they read, through this rule (forms) or
// mergeListRows (lists, settings/list_grid.h):
// - RAW MATERIAL MASTER's UPDATE (stock/master_store.cpp: updateRawMaterial);
//   its SAVE refuses a code another counter took (saveRawMaterial)
// - FROMULATION's F2, line by line (stock/formulation_store.cpp:
//   saveFormulationOver, over stock/line_merge.h)
// - PURCHASE ENTRY SYSTEM, a bill brought back and saved again, its lines
//   line by line (stock/purchase_store.cpp: resavePurchase)
// - the stock register's panel UPDATE: DISPLAY %, VAT %, the unlock password
//   (stock/stock_register_panel.cpp)
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct ValueVersions {
    QString caption;      // what the operator calls it
    QVariant read;        // as the screen read it
    QVariant mine;        // as the screen holds it now
    QVariant stored;      // as stored now
    QString storedText;   // what is stored now, as the operator reads it
    bool secret = false;  // never named in words (a key, a password)
};

struct LaidOver {
    std::vector<QVariant> values;   // per value: what the save writes
    std::vector<size_t> conflicts;  // the values both changed
    QString message;                // the refusal naming them and what is stored now (empty: none)
};

// Lays the screen's changes over what is stored now.
LaidOver layOverStored(const std::vector<ValueVersions> &values);

// The end of a refusal after which the screen shows what is stored now with
// the operator's other changes; `button` is the screen's save button.
QString shownAgainText(const QString &button);
