// The result screen walked by keys from the date box to the printed report:
// what the cell shows is what is saved, the print choice is reached and
// ticked by keys, the printed marks follow the report that went out, and the
// focus stays on the screen.
#include "result_keys.h"

namespace {

// A value typed into the cell editor and left by Tab or by a click on PRINT
// PREVIEW is the value on the screen, checked against its range and saved.
TEST_F(ResultKeys, ValueLeftOpenInTheEditorIsTheValueSaved)
{
    const QString ref = billVisit();
    for (const bool byClick : {false, true}) {
        FRMRP *s = loadByKeys(ref);
        FlexGrid *g = s->MF3;
        const int hb = resultRow(g, "NHB");
        ASSERT_GT(hb, 0);
        typeValue(g, hb, "14");   // inside 13-17
        g->setCurrentCell(hb, 3);
        g->setFocus();
        typeText(g, "9");
        ASSERT_TRUE(g->editorOpen());
        if (byClick) {
            click(s->Command6);
        } else {
            key(Qt::Key_Tab);
            EXPECT_EQ(focused(), s->Command6);
            key(Qt::Key_Space);   // PRINT PREVIEW
        }
        flushEvents();
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->textMatrix(hb, 3), "9");
        EXPECT_EQ(g->textMatrix(hb, 13), "1");   // below its range
        EXPECT_TRUE(g->cellBold(hb, 3));
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        EXPECT_TRUE(s->Frame1->isVisible());
        EXPECT_EQ(savedValue(s, hb), "9") << (byClick ? "click" : "Tab");
        closeScreens();
    }
}

// PRINT PREVIEW with no visit loaded is refused and writes nothing.
TEST_F(ResultKeys, RefusedPreviewWritesNothing)
{
    FRMRP *s = openScreen<FRMRP>();
    QString error;
    ASSERT_TRUE(results::printTablesReady(&error)) << error.toStdString();
    ASSERT_TRUE(db::exec(db::File::Print, "INSERT INTO TEMP_DT (DESCRIPTION, DREF) VALUES ('EARLIER', '7')", {},
                         &error))
        << error.toStdString();
    EXPECT_EQ(focused(), s->TXTRDT) << (focused() ? focused()->objectName().toStdString() : "none");
    key(Qt::Key_F11);
    EXPECT_EQ(focused(), s->Command6) << (focused() ? focused()->objectName().toStdString() : "none");
    key(Qt::Key_Space);
    EXPECT_EQ(responder.messages, QStringList{"REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"});
    EXPECT_EQ(storedRows("SELECT DESCRIPTION, DREF FROM TEMP_DT", db::File::Print), QStringList{"EARLIER|7"});
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM PER_DT").toInt(), 0);
}

// The print choice's buttons with no visit loaded are refused as PRINT
// PREVIEW is, for what is missing: no other counter changed anything.
TEST_F(ResultKeys, ThePrintChoiceWithNoVisitAsksForTheVisit)
{
    FRMRP *s = openScreen<FRMRP>();
    ASSERT_TRUE(m_pdf.isValid());
    rpt::setPrintToPdfFolder(m_pdf.path());
    for (QPushButton *button : {s->CMD_R_C, s->CMDOK}) {
        SCOPED_TRACE(button->objectName().toStdString());
        responder.clear();
        button->click();
        flushEvents();
        EXPECT_EQ(responder.messages, QStringList{"REFERENCE NO AND DATE  IS MUST FOR SAVE DATA"});
        EXPECT_TRUE(rpt::printedPdfFiles().empty());
    }
}

