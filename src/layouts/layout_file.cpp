// Reading layout files.
//
// A layout file is JSON. A full layout gives every value:
//   { "name": "RPTCU", "caption": "CULTURE", "width": 11834,
//     "font": "Arial, 8.25", "margins": {"top": 0, "bottom": 0, "left": 0, "right": 0},
//     "preview": [10215, 18960],
//     "sections": [ {"name": "Section4", "height": 0, "controls": [...]}, ... five ] }
// A control:
//   { "name": "LBLHD1", "kind": "label|text|line|picture|box", "box": [left, top, width, height],
//     "font": "Times New Roman, 18, bold", "align": "left|right|centre",
//     "canGrow": true, "visible": false, "caption": "...", "field": "COLUMN",
//     "format": "0.00", "barcode": "code128|qr" }
// A font is "face, size" followed by any of bold, light, italic, underline.
//
// A derived layout names a "base" and lists only what differs:
//   "heights": {"3": 285}             section heights by position
//   "rename": [["Label6", "Label1"]]  in order
//   "remove": ["Label12"]
//   "change": {"Text1": {"width": 3500, "font": "..."}}   any control keys
//   "add": {"5": [controls]}
// plus any of name, caption, width, font, margins, preview.
#include "layouts/report.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in this global function.
static void initLayoutResources() { Q_INIT_RESOURCE(layouts); }

namespace rpt {

namespace {

const QString RESOURCE_DIR = QStringLiteral(":/layouts");

void ensureResources()
{
    // A function-local static is initialised once, so the resources are registered on the first
    // call and later calls do nothing.
    static const bool done = [] {
        initLayoutResources();
        return true;
    }();
    (void)done;
}

// Splits on commas with empty parts dropped: "Times New Roman, 18, bold" gives that face, size 18
// and weight 700. The face and a size above zero are required, and flags are case-insensitive. out
// is written only on success, so a failed parse leaves it as it was.
bool parseFont(const QString &text, FontSpec &out, QString *error)
{
    const QStringList parts = text.split(',', Qt::SkipEmptyParts);
    if (parts.size() < 2) {
        if (error)
            *error = QStringLiteral("font \"%1\" needs a face and a size").arg(text);
        return false;
    }
    FontSpec f;
    f.face = parts[0].trimmed();
    bool ok = false;
    f.size = parts[1].trimmed().toDouble(&ok);
    if (!ok || f.size <= 0) {
        if (error)
            *error = QStringLiteral("font \"%1\" has no size").arg(text);
        return false;
    }
    // Later flags win: "bold, light" ends with weight 300.
    for (int i = 2; i < parts.size(); ++i) {
        const QString flag = parts[i].trimmed().toLower();
        if (flag == "bold")
            f.weight = 700;
        else if (flag == "light")
            f.weight = 300;
        else if (flag == "italic")
            f.italic = true;
        else if (flag == "underline")
            f.underline = true;
        else {
            if (error)
                *error = QStringLiteral("font \"%1\": unknown flag \"%2\"").arg(text, flag);
            return false;
        }
    }
    out = f;
    return true;
}

// Applies each key of o to c and serves both new controls and "change" patches. On an unknown key
// or a bad value it sets *error and returns false, and keys already applied stay on c.
bool applyControlKeys(Control &c, const QJsonObject &o, QString *error)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        const QJsonValue v = it.value();
        if (key == "name") {
            c.name = v.toString();
        } else if (key == "kind") {
            const QString k = v.toString().toLower();
            if (k == "label") c.kind = ControlKind::Label;
            else if (k == "text") c.kind = ControlKind::Text;
            else if (k == "line") c.kind = ControlKind::Line;
            else if (k == "picture") c.kind = ControlKind::Picture;
            else if (k == "box") c.kind = ControlKind::Box;
            else {
                if (error)
                    *error = QStringLiteral("control %1: unknown kind \"%2\"").arg(c.name, k);
                return false;
            }
        } else if (key == "box") {
            const QJsonArray a = v.toArray();
            // A box needs exactly four numbers; the single keys left, top, width and height let a
            // patch move one edge alone.
            if (a.size() != 4) {
                if (error)
                    *error = QStringLiteral("control %1: box needs four numbers").arg(c.name);
                return false;
            }
            c.left = a[0].toInt();
            c.top = a[1].toInt();
            c.width = a[2].toInt();
            c.height = a[3].toInt();
        } else if (key == "left") c.left = v.toInt();
        else if (key == "top") c.top = v.toInt();
        else if (key == "width") c.width = v.toInt();
        else if (key == "height") c.height = v.toInt();
        else if (key == "font") {
            // A null font removes the control's own font, so Report::fromJson gives it the report
            // font again.
            if (v.isNull()) {
                c.font.reset();
            } else {
                FontSpec f;
                if (!parseFont(v.toString(), f, error))
                    return false;
                c.font = f;
            }
        } else if (key == "align") {
            const QString a = v.toString().toLower();
            if (a == "left") c.align = Align::Left;
            else if (a == "right") c.align = Align::Right;
            else if (a == "centre" || a == "center") c.align = Align::Centre;
            else {
                if (error)
                    *error = QStringLiteral("control %1: unknown alignment \"%2\"").arg(c.name, a);
                return false;
            }
        } else if (key == "canGrow") c.canGrow = v.toBool();
        else if (key == "visible") c.visible = v.toBool();
        else if (key == "caption") c.caption = v.toString();
        else if (key == "field") c.field = v.toString();
        else if (key == "format") c.format = v.toString();
        else if (key == "barcode") {
            const QString b = v.toString().toLower();
            // An unknown barcode name gives BarcodeKind::None instead of an error.
            c.barcode = b == "code128" ? BarcodeKind::Code128 : b == "qr" ? BarcodeKind::QR : BarcodeKind::None;
        } else {
            if (error)
                *error = QStringLiteral("control %1: unknown key \"%2\"").arg(c.name, key);
            return false;
        }
    }
    return true;
}

