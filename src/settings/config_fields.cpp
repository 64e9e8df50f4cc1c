/*
 * Keeps the configuration screen's boxes in one fixed table and moves their texts to and from the
 * stored settings. loadConfiguration reads the paper type from COMPD, each box's column from the
 * laboratory's and this counter's RPTSS rows, then the SMS gateway row and the report links, and
 * turns them into box texts. saveConfiguration reads every box by its save rule through boxValue
 * and refuses the whole save at the first bad box. It then opens the transactions, reloads what is
 * stored now, lays the screen's changes over it and writes RPTSS, COMPD, SMS_GATEWAY and the links
 * before committing. The gateway key is held only as its SHA-256 mark; changes are found by
 * comparing marks.
 */
#include "settings/config_fields.h"

#include "common/sms.h"

#include "common/numbers.h"
#include "data/db.h"

#include "common/changed_meanwhile.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using L = LoadRule;
using S = SaveRule;
constexpr CaptionPlace ABOVE = CaptionPlace::Above;
constexpr CaptionPlace HIDDEN = CaptionPlace::Hidden;
constexpr CaptionPlace LEFT = CaptionPlace::Left;
constexpr ConfigFrame NOFRAME = ConfigFrame::None;
constexpr ConfigFrame LOGO = ConfigFrame::Logo;
constexpr ConfigFrame BILL = ConfigFrame::Bill;
constexpr int W = 615;   // usual box width

