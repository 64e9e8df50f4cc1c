#pragma once
// A screen's save over what another counter stored since the screen read it:
// each value as the screen read it, as it holds it now and as stored now. A
// value the operator left as read keeps what is stored; one he changed is
// his; one both changed (to different values) refuses the whole save.
//
// The screens that write back what they read, through this rule (forms and
// the lines of a record) or mergeListRows (lists, settings/list_grid.h):
// - CONFIGURATION (settings/config_fields.cpp), PATHOLOGIST DETAILS
//   (settings/signatories.cpp), the user master (app/user_master.cpp)
// - REPORT's saved results, line by line, and the header boxes every row
//   carries (results/result_tables.cpp, `layResultLinesOverStored`), and
//   their note lines
//   (`layNoteLinesOverStored`), the descriptive report (textreports/
//   descriptive_report.cpp) and the histopathology report (textreports/
//   hist_report.cpp), every box written on their rows and every line, through
//   one lay-over (textreports/report_lay_over.h); a description's word list
//   (results/result_tables.cpp, `saveWordList`, its words as lines)
// - RAW MATERIAL MASTER's and COLLECTION CENTER MASTER's UPDATE
//   (stock/master_store.cpp: updateRawMaterial, updateCentre), each row
//   found again by its identity; SAVE refuses a code another counter took
// - FROMULATION's F2, line by line (stock/formulation_store.cpp:
//   saveFormulationOver, over stock/line_merge.h)
// - PURCHASE ENTRY SYSTEM, a bill brought back and saved again, its lines
//   line by line (stock/purchase_store.cpp: resavePurchase)
// - the stock register's panel UPDATE: DISPLAY %, VAT %, the unlock password
//   (stock/stock_register_panel.cpp)
// - the list editors: doctors, specimens, genders (settings/list_grid.cpp,
//   `mergeListRows`)
// - the super-administrator SETTINGS (settings/super_admin.cpp) and PRINTER
//   SETUP (settings/printer_setup.cpp)
// - the test editor: its boxes, notes and each line by its place
//   (catalogue/catalogue_store.cpp, saveTest); ADD TEST NAME, the test list
//   (catalogue/catalogue_store.cpp, saveTestNames, mergeListRows)
// Each reads what is stored inside the save's write transaction.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct ValueVersions {
    QString caption;      // what the operator calls it
    QVariant read;        // as the screen read it
    QVariant mine;        // as the screen holds it now
    QVariant stored;      // as stored now
    QString storedText;   // what is stored now, as the operator reads it
    bool secret = false;  // never named in words (a key, a password)
    // As stored when the screen read it, where that is not what the screen
    // showed (a line shown from its defaults before it was ever stored, a
    // header the bill's put over the stored one): another counter changed
    // the value when it no longer stands so. None: `read`.
    std::optional<QVariant> storedAsRead;
};

struct LaidOver {
    std::vector<QVariant> values;   // per value: what the save writes
    std::vector<size_t> conflicts;  // the values both changed
    QString message;                // the refusal naming them and what is stored now (empty: none)
};

// Lays the screen's changes over what is stored now.
LaidOver layOverStored(const std::vector<ValueVersions> &values);

// A record of several lines (a visit's results, a list of words): each line
// found by its key among the lines as the screen showed them at its load, as
// stored then, as the screen holds them now and as stored now. A line
// missing from one is an invalid content there.
struct KeyedLine {
    QString key;       // the line's identity among the record's lines
    QString caption;   // what the operator calls it
    QVariant content;  // what is compared and kept
    QString text;      // its content as the operator reads it
};
struct LinedUp {
    std::vector<ValueVersions> values;   // for layOverStored, one per key
    QStringList keys;                    // their keys: those held now in order, then the others
};
LinedUp lineUpByKey(const std::vector<KeyedLine> &shown, const std::vector<KeyedLine> &storedAsRead,
                    const std::vector<KeyedLine> &mine, const std::vector<KeyedLine> &stored);

// The end of a refusal after which the screen shows what is stored now with
// the operator's other changes; `button` is the screen's save button.
QString shownAgainText(const QString &button);
