// A long range's workbooks of the sale register (bill-wise, bill and item,
// doctor-wise, company-wise): the progress dialog shows while they are
// written, and CANCEL leaves no file and says that the workbook was stopped.
#include "sales_fixture.h"

#include "common/quick_date.h"
#include "sales/referral_workbooks.h"
#include "sales/sale_listing.h"
#include "sales/sale_register.h"
#include "sales/sales_workbooks.h"
#include "support/progress_watch.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QProgressDialog>
#include <functional>

#include <unistd.h>

namespace {

class WorkbookProgressTest : public SalesTest {
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        insertFixture();
        // Three hundred more bills over the three days of the fixture.
        db::Transaction t(db::File::Data);
        for (int i = 0; i < 300; ++i) {
            FixtureBill b{100 + i, QStringLiteral("2024-04-0%1").arg(1 + i % 3), QString::number(20 + i),
                          "PATIENT " + QString::number(i), "ADMIN", "Dr. RAVI", "MEERA",
                          {{"HAEMOGRAM", 200, "IN SIDE"}, {"GLUCOSE", 100, "IN SIDE"}}, 0, 300, " ", 10};
            insertBill(b);
        }
        ASSERT_TRUE(t.commit());
        settings().D_RPT_OUT = 1;
        settings().D_SLREG_DR = 1;   // DOCTOr/COMPANY shown
    }

    QStringList written() const { return QDir(m_out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // The register with the fixture's three days in its boxes.
    FRMSLR *registerOnRange()
    {
        FRMSLR *s = openScreen<FRMSLR>();
        s->TXTDT1->setText("01/04/2024");
        s->TXTDT2->setText("03/04/2024");
        return s;
    }
};

// Files the process holds open that are already deleted (a workbook's
// temporary rows).
int openDeletedFiles()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int n = 0;
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t len = readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1);
        if (len > 0 && QByteArray(target, int(len)).endsWith(" (deleted)"))
            ++n;
    }
    return n;
}

// A workbook button, what the register holds before it is pressed, and
// what it says of a range without bills.
struct Button {
    const char *name;
    QString label;
    const char *doctor;   // the doctor/company box
    bool company;         // SALES PERSON chosen
    const char *noData;
};

const Button BUTTONS[] = {
    {"Command5", QStringLiteral("WRITING THE BILL WISE WORKBOOK"), "", false, "NO DATA FOUND"},
    {"CMD_BL_IT", QStringLiteral("WRITING THE BILL AND ITEM WORKBOOK"), "", false, "NO DATA FOUND"},
    {"Command6", QStringLiteral("WRITING THE DOCTOR WISE WORKBOOK"), "Dr. RAVI", false, " NO DATA FOUND"},
    {"Command6", QStringLiteral("WRITING THE COMPANY WISE WORKBOOK"), "Dr. RAVI", true, " NO DATA FOUND"},
};

// The button with the register's boxes as it needs them.
QPushButton *readyButton(FRMSLR *s, const Button &b)
{
    s->TXTINV->setText(QString::fromLatin1(b.doctor));
    (b.company ? s->Option4 : s->Option2)->setChecked(true);
    auto *button = child<QPushButton>(s, b.name);
    button->setFocus();
    return button;
}

} // namespace

TEST_F(WorkbookProgressTest, TheDialogShowsWhileTheWorkbookIsWrittenAndTheFileIsOpened)
{
    for (const Button &b : BUTTONS) {
        SCOPED_TRACE(b.name);
        opened.clear();
        responder.clear();
        FRMSLR *s = registerOnRange();
        auto *button = readyButton(s, b);
        ProgressWatch watch;
        watch.holdWorkAside();
        pressKey(button, Qt::Key_Space);
        EXPECT_TRUE(watch.seen());
        EXPECT_EQ(watch.label(), b.label);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(opened[0]));
        EXPECT_EQ(responder.messages,
                  QStringList{"THE WORKBOOK WAS SAVED AS " + QDir::toNativeSeparators(opened[0])});
        s->closeScreen();
        for (const QString &f : written())
            QFile::remove(QDir(m_out.path()).filePath(f));
    }
}

