/*
 * Builds the bill screen's controls, fills its pick lists from the database, shows a loaded bill,
 * resets between bills and runs its print commands. formLoad runs LB_TX_PO, loadLists and
 * BILLGEON, then applyProfileAfterLoad last, so the profile has the final say over what is
 * enabled, hidden and captioned. A print command goes through openPrintCommand, which checks the
 * date, refusals and doctor, recomputes the money and copies the boxes into `draft`. It then calls
 * runPrintCommand and hands the result to afterSave, which either clears for the next bill or
 * keeps the saved bill on screen. `draft`, docPick, sampPick, MATCH_INDEX, COL_CENTER_TEXT and
 * collectedAfterBilling are the state these steps share and reset.
 */
#include "billing/bill_screen.h"

#include "billing/bill_as_loaded.h"
#include "billing/bill_edit_store.h"
#include "billing/bill_message.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/numbers.h"
#include "common/patient_header.h"
#include "common/ui.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/read_fault.h"
#include "data/settings.h"
#include "layouts/report.h"

#include <QDate>
#include <QPointer>
#include <QTime>

using namespace billing;

namespace {

// Every caption made here has a fixed height of 300 twips; only the width varies, and it defaults
// to 1200.
QLabel *label(QWidget *parent, const char *name, const QString &text, int l, int t, int w = 1200)
{
    return placed<QLabel>(parent, name, l, t, w, 300, text);
}

// A pick list is created hidden, so the screen opens with none of them showing.
QListWidget *list(QWidget *parent, const char *name, int l, int t, int w = 1800, int h = 1500)
{
    auto *c = placed<QListWidget>(parent, name, l, t, w, h);
    c->hide();
    return c;
}

} // namespace

// The new-bill screen is the profile with every field at its default value.
BillScreenProfile newBillProfile() { return {}; }

// The first entry is a single space, so a blank title can be chosen; loadLists uses this list only
// when profile.fixedTitles is set.
QStringList fixedTitleList()
{
    return {QStringLiteral(" "),     QStringLiteral("Mr. "),  QStringLiteral("Mrs. "),  QStringLiteral("Miss "),
            QStringLiteral("Md. "), QStringLiteral("Baby "), QStringLiteral("Master ")};
}

// `profile` is stored before buildControls runs, because it reads profile.grid, paidCaption,
// messageBox and others; wire() is called only after the controls exist.
BillScreen::BillScreen(const BillScreenProfile &p) : profile(p)
{
    setObjectName(profile.formName);
    setWindowTitle(profile.title);
    buildControls();
    wire();
}

