/*
 * Reads an .xlsx back in two stages. readZip walks the zip's central directory and returns each
 * stored or deflated entry whose CRC-32 and size check out. readXlsx then parses the parts from
 * that map: shared strings and fonts first, since the worksheet's cells point at them by index,
 * then the first sheet's name, then every cell of sheet1.xml. Any error text from readZip fails
 * the whole sheet, and ok is set only after the worksheet has been walked.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>
#include <vector>
#include <zlib.h>

namespace {

// Zip headers store their numbers little-endian; no bounds check is made here, so each call site
// in readZip tests the header's length first.
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// Negative window bits select raw deflate with no zlib header or trailer, as zip entries store it.
// Success needs the stream's end and exactly `expected` bytes, so an entry that inflates short or
// long fails.
bool inflateRaw(const QByteArray &in, qsizetype expected, QByteArray *out)
{
    z_stream s{};
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
        return false;
    out->resize(expected);
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef *>(out->data());
    s.avail_out = uInt(out->size());
    const int rc = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    return rc == Z_STREAM_END && qsizetype(s.total_out) == expected;
}

// Reads every attribute-bearing element path of a small XML part.
struct Font {
    // A font of styles.xml as the cells use it; size stays 0 and the flags false where the font
    // element gives none.
    QString name;
    double size = 0;
    bool bold = false, italic = false;
};

} // namespace

// A broken entry is skipped while the rest are still returned, so only a non-empty `error` tells a
// caller the map is partial; it holds the last problem met.
QMap<QString, QByteArray> readZip(const QString &path, QString *error)
{
    QMap<QString, QByteArray> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "cannot open " + path;
        return entries;
    }
    const QByteArray z = f.readAll();
    // End of central directory: signature 0x06054b50 near the end.
    qsizetype eocd = -1;
    // The end record is at least 22 bytes and may be followed by a comment of up to 65535 bytes,
    // so the scan runs backwards over that window. A file under 22 bytes never enters the loop.
    for (qsizetype i = z.size() - 22; i >= 0 && i >= z.size() - 22 - 65535; --i) {
        if (u32(z, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0) {
        if (error)
            *error = "not a zip file";
        return entries;
    }
    // Offset 10 of the end record holds the entry count and offset 16 the start of the central
    // directory.
    const int count = u16(z, eocd + 10);
    qsizetype at = u32(z, eocd + 16);
    for (int n = 0; n < count; ++n) {
        // A central header is 46 fixed bytes; a truncated or unsigned one ends the walk and drops
        // every entry after it.
        if (at + 46 > z.size() || u32(z, at) != 0x02014b50)
            break;
        const int method = u16(z, at + 10);
        const quint32 crc = u32(z, at + 16);
        const quint32 compSize = u32(z, at + 20);
        const quint32 size = u32(z, at + 24);
        const int nameLen = u16(z, at + 28), extraLen = u16(z, at + 30), commentLen = u16(z, at + 32);
        const quint32 local = u32(z, at + 42);
        const QString name = QString::fromUtf8(z.mid(at + 46, nameLen));
        // With a 20-byte name and no extra field or comment, `at` moves on by 66 to the next
        // central header.
        at += 46 + nameLen + extraLen + commentLen;
        if (local + 30 > quint32(z.size()) || u32(z, local) != 0x04034b50)
            continue;
        // The local header's own name and extra lengths are read because its extra field need not
        // match the central one.
        const qsizetype data = local + 30 + u16(z, local + 26) + u16(z, local + 28);
        const QByteArray raw = z.mid(data, compSize);
        QByteArray out;
        if (method == 0)
            out = raw;
        else if (method != 8 || !inflateRaw(raw, size, &out)) {
            if (error)
                *error = "cannot inflate " + name;
            continue;
        }
        // The entry's checksum must match what was read back.
        const quint32 actual = quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(out.constData()),
                                             uInt(out.size())));
        // Comparing the size also catches a stored entry cut short by mid at the file's end.
        if (actual != crc || quint32(out.size()) != size) {
            if (error)
                *error = QStringLiteral("checksum or size of %1 does not match").arg(name);
            continue;
        }
        entries.insert(name, out);
    }
    return entries;
}

// Only sheet1.xml is required. A missing sharedStrings, styles or workbook part gives an empty
// reader, which leaves its strings, fonts or sheet name empty.
XlsxSheet readXlsx(const QString &path)
{
    XlsxSheet sheet;
    QString error;
    const QMap<QString, QByteArray> zip = readZip(path, &error);
    if (!error.isEmpty()) {
        sheet.error = error;
        return sheet;
    }
    if (!zip.contains("xl/worksheets/sheet1.xml")) {
        sheet.error = error.isEmpty() ? "no worksheet in " + path : error;
        return sheet;
    }

    // Shared strings.
    std::vector<QString> strings;
    {
        QXmlStreamReader x(zip.value("xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            // Strings are numbered in si order, which is what a cell of type s indexes. Every t
            // inside one si is appended, so a string split into formatted runs reads back whole.
            if (x.isStartElement() && x.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == u"t" && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si") {
                strings.push_back(current);
                inSi = false;
            }
        }
    }

    // Fonts and cell formats.
    std::vector<Font> fonts;
    std::vector<int> xfFont;
    {
        QXmlStreamReader x(zip.value("xl/styles.xml"));
        bool inFonts = false, inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            // A b or i element with no val attribute reads as empty, which differs from "0", so it
            // counts as set.
            const auto n = x.name();
            // Fonts are taken only inside fonts and xf elements only inside cellXfs, so the xf
            // list of cellStyleXfs cannot shift the indexes that a cell's s points at.
            if (x.isStartElement()) {
                if (n == u"fonts")
                    inFonts = true;
                else if (n == u"cellXfs")
                    inXfs = true;
                else if (inFonts && n == u"font")
                    fonts.push_back({});
                else if (inFonts && !fonts.empty() && n == u"b")
                    fonts.back().bold = x.attributes().value("val") != u"0";
                else if (inFonts && !fonts.empty() && n == u"i")
                    fonts.back().italic = x.attributes().value("val") != u"0";
                else if (inFonts && !fonts.empty() && n == u"sz")
                    fonts.back().size = x.attributes().value("val").toDouble();
                else if (inFonts && !fonts.empty() && n == u"name")
                    fonts.back().name = x.attributes().value("val").toString();
                else if (inXfs && n == u"xf")
                    xfFont.push_back(x.attributes().value("fontId").toInt());
            } else if (x.isEndElement()) {
                if (n == u"fonts")
                    inFonts = false;
                else if (n == u"cellXfs")
                    inXfs = false;
            }
        }
    }

    {
        QXmlStreamReader x(zip.value("xl/workbook.xml"));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"sheet") {
                sheet.sheetName = x.attributes().value("name").toString();
                break;
            }
        }
    }

    QXmlStreamReader x(zip.value("xl/worksheets/sheet1.xml"));
    while (!x.atEnd()) {
        x.readNext();
        // The r, t and s attributes belong to the current token, so they are read before the inner
        // loop moves the reader on.
        if (!x.isStartElement() || x.name() != u"c")
            continue;
        const QString ref = x.attributes().value("r").toString();
        const QString type = x.attributes().value("t").toString();
        const int style = x.attributes().value("s").toInt();
        XlsxCell cell;
        // The loop reads up to the cell's own end. A v under type s is a shared-string index; any
        // other v is kept as written and counts as a number only when t is absent or n. A t
        // element, an inline string, is appended.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == u"c")
                break;
            if (x.isStartElement() && x.name() == u"v") {
                const QString v = x.readElementText();
                if (type == u"s")
                    cell.text = strings.at(size_t(v.toInt()));
                else {
                    cell.text = v;
                    cell.isNumber = type.isEmpty() || type == u"n";
                }
            } else if (x.isStartElement() && x.name() == u"t") {
                cell.text += x.readElementText();
            }
        }
        // With s="3" and xfFont[3] == 1 the cell gets fonts[1]. A missing s reads as 0, and an
        // index outside either list leaves the font fields at their defaults.
        const int fontId = style >= 0 && size_t(style) < xfFont.size() ? xfFont[size_t(style)] : 0;
        if (fontId >= 0 && size_t(fontId) < fonts.size()) {
            const Font &f = fonts[size_t(fontId)];
            cell.fontName = f.name;
            cell.fontSize = f.size;
            cell.bold = f.bold;
            cell.italic = f.italic;
        }
        sheet.cells.insert(ref, cell);
    }
    sheet.ok = true;
    return sheet;
}
