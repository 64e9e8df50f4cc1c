#pragma once
// The configuration screen's boxes: where each stands, the Enter chain, how
// the load fills it and how UPDATE reads it, and the load and save of each
// box's setting in its home (settingHome: the data file's RPTSS row for the
// laboratory's, this counter's own row for its own), COMPD.RPT_TYPE and the
// SMS gateway row of the data file.
// No widgets here: the screen hands box texts in and out by box name.
#include "data/settings.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QString>
#include <vector>

// How the load reads a column and what the box then shows.
enum class LoadRule {
    I,     // 16-bit setting; Null or unconvertible leaves it
    I32,   // 32-bit setting
    F,     // single setting
    FN,    // single setting, Null gives 0
    T,     // text setting; Null leaves it
    TN,    // text setting, Null gives one blank
    S,     // screen-only value; Null shows an empty box
    P,     // the paper type, from COMPD
    Empty, // set empty, nothing read
};

// How UPDATE turns the box's text into the stored value.
enum class SaveRule {
    A,     // leading number, rounded to 16 bits
    A32,   // leading number, rounded to 32 bits
    AF,    // leading number as single
    B,     // as A, a negative number gives 0
    C,     // whole trimmed text as a 16-bit number
    CF,    // whole text as a single
    CI,    // whole text as a single, rounded to 16 bits
    X,     // text as typed; empty gives one blank
    XT,    // text without outer blanks; empty gives one blank
    XC,    // as XT, and a box of blanks gives one blank
    D,     // leading number as decimal text; empty gives "0"
    V,     // leading number, stored only (no loaded setting)
    None,  // not read
};

enum class CaptionPlace { Left, Above, Hidden };
enum class ConfigFrame { None, Logo, Bill };

struct ConfigBox {
    const char *name;        // control name
    const char *caption;     // caption text ("" for none)
    const char *column;      // RPTSS column (nullptr: stored nowhere)
    LoadRule load;
    SaveRule save;
    int left, top, width;    // twips
    const char *enterNext;   // Enter target (nullptr: outside the chain)
    bool colour;             // light red while focused
    bool esc;                // Esc asks the quit question
    int tab;                 // Tab order
    CaptionPlace place = CaptionPlace::Left;
    ConfigFrame frame = ConfigFrame::None;
};

// Every box in Enter order, then the boxes outside the chain.
const std::vector<ConfigBox> &configBoxes();
const ConfigBox *configBox(const QString &name);

// The two boxes of the SMS gateway (address, write-only key).
inline constexpr const char *SMS_URL_BOX = "TXT_SMS_URL";
inline constexpr const char *SMS_KEY_BOX = "TXT_SMS_KEY";
inline constexpr const char *SMS_KEY_SET = "set";
inline constexpr const char *SMS_KEY_NOT_SET = "not set";

inline constexpr const char *CONFIG_SAVED = "DATA UPDATED SUCESSFULLY";

using BoxTexts = QHash<QString, QString>;

// The report links' boxes (see below).
struct LinkTexts {
    QString baseUrl, chatUrl, webmailUrl, pdfProgram;
};

struct ConfigLoadResult {
    BoxTexts texts;         // box name -> text to show
    bool rowFound = false;  // RPTSS had a row
    QString error;          // a file or table that could not be read
    QString smsUrl;
    bool smsKeySet = false;
    QByteArray smsKeyMark;  // a digest of the stored key (empty: none), never the key
    LinkTexts links;
};

// The screen's load: COMPD.RPT_TYPE and each box's setting from its home
// into `loaded` by the load rules, the texts of every box, the SMS gateway
// and the report links.
ConfigLoadResult loadConfiguration(Settings &loaded);

// The box texts that `s` gives (screen-only boxes and TXT_SL empty).
BoxTexts boxTextsFrom(const Settings &s);

struct ConfigSaveResult {
    bool ok = false;
    QString message;      // shown to the operator
    QString badBox;       // the box whose text was refused
    // Saved, or refused as another counter changed boxes changed here too
    // (`changedThere`, by box name): what is stored now.
    bool storedRead = false;
    ConfigLoadResult stored;
    QStringList changedThere;
    QStringList showStored;   // refused: the boxes to show as stored (the others keep what was typed)
};

// ---- report links: the online-report base address, the chat link, the
// web-mail page and the PDF program, edited beside the SMS gateway and saved
// in the same transaction as the rest.
inline constexpr const char *BASE_URL_BOX = "TXT_BASE_URL";
inline constexpr const char *CHAT_URL_BOX = "TXT_CHAT_URL";
inline constexpr const char *WEBMAIL_URL_BOX = "TXT_WEBMAIL_URL";
inline constexpr const char *PDF_PROGRAM_BOX = "TXT_PDF_PROGRAM";
LinkTexts loadLinkTexts(QString *error);
// ---- end of report links

// UPDATE of a screen that read `asRead`: reads every box by its rule into a
// copy of `loaded`, refuses a bad number with a message, and writes each
// setting in its home's RPTSS row, and COMPD.RPT_TYPE, the SMS gateway row
// and the report links of the data file, in one transaction (one on each
// file when the homes are two files), only then putting the new values into
// `loaded`. An empty `newSmsKey` keeps the stored key. What another counter
// stored since stays where the screen left the box as read; a box both
// changed refuses the save, nothing written, naming it and what is stored
// now. Then `stored` holds what is stored and `loaded` its settings.
ConfigSaveResult saveConfiguration(const BoxTexts &texts, Settings &loaded, const QString &smsUrl,
                                   const QString &newSmsKey, const LinkTexts &links, const ConfigLoadResult &asRead);

// Reading of one box by a number rule. False with `error` set for a text the
// rule cannot take (no number, out of range).
struct RuleValue {
    double number = 0;
    QString text;
};
bool readByRule(SaveRule rule, const QString &boxText, RuleValue &out, QString *error);

// Whether the SMS gateway row of the data database holds a key.
bool smsKeyIsSet(QString *error);
