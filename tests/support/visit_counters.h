#pragma once
// Two counters on one application folder, the bench at REPORT beside the
// desk: bills print straight out and the department HISTOPATH is billable.
#include "billing_edit/two_counters_fixture.h"

#include "billing/bill_grid.h"
#include "billing/bill_modify.h"
#include "layouts/output.h"
#include "results/result_save.h"
#include "support/bill_by_keys.h"
#include "support/render_pdf.h"
#include "support/report_visits.h"
#include "support/result_screen.h"

// What the bench is told of a visit whose bill was corrected since its load.
inline const QString CHANGED = "THE BILL OF THIS VISIT WAS CHANGED SINCE IT WAS LOADED";
inline const QString KEPT = "THE SCREEN NOW SHOWS THE BILL AS IT STANDS, WHAT WAS TYPED FOR ITS TESTS KEPT";

class VisitCounters : public TwoCounters {
protected:
    // The pages printed so far, and the text of the last one.
    int printedPages() const { return int(rpt::printedPdfFiles().size()); }
    QString lastPrinted() const
    {
        const QStringList files = rpt::printedPdfFiles();
        return files.isEmpty() ? QString() : pdfText(files.last());
    }

    void SetUp() override
    {
        TwoCounters::SetUp();
        if (HasFatalFailure())
            return;
        adminAtResults();
        setSetting("D_BILL_PP", 0);   // a print goes straight out
        addHistopathDepartment();
        ASSERT_TRUE(addListTest({"HISTOPATH", "HP01", 1000, 900, 800, "950", "1", "Single", 950, 2,
                                 "HISTOPATHOLOGY", "HIS", "4", "HP", "IN SIDE"}));
    }

    // The grid rows of a description that take a value, in row order.
    static std::vector<int> rowsOf(FRMRP *s, const QString &description)
    {
        std::vector<int> out;
        for (int r = 1; r < s->MF3->rows(); ++r)
            if (s->MF3->textMatrix(r, 1).trimmed() == description && results::takesValue(s->gridLine(r)))
                out.push_back(r);
        return out;
    }
    // `value` typed into the value cell of grid row `row`, and Enter.
    static void typeOn(FRMRP *s, int row, const QString &value)
    {
        s->MF3->setFocus();
        s->MF3->setCurrentCell(row, 3);
        typeIntoFocus(value);
        enterOnFocus();
    }

    // REPORT prints through the laboratory report routine, a visit owing
    // dues included, with no COLOUR PRINT question.
    static void printReportsStraight()
    {
        Settings &s = settings();
        s.D_PRINT_MOD = "D";
        s.D_DUE_RPT = 1;
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
    }

    // The histopathology report of today's visit `ref` typed and saved:
    // specimen BREAST LUMP, `text` as its report; the screen left open.
    void saveHistopathology(const QString &ref, const QString &text, FRMHIST **screen = nullptr)
    {
        FRMHIST *h = openAndLoad<FRMHIST>("HISTOPATH", ref);
        enterHistopathologyHeader(h, "BREAST LUMP");
        h->Text1->setFocus();
        h->Text1->selectAll();
        typeText(h->Text1, text);
        ASSERT_TRUE(h->SAVEP()) << responder.messages.join('|').toStdString();
        if (screen)
            *screen = h;
    }

    // Today's bill `ref` changed on bill modify and saved by the desk.
    void onBillModify(const QString &ref, const std::function<void(FRMBILLE *)> &change)
    {
        onBillModify(ref, QDate::fromString(today(), "dd/MM/yyyy"), change);
    }
    // The same for the bill of `day`.
    void onBillModify(const QString &ref, const QDate &day, const std::function<void(FRMBILLE *)> &change)
    {
        auto *m = openScreen<FRMBILLE>();
        findBill(m, ref, day.toString("dd/MM/yyyy"));
        ASSERT_TRUE(m->hasBill());
        change(m);
        printBy([m] { m->Command3->click(); }, true);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        m->closeScreen();
        flushEvents();
    }

    // The line of `test` deleted on the modify grid (F7), and `added` typed
    // on the first free row when given.
    static void replaceLine(FRMBILLE *m, const QString &test, const QString &added)
    {
        FlexGrid *g = m->grid->MF2;
        int row = -1;
        for (int r = 1; r < g->rows() && row < 0; ++r)
            if (g->textMatrix(r, 1).trimmed() == test)
                row = r;
        ASSERT_GT(row, 0) << test.toStdString();
        g->setFocus();
        g->setCurrentCell(row, 1);
        pressKey(g, Qt::Key_F7);
        if (added.isEmpty())
            return;
        int free = 1;
        while (free < g->rows() && !g->textMatrix(free, 1).trimmed().isEmpty())
            ++free;
        g->setCurrentCell(free, 1);
        typeTest(m, added);
    }
};
