// FRMRP's visit load: leaving TXTREF loads the visit of the typed reference
// number on the reporting date, Enter in TXTCARD the newest bill carrying the
// card. The visit is read into a value first (results/visitload/); only a
// complete read is written into the screen.
#include "results/result_entry.h"
#include "results/report_doctor_pick.h"

#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/range_check.h"
#include "results/visitload/visit_load.h"
#include "results/visitload/visit_reader.h"
#include "settings/notes_window.h"
#include "data/read_fault.h"

#include <QFocusEvent>
#include <algorithm>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>


namespace {

const QString ROLE_TEXT = QStringLiteral("HISTROPATH");

// The load's own keys and focus changes of TXTREF and TXTCARD, seen before the
// screen's header keys.
class VisitLoadKeys : public QObject {
public:
    explicit VisitLoadKeys(FRMRP *screen) : QObject(screen), m_screen(screen)
    {
        // A closing screen loads nothing: its boxes lose the focus as it goes.
        connect(screen, &Screen::screenClosed, this, [this] { m_closed = true; });
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        FRMRP *s = m_screen;
        if (m_closed || !s->isVisible())
            return false;
        if (obj == s->TXTREF) {
            if (e->type() == QEvent::FocusOut) {
                const auto reason = static_cast<QFocusEvent *>(e)->reason();
                // A message box or another window taking the focus is no leaving.
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    s->loadVisit(false);
                return false;
            }
            if (e->type() == QEvent::KeyPress)
                return refKey(static_cast<QKeyEvent *>(e));
            return false;
        }
        if (obj == s->TXTCARD && e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (isEnterKey(k)) {
                s->loadVisit(true);
                return true;
            }
            return false;
        }
        // A visit picked from the day's list loads, whatever loaded before.
        if (obj == s->MF2 && e->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(e);
            if (isEnterKey(k))
                s->CARD_LOADED = false;
        }
        return false;
    }

private:
    bool histopathologyWait() const
    {
        return m_screen->TXTSPECI->text() == ROLE_TEXT && m_screen->TXTREF->text().isEmpty();
    }

    bool refKey(QKeyEvent *k)
    {
        FRMRP *s = m_screen;
        switch (k->key()) {
        case Qt::Key_Escape:
            s->ES_CALL2();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!histopathologyWait()) {
                s->MF3->setCurrentCell(1, visitload::COL_VALUE);
                s->MF3->setFocus();
            }
            return true;
        case Qt::Key_Down:
            if (!histopathologyWait())
                s->TXTRDT->setFocus();
            return true;
        case Qt::Key_F10:
            s->Command1->setFocus();   // hidden: stays where it is
            return true;
        case Qt::Key_F11:
            s->Command6->setFocus();
            return true;
        default:
            break;
        }
        // Overtype: a typed character replaces the one after the caret.
        const QString t = k->text();
        QLineEdit *box = s->TXTREF;
        if (pv().OVERTYPE_FLAG && !box->hasSelectedText() && !t.isEmpty() && t[0].unicode() > 32) {
            const int at = box->cursorPosition();
            if (at < box->text().size() && box->text()[at] != QLatin1Char('\r'))
                box->setSelection(at, 1);
        }
        return false;
    }

    FRMRP *m_screen;
    bool m_closed = false;
};

