#pragma once
// The text-report screens' doctor pick is result entry's doctor box.
#include "results/report_doctor_pick.h"

namespace textreports {
using results::DoctorPickOptions;
using results::ReportDoctorPick;
} // namespace textreports