// The order of this table is the order that boxTextsFrom, loadConfiguration and saveConfiguration
// walk, and so the order of `written` and of the values bound in each UPDATE. TXT_PRINT_PLAIN and
// TXT_RPT both name D_RPT_TY with load P, but only TXT_RPT has a save rule, so only it sets the
// COMPD paper type. The two hidden boxes are the only ones with no column; load and save skip
// them.
std::vector<ConfigBox> makeBoxes()
{
    // Each entry of the Enter chain names another box that follows it; the last names Command7,
    // which is not in this table.
    return {
        // Enter chain
        {"TXT_TP_M", "TOP MARGINE", "DTPM", L::I, S::A, 6840, 240, W, "TXT_BT_M", true, true, 15},
        {"TXT_BT_M", "BOTTOM MARGINE", "DftM", L::I, S::A, 6840, 720, W, "TXT_LF_M", true, true, 14},
        {"TXT_LF_M", "LEFT MARGINE", "DlFM", L::I, S::A, 6840, 1200, W, "TXT_RT_M", true, true, 13},
        {"TXT_RT_M", "RIGHT MARGINE", "DrTM", L::I, S::A, 6840, 1680, W, "TXT_LN_PG", true, true, 11},
        {"TXT_LN_PG", "LINES PER PAGE", "DBDL", L::S, S::V, 6840, 2160, W, "TXT_RPT_I_LN", true, true, 12},
        {"TXT_RPT_I_LN", "PRINT TIME IN REPORT", "D_TM_SHOW", L::I, S::A, 6840, 2760, W, "TXT_RPT_US_LN", true, true, 10},
        {"TXT_RPT_US_LN", "PRINT PATHOLOGIST DETAILS", "D_PATH_DET", L::I, S::A, 6840, 3240, W, "TXT_RPT_LIP_LN", true, true, 9},
        {"TXT_RPT_LIP_LN", "DPP MODE", "D_P_P", L::I, S::A, 6840, 3720, W, "TXT_RPT_CU_LN", true, true, 8},
        {"TXT_RPT_CU_LN", "COLLECTION CENTER", "D_LIC_MOD", L::I, S::A, 6840, 4200, W, "TXT_RPT_BIO_LN", true, true, 7},
        {"TXT_RPT_BIO_LN", "REQUISITION MOD", "D_REQ_P", L::I, S::A, 6840, 4680, W, "TXT_LINE_1", true, true, 6},
        {"TXT_LINE_1", "HEADER LINE1 ", "D_LN1_SHOW", L::I, S::A, 6840, 5160, W, "TXT_LINE_2", true, true, 4},
        {"TXT_LINE_2", "HEADER LINE2", "D_LN2_SHOW", L::I, S::A, 6840, 5640, W, "TXT_LINE_3", true, true, 3},
        {"TXT_LINE_3", "HEADER LINE3", "D_LN3_SHOW", L::I, S::A, 6840, 6120, W, "TXT_LINE_4", true, true, 2},
        {"TXT_LINE_4", "HEADER LINE4", "D_LN4_SHOW", L::I, S::A, 6840, 6600, W, "TXT_FRM_CL", true, true, 1},
        {"TXT_FRM_CL", "DC", "D_FRM_CL_SHOW", L::T, S::D, 6840, 7080, W, "TXT_FRM_LOGIN", true, true, 18},
        {"TXT_FRM_LOGIN", "LOGIN", "D_FRM_LOGIN", L::S, S::V, 6840, 7560, W, "TXT_MED_DT", true, true, 16},
        {"TXT_MED_DT", "MEDICAL DATE IN BILL", "D_MED_DT", L::I, S::A, 6840, 8040, W, "TXT_GP", true, true, 17},
        {"TXT_GP", "TEST GROUP IN BILL", "D_TEST_GP", L::I, S::None, 11400, 240, W, "TXT_PRINT_PLAIN", true, true, 19},
        {"TXT_PRINT_PLAIN", "PRINTED LETTER HEAD", "D_RPT_TY", L::P, S::None, 11400, 700, W, "TXT_COMP_NAME", true, true, 20},
        {"TXT_COMP_NAME", "COMP NAME", "D_COMP_NAME", L::T, S::X, 9840, 1150, 3975, "TXT_COMP_AD1", true, true, 21},
        {"TXT_COMP_AD1", "COMP AD1", "D_COMP_AD1", L::TN, S::X, 9840, 1575, 3975, "TXT_COMP_AD2", true, true, 22},
        {"TXT_COMP_AD2", "COMP AD2", "D_COMP_AD2", L::TN, S::X, 9840, 1975, 3975, "TXT_COMP_AD3", true, true, 23},
        {"TXT_COMP_AD3", "COMP AD3", "D_COMP_AD3", L::TN, S::X, 9840, 2400, 3975, "TXT_COMP_AD4", true, true, 24},
        {"TXT_COMP_AD4", "COMP AD4", "D_COMP_AD4", L::TN, S::X, 9840, 2825, 3975, "TXT_RPT", false, true, 25},
        {"TXT_RPT", "REPORT TYPE", "D_RPT_TY", L::P, S::A, 10440, 3240, W, "TXT_RPT_GN_LN", true, false, 26},
        {"TXT_RPT_GN_LN", "DISCOUNT %", "D_DIS_PER", L::I, S::A, 10440, 3700, W, "TXT_SIG_CHECK", false, true, 27},
        {"TXT_SIG_CHECK", "FOOTER SIGNATURE", "D_RPT_CHECK", L::S, S::V, 10440, 4125, W, "TXT_DIGIT_SIG", true, true, 32},
        {"TXT_DIGIT_SIG", "DIGITAL SIGNATURE", "D_DIGT_SIG", L::I, S::A, 10440, 4540, W, "TXT_LOGO", true, true, 29},
        {"TXT_LOGO", "LOGO ", "D_LOGO_PRINT", L::I, S::A, 10440, 4950, W, "TXT_LOGO_FL", true, false, 28},
        {"TXT_LOGO_FL", "LOGO1", "D_LOGO_FL", L::TN, S::XT, 8880, 5350, 1455, "TXT_DIGIT_SIG_FL", true, true, 31},
        {"TXT_DIGIT_SIG_FL", "LOGO2 ", "D_DIGIT_SIG_FL", L::TN, S::XT, 8880, 5750, 1455, "TXT_FT_PRINT", true, true, 30},
        {"TXT_FT_PRINT", "FOOTER PRINT", "D_FOOTER_PRINT", L::I, S::A, 13080, 6150, W, "TXT_FONT", true, true, 33},
        {"TXT_FONT", "FONT SIZE", "D_FT_SZ", L::I, S::A, 9960, 6550, W, "TXT_MTHD", true, true, 34},
        {"TXT_MTHD", "METHOD", "D_MTHD_SHOW", L::I, S::A, 13080, 6550, W, "TXT_FT_ST1", true, true, 35},
        {"TXT_FT_ST1", "FOOTER STATEMENT", "D_FT_ST1", L::TN, S::XT, 6000, 8970, 3255, "TXT_FT_ST2", false, false, 38},
        {"TXT_FT_ST2", "FOOTER STATEMENT", "D_FT_ST2", L::TN, S::XT, 6000, 9390, 3255, "TXT_FT_ST3", false, false, 37},
        {"TXT_FT_ST3", "FOOTER STATEMENT", "D_FT_ST3", L::TN, S::XT, 6000, 9810, 3255, "Command7", false, false, 36},
        // Outside the chain
        {"TXT_LOGO_TOP", "TOP", "D_LOGO_TOP", L::I, S::B, 720, 1385, 1215, nullptr, false, false, 47, ABOVE, LOGO},
        {"TXT_LOGO_H", "HEIGHT", "D_LOGO_HT", L::I, S::B, 720, 2135, 1215, nullptr, false, false, 46, ABOVE, LOGO},
        {"TXT_LOGO_W", "WIDTH", "D_LOGO_WD", L::I, S::B, 720, 2880, 1215, nullptr, false, false, 45, ABOVE, LOGO},
        {"TXT_LOGO_L", "LEFT", "D_LOGO_LEFT", L::I, S::B, 720, 3720, 1215, nullptr, false, false, 44, ABOVE, LOGO},
        {"TXT_BILL_IMG", "BILL HEADING IMAGE", "D_BILL_IMG", L::I, S::A, 720, 5295, 1215, nullptr, false, false, 71, ABOVE, LOGO},
        {"TXT_DG_TOP", "TOP", "D_DG_TOP", L::I, S::B, 720, 7005, 1215, nullptr, false, false, 40, ABOVE, BILL},
        {"TXT_DG_H", "HEIGHT", "D_DG_HT", L::I, S::B, 720, 7755, 1215, nullptr, false, false, 41, ABOVE, BILL},
        {"TXT_DG_W", "WIDTH", "D_DG_WD", L::I, S::B, 720, 8505, 1215, nullptr, false, false, 42, ABOVE, BILL},
        {"TXT_DG_L", "LEFT", "D_DG_LEFT", L::I, S::B, 720, 9345, 1215, nullptr, false, false, 43, ABOVE, BILL},
        {"TXT_REF_DT", "REF DATE WISE", "D_REF_DT", L::I, S::B, 9960, 7080, W, nullptr, false, false, 48},
        {"TXT_PRINT_MOD", "PRINT MODE", "D_PRINT_MOD", L::T, S::XC, 9960, 7560, W, nullptr, false, false, 49},
        {"TXT_CBC", "CALCULATION ON CBC", "D_CBC_CAL_YN", L::I, S::C, 10920, 8040, W, nullptr, false, false, 52},
        {"TXT_OTH_FLD", "OTHER FIELDS", "D_OTH_FLD", L::T, S::X, 10440, 8520, 3615, nullptr, false, false, 63},
        {"TXT_E_RPT", "END OF REPORT", "D_END_RPT", L::I, S::C, 13080, 6960, W, nullptr, false, false, 50},
        {"TXT_UN", "VALUE WITH  UNIT", "D_VL_UN", L::I, S::C, 13080, 7560, W, nullptr, false, false, 51},
        {"TXT_CBC_LN", "CBC ON", "D_HEAMTA_CAL", L::I, S::C, 13080, 8040, W, nullptr, false, false, 53},
        {"TXT_RPT_SINGLE", "SINGLE REPORT", "D_RPT_SINGLE", L::I, S::A, 14760, 120, 735, nullptr, false, false, 64},
        {"TXT_HD_ALIN", "HEADER CENTRE", "D_HD_ALIN", L::I, S::B, 14760, 600, 735, nullptr, false, false, 39},
        {"TXT_NETWORK_KOT", "REPORT ON NETWORK PRINTER", "d_kot_print_network", L::I, S::A, 15000, 3480, 630, nullptr, false, false, 60},
        {"TXT_NETWORK_BILL", "BILL PRINTING MODE", "D_BILL_NETWORK", L::I, S::A, 15000, 3960, 630, nullptr, false, false, 59},
        {"TXT_SEX", "AGE &  SEX IN SALE REPORT", "D_AGE_SEX_SALE", L::I, S::A, 15000, 4440, 630, nullptr, false, false, 61},
        {"TXT_OTH_FLD_RPT", "OTHER FIELDS IN SALE REPORT", "D_OTH_FLD_RPT", L::I, S::A, 15000, 4920, 630, nullptr, false, false, 62},
        {"TXT_BRPT", "BOTH REPORT", "DBRPT", L::FN, S::AF, 15000, 5400, W, nullptr, false, false, 90},
        {"TXT_LEFT_CHW", "LEFT  CHOOSE WINDOW", "D_LEFT_CHW", L::I32, S::A32, 11160, 9000, 855, nullptr, false, false, 76},
        {"TXT_TOP_CHW", "TOP  CHOOSE WINDOW", "D_TOP_CHW", L::I, S::A, 11160, 9600, 855, nullptr, false, false, 84},
        {"TXT_H_CHW", "HEIGHT  CHOOSE WINDOW", "D_H_CHW", L::I, S::A, 13200, 9000, 855, nullptr, false, false, 85},
        {"TXT_HB_P", "HB %", "D_HB_P", L::F, S::AF, 12840, 9600, W, nullptr, false, false, 86},
        {"TXT_HB_CNVF", "HB CNV", "D_HB_CNVF", L::F, S::CF, 14400, 9600, W, nullptr, false, false, 87},
        {"TXT_EGFR", "EGFR ON", "D_EGFR", L::I, S::CI, 16440, 9000, W, nullptr, false, false, 88},
        {"TXT_BLD_SCH", "BLOOD SCH ON", "D_BLD_SCH", L::I, S::CI, 16920, 9600, W, nullptr, false, false, 89},
        {"TXT_BILIRU", "BILRUBIN  ON", "D_BILRU_CAL", L::I, S::C, 16440, 6120, W, nullptr, false, false, 54},
        {"TXT_GLAB", "GLABILINE  ON", "D_GLALR_CAL", L::I, S::C, 16440, 6600, W, nullptr, false, false, 55},
        {"TXT_LIPID", "LIPID ON", "D_LIPID_CAL", L::I, S::C, 16440, 7080, W, nullptr, false, false, 56},
        {"TXT_AGE", "AGE SHOW IN BILL", "D_AGE_BL", L::I, S::C, 16440, 7560, W, nullptr, false, false, 57},
        {"TXT_BILL_PP", "BILL PRINT PREVIEW", "D_BILL_PP", L::I, S::C, 16440, 8280, W, nullptr, false, false, 58},
        {"TXT_BILL_LEFT", "BILL  LEFT MARGIN", "D_BILL_LEFTM", L::I, S::A, 18120, 120, W, nullptr, false, false, 70},
        {"TXT_DISCOUNT_RPT", "DISCOUNT IN SALE REPORT", "D_DISCOUNT_RPT", L::I, S::A, 18120, 1080, 630, nullptr, false, false, 66},
        {"TXT_CASH_RPT", "CASH DUES IN SALE REPORT", "D_CASH_RPT", L::I, S::A, 18120, 1560, 630, nullptr, false, false, 67},
        {"TXT_SALES_PER_RPT", "SALES PERSON IN SALE REPORT", "D_SALES_PER_RPT", L::I, S::A, 18120, 2040, 630, nullptr, false, false, 65},
        {"TXT_DR_SALES_RPT", "DOCTOR IN SALES REPORT", "D_DR_SALES_RPT", L::I, S::A, 18120, 2520, 630, nullptr, false, false, 68},
        {"TXT_MOB_RPT", "MOBILE NO SALE REPORT", "D_MOB_RPT", L::I, S::A, 18120, 3000, 630, nullptr, false, false, 69},
        {"TXT_TOP_MRJ_WHD", "TOP MARJIN WITH  HEADER", "D_TOP_MRJ_WHD", L::I, S::A, 18120, 3480, W, nullptr, false, false, 75},
        {"TXT_BOTT_MRJ_WHD", "BOTT MARJIN WITH HEADER", "D_BOTT_MRJ_WHD", L::I, S::A, 18120, 3960, W, nullptr, false, false, 74},
        {"TXT_LEFT_MRJ_WHD", "LEFT MARJIN WITH HEADER", "D_LEFT_MRJ_WHD", L::I, S::A, 18120, 4680, W, nullptr, false, false, 73},
        {"TXT_RPT_RNTM", "PRINT MODE  AT RUN TIME", "D_RPT_TY_RNTM", L::I, S::A, 18120, 5280, W, nullptr, false, false, 72},
        {"TXT_HD_FNT_SZ", "BL HD1 FONT SZ", "D_HD_FNT_SZ", L::I, S::A, 18120, 6120, W, nullptr, false, false, 80, ABOVE},
        {"TXT_HD2_FNT_SZ", "", "D_HD2_FNT_SZ", L::I, S::A, 18120, 6600, W, nullptr, false, false, 79},
        {"TXT_HD3_FNT_SZ", "", "D_HD3_FNT_SZ", L::I, S::A, 18120, 7080, W, nullptr, false, false, 81},
        {"TXT_HD4_FNT_SZ", "", "D_HD4_FNT_SZ", L::I, S::A, 18120, 7560, W, nullptr, false, false, 82},
        {"TXT_HD5_FNT_SZ", "", "D_HD5_FNT_SZ", L::I, S::A, 18120, 8040, W, nullptr, false, false, 83},
        {"TXT_HD_TOP", "HEADING TOP", "D_BL_HD_TOP", L::I, S::A, 18120, 8760, W, nullptr, false, false, 77, ABOVE},
        {"TXT_HD_H", "HEADING HEIGHT", "D_BL_HD_H", L::I, S::A, 18120, 9480, W, nullptr, false, false, 78, ABOVE},
        // Boxes of the screen that show nothing: kept hidden
        {"TXT_SL", "SL6 FILE LOCATION", nullptr, L::Empty, S::None, 0, 0, W, nullptr, false, false, 93, HIDDEN},
        {"TXT_BILL_LINE", "BILL  NO  OF TEST", nullptr, L::Empty, S::None, 0, 0, W, nullptr, false, false, 94, HIDDEN},
    };
}