TEST_F(WorkbookProgressTest, CancelWhileTheRowsAreWrittenLeavesNoFileAndSaysItWasStopped)
{
    // The reads and the writing run aside, held as they begin until CANCEL
    // was pressed (a stop at any report of the work itself is below).
    for (const int turn : {2, 10}) {
        for (const Button &b : BUTTONS) {
            SCOPED_TRACE(std::string(b.name) + " at turn " + std::to_string(turn));
            opened.clear();
            responder.clear();
            FRMSLR *s = registerOnRange();
            auto *button = readyButton(s, b);
            {
                ProgressWatch watch(turn);
                watch.holdWorkAside();
                pressKey(button, Qt::Key_Space);
                EXPECT_TRUE(watch.cancelled());
            }
            flushEvents();
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
            EXPECT_EQ(responder.messages, QStringList{"THE WORKBOOK WAS STOPPED: NO FILE IS WRITTEN"});
            EXPECT_TRUE(responder.unexpected.isEmpty());
            s->closeScreen();
        }
    }
}

// Headless, as the work runs without a screen: a stop at any report, the
// last one (the file being put together) included, leaves no file and says
// nothing; every workbook alike.
TEST_F(WorkbookProgressTest, AStopAtAnyReportLeavesNoFile)
{
    using Write = std::function<bool(QString *, const ProgressFn &)>;
    const std::pair<const char *, Write> books[] = {
        {"bill-wise",
         [](QString *path, const ProgressFn &p) {
             return sales::BILL_WISE_EXCEL("01/04/2024", "03/04/2024", "", path, p);
         }},
        {"bill and item",
         [](QString *path, const ProgressFn &p) {
             return sales::BILL_ITEM_EXCEL("01/04/2024", "03/04/2024", "", "", path, p);
         }},
        {"doctor-wise",
         [](QString *path, const ProgressFn &p) {
             return sales::DR_SALE("01/04/2024", "03/04/2024", "Dr. RAVI", "", 10, path, p);
         }},
        {"company-wise",
         [](QString *path, const ProgressFn &p) {
             return sales::D_LIC_SALE("01/04/2024", "03/04/2024", "Dr. RAVI", "", path, p);
         }},
    };
    for (const auto &[name, write] : books) {
        SCOPED_TRACE(name);
        // The reports of a whole run: the bills' (a known total), then the
        // file's (none known) from `closing` on.
        int reports = 0, closing = 0;
        bool billsHeard = false;
        QString path;
        ASSERT_TRUE(write(&path, [&](qint64, qint64 total) {
            ++reports;
            billsHeard = billsHeard || total > 0;
            if (billsHeard && total == 0 && closing == 0)
                closing = reports;
            return true;
        }));
        ASSERT_GT(reports, 300);
        ASSERT_GT(closing, 300);
        QFile::remove(path);
        const int heldBefore = openDeletedFiles();
        for (const int stopAt : {1, 4, 150, closing}) {
            SCOPED_TRACE(stopAt);
            opened.clear();
            responder.clear();
            int heard = 0;
            EXPECT_FALSE(write(nullptr, [&](qint64, qint64) { return ++heard < stopAt; }));
            EXPECT_EQ(heard, stopAt) << "nothing is asked after the stop";
            EXPECT_TRUE(written().isEmpty()) << written().join(' ').toStdString();
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
            EXPECT_EQ(openDeletedFiles(), heldBefore) << "the rows written so far are not kept open";
        }
    }
}

namespace {

// Records each message with whether a progress dialog was still up when it
// was said.
class WatchingResponder : public ScriptedResponder {
public:
    QStringList overProgress;
    void message(const QString &text) override
    {
        ScriptedResponder::message(text);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                overProgress << text;
        }
    }
};

} // namespace

