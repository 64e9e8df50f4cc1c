// A patient's age keeps the unit the bill gave through a correction of the
// sex on the result screen, and the eGFR page shows the age eGFR was worked
// from; a sex corrected marks again every line whose ranges for the two
// sexes differ, at either end.
#include "result_keys.h"
#include "support/render_pdf.h"

namespace {

class AgeUnits : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        descriptiveToPdf();
        if (HasFatalFailure())
            return;
        Settings &s = settings();
        s.D_VL_UN = 1;   // values printed with their units ("0.5 Yrs")
        s.D_EGFR = 3;
        relineTest("SERUM CREATININE", {{"AGE", " ", "Yrs", "NGAG"},
                                        {"BODY WEIGHT", " ", "kg", "NGWT"},
                                        {"SERUM CREATININE", "0.2-0.5", "mg/dl", "NGC"},
                                        {"eGFR", "90-120", "ml/min", "NGGFR"}});
    }

    QString billGirl(const QString &age, const QString &unitSex, const QStringList &tests)
    {
        const QString ref = billByKeys(responder, {.title = "Baby ",
                                                   .name = "ASHA RANI",
                                                   .age = age,
                                                   .unit = unitSex,
                                                   .mobile = "9876500011",
                                                   .tests = tests});
        responder.clear();
        return ref;
    }

    // `value` typed on the line coded `code`, taken by Enter.
    static void typeOn(FRMRP *s, const QString &code, const QString &value)
    {
        s->MF3->setCurrentCell(resultRow(s->MF3, code), 3);
        s->MF3->setFocus();
        typeIntoFocus(value);
        enterOnFocus();
    }

    static QString value(FRMRP *s, const char *code) { return s->MF3->textMatrix(resultRow(s->MF3, code), 3); }

    // The printed line that starts with `description`, its blanks folded.
    static QString printedLine(const QString &printed, const QString &description)
    {
        for (const QString &line : printed.split('\n'))
            if (line.simplified().startsWith(description + ' '))
                return line.simplified();
        return {};
    }
};

} // namespace

// A girl billed in each unit the bill screens give, eGFR typed: on REPORT a
// key in the unit-and-sex box opens the unit list on her unit, Enter keeps
// it, and her sex corrected to male keeps it too. eGFR and the AGE line are
// the figures of her age in years, on the screen, stored and printed, and
// the page's header prints the unit.
TEST_F(AgeUnits, SexCorrectedKeepsTheUnitTheBillGave)
{
    struct Case {
        const char *age, *unit, *weight, *creatinine;
        const char *girl, *boy;   // eGFR before and after the correction
        const char *years;        // the AGE line
    };
    const Case cases[] = {
        // (140 - 10/365) x 3 / 28.8 = 14.6, x 0.85 for her; ten years would give 13.5
        {"10", "Day", "3", "0.4", "12.4", "14.6", "0.027"},
        // (140 - 12/8760) x 3 / 28.8
        {"12", "Hours", "3", "0.4", "12.4", "14.6", "0.0014"},
        // 139.5 x 7 / 21.6; six years would give 36.9 for her
        {"6", "Months", "7", "0.3", "38.4", "45.2", "0.5"},
        // 130 x 3 / 28.8
        {"10", "Yrs.", "3", "0.4", "11.5", "13.5", "10"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.age) + " " + c.unit);
        const QString unit = c.unit;
        const QString ref = billGirl(c.age, unit + "/F", {"SERUM CREATININE"});
        FRMRP *s = loadByKeys(ref);
        ASSERT_EQ(s->txtyfm->text(), unit + "/F");
        typeOn(s, "NGWT", c.weight);
        typeOn(s, "NGC", c.creatinine);
        ASSERT_EQ(s->MF3->row(), resultRow(s->MF3, "NGGFR"));
        enterOnFocus();   // Enter on eGFR
        EXPECT_EQ(value(s, "NGGFR"), QString(c.girl));
        EXPECT_EQ(value(s, "NGAG"), QString(c.years));

        // The sex corrected by keys.
        s->txtyfm->setFocus();
        typeIntoFocus("M");
        ASSERT_EQ(focused(), s->List2);
        ASSERT_TRUE(s->List2->currentItem());
        EXPECT_EQ(s->List2->currentItem()->text(), unit);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), s->List3);
        EXPECT_EQ(s->List3->currentItem()->text(), QString("/F"));   // her sex: Enter would keep it
        key(Qt::Key_Up);                                              // "/M" chosen
        ASSERT_EQ(focused(), s->List3);
        key(Qt::Key_Return);
        EXPECT_EQ(s->txtyfm->text(), unit + "/M");
        EXPECT_EQ(pv().CUR_PAT_UNIT_SEX, unit + "/M");
        EXPECT_EQ(value(s, "NGGFR"), QString(c.boy));
        EXPECT_EQ(value(s, "NGAG"), QString(c.years));

        printAll(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const auto stored = [&ref](const char *code) {
            return readBack::scalar(db::File::Data, "SELECT TEST_V FROM PER_DT WHERE REF_NO = ? AND TRIM(S_TYPE) = ?",
                              {ref, code})
                .toString()
                .trimmed();
        };
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(DISTINCT L_AGE) FROM PER_DT WHERE REF_NO = ?", {ref})
                      .toInt(),
                  1);
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT L_AGE FROM PER_DT WHERE REF_NO = ?", {ref}).toString(),
                  unit + "/M");
        EXPECT_EQ(stored("NGGFR"), QString(c.boy));
        EXPECT_EQ(stored("NGAG"), QString(c.years));

        ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
        const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
        EXPECT_TRUE(printed.simplified().contains(QString("Age/Sex : %1 %2/M").arg(c.age, unit)))
            << printed.toStdString();
        EXPECT_EQ(printedLine(printed, "AGE"), QString("AGE %1 Yrs").arg(c.years)) << printed.toStdString();
        EXPECT_EQ(printedLine(printed, "eGFR"), QString("eGFR %1 ml/min 90-120").arg(c.boy)) << printed.toStdString();
        closeScreens();
    }
}