// Caption used in messages about a box.
QString messageCaption(const ConfigBox &b)
{
    // Trimmed, so a caption made only of blanks counts as empty and falls through to the name.
    const QString c = QString::fromLatin1(b.caption).trimmed();
    if (!c.isEmpty())
        return c;
    const QString name = QString::fromLatin1(b.name);
    // The HD2 to HD5 font-size boxes have empty captions, so one is built from the name:
    // "TXT_HD3_FNT_SZ" gives mid(6, 1) = "3" and the message says "BL HD3 FONT SZ".
    if (name.startsWith("TXT_HD") && name.endsWith("_FNT_SZ"))
        return QStringLiteral("BL HD%1 FONT SZ").arg(name.mid(6, 1));
    return name;
}

bool isBlank(const QString &s) { return s.trimmed().isEmpty(); }

// Only '0' to '9' count, so digits of other scripts, which QChar::isDigit would take, end the
// number.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// "&H" / "&O" followed by hexadecimal / octal digits, as a whole number.
bool radixNumber(const QString &t, double &value)
{
    // The caller has checked that t starts with '&' and then H or O, so t[1] exists; anything
    // other than H means octal.
    const int base = t[1].toUpper() == QLatin1Char('H') ? 16 : 8;
    double v = 0;
    int i = 2;
    for (; i < t.size(); ++i) {
        const char c = t[i].toUpper().toLatin1();
        // A character that is no hexadecimal digit maps to 99 and ends the scan, as does a digit
        // too large for the base: "&O78" stops at the 8 and gives 7.
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (d >= base)
            break;
        // Accumulated in a double, so a long digit run loses precision instead of wrapping.
        v = v * base + d;
    }
    // No digit after the prefix ("&H" alone, or "&HZ") is no number.
    if (i == 2)
        return false;
    value = v;
    return true;
}