void BillScreen::buildControls()
{
    // All positions and sizes in this method are in twips. CMDDEL and LBL_TOT_AMT_PAID are made
    // only when their profile flag is set, and later code tests each of them before using it.
    placeWindowTwips(this, 15, 15, 18000, 12000);
    setBackground(this, SCREEN_BACKGROUND);

    label(this, "Label4", QStringLiteral("Bill No"), 120, 300, 900);
    txtkot = placed<QLineEdit>(this, "txtkot", 1080, 240, 1095, 492);
    LBL_DT = label(this, "LBL_DT", QStringLiteral("Date"), 2760, 300, 900);
    TXTRDT = placed<MaskedDateBox>(this, "TXTRDT", 3720, 240, 1575, 405);
    LBL_MED_DT = label(this, "LBL_MED_DT", QStringLiteral("Med Date"), 5640, 300, 1100);
    TXTMDT = placed<MaskedDateBox>(this, "TXTMDT", 6840, 240, 1575, 405);
    // The quick date box is tied to TXTRDT and starts hidden.
    TXTRDTW = placed<QuickDateBox>(this, "TXTRDTW", 1920, 10440, 1215, 375, TXTRDT);
    TXTRDTW->hide();
    label(this, "Label17", QStringLiteral("Ref No."), 8640, 300, 1000);
    TXTREF = placed<QLineEdit>(this, "TXTREF", 9720, 240, 1695, 492);
    LBL_MOB = label(this, "LBL_MOB", QStringLiteral("Perposal No."), 11760, 300, 1500);
    txtmob = placed<QLineEdit>(this, "txtmob", 13320, 240, 2535, 492);

    // Room for the whole caption in any usual face: the box starts a little
    // further right and keeps its right edge.
    label(this, "Label16", QStringLiteral("Patient Type"), 30, 900, 1260);
    TXTSAMP = placed<QLineEdit>(this, "TXTSAMP", 1320, 840, 1815, 492);
    SAMPLIST = list(this, "SAMPLIST", 1320, 1440, 1815, 900);
    txtmr = placed<QLineEdit>(this, "txtmr", 3240, 840, 1815, 492);
    List4 = list(this, "List4", 3240, 1440, 1815, 1800);
    // Clear of the bill date box's right edge.
    label(this, "Label6", QStringLiteral("Name"), 5340, 540, 900);
    txtname = placed<QLineEdit>(this, "txtname", 5160, 840, 4575, 492);
    label(this, "Label18", QStringLiteral("Age/Serx"), 9840, 900, 900);
    txtage = placed<QLineEdit>(this, "txtage", 10800, 840, 555, 492);
    List2 = list(this, "List2", 10800, 1440, 1000, 1200);
    List3 = list(this, "List3", 11640, 1440, 800, 700);
    txtyfm = placed<QLineEdit>(this, "txtyfm", 11400, 840, 1335, 492);
    LBL_EXFL = label(this, "LBL_EXFL", QStringLiteral("UHID"), 12840, 900, 1000);
    LBL_EXFL->hide();
    TXTUHID = placed<QLineEdit>(this, "TXTUHID", 13920, 840, 2295, 492);
    TXTUHID->hide();

    label(this, "Label7", QStringLiteral("Doctor Name"), 120, 1500, 1800);
    TXTINV = placed<QLineEdit>(this, "TXTINV", 2520, 1440, 7215, 492);
    label(this, "Label20", QStringLiteral("F3 TO ADD"), 9840, 1500, 1200);
    DLIST = list(this, "DLIST", 9840, 3120, 4000, 3000);
    lbl_ts_gp = label(this, "lbl_ts_gp", QStringLiteral("Test Group"), 120, 1980, 1800);
    lbl_ts_gp->hide();
    TXTGP = placed<QLineEdit>(this, "TXTGP", 2520, 1920, 4000, 492);
    List6 = list(this, "List6", 2520, 3120, 4000, 2500);
    List5 = list(this, "List5", 11940, 3180, 3000, 2500);   // beside the grid, not over it
    label(this, "LBLINV", QStringLiteral("Investigation"), 120, 2580, 1800);
    TXTINVD = placed<QLineEdit>(this, "TXTINVD", 2520, 2520, 9735, 492);

    // The grid is built from the profile's grid settings. shareMatchIndex gives the grid this
    // screen's MATCH_INDEX, so the reset to 1 in afterSave is seen by the grid as well.
    grid = new BILL_GRID(this, profile.grid);
    placeTwips(grid->MF2, 960, 3240, 10935, 3855);
    grid->List1->resize(twips(7215), twips(2700));
    grid->shareMatchIndex(&MATCH_INDEX);
    // The code columns beyond the grid's width are reached by scrolling:
    // their headings read whole there.
    grid->MF2->widenToHeadings();
    label(this, "Label23", QStringLiteral("PRESS F2 TO QUIT FROM SELECTION OF ITEM"), 960, 7140, 5000);
    label(this, "Label24", QStringLiteral("FOR DELETE A SELECTED ITEM  FIRST HIGH LIGHT  ITEM AND PRESS F7"), 960,
          7440, 7000);

    label(this, "Label3", QStringLiteral("TOTAL"), 8880, 7860, 1100);
    LBLTOT = placed<QLineEdit>(this, "LBLTOT", 10080, 7800, 1815, 405);
    LBLDIS_C = label(this, "LBLDIS_C", QStringLiteral("Disc. %"), 7680, 8400, 1100);
    txtdisp = placed<QLineEdit>(this, "txtdisp", 8880, 8350, 1095, 405);
    lbldisamt = label(this, "lbldisamt", QString(), 10080, 8400, 1815);
    label(this, "Label27", QStringLiteral("Collection Charge"), 7080, 8850, 1700);
    TXTCOL_CH = placed<QLineEdit>(this, "TXTCOL_CH", 8880, 8800, 1095, 405);
    LBLCOL_CH = label(this, "LBLCOL_CH", QString(), 10080, 8850, 1815);
    label(this, "Label15", QStringLiteral("TOTAL"), 8880, 9250, 1100);
    LBLDISTOT = label(this, "LBLDISTOT", QString(), 10080, 9250, 1815);
    label(this, "Label9", profile.paidCaption, 8880, 9700, 1200);
    txtpay = placed<QLineEdit>(this, "txtpay", 10080, 9645, 1815, 405);
    label(this, "Label12", QStringLiteral("Amount Due"), 8880, 10150, 1200);
    lbldue = label(this, "lbldue", QString(), 10080, 10150, 1815);
    label(this, "Label14", QStringLiteral("Amount to be Refund"), 7800, 10600, 2200);
    lblrefund = label(this, "lblrefund", QString(), 10080, 10600, 1815);
    // Money boxes and money captions are right-aligned so their figures line up.
    for (QLineEdit *b : {txtdisp, TXTCOL_CH, txtpay, LBLTOT})
        b->setAlignment(Qt::AlignRight);
    for (QLabel *l : {lbldisamt, LBLCOL_CH, LBLDISTOT, lbldue, lblrefund})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    TXT_MSG = placed<QTextEdit>(this, "TXT_MSG", 12240, 7800, 4215, 1815);
    TXT_MSG->setTabChangesFocus(true);   // Tab leaves the message as it is
    SEND = placed<QPushButton>(this, "SEND", 14880, 9840, 1575, 495, QStringLiteral("SEND SMS"));
    cmd_clear = placed<QPushButton>(this, "cmd_clear", 12360, 9840, 2415, 495, QStringLiteral("CLEAR MESSAGE BOX"));
    // The message box and its two buttons show only on profiles with messageBox set.
    for (QWidget *w : std::initializer_list<QWidget *>{TXT_MSG, SEND, cmd_clear})
        w->setVisible(profile.messageBox);
    // This caption occupies the same spot as TXT_MSG; LBL_TOT_AMT_PAID is only created when the
    // profile asks for it.
    if (profile.paidSoFarLabel) {
        LBL_TOT_AMT_PAID = label(this, "LBL_TOT_AMT_PAID", QStringLiteral("TOTAL AMOUNT PAID"), 12240, 7800, 5000);
        LBL_TOT_AMT_PAID->setWordWrap(true);
    }

    Frame1 = placed<QFrame>(this, "Frame1", 9840, 6480, 2400, 900);
    label(Frame1, "Label_PASSWORD", QStringLiteral("PASSWORD"), 120, 60, 1800);
    TXTPASS = placed<QLineEdit>(Frame1, "TXTPASS", 120, 360, 2100, 405);
    TXTPASS->setEchoMode(QLineEdit::Password);
    Frame1->hide();
    // Frame2 holds lblrefpp, and BILLGEON writes each proposed reference number into it.
    Frame2 = placed<QFrame>(this, "Frame2", 13680, 1680, 2400, 700);
    lblrefpp = label(Frame2, "lblrefpp", QString(), 120, 300, 2000);
    Frame2->hide();
    P_FILE = placed<QLineEdit>(this, "P_FILE", 360, 9240, 2000, 405);
    // This default path stays in place unless loadLists reads a non-empty print-database setting.
    P_FILE->setText(QStringLiteral("d:\\sl2.text"));
    P_FILE->hide();
    TEXTA = placed<QLineEdit>(this, "TEXTA", 3120, 9240, 1500, 405);
    TEXTA->hide();

    Command6 = placed<QPushButton>(this, "Command6", 120, 7920, 1575, 495, QStringLiteral("PRINT PREVIEW"));
    Command3 = placed<QPushButton>(this, "Command3", 1800, 7920, 1000, 495, QStringLiteral("PRINT"));
    Command2 = placed<QPushButton>(this, "Command2", 2880, 7920, 855, 495, QStringLiteral("QUIT"));
    Command4 = placed<QPushButton>(this, "Command4", 3840, 7920, 1215, 495, QStringLiteral("REPORT"));
    Command4->hide();
    CMDUT = placed<QPushButton>(this, "CMDUT", 5160, 7920, 1215, 495);
    CMDUT->hide();
    // CANCEL goes in the place of the hidden REPORT button, and only when the profile has
    // cancelButton set.
    if (profile.cancelButton)
        CMDDEL = placed<QPushButton>(this, "CMDDEL", 3840, 7920, 1215, 495, QStringLiteral("CANCEL"));
    auto *centre = placed<QLabel>(this, "LBL_SL_PR_C", 120, 8640, 1500, 492, QStringLiteral("COLLECTION CENTER"));
    centre->setWordWrap(true);
    TXT_SALES_PER = placed<QLineEdit>(this, "TXT_SALES_PER", 1680, 8640, 5055, 492);
    // F2 in the grid turns the box light red; a change of its text turns it white.
    connect(TXT_SALES_PER, &QLineEdit::textChanged, this, [this] {
        // The tint is cleared only when the change happens while the box does not have the focus.
        if (!TXT_SALES_PER->hasFocus())
            setFocusTint(TXT_SALES_PER, false);
    });

    // Tab order of the design; the collection centre stands before the print
    // buttons, where Tab from the amount paid reaches it.
    std::vector<QWidget *> order{txtkot, TXTRDT, TXTMDT, TXTREF, TXTCOL_CH, TXTRDTW, txtmob, TXTSAMP, txtmr, List4,
                                 txtname, txtage, List2, txtyfm, List3, DLIST, TXTUHID, grid->MF2, grid->List1,
                                 txtdisp, txtpay, TXT_SALES_PER, Command6, Command3};
    // CMDDEL joins the Tab chain only when it exists, and QUIT is always last; each adjacent pair
    // is then linked in turn.
    if (CMDDEL)
        order.push_back(CMDDEL);
    order.push_back(Command2);
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    enableFocusTint(this);
}

