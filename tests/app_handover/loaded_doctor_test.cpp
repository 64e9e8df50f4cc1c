// A visit loaded on a report screen keeps the doctor it was billed with
// through the screen's keys: Enter through the header and in the doctor list
// leaves him in the doctor box, in every stored line and on the page, also
// when another visit's doctor was picked on the same screen before.
#include "handover_fixture.h"

#include "common/pick_lists.h"
#include "results/report_doctor_pick.h"
#include "support/bill_by_keys.h"
#include "support/render_pdf.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const QString SHARMA = QStringLiteral("Dr. A. K. SHARMA");

class LoadedDoctor : public SeededHandOverTest {
protected:
    void SetUp() override
    {
        SeededHandOverTest::SetUp();
        if (HasFatalFailure())
            return;
        descriptiveReports();
        settings().D_DR_ED = 1;   // REPORT's investigation box picks doctors too
        twoDoctors();
        // Mrs. ASHA NAIR with Dr. ANAND RAO, Mr. GOPAL IYER with Dr. A. K.
        // SHARMA, both billed at the desk for HAEMOGLOBIN, FNAC and HISTOPATH.
        m_asha = billByKeys(responder, {.title = "Mrs. ",
                                        .name = "ASHA NAIR",
                                        .age = "45",
                                        .unit = "Yrs./F",
                                        .tests = {"HAEMOGLOBIN", "FNAC"},
                                        .doctor = "anand"});
        m_gopal = billByKeys(responder, {.title = "Mr. ",
                                         .name = "GOPAL IYER",
                                         .age = "60",
                                         .unit = "Yrs./M",
                                         .tests = {"HAEMOGLOBIN", "FNAC"},
                                         .doctor = "sharma"});
        billHistopathToo(m_asha);
        billHistopathToo(m_gopal);
        // The added line carries the bill's investigation list as its others do.
        exec("UPDATE SALES SET DINV = (SELECT MAX(o.DINV) FROM SALES o WHERE o.BILL_NO = SALES.BILL_NO) "
             "WHERE T_CODE = 950");
        ASSERT_EQ(storedRows("SELECT DISTINCT DR_NAME FROM SALES WHERE DREF = '" + m_gopal + "'"),
                  QStringList{SHARMA});
        responder.clear();
    }
    // Enter on whatever has the focus, once per step: the focus after each.
    static void walk(QWidget *screen, const QStringList &steps)
    {
        for (const QString &expected : steps) {
            enterOnFocus();
            flushEvents();
            QWidget *f = focused();
            ASSERT_TRUE(f && screen->isAncestorOf(f)) << "after Enter, expected " << expected.toStdString();
            ASSERT_EQ(f->objectName(), expected);
        }
    }

    // Screen S opened as REPORT hands it the visit of `ref` for `test`.
    template <class S> S *openHandedOver(const QString &test, const QString &ref)
    {
        pv().CUR_TEST_NAME = test;
        pv().PICK_REF_NO = ref;
        S *s = openScreen<S>();
        flushEvents();
        return s;
    }

    // The histopathology header walked by Enter from the reference box, the
    // specimen typed, to the doctor list it opens.
    static void walkHistHeader(FRMHIST *h)
    {
        h->TXTREF->setFocus();
        walk(h, {"TXTRDT", "txtname", "txtage", "TXTSPECI"});
        typeText(h->TXTSPECI, "GALL BLADDER");
        walk(h, {"TXTINV", "DLIST"});
    }
    // The descriptive header walked by Enter from the title box to the
    // doctor list it opens.
    static void walkDescriptiveHeader(FRMGN *d)
    {
        d->txtmr->setFocus();
        walk(d, {"txtname", "txtage", "List2", "txtyfm", "TXTSPECI", "TXTINV", "DLIST"});
    }
    // The operator's Down keys in the doctor list until `entry` is current.
    static void downTo(QListWidget *list, const QString &entry)
    {
        auto on = [&] { return list->currentItem() && list->currentItem()->text() == entry; };
        for (int i = 0; i <= list->count() && !on(); ++i)
            pressKey(list, Qt::Key_Down);
        ASSERT_TRUE(on()) << "the list holds no \"" << entry.toStdString() << "\": "
                          << listEntries(list).join('|').toStdString();
    }

    QString m_asha, m_gopal;
};

} // namespace

