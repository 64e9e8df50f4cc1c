// The keys and field chain of the new-bill screen.
#include "common/ui.h"
#include "billing/bill_screen.h"

#include "billing/bill_edit_store.h"
#include "billing/bill_message.h"
#include "billing/numbering.h"
#include "common/dialogs.h"
#include "common/sms.h"
#include "common/numbers.h"
#include "common/patient_header.h"
#include "common/role_gate.h"
#include "data/db.h"
#include "data/passwords.h"
#include "data/process_values.h"
#include "data/settings.h"

#include "settings/doctor_quick_add.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

using namespace billing;

namespace {

// A key counts as typed text only when it carries text whose first character is printable; Enter,
// Esc, arrows and function keys give empty or control text and fall through to the other branches.
bool isCharacter(const QKeyEvent *k) { return !k->text().isEmpty() && k->text()[0].isPrint(); }

// The sex mark of a title of the fixed title list ("Master " as "Master").
QString fixedTitleMarker(const QString &title)
{
    // A mark from the title rule is returned as it is; only the exact text "Master " with its
    // trailing space is looked up again without the space, and any other title without a mark
    // gives an empty string.
    const QString marker = patient::sexMarkerOfTitle(title);
    return marker.isEmpty() && title == QLatin1String("Master ") ? patient::sexMarkerOfTitle(QStringLiteral("Master"))
                                                                 : marker;
}

// The list is raised over the boxes it covers, and its first row is made current so that an Enter
// right away takes that entry; an empty list is shown with no current row.
void showListFirst(QListWidget *l)
{
    l->show();
    l->raise();
    if (l->count() > 0)
        l->setCurrentRow(0);
}

// Selects the unit `held` (the first entry when the list does not know it).
void selectHeldUnit(QListWidget *units, const QString &held)
{
    if (units->count() == 0)
        return;
    // Row 0 is the fallback: an empty held unit never matches, and the first entry whose trimmed
    // text equals the unit, ignoring case, wins, so " YRS " matches a held "Yrs".
    int row = 0;
    for (int i = 0; i < units->count(); ++i) {
        if (!held.isEmpty() && units->item(i)->text().trimmed().compare(held, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    }
    units->setCurrentRow(row);
}

void showUnitList(QListWidget *units, const QString &held)
{
    units->show();
    units->raise();
    selectHeldUnit(units, held);
}

// The identity of the bill the screen holds (saved here, kept after a failed
// print); 0 before its first save.
qint64 heldBillId(const BillDraft &d) { return d.savedBill ? d.savedBill->billId : 0; }

} // namespace

void BillScreen::wire()
{
    // Every picker and the grid below are built on controls that buildControls made, so this
    // wiring needs them in place first.
    docPick = new DOC_PICK(DLIST, TXTINV, TXT_SALES_PER, this);
    // The doctor, centre and group pickers all point at the screen's one MATCH_INDEX.
    docPick->shareMatchIndex(&MATCH_INDEX);
    docPick->setDateCheck([this] { return TXTRDT->hasValidDate(); });
    connect(docPick, &DOC_PICK::doctorTaken, this, &BillScreen::carryDoctorCut);
    // Qt calls these two slots in the order they were connected, so the lines take the new
    // doctor's cut before the grid readies its first line; the signal's flag becomes showGroups.
    connect(docPick, &DOC_PICK::doctorTaken, this, &BillScreen::gridStepA);
    connect(docPick, &DOC_PICK::salesTaken, this, &BillScreen::discountStep);
    // The sales-person keys pass quietDate as true, so an invalid bill date ends the save or
    // preview without a message.
    connect(docPick, &DOC_PICK::salesSaveAndPrint, this, [this] { printCommand(PrintCommand::SalesPersonEnter, true); });
    connect(docPick, &DOC_PICK::salesPrintPreview, this, [this] { printCommand(PrintCommand::Preview, true); });
    connect(docPick, &DOC_PICK::quickAddRequested, this, &BillScreen::quickAdd);
    connect(docPick, &DOC_PICK::quitAsked, this, [this] {
        // Under escOnlyInName the picker's quit request is ignored, because only the name box
        // answers Esc there.
        if (!profile.escOnlyInName)
            ES_CALL2();
    });

    SampPickOptions centreOptions;
    // With centreLookedUp the picker asks SAMPS whether an entry exists; a read error is told, and
    // the answer centreExists gave is still returned.
    if (profile.centreLookedUp) {
        centreOptions.entryKnown = [](const QString &entry) {
            QString error;
            const bool known = centreExists(entry, &error);
            if (!error.isEmpty())
                msg(QStringLiteral("THE COLLECTION CENTRES CANNOT BE READ: ") + error);
            return known;
        };
    }
    // The centre picker writes the centre it takes into COL_CENTER_TEXT, the text the patient-type
    // box shows.
    sampPick = new SAMP_PICK(TXTSAMP, SAMPLIST, &COL_CENTER_TEXT, centreOptions, this);
    sampPick->shareMatchIndex(&MATCH_INDEX);
    connect(sampPick, &SAMP_PICK::taken, this, [this] { txtmr->setFocus(); });
    connect(sampPick, &SAMP_PICK::f3Pressed, this, &BillScreen::collectionCentre);
    connect(sampPick, &SAMP_PICK::quitAsked, this, [this] {
        if (!profile.escOnlyInName)
            ES_CALL2();
    });

    SampPickOptions groupOptions;
    // Group type-ahead matches by prefix and drops a key that matches nothing; with
    // enterTakesEntry off, Enter is left to pickGroup through enterPressed.
    groupOptions.typeAhead = {MatchMode::Prefix, 0, Unmatched::DropKey};
    groupOptions.enterTakesEntry = false;
    groupPick = new SAMP_PICK(TXTGP, List6, &GROUP_TEXT, groupOptions, this);
    groupPick->shareMatchIndex(&MATCH_INDEX);
    // Whether List6 holds the focus tells pickGroup if Enter came from the list or from the group
    // box.
    connect(groupPick, &SAMP_PICK::enterPressed, this, [this] { pickGroup(List6->hasFocus()); });

    // The grid reads the patient type and the doctor's cut through these callbacks each time it
    // needs them, so it always sees the current box and picker values.
    grid->patientType = [this] { return TXTSAMP->text(); };
    grid->drCper = [this] { return docPick->DR_CPER; };
    // Without gridEscAsks askQuit stays unset; ES_CALL2 returns true only when the screen closed.
    if (profile.gridEscAsks)
        grid->askQuit = [this] { return ES_CALL2(); };
    // Every change to the bill's lines brings a new total and investigation text, and the
    // message's test list is rebuilt from them.
    connect(grid, &BILL_GRID::totalChanged, this, [this](double total, const QString &inv) {
        LBLTOT->setText(amountText(total));
        TXTINVD->setText(inv);
        refreshMessageTests();   // a test added, removed or replaced
    });
    connect(grid, &BILL_GRID::f2Pressed, this, [this] {
        setFocusTint(TXT_SALES_PER, true);
        // The sales-person box takes the focus only with D_LIC_MOD at 1 or more and the box shown;
        // otherwise F2 goes straight to the discount box.
        if (settings().D_LIC_MOD >= 1 && TXT_SALES_PER->isVisibleTo(this))
            TXT_SALES_PER->setFocus();
        else
            txtdisp->setFocus();
    });
    connect(grid, &BILL_GRID::noEntered, this, [this] { LBLTOT->setFocus(); });
    // The doctor list is hidden as soon as the grid's table takes the focus.
    connect(grid->MF2, &FlexGrid::gotFocus, this, [this] { DLIST->hide(); });

    connect(Command3, &QPushButton::clicked, this, [this] { printCommand(PrintCommand::Print); });
    connect(Command6, &QPushButton::clicked, this, [this] { printCommand(PrintCommand::Preview); });
    // A click that arrives without the focus (assistive technology) leaves
    // as a mouse click does; after the focus took it, there is nothing left.
    connect(Command2, &QPushButton::clicked, this, &BillScreen::quitToUtilities);
    connect(cmd_clear, &QPushButton::clicked, this, [this] {
        // CLEAR empties the grid's short descriptions as well as the message, then leaves the
        // focus in the message for new text.
        grid->SHORT_DES_TEXT.clear();
        TXT_MSG->clear();
        TXT_MSG->setFocus();
    });
    connect(SEND, &QPushButton::clicked, this, [this] { sms::SEND_Click(txtmob, TXT_MSG); });

    // These three boxes mirror every edit into the process values under CUR_PAT_*, so readers of
    // pv() see the patient as typed.
    connect(txtage, &QLineEdit::textChanged, this, [](const QString &t) { pv().CUR_PAT_AGE = t; });
    connect(txtyfm, &QLineEdit::textChanged, this, [this](const QString &t) {
        pv().CUR_PAT_UNIT_SEX = t;
        // The unit the patient's age is in, kept while a title's mark stands
        // alone in the box, so that the unit list opens on it.
        if (patient::hasUnit(t))
            m_heldUnit = patient::unitOf(t);
        else if (t.trimmed().isEmpty())
            m_heldUnit.clear();
    });
    connect(txtmr, &QLineEdit::textChanged, this, [](const QString &t) { pv().CUR_PAT_TITLE = t; });

    TXTRDTW->setNext(txtname);
    // Only these widgets pass their keys, focus and release events through eventFilter and keyOf;
    // any other control keeps its own handling.
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtkot, TXTRDT, TXTMDT, TXTREF, txtmob, txtmr, List4, txtname, txtage, List2, txtyfm, TXTUHID,
             LBLTOT, txtdisp, TXTCOL_CH, txtpay, TXTPASS, Command6, Command3, Command2, List6, List3, List5})
        w->installEventFilter(this);
}

