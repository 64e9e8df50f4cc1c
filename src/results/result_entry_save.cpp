// The result screen's saves and the steps around them: SAVE (working rows),
// GP_TR (group print names), SAVEP (saved results and notes), PRINT PREVIEW,
// NEXT and its next-test lines.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/numbers.h"
#include "common/text.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "results/result_entry.h"
#include "results/report_doctor_pick.h"
#include "results/result_tables.h"
#include "results/visitload/catalogue_lines.h"
#include "results/visitload/visit_load.h"
#include "results/visitload/visit_reader.h"
#include "results/result_save.h"
#include "settings/notes_window.h"
#include "data/read_fault.h"

#include <QGroupBox>
#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTime>

namespace {

void blankWhenEmpty(QLineEdit *box)
{
    if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral(" "));
}

} // namespace

// The reference number the rows carry: the loaded visit's number, with "/"
// and the card when the laboratory joins them; formed from the visit every
// time, so a second save gives the same text.
QString FRMRP::referenceText() const
{
    if (!visit.loaded())
        return TXTREF->text().trimmed();
    QString ref = QString::number(visit.refNo);
    const QString card = TXTCARD->text().trimmed();
    if (settings().D_UHID_MRJ >= 1 && !card.isEmpty())
        ref += QLatin1Char('/') + card;
    return ref;
}

results::WorkingHeader FRMRP::workingHeader() const
{
    const Settings &s = settings();
    results::WorkingHeader h;
    h.SPECI = TXTSPECI->text();
    h.DREF = TXTREF->text();
    h.title = txtmr->text();
    h.name = txtname->text();
    h.age = txtage->text();
    h.unitSex = txtyfm->text();
    h.card = TXTCARD->text();
    h.reportDate = TXTRDT->text();
    h.collectionDate = txtcdt->text();
    h.investigation = TXTINV->text();
    h.doctor = TXTDR->text();
    h.mobile = txtmob->text();
    h.qrImage = TXT_QR_IMG->text();
    h.salesPerson = TXT_SALES_PER->text();
    h.SIG1 = {context.sig1[0], context.sig1[1], context.sig1[2]};
    h.SIG2 = context.sig2[0];
    h.footer = {s.D_FT_ST1, s.D_FT_ST2, s.D_FT_ST3};
    h.company = {s.D_COMP_NAME, s.D_COMP_AD1, s.D_COMP_AD2, s.D_COMP_AD3, s.D_COMP_AD4, s.D_COMP_AD5};
    h.DTCU = s.DTCU;
    h.valueWithUnit = s.D_VL_UN >= 1;
    return h;
}

bool FRMRP::SAVE()
{
    QString why;
    if (!results::printTablesReady(&why)) {
        msg(db::errorMessage(why));
        return false;
    }
    // The header tidied as it is written.
    if (txtmr->text().isEmpty())
        txtmr->setText(QStringLiteral(" "));
    if (txtyfm->text().isEmpty())
        txtyfm->setText(QStringLiteral(" "));
    blankWhenEmpty(TXTCARD);
    TXTREF->setText(referenceText());
    blankWhenEmpty(txtmob);

    const std::vector<results::GridLine> lines = gridLines();
    results::WorkingRows built = results::buildWorkingRows(lines, workingHeader());
    NAME_LINE = results::nameLine(txtmr->text(), txtname->text());
    AGE_LINE = results::ageLine(txtage->text(), txtyfm->text());
    if (built.endFound) {
        const NoteLines notes = FRMNT::readFor(notesOwner());
        for (int k = 1; k <= 10; ++k) {
            const QString t = notes[k - 1];
            context.notes[size_t(k - 1)] = t.trimmed().isEmpty() ? QStringLiteral(" ") : t;
        }
        if (num::Val(TXTBILL->text()) < 0)
            TXTBILL->setText(QStringLiteral("0"));
    }
    QString error;
    if (!results::writeWorkingRows(built.rows, built.endFound, &error)) {
        msg(db::errorMessage(error));
        return false;
    }
    workingRows = built.rows;
    workingLineIds = built.lineIds;
    return true;
}

