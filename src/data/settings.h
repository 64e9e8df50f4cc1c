#pragma once
// The configuration record (the one row of RPTSS) as loaded settings.
//
// One member per loaded column, named exactly as the column, typed as the
// record's kinds: 16-bit, 32-bit, single and text. Before the first load every
// member is 0 or the empty text. Screens read settings(), never the table.
//
// Every setting has one home (settingHome below): this counter's own, kept
// in the application database, or the laboratory's, kept in the data file.
#include "data/db.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

struct Settings {
    int16_t DTPM = 0;
    int16_t DBDL = 0;
    int16_t DftM = 0;
    int16_t DlFM = 0;
    int16_t DrTM = 0;
    int16_t DFlip = 0;
    int16_t DFimp1 = 0;
    int16_t dfimp2 = 0;
    int16_t DfTlbf = 0;
    int16_t DFLBLDUE = 0;
    int16_t DCBC = 0;
    // DURINE: read and dropped
    int16_t DSTOOL = 0;
    int16_t DLIPID = 0;
    int16_t DOTHER = 0;
    int16_t TGP = 0;
    int16_t EXPL = 0;
    int16_t EXPG = 0;
    int16_t D_LN_W = 0;
    int16_t D_TM_SHOW = 0;
    int16_t D_INV_HD = 0;
    int16_t D_PATH_DET = 0;
    int16_t D_LOGO_PRINT = 0;
    int16_t D_RPT_TY = 0;
    int16_t D_DIS_PER = 0;
    QString D_FRM_CL_SHOW;
    int16_t D_LN1_SHOW = 0;
    int16_t D_LN2_SHOW = 0;
    int16_t D_LN3_SHOW = 0;
    int16_t D_LN4_SHOW = 0;
    int16_t D_LN5_SHOW = 0;
    int16_t D_DIGT_SIG = 0;
    int16_t D_P_P = 0;
    int16_t D_REQ_P = 0;
    int16_t D_LIC_MOD = 0;
    int16_t D_SL_PER = 0;
    QString D_COMP_NAME;
    QString D_COMP_AD1;
    QString D_COMP_AD2;
    QString D_COMP_AD3;
    QString D_COMP_AD4;
    QString D_COMP_AD5;
    // D_FRM_LOGIN, D_RPT_CHECK: read and dropped
    QString D_LOGO_FL;
    QString D_DIGIT_SIG_FL;
    int16_t D_CNFG_SHOW = 0;
    int16_t D_LOGO_TOP = 0;
    int16_t D_LOGO_LEFT = 0;
    int16_t D_LOGO_WD = 0;
    int16_t D_LOGO_HT = 0;
    int16_t D_MED_DT = 0;
    int16_t D_FOOTER_PRINT = 0;
    int16_t D_TEST_GP = 0;
    int16_t D_RPT_BTN = 0;
    int16_t D_FT_SZ = 0;
    int16_t D_MTHD_SHOW = 0;
    int16_t D_BILRU_CAL = 0;
    int16_t D_GLALR_CAL = 0;
    int16_t D_HEAMTA_CAL = 0;
    QString D_FT_ST1;
    QString D_FT_ST2;
    QString D_FT_ST3;
    int16_t D_DG_TOP = 0;
    int16_t D_DG_HT = 0;
    int16_t D_DG_WD = 0;
    int16_t D_DG_LEFT = 0;
    int16_t D_HD_ALIN = 0;
    int16_t D_REF_DT = 0;
    int16_t D_IT_BL = 0;
    int16_t D_SLREG_DR = 0;
    int16_t D_SLREG_OD_SU = 0;
    int16_t D_SLREG_OD_D = 0;
    int16_t D_SLREG_OD_IT = 0;
    QString D_PRINT_MOD;
    int16_t D_END_RPT = 0;
    int16_t D_VL_UN = 0;
    int16_t D_CBC_CAL_YN = 0;
    int16_t D_LIPID_CAL = 0;
    int16_t D_AGE_BL = 0;
    int16_t D_BILL_PP = 0;
    QString d_kot_printer;
    QString d_bill_printer;
    int16_t d_kot_print_network = 0;
    int16_t d_bill_print_network = 0;
    QString D_DATA_FL;
    int16_t D_AGE_SEX_SALE = 0;
    int16_t D_OTH_FLD_RPT = 0;
    QString D_OTH_FLD;
    int16_t D_PP_SHOW = 0;
    int16_t D_RPT_SINGLE = 0;
    int16_t D_DISCOUNT_RPT = 0;
    int16_t D_CASH_RPT = 0;
    int16_t D_SALES_PER_RPT = 0;
    int16_t D_DR_SALES_RPT = 0;
    int16_t D_BG = 0;
    int16_t D_BILL_NETWORK = 0;
    int16_t D_NM_ED = 0;
    int16_t D_DR_ED = 0;
    int16_t D_DUE_RPT = 0;
    int16_t D_RPT_OUT = 0;
    int16_t D_BCP_SHOW = 0;
    int16_t D_MOB_RPT = 0;
    QString DMSDR;
    int16_t D_HBA1C = 0;
    int16_t D_BL_CL = 0;
    int16_t D_RPT_DES = 0;
    int16_t D_BILL_IMG = 0;
    int16_t D_BILL_LEFTM = 0;
    QString D_EXF;
    int16_t D_UHID_MRJ = 0;
    int16_t D_NM_CP = 0;
    int16_t D_RPT_TY_RNTM = 0;
    int16_t D_TOP_MRJ_WHD = 0;
    int16_t D_BOTT_MRJ_WHD = 0;
    int16_t D_LEFT_MRJ_WHD = 0;
    int32_t D_LEFT_CHW = 0;
    int16_t D_HD_FNT_SZ = 0;
    int16_t D_BL_HD_TOP = 0;
    int16_t D_BL_HD_H = 0;
    int16_t D_HD2_FNT_SZ = 0;
    int16_t D_HD3_FNT_SZ = 0;
    int16_t D_HD4_FNT_SZ = 0;
    int16_t D_HD5_FNT_SZ = 0;
    int16_t D_TOP_CHW = 0;
    int16_t D_H_CHW = 0;
    float D_HB_CNVF = 0;
    float D_HB_P = 0;
    int16_t D_EDFM = 0;
    int16_t D_EGFR = 0;
    int16_t D_BLD_SCH = 0;
    QString D_CROM_FL;
    QString D_QR_FL;
    QString D_QR_LO;
    float D_BARCODE_EN = 0;
    float DBRPT = 0;
    int16_t DTCU = 0;   // description indent width
};

