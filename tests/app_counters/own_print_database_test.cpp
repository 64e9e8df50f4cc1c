// Counters on one data file, each from its own application folder (the second
// reaching the file through a linked folder, a path the first does not use):
// each saves results and prints through the print database its own settings
// name, never through the other's. Counters sharing one print database print
// each bill from the rows that print wrote.
#include "second_counter.h"

#include "billing/bill_print.h"
#include "settings/super_admin.h"
#include "support/other_connection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString SADM_PASSWORD = QStringLiteral("K7Q2M9X4T1B8V5N3R6Z");

class OwnPrintDatabase : public SecondCounter {
protected:
    void SetUp() override
    {
        SecondCounter::SetUp();
        if (HasFatalFailure())
            return;
        // B's DATA FILE names A's file through the share.
        setInB("D_DATA_FL", share() + "/VARNODB.db");
        startOn(folder());
    }
    void TearDown() override
    {
        billing::afterBillPrintRowsWritten = nullptr;
        ResultKeys::TearDown();
    }

    // A path setting of B's own row, written while no counter runs.
    void setInB(const char *column, const QString &path)
    {
        OtherConnection b(m_b.filePath("VARNODB.db"));
        QSqlQuery q(b.db());
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE RPTSS SET %1 = ?").arg(QLatin1String(column))));
        q.addBindValue(path);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QString printOfA() const { return QDir(folder()).filePath("VARNOPRN.db"); }
    QString printOfB() const { return m_b.filePath("VARNOPRN.db"); }

    // The patient billed HAEMOGLOBIN by keys; PRINT PREVIEW, PRINT BILL Yes.
    // Returns the reference; what was told is left in the responder.
    QString billAndPrint(const QString &name)
    {
        FRMBILL *s = openScreen<FRMBILL>();
        const QString ref = s->TXTREF->text();
        typePatient(s, {.title = "Mr. ", .name = name, .age = "40", .unit = "Yrs./M"});
        typeTests(s, {"HAEMOGLOBIN"});
        responder.clear();
        responder.answer({true});   // PRINT BILL
        s->Command6->click();
        flushEvents();
        s->closeScreen();
        flushEvents();
        return ref;
    }

    // The visit loaded on REPORT, Hb typed, F10 (stores it) and the report printed.
    void resultSavedAndPrinted(const QString &ref, const QString &hb)
    {
        responder.clear();
        FRMRP *r = loadByKeys(ref);
        typeValue(r->MF3, resultRow(r->MF3, "NHB"), hb);
        printAll(r);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        closeScreens();
    }

};

} // namespace

// A then B bill a visit, print its bill, store a result and print the report:
// every row lands in A's data file, each print's rows in its own counter's
// print database only.
TEST_F(OwnPrintDatabase, EachCounterSavesAndPrintsThroughItsOwnPrintDatabase)
{
    const struct {
        const char *counter;
        QString app, patient, hb;
    } counters[] = {{"A", folder(), "ANIL KUMAR", "13.1"}, {"B", m_b.path(), "BALU NAIR", "14.2"}};
    for (const auto &c : counters) {
        SCOPED_TRACE(c.counter);
        startOn(c.app);
        const QString ref = billAndPrint(c.patient);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const QString bill = lastPage();
        EXPECT_TRUE(bill.contains(c.patient)) << bill.toStdString();
        resultSavedAndPrinted(ref, c.hb);
        const QString report = lastPage();
        EXPECT_TRUE(report.contains(c.patient) && report.contains(c.hb)) << report.toStdString();
    }
    const QString data = QDir(folder()).filePath("VARNODB.db");
    EXPECT_EQ(rowsInFile(data, "SELECT DISTINCT WT_NAME FROM SALES ORDER BY WT_NAME"),
              (QStringList{"ANIL KUMAR", "BALU NAIR"}));
    EXPECT_EQ(rowsInFile(data, "SELECT TEST_V FROM PER_DT WHERE TEST_V <> '' ORDER BY TEST_V"),
              (QStringList{"13.1", "14.2"}));
    EXPECT_EQ(rowsInFile(m_b.filePath("VARNODB.db"), "SELECT COUNT(*) FROM SALES"), QStringList{"0"});
    const struct {
        QString file;
        const char *patient;
    } prints[] = {{printOfA(), "ANIL KUMAR"}, {printOfB(), "BALU NAIR"}};
    for (const auto &p : prints) {
        SCOPED_TRACE(p.file.toStdString());
        EXPECT_EQ(rowsInFile(p.file, "SELECT DISTINCT WT_NAME FROM SALES"), QStringList{p.patient});
        EXPECT_EQ(rowsInFile(p.file, "SELECT DISTINCT PAT_NAME LIKE '%" + QString(p.patient) + "%' FROM TEMP_DT"),
                  QStringList{"1"});
    }
}