// ---------------------------------------------------------------- load

void BillScreen::LB_TX_PO()
{
    // The medical-date box and the test-group box follow their settings: a value of 1 or more
    // shows them.
    const Settings &s = settings();
    LBL_MED_DT->setVisible(s.D_MED_DT >= 1);
    TXTMDT->setVisible(s.D_MED_DT >= 1);
    TXTGP->setVisible(s.D_TEST_GP >= 1);
    lbl_ts_gp->setVisible(s.D_TEST_GP >= 1);
    // With D_LIC_MOD below 1, the captions read Date and Mobile No and the medical date cannot be
    // edited.
    if (s.D_LIC_MOD < 1) {
        LBL_DT->setText(QStringLiteral("Date"));
        LBL_MOB->setText(QStringLiteral("Mobile No"));
        TXTMDT->setEnabled(false);
    }
}

void BillScreen::loadLists()
{
    // The title, age-unit and sex lists are cleared and refilled on each call, so calling this
    // again adds no duplicates.
    List4->clear();
    if (profile.fixedTitles)
        List4->addItems(fixedTitleList());
    else
        List4->addItem(QStringLiteral(" "));
    List2->clear();
    List2->addItems(patient::ageUnits());
    List3->clear();
    List3->addItems({QStringLiteral("/M"), QStringLiteral("/F")});

    // The load's reads stop at the first that does not answer: the screen is
    // not opened then (its load's watch says why).
    QString error;
    // Each early return leaves every list after it unfilled. For example, a failed RPT read leaves
    // the centres, test groups, grid tests and List5 empty.
    const QString printFile = db::printDatabaseSetting(&error);
    if (!error.isEmpty())
        return;
    if (!printFile.isEmpty())
        P_FILE->setText(printFile);
    if (!profile.fixedTitles) {
        const auto titles =
            db::rows(db::File::Data, QStringLiteral("SELECT GN_NAME FROM GN_MAST ORDER BY GN_SL"), {}, &error);
        if (!error.isEmpty())
            return;
        for (const auto &r : titles)
            if (!r[0].isNull())
                List4->addItem(r[0].toString());
    }
    const QVariant dpass = db::scalar(db::File::Data, QStringLiteral("SELECT DPASS FROM RPT"), {}, &error);
    if (!error.isEmpty())
        return;
    // DPASS is replaced only when a non-null value is read; otherwise pv().DPASS keeps its earlier
    // value.
    if (dpass.isValid() && !dpass.isNull())
        pv().DPASS = dpass.toString();
    if (!docPick->load())
        return;
    SAMPLIST->clear();
    // Without centresFromSamps the centres are three fixed names. With it, they come from SAMPS
    // only when that table exists, matched case-insensitively. If the table is missing the list
    // stays empty, without even the leading blank.
    if (!profile.centresFromSamps) {
        SAMPLIST->addItems({QStringLiteral("GENERAL"), QStringLiteral("CGS"), QStringLiteral("LAB")});
    } else if (const auto tables = db::tableNames(db::File::Data, &error); !tables) {
        msg(QStringLiteral("THE COLLECTION CENTRES CANNOT BE READ: ") + error);
        return;
    } else if (tables->contains(QStringLiteral("SAMPS"), Qt::CaseInsensitive)) {
        if (profile.blankCentreFirst)
            SAMPLIST->addItem(QStringLiteral(" "));
        // Centre names are trimmed and null rows are skipped. A failed read of SAMPS is reported
        // but does not stop the load here.
        for (const auto &r : db::rows(db::File::Data, QStringLiteral("SELECT UN_NAME FROM SAMPS ORDER BY UN_NAME"), {},
                                      &error))
            if (!r[0].isNull())
                SAMPLIST->addItem(r[0].toString().trimmed());
        if (!error.isEmpty())
            msg(QStringLiteral("THE COLLECTION CENTRES CANNOT BE READ: ") + error);
    }
    List6->clear();
    const auto groups =
        db::rows(db::File::Data, QStringLiteral("SELECT TEST_GROUP FROM TMGP ORDER BY TEST_GROUP"), {}, &error);
    if (!error.isEmpty())
        return;
    for (const auto &r : groups)
        if (!r[0].isNull())
            List6->addItem(r[0].toString().trimmed());
    if (!grid->loadTests())
        return;
    List5->clear();
    const auto names = db::rows(db::File::Data, QStringLiteral("SELECT TEST_NAME FROM TNMK ORDER BY T_CODE"), {}, &error);
    if (!error.isEmpty())
        return;
    for (const auto &r : names)
        if (!r[0].isNull())
            List5->addItem(r[0].toString());
}

