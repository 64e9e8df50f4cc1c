/*
 * Maps each RPTSS column to a member of the process-wide Settings through a table of SettingColumn
 * entries that hold pointers-to-member, and setSettingValue converts and stores one value by its
 * kind. loadSettings first reads the application database's row and points Data at its D_DATA_FL.
 * It then reads the data file's row, takes each column from the home settingHome gives it, and
 * clears and lists any column that fails. A load that reads the data file without error sets the
 * flag settingsUnread checks. The rest finds a setting's home file and the laboratory's pictures.
 */
#include "data/settings.h"

#include "common/numbers.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlRecord>

namespace {

// Each macro builds one entry from the member's own name, with exactly the one pointer of its kind
// set. The N forms also set nullValue.
#define I16(c) SettingColumn{#c, SettingKind::Int16, QVariant(), &Settings::c, nullptr, nullptr, nullptr}
#define I16N(c, n) SettingColumn{#c, SettingKind::Int16, QVariant(n), &Settings::c, nullptr, nullptr, nullptr}
#define I32(c) SettingColumn{#c, SettingKind::Int32, QVariant(), nullptr, &Settings::c, nullptr, nullptr}
#define SGL(c) SettingColumn{#c, SettingKind::Single, QVariant(), nullptr, nullptr, &Settings::c, nullptr}
#define TXT(c) SettingColumn{#c, SettingKind::Text, QVariant(), nullptr, nullptr, nullptr, &Settings::c}
#define TXTN(c, n) SettingColumn{#c, SettingKind::Text, QVariant(QStringLiteral(n)), nullptr, nullptr, nullptr, &Settings::c}
// Sets no pointer, so setSettingValue accepts the value and stores nothing.
#define DISC(c) SettingColumn{#c, SettingKind::Discarded, QVariant(), nullptr, nullptr, nullptr, nullptr}

// The order here is the load order, and failed columns are listed in this order. D_DIS_PER and
// DTCU take 0 and D_FRM_CL_SHOW takes "0" for a Null; D_FT_ST1 to D_FT_ST3 take " ".
std::vector<SettingColumn> makeColumns()
{
    return {
        I16(DTPM),
        I16(DBDL),
        I16(DftM),
        I16(DlFM),
        I16(DrTM),
        I16(DFlip),
        I16(DFimp1),
        I16(dfimp2),
        I16(DfTlbf),
        I16(DFLBLDUE),
        I16(DCBC),
        DISC(DURINE),
        I16(DSTOOL),
        I16(DLIPID),
        I16(DOTHER),
        I16(TGP),
        I16(EXPL),
        I16(EXPG),
        I16(D_LN_W),
        I16(D_TM_SHOW),
        I16(D_INV_HD),
        I16(D_PATH_DET),
        I16(D_LOGO_PRINT),
        I16(D_RPT_TY),
        I16N(D_DIS_PER, 0),
        TXTN(D_FRM_CL_SHOW, "0"),
        I16(D_LN1_SHOW),
        I16(D_LN2_SHOW),
        I16(D_LN3_SHOW),
        I16(D_LN4_SHOW),
        I16(D_LN5_SHOW),
        I16(D_DIGT_SIG),
        I16(D_P_P),
        I16(D_REQ_P),
        I16(D_LIC_MOD),
        I16(D_SL_PER),
        TXT(D_COMP_NAME),
        TXT(D_COMP_AD1),
        TXT(D_COMP_AD2),
        TXT(D_COMP_AD3),
        TXT(D_COMP_AD4),
        TXT(D_COMP_AD5),
        DISC(D_FRM_LOGIN),
        DISC(D_RPT_CHECK),
        TXT(D_LOGO_FL),
        TXT(D_DIGIT_SIG_FL),
        I16(D_CNFG_SHOW),
        I16(D_LOGO_TOP),
        I16(D_LOGO_LEFT),
        I16(D_LOGO_WD),
        I16(D_LOGO_HT),
        I16(D_MED_DT),
        I16(D_FOOTER_PRINT),
        I16(D_TEST_GP),
        I16(D_RPT_BTN),
        I16(D_FT_SZ),
        I16(D_MTHD_SHOW),
        I16(D_BILRU_CAL),
        I16(D_GLALR_CAL),
        I16(D_HEAMTA_CAL),
        TXTN(D_FT_ST1, " "),
        TXTN(D_FT_ST2, " "),
        TXTN(D_FT_ST3, " "),
        I16(D_DG_TOP),
        I16(D_DG_HT),
        I16(D_DG_WD),
        I16(D_DG_LEFT),
        I16(D_HD_ALIN),
        I16(D_REF_DT),
        I16(D_IT_BL),
        I16(D_SLREG_DR),
        I16(D_SLREG_OD_SU),
        I16(D_SLREG_OD_D),
        I16(D_SLREG_OD_IT),
        TXT(D_PRINT_MOD),
        I16(D_END_RPT),
        I16(D_VL_UN),
        I16(D_CBC_CAL_YN),
        I16(D_LIPID_CAL),
        I16(D_AGE_BL),
        I16(D_BILL_PP),
        TXT(d_kot_printer),
        TXT(d_bill_printer),
        I16(d_kot_print_network),
        I16(d_bill_print_network),
        TXT(D_DATA_FL),
        I16(D_AGE_SEX_SALE),
        I16(D_OTH_FLD_RPT),
        TXT(D_OTH_FLD),
        I16(D_PP_SHOW),
        I16(D_RPT_SINGLE),
        I16(D_DISCOUNT_RPT),
        I16(D_CASH_RPT),
        I16(D_SALES_PER_RPT),
        I16(D_DR_SALES_RPT),
        I16(D_BG),
        I16(D_BILL_NETWORK),
        I16(D_NM_ED),
        I16(D_DR_ED),
        I16(D_DUE_RPT),
        I16(D_RPT_OUT),
        I16(D_BCP_SHOW),
        I16(D_MOB_RPT),
        TXT(DMSDR),
        I16(D_HBA1C),
        I16(D_BL_CL),
        I16(D_RPT_DES),
        I16(D_BILL_IMG),
        I16(D_BILL_LEFTM),
        TXT(D_EXF),
        I16(D_UHID_MRJ),
        I16(D_NM_CP),
        I16(D_RPT_TY_RNTM),
        I16(D_TOP_MRJ_WHD),
        I16(D_BOTT_MRJ_WHD),
        I16(D_LEFT_MRJ_WHD),
        I32(D_LEFT_CHW),
        I16(D_HD_FNT_SZ),
        I16(D_BL_HD_TOP),
        I16(D_BL_HD_H),
        I16(D_HD2_FNT_SZ),
        I16(D_HD3_FNT_SZ),
        I16(D_HD4_FNT_SZ),
        I16(D_HD5_FNT_SZ),
        I16(D_TOP_CHW),
        I16(D_H_CHW),
        SGL(D_HB_CNVF),
        SGL(D_HB_P),
        I16(D_EDFM),
        I16(D_EGFR),
        I16(D_BLD_SCH),
        TXT(D_CROM_FL),
        TXT(D_QR_FL),
        TXT(D_QR_LO),
        SGL(D_BARCODE_EN),
        SGL(DBRPT),
        I16N(DTCU, 0),
    };
}

#undef I16
#undef I16N
#undef I32
#undef SGL
#undef TXT
#undef TXTN
#undef DISC

// Takes 0 or the empty text.
void clearSetting(Settings &s, const SettingColumn &c)
{
    // A Discarded column has no member to clear.
    switch (c.kind) {
    case SettingKind::Int16: s.*c.i16 = 0; break;
    case SettingKind::Int32: s.*c.i32 = 0; break;
    case SettingKind::Single: s.*c.single = 0; break;
    case SettingKind::Text: (s.*c.text).clear(); break;
    case SettingKind::Discarded: break;
    }
}

} // namespace