// A catalogue whose AGE line is in months: the line is never filled with
// the age in years, and eGFR is still worked from half a year.
TEST_F(AgeUnits, AgeLineInAnotherUnitIsLeftEmpty)
{
    relineTest("SERUM CREATININE", {{"AGE", " ", "Months", "NGAG"},
                                    {"BODY WEIGHT", " ", "kg", "NGWT"},
                                    {"SERUM CREATININE", "0.2-0.5", "mg/dl", "NGC"},
                                    {"eGFR", "90-120", "ml/min", "NGGFR"}});
    const QString ref = billGirl("6", "Months/F", {"SERUM CREATININE"});
    FRMRP *s = loadByKeys(ref);
    typeOn(s, "NGWT", "7");
    typeOn(s, "NGC", "0.3");
    enterOnFocus();   // Enter on eGFR
    EXPECT_EQ(value(s, "NGGFR"), QString("38.4"));   // 139.5 x 7 / 21.6 x 0.85
    EXPECT_EQ(value(s, "NGAG").trimmed(), QString());
}

// Up from the sex list's first entry opens the unit list again on the
// visit's unit.
TEST_F(AgeUnits, UpFromTheSexListReopensTheUnitListOnTheUnit)
{
    const QString ref = billGirl("10", "Day/F", {"SERUM CREATININE"});
    FRMRP *s = loadByKeys(ref);
    s->txtyfm->setFocus();
    typeIntoFocus("x");
    ASSERT_EQ(focused(), s->List2);
    // The key that opened the list is not typed into the box: the age is
    // read in days while the lists are open.
    EXPECT_EQ(s->txtyfm->text(), QString("Day/F"));
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), s->List3);
    key(Qt::Key_Up);   // "/M", the list's first entry
    key(Qt::Key_Up);
    ASSERT_EQ(focused(), s->List2);
    EXPECT_EQ(s->List2->currentItem()->text(), QString("Day"));
    // Every unit of the list in sight, none cut.
    EXPECT_EQ(s->List2->count(), 5);
    for (int i = 0; i < s->List2->count(); ++i)
        EXPECT_TRUE(s->List2->viewport()->rect().contains(s->List2->visualItemRect(s->List2->item(i))))
            << s->List2->item(i)->text().toStdString();
    key(Qt::Key_Return);
    key(Qt::Key_Down);   // "/F"
    key(Qt::Key_Return);
    EXPECT_EQ(s->txtyfm->text(), QString("Day/F"));
}

// The sex list opens on the visit's sex; Up and Down move within it, Down
// stays on its last entry, and Up on its first entry goes back to the unit
// list. Enter takes the entry the keys left.
TEST_F(AgeUnits, SexListMovesByUpAndDown)
{
    const struct {
        const char *unitSex;
        std::vector<int> keys;
        const char *sexShown;   // the entry the keys leave
        const char *taken;      // the box after Enter
    } cases[] = {
        {"Day/F", {Qt::Key_Up}, "/M", "Day/M"},
        {"Day/F", {Qt::Key_Up, Qt::Key_Down}, "/F", "Day/F"},
        {"Day/F", {Qt::Key_Down}, "/F", "Day/F"},
        {"Day/M", {Qt::Key_Down}, "/F", "Day/F"},
        {"Day/M", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, "/M", "Day/M"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unitSex) + " " + std::to_string(c.keys.size()) + " keys");
        const QString ref = billGirl("10", c.unitSex, {"SERUM CREATININE"});
        FRMRP *s = loadByKeys(ref);
        s->txtyfm->setFocus();
        typeIntoFocus("x");
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), s->List3);
        for (int k : c.keys)
            key(k);
        ASSERT_EQ(focused(), s->List3);
        EXPECT_EQ(s->List3->currentItem()->text(), QString(c.sexShown));
        key(Qt::Key_Return);
        EXPECT_EQ(s->txtyfm->text(), QString(c.taken));
        closeScreens();
    }
}

