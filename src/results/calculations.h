#pragma once
// The derived results of the result grid, as plain functions over the grid's
// texts. Each routine is called on its trigger row, scans a window that starts
// a set number of rows above it (never above row 1) down to the last row,
// reads its inputs afresh from the rows of the trigger's own test (column 8)
// by their line codes (column 7), and writes what it computes into column 3.
// An input is read only when its whole text is a number; one that is missing
// or is no number, or a divisor of 0, writes nothing. Each routine returns
// the row the grid goes on from.
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace results {

// Grid columns used.
inline constexpr int COL_VALUE = 3;
inline constexpr int COL_UNIT = 6;
inline constexpr int COL_CODE = 7;
inline constexpr int COL_TEST = 8;

// The texts a calculation reads, and the writes it makes (applied by the
// screen, which checks each marked row against its range).
class CalcGrid {
public:
    using Reader = std::function<QString(int row, int col)>;
    struct Write {
        int row;
        QString value;
        bool mark;   // check the row against its range afterwards
    };

    CalcGrid(int lastRow, Reader read) : m_lastRow(lastRow), m_read(std::move(read)) {}
    int lastRow() const { return m_lastRow; }
    QString text(int row, int col) const;
    QString code(int row) const { return text(row, COL_CODE).trimmed(); }
    // A write to a kept row is not made.
    void write(int row, const QString &value, bool mark);
    const std::vector<Write> &writes() const { return m_writes; }
    // Derived lines kept as the operator typed them: they are not rewritten,
    // and a figure worked from one of them is worked from the value typed.
    void setKept(std::set<int> rows) { m_kept = std::move(rows); }
    bool kept(int row) const { return m_kept.count(row) > 0; }

private:
    int m_lastRow;
    Reader m_read;
    std::vector<Write> m_writes;
    std::set<int> m_kept;
};

// The number a calculation reads from a line's text: the whole text as a
// number ("1,500" too), or the haemoglobin value of a line that carries its
// percent ("13.5  gm/dl    93.1 %"); anything else ("4..5", "NIL", "12 mg")
// is none.
std::optional<double> calculationNumber(const QString &text);

// Written forms.
QString shortestText(float v);        // at most 7 significant digits: 125.4, 30, 0.5
QString oneDecimalText(float v);      // "####.0" read back: 4.04 -> 4, 2.345 -> 2.3
QString twoDecimalText(float v);      // "#,##,###.00" read back: 86.666 -> 86.67

// Haemoglobin percent on the "NHB" row above an "HBC" trigger.
int callHB(CalcGrid &g, int row, float D_HB_P, float D_HB_CNVF);
// Estimated average glucose from HbA1c: by table, and by 28.7 x H - 46.7.
int GLCH(CalcGrid &g, int row, int lookBack);
// The table's estimate for one HbA1c: H x multiplier / (whole part + 1) for a
// whole part of 4 to 12; nothing outside.
std::optional<double> estimatedAverageGlucose(double hba1c);
int GLCHN(CalcGrid &g, int row, int lookBack);
// The ratio row: (first input + 100) / second input.
int callblsch(CalcGrid &g, int row, int lookBack);
// Red-cell indices MCV, MCH, MCHC.
int CALLHEAM(CalcGrid &g, int row, int lookBack);
// Lipid profile: LDL, VLDL, total cholesterol / HDL, LDL / HDL.
int callipd(CalcGrid &g, int row, int lookBack);
// Indirect bilirubin.
int CALLBILLRU(CalcGrid &g, int row, int lookBack);
// Globulin and the albumin / globulin ratio.
int CALLGLUB(CalcGrid &g, int row, int lookBack);
// The patient's age in years, from the header's age box and the unit of its
// unit-and-sex box: months count as twelfths of a year, days as 365ths, hours
// as 24ths of a day; "Yrs." or no unit as years. None when the age box holds
// no number or the unit is none of these.
std::optional<double> ageInYears(const QString &ageText, const QString &unitSexText);
// The age in years as the eGFR page shows it on its AGE line and as eGFR is
// worked from it, so that the page's figures give its eGFR: at most two
// decimals from one year on (45, 1.5, 2.33), two significant digits below
// (six months 0.5, ten days 0.027, twelve hours 0.0014). None as ageInYears.
std::optional<QString> ageInYearsText(const QString &ageText, const QString &unitSexText);
// eGFR by Cockcroft-Gault: (140 - age in years) x weight / (72 x creatinine),
// x 0.85 for a female patient, the age as ageInYearsText gives it. The AGE
// line ("NGAG") gets that age when its unit counts in years (or it has
// none); a line in another unit is left empty.
int callgfr(CalcGrid &g, int row, int lookBack, const QString &ageText, const QString &unitSexText,
            bool female);

// The differential count of the five rows above a "*" row.
struct Differential {
    float total = 0;
    bool passes = false;           // adds up to 100 (within 0.01)
    std::array<float, 5> absolute{};   // tlc / 100 x each percent
    QString message;               // "Your Differenetial Count must be 100, not " and the total
};
Differential checkDifferential(const std::array<QString, 5> &percents, float tlc);
// One absolute count: tlc / 100 x percent, written as a number; empty when
// the count or the percent is not a number.
QString absoluteCount(const QString &tlc, const QString &percent);

} // namespace results