// B's print database not there: REPORT's F10 and the bill's print are
// refused with B's setting and the file to set it to; set so on B's
// settings screen and B started again, B stores and prints, and A's setting
// and print database are as they were.
TEST_F(OwnPrintDatabase, AMissingPrintDatabaseIsSetAgainAsToldOnThatCounterAlone)
{
    setInB("D_PRINT_FL", "/gone/lab/VARNOPRN.db");
    startOn(m_b.path());
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    const QString ref = billAndPrint("BALU NAIR");
    ASSERT_EQ(responder.messages.size(), 1);
    const QString refusal = responder.messages[0];
    EXPECT_TRUE(refusal.startsWith("BILL IS NOT PRINTED. DATABASE FILE NOT FOUND: /gone/lab/VARNOPRN.db\n"
                                   "IT IS NAMED BY THE SETTING D_PRINT_FL OF THIS COUNTER"))
        << refusal.toStdString();
    responder.clear();
    FRMRP *r = loadByKeys(ref);
    typeValue(r->MF3, resultRow(r->MF3, "NHB"), "14.2");
    r->MF3->setFocus();
    key(Qt::Key_F10);
    ASSERT_EQ(responder.messages.size(), 1);
    EXPECT_TRUE(responder.messages[0].contains("/gone/lab/VARNOPRN.db")) << responder.messages[0].toStdString();
    EXPECT_EQ(rowsInFile(QDir(folder()).filePath("VARNODB.db"), "SELECT COUNT(*) FROM PER_DT"), QStringList{"0"});

    // The file the words name, set on B's settings screen.
    const QRegularExpressionMatch told =
        QRegularExpression(" SET IT THERE TO (.+) \\(THE PRINT DATABASE OF THIS APPLICATION FOLDER\\), UPDATE, AND "
                           "START THE PROGRAM AGAIN$")
            .match(refusal);
    ASSERT_TRUE(told.hasMatch()) << refusal.toStdString();
    EXPECT_EQ(told.captured(1), printOfB());
    closeScreens();
    responder.clear();
    FRMSADM *s = openScreen<FRMSADM>();
    typeText(s->box("TXTPASS"), SADM_PASSWORD);
    pressEnter(s->box("TXTPASS"));
    ASSERT_TRUE(s->unlocked());
    s->box("TXT_PRINT_FL")->setText(told.captured(1));
    s->findChild<QPushButton *>("Command7")->click();
    ASSERT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});

    startOn(m_b.path());
    resultSavedAndPrinted(ref, "14.2");
    billAndPrint("CHITRA DAS");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(lastPage().contains("CHITRA DAS"));
    EXPECT_EQ(rowsInFile(printOfB(), "SELECT DISTINCT WT_NAME FROM SALES"), QStringList{"CHITRA DAS"});
    EXPECT_EQ(rowsInFile(QDir(folder()).filePath("VARNODB.db"), "SELECT TEST_V FROM PER_DT WHERE TEST_V <> ''"),
              QStringList{"14.2"});
    // A: its setting and its print database untouched.
    EXPECT_EQ(rowsInFile(QDir(folder()).filePath("VARNODB.db"), "SELECT D_PRINT_FL FROM RPTSS"), QStringList{printOfA()});
    EXPECT_EQ(rowsInFile(printOfA(), "SELECT COUNT(*) FROM SALES"), QStringList{"0"});
    EXPECT_EQ(rowsInFile(printOfA(), "SELECT COUNT(*) FROM TEMP_DT"), QStringList{"0"});
}