void BillScreen::formLoad()
{
    const Settings &s = settings();
    // Both dates start at today, before BILLGEON, which proposes numbers from TXTRDT's text.
    TXTRDT->setDate(QDate::currentDate());
    TXTMDT->setDate(QDate::currentDate());
    // The discount is read as a percent when D_DIS_PER is 1 or more.
    grid->options.percentDiscount = s.D_DIS_PER >= 1;
    LB_TX_PO();
    loadLists();
    // The bill number box starts disabled; its value comes from BILLGEON.
    txtkot->setEnabled(false);
    if (s.D_OTH_FLD_RPT > 0) {
        LBL_EXFL->setText(s.D_EXF);
        LBL_EXFL->show();
        TXTUHID->show();
    }
    COL_CENTER_TEXT.clear();
    sampPick->lastMatch.clear();
    TXT_MSG->setPlainText(QStringLiteral("Hi "));
    m_messageTests.clear();
    m_messageAmount.clear();
    TXTINV->setEnabled(true);
    docPick->resetForBill();
    m_linesCut = 0;
    // BILLGEON enables the grid, and applyProfileAfterLoad runs after it so that
    // profile.entryAllowed can disable the grid again.
    BILLGEON();
    applyProfileAfterLoad();
}

void BillScreen::applyProfileAfterLoad()
{
    // Name entry, the grid and both print buttons follow entryAllowed; printButtons decides
    // whether the buttons show at all.
    txtname->setEnabled(profile.entryAllowed);
    grid->MF2->setEnabled(profile.entryAllowed);
    Command3->setEnabled(profile.entryAllowed);
    Command6->setEnabled(profile.entryAllowed);
    Command3->setVisible(profile.printButtons);
    Command6->setVisible(profile.printButtons);
    // Controls are found by object name; a name that matches no child is skipped.
    for (const QString &name : profile.hiddenControls)
        if (auto *w = findChild<QWidget *>(name))
            w->hide();
    List5->setVisible(profile.catalogueTestList);
    for (const auto &[name, caption] : profile.captions) {
        if (auto *l = findChild<QLabel *>(name)) {
            l->setText(caption);
            // A longer caption grows leftwards: its box keeps its place.
            const int need = l->fontMetrics().horizontalAdvance(caption) + 4;
            if (need > l->width())
                l->setGeometry(std::max(0, l->geometry().right() + 1 - need), l->y(), need, l->height());
        }
    }
    // Without moneyAllowed the money boxes are read-only.
    for (QLineEdit *b : {txtdisp, TXTCOL_CH, txtpay, LBLTOT})
        b->setReadOnly(!profile.moneyAllowed);
    if (profile.startInReference)
        TXTREF->setFocus();
}

