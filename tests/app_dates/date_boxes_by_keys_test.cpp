// Every date box of every screen by keys: digits typed at once after the box
// gets the focus (its date shown, the cursor after it), after a click in its
// middle, and after Ctrl+A. The box then holds the typed date, or none: a
// typed-date box refuses it aloud, a masked box reads as no date (refused
// where the screen uses it). The screens that list, purge or save over a
// range use the range typed, or refuse it with nothing done.
#include "billing_save/billing_fixture.h"

#include "billing/bill_cancel.h"
#include "billing/bill_delete.h"
#include "billing/bill_edit.h"
#include "billing/bill_modify.h"
#include "billing/bill_screen.h"
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "dues/dues_collection.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "results/result_entry.h"
#include "sales/sale_register.h"
#include "stock/data_clear_screen.h"
#include "stock/purchase_screen.h"
#include "stock/purchase_store.h"
#include "stock/stock_register_screen.h"
#include "textreports/blood_report_screen.h"
#include "textreports/descriptive_screen.h"
#include "textreports/hist_screen.h"
#include "support/keys.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

const QDate NONE;

struct Typed {
    const char *keys;
    QDate date;   // NONE: no date
};

// Two-digit years: 00-29 in this century, 30-99 in the last.
const Typed TYPED[] = {
    {"01112026", QDate(2026, 11, 1)}, {"011129", QDate(2029, 11, 1)}, {"011130", QDate(1930, 11, 1)},
    {"31122026", QDate(2026, 12, 31)}, {"01110026", NONE},            {"31022026", NONE},
    {"0111202", NONE},                 {"01112", NONE},
};

enum class Way { AtOnce, ClickInMiddle, CtrlA };
const char *wayName(Way w)
{
    switch (w) {
    case Way::AtOnce: return "at once";
    case Way::ClickInMiddle: return "after a click in the middle";
    case Way::CtrlA: return "after Ctrl+A";
    }
    return "";
}

void pressCtrlA(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QCoreApplication::sendEvent(w, &release);
    flushEvents();
}

} // namespace

QT_BEGIN_NAMESPACE
inline void PrintTo(const QDate &d, std::ostream *os) { *os << d.toString("dd/MM/yyyy").toStdString(); }
QT_END_NAMESPACE

namespace {

// A date box as the screen reads it.
QDate readBox(QLineEdit *box)
{
    if (auto *masked = qobject_cast<MaskedDateBox *>(box))
        return masked->date();
    return dateFromBox(box->text());
}

class DateBoxesByKeys : public BillingTest {
protected:
    void TearDown() override
    {
        closeScreens();
        BillingTest::TearDown();
    }

    // The box holds `before` with the cursor after it, then takes the keys the
    // way asked; a typed-date box that opened is ended by Enter.
    void typeInto(QLineEdit *box, Way way, const QString &keys, const QDate &before)
    {
        box->setText(before.toString("dd/MM/yyyy"));   // the cursor after the date
        box->setFocus();
        flushEvents();
        if (way == Way::ClickInMiddle) {
            box->setFocus(Qt::MouseFocusReason);
            clickAt(box, QPointF(box->width() / 2.0, box->height() / 2.0));
        } else if (way == Way::CtrlA) {
            box->setCursorPosition(4);
            pressCtrlA(box);
        }
        responder.clear();
        typeIntoFocus(keys);
        if (qobject_cast<QuickDateBox *>(focused()))
            enterOnFocus();
    }

    void everyWay(const char *screen, QLineEdit *box)
    {
        ASSERT_TRUE(box) << screen;
        ASSERT_TRUE(box->isVisible()) << screen << " " << box->objectName().toStdString();
        const QDate before(2026, 12, 13);
        for (Way way : {Way::AtOnce, Way::ClickInMiddle, Way::CtrlA}) {
            for (const Typed &t : TYPED) {
                const std::string what = std::string(screen) + " " + box->objectName().toStdString() + " "
                                         + wayName(way) + ": " + t.keys;
                typeInto(box, way, QString::fromLatin1(t.keys), before);
                auto *typing = qobject_cast<QuickDateBox *>(focused());
                if (t.date.isValid()) {
                    EXPECT_EQ(readBox(box), t.date) << what << " shows " << box->text().toStdString();
                    EXPECT_TRUE(responder.messages.isEmpty()) << what << ": " << responder.messages.join('|').toStdString();
                    EXPECT_EQ(typing, nullptr) << what;
                } else if (typing) {
                    // The typed-date box refuses aloud; the date box keeps its date.
                    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"}) << what;
                    EXPECT_EQ(readBox(box), before) << what;
                    typing->setText(before.toString("dd/MM/yyyy"));
                    enterOnFocus();
                } else {
                    // A masked box holds no date: never another one.
                    EXPECT_FALSE(readBox(box).isValid()) << what << " read " << box->text().toStdString();
                    EXPECT_TRUE(responder.messages.isEmpty()) << what;
                }
                responder.clear();
            }
        }
    }
};

} // namespace

