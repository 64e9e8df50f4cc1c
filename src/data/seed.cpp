/*
 * Writes a new application database's first rows. seedApplicationDatabase inserts the RPT and
 * COMPD rows and the RPTSS configuration row, then hands over to the billing, catalogue and list
 * seeding, stopping at the first step that fails. The configuration row names every column of
 * settingColumns() plus three path columns appended after them, taking values from
 * defaultConfiguration or a blank or zero by the column's kind. Every statement goes through
 * runSeedStatement, which binds by position and reports the driver's error.
 */
#include "data/seed.h"

#include "data/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

// A prepare failure reports the driver's text alone; an exec failure adds a newline and the
// statement.
bool runSeedStatement(QSqlDatabase &database, const QString &sql, const QVariantList &binds, QString *error)
{
    QSqlQuery q(database);
    if (!q.prepare(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // Values bind by position, so the i-th value goes to the i-th placeholder.
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text() + "\n" + sql;
        return false;
    }
    return true;
}

namespace {

// The configuration row of a new installation: a sample laboratory's
// letterhead, plain-paper reports on the direct print route, margins that keep
// the 11,834-twip laboratory layouts on A4 (twips), as many report lines as
// one A4 page holds in type size 10, results printed with their units, and
// every other column 0 or blank.
QVariantMap defaultConfiguration(const QString &appPath, const QString &printPath)
{
    // The folder holding the application database file; the seeded backup file is named inside it.
    const QString folder = QFileInfo(appPath).absolutePath();
    return {
        {"DTPM", 720}, {"DBDL", 25}, {"DftM", 720}, {"DlFM", 36}, {"DrTM", 36},
        {"D_PATH_DET", 1}, {"D_RPT_TY", 0}, {"D_DIS_PER", 0}, {"D_FRM_CL_SHOW", "0"},
        {"D_LN1_SHOW", 1}, {"D_LN2_SHOW", 1}, {"D_LN3_SHOW", 1}, {"D_LN4_SHOW", 1},
        {"D_COMP_NAME", "SAMPLE PATHOLOGY LABORATORY"},
        {"D_COMP_AD1", "12, HOSPITAL ROAD, GANDHI NAGAR"},
        {"D_COMP_AD2", "CHENNAI - 600020"},
        {"D_COMP_AD3", "PHONE : 044 2400 0000"},
        {"D_COMP_AD4", "lab@example.com"},
        {"D_COMP_AD5", ""},
        {"D_LOGO_FL", ""}, {"D_DIGIT_SIG_FL", ""},
        {"D_CNFG_SHOW", 1},
        {"D_LOGO_TOP", 200}, {"D_LOGO_LEFT", 300}, {"D_LOGO_WD", 1200}, {"D_LOGO_HT", 1000},
        {"D_FOOTER_PRINT", 1}, {"D_RPT_BTN", 1}, {"D_FT_SZ", 10},
        {"D_BILRU_CAL", 3}, {"D_GLALR_CAL", 3}, {"D_HEAMTA_CAL", 5},
        {"D_FT_ST1", "Results relate only to the sample tested."},
        {"D_FT_ST2", "Please correlate clinically."},
        {"D_FT_ST3", " "},
        {"D_DG_TOP", 0}, {"D_DG_HT", 600}, {"D_DG_WD", 1500}, {"D_DG_LEFT", 7000},
        {"D_HD_ALIN", 1},
        {"D_IT_BL", 1}, {"D_SLREG_DR", 1},
        {"D_PRINT_MOD", "D"}, {"D_END_RPT", 1}, {"D_CBC_CAL_YN", 1}, {"D_LIPID_CAL", 5},
        {"D_BILL_PP", 1},
        {"d_kot_printer", ""}, {"d_bill_printer", ""},
        {"D_DATA_FL", appPath},
        {"D_AGE_SEX_SALE", 1}, {"D_OTH_FLD", "OTHER"}, {"D_PP_SHOW", 1},
        {"D_DISCOUNT_RPT", 1}, {"D_CASH_RPT", 1}, {"D_DR_SALES_RPT", 1},
        {"D_NM_ED", 1}, {"D_DR_ED", 1}, {"D_DUE_RPT", 1}, {"D_BCP_SHOW", 1}, {"D_MOB_RPT", 1},
        {"DMSDR", "VARNOL"}, {"D_HBA1C", 3}, {"D_BL_CL", 1}, {"D_VL_UN", 1},
        {"D_BILL_LEFTM", 200}, {"D_EXF", "OTHER"}, {"D_NM_CP", 1},
        {"D_TOP_MRJ_WHD", 720}, {"D_BOTT_MRJ_WHD", 720}, {"D_LEFT_MRJ_WHD", 36},
        {"D_LEFT_CHW", 16560}, {"D_HD_FNT_SZ", 16}, {"D_BL_HD_TOP", 200}, {"D_BL_HD_H", 1400},
        {"D_HD2_FNT_SZ", 10}, {"D_HD3_FNT_SZ", 10}, {"D_HD4_FNT_SZ", 10}, {"D_HD5_FNT_SZ", 10},
        {"D_TOP_CHW", 120}, {"D_H_CHW", 5520},
        {"D_HB_CNVF", 14.8}, {"D_HB_P", 0}, {"D_EDFM", 1}, {"D_EGFR", 3}, {"D_BLD_SCH", 5},
        {"D_CROM_FL", "/usr/bin/xdg-open"}, {"D_QR_FL", ""}, {"D_QR_LO", ""},
        {"D_BARCODE_EN", 0}, {"DBRPT", 0},
        {"D_FRM_LOGIN", 0}, {"D_RPT_CHECK", 0}, {"DURINE", 0},
        {"D_PRINT_FL", printPath}, {"DRV", ""},
        {"D_BKP_FL", QDir(folder).filePath(SEEDED_BACKUP_NAME)},
    };
}

bool seedConfigurationRow(QSqlDatabase &database, const QString &appPath, const QString &printPath,
                          QString *error)
{
    const QVariantMap given = defaultConfiguration(appPath, printPath);
    QStringList names;
    QVariantList values;
    // Every setting column gets a value: one from the map when present, otherwise "" for a Text
    // column and 0 for the rest.
    for (const SettingColumn &c : settingColumns()) {
        names << QLatin1String(c.name);
        const QVariant v = given.value(QLatin1String(c.name));
        if (v.isValid())
            values << v;
        else
            values << (c.kind == SettingKind::Text ? QVariant(QString("")) : QVariant(0));
    }
    // These three columns are appended after the setting columns, each with "" when the map holds
    // no value for it.
    for (const char *path : {"D_PRINT_FL", "DRV", "D_BKP_FL"}) {
        names << QLatin1String(path);
        values << given.value(QLatin1String(path), QString(""));
    }
    QStringList marks;
    // One placeholder per name keeps names and values aligned, e.g. three names give "?, ?, ?".
    for (int i = 0; i < names.size(); ++i)
        marks << "?";
    // Column names come from the fixed settings list above.
    const QString sql = "INSERT INTO RPTSS (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    return runSeedStatement(database, sql, values, error);
}

} // namespace

bool seedApplicationDatabase(QSqlDatabase &database, const QString &appPath, const QString &printPath,
                             QString *error)
{
    // The && chain runs the steps in order and stops at the first failure, leaving `error` from
    // that step and the later steps unrun.
    return runSeedStatement(database, "INSERT INTO RPT (DPASS, RPTS_TY, DDISp, VATP) VALUES ('', '', 100, 0)", {}, error)
           && runSeedStatement(database, "INSERT INTO COMPD (RPT_TYPE) VALUES (0)", {}, error)
           && seedConfigurationRow(database, appPath, printPath, error)
           && seedBilling(database, error)
           && seedCatalogue(database, error)
           && seedLists(database, error);
}

// Forwards to seedOldCatalogueTests.
bool seedOldCatalogue(QSqlDatabase &database, QString *error) { return seedOldCatalogueTests(database, error); }

// The print database gets no rows; this always succeeds.
bool seedPrintDatabase(QSqlDatabase &, QString *) { return true; }