// When the work ends, the progress dialog is gone before anything is said:
// the saved file, NO DATA FOUND for a range without bills.
TEST_F(WorkbookProgressTest, TheDialogIsGoneBeforeAnythingIsSaid)
{
    WatchingResponder watching;
    setDialogResponder(&watching);
    struct Case {
        const char *from, *to;
        bool bills;
    };
    const Case cases[] = {
        {"01/04/2024", "03/04/2024", true},
        {"01/01/2020", "31/01/2020", false},
    };
    for (const Case &c : cases) {
        for (const Button &b : BUTTONS) {
            SCOPED_TRACE(b.label.toStdString() + " " + c.from);
            watching.clear();
            watching.overProgress.clear();
            FRMSLR *s = openScreen<FRMSLR>();
            s->TXTDT1->setText(c.from);
            s->TXTDT2->setText(c.to);
            auto *button = readyButton(s, b);
            const QString said = c.bills ? QStringLiteral("THE WORKBOOK WAS SAVED AS ") : QString::fromLatin1(b.noData);
            {
                ProgressWatch watch;
                watch.holdWorkAside();
                pressKey(button, Qt::Key_Space);
                EXPECT_TRUE(watch.seen());
            }
            ASSERT_EQ(watching.messages.size(), 1);
            EXPECT_TRUE(watching.messages[0].startsWith(said)) << watching.messages[0].toStdString();
            EXPECT_TRUE(watching.overProgress.isEmpty()) << watching.overProgress.join('|').toStdString();
            s->closeScreen();
            flushEvents();
        }
    }
    setDialogResponder(&responder);
}

// Enter in the To box lists the range: the listing shows how far it is
// while it reads, and CANCEL leaves the grid empty and says it was stopped.
TEST_F(WorkbookProgressTest, TheListingShowsHowFarItIsAndCancelLeavesTheGridEmpty)
{
    for (const int cancelAt : {0, 1}) {
        SCOPED_TRACE(cancelAt ? "cancelled" : "read whole");
        responder.clear();
        FRMSLR *s = registerOnRange();
        s->TXTDT2->setFocus();
        {
            ProgressWatch watch(cancelAt);
            watch.holdWorkAside();
            pressEnter(s->TXTDT2);
            EXPECT_TRUE(watch.seen());
            EXPECT_EQ(watch.label(), "READING THE SALE REGISTER");
            EXPECT_EQ(watch.cancelled(), cancelAt > 0);
        }
        flushEvents();
        // The fixture's lines and the three hundred bills' two each, from row 3.
        const QString firstRef = s->MF3->textMatrix(3, 1);
        if (cancelAt)
            EXPECT_EQ(firstRef, QString());
        else
            EXPECT_FALSE(firstRef.isEmpty());
        EXPECT_EQ(responder.messages,
                  cancelAt ? QStringList{"THE LISTING WAS STOPPED: NOTHING IS LISTED"} : QStringList{});
        s->closeScreen();
    }
}

// A listing stopped part way keeps none of the lines read before the stop:
// the listing read again and stopped at its second report (after its first
// 512 lines) holds no line and no total, and on the screen a CANCEL after a
// whole listing leaves the grid without the earlier lines.
TEST_F(WorkbookProgressTest, AListingStoppedPartWayKeepsNoLines)
{
    // The names in the grid's patient column, rows 1 to 700.
    auto names = [](const auto &rowText) {
        QStringList out;
        for (int r = 1; r <= 700; ++r)
            if (const QString n = rowText(r); !n.trimmed().isEmpty())
                out << n;
        return out;
    };
    sales::SaleListing listing;
    QString error;
    ASSERT_TRUE(listing.read(*sales::readRange("01/04/2024", "03/04/2024"), "", &error)) << error.toStdString();
    ASSERT_GT(listing.lineCount(), 600);
    int reports = 0;
    EXPECT_FALSE(listing.read(*sales::readRange("01/04/2024", "03/04/2024"), "", &error,
                              [&reports](qint64, qint64) { return ++reports < 2; }));
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(error, "");
    EXPECT_EQ(listing.lineCount(), 0);
    EXPECT_EQ(listing.subTotal(), 0);
    EXPECT_EQ(names([&listing](int r) { return listing.text(r, 3); }), QStringList{});

    FRMSLR *s = registerOnRange();
    s->TXTDT2->setFocus();
    pressEnter(s->TXTDT2);
    flushEvents();
    ASSERT_GT(names([s](int r) { return s->MF3->textMatrix(r, 3); }).size(), 600);
    s->TXTDT2->setFocus();
    {
        ProgressWatch watch(1);
        watch.holdWorkAside();
        pressEnter(s->TXTDT2);
        EXPECT_TRUE(watch.cancelled());
    }
    flushEvents();
    EXPECT_EQ(names([s](int r) { return s->MF3->textMatrix(r, 3); }), QStringList{});
    EXPECT_EQ(responder.messages, QStringList{"THE LISTING WAS STOPPED: NOTHING IS LISTED"});
}
