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

// The reference of the cell in row `r`, column `c` (1 is A).
inline QString cellRef(int r, int c) { return QString(QChar('A' + c - 1)) + QString::number(r); }
// The cell's number (0 when it holds none).
inline double numberAt(const XlsxSheet &s, int r, int c) { return s.text(cellRef(r, c)).toDouble(); }
// The first row from row 5 whose cell in column `c` reads `text`, or -1.
inline int rowOf(const XlsxSheet &s, int c, const QString &text)
{
    for (int r = 5; r < 300; ++r)
        if (s.text(cellRef(r, c)) == text)
            return r;
    return -1;
}