// ---------------------------------------------------------------- steps

void BillScreen::dateNext()
{
    const Settings &s = settings();
    // The mobile box comes after the date only when D_LIC_MOD is below 1, D_BILL_NETWORK is 1 or
    // more and the box is shown; in any other case the reference comes next.
    if (s.D_LIC_MOD >= 1 || s.D_BILL_NETWORK < 1 || !txtmob->isVisibleTo(this))
        TXTREF->setFocus();
    else
        txtmob->setFocus();
}

void BillScreen::takeTitle()
{
    // With no current row the box gets an empty title.
    const QString title = List4->currentItem() ? List4->currentItem()->text() : QString();
    txtmr->setText(title);
    List4->hide();
    // The fixed titles need no database: the title rule alone gives the mark, and a title with no
    // mark leaves the unit-and-sex box untouched.
    if (profile.fixedTitles) {
        // The sex mark replaces the box's whole text; the age unit is put
        // in front of it again from the unit list.
        const QString marker = fixedTitleMarker(title);
        if (!marker.isEmpty())
            txtyfm->setText(marker);
        txtname->setFocus();
        return;
    }
    // A title whose gender code did not answer is not taken on: the box waits.
    const db::Lookup<QVariant> code =
        db::firstValue(db::File::Data, QStringLiteral("SELECT GN_CODE FROM GN_MAST WHERE GN_NAME = ?"), {title});
    // On a read failure the title is already in the box and the list hidden, but the unit-and-sex
    // box is not changed and the focus does not move on.
    if (code.unread()) {
        msg(code.error);
        return;
    }
    // A found, non-null code X replaces the whole unit-and-sex box with "/X"; a title with no
    // GN_MAST row leaves the box as it was.
    if (code.found() && !code.value.isNull())
        txtyfm->setText(QStringLiteral("/") + code.value.toString());
    txtname->setFocus();
}