Settings &settings()
{
    // One instance per process, created on the first call; every load writes into it.
    static Settings s;
    return s;
}

namespace {
// Becomes true only when loadSettings ends with no data-file error; resetSettings puts it back to
// false.
bool &rowRead()
{
    static bool read = false;
    return read;
}
} // namespace

void resetSettings()
{
    settings() = Settings();
    rowRead() = false;
}

// True only when db::isBusy judges the error so and no load has yet set rowRead.
bool settingsUnread(const SettingsReadResult &r) { return db::isBusy(r.error) && !rowRead(); }

const std::vector<SettingColumn> &settingColumns()
{
    static const std::vector<SettingColumn> columns = makeColumns();
    return columns;
}

// A linear, case-insensitive scan: "d_data_fl" finds D_DATA_FL. The first match is returned.
const SettingColumn *settingColumn(const QString &name)
{
    for (const SettingColumn &c : settingColumns())
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant settingValue(const Settings &s, const SettingColumn &c)
{
    switch (c.kind) {
    // Both integer kinds come back as int.
    case SettingKind::Int16: return QVariant(int(s.*c.i16));
    case SettingKind::Int32: return QVariant(int(s.*c.i32));
    case SettingKind::Single: return QVariant(s.*c.single);
    case SettingKind::Text: return QVariant(s.*c.text);
    case SettingKind::Discarded: break;
    }
    return {};
}

bool setSettingValue(Settings &s, const SettingColumn &c, const QVariant &value)
{
    if (c.kind == SettingKind::Discarded)
        return true;
    QVariant v = value;
    // A Null or invalid value takes nullValue when the entry has one: a Null D_DIS_PER becomes 0
    // and is stored.
    if ((v.isNull() || !v.isValid()) && c.nullValue.isValid())
        v = c.nullValue;
    switch (c.kind) {
    case SettingKind::Int16: {
        const auto n = num::toInt16(v);
        // A value that does not convert returns false and leaves the member as it was; callers
        // then clear it.
        if (!n)
            return false;
        s.*c.i16 = *n;
        return true;
    }
    case SettingKind::Int32: {
        const auto n = num::toInt32(v);
        if (!n)
            return false;
        s.*c.i32 = *n;
        return true;
    }
    case SettingKind::Single: {
        const auto n = num::toSingle(v);
        if (!n)
            return false;
        s.*c.single = *n;
        return true;
    }
    case SettingKind::Text:
        // Without a nullValue a Null text fails, while any other variant is stored through
        // toString.
        if (v.isNull() || !v.isValid())
            return false;
        s.*c.text = v.toString();
        return true;
    case SettingKind::Discarded: break;
    }
    return true;
}

namespace {

// The columns of `rec` into `s`, by the load's rules; a column missing,
// Null without a Null entry or not converting takes 0 or the empty text and
// is named in `failed`.
void takeColumns(const QSqlRecord &rec, Settings &s, QStringList &failed)
{
    // A column missing from the record (indexOf gives -1) fails without setSettingValue being
    // called.
    for (const SettingColumn &c : settingColumns()) {
        const int i = rec.indexOf(QLatin1String(c.name));
        const bool ok = i >= 0 && setSettingValue(s, c, rec.value(i));
        if (!ok) {
            clearSetting(s, c);
            failed << QLatin1String(c.name);
        }
    }
}

// The first row of RPTSS in `f`, with its values.
bool firstRow(db::File f, QSqlRecord &row, QString *error)
{
    // error must not be null. It is set only when the query cannot run, so an empty table returns
    // false with error untouched, and callers tell "no row" from "unreadable" by whether error is
    // empty.
    QString err;
    QSqlQuery q = db::run(f, "SELECT * FROM RPTSS", {}, &err);
    if (!q.isActive()) {
        *error = err.isEmpty() ? QStringLiteral("RPTSS CANNOT BE READ") : err;
        return false;
    }
    if (!q.next())
        return false;
    row = q.record();
    return true;
}

// The columns of this computer: its files, folders, programs and printers.
const QStringList COUNTERS_OWN = {
    QStringLiteral("D_DATA_FL"),     QStringLiteral("D_PRINT_FL"),     QStringLiteral("DRV"),
    QStringLiteral("D_BKP_FL"),      QStringLiteral("d_kot_printer"),  QStringLiteral("d_bill_printer"),
    QStringLiteral("D_CROM_FL"),     QStringLiteral("D_QR_LO"),
};

} // namespace

SettingHome settingHome(const QString &column)
{
    // Any other name, an unknown one included, belongs to the laboratory.
    return COUNTERS_OWN.contains(column, Qt::CaseInsensitive) ? SettingHome::Counter : SettingHome::Laboratory;
}

QString laboratoryFolder() { return QFileInfo(db::dataPath()).absolutePath(); }

QString laboratoryPicturePath(const QString &name)
{
    QString file = name.trimmed();
    file.replace('\\', '/');
    if (file.isEmpty())
        return {};
    // Backslashes become slashes before the test: " logo.bmp " becomes "logo.bmp" under
    // laboratoryFolder(), a full path is kept, and blank gives an empty path.
    return QFileInfo(file).isAbsolute() ? file : QDir(laboratoryFolder()).filePath(file);
}

db::File homeFile(SettingHome home) { return home == SettingHome::Counter ? db::File::App : db::File::Data; }
db::File homeFile(const QString &column) { return homeFile(settingHome(column)); }
const QStringList &countersOwnColumns() { return COUNTERS_OWN; }

// A column's row is nullptr whenever its home's row was not found, whether from an error or an
// empty table.
const QSqlRecord *HomeRows::rowOf(const QString &column) const
{
    if (settingHome(column) == SettingHome::Counter)
        return counterFound ? &counter : nullptr;
    return laboratoryFound ? &laboratory : nullptr;
}

QString HomeRows::error() const
{
    // The counter's error is reported first, and the laboratory's only when the counter has none.
    if (!counterError.isEmpty())
        return db::unreadText(db::File::App, counterError);
    if (!laboratoryError.isEmpty())
        return db::unreadText(db::File::Data, laboratoryError);
    return {};
}

HomeRows readHomeRows()
{
    // Does not repoint Data, so the laboratory row comes from whatever file Data names now.
    HomeRows r;
    r.counterFound = firstRow(db::File::App, r.counter, &r.counterError);
    r.laboratoryFound = firstRow(db::File::Data, r.laboratory, &r.laboratoryError);
    return r;
}

bool pointDataAtCountersFile(QString *error)
{
    QSqlRecord own;
    QString err;
    // An empty table returns true without touching the data path; only a read error returns false.
    if (!firstRow(db::File::App, own, &err)) {
        if (error)
            *error = err;
        return err.isEmpty();
    }
    db::setDataPath(db::text(own.value(QStringLiteral("D_DATA_FL"))));
    return true;
}

SettingsReadResult readSettingsRow(db::File f, Settings &s)
{
    // Every column comes from this one file, whatever its home.
    SettingsReadResult r;
    QSqlRecord row;
    r.rowFound = firstRow(f, row, &r.error);
    if (r.rowFound)
        takeColumns(row, s, r.failedColumns);
    return r;
}

SettingsReadResult loadSettings()
{
    SettingsReadResult r;
    // This counter's own row: its own settings, and the data file that holds
    // the laboratory's.
    QSqlRecord own;
    r.rowFound = firstRow(db::File::App, own, &r.error);
    // A missing or unreadable counter row returns at once, with neither settings() nor the data
    // path changed.
    if (!r.rowFound)
        return r;
    // Data is repointed before the laboratory read, so the second firstRow reads the file named
    // here.
    db::setDataPath(db::text(own.value(QStringLiteral("D_DATA_FL"))));
    QSqlRecord laboratory;
    QString error;
    const bool laboratoryFound = firstRow(db::File::Data, laboratory, &error);
    // Each setting from its home, in load order.
    QStringList failed;
    for (const SettingColumn &c : settingColumns()) {
        const bool counters = settingHome(QLatin1String(c.name)) == SettingHome::Counter;
        // Laboratory columns are skipped only when that row was not found. Counter columns are
        // always taken from the own row.
        if (!counters && !laboratoryFound)
            continue;   // not read: as they were
        const QSqlRecord &row = counters ? own : laboratory;
        const int i = row.indexOf(QLatin1String(c.name));
        if (i < 0 || !setSettingValue(settings(), c, row.value(i))) {
            clearSetting(settings(), c);
            failed << QLatin1String(c.name);
        }
    }
    r.failedColumns = failed;
    // A data file with an empty RPTSS has no error here, so rowRead is still set.
    if (!error.isEmpty())
        r.error = db::unreadText(db::File::Data, error);
    else
        rowRead() = true;
    return r;
}

QString settingsLoadMessage(const SettingsReadResult &r)
{
    // A read error takes precedence over any list of failed columns.
    if (!r.error.isEmpty())
        return QStringLiteral("SETTINGS COULD NOT BE READ: %1").arg(r.error);
    if (!r.failedColumns.isEmpty())
        return QStringLiteral("THESE SETTINGS COULD NOT BE READ AND ARE SET TO 0 OR BLANK: %1")
            .arg(r.failedColumns.join(", "));
    return {};
}