// By keys only: F11, the tests ticked in the print choice, DESCRIPTIVE. The
// report on paper marks its lines; a preview closed unprinted marks nothing;
// the focus is back in the result screen after each run.
TEST_F(ResultKeys, PrintChoiceByKeysMarksWhatWentOut)
{
    settings().D_PRINT_MOD = "D";
    const QString ref = billVisit();
    FRMRP *s = loadByKeys(ref);
    typeValue(s->MF3, resultRow(s->MF3, "NHB"), "14");

    // Preview, both tests ticked by Space, DESCRIPTIVE; the preview closed by Esc.
    key(Qt::Key_F11);
    key(Qt::Key_Return);
    ASSERT_TRUE(s->Frame1->isVisible());
    ASSERT_EQ(focused(), s->RLIST);
    key(Qt::Key_Space);
    key(Qt::Key_Down);
    key(Qt::Key_Space);
    EXPECT_EQ(s->RLIST->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(s->RLIST->item(1)->checkState(), Qt::Checked);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), s->XMD_SEL);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), s->CMD_R_C);
    key(Qt::Key_Space);
    auto *preview = qobject_cast<rpt::ReportPreview *>(rpt::lastPreviewWindow());
    ASSERT_TRUE(preview);
    EXPECT_FALSE(s->Frame1->isVisible());
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    pressEsc(preview);
    flushEvents();
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN", "LIPID PROFILE"}));
    EXPECT_EQ(focused(), s->TXTRDT);
    EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));

    // Printed (to the PDF folder): its lines are marked. SELECT ALL inverts
    // the ticks: the ticked LIPID PROFILE goes unticked, HAEMOGLOBIN ticked.
    ASSERT_TRUE(m_pdf.isValid());
    rpt::setPrintToPdfFolder(m_pdf.path());
    key(Qt::Key_F10);
    ASSERT_TRUE(s->Frame1->isVisible());
    ASSERT_EQ(focused(), s->RLIST);
    s->RLIST->setCurrentRow(1);
    for (int i = 0; i < 2; ++i)
        s->RLIST->item(i)->setCheckState(Qt::Unchecked);
    key(Qt::Key_Space);   // LIPID PROFILE ticked
    key(Qt::Key_Tab);
    key(Qt::Key_Space);   // SELECT ALL
    EXPECT_EQ(s->RLIST->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(s->RLIST->item(1)->checkState(), Qt::Unchecked);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), s->CMD_R_C) << focused()->objectName().toStdString();
    key(Qt::Key_Space);   // DESCRIPTIVE
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE"}));
    EXPECT_EQ(focused(), s->TXTRDT);

    // Nothing ticked: said, nothing printed; the choice stays open.
    key(Qt::Key_F11);
    key(Qt::Key_Return);
    for (int i = 0; i < 2; ++i)
        s->RLIST->item(i)->setCheckState(Qt::Unchecked);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), s->CMD_R_C);
    responder.clear();
    key(Qt::Key_Space);
    EXPECT_EQ(responder.messages, QStringList{"NO TEST IS TICKED TO PRINT"});
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_TRUE(s->Frame1->isVisible());
}

// Enter in the ticked list starts the run of the button that shows
// (DESCRIPTIVE): the ticked test prints and is marked, the focus leaves the
// list, and Enter then prints nothing again.
TEST_F(ResultKeys, EnterInTheTickedListPrintsAsTheVisibleButton)
{
    settings().D_PRINT_MOD = "D";
    const QString ref = billVisit();
    FRMRP *s = loadByKeys(ref);
    typeValue(s->MF3, resultRow(s->MF3, "NHB"), "14");
    ASSERT_TRUE(m_pdf.isValid());
    rpt::setPrintToPdfFolder(m_pdf.path());

    EXPECT_FALSE(s->CMDOK->isVisible());
    EXPECT_TRUE(s->CMD_R_C->isVisible());
    EXPECT_EQ(s->CMD_R_C->text(), "DESCRIPTIVE");

    // Nothing ticked: Enter says so and the choice stays open.
    key(Qt::Key_F10);
    ASSERT_TRUE(s->Frame1->isVisible());
    ASSERT_EQ(focused(), s->RLIST);
    key(Qt::Key_Return);
    EXPECT_EQ(responder.messages, QStringList{"NO TEST IS TICKED TO PRINT"});
    EXPECT_TRUE(rpt::printedPdfFiles().empty());
    EXPECT_EQ(focused(), s->RLIST);
    responder.clear();

    key(Qt::Key_Space);   // HAEMOGLOBIN ticked
    key(Qt::Key_Return);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join("|").toStdString();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
    EXPECT_EQ(marks(), (QStringList{"HAEMOGLOBIN printed", "LIPID PROFILE"}));
    EXPECT_FALSE(s->Frame1->isVisible());
    EXPECT_EQ(focused(), s->TXTRDT);
    key(Qt::Key_Return);
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
}