void BillScreen::titleShortcut()
{
    // Enter in the title box: a typed title gets its mark from the title rule first, and from
    // GN_MAST only when the rule gives none on the screens with the looked-up titles.
    const QString t = txtmr->text();
    QString marker = profile.fixedTitles ? fixedTitleMarker(t) : patient::sexMarkerOfTitle(t);
    if (marker.isEmpty() && !t.trimmed().isEmpty() && !profile.fixedTitles) {
        // The titles of the title list carry their own gender code.
        const db::Lookup<QVariant> code =
            db::firstValue(db::File::Data, QStringLiteral("SELECT GN_CODE FROM GN_MAST WHERE GN_NAME = ?"), {t});
        if (code.unread()) {
            msg(code.error);
            return;
        }
        if (code.found() && !code.value.isNull() && !code.value.toString().trimmed().isEmpty())
            marker = QStringLiteral("/") + code.value.toString().trimmed();
    }
    if (!marker.isEmpty())
        txtyfm->setText(profile.fixedTitles ? marker : patient::withSexMarker(txtyfm->text(), marker));
    txtname->setFocus();
}

void BillScreen::titleTypeAhead(QChar key)
{
    // m_titleSearch keeps the typed text between keys, so each character extends the prefix; it is
    // reset when the list is opened from the title box.
    const TypeAheadResult r =
        typeAheadKey(listEntries(List4), m_titleSearch, key, {MatchMode::Prefix, 0, Unmatched::DropKey});
    if (r.select >= 0)
        List4->setCurrentRow(r.select);
}

