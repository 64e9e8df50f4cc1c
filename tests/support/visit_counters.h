#pragma once
// Two counters on one application folder, the bench at REPORT beside the
// desk: bills print straight out and the department HISTOPATH is billable.
#include "billing_edit/two_counters_fixture.h"

#include "support/report_visits.h"
#include "support/result_screen.h"

class VisitCounters : public TwoCounters {
protected:
    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        addHistopathDepartment();
        ASSERT_TRUE(addListTest({"HISTOPATH", "HP01", 1000, 900, 800, "950", "1", "Single", 950, 2,
                                 "HISTOPATHOLOGY", "HIS", "4", "HP", "IN SIDE"}));
    }
};