// B's own PRINT FILE LOCATION blank: B falls back to the print database the
// data file's setting names, a path of A's computer B does not have. The
// refusal says that B's setting is blank and what it fell back to, never
// that B's setting names that file; set as told, B prints through its own.
TEST_F(OwnPrintDatabase, ABlankPrintSettingIsToldAsBlankWithTheFileItFellBackTo)
{
    {
        OtherConnection a(QDir(folder()).filePath("VARNODB.db"));
        ASSERT_TRUE(a.exec("UPDATE RPTSS SET D_PRINT_FL = '/gone/a/VARNOPRN.db'"));
    }
    setInB("D_PRINT_FL", "");
    startOn(m_b.path());
    ASSERT_TRUE(setSuperAdminPassword(SADM_PASSWORD));
    billAndPrint("BALU NAIR");
    ASSERT_EQ(responder.messages.size(), 1);
    const QString refusal = responder.messages[0];
    EXPECT_EQ(refusal,
              "BILL IS NOT PRINTED. DATABASE FILE NOT FOUND: /gone/a/VARNOPRN.db\n"
              "THE SETTING D_PRINT_FL OF THIS COUNTER (\"PRINT FILE LOCATION\" ON THE SUPER-ADMINISTRATOR SETTINGS "
              "SCREEN, varnolab --super-admin-settings) IS BLANK, SO THIS COUNTER FALLS BACK TO THE PRINT DATABASE "
              "THAT THE DATA FILE "
                  + share() + "/VARNODB.db NAMES FOR ITS OWN COMPUTER: THE FILE ABOVE. SET THIS COUNTER'S SETTING "
                               "THERE TO "
                  + printOfB() + " (THE PRINT DATABASE OF THIS APPLICATION FOLDER), UPDATE, AND START THE PROGRAM AGAIN");
    EXPECT_FALSE(refusal.contains("IT IS NAMED BY")) << refusal.toStdString();

    closeScreens();
    responder.clear();
    FRMSADM *s = openScreen<FRMSADM>();
    EXPECT_EQ(s->box("TXT_PRINT_FL")->text(), "");
    typeText(s->box("TXTPASS"), SADM_PASSWORD);
    pressEnter(s->box("TXTPASS"));
    ASSERT_TRUE(s->unlocked());
    s->box("TXT_PRINT_FL")->setText(printOfB());
    s->findChild<QPushButton *>("Command7")->click();
    ASSERT_EQ(responder.messages, QStringList{"DATA UPDATED SUCESSFULLY"});
    startOn(m_b.path());
    billAndPrint("CHITRA DAS");
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    EXPECT_EQ(rowsInFile(printOfB(), "SELECT DISTINCT WT_NAME FROM SALES"), QStringList{"CHITRA DAS"});
    EXPECT_EQ(rowsInFile(QDir(folder()).filePath("VARNODB.db"), "SELECT D_PRINT_FL FROM RPTSS"),
              QStringList{"/gone/a/VARNOPRN.db"});
}

// Two counters on one application folder print bills at the same moment:
// the other counter's print rows, tried between this print's write and its
// read, do not reach this page; written once this print is done, they are
// the other counter's alone.
TEST_F(OwnPrintDatabase, ABillPrintedWhileAnotherCounterPrintsCarriesItsOwnRows)
{
    bool otherWrote = false;
    const auto otherPrints = [this] {
        OtherConnection other(printOfA());
        if (!other.exec("BEGIN IMMEDIATE"))
            return false;
        const bool ok = other.exec("DELETE FROM SALES")
                        && other.exec("INSERT INTO SALES (BILL_NO, SL, WT_NAME, ITEM) VALUES ('77', 1, 'OTHER "
                                      "PATIENT', 'SGPT')")
                        && other.exec("COMMIT");
        if (!ok)
            other.exec("ROLLBACK");
        return ok;
    };
    billing::afterBillPrintRowsWritten = [&] { otherWrote = otherPrints(); };
    billAndPrint("ANIL KUMAR");
    billing::afterBillPrintRowsWritten = nullptr;
    EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
    const QString page = lastPage();
    EXPECT_TRUE(page.contains("ANIL KUMAR")) << page.toStdString();
    EXPECT_FALSE(page.contains("OTHER PATIENT")) << page.toStdString();
    EXPECT_FALSE(otherWrote);   // held off while this print's rows were read
    ASSERT_TRUE(otherPrints());
    EXPECT_EQ(rowsInFile(printOfA(), "SELECT DISTINCT WT_NAME FROM SALES"), QStringList{"OTHER PATIENT"});
}