// Tab and Shift+Tab go round the screen's own controls: the print choice, the
// card box and the message area are reached; QUIT asks before it closes.
TEST_F(ResultKeys, TabGoesRoundTheScreen)
{
    settings().D_OTH_FLD_RPT = 1;
    FRMRP *s = openScreen<FRMRP>();
    s->TXT_MSG->setPlainText("REPORT READY");

    QList<QWidget *> seen;
    for (int i = 0; i < 40 && s->isVisible(); ++i) {
        if (focused() == s->Command5) {   // passing QUIT: it asks, No goes on
            responder.answer({false});
        }
        key(Qt::Key_Tab);
        ASSERT_TRUE(s->isAncestorOf(QApplication::focusWidget())) << "after Tab " << i;
        seen << focused();
    }
    EXPECT_TRUE(screens().isOpen<FRMRP>());
    EXPECT_EQ(seen.mid(0, 4), (QList<QWidget *>{s->RLIST, s->XMD_SEL, s->CMD_R_C, s->TXTREF}));
    for (QWidget *w : std::initializer_list<QWidget *>{s->TXTCARD, s->MF2, s->TXT_MSG, s->txtmob, s->Command2})
        EXPECT_TRUE(seen.contains(w)) << w->objectName().toStdString();
    EXPECT_FALSE(seen.contains(s->Command4));
    EXPECT_EQ(responder.questions.count("DO WANT TO QUIT "), responder.questions.size());
    EXPECT_GE(responder.questions.size(), 1);
    EXPECT_EQ(s->TXT_MSG->toPlainText(), "REPORT READY");   // no tab typed in

    // Shift+Tab from the date box stays on the screen (not the main menu).
    s->TXTRDT->setFocus();
    flushEvents();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(focused(), m_report);

    // QUIT reached by Tab, Yes: the screen closes.
    s->Command5->setFocus();
    flushEvents();
    responder.answer({true});
    key(Qt::Key_Tab);
    EXPECT_FALSE(screens().isOpen<FRMRP>());
}

// The date box's keys: Up to REF NO, Down to the card box, Enter to the
// day's list; F7 empties it and the date typed next is taken. NEXT empties
// REF NO. The list shows its dates whole.
TEST_F(ResultKeys, DateBoxKeys)
{
    settings().D_OTH_FLD_RPT = 1;
    const QString ref = billVisit();
    FRMRP *s = openScreen<FRMRP>();
    const struct {
        int key;
        QWidget *to;
    } moves[] = {{Qt::Key_Up, s->TXTREF}, {Qt::Key_Down, s->TXTCARD}, {Qt::Key_Return, s->MF2}};
    for (const auto &m : moves) {
        s->TXTRDT->setFocus();
        flushEvents();
        key(m.key);
        EXPECT_EQ(focused(), m.to) << m.to->objectName().toStdString();
    }
    // The day's list holds the visit with its date whole.
    EXPECT_EQ(s->MF2->textMatrix(1, 1), ref);
    const QString date = s->MF2->textMatrix(1, 2);
    EXPECT_EQ(date, QDate::currentDate().toString("dd/MM/yyyy"));
    EXPECT_LE(s->MF2->fontMetrics().horizontalAdvance(date) + 6, s->MF2->colWidthTwips(2) / 15);

    s->TXTRDT->setFocus();
    flushEvents();
    key(Qt::Key_F7);
    EXPECT_FALSE(s->TXTRDT->date().isValid());
    EXPECT_EQ(focused(), s->TXTRDT);
    typeText(s->TXTRDT, "13122026");
    EXPECT_EQ(s->TXTRDT->date(), QDate(2026, 12, 13));

    // NEXT: REF NO empty, the name box has the focus.
    s->TXTREF->setText(ref);
    s->Command3->setFocus();
    flushEvents();
    key(Qt::Key_Space);
    EXPECT_EQ(s->TXTREF->text(), "");
    EXPECT_EQ(focused(), s->txtname);
}

