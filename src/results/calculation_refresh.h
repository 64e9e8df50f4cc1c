#pragma once
// Derived lines kept in step with their inputs. A calculation run by Enter on
// its trigger row (or found filled when a visit loads) is remembered with the
// input texts it was worked out from; when those inputs read otherwise (a
// value corrected, emptied, the patient's age or sex changed), the
// calculation is worked out again: its lines that follow from the inputs now
// on the grid are rewritten and those that no longer do are emptied.
#include "results/calculations.h"

#include <QString>
#include <QStringList>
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
    float tlc = 0;          // the leucocyte count last captured (differential without its "Y*" row)
};

// A calculation whose lines were worked out, and the inputs it took.
struct WorkedCalculation {
    int trigger = 0;
    QString code;         // the trigger row's line code, trimmed
    QStringList inputs;
};

// The line code (trimmed) starts a calculation that fills other lines:
// "GHC", "GHCN", "NBLSCH", "NMCV", "NL", "NINDB", "NGLB", "NGGFR" and the
// differential's "*".
bool isCalculationTrigger(const QString &code);

// The inputs of the calculation on `trigger` as the grid holds them now.
QStringList calculationInputs(const CalcGrid &g, int trigger, const CalcSettings &s);

// The calculations of the grid whose lines hold a value (a visit loaded with
// its saved results), each with its inputs as they stand.
std::vector<WorkedCalculation> workedCalculations(const CalcGrid &g, const CalcSettings &s);

// Works the calculation on `trigger` out again from the grid: every line it
// fills is emptied, then written where the inputs give it.
void reworkCalculation(CalcGrid &g, int trigger, const CalcSettings &s);

// The differential count at its "*" row from the grid: the five percents
// above it and the leucocyte count three rows above the "Y*" row of its test
// (the captured one when there is no such row).
Differential differentialAt(const CalcGrid &g, int starRow, float capturedTlc);

// Reworks each calculation of `worked` whose inputs changed and keeps its new
// inputs; a trigger row that no longer carries its code is forgotten. The
// haemoglobin percent written after a haemoglobin value is worked out again
// from that value. The writes go into `g`; the "*" rows reworked are listed
// in `differentials`.
void reworkChanged(CalcGrid &g, std::vector<WorkedCalculation> &worked, const CalcSettings &s,
                   std::vector<int> *differentials = nullptr);

} // namespace results
