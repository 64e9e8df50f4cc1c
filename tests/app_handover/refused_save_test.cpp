// A report is saved and printed only under the visit its screen loaded: a
// reference whose load was refused (also one whose saved report has no bill
// of the test), or one never loaded, stores nothing and prints nothing, and
// the screen says so in its own words.
#include "handover_fixture.h"

#include <QPushButton>

namespace {

class RefusedSave : public HandOverTest {};

} // namespace

TEST_F(RefusedSave, ReferenceNotLoadedOrRefusedSavesAndPrintsNothing)
{
    const struct {
        const char *screen, *test;
        const char *refusedRef;   // a reference with no visit of the test
    } screensTried[] = {
        {"descriptive", "FNAC", "9"},   // GOPAL IYER, billed USG ABDOMEN
        {"histopathology", "HISTOPATH", "12"},
    };
    const char *actions[] = {"Command2", "Command1", "Command6"};   // SAVE, PRINT, PRINT PREVIEW
    struct Load {
        bool refused;       // a reference typed and refused; else never loaded
        bool reportLeft;    // a report of another visit saved under it today, with no bill of the test
    };
    const Load loads[] = {{true, false}, {true, true}, {false, false}};
    const QString today = db::isoDate(QDate::currentDate());
    for (const auto &sc : screensTried) {
        const bool hist = QString(sc.screen) == "histopathology";
        for (const Load &load : loads) {
            const bool loadRefused = load.refused;
            for (const char *action : actions) {
                SCOPED_TRACE(std::string(sc.screen) + (loadRefused ? ", load refused, " : ", never loaded, ")
                             + (load.reportLeft ? "report left, " : "") + action);
                if (load.reportLeft)
                    exec(QStringLiteral("INSERT INTO %1 (REF_NO, REC_DT, P_NAME, PAD, S_CODE, TEST_V) "
                                        "VALUES (?, ?, 'OLD PATIENT', ?, 1, 'OLD FINDING')")
                             .arg(hist ? "PERH_DT" : "PERG_DT"),
                         {QString(sc.refusedRef).toLongLong(), today, sc.test});
                const QString left = load.reportLeft ? "1" : "0";
                QWidget *s;
                if (loadRefused) {
                    // Mrs. ASHA NAIR loaded, then another reference typed and left.
                    s = hist ? static_cast<QWidget *>(openAndLoad<FRMHIST>(sc.test, "5"))
                             : static_cast<QWidget *>(openAndLoad<FRMGN>(sc.test, "5"));
                    auto *ref = child<QLineEdit>(s, "TXTREF");
                    ref->setFocus();
                    ref->selectAll();
                    typeText(ref, sc.refusedRef);
                    pressEnter(ref);
                    flushEvents();
                    EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
                    EXPECT_EQ(child<QLineEdit>(s, "txtname")->text(), "ASHA NAIR");
                } else {
                    // A reference and a name put in the boxes without the box being left.
                    pv().CUR_TEST_NAME = sc.test;
                    pv().PICK_REF_NO.clear();
                    s = hist ? static_cast<QWidget *>(openScreen<FRMHIST>())
                             : static_cast<QWidget *>(openScreen<FRMGN>());
                    child<QLineEdit>(s, "TXTREF")->setText("5");
                    child<QLineEdit>(s, "txtname")->setText("ASHA NAIR");
                }
                if (hist) {
                    auto *h = static_cast<FRMHIST *>(s);
                    h->TXTSPECI->setText("BIOPSY");
                    h->Text1->setText("Findings");
                } else {
                    static_cast<FRMGN *>(s)->MF3->setTextMatrix(1, 2, "Findings");
                }
                responder.clear();
                child<QPushButton>(s, action)->click();
                flushEvents();
                EXPECT_EQ(responder.messages, QStringList{"TEST NOT FOUND FOR THIS ID"});
                EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PERG_DT"), QStringList{hist ? "0" : left});
                EXPECT_EQ(storedRows("SELECT COUNT(*) FROM PERH_DT"), QStringList{hist ? left : "0"});
                EXPECT_EQ(storedRows("SELECT COUNT(*) FROM TEMPH_DT"), QStringList{"0"});
                EXPECT_EQ(storedRows("SELECT COUNT(*) FROM TEMPG_DT", db::File::Print), QStringList{"0"});
                EXPECT_TRUE(rpt::printedPdfFiles().isEmpty());
                closeAll();
                responder.clear();
                exec("DELETE FROM PERG_DT");
                exec("DELETE FROM PERH_DT");
            }
        }
    }
}
