/*
 * Tests three settings dialogs against the Data database and the shared process values in pv().
 * The doctor quick add (FRMDA and quickAddDoctor) stores a trimmed name with its title in DNMK. It
 * hands "title name" to the caller through pv().DR_TEXT, which a caller copies into its box when
 * it regains focus. The signatories screen (FRMDR) loads and updates DOCTOR1 and every DOCTOR2 row
 * as one unit, and its Q exit calls the main-menu hook. The notes window (FRMNT) copies a box into
 * its pv() note line when the box is left, and keeps the lines of the screen it is shown for apart
 * from other fills and reads.
 */
#include "data/process_values.h"
#include "data/read_fault.h"
#include "list_support.h"
#include "settings/doctor_quick_add.h"
#include "settings/list_grid.h"
#include "settings/notes_window.h"
#include "settings/signatories.h"
#include "support/keys.h"

#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sqlite3.h>

namespace {

// A bill-like screen: its doctor box takes the hand-over value when the
// screen gets the focus back.
class BillLikeCaller : public Screen {
public:
    // The caller's TXTINV is filtered, so a focus-in on it can take the hand-over.
    BillLikeCaller()
    {
        TXTINV = new QLineEdit(this);
        TXTINV->setObjectName("TXTINV");
        TXTINV->installEventFilter(this);
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // It copies only when DR_TEXT is non-empty, so an empty hand-over leaves the box as it
        // was.
        if (o == TXTINV && e->type() == QEvent::FocusIn && !pv().DR_TEXT.isEmpty())
            TXTINV->setText(pv().DR_TEXT);
        // The event is passed on so that Screen's own filter still runs.
        return Screen::eventFilter(o, e);
    }
    QLineEdit *TXTINV;
};

using QuickAddTest = AppFolderTest;

// Full keyboard path: type the name with trailing blanks, then Enter to List1. txtsn shows two
// blanks until Down picks "Dr."; Enter moves to txtsn, and Enter there saves and closes.
TEST_F(QuickAddTest, HandsTheNewDoctorToTheCaller)
{
    pv().ADM_USER_NAME = "ADMIN";
    // A password is set here to show that it isn't stored: USER_PASS reads back empty, while
    // USER_NAME takes "ADMIN".
    pv().ADM_USER_PASS = "not stored";
    BillLikeCaller *caller = openScreen<BillLikeCaller>();
    FRMDA *d = openScreen<FRMDA>();
    EXPECT_TRUE(d->TXTD->hasFocus());
    typeText(d->TXTD, "O'BRIEN  ");
    pressEnter(d->TXTD);
    EXPECT_TRUE(d->List1->hasFocus());
    EXPECT_EQ(d->txtsn->text(), "  ");
    pressKey(d->List1, Qt::Key_Down);
    EXPECT_EQ(d->txtsn->text(), "Dr.");
    pressEnter(d->List1);
    EXPECT_TRUE(d->txtsn->hasFocus());
    pressEnter(d->txtsn);
    flushEvents();

    EXPECT_FALSE(screens().isOpen<FRMDA>());
    EXPECT_TRUE(responder.messages.isEmpty());
    const auto rows = readBack::rows(db::File::Data, "SELECT DR_NAME, SN, USER_NAME, USER_PASS, CPER FROM DNMK");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(db::text(rows[0][0]), "O'BRIEN");
    EXPECT_EQ(db::text(rows[0][1]), "Dr.");
    EXPECT_EQ(db::text(rows[0][2]), "ADMIN");
    EXPECT_EQ(db::text(rows[0][3]), "");
    EXPECT_DOUBLE_EQ(db::number(rows[0][4]), 0);
    // The hand-over is the title, a blank, then the name. PICK_DR_NAME holds the name alone.
    EXPECT_EQ(pv().DR_TEXT, "Dr. O'BRIEN");
    EXPECT_EQ(pv().PICK_DR_NAME, "O'BRIEN");

    // The caller is made active and focused, so its focus-in filter copies DR_TEXT into TXTINV.
    caller->activateWindow();
    QApplication::setActiveWindow(caller);
    caller->TXTINV->setFocus();
    flushEvents();
    EXPECT_EQ(caller->TXTINV->text(), "Dr. O'BRIEN");
}

// A title of two blanks is stored as is. The hand-over " ANAND" matches a trimmed empty title plus
// one blank plus the name.
TEST_F(QuickAddTest, TwoBlankTitle)
{
    const QuickAddOutcome out = quickAddDoctor("ANAND", "  ");
    ASSERT_EQ(out.kind, QuickAddOutcome::Added);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT SN FROM DNMK").toString(), "  ");
    EXPECT_EQ(pv().DR_TEXT, " ANAND");
}

TEST_F(QuickAddTest, RefusalsKeepTheDialogOpen)
{
    // One doctor is stored first, so the duplicate case has a row to meet.
    ASSERT_EQ(quickAddDoctor("O'BRIEN", "Dr.").kind, QuickAddOutcome::Added);
    // An insert of the name "BOOM" is made to fail, giving the third case its error text.
    refuseInsertOf("DNMK", "DR_NAME", "BOOM");
    // DR_TEXT is cleared, so the final check sees only what these cases hand over.
    pv().DR_TEXT.clear();
    struct Case {
        const char *name;
        const char *message;   // the start of the one message, or none
    } cases[] = {
        {"o'brien ", "DOCTOR ALREADY EXSIST"},   // case and trailing blanks aside
        {"   ", nullptr},                        // empty: nothing, no message
        {"BOOM", "DOCTOR NOT SAVED\nrefused"},
    };
    for (const Case &c : cases) {
        responder.clear();
        FRMDA *d = openScreen<FRMDA>();
        d->TXTD->setText(c.name);
        d->txtsn->setText("Dr.");
        pressEnter(d->txtsn);
        flushEvents();
        if (c.message) {
            ASSERT_EQ(responder.messages.size(), 1) << c.name;
            EXPECT_TRUE(responder.messages[0].startsWith(c.message)) << c.name;
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << c.name;
        }
        // In all three cases the dialog stays open with the name box untouched, and DNMK keeps its
        // one row.
        EXPECT_TRUE(screens().isOpen<FRMDA>()) << c.name;
        EXPECT_EQ(d->TXTD->text(), c.name);
    }
    EXPECT_EQ(countRows("DNMK"), 1);
    EXPECT_EQ(pv().DR_TEXT, " ");   // the empty name's hand-over
}

// Another counter adds the same doctor while the quick add waits for its
// save: the name is looked up inside the write, so it is found there and not
// added a second time.
TEST_F(QuickAddTest, ADoctorAddedElsewhereDuringTheWaitIsNotAddedTwice)
{
    ASSERT_TRUE(db::conn(db::File::Data).isOpen());
    // A second, raw SQLite connection takes the write lock with BEGIN IMMEDIATE, so the quick
    // add's write must wait.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(db::dataPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    db::setBusyWait(5000);   // a wait that is shown
    bool added = false;
    // On the first step of the shown wait, the other connection inserts the same doctor and
    // commits, releasing the lock while the quick add is still waiting.
    db::setWaitShown([&](const QString &) -> db::WaitStep {
        return [&](qint64, qint64) {
            if (!added) {
                added = sqlite3_exec(other,
                                     "INSERT INTO DNMK (DR_NAME, SN, CPER) VALUES ('R. MEHTA', 'Dr.', 0); COMMIT",
                                     nullptr, nullptr, nullptr)
                        == SQLITE_OK;
                EXPECT_TRUE(added) << sqlite3_errmsg(other);
            }
            return true;
        };
    });
    const QuickAddOutcome out = quickAddDoctor("R. MEHTA", "Dr.");
    // The hook, connection and busy wait are undone right after the call, before any check, so
    // they don't outlast the test.
    db::setWaitShown({});
    sqlite3_close(other);
    db::setBusyWait(db::BUSY_WAIT_MS);
    EXPECT_TRUE(added) << "the quick add did not wait";
    // The quick add reports Exists, and DNMK holds exactly one R. MEHTA.
    EXPECT_EQ(out.kind, QuickAddOutcome::Exists) << "not found as added during the wait";
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DNMK WHERE DR_NAME = 'R. MEHTA'").toInt(), 1)
        << "the doctor stored twice";
}

// F10 closes the dialog without writing a DNMK row, even with a name typed.
TEST_F(QuickAddTest, F10ClosesWithoutWriting)
{
    FRMDA *d = openScreen<FRMDA>();
    d->TXTD->setText("ANAND");
    pressF(d->TXTD, 10);
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDA>());
    EXPECT_EQ(countRows("DNMK"), 0);
}

