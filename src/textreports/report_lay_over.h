#pragma once
// The one lay-over of a text report (descriptive, histopathology) over what
// another counter stored since the screen read it: every box its save writes
// on its rows and every findings line, through layOverStored. A box or line
// left as read keeps what is stored now; one changed only here is this
// screen's; one both changed refuses, naming what is stored now.
#include "common/changed_meanwhile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

namespace textreports {

// A box of a report: what the operator calls it, its text, and how the
// stored one is taken into the report the save writes (with what is written
// with it, such as the doctor's list name beside the doctor).
template <class Report>
struct ReportBox {
    QString caption;
    std::function<QString(const Report &)> text;
    std::function<void(Report &, const Report &)> take;
};

// A box held in `box`, and `along` (when given) written and taken with it.
template <class Report>
ReportBox<Report> reportBox(const char *caption, QString Report::*box, QString Report::*along = nullptr)
{
    return {QString::fromLatin1(caption), [box](const Report &r) { return r.*box; },
            [box, along](Report &to, const Report &from) {
                to.*box = from.*box;
                if (along)
                    to.*along = from.*along;
            }};
}

// The boxes `boxes` of `from` put on `to`.
template <class Report>
void takeBoxes(Report &to, const Report &from, const std::vector<ReportBox<Report>> &boxes)
{
    for (const ReportBox<Report> &b : boxes)
        b.take(to, from);
}

// The report laid over what is stored now (`now`, as the screen shows it):
// `shown` as the screen showed it at its load, `storedAsRead` as stored then,
// `mine` as it holds it now. Boxes and lines are compared as the save stores
// them, blanks at their ends aside; a line is its description and value, and
// `takeLine` takes a stored line's texts into the report. `message` names
// the boxes and lines both counters changed (empty: none).
template <class Report, class Line>
Report layReportOver(const Report &shown, const Report &storedAsRead, const Report &mine, const Report &now,
                     const std::vector<ReportBox<Report>> &boxes, void (*takeLine)(Line &, const Line &),
                     QString *message)
{
    std::vector<ValueVersions> values;
    for (const ReportBox<Report> &b : boxes) {
        const QString stored = b.text(now).trimmed();
        values.push_back({b.caption, b.text(shown).trimmed(), b.text(mine).trimmed(), stored, stored, false,
                          QVariant(b.text(storedAsRead).trimmed())});
    }
    const size_t n = std::max({shown.lines.size(), mine.lines.size(), now.lines.size(), storedAsRead.lines.size()});
    auto lineOf = [](const Report &r, size_t i) { return i < r.lines.size() ? r.lines[i] : Line{}; };
    auto content = [&lineOf](const Report &r, size_t i) {
        const Line l = lineOf(r, i);
        return QVariant(QStringList{l.description.trimmed(), l.value.trimmed()});
    };
    for (size_t i = 0; i < n; ++i) {
        const QString description =
            (i < mine.lines.size() ? mine.lines[i].description : lineOf(now, i).description).trimmed();
        values.push_back({description.isEmpty() ? QStringLiteral("LINE %1").arg(i + 1) : description,
                          content(shown, i), content(mine, i), content(now, i), lineOf(now, i).value.trimmed(),
                          false, content(storedAsRead, i)});
    }
    const LaidOver laid = layOverStored(values);
    if (message)
        *message = laid.message;
    Report out = mine;
    auto takesStored = [&laid, &values](size_t k) {
        return laid.values[k] != values[k].mine
               && std::find(laid.conflicts.begin(), laid.conflicts.end(), k) == laid.conflicts.end();
    };
    for (size_t k = 0; k < boxes.size(); ++k)
        if (takesStored(k))
            boxes[k].take(out, now);
    for (size_t i = 0; i < n; ++i) {
        if (!takesStored(boxes.size() + i))
            continue;
        if (out.lines.size() <= i)
            out.lines.resize(i + 1);
        takeLine(out.lines[i], lineOf(now, i));
    }
    return out;
}

// What of the report `paged` (the report a page was made of) reads
// otherwise in `now` (the report as stored now, on the same shape), as the
// operator calls it: its boxes, then its lines (by their description),
// compared as the save stores them, blanks at their ends aside.
template <class Report>
QStringList reportChanges(const Report &paged, const Report &now, const std::vector<ReportBox<Report>> &boxes)
{
    QStringList out;
    for (const ReportBox<Report> &b : boxes)
        if (b.text(paged).trimmed() != b.text(now).trimmed())
            out << b.caption;
    const size_t n = std::max(paged.lines.size(), now.lines.size());
    for (size_t i = 0; i < n; ++i) {
        const auto was = i < paged.lines.size() ? paged.lines[i] : typename decltype(paged.lines)::value_type{};
        const auto is = i < now.lines.size() ? now.lines[i] : typename decltype(now.lines)::value_type{};
        if (was.description.trimmed() == is.description.trimmed() && was.value.trimmed() == is.value.trimmed())
            continue;
        const QString description = (was.description.trimmed().isEmpty() ? is.description : was.description).trimmed();
        out << (description.isEmpty() ? QStringLiteral("LINE %1").arg(i + 1) : description);
    }
    return out;
}

} // namespace textreports