TEST_F(DateBoxesByKeys, EveryDateBoxOfEveryScreen)
{
    settings().D_MED_DT = 1;   // the bill screens show the medical date
    settings().D_LIC_MOD = 1;  // and take it
    struct Screen {
        const char *name;
        std::function<QList<QLineEdit *>()> open;
    };
    const Screen screens[] = {
        {"sale register", [this] { auto *s = openScreen<FRMSLR>(); return QList<QLineEdit *>{s->TXTDT1, s->TXTDT2}; }},
        {"dues list",
         [this] {
             auto *s = openScreen<FRMDULIST>();
             // A date taken in TO lists the range: FROM stands before every date typed there.
             child<QLineEdit>(s, "TXTDT1")->setText("01/01/1930");
             return QList<QLineEdit *>{child<QLineEdit>(s, "txtdt2"), child<QLineEdit>(s, "TXTDT1")};
         }},
        {"record purge", [this] { auto *s = openScreen<FRMDELREC>(); return QList<QLineEdit *>{s->TXTDT1, s->TXTDT2}; }},
        {"new bill", [this] { auto *s = openScreen<FRMBILL>(); return QList<QLineEdit *>{s->TXTRDT, s->TXTMDT}; }},
        {"bill edit", [this] { auto *s = openScreen<FRMBILLed>(); return QList<QLineEdit *>{s->TXTRDT, s->TXTMDT}; }},
        {"bill modify", [this] { auto *s = openScreen<FRMBILLE>(); return QList<QLineEdit *>{s->TXTRDT}; }},
        {"bill cancel", [this] { auto *s = openScreen<rm>(); return QList<QLineEdit *>{s->TXTRDT}; }},
        {"bill delete", [this] { auto *s = openScreen<FRMBILLD>(); return QList<QLineEdit *>{s->TXTRDT}; }},
        {"result, date and collection date",
         [this] { auto *s = openScreen<FRMRP>(); return QList<QLineEdit *>{s->TXTRDT, s->txtcdt}; }},
        {"descriptive report", [this] { auto *s = openScreen<FRMGN>(); return QList<QLineEdit *>{s->TXTRDT}; }},
        {"histopathology",
         [this] {
             pv().CUR_TEST_NAME = "HISTOPATH";
             auto *s = openScreen<FRMHIST>();
             return QList<QLineEdit *>{s->TXTRDT};
         }},
        {"blood report",
         [this] {
             auto *s = openScreen<FRMRPBR>();
             return QList<QLineEdit *>{s->TXTRDT};
         }},
        {"dues collection", [this] { auto *s = openScreen<FRMDUECOL>(); return QList<QLineEdit *>{s->TXTRECDT}; }},
        {"stock register", [this] { auto *s = openScreen<FRMSTOCK>(); return QList<QLineEdit *>{s->TXTDT1, s->TXTDT2}; }},
        {"purchase", [this] { auto *s = openScreen<FRMPUR>(); return QList<QLineEdit *>{s->txtdt}; }},
        {"data clear",
         [this] {
             auto *s = openScreen<FRMCLEAN>();
             s->Check2->click();
             s->Option2->click();
             return QList<QLineEdit *>{s->TXTDT1, s->TXTDT2};
         }},
    };
    for (const Screen &s : screens) {
        for (QLineEdit *box : s.open())
            everyWay(s.name, box);
        closeScreens();
    }
}

// SALE REGISTER opens with the focus in FROM after today's date: the digits
// typed at once are the range listed; a click in the middle and a new date
// gives that date; a date that is none is refused with nothing listed.
TEST_F(DateBoxesByKeys, SaleRegisterListsTheRangeTyped)
{
    saveDatedBill(1, QDate(2026, 10, 31), "OCTOBER");
    saveDatedBill(2, QDate(2026, 11, 1), "FIRST");
    saveDatedBill(3, QDate(2026, 11, 30), "LAST");
    saveDatedBill(4, QDate(2026, 12, 1), "DECEMBER");
    FRMSLR *s = openScreen<FRMSLR>();
    ASSERT_EQ(focused(), s->TXTDT1);
    typeIntoFocus("01112026");
    enterOnFocus();
    EXPECT_EQ(focused(), s->TXTDT2);
    typeIntoFocus("30112026");
    enterOnFocus();
    EXPECT_EQ(s->TXTDT1->text(), "01/11/2026");
    EXPECT_EQ(s->TXTDT2->text(), "30/11/2026");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    QStringList names;
    for (int r = 3; r < s->MF3->rows() && !s->MF3->textMatrix(r, 3).isEmpty(); ++r)
        names << s->MF3->textMatrix(r, 3);
    names.removeDuplicates();
    EXPECT_EQ(names, QStringList({"FIRST", "LAST"}));

    // A click in the middle of FROM, then a whole date.
    s->TXTDT1->setFocus(Qt::MouseFocusReason);
    clickAt(s->TXTDT1, QPointF(s->TXTDT1->width() / 2.0, s->TXTDT1->height() / 2.0));
    typeIntoFocus("01122026");
    EXPECT_EQ(s->TXTDT1->text(), "01/12/2026");

    // No date: refused aloud, the grid lists nothing.
    s->TXTDT1->setFocus();
    typeIntoFocus("01110026");
    enterOnFocus();
    responder.clear();
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_TRUE(s->MF3->textMatrix(3, 3).isEmpty()) << s->MF3->textMatrix(3, 3).toStdString();
}