// Looks up ":/layouts/<name>.json" first, then scans every JSON file for a case-insensitive match
// of the name without its ".json". Returns an empty array, with *error set, when no file is found
// or it cannot be opened.
QByteArray resourceText(const QString &name, QString *error)
{
    ensureResources();
    QString path = RESOURCE_DIR + '/' + name + ".json";
    if (!QFile::exists(path)) {
        // Layout names match without regard to case.
        const QStringList files = QDir(RESOURCE_DIR).entryList({"*.json"}, QDir::Files);
        path.clear();
        for (const QString &f : files) {
            // chopped(5) strips ".json" before the name is compared.
            if (f.chopped(5).compare(name, Qt::CaseInsensitive) == 0) {
                path = RESOURCE_DIR + '/' + f;
                break;
            }
        }
    }
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("There is no report layout named \"%1\".").arg(name);
        return {};
    }
    return file.readAll();
}

} // namespace

// Builds a Report from layout JSON, resolving bases.
class LayoutReader {
public:
    // Base layouts are built first into the same Report, and this object's keys are then laid over
    // them. depth counts the base files walked. Once it passes 8 the build fails, which also ends
    // a loop of layouts that name each other as bases.
    static bool build(Report &r, const QByteArray &json, QString *error, int depth = 0)
    {
        if (depth > 8) {
            if (error)
                *error = QStringLiteral("layout bases nest too deep");
            return false;
        }
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
        if (!doc.isObject()) {
            if (error)
                *error = QStringLiteral("layout file is not valid: %1").arg(pe.errorString());
            return false;
        }
        const QJsonObject o = doc.object();
        if (o.contains("base")) {
            const QByteArray baseText = resourceText(o["base"].toString(), error);
            // An empty base text counts as failure.
            if (baseText.isEmpty() || !build(r, baseText, error, depth + 1))
                return false;
        } else {
            // A layout without a base starts with five empty sections, so heights and add can
            // address positions 1 to 5.
            r.m_sections.assign(5, Section{});
        }
        if (o.contains("name")) r.m_name = o["name"].toString();
        if (o.contains("caption")) r.m_caption = o["caption"].toString();
        if (o.contains("width")) r.m_width = o["width"].toInt();
        if (o.contains("font") && !parseFont(o["font"].toString(), r.m_font, error))
            return false;
        if (o.contains("margins")) {
            const QJsonObject m = o["margins"].toObject();
            r.m_margins.top = m["top"].toInt();
            r.m_margins.bottom = m["bottom"].toInt();
            r.m_margins.left = m["left"].toInt();
            r.m_margins.right = m["right"].toInt();
        }
        if (o.contains("preview")) {
            const QJsonArray a = o["preview"].toArray();
            r.m_previewWidth = a.size() > 0 ? a[0].toInt() : 0;
            r.m_previewHeight = a.size() > 1 ? a[1].toInt() : 0;
        }
        // A "sections" list replaces all five sections, including any that came from the base.
        if (o.contains("sections")) {
            const QJsonArray secs = o["sections"].toArray();
            if (secs.size() != 5) {
                if (error)
                    *error = QStringLiteral("layout %1 needs five sections").arg(r.m_name);
                return false;
            }
            for (int i = 0; i < 5; ++i) {
                const QJsonObject so = secs[i].toObject();
                Section s;
                s.name = so["name"].toString();
                s.height = so["height"].toInt();
                // A section is visible unless its "visible" key says false.
                s.visible = so["visible"].toBool(true);
                for (const QJsonValue &cv : so["controls"].toArray()) {
                    Control c;
                    if (!applyControlKeys(c, cv.toObject(), error))
                        return false;
                    s.controls.push_back(c);
                }
                r.m_sections[i] = std::move(s);
            }
        }
        // Edits apply in a fixed order: heights, rename, remove, change, then add. So change must
        // name controls by their new names, and a removed control can no longer be changed.
        const QJsonObject heights = o["heights"].toObject();
        for (auto it = heights.begin(); it != heights.end(); ++it) {
            // Keys are 1-based section positions; a key that is not a number reads as 0, which
            // section() refuses.
            Section *s = r.section(it.key().toInt());
            if (!s) {
                if (error)
                    *error = QStringLiteral("layout %1: no section %2").arg(r.m_name, it.key());
                return false;
            }
            s->height = it.value().toInt();
        }
        // Pairs apply in list order, so a later pair can refer to the name an earlier pair gave.
        for (const QJsonValue &pv : o["rename"].toArray()) {
            const QJsonArray pair = pv.toArray();
            ControlRef c = r.find(pair.at(0).toString());
            if (!c) {
                if (error)
                    *error = QStringLiteral("layout %1: cannot rename %2").arg(r.m_name, pair.at(0).toString());
                return false;
            }
            c.get()->name = pair.at(1).toString();
        }
        // The first case-insensitive match in each section is removed, so a name present in
        // several sections goes from each of them. It is an error only when no section has it.
        for (const QJsonValue &nv : o["remove"].toArray()) {
            bool removed = false;
            for (Section &s : r.m_sections) {
                for (auto it = s.controls.begin(); it != s.controls.end(); ++it) {
                    if (it->name.compare(nv.toString(), Qt::CaseInsensitive) == 0) {
                        // The break right after erase stops the loop before it uses the
                        // invalidated iterator.
                        s.controls.erase(it);
                        removed = true;
                        break;
                    }
                }
            }
            if (!removed) {
                if (error)
                    *error = QStringLiteral("layout %1: cannot remove %2").arg(r.m_name, nv.toString());
                return false;
            }
        }
        const QJsonObject change = o["change"].toObject();
        for (auto it = change.begin(); it != change.end(); ++it) {
            // Each key names a control anywhere in the report; its object is applied like a
            // control's own keys.
            ControlRef c = r.find(it.key());
            if (!c) {
                if (error)
                    *error = QStringLiteral("layout %1: cannot change %2").arg(r.m_name, it.key());
                return false;
            }
            if (!applyControlKeys(*c.get(), it.value().toObject(), error))
                return false;
        }
        // Added controls go to the end of the section's list.
        const QJsonObject add = o["add"].toObject();
        for (auto it = add.begin(); it != add.end(); ++it) {
            Section *s = r.section(it.key().toInt());
            if (!s) {
                if (error)
                    *error = QStringLiteral("layout %1: no section %2").arg(r.m_name, it.key());
                return false;
            }
            for (const QJsonValue &cv : it.value().toArray()) {
                Control c;
                if (!applyControlKeys(c, cv.toObject(), error))
                    return false;
                s->controls.push_back(c);
            }
        }
        return true;
    }
};