void BillScreen::takeUnit()
{
    // withUnit puts the chosen unit into the box's text alongside the sex mark already there; with
    // no current row the text stays and only the list closes.
    if (List2->currentItem())
        txtyfm->setText(patient::withUnit(txtyfm->text(), List2->currentItem()->text()));
    List2->hide();
    txtyfm->setFocus();
}

void BillScreen::keepHeldUnit()
{
    const QString t = txtyfm->text();
    // The held unit is put back only when one is held, the box is not blank and its text has lost
    // its unit, as after a title's mark replaced the whole text.
    if (!m_heldUnit.isEmpty() && !t.trimmed().isEmpty() && !patient::hasUnit(t))
        txtyfm->setText(patient::withUnit(t, m_heldUnit));
}

void BillScreen::holdUnitOfBox() { m_heldUnit = patient::unitOf(txtyfm->text()); }

void BillScreen::takeBillCut(int16_t cut)
{
    // Both are set to the same value so the next carryDoctorCut sees no change and leaves the
    // loaded or new lines as they are.
    docPick->DR_CPER = cut;
    m_linesCut = cut;
}

void BillScreen::carryDoctorCut()
{
    const int16_t cut = docPick->DR_CPER;
    // An unchanged cut rewrites nothing; otherwise the grid moves its lines from the old cut to
    // the new one before the new cut is remembered.
    if (cut == m_linesCut)
        return;
    grid->carryDoctorCut(cut, m_linesCut);
    m_linesCut = cut;
}

QStringList BillScreen::moneyTexts() const
{
    // Total, discount, charge, paid and net texts, compared as one snapshot by refreshMoneyLater.
    return {LBLTOT->text(), txtdisp->text(), TXTCOL_CH->text(), txtpay->text(), LBLDISTOT->text()};
}

void BillScreen::refreshMoneyLater()
{
    // The texts are captured when the box is left; the deferred SUNCAL runs only if the screen is
    // still open and shown and none of the five texts changed since, so a command that already
    // worked on the money wins.
    const QStringList left = moneyTexts();
    db::later(this, [this, left] {
        if (!m_closing && isVisible() && moneyTexts() == left)
            SUNCAL();
    });
}

void BillScreen::greeting()
{
    // The greeting replaces the whole message with the name, the company name and the reference as
    // they stand now.
    TXT_MSG->setPlainText(QStringLiteral("Hi ") + txtname->text() + QStringLiteral(" ")
                          + QStringLiteral("thanks for choosing") + QStringLiteral(" ") + settings().D_COMP_NAME
                          + QStringLiteral(" your Lab Id/ Ref. No.") + QStringLiteral(" ") + TXTREF->text()
                          + QStringLiteral(" - "));
    // The tests already on the bill follow the greeting.
    m_messageTests.clear();
    // The old amount sentence was overwritten with the rest, so the next amountSentence appends
    // rather than searching for it.
    m_messageAmount.clear();
    refreshMessageTests();
}

void BillScreen::amountSentence()
{
    // The message holds one amount sentence: a corrected net replaces it.
    const QString sentence = QStringLiteral(" ") + QStringLiteral("RS. ") + LBLDISTOT->text() + QStringLiteral(" ")
                             + QStringLiteral("You will get a message when the report is ready");
    QString m = TXT_MSG->toPlainText();
    // The last copy of the previous sentence is replaced in place, so a net corrected from 500.00
    // to 450.00 leaves one sentence; if the operator edited the old one away, the new one is
    // appended.
    const int at = m_messageAmount.isEmpty() ? -1 : m.lastIndexOf(m_messageAmount);
    if (at >= 0)
        m.replace(at, m_messageAmount.size(), sentence);
    else
        m += sentence;
    TXT_MSG->setPlainText(m);
    m_messageAmount = sentence;
}

void BillScreen::unlockByPassword()
{
    // The stored unlock password is a hash; an empty one unlocks nothing.
    // What was typed is never kept for the next F10.
    const QString typed = TXTPASS->text();
    // The box is emptied before the check, so a failed attempt leaves nothing typed for the next
    // F10.
    TXTPASS->clear();
    // On success the frame closes and the bill number box is enabled and focused; on failure the
    // frame stays open for another try.
    if (verifyPassword(pv().DPASS, typed)) {
        Frame1->hide();
        txtkot->setEnabled(true);
        txtkot->setFocus();
    } else {
        msg(QStringLiteral("YOUR ARE NOT AUTHORISED"));
    }
}

