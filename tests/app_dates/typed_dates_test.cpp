// Every date box by keys reads a typed date the same way: as typed, day
// first, or refused with "DATE IS NOT CORRECT" and nothing changed.
#include "common/quick_date.h"
#include "data/process_values.h"
#include "dues/dues_list.h"
#include "dues/record_purge.h"
#include "billing/bill_screen.h"
#include "results/result_entry.h"
#include "sales/sale_register.h"
#include "stock/purchase_store.h"
#include "stock/stock_register_screen.h"
#include "textreports/hist_screen.h"
#include "support/fixture.h"
#include "support/keys.h"

#include <QLineEdit>

namespace {

struct Typed {
    const char *keys;
    const char *shows;   // dd/MM/yyyy; "" when refused
};

// The forms; each is typed whole, as the operator does.
const Typed TABLE[] = {
    {"01112026", "01/11/2026"},
    {"1/11/2026", "01/11/2026"},
    {"01/11/26", "01/11/2026"},
    {"1/11/26", "01/11/2026"},
    {"011126", "01/11/2026"},
    {"31122026", "31/12/2026"},
    {"31022026", ""},
    {"31/02/2026", ""},
    {"0111202", ""},
};

class TypedDates : public AdminFolderTest {
protected:
    void TearDown() override
    {
        closeScreens();
        AdminFolderTest::TearDown();
    }

    // A plain date box served by a typed-date box: the first key opens the
    // typed box over it, Enter takes the date.
    void typeOverBox(QLineEdit *box, const QString &keys, const char *screen)
    {
        const QString before = box->text();
        responder.clear();
        box->setFocus();
        typeIntoFocus(keys);
        enterOnFocus();
        if (QString::fromLatin1(expected).isEmpty()) {
            EXPECT_EQ(responder.messages, QStringList{"DATE IS NOT CORRECT"}) << screen << " " << keys.toStdString();
            // Esc-free way back: the box keeps its date.
            EXPECT_EQ(box->text(), before) << screen << " " << keys.toStdString();
            if (auto *typing = qobject_cast<QuickDateBox *>(focused())) {
                typing->clear();
                typing->setText(before);
                enterOnFocus();
            }
        } else {
            EXPECT_TRUE(responder.messages.isEmpty()) << screen << " " << keys.toStdString() << ": "
                                                      << responder.messages.join('|').toStdString();
            EXPECT_EQ(box->text(), QString::fromLatin1(expected)) << screen << " " << keys.toStdString();
        }
    }

    // A masked date box: the keys fill the mask; once left the box shows the
    // date it reads, or reads none.
    void typeIntoMask(MaskedDateBox *box, const QString &keys, const char *screen)
    {
        box->setFocus();
        box->clearDate();
        typeIntoFocus(keys);
        pressTab(box);
        const QString want = QString::fromLatin1(expected);
        if (want.isEmpty()) {
            EXPECT_FALSE(box->date().isValid()) << screen << " " << keys.toStdString() << " gave "
                                                << box->date().toString("dd/MM/yyyy").toStdString();
        } else {
            EXPECT_EQ(box->date(), QDate::fromString(want, "dd/MM/yyyy")) << screen << " " << keys.toStdString();
            EXPECT_EQ(box->text(), want) << screen << " " << keys.toStdString();
        }
    }

    void everyCase(QLineEdit *box, const char *screen)
    {
        for (const Typed &t : TABLE) {
            expected = t.shows;
            typeOverBox(box, QString::fromLatin1(t.keys), screen);
        }
    }
    void everyCase(MaskedDateBox *box, const char *screen)
    {
        for (const Typed &t : TABLE) {
            expected = t.shows;
            typeIntoMask(box, QString::fromLatin1(t.keys), screen);
        }
    }

    const char *expected = "";
};

} // namespace

TEST_F(TypedDates, BoxesWithATypedDateBox)
{
    auto *dues = openScreen<FRMDULIST>();
    everyCase(static_cast<QLineEdit *>(dues->findChild<QLineEdit *>("TXTDT1")), "dues list");
    closeScreens();

    auto *stock = openScreen<FRMSTOCK>();
    everyCase(static_cast<QLineEdit *>(stock->TXTDT1), "stock register");
    everyCase(static_cast<QLineEdit *>(stock->TXTDT2), "stock register");
    closeScreens();

    auto *result = openScreen<FRMRP>();
    everyCase(static_cast<QLineEdit *>(result->txtcdt), "result, reporting date");
    closeScreens();

    pv().CUR_TEST_NAME = "HISTOPATH";
    auto *hist = openScreen<FRMHIST>();
    hist->TXTRDT->setText("10/04/2026");
    everyCase(static_cast<QLineEdit *>(hist->TXTRDT), "histopathology");
}

TEST_F(TypedDates, MaskedBoxes)
{
    auto *bill = openScreen<FRMBILL>();
    everyCase(bill->TXTRDT, "bill");
    closeScreens();

    auto *result = openScreen<FRMRP>();
    everyCase(result->TXTRDT, "result, date");
    closeScreens();

    auto *sales = openScreen<FRMSLR>();
    everyCase(sales->TXTDT1, "sale register");
    closeScreens();

    auto *purge = openScreen<FRMDELREC>();
    everyCase(purge->TXTDT1, "record purge");
    closeScreens();
}

// The purchase screen's plain date box (dd-MM-yyyy) is read the same way.
TEST_F(TypedDates, PurchaseDateBox)
{
    for (const Typed &t : TABLE) {
        const QDate want = QDate::fromString(QString::fromLatin1(t.shows), "dd/MM/yyyy");
        EXPECT_EQ(stock::purchaseDate(QString::fromLatin1(t.keys)), want) << t.keys;
    }
}

// On the stock screen a date typed into From goes on to To; one typed into
// To stays there, and Enter then goes to DISPLAY.
TEST_F(TypedDates, StockScreenFromGoesToTo)
{
    auto *s = openScreen<FRMSTOCK>();
    s->TXTDT1->setFocus();
    typeIntoFocus("01112026");
    enterOnFocus();
    EXPECT_EQ(s->TXTDT1->text(), "01/11/2026");
    EXPECT_EQ(focused(), s->TXTDT2);
    typeIntoFocus("30112026");
    enterOnFocus();
    EXPECT_EQ(s->TXTDT2->text(), "30/11/2026");
    EXPECT_EQ(focused(), s->TXTDT2);
    enterOnFocus();
    EXPECT_EQ(focused(), s->Command1);
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
}