std::unique_ptr<Report> Report::fromJson(const QByteArray &json, QString *error)
{
    // The default font is filled in after all bases are built, so a derived layout's "font" also
    // reaches inherited labels and text boxes that have no font of their own.
    auto r = std::make_unique<Report>();
    if (!LayoutReader::build(*r, json, error))
        return nullptr;
    // Labels and text boxes without a font of their own take the report font.
    for (Section &s : r->m_sections)
        for (Control &c : s.controls)
            if (!c.font && (c.kind == ControlKind::Label || c.kind == ControlKind::Text))
                c.font = r->m_font;
    return r;
}

std::unique_ptr<Report> Report::load(const QString &layoutName, QString *error)
{
    // Each call parses the file again: a print run never sees what an earlier
    // run set on its instance.
    const QByteArray text = resourceText(layoutName.trimmed(), error);
    // A missing or unreadable layout gives null, with *error saying which name was not found.
    if (text.isEmpty())
        return nullptr;
    return fromJson(text, error);
}

// Names of all bundled layouts, sorted, without ".json".
QStringList Report::layoutNames()
{
    ensureResources();
    QStringList names;
    // QDir::Name sorts the files by name.
    for (const QString &f : QDir(RESOURCE_DIR).entryList({"*.json"}, QDir::Files, QDir::Name))
        names << f.chopped(5);
    return names;
}

} // namespace rpt