// The number at the start of a text (blanks, tabs and line feeds anywhere
// ignored): sign, digits, decimal point and exponent up to the first other
// character; "&H" and "&O" start hexadecimal and octal numbers. False when
// the text holds no such number.
bool leadingNumber(const QString &text, double &value)
{
    QString t = text;
    // Blanks are dropped anywhere, not just at the ends, so "1 2" reads as 12 and "- 5" as -5.
    t.remove(' ').remove('\t').remove('\n').remove('\r');
    if (t.size() >= 2 && t[0] == QLatin1Char('&')
        && (t[1].toUpper() == QLatin1Char('H') || t[1].toUpper() == QLatin1Char('O')))
        return radixNumber(t, value);
    int i = 0;
    // At most one leading sign is taken; "+-3" then has no digit and fails.
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    bool digits = false;
    bool dot = false;
    // Only the first decimal point is accepted: "1.2.3" stops at the second point and gives 1.2.
    for (; i < t.size(); ++i) {
        if (isAsciiDigit(t[i]))
            digits = true;
        else if (t[i] == '.' && !dot)
            dot = true;
        else
            break;
    }
    // A sign or a point alone ("-", ".") is no number; ".5" has a digit and gives 0.5.
    if (!digits)
        return false;
    // An exponent counts only when digits follow it.
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // "2e3" reads as 2000, while "2e" or "2e+" leaves i before the 'e' and reads as 2.
        int j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && isAsciiDigit(t[j])) {
            while (j < t.size() && isAsciiDigit(t[j]))
                ++j;
            i = j;
        }
    }
    bool ok = false;
    value = t.left(i).toDouble(&ok);
    // A value that overflows to infinity is refused as no number.
    return ok && std::isfinite(value);
}

// Decimal text of a number: no decimal point for whole numbers.
QString decimalText(double v)
{
    // Whole values below 1e15 print with no point (3.0 gives "3"); the bound keeps the cast to
    // qlonglong exact. Others get 15 significant digits, and 'g' may then use an exponent.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    return QString::number(v, 'g', 15);
}

QString rangeMessage(const ConfigBox &b, const QString &text, const QString &what)
{
    // Example: caption "TOP MARGINE", text "abc", reason "NO NUMBER" gives TOP MARGINE: "abc" IS
    // NOT A VALID NUMBER (NO NUMBER).
    return QStringLiteral("%1: \"%2\" IS NOT A VALID NUMBER (%3)").arg(messageCaption(b), text, what);
}

QByteArray keyMark(const QString &key)
{
    // An empty key gives an empty mark rather than a hash, so a missing key and an empty box mark
    // alike; any other key is marked by the SHA-256 of its UTF-8 bytes, so only marks are compared
    // and kept.
    return key.isEmpty() ? QByteArray() : QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
}

// A refused configuration save: its fault, and that none of the changes was kept.
QString nothingSaved(const QString &fault) { return fault + QStringLiteral("\nNOTHING WAS SAVED"); }

QString settingsColumnText(const Settings &s, const char *column)
{
    // A column with no setting gives empty text.
    const SettingColumn *c = settingColumn(QString::fromLatin1(column));
    if (!c)
        return {};
    const QVariant v = settingValue(s, *c);
    if (c->kind == SettingKind::Single) {
        // Seven significant digits, as decimal text (no exponent).
        const QString g = QString::number(static_cast<double>(v.toFloat()), 'g', 7);
        // A seven-digit 'g' text of a large single such as 10000000 is "1e+07"; decimalText turns
        // it back into "10000000".
        return g.contains(QLatin1Char('e')) ? decimalText(g.toDouble()) : g;
    }
    return v.toString();
}

// A single-precision value as stored: the decimal the operator typed (0.1,
// not 0.100000001490116).
QVariant singleForStoring(float f) { return QString::number(static_cast<double>(f), 'g', 7).toDouble(); }

// A value bound for storing: whole numbers as integers.
QVariant bindNumber(double v)
{
    // 4.0 binds as the integer 4, 4.5 stays a double; below 9e15 every whole double is exact, so
    // the cast loses nothing.
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        return QVariant(static_cast<qlonglong>(v));
    return QVariant(v);
}

} // namespace