bool BillScreen::uhidCheck()
{
    // The bill this screen holds (kept after a failed print) keeps its own UHID.
    QString unread;
    // An empty UHID always passes; the held bill's id is passed so the bill on this screen does
    // not count as another bill holding its own UHID.
    if (TXTUHID->text().isEmpty() || !uhidTaken(TXTUHID->text(), &unread, heldBillId(draft)))
        return true;
    // A read error comes back through unread and is told in place of the duplicate message; either
    // way the UHID box keeps the focus.
    msg(unread.isEmpty() ? QStringLiteral("BARCODE IS ALREADY EXSIST") : unread);
    TXTUHID->setFocus();
    return false;
}

bool BillScreen::referenceChecked() { return refCheck(); }

void BillScreen::uhidEntered()
{
    if (uhidCheck())
        TXTINV->setFocus();
}

bool BillScreen::refCheck()
{
    // The checks run in order: present, a number within BILL_NO_BOX, then free for this bill date;
    // the first failure is told and returns with the reference box focused.
    if (TXTREF->text().isEmpty()) {
        msg(QStringLiteral("REF NO SHOULD NOT EMPTY"));
        TXTREF->setFocus();
        return false;
    }
    if (QString why; !num::boxNumber(TXTREF->text(), BILL_NO_BOX, &why)) {
        msg(why);
        TXTREF->setFocus();
        return false;
    }
    // The bill this screen holds (kept after a failed print) keeps its own reference.
    if (QString unread; refNoTaken(TXTREF->text(), TXTRDT->text(), &unread, heldBillId(draft))) {
        msg(unread.isEmpty() ? REF_NO_TAKEN : unread);
        TXTREF->setFocus();
        return false;
    }
    // The barcode UHID is made only after the reference passed every check; a setting of 0 or less
    // makes none, and an empty result leaves the UHID box as it was.
    const int barcode = static_cast<int>(settings().D_BARCODE_EN);
    if (barcode > 0) {
        const QString uhid =
            BAR_CODE_CAL(txtkot->text(), TXTRDT->text(), TXTREF->text(), QTime::currentTime(), barcode);
        if (!uhid.isEmpty())
            TXTUHID->setText(uhid);
    }
    return true;
}

void BillScreen::pickGroup(bool fromList)
{
    // The first Enter in an empty group box only opens the group list and sets the flag, so the
    // next Enter goes on to take the list's current group.
    if (!fromList && TXTGP->text().isEmpty() && !sampPick->EMPTY_ENTER_SEEN) {
        showListFirst(List6);
        sampPick->EMPTY_ENTER_SEEN = true;
        return;
    }
    const QString group = List6->currentItem() ? List6->currentItem()->text() : QString();
    // A group whose tests did not answer is not taken: the grid's list stays.
    const db::Lookup<QStringList> found = billableTestsOfGroup(group);
    if (found.unread()) {
        msg(found.error);
        return;
    }
    // The group is taken only once its tests were read: the box shows it and the grid's test list
    // becomes those tests, even when there are none.
    GROUP_TEXT = group;
    groupPick->refreshBox();
    const QStringList &tests = found.value;
    grid->setTests(tests);
    // A group with no billable tests leaves the group list open for another choice, while the
    // focus still moves to the grid.
    if (!tests.isEmpty())
        List6->hide();
    grid->MF2->setFocus();
}

void BillScreen::pickCatalogueTest()
{
    const QString name = List5->currentItem() ? List5->currentItem()->text() : QString();
    QString error;
    const auto tests = billableTestsOfCatalogueTest(name, &error);
    // No list back with an empty error means the catalogue test has no billable lines; a non-empty
    // error means the lines could not be read.
    if (!tests) {
        msg(error.isEmpty() ? QStringLiteral("NO TEST FOUND FOR THIS GROUP")
                            : QStringLiteral("THE TESTS CANNOT BE READ: ") + error);
        return;
    }
    grid->setTests(*tests);
    grid->readyFirstLine();
    grid->MF2->setFocus();
}

void BillScreen::gridStepA(bool showGroups)
{
    DLIST->hide();
    grid->readyFirstLine();
    // The group list opens over the grid only when the caller asks for it and the TGP setting is 1
    // or more.
    if (showGroups && settings().TGP >= 1)
        showListFirst(List6);
    grid->MF2->setFocus();
}

