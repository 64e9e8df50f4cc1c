#pragma once
// A visit's bill as a report screen loaded it (its header and the test lines
// it carried) against the bill as it stands now, and the saved report's
// header against the bill's. Every save, print and preview of REPORT, the
// descriptive and the histopathology screens asks through these.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace results {

enum class VisitAct;

// The patient block a bill carries (its first line).
struct BillHeader {
    QString title, name, age, unitSex, doctor;
    bool operator==(const BillHeader &) const = default;
    // "Mrs. SUNIL DAS 46 Yrs./F" (the doctor left out).
    QString patientText() const;
};

// One bill line: its test and line number, the test's name, and the line's
// identity on the bill (a test billed on two lines is two lines).
struct BillItem {
    QString key;    // TS_CODE "/" T_CODE
    QString code;   // TS_CODE
    QString name;   // ITEM
    qint64 line = 0;   // SALES.LINE_ID, or its SL where none is stored
    bool operator==(const BillItem &) const = default;
};

// What a screen took from the bill as it loaded the visit. Not `known`: the
// load read no bill (a report reopened without it), nothing is compared.
struct BillAsShown {
    bool known = false;
    QString onlyCode;   // a text screen's test: only its lines are compared
    BillHeader header;
    // The patient's mobile number (DMBN, leading blanks aside): compared
    // only for the whole bill (REPORT sends to it), not for a text screen's.
    QString mobile;
    std::vector<BillItem> items;   // in key order, then line order
    bool operator==(const BillAsShown &) const = default;
};

// The bill `billNo` as it stands now: its header and its lines, only those
// of test code `onlyCode` when one is given. Nothing, with `error` set, when
// the read failed; an empty (known) one when the bill has no such line.
std::optional<BillAsShown> billAsItStands(qint64 billNo, QString *error, const QString &onlyCode = {});

// What changed on the bill since the screen loaded it.
struct BillChange {
    QStringList removed, added;        // test names
    std::optional<BillHeader> header;  // the header now, when it changed
    bool doctorChanged = false;
    std::optional<QString> mobile;     // the mobile number now, when it changed
    bool any() const { return !removed.isEmpty() || !added.isEmpty() || header.has_value() || mobile.has_value(); }
};
BillChange billChange(const BillAsShown &loaded, const BillAsShown &now);
// What the operator is told of it, in the words of the act refused.
QString billChangedMessage(const BillChange &change, VisitAct act);
inline const QString BILL_CHANGED_START = QStringLiteral("THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED");

// A saved report's header put back on a load differs from the bill's (the
// texts compared without their outer blanks): the operator is asked which
// stands, naming both. True (Yes, the default): the bill's as it stands.
// Nothing asked when they agree.
bool billHeaderStands(const BillHeader &bill, const BillHeader &saved);
QString headerQuestion(const BillHeader &bill, const BillHeader &saved);
bool sameHeader(const BillHeader &a, const BillHeader &b);

} // namespace results