// ---------------------------------------------------------------- signatories

using SignatoriesTest = ListScreenTest;

// DOCTOR1's fields load into the boxes, with NULL shown empty. A Command1 click saves without
// closing or messages: FIELD1 keeps its trailing blank, and DES11 goes into FIELD2 of every
// DOCTOR2 row.
TEST_F(SignatoriesTest, LoadEditUpdate)
{
    ASSERT_TRUE(db::exec(db::File::Data, "UPDATE DOCTOR1 SET FIELD1 = 'DR. A', FIELD2 = 'MD', FIELD3 = NULL"));
    // A second DOCTOR2 row shows that the update reaches every row, giving a count of 2.
    ASSERT_TRUE(db::exec(db::File::Data, "INSERT INTO DOCTOR2 VALUES ('X', 'Y', 'Z', 'W')"));   // two rows
    FRMDR *s = openScreen<FRMDR>();
    EXPECT_EQ(s->TXTDR1->text(), "DR. A");
    EXPECT_EQ(s->DES1->text(), "MD");
    EXPECT_EQ(s->DES2->text(), "");
    EXPECT_TRUE(s->TXTDR1->hasFocus());
    // Enter and Down walk the boxes, Up walks back.
    pressEnter(s->TXTDR1);
    EXPECT_TRUE(s->DES1->hasFocus());
    pressKey(s->DES1, Qt::Key_Up);
    EXPECT_TRUE(s->TXTDR1->hasFocus());
    s->DES33->setFocus();
    // Down from the last box, DES33, moves the focus to Command1.
    pressKey(s->DES33, Qt::Key_Down);
    EXPECT_TRUE(s->Command1->hasFocus());

    s->TXTDR1->setText("DR. D'SOUZA ");
    s->DES11->setText("PATHOLOGIST");
    s->Command1->click();
    EXPECT_TRUE(responder.messages.isEmpty());
    EXPECT_TRUE(screens().isOpen<FRMDR>());
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT FIELD1 FROM DOCTOR1").toString(), "DR. D'SOUZA ");
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(*) FROM DOCTOR2 WHERE FIELD2 = 'PATHOLOGIST'").toInt(), 2);
}