// Mr. GOPAL IYER's visit, billed with Dr. A. K. SHARMA, on each screen whose
// doctor box its load fills; the header walked by Enter, Enter in the doctor
// list, the report saved and printed. Each screen also after Mrs. ASHA
// NAIR's visit was loaded there and her Dr. ANAND RAO picked from the list.
TEST_F(LoadedDoctor, EnterThroughTheHeaderKeepsTheBilledDoctor)
{
    enum class On { Histopathology, Descriptive, Report };
    const struct Case {
        const char *name;
        On screen;
        bool anotherVisitFirst;
        const char *stored;   // the doctor of every line saved for the visit
    } cases[] = {
        {"histopathology", On::Histopathology, false, "SELECT DISTINCT DR_NAME FROM PERH_DT WHERE REF_NO = ?"},
        {"histopathology, after another visit's pick", On::Histopathology, true,
         "SELECT DISTINCT DR_NAME FROM PERH_DT WHERE REF_NO = ?"},
        {"descriptive", On::Descriptive, false, "SELECT DISTINCT DR_NAME FROM PERG_DT WHERE REF_NO = ?"},
        {"descriptive, after another visit's pick", On::Descriptive, true,
         "SELECT DISTINCT DR_NAME FROM PERG_DT WHERE REF_NO = ?"},
        {"REPORT, after another visit's pick", On::Report, true,
         "SELECT DISTINCT DR_NAME FROM PER_DT WHERE REF_NO = ?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *table : {"PERH_DT", "PERG_DT", "PER_DT"})
            exec(QStringLiteral("DELETE FROM %1").arg(table));
        responder.clear();
        const int printedBefore = int(rpt::printedPdfFiles().size());
        QString referredBy;   // the page's caption before the doctor

        if (c.screen == On::Histopathology) {
            referredBy = "Refered by";
            FRMHIST *h = openHandedOver<FRMHIST>("HISTOPATH", c.anotherVisitFirst ? m_asha : m_gopal);
            if (c.anotherVisitFirst) {
                ASSERT_EQ(h->txtname->text(), "ASHA NAIR") << responder.messages.join('|').toStdString();
                walkHistHeader(h);
                ASSERT_TRUE(chooseLine(h->DLIST, "ANAND RAO"));
                ASSERT_EQ(h->TXTDR->text(), "Dr. ANAND RAO");
                h->Command5->click();   // CHANGE: the reference box
                h->TXTREF->clear();
                typeText(h->TXTREF, m_gopal);
            }
            walkHistHeader(h);
            EXPECT_EQ(h->txtname->text(), "GOPAL IYER") << responder.messages.join('|').toStdString();
            EXPECT_EQ(h->DLIST->currentItem() ? h->DLIST->currentItem()->text() : QString(), "A. K. SHARMA");
            pressEnter(h->DLIST);
            EXPECT_EQ(h->TXTDR->text(), SHARMA);
            h->Command2->click();   // SAVE
            flushEvents();
            h->Command1->click();   // PRINT
        } else if (c.screen == On::Descriptive) {
            referredBy = "Referred by";
            FRMGN *d = openHandedOver<FRMGN>("FNAC", c.anotherVisitFirst ? m_asha : m_gopal);
            if (c.anotherVisitFirst) {
                ASSERT_EQ(d->txtname->text(), "ASHA NAIR") << responder.messages.join('|').toStdString();
                walkDescriptiveHeader(d);
                ASSERT_TRUE(chooseLine(d->DLIST, "ANAND RAO"));
                ASSERT_EQ(d->TXTDR->text(), "Dr. ANAND RAO");
                typeVisitReference(d, m_gopal);
            }
            ASSERT_EQ(d->txtname->text(), "GOPAL IYER") << responder.messages.join('|').toStdString();
            walkDescriptiveHeader(d);
            EXPECT_EQ(d->DLIST->currentItem() ? d->DLIST->currentItem()->text() : QString(), "A. K. SHARMA");
            pressEnter(d->DLIST);
            EXPECT_EQ(d->TXTDR->text(), SHARMA);
            saveFinding(d, "Right neck");
            d->Command1->click();   // PRINT
        } else {
            referredBy = "Referred by";
            FRMRP *s = loadVisitByRef(responder, m_asha, QDate::currentDate());
            s->TXTDR->setFocus();
            typeText(s->TXTDR, "a");   // the list's entry after the first
            ASSERT_EQ(focused(), s->DLIST);
            pressEnter(s->DLIST);
            ASSERT_EQ(s->TXTDR->text(), "Dr. ANAND RAO");
            typeReference(s, m_gopal);
            ASSERT_TRUE(s->visit.loaded()) << responder.messages.join('|').toStdString();
            ASSERT_EQ(s->TXTDR->text(), SHARMA);
            // Collection date, the investigation box (a doctor box here),
            // Down to the doctor box, Enter: the grid.
            s->txtcdt->setFocus();
            walk(s, {"TXTINV", "TXTINV"});
            pressKey(s->TXTINV, Qt::Key_Down);
            ASSERT_EQ(focused(), s->TXTDR);
            walk(s, {"MF3"});
            EXPECT_EQ(s->TXTDR->text(), SHARMA);
            typeResult(s, "NHB", "12.5");
            ASSERT_NO_FATAL_FAILURE(printEveryTestByF10(responder, s));
        }
        flushEvents();
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_EQ(storedRows(QString(c.stored).replace("?", m_gopal)), QStringList{SHARMA});
        ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
        const QString page = pdfText(rpt::printedPdfFiles().last(), true).all().simplified();
        EXPECT_TRUE(page.contains("GOPAL IYER")) << page.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(referredBy + " (: )?" + QRegularExpression::escape(SHARMA))))
            << page.toStdString();
        EXPECT_FALSE(page.contains("SELF")) << page.toStdString();
        EXPECT_FALSE(page.contains("ANAND")) << page.toStdString();
        closeScreens();
        flushEvents();
    }
}