bool FRMRP::GP_TR()
{
    QString error;
    if (!results::applyGroupPrintNames(workingRows, &error)) {
        msg(db::errorMessage(error));
        return false;
    }
    return true;
}

QString FRMRP::saveRefusal() const
{
    if (!visit.loaded() || TXTREF->text().trimmed().isEmpty() || !TXTRDT->date().isValid())
        return QStringLiteral("REFERENCE NO AND DATE  IS MUST FOR SAVE DATA");
    if (txtname->text().trimmed().isEmpty())
        return QStringLiteral("NAME IS NOT MENTIONED ");
    return {};
}

results::SavedHeader FRMRP::savedHeader() const
{
    const auto &p = pv();
    results::SavedHeader h;
    h.refNo = visit.refNo;
    h.billNo = visit.billNo;
    h.reportDate = db::isoDate(TXTRDT->date());
    h.name = txtname->text();
    h.SPECI = TXTSPECI->text();
    h.investigation = TXTINV->text();
    // The box always shows the pick's doctor text: an empty doctor is stored
    // as one blank.
    h.doctor = TXTDR->text().trimmed().isEmpty() ? QStringLiteral(" ") : TXTDR->text();
    h.testName = context.testName;
    h.pickedDoctor = doctorPick->PICK_DR_NAME;
    h.age = txtage->text();
    h.title = txtmr->text();
    h.unitSex = txtyfm->text();
    h.userName = p.ADM_USER_NAME;
    h.userType = p.ADM_USER_TYPE;
    h.time = db::isoTime(QTime::currentTime());
    h.card = TXTCARD->text();
    h.collectionDate = txtcdt->text();
    return h;
}

void FRMRP::showHeaderBox(int at, const QString &text, const QString &pick)
{
    switch (at) {
    case results::AT_P_NAME: txtname->setText(text); break;
    case results::AT_SPECI: TXTSPECI->setText(text); break;
    case results::AT_INV: TXTINV->setText(text); break;
    case results::AT_DR_NAME:
        // The doctor and his pick, the list standing on him.
        doctorPick->takeLoadedDoctor(text);
        doctorPick->PICK_DR_NAME = pick;
        break;
    case results::AT_AGE: txtage->setText(text); break;
    case results::AT_S_NAME: txtmr->setText(text); break;
    case results::AT_L_AGE: txtyfm->setText(text); break;
    case results::AT_DCARD: TXTCARD->setText(text); break;
    case results::AT_COL_DT: txtcdt->setText(text); break;
    default: break;
    }
}

void FRMRP::showHeaderAsStored(const QVariantList &stored, const std::vector<int> &keep)
{
    const QVariantList now = results::savedHeaderRow(savedHeader());
    for (const int at : results::savedHeaderPlaces()) {
        if (std::find(keep.begin(), keep.end(), at) != keep.end() || stored.value(at).isNull())
            continue;
        const QString text = visitload::detail::cellText(stored.value(at));
        if (text.trimmed() != visitload::detail::cellText(now.value(at)).trimmed()
            || (at == results::AT_DR_NAME
                && visitload::detail::cellText(stored.value(results::AT_DR_PICK)).trimmed()
                       != visitload::detail::cellText(now.value(results::AT_DR_PICK)).trimmed()))
            showHeaderBox(at, text, visitload::detail::cellText(stored.value(results::AT_DR_PICK)));
    }
}

bool FRMRP::typedHere(int at) const
{
    const QString now = visitload::detail::cellText(results::savedHeaderRow(savedHeader()).value(at)).trimmed();
    if (results::writtenAtPrint(at)) {
        const auto put = visit.printBoxesPut.find(at);
        return put == visit.printBoxesPut.end() ? !now.isEmpty() : now != put->second.trimmed();
    }
    return !visit.headerShown.isEmpty() && now != visitload::detail::cellText(visit.headerShown.value(at)).trimmed();
}

std::vector<int> FRMRP::headerBoxesTyped() const
{
    std::vector<int> out;
    for (const int at : results::savedHeaderPlaces())
        if (typedHere(at))
            out.push_back(at);
    return out;
}

std::vector<int> FRMRP::printBoxesTyped() const
{
    std::vector<int> out = headerBoxesTyped();
    out.erase(std::remove_if(out.begin(), out.end(), [](int at) { return !results::writtenAtPrint(at); }), out.end());
    return out;
}