void BillScreen::formActivate()
{
    // A caption from the profile wins; otherwise the caption follows the D_DIS_PER rule, as
    // useDiscountRule does.
    if (!profile.discountCaption.isEmpty())
        LBLDIS_C->setText(profile.discountCaption);
    else
        LBLDIS_C->setText(settings().D_DIS_PER < 1 ? QStringLiteral("DISCOUNT") : QStringLiteral("DIS. % "));
}

// ---------------------------------------------------------------- a saved bill shown

void BillScreen::useDiscountRule(bool percent)
{
    // The grid's discount rule is always set, but the caption changes only when the profile gives
    // none.
    grid->options.percentDiscount = percent;
    if (profile.discountCaption.isEmpty())
        LBLDIS_C->setText(percent ? QStringLiteral("DIS. % ") : QStringLiteral("DISCOUNT"));
}

void BillScreen::showSavedBill(const LoadedBill &b, const QString &discount)
{
    // A stored date that is not valid is shown as an empty box rather than as a date.
    auto showDate = [](MaskedDateBox *box, const QDate &d) {
        if (d.isValid())
            box->setDate(d);
        else
            box->setText(QString());
    };
    showDate(TXTRDT, b.BILL_DT);
    showDate(TXTMDT, b.M_DT);
    txtkot->setText(QString::number(b.BILL_NO));
    txtmob->setText(b.DMBN);
    txtname->setText(b.WT_NAME);
    TXTREF->setText(b.DREF);
    TXTUHID->setText(b.DUHID);   // the stored UHID stays the bill's
    txtmr->setText(b.S_NAME);
    txtage->setText(b.AGE);
    pv().CUR_PAT_AGE = b.AGE;
    txtyfm->setText(b.SEX);
    // holdUnitOfBox runs right after the age and sex boxes are filled, so it sees the loaded
    // values.
    holdUnitOfBox();
    pv().CUR_PAT_UNIT_SEX = b.SEX;
    COL_CENTER_TEXT = b.DSAMP;
    TXTSAMP->setText(b.DSAMP);
    docPick->DR_TEXT = b.DR_NAME;
    TXTINV->setText(b.DR_NAME);
    // The loaded doctor is set: Enter in the doctor box goes on with it.
    docPick->PICK_ACCEPTED = !b.DR_NAME.isEmpty();
    docPick->doctorTyped = false;
    docPick->salesTyped = false;
    // A loaded patient type is looked up only once an entry is chosen.
    SAMPLIST->setCurrentRow(-1);
    SAMPLIST->hide();
    sampPick->EMPTY_ENTER_SEEN = false;
    // Lines added to this bill take its cut percent: that of its first line
    // not marked with F12.
    int16_t cut = 0;
    // This keeps the rounded DRCP of each line until the first line whose DRCP is not exactly 1.
    // DRCP 1, 1, 15 gives 15; all lines at 1 give 1; no lines give 0. Rounding is half-to-even, so
    // 12.5 gives 12.
    for (const BillLine &l : b.lines) {
        cut = static_cast<int16_t>(num::roundHalfEven(num::Val(l[COL_DRCP])));
        if (num::Val(l[COL_DRCP]) != 1)
            break;
    }
    takeBillCut(cut);
    docPick->SALES_PER_TEXT = b.D_SALES_PER;
    TXT_SALES_PER->setText(b.D_SALES_PER);

    // totalShownLines sets the total and the investigation list from the lines just placed, so it
    // must follow setLines.
    grid->setLines(b.lines);
    grid->totalShownLines();   // total and investigation list from the lines
    // A cancelled bill shows its stored TOT_AMT, passed through paise, instead of the total of its
    // lines.
    if (b.cancelled) {
        grid->BILL_TOTAL = fromPaise(paiseOf(b.TOT_AMT));
        LBLTOT->setText(amountText(b.TOT_AMT));
    }
    txtdisp->setText(discount);
    lbldisamt->setText(amountText(b.DISCOUNT));
    // A null collection charge is shown as 0.
    TXTCOL_CH->setText(b.D_COL_CH.isNull() ? QStringLiteral("0") : plainNumber(db::number(b.D_COL_CH)));
    txtpay->setText(plainNumber(b.PAYMENT));
    // collectedAfterBilling is stored before SUNCAL because moneyBoxes hands it to the grid's
    // money computation.
    collectedAfterBilling = b.collected;
    if (LBL_TOT_AMT_PAID)
        LBL_TOT_AMT_PAID->setText(paidSoFarCaption(b.PAID_TOTAL));
    // Due and refund are emptied, then SUNCAL fills them again from the boxes just set.
    lbldue->clear();
    lblrefund->clear();
    SUNCAL();
    // Rewritten after SUNCAL, so the payment stays shown in amount form.
    if (profile.paidAsAmount)
        txtpay->setText(amountText(b.PAYMENT));
    // The draft is emptied last. Callers such as keepBillShown set savedBillNo and savedBill only
    // after this call, otherwise this reset would wipe them.
    draft = BillDraft{};
}