const std::vector<ConfigBox> &configBoxes()
{
    // Built once on first use; configBox and saveConfiguration keep pointers into it, which stay
    // valid for the rest of the run.
    static const std::vector<ConfigBox> boxes = makeBoxes();
    return boxes;
}

const ConfigBox *configBox(const QString &name)
{
    // Linear search by exact name; the first match wins, and an unknown name gives null.
    for (const ConfigBox &b : configBoxes()) {
        if (name == QLatin1String(b.name))
            return &b;
    }
    return nullptr;
}

bool readByRule(SaveRule rule, const QString &boxText, RuleValue &out, QString *error)
{
    // The reason goes to `error` only when a pointer was given; every refusal gives false.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString trimmed = boxText.trimmed();
    double n = 0;
    switch (rule) {
    case S::A:
    case S::B:
    case S::A32: {
        // A blank box is 0, not a refusal.
        if (isBlank(boxText)) {
            out.number = 0;
            return true;
        }
        if (!leadingNumber(boxText, n))
            return fail("NO NUMBER");
        // Rounded half to even before the range check; rule B then turns any negative into 0, so
        // "-5" saves as 0.
        double r = num::roundHalfEven(n);
        if (rule == S::B && r < 0)
            r = 0;
        // A32 is checked against the 32-bit range, A and B against the 16-bit one; "40000" under A
        // is refused with the range as text.
        const num::BoxRange &range = rule == S::A32 ? num::INT32_BOX : num::INT16_BOX;
        if (r < range.min || r > range.max)
            return fail(QStringLiteral("%1 TO %2").arg(decimalText(range.min), decimalText(range.max)));
        out.number = r;
        return true;
    }
    case S::AF:
    case S::V:
        if (isBlank(boxText)) {
            out.number = 0;
            return true;
        }
        if (!leadingNumber(boxText, n))
            return fail("NO NUMBER");
        // AF is checked against a single's range and then narrowed to float precision, so "0.1"
        // becomes 0.100000001490116; V keeps the full double and is not rounded.
        if (rule == S::AF) {
            if (n < num::SINGLE_BOX.min || n > num::SINGLE_BOX.max)
                return fail("TOO LARGE");
            n = static_cast<float>(n);
        }
        out.number = n;
        return true;
    case S::D:
        if (isBlank(boxText)) {
            out.text = QStringLiteral("0");
            return true;
        }
        // Kept as text: "7.50" gives "7.5" and "3abc" gives "3", since only the leading number
        // counts.
        if (!leadingNumber(boxText, n))
            return fail("NO NUMBER");
        out.text = decimalText(n);
        return true;
    case S::C:
    case S::CF:
    case S::CI: {
        if (trimmed.isEmpty()) {
            out.number = 0;
            return true;
        }
        // These rules read the trimmed text with num::strictNumber instead of leadingNumber, so
        // they can refuse texts the other rules accept.
        const auto d = num::strictNumber(QVariant(trimmed));
        if (!d)
            return fail(rule == S::CF ? QStringLiteral("NOT A NUMBER") : QStringLiteral("NOT A NUMBER, -32768 TO 32767"));
        if (rule == S::CF) {
            // Beyond a single's range the value would be stored as inf.
            if (!num::boxNumber(trimmed, num::SINGLE_BOX))
                return fail("TOO LARGE");
            out.number = static_cast<float>(*d);
            return true;
        }
        // CI narrows to float precision before rounding: 32767.5 stays 32767.5, rounds half to
        // even to 32768 and is refused.
        const double r = num::roundHalfEven(rule == S::C ? *d : static_cast<double>(static_cast<float>(*d)));
        if (r < num::INT16_BOX.min || r > num::INT16_BOX.max)
            return fail("-32768 TO 32767");
        out.number = r;
        return true;
    }
    case S::X:
        // An empty box is stored as one space; any other text is kept as typed, blanks included.
        out.text = boxText.isEmpty() ? QStringLiteral(" ") : boxText;
        return true;
    case S::XT:
        // Only a wholly empty box becomes a space: "   " is not empty, trims to "" and is stored
        // empty.
        out.text = boxText.isEmpty() ? QStringLiteral(" ") : trimmed;
        return true;
    case S::XC:
        // Unlike XT, a box of blanks also becomes a single space here.
        out.text = trimmed.isEmpty() ? QStringLiteral(" ") : trimmed;
        return true;
    // Nothing is read and `out` is left as it was.
    case S::None:
        return true;
    }
    return true;
}

BoxTexts boxTextsFrom(const Settings &s)
{
    BoxTexts t;
    for (const ConfigBox &b : configBoxes()) {
        switch (b.load) {
        // Screen-only boxes start empty; loadConfiguration lays their texts from the row over
        // these afterwards.
        case L::S:
        case L::Empty:
            t.insert(b.name, QString());
            break;
        case L::P:
            // Both paper-type boxes show the loaded D_RPT_TY as a whole number.
            t.insert(b.name, QString::number(s.D_RPT_TY));
            break;
        default:
            t.insert(b.name, settingsColumnText(s, b.column));
        }
    }
    return t;
}

