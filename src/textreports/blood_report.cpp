/*
 * Turns the blood screen's grid lines into print rows, stores them and lays them out on the RPTIB
 * report. A caller runs the three steps in order: buildBloodRows walks the lines once, holding a
 * "Y" heading until a line takes it and formatting each kept line with bloodPrintLine;
 * saveBloodRows then replaces TEMP_DT with those rows; dressBloodReport binds the same rows to a
 * freshly loaded layout and fills its captions from the header and the settings. The rows pass
 * between the steps by value, and nothing is kept between calls.
 */
#include "textreports/blood_report.h"

#include "common/text.h"
#include "data/db.h"
#include "textreports/text_report_common.h"
#include "data/settings.h"
#include "layouts/report.h"

#include <optional>

namespace textreports {
namespace {

// Matches only the three spellings below after trimming, so "eNd" or "END." is an ordinary
// description.
bool isEnd(const QString &description)
{
    const QString d = description.trimmed();
    return d == QLatin1String("END") || d == QLatin1String("End") || d == QLatin1String("end");
}

} // namespace

QString bloodPrintLine(const QString &description, const QString &value, const QString &unit,
                       const QString &normal)
{
    // Value and unit are trimmed on both sides but the normal value only on the left. For example
    // "HB", "12", "g/dl", "  13-17" gives "HB    12    g/dl", 51 blanks, then "13-17".
    const QString four(4, QLatin1Char(' '));
    return description.trimmed() + four + value.trimmed() + four + unit.trimmed() + QString(51, QLatin1Char(' '))
           + txt::trimLeft(normal);
}

std::vector<BloodRow> buildBloodRows(const QString &specimen, const std::vector<BloodLine> &lines)
{
    std::vector<BloodRow> out;
    std::optional<QString> heading;
    // The serial rises before the END check and before a line is skipped, so skipped and heading
    // lines still use up numbers. With lines ("BLOOD", mark Y) and ("HB", "12", mark N), the
    // heading row and the HB row both carry 3.
    int serial = 1;
    for (const BloodLine &line : lines) {
        // An empty description becomes a single blank, which is the only description that does not
        // advance the serial; a description of two blanks still counts.
        const QString d = line.description.isEmpty() ? QStringLiteral(" ") : line.description;
        if (d != QLatin1String(" "))
            ++serial;
        const QString v = txt::orBlank(line.value);
        const QString m = txt::orBlank(line.mark);
        if (isEnd(d))
            break;
        const QString mark = m.trimmed();
        if (mark == QLatin1String("Y") || mark == QLatin1String("y")) {
            // A later "Y" line replaces a heading no line has taken yet, so only the last one
            // before a valued "N" line is printed.
            heading = d;
        } else if (mark == QLatin1String("N") || mark == QLatin1String("n")) {
            // The value is compared with a single blank exactly, so an "N" line whose value is
            // several blanks is still kept.
            if (v == QLatin1String(" "))
                continue;
            if (heading) {
                // The heading row uses the heading as both description and text, and it takes the
                // serial of the line that pulls it in.
                out.push_back({specimen, *heading, *heading, serial});
                heading.reset();
            }
            out.push_back({specimen, d, bloodPrintLine(d, v, txt::orBlank(line.unit), txt::orBlank(line.normal)), serial});
        } else if (txt::trimLeft(m).isEmpty()) {
            if (v != QLatin1String(" "))
                out.push_back({specimen, d, bloodPrintLine(d, v, txt::orBlank(line.unit), txt::orBlank(line.normal)), serial});
        }
    }
    return out;
}

bool saveBloodRows(const std::vector<BloodRow> &rows, QString *error)
{
    db::Transaction tx(db::File::App);
    if (!tx.ok()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // The old rows are cleared inside the same transaction, so the table holds only this save's
    // rows. An error returns before commit, so nothing is committed.
    if (!db::exec(db::File::App, QStringLiteral("DELETE FROM TEMP_DT"), {}, error))
        return false;
    for (const BloodRow &r : rows) {
        if (!db::exec(db::File::App,
                      QStringLiteral("INSERT INTO TEMP_DT (SPECI, DESCRIPTION, TEST_V, S_CODE) VALUES (?,?,?,?)"),
                      {r.specimen, r.description, r.text, r.serial}, error))
            return false;
    }
    return tx.commit(error);
}

std::unique_ptr<rpt::Report> dressBloodReport(const BloodHeader &header, const std::vector<BloodRow> &rows,
                                              const QDate &today, QString *error)
{
    auto rep = rpt::Report::load(QStringLiteral("RPTIB"), error);
    // A failed load returns the empty pointer as it came back, with `error` filled by the load.
    if (!rep)
        return rep;
    rpt::RowSet set;
    // Only the print text and the serial reach the layout; the specimen and description stay in
    // TEMP_DT.
    set.columns = QStringList{QStringLiteral("TEST_V"), QStringLiteral("S_CODE")};
    for (const BloodRow &row : rows)
        set.addRow({row.text, row.serial});
    rep->bind(std::move(set));
    rep->setDocumentTitle(rpt::jobTitle(QStringLiteral("BLOOD REPORT"), header.name));

    const Settings &s = settings();
    const QString letterhead[] = {s.D_COMP_NAME, s.D_COMP_AD1, s.D_COMP_AD2, s.D_COMP_AD3, s.D_COMP_AD4};
    for (int i = 0; i < 5; ++i)
        rep->find(QStringLiteral("LBLHD%1").arg(i + 1)).setCaption(letterhead[i]);
    rep->find(QStringLiteral("Image2")).setCaption(s.D_FT_ST1);
    // The footer frame is shown only when the first footer text has something other than blanks.
    rep->find(QStringLiteral("Image2Frame")).setVisible(!s.D_FT_ST1.trimmed().isEmpty());
    rep->find(QStringLiteral("Label10")).setCaption(s.D_FT_ST2);
    // Wraps a trimmed signatory name in brackets, for example " Dr A " gives "(Dr A)"; a blank
    // name gives an empty caption.
    auto named = [](const QString &name) { return name.trimmed().isEmpty() ? QString() : "(" + name.trimmed() + ")"; };
    const auto &sig1 = header.sig1;
    const auto &sig2 = header.sig2;
    rep->find(QStringLiteral("LBLDR11")).setCaption(named(sig1[0]));
    rep->find(QStringLiteral("LBLDR22")).setCaption(named(sig2[0]));

    rep->control(2, QStringLiteral("lbldr1")).setCaption(sig1[0]);
    rep->control(2, QStringLiteral("lbldrd1")).setCaption(sig1[1]);
    rep->control(2, QStringLiteral("lbldrd2")).setCaption(sig1[2]);
    rep->control(2, QStringLiteral("lbldrd3")).setCaption(sig1[3]);
    rep->control(2, QStringLiteral("lbldr2")).setCaption(sig2[0]);
    rep->control(2, QStringLiteral("lbldrd11")).setCaption(sig2[1]);
    rep->control(2, QStringLiteral("lbldrd22")).setCaption(sig2[2]);
    rep->control(2, QStringLiteral("lbldrd33")).setCaption(sig2[3]);
    // Without a reference number, its caption and the label beside it are blanked so no empty
    // "Ref" heading prints.
    if (!header.refNo.isEmpty()) {
        rep->control(2, QStringLiteral("lblref")).setCaption(header.refNo);
    } else {
        rep->control(2, QStringLiteral("lblrefc")).setCaption(QString());
        rep->control(2, QStringLiteral("lblr")).setCaption(QString());
    }
    rep->control(2, QStringLiteral("lbldt")).setCaption(db::showDate(today));
    rep->control(2, QStringLiteral("lbldr")).setCaption(header.doctor);
    rep->control(2, QStringLiteral("lbln")).setCaption(header.name);
    rep->control(2, QStringLiteral("lblsp")).setCaption(header.specimen);
    rep->control(2, QStringLiteral("lblinv")).setCaption(header.investigation);
    // A missing received date blanks both its label and its value.
    if (!header.received.isEmpty()) {
        rep->control(2, QStringLiteral("lblrec")).setCaption(header.received);
    } else {
        rep->control(2, QStringLiteral("lblrc")).setCaption(QString());
        rep->control(2, QStringLiteral("lblrec")).setCaption(QString());
    }
    rep->control(2, QStringLiteral("lblrp")).setCaption(QStringLiteral("REPORT ON EXAMINATION OF ") + header.specimen);
    return rep;
}

} // namespace textreports
