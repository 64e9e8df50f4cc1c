// varnolab-render-layout [--rows N] [--all] [--margins T,L,R,B] [--out DIR] LAYOUT|FILE.json...
// varnolab-render-layout --list
// Renders report layouts with sample rows to DIR/<name>.pdf and
// DIR/<name>-<page>.png so a person can look at them. --all shows hidden
// controls and writes each empty label's name in its place. --margins sets
// the four page margins in twips, as a print routine does, in place of the
// layout's own.
#include "layouts/report.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// Makes one column for each field of a Text control in section 3, skipping a field that already
// has a column, then fills count rows by the column's name: SL or QTY gets i, RATE or AMOUNT gets
// i * 125.5 (row 2 gives 251), a name containing DT gets a fixed date, and rows 3, 10, 17 and on
// (i % 7 == 3) get a long text.
rpt::RowSet sampleRows(rpt::Report &report, int count)
{
    rpt::RowSet rows;
    const rpt::Section *detail = report.section(3);
    for (const rpt::Control &c : detail->controls)
        if (c.kind == rpt::ControlKind::Text && rows.column(c.field) < 0)
            rows.columns << c.field;
    for (int i = 1; i <= count; ++i) {
        std::vector<QVariant> row;
        for (const QString &col : rows.columns) {
            // The name is upper-cased only for matching, and contains("DT") matches DT anywhere in
            // it, so a field such as BILL_DT also gets the date.
            const QString f = col.toUpper();
            if (f == "SL" || f == "QTY")
                row.push_back(i);
            else if (f == "RATE" || f == "AMOUNT")
                row.push_back(i * 125.5);
            else if (f.contains("DT"))
                row.push_back(QStringLiteral("2024-03-05"));
            else if (i % 7 == 3)
                row.push_back(QStringLiteral("%1 row %2 with a long text that wraps onto a second line of its box")
                                  .arg(col).arg(i));
            else
                row.push_back(QStringLiteral("%1 %2").arg(col).arg(i));
        }
        rows.rows.push_back(row);
    }
    return rows;
}

// Goes through sections 1 to 5, making each control visible; a label with a blank caption gets a
// sample barcode text if it has a barcode, or else its own name.
void showAll(rpt::Report &report)
{
    for (int s = 1; s <= 5; ++s)
        for (rpt::Control &c : report.section(s)->controls) {
            c.visible = true;
            if (c.kind == rpt::ControlKind::Label && c.caption.trimmed().isEmpty())
                c.caption = c.barcode != rpt::BarcodeKind::None ? QStringLiteral("UH000123") : c.name;
        }
}

} // namespace

int main(int argc, char **argv)
{
    // Listing needs no display, and rendering draws off screen when there is none.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--list") {
            QCoreApplication app(argc, argv);
            QTextStream out(stdout);
            for (const QString &n : rpt::Report::layoutNames())
                out << n << '\n';
            return 0;
        }
    // The platform variable must be set before QGuiApplication is built, which is why this check
    // comes first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    int count = 40;
    bool all = false;
    QString dir = QStringLiteral(".");
    QStringList layouts;
    QList<int> margins;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--list") {
            for (const QString &n : rpt::Report::layoutNames())
                out << n << '\n';
            return 0;
        } else if (args[i] == "--rows" && i + 1 < args.size()) {
            // A non-number gives 0 here.
            count = args[++i].toInt();
        } else if (args[i] == "--out" && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i] == "--margins" && i + 1 < args.size()) {
            // Parts that are not numbers or are negative are dropped, so "1440,1440,-5,720" keeps
            // three and is refused below.
            for (const QString &m : args[++i].split(',')) {
                bool ok = false;
                const int twips = m.trimmed().toInt(&ok);
                if (ok && twips >= 0)
                    margins << twips;
            }
            if (margins.size() != 4) {
                err << "--margins needs four numbers of twips: top,left,right,bottom\n";
                return 2;
            }
        } else if (args[i] == "--all") {
            all = true;
        } else if (!args[i].startsWith("--")) {
            layouts << args[i];
        } else {
            // Emptying the list makes the usage text print and the exit code 2.
            layouts.clear();
            break;
        }
    }
    if (layouts.isEmpty()) {
        err << "usage: varnolab-render-layout [--rows N] [--all] [--margins T,L,R,B] [--out DIR] LAYOUT|FILE.json...\n"
               "       varnolab-render-layout --list\n";
        return 2;
    }
    QDir().mkpath(dir);
    int failures = 0;
    for (const QString &name : layouts) {
        QString error;
        std::unique_ptr<rpt::Report> report;
        // The .json suffix is matched in any case; any other argument is taken as a layout's name.
        if (name.endsWith(".json", Qt::CaseInsensitive)) {
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                report = rpt::Report::fromJson(f.readAll(), &error);
            else
                error = QStringLiteral("cannot read %1").arg(name);
        } else {
            report = rpt::Report::load(name, &error);
        }
        if (!report) {
            err << name << ": " << error << '\n';
            ++failures;
            continue;
        }
        if (all)
            showAll(*report);
        if (!margins.isEmpty())
            report->setMargins(margins[0], margins[1], margins[2], margins[3]);
        report->bind(sampleRows(*report, count));
        // Output files are named after the report, not the argument, so two inputs with one report
        // name write the same files.
        const QString base = QDir(dir).filePath(report->name());
        // A width problem is only reported; the layout is still rendered.
        const QString tooWide = report->widthProblem(report->pageSize());
        if (!tooWide.isEmpty())
            err << name << ": " << tooWide << '\n';
        if (!report->toPdf(base + ".pdf", &error)) {
            err << name << ": " << error << '\n';
            ++failures;
            continue;
        }
        // Pages are counted after the PDF is written, and the images are numbered from 1.
        const int pages = report->pageCount();
        for (int p = 0; p < pages; ++p)
            report->pageImage(p, 100).save(QStringLiteral("%1-%2.png").arg(base).arg(p + 1));
        out << base << ".pdf (" << pages << " pages)\n";
    }
    // Exit 1 if any layout failed; usage errors returned 2 earlier.
    return failures ? 1 : 0;
}
