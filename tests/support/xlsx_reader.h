#pragma once
// Reads back a written .xlsx (a zip of XML parts): the cells of the first
// worksheet with their text and font.
#include <QByteArray>
#include <QMap>
#include <QString>

// Entries of a zip file by name (stored and deflated entries). An entry
// whose CRC-32 or size differs from the directory's is left out and named in
// `error`.
QMap<QString, QByteArray> readZip(const QString &path, QString *error = nullptr);

struct XlsxCell {
    QString text;        // shared or inline string, or the number as written
    bool isNumber = false;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
};

struct XlsxSheet {
    bool ok = false;
    QString error;
    QString sheetName;
    QMap<QString, XlsxCell> cells;   // by reference, "B1"
    bool has(const QString &ref) const { return cells.contains(ref); }
    QString text(const QString &ref) const { return cells.value(ref).text; }
};

XlsxSheet readXlsx(const QString &path);