// A line whose ranges for the two sexes differ only at the high end: 16 is
// above a woman's 13-15 and inside a man's 13-17. The sex corrected either
// way marks the line again at once.
TEST_F(AgeUnits, SexCorrectedMarksAgainARangeDifferingAtTheHighEnd)
{
    relineTest("HAEMOGLOBIN", {{"HAEMOGLOBIN", "13-17M13-15F", "gm/dl", "N"}});
    const QString ref = billWoman({"HAEMOGLOBIN"});
    FRMRP *s = loadByKeys(ref);
    FlexGrid *g = s->MF3;
    const int hb = resultRow(g, "N");
    typeOn(s, "N", "16");
    EXPECT_EQ(g->textMatrix(hb, 13), QString("1"));
    EXPECT_TRUE(g->cellBold(hb, 3));

    const auto correctSex = [&](int row) {
        s->txtyfm->setFocus();
        typeIntoFocus("x");
        ASSERT_EQ(focused(), s->List2);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), s->List3);
        s->List3->setCurrentRow(row);
        key(Qt::Key_Return);
    };
    correctSex(0);
    ASSERT_EQ(s->txtyfm->text(), "Yrs./M");
    EXPECT_EQ(g->textMatrix(hb, 13), QString("0"));
    EXPECT_FALSE(g->cellBold(hb, 3));
    correctSex(1);
    ASSERT_EQ(s->txtyfm->text(), "Yrs./F");
    EXPECT_EQ(g->textMatrix(hb, 13), QString("1"));
    EXPECT_TRUE(g->cellBold(hb, 3));
}

namespace {

// A visit billed by keys with its own title, age and unit-and-sex.
QString billPatient(ScriptedResponder &responder, const QString &title, const QString &age, const QString &unitSex)
{
    const QString ref = billByKeys(responder, {.title = title,
                                               .name = "ASHA RANI",
                                               .age = age,
                                               .unit = unitSex,
                                               .mobile = "9876500011",
                                               .tests = {"HAEMOGLOBIN", "SERUM CREATININE"}});
    responder.clear();
    return ref;
}

} // namespace

// The unit taken again by keys (a key in the box, Enter on the unit list,
// Enter on the sex list): the sex list opens on the visit's sex, so the
// visit keeps it, on the screen, in the stored rows and on the page; its
// haemoglobin marks and eGFR stay hers.
TEST_F(AgeUnits, UnitTakenAgainByEnterKeepsTheSex)
{
    const struct {
        const char *title, *age, *unitSex, *weight, *creatinine;
        const char *sexEntry;   // where the sex list opens
        const char *egfr;
        bool hbMarked, egfrMarked;   // 12.5 against 13-17 for him, 12-15 for her; eGFR against 90-120
    } cases[] = {
        // 139.5 x 7 / 21.6 x 0.85
        {"Baby ", "6", "Months/F", "7", "0.3", "/F", "38.4", false, true},
        // no unit: years; 110 x 55 / 64.8 x 0.85
        {"Mrs. ", "30", "/F", "55", "0.9", "/F", "79.4", false, true},
        // 95 x 70 / 72
        {"Mr. ", "45", "Yrs./M", "70", "1.0", "/M", "92.4", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.age) + " " + c.unitSex);
        const QString ref = billPatient(responder, c.title, c.age, c.unitSex);
        FRMRP *s = loadByKeys(ref);
        ASSERT_EQ(s->txtyfm->text(), QString(c.unitSex));
        typeOn(s, "NHB", "12.5");
        typeOn(s, "NGWT", c.weight);
        typeOn(s, "NGC", c.creatinine);
        ASSERT_EQ(s->MF3->row(), resultRow(s->MF3, "NGGFR"));
        enterOnFocus();   // Enter on eGFR
        ASSERT_EQ(value(s, "NGGFR"), QString(c.egfr));

        s->txtyfm->setFocus();
        typeIntoFocus("x");
        ASSERT_EQ(focused(), s->List2);
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), s->List3);
        EXPECT_EQ(s->List3->currentItem()->text(), QString(c.sexEntry));
        key(Qt::Key_Return);
        EXPECT_EQ(s->txtyfm->text(), QString(c.unitSex));
        EXPECT_EQ(value(s, "NGGFR"), QString(c.egfr));
        EXPECT_EQ(s->MF3->textMatrix(resultRow(s->MF3, "NHB"), 13), c.hbMarked ? "1" : "0");
        EXPECT_EQ(s->MF3->textMatrix(resultRow(s->MF3, "NGGFR"), 13), c.egfrMarked ? "1" : "0");

        printAll(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const auto stored = [&ref](const char *code, const char *column) {
            return readBack::scalar(db::File::Data,
                              QString("SELECT %1 FROM PER_DT WHERE REF_NO = ? AND TRIM(S_TYPE) = ?").arg(column),
                              {ref, code})
                .toString()
                .trimmed();
        };
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT COUNT(DISTINCT L_AGE) FROM PER_DT WHERE REF_NO = ?", {ref})
                      .toInt(),
                  1);
        EXPECT_EQ(stored("NGGFR", "L_AGE"), QString(c.unitSex));
        EXPECT_EQ(stored("NGGFR", "TEST_V"), QString(c.egfr));
        EXPECT_EQ(stored("NHB", "D_BL_YN"), c.hbMarked ? "1" : "0");
        ASSERT_FALSE(rpt::printedPdfFiles().isEmpty());
        const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
        EXPECT_TRUE(printed.simplified().contains(QString("Age/Sex : %1 %2").arg(c.age, c.unitSex)))
            << printed.toStdString();
        EXPECT_EQ(printedLine(printed, "eGFR"), QString("eGFR %1 ml/min 90-120").arg(c.egfr)) << printed.toStdString();
        closeScreens();
    }
}

