#pragma once
// frmuna "COLLECTION CENTER MASTER": the collection centres (SAMPS). A
// centre saved here is handed to the bill screens through COL_CENTER_TEXT.
#include "stock/master_screen.h"

class frmuna : public CodeNameMaster {
    Q_OBJECT
public:
    frmuna();
    void formLoad() override;
    void formActivate() override;

    void FILLFIELDS();
    void CLEAR_FIELDS();
    bool BILLGEON(bool report = true);
    bool CHECK_FIELDS() override;

    void SAVE();
    void UPDATE();
    void DELETE_();
    void FIND();
    void lookUpCode() override;

    // SAVE hands the saved name to the bill screens' centre box through
    // COL_CENTER_TEXT. Off when opened from a box that holds the patient type
    // (which that value carries there).
    bool handsNameBack = true;

private:
    std::optional<stock::Centre> m_read;   // the centre of the code box as read
};