// Writes a complete read into the screen: the header boxes (through their
// change handlers), the visit's identity, notes, print choices and grid.
void showVisit(FRMRP &s, const visitload::Visit &v, bool byCard)
{
    FlexGrid::Batch batch(s.MF3);
    const visitload::Header &h = v.header;
    auto &p = pv();

    if (byCard) {
        s.TXTREF->setText(h.TXTREF);
        s.CARD_LOADED = true;
    }
    s.visit.refNo = v.identity.refNo.value_or(0);
    s.visit.billNo = v.identity.billNo;
    s.visit.billDate = v.identity.billDate;
    s.visit.billId = v.identity.billId;
    s.visit.card = v.identity.card;
    s.visit.dues = h.dues;
    s.visit.CTM = h.CTM;
    s.visit.refText = v.identity.refText;
    s.visit.shown = v.billShown;
    const results::BillHeader &bill = v.billShown.header;
    s.visit.billBoxes = {{results::AT_S_NAME, bill.title},    {results::AT_P_NAME, bill.name},
                         {results::AT_AGE, bill.age},         {results::AT_L_AGE, bill.unitSex},
                         {results::AT_DR_NAME, bill.doctor},  {results::AT_INV, h.TXTINV},
                         {results::AT_DCARD, h.TXTCARD}};

    s.TXT_QR_IMG->setText(h.TXT_QR_IMG);
    s.TXTRDT->setDate(v.identity.billDate);
    s.txtmr->setText(h.txtmr);
    s.txtname->setText(h.txtname);
    s.txtage->setText(h.txtage);
    s.txtyfm->setText(h.txtyfm);
    p.CUR_PAT_TITLE = h.txtmr;
    p.CUR_PAT_NAME = h.txtname;
    p.CUR_PAT_AGE = h.txtage;
    p.CUR_PAT_UNIT_SEX = h.txtyfm;
    // The visit's own doctor: its bill's, as the bill stands now.
    s.doctorPick->takeLoadedDoctor(h.TXTDR);
    s.TXTINV->setText(h.TXTINV);
    s.TXTCARD->setText(h.TXTCARD);
    s.txtmob->setText(h.txtmob);
    s.TXTBILL->setText(h.TXTBILL);
    s.TXT_SALES_PER->setText(h.TXT_SALES_PER);
    if (h.TXTSPECI)
        s.TXTSPECI->setText(*h.TXTSPECI);
    s.TXT_MSG->setPlainText(h.TXT_MSG);
    s.ASC_SEX_F = results::femaleFromSexBox(s.txtyfm->text());
    s.txtdue->setText(QString::number(h.dues));
    s.TXTBILL->setEnabled(false);

    s.context.notes = v.noteLines;
    FRMNT::fillFor(FRMRP::notesOwner(), v.noteBoxes);

    s.RLIST->clear();
    for (const visitload::PrintChoice &c : v.printChoices) {
        auto *item = new QListWidgetItem(c.text, s.RLIST);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(FRMRP::TEST_CODE_ROLE, c.testCode);
        item->setData(FRMRP::GROUP_CODE_ROLE, c.groupCode);
        item->setData(FRMRP::LINE_ID_ROLE, c.lineId);
    }

    s.MF3->closeEditor(false);   // what another visit's editor held is not this visit's
    s.FCLEAN();
    visitload::fillResultGrid(*s.MF3, v.rows);
    s.visit.lineIds.clear();
    for (const visitload::GridRow &g : v.rows)
        s.visit.lineIds.push_back(g.lineId);
    // The cursor on the first line that takes a value, ready for it.
    const int first = s.valueRowFrom(1);
    s.EDIT_ROW = first > 0 ? first : 1;
    s.EDIT_COL = visitload::COL_VALUE;
    s.MF3->setCurrentCell(s.EDIT_ROW, s.EDIT_COL);
    s.context.testName = v.curTestName;
    // The visit this screen holds is handed on to the screens opened next.
    p.CUR_TEST_NAME = v.curTestName;
    p.handOverVisit(s.TXTREF->text(), v.identity.billDate);
    s.keepWorkedCalculations();   // saved derived lines follow their inputs and the header
    s.printBoxesAsPut();
    s.doctorPick->DR_MATCH_TEXT.clear();
    s.txtname->setEnabled(settings().D_NM_ED >= 1);
}

} // namespace

void FRMRP::wireVisitLoad()
{
    auto *keys = new VisitLoadKeys(this);
    for (QWidget *w : {static_cast<QWidget *>(TXTREF), static_cast<QWidget *>(TXTCARD), static_cast<QWidget *>(MF2)})
        w->installEventFilter(keys);
    connect(TXTREF, &QLineEdit::textChanged, this, [this] { setFocusTint(TXTREF, false); });
    // A number typed after a card load loads again.
    connect(TXTREF, &QLineEdit::textEdited, this, [this] { CARD_LOADED = false; });
}

void FRMRP::clearVisit()
{
    visit = {};
    workingRows = {};
    workingLineIds.clear();
    // The doctor box always shows the pick's doctor text.
    doctorPick->DR_TEXT.clear();
    for (QLineEdit *box : {txtmr, txtname, txtage, txtyfm, TXTDR, TXTINV, TXTSPECI, txtmob, TXTBILL, txtdue,
                           TXT_SALES_PER, TXT_QR_IMG})
        box->clear();
    ASC_SEX_F = false;
    context.notes = {};
    FRMNT::fillFor(FRMRP::notesOwner(), NoteLines{});
    RLIST->clear();
    MF3->closeEditor(false);
    FCLEAN();
    m_worked.clear();
}

namespace {

// The saved header put back (title, age, unit and sex) against the bill's:
// where they differ the operator says which stands; the bill's by default,
// and always when `billsHeader`. True when the bill's replaced a saved one
// that differs.
bool settleHeader(visitload::Visit &v, bool billsHeader)
{
    if (!v.savedHeaderPut || !v.billShown.known)
        return false;
    const results::BillHeader &bill = v.billShown.header;
    results::BillHeader saved = bill;
    saved.title = v.header.txtmr;
    saved.age = v.header.txtage;
    saved.unitSex = v.header.txtyfm;
    if (results::sameHeader(bill, saved))
        return false;
    if (billsHeader || results::billHeaderStands(bill, saved)) {
        v.header.txtmr = bill.title;
        v.header.txtage = bill.age;
        v.header.txtyfm = bill.unitSex;
        return true;
    }
    return false;
}

} // namespace

