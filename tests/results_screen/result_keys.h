#pragma once
// The result screen in a main window over a stand-in main menu, with visits
// billed and loaded by keys.
#include "common/flex_grid.h"
#include "common/printers.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "layouts/output.h"
#include "layouts/report_preview.h"
#include "results/print_dispatch.h"
#include "results/result_entry.h"
#include "results/result_tables.h"
#include "support/bill_by_keys.h"
#include "support/fixture.h"
#include "support/grid_keys.h"
#include "support/keys.h"
#include "support/print_dialog.h"
#include "support/result_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <functional>
#include <optional>
#include <vector>

// One catalogue line of a test: description, range, unit, line code.
struct CatalogueLine {
    const char *description;
    const char *range;
    const char *unit;
    const char *code;
};

class ResultKeys : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        adminAtResults();
        Settings &s = settings();
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
        s.D_DUE_RPT = 1;
        // The main window with the main menu under the result screen.
        m_main.resize(1700, 1000);
        m_main.setCentralWidget(m_area);
        auto *menu = new QWidget;
        m_report = new QPushButton("REPORT", menu);
        m_area->addSubWindow(menu)->show();
        screens().setMdiArea(m_area);
        m_main.show();
        flushEvents();
    }
    void TearDown() override
    {
        closeScreens();
        rpt::setPrintToPdfFolder({});
        screens().setMdiArea(nullptr);
        AdminFolderTest::TearDown();
    }

    // The test's catalogue lines replaced by `lines` (and its END line).
    static void relineTest(const QString &test, const std::vector<CatalogueLine> &lines)
    {
        const auto first = readBack::rows(db::File::Data, "SELECT * FROM TSDT WHERE TEST_NAME = ? ORDER BY T_CODE", {test});
        ASSERT_FALSE(first.empty());
        ASSERT_TRUE(db::exec(db::File::Data, "DELETE FROM TSDT WHERE TEST_NAME = ?", {test}));
        std::vector<CatalogueLine> all = lines;
        all.push_back({"END", " ", " ", " "});
        int n = 0;
        for (const CatalogueLine &l : all) {
            QVariantList v;
            for (const QVariant &c : first.front())
                v << c;
            v[1] = l.description;
            v[2] = " ";
            v[3] = l.range;
            v[5] = ++n;
            v[6] = l.unit;
            v[7] = l.code;
            ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO TSDT VALUES (" + QString("?, ").repeated(v.size() - 1)
                                                     + "?)",
                                 v));
        }
    }

    QString billVisit(const QStringList &tests = {"HAEMOGLOBIN", "LIPID PROFILE"})
    {
        const QString ref = billByKeys(responder, {.title = "Mr. ",
                                                   .name = "RAVI KUMAR",
                                                   .age = "45",
                                                   .unit = "Yrs./M",
                                                   .mobile = "9876543210",
                                                   .tests = tests});
        responder.clear();
        return ref;
    }

    QString billWoman(const QStringList &tests)
    {
        const QString ref = billByKeys(responder, {.title = "Mrs. ",
                                                   .name = "LAKSHMI DEVI",
                                                   .age = "32",
                                                   .unit = "Yrs./F",
                                                   .mobile = "9876500000",
                                                   .tests = tests});
        responder.clear();
        return ref;
    }

    // Reports printed DESCRIPTIVE, 10 points, no method column and no end
    // line, into the PDF folder.
    void descriptiveToPdf()
    {
        Settings &s = settings();
        s.D_PRINT_MOD = "D";
        s.D_FT_SZ = 10;
        s.D_MTHD_SHOW = 0;
        s.D_END_RPT = 0;
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }

    // F10 on the grid (PRINT), every test ticked, DESCRIPTIVE: the report
    // printed to the PDF folder.
    void printAll(FRMRP *s)
    {
        s->MF3->setFocus();
        flushEvents();
        key(Qt::Key_F10);
        ASSERT_TRUE(s->Frame1->isVisible()) << responder.messages.join('|').toStdString();
        tick(s, everyTest);
        s->CMD_R_C->setFocus();
        key(Qt::Key_Space);
    }

    // The lines of the print choice that `ticked` picks ticked, the others not.
    using Pick = std::function<bool(const QString &line)>;
    static bool everyTest(const QString &) { return true; }
    static void tick(FRMRP *s, const Pick &ticked)
    {
        for (int i = 0; i < s->RLIST->count(); ++i)
            s->RLIST->item(i)->setCheckState(ticked(s->RLIST->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }

    // F10 on the grid: the print choice open, its list with the focus, the
    // lines `ticked` picks ticked.
    void choiceByF10(FRMRP *s, const Pick &ticked)
    {
        s->MF3->setFocus();
        key(Qt::Key_F10);
        ASSERT_EQ(focused(), s->RLIST) << responder.messages.join('|').toStdString();
        tick(s, ticked);
    }

    // F11 to PRINT PREVIEW, Enter, the lines `ticked` picks ticked,
    // DESCRIPTIVE: the preview it opened, nothing told.
    rpt::ReportPreview *previewByF11(FRMRP *s, const Pick &ticked)
    {
        s->MF3->setFocus();
        key(Qt::Key_F11);
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), s->RLIST) << responder.messages.join('|').toStdString();
        tick(s, ticked);
        s->CMD_R_C->setFocus();
        key(Qt::Key_Space);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        return qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    }

    // PRINT in a preview whose print must be refused before any dialog, with a
    // printer to print on: a print that got past the check would open its
    // dialog, which fails the test at once.
    static void printRefusedBeforeAnyDialog(QPushButton *print)
    {
        printers::useFixedPrinters(QStringList{"Front Desk"}, "Front Desk");
        const NoModalDialog noDialog;
        print->click();
        flushEvents();
        printers::useFixedPrinters(std::nullopt);
        EXPECT_TRUE(noDialog.opened.isEmpty());
    }

    // The result screen opened, the visit typed into REF NO and loaded.
    FRMRP *loadByKeys(const QString &ref)
    {
        FRMRP *s = openScreen<FRMRP>();
        EXPECT_EQ(focused(), s->TXTRDT) << (focused() ? focused()->objectName().toStdString() : "none");
        pressKey(s->TXTRDT, Qt::Key_Up);   // to REF NO
        EXPECT_EQ(focused(), s->TXTREF);
        s->TXTREF->clear();   // the start-up put the last picked number there
        typeText(s->TXTREF, ref);
        pressEnter(s->TXTREF);
        flushEvents();
        EXPECT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
        return s;
    }

    QString savedValue(FRMRP *s, int row)
    {
        return readBack::scalar(db::File::Data, "SELECT TEST_V FROM PER_DT WHERE DESCRIPTION = ?",
                          {s->MF3->textMatrix(row, 1)})
            .toString();
    }

    QStringList marks()
    {
        QStringList out;
        for (const auto &r : readBack::rows(db::File::Data, "SELECT ITEM, RPT_REM FROM SALES ORDER BY rowid"))
            out << r[0].toString() + (r[1].toString() == results::PRINTED_MARK ? " printed" : "");
        return out;
    }

    // Presses the focused widget's key and lets the events run.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *w = focused();
        ASSERT_TRUE(w);
        pressKey(w, k, mods);
        flushEvents();
    }

    // A left click in the middle of `w`, as the mouse gives it.
    static void click(QWidget *w)
    {
        clickAt(w, QRectF(w->rect()).center());
        flushEvents();
    }

    QMainWindow m_main;
    QMdiArea *m_area = new QMdiArea;
    QPushButton *m_report = nullptr;
    QTemporaryDir m_pdf;
};