// The loaded settings of this run.
Settings &settings();
// Back to 0 and empty texts (tests).
void resetSettings();

enum class SettingKind { Int16, Int32, Single, Text, Discarded };

// One column the load reads, in load order.
struct SettingColumn {
    const char *name;
    SettingKind kind;
    QVariant nullValue;   // valid: a Null is stored as this value instead of failing
    int16_t Settings::*i16 = nullptr;
    int32_t Settings::*i32 = nullptr;
    float Settings::*single = nullptr;
    QString Settings::*text = nullptr;
};

// Every column the load reads, in load order (discarded ones included).
const std::vector<SettingColumn> &settingColumns();
// The column of that name (case-insensitive), or nullptr.
const SettingColumn *settingColumn(const QString &name);

// A setting's value as a QVariant (int / float / QString); invalid for a
// discarded column.
QVariant settingValue(const Settings &s, const SettingColumn &c);
// Converts and stores a value by the load's rules. False when it does not
// convert (the setting is then left unchanged).
bool setSettingValue(Settings &s, const SettingColumn &c, const QVariant &value);

// ---- Where each setting is kept.
//
//   Counter    - this computer's own, in the RPTSS row of its application
//                database (VARNODB.db beside the program): the files,
//                folders, programs and printers of this computer (the data
//                file, the print database, the backup location, the printers,
//                the browser, the QR picture folder).
//   Laboratory - the laboratory's, in the RPTSS row of the data file that
//                D_DATA_FL names: every other column (letterhead, footers,
//                report, paper and bill rules, switches, the SMS sender, the
//                online-report folder), and the data file's COMPD,
//                SMS_GATEWAY, ONLINE_REPORT and REPORT_LINKS.
//
// With one application folder the two are one file and one row. The start-up
// load, every screen that shows or writes a setting and every read of the
// table take it from its home.
enum class SettingHome { Counter, Laboratory };
SettingHome settingHome(const QString &column);
// The file that holds a home: App for the counter's own, Data for the laboratory's.
db::File homeFile(SettingHome home);
db::File homeFile(const QString &column);
// The laboratory's pictures (the logo and signature its settings name) lie
// in the folder of the laboratory's data file, which every counter reaches;
// with one application folder, that folder. A name with a full path stands
// as it is. Every page that prints a picture finds it here.
QString laboratoryFolder();
QString laboratoryPicturePath(const QString &name);
// The RPTSS columns that are the counter's own, in the table's order.
const QStringList &countersOwnColumns();

// The two RPTSS rows as they stand now: the counter's own (the application
// database's) and the laboratory's (the data file's, as Data points now).
// A row not read has its error; one not there is not found.
struct HomeRows {
    QSqlRecord counter, laboratory;   // the first row of each, with its values
    bool counterFound = false, laboratoryFound = false;
    QString counterError, laboratoryError;
    // The row of the column's home; nullptr when it was not read or not found.
    const QSqlRecord *rowOf(const QString &column) const;
    // The first error of the two, told as its file's.
    QString error() const;
};
HomeRows readHomeRows();

// Points Data at the file this counter's own D_DATA_FL names, as the
// start-up load does. False with `error` when the row could not be read.
bool pointDataAtCountersFile(QString *error = nullptr);

struct SettingsReadResult {
    bool rowFound = false;     // false: the table had no row or could not be read
    QString error;             // the table could not be read at all
    QStringList failedColumns; // columns that failed; each now holds 0 or ""
};

// Reads the first row "SELECT * FROM RPTSS" returns from file `f` into `s`.
// No row, or a table that cannot be read: `s` is left unchanged. A column that
// is missing, Null without a Null entry, or does not convert takes 0 or the
// empty text, and the read goes on with the rest.
SettingsReadResult readSettingsRow(db::File f, Settings &s);

// The load of the main menu: each setting from its home into settings(). The
// application database's row gives the counter's own, D_DATA_FL among them,
// at which Data is then pointed; the data file's row gives the laboratory's.
// A data file's row that cannot be read leaves the laboratory's settings as
// they were (an earlier load's, or 0 and blank), with `error` saying why.
SettingsReadResult loadSettings();

// A load held up by another counter (its wait ran out or was cancelled)
// with no row of an earlier load standing: nothing may run on settings(),
// neither a session nor a screen; it stays where it was and says so.
bool settingsUnread(const SettingsReadResult &r);

// The single message for a load that failed wholly or in part; empty when the
// load was clean.
QString settingsLoadMessage(const SettingsReadResult &r);
