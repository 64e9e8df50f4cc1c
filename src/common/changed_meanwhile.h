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
//
// A delete of a record read earlier goes through `deleteAsRead` below: RAW
// MATERIAL MASTER's and COLLECTION CENTER MASTER's DELETE
// (stock/master_store.cpp), PURCHASE ENTRY SYSTEM's DELETE
// (stock/purchase_store.cpp, deletePurchaseAsRead) and the report list's
// row delete (textreports/report_list_data.cpp, deleteListedReport). The
// bill screens' delete and cancel ask billing/bill_as_loaded.h; the lists
// delete a line through mergeListRows.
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

// The refusal of a save or delete of a record another counter deleted since
// it was read and whose number or code went to a new record: `record` names
// the one read ("PURCHASE BILL NO 2", its `name`), `key` what went
// ("NUMBER"), `kind` what took it ("BILL", `newName`).
QString givenAgainText(const QString &record, const QString &name, const QString &since, const QString &key,
                       const QString &kind, const QString &newName, const QString &nothingDone);

// A record read earlier, as a delete's words name it: `record` and `name`
// ("RAW MATERIAL CODE 5", "SUGAR"), `since` ("SINCE IT WAS READ"), and what
// a new record can take of it (`key`, "CODE") and what that record is
// (`kind`, "RAW MATERIAL").
struct RecordRead {
    QString record, name, since, key, kind;
};

// A delete of a record read earlier acts only on that record as it was
// read. Asked inside the delete's write transaction with the record found
// again by its identity (`found`), each of its values as read (`read`, or
// `storedAsRead`) and as stored now (`stored`, `storedText`), and, when it is
// not found, the name of the record that holds its code or number now
// (`holder`). Gone: deleted there (the delete has nothing to do); GivenAgain:
// deleted there and its key another record's, which is kept; Changed: a value
// changed there since, so it is not deleted (as a line deleted here and
// changed there refuses a list's save) and the screen shows it as stored
// now. `message` says so, "NOTHING IS DELETED".
struct DeleteAsRead {
    enum Kind { Stands, Gone, GivenAgain, Changed } kind = Stands;
    QString message;   // what the operator is told (empty: Stands)
};
DeleteAsRead deleteAsRead(const RecordRead &r, bool found, const std::vector<ValueVersions> &values,
                          const std::optional<QString> &holder);