TEST_F(SignatoriesTest, QuitShowsTheMainMenuAndWritesNothing)
{
    int mainMenu = 0;
    // The main-menu exit is replaced by a counter, so the test can see that it is called exactly
    // once.
    listScreenExits().showMainMenu = [&] { ++mainMenu; };
    FRMDR *s = openScreen<FRMDR>();
    s->TXTDR1->setText("CHANGED");
    s->Command1->setFocus();
    typeText(s->Command1, "Q");
    flushEvents();
    EXPECT_FALSE(screens().isOpen<FRMDR>());
    EXPECT_EQ(mainMenu, 1);
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT FIELD1 FROM DOCTOR1").toString(), "");
}

TEST_F(SignatoriesTest, FailedUpdateIsReportedAndChangesNothing)
{
    // The trigger aborts any DOCTOR2 update. The report starts "SIGNATORIES NOT SAVED", and
    // DOCTOR1's FIELD1 also stays empty, so both tables are written as one unit.
    ASSERT_TRUE(db::exec(db::File::Data,
                         "CREATE TRIGGER refuse_d2 BEFORE UPDATE ON DOCTOR2 BEGIN SELECT RAISE(ABORT, 'no'); END"));
    FRMDR *s = openScreen<FRMDR>();
    s->TXTDR1->setText("NEW");
    EXPECT_FALSE(s->update());
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].startsWith("SIGNATORIES NOT SAVED"));
    EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT FIELD1 FROM DOCTOR1").toString(), "");
}