// A visit saved with an AGE line that does not give the age in years of its
// header (the earlier version stored the age box as typed, and eGFR from
// it): loaded again, the AGE line is worked from the header's age and unit
// and eGFR from it, as on a fresh visit, on the screen, stored and printed;
// an eGFR typed by hand stays as typed.
TEST_F(AgeUnits, StoredAgeLineFollowsTheHeaderWhenTheVisitIsLoaded)
{
    const struct {
        const char *age, *unit, *weight, *creatinine;
        const char *storedAge, *storedEgfr;   // as saved by the earlier version (empty: as saved now)
        const char *years, *egfr;             // the AGE line and eGFR once loaded
    } cases[] = {
        // eGFR worked from 20 days, the AGE line left at "20": 120 x 3 / 28.8 x 0.85 would be 10.6
        {"20", "Day", "3", "0.4", "20", "", "0.055", "12.4"},
        // both from six years (134 x 7 / 21.6 x 0.85 = 36.9); from half a year 38.4
        {"6", "Months", "7", "0.3", "6", "36.9", "0.5", "38.4"},
        // an eGFR typed by hand is kept
        {"20", "Day", "3", "0.4", "20", "50.0", "0.055", "50.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.age) + " " + c.unit + " " + c.storedEgfr);
        const QString unitSex = QString(c.unit) + "/F";
        const QString ref = billGirl(c.age, unitSex, {"SERUM CREATININE"});
        FRMRP *s = loadByKeys(ref);
        typeOn(s, "NGWT", c.weight);
        typeOn(s, "NGC", c.creatinine);
        enterOnFocus();   // Enter on eGFR
        printAll(s);
        ASSERT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        closeScreens();
        ASSERT_TRUE(db::exec(db::File::Data, "UPDATE PER_DT SET TEST_V = ? WHERE REF_NO = ? AND TRIM(S_TYPE) = 'NGAG'",
                             {c.storedAge, ref}));
        if (*c.storedEgfr)
            ASSERT_TRUE(db::exec(db::File::Data,
                                 "UPDATE PER_DT SET TEST_V = ? WHERE REF_NO = ? AND TRIM(S_TYPE) = 'NGGFR'",
                                 {c.storedEgfr, ref}));

        s = loadByKeys(ref);
        EXPECT_EQ(value(s, "NGAG"), QString(c.years));
        EXPECT_EQ(value(s, "NGGFR"), QString(c.egfr));
        printAll(s);
        EXPECT_TRUE(responder.messages.isEmpty()) << responder.messages.join('|').toStdString();
        const QString printed = pdfText(rpt::printedPdfFiles().last(), true).all();
        EXPECT_EQ(printedLine(printed, "AGE"), QString("AGE %1 Yrs").arg(c.years)) << printed.toStdString();
        EXPECT_EQ(printedLine(printed, "eGFR"), QString("eGFR %1 ml/min 90-120").arg(c.egfr)) << printed.toStdString();
        EXPECT_EQ(readBack::scalar(db::File::Data, "SELECT TEST_V FROM PER_DT WHERE REF_NO = ? AND TRIM(S_TYPE) = 'NGAG'",
                             {ref})
                      .toString()
                      .trimmed(),
                  QString(c.years));
        closeScreens();
    }
}
