// The result screen's print choice: OK and DESCRIPTIVE (and Enter in the
// list, as the button that shows) print the ticked bill lines
// (header and colour questions, dues stop, print table, direct or
// print-database route), then mark those bill lines printed. F10 in the
// entry boxes runs the PRINT preparation.
#include "common/dialogs.h"
#include "common/flex_grid.h"
#include "common/ui.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/report_names.h"
#include "layouts/report_preview.h"
#include "reportprint/lab_report.h"
#include "results/print_dispatch.h"
#include "results/range_check.h"
#include "results/result_entry.h"
#include "results/visitload/visit_load.h"
#include "data/read_fault.h"

#include <QPointer>

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace {

const QString NOT_PRINTED = QStringLiteral("REPORT IS NOT PRINTED. ");
const QString NOTHING_TICKED = QStringLiteral("NO TEST IS TICKED TO PRINT");

// F10 in the entry boxes and the grid: the PRINT preparation (the PRINT
// button itself stays hidden).
class PrintKey : public QObject {
public:
    PrintKey(FRMRP *screen) : QObject(screen), m_screen(screen) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F10)
            return false;
        m_screen->printPreparation(false);
        return true;
    }

private:
    FRMRP *m_screen;
};

// Enter in the ticked list: the run of the print button that shows.
class ChoiceEnter : public QObject {
public:
    ChoiceEnter(FRMRP *screen) : QObject(screen), m_screen(screen) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || !isEnterKey(static_cast<QKeyEvent *>(e)))
            return false;
        if (m_screen->CMDOK->isVisible())
            m_screen->CMDOK_Click();
        else
            m_screen->CMD_R_C_Click();
        return true;
    }

private:
    FRMRP *m_screen;
};

// Prints `rows` of the visit's test `testName` on the report named
// `reportName` through its layout, dressed as the laboratory report, on the
// report printer with the route's margins.
rpt::PrintOutcome printNamedReport(const QString &reportName, bool plainPaper, const rpt::RowSet &rows,
                                   const reportprint::ReportHeader &header, const QString &testName)
{
    const Settings &s = settings();
    const QString layout = rpt::layoutForReportName(reportName, testName, s.D_FT_SZ, s.D_MTHD_SHOW > 0);
    QString error;
    auto rep = rpt::Report::load(layout, &error);
    if (!rep) {
        msg(NOT_PRINTED + QStringLiteral("ERROR ") + QStringLiteral("THE REPORT ") + reportName.trimmed()
            + QStringLiteral(" CANNOT BE PRINTED: ") + error);
        return rpt::PrintOutcome::Failed;
    }
    rep->bind(rows);
    reportprint::dressLabReport(*rep, rpt::labKind(testName), header, QTime::currentTime());
    reportprint::keepSignatoriesWithResults(*rep, rows.size());
    if (rpt::isColourReportName(reportName))
        reportprint::markFlaggedValues(*rep);
    const results::Margins m = results::routeMargins(plainPaper);
    rep->setTopMargin(m.top);
    rep->setBottomMargin(m.bottom);
    rep->setLeftMargin(m.left);
    if (!m.keepRight)   // else the right margin the dressing gave stays
        rep->setRightMargin(m.right);
    return rpt::sendOut(std::move(rep), false, s.d_kot_printer, NOT_PRINTED);
}

// Whether the visit's bill still stands as loaded and is not cancelled;
// told why in the words of `act` when not. A bill changed since: `onIt`, the
// screen when it is still on that visit, goes on the bill as it stands
// first, and the words say what it kept of what was typed.
bool visitBillStandsUncancelled(const results::LoadedVisit &visit, results::VisitAct act,
                                results::VisitBillNow *answer = nullptr, FRMRP *onIt = nullptr)
{
    QString error;
    results::BillChange change;
    const results::VisitBillNow now = results::visitBillNow(visit, &error, &change);
    if (answer)
        *answer = now;
    if (now == results::VisitBillNow::Stands)
        return true;
    QString why = results::visitBillRefusal(now, error, act, change);
    const bool printing = act == results::VisitAct::Print || act == results::VisitAct::MarkPrinted;
    if (now == results::VisitBillNow::Changed && onIt && onIt->visit.billId == visit.billId
        && onIt->visit.billNo == visit.billNo)
        why += onIt->takeBillAsItStands();
    msg(now == results::VisitBillNow::Failed && printing ? NOT_PRINTED + why : why);
    return false;
}

