#pragma once
// The referral workbooks of "DOCTOr/COMPANY" on the "AS29.xlsx" sheet: the
// doctor-wise sales with the referrer's cut (DR_SALE) and the company-wise
// proposals (D_LIC_SALE). One row per bill; cancelled bills are listed with
// their mark and count nothing.
#include "sales/sales_workbooks.h"

namespace sales {

inline const QString NOT_SELECTED = QStringLiteral("DOCTOR/COMPANY NOT SELECTED ");
inline const QString REFERRAL_NO_DATA = QStringLiteral(" NO DATA FOUND");

// A bill line as the referral workbooks read it, with the columns the sales
// reports do not need.
struct ReferralBill {
    Bill bill;
    QString tests;        // DINV
    QString medicalDate;  // M_DT as stored
};

struct ReferralData {
    QString companyName;
    DateRange range;
    QString doctorBox, salesBox;
    std::vector<ReferralBill> bills;
    QHash<qlonglong, qint64> nets;   // the nets the bills were saved with (billing::storedNets)
};

// The bills of the range for the two boxes (each filters when it holds more than
// blanks), grouped into bills.
bool fetchReferralBills(const DateRange &range, const QString &doctorBox, const QString &salesBox,
                        std::vector<ReferralBill> &out, QString *error);

// `outside` is D_RPT_OUT, `cutPercent` SLR_CUT_PER.
void fillDoctorWise(wb::Workbook &book, const ReferralData &data, int outside, double cutPercent);
void fillCompanyWise(wb::Workbook &book, const ReferralData &data);

// "DOCTOr/COMPANY" runs D_LIC_SALE when "SALES PERSON" is chosen, else
// DR_SALE. Both boxes empty: "DOCTOR/COMPANY NOT SELECTED "; no bill:
// " NO DATA FOUND". True when a workbook was written and opened.
bool DR_SALE(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
             double cutPercent, QString *path = nullptr);
bool D_LIC_SALE(const QString &fromBox, const QString &toBox, const QString &companyBox, const QString &partyBox,
                QString *path = nullptr);

} // namespace sales