void BillScreen::emptyPatientBoxes()
{
    // The name, bill number and dates are not cleared here; only the patient's other boxes are,
    // together with the held unit and the current age and sex.
    for (QLineEdit *box : {TXTREF, txtmob, TXTUHID, txtmr, txtage, txtyfm, TXTINV, TXTSAMP, TXT_SALES_PER, TXTINVD})
        box->clear();
    List4->hide();
    m_heldUnit.clear();
    pv().CUR_PAT_AGE.clear();
    pv().CUR_PAT_UNIT_SEX.clear();
}

// ---------------------------------------------------------------- reset and numbers

void BillScreen::CLEAR_FIELDS()
{
    // The number shows 0 until BILLGEON proposes the next one. TXTREF is not cleared here because
    // BILLGEON overwrites it.
    txtkot->setText(QStringLiteral("0"));
    docPick->resetForBill();   // doctor, cut percent and sales person belong to one bill
    m_linesCut = 0;
    txtname->clear();
    TXTSAMP->clear();
    // UHID and mobile number, and the title with the investigation text, carry over to the next
    // bill unless the profile clears them.
    if (profile.clearUhidAndMobile)
        TXTUHID->clear();
    if (profile.clearTitle) {
        txtmr->clear();
        List4->hide();
        TXTINVD->clear();
    }
    sampPick->EMPTY_ENTER_SEEN = false;
    grid->CLEAR_FIELDS();
    LBLTOT->setText(amountText(0));
    txtdisp->setText(QStringLiteral("0"));
    lbldisamt->clear();
    txtpay->setText(QStringLiteral("0"));
    TXTCOL_CH->setText(QStringLiteral("0"));   // a charge belongs to one bill
    LBLCOL_CH->clear();
    LBLDISTOT->clear();
    lbldue->clear();
    lblrefund->clear();
    if (profile.clearUhidAndMobile)
        txtmob->clear();
    TXT_MSG->setPlainText(QStringLiteral("Hi "));
    m_messageTests.clear();
    m_messageAmount.clear();
    collectedAfterBilling = 0;
    if (LBL_TOT_AMT_PAID)
        LBL_TOT_AMT_PAID->setText(QStringLiteral("TOTAL AMOUNT PAID"));
    // This also drops the proposed numbers and savedBill, so BILLGEON must follow to propose new
    // numbers.
    draft = BillDraft{};
}

void BillScreen::BILLGEON()
{
    // The edit screens number references over all bills, whatever the date.
    const NextNumbers n = profile.referenceByDate ? billing::BILLGEON(TXTRDT->text())
                                                  : billing::BILLGEON(TXTRDT->text(), 0);
    // On a failed read the boxes and the draft's proposed numbers keep whatever they held; after
    // CLEAR_FIELDS that is 0.
    if (!n.error.isEmpty()) {
        // No number is proposed from a failed read.
        msg(n.error);
        return;
    }
    txtkot->setText(QString::number(n.billNo));
    TXTREF->setText(QString::number(n.refNo));
    lblrefpp->setText(TXTREF->text());
    // The draft keeps the numbers that were proposed, alongside the box texts that fillDraft
    // copies later.
    draft.proposedBillNo = n.billNo;
    draft.proposedRefNo = n.refNo;
    if (profile.clearAgeOnNumbers) {
        pv().CUR_PAT_AGE.clear();
        pv().CUR_PAT_UNIT_SEX.clear();
        txtage->clear();
        txtyfm->clear();
    }
    grid->MF2->setEnabled(true);
    // The focus moves only on a shown screen; formLoad calls this before the screen is shown.
    if (isVisible())
        TXTRDT->setFocus();
}

bool BillScreen::ES_CALL2()
{
    // Only the first visible list among these four is hidden, one per call.
    for (QListWidget *l : {DLIST, grid->List1, List2, List3}) {
        if (l->isVisible()) {
            l->hide();
            break;
        }
    }
    const QString question = QStringLiteral("DO WANT TO QUIT ");
    // quitDefaultNo picks the question whose default answer is No. The return is true only when
    // the screen is left.
    if (!(profile.quitDefaultNo ? askDefaultNo(question) : ask(question)))
        return false;
    leaveForMainMenu();
    return true;
}

void BillScreen::leaveForMainMenu()
{
    // m_closing is set before closing, so a later quitToUtilities does nothing. leaveForMainMenu
    // itself does not check the flag.
    m_closing = true;
    closeScreen();
    // Either callback may be unset; then the screen only closes.
    if (showMainMenu)
        showMainMenu();
}

void BillScreen::quitToUtilities()
{
    if (m_closing)
        return;
    m_closing = true;
    closeScreen();
    if (showUtilities)
        showUtilities();
}

// ---------------------------------------------------------------- money and commands

MoneyBoxes BillScreen::moneyBoxes() const
{
    // The grid's money computation gets the screen's boxes plus the amount collected after
    // billing.
    MoneyBoxes b;
    b.LBLTOT = LBLTOT;
    b.txtdisp = txtdisp;
    b.TXTCOL_CH = TXTCOL_CH;
    b.txtpay = txtpay;
    b.lbldisamt = lbldisamt;
    b.LBLCOL_CH = LBLCOL_CH;
    b.LBLDISTOT = LBLDISTOT;
    b.lbldue = lbldue;
    b.lblrefund = lblrefund;
    b.LBLDIS_C = LBLDIS_C;
    b.collected = collectedAfterBilling;
    return b;
}

