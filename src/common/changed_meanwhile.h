#pragma once
// A screen's save over what another counter stored since the screen read it:
// each value as the screen read it, as it holds it now and as stored now. A
// value the operator left as read keeps what is stored; one he changed is
// his; one both changed (to different values) refuses the whole save.
//
// Every screen that writes back what it read goes through this rule (or, for
// a list's lines, mergeListRows in settings/list_grid.h), reading what is
// stored inside the save's write transaction:
// - CONFIGURATION with its SMS gateway and report links (settings/config_fields.cpp)
// - PATHOLOGIST DETAILS (settings/signatories.cpp)
// - the user master's change of a user (app/user_master.cpp)
// - the doctors, specimens and genders lists (settings/list_grid.cpp, mergeListRows)
// - the super-administrator SETTINGS (settings/super_admin.cpp)
// - PRINTER SETUP (settings/printer_setup.cpp)
// - the test editor: its boxes, notes and each line by its place (catalogue/catalogue_store.cpp, saveTest)
// - ADD TEST NAME, the test list (catalogue/catalogue_store.cpp, saveTestNames, mergeListRows)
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
