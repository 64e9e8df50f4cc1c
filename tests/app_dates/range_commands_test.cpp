// Every screen that works over a range of dates: a date refused as its box
// is left by a click on a button stops that button (no listing, print,
// preview, workbook or purge over the range shown before), and a From later
// than To is refused aloud by every button.
#include "billing_save/billing_fixture.h"

#include "common/quick_date.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "sales/sale_register.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_screen.h"
#include "support/keys.h"
#include "support/workbook_capture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

const QString NOT_CORRECT = QStringLiteral("DATE IS NOT CORRECT");

struct RangeScreen {
    const char *name;
    std::function<QWidget *()> open;
    const char *fromBox;
    const char *toBox;
    std::vector<const char *> buttons;
    QString reversed;   // what a From later than To is told
};

class RangeCommands : public BillPdfTest {
protected:
    void SetUp() override
    {
        BillPdfTest::SetUp();
        ASSERT_TRUE(m_books.isValid());
        captureWorkbooks(m_books.path(), &opened);
        // Every button of the sale register shown.
        Settings &s = settings();
        s.D_IT_BL = s.D_SLREG_DR = s.D_SLREG_OD_SU = s.D_SLREG_OD_D = s.D_SLREG_OD_IT = s.D_PP_SHOW = 1;
        for (int day : {1, 15, 30})
            saveDatedBill(day, QDate(2026, 11, day), QStringLiteral("NOVEMBER %1").arg(day));
    }
    void TearDown() override
    {
        closeScreens();
        releaseWorkbooks();
        BillPdfTest::TearDown();
    }

    static std::vector<RangeScreen> screensWithRanges()
    {
        return {
            {"dues list", [] { return static_cast<QWidget *>(openScreen<FRMDULIST>()); }, "TXTDT1", "txtdt2",
             {"Command3", "Command1"}, NOT_CORRECT},
            {"sale register", [] { return static_cast<QWidget *>(openScreen<FRMSLR>()); }, "TXTDT1", "TXTDT2",
             {"Command5", "Command6", "Command8", "Command9", "CMD_BL_IT", "Command1", "Command3", "Command11"},
             NOT_CORRECT},
            {"stock register", [] { return static_cast<QWidget *>(openScreen<FRMSTOCK>()); }, "TXTDT1", "TXTDT2",
             {"Command1"}, NOT_CORRECT},
            {"record purge", [] { return static_cast<QWidget *>(openScreen<FRMDELREC>()); }, "TXTDT1", "TXTDT2",
             {"Command1"}, NOT_CORRECT},
            {"data clear",
             [] {
                 auto *s = openScreen<FRMCLEAN>();
                 s->Check2->click();   // the bills, between the two dates
                 s->Option2->click();
                 return static_cast<QWidget *>(s);
             },
             "TXTDT1", "TXTDT2", {"Command2"}, QStringLiteral("FROM DATE IS AFTER TO DATE")},
        };
    }

    // The range the boxes held before, November's, and the list of it where
    // the screen shows one.
    void setRange(QWidget *s, const RangeScreen &r, const QString &from, const QString &to)
    {
        child<QLineEdit>(s, r.fromBox)->setText(from);
        child<QLineEdit>(s, r.toBox)->setText(to);
    }

    // The press on a button takes the focus, then the click acts.
    static void clickButton(QPushButton *b)
    {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        b->setFocus(Qt::MouseFocusReason);
        b->click();
        flushEvents();
    }

    int bills() { return count("SELECT COUNT(*) FROM DSALE"); }

    // Nothing ran: only `said` was told, no question, no print or preview,
    // no workbook, every bill still there.
    void expectNothingRan(const std::string &what, const QString &said)
    {
        EXPECT_EQ(responder.messages, QStringList{said}) << what;
        EXPECT_TRUE(responder.questions.isEmpty()) << what << ": " << responder.questions.join('|').toStdString();
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty()) << what << ": " << rpt::printedPdfFiles().join('|').toStdString();
        EXPECT_TRUE(opened.isEmpty()) << what << ": " << opened.join('|').toStdString();
        EXPECT_EQ(bills(), 3) << what;
    }

    void startAfresh()
    {
        responder.clear();
        opened.clear();
        rpt::setPrintToPdfFolder(m_pdf.path());   // the files printed start afresh
    }

    QTemporaryDir m_books;
    QStringList opened;
};

} // namespace

// "31022026" typed into a date box and a button clicked at once: the date is
// refused once, the box shows the date it held and the button does nothing.
TEST_F(RangeCommands, ARefusedDateStopsTheButtonClicked)
{
    for (const RangeScreen &r : screensWithRanges()) {
        for (const char *button : r.buttons) {
            for (const char *boxName : {r.fromBox, r.toBox}) {
                QWidget *s = r.open();
                setRange(s, r, "01/11/2026", "30/11/2026");
                if (auto *dues = qobject_cast<FRMDULIST *>(s))
                    ASSERT_TRUE(dues->SLRCAL());   // the earlier listing, on the grid
                auto *box = child<QLineEdit>(s, boxName);
                const QString before = box->text();
                startAfresh();
                const std::string what = std::string(r.name) + " " + boxName + ", then " + button;
                box->setFocus();
                typeIntoFocus("31022026");
                clickButton(child<QPushButton>(s, button));
                expectNothingRan(what, NOT_CORRECT);
                if (!qobject_cast<MaskedDateBox *>(box))
                    EXPECT_EQ(box->text(), before) << what;
                closeScreens();
            }
        }
    }
}