void FRMRP::printBoxesAsPut(const std::vector<int> &except)
{
    const QVariantList now = results::savedHeaderRow(savedHeader());
    for (const int at : results::savedHeaderPlaces())
        if (results::writtenAtPrint(at) && std::find(except.begin(), except.end(), at) == except.end())
            visit.printBoxesPut[at] = visitload::detail::cellText(now.value(at));
}

bool FRMRP::showStoredHeader(const QVariantList &header)
{
    if (header.isEmpty())
        return false;
    const QVariantList now = results::savedHeaderRow(savedHeader());
    bool changed = false;
    for (const int at : results::savedHeaderPlaces()) {
        const QString text = visitload::detail::cellText(header.value(at));
        if (text.trimmed() == visitload::detail::cellText(now.value(at)).trimmed())
            continue;
        changed = true;
        showHeaderBox(at, text, visitload::detail::cellText(header.value(results::AT_DR_PICK)));
    }
    return changed;
}

bool FRMRP::SAVEP()
{
    if (TXTCARD->text().isEmpty())
        TXTCARD->setText(QStringLiteral(" "));
    if (const QString why = saveRefusal(); !why.isEmpty()) {
        msg(why);
        return false;
    }
    blankWhenEmpty(txtage);
    blankWhenEmpty(TXTSPECI);
    blankWhenEmpty(TXTDR);

    const results::SavedHeader h = savedHeader();
    const auto rows = results::buildSavedRows(gridLines(), h);

    QVariantList notes;
    for (const QString &line : context.notes)
        notes << line;
    notes << QString::number(visit.refNo) << visit.billNo;
    QString error;
    results::ResultLinesLaid laid;
    const QVariantList headerMine = results::savedHeaderRow(h);
    const std::vector<results::VisitLine> lines = results::visitLinesOf(gridLines());
    const std::vector<int> printTyped = printBoxesTyped();
    const results::ResultLinesRead read{&visit.linesShown, &visit.linesStored, &laid,
                                        &visit.notesShown, &visit.notesStored, &visit.headerShown,
                                        &headerMine, &printTyped, &lines};
    if (!results::replaceSavedResults(visit.refNo, visit.billNo, rows, notes, &error, visit.billDate,
                                      visit.billId, visit.shown, read)) {
        // A bill changed meanwhile: told, and the screen put on it as it stands.
        if (error.startsWith(results::BILL_CHANGED_START)) {
            const QString kept = takeBillAsItStands();
            msg(error + kept);
            return false;
        }
        if (!laid.message.isEmpty()) {
            // The same line changed here and on another counter: nothing
            // stored. The lines left here as read show what is stored now;
            // the refused ones keep what was typed, and a save again
            // stores them over what the message named.
            showStoredLines(laid.takenOver);
            // Every box not typed here shows what is stored now, and is
            // read so; those typed keep what was typed.
            const std::vector<int> typed = headerBoxesTyped();
            if (!laid.storedNow.empty())
                showHeaderAsStored(laid.storedNow.front(), typed);
            printBoxesAsPut(typed);
            visit.linesStored = laid.storedNow;
            visit.linesShown = laid.storedNow;
            visit.headerShown =
                laid.storedNow.empty() ? results::savedHeaderRow(savedHeader()) : laid.storedNow.front();
            showNotes(laid.notes);
            if (laid.notesStoredNow) {
                visit.notesStored = laid.notesStoredNow;
                visit.notesShown = *laid.notesStoredNow;
            }
            msg(laid.message
                + QStringLiteral("THE SCREEN SHOWS YOUR VALUES ON THOSE LINES, NOT SAVED, AND WHAT IS STORED NOW ON "
                                 "THE OTHERS: CORRECT THEM AS THEY SHOULD STAND AND SAVE AGAIN."));
            return false;
        }
        msg(error == results::VISIT_MOVED ? error : db::errorMessage(error));
        return false;
    }
    // What another counter stored on lines left as read is what the screen
    // shows and prints; what is stored is what the next save lays over.
    showStoredLines(laid.takenOver);
    const bool headerTaken = showStoredHeader(laid.header);
    visit.linesStored = laid.rows;
    visit.linesShown = laid.rows;
    visit.headerShown = results::savedHeaderRow(savedHeader());
    printBoxesAsPut();
    showNotes(laid.notes);
    visit.notesShown = laid.notes;
    visit.notesStored = laid.notes;
    m_linesTakenOver = !laid.takenOver.empty() || headerTaken;
    return true;
}