// The visit's doctor is its bill's as the bill stands now, whatever the
// screen's doctor list held when it opened and whatever an earlier save
// picked: each screen opened first, then the doctor added (as BILL's F3 adds
// one) and billed, or the bill's doctor renamed or removed on the doctor
// list, or corrected on the bill after the visit's report was saved. The
// visit loaded by its reference, the header walked by Enter, Enter in the
// doctor list, the report saved and printed. On the text screens also: a
// SELF bill keeps the doctor its report was saved with; the operator's move
// in the list to a doctor renamed or added since the screen opened stores
// the one he moved to.
TEST_F(LoadedDoctor, StoredAndPrintedDoctorIsTheBillsAsItStandsNow)
{
    enum class On { Histopathology, Descriptive, Report };
    enum class Change {
        QuickAdded,
        Renamed,
        Removed,
        CorrectedOnTheBill,
        SelfBillReportSaved,
        RenamedNewNamePicked,
        AddedThenPicked
    };
    const struct Screen {
        const char *name;
        On on;
        const char *table, *referredBy;
    } screensAsked[] = {
        {"histopathology", On::Histopathology, "PERH_DT", "Refered by"},
        {"descriptive", On::Descriptive, "PERG_DT", "Referred by"},
        {"REPORT", On::Report, "PER_DT", "Referred by"},
    };
    const struct {
        const char *name;
        Change change;
        bool textScreensOnly = false;
    } changes[] = {
        {"doctor added after the screen opened", Change::QuickAdded},
        {"doctor renamed after the bill", Change::Renamed},
        {"doctor removed after the bill", Change::Removed},
        {"doctor corrected on the bill after the report was saved", Change::CorrectedOnTheBill},
        {"SELF bill, its report saved with Dr. ANAND RAO, reopened", Change::SelfBillReportSaved, true},
        {"doctor renamed after the bill, the new name picked in the list", Change::RenamedNewNamePicked, true},
        {"doctor added after the screen opened, picked in the list", Change::AddedThenPicked, true},
    };
    QWidget *open = nullptr;
    // The screen opened with no visit handed over.
    auto openEmpty = [&](On on) {
        pv().handOverVisit(QString(), QDate());
        if (on == On::Histopathology) {
            pv().CUR_TEST_NAME = "HISTOPATH";
            open = openScreen<FRMHIST>();
        } else if (on == On::Descriptive) {
            pv().CUR_TEST_NAME = "FNAC";
            open = openScreen<FRMGN>();
        } else {
            open = openScreen<FRMRP>();
            static_cast<FRMRP *>(open)->TXTRDT->setDate(QDate::currentDate());
        }
        flushEvents();
    };
    // The visit of `ref` loaded by keys, walked by Enter to the doctor list
    // (on a text screen Down there to `pick` when one is given) and Enter
    // there, saved and printed: what the doctor box shows then.
    auto reportVisit = [&](On on, const QString &ref, const QString &pick = QString()) -> QString {
        present(open);
        if (on == On::Histopathology) {
            auto *h = static_cast<FRMHIST *>(open);
            typeVisitReference(h, ref);
            walkHistHeader(h);
            if (!pick.isEmpty())
                downTo(h->DLIST, pick);
            pressEnter(h->DLIST);
            h->Command2->click();   // SAVE
            flushEvents();
            h->Command1->click();   // PRINT
            return h->TXTDR->text();
        }
        if (on == On::Descriptive) {
            auto *d = static_cast<FRMGN *>(open);
            typeVisitReference(d, ref);
            walkDescriptiveHeader(d);
            if (!pick.isEmpty())
                downTo(d->DLIST, pick);
            pressEnter(d->DLIST);
            saveFinding(d, "Right neck");
            d->Command1->click();   // PRINT
            return d->TXTDR->text();
        }
        auto *s = static_cast<FRMRP *>(open);
        typeReference(s, ref);
        // Collection date, the investigation box (a doctor box here), Down to
        // the doctor box, Enter: the grid.
        s->txtcdt->setFocus();
        walk(s, {"TXTINV", "TXTINV"});
        pressKey(s->TXTINV, Qt::Key_Down);
        walk(s, {"MF3"});
        typeResult(s, "NHB", "12.5");
        printEveryTestByF10(responder, s);
        return s->TXTDR->text();
    };
    auto closeOpen = [&] {
        closeScreens();
        flushEvents();
        open = nullptr;
    };

    for (const Screen &sc : screensAsked) {
        for (const auto &c : changes) {
            if (c.textScreensOnly && sc.on == On::Report)
                continue;
            SCOPED_TRACE(std::string(sc.name) + ", " + c.name);
            for (const char *table : {"PERH_DT", "PERG_DT", "PER_DT"})
                exec(QStringLiteral("DELETE FROM %1").arg(table));
            twoDoctors();
            exec("UPDATE SALES SET DR_NAME = ? WHERE DREF = ?", {SHARMA, m_gopal});
            responder.clear();
            QString ref = m_gopal;
            QString billed = SHARMA;   // the doctor stored and printed
            QString pick;              // the list's entry the operator moves to
            if (c.change == Change::SelfBillReportSaved) {
                // Billed SELF; the bench saved the report with Dr. ANAND RAO.
                exec("UPDATE SALES SET DR_NAME = ' SELF' WHERE DREF = ?", {ref});
                openEmpty(sc.on);
                EXPECT_EQ(reportVisit(sc.on, ref, "ANAND RAO"), "Dr. ANAND RAO");
                closeOpen();
                ASSERT_EQ(storedRows(QStringLiteral("SELECT DISTINCT DR_NAME FROM %1 WHERE REF_NO = %2")
                                         .arg(sc.table, ref)),
                          QStringList{"Dr. ANAND RAO"});
                billed = "Dr. ANAND RAO";
                responder.clear();
            }
            if (c.change == Change::CorrectedOnTheBill) {
                openEmpty(sc.on);
                EXPECT_EQ(reportVisit(sc.on, ref), SHARMA);
                closeOpen();
                // Bill modify corrects the doctor: every line of the bill.
                billed = "Dr. ANAND RAO";
                exec("UPDATE SALES SET DR_NAME = ? WHERE DREF = ?", {billed, ref});
                responder.clear();
            }
            const int printedBefore = int(rpt::printedPdfFiles().size());
            openEmpty(sc.on);
            switch (c.change) {
            case Change::QuickAdded:
                exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('R. MEHTA', 'Dr.', 10)");
                ref = billByKeys(responder, {.title = "Mr. ",
                                             .name = "VIJAY NAIR",
                                             .age = "52",
                                             .unit = "Yrs./M",
                                             .tests = {"HAEMOGLOBIN", "FNAC"},
                                             .doctor = "mehta"});
                billHistopathToo(ref);
                exec("UPDATE SALES SET DINV = (SELECT MAX(o.DINV) FROM SALES o WHERE o.BILL_NO = SALES.BILL_NO) "
                     "WHERE T_CODE = 950");
                billed = "Dr. R. MEHTA";
                ASSERT_EQ(storedRows("SELECT DISTINCT DR_NAME FROM SALES WHERE DREF = '" + ref + "'"),
                          QStringList{billed});
                responder.clear();
                break;
            case Change::Renamed:
                exec("UPDATE DNMK SET DR_NAME = 'ASHOK KUMAR SHARMA' WHERE DR_NAME = 'A. K. SHARMA'");
                break;
            case Change::Removed:
                exec("DELETE FROM DNMK WHERE DR_NAME = 'A. K. SHARMA'");
                break;
            case Change::RenamedNewNamePicked:
                exec("UPDATE DNMK SET DR_NAME = 'ASHOK KUMAR SHARMA' WHERE DR_NAME = 'A. K. SHARMA'");
                pick = "ASHOK KUMAR SHARMA";
                billed = "Dr. ASHOK KUMAR SHARMA";
                break;
            case Change::AddedThenPicked:
                exec("INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('R. MEHTA', 'Dr.', 10)");
                pick = "R. MEHTA";
                billed = "Dr. R. MEHTA";
                break;
            case Change::CorrectedOnTheBill:
            case Change::SelfBillReportSaved:
                break;
            }
            EXPECT_EQ(reportVisit(sc.on, ref, pick), billed);
            flushEvents();
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(storedRows(QStringLiteral("SELECT DISTINCT DR_NAME FROM %1 WHERE REF_NO = %2")
                                     .arg(sc.table, ref)),
                      QStringList{billed});
            ASSERT_EQ(int(rpt::printedPdfFiles().size()), printedBefore + 1);
            const QString page = pdfText(rpt::printedPdfFiles().last(), true).all().simplified();
            EXPECT_TRUE(page.contains(
                QRegularExpression(QString(sc.referredBy) + " (: )?" + QRegularExpression::escape(billed))))
                << page.toStdString();
            EXPECT_FALSE(page.contains("SELF")) << page.toStdString();
            closeOpen();
        }
    }
}