// A slow click: the press takes the focus and the refusal is told before the
// button is let go (or at the release, where the box is typed into). Nothing runs, and the focus is back in the refused box:
// the next keys make a new date there, and Enter does not press the button.
TEST_F(RangeCommands, ARefusalToldOnThePressGivesTheFocusBackToTheBox)
{
    for (const RangeScreen &r : screensWithRanges()) {
        const char *button = r.buttons.front();
        QWidget *s = r.open();
        setRange(s, r, "01/11/2026", "30/11/2026");
        auto *from = child<QLineEdit>(s, r.fromBox);
        startAfresh();
        const std::string what = std::string(r.name) + ", then " + button;
        from->setFocus();
        typeIntoFocus("31022026");
        child<QPushButton>(s, button)->setFocus(Qt::MouseFocusReason);   // the press
        flushEvents();                                                     // before the release
        if (responder.messages.isEmpty())   // a box with no typed box: refused at the release
            clickButton(child<QPushButton>(s, button));
        EXPECT_EQ(focused(), from) << what;
        typeIntoFocus("02112026");
        enterOnFocus();
        flushEvents();
        EXPECT_EQ(from->text(), "02/11/2026") << what;
        EXPECT_TRUE(rpt::printedPdfFiles().isEmpty()) << what;
        EXPECT_TRUE(opened.isEmpty()) << what;
        EXPECT_EQ(responder.messages.value(0), NOT_CORRECT) << what;
        closeScreens();
    }
}

// The same clicks over the range typed do run: each button writes, prints,
// asks or says something of its own.
TEST_F(RangeCommands, TheSameButtonsRunOverARangeTyped)
{
    for (const RangeScreen &r : screensWithRanges()) {
        for (const char *button : r.buttons) {
            QWidget *s = r.open();
            setRange(s, r, "01/11/2026", "30/11/2026");
            startAfresh();
            clickButton(child<QPushButton>(s, button));
            const bool ran = !rpt::printedPdfFiles().isEmpty() || !opened.isEmpty() || !responder.questions.isEmpty()
                             || (!responder.messages.isEmpty() && !responder.messages.contains(NOT_CORRECT));
            EXPECT_TRUE(ran) << r.name << " " << button << ": " << responder.messages.join('|').toStdString();
            closeScreens();
        }
    }
}

// A date refused as its box is left by a click elsewhere is told once; a
// button clicked afterwards runs over the range the boxes show.
TEST_F(RangeCommands, ARefusalToldOnceStopsNoLaterButton)
{
    auto *s = openScreen<FRMDULIST>();
    auto *from = child<QLineEdit>(s, "TXTDT1");
    auto *to = child<QLineEdit>(s, "txtdt2");
    from->setText("01/11/2026");
    to->setText("30/11/2026");
    startAfresh();
    from->setFocus();
    typeIntoFocus("31022026");
    to->setFocus(Qt::MouseFocusReason);   // a click in TO
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{NOT_CORRECT});
    EXPECT_EQ(from->text(), "01/11/2026");
    responder.clear();
    clickButton(child<QPushButton>(s, "Command3"));
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(rpt::printedPdfFiles().size(), 1);
}

// From later than To: every button refuses aloud and does nothing; the
// lists refuse at Enter in To too.
TEST_F(RangeCommands, AReversedRangeIsRefusedAloud)
{
    for (const RangeScreen &r : screensWithRanges()) {
        for (const char *button : r.buttons) {
            QWidget *s = r.open();
            setRange(s, r, "30/11/2026", "01/11/2026");
            startAfresh();
            clickButton(child<QPushButton>(s, button));
            expectNothingRan(std::string(r.name) + " " + button, r.reversed);
            closeScreens();
        }
    }

    auto *dues = openScreen<FRMDULIST>();
    auto *from = child<QLineEdit>(dues, "TXTDT1");
    auto *to = child<QLineEdit>(dues, "txtdt2");
    from->setText("30/11/2026");
    to->setText("01/11/2026");
    startAfresh();
    to->setFocus();
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList{NOT_CORRECT});
    EXPECT_EQ(focused(), to);
    closeScreens();

    auto *slr = openScreen<FRMSLR>();
    slr->TXTDT1->setText("30/11/2026");
    slr->TXTDT2->setText("01/11/2026");
    startAfresh();
    slr->TXTDT2->setFocus();
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList{NOT_CORRECT});
}

// The range a button reads is the boxes' own: both dates, From not later than To.
TEST(DateRangeOfBoxes, ReadAsTheBoxesHoldThem)
{
    struct Case {
        const char *from, *to;
        QDate wantFrom, wantTo;   // invalid: refused
    };
    const QDate none;
    const Case cases[] = {
        {"01/11/2026", "30/11/2026", QDate(2026, 11, 1), QDate(2026, 11, 30)},
        {"01/11/2026", "01/11/2026", QDate(2026, 11, 1), QDate(2026, 11, 1)},
        {"30/11/2026", "01/11/2026", none, none},
        {"01/12/2026", "30/11/2026", none, none},
        {"31/02/2026", "30/11/2026", none, none},
        {"01/11/2026", "  /  /    ", none, none},
    };
    for (const Case &c : cases) {
        const auto r = readFromTo(c.from, c.to);
        ASSERT_EQ(r.has_value(), c.wantFrom.isValid()) << c.from << " " << c.to;
        if (r) {
            EXPECT_EQ(r->from, c.wantFrom) << c.from;
            EXPECT_EQ(r->to, c.wantTo) << c.to;
        }
    }
}