void BillScreen::discountStep()
{
    DLIST->hide();
    // With D_P_P below 1 the operator types the discount; otherwise the three money boxes are
    // zeroed, the money worked out, and the focus goes straight to PRINT PREVIEW.
    if (settings().D_P_P < 1) {
        txtdisp->setFocus();
        return;
    }
    txtdisp->setText(QStringLiteral("0"));
    TXTCOL_CH->setText(QStringLiteral("0"));
    txtpay->setText(QStringLiteral("0"));
    SUNCAL();
    Command6->setFocus();
}

void BillScreen::quickAdd()
{
    // A doctor added in the quick-add dialog is handed to the doctor picker as its text and name.
    openDoctorQuickAdd(this, [this](const AddedDoctor &d) { docPick->takeQuickAdd(d.text, d.name); });
}

void BillScreen::collectionCentre()
{
    // The role of the user verified on the user master, as stored now.
    if (!roleLetsThrough(verifiedUserRole(), roleIn({"ADM"}), QStringLiteral("You  are not Authorised")))
        return;
    docPick->PICK_ACCEPTED = true;
    Screen *centres = showCollectionCentres ? showCollectionCentres() : nullptr;
    // With no hook wired, or a master that did not open, nothing more happens.
    if (!centres)
        return;
    // A centre saved there is handed over through COL_CENTER_TEXT.
    const QString before = pv().COL_CENTER_TEXT;
    // When the master closes, a changed COL_CENTER_TEXT in the process values becomes the box's
    // centre; an unchanged one leaves the box alone.
    connect(centres, &Screen::screenClosed, this, [this, before] {
        if (pv().COL_CENTER_TEXT == before)
            return;
        COL_CENTER_TEXT = pv().COL_CENTER_TEXT;
        sampPick->refreshBox();
    });
}

bool BillScreen::takeTotalBox()
{
    // A non-empty problem text means the box's leading number is missing or outside
    // BILL_MONEY_BOX; BILL_TOTAL is then left untouched.
    if (const QString why = num::leadingNumberProblem(LBLTOT->text(), BILL_MONEY_BOX); !why.isEmpty()) {
        msg(why);
        LBLTOT->setFocus();
        return false;
    }
    grid->BILL_TOTAL = money(LBLTOT->text());
    return true;
}

void BillScreen::focusFirstShown(std::initializer_list<QWidget *> chain)
{
    for (QWidget *w : chain) {
        // Null entries such as an absent CMDDEL, hidden and disabled widgets are skipped; if none
        // qualifies, the focus stays where it was.
        if (w && w->isVisibleTo(this) && w->isEnabled()) {
            w->setFocus();
            return;
        }
    }
}

// ---------------------------------------------------------------- keys

bool BillScreen::eventFilter(QObject *obj, QEvent *e)
{
    // Once the screen is closing, every event passes through unhandled, so no check or deferred
    // step starts during the close.
    if (m_closing)
        return false;
    // A key keyOf does not handle still goes to the base screen's filter.
    if (e->type() == QEvent::KeyPress)
        return keyOf(obj, static_cast<QKeyEvent *>(e)) || Screen::eventFilter(obj, e);
    // Releasing Up in the bill date box unlocks the bill number box for the ADM role; the empty
    // message means any other role is refused silently.
    if (e->type() == QEvent::KeyRelease && obj == TXTRDT) {
        // The logged-in administrator may change the bill number; another
        // role changes nothing.
        if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up
            && roleLetsThrough(loggedInRole(), roleIn({"ADM"}), QString())) {
            txtkot->setEnabled(true);
            txtkot->setFocus();
        }
        return false;
    }
    if (e->type() == QEvent::KeyRelease && obj == TXTMDT && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Up) {
        TXTRDT->setFocus();
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        // The quit button gaining the focus schedules quitToUtilities and swallows the focus
        // event.
        if (quitButtonFocused(obj, e, Command2, [this] { db::later(this, [this] { quitToUtilities(); }); }))
            return true;
        // The title list opens on its first row and the unit list on the held unit each time they
        // take the focus.
        if (obj == List4 && List4->count() > 0)
            List4->setCurrentRow(0);
        if (obj == List2)
            selectHeldUnit(List2, m_heldUnit);
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Only mouse, Tab and Shift+Tab count as the operator leaving; focus moved by the Enter
        // chain's setFocus calls starts none of the checks below, so Enter does not check twice.
        const bool byOperator = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                                || reason == Qt::BacktabFocusReason;
        if (obj == TXTRDT && byOperator && profile.dateLeavesForReference)
            db::later(this, [this] { dateNext(); });
        else if (obj == TXTMDT && byOperator)
            QTimer::singleShot(0, this, [this] { TXTREF->setFocus(); });
        else if (obj == LBLTOT)
            takeTotalBox();
        else if (obj == List2)
            keepHeldUnit();   // left by Up, Esc, Tab or a click: the unit stays
        else if ((obj == txtdisp || obj == TXTCOL_CH || obj == txtpay) && byOperator && profile.moneyAllowed)
            refreshMoneyLater();
        // A click on PRINT or PRINT PREVIEW: the command checks the reference
        // as it saves, and tells a refusal once.
        else if (obj == TXTREF && byOperator && QApplication::focusWidget() != Command3
                 && QApplication::focusWidget() != Command6)
            db::later(this, [this] {
                if (!m_closing)
                    referenceChecked();
            });
        else if (obj == TXTUHID && byOperator && !profile.uhidLoads && profile.uhidChecked)
            db::later(this, [this] { uhidCheck(); });
    }
    return false;
}