void FRMRP::showNotes(const QStringList &notes)
{
    // The note lines a save laid over what another counter stored.
    if (notes.size() != 10)
        return;
    NoteLines lines;
    for (int k = 0; k < 10; ++k) {
        lines[size_t(k)] = notes[k];
        context.notes[size_t(k)] = notes[k];
    }
    FRMNT::fillFor(notesOwner(), lines);
}

std::vector<QVariantList> FRMRP::linesAsSaved() const
{
    results::SavedHeader h;
    h.refNo = visit.refNo;
    h.billNo = visit.billNo;
    return results::buildSavedRows(gridLines(), h);
}

void FRMRP::showStoredLines(
    const std::vector<std::pair<results::ResultLineKey, std::optional<QVariantList>>> &lines)
{
    if (lines.empty())
        return;
    FlexGrid::Batch batch(MF3);
    const std::vector<results::VisitLine> onGrid = results::visitLinesOf(gridLines());
    for (const auto &[key, row] : lines) {
        const int r = gridRowOf(key, &onGrid);
        if (r == 0)
            continue;
        auto text = [&row](int at) { return row ? visitload::detail::cellText(row->value(at)) : QString(); };
        MF3->setTextMatrix(r, visitload::COL_VALUE, text(7));
        if (row && !row->value(28).isNull())
            MF3->setTextMatrix(r, visitload::COL_METHOD, text(28));
        const bool flagged = row && num::Val(text(30)) == 1;
        MF3->setTextMatrix(r, visitload::COL_FLAG, flagged ? QStringLiteral("1") : QStringLiteral("0"));
        MF3->setCellForeColour(r, visitload::COL_VALUE, flagged ? QColor(255, 100, 100) : QColor());
        MF3->setCellBold(r, visitload::COL_VALUE, flagged);
    }
}

int FRMRP::gridRowOf(const results::ResultLineKey &key, const std::vector<results::VisitLine> *lines) const
{
    // The row of the line of that identity, whichever row it stands on.
    const int r = lines ? results::rowOfLine(*lines, key) : results::rowOfLine(results::visitLinesOf(gridLines()), key);
    return r > 0 && results::takesValue(gridLine(r)) ? r : 0;
}

bool FRMRP::saveForPrint(bool preview)
{
    // The value on the screen is the value saved; a refused one stops here.
    if (!commitEditor())
        return false;
    if (!TXTRDT->date().isValid()) {
        msg(QStringLiteral("DATE IS NOT CORRECT"));
        TXTRDT->setFocus();
        return false;
    }
    // A save the results' save would refuse writes nothing, the working rows
    // included.
    if (const QString why = saveRefusal(); !why.isEmpty()) {
        msg(why);
        return false;
    }
    // Nothing of a bill moved, deleted or cancelled since the load is saved
    // or printed.
    if (!visitBillStandsUncancelled(results::VisitAct::Save))
        return false;
    // No derived line is saved worked out from an input the page no longer
    // shows (the patient's age and sex included), and no differential that
    // does not add up to 100.
    reworkCalculations();
    if (!differentialsAddUp())
        return false;
    if (preview) {
        TXTINV->clear();
        printBoxesAsPut();
    }
    if (!SAVE())
        return false;
    if (preview)
        GP_TR();   // a failure is told; the saved results are still saved
    m_linesTakenOver = false;
    if (!SAVEP())
        return false;
    // Lines another counter stored meanwhile came onto the grid: the page
    // prints them as stored.
    if (m_linesTakenOver) {
        m_linesTakenOver = false;
        if (!SAVE())
            return false;
        if (preview)
            GP_TR();
    }
    return true;
}

