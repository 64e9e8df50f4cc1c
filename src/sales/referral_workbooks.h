#pragma once
// The referral workbooks of "DOCTOr/COMPANY" on the "AS29.xlsx" sheet: the
// doctor-wise sales with the referrer's cut (DR_SALE) and the company-wise
// proposals (D_LIC_SALE). One row per bill; cancelled bills are listed with
// their mark and count nothing.
#include "sales/sales_workbooks.h"

namespace sales {

inline const QString NOT_SELECTED = QStringLiteral("DOCTOR/COMPANY NOT SELECTED ");
inline const QString REFERRAL_NO_DATA = QStringLiteral(" NO DATA FOUND");

// What both referral workbooks are filled from: the bills are streamed
// in the workbook's order.
struct ReferralData {
    QString companyName;
    DateRange range;
    QString doctorBox, salesBox;
    LineFilter filter;               // the range and the two boxes
    QHash<qlonglong, qint64> nets;   // the nets the bills were saved with (billing::storedNets)
    // DINV and M_DT of each bill, by bill number (its last line's).
    QHash<qlonglong, std::pair<QString, QString>> details;
    ProgressFn progress;             // told how many of the range's days are written
};

// The bills' DINV and M_DT for the filter.
bool fetchReferralDetails(const LineFilter &filter, QHash<qlonglong, std::pair<QString, QString>> &out,
                          QString *error);

// Each fill writes the sheet row by row as the bills come and gives the
// number of bills; false with `error` when they could not be read, false
// with `error` empty when the progress callback stopped it. `outside` is
// D_RPT_OUT, `cutPercent` SLR_CUT_PER.
bool fillDoctorWise(wb::Workbook &book, const ReferralData &data, int outside, double cutPercent, int *bills,
                    QString *error);
bool fillCompanyWise(wb::Workbook &book, const ReferralData &data, int *bills, QString *error);

// "DOCTOr/COMPANY" runs D_LIC_SALE when "SALES PERSON" is chosen, else
// DR_SALE. Both boxes empty: "DOCTOR/COMPANY NOT SELECTED "; no bill:
// " NO DATA FOUND". True when a workbook was written and opened.
// `progress` hears how far the work is; when it gives false the work stops,
// no file is left and nothing is said. `aside`: where the reads and the
// writing run (see BookAside).
bool DR_SALE(const QString &fromBox, const QString &toBox, const QString &doctorBox, const QString &salesBox,
             double cutPercent, QString *path = nullptr, const ProgressFn &progress = {},
             const BookAside &aside = {});
bool D_LIC_SALE(const QString &fromBox, const QString &toBox, const QString &companyBox, const QString &partyBox,
                QString *path = nullptr, const ProgressFn &progress = {}, const BookAside &aside = {});

} // namespace sales