// ---------------------------------------------------------------- notes

using NotesTest = AppFolderTest;

// Reached without being shown, FRMNT already holds the NOTE_LINE values. Text set directly into a
// box reaches pv() only when that box is left by Enter.
TEST_F(NotesTest, BoxesCopyIntoTheirLinesOnLeaving)
{
    pv().NOTE_LINE4 = "old";
    FRMNT *w = screens().get<FRMNT>();   // reached, not shown
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->boxText(4), "old");
    EXPECT_EQ(w->boxText(1), "");
    w->setBoxText(4, "new");
    EXPECT_EQ(pv().NOTE_LINE4, "old");

    screens().present(w);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->box(3)->setFocus();
    typeText(w->box(3), " it's ");
    // Enter moves the focus to box 4 and copies box 3 with its surrounding blanks kept.
    pressEnter(w->box(3));
    EXPECT_TRUE(w->box(4)->hasFocus());
    EXPECT_EQ(pv().NOTE_LINE3, " it's ");
    pressEnter(w->box(4));
    EXPECT_EQ(pv().NOTE_LINE4, "new");
}

// Enter in box 10 copies it, closes the window and emits lastLineEntered once.
TEST_F(NotesTest, EnterInTheLastBoxClosesAndReports)
{
    FRMNT *w = FRMNT::showFor("EDITOR-A");
    w->activateWindow();
    QApplication::setActiveWindow(w);
    int reported = 0;
    QObject::connect(w, &FRMNT::lastLineEntered, [&] { ++reported; });
    w->box(10)->setFocus();
    typeText(w->box(10), "last");
    pressEnter(w->box(10));
    flushEvents();
    EXPECT_EQ(pv().NOTE_LINE10, "last");
    EXPECT_FALSE(screens().isOpen<FRMNT>());
    EXPECT_EQ(reported, 1);
    // Reached again, the boxes are the note lines.
    EXPECT_EQ(screens().get<FRMNT>()->boxText(10), "last");
}

// Closing copies only the focused box. Box 5, set without focus, isn't copied and shows its empty
// note line when the window is reached again.
TEST_F(NotesTest, ClosingKeepsTheFocusedBox)
{
    FRMNT *w = FRMNT::showFor("EDITOR-B");
    w->activateWindow();
    QApplication::setActiveWindow(w);
    w->box(2)->setFocus();
    w->box(5)->setText("never copied");
    typeText(w->box(2), "typed");
    w->closeScreen();
    flushEvents();
    EXPECT_EQ(pv().NOTE_LINE2, "typed");
    EXPECT_EQ(pv().NOTE_LINE5, "");
    EXPECT_EQ(screens().get<FRMNT>()->boxText(5), "");
}

// A fill for another owner while the window is shown for EDITOR-C leaves the boxes alone, though
// readFor returns that owner's lines. Once the window is hidden, the fill reaches the boxes.
TEST_F(NotesTest, AVisitLoadDoesNotOverwriteNotesShownForAnotherScreen)
{
    NoteLines editor{"editor 1"};
    NoteLines visit{"visit 1", "visit 2"};
    FRMNT::fillFor("EDITOR-C", editor);
    FRMNT *w = FRMNT::showFor("EDITOR-C");
    ASSERT_TRUE(w->isVisible());
    FRMNT::fillFor("RESULT-C", visit);   // the result screen loads a visit
    EXPECT_EQ(w->boxText(1), "editor 1");
    EXPECT_EQ(FRMNT::readFor("RESULT-C"), visit);
    EXPECT_EQ(FRMNT::readFor("EDITOR-C")[0], "editor 1");
    // Hidden again (closed), the result screen fills and reads the boxes.
    w->closeScreen();
    flushEvents();
    FRMNT::fillFor("RESULT-C", visit);
    EXPECT_FALSE(screens().get<FRMNT>()->isVisible());
    EXPECT_EQ(screens().get<FRMNT>()->boxText(2), "visit 2");
    EXPECT_EQ(FRMNT::readFor("RESULT-C"), visit);
}

} // namespace
