// Screens left by keys: Esc leaves the bulk message screen, the collection
// centre master and the signatories from their boxes, asking first (No by
// default) only while a box holds typing not stored; the configuration's quit
// question, which drops what was not updated, has No as its default.
#include "app/bulk_sms.h"
#include "app_shell/shell_fixture.h"
#include "settings/config_screen.h"
#include "settings/signatories.h"
#include "stock/collection_centre_master.h"

#include <QListView>
#include <QPointer>

namespace {

const QString QUIT_QUESTION = QStringLiteral("DO WANT TO QUIT ");

class LeaveByEsc : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        pv().CUR_USER_NAME = QStringLiteral("ADMIN");
        pv().CUR_USER_TYPE = QStringLiteral("SADM");
    }

public:
    // Esc pressed in `box` of screen T, with or without typing first.
    template <class T> QPointer<T> escFrom(const char *box, const QString &typed)
    {
        QPointer<T> s = openScreen<T>();
        auto *w = s->template findChild<QWidget *>(QString::fromLatin1(box));
        EXPECT_NE(w, nullptr) << box;
        if (!w)
            return s;
        w->setFocus();
        flushEvents();
        if (!typed.isEmpty())
            typeText(w, typed);
        pressEsc(w);
        flushEvents();
        return s;
    }
};

struct EscCase {
    const char *screen;
    const char *box;
    std::function<QPointer<Screen>(LeaveByEsc *, const char *, const QString &)> run;
};

TEST_F(LeaveByEsc, EscWithNothingTypedLeavesAtOnce)
{
    const EscCase cases[] = {
        {"SEND SMS", "TXT_MSG", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<FRMSMS>(b, x)); }},
        {"SEND SMS", "List1", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<FRMSMS>(b, x)); }},
        {"COLLECTION CENTER MASTER", "TXTNAME", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<frmuna>(b, x)); }},
        {"COLLECTION CENTER MASTER", "Command1", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<frmuna>(b, x)); }},
        {"PATHOLOGIST DETAILS", "DES22", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<FRMDR>(b, x)); }},
    };
    for (const EscCase &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.box);
        responder.clear();
        QPointer<Screen> s = c.run(this, c.box, QString());
        EXPECT_TRUE(s.isNull() || !s->isVisible());
        EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join("|").toStdString();
    }
}

TEST_F(LeaveByEsc, EscAfterTypingAsksAndNoOrEnterKeepsTheTyping)
{
    const EscCase cases[] = {
        {"SEND SMS", "TXT_MSG", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<FRMSMS>(b, x)); }},
        {"COLLECTION CENTER MASTER", "TXTNAME", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<frmuna>(b, x)); }},
        {"PATHOLOGIST DETAILS", "TXTDR1", [](LeaveByEsc *t, const char *b, const QString &x) { return QPointer<Screen>(t->escFrom<FRMDR>(b, x)); }},
    };
    for (const EscCase &c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.box);
        responder.clear();
        responder.answerDefault();   // a bare Enter
        QPointer<Screen> s = c.run(this, c.box, QStringLiteral("qwerty"));
        ASSERT_FALSE(s.isNull());
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(responder.defaultNoQuestions, QStringList{QUIT_QUESTION});
        auto *box = s->findChild<QLineEdit *>(QString::fromLatin1(c.box));
        EXPECT_TRUE(box->text().endsWith(QStringLiteral("qwerty"))) << box->text().toStdString();
        responder.answer({true});
        pressEsc(box);
        flushEvents();
        EXPECT_TRUE(s.isNull() || !s->isVisible());
        closeAll();
        flushEvents();
    }
}

// In the signatories' boxes Q is typed, not taken for QUIT.
TEST_F(LeaveByEsc, SignatoriesTakeQAsALetterInTheirBoxes)
{
    FRMDR *s = openScreen<FRMDR>();
    auto *box = s->findChild<QLineEdit *>(QStringLiteral("DES1"));
    box->setFocus();
    box->clear();
    typeText(box, QStringLiteral("q"));
    flushEvents();
    EXPECT_EQ(box->text(), QStringLiteral("q"));
    EXPECT_TRUE(s->isVisible());
}

// After UPDATE nothing is left unstored: Esc leaves without a question and
// the next opening shows what was stored.
TEST_F(LeaveByEsc, SignatoriesLeaveWithoutAQuestionOnceUpdated)
{
    QPointer<FRMDR> s = openScreen<FRMDR>();
    auto *box = s->findChild<QLineEdit *>(QStringLiteral("TXTDR1"));
    box->setFocus();
    box->clear();
    typeText(box, QStringLiteral("DR. MEERA"));
    s->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    flushEvents();
    box->setFocus();
    pressEsc(box);
    flushEvents();
    EXPECT_TRUE(responder.questions.isEmpty()) << responder.questions.join("|").toStdString();
    EXPECT_TRUE(s.isNull() || !s->isVisible());
    FRMDR *again = openScreen<FRMDR>();
    EXPECT_EQ(again->findChild<QLineEdit *>(QStringLiteral("TXTDR1"))->text(), QStringLiteral("DR. MEERA"));
}

// The configuration's quit question: a bare Enter keeps the screen and what
// was typed; Yes leaves it.
TEST_F(LeaveByEsc, ConfigurationQuitQuestionDefaultsToNo)
{
    QPointer<FRM_CONFO> s = openScreen<FRM_CONFO>();
    auto *box = s->findChild<QLineEdit *>(QStringLiteral("TXT_TP_M"));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    typeText(box, QStringLiteral("777"));
    responder.answerDefault();
    pressEsc(box);
    flushEvents();
    EXPECT_EQ(responder.defaultNoQuestions, QStringList{QUIT_QUESTION});
    ASSERT_FALSE(s.isNull());
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("777"));
    responder.answer({true});
    pressEsc(box);
    flushEvents();
    EXPECT_TRUE(s.isNull() || !s->isVisible());
}

} // namespace