ConfigLoadResult loadConfiguration(Settings &loaded)
{
    ConfigLoadResult r;
    QString error;

    // The paper type from COMPD.
    const auto compd = db::rows(db::File::Data, "SELECT RPT_TYPE FROM COMPD", {}, &error);
    if (!error.isEmpty())
        r.error = error;
    else if (!compd.empty()) {
        if (const auto n = num::toInt16(compd.front().at(0)))
            loaded.D_RPT_TY = *n;
    }

    BoxTexts screenOnly;
    // Each box from its setting's home: the laboratory's row of the data
    // file, or this counter's own.
    const HomeRows rows = readHomeRows();
    // An unread row fails the load; the settings then keep what they had, and rowFound stays
    // false.
    if (const QString unread = rows.error(); !unread.isEmpty()) {
        r.error = unread;
    } else if (rows.laboratoryFound && rows.counterFound) {
        r.rowFound = true;
        for (const ConfigBox &b : configBoxes()) {
            if (!b.column || b.load == L::P || b.load == L::Empty)
                continue;
            const QSqlRecord &rec = *rows.rowOf(QString::fromLatin1(b.column));
            const int i = rec.indexOf(QString::fromLatin1(b.column));
            // A column absent from its row leaves the setting as it was.
            if (i < 0)
                continue;
            const QVariant v = rec.value(i);
            const bool null = v.isNull() || !v.isValid();
            // Screen-only boxes keep the row's raw text, never a setting; a null gives empty text.
            if (b.load == L::S) {
                screenOnly.insert(b.name, null ? QString() : db::text(v));
                continue;
            }
            const SettingColumn *c = settingColumn(QString::fromLatin1(b.column));
            if (!c)
                continue;
            // A null field sets single FN settings to 0 and TN texts to one space; any other kind
            // keeps the value it had.
            if (null) {
                if (b.load == L::FN)
                    loaded.*c->single = 0;
                else if (b.load == L::TN)
                    loaded.*c->text = QStringLiteral(" ");
                continue;
            }
            setSettingValue(loaded, *c, v);   // unconvertible: left as it was
        }
        // Loaded-only settings that have no box.
        for (const char *name : {"D_COMP_AD5", "d_bill_print_network"}) {
            const QSqlRecord &rec = *rows.rowOf(QString::fromLatin1(name));
            const int i = rec.indexOf(QString::fromLatin1(name));
            const SettingColumn *c = settingColumn(QString::fromLatin1(name));
            if (i < 0 || !c)
                continue;
            const QVariant v = rec.value(i);
            if (v.isNull() && c->kind == SettingKind::Text)
                loaded.*c->text = QStringLiteral(" ");
            else if (!v.isNull())
                setSettingValue(loaded, *c, v);
        }
    }

    // Texts come from the settings as loaded, then the screen-only texts replace their empty
    // entries.
    r.texts = boxTextsFrom(loaded);
    for (auto it = screenOnly.cbegin(); it != screenOnly.cend(); ++it)
        r.texts.insert(it.key(), it.value());

    // The gateway and links rows are read, or the load fails: an unread row
    // is never taken as empty (a save would write the blanks back).
    error.clear();
    const auto sms = db::rows(db::File::Data, "SELECT GW_URL, GW_KEY FROM SMS_GATEWAY", {}, &error);
    if (!error.isEmpty()) {
        // The gateway read failing returns at once, so the links are not read and stay empty.
        r.error = db::unreadText(db::File::Data, error);
        return r;
    }
    if (!sms.empty()) {
        // The key's text is never kept: only whether it is set and its mark. With no gateway row
        // the address and mark stay empty.
        r.smsUrl = db::text(sms.front().at(0));
        r.smsKeySet = !db::text(sms.front().at(1)).isEmpty();
        r.smsKeyMark = keyMark(db::text(sms.front().at(1)));
    }
    // A failed links read sets the error but the result is still given back, with empty links.
    r.links = loadLinkTexts(&error);
    if (!error.isEmpty())
        r.error = error;
    return r;
}

bool smsKeyIsSet(QString *error)
{
    const auto sms = db::rows(db::File::Data, "SELECT GW_KEY FROM SMS_GATEWAY", {}, error);
    // No row, an empty key or a failed read all give false; a failed read also fills `error`.
    return !sms.empty() && !db::text(sms.front().at(0)).isEmpty();
}

// ---- report links
LinkTexts loadLinkTexts(QString *error)
{
    LinkTexts t;
    QString err;
    // The links table is read only when the base address was; either failure gives empty texts and
    // the unread message.
    const QVariant base = db::scalar(db::File::Data, "SELECT BASE_URL FROM ONLINE_REPORT", {}, &err);
    const auto rows = err.isEmpty()
                          ? db::rows(db::File::Data, "SELECT CHAT_URL, WEBMAIL_URL, PDF_PROGRAM FROM REPORT_LINKS", {}, &err)
                          : std::vector<db::Row>{};
    if (!err.isEmpty()) {
        if (error)
            *error = db::unreadText(db::File::Data, err);
        return t;
    }
    t.baseUrl = db::text(base).trimmed();
    // Only the first row of REPORT_LINKS is used.
    if (!rows.empty()) {
        t.chatUrl = db::text(rows.front().at(0)).trimmed();
        t.webmailUrl = db::text(rows.front().at(1)).trimmed();
        t.pdfProgram = db::text(rows.front().at(2)).trimmed();
    }
    return t;
}

namespace {

bool saveLinkTexts(const LinkTexts &t, QString *error)
{
    // Each table is emptied and given one row; && stops at the first failed statement with its
    // error. Run only inside saveConfiguration's data-file transaction.
    return db::exec(db::File::Data, "DELETE FROM ONLINE_REPORT", {}, error)
        && db::exec(db::File::Data, "INSERT INTO ONLINE_REPORT (BASE_URL) VALUES (?)", {t.baseUrl.trimmed()}, error)
        && db::exec(db::File::Data, "DELETE FROM REPORT_LINKS", {}, error)
        && db::exec(db::File::Data, "INSERT INTO REPORT_LINKS (CHAT_URL, WEBMAIL_URL, PDF_PROGRAM) VALUES (?, ?, ?)",
                    {t.chatUrl.trimmed(), t.webmailUrl.trimmed(), t.pdfProgram.trimmed()}, error);
}

} // namespace
// ---- end of report links