// A new installation places the print choice clear of the grids, the header
// and the message area.
TEST_F(ResultKeys, PrintChoiceLeavesTheGridClear)
{
    FRMRP *s = openScreen<FRMRP>();
    const QRect frame = s->Frame1->geometry();
    ASSERT_TRUE(s->Frame1->isVisible());
    for (QWidget *w : s->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w == s->Frame1 || !w->isVisible())
            continue;
        EXPECT_FALSE(frame.intersects(w->geometry())) << w->objectName().toStdString();
    }
    EXPECT_TRUE(QRect(0, 0, 1600, 800).contains(frame));
    // What the operator sees.
    const QString shot = QString::fromLocal8Bit(qgetenv("RESULT_SCREEN_SHOT"));
    if (!shot.isEmpty())
        s->grab().save(shot);
}

} // namespace

// A value out of range left by Tab stays readable on the cell the cursor
// still stands on: marked values and the current cell share their colour.
TEST_F(ResultKeys, MarkedValueLeftByTabIsReadable)
{
    FRMRP *s = loadByKeys(billVisit());
    FlexGrid *g = s->MF3;
    const int hb = resultRow(g, "NHB");
    ASSERT_GT(hb, 0);
    g->setCurrentCell(hb, 3);
    g->setFocus();
    typeText(g, "9");
    key(Qt::Key_Tab);
    ASSERT_EQ(g->textMatrix(hb, 3), "9");
    ASSERT_EQ(g->textMatrix(hb, 13), "1");
    ASSERT_EQ(g->row(), hb);
    ASSERT_EQ(g->cellBackColour(hb, 3), QColor(255, 100, 100));   // still the current cell
    const QImage cell = g->grab(g->cellRect(hb, 3)).toImage();
    int dark = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            dark += qGray(cell.pixel(x, y)) < 100;
    EXPECT_GT(dark, 5) << "the 9 is not seen on its cell";
}

// The patient header shows the loaded visit or nothing: a new opening starts
// empty, and a cancelled bill's refusal empties what an earlier visit left.
TEST_F(ResultKeys, HeaderShowsTheLoadedVisitOrNothing)
{
    const QString first = billVisit();
    const QString second = billByKeys(responder, {.title = "Mrs. ",
                                                  .name = "LAKSHMI DEVI",
                                                  .age = "32",
                                                  .unit = "Yrs./F",
                                                  .mobile = "9876500000",
                                                  .tests = {"HAEMOGLOBIN"}});
    responder.clear();
    FRMRP *s = loadByKeys(first);
    ASSERT_EQ(s->txtname->text(), "RAVI KUMAR");
    closeScreens();

    s = openScreen<FRMRP>();
    for (QLineEdit *box : {s->TXTREF, s->txtmr, s->txtname, s->txtage, s->txtyfm, s->TXTDR, s->TXTBILL})
        EXPECT_EQ(box->text().trimmed(), "") << box->objectName().toStdString();
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "");

    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE SALES SET RPT_REM = 'CANCELLED' WHERE DREF = ?", {second}));
    closeScreens();
    s = loadByKeys(first);
    ASSERT_EQ(s->txtname->text(), "RAVI KUMAR");
    s->TXTREF->setFocus();
    s->TXTREF->selectAll();
    typeText(s->TXTREF, second);
    key(Qt::Key_Down);   // leaves the box: the load runs
    EXPECT_EQ(responder.messages, QStringList{"THIS BILL IS CANCELLED , YOU CAN NOT PRINT REPORT"});
    EXPECT_FALSE(s->visit.loaded());
    for (QLineEdit *box : {s->txtmr, s->txtname, s->txtage, s->txtyfm, s->TXTDR, s->TXTBILL})
        EXPECT_EQ(box->text().trimmed(), "") << box->objectName().toStdString();
    EXPECT_EQ(s->MF3->textMatrix(1, 1), "");
}
