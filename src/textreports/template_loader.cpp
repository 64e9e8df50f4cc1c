/*
 * Lists the ten department buttons and copies a department's template table from the application
 * database into the TSDT lines of the data database. copyTemplate reads every template row first.
 * Then, in one transaction on the data file, it deletes the department's TSDT lines and inserts
 * the rows, numbered from 1. Any failed statement returns before the commit, so the kind stays
 * Failed and the error is set. FRMAUTOENT lays the buttons out in two columns of five and reports
 * each copy's outcome in a message.
 */
#include "textreports/template_loader.h"

#include "common/dialogs.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/read_fault.h"

#include <QPushButton>

namespace textreports {

const std::array<DepartmentTemplate, 10> &departmentTemplates()
{
    // Control, caption, table and department are separate fields, and the caption can differ from
    // the table: the CULTENT button reads table CULENT. Entries with a null table (Command2,
    // Command6) give buttons that copy nothing.
    static const std::array<DepartmentTemplate, 10> list{{
        {"Command1", "BIOENT", "BIOENT", "BIOCHEM"},
        {"Command2", "BLDENT", nullptr, nullptr},
        {"Command3", "BONENT", "BONENT", "BONE MARROW"},
        {"Command4", "CSFENT", "CSFENT", "C.S.F"},
        {"Command5", "CULTENT", "CULENT", "CULTURE"},
        {"Command6", "HISTROENT", nullptr, nullptr},
        {"Command7", "SEMENT", "SEMENT", "SEMINAL FLUID"},
        {"Command8", "STLENT", "STLENT", "STOOL"},
        {"Command9", "URENT", "URENT", "URINE"},
        {"Command10", "WIDENT", "WIDENT", "WIDAL TEST"},
    }};
    return list;
}

TemplateLoad copyTemplate(const DepartmentTemplate &t)
{
    TemplateLoad out;
    if (!t.table)
        return out;
    // The table name is one of the fixed template names above, never a value.
    const QString read = QStringLiteral("SELECT DES, RES, NORMAL, HLP, UNIT, REM FROM %1").arg(QLatin1String(t.table));
    const auto rows = db::rows(db::File::App, read, {}, &out.error);
    // A failed read returns Failed before any transaction on the data file is opened.
    if (!out.error.isEmpty())
        return out;
    if (rows.empty()) {
        out.kind = TemplateLoad::Empty;
        return out;
    }
    const QString department = QString::fromLatin1(t.department);
    // The delete and every insert run in this transaction. Each early return below skips the
    // commit and leaves `out.kind` as Failed.
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        out.error = tx.error();
        return out;
    }
    if (!db::exec(db::File::Data, QStringLiteral("DELETE FROM TSDT WHERE TEST_NAME = ?"), {department}, &out.error))
        return out;
    // A Null template field is written as a single blank, never as Null.
    auto field = [](const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : v.toString(); };
    // `line` numbers the rows in the order they were read and is written as T_CODE. Three template
    // rows give T_CODE 1, 2 and 3, and `lines` becomes 3.
    int line = 0;
    for (const db::Row &r : rows) {
        ++line;
        // The positions map HLP (r[3]) to T_TYPE, UNIT to F_TYPE and REM to S_TYPE.
        const QVariantList values{department, field(r[0]), field(r[1]), field(r[2]), field(r[3]),
                                  line,       field(r[4]), field(r[5])};
        if (!db::exec(db::File::Data,
                      QStringLiteral("INSERT INTO TSDT (TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, "
                                     "F_TYPE, S_TYPE) VALUES (?,?,?,?,?,?,?,?)"),
                      values, &out.error))
            return out;
    }
    if (!tx.commit(&out.error))
        return out;
    out.kind = TemplateLoad::Copied;
    out.lines = line;
    return out;
}

} // namespace textreports

using namespace textreports;

FRMAUTOENT::FRMAUTOENT()
{
    setObjectName("FRMAUTOENT");
    setWindowTitle(QStringLiteral("AUTOENT"));
    setBackground(this, SCREEN_BACKGROUND);
    const auto &list = departmentTemplates();
    for (size_t i = 0; i < list.size(); ++i) {
        const DepartmentTemplate &t = list[i];
        // Entries 0 to 4 fill column 0 and entries 5 to 9 fill column 1. Entry 7 gives column 1,
        // row 2, so it is placed at left 2760 and top 1560.
        const int column = int(i) / 5;
        const int row = int(i) % 5;
        auto *b = placed<QPushButton>(this, t.control, 360 + column * 2400, 360 + row * 600, 2160, 495,
                                      QString::fromLatin1(t.caption));
        buttons[i] = b;
        // The template entry is captured by value, so each button keeps its own entry.
        connect(b, &QPushButton::clicked, this, [this, t] { load(t); });
    }
}

void FRMAUTOENT::formActivate() { resize(twips(5400), twips(3960)); }

void FRMAUTOENT::load(const DepartmentTemplate &t)
{
    if (!t.table)
        return;
    const TemplateLoad done = copyTemplate(t);
    switch (done.kind) {
    case TemplateLoad::Copied:
        // Only the BIOENT copy confirms success with a message. A successful copy of any other
        // department shows nothing.
        if (QLatin1String(t.table) == QLatin1String("BIOENT"))
            msg(QStringLiteral("DATA IS TRANSFERED"));
        return;
    case TemplateLoad::Empty:
        msg(QStringLiteral("NO DATA FOUND"));
        return;
    case TemplateLoad::Failed:
        msg(db::errorMessage(done.error));
        return;
    }
}