// DUES LIST: a date typed into FROM and Enter goes on to TO at once; a date
// typed into TO and Enter lists the range; a date that is none is refused
// and the list stays.
TEST_F(DateBoxesByKeys, DuesListMovesOnAndListsAtTheFirstEnter)
{
    saveDatedBill(1, QDate(2026, 10, 31), "OCTOBER");
    saveDatedBill(2, QDate(2026, 11, 1), "FIRST");
    saveDatedBill(3, QDate(2026, 12, 1), "DECEMBER");
    auto *s = openScreen<FRMDULIST>();
    auto *from = child<QLineEdit>(s, "TXTDT1");
    auto *to = child<QLineEdit>(s, "txtdt2");
    auto *grid = child<FlexGrid>(s, "MF3");
    ASSERT_EQ(focused(), from);
    typeIntoFocus("01112026");
    enterOnFocus();
    EXPECT_EQ(from->text(), "01/11/2026");
    EXPECT_EQ(focused(), to);
    typeIntoFocus("30112026");
    enterOnFocus();
    EXPECT_EQ(to->text(), "30/11/2026");
    EXPECT_EQ(focused(), to);
    EXPECT_EQ(pv().RPT_FROM_DT, "01-Nov-2026");
    EXPECT_EQ(pv().RPT_TO_DT, "30-Nov-2026");
    EXPECT_EQ(grid->textMatrix(1, 3), "FIRST");
    EXPECT_NE(grid->textMatrix(2, 3), "DECEMBER");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    // Enter in FROM, no date typed, goes on at the first Enter too.
    from->setFocus();
    enterOnFocus();
    EXPECT_EQ(focused(), to);

    // Ctrl+A selects the date; it types nothing and opens no typed box.
    from->setFocus();
    pressCtrlA(from);
    EXPECT_EQ(focused(), from);
    EXPECT_EQ(from->selectedText(), "01/11/2026");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();

    typeIntoFocus("01110026");
    enterOnFocus();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_EQ(from->text(), "01/11/2026");
    EXPECT_EQ(pv().RPT_FROM_DT, "01-Nov-2026");
    EXPECT_EQ(grid->textMatrix(1, 3), "FIRST");
}

// DELETE RECORDS purges the range typed by keys, and nothing when a date
// typed is none.
TEST_F(DateBoxesByKeys, RecordPurgeTakesTheRangeTyped)
{
    saveDatedBill(1, QDate(2026, 10, 31), "OCTOBER");
    saveDatedBill(2, QDate(2026, 11, 1), "FIRST");
    saveDatedBill(3, QDate(2026, 11, 30), "LAST");
    saveDatedBill(4, QDate(2026, 12, 1), "DECEMBER");
    auto bills = [] {
        return db::text(readBack::scalar(db::File::Data, "SELECT GROUP_CONCAT(BILL_NO) FROM (SELECT BILL_NO FROM DSALE "
                                                   "ORDER BY BILL_NO)"));
    };
    FRMDELREC *s = openScreen<FRMDELREC>();
    ASSERT_EQ(focused(), s->TXTDT1);

    // A date that is none: refused, no question, nothing purged.
    typeIntoFocus("01110026");
    enterOnFocus();
    typeIntoFocus("30112026");
    enterOnFocus();
    EXPECT_EQ(focused(), s->Command1);
    s->Command1->click();
    flushEvents();
    EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"});
    EXPECT_TRUE(responder.questions.isEmpty());
    EXPECT_EQ(bills(), "1,2,3,4");

    responder.clear();
    s->TXTDT1->setFocus(Qt::MouseFocusReason);
    clickAt(s->TXTDT1, QPointF(s->TXTDT1->width() / 2.0, s->TXTDT1->height() / 2.0));
    typeIntoFocus("01112026");
    enterOnFocus();
    EXPECT_EQ(focused(), s->TXTDT2);
    responder.answer({true});
    s->Command1->click();
    flushEvents();
    ASSERT_EQ(responder.questions.size(), 1);
    EXPECT_EQ(responder.questions[0], "DELETE THE BILLS FROM 01/11/2026 TO 30/11/2026 WITH THEIR SAVED RESULTS, REPORT NOTES AND "
                                      "COLLECTIONS OF DUES, AND THE SAVED DESCRIPTIVE REPORTS OF THOSE DATES? THE "
                                      "HISTOPATHOLOGY REPORTS ARE KEPT");
    EXPECT_EQ(bills(), "1,4");
}