// Whether the visit's dues let its report print: with D_DUE_RPT below 1, the
// dues of its bill as they stand now (collected at the desk, or raised on the
// bill, since the load), shown in the dues box of `screen` while it is still
// on that visit; what is owed is told. A visit not loaded keeps its figure.
enum class DuesNow { Clear, Owed, Unread };
DuesNow duesLetPrint(const results::LoadedVisit &visit, FRMRP *screen)
{
    if (settings().D_DUE_RPT > 0)
        return DuesNow::Clear;
    qint64 dues = visit.dues;
    if (visit.loaded()) {
        const db::Lookup<qint64> due = visitload::duesNow(visit.billNo);
        if (due.unread()) {
            msg(NOT_PRINTED + due.error);   // told in its words already
            return DuesNow::Unread;
        }
        if (due.found())
            dues = due.value;
        if (screen && screen->visit.billId == visit.billId && screen->visit.billNo == visit.billNo) {
            screen->visit.dues = dues;
            screen->txtdue->setText(QString::number(dues));
        }
    }
    if (dues <= 0)
        return DuesNow::Clear;
    msg(results::DUES_STOP + QString::number(dues));
    return DuesNow::Owed;
}

// What shows the visit's results as stored now once a page of them was
// refused for a change: the screen, while still on that visit, takes the
// visit as it stands, what was typed since kept.
std::function<std::optional<rpt::ShownAsStored>()> resultsShownAsStored(FRMRP *screen,
                                                                         const results::LoadedVisit &paged)
{
    QPointer<FRMRP> self(screen);
    return [self, paged]() -> std::optional<rpt::ShownAsStored> {
        if (!self || self->visit.billId != paged.billId || self->visit.billNo != paged.billNo)
            return std::nullopt;
        const QString kept = self->takeBillAsItStands();
        if (!self->visit.loaded())
            return std::nullopt;
        return rpt::ShownAsStored{QStringLiteral("THE SCREEN NOW SHOWS THEM AS STORED"), kept};
    };
}

} // namespace

bool FRMRP::visitBillStandsUncancelled(results::VisitAct act)
{
    // The screen's own visit is copied: the bill taken as it stands replaces it.
    const results::LoadedVisit held = visit;
    return ::visitBillStandsUncancelled(held, act, nullptr, this);
}

void FRMRP::wirePrintDispatch()
{
    connect(CMDOK, &QPushButton::clicked, this, [this] { CMDOK_Click(); });
    connect(CMD_R_C, &QPushButton::clicked, this, [this] { CMD_R_C_Click(); });
    connect(SEND, &QPushButton::clicked, this, &FRMRP::SEND_Click);
    connect(CMDEXTR, &QPushButton::clicked, this, &FRMRP::CMDEXTR_Click);
    connect(CMDNT, &QPushButton::clicked, this, &FRMRP::CMDNT_Click);
    connect(CMDUT, &QPushButton::clicked, this, &FRMRP::CMDUT_Click);
    connect(CMDBILL, &QPushButton::clicked, this, &FRMRP::CMDBILL_Click);
    connect(Command2, &QPushButton::clicked, this, &FRMRP::Command2_Click);
    auto *f10 = new PrintKey(this);
    for (QWidget *w : std::initializer_list<QWidget *>{TXTRDT, TXTREF, txtmr, txtname, txtage, txtyfm, TXTINV, MF3})
        w->installEventFilter(f10);
    RLIST->installEventFilter(new ChoiceEnter(this));
}

rpt::PrintOutcome FRMRP::CMDOK_Click() { return printRun(false); }

rpt::PrintOutcome FRMRP::CMD_R_C_Click() { return printRun(true); }