bool BillScreen::keyOf(QObject *obj, QKeyEvent *k)
{
    const int key = k->key();
    const bool enter = isEnterKey(k);
    const bool esc = key == Qt::Key_Escape;
    const Settings &s = settings();

    // Swallowing the key here keeps Esc away from every other branch and from the base filter.
    if (esc && profile.escOnlyInName && obj != txtname)
        return true;   // only the name box answers Esc
    if (obj == txtkot && enter) {
        TXTRDT->setFocus();
        return true;
    }
    // Keys other than Esc and Enter return false, so typing reaches the date boxes themselves.
    if (obj == TXTRDT || obj == TXTMDT) {
        if (esc) {
            ES_CALL2();
            return true;
        }
        if (enter) {
            if (obj == TXTRDT)
                dateNext();
            else
                TXTREF->setFocus();
            return true;
        }
        return false;
    }
    if (obj == TXTREF) {
        if (key == Qt::Key_Up) {
            TXTRDT->setFocus();
            return true;
        }
        if (enter) {
            // The mobile box is reached only after the reference passed; a refusal leaves the
            // focus in the reference box.
            if (referenceChecked())
                txtmob->setFocus();
            return true;
        }
    }
    if (obj == txtmob) {
        if (key == Qt::Key_Up) {
            TXTREF->setFocus();
            return true;
        }
        if (enter) {
            TXTSAMP->setFocus();
            return true;
        }
    }
    if (obj == txtmr) {
        if (enter) {
            titleShortcut();
            return true;
        }
        // Esc that closed the screen ends here; when the operator stayed, the title list opens as
        // a typed character would open it.
        if (esc && ES_CALL2())
            return true;
        if (isCharacter(k) || esc) {
            showListFirst(List4);
            List4->setFocus();
            m_titleSearch = {};
            // The typed character starts a fresh search, so the list lands on the first title with
            // that prefix.
            if (!esc)
                titleTypeAhead(k->text()[0]);
            return true;
        }
        return false;
    }
    if (obj == List4 && isCharacter(k)) {
        titleTypeAhead(k->text()[0]);
        return true;
    }
    // Enter in List5 narrows the tests only on screens that show the catalogue test list.
    if (obj == List5 && enter && profile.catalogueTestList) {
        pickCatalogueTest();
        return true;
    }
    if (obj == List4 && enter) {
        takeTitle();
        return true;
    }
    if (obj == txtname) {
        // Without nameEscLeaves, Esc in the name box falls through to the question at the end of
        // keyOf.
        if (esc && profile.nameEscLeaves) {
            leaveForMainMenu();
            return true;
        }
        if (enter) {
            greeting();
            // The greeting is written before the focus moves on to the age box, or to the patient
            // type when the age box is hidden or disabled.
            focusFirstShown({txtage, TXTSAMP});
            return true;
        }
        if (key == Qt::Key_F10) {
            Frame1->show();
            Frame1->raise();
            TXTPASS->clear();
            TXTPASS->show();
            TXTPASS->setFocus();
            return true;
        }
        // A character whose upper-case form differs is inserted in upper case; digits and marks
        // pass unchanged.
        if (s.D_NM_CP >= 1 && isCharacter(k) && k->text() != k->text().toUpper()) {
            txtname->insert(k->text().toUpper());
            return true;
        }
    }
    if (obj == txtage && enter) {
        showUnitList(List2, m_heldUnit);
        List2->setFocus();
        return true;
    }
    // Overtype needs the flag on, no selection, a character code of 33 or more (so a space still
    // inserts) and the caret before the end; selecting the next character lets the box replace it,
    // so with "45" and the caret at 0, typing 3 gives "35".
    if (obj == txtage && pv().OVERTYPE_FLAG && !txtage->hasSelectedText() && !k->text().isEmpty()
        && k->text()[0].unicode() >= 33 && txtage->cursorPosition() < txtage->text().size()) {
        // Overtype: the typed character replaces the one after the caret.
        txtage->setSelection(txtage->cursorPosition(), 1);
        return false;
    }
    if (obj == List2) {
        if (enter) {
            takeUnit();
            return true;
        }
        // Up and Esc both restore the held unit first, so leaving the list without a choice never
        // loses the unit.
        if (key == Qt::Key_Up) {
            keepHeldUnit();
            txtyfm->setFocus();
            return true;
        }
        if (esc) {
            keepHeldUnit();
            ES_CALL2();
            return true;
        }
        return false;
    }
    if (obj == txtyfm) {
        if (enter) {
            // Enter restores a lost unit, then goes to the UHID box when D_OTH_FLD_RPT is 1 or
            // more, else to the doctor box.
            keepHeldUnit();
            pv().CUR_PAT_UNIT_SEX = txtyfm->text();
            if (s.D_OTH_FLD_RPT >= 1)
                TXTUHID->setFocus();
            else
                TXTINV->setFocus();
            return true;
        }
        // As in the title box, Esc that did not close the screen opens the unit list instead.
        if (esc && ES_CALL2())
            return true;
        if (isCharacter(k) || esc) {
            showUnitList(List2, m_heldUnit);
            List2->setFocus();
            return true;
        }
        return false;
    }
    if (obj == TXTUHID && enter) {
        // Enter in the UHID box either finds a bill, goes back to the title box when UHIDs are not
        // checked, or checks the UHID and moves on to the doctor box.
        if (profile.uhidLoads)
            uhidEntered();
        else if (!profile.uhidChecked)
            txtmr->setFocus();
        else if (uhidCheck())
            TXTINV->setFocus();
        return true;
    }
    if (obj == LBLTOT && enter) {
        // A refused total keeps the focus; an accepted one is rewritten in the screen's amount
        // format before the chain moves on.
        if (!takeTotalBox())
            return true;   // out of range: told, the box keeps the focus
        LBLTOT->setText(amountText(grid->BILL_TOTAL));
        focusFirstShown({txtdisp, TXTCOL_CH, txtpay, Command6, Command3, CMDDEL});
        return true;
    }
    if (obj == txtdisp || obj == TXTCOL_CH || obj == txtpay) {
        if (esc) {
            ES_CALL2();
            return true;
        }
        if (obj == txtdisp && key == Qt::Key_F2) {
            printCommand(PrintCommand::Preview, true);
            return true;
        }
        if (!enter) {
            // Any key but Enter passes to the box after replaceZeroOnType has had its turn.
            replaceZeroOnType(static_cast<QLineEdit *>(obj), k);
            return false;
        }
        // The money is worked out on each Enter; only Enter in the charge box adds or updates the
        // amount sentence in the message.
        if (!SUNCAL())
            return true;   // the refused box has the focus
        // The chain passes over the boxes and buttons a screen does not show.
        if (obj == txtdisp) {
            focusFirstShown({TXTCOL_CH, txtpay, Command6, Command3, CMDDEL});
        } else if (obj == TXTCOL_CH) {
            amountSentence();
            focusFirstShown({txtpay, Command6, Command3, CMDDEL});
        } else {
            focusFirstShown({Command6, Command3, CMDDEL});
        }
        return true;
    }
    if (obj == TXTPASS && enter) {
        unlockByPassword();
        return true;
    }
    if (obj == Command6 || obj == Command3) {
        if (esc) {
            ES_CALL2();
            return true;
        }
        if (enter) {
            // Enter on PRINT or PRINT PREVIEW clicks the button, running the same command as a
            // mouse click.
            static_cast<QPushButton *>(obj)->click();
            return true;
        }
    }
    // Esc in the boxes of the chain asks to leave.
    if (esc && (obj == List3 || obj == TXTREF || obj == txtmob || obj == txtname || obj == txtage || obj == TXTUHID)) {
        ES_CALL2();
        return true;
    }
    return false;
}
