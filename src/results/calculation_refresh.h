#pragma once
// The grid's calculations in one list, and their derived lines kept in step
// with their inputs. Enter on a trigger row runs its calculation (through
// runCalculationAt / enterCalculation); a calculation worked out (or found
// filled when a visit loads) is remembered with the input texts it took and
// the texts it left on its lines. When its inputs read otherwise (a value
// corrected, emptied, the patient's age or sex changed) or one of its lines
// was typed over or emptied by hand, it is worked out again: a line the
// program filled follows the inputs now on the grid (emptied when they give
// nothing); a line the operator typed or emptied is kept as it is, and the
// lines worked from it are worked from what it holds.
#include "results/calculations.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace results {

// What the calculations read besides the grid.
struct CalcSettings {
    int D_HBA1C = 0, D_BLD_SCH = 0, D_HEAMTA_CAL = 0, D_LIPID_CAL = 0, D_BILRU_CAL = 0, D_GLALR_CAL = 0,
        D_EGFR = 0;
    int D_CBC_CAL_YN = 0;
    float D_HB_P = 0, D_HB_CNVF = 0;
    QString age, unitSex;   // the header's age and unit-and-sex boxes (eGFR)
    bool female = false;
};

// A calculation whose lines were worked out, and the inputs it took.
struct WorkedCalculation {
    int trigger = 0;
    QString code;                   // the trigger row's line code, trimmed
    QStringList inputs;
    std::map<int, QString> lines;   // its lines' texts as it left them
    std::set<int> kept;             // its lines kept as the operator typed or emptied them
};

// The trigger codes of the grid's calculations, each once: "HBC", "HBC#",
// "GHC", "GHCN", "NBLSCH", "NMCV", "NL", "NINDB", "NGLB", "NGGFR" and the
// differential's "*".
QStringList calculationTriggers();

// The line code (trimmed) starts a calculation that fills other lines and is
// kept in step with its inputs: every trigger but the haemoglobin percent's.
bool isCalculationTrigger(const QString &code);

// Runs the calculation whose trigger `row` carries (not the differential's
// "*", whose check is the screen's), as Enter on it does; the row the grid
// goes on from, none when the row starts no calculation. "NMCV" with
// D_CBC_CAL_YN below 1 works nothing out and stays on its row.
std::optional<int> runCalculationAt(CalcGrid &g, int row, const CalcSettings &s);

// The row holds a number a calculation of the grid reads or fills: a line
// whose code is an input of one or a line one fills (a figure typed there
// stands for the one worked out, and the lines after it are worked from
// it), a percent of a differential (the five rows above a "*" row) or the
// leucocyte count it reads.
bool holdsCalculationNumber(const CalcGrid &g, int row);

// The inputs of the calculation on `trigger` as the grid holds them now.
QStringList calculationInputs(const CalcGrid &g, int trigger, const CalcSettings &s);

// The calculations of the grid whose lines hold a value (a visit loaded with
// its saved results), each with its inputs as they stand; a line that holds
// other than the figure its inputs give is taken as typed by the operator.
std::vector<WorkedCalculation> workedCalculations(const CalcGrid &g, const CalcSettings &s);

// A saved visit loaded: its calculations as workedCalculations finds them,
// and those whose lines that show the header (eGFR's AGE line) hold other
// than the header now gives worked again from the header, as on a fresh
// visit; a line typed by hand stays. The writes go into `g`.
std::vector<WorkedCalculation> loadedCalculations(CalcGrid &g, const CalcSettings &s);

// What reworking tells: lines kept as typed while a change of their inputs
// would have given another figure, and absolute counts typed over that were
// replaced by their figure.
struct KeptLine {
    int row = 0;
    int trigger = 0;
    QString figure;          // what the inputs give now
    bool replaced = false;   // an absolute count: the figure replaced what was typed
    QString typed;           // what the replaced count held
};

// Enter on the trigger row of a calculation (the differential's "*" too):
// it is worked out, its lines kept as typed by hand left as they are (an
// emptied one is worked out again), and it is remembered in `worked`. The
// row the grid goes on from (none for "*"); lines kept while their inputs
// changed are added to `told`.
std::optional<int> enterCalculation(CalcGrid &g, std::vector<WorkedCalculation> &worked, int trigger,
                                    const CalcSettings &s, std::vector<KeptLine> *told = nullptr);

// Enter on an absolute-count line ("Ndfv1".."Ndfv5"): the line gets its
// count from this grid's leucocyte count and percent (empty when either is
// blank or no number), unless the operator typed it; its differential is
// remembered in `worked`. Nothing when no "*" row of its test is above it.
void enterAbsoluteCount(CalcGrid &g, std::vector<WorkedCalculation> &worked, int row, const CalcSettings &s,
                        std::vector<KeptLine> *told = nullptr);

// The differential count at its "*" row from the grid: the five percents
// above it and the leucocyte count three rows above the "Y*" row above it.
Differential differentialAt(const CalcGrid &g, int starRow);

// The "*" row whose absolute counts include `row` ("Ndfv1".."Ndfv5"); none.
std::optional<int> differentialOf(const CalcGrid &g, int row);

// One absolute count of the differential at `star` for the "Ndfv" line `row`,
// from the leucocyte count and the percent on the grid; empty when either is
// blank or no number.
QString absoluteCountAt(const CalcGrid &g, int star, int row);

// Reworks each calculation of `worked` whose inputs or lines changed and
// keeps what it left (an absolute count that holds a value is always the
// figure of the leucocyte count and percent on the grid); a trigger row that no longer carries its code is
// forgotten. The haemoglobin percent written after a haemoglobin value is
// worked out again from that value. The writes go into `g`; the "*" rows
// reworked are listed in `differentials`, the lines kept while their inputs
// changed in `told`.
void reworkChanged(CalcGrid &g, std::vector<WorkedCalculation> &worked, const CalcSettings &s,
                   std::vector<int> *differentials = nullptr, std::vector<KeptLine> *told = nullptr);

} // namespace results