namespace {

// A box's text read by its save rule: the value it is stored with, and the
// setting it gives in `next`. False with the refusal in `result`; `bound`
// left invalid for a box stored nowhere.
bool boxValue(const ConfigBox &b, const QString &text, Settings &next, QVariant &bound, ConfigSaveResult &result)
{
    RuleValue v;
    QString why;
    // The refusal names the box and ends with NOTHING WAS SAVED; since the caller stops at the
    // first refusal, later boxes are not read.
    if (!readByRule(b.save, text, v, &why)) {
        result.badBox = b.name;
        result.message = nothingSaved(rangeMessage(b, text, why));
        return false;
    }
    // Rule V boxes have no setting; their number is bound as it is, whole values as integers.
    if (b.save == S::V) {
        // Stored only; the lines per page must still load as a 16-bit number.
        if (QLatin1String(b.column) == QLatin1String("DBDL")
            && (num::roundHalfEven(v.number) < num::INT16_BOX.min || num::roundHalfEven(v.number) > num::INT16_BOX.max)) {
            result.badBox = b.name;
            result.message = nothingSaved(rangeMessage(b, text, "-32768 TO 32767"));
            return false;
        }
        bound = bindNumber(v.number);
        return true;
    }
    const SettingColumn *c = settingColumn(QString::fromLatin1(b.column));
    // A column with no setting leaves `bound` invalid, so the save skips the box.
    if (!c)
        return true;
    // The column's range: never wrapped into 16/32 bits or stored as inf.
    if (c->kind == SettingKind::Int16 || c->kind == SettingKind::Int32 || c->kind == SettingKind::Single) {
        const num::BoxRange range = c->kind == SettingKind::Int16   ? num::INT16_BOX
                                    : c->kind == SettingKind::Int32 ? num::INT32_BOX
                                                                    : num::SINGLE_BOX;
        // Singles are not rounded; whole-number kinds are checked as they will be rounded.
        const double n = c->kind == SettingKind::Single ? v.number : num::roundHalfEven(v.number);
        if (!std::isfinite(n) || n < range.min || n > range.max) {
            result.badBox = b.name;
            result.message = nothingSaved(rangeMessage(
                b, text,
                QStringLiteral("%1 TO %2").arg(QString::number(range.min, 'g', 10), QString::number(range.max, 'g', 10))));
            return false;
        }
    }
    switch (c->kind) {
    case SettingKind::Int16: next.*c->i16 = static_cast<int16_t>(v.number); break;
    case SettingKind::Int32: next.*c->i32 = static_cast<int32_t>(v.number); break;
    case SettingKind::Single: next.*c->single = static_cast<float>(v.number); break;
    case SettingKind::Text: next.*c->text = v.text; break;
    case SettingKind::Discarded: break;
    }
    // Bound from what the settings now hold, so the stored value is exactly the setting; singles
    // are rewritten with seven digits so 0.1 stores as 0.1.
    bound = settingValue(next, *c);
    if (c->kind == SettingKind::Single)
        bound = singleForStoring(bound.toFloat());
    return true;
}

// The value a text read or stored gives a box, as it would be stored.
QVariant storedValue(const ConfigBox &b, const QString &text, const Settings &loaded)
{
    // Works on a copy, so `loaded` is untouched; a refused text gives an invalid value, which
    // compares unequal to any stored one.
    Settings scratch = loaded;
    QVariant bound;
    ConfigSaveResult ignored;
    return boxValue(b, text, scratch, bound, ignored) ? bound : QVariant();
}

} // namespace