reportprint::ReportHeader FRMRP::printHeader() const
{
    const results::WorkingHeader w = workingHeader();
    reportprint::ReportHeader h;
    h.TXTREF = w.DREF;
    h.TXTBILL = TXTBILL->text();
    h.TXTRDT = w.reportDate;
    h.txtcdt = w.collectionDate;
    h.TXTDR = w.doctor;
    h.title = w.title;
    h.txtname = w.name;
    h.txtage = w.age;
    h.unitSex = w.unitSex;
    h.TXTSPECI = w.SPECI;
    h.TXTCARD = w.card;
    h.TXTINV = w.investigation;
    h.CTM = visit.CTM;
    h.SIG1_LINE1 = w.SIG1[0];
    h.SIG1_LINE2 = w.SIG1[1];
    h.SIG2_LINE1 = w.SIG2;
    return h;
}

reportprint::PrintContext FRMRP::printContext() const { return {context.notes, context.testName, context.preview}; }

rpt::PrintOutcome FRMRP::printRun(bool descriptive)
{
    Settings &s = settings();
    auto &p = pv();
    // A value refused in the open editor stops the run: nothing prints.
    if (!commitEditor())
        return rpt::PrintOutcome::Nothing;
    // No visit loaded: refused for it, as the save before the print is.
    if (!visit.loaded()) {
        msg(saveRefusal());
        return rpt::PrintOutcome::Nothing;
    }
    if (!visitBillStandsUncancelled(results::VisitAct::Print))
        return rpt::PrintOutcome::Nothing;
    if (descriptive)
        RPT_DES_P = true;
    bool anyTicked = false;
    for (int i = 0; i < RLIST->count() && !anyTicked; ++i)
        anyTicked = RLIST->item(i)->checkState() == Qt::Checked;
    if (!anyTicked) {
        msg(NOTHING_TICKED);
        RLIST->setFocus();
        return rpt::PrintOutcome::Nothing;
    }
    if (s.D_RPT_TY_RNTM > 0)
        s.D_RPT_TY = ask(QStringLiteral("PRINT WITH HEADER")) ? 0 : 1;
    RPT_BLACK = s.D_BL_CL > 0 ? !ask(QStringLiteral("COLOUR PRINT")) : true;
    switch (::duesLetPrint(visit, this)) {
    case DuesNow::Clear:
        break;
    case DuesNow::Owed:
        return rpt::PrintOutcome::Nothing;
    case DuesNow::Unread:
        return rpt::PrintOutcome::Failed;
    }
    // What prints is what the screen holds, saved first.
    if (!saveForPrint(context.preview))
        return rpt::PrintOutcome::Failed;
    // The visit as this save stored it: what a preview's page is of.
    const results::LoadedVisit paged = visit;
    if (afterSavedForPrint)
        afterSavedForPrint();

    results::PrintRowsInput in;
    for (int i = 0; i < RLIST->count(); ++i) {
        QListWidgetItem *item = RLIST->item(i);
        RLIST->setCurrentItem(item);
        if (item->checkState() == Qt::Checked)
            in.ticked.push_back({results::choiceName(item->text()), item->data(TEST_CODE_ROLE).toString(),
                                 item->data(LINE_ID_ROLE).toLongLong()});
    }
    in.working = workingRows;
    in.workingLineIds = workingLineIds;
    in.DREF = TXTREF->text();
    in.endRow = !descriptive && s.D_END_RPT > 0;
    in.female = results::femaleFromSexBox(txtyfm->text());
    in.header = results::endRowHeader(workingHeader());
    const results::PrintRows built = results::buildPrintRows(in);

    // The page goes out of the visit as stored now, asked as a preview's
    // Print asks it: its bill standing, and its results as this save stored
    // them. Otherwise nothing prints and the screen shows what is stored.
    if (!built.printedLines.empty()) {
        if (!::visitBillStandsUncancelled(paged, results::VisitAct::Print, nullptr, this))
            return rpt::PrintOutcome::Failed;
        const std::vector<results::PrintLine> lines = built.printedLines;
        if (!rpt::printsAsPaged(
                [paged, lines] { return results::resultsAtPrint(paged, lines, results::SINCE_SAVED_FOR_PRINT); },
                resultsShownAsStored(this, paged), NOT_PRINTED, rpt::PRINT_IT_AGAIN))
            return rpt::PrintOutcome::Failed;
    }

    QString error;
    if (!results::writePrintTable(built.rows, &error)) {
        msg(NOT_PRINTED + db::errorMessage(error));
        return rpt::PrintOutcome::Failed;
    }
    TXTINV->setText(built.investigation);
    printBoxesAsPut();
    if (afterPrintTableWritten)
        afterPrintTableWritten();

    const reportprint::ReportHeader header = printHeader();
    const reportprint::PrintContext printing = printContext();

    rpt::PrintOutcome outcome = rpt::PrintOutcome::Nothing;
    if (built.printedLines.empty()) {
        // Nothing ticked (or nothing saved for it): no report, on either route.
    } else if (s.D_PRINT_MOD == QLatin1String("D")) {
        outcome = reportprint::printLabReportAsSet(built.rows, header, printing);
    } else {
        results::RouteSettings route;
        route.D_RPT_TY = s.D_RPT_TY;
        route.D_MTHD_SHOW = s.D_MTHD_SHOW;
        route.D_BG = s.D_BG;
        route.D_RPT_DES = s.D_RPT_DES;
        route.RPT_BLACK = RPT_BLACK;
        route.RPT_DES_P = RPT_DES_P;
        QString name;
        const QString accName = built.rows.value(0, QStringLiteral("RPT_NM")).toString();
        if (descriptive) {
            p.ACC_RPT_NAME = accName;
            name = results::descriptiveReportName(route, accName);
        } else {
            name = results::okRunReportName(route);
        }
        if (name.trimmed().isEmpty()) {
            msg(NOT_PRINTED + QStringLiteral("ERROR ")
                + QStringLiteral("NO REPORT IS NAMED FOR THE METHOD COLUMN WITH THE DESCRIPTIVE VARIANT"));
            return rpt::PrintOutcome::Failed;
        }
        outcome = printNamedReport(name, s.D_RPT_TY <= 0, built.rows, header, context.testName);
        if (outcome == rpt::PrintOutcome::Done && descriptive && s.DBRPT > 0)
            printNamedReport(results::secondReportName(accName), true, built.rows, header, context.testName);
    }
    if (outcome == rpt::PrintOutcome::Failed)
        return outcome;   // the operator was told; the choice stays open

    // The ticked bill lines that printed are marked printed (by their
    // identity, never another line of their test) when the report went out:
    // at once when it was printed (or written), from the preview window when
    // it is printed there; a preview closed unprinted marks nothing.
    auto *preview = outcome == rpt::PrintOutcome::Done
                        ? qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow())
                        : nullptr;
    if (visit.loaded()) {
        const std::vector<results::PrintLine> lines = built.printedLines;
        const results::LoadedVisit printed = visit;
        QPointer<FRMRP> self(this);
        auto mark = [lines, printed, self] {
            QString why;
            results::BillChange change;
            const results::VisitBillNow now = results::markPrinted(lines, printed, &why, &change);
            if (now == results::VisitBillNow::Stands)
                return;
            // The page went out of the bill as loaded: the screen still on
            // that visit goes on the bill as it stands, as its words say.
            QString told = results::visitBillRefusal(now, why, results::VisitAct::MarkPrinted, change);
            if (now == results::VisitBillNow::Changed && self && self->visit.billId == printed.billId
                && self->visit.billNo == printed.billNo)
                told += self->takeBillAsItStands();
            msg(told);
        };
        if (preview) {
            // A bill moved, deleted or cancelled while the preview is open is
            // not printed from it.
            preview->addPrintCheck([printed, self] {
                // The screen still on that visit goes on the bill as it stands.
                if (::visitBillStandsUncancelled(printed, results::VisitAct::Print, nullptr, self.data()))
                    return ::duesLetPrint(printed, self) == DuesNow::Clear;
                return false;
            });
            // Nor are results, header boxes or note lines stored otherwise
            // since the page was made: the screen still on that visit shows
            // them as stored, what was typed since kept.
            rpt::printWhileAsPaged(
                preview, [paged, lines] { return results::resultsAtPrint(paged, lines); },
                resultsShownAsStored(this, paged));
            connect(preview, &rpt::ReportPreview::printed, preview, mark);
        }
        else if (outcome == rpt::PrintOutcome::Done)
            mark();
    }
    // The focus stays on this screen (also once the preview window closes).
    TXTRDT->setFocus();
    Frame1->hide();
    if (preview)
        connect(preview, &QObject::destroyed, this, &FRMRP::focusBackHere);
    return outcome;
}
