#pragma once
// A text report saved as a screen that has just read what is stored under
// its key and turned it into the report given: through the save's lay-over,
// every box and line of the report is what is written.
#include "textreports/descriptive_report.h"
#include "textreports/hist_report.h"

#include <QTime>

inline textreports::DescSaved saveDescAsTyped(const textreports::DescReport &r, QString *message,
                                              results::VisitAct act = results::VisitAct::Save)
{
    using namespace textreports;
    std::optional<SavedDescReport> stored;
    const auto ref = descRefNumber(r.refNo);
    const QDate day = descDate(r.recDate);
    if (ref && day.isValid())
        stored = loadDescReport(*ref, r.testName, day, message);
    const DescReport shown = withSaved(r, stored);
    return SAVEP(r, message, act, DescAsRead{shown, stored});
}

inline textreports::SaveOutcome saveHistAsTyped(const textreports::HistReport &r, const QTime &now,
                                                QString *message, results::VisitAct act = results::VisitAct::Save,
                                                bool printRows = false)
{
    using namespace textreports;
    std::optional<StoredHistReport> stored;
    const auto ref = refNumber(r.refNo);
    const QDate day = reportDate(r.recDate);
    if (ref && day.isValid())
        stored = loadHistReport(*ref, day, r.testName, message);
    const HistReport shown = withStored(r, stored);
    return SAVEP(r, now, message, act, HistAsRead{shown, stored}, nullptr, printRows);
}