bool BillScreen::SUNCAL()
{
    MoneyResult r;
    // If the grid refuses a box, the draft's discount and net amounts keep their earlier values.
    if (!grid->SUNCAL(moneyBoxes(), &r))
        return false;
    // The profile's caption is set again after the grid, which was handed LBLDIS_C.
    if (!profile.discountCaption.isEmpty())
        LBLDIS_C->setText(profile.discountCaption);
    draft.DIS_AMT = r.DIS_AMT;
    draft.NET_AMT = r.NET_AMT;
    return true;
}

void BillScreen::fillDraft()
{
    BillDraft &d = draft;
    // Only box texts, the grid's lines and OUT_AMT are copied. The proposed numbers, savedBill,
    // DIS_AMT and NET_AMT stay as BILLGEON, keepBillShown and SUNCAL left them.
    d.txtkot = txtkot->text();
    d.TXTRDT = TXTRDT->text();
    d.TXTMDT = TXTMDT->text();
    d.TXTREF = TXTREF->text();
    d.txtmob = txtmob->text();
    d.TXTSAMP = TXTSAMP->text();
    d.txtmr = txtmr->text();
    d.txtname = txtname->text();
    d.txtage = txtage->text();
    d.txtyfm = txtyfm->text();
    d.TXTUHID = TXTUHID->text();
    d.TXTINV = TXTINV->text();
    d.TXTINVD = TXTINVD->text();
    d.TXT_SALES_PER = TXT_SALES_PER->text();
    d.LBLTOT = LBLTOT->text();
    d.txtdisp = txtdisp->text();
    d.lbldisamt = lbldisamt->text();
    d.TXTCOL_CH = TXTCOL_CH->text();
    d.LBLDISTOT = LBLDISTOT->text();
    d.txtpay = txtpay->text();
    d.lbldue = lbldue->text();
    d.lblrefund = lblrefund->text();
    d.OUT_AMT = grid->OUT_AMT;
    d.TXT_MSG = TXT_MSG->toPlainText();
    d.lines = grid->lines();
}

void BillScreen::refreshMessageTests()
{
    if (!profile.messageBox)
        return;
    QStringList tests;
    // Lines stop at END or end, and only those two spellings count. Each stored line gives its
    // short description, or its name when that is empty.
    for (const BillLine &l : grid->lines()) {
        const QString name = l[COL_TEST_NAME].trimmed();
        if (name == QLatin1String("END") || name == QLatin1String("end"))
            break;
        if (!holdsTest(l))
            continue;   // not a line the bill stores
        const QString shortDes = l[COL_SHORT_DES].trimmed();
        tests << (shortDes.isEmpty() ? name : shortDes);
    }
    const QString now = tests.join(QStringLiteral(", "));
    if (now == m_messageTests)
        return;
    QString m = TXT_MSG->toPlainText();
    // The last occurrence of the previous list is replaced. For example, "Hi CBC, ESR" with old
    // "CBC, ESR" and new "CBC, ESR, LFT" becomes "Hi CBC, ESR, LFT". If the old text was edited
    // away, or there was none, the new list is appended.
    const int at = m_messageTests.isEmpty() ? -1 : m.lastIndexOf(m_messageTests);
    if (at >= 0)
        m.replace(at, m_messageTests.size(), now);
    else
        m += now;
    TXT_MSG->setPlainText(m);
    m_messageTests = now;
}

void BillScreen::markEndOfTests(int lineCount)
{
    if (!profile.endOfTestsRow)
        return;
    // The row after the last line gets NO. With 3 lines that is row 4, written only if the grid
    // has that many rows.
    const int row = lineCount + 1;
    if (row < grid->MF2->rows())
        grid->MF2->setTextMatrix(row, COL_TEST_NAME, QStringLiteral("NO"));
}

bool BillScreen::openPrintCommand(bool quietDate)
{
    // With quietDate a bad date refuses silently: no message is shown and the focus does not move.
    if (!TXTRDT->hasValidDate()) {
        if (!quietDate) {
            msg(QStringLiteral("DATE IS NOT CORRECT"));
            TXTRDT->setFocus();
        }
        return false;
    }
    if (const QString why = billRefusal(); !why.isEmpty()) {
        msg(why);
        return false;
    }
    if (docPick->doctorTyped) {
        // Typed text is a search, never a doctor to store.
        msg(QStringLiteral("SELECT THE DOCTOR FROM THE LIST (ENTER IN THE EMPTY BOX FOR SELF)"));
        TXTINV->setFocus();
        return false;
    }
    // The unit the screen held is stored with the sex mark.
    keepHeldUnit();
    // The stored figures follow the grid as it stands.
    if (!SUNCAL())
        return false;   // the refused box has the focus
    refreshMessageTests();
    fillDraft();
    return true;
}