bool FRMRP::differentialsAddUp()
{
    const results::CalcGrid g = calcGrid();
    for (int r = 6; r <= g.lastRow(); ++r) {
        if (g.code(r) != QLatin1String("*"))
            continue;
        bool counted = false;
        for (int k = r - 5; k < r; ++k)
            counted = counted || !g.text(k, 3).trimmed().isEmpty();
        if (!counted)
            continue;   // no differential typed on this visit
        const results::Differential d = results::differentialAt(g, r);
        if (d.passes)
            continue;
        msg(d.message);
        // Back to its first row, as the check row's Enter does.
        MF3->closeEditor(false);
        moveTo(r - 5, 3);
        MF3->setFocus();
        return false;
    }
    return true;
}

void FRMRP::printPreparation(bool preview)
{
    if (!saveForPrint(preview))
        return;
    context.preview = preview;
    Frame1->show();
    // The tests are ticked next: the focus goes into the list.
    if (RLIST->count() > 0 && !RLIST->currentItem())
        RLIST->setCurrentRow(0);
    RLIST->setFocus();
    emit printChoiceShown();
}

void FRMRP::NE()
{
    QString error;
    const auto lines = db::rows(db::File::Data,
                                QStringLiteral("SELECT DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE, "
                                               "TS_CODE, T_CODE FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE"),
                                {context.testName}, &error);
    if (!error.isEmpty()) {
        msg(db::errorMessage(error));
        return;
    }
    {
        // The previous patient's rows go, flags and colours with them.
        FlexGrid::Batch batch(MF3);
        if (MF3->rows() < int(lines.size()) + 2)
            MF3->setRows(int(lines.size()) + 2);
        FCLEAN();
        int r = 1;
        auto orBlank = [](const QVariant &v) { return v.isNull() ? QStringLiteral(" ") : db::text(v); };
        const std::size_t shown = visitload::linesUpToLastFilled(lines, [](const db::Row &l) {
            return visitload::catalogueLineBlank({l[0], l[1], l[2], l[3], l[4], l[5]});
        });
        for (std::size_t i = 0; i < shown; ++i) {
            const auto &l = lines[i];
            if (db::text(l[0]).trimmed().compare(QLatin1String("END"), Qt::CaseInsensitive) == 0)
                continue;
            QString unit = orBlank(l[4]);
            if (!l[4].isNull())
                unit = txt::trimLeft(unit);
            MF3->setTextMatrix(r, 1, db::text(l[0]));
            MF3->setTextMatrix(r, 3, db::text(l[1]));
            MF3->setTextMatrix(r, 4, db::text(l[2]));
            MF3->setTextMatrix(r, 5, orBlank(l[3]));
            MF3->setTextMatrix(r, 6, unit);
            MF3->setTextMatrix(r, 7, orBlank(l[5]));
            MF3->setTextMatrix(r, 8, db::text(l[6]));
            MF3->setTextMatrix(r, 10, db::text(l[7]));
            ++r;
        }
        MF3->setTextMatrix(r, 1, QStringLiteral("END"));
    }
    m_worked.clear();
    // A doctor list that could not be read again keeps what it showed.
    QString listError;
    const auto doctors =
        db::rows(db::File::Data, QStringLiteral("SELECT DR_NAME FROM DNMK ORDER BY DR_NAME"), {}, &listError);
    if (listError.isEmpty()) {
        DLIST->clear();
        DLIST->addItem(QStringLiteral(" "));
        for (const auto &d : doctors)
            DLIST->addItem(db::text(d[0]));
    } else {
        msg(db::unreadText(db::File::Data, listError));
    }
    doctorPick->DR_MATCH_TEXT.clear();
    doctorPick->PICK_ACCEPTED = false;
    DLIST->hide();
    MF3->closeEditor(false);
}

void FRMRP::nextVisit()
{
    // The loaded visit ends here: no later save or print carries it, and it
    // is no longer handed on.
    visit = {};
    pv().handOverVisit(QString(), QDate());
    workingRows = {};
    workingLineIds.clear();
    RLIST->clear();
    TXTREF->clear();
    TXTBILL->clear();
    txtdue->clear();
    NE();
    pv().CUR_PAT_NAME.clear();
    txtname->setText(QString());
    txtname->setCursorPosition(0);
    txtname->setFocus();
}
