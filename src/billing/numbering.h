#pragma once
// Bill numbers, reference numbers and the UHID text of the new-bill screen.
#include "common/numbers.h"

#include <QString>
#include <QStringList>
#include <QDate>
#include <QTime>
#include <QtGlobal>

namespace billing {

struct NextNumbers {
    qint64 billNo = 1;   // highest stored BILL_NO + 1
    qint64 refNo = 1;    // highest DREF (over all bills, or of the bill date) + 1
    QString error;       // "ERROR " and the reason when a read failed; the numbers then mean nothing
};

// BILLGEON: the next bill and reference numbers for the bill date typed in
// TXTRDT ("dd/MM/yyyy"). With D_REF_DT 1 or more reference numbers restart
// every day; a bill date that is not a date then starts from reference 1.
// The reference proposed is nextFreeRefNo's, one the reference box's check
// accepts. The first form reads D_REF_DT from the loaded settings.
NextNumbers BILLGEON(const QString &billDateText);
NextNumbers BILLGEON(const QString &billDateText, int D_REF_DT);

// The highest bill number in use. A bill is stored in both tables; a summary
// without lines still holds its number, and so do the collections of a
// deleted bill. Each table's highest bill number as a whole number, read
// through its BILL_NO index: numbers sort below every text, so the highest
// number is the last entry below ''; a text (or blob) counts as its leading
// number.
inline constexpr const char *HIGHEST_BILL_NO_SQL =
    "SELECT MAX(n) FROM ("
    "SELECT CAST(MAX(BILL_NO) AS INTEGER) AS n FROM SALES WHERE BILL_NO < '' "
    "UNION ALL SELECT MAX(CAST(BILL_NO AS INTEGER)) FROM SALES WHERE BILL_NO >= '' "
    "UNION ALL SELECT CAST(MAX(BILL_NO) AS INTEGER) FROM DSALE WHERE BILL_NO < '' "
    "UNION ALL SELECT MAX(CAST(BILL_NO AS INTEGER)) FROM DSALE WHERE BILL_NO >= '' "
    "UNION ALL SELECT MAX(DREC_NO) FROM RECEIVE)";

// The next free bill number and the next reference number of a date, read
// inside an open transaction of the data database (used by SAVE). A failed
// read sets `error` (left untouched otherwise). nextRefNo is one more than
// the highest DREF of SALES; nextFreeRefNo goes on from there to the first
// one refNoTaken finds free on the day the bill is saved under
// (savedBillDay): what the bill screens propose and what a proposed
// reference found taken at the save gives way to.
qint64 nextFreeBillNo(QString *error = nullptr);
qint64 nextRefNo(const QString &billDateText, int D_REF_DT, QString *error = nullptr);
qint64 nextFreeRefNo(const QString &billDateText, int D_REF_DT, QString *error = nullptr, qint64 heldBillId = 0);

// TXTREF_LostFocus check: true when SALES holds a row with this DREF (compared
// exactly as typed) on the bill date, or a descriptive or histopathology
// report is saved under it (as a number) that day: a reference another visit
// gave up still carries it. The rows of the bill whose identity is
// `heldBillId` (the bill the screen holds, wherever its number is now) are
// left out. A read that failed is no "free": it gives true and sets `error`
// (the file and the fault).
bool refNoTaken(const QString &ref, const QString &billDateText, QString *error = nullptr, qint64 heldBillId = 0);
inline const QString REF_NO_TAKEN = QStringLiteral("REF NO ALREADY EXSIST PLEASE ENTER ANOTHER REF NO");
bool refNoTaken(const QString &ref, const QDate &day, QString *error = nullptr, qint64 heldBillId = 0);
// What holds the reference on the day, as refNoTaken reads it: another
// bill's line, or (no bill holding it) a report of another visit. Unread:
// the read failed (`error` set).
enum class RefHolder { None, Bill, Report, Unread };
RefHolder refNoHolder(const QString &ref, const QDate &day, QString *error = nullptr, qint64 heldBillId = 0);
// Its statements, in the order it runs them until one finds a row: another
// bill's line (binds the reference as typed, the ISO day and the held
// bill's identity), then a descriptive and a histopathology report of
// another visit (binds the reference's number, the ISO day, the held bill's
// identity and the number again; run only for a reference that is a number).
const QStringList &refNoHolderStatements();

// nextRefNo's statement: over all bills (D_REF_DT below 1), or of one day
// (binds the ISO day).
inline constexpr const char *HIGHEST_REF_NO_SQL = "SELECT MAX(CAST(DREF AS INTEGER) + 0) FROM SALES";
inline constexpr const char *HIGHEST_REF_NO_OF_DAY_SQL =
    "SELECT MAX(CAST(DREF AS INTEGER)) FROM SALES WHERE BILL_DT = ?";

// TXTUHID_LostFocus check: true when the UHID is already stored in SALES.DUHID,
// the held bill's rows left out. A read that failed gives true and sets
// `error`, as above.
bool uhidTaken(const QString &uhid, QString *error = nullptr, qint64 heldBillId = 0);

// The SQL condition, on a SALES row, that it is not a line of the bill whose
// identity is bound to its one placeholder (0: none is left out).
inline constexpr const char *NOT_OF_HELD_BILL_SQL =
    "NOT EXISTS (SELECT 1 FROM DSALE WHERE DSALE.rowid = ? AND DSALE.BILL_NO = SALES.BILL_NO)";

// BAR_CODE_CAL: the UHID made of bill number, day, month, year, reference
// number and time; an empty (null) text when D_BARCODE_EN is above 1 or at 0
// and below (then the box keeps what it holds).
QString BAR_CODE_CAL(const QString &txtkot, const QString &TXTRDT, const QString &TXTREF,
                     const QTime &now, double D_BARCODE_EN);

// Bill and reference numbers: whole numbers a double holds exactly.
inline constexpr num::BoxRange BILL_NO_BOX{0, 9007199254740991.0, true};

// A bill number as typed: digits only (blanks around allowed), within
// BILL_NO_BOX. Anything else is not a bill number.
bool parseBillNo(const QString &text, qint64 *out);

// "dd/MM/yyyy" of the date boxes as a date (invalid when it is not one).
QDate billDate(const QString &text);
// The day a bill is saved under from its date box: the date, or today when
// the box holds none.
QDate savedBillDay(const QString &text);

} // namespace billing