ConfigSaveResult saveConfiguration(const BoxTexts &texts, Settings &loaded, const QString &smsUrl,
                                   const QString &newSmsKey, const LinkTexts &links, const ConfigLoadResult &asRead)
{
    ConfigSaveResult result;
    // Changes go into `next` first; `loaded` is replaced only after both commits succeed.
    Settings next = loaded;
    std::vector<const ConfigBox *> written;
    std::vector<QVariant> mine;

    // Every box is read before any transaction opens, so a refusal writes nothing.
    for (const ConfigBox &b : configBoxes()) {
        if (b.save == S::None || !b.column)
            continue;
        QVariant bound;
        if (!boxValue(b, texts.value(b.name), next, bound, result))
            return result;
        if (!bound.isValid())
            continue;
        // `written` and `mine` stay parallel: index i of one matches index i of the other.
        written.push_back(&b);
        mine.push_back(bound);
    }

    QString addressProblem;
    // A blank gateway address is not checked and is saved blank.
    if (!smsUrl.trimmed().isEmpty() && !sms::gatewayAddressOk(smsUrl, &addressProblem)) {
        result.badBox = SMS_URL_BOX;
        result.message = nothingSaved(addressProblem);
        return result;
    }

    // Every box is written to its setting's home: the laboratory's in the
    // data file (with COMPD, the gateway and the links), this counter's own
    // in its application database. With one folder the two are one file.
    const bool countersOwnWritten = std::any_of(written.begin(), written.end(), [](const ConfigBox *b) {
        return settingHome(QLatin1String(b->column)) == SettingHome::Counter;
    });
    db::Transaction tx(db::File::Data);
    if (!tx.ok()) {
        result.message = QStringLiteral("DATA NOT UPDATED: ") + tx.error();
        return result;
    }
    std::optional<db::Transaction> txOwn;
    if (countersOwnWritten) {
        txOwn.emplace(db::File::App);
        if (!txOwn->ok()) {
            result.message = QStringLiteral("DATA NOT UPDATED: ") + txOwn->error();
            return result;
        }
    }
    // Returns the result with both transactions left uncommitted.
    const auto failed = [&](const QString &why) {
        result.message = QStringLiteral("DATA NOT UPDATED: ") + why;
        return result;
    };

    // The boxes after the configuration's, as the save writes them.
    const QString url = smsUrl.trimmed();
    // The six slots after the boxes always follow this order; `values[written.size() + k]` and the
    // links index below rely on it.
    const std::pair<const char *, const char *> others[] = {
        {SMS_URL_BOX, "SMS GATEWAY"}, {SMS_KEY_BOX, "SMS KEY"},   {BASE_URL_BOX, "ONLINE REPORT"},
        {CHAT_URL_BOX, "CHAT LINK"},  {WEBMAIL_URL_BOX, "WEB MAIL"}, {PDF_PROGRAM_BOX, "PDF PROGRAM"}};
    const auto otherValues = [](const QString &gateway, const QByteArray &key, const LinkTexts &l) {
        return std::vector<QVariant>{gateway.trimmed(),      key,
                                     l.baseUrl.trimmed(),    l.chatUrl.trimmed(),
                                     l.webmailUrl.trimmed(), l.pdfProgram.trimmed()};
    };
    // The key slot holds a mark, never the key: the new key's mark, or the mark as read when the
    // key box is empty.
    std::vector<QVariant> values = mine;
    {
        const QByteArray readKey = asRead.smsKeyMark;
        for (const QVariant &v : otherValues(url, newSmsKey.isEmpty() ? readKey : keyMark(newSmsKey), links))
            values.push_back(v);
    }
    // An empty key box keeps the stored key; this may change after the lay-over below.
    bool keepStoredKey = newSmsKey.isEmpty();

    {
        // What another counter stored since the screen read it stays where
        // the screen left a box as read.
        Settings nowSettings = loaded;
        // Read again inside the transaction, into a copy, to see what another counter stored since
        // the screen was read.
        const ConfigLoadResult now = loadConfiguration(nowSettings);
        if (!now.error.isEmpty())
            return failed(now.error);
        if (!now.rowFound)
            return failed(QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW"));
        std::vector<ValueVersions> versions;
        QStringList names;
        // Each written box gives its caption, its value as first read, the screen's value, the
        // value stored now and the stored text.
        for (size_t i = 0; i < written.size(); ++i) {
            const ConfigBox &b = *written[i];
            const QString nowText = now.texts.value(b.name);
            versions.push_back({messageCaption(b), storedValue(b, asRead.texts.value(b.name), loaded), mine[i],
                                storedValue(b, nowText, loaded), nowText});
            names << QString::fromLatin1(b.name);
        }
        const std::vector<QVariant> read = otherValues(asRead.smsUrl, asRead.smsKeyMark, asRead.links);
        const std::vector<QVariant> stored = otherValues(now.smsUrl, now.smsKeyMark, now.links);
        for (size_t k = 0; k < std::size(others); ++k) {
            const bool key = QLatin1String(others[k].first) == QLatin1String(SMS_KEY_BOX);
            // Only the key's slot is flagged, and its values are marks, so the key's text is never
            // shown in a conflict.
            versions.push_back({QString::fromLatin1(others[k].second), read[k], values[written.size() + k], stored[k],
                                stored[k].toString(), key});
            names << QString::fromLatin1(others[k].first);
        }
        const LaidOver laid = layOverStored(versions);
        if (!laid.conflicts.empty()) {
            result.message = laid.message + shownAgainText(QStringLiteral("UPDATE"));
            // Conflicting boxes are reported by name; those the operator left as read also show
            // what is stored now.
            for (size_t i : laid.conflicts)
                result.changedThere << names[int(i)];
            // The boxes left as read show what is stored now, as do those both changed.
            result.showStored = result.changedThere;
            for (size_t i = 0; i < versions.size(); ++i)
                if (versions[i].mine == versions[i].read)
                    result.showStored << names[int(i)];
            result.stored = now;
            result.storedRead = true;
            return result;   // rolled back: nothing written
        }
        values = laid.values;
        // If the laid value in the key slot is not the new key's mark, another counter's key wins
        // and the stored key is kept.
        keepStoredKey = newSmsKey.isEmpty() || values[written.size() + 1] != QVariant(keyMark(newSmsKey));
    }

    QVariant paperType;
    QString error;
    // One UPDATE per home, laboratory first; a home with no written box is not touched.
    for (const SettingHome home : {SettingHome::Laboratory, SettingHome::Counter}) {
        QStringList assignments;
        QVariantList binds;
        for (size_t i = 0; i < written.size(); ++i) {
            if (settingHome(QLatin1String(written[i]->column)) != home)
                continue;
            // Column names come from the fixed box table; every value is bound.
            assignments << QStringLiteral("%1 = ?").arg(QLatin1String(written[i]->column));
            binds << values[i];
            // The paper type is taken after the lay-over, so it is the value actually written.
            if (QLatin1String(written[i]->name) == QLatin1String("TXT_RPT"))
                paperType = values[i];
        }
        if (assignments.isEmpty())
            continue;
        QSqlQuery q = db::run(homeFile(home), "UPDATE RPTSS SET " + assignments.join(", "), binds, &error);
        if (!error.isEmpty())
            return failed(error);
        // No row updated means the configuration row is missing; the save fails rather than
        // inserting one.
        if (q.numRowsAffected() < 1)
            return failed(QStringLiteral("THE CONFIGURATION RECORD (RPTSS) HAS NO ROW"));
    }
    // When TXT_RPT was not written, COMPD gets the D_RPT_TY the settings already held.
    QSqlQuery q = db::run(db::File::Data, "UPDATE COMPD SET RPT_TYPE = ?",
                {paperType.isValid() ? paperType : QVariant(int(next.D_RPT_TY))}, &error);
    if (!error.isEmpty())
        return failed(error);
    if (q.numRowsAffected() < 1)
        return failed(QStringLiteral("THE REPORT TYPE RECORD (COMPD) HAS NO ROW"));

    // The gateway row: a new key replaces the stored one, an empty box keeps it.
    const QString gateway = values[written.size()].toString();
    // Keeping the key updates only the address; otherwise the new key's text, not its mark, is
    // written.
    q = keepStoredKey
            ? db::run(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = ?", {gateway}, &error)
            : db::run(db::File::Data, "UPDATE SMS_GATEWAY SET GW_URL = ?, GW_KEY = ?", {gateway, newSmsKey}, &error);
    // No gateway row yet: one is inserted, with an empty key when the stored key is kept.
    if (error.isEmpty() && q.numRowsAffected() < 1)
        db::exec(db::File::Data, "INSERT INTO SMS_GATEWAY (GW_URL, GW_KEY) VALUES (?, ?)",
                 {gateway, keepStoredKey ? QString() : newSmsKey}, &error);
    if (!error.isEmpty())
        return failed(error);

    // Slots 0 and 1 after the boxes are the gateway and key, so the four links start at +2.
    const size_t l = written.size() + 2;   // report links
    if (!saveLinkTexts({values[l].toString(), values[l + 1].toString(), values[l + 2].toString(),
                        values[l + 3].toString()},
                       &error))
        return failed(error);

    // What is stored now, as the screen shows it.
    Settings after = loaded;
    // Read before commit, so it shows this transaction's own writes as the screen will show them.
    const ConfigLoadResult stored = loadConfiguration(after);
    if (!stored.error.isEmpty())
        return failed(stored.error);
    // The counter's database commits before the data file.
    if (txOwn && !txOwn->commit(&error))
        return failed(error);
    if (!tx.commit(&error))
        return failed(error);
    loaded = after;
    result.stored = stored;
    result.storedRead = true;
    result.ok = true;
    result.message = QString::fromLatin1(CONFIG_SAVED);
    return result;
}