void BillScreen::afterSave(const SaveResult &saved, bool clearScreen)
{
    // Only a stored bill resets the doctor and centre memory, the last centre match and
    // MATCH_INDEX; a refused or failed save leaves them unchanged.
    if (saved.status == SaveStatus::Saved) {
        // The stored bill's doctor and centre are done with on this screen
        // once it goes; a bill kept on it keeps what its boxes show.
        if (clearScreen) {
            docPick->DR_TEXT.clear();
            docPick->PICK_DR_NAME.clear();
            COL_CENTER_TEXT.clear();
        } else {
            docPick->DR_TEXT = TXTINV->text();
            COL_CENTER_TEXT = TXTSAMP->text();
        }
        sampPick->lastMatch.clear();
        MATCH_INDEX = 1;
    }
    if (clearScreen)
        clearForNextBill();
    else
        keepBillShown(saved);
    // This applies only when the bill number box is editable on this screen.
    if (saved.billNoTaken && txtkot->isEnabled()) {
        // The message asks for a free number: the cursor waits in its box.
        txtkot->setFocus();
        txtkot->selectAll();
    }
    // The bill's and the slip's previews stand in front in turn; the screen
    // takes the focus back once the last of them is closed.
    if (rpt::previewsOpen())
        rpt::whenPreviewsClosed(this, [this] {
            // The screen may have closed while a preview was open; a hidden screen is not raised.
            if (!isVisible())
                return;
            window()->raise();
            window()->activateWindow();
        });
}

void BillScreen::clearForNextBill()
{
    // CLEAR_FIELDS resets the draft and BILLGEON then proposes new numbers; the reverse order
    // would lose the proposal.
    CLEAR_FIELDS();
    // The saved bill wrote its collection centre (a blank when empty).
    setFocusTint(TXT_SALES_PER, false);
    BILLGEON();
}

void BillScreen::keepBillShown(const SaveResult &saved)
{
    if (saved.changedElsewhere) {
        // The bill saved here was changed on another counter: shown as
        // stored now, it is the bill saved here from now on. Deleted there,
        // nothing of it stays and the next bill starts.
        if (!saved.storedNow) {
            clearForNextBill();
            return;
        }
        const LoadedBill &b = *saved.storedNow;
        // The stored discount is shown as its own text when it uses the current rule (percent or
        // amount); otherwise the plain DISCP value is shown.
        const bool percent = settings().D_DIS_PER >= 1;
        const LoadedBill::DiscountBox discount = b.discountAsSaved(percent);
        showSavedBill(b, discount.percent == percent ? discount.text : plainNumber(b.DISCP));
        // Set after showSavedBill, which empties the draft.
        draft.savedBillNo = b.BILL_NO;
        draft.savedBill = saved.storedNow;
        if (b.cancelled) {
            showCancelled();
            return;
        }
        // A bill that is still open can be edited again; a cancelled one keeps its grid disabled.
        grid->MF2->setEnabled(true);
        return;
    }
    // Once the shown bill is cancelled, its grid stays locked and its boxes untouched.
    if (draft.savedBill && draft.savedBill->cancelled)
        return;   // stays shown as cancelled
    // Its lines are the stored lines now: a save again keeps each one's
    // identity, and the results saved on it.
    if (saved.status == SaveStatus::Saved && draft.savedBill)
        grid->takeLineIds(draft.savedBill->lines);
    // SAVE may have renumbered, so the boxes show the numbers the draft now holds.
    txtkot->setText(draft.txtkot);
    TXTREF->setText(draft.TXTREF);
    grid->MF2->setEnabled(true);
}

bool BillScreen::showBillAsStoredNow(const LoadedBill &paged)
{
    // This acts only for the bill saved here; a preview of any other bill gets false and nothing
    // changes.
    if (!draft.savedBill || !sameBill(*draft.savedBill, paged))
        return false;
    // As a save refused for a change there shows it: the bill as stored
    // now is the bill saved here; gone, the next bill starts.
    const LoadResult now = loadSameBill(*draft.savedBill);
    // A failed read changes nothing on the screen.
    if (now.status == LoadStatus::Failed)
        return false;
    SaveResult stored;
    stored.status = SaveStatus::Refused;
    stored.changedElsewhere = true;
    if (now.status == LoadStatus::Found)
        stored.storedNow = std::make_shared<const LoadedBill>(now.bill);
    // Found shows the stored bill and returns true. A deleted bill, with no storedNow, clears for
    // the next bill and returns false.
    keepBillShown(stored);
    return now.status == LoadStatus::Found;
}

std::function<bool(const LoadedBill &)> BillScreen::storedShownHere()
{
    // The QPointer turns null when the screen is destroyed, so a late preview call then gets false
    // instead of touching the screen.
    QPointer<BillScreen> self(this);
    return [self](const LoadedBill &paged) { return self && self->showBillAsStoredNow(paged); };
}

void BillScreen::showCancelled()
{
    // As the bill edit screen shows a bill it cancelled: its lines count
    // nothing, and none of them is changed here any more.
    for (int r = 1; r < grid->MF2->rows(); ++r)
        if (holdsTest(grid->MF2->textMatrix(r, COL_TEST_NAME)))
            grid->MF2->setTextMatrix(r, COL_AMOUNT, QStringLiteral("0"));
    grid->MF2->setEnabled(false);
}

QString BillScreen::billRefusal() const
{
    // Only a cancelled saved bill is refused; the draft's content is checked later by SAVE.
    return draft.savedBill && draft.savedBill->cancelled ? CANCELLED_NOT_SAVED : QString();
}

void BillScreen::printCommand(PrintCommand command, bool quietDate)
{
    if (!openPrintCommand(quietDate))
        return;
    // The grid is locked while the command runs. keepBillShown and BILLGEON enable it again where
    // they reach that step.
    grid->MF2->setEnabled(false);
    PrintOptions options;
    // A preview whose bill changed elsewhere can update this screen through this callback.
    options.showStored = storedShownHere();
    const CommandResult r = runPrintCommand(command, draft, options);
    afterSave(r.save, r.clearScreen);
}