bool FRMRP::loadVisit(bool byCard, bool billsHeader)
{
    if (VISIT_LOADING)
        return false;
    VISIT_LOADING = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{VISIT_LOADING};

    if (!byCard && CARD_LOADED) {
        // The card load put this number here itself: nothing to load again.
        FRMNT::fillFor(FRMRP::notesOwner(), NoteLines{});
        return false;
    }
    visitload::Request request;
    request.trigger = byCard ? visitload::Trigger::Card : visitload::Trigger::Reference;
    request.refText = TXTREF->text();
    request.reportDate = TXTRDT->text();
    request.cardText = TXTCARD->text();
    request.curTestName = context.testName;
    const visitload::LoadResult r = visitload::readVisit(request);

    if (r.outcome == visitload::Outcome::Failed) {
        // The screen stays as it was.
        msg(db::errorMessage(r.error));
        return false;
    }
    FRMNT::fillFor(FRMRP::notesOwner(), NoteLines{});
    setFocusTint(TXTREF, false);
    context.testName = context.testName.trimmed();
    if (r.outcome == visitload::Outcome::NotStarted)
        return false;
    MF2->hide();
    RLIST->clear();
    if (r.outcome == visitload::Outcome::NotFound || r.outcome == visitload::Outcome::Cancelled) {
        // No visit held: none is handed on.
        clearVisit();
        pv().handOverVisit(QString(), QDate());
        if (r.outcome == visitload::Outcome::Cancelled) {
            context.notes = {};
            msg(visitload::CANCELLED_MESSAGE);
        }
        return false;
    }
    context.notes = {};
    visitload::Visit v = r.visit;
    const bool billsOverSaved = settleHeader(v, billsHeader);
    showVisit(*this, v, byCard);
    // What the grid showed of the saved lines and how they were stored: a
    // save keeps what another counter stored since on a line left as read.
    visit.linesStored = v.savedRows;
    visit.linesShown = linesAsSaved();
    visit.headerShown = results::savedHeaderRow(savedHeader());
    visit.notesShown = QStringList(v.noteBoxes.begin(), v.noteBoxes.end());
    visit.notesStored.reset();
    if (v.savedNotes)
        visit.notesStored = QStringList(v.savedNotes->begin(), v.savedNotes->end());
    if (billsOverSaved) {
        // The saved flags were of the saved sex: a range written for both
        // sexes is checked for the bill's.
        FlexGrid::Batch batch(MF3);
        for (int row = 1; row <= lastGridRow(); ++row)
            if (!MF3->textMatrix(row, 3).trimmed().isEmpty() && results::rangeBySex(MF3->textMatrix(row, 4)))
                N_V_P_CALL(row);
    }
    return true;
}

