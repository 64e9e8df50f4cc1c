/*
 * Reads a bill's SALES rows into the header and test lines a report screen compares, and words
 * what differs between the bill as a screen loaded it and as it stands now. billAsItStands gives
 * both sides of that comparison. billChange matches their lines by test key and line identity and
 * their header boxes trimmed, and billChangedMessage words the result for the act refused.
 * billHeaderStands asks the operator only when a saved report's header differs from the bill's.
 */
#include "results/visit_bill.h"

#include "common/dialogs.h"
#include "data/db.h"
#include "results/result_tables.h"

#include <algorithm>

namespace results {

QString BillHeader::patientText() const
{
    // Parts are trimmed, then simplified closes the gap an empty part leaves: title empty, name "A
    // B", age "30", unit "Yrs./M" gives "A B 30 Yrs./M".
    return QStringList{title.trimmed(), name.trimmed(), age.trimmed(), unitSex.trimmed()}.join(QLatin1Char(' '))
        .simplified();
}

std::optional<BillAsShown> billAsItStands(qint64 billNo, QString *error, const QString &onlyCode)
{
    QString err;
    // The ordering makes the first row the one the header and mobile come from. The query's error
    // lands in a local, so failure is told even when `error` is null.
    const auto rows = db::rows(db::File::Data,
                               QStringLiteral("SELECT S_NAME, WT_NAME, AGE, SEX, DR_NAME, TS_CODE, T_CODE, ITEM, DMBN, "
                                              "COALESCE(LINE_ID, SL) FROM SALES WHERE BILL_NO = ? "
                                              "ORDER BY TEST_GROUP_CODE, T_CODE, SL"),
                               {billNo}, &err);
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    BillAsShown out;
    out.known = true;
    out.onlyCode = onlyCode;
    // The header comes from the first row even when `onlyCode` leaves no item, so a text screen
    // still compares the patient block.
    if (!rows.empty()) {
        const db::Row &f = rows.front();
        out.header = {db::text(f[0]), db::text(f[1]), db::text(f[2]), db::text(f[3]), db::text(f[4])};
        out.mobile = db::text(f[8]).trimmed();
    }
    for (const db::Row &r : rows) {
        const QString code = db::text(r[5]).trimmed();
        if (!onlyCode.isEmpty() && code != onlyCode.trimmed())
            continue;
        out.items.push_back({code + QLatin1Char('/') + db::text(r[6]).trimmed(), code, db::text(r[7]).trimmed(),
                             r[9].toLongLong()});
    }
    // Keys sort as text, so "X/10" comes before "X/2"; both reads are sorted alike, and equal keys
    // go by line.
    std::stable_sort(out.items.begin(), out.items.end(), [](const BillItem &a, const BillItem &b) {
        return a.key < b.key || (a.key == b.key && a.line < b.line);
    });
    return out;
}

namespace {

// The names of the tests of `from` whose line `in` does not carry, once each
// (a line of a test `in` still carries on another line: "ONE LINE OF" it).
QStringList testsMissing(const std::vector<BillItem> &from, const std::vector<BillItem> &in)
{
    QStringList names;
    for (const BillItem &i : from) {
        // A line is kept only when the same key carries the same line identity. A test moved to
        // another line counts as missing, and with its key still present it is named "ONE LINE OF"
        // it.
        const bool kept = std::any_of(in.begin(), in.end(),
                                      [&i](const BillItem &o) { return o.key == i.key && o.line == i.line; });
        if (kept)
            continue;
        const bool another = std::any_of(in.begin(), in.end(), [&i](const BillItem &o) { return o.key == i.key; });
        const QString name = (another ? QStringLiteral("ONE LINE OF ") : QString())
                             + (i.name.isEmpty() ? i.code : i.name);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

bool sameText(const QString &a, const QString &b) { return a.trimmed() == b.trimmed(); }

} // namespace

bool sameHeader(const BillHeader &a, const BillHeader &b)
{
    return sameText(a.title, b.title) && sameText(a.name, b.name) && sameText(a.age, b.age)
           && sameText(a.unitSex, b.unitSex) && sameText(a.doctor, b.doctor);
}

BillChange billChange(const BillAsShown &loaded, const BillAsShown &now)
{
    BillChange c;
    // A screen that read no bill reports no change: every field stays empty and any() is false.
    if (!loaded.known)
        return c;
    // Run both ways: lines of the load missing now are removed, and lines now that are missing
    // from the load are added.
    c.removed = testsMissing(loaded.items, now.items);
    c.added = testsMissing(now.items, loaded.items);
    if (!sameHeader(loaded.header, now.header))
        c.header = now.header;
    // Kept apart from the header so that REFERRED BY is added only when the doctor itself changed.
    c.doctorChanged = !sameText(loaded.header.doctor, now.header.doctor);
    // A text screen's load compares only its own test, so a mobile change is not reported to it.
    if (loaded.onlyCode.isEmpty() && !sameText(loaded.mobile, now.mobile))
        c.mobile = now.mobile.trimmed();
    return c;
}

QString billChangedMessage(const BillChange &change, VisitAct act)
{
    QStringList what;
    if (!change.removed.isEmpty())
        what << QStringLiteral("TESTS REMOVED: ") + change.removed.join(QStringLiteral(", "));
    if (!change.added.isEmpty())
        what << QStringLiteral("TESTS ADDED: ") + change.added.join(QStringLiteral(", "));
    if (change.header) {
        QString now = QStringLiteral("THE PATIENT NOW: ") + change.header->patientText();
        if (change.doctorChanged)
            now += QStringLiteral(", REFERRED BY ") + change.header->doctor.trimmed();
        what << now;
    }
    if (change.mobile)
        what << QStringLiteral("THE MOBILE NO. NOW: ") + (change.mobile->isEmpty() ? QStringLiteral("NONE") : *change.mobile);
    QString refused;
    switch (act) {
    case VisitAct::Save:
        refused = QStringLiteral("NOTHING IS SAVED");
        break;
    case VisitAct::Print:
        refused = QStringLiteral("NOTHING IS PRINTED");
        break;
    case VisitAct::MarkPrinted:
        // The page went out before the change was seen.
        refused = QStringLiteral("NO BILL LINE IS MARKED PRINTED. THE PAGE JUST PRINTED IS OF THE BILL AS IT WAS "
                                 "LOADED: DO NOT HAND IT OUT");
        break;
    case VisitAct::Send:
        refused = QStringLiteral("NOTHING IS SENT");
        break;
    }
    // Example: only HB removed gives BILL_CHANGED_START + " (TESTS REMOVED: HB): NOTHING IS SAVED.
    // THE SCREEN NOW SHOWS ...".
    return BILL_CHANGED_START + QStringLiteral(" (") + what.join(QStringLiteral("; ")) + QStringLiteral("): ") + refused
           + QStringLiteral(". THE SCREEN NOW SHOWS THE BILL AS IT STANDS, WHAT WAS TYPED FOR ITS TESTS KEPT");
}

QString headerQuestion(const BillHeader &bill, const BillHeader &saved)
{
    return QStringLiteral("THE SAVED REPORT READS %1, THE BILL NOW READS %2. TAKE THE BILL'S AS IT STANDS? "
                          "(NO: KEEP THE SAVED REPORT'S)")
        .arg(saved.patientText(), bill.patientText());
}

bool billHeaderStands(const BillHeader &bill, const BillHeader &saved)
{
    if (sameHeader(bill, saved))
        return true;
    return ask(headerQuestion(bill, saved));
}

} // namespace results
