// The date boxes of the screens that work over a range, left every way: Tab
// selects the whole date, so Backspace empties it; a date typed and a click
// elsewhere keeps the date without a word; a digit typed after a refused
// full date (31/02/2026) starts a new date.
#include "common/quick_date.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "sales/sale_register.h"
#include "stock/data_clear_screen.h"
#include "stock/stock_register_screen.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>

namespace {

struct RangeBoxes {
    const char *name;
    std::function<QWidget *()> open;
    const char *fromBox;
    const char *toBox;
};

const RangeBoxes SCREENS[] = {
    {"dues list", [] { return static_cast<QWidget *>(openScreen<FRMDULIST>()); }, "TXTDT1", "txtdt2"},
    {"sale register", [] { return static_cast<QWidget *>(openScreen<FRMSLR>()); }, "TXTDT1", "TXTDT2"},
    {"stock register", [] { return static_cast<QWidget *>(openScreen<FRMSTOCK>()); }, "TXTDT1", "TXTDT2"},
    {"record purge", [] { return static_cast<QWidget *>(openScreen<FRMDELREC>()); }, "TXTDT1", "TXTDT2"},
    {"data clear",
     [] {
         auto *s = openScreen<FRMCLEAN>();
         s->Option2->click();   // the dates shown
         return static_cast<QWidget *>(s);
     },
     "TXTDT1", "TXTDT2"},
};

const QString EARLIER = QStringLiteral("13/12/2026");

class DateBoxLeaving : public AdminFolderTest {
protected:
    void TearDown() override
    {
        closeScreens();
        AdminFolderTest::TearDown();
    }

    // Each date box of each screen, holding EARLIER, with the other box of
    // its range.
    void eachBox(const std::function<void(const std::string &, QLineEdit *, QLineEdit *)> &check)
    {
        for (const RangeBoxes &r : SCREENS) {
            for (bool fromFirst : {true, false}) {
                QWidget *s = r.open();
                auto *box = child<QLineEdit>(s, fromFirst ? r.fromBox : r.toBox);
                auto *other = child<QLineEdit>(s, fromFirst ? r.toBox : r.fromBox);
                box->setText(EARLIER);
                other->setText(EARLIER);
                responder.clear();
                check(std::string(r.name) + " " + box->objectName().toStdString(), box, other);
                closeScreens();
            }
        }
    }

    // What the box holds as the operator sees it: the typed-date box while
    // one is open over it.
    static QString shown(QLineEdit *box)
    {
        if (auto *typing = qobject_cast<QuickDateBox *>(focused()); typing && typing->dateBox() == box)
            return typing->text();
        return box->text();
    }
    static QDate read(QLineEdit *box) { return dateFromBox(box->text()); }
    // Tab from the other box into `box`.
    static void tabInto(QLineEdit *box, QLineEdit *other)
    {
        other->setFocus();
        flushEvents();
        box->setFocus(Qt::TabFocusReason);
        flushEvents();
    }
};

} // namespace

// Tab into a date box selects its whole date: Backspace leaves it empty and
// the date typed next is the box's date; leaving it empty by Tab is refused
// aloud where a typed-date box serves the box, and reads as no date in a
// masked box.
TEST_F(DateBoxLeaving, BackspaceAfterTabEmptiesTheWholeDate)
{
    eachBox([](const std::string &what, QLineEdit *box, QLineEdit *other) {
        tabInto(box, other);
        pressKey(focused(), Qt::Key_Backspace);
        EXPECT_TRUE(shown(box).remove('/').trimmed().isEmpty()) << what << " shows " << shown(box).toStdString();
        typeIntoFocus("01112026");
        pressTab(focused());
        flushEvents();
        EXPECT_EQ(read(box), QDate(2026, 11, 1)) << what << " holds " << box->text().toStdString();
    });
    eachBox([this](const std::string &what, QLineEdit *box, QLineEdit *other) {
        tabInto(box, other);
        pressKey(focused(), Qt::Key_Backspace);
        const bool typed = qobject_cast<QuickDateBox *>(focused()) != nullptr;
        pressTab(focused());
        flushEvents();
        if (typed) {
            EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"}) << what;
            EXPECT_EQ(box->text(), EARLIER) << what;
        } else {
            EXPECT_FALSE(read(box).isValid()) << what << " holds " << box->text().toStdString();
            EXPECT_TRUE(responder.messages.isEmpty()) << what;
        }
    });
}

// A whole date typed and a click in the other date box: the date is the box's,
// and nothing is said.
TEST_F(DateBoxLeaving, ADateTypedThenAClickElsewhereIsKept)
{
    eachBox([this](const std::string &what, QLineEdit *box, QLineEdit *other) {
        for (const char *keys : {"01112026", "30112026"}) {
            box->setFocus(Qt::MouseFocusReason);
            flushEvents();
            typeIntoFocus(QString::fromLatin1(keys));
            other->setFocus(Qt::MouseFocusReason);
            flushEvents();
            EXPECT_EQ(read(box), QDate(2026, 11, keys[0] == '0' ? 1 : 30)) << what << " " << keys << " holds "
                                                                            << box->text().toStdString();
            EXPECT_TRUE(responder.messages.isEmpty()) << what << " " << keys << ": "
                                                      << responder.messages.join('|').toStdString();
            EXPECT_TRUE(box->isVisible()) << what;
        }
    });
}

// 31/02/2026 is no date; a digit typed next, at once, begins a new date
// rather than going after it.
TEST_F(DateBoxLeaving, ADigitAfterARefusedFullDateStartsANewDate)
{
    eachBox([this](const std::string &what, QLineEdit *box, QLineEdit *other) {
        tabInto(box, other);
        typeIntoFocus("31022026");
        if (qobject_cast<QuickDateBox *>(focused())) {
            enterOnFocus();
            EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"}) << what;
            EXPECT_EQ(shown(box), "31022026") << what;   // kept for correction
            responder.clear();
        } else {
            EXPECT_EQ(box->text(), "31/02/2026") << what;
        }
        typeIntoFocus("01112026");
        EXPECT_EQ(shown(box).remove('/'), "01112026") << what;
        pressTab(focused());
        flushEvents();
        EXPECT_EQ(read(box), QDate(2026, 11, 1)) << what << " holds " << box->text().toStdString();
        EXPECT_TRUE(responder.messages.isEmpty()) << what << ": " << responder.messages.join('|').toStdString();
    });
}