QString FRMRP::takeBillAsItStands()
{
    if (!visit.loaded())
        return {};
    // What was typed on the lines, by each line's identity: only the lines
    // changed here, so that a line left as read shows what is stored now.
    struct TypedLine {
        results::ResultLineKey key;
        QString value, method, description;
    };
    std::vector<TypedLine> typed;
    std::vector<results::ResultLineKey> typedKeys;
    const std::vector<results::VisitLine> before = results::visitLinesOf(gridLines());
    for (const results::ResultLineKey &k : results::changedResultLines(visit.linesShown, linesAsSaved()))
        if (const int r = gridRowOf(k, &before); r > 0) {
            typed.push_back({k, MF3->textMatrix(r, visitload::COL_VALUE), MF3->textMatrix(r, visitload::COL_METHOD),
                             MF3->textMatrix(r, visitload::COL_DESCRIPTION).trimmed()});
            typedKeys.push_back(k);
        }
    // The header boxes typed here, by the same rule: those not as read (a
    // box every print writes: not as the program put it).
    struct TypedBox {
        int at;
        QString text, pick;
    };
    std::vector<TypedBox> typedBoxes;
    const QVariantList mine = results::savedHeaderRow(savedHeader());
    auto boxText = [](const QVariantList &row, int at) { return visitload::detail::cellText(row.value(at)); };
    for (const int at : headerBoxesTyped())
        typedBoxes.push_back({at, boxText(mine, at), boxText(mine, results::AT_DR_PICK)});
    // Those lines and boxes stay changed here against what was read of them:
    // one another counter changed meanwhile too refuses the next save.
    const std::vector<QVariantList> shownBefore = visit.linesShown, storedBefore = visit.linesStored;
    const QVariantList headerBefore = visit.headerShown;
    const std::map<int, QString> billBefore = visit.billBoxes;
    // A mobile number the operator typed over the bill's is his own.
    const QString typedMobile = txtmob->text();
    const bool ownMobile = typedMobile.trimmed() != visit.shown.mobile.trimmed();
    MF3->closeEditor(false);
    // The cursor goes back on the grid, where the next F10 or F11 is pressed.
    cursorOnGridHeld();
    Frame1->hide();
    const bool cardLoaded = CARD_LOADED;
    CARD_LOADED = false;
    TXTREF->setText(visit.refText);
    TXTRDT->setDate(visit.billDate);
    const bool loaded = loadVisit(false, true);
    CARD_LOADED = cardLoaded && loaded;
    if (!loaded)
        return {};
    if (ownMobile)
        txtmob->setText(typedMobile);
    auto billChanged = [&](int at) {
        const auto was = billBefore.find(at);
        const auto is = std::as_const(visit.billBoxes).find(at);
        return was != billBefore.end() && is != visit.billBoxes.end() && was->second.trimmed() != is->second.trimmed();
    };
    // Every box neither typed here nor changed by the bill's correction
    // shows what this read stored, and is read so; one the correction
    // changed shows the bill's, which the next save stores.
    std::vector<int> keep;
    for (const int at : results::savedHeaderPlaces())
        if (billChanged(at) || std::any_of(typedBoxes.begin(), typedBoxes.end(), [at](const TypedBox &b) {
                return b.at == at;
            }))
            keep.push_back(at);
    if (!visit.linesStored.empty()) {
        showHeaderAsStored(visit.linesStored.front(), keep);
        visit.headerShown = results::savedHeaderRow(savedHeader());
        printBoxesAsPut();
    }
    visit.linesShown = results::withLinesOf(visit.linesShown, shownBefore, typedKeys);
    visit.linesStored = results::withLinesOf(visit.linesStored, storedBefore, typedKeys);
    QStringList kept, billsNow, dropped;
    // A box the bill's correction changed shows the bill's; any other box
    // typed here keeps what was typed.
    for (const TypedBox &b : typedBoxes) {
        const QString caption = results::savedHeaderCaption(b.at);
        if (billChanged(b.at)) {
            billsNow << caption;
            continue;
        }
        showHeaderBox(b.at, b.text, b.pick);
        // As read before, shown and stored: a box another counter stored
        // since is both changed, and the next save says so.
        std::vector<int> places{b.at};
        if (b.at == results::AT_DR_NAME)
            places.push_back(results::AT_DR_PICK);
        for (const int at : places) {
            if (at < visit.headerShown.size())
                visit.headerShown[at] = headerBefore.value(at);
            const QVariant storedThen = storedBefore.empty() ? headerBefore.value(at) : storedBefore.front().value(at);
            for (QVariantList &row : visit.linesStored)
                if (at < row.size())
                    row[at] = storedThen;
        }
        kept << caption;
    }
    {
        FlexGrid::Batch batch(MF3);
        const std::vector<results::VisitLine> now = results::visitLinesOf(gridLines());
        for (const TypedLine &line : typed) {
            const int r = gridRowOf(line.key, &now);
            if (r == 0) {
                // The bill no longer carries the line it was typed on.
                dropped << line.description;
                continue;
            }
            MF3->setTextMatrix(r, visitload::COL_VALUE, line.value);
            MF3->setTextMatrix(r, visitload::COL_METHOD, line.method);
            // Its range as the bill's sex reads it.
            if (!line.value.trimmed().isEmpty())
                N_V_P_CALL(r);
            kept << line.description;
        }
    }
    keepWorkedCalculations();
    cursorOnGridHeld();
    QString told;
    if (!kept.isEmpty())
        told += QStringLiteral("\nKEPT AS TYPED HERE: ") + kept.join(QStringLiteral(", "));
    if (!billsNow.isEmpty())
        told += QStringLiteral("\nAS THE BILL NOW READS, NOT AS TYPED HERE: ") + billsNow.join(QStringLiteral(", "));
    if (!dropped.isEmpty())
        told += QStringLiteral("\nTYPED ON A LINE THE BILL NO LONGER CARRIES, NOT KEPT: ")
                + dropped.join(QStringLiteral(", "));
    return told;
}

void FRMRP::cursorOnGridHeld()
{
    // The reference box left on the way loads nothing: the visit is loaded.
    const bool loading = VISIT_LOADING;
    VISIT_LOADING = true;
    MF3->setFocus();
    VISIT_LOADING = loading;
}
